#include "frontend/sound_driver.h"

#include "app/vorbel.h"
#include "frontend/throttle.h"
#include "kelmaron/messages.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

constexpr int32_t kOutputRate = 44100;
constexpr int kFramesPerSecond = 60;
constexpr size_t kChannels = 2;
constexpr size_t kRingFrames = 10;
// The device's period is a power of two: under the dummy driver a period of a frame's 735 samples
// lasts as long as one of 1,024, which would hold the game to 72 % of its speed.
constexpr Uint16 kDevicePeriod = 512; // samples
// A device that has taken nothing for this long must not freeze the program.
constexpr std::chrono::milliseconds kStallLimit(500);

// A ring of ten frames, filled by Write and drained by the device's own thread.
class SdlSound final : public SoundDriver {
public:
    ~SdlSound() override {
        if (!device_)
            return;
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Init(int32_t rate) override {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;

        SDL_AudioSpec format{};
        format.freq = rate;
        format.format = AUDIO_S16SYS;
        format.channels = kChannels;
        format.samples = kDevicePeriod;
        format.userdata = this;
        format.callback = [](void* self, Uint8* stream, int bytes) {
            static_cast<SdlSound*>(self)->Drain(
                {reinterpret_cast<int16_t*>(stream), size_t(bytes) / sizeof(int16_t)});
        };
        frame_.resize(size_t(rate / kFramesPerSecond) * kChannels);
        ring_.resize(frame_.size() * kRingFrames);
        device_ = SDL_OpenAudioDevice(nullptr, 0, &format, nullptr, 0);
        if (!device_)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return device_ != 0;
    }

    void Pause() override { SetPlaying(false); }
    void Resume() override { SetPlaying(true); }

    void Reset() override {
        Pause();
        std::lock_guard lock(mutex_);
        queued_ = 0;
    }

    void Write(const int16_t* samples, int32_t count) override {
        const bool fullSpeed = !g_app.fastForward && !g_app.timerThrottle;
        if (!device_) {
            while (playing_ && fullSpeed && WaitForNextFrame()) {
            }
            return;
        }

        std::unique_lock lock(mutex_);
        const auto hasRoom = [this] { return ring_.size() - queued_ >= frame_.size(); };
        if (playing_ && !g_app.fastForward)
            drained_.wait_for(lock, kStallLimit, hasRoom);
        if (!hasRoom())
            return;

        // The game would race through nine frames to fill an empty ring; silence does it instead.
        if (queued_ == 0 && playing_ && fullSpeed && !g_app.stopAfterFrame) {
            std::ranges::fill(frame_, 0);
            for (size_t i = 1; i < kRingFrames; ++i)
                QueueFrame();
        }
        FitSamples({samples, samples ? size_t(std::max(count, 0)) * kChannels : 0}, frame_);
        QueueFrame();
    }

    void Mute() override { muted_ = true; }
    void Unmute() override { muted_ = false; }
    bool Muted() const override { return muted_; }

private:
    void SetPlaying(bool playing) {
        if (device_ && playing != playing_)
            SDL_PauseAudioDevice(device_, !playing);
        playing_ = playing;
    }

    void QueueFrame() {
        for (int16_t sample : frame_)
            ring_[(playCursor_ + queued_++) % ring_.size()] = sample;
    }

    // Runs on the device's thread. Muted sound is consumed all the same, since it sets the pace.
    void Drain(std::span<int16_t> output) {
        std::ranges::fill(output, 0);
        {
            std::lock_guard lock(mutex_);
            const size_t count = std::min(output.size(), queued_);
            if (!muted_) {
                for (size_t i = 0; i < count; ++i)
                    output[i] = ring_[(playCursor_ + i) % ring_.size()];
            }
            playCursor_ = (playCursor_ + count) % ring_.size();
            queued_ -= count;
        }
        drained_.notify_one();
    }

    SDL_AudioDeviceID device_ = 0;
    bool playing_ = false;
    std::atomic<bool> muted_ = false;
    std::vector<int16_t> frame_;

    std::mutex mutex_; // guards the ring
    std::condition_variable drained_;
    std::vector<int16_t> ring_;
    size_t playCursor_ = 0;
    size_t queued_ = 0;
};

// Stands in before InitSound and after CloseSound. It never waits.
class NoSound final : public SoundDriver {
public:
    bool Init(int32_t) override { return false; }
    void Pause() override {}
    void Reset() override {}
    void Resume() override {}
    void Write(const int16_t*, int32_t) override {}
    void Mute() override { muted_ = true; }
    void Unmute() override { muted_ = false; }
    bool Muted() const override { return muted_; }

private:
    bool muted_ = false;
};

} // namespace

std::unique_ptr<SoundDriver> g_soundDriver = std::make_unique<NoSound>();

bool InitSound() {
    g_soundDriver = std::make_unique<SdlSound>();
    const bool ready = g_soundDriver->Init(kOutputRate);
    if (!ready)
        KLRN_Log("No sound: %s\n", SDL_GetError());
    g_soundDriver->Resume();
    return ready;
}

void CloseSound() {
    g_soundDriver = std::make_unique<NoSound>();
}

SoundPause::SoundPause() {
    g_soundDriver->Pause();
}

SoundPause::~SoundPause() {
    if (g_app.running)
        g_soundDriver->Resume();
}

// The first and last samples stay in place, so that consecutive frames join without a click.
void FitSamples(std::span<const int16_t> samples, std::span<int16_t> fitted) {
    const int64_t from = int64_t(samples.size() / kChannels);
    const int64_t to = int64_t(fitted.size() / kChannels);
    if (from == 0) {
        std::ranges::fill(fitted, 0);
        return;
    }
    const int64_t steps = std::max<int64_t>(to - 1, 1);
    for (int64_t i = 0; i < to; ++i) {
        const int64_t index = i * (from - 1) / steps;
        const int64_t fraction = i * (from - 1) % steps;
        const int64_t next = std::min(index + 1, from - 1);
        for (size_t channel = 0; channel < kChannels; ++channel) {
            const int64_t a = samples[index * kChannels + channel];
            const int64_t b = samples[next * kChannels + channel];
            fitted[i * kChannels + channel] = int16_t(a + (b - a) * fraction / steps);
        }
    }
}
