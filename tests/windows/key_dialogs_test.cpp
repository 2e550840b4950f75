/*
 * Drives the input and hotkey dialogs as a user would, with keys, a virtual joystick and button
 * clicks, and checks the texts, colours, global tables and ini file that result. Each test hands
 * its actions to Open(), which runs them inside the dialog and returns once it has ended; what
 * should remain is checked after that. Edits act on the global tables at once. OK also writes them
 * to the ini file, Cancel puts the tables back, and closing the window keeps the edits but writes
 * nothing.
 */
#include "app/pad_mapping.h"
#include "frontend/hotkeys.h"
#include "frontend/joystick.h"
#include "kelmaron/ini_file.h"
#include "support/buttons.h"
#include "support/hotkey_rows.h"
#include "support/next_dialog.h"
#include "support/qt_application.h"
#include "support/sandbox.h"
#include "support/virtual_joystick.h"
#include "windows/hotkey_dialog.h"
#include "windows/input_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <gmock/gmock.h>

#include <algorithm>

using testing::ElementsAre;

namespace {

// Without alpha, because Background() and Text() mask it off before a comparison.
constexpr QRgb kWhite = 0xFFFFFF, kBlue = 0x0000FF, kPink = 0xFF00FF, kRed = 0xFF0000;
constexpr QRgb kGreen = 0x00FF00, kGrey = 0xC0C0C0;

// A capture control writes in the inverse of its background.
constexpr QRgb Inverse(QRgb colour) {
    // Flips all 24 colour bits, so green gives 0xFF00FF and grey 0x3F3F3F.
    return colour ^ 0xFFFFFF;
}

class KeyDialogs : public testing::Test {
protected:
    // The sandbox member is constructed before this body runs, so it is in place when the mapping
    // is loaded. Both tables are global and would otherwise carry edits from one test to the next.
    KeyDialogs() {
        StartQt();
        SetDefaultHotkeys(g_hotkeyTable);
        LoadJoypadMapping();
    }

    // Runs the user's part once the dialog is up; it has to end the dialog.
    template <typename Action>
    static void Open(void (*open)(QWidget*), Action action) {
        // Has to be set up before the dialog opens, since open() does not return until the dialog
        // has ended.
        InNextDialog([action](QWidget& dialog) {
            dialog.activateWindow();
            // Focus is checked throughout, and a widget has it only in the active window.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            action(dialog);
            // An action that ended the dialog leaves another modal widget or none, so nothing is
            // closed twice. Without this, open() would wait for ever after a failure.
            if (QApplication::activeModalWidget() == &dialog)
                dialog.close(); // an assertion failed on the way
        });
        open(nullptr);
    }

    // The capture control of a row.
    static QLabel& Capture(QWidget& dialog, const QString& row) {
        // The focus policy tells the capture control from other labels of the same name. A missing
        // row throws, so the reference is always to a real control.
        const auto controls = dialog.findChildren<QLabel*>();
        const auto found = std::ranges::find_if(controls, [&](QLabel* control) {
            return control->accessibleName() == row && control->focusPolicy() == Qt::StrongFocus;
        });
        if (found == controls.end())
            throw std::runtime_error("no row " + row.toStdString());
        return **found;
    }

    static QRgb Background(const QLabel& control) {
        return control.palette().color(QPalette::Window).rgb() & 0xFFFFFF;
    }
    static QRgb Text(const QLabel& control) {
        return control.palette().color(QPalette::WindowText).rgb() & 0xFFFFFF;
    }

    // Whether anything dark is drawn inside the control's frame, as its text would be.
    static bool Inked(QLabel& control) {
        // Two pixels are cut from each side to leave the frame out. On the grey of a disabled
        // control, 192, its text of 63 falls below the limit of 128.
        const QImage image = control.grab(control.contentsRect().adjusted(2, 2, -2, -2)).toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 0x80)
                    return true;
        return false;
    }

    // Both the press and the release go to this control, even if the press has already moved the
    // focus to the next one.
    static void Strike(QWidget& control, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        control.setFocus();
        QTest::keyClick(&control, key, modifiers);
    }

    static void Click(QWidget& dialog, const QString& button) { Button(dialog, button)->click(); }

    static QComboBox& List(QWidget& dialog) { return *dialog.findChild<QComboBox*>(); }

