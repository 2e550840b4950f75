/*
 * Checks how held keys, joystick inputs and autohold become pad words, and how the mapping is kept
 * in the ini file. The fixture resets the shared globals and loads the default mapping. Tests then
 * change records of the table, set keys and let ComputePadStates fill g_padStates. The table holds
 * the pads' own records first and their turbo rows after them.
 */
#include "app/pad_mapping.h"

#include "kelmaron/ini_file.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

namespace {

class PadMapping : public testing::Test {
protected:
    PadMapping() {
        LoadJoypadMapping();
        g_keyboard = {};
        g_joystickState.reset();
        g_inputFocused = true;
        g_autohold = {};
    }
    ~PadMapping() override {
        g_keyboard = {};
        g_inputFocused = false;
    }

    // Replaces the held keys with the given ones and reads all pads afresh. Autohold and the
    // mapping carry over from one call to the next.
    static uint32_t Word(std::initializer_list<KeyCode> held, int pad = 0) {
        g_keyboard.held.reset();
        for (KeyCode key : held)
            g_keyboard.held.set(key);
        ComputePadStates();
        return g_padStates[pad];
    }

    // With five mapped pads, Turbo(1) is record 6, which the ini file calls Controller6.
    static JoypadMapping& Turbo(int pad) { return g_joypadMapping[kMappedPads + pad]; }

