#pragma once

#include <cstdint>
#include <span>

// The frequency of one side (0 left, 1 right) of a steady stereo tone at 44,100 Hz.
inline double PitchOf(std::span<const int16_t> sound, int side) {
    int periods = -1;
    size_t first = 0, last = 0;
    for (size_t i = 2 + side; i < sound.size(); i += 2) {
        if (sound[i - 2] < 0 && sound[i] >= 0) {
            last = i / 2;
            if (++periods == 0)
                first = last;
        }
    }
    return periods > 0 ? periods * 44100.0 / double(last - first) : 0;
}