    // Skips the controls that are hidden on the current page. The order is that of findChildren().
    static QStringList VisibleRows(QWidget& dialog) {
        QStringList rows;
        for (auto* control : dialog.findChildren<QLabel*>())
            if (control->focusPolicy() == Qt::StrongFocus && control->isVisible())
                rows += control->accessibleName();
        return rows;
    }

    Sandbox sandbox;
};

TEST_F(KeyDialogs, InputCaptureStoresNamesColoursAndMovesOn) {
    Open(OpenInputConfigDialog, [](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Input Configuration");
        QLabel& up = Capture(dialog, "Up");
        EXPECT_EQ(up.text(), "Up");
        EXPECT_EQ(Background(Capture(dialog, "I")), kWhite);
        EXPECT_EQ(Text(Capture(dialog, "I")), Inverse(kWhite));

        // Escape is stored as a key of its own but shown as "Disabled".
        Strike(up, Qt::Key_Escape);
        EXPECT_EQ(up.text(), "Disabled");
        EXPECT_EQ(Background(up), kWhite);
        QLabel& left = Capture(dialog, "Left");
        // A capture moves the focus to the next row, and the control that has the focus is green.
        EXPECT_TRUE(left.hasFocus());
        EXPECT_EQ(Background(left), kGreen);
        EXPECT_EQ(Text(left), Inverse(kGreen));

        Strike(left, Qt::Key_Tab);
        EXPECT_EQ(left.text(), "Tab");
        EXPECT_EQ(Background(left), kPink) << "Tab is the Fast Forward hotkey";
        EXPECT_TRUE(Capture(dialog, "Down").hasFocus());

        Strike(Capture(dialog, "Down"), Qt::Key_Control);
        EXPECT_EQ(Capture(dialog, "Down").text(), "Control");
        EXPECT_EQ(Background(Capture(dialog, "Down")), kRed);
        EXPECT_EQ(Text(Capture(dialog, "Down")), Inverse(kRed));

        Strike(Capture(dialog, "II"), Qt::Key_F);
        EXPECT_EQ(Background(Capture(dialog, "I")), kBlue);
        EXPECT_EQ(Background(Capture(dialog, "II")), kBlue);

        QLabel& y = Capture(dialog, "Y");
        EXPECT_FALSE(y.isEnabled());
        EXPECT_EQ(Background(y), kGrey);
        EXPECT_EQ(Text(y), Inverse(kGrey));
        EXPECT_EQ(y.text(), "A") << "set in the ini file only, but shown";
        EXPECT_TRUE(Inked(y));
        EXPECT_TRUE(Inked(Capture(dialog, "I")));
        Click(dialog, "&OK");
    });
    const JoypadMapping& pad = g_joypadMapping[0];
    EXPECT_EQ(pad.Up, Key::Escape);
    EXPECT_EQ(pad.Left, Key::Tab);
    EXPECT_EQ(pad.Down, Key::Control);
    EXPECT_EQ(pad.II, 'F');
    EXPECT_EQ(ReadIniInt("Controller0", "Down", -1), Key::Control);
    // Select was never touched: OK writes the whole mapping, not just the edited keys.
    EXPECT_EQ(ReadIniInt("Controller0", "Select", -1), Key::RightShift);
}

TEST_F(KeyDialogs, InputTurboRowsAndCancel) {
    // Turbo rows follow the mapped pads, so this is the row of the second pad.
    g_joypadMapping[kMappedPads + 1].Left_Up = 'Z';
    g_joypadMapping[1].Enabled = false;
    const JoypadTable before = [] {
        JoypadTable table = g_joypadMapping;
        table[kMappedPads + 1].Left_Up = Key::None; // opening clears the turbo rows' diagonals
        return table;
    }();
    Open(OpenInputConfigDialog, [](QWidget& dialog) {
        List(dialog).setCurrentIndex(kMappedPads + 1);
        EXPECT_EQ(List(dialog).currentText(), "Joypad #2 Turbo");
        for (const char* label : {"TempTurbo", "Autohold", "Autofire", "Clear All"})
            EXPECT_NO_THROW(Capture(dialog, label)) << label;
        // On a turbo row the box only shows the flag of the pad itself, which was set to false
        // above. It can be clicked again once a pad's own row is chosen.
        auto* enabled = dialog.findChild<QCheckBox*>();
        EXPECT_FALSE(enabled->isEnabled());
        EXPECT_FALSE(enabled->isChecked()) << "pad 2's own flag";

        Strike(Capture(dialog, "Autohold"), Qt::Key_H);
        EXPECT_EQ(g_joypadMapping[kMappedPads + 1].Left, 'H') << "acts at once";
        List(dialog).setCurrentIndex(0);
        enabled->click();
        EXPECT_FALSE(g_joypadMapping[0].Enabled);
        Click(dialog, "&Cancel");
    });
    // Compares the whole table, as the edits were made on two different rows.
    EXPECT_EQ(g_joypadMapping, before);
    // The -1 is the fallback passed in, so getting it back means that the key was never written.
    EXPECT_EQ(ReadIniInt("Controller6", "Left", -1), -1);
}

