#pragma once

#include "app/keys.h"

#include <cstdint>
#include <string>

// How the configuration dialogs show a key.

std::string GetKeyDisplayName(KeyCode key);
std::string GetHotkeyDisplayName(KeyCode key, uint16_t modifiers);

// Backgrounds, as 0xRRGGBB.
enum class KeyColor : uint32_t {
    Free = 0xFFFFFF,
    MappedTwice = 0x0000FF,
    Conflict = 0xFF00FF, // both a pad key and a hotkey
    Reserved = 0xFF0000,
};

bool IsReservedKey(KeyCode key, uint16_t modifiers);
KeyColor GetKeyColor(KeyCode key);
KeyColor GetHotkeyColor(KeyCode key, uint16_t modifiers);