    Sandbox sandbox;
};

TEST_F(PadMapping, DefaultsDriveTheFirstPadOnly) {
    EXPECT_EQ(Word({Key::Left, Key::Up}), Pad::Left | Pad::Up);
    EXPECT_EQ(Word({Key::Enter, 'F', Key::RightShift}), Pad::Run | Pad::I | Pad::Select);
    EXPECT_EQ(Word({'S', 'A', 'Q', 'W', 'D'}), Pad::X | Pad::Y | Pad::L | Pad::R | Pad::II);
    // The default Select is the right Shift alone.
    EXPECT_EQ(Word({Key::LeftShift, Key::Shift}), 0u);
    for (int pad = 0; pad < kMappedPads; ++pad)
        EXPECT_TRUE(g_joypadMapping[pad].Enabled);
    EXPECT_EQ(Word({Key::Left, Key::Up}, 1), 0u);
}

TEST_F(PadMapping, DiagonalsAndTheirDirectionsCancel) {
    g_joypadMapping[0].Right_Up = Key::Right;
    // The key now means both Right and Right_Up. A direction that comes up twice cancels, so Right
    // against Right and Up leaves Up.
    EXPECT_EQ(Word({Key::Right}), Pad::Up);
    g_joypadMapping[0].Lid = 'Z';
    g_joypadMapping[0].Debug = 'X';
    EXPECT_EQ(Word({'Z', 'X'}), Pad::Down | Pad::Left);
    EXPECT_EQ(Word({'Z', Key::Down}), 0u);
}

TEST_F(PadMapping, TurboRowKeysPressTheSameButtonOnce) {
    Turbo(0).I = 'G';
    EXPECT_EQ(Word({'G'}), Pad::I);
    EXPECT_EQ(Word({'G', 'F'}), Pad::I);
    // The turbo row's directions are its Autohold, Clear All, TempTurbo and Autofire keys.
    Turbo(0).Up = 'T';
    Turbo(0).Down = 'Y';
    EXPECT_EQ(Word({'T', 'Y'}), 0u);
}

TEST_F(PadMapping, ATapBetweenTwoReadsCountsOnce) {
    g_keyboard.tapped.set('F');
    // The first read uses up the tap, so the second finds nothing.
    ComputePadStates();
    EXPECT_EQ(g_padStates[0], Pad::I);
    ComputePadStates();
    EXPECT_EQ(g_padStates[0], 0u);
}

TEST_F(PadMapping, AutoholdTogglesWhileItsKeyIsHeld) {
    Turbo(0).*kAutoholdKey = 'H';
    Turbo(0).*kClearAllKey = 'C';
    Turbo(0).I = 'G';

    g_keyboard.held.set('H');
    ApplyAutoholdKey('F');
    ApplyAutoholdKey('G'); // a second key toggles nothing
    ApplyAutoholdKey(Key::Up);
    EXPECT_EQ(g_autohold[0], Pad::I | Pad::Up);
    EXPECT_EQ(Word({'H', 'F', Key::Left}), Pad::I | Pad::Up)
        << "only the autohold buttons while held";

    EXPECT_EQ(Word({}), Pad::I | Pad::Up);
    EXPECT_EQ(Word({'F'}), Pad::Up) << "a live press lets an autoheld button go";
    ApplyAutoholdKey('F');
    EXPECT_EQ(g_autohold[0], Pad::I | Pad::Up) << "not without the Autohold key";

    g_joypadMapping[0].Enabled = false;
    EXPECT_EQ(Word({}), 0u);
    ApplyAutoholdKey('C');
    EXPECT_EQ(g_autohold[0], 0u) << "Clear All works on a disabled pad too";
}

TEST_F(PadMapping, JoystickCodesReadOnlyJoystickZeroInFront) {
    g_joypadMapping[0].Left = Key::Joystick(0, JoystickInput::HatLeft);
    g_joypadMapping[0].Right = Key::Joystick(1, JoystickInput::Right);
    g_joypadMapping[0].Run = Key::Joystick(0, JoystickInput::FirstButton);
    // The Right input is active too, so it is the joystick number 1 in the mapping that keeps
    // Right out of the word.
    g_joystickState.set(JoystickInput::HatLeft).set(JoystickInput::Right);
    g_joystickState.set(JoystickInput::FirstButton);
    EXPECT_EQ(Word({}), Pad::Left | Pad::Run);
    g_inputFocused = false;
    EXPECT_EQ(Word({}), 0u);
}

TEST_F(PadMapping, KeysThatNeverReadAsHeld) {
    g_keyboard.held.set(Key::Escape).set(Key::Pause).set(Key::None);
    // The last two codes lie just past the one-byte keys and just below joystick zero's, which
    // start at 0x8000.
    for (KeyCode key : {Key::None, Key::Escape, Key::Pause, KeyCode(0x100), KeyCode(0x7FFF)})
        EXPECT_TRUE(IsKeyUp(key)) << key;
}

TEST_F(PadMapping, ModifierMaskLeavesOutTheModifierItself) {
    g_keyboard.held.set(Key::Shift).set(Key::Control);
    EXPECT_EQ(GetModifierMask('A'), Modifier::Shift | Modifier::Control);
    EXPECT_EQ(GetModifierMask(Key::Shift), 0);
    g_keyboard.held.set(Key::Alt);
    // F4 is no modifier, so nothing is left out, and the three together make 7.
    EXPECT_EQ(GetModifierMask(Key::F(4)), 7);
}

TEST_F(PadMapping, CountsUsesOfEnabledPadsAndTheirTurboRows) {
    EXPECT_EQ(CountPadUses('F'), 1);
    EXPECT_EQ(CountPadUses(Key::None), 0);
    g_joypadMapping[1].Up = 'F';
    Turbo(1).I = 'F';
    EXPECT_EQ(CountPadUses('F'), 3);
    // Disabling the pad takes its turbo row out of the count as well, so 3 drops to 1.
    g_joypadMapping[1].Enabled = false;
    EXPECT_EQ(CountPadUses('F'), 1);
    Turbo(2).Right_Down = Key::Escape;
    EXPECT_EQ(CountPadUses(Key::Escape), 0);
}

TEST_F(PadMapping, IniKeepsDefaultsForMinusOneAndStoresTheRest) {
    // -1 stands for no stored value and keeps the default, while 0 is a real value that unmaps the
    // direction.
    WriteIniInt("Controller0", "Left", -1);
    WriteIniInt("Controller0", "Right", 0);
    WriteIniInt("Controller6", "I", 0x8000 + 12);
    WriteIniInt("Controller1", "Up", 0x10000 + 'U'); // only the low 16 bits
    LoadJoypadMapping();
    EXPECT_EQ(g_joypadMapping[0].Left, Key::Left);
    EXPECT_EQ(g_joypadMapping[0].Right, Key::None);
    // The buttons start at input 8, so 12 is the fifth, four after the first.
    EXPECT_EQ(Turbo(1).I, Key::Joystick(0, 4 + JoystickInput::FirstButton));
    EXPECT_EQ(g_joypadMapping[1].Up, 'U');
}

TEST_F(PadMapping, SavesEveryFieldOfTenRecords) {
    Turbo(4).R = Key::Joystick(0, 0x30);
    g_joypadMapping[0].Enabled = false;
    SaveJoypadMapping();
    const std::string ini = FileText(sandbox.Path("vorbel.ini"));
    EXPECT_NE(ini.find("[Controller9]"), std::string::npos);
    // Five pads and five turbo rows make ten records, numbered 0 to 9.
    EXPECT_EQ(ini.find("[Controller10]"), std::string::npos);
    // 32816 is 0x8000 + 0x30, the joystick code set above.
    EXPECT_NE(ini.find("R=32816"), std::string::npos);
    EXPECT_EQ(ini.find("Enabled"), std::string::npos);
    EXPECT_EQ(ReadIniInt("Controller0", "Select", -1), Key::RightShift);
    EXPECT_EQ(ReadIniInt("Controller3", "Left_Down", -1), 0);

    const JoypadTable saved = g_joypadMapping;
    LoadJoypadMapping();
    // Enabled is not stored, so loading turns the pad on again.
    EXPECT_TRUE(g_joypadMapping[0].Enabled);
    // Undoes that one difference, so the comparison covers all that was stored.
    g_joypadMapping[0].Enabled = false;
    EXPECT_EQ(g_joypadMapping, saved);
}

} // namespace
