#pragma once

#include <array>
#include <cstdint>
#include <span>

// Sound sources give their output as steps at exact clock times. A synth spreads each step over a
// few output samples so that it does not alias, and a buffer sums the steps of every source.

// One output channel, kept as the differences between its samples until it is read.
class BandLimitedBuffer {
public:
    // Resampled time counts output samples in 32 bits, this many of them fraction.
    static constexpr int kFractionBits = 20;

    // Also empties the buffer.
    void SetSampleRate(int32_t rate);
    void SetClockRate(double rate);
    void SetBassFrequency(int32_t frequency);

    // `time` is in clocks since the start of the frame.
    uint32_t ResampledTime(uint32_t time) const { return time * factor_ + offset_; }
    // Makes the samples up to `time` available; the next frame starts there.
    void EndFrame(uint32_t time) { offset_ = ResampledTime(time); }
    int32_t SamplesAvailable() const { return int32_t(offset_ >> kFractionBits); }
    // Takes out up to `maxCount` samples, into every second element of `out`, and gives their
    // count.
    int32_t ReadSamples(int16_t* out, int32_t maxCount);

private:
    friend class BandLimitedSynth;

    // There is a sample for every resampled time, and room for the tail of a step at the last one,
    // so no time is out of bounds and adding a step needs no test.
    static constexpr int kSize = 1 << (32 - kFractionBits);
    static constexpr int kTail = 18;

    uint32_t factor_ = 0; // samples in one clock
    uint32_t offset_ = 0; // where the frame starts
    int32_t readerAccum_ = 0;
    int bassShift_ = 0;
    int32_t sampleRate_ = 0;
    double clockRate_ = 0;
    int32_t bassFreq_ = 16;
    std::array<uint32_t, kSize + kTail> samples_{}; // unsigned, since the sums may wrap
};

// The frequency response of a synth.
struct TrebleEq {
    double treble = -8.0;    // dB at the top of the band
    int32_t rolloffFreq = 0; // where the roll-off starts
    int32_t sampleRate = 44100;
    int32_t cutoffFreq = 0; // 0 chooses one
};

// Silent until it is given a volume unit.
class BandLimitedSynth {
public:
    // `width` is the number of samples that one step touches: 12 or 8.
    explicit BandLimitedSynth(int width = kMaxWidth) : width_(width) {}

    void SetTrebleEq(const TrebleEq& eq);
    // A step of d moves the 16-bit output by d * unit * 65536.
    void SetVolumeUnit(double unit);

    void OffsetResampled(uint32_t resampledTime, int32_t delta, BandLimitedBuffer& buffer) const {
        constexpr int kFractionBits = BandLimitedBuffer::kFractionBits;
        const Taps& taps = taps_[(resampledTime >> (kFractionBits - kPhaseBits)) % kPhases];
        uint32_t* samples = &buffer.samples_[(resampledTime >> kFractionBits) + kFirstTap];
        const uint32_t height = uint32_t(delta) * deltaFactor_;
        AddScaled(samples, taps.data(), height);
    }
    // The same at a clock time.
    void Offset(uint32_t time, int32_t delta, BandLimitedBuffer& buffer) const {
        if (delta != 0)
            OffsetResampled(buffer.ResampledTime(time), delta, buffer);
    }

private:
    static constexpr int kPhaseBits = 7;
    static constexpr int kPhases = 1 << kPhaseBits; // positions of a step between two samples
    static constexpr int kMaxWidth = 12;
    static constexpr int kFirstTap = 2;
    using Taps = std::array<uint32_t, kMaxWidth>;

    // Told that the taps are not the samples, and kept from unrolling, the compiler vectorises
    // this.
    static void AddScaled(uint32_t* __restrict samples, const uint32_t* __restrict taps,
                          uint32_t height) {
#pragma GCC unroll 1
        for (int i = 0; i < kMaxWidth; ++i)
            samples[i] += taps[i] * height;
    }

    std::span<int16_t> Kernel() {
        return std::span(kernel_).first(kPhases / 2 * width_ + 1);
    }
    void AdjustImpulse();
    void LayOutTaps();

    int width_;
    double volumeUnit_ = 0;
    int32_t kernelUnit_ = 0; // what the taps of a phase sum to; 0 until there is a kernel
    uint32_t deltaFactor_ = 0;
    // The first half of the symmetric impulse, and the whole of it in the order that it is used.
    std::array<int16_t, kPhases / 2 * kMaxWidth + 1> kernel_{};
    std::array<Taps, kPhases> taps_{};
};
