/*
 * Renders sound on demand. PsgChip_Update runs the channels from the last timestamp to the CPU's
 * present one, and PsgChip_Write calls it before changing a register, so the time already passed
 * is heard with the old settings. Channels remember the level they last put out, and a Voice sends
 * only the differences to the synths, which share the two sound buffers. With the LFO running,
 * channels 0 and 1 are rendered together. A loaded state bypasses the register writes, so its
 * values are brought into the ranges that the table lookups and counters need.
 */
#include "pce/psg.h"

#include "kelmaron/state.h"
#include "kelmaron/system.h"
#include "pce/cpu.h"
#include "pce/memory.h"

#include <algorithm>
#include <cmath>
#include <utility>

PsgState PsgChip;
BandLimitedSynth PsgWaveSynth(12);
BandLimitedSynth PsgNoiseSynth(8);

namespace {

using namespace PsgRegister;

constexpr int kFirstNoiseChannel = 4;
constexpr int kSampleMask = 31;
constexpr int kSampleCentre = 16;
constexpr int kFrequencyMask = 0xFFF;
// TonePeriod gives at most 2 * 4096 and the LFO multiplies that by at most 256. Loaded counters
// are held to this.
constexpr int kLongestLfoPeriod = 2 * 256 * 4096;
constexpr int kLongestNoisePeriod = 31 * 128;
constexpr uint32_t kLfsrMask = 0x3FFFF;
constexpr int kMostAttenuation = 31;
// What a load leaves in an attenuation that the state does not have.
constexpr int kNotInState = -1;

// The amplitude of each sample, for every sum of the three attenuations.
using Amplitudes = std::array<int32_t, 32>;
// Each step of attenuation divides the gain by the fourth root of 2, about 1.5 dB, so four steps
// halve it: sample 31 gives 15 * 128 = 1920 at 0 and 960 at 4. Three attenuations of at most 31
// add up to 93, within the 96 rows.
const auto PsgVolumeTable = [] {
    std::array<Amplitudes, 96> table{};
    for (size_t attenuation = 0; attenuation < table.size(); ++attenuation) {
        const double gain = 1 / std::pow(2.0, attenuation * 0.25);
        for (int sample = 0; sample <= kSampleMask; ++sample)
            table[attenuation][sample] = int32_t((sample - kSampleCentre) * gain * 128);
    }
    return table;
}();

int BalanceAttenuation(int nibble) {
    static constexpr int PsgBalanceMap[] = {0,  3,  5,  7,  9,  11, 13, 15,
                                            16, 19, 21, 23, 25, 27, 29, 31};
    // Masking lets callers pass a whole byte for the right side. Nibble 15 cuts nothing, 8 cuts 15
    // steps and 0 cuts 31.
    return kMostAttenuation - PsgBalanceMap[nibble & 15];
}

// States from before the attenuations were saved have only the balance, and one of 0 there was
// most likely never written, so cutting nothing.
int LoadedAttenuation(int loaded, uint8_t balance, int nibble) {
    if (loaded == kNotInState)
        return balance ? BalanceAttenuation(nibble) : 0;
    // The clamp keeps the sum of three attenuations inside PsgVolumeTable.
    return std::clamp(loaded, 0, kMostAttenuation);
}

void SetGlobalBalance(uint8_t value) {
    PsgChip.globalbalance = value;
    PsgChip.globalAttLeft = BalanceAttenuation(value >> 4);
    PsgChip.globalAttRight = BalanceAttenuation(value);
}

void SetBalance(PsgChannel& channel, uint8_t value) {
    channel.balance = value;
    channel.balanceAttLeft = BalanceAttenuation(value >> 4);
    channel.balanceAttRight = BalanceAttenuation(value);
}

void SetControl(PsgChannel& channel, uint8_t value) {
    // Only the change from Dda set to Dda clear rewinds the waveform; writing the same control
    // value again leaves the position alone.
    if (channel.control & ~value & PsgChannel::Dda)
        channel.waveform_index = 0;
    channel.control = value;
    // Kept as an attenuation so that it can be added to the two balances to give one table row.
    channel.volumeAtt = 31 - (value & PsgChannel::Volume);
}

// Sets both copies: the LFO bends frequency, which is what plays, and measures each bend from
// programmedFrequency.
void SetFrequency(PsgChannel& channel, int frequency) {
    channel.frequency = channel.programmedFrequency = frequency & kFrequencyMask;
}

uint8_t AdvanceWaveform(PsgChannel& channel) {
    // Steps before it reads, so after a rewind to 0 the first sample heard is number 1.
    channel.waveform_index = (channel.waveform_index + 1) & kSampleMask;
    return channel.waveform[channel.waveform_index];
}

void WriteSample(PsgChannel& channel, uint8_t sample) {
    // With the channel off and Dda clear, each write stores a sample and moves on, so 32 writes
    // fill the waveform and return to the starting position. With it on, the sample at the playing
    // position is replaced and the position stays. With Dda set, the waveform is untouched and the
    // sample counts only if the channel is on.
    if (!(channel.control & PsgChannel::Dda))
        channel.waveform[channel.waveform_index] = sample;
    if (!(channel.control & (PsgChannel::On | PsgChannel::Dda)))
        AdvanceWaveform(channel);
    if (channel.control & PsgChannel::On)
        channel.dda = sample;
}

void WriteChannel(int index, int reg, uint8_t value) {
    PsgChannel& channel = PsgChip.channel[index];
    switch (reg) {
    case FrequencyLow: SetFrequency(channel, (channel.frequency & 0xF00) | value); break;
    // SetFrequency cuts the result to 12 bits: writing 0x12 over 0x3FF gives 0x12FF, kept as
    // 0x2FF.
    case FrequencyHigh: SetFrequency(channel, value << 8 | (channel.frequency & 0xFF)); break;
    case Control: SetControl(channel, value); break;
    case Balance: SetBalance(channel, value); break;
    case Sample: WriteSample(channel, value & kSampleMask); break;
    case NoiseControl:
        // Lower channels keep noisectrl at 0, so ModeOf does not report noise for a channel that
        // RunNoise never visits.
        if (index >= kFirstNoiseChannel)
            channel.noisectrl = value;
        break;
    }
}

// A channel's way to the synths, at the volumes that are set now.
class Voice {
public:
    // The rows are chosen here, once, so a Voice must not be kept across a change of volume or
    // balance.
    explicit Voice(PsgChannel& channel)
        : channel_(channel),
          left_(PsgVolumeTable[channel.volumeAtt + channel.balanceAttLeft + PsgChip.globalAttLeft]),
          right_(PsgVolumeTable[channel.volumeAtt + channel.balanceAttRight +
                                PsgChip.globalAttRight]) {}

