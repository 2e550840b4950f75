/*
 * Emulates the ADPCM voice: its registers, its slow RAM accesses, the nibble decoder and the
 * volume fade, all kept in one state object. Register writes set pointers and start countdowns,
 * and ADPCM_Run then moves fader, decoder and RAM accesses on by the clocks that have passed.
 * Decoded samples go to the sound buffers as changes of level, and the end and half flags go to
 * the CD unit. ADPCM_Init must come before ADPCM_Power, since it sets the tick length and renews
 * the synth whose filter the reset then adjusts.
 */
#include "pce/adpcm.h"

#include "kelmaron/messages.h"
#include "kelmaron/settings.h"
#include "kelmaron/state.h"
#include "kelmaron/system.h"
#include "pce/cd_unit.h"
#include "pce/fader.h"
#include "pce/memory.h"
#include "pce/psg.h"

#include <algorithm>
#include <array>

namespace {

// The pointer bits and Restart act when they change from 0 to 1, Reset when it changes back to 0.
// SetLength acts on each write that has it set.
enum Control : uint8_t {
    WriteAtAddress = 0x01, // else one byte before it
    SetWritePointer = 0x02,
    ReadAtAddress = 0x04,
    SetReadPointer = 0x08,
    SetLength = 0x10,
    Play = 0x20,
    Restart = 0x40,
    Reset = 0x80,
};

enum Status : uint8_t { Idle = 0x01, WriteBusy = 0x04, Playing = 0x08, ReadBusy = 0x80 };

// The middle of the decoder's 12-bit range.
constexpr int32_t kSilence = 2048;
// The 64 KiB hold 0x20000 nibbles, and nibble addresses wrap there.
constexpr uint32_t kNibbleMask = 0x1FFFF;
constexpr double kTickRate = 32087.5;
constexpr int32_t kReadClocks = 24, kDmaWriteClocks = 10, kLongestWriteClocks = 72;
constexpr Fader kNoFade{.full = 1024, .step = 102};

struct Adpcm {
    std::array<uint8_t, 0x10000> RAM;
    // A latch: the control register copies it into a pointer or the length.
    uint16_t Addr;
    uint32_t ReadAddr; // in nibbles
    uint16_t WriteAddr;
    // LengthCount runs down while playing. CacheLengthCount keeps the length as it was set, from
    // which HalfCount is taken.
    uint32_t LengthCount, CacheLengthCount, HalfCount; // in nibbles
    uint8_t LastCmd;
    int32_t SampleFreq; // a nibble takes 16 - SampleFreq ticks

    // Zero means that no access is under way.
    int32_t ReadPending, WritePending; // clocks
    uint8_t ReadBuffer, WritePendingValue;

    int32_t bigdiv;   // clocks until the next tick, with 16 fraction bits
    int32_t smalldiv; // ticks until the next nibble
    int32_t ad_sample, ad_ref_index;