TEST_F(KeyDialogs, InputTakesAJoystickInTheFocusedControl) {
    VirtualJoystick joystick;
    // The virtual device has to exist before this call for it to be found.
    InitJoystick();
    Open(OpenInputConfigDialog, [&joystick](QWidget& dialog) {
        QLabel& up = Capture(dialog, "Up");
        up.setFocus();
        joystick.SetAxes(-32768, 0);
        // Joystick input does not arrive within the call that moves the axis, unlike the keys sent
        // by QTest, so the test has to wait for it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return up.text() == "(J0)Left"; }, 2000));
        EXPECT_TRUE(Capture(dialog, "Left").hasFocus());
        Click(dialog, "&OK");
    });
    // Closed while the virtual device still exists; that goes away at the end of the test.
    CloseJoystick();
    EXPECT_EQ(g_joypadMapping[0].Up, Key::Joystick(0, JoystickInput::Left));
    EXPECT_EQ(ReadIniInt("Controller0", "Up", -1), 0x8000);
}

TEST_F(KeyDialogs, InputCloseKeepsTheEditsUnsaved) {
    Open(OpenInputConfigDialog, [](QWidget& dialog) {
        // The dialog's own keys are not captured.
        Strike(Capture(dialog, "Run"), Qt::Key_F10);
        // Neither this nor F10 may change the row, which still shows Enter afterwards. The Space
        // that follows is captured.
        Strike(Capture(dialog, "Run"), Qt::Key_X, Qt::AltModifier);
        EXPECT_EQ(Capture(dialog, "Run").text(), "Enter");
        Strike(Capture(dialog, "Run"), Qt::Key_Space);
        dialog.close();
    });
    EXPECT_EQ(g_joypadMapping[0].Run, Key::Space);
    EXPECT_EQ(ReadIniInt("Controller0", "Run", -1), -1);
}

TEST_F(KeyDialogs, HotkeyPagesShowTheirRows) {
    Open(OpenHotkeyConfigDialog, [](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Hotkey Configuration");
        EXPECT_EQ(VisibleRows(dialog).size(), 16);
        List(dialog).setCurrentIndex(1);
        EXPECT_THAT(VisibleRows(dialog),
                    ElementsAre("Play From Beginning", "Play Movie", "Record Movie", "Stop Movie",
                                "Toggle Read Only"));
        List(dialog).setCurrentIndex(2);
        EXPECT_EQ(VisibleRows(dialog).size(), 20);
        EXPECT_EQ(Capture(dialog, "Save To Slot 0").text(), "Shift + F10");
        List(dialog).setCurrentIndex(4);
        // This page has no rows, so every capture control has to be hidden.
        EXPECT_TRUE(VisibleRows(dialog).isEmpty());
        Click(dialog, "&OK");
    });
}

