#pragma once

// The counters, pressed buttons and state-slot strip that the user can have over the picture.

inline bool g_showFrameCounter = false;
inline bool g_showInputDisplay = false;
inline bool g_showLagCounter = false;
inline bool g_showStateSlots = false;

struct HudSwitch {
    const char* label; // in the View menu
    const char* iniKey;
    bool& shown;
};

inline constexpr HudSwitch kHudSwitches[] = {
    {"Display Frame Counter", "FrameCounter", g_showFrameCounter},
    {"Display Input", "Display Input", g_showInputDisplay},
    {"Display Lag Counter", "Display Lag Counter", g_showLagCounter},
    {"Display State Slots", "Display State Slots", g_showStateSlots},
};

// Draws on g_hudDrawTarget, and moves the slot strip's fade on by one presented frame.
void DrawHud();
