// The console's sound output: the buffers that every source adds into, and the end of a frame.

#include "pce/psg.h"

#include "kelmaron/messages.h"
#include "kelmaron/settings.h"
#include "kelmaron/system.h"
#include "pce/cd_unit.h"
#include "pce/cpu.h"
#include "pce/memory.h"

#include <vector>

std::array<BandLimitedBuffer, 2> PCE_SoundBuffers;

namespace {

constexpr double kMasterClock = 7159090.909088;
constexpr int32_t kBassFrequency = 20;

std::vector<int16_t> PsgOutBuffer;
bool g_forceMono = false;
uint32_t g_cdPsgVolume = 100; // percent

// Beside a CD unit the PSG is quieter, which leaves room for the disc and the ADPCM voice.
void PCE_ApplySoundVolume() {
    const double master = SoundVolume * 0.01;
    const double gain =
        PCE_HasCdUnit ? master * 0.227 * 0.5 * g_cdPsgVolume * 0.01 : master * (1.0 / 6);
    PsgWaveSynth.SetVolumeUnit(gain / 4096);
    PsgNoiseSynth.SetVolumeUnit(gain / 4096);
}

int32_t ReadFrame(uint32_t clocks) {
    if (PsgOutBuffer.empty())
        return 0;
    int32_t count = 0;
    for (size_t side = 0; side < PCE_SoundBuffers.size(); ++side) {
        PCE_SoundBuffers[side].EndFrame(clocks);
        count = PCE_SoundBuffers[side].ReadSamples(&PsgOutBuffer[side], PsgOutBuffer.size() / 2);
    }
    if (g_forceMono) {
        for (int32_t i = 0; i < count; ++i)
            PsgOutBuffer[i] = (PsgOutBuffer[2 * i] + PsgOutBuffer[2 * i + 1]) >> 1;
    }
    return count;
}

} // namespace

void PsgChip_Init(bool forceMono) {
    PsgChip = {};
    g_forceMono = forceMono;
    g_cdPsgVolume = uint32_t(KLRN_SettingInt("pce.cdpsgvolume"));
    if (g_cdPsgVolume != 100)
        KLRN_Print("CD PSG Volume: %d%%\n", int(g_cdPsgVolume));
    // New kernels, since one that a quiet game scaled down would stay coarse.
    PsgWaveSynth.SetTrebleEq({});
    PsgNoiseSynth.SetTrebleEq({});
    if (SoundRate != 0)
        PCE_SetSampleRate(SoundRate);
}

int16_t* PsgChip_EndFrame(int32_t* count) {
    PsgChip_Update();
    if (PCE_HasCdUnit)
        CdUnit_Run();
    *count = SoundRate != 0 ? ReadFrame(CpuState.timestamp / PCE_Overclock) : 0;

    if (PCE_HasCdUnit) {
        PCE_ApplySoundVolume();
        CdUnit_EndFrame();
    }
    CpuState.timestamp = 0;
    PsgChip.lastTimestamp = 0;
    return SoundRate != 0 ? PsgOutBuffer.data() : nullptr;
}

void PCE_SetSampleRate(int32_t rate) {
    for (BandLimitedBuffer& buffer : PCE_SoundBuffers) {
        buffer.SetSampleRate(rate != 0 ? rate : 44100);
        buffer.SetClockRate(kMasterClock);
        buffer.SetBassFrequency(kBassFrequency);
    }
    // A frame in which the program moves the vertical blank can be nearly twice as long.
    const int32_t maxPairs = rate / 60 * 2;
    PsgOutBuffer.assign(2 * maxPairs, 0);
    PCE_ApplySoundVolume();
}

void PCE_SetSoundVolume(uint32_t) {
    PCE_ApplySoundVolume();
}