    Fader fader = kNoFade;
};

Adpcm adpcm;

int32_t AdpcmClockStep = 1; // clocks in a tick, with 16 fraction bits
bool AdpcmLowPass = false;
BandLimitedSynth AdpcmSynth;
// The level last passed on, against which Output works out the next change.
int32_t AdpcmLastOutput = 0;

constexpr std::array<int16_t, 49> kStepSizes{
    16,  17,  19,  21,  23,  25,  28,  31,  34,  37,  41,   45,   50,   55,   60,  66,  73,
    80,  88,  97,  107, 118, 130, 143, 157, 173, 190, 209,  230,  253,  279,  307, 337, 371,
    408, 449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552};
constexpr int32_t kLastStepIndex = kStepSizes.size() - 1;

struct StepEntry {
    int16_t difference, indexChange;
};

constexpr auto kStepTable = [] {
    constexpr int16_t kIndexChanges[] = {-1, -1, -1, -1, 2, 4, 6, 8};
    std::array<std::array<StepEntry, 16>, kStepSizes.size()> table{};
    for (size_t index = 0; index < table.size(); ++index) {
        const int size = kStepSizes[index];
        for (int nibble = 0; nibble < 16; ++nibble) {
            // Each share is cut to a whole number by itself. With a size of 16, nibble 5 gives 2 +
            // 4 + 16 = 22 and moves the index up by 4; nibble 13 gives -22 and the same move.
            const int magnitude = size / 8 + (nibble & 1 ? size / 4 : 0) +
                                  (nibble & 2 ? size / 2 : 0) + (nibble & 4 ? size : 0);
            table[index][nibble] = {int16_t(nibble & 8 ? -magnitude : magnitude),
                                    kIndexChanges[nibble & 7]};
        }
    }
    return table;
}();

// The high half of a byte comes first, at the even address. The mask lets callers pass an address
// plus one.
uint8_t NibbleAt(uint32_t address) {
    const uint8_t byte = adpcm.RAM[(address & kNibbleMask) / 2];
    return address & 1 ? byte & 15 : byte >> 4;
}

bool IsDecoding() {
    return (adpcm.LastCmd & Play) && adpcm.LengthCount != 0;
}

void RestartDecoder() {
    adpcm.ad_sample = kSilence;
    adpcm.ad_ref_index = 0;
}

// Puts the rolloff somewhat below half the nibble rate: code 0 gives 32087.5 / 16 * 0.5 * 0.8, or
// 802 Hz. The code must be 0 to 15, as 16 would divide by zero.
void ADPCM_SetFilter(int32_t rateCode) {
    if (!AdpcmLowPass)
        return;
    const double rolloff = kTickRate / (16 - rateCode) * 0.5 * (rateCode < 14 ? 0.8 : 0.7);
    AdpcmSynth.SetTrebleEq(
        {.treble = -1000, .rolloffFreq = int32_t(rolloff), .sampleRate = SoundRate});
}

// Leaves the RAM, the rate and any access under way as they are; ADPCM_Power clears those itself.
void ADPCM_Reset() {
    CdUnit_OnADPCMIRQ(AdpcmIrq::None);
    adpcm.Addr = adpcm.WriteAddr = 0;
    adpcm.ReadAddr = adpcm.LengthCount = 0;
    adpcm.LastCmd = 0;
    adpcm.fader = kNoFade;
    RestartDecoder();
    adpcm.bigdiv = adpcm.smalldiv = 0;
    ADPCM_SetFilter(adpcm.SampleFreq);
}

// False for the last nibble, which is not heard.
bool DecodeNibble() {
    adpcm.ReadAddr = (adpcm.ReadAddr + 1) & kNibbleMask;
    const StepEntry step = kStepTable[adpcm.ad_ref_index][NibbleAt(adpcm.ReadAddr)];
    // Past the top it wraps: 4090 and 22 make 16.
    adpcm.ad_sample = (adpcm.ad_sample + step.difference) & 0xFFF; // The chip does not clamp.
    adpcm.ad_ref_index = std::clamp(adpcm.ad_ref_index + step.indexChange, 0, kLastStepIndex);

    // The length must not be zero on entry, or this would wrap around to a huge count.
    if (--adpcm.LengthCount == 0) {
        // With Restart cleared here, the next control write that sets it counts as a change and
        // restarts the decoder.
        adpcm.LastCmd &= ~(Play | Restart);
        CdUnit_OnADPCMIRQ(AdpcmIrq::End);
        return false;
    }
    if (adpcm.LengthCount < adpcm.HalfCount)
        CdUnit_OnADPCMIRQ(AdpcmIrq::Half);
    return true;
}

void Output(uint32_t time) {
    // At a volume of 1024, a sample of 2148 gives 1024 * 100 >> 8 = 400.
    const int32_t level = adpcm.fader.volume * (adpcm.ad_sample - kSilence) >> 8;
    if (SoundRate != 0)
        for (BandLimitedBuffer& buffer : PCE_SoundBuffers)
            AdpcmSynth.Offset(time, level - AdpcmLastOutput, buffer);
    AdpcmLastOutput = level;
}

void RunDecoder(int32_t clocks, int32_t timestamp) {
    // Widened to 64 bits because the clocks gain 16 fraction bits.
    int64_t divider = adpcm.bigdiv - int64_t(clocks) * 65536;
    while (divider <= 0 && IsDecoding()) {
        divider += AdpcmClockStep;
        for (--adpcm.smalldiv; adpcm.smalldiv <= 0;) {
            // At least 1 is added, since SampleFreq stays within 0 to 15. At 15 a nibble takes one
            // tick, at 0 it takes 16.
            adpcm.smalldiv += 16 - adpcm.SampleFreq;
            // This loop does not ask IsDecoding, so it must stop here before a further nibble
            // counts below zero.
            if (!DecodeNibble())
                break;
            Output(uint32_t(timestamp + (divider >> 16)) / uint32_t(PCE_Overclock));
        }
    }
    if (divider <= 0) // The ticks go on in silence.
        divider = AdpcmClockStep + divider % AdpcmClockStep;
    adpcm.bigdiv = int32_t(divider);
}

// Changes the volume alone; it is heard when the decoder next puts out a sample.
void RunFader(int32_t clocks) {
    Fader& fader = adpcm.fader;
    fader.clockCount += clocks;
    // A long run can cover several steps, each of which uses up one period.
    while (fader.ClocksToNextStep(PCE_Overclock) <= 0) {
        fader.clockCount -= int32_t(fader.Period(PCE_Overclock));
        fader.Step();
    }
}

// Counts a delay down, and tells whether it has just run out.
bool Expires(int32_t& pending, int32_t clocks) {
    // Without this test an idle counter would report an access on each run.
    if (pending == 0)
        return false;
    pending = std::max(pending - clocks, 0);
    return pending == 0;
}

// A loaded state can hold any numbers, while the decoder indexes tables with ad_ref_index and the
// filter divides by 16 - SampleFreq.
void BringIntoRange() {
    adpcm.ReadAddr &= kNibbleMask;
    adpcm.SampleFreq &= 15;
    adpcm.ReadPending = std::clamp(adpcm.ReadPending, 0, kReadClocks);
    adpcm.WritePending = std::clamp(adpcm.WritePending, 0, kLongestWriteClocks);
    adpcm.bigdiv = std::clamp(adpcm.bigdiv, 0, AdpcmClockStep);
    adpcm.smalldiv = std::clamp(adpcm.smalldiv, 0, 16);
    adpcm.ad_sample &= 0xFFF;
    adpcm.ad_ref_index = std::clamp(adpcm.ad_ref_index, 0, kLastStepIndex);
    adpcm.fader.BringIntoRange(PCE_Overclock);
}

} // namespace

