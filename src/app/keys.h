#pragma once

#include <bitset>
#include <cstdint>

// Names whatever a pad button or a hotkey can be bound to, and is stored as such in the ini file.
// 1 to 255 are virtual keys, of which digits and capitals are their own characters.
using KeyCode = uint16_t;

inline constexpr int kKeyboardKeys = 256;

namespace Key {
// clang-format off
inline constexpr KeyCode
    None = 0x00, LeftClick = 0x01, RightClick = 0x02, Break = 0x03, MiddleClick = 0x04,
    Backspace = 0x08, Tab = 0x09, Clear = 0x0C, Enter = 0x0D,
    Shift = 0x10, Control = 0x11, Alt = 0x12, Pause = 0x13, CapsLock = 0x14, Escape = 0x1B,
    Space = 0x20, PageUp = 0x21, PageDown = 0x22, End = 0x23, Home = 0x24,
    Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28,
    Select = 0x29, Print = 0x2A, Execute = 0x2B, PrintScreen = 0x2C,
    Insert = 0x2D, Delete = 0x2E, Help = 0x2F,
    LeftWindows = 0x5B, RightWindows = 0x5C, Apps = 0x5D, Sleep = 0x5F,
    NumpadTimes = 0x6A, NumpadPlus = 0x6B, Separator = 0x6C, NumpadMinus = 0x6D,
    NumpadPoint = 0x6E, NumpadDivide = 0x6F, NumLock = 0x90, ScrollLock = 0x91,
    LeftShift = 0xA0, RightShift = 0xA1, LeftControl = 0xA2, RightControl = 0xA3,
    LeftAlt = 0xA4, RightAlt = 0xA5,
    Semicolon = 0xBA, Equals = 0xBB, Comma = 0xBC, Minus = 0xBD, Period = 0xBE, Slash = 0xBF,
    Grave = 0xC0, LeftBracket = 0xDB, Backslash = 0xDC, RightBracket = 0xDD, Apostrophe = 0xDE,
    ExtraBackslash = 0xE2;
// clang-format on

constexpr KeyCode Numpad(int digit) {
    return 0x60 + digit;
}
constexpr KeyCode F(int number) {
    return 0x70 + number - 1;
}

inline constexpr KeyCode JoystickFlag = 0x8000;
constexpr KeyCode Joystick(int joystick, int input) {
    return JoystickFlag | joystick << 8 | input;
}
} // namespace Key

// The low byte of a joystick's key code.
namespace JoystickInput {
// clang-format off
inline constexpr int
    Left = 0, Right = 1, Up = 2, Down = 3, HatLeft = 4, HatRight = 5, HatUp = 6, HatDown = 7,
    FirstButton = 8, LastButton = 40,
    HatDownLeft = 49, HatDownRight = 50, HatUpLeft = 51, HatUpRight = 52;
// clang-format on
} // namespace JoystickInput

namespace Modifier {
inline constexpr uint16_t Alt = 1, Control = 2, Shift = 4;
}

constexpr bool IsDisabledKey(KeyCode key) {
    return key == Key::None || key == Key::Escape;
}
constexpr bool IsJoystickKey(KeyCode key) {
    return key & Key::JoystickFlag;
}
constexpr int JoystickOf(KeyCode key) {
    return key >> 8 & 0x0F;
}
constexpr int JoystickInputOf(KeyCode key) {
    return key & 0xFF;
}

// Shift, Control or Alt for one of their left and right keys; any other key is itself.
constexpr KeyCode EitherSide(KeyCode key) {
    const bool sided = key >= Key::LeftShift && key <= Key::RightAlt;
    return sided ? Key::Shift + (key - Key::LeftShift) / 2 : key;
}

// The modifier that Shift, Control or Alt stands for; 0 for any other key.
constexpr uint16_t ModifierOf(KeyCode key) {
    switch (key) {
    case Key::Shift: return Modifier::Shift;
    case Key::Control: return Modifier::Control;
    case Key::Alt: return Modifier::Alt;
    default: return 0;
    }
}

// The keys and mouse buttons of the main window; none is held while another has the focus.
struct KeyboardState {
    std::bitset<kKeyboardKeys> held;
    std::bitset<kKeyboardKeys> toggled; // the lamps of the three lock keys
    std::bitset<kKeyboardKeys> tapped;  // pressed since the pads were last read
};
extern KeyboardState g_keyboard;

// The active inputs of joystick 0, the only one that is read.
using JoystickState = std::bitset<256>;
extern JoystickState g_joystickState;

// Whether the main window is in front. The joystick counts only then.
extern bool g_inputFocused;

// As pads and hotkeys see a key: Escape and Pause are always up.
bool IsKeyUp(KeyCode key);

// The modifiers that are held together with a key; none for Shift, Control and Alt themselves.
uint16_t GetModifierMask(KeyCode key);
