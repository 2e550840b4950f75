#pragma once

#include "app/keys.h"

#include <chrono>

// The road from the main window's key events to g_keyboard and the hotkeys. Keys take effect in the
// order in which they were struck, however briefly, and those struck after a frame advance wait for
// its frame.

inline constexpr std::chrono::milliseconds kKeyRepeatInterval{16};
inline constexpr std::chrono::milliseconds kKeyRepeatDelay{500};

// A keyboard key or mouse button went down or up. Modifiers are given by their left or right key.
// A change that changes nothing is ignored.
void PostKey(KeyCode key, bool down);

// Lets go of every key, and forgets those that still wait.
void ReleaseAllKeys();

// To be called every kKeyRepeatInterval: passes on waiting keys and repeats the held ones.
void KeyRepeatTimerProc(std::chrono::steady_clock::time_point now);
