#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr size_t kRawSectorSize = 2352;
inline constexpr size_t kDataSectorSize = 2048;
inline constexpr int kSectorsPerSecond = 75;
// Sector 0 lies at 00:02:00 of the disc's time code.
inline constexpr int32_t kTimeCodeOffset = 2 * kSectorsPerSecond;

constexpr uint8_t ToBcd(int value) {
    return uint8_t(value / 10 * 16 + value % 10);
}
constexpr int FromBcd(uint8_t bcd) {
    return (bcd >> 4) * 10 + (bcd & 15);
}

// A number of sectors as minutes, seconds and frames.
struct Msf {
    uint8_t minutes, seconds, frames;

    static constexpr Msf Of(int32_t sectors) {
        return {uint8_t(sectors / (60 * kSectorsPerSecond)),
                uint8_t(sectors / kSectorsPerSecond % 60), uint8_t(sectors % kSectorsPerSecond)};
    }
    constexpr int32_t Sectors() const {
        return (minutes * 60 + seconds) * kSectorsPerSecond + frames;
    }
    constexpr std::array<uint8_t, 3> Bcd() const {
        return {ToBcd(minutes), ToBcd(seconds), ToBcd(frames)};
    }
};

// Far beyond any disc and any address that a command can carry.
inline constexpr int32_t kLastAddress = 1 << 25;
