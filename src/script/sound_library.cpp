// The PSG's registers in musical terms.
#include "script/libraries.h"

#include "pce/psg.h"
#include "script/library.h"

#include <cmath>

namespace {

constexpr size_t kFirstNoiseChannel = 4;
constexpr double kHighestTone = 111860.79545454546; // Hz: the PSG's clock over 32 samples
constexpr int kLongestPeriod = 4096;                // what a frequency register of 0 means
constexpr double kConcertPitch = 440;
constexpr double kConcertPitchKey = 69;

// A step of volume is 1.5 dB, a step of either balance 3 dB.
double Amplitude(int volume, int balance, int globalBalance) {
    // Full settings of 31, 15 and 15 add up to 0 dB, an amplitude of 1; volume 27 alone lowers
    // that by 6 dB to about 0.5. Volume 0 still gives a small positive amplitude, not zero.
    const double decibels = -1.5 * (31 - volume) - 3 * (15 - balance) - 3 * (15 - globalBalance);
    return std::pow(10.0, decibels / 20);
}

void SetNumber(lua_State* L, const char* field, double value) {
    lua_pushnumber(L, value);
    lua_setfield(L, -2, field);
}

// Leaves one new table on the stack for the caller to store.
void PushChannel(lua_State* L, size_t index) {
    const PsgChannel& channel = PsgChip.channel[index];
    const int volume = channel.control & PsgChannel::Volume;
    const int leftBalance = channel.balance >> 4;
    const int rightBalance = channel.balance & 0x0F;
    const double left = Amplitude(volume, leftBalance, PsgChip.globalbalance >> 4);
    const double right = Amplitude(volume, rightBalance, PsgChip.globalbalance & 0x0F);
    // A register of 0 would divide by zero; it counts as 4096, the lowest tone at about 27.3 Hz.
    const double hertz = kHighestTone / (channel.frequency ? channel.frequency : kLongestPeriod);

    lua_newtable(L);
    if (index >= kFirstNoiseChannel && (channel.noisectrl & PsgChannel::NoiseOn))
        SetNumber(L, "noise", channel.noisectrl & PsgChannel::NoiseFrequency);
    if (channel.control & PsgChannel::Dda)
        SetNumber(L, "dda", channel.dda);
    if (channel.control & PsgChannel::On) {
        // The length is passed along because samples may be zero bytes, which would end a C
        // string.
        lua_pushlstring(L, reinterpret_cast<const char*>(channel.waveform.data()),
                        channel.waveform.size());
        lua_setfield(L, -2, "waveform");
    }
    SetNumber(L, "volume", (left + right) / 2);
    // 0.5 is the centre and larger values lean right. Both amplitudes are above zero, so the sum
    // can be divided by.
    SetNumber(L, "panpot", right / (left + right));
    SetNumber(L, "frequency", hertz);
    // Twelve keys to the octave: 440 Hz gives 69 and 880 Hz gives 81. The result keeps its
    // fraction.
    SetNumber(L, "midikey", kConcertPitchKey + 12 * std::log2(hertz / kConcertPitch));

    lua_newtable(L);
    SetNumber(L, "frequency", channel.frequency);
    SetNumber(L, "volume", volume);
    SetNumber(L, "leftvolume", leftBalance);
    SetNumber(L, "rightvolume", rightBalance);
    lua_setfield(L, -2, "regs");
}

int GetSound(lua_State* L) {
    lua_newtable(L);
    lua_newtable(L);
    for (size_t index = 0; index < PsgChip.channel.size(); ++index) {
        PushChannel(L, index);
        // Lua counts from 1, so index 0 of the chip becomes channel[1].
        lua_rawseti(L, -2, static_cast<int>(index) + 1);
    }
    lua_setfield(L, -2, "channel");
    return 1;
}

constexpr ScriptFunction kFunctions[] = {{"get", GetSound, ""}};

} // namespace

void OpenSoundLibrary(lua_State* L) {
    RegisterScriptFunctions(L, "sound", kFunctions);
}
