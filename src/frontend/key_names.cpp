/*
 * Turns key codes into the labels and background colours of the key-binding controls. A label
 * comes from the first range or table that covers the code, and a code that none covers is shown
 * as its number, so there is always some text. Pad keys and hotkeys are coloured by the same order
 * of tests: reserved first, then a clash between the two kinds, then a double use within one kind.
 * Nothing is cached here, so a colour reflects the bindings at the time of the call.
 */
#include "frontend/key_names.h"

#include "app/pad_mapping.h"
#include "frontend/hotkeys.h"
#include "kelmaron/format.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

// clang-format off
constexpr std::pair<KeyCode, const char*> kKeyNames[] = {
    {Key::None, "Disabled"}, {Key::Escape, "Disabled"}, {Key::Break, "Pause"},
    {Key::Pause, "Pause"}, {Key::Backspace, "Backspace"}, {Key::Tab, "Tab"},
    {Key::Clear, "Delete"}, {Key::Delete, "Delete"}, {Key::Enter, "Enter"}, {Key::Shift, "Shift"},
    {Key::Control, "Control"}, {Key::Alt, "Alt"}, {Key::CapsLock, "Capslock"},
    {Key::Space, "Space"}, {Key::PageUp, "PgUp"}, {Key::PageDown, "PgDn"}, {Key::End, "End"},
    {Key::Home, "Home"}, {Key::Left, "Left"}, {Key::Up, "Up"}, {Key::Right, "Right"},
    {Key::Down, "Down"}, {Key::Select, "Select"}, {Key::Print, "Print"}, {Key::Execute, "Execute"},
    {Key::PrintScreen, "SnapShot"}, {Key::Insert, "Insert"}, {Key::Help, "Help"},
    {Key::LeftWindows, "LWinKey"}, {Key::RightWindows, "RWinKey"}, {Key::Apps, "AppKey"},
    {Key::NumpadTimes, "Numpad *"}, {Key::NumpadPlus, "Numpad +"}, {Key::Separator, "Separator"},
    {Key::NumpadMinus, "Numpad -"}, {Key::NumpadPoint, "Numpad ."},
    {Key::NumpadDivide, "Numpad /"}, {Key::NumLock, "Num-lock"}, {Key::ScrollLock, "Scroll-lock"},
    {Key::LeftShift, "LShift"}, {Key::RightShift, "RShift"}, {Key::LeftControl, "LCtrl"},
    {Key::RightControl, "RCtrl"}, {Key::LeftAlt, "LAlt"}, {Key::RightAlt, "RAlt"},
    {Key::Semicolon, "Semi-Colon"}, {Key::Equals, "="}, {Key::Comma, "Comma"}, {Key::Minus, "-"},
    {Key::Period, "Period"}, {Key::Slash, "/"}, {Key::Grave, "`"}, {Key::LeftBracket, "["},
    {Key::Backslash, "\\"}, {Key::RightBracket, "]"}, {Key::Apostrophe, "Apostrophe"},
};

// Indexed by the JoystickInput number itself, so the order must follow that numbering.
constexpr const char* kInputsBeforeButtons[] = {
    "Left", "Right", "Up", "Down", "POV Left", "POV Right", "POV Up", "POV Down",
};
constexpr const char* kInputsAfterButtons[] = {
    "Z Up", "Z Down", "R Up", "R Down", "U Up", "U Down", "V Up", "V Down",
    "POV Dn Left", "POV Dn Right", "POV Up Left", "POV Up Right",
};
// clang-format on

std::string JoystickInputName(int input) {
    if (input < JoystickInput::FirstButton)
        return kInputsBeforeButtons[input];
    if (input <= JoystickInput::LastButton)
        return Format("Button %d", input - JoystickInput::FirstButton);
    // The first input after LastButton gives index 0, "Z Up"; the hat diagonals close the table.
    if (input <= JoystickInput::HatUpRight)
        return kInputsAfterButtons[input - JoystickInput::LastButton - 1];
    return Format("#[%d]", input);
}

bool IsOneOf(KeyCode key, std::initializer_list<KeyCode> keys) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

} // namespace

std::string GetKeyDisplayName(KeyCode key) {
    if (IsJoystickKey(key))
        return Format("(J%x)", JoystickOf(key)) + JoystickInputName(JoystickInputOf(key));
    // Digit and letter keys have their character as key code, so 'A' prints as itself.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return Format("%c", key);
    if (key >= Key::Numpad(0) && key <= Key::Numpad(9))
        return Format("Numpad-%d", key - Key::Numpad(0));
    if (key >= Key::F(1) && key <= Key::F(12))
        return Format("F%d", key - Key::F(1) + 1);
    for (const auto& [code, name] : kKeyNames)
        if (code == key)
            return name;
    return Format("#%d", key);
}

std::string GetHotkeyDisplayName(KeyCode key, uint16_t modifiers) {
    // A modifier bound as a key of its own gets no prefix; with its own bit set in modifiers it
    // would otherwise read "Shift + Shift".
    if (ModifierOf(key) || IsDisabledKey(key))
        return GetKeyDisplayName(key);
    std::string name;
    if (modifiers & Modifier::Control)
        name += "Ctrl + ";
    if (modifiers & Modifier::Alt)
        name += "Alt + ";
    if (modifiers & Modifier::Shift)
        name += "Shift + ";
    return name + GetKeyDisplayName(key);
}

bool IsReservedKey(KeyCode key, uint16_t modifiers) {
    using namespace Key;
    if (IsOneOf(key, {CapsLock, NumLock, ScrollLock, PrintScreen, LeftWindows, RightWindows, Apps,
                      Sleep, Alt, Control}))
        return true;
    // F4 is reserved with Alt even when other modifiers are held too, whereas the list below needs
    // Alt alone: Ctrl+Alt+R is not reserved.
    if (key == F(4))
        return modifiers & Modifier::Alt;
    if (modifiers == Modifier::Alt)
        return IsOneOf(key, {F(5), F(7), F(8), F(9), 'R', 'T', LeftBracket, RightBracket, 'E', 'A',
                             Enter, Delete});
    return key == 'O' && modifiers == Modifier::Control;
}

KeyColor GetKeyColor(KeyCode key) {
    if (IsReservedKey(key, 0))
        return KeyColor::Reserved;
    if (CountHotkeyUses(key, 0) > 0)
        return KeyColor::Conflict;
    // One use is taken to be the binding that is being coloured, so it takes a second one to make
    // a duplicate.
    return CountPadUses(key) > 1 ? KeyColor::MappedTwice : KeyColor::Free;
}

KeyColor GetHotkeyColor(KeyCode key, uint16_t modifiers) {
    if (IsReservedKey(key, modifiers))
        return KeyColor::Reserved;
    // Pad keys are compared with unmodified hotkeys only: Ctrl+F does not conflict with F on a
    // pad.
    if (modifiers == 0 && CountPadUses(key) > 0)
        return KeyColor::Conflict;
    return CountHotkeyUses(key, modifiers) > 1 ? KeyColor::MappedTwice : KeyColor::Free;
}