    void Play(uint8_t sample, int32_t time, const BandLimitedSynth& synth = PsgWaveSynth) const {
        // Remembered so that a channel switched to Dda holds this level until the game writes a
        // sample.
        channel_.dda = sample;
        StepTo(left_[sample], right_[sample], time, synth);
    }

    void PlayAverage(int32_t time) const {
        int32_t left = 0, right = 0;
        for (const uint8_t sample : channel_.waveform) {
            left += left_[sample];
            right += right_[sample];
        }
        channel_.dda = channel_.waveform.back();
        // A shift by 5 divides the sum of the 32 samples by 32, rounding down for negative sums
        // too.
        StepTo(left >> 5, right >> 5, time, PsgWaveSynth);
    }

private:
    void StepTo(int32_t left, int32_t right, int32_t time, const BandLimitedSynth& synth) const {
        // The synth receives the change in level: going from 960 to -960 sends -1920, and
        // repeating a level sends 0.
        synth.Offset(time, left - std::exchange(channel_.lastLeft, left), PCE_SoundBuffers[0]);
        synth.Offset(time, right - std::exchange(channel_.lastRight, right), PCE_SoundBuffers[1]);
    }

    PsgChannel& channel_;
    const Amplitudes& left_;
    const Amplitudes& right_;
};

// A tone at a frequency of 1 to 5 is far above hearing; only its average level comes through.
enum class Mode { Off, Direct, Noise, Ultrasonic, Tone };

// The order sets the priority: Dda overrides noise, and noise overrides the waveform. Frequency 0
// stands for 4096, so it counts as a tone and not as ultrasonic.
Mode ModeOf(const PsgChannel& channel) {
    if (!(channel.control & PsgChannel::On))
        return Mode::Off;
    if (channel.control & PsgChannel::Dda)
        return Mode::Direct;
    if (channel.noisectrl & PsgChannel::NoiseOn)
        return Mode::Noise;
    return channel.frequency >= 1 && channel.frequency <= 5 ? Mode::Ultrasonic : Mode::Tone;
}

int32_t TonePeriod(const PsgChannel& channel) {
    // Clocks per sample, not per wave: frequency 100 gives 200, or 6400 for all 32 samples. It is
    // never 0, which would keep the loop in RunTone from ending.
    return 2 * (channel.frequency ? channel.frequency : 4096);
}

int32_t NoisePeriod(const PsgChannel& channel) {
    // The field is inverted, so larger values give faster noise. With all its bits set no steps
    // remain, and the period is 64, half of the 128 that one step gives.
    const int steps = ~channel.noisectrl & PsgChannel::NoiseFrequency;
    return steps ? steps * 128 : 64;
}

// The generator runs whether or not it is heard.
void RunNoise(PsgChannel& channel, int32_t clocks, int32_t now) {
    // As in RunTone, noisecount holds the clocks left until the next step, and going to 0 or below
    // means that a step is due at now + noisecount.
    for (channel.noisecount -= clocks; channel.noisecount <= 0;
         channel.noisecount += NoisePeriod(channel)) {
        const uint32_t lfsr = channel.lfsr;
        // An 18-bit shift register: bits 0, 1, 11, 12 and 17 are combined into the new top bit,
        // and the old bit 0 decides between the highest and the lowest sample.
        const uint32_t feedback = (lfsr ^ lfsr >> 1 ^ lfsr >> 11 ^ lfsr >> 12 ^ lfsr >> 17) & 1;
        channel.lfsr = lfsr >> 1 | feedback << 17;
        if (ModeOf(channel) == Mode::Noise)
            Voice(channel).Play(lfsr & 1 ? kSampleMask : 0, now + channel.noisecount,
                                PsgNoiseSynth);
    }
}

void RunTone(PsgChannel& channel, int32_t clocks, int32_t now) {
    const Voice voice(channel);
    const int32_t period = TonePeriod(channel);
    // The counter falls below zero by the time since the sample was due. With 30 left, 250 clocks
    // and a period of 200, it goes to -220 and then -20, so samples are placed at now - 220 and
    // now - 20, and 180 clocks remain.
    for (channel.counter -= clocks; channel.counter <= 0; channel.counter += period)
        voice.Play(AdvanceWaveform(channel), now + channel.counter);
}

void RunWaveform(PsgChannel& channel, int32_t clocks, int32_t now) {
    switch (ModeOf(channel)) {
    // Nothing is sent and the counter stands still. Noise is left to RunNoise.
    case Mode::Off:
    case Mode::Noise: break;
    // Repeated calls cost no change in level, since StepTo then sends a difference of 0.
    case Mode::Direct: Voice(channel).Play(channel.dda, now); break;
    case Mode::Ultrasonic: Voice(channel).PlayAverage(now); break;
    case Mode::Tone: RunTone(channel, clocks, now); break;
    }
}

bool LfoIsRunning() {
    // A depth of 0 must be ruled out here, because RunModulatedPair would get a negative shift
    // from it.
    return (PsgChip.lfoctrl & PsgState::LfoDepth) && !(PsgChip.lfoctrl & PsgState::LfoHalt) &&
           (PsgChip.channel[0].control & PsgChip.channel[1].control & PsgChannel::On);
}

// Channel 1 is not heard: its waveform bends the frequency of channel 0.
void RunModulatedPair(int32_t clocks, int32_t now) {
    PsgChannel& carrier = PsgChip.channel[0];
    PsgChannel& lfo = PsgChip.channel[1];
    if (ModeOf(carrier) != Mode::Tone)
        return RunWaveform(carrier, clocks, now);

    const int32_t lfoPeriod = TonePeriod(lfo) * (PsgChip.lfofreq ? PsgChip.lfofreq : 256);
    // Depth 1 shifts by 0 and depth 2 by 2, so each further depth bends four times as far.
    const int depthShift = 2 * (PsgChip.lfoctrl & PsgState::LfoDepth) - 2;
    for (int32_t remaining = clocks; remaining > 0;) {
        // Runs to whichever comes first: the LFO's step, the carrier's next sample or the end.
        // This can be 0 when a counter is already 0, but that counter is then reloaded, so the
        // loop still gets ahead.
        const int32_t elapsed = std::min({lfo.counter, carrier.counter, remaining});
        remaining -= elapsed;
        lfo.counter -= elapsed;
        if (lfo.counter <= 0) {
            const int bend = (AdvanceWaveform(lfo) - kSampleCentre) << depthShift;
            // Measured from the programmed frequency, so bends do not pile up. At depth 2, sample
            // 20 turns 512 into 512 + (4 << 2) = 528.
            carrier.frequency = std::clamp(carrier.programmedFrequency + bend, 0, kFrequencyMask);
            lfo.counter += lfoPeriod;
        }
        // Comes after the LFO's step, so a sample due at the same moment already takes the new
        // period. The time now - remaining is the end of this stretch.
        RunTone(carrier, elapsed, now - remaining);
    }
}

void RestoreChannel(PsgChannel& channel, bool hasNoise) {
    channel.counter = std::clamp(channel.counter, 0, kLongestLfoPeriod);
    channel.noisecount = std::clamp(channel.noisecount, 0, kLongestNoisePeriod);
    channel.frequency &= kFrequencyMask;
    // The marker 0xFFFF, set before the load, lands here when the state has no programmed
    // frequency.
    if (channel.programmedFrequency > kFrequencyMask)
        channel.programmedFrequency = channel.frequency;
    // Samples and dda index the 32 amplitudes of a row, so higher bits would read beyond it.
    for (uint8_t& sample : channel.waveform)
        sample &= kSampleMask;
    channel.waveform_index &= kSampleMask;
    channel.dda &= kSampleMask;
    if (hasNoise)
        channel.lfsr = std::max(channel.lfsr & kLfsrMask, 1u); // 0 would never change again
    else
        channel.noisectrl = 0;
    // Derives volumeAtt, which is not saved. Old and new control are equal here, so the loaded
    // waveform position survives.
    SetControl(channel, channel.control);
    channel.balanceAttLeft =
        LoadedAttenuation(channel.balanceAttLeft, channel.balance, channel.balance >> 4);
    channel.balanceAttRight =
        LoadedAttenuation(channel.balanceAttRight, channel.balance, channel.balance);
}

bool TransferChannel(StateBuffer& buffer, bool load, int index) {
    PsgChannel& channel = PsgChip.channel[index];
    // Out of range, so that they fall back to what the registers give if the state lacks them.
    if (load) {
        channel.programmedFrequency = UINT16_MAX;
        channel.balanceAttLeft = channel.balanceAttRight = kNotInState;
    }
    const char name[] = {'S', 'C', 'H', char('0' + index), '\0'};
    // clang-format off
    const bool transferred = State_Transfer(buffer, load, {name, {
        {"counter", channel.counter}, {"frequency", channel.frequency},
        {"control", channel.control}, {"balance", channel.balance},
        {"waveform", channel.waveform}, {"waveform_index", channel.waveform_index},
        {"dda", channel.dda}, {"noisectrl", channel.noisectrl}, {"noisecount", channel.noisecount},
        {"lfsr", channel.lfsr}, {"programmedFrequency", channel.programmedFrequency},
        {"balanceAttLeft", channel.balanceAttLeft}, {"balanceAttRight", channel.balanceAttRight},
    }});
    // clang-format on
    if (load)
        RestoreChannel(channel, index >= kFirstNoiseChannel);
    // A load has gone through RestoreChannel even if the transfer failed, so the channel's values
    // are in range either way.
    return transferred;
}

} // namespace

