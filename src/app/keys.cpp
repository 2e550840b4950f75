/*
 * Holds the shared keyboard and joystick state and answers, for one key code, whether it is up and
 * which modifiers accompany it.
 */
#include "app/keys.h"

KeyboardState g_keyboard;
JoystickState g_joystickState;
bool g_inputFocused = false;

bool IsKeyUp(KeyCode key) {
    if (IsJoystickKey(key))
        return !g_inputFocused || JoystickOf(key) != 0 || !g_joystickState[JoystickInputOf(key)];
    // The range check must precede the lookup, as held has only 256 bits.
    return IsDisabledKey(key) || key == Key::Pause || key >= kKeyboardKeys || !g_keyboard.held[key];
}

uint16_t GetModifierMask(KeyCode key) {
    if (ModifierOf(key))
        return 0;
    uint16_t mask = 0;
    for (KeyCode modifier : {Key::Shift, Key::Control, Key::Alt})
        if (g_keyboard.held[modifier])
            mask |= ModifierOf(modifier);
    return mask;
}
