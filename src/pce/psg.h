#pragma once

#include "kelmaron/band_limited.h"

#include <array>
#include <cstdint>

struct StateBuffer;

// One voice of the sound generator.
struct PsgChannel {
    enum Control : uint8_t { On = 0x80, Dda = 0x40, Volume = 0x1F };
    enum NoiseControl : uint8_t { NoiseOn = 0x80, NoiseFrequency = 0x1F };

    int32_t counter;              // clocks until the next step of the waveform
    uint16_t frequency;           // the period in use; the LFO rewrites channel 0's
    uint16_t programmedFrequency; // as last written, which is what the LFO modulates
    uint8_t control;
    uint8_t balance; // left in the high nibble
    std::array<uint8_t, 32> waveform;
    uint8_t waveform_index;
    uint8_t dda; // the last sample played or written
    uint8_t noisectrl;
    int32_t noisecount; // clocks until the next step of the noise
    uint32_t lfsr;

    // In steps of 1.5 dB. They follow writes, so a register that was never written cuts nothing;
    // a state keeps the balance's.
    int volumeAtt, balanceAttLeft, balanceAttRight;
    int32_t lastLeft, lastRight; // the amplitudes last handed to the synths
};

struct PsgState {
    enum LfoControl : uint8_t { LfoHalt = 0x80, LfoDepth = 0x03 };

    uint8_t select;
    uint8_t globalbalance;
    uint8_t lfofreq;
    uint8_t lfoctrl;
    std::array<PsgChannel, 6> channel;

    // As a channel's, and a power-on leaves them.
    int globalAttLeft, globalAttRight;
    int32_t lastTimestamp; // how far into the frame the output has been produced
};

// The registers, by their address in the sound chip's page.
namespace PsgRegister {
enum : uint8_t {
    Select,
    GlobalBalance,
    FrequencyLow,
    FrequencyHigh,
    Control,
    Balance,
    Sample,
    NoiseControl,
    LfoFrequency,
    LfoControl
};
}

extern PsgState PsgChip;
extern BandLimitedSynth PsgWaveSynth, PsgNoiseSynth;

// Left and right. Every sound source of the console adds into them, in master clocks.
extern std::array<BandLimitedBuffer, 2> PCE_SoundBuffers;

// Forgets everything, the sound that is still in the buffers too.
void PsgChip_Init(bool forceMono);
void PsgChip_Power();
void PsgChip_Write(uint32_t address, uint8_t value);
// Produces the output up to the CPU's time.
void PsgChip_Update();
bool PsgChip_TransferState(StateBuffer& buffer, bool load);

// Closes the frame and restarts every chip's clock at 0. Gives the frame's interleaved samples,
// valid until the next call, and their number of pairs; null and 0 while the sound is off.
int16_t* PsgChip_EndFrame(int32_t* count);

void PCE_SetSampleRate(int32_t rate);
// Applies SoundVolume, which the caller has set to `percent`.
void PCE_SetSoundVolume(uint32_t percent);