void PsgChip_Update() {
    if (SoundRate == 0)
        return;
    // Dividing by the overclock keeps pitch independent of it: at 2, a timestamp of 1000 counts as
    // 500 clocks.
    const int32_t now = CpuState.timestamp / PCE_Overclock;
    // A timestamp behind the last one counts as no time passed, and the next update measures from
    // it.
    const int32_t clocks = std::max(now - PsgChip.lastTimestamp, 0);
    PsgChip.lastTimestamp = now;

    const bool modulated = LfoIsRunning();
    if (modulated)
        RunModulatedPair(clocks, now);
    // The pair has already been run, so the loop starts at channel 2 while the LFO is on.
    for (PsgChannel& channel : std::span(PsgChip.channel).subspan(modulated ? 2 : 0))
        RunWaveform(channel, clocks, now);
    for (PsgChannel& channel : std::span(PsgChip.channel).subspan(kFirstNoiseChannel))
        RunNoise(channel, clocks, now);
}

void PsgChip_Power() {
    PsgChip.select = PsgChip.globalbalance = PsgChip.lfofreq = PsgChip.lfoctrl = 0;
    PsgChip.channel = {};
    // The shift register needs a bit set to produce noise; from 1, its first step gives 0x20000.
    for (PsgChannel& channel : std::span(PsgChip.channel).subspan(kFirstNoiseChannel))
        channel.lfsr = 1;
    PsgChip.lastTimestamp = 0;
}

