#pragma once

#include "app/keys.h"

class QKeyEvent;

// The key that was struck, the same whatever modifiers are held; Key::None if it has no code.
// Shift, Control and Alt come as their left or right key.
KeyCode KeyCodeOf(const QKeyEvent& event);

uint16_t ModifierMaskOf(const QKeyEvent& event);

// Whether the event's native fields are an XKB key code, key symbol and modifier state.
bool IsXkbEvent(const QKeyEvent& event);
