/*
 * Checks the path from key events to hotkey actions, pad states and the saved key table. Tests
 * post presses and releases with PostKey, move time on with Tick, and then look at the messages
 * shown or at the global state. Modifiers are judged when a key goes down, and while a frame
 * advance is still owed, later keys wait their turn.
 */
#include "frontend/hotkeys.h"

#include "app/pad_mapping.h"
#include "frontend/frame_step.h"
#include "frontend/input.h"
#include "frontend/key_repeat.h"
#include "kelmaron/ini_file.h"
#include "support/hotkey_rows.h"
#include "support/running_game.h"

#include <gmock/gmock.h>

#include <map>

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class Hotkeys : public testing::Test, public RunningGame {
protected:
    Hotkeys() {
        g_keyboard = {};
        g_inputFocused = true;
        SetDefaultHotkeys(g_hotkeyTable);
        LoadJoypadMapping();
    }
    // The keyboard is global, so keys that a test left down are let go before focus is taken away.
    ~Hotkeys() override {
        ReleaseAllKeys();
        g_inputFocused = false;
    }

    // Each key down and up again.
    static void Strike(std::initializer_list<KeyCode> keys) {
        // Keys that are already down stay down, so a caller can hold a modifier around the
        // strikes.
        for (KeyCode key : keys) {
            PostKey(key, true);
            PostKey(key, false);
        }
    }

    // Time moves only here, one repeat interval per call, so the repeat tests need no real
    // waiting.
    void Tick() {
        KeyRepeatTimerProc(now);
        now += kKeyRepeatInterval;
    }

    std::chrono::steady_clock::time_point now{1h};
};

TEST_F(Hotkeys, DefaultTableHasItsRowsOnTheirPages) {
    EXPECT_EQ(g_hotkeyTable.size(), 55u);
    std::map<HotkeyPage, int> rows;
    for (const HotkeyEntry& row : g_hotkeyTable)
        rows[row.page]++;
    using enum HotkeyPage;
    EXPECT_EQ(rows, (std::map<HotkeyPage, int>{
                        {Main, 16}, {Movie, 5}, {Savestates, 20}, {SavestateSlots, 14}}));
    // Slot 0 is on F10, while slot 3 is on F3.
    EXPECT_EQ(HotkeyRow("Save To Slot 0").key, Key::F(10));
    EXPECT_EQ(HotkeyRow("Save To Slot 0").modifiers, Modifier::Shift);
    EXPECT_EQ(HotkeyRow("Load from Slot 9").iniKey, "LoadFromSlot9");
    EXPECT_EQ(HotkeyRow("Select Save Slot 7").key, '7');
    EXPECT_EQ(HotkeyRow("Hard Reset").modifiers, Modifier::Control);
}

TEST_F(Hotkeys, ShiftF3SavesAndF3LoadsSlotThree) {
    PostKey(Key::LeftShift, true);
    Strike({Key::F(3)});
    PostKey(Key::LeftShift, false);
    Strike({Key::F(3), '3'});
    EXPECT_THAT(shown, ElementsAre("State 3 saved.", "State 3 loaded.", "State 3 selected."));
}

TEST_F(Hotkeys, AQuickShiftF3KeepsTheShiftOfItsPress) {
    // Shift is let go before F3 and before any timer tick.
    PostKey(Key::RightShift, true);
    // The action is settled at this press. If the modifiers were read later, plain F3 would load
    // the slot instead of saving it.
    PostKey(Key::F(3), true);
    PostKey(Key::RightShift, false);
    PostKey(Key::F(3), false);
    for (int tick = 0; tick < 40; ++tick)
        Tick();
    EXPECT_THAT(shown, ElementsAre("State 3 saved."));
}

TEST_F(Hotkeys, TheExactModifiersDecide) {
    HotkeyRow("Hard Reset").press = [] { KLRN_ShowMessage("reset"); };
    PostKey(Key::LeftControl, true);
    Strike({'P'});
    PostKey(Key::LeftControl, false);
    Strike({'P'});
    PostKey(Key::LeftAlt, true);
    Strike({'P'});
    EXPECT_THAT(shown, ElementsAre("reset", "State 0 load error."));
}

