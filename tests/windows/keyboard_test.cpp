/*
 * Follows a key from the Qt event to the program's own key code, and from there to the held keys,
 * the hotkeys and the pads. The table test calls KeyCodeOf on hand-built events; the fixture's
 * tests send theirs to a line edit in a window given to AttachKeyboard, and so cover the whole
 * route. Results are read from globals, g_keyboard.held and g_padStates, and from the names noted
 * in fired. The pad states follow the held keys only after a call of ComputePadStates.
 */
#include "windows/keyboard.h"

#include "app/pad_mapping.h"
#include "app/vorbel.h"
#include "frontend/hotkeys.h"
#include "frontend/key_repeat.h"
#include "support/hotkey_rows.h"
#include "support/qt_application.h"
#include "support/sandbox.h"
#include "windows/key_translation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gmock/gmock.h>

#include <memory>

using testing::ElementsAre;

namespace {

// An XKB key event of a US keyboard.
QKeyEvent XkbKey(QEvent::Type type, int key, uint32_t scanCode, uint32_t symbol,
                 Qt::KeyboardModifiers modifiers = {}, bool autoRepeat = false) {
    // Qt carries the symbol as the native virtual key; the 0 after it is the native modifiers, and
    // the text stays empty.
    return QKeyEvent(type, key, modifiers, scanCode, symbol, 0, {}, autoRepeat);
}

TEST(KeyTranslation, GivesTheKeyWhateverTheModifiers) {
    StartQt();
    struct Case {
        int key;
        uint32_t scanCode, symbol;
        Qt::KeyboardModifiers modifiers;
        KeyCode code;
    };
    // The Qt key alone does not settle the code: both Shifts arrive as Key_Shift and differ only
    // in scan code and symbol, and '#' must give '3' both with scan code 12 and with no native
    // fields.
    const Case cases[] = {
        {Qt::Key_NumberSign, 12, '#', Qt::ShiftModifier, '3'},
        {Qt::Key_Exclam, 10, '!', Qt::ShiftModifier, '1'},
        {Qt::Key_Underscore, 20, '_', Qt::ShiftModifier, Key::Minus},
        {Qt::Key_A, 24, 'a', {}, 'A'},            // letters follow the layout: this is where Q is
        {Qt::Key_Comma, 58, ',', {}, Key::Comma}, // not the M of its place
        {Qt::Key_5, 84, 0xFFB5, Qt::KeypadModifier, Key::Numpad(5)},
        {Qt::Key_Backtab, 23, 0xFE20, Qt::ShiftModifier, Key::Tab},
        {Qt::Key_Shift, 50, 0xFFE1, {}, Key::LeftShift},
        {Qt::Key_Shift, 62, 0xFFE2, {}, Key::RightShift},
        {Qt::Key_Control, 105, 0xFFE4, {}, Key::RightControl},
        {Qt::Key_Meta, 64, 0xFFE7, Qt::ShiftModifier, Key::LeftAlt},
        {Qt::Key_F10, 76, 0xFFC7, Qt::ControlModifier, Key::F(10)},
        {Qt::Key_Pause, 127, 0xFF13, {}, Key::Pause},
        {Qt::Key_NumberSign, 0, 0, Qt::ShiftModifier, '3'}, // no native fields at all
        {Qt::Key_Adiaeresis, 48, 0xE4, {}, Key::Apostrophe},
    };
    for (const auto& [key, scanCode, symbol, modifiers, code] : cases) {
        const QKeyEvent event = XkbKey(QEvent::KeyPress, key, scanCode, symbol, modifiers);
        EXPECT_EQ(KeyCodeOf(event), code) << std::hex << key;
    }
}

class Keyboard : public testing::Test {
protected:
    Keyboard() {
        StartQt();
        g_app = {};
        g_app.gameLoaded = g_app.running = true;
        g_keyboard = {};
        SetDefaultHotkeys(g_hotkeyTable);
        LoadJoypadMapping();
        window = std::make_unique<QWidget>();
        edit = new QLineEdit;
        auto* layout = new QVBoxLayout(window.get());
        // The layout makes the window the parent of the edit, so window.reset() deletes the edit
        // as well.
        layout->addWidget(edit);
        AttachKeyboard(*window);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        edit->setFocus();
        // Each action is replaced by one that only notes the row's name. The lambda holds a
        // reference to its row, so the rows must stay where they are in the table.
        for (HotkeyEntry& row : g_hotkeyTable)
            row.press = [this, &row] { fired.push_back(row.displayName); };
    }
    ~Keyboard() override {
        window.reset();
        ReleaseAllKeys();
        g_app = {};
    }

