#pragma once

#include "pce/joyport.h"

#include <array>
#include <cstdint>
#include <string>

inline constexpr int kPortCount = kJoyportCount;

// One byte for each pad, its buttons as in JoyBit.
using PortBytes = std::array<uint8_t, kPortCount>;

// The run state that the core, the tools and the front end share.
struct Vorbel {
    bool movieStateNames = true; // state files carry the active movie's name
    bool aspect43 = true;
    bool running = false; // not paused
    bool gameLoaded = false;
    bool maximized = false;
    std::string movieBaseName;
    bool lagged = false; // the game has not yet read the pads in this frame
    int32_t lagCounter = 0;
    std::string inputDisplayText;
    int32_t frameHeight = 232; // of the presented picture
    int32_t frameWidth = 256;
    int32_t windowScale = 0;
    std::string versionText = "Vorbel svn211";
    bool stopAfterFrame = false; // a frame advance is pending
    bool fastForward = false;
    bool timerThrottle = false; // slow motion, paced by the frame timer
    PortBytes portBytes{};
};

inline Vorbel g_app;

// Adds one to a counter that came from a file, and so may hold any value.
inline void CountUp(int32_t& counter) {
    counter = int32_t(uint32_t(counter) + 1);
}