TEST_F(KeyDialogs, HotkeyCaptureTakesTheModifiersHeld) {
    Open(OpenHotkeyConfigDialog, [](QWidget& dialog) {
        List(dialog).setCurrentIndex(3); // Savestate Slots
        QLabel& save = Capture(dialog, "Quick Save");
        save.setFocus();
        // The first press reports no modifier, as with a real keyboard: Shift counts as held only
        // from the next key on.
        QTest::keyPress(&save, Qt::Key_Shift);
        QTest::keyPress(&save, Qt::Key_F5, Qt::ShiftModifier);
        EXPECT_EQ(Capture(dialog, "Quick Save").text(), "Shift + F5");
        QLabel& load = Capture(dialog, "Quick Load");
        EXPECT_TRUE(load.hasFocus());
        // The focus has moved on by now, so a user's releases would reach this control and not the
        // one that took the press.
        QTest::keyRelease(&load, Qt::Key_F5, Qt::ShiftModifier);
        QTest::keyRelease(&load, Qt::Key_Shift, Qt::ShiftModifier);
        EXPECT_EQ(load.text(), "P") << "the later release of Shift captures nothing";

        // Every key goes to one control here, as if the focus had not moved on.
        QLabel& next = Capture(dialog, "Next Save Slot");
        next.setFocus();
        QTest::keyPress(&next, Qt::Key_Control);
        QTest::keyPress(&next, Qt::Key_F6, Qt::ControlModifier);
        // F6 has already been captured with Ctrl, so letting go of Ctrl must not replace it with
        // Ctrl alone.
        QTest::keyRelease(&next, Qt::Key_F6, Qt::ControlModifier);
        QTest::keyRelease(&next, Qt::Key_Control, Qt::ControlModifier);
        EXPECT_EQ(next.text(), "Ctrl + F6");

        QLabel& previous = Capture(dialog, "Previous Save Slot");
        previous.setFocus();
        QTest::keyPress(&previous, Qt::Key_Shift);
        // A modifier alone is captured when it is released with no other key pressed in between,
        // since until then it may still be part of a combination.
        QTest::keyRelease(&previous, Qt::Key_Shift, Qt::ShiftModifier);
        EXPECT_EQ(previous.text(), "Shift");
        EXPECT_EQ(Background(previous), kBlue) << "every Shift+ hotkey clashes";
        Click(dialog, "&OK");
    });
    EXPECT_EQ(HotkeyRow("Quick Save").key, Key::F(5));
    EXPECT_EQ(HotkeyRow("Quick Save").modifiers, Modifier::Shift);
    EXPECT_EQ(HotkeyRow("Next Save Slot").modifiers, Modifier::Control);
    EXPECT_EQ(HotkeyRow("Previous Save Slot").key, Key::Shift);
    // Here Shift is the key itself, so it is not stored as a modifier as well.
    EXPECT_EQ(HotkeyRow("Previous Save Slot").modifiers, 0);
    EXPECT_EQ(ReadIniInt("Hotkeys", "QuickSave", -1), Key::F(5));
    EXPECT_EQ(ReadIniInt("Hotkeys", "QuickSave MOD", -1), Modifier::Shift);
}

TEST_F(KeyDialogs, HotkeyColoursAndCancel) {
    const HotkeyTable before = g_hotkeyTable;
    Open(OpenHotkeyConfigDialog, [](QWidget& dialog) {
        List(dialog).setCurrentIndex(2); // Savestates
        // Slot 3 already has this combination, so both rows turn blue.
        Strike(Capture(dialog, "Save To Slot 4"), Qt::Key_F3, Qt::ShiftModifier);
        EXPECT_EQ(Background(Capture(dialog, "Save To Slot 4")), kBlue);
        EXPECT_EQ(Background(Capture(dialog, "Save To Slot 3")), kBlue);
        // A key that the joypad uses turns pink, just as a hotkey does in the input dialog.
        Strike(Capture(dialog, "Load from Slot 1"), Qt::Key_F);
        EXPECT_EQ(Background(Capture(dialog, "Load from Slot 1")), kPink);
        Strike(Capture(dialog, "Load from Slot 2"), Qt::Key_F4, Qt::AltModifier);
        EXPECT_EQ(Background(Capture(dialog, "Load from Slot 2")), kRed);
        Strike(Capture(dialog, "Load from Slot 3"), Qt::Key_Escape);
        EXPECT_EQ(Capture(dialog, "Load from Slot 3").text(), "Disabled");
        Click(dialog, "&Cancel");
    });
    // The loop indexes both tables, so the sizes have to agree first.
    ASSERT_EQ(g_hotkeyTable.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(g_hotkeyTable[i].key, before[i].key) << before[i].displayName;
        EXPECT_EQ(g_hotkeyTable[i].modifiers, before[i].modifiers) << before[i].displayName;
    }
    EXPECT_EQ(ReadIniInt("Hotkeys", "SaveToSlot4", -1), -1);
}

TEST_F(KeyDialogs, HotkeyCloseKeepsTheEditsUnsaved) {
    Open(OpenHotkeyConfigDialog, [](QWidget& dialog) {
        Strike(Capture(dialog, "Pause"), Qt::Key_Escape);
        dialog.close();
    });
    // Escape is stored like any other key, although the dialog shows it as "Disabled".
    EXPECT_EQ(HotkeyRow("Pause").key, Key::Escape);
    EXPECT_EQ(ReadIniInt("Hotkeys", "Pause", -1), -1);
}

} // namespace
