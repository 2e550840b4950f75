#pragma once

#include "app/keys.h"

#include <chrono>
#include <optional>

// The first game controller that is attached. One that is unplugged reads as idle, and the polls
// take up the next that appears.

// False only when there is no joystick service at all.
bool InitJoystick();
void CloseJoystick();

// Fills g_joystickState.
void PollJoystick();

// For the key-capture controls: an input that has moved since the last call. One that follows
// another within 300 ms is dropped, as the same movement.
std::optional<KeyCode> PollJoystickForConfig(std::chrono::steady_clock::time_point now);