void ADPCM_Init() {
    adpcm = {};
    const int volume = int(KLRN_SettingInt("pce.adpcmvolume"));
    if (volume != 100)
        KLRN_Print("ADPCM Volume: %d%%\n", volume);
    AdpcmSynth = BandLimitedSynth();
    AdpcmSynth.SetVolumeUnit(float(volume) * 0.42735f * 0.01f / 16384);
    AdpcmLastOutput = 0;
    AdpcmLowPass = KLRN_SettingBool("pce.adpcmlp");
    // About 223.1 clocks for each tick when PCE_Overclock is 1.
    AdpcmClockStep = int32_t(PCE_Overclock * 14621836.5973663);
}

void ADPCM_Power() {
    adpcm.RAM.fill(0);
    adpcm.WritePending = adpcm.ReadPending = 0;
    adpcm.ReadBuffer = 0;
    // Set before the reset, which passes the rate on to the filter.
    adpcm.SampleFreq = 0;
    ADPCM_Reset();
}

void ADPCM_Run(int32_t clocks, int32_t timestamp) {
    // The fader goes first, so samples made in this run already have the new volume.
    if (adpcm.fader.IsActive())
        RunFader(clocks);
    RunDecoder(clocks, timestamp);

    if (Expires(adpcm.WritePending, clocks)) {
        // One byte brings two nibbles. Once the length is back at HalfCount, the half flag no
        // longer applies.
        adpcm.LengthCount += 2;
        if (adpcm.LengthCount >= adpcm.HalfCount)
            CdUnit_OnADPCMIRQ(AdpcmIrq::None);
        adpcm.RAM[adpcm.WriteAddr++] = adpcm.WritePendingValue;
    }
    // Tested after the expiry above, so the next byte can be fetched in the same run that stores
    // the last one.
    if (adpcm.WritePending == 0 && CdUnit_DmaRequested()) {
        adpcm.WritePendingValue = CdUnit_ReadDataAutoAck();
        adpcm.WritePending = kDmaWriteClocks;
    }
    if (Expires(adpcm.ReadPending, clocks)) {
        // ReadAddr may be odd, so the byte is put together from two nibbles.
        adpcm.ReadBuffer = uint8_t(NibbleAt(adpcm.ReadAddr) << 4 | NibbleAt(adpcm.ReadAddr + 1));
        adpcm.ReadAddr = (adpcm.ReadAddr + 2) & kNibbleMask;
    }
}

int64_t ADPCM_ClocksToNextEvent(bool irqWatched) {
    int64_t next = adpcm.fader.ClocksToNextStep(PCE_Overclock);
    // A waiting DMA byte needs attention at once, unless a write is still under way and holds it
    // back.
    if (adpcm.WritePending != 0)
        next = std::min<int64_t>(next, adpcm.WritePending);
    else if (CdUnit_DmaRequested())
        return 0;
    if (adpcm.ReadPending != 0)
        next = std::min<int64_t>(next, adpcm.ReadPending);
    if (irqWatched && IsDecoding()) {
        // The next nibble falls on tick number smalldiv, and the first tick is bigdiv away. With
        // smalldiv 3, one clock left and 223 clocks a tick, that is 1 + 2 * 223 = 447 clocks.
        // Adding 0xFFFF rounds up, so the nibble is surely reached.
        const int64_t ticksBefore = std::max(adpcm.smalldiv - 1, 0);
        next = std::min(next, (adpcm.bigdiv + ticksBefore * AdpcmClockStep + 0xFFFF) >> 16);
    }
    return next;
}

