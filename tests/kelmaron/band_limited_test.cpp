/*
 * Feeds steps in level to the band-limited synthesizer and checks the samples read back from its
 * buffer. With equal clock and sample rates, a frame of so many clocks yields as many samples, and
 * the chosen volume unit makes a step of 10000 settle at 10000. Levels persist between reads, so a
 * test's later steps add to earlier ones.
 */
#include "kelmaron/band_limited.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t kOneSample = 1 << BandLimitedBuffer::kFractionBits;

// One clock is one sample, and there is no bass filter.
struct BandLimited : testing::Test {
    BandLimited() {
        buffer.SetSampleRate(44100);
        buffer.SetClockRate(44100);
        buffer.SetBassFrequency(0);
        synth.SetVolumeUnit(1.0 / 65536);
    }

    std::vector<int16_t> Read(int count) {
        std::vector<int16_t> pairs(2 * count), samples;
        buffer.EndFrame(count);
        EXPECT_EQ(buffer.ReadSamples(pairs.data(), count), count);
        // The output is in stereo pairs, of which the left sample is enough.
        for (int i = 0; i < count; ++i)
            samples.push_back(pairs[2 * i]);
        return samples;
    }

    BandLimitedBuffer buffer;
    BandLimitedSynth synth;
};

TEST_F(BandLimited, AStepSettlesAtItsHeightFromEveryPhase) {
    for (const int width : {12, 8}) {
        BandLimitedSynth source(width);
        source.SetVolumeUnit(1.0 / 65536);
        for (uint32_t phase = 0; phase < 128; ++phase) {
            // Setting the rate again empties the buffer; otherwise the last round's 10000 would
            // still be there.
            buffer.SetSampleRate(44100);
            source.OffsetResampled(phase * kOneSample / 128, 10000, buffer);
            const auto out = Read(20);
            // A narrower kernel starts later: its first samples stay 0 up to index 2 for width 12
            // and index 4 for width 8.
            EXPECT_EQ(out[(16 - width) / 2], 0);
            EXPECT_LT(out[7], 5000);
            EXPECT_GT(out[9], 5000);
            EXPECT_EQ(out.back(), 10000) << width << " " << phase;
        }
    }
}

TEST_F(BandLimited, AStepsTailCarriesIntoTheNextFrameAndLoudOutputClamps) {
    synth.Offset(9, 40000, buffer);
    EXPECT_EQ(Read(10).back(), 0);
    EXPECT_EQ(Read(30).back(), 32767);
    synth.Offset(0, -80000, buffer);
    EXPECT_EQ(Read(30).back(), -32768);
    // Only the output is clamped, not the sum behind it: 40000 - 80000 + 40000 comes back to
    // exactly 0.
    synth.Offset(0, 40000, buffer);
    EXPECT_EQ(Read(30).back(), 0);
}

TEST_F(BandLimited, VolumeScalesTheStepEvenWhereTheKernelMustShrink) {
    synth.SetVolumeUnit(1.0 / 65536 / 16);
    synth.SetTrebleEq({.treble = -20, .rolloffFreq = 4000});
    synth.Offset(0, 16000, buffer);
    EXPECT_EQ(Read(20).back(), 1000);
    synth.SetVolumeUnit(0);
    synth.Offset(0, 16000, buffer);
    EXPECT_EQ(Read(20).back(), 1000);
}

TEST_F(BandLimited, TheBassFilterLeaksA512thEachSample) {
    buffer.SetBassFrequency(20);
    synth.Offset(0, 10000, buffer);
    const auto out = Read(600);
    // After 512 samples (511 / 512) to the power of 512 is left, about 0.3675.
    EXPECT_NEAR(double(out[20 + 512]) / out[20], 0.3675, 0.001);
}

// For the sanitizers.
TEST_F(BandLimited, NoTimeIsOutOfBounds) {
    synth.OffsetResampled(UINT32_MAX, INT32_MAX, buffer);
    EXPECT_EQ(std::ranges::count(Read(4095), 0), 4095);
}

} // namespace
