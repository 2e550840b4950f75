#include "kelmaron/band_limited.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <numeric>
#include <utility>
#include <vector>

namespace {

// The integrator has this many bits more than a 16-bit sample.
constexpr int kAccumFractionBits = 14;
constexpr int32_t kFullKernelUnit = 32768;

// The left half of an impulse whose harmonics are flat up to the fraction `cutoff` of the band and
// fall from there to `treble` dB. Both runs of harmonics are summed in closed form.
void GenerateSinc(std::span<float> out, double oversample, double treble, double cutoff) {
    constexpr double kHarmonics = 4096;
    cutoff = std::min(cutoff, 0.999);
    treble = std::min(treble, 5.0);
    const double flat = kHarmonics * cutoff;
    const double rolloff = std::pow(10.0, treble / (kHarmonics * 20) / (1 - cutoff));
    const double lastGain = std::pow(rolloff, kHarmonics - flat);
    const double toAngle = std::numbers::pi / 2 / kHarmonics / oversample;

    const int count = int(out.size());
    for (int i = 0; i < count; ++i) {
        const double angle = ((i - count) * 2 + 1) * toAngle;
        const double cosFirst = std::cos(angle);
        const double cosFlat = std::cos(flat * angle);
        const double cosBelowFlat = std::cos((flat - 1) * angle);
        const double top =
            rolloff * std::cos((kHarmonics - 1) * angle) - std::cos(kHarmonics * angle);

        const double flatSum = 1 - cosFirst - cosFlat + cosBelowFlat;
        const double flatDivisor = 2 - cosFirst - cosFirst;
        const double slopeSum = top * lastGain - rolloff * cosBelowFlat + cosFlat;
        const double slopeDivisor = 1 + rolloff * (rolloff - cosFirst - cosFirst);
        out[i] =
            float((flatSum * slopeDivisor + slopeSum * flatDivisor) / (flatDivisor * slopeDivisor));
    }
}

void GenerateWindowedSinc(std::span<float> out, const TrebleEq& eq, int phases) {
    const double count = double(out.size());
    const double nyquist = eq.sampleRate * 0.5;
    // A narrow kernel has a wide transition band, so its pass band has to end earlier.
    const double oversample =
        eq.cutoffFreq ? nyquist / eq.cutoffFreq : phases * 2.25 / count + 0.85;
    GenerateSinc(out, oversample * phases, eq.treble, eq.rolloffFreq * oversample / nyquist);

    // Half a Hamming window.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = float(out[i] * (0.54 - 0.46 * std::cos(i * std::numbers::pi / (count - 1))));
}

} // namespace

void BandLimitedBuffer::SetSampleRate(int32_t rate) {
    sampleRate_ = rate;
    if (clockRate_ != 0)
        SetClockRate(clockRate_);
    SetBassFrequency(bassFreq_);
    offset_ = 0;
    readerAccum_ = 0;
    samples_.fill(0);
}

void BandLimitedBuffer::SetClockRate(double rate) {
    clockRate_ = rate;
    factor_ = uint32_t(std::floor(sampleRate_ / rate * (1 << kFractionBits) + 0.5));
}

void BandLimitedBuffer::SetBassFrequency(int32_t frequency) {
    bassFreq_ = frequency;
    bassShift_ = 31;
    if (frequency > 0 && sampleRate_ > 0) {
        const uint64_t fraction = uint64_t(frequency) * 65536 / sampleRate_;
        bassShift_ = std::max(13 - int(std::bit_width(fraction >> 1)), 0);
    }
}

int32_t BandLimitedBuffer::ReadSamples(int16_t* out, int32_t maxCount) {
    const int32_t count = std::min(SamplesAvailable(), maxCount);
    if (count <= 0)
        return 0;

    // The integrator leaks, which is the bass filter.
    int32_t accum = readerAccum_;
    for (int32_t i = 0; i < count; ++i) {
        out[2 * i] = int16_t(std::clamp(accum >> kAccumFractionBits, INT16_MIN, INT16_MAX));
        accum = int32_t(accum + samples_[i] - (accum >> bassShift_));
    }
    readerAccum_ = accum;

    offset_ -= uint32_t(count) << kFractionBits;
    const auto unread = std::span(samples_).subspan(count, SamplesAvailable() + kTail);
    std::fill_n(std::copy(unread.begin(), unread.end(), samples_.begin()), count, 0);
    return count;
}

void BandLimitedSynth::SetTrebleEq(const TrebleEq& eq) {
    // The half impulse, with a sample of silence before it and a sample of its mirror image after.
    const int length = kPhases / 2 * (width_ - 1);
    std::vector<float> impulse(length + 2 * kPhases);
    const auto half = std::span(impulse).subspan(kPhases, length);
    GenerateWindowedSinc(half, eq, kPhases);
    std::copy_n(half.rbegin(), kPhases, impulse.end() - kPhases);

    // A coefficient is what the step rises by in one sample: the difference of two running sums.
    kernelUnit_ = kFullKernelUnit;
    const double rescale = kFullKernelUnit / 2 / std::accumulate(half.begin(), half.end(), 0.0);
    double behind = 0, ahead = 0;
    for (size_t i = 0; i < Kernel().size(); ++i) {
        kernel_[i] = int16_t(int32_t(std::floor((ahead - behind) * rescale + 0.5)));
        behind += impulse[i];
        ahead += impulse[i + kPhases];
    }
    AdjustImpulse();

    if (volumeUnit_ != 0)
        SetVolumeUnit(std::exchange(volumeUnit_, 0));
}

void BandLimitedSynth::SetVolumeUnit(double unit) {
    if (unit == volumeUnit_)
        return;
    if (kernelUnit_ == 0)
        SetTrebleEq({});
    volumeUnit_ = unit;

    // A factor under 2 would round too coarsely, so the kernel is made smaller instead.
    double factor = unit * (1 << 30) / kernelUnit_;
    int shift = 0;
    for (; factor > 0 && factor < 2 && kernelUnit_ >> shift > 1; factor *= 2)
        ++shift;
    if (shift > 0) {
        kernelUnit_ >>= shift;
        for (int16_t& coefficient : Kernel())
            coefficient = int16_t((coefficient + (1 << (shift - 1))) >> shift);
        AdjustImpulse();
    }
    deltaFactor_ = uint32_t(int64_t(std::floor(factor + 0.5)));
}

// Makes the taps of each phase sum to the unit exactly; otherwise every step would leave an offset.
void BandLimitedSynth::AdjustImpulse() {
    const int size = int(Kernel().size());
    for (int phase = kPhases; phase >= kPhases / 2; --phase) {
        const int mirror = kPhases - phase;
        int error = kernelUnit_;
        for (int i = 0; i + 1 < size; i += kPhases)
            error -= kernel_[i + phase] + kernel_[i + mirror];
        if (phase == mirror)
            error /= 2;
        kernel_[size - 1 - mirror] += int16_t(error);
    }
    LayOutTaps();
}

void BandLimitedSynth::LayOutTaps() {
    const int margin = (kMaxWidth - width_) / 2;
    for (int phase = 0; phase < kPhases; ++phase) {
        for (int tap = 0; tap < width_ / 2; ++tap) {
            taps_[phase][margin + tap] = kernel_[kPhases * (tap + 1) - phase];
            taps_[phase][kMaxWidth - 1 - margin - tap] = kernel_[kPhases * tap + phase];
        }
    }
}
