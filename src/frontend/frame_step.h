#pragma once

#include <cstdint>
#include <functional>

// Whoever must see each frame, in the order of their turns. Start-up connects them.
struct FrameConsumers {
    std::function<void()> pauseSound = [] {};
    std::function<void()> beforeFrame = [] {};  // the scripts; they may change the pads
    std::function<void()> afterFrame = [] {};   // the scripts
    std::function<void()> refreshTools = [] {}; // RAM Search, RAM Watch and the tool windows
    // Blocks until the sound device has room, which is what paces normal speed.
    std::function<void(const int16_t* samples, int32_t pairs)> writeSound = [](auto, auto) {};
    // Slow motion: called again for as long as it answers true.
    std::function<bool()> waitForNextFrame = [] { return false; };
};
inline FrameConsumers g_frameConsumers;

// Requests of the command line, each met by the next frame.
inline constexpr int32_t kNoPendingSlot = -1;
inline bool g_pauseRequest = false;
inline int32_t PendingStateSlot = kNoPendingSlot;

// Runs one frame and all its consumers, if a game is loaded and not paused.
void EmulateFrame();