    void Send(QKeyEvent event) { QApplication::sendEvent(edit, &event); }

    Sandbox sandbox;
    std::vector<std::string> fired; // the hotkeys pressed
    std::unique_ptr<QWidget> window;
    QLineEdit* edit; // keys for the game never reach it
};

TEST_F(Keyboard, TabAndF10ReachTheHotkeys) {
    QTest::keyClick(edit, Qt::Key_Tab);
    QTest::keyClick(edit, Qt::Key_F10);
    QTest::keyClick(edit, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_THAT(fired, ElementsAre("Fast Forward", "Load from Slot 0", "Save To Slot 0"));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_TRUE(edit->text().isEmpty());
}

TEST_F(Keyboard, AutoRepeatIsIgnoredAndFocusLossLetsGo) {
    HotkeyRow("Fast Forward Toggle").key = 'K';
    // X11 repeats a key as release and press pairs while it stays down. Only the first press may
    // fire the hotkey, and the repeated release must leave K held.
    Send(XkbKey(QEvent::KeyPress, Qt::Key_K, 45, 'k'));
    Send(XkbKey(QEvent::KeyPress, Qt::Key_K, 45, 'k', {}, true));
    Send(XkbKey(QEvent::KeyRelease, Qt::Key_K, 45, 'k', {}, true));
    Send(XkbKey(QEvent::KeyPress, Qt::Key_Right, 114, 0xFF53));
    EXPECT_THAT(fired, ElementsAre("Fast Forward Toggle"));
    EXPECT_TRUE(g_keyboard.held['K']);

    QEvent deactivate(QEvent::WindowDeactivate);
    // Sent to the window itself, as no key release will follow once another window has the focus.
    QApplication::sendEvent(window.get(), &deactivate);
    EXPECT_TRUE(g_keyboard.held.none());
    ComputePadStates();
    EXPECT_EQ(g_padStates[0], 0u);
}

TEST_F(Keyboard, LeftAndRightShiftAreToldApart) {
    Send(XkbKey(QEvent::KeyPress, Qt::Key_Shift, 62, 0xFFE2));
    ComputePadStates();
    EXPECT_EQ(g_padStates[0], Pad::Select) << "the right Shift";
    Send(XkbKey(QEvent::KeyRelease, Qt::Key_Shift, 62, 0xFFE2, Qt::ShiftModifier));
    // The left Shift sets the common Key::Shift as well, but presses no pad button, so Select has
    // to be gone.
    Send(XkbKey(QEvent::KeyPress, Qt::Key_Shift, 50, 0xFFE1));
    ComputePadStates();
    EXPECT_EQ(g_padStates[0], 0u);
    EXPECT_TRUE(g_keyboard.held[Key::Shift]);
}

TEST_F(Keyboard, AModifierLetGoElsewhereIsLetGoHere) {
    // Shift+F10 saves where F10 loads, so a Shift that stayed held by mistake could turn a load
    // into a save.
    Send(XkbKey(QEvent::KeyPress, Qt::Key_Shift, 50, 0xFFE1));
    // The release went to another window; the next key says Shift is up.
    Send(XkbKey(QEvent::KeyPress, Qt::Key_F3, 69, 0xFFC0));
    EXPECT_FALSE(g_keyboard.held[Key::Shift]);
    EXPECT_THAT(fired, ElementsAre("Load from Slot 3"));
}

} // namespace