TEST_F(Hotkeys, EveryMatchingRowFiresInTableOrder) {
    // The keys are assigned in reverse order to show that table order counts. Slot 2 fires last
    // and so stays selected.
    HotkeyRow("Select Save Slot 2").key = 'K';
    HotkeyRow("Select Save Slot 1").key = 'K';
    Strike({'K'});
    EXPECT_THAT(shown, ElementsAre("State 1 selected.", "State 2 selected."));
    EXPECT_EQ(CurrentStateSlot, 2);
}

TEST_F(Hotkeys, EscapeAndJoystickCodesNeverFire) {
    HotkeyRow("Select Save Slot 1").key = Key::Escape;
    HotkeyRow("Select Save Slot 2").key = Key::Joystick(0, JoystickInput::FirstButton);
    Strike({Key::Escape});
    // Joystick buttons are not posted as keys, so the state is set directly and the timer gets two
    // chances to notice it.
    g_joystickState.set(JoystickInput::FirstButton);
    Tick();
    Tick();
    g_joystickState.reset();
    EXPECT_THAT(shown, IsEmpty());
}

TEST_F(Hotkeys, FastForwardEndsOnlyOnARelease) {
    PostKey(Key::Tab, true);
    EXPECT_TRUE(g_app.fastForward);
    PostKey(Key::LeftShift, true);
    // A release is matched with its modifiers just as a press is, so fast forward goes on until
    // Tab comes up alone.
    PostKey(Key::Tab, false);
    EXPECT_TRUE(g_app.fastForward) << "Shift+Tab is not the row's key";
    PostKey(Key::LeftShift, false);
    Strike({Key::Tab});
    EXPECT_FALSE(g_app.fastForward);
}

TEST_F(Hotkeys, FocusLossLetsGoOfEveryKey) {
    PostKey(Key::Tab, true);
    PostKey(Key::Right, true);
    // This counts as a release for Tab's action, and it also drops the press of Right, which would
    // otherwise still count for one frame.
    ReleaseAllKeys();
    EXPECT_FALSE(g_app.fastForward);
    EXPECT_TRUE(g_keyboard.held.none());
    ComputePadStates();
    EXPECT_EQ(g_padStates[0], 0u);
}

TEST_F(Hotkeys, HeldKeyRepeatsAfterTheDelayWithTheModifiersOfItsPress) {
    PostKey(Key::LeftShift, true);
    PostKey(Key::F(3), true);
    PostKey(Key::LeftShift, false);
    const auto pressed = now;
    // The ticks before the delay has passed add nothing. After that each tick repeats once, giving
    // one press and two repeats, and the release ends it. The repeats save rather than load
    // although Shift is already up.
    while (now - pressed < kKeyRepeatDelay)
        Tick();
    EXPECT_EQ(shown.size(), 1u);
    Tick();
    Tick();
    PostKey(Key::F(3), false);
    Tick();
    EXPECT_THAT(shown, ElementsAre("State 3 saved.", "State 3 saved.", "State 3 saved."));
}

TEST_F(Hotkeys, FrameAdvanceRunsOneFramePerPressAndFreelyOnceRepeating) {
    g_pollPads = UpdateInput;
    g_app.running = false;
    // A press while paused owes one frame. The release of N and the press of Right are held back
    // until that frame has run, so it sees no input, and the next tick delivers both.
    PostKey('N', true);
    EXPECT_TRUE(g_app.running && g_app.stopAfterFrame);
    PostKey('N', false);
    PostKey(Key::Right, true);
    EXPECT_TRUE(g_keyboard.held['N']) << "keys wait for the owed frame";
    const int frame = EmuFrameCount;
    EmulateFrame();
    EXPECT_EQ(EmuFrameCount, frame + 1);
    EXPECT_EQ(g_app.portBytes[0], 0) << "Right came after the frame advance";
    Tick();
    EXPECT_FALSE(g_app.running);
    EXPECT_TRUE(g_keyboard.held[Key::Right]);

    PostKey('N', true);
    EmulateFrame();
    EXPECT_EQ(g_app.portBytes[0], JoyBit::Right);
    EXPECT_FALSE(g_app.running);
    // Holding N past the repeat delay turns stepping into free running. The two frames after this
    // bring the total to four: one for each press and two while running.
    while (!g_app.running)
        Tick();
    EmulateFrame();
    EmulateFrame();
    EXPECT_EQ(EmuFrameCount, frame + 4);
    PostKey('N', false);
    EXPECT_FALSE(g_app.running);
}

