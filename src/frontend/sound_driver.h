#pragma once

#include <cstdint>
#include <memory>
#include <span>

// The sound output, and the clock of the whole program: Write takes one sixtieth of a second of
// sound and blocks until there is room for it.
class SoundDriver {
public:
    virtual ~SoundDriver() = default;

    virtual bool Init(int32_t rate) = 0;
    virtual void Pause() = 0; // keeps what has not been played yet
    virtual void Reset() = 0; // pauses and forgets it
    virtual void Resume() = 0;
    // One frame's `count` interleaved stereo samples. Never waits in fast-forward or while paused.
    virtual void Write(const int16_t* samples, int32_t count) = 0;
    virtual void Mute() = 0;
    virtual void Unmute() = 0;
    virtual bool Muted() const = 0;

    void ToggleMute() { Muted() ? Unmute() : Mute(); }
};

// Never null: before InitSound it is a driver that neither plays nor waits.
extern std::unique_ptr<SoundDriver> g_soundDriver;

// Opens the default device at 44,100 Hz and starts it. Without one, the frame timer sets the pace.
bool InitSound();
void CloseSound();

// Pauses the sound for the life of a dialog, and resumes it afterwards if emulation runs.
class SoundPause {
public:
    SoundPause();
    ~SoundPause();
    SoundPause(const SoundPause&) = delete;
    SoundPause& operator=(const SoundPause&) = delete;
};

// Resamples a frame of interleaved stereo sound to exactly fill `fitted`; silence if it is empty.
void FitSamples(std::span<const int16_t> samples, std::span<int16_t> fitted);
