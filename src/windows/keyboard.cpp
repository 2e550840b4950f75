/*
 * Feeds the key and mouse events of one window to PostKey(), through a filter on the whole
 * application. eventFilter() picks the events meant for the play area; OnKey() translates them and
 * brings the modifiers and locks into line; Post() passes on changes alone, by comparing with
 * posted_. When a popup, a modal dialog, the menu bar or another window takes over, ReleaseAll()
 * lets go of everything, since the releases may not arrive here. Qt's own key repeat is dropped,
 * and a timer runs the program's.
 */
#include "windows/keyboard.h"

#include "frontend/hotkeys.h"
#include "frontend/key_repeat.h"
#include "windows/key_translation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>

#include <bitset>

namespace {

constexpr uint32_t kXkbCapsLock = 0x02;
constexpr uint32_t kXkbNumLock = 0x10;

KeyCode KeyOfButton(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton: return Key::LeftClick;
    case Qt::RightButton: return Key::RightClick;
    case Qt::MiddleButton: return Key::MiddleClick;
    default: return Key::None;
    }
}

// Watches the whole application, since a menu takes the keys without any word to the window.
class KeyboardFilter : public QObject {
public:
    explicit KeyboardFilter(QWidget& window) : QObject(&window), window_(window) {
        // The window may already be active, and then no WindowActivate would come to say so.
        g_inputFocused = window.isActiveWindow();
        qApp->installEventFilter(this);
        startTimer(kKeyRepeatInterval, Qt::PreciseTimer);
    }

protected:
    void timerEvent(QTimerEvent*) override { KeyRepeatTimerProc(std::chrono::steady_clock::now()); }

    bool eventFilter(QObject* receiver, QEvent* event) override {
        // Qt also sends input to the QWindow behind a widget, which the cast below must not touch.
        if (!receiver->isWidgetType())
            return false;
        const auto& widget = static_cast<const QWidget&>(*receiver);
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (!IsPlayArea(widget))
                return false;
            OnKey(static_cast<const QKeyEvent&>(*event));
            // The key stops here; mouse events are noted and then go on to their widget.
            return true;
        case QEvent::ShortcutOverride:
            // A hotkey goes before a menu's mnemonic.
            if (IsPlayArea(widget) && IsHotkey(static_cast<const QKeyEvent&>(*event)))
                event->accept();
            break;
        case QEvent::MouseButtonPress:
        // Qt sends this in place of the second press of a double click, so it must count as a
        // press.
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            if (IsPlayArea(widget))
                Post(KeyOfButton(static_cast<const QMouseEvent&>(*event).button()),
                     event->type() != QEvent::MouseButtonRelease);
            break;
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            // Child widgets are sent these events too.
            if (&widget == &window_) {
                g_inputFocused = event->type() == QEvent::WindowActivate;
                if (!g_inputFocused)
                    ReleaseAll();
            }
            break;
        case QEvent::Show:
            if (widget.windowType() == Qt::Popup || widget.isModal())
                ReleaseAll();
            break;
        case QEvent::FocusIn:
            if (qobject_cast<const QMenuBar*>(&widget))
                ReleaseAll();
            break;
        default: break;
        }
        return false;
    }

private:
    bool IsPlayArea(const QWidget& widget) const {
        return widget.window() == &window_ && !qobject_cast<const QMenuBar*>(&widget) &&
               !QApplication::activePopupWidget();
    }

    static bool IsHotkey(const QKeyEvent& event) {
        const KeyCode key = KeyCodeOf(event);
        // A modifier with a side is left out, so pressing one does not take it from the menus.
        return EitherSide(key) == key && CountHotkeyUses(key, ModifierMaskOf(event)) > 0;
    }

    void OnKey(const QKeyEvent& event) {
        const KeyCode key = KeyCodeOf(event);
        if (event.isAutoRepeat() || key == Key::None)
            return;
        const bool down = event.type() == QEvent::KeyPress;
        if (down)
            FollowLocks(key, event);
        // The modifiers are brought up to date before the key is posted, so that they are already
        // down when it arrives.
        if (EitherSide(key) == key)
            FollowModifiers(ModifierMaskOf(event));
        else if (!down && !posted_[key])
            Post(key ^ 1, false); // FollowModifiers has guessed the wrong side.
        Post(key, down);
    }

    // A modifier may have gone down or up while another window had the keyboard.
    void FollowModifiers(uint16_t mask) {
        // The mask does not tell the sides apart, so a modifier found held is taken for the left
        // one, unless the right is known to be down. If it was right Shift, its release finds
        // posted_ clear and OnKey() releases the left instead; key ^ 1 gives the partner because a
        // right code is the left one plus 1, which needs the left one to be even.
        for (KeyCode left : {Key::LeftShift, Key::LeftControl, Key::LeftAlt}) {
            const KeyCode right = left + 1;
            if (!(mask & ModifierOf(EitherSide(left)))) {
                Post(left, false);
                Post(right, false);
            } else if (!posted_[right]) {
                Post(left, true);
            }
        }
    }

    // The event's state is the one from before the press.
    static void FollowLocks(KeyCode key, const QKeyEvent& event) {
        if (IsXkbEvent(event)) {
            g_keyboard.toggled[Key::CapsLock] = event.nativeModifiers() & kXkbCapsLock;
            g_keyboard.toggled[Key::NumLock] = event.nativeModifiers() & kXkbNumLock;
        }
        // With CapsLock off, its press carries a clear bit: toggled is set to false above and
        // flipped to true here. ScrollLock has just the flip to go by, as do all three when the
        // event is not from XKB.
        if (key == Key::CapsLock || key == Key::NumLock || key == Key::ScrollLock)
            g_keyboard.toggled.flip(key);
    }

    // The key must be below kKeyboardKeys, as the bitset does not check its index.
    void Post(KeyCode key, bool down) {
        if (posted_[key] == down)
            return;
        posted_[key] = down;
        PostKey(key, down);
    }

    void ReleaseAll() {
        // Both must be cleared together: a bit left set would make Post() drop the next press of
        // that key.
        posted_.reset();
        ReleaseAllKeys();
    }

    QWidget& window_;
    std::bitset<kKeyboardKeys> posted_; // ahead of g_keyboard while keys wait for a frame
};

} // namespace

void AttachKeyboard(QWidget& window) {
    // The window is the filter's parent and deletes it, which also takes it off the application.
    new KeyboardFilter(window);
}