TEST_F(Hotkeys, ATapCountsForOneFrameWhileRunningAndNotAtAllWhilePaused) {
    // Both events come before the first poll, yet the tap is kept for one ComputePadStates call
    // and then cleared.
    Strike({Key::Right});
    ComputePadStates();
    EXPECT_EQ(g_padStates[0], Pad::Right);
    ComputePadStates();
    EXPECT_EQ(g_padStates[0], 0u);

    g_app.running = false;
    Strike({Key::Right});
    ComputePadStates();
    EXPECT_EQ(g_padStates[0], 0u);
}

TEST_F(Hotkeys, TheTwoShiftsAreToldApart) {
    PostKey(Key::RightShift, true);
    PostKey(Key::LeftShift, true);
    PostKey(Key::LeftShift, false);
    // The common Shift code stays held until both sides are up.
    EXPECT_TRUE(g_keyboard.held[Key::Shift]) << "the right one is still down";
    ComputePadStates();
    EXPECT_EQ(g_padStates[0], Pad::Select) << "the default Select";
    PostKey(Key::RightShift, false);
    EXPECT_FALSE(g_keyboard.held[Key::Shift]);
}

TEST_F(Hotkeys, PauseTogglesOnlyWithAGame) {
    Strike({Key::Pause});
    EXPECT_FALSE(g_app.running);
    Strike({Key::Pause});
    EXPECT_TRUE(g_app.running);
    // Without a game the key is ignored, so running keeps its value. The flag is set back below
    // because the fixture's game is still there.
    g_app.gameLoaded = false;
    Strike({Key::Pause});
    EXPECT_TRUE(g_app.running);
    g_app.gameLoaded = true;
}

TEST_F(Hotkeys, IniKeepsDefaultsForMinusOneAndDisablesWithZero) {
    // A key and its modifiers have separate entries. Minus one keeps the default, zero leaves the
    // row without a key, and an entry for the modifiers alone changes just those.
    WriteIniInt("Hotkeys", "Pause", -1);
    WriteIniInt("Hotkeys", "Screenshot", 0);
    WriteIniInt("Hotkeys", "HardReset MOD", Modifier::Alt);
    LoadHotkeys();
    EXPECT_EQ(HotkeyRow("Pause").key, Key::Pause);
    EXPECT_EQ(HotkeyRow("Screenshot").key, Key::None);
    EXPECT_EQ(HotkeyRow("Hard Reset").modifiers, Modifier::Alt);

    HotkeyRow("Stop Movie").key = Key::Joystick(0, 3);
    HotkeyRow("Stop Movie").modifiers = Modifier::Shift | Modifier::Control;
    SaveHotkeys();
    // Joystick codes are stored as one number, here 0x8000 plus input 3, and the modifiers as a
    // sum of bits, with Shift and Control making 6. Rows that were not changed are written too.
    EXPECT_EQ(ReadIniInt("Hotkeys", "StopMovie", -1), 0x8003);
    EXPECT_EQ(ReadIniInt("Hotkeys", "StopMovie MOD", -1), 6);
    EXPECT_EQ(ReadIniInt("Hotkeys", "SelectSlot9", -1), '9');
}

TEST_F(Hotkeys, CountsTheRowsThatClash) {
    // The uses field is the number of table rows that a key with these modifiers would clash with.
    struct Case {
        KeyCode key;
        uint16_t modifiers;
        int uses;
    };
    const Case cases[] = {
        {'P', 0, 1},
        {'P', Modifier::Control, 1},
        {'P', Modifier::Shift, 0},
        {'L', Modifier::Shift, 1},
        {Key::Shift, 0, 11}, // the ten saves and Record Movie hold Shift
        {Key::Alt, 0, 0},
        {Key::Escape, 0, 0},
    };
    for (const auto& [key, modifiers, uses] : cases)
        EXPECT_EQ(CountHotkeyUses(key, modifiers), uses) << key << " " << modifiers;

    // A row on bare Control clashes with any combination that holds Control. Ctrl+Q therefore
    // counts this row alone, and Ctrl+P counts it together with Hard Reset.
    HotkeyRow("Toggle OSD").key = Key::Control;
    EXPECT_EQ(CountHotkeyUses('Q', Modifier::Control), 1);
    EXPECT_EQ(CountHotkeyUses('P', Modifier::Control), 2);
}

} // namespace
