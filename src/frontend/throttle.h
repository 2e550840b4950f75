#pragma once

// Slow motion: the speed steps between 1 and 1/16, and a timer holds each frame back.

#include <chrono>
#include <functional>

// The throttle's view of time. Tests put their own in.
struct FrameClock {
    std::function<std::chrono::nanoseconds()> now;
    std::function<void(std::chrono::nanoseconds)> sleep;
};

FrameClock SystemFrameClock();

// Starts at normal speed.
void InitFrameTimer(FrameClock clock = SystemFrameClock());

void SpeedUp();
void SlowDown();

// Sleeps until the next frame is due, but for 100 ms at most: true means "call again".
bool WaitForNextFrame();
