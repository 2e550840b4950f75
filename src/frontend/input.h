#pragma once

// Start-up: loads the hotkeys and the pad mapping, opens the joystick and makes UpdateInput the
// source of every frame's pads.
void InitInput();

// Reads keyboard and joystick into the five port bytes.
void UpdateInput();
