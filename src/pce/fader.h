#pragma once

#include <algorithm>
#include <cstdint>

// Moves a volume toward silence, or back, in even steps. CD-DA and ADPCM each have one.
struct Fader {
    int32_t full, step;
    int32_t volume = full;
    bool fadingIn = false; // only a loaded state starts this
    bool fadingOut = false;
    int32_t clockCount = 0; // toward the next step; a new fade inherits it
    int32_t cycle = 0;      // master clocks in a step

    bool IsActive() const { return fadingIn || fadingOut; }
    int64_t Period(int32_t overclock) const { return int64_t(cycle) * overclock; }
    int64_t ClocksToNextStep(int32_t overclock) const {
        return IsActive() ? Period(overclock) - clockCount : INT32_MAX;
    }

    // The fade takes this long from whatever the volume is.
    void StartFadeOut(int32_t milliseconds) {
        fadingIn = false;
        fadingOut = volume > 0;
        const double steps = double(volume) / step;
        cycle =
            fadingOut ? int32_t(std::min(7159090.0 / steps * milliseconds * 0.001, kLongest)) : 0;
    }

    void Cancel() {
        volume = full;
        fadingIn = fadingOut = false;
        cycle = 0;
    }

    // A fade ends with the step that would overshoot.
    void Step() {
        if (fadingOut) {
            if (volume > 0 && (volume -= step) < 0) {
                volume = 0;
                fadingOut = false;
            }
        } else if (fadingIn && volume < full && (volume += step) > full) {
            volume = full;
            fadingIn = false;
        }
    }

    void BringIntoRange(int32_t overclock) {
        step = std::clamp(step, 1, full);
        volume = std::clamp(volume, 0, full);
        cycle = std::clamp(cycle, 0, int32_t(kLongest));
        if (cycle == 0)
            fadingIn = fadingOut = false;
        const double limit = IsActive() ? std::min(double(Period(overclock)), kLongest) : kLongest;
        clockCount = std::clamp(clockCount, 0, int32_t(limit));
    }

private:
    // Above any step that a game can bring about, and a frame more still fits the counter.
    static constexpr double kLongest = 2e9;
};
