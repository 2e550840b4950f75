#pragma once

// The front end's part of the ini file.

#include "frontend/hud.h"

#include <cstdint>

// The main window's top-left corner on the screen.
inline int32_t g_mainWindowX = 0;
inline int32_t g_mainWindowY = 0;

// What must be known before the main window exists: volumes, aspect, scale and position.
void LoadWindowConfig();
// The HUD switches, mute, the RAM Watch settings and the recent lists. Call it after InitSound.
void LoadDisplayConfig();
void SaveConfig();

// Unlike the rest, a HUD switch is saved at once.
void ToggleHudSwitch(const HudSwitch& item);