void ADPCM_WriteAddressLow(uint8_t value) {
    adpcm.Addr = (adpcm.Addr & 0xFF00) | value;
}

void ADPCM_WriteAddressHigh(uint8_t value) {
    adpcm.Addr = uint16_t(value << 8 | (adpcm.Addr & 0xFF));
}

uint8_t ADPCM_ReadData(bool peek) {
    if (!peek)
        adpcm.ReadPending = kReadClocks;
    return adpcm.ReadBuffer;
}

void ADPCM_WriteData(uint8_t value) {
    // Worked in single precision, in which 7 and 14 steps come to whole numbers of clocks.
    adpcm.WritePending = int32_t(76.0f - float(adpcm.SampleFreq + 1) * 3.4285714626f);
    adpcm.WritePendingValue = value;
}

uint8_t ADPCM_ReadStatus() {
    return (adpcm.LastCmd & Play ? Playing : Idle) | (adpcm.ReadPending > 0 ? ReadBusy : 0) |
           (adpcm.WritePending > 0 ? WriteBusy : 0);
}

uint8_t ADPCM_ReadControl() {
    return adpcm.LastCmd;
}

void ADPCM_WriteControl(uint8_t value) {
    // Must precede the test for rising bits: the reset clears LastCmd, so each bit set in this
    // write then counts as new.
    if (adpcm.LastCmd & ~value & Reset)
        ADPCM_Reset();
    CdUnit_OnADPCMIRQ(AdpcmIrq::None);

    const uint8_t rising = value & ~adpcm.LastCmd;
    // Without the exact bit the pointer starts one byte earlier, and address 0 wraps to 0xFFFF.
    const auto address = [value](Control exact) { return uint16_t(adpcm.Addr - !(value & exact)); };
    if (value & Play)
        adpcm.HalfCount = value & Restart ? adpcm.CacheLengthCount / 2 : adpcm.CacheLengthCount;
    if (rising & Restart)
        RestartDecoder();
    if (value & SetLength)
        adpcm.LengthCount = adpcm.CacheLengthCount = adpcm.Addr * 2u;
    // The read pointer counts nibbles and so is doubled; the write pointer counts bytes.
    if (rising & SetReadPointer)
        adpcm.ReadAddr = address(ReadAtAddress) * 2u;
    if (rising & SetWritePointer)
        adpcm.WriteAddr = address(WriteAtAddress);
    // Stored last, because the tests above compare with the previous value.
    adpcm.LastCmd = value;
}

void ADPCM_WriteRate(uint8_t value) {
    // An unchanged rate would only set up the same filter again.
    if (adpcm.SampleFreq == (value & 15))
        return;
    adpcm.SampleFreq = value & 15;
    ADPCM_SetFilter(adpcm.SampleFreq);
}

void ADPCM_StartFadeOut(int32_t milliseconds) {
    adpcm.fader.StartFadeOut(milliseconds);
}

void ADPCM_CancelFade() {
    adpcm.fader.Cancel();
}

// AdpcmLastOutput is left out: it describes what the sound buffers have already received, which
// loading a state does not change.
bool ADPCM_TransferState(StateBuffer& buffer, bool load) {
    const bool transferred = State_Transfer(buffer, load,
                                            {"APCM",
                                             {{"RAM", adpcm.RAM},
                                              {"bigdiv", adpcm.bigdiv},
                                              {"smalldiv", adpcm.smalldiv},
                                              {"Addr", adpcm.Addr},
                                              {"ReadAddr", adpcm.ReadAddr},
                                              {"WriteAddr", adpcm.WriteAddr},
                                              {"LengthCount", adpcm.LengthCount},
                                              {"CacheLengthCount", adpcm.CacheLengthCount},
                                              {"HalfCount", adpcm.HalfCount},
                                              {"LastCmd", adpcm.LastCmd},
                                              {"SampleFreq", adpcm.SampleFreq},
                                              {"ReadPending", adpcm.ReadPending},
                                              {"ReadBuffer", adpcm.ReadBuffer},
                                              {"WritePending", adpcm.WritePending},
                                              {"WritePendingValue", adpcm.WritePendingValue},
                                              {"CurrentVolume", adpcm.fader.volume},
                                              {"VolumeStep", adpcm.fader.step},
                                              {"bFadeIn", adpcm.fader.fadingIn},
                                              {"bFadeOut", adpcm.fader.fadingOut},
                                              {"ClockCount", adpcm.fader.clockCount},
                                              {"FadeCycle", adpcm.fader.cycle},
                                              {"ad_sample", adpcm.ad_sample},
                                              {"ad_ref_index", adpcm.ad_ref_index}}});
    if (load) {
        // Must come before the filter is set, which needs a rate within range.
        BringIntoRange();
        ADPCM_SetFilter(adpcm.SampleFreq);
    }
    return transferred;
}
