/*
 * Holds its caller to 60 frames a second, or to a fraction of that in slow motion. SpeedUp and
 * SlowDown double or halve a shared scale, and WaitForNextFrame derives the frame period from it
 * and sleeps until one period after the last due time.
 */
#include "frontend/throttle.h"

#include "app/osd.h"
#include "app/vorbel.h"
#include "kelmaron/messages.h"

#include <algorithm>
#include <optional>
#include <thread>

using namespace std::chrono_literals;
using std::chrono::nanoseconds;

namespace {

// The speed is counted in 256ths.
constexpr int kNormalSpeed = 256;
constexpr int kSlowestSpeed = 16;
constexpr int kFramesPerSecond = 60;
constexpr nanoseconds kLongestSleep = 100ms;
// A delay shorter than this many frames is made up for; after a longer one the pace starts afresh.
constexpr int kCatchUpFrames = 4;

FrameClock g_clock = SystemFrameClock();
int g_fpsScale = kNormalSpeed;
std::optional<nanoseconds> g_lastFrameTime;

void ChangeSpeed(int scale, const char* direction) {
    g_fpsScale = std::clamp(scale, kSlowestSpeed, kNormalSpeed);
    g_app.timerThrottle = g_fpsScale < kNormalSpeed;

    const double factor = double(g_fpsScale) / kNormalSpeed;
    KLRN_Log("Throttle fps scaling %s to: %f\n", direction, factor);
    OSD_AddMessage("Speed: %f\n", factor);
}

} // namespace

FrameClock SystemFrameClock() {
    return {[] { return nanoseconds(std::chrono::steady_clock::now().time_since_epoch()); },
            [](nanoseconds time) { std::this_thread::sleep_for(time); }};
}

void InitFrameTimer(FrameClock clock) {
    g_clock = std::move(clock);
    g_fpsScale = kNormalSpeed;
    g_lastFrameTime.reset();
    g_app.timerThrottle = false;
}

void SpeedUp() {
    ChangeSpeed(g_fpsScale * 2, "increased");
}

void SlowDown() {
    ChangeSpeed(g_fpsScale / 2, "decreased");
}

bool WaitForNextFrame() {
    const nanoseconds period = nanoseconds(1s) * kNormalSpeed / (kFramesPerSecond * g_fpsScale);
    const nanoseconds now = g_clock.now();
    // The first call, or one at least four periods late (67 ms at normal speed), restarts the pace
    // without waiting.
    if (!g_lastFrameTime || now - *g_lastFrameTime >= kCatchUpFrames * period) {
        g_lastFrameTime = now;
        return false;
    }

    // Counting from the due time, not from the wake-up, lets a late frame shorten the next wait.
    const nanoseconds wait = *g_lastFrameTime + period - now;
    if (wait > 0ns)
        g_clock.sleep(std::min(wait, kLongestSleep));
    // The due time stays put on true, so the next call waits for the rest: at 1/16 speed a period
    // of 267 ms takes sleeps of 100, 100 and 67 ms.
    if (wait > kLongestSleep)
        return true;
    *g_lastFrameTime += period;
    return false;
}
