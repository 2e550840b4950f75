/*
 * Tests the stretching of stereo frames to a fixed length, then the whole sound path by letting
 * SDL write its output to a file. Tests write frames to the global driver, and Heard flushes them,
 * closes the device and returns what was not silent. Because zeros are dropped, test signals avoid
 * the value 0.
 */
#include "frontend/sound_driver.h"

#include "app/vorbel.h"
#include "support/sandbox.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <cstring>

namespace {

using Samples = std::vector<int16_t>;

TEST(FitSamples, InterpolatesEachChannelBetweenFixedEnds) {
    // Samples are left and right in turn. From four pairs to three, the middle one falls at
    // position 1.5, so 10 and 30 give 20; halfway between -32768 and 32767 is -0.5, which rounds
    // down to -1.
    const std::pair<Samples, Samples> cases[] = {
        {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
        {{-32768, 10, 32767, 0}, {-32768, 10, -1, 5, 32767, 0}},
        {{0, 0, 10, -10, 30, -30, 90, -90}, {0, 0, 20, -20, 90, -90}},
        {{7, 8}, {7, 8, 7, 8, 7, 8}},
        {{}, {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& [samples, expected] : cases) {
        // The 99s would show up wherever the output was left unwritten, as with empty input.
        Samples fitted(6, 99);
        FitSamples(samples, fitted);
        EXPECT_EQ(fitted, expected);
    }
}

// SDL's disk driver plays into a file.
class SoundOutput : public testing::Test {
protected:
    void SetUp() override {
        g_app = {};
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", sandbox.Path("sound.raw").c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "2", 1);
        ASSERT_TRUE(InitSound());
    }
    void TearDown() override { CloseSound(); }

    static void Write(const Samples& frame) {
        g_soundDriver->Write(frame.data(), int32_t(frame.size() / 2));
    }

    // What was played, without the silence. More than a ring of it pushes the rest out first.
    Samples Heard() {
        for (int i = 0; i < 12; ++i)
            Write({});
        // Closing comes before reading, so that the file is complete. TearDown then closes a
        // second time.
        CloseSound();
        const std::string bytes = FileText(sandbox.Path("sound.raw"));
        Samples heard(bytes.size() / 2);
        std::memcpy(heard.data(), bytes.data(), heard.size() * 2);
        std::erase(heard, 0);
        return heard;
    }

    Sandbox sandbox;
};

TEST_F(SoundOutput, FramesOfAnyLengthJoinWithoutAClick) {
    // The ramp ends at 21,912, within int16_t, and each value goes to both channels. Squeezing 738
    // pairs into 735 gives an occasional step of 2, stretching 700 an occasional 0.
    int16_t ramp = 0;
    for (int frame = 0; frame < 30; ++frame) {
        Samples samples;
        for (int i = 0; i < (frame % 5 ? 738 : 700); ++i)
            samples.insert(samples.end(), 2, ++ramp);
        Write(samples);
    }

    const Samples heard = Heard();
    ASSERT_EQ(heard.size(), 30u * 735 * 2);
    EXPECT_EQ(heard.back(), ramp);
    for (size_t i = 1; i < heard.size(); ++i)
        ASSERT_THAT(heard[i] - heard[i - 1], testing::AnyOf(0, 1, 2)) << i;
}

TEST_F(SoundOutput, PauseKeepsTenFramesAndResetForgetsThem) {
    g_soundDriver->Pause();
    Write({100, 100});
    g_soundDriver->Reset();
    // Each single pair is stretched to 735. Frames 11 and 12 find the paused ring full and are
    // lost.
    for (int16_t frame = 1; frame <= 12; ++frame)
        Write({frame, frame});
    g_soundDriver->Resume();

    const Samples heard = Heard();
    ASSERT_EQ(heard.size(), 10u * 735 * 2);
    EXPECT_EQ(heard.front(), 1);
    EXPECT_EQ(heard.back(), 10);
}

TEST_F(SoundOutput, MuteSilences) {
    g_soundDriver->ToggleMute();
    Write({5, 5});
    EXPECT_THAT(Heard(), testing::IsEmpty());
}

} // namespace