void PsgChip_Write(uint32_t address, uint8_t value) {
    const int reg = address & 15;
    // Selecting a channel changes nothing audible, so no rendering is needed first.
    if (reg == Select) {
        PsgChip.select = value & 7;
        return;
    }

    PsgChip_Update();
    switch (reg) {
    case GlobalBalance: SetGlobalBalance(value); break;
    case LfoFrequency: PsgChip.lfofreq = value; break;
    case LfoControl:
        // Only setting the halt bit when it was clear rewinds the LFO's waveform.
        if (value & ~PsgChip.lfoctrl & PsgState::LfoHalt)
            PsgChip.channel[1].waveform_index = 0;
        PsgChip.lfoctrl = value;
        break;
    default:
        // The selection can be as high as 7; a write to a channel that does not exist is dropped.
        if (PsgChip.select < PsgChip.channel.size())
            WriteChannel(PsgChip.select, reg, value);
    }
    // Again, so that a new level is heard from the moment of the write.
    PsgChip_Update();
}

bool PsgChip_TransferState(StateBuffer& buffer, bool load) {
    PsgState& psg = PsgChip;
    bool transferred = true;
    for (int index = 0; index < int(psg.channel.size()); ++index)
        transferred &= TransferChannel(buffer, load, index);
    if (load)
        psg.globalAttLeft = psg.globalAttRight = kNotInState;
    // The attenuations are saved as well: a power-on clears the balance but not what it cuts.
    transferred &= State_Transfer(buffer, load,
                                  {"PSG",
                                   {
                                       {"select", psg.select},
                                       {"globalbalance", psg.globalbalance},
                                       {"lfofreq", psg.lfofreq},
                                       {"lfoctrl", psg.lfoctrl},
                                       {"globalAttLeft", psg.globalAttLeft},
                                       {"globalAttRight", psg.globalAttRight},
                                   }});
    if (load) {
        // Must follow the transfer, since an absent attenuation is worked out from the balance
        // just loaded.
        psg.globalAttLeft =
            LoadedAttenuation(psg.globalAttLeft, psg.globalbalance, psg.globalbalance >> 4);
        psg.globalAttRight =
            LoadedAttenuation(psg.globalAttRight, psg.globalbalance, psg.globalbalance);
    }
    return transferred;
}
