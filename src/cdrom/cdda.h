#pragma once

#include <array>
#include <cstdint>

// The drive's audio player.

inline constexpr int kFramesPerSector = 588;

enum class CddaStatus : uint8_t { Stopped = 0, Playing = 1, Paused = 0xFF };

// What happens at the end position; any other mode just stops.
enum class CddaPlayMode : uint8_t { Repeat = 1, StopAndSignal = 2, AlsoRepeat = 4 };

struct CddaState {
    CddaStatus CDDAStatus;
    CddaPlayMode PlayMode;
    std::array<std::array<int16_t, 2>, kFramesPerSector> CDDASectorBuffer;
    int32_t CDDAReadPos; // the next frame; kFramesPerSector when the sector is used up
    int32_t CDDADiv;     // clocks until the next sample, with 16 fraction bits
    int32_t read_sec_start, read_sec, read_sec_end;

    bool IsPlaying() const { return CDDAStatus == CddaStatus::Playing; }
};
inline CddaState CddaPlayer;

void Cdda_Init();
void Cdda_Power();
void Cdda_BringIntoRange();

// Plays for `clocks`, which end at `timestamp`.
void Cdda_Run(int32_t clocks, int32_t timestamp);
// Until the next sample or, if not every sample matters, the next sector.
int64_t Cdda_ClocksToNextEvent(bool everySample);
