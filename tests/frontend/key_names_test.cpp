/*
 * Checks how key codes are turned into display names, which combinations are reserved, and which
 * colour marks a key as free, reserved, in conflict or mapped twice. Names depend on the code and
 * its modifiers, whereas colours also depend on two global tables, the hotkeys and the pad
 * mapping. The fixture fills both with defaults before each test, so a test may edit them without
 * affecting the next.
 */
#include "frontend/key_names.h"

#include "app/pad_mapping.h"
#include "frontend/hotkeys.h"
#include "support/hotkey_rows.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

namespace {

class KeyNames : public testing::Test {
protected:
    KeyNames() {
        SetDefaultHotkeys(g_hotkeyTable);
        LoadJoypadMapping();
    }

    Sandbox sandbox;
};

TEST_F(KeyNames, NamesEveryKindOfCode) {
    // A code without a name is shown as its decimal number, so 0x7C becomes #124. In a joystick
    // code the device is one hex digit, which makes 15 an f, and inputs run from directions
    // through buttons 0 to 32 (8 to 40) and further axes to the hat's diagonals, with plain
    // numbers from 53.
    const std::pair<KeyCode, const char*> cases[] = {
        {0, "Disabled"},
        {27, "Disabled"},
        {3, "Pause"},
        {19, "Pause"},
        {12, "Delete"},
        {'0', "0"},
        {'Z', "Z"},
        {0x60, "Numpad-0"},
        {0x69, "Numpad-9"},
        {0x6F, "Numpad /"},
        {0x70, "F1"},
        {0x7B, "F12"},
        {0x7C, "#124"},
        {0x07, "#7"},
        {0x5E, "#94"},
        {0xA1, "RShift"},
        {0xBA, "Semi-Colon"},
        {0xDC, "\\"},
        {0xDE, "Apostrophe"},
        {0xDF, "#223"},
        {0xFF, "#255"},
        {Key::Joystick(0, 0), "(J0)Left"},
        {Key::Joystick(0, 7), "(J0)POV Down"},
        {Key::Joystick(0, 8), "(J0)Button 0"},
        {Key::Joystick(0, 40), "(J0)Button 32"},
        {Key::Joystick(0, 41), "(J0)Z Up"},
        {Key::Joystick(0, 48), "(J0)V Down"},
        {Key::Joystick(0, 49), "(J0)POV Dn Left"},
        {Key::Joystick(0, 52), "(J0)POV Up Right"},
        {Key::Joystick(0, 53), "(J0)#[53]"},
        {Key::Joystick(15, 255), "(Jf)#[255]"},
    };
    for (const auto& [key, name] : cases)
        EXPECT_EQ(GetKeyDisplayName(key), name) << key;
}

TEST_F(KeyNames, HotkeysArePrefixedCtrlAltShift) {
    EXPECT_EQ(GetHotkeyDisplayName(Key::F(10), 7), "Ctrl + Alt + Shift + F10");
    EXPECT_EQ(GetHotkeyDisplayName('P', Modifier::Control), "Ctrl + P");
    EXPECT_EQ(GetHotkeyDisplayName(Key::F(5), Modifier::Shift), "Shift + F5");
    // A modifier key isn't prefixed with itself, and a disabled key loses its prefix altogether.
    EXPECT_EQ(GetHotkeyDisplayName(Key::Control, Modifier::Control), "Control");
    EXPECT_EQ(GetHotkeyDisplayName(Key::Escape, Modifier::Alt), "Disabled");
    EXPECT_EQ(GetHotkeyDisplayName(Key::Joystick(0, 2), Modifier::Alt), "Alt + (J0)Up");
}

TEST_F(KeyNames, ReservedCombinations) {
    struct Case {
        KeyCode key;
        uint16_t modifiers;
        bool reserved;
    };
    using namespace Modifier;
    // Some rules ignore extra modifiers and some need an exact match: Alt+Shift+F4 is still
    // reserved, but Alt+Shift+F5 and Ctrl+Shift+O are not.
    const Case cases[] = {
        {Key::CapsLock, Shift, true},   {Key::Control, 0, true}, {Key::Sleep, 0, true},
        {Key::F(4), Alt | Shift, true}, {Key::F(4), 0, false},   {'O', Control, true},
        {'O', Control | Shift, false},  {Key::F(5), Alt, true},  {Key::F(5), Alt | Shift, false},
        {Key::Enter, Alt, true},        {Key::Enter, 0, false},  {Key::F(6), Alt, false},
        {Key::Shift, 0, false},
    };
    for (const auto& [key, modifiers, reserved] : cases)
        EXPECT_EQ(IsReservedKey(key, modifiers), reserved) << key << " " << modifiers;
}

TEST_F(KeyNames, PadKeyColours) {
    // F is already the first pad's I, and one use by a pad leaves it Free; it takes the second
    // pad's mapping below to make it MappedTwice.
    EXPECT_EQ(GetKeyColor('F'), KeyColor::Free);
    EXPECT_EQ(GetKeyColor(Key::Escape), KeyColor::Free);
    EXPECT_EQ(GetKeyColor(Key::Control), KeyColor::Reserved);
    EXPECT_EQ(GetKeyColor(Key::F(4)), KeyColor::Conflict) << "not reserved: a slot's load";
    EXPECT_EQ(GetKeyColor('L'), KeyColor::Conflict) << "Toggle Read Only";
    EXPECT_EQ(GetKeyColor(Key::Shift), KeyColor::Conflict) << "every Shift+ hotkey";

    g_joypadMapping[1].I = 'F';
    EXPECT_EQ(GetKeyColor('F'), KeyColor::MappedTwice);
    // A disabled pad keeps its mapping, but its keys are no longer counted.
    g_joypadMapping[1].Enabled = false;
    EXPECT_EQ(GetKeyColor('F'), KeyColor::Free);
    g_joypadMapping[0].II = 'P';
    g_joypadMapping[1].II = 'P';
    EXPECT_EQ(GetKeyColor('P'), KeyColor::Conflict) << "pink goes before blue";
}

TEST_F(KeyNames, HotkeyColours) {
    EXPECT_EQ(GetHotkeyColor('P', 0), KeyColor::Free);
    EXPECT_EQ(GetHotkeyColor(Key::F(4), Modifier::Alt), KeyColor::Reserved);
    EXPECT_EQ(GetHotkeyColor('F', 0), KeyColor::Conflict) << "the first pad's I";
    // A pad key conflicts only with the bare hotkey, so adding Shift to F clears it.
    EXPECT_EQ(GetHotkeyColor('F', Modifier::Shift), KeyColor::Free);

    // Key and modifiers are compared together: Shift+F3 becomes a double while plain F3 stays
    // Free.
    HotkeyRow("Fast Forward Toggle").key = Key::F(3);
    HotkeyRow("Fast Forward Toggle").modifiers = Modifier::Shift;
    EXPECT_EQ(GetHotkeyColor(Key::F(3), Modifier::Shift), KeyColor::MappedTwice);
    EXPECT_EQ(GetHotkeyColor(Key::F(3), 0), KeyColor::Free);
}

} // namespace
