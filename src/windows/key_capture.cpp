/*
 * Labels that wait for the next key or joystick input, and the base of the dialogs that hold them.
 * A key event passes through event(), which asks WantsKey() and hands it to the subclass's
 * OnKey(); that decides when to call Capture(), which reports through onCapture and moves the
 * focus on. Joystick input comes from a timer instead and ends in the same Capture().
 */
#include "windows/key_capture.h"

#include "frontend/joystick.h"
#include "windows/key_translation.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace {

constexpr QRgb kFocusColor = 0x00FF00;
constexpr QRgb kDisabledColor = 0xC0C0C0;
constexpr std::chrono::milliseconds kJoystickPollInterval{125};

} // namespace

KeyCapture::KeyCapture() {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    setMargin(2);
    setMinimumWidth(fontMetrics().horizontalAdvance(" (J0)POV Dn Right "));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void KeyCapture::ShowKey(const std::string& name, KeyColor color) {
    setText(QString::fromStdString(name));
    color_ = color;
    UpdateColors();
}

// onCapture must be set by now, since calling an empty std::function throws.
void KeyCapture::Capture(KeyCode key, uint16_t modifiers) {
    onCapture(key, modifiers);
    focusNextChild();
}

bool KeyCapture::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Accepting this makes Qt deliver the key as a plain press. A refused key is tried as a
        // shortcut first, so Alt+O still reaches the OK button from a PadKeyCapture.
        event->setAccepted(WantsKey(static_cast<QKeyEvent&>(*event)));
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto& keyEvent = static_cast<QKeyEvent&>(*event);
        const KeyCode key = EitherSide(KeyCodeOf(keyEvent));
        // A key that is held would run on through all the following controls.
        if (key != Key::None && !keyEvent.isAutoRepeat() && WantsKey(keyEvent))
            OnKey(key, ModifierMaskOf(keyEvent), event->type() == QEvent::KeyPress);
        return true;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::EnabledChange: UpdateColors(); break;
    default: break;
    }
    return QLabel::event(event);
}

void KeyCapture::UpdateColors() {
    const QRgb background = !isEnabled() ? kDisabledColor
                            : hasFocus() ? kFocusColor
                                         : static_cast<QRgb>(color_);
    // The text takes the complement of the background: on the focus colour 00FF00 it is FF00FF, on
    // the disabled C0C0C0 it is 3F3F3F.
    QPalette colors = palette();
    colors.setColor(QPalette::Window, QColor(background));
    // A label that takes the focus draws its disabled text in the Text role.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
        colors.setColor(role, QColor(background ^ 0xFFFFFF));
    setPalette(colors);
}

PadKeyCapture::PadKeyCapture() {
    startTimer(kJoystickPollInterval);
}

bool PadKeyCapture::WantsKey(const QKeyEvent& event) const {
    const KeyCode key = EitherSide(KeyCodeOf(event));
    return key != Key::Alt && key != Key::F(10) && !(ModifierMaskOf(event) & Modifier::Alt);
}

void PadKeyCapture::OnKey(KeyCode key, uint16_t, bool down) {
    if (down)
        Capture(key, 0);
}

void PadKeyCapture::timerEvent(QTimerEvent*) {
    // Each control runs its own timer, so the focus decides which one takes the input.
    if (!hasFocus())
        return;
    if (const auto key = PollJoystickForConfig(std::chrono::steady_clock::now()))
        Capture(*key, 0);
}

// Ctrl down, then up, captures Ctrl on the release. Ctrl down, then F5 down, captures F5 with
// Control at once and forgets Ctrl, so its release does nothing. Ctrl and then Shift captures
// neither, as the second press sees another modifier held.
void HotkeyCapture::OnKey(KeyCode key, uint16_t modifiers, bool down) {
    const uint16_t modifier = ModifierOf(key);
    if (down) {
        // Alone until anything else goes down: Ctrl+F5 must not leave Ctrl behind.
        loneModifier_ = modifier && !(modifiers & ~modifier) ? key : Key::None;
        if (!modifier)
            Capture(key, modifiers);
    } else if (key == loneModifier_) {
        loneModifier_ = Key::None;
        Capture(key, 0);
    }
}

void HotkeyCapture::focusOutEvent(QFocusEvent* event) {
    // The release may go to another control, and a later one here must not count as the end of
    // this press.
    loneModifier_ = Key::None;
    KeyCapture::focusOutEvent(event);
}

KeyDialog::KeyDialog(QWidget* parent, const char* caption) : QDialog(parent) {
    setWindowTitle(caption);
}

// The caller must install the returned layout in the dialog, which is what gives the label and
// buttons their parent.
QLayout* KeyDialog::MakeFooter(const char* help) {
    auto* ok = new QPushButton("&OK");
    auto* cancel = new QPushButton("&Cancel");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* footer = new QHBoxLayout;
    footer->addWidget(new QLabel(help), 1);
    footer->addWidget(ok, 0, Qt::AlignBottom);
    footer->addWidget(cancel, 0, Qt::AlignBottom);
    return footer;
}
