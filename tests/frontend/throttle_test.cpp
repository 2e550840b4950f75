/*
 * Checks frame pacing against a clock that the test owns: the timer reads it through one callback
 * and sleeps through another, which moves it forward. Waits are therefore exact and take no real
 * time. The default timer is put back afterwards, as the callbacks refer to the fixture.
 */
#include "frontend/throttle.h"

#include "app/osd.h"
#include "app/vorbel.h"
#include "frontend/sound_driver.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace std::chrono_literals;

namespace {

class Throttle : public testing::Test {
protected:
    Throttle() {
        g_app = {};
        InitFrameTimer({[this] { return now; }, [this](auto time) { now += time; }});
    }
    ~Throttle() override { InitFrameTimer(); }

    // How many milliseconds the frame was held back.
    double Wait() {
        const auto start = now;
        while (WaitForNextFrame()) {
        }
        return (now - start) / 1.0ms;
    }

    Sandbox sandbox;
    std::chrono::nanoseconds now = 1h;
};

TEST_F(Throttle, SpeedStepsBetweenOneAndASixteenth) {
    // Four halvings reach 1/16, and the fifth changes nothing.
    for (int i = 0; i < 5; ++i)
        SlowDown();
    EXPECT_TRUE(g_app.timerThrottle);
    EXPECT_EQ(g_osd.messages.back().text, "Speed: 0.062500\n");
    EXPECT_EQ(Wait(), 0);
    // A frame at 1/16 speed lasts 266.67 ms, but one call sleeps at most 100 ms, so two calls
    // leave 66.67.
    EXPECT_TRUE(WaitForNextFrame());
    EXPECT_TRUE(WaitForNextFrame());
    EXPECT_NEAR(Wait(), 66.67, 0.01);

    for (int i = 0; i < 5; ++i)
        SpeedUp();
    EXPECT_FALSE(g_app.timerThrottle);
    EXPECT_TRUE(sandbox.log.ends_with("Throttle fps scaling increased to: 1.000000\n"));
}

TEST_F(Throttle, MakesUpForAShortDelayButNotForALongOne) {
    SlowDown();
    Wait();
    now += 50ms;
    EXPECT_EQ(Wait(), 0);
    // At half speed a frame takes 33.33 ms. The 50 ms delay overran it by 16.67, which is taken
    // off this wait.
    EXPECT_NEAR(Wait(), 16.67, 0.01);
    now += 1s;
    EXPECT_EQ(Wait(), 0);
    EXPECT_NEAR(Wait(), 33.33, 0.01);
}

TEST_F(Throttle, SetsThePaceWithoutASoundDevice) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ASSERT_FALSE(InitSound());
    const auto writeSecond = [this] {
        const auto start = now;
        for (int frame = 0; frame < 60; ++frame)
            g_soundDriver->Write(nullptr, 0);
        return (now - start) / 1.0ms;
    };
    // The first frame isn't held back, so only the second run is a full 60 frames.
    writeSecond();
    EXPECT_NEAR(writeSecond(), 1000, 0.01);
    g_app.fastForward = true;
    EXPECT_EQ(writeSecond(), 0);
    g_app.fastForward = false;
    CloseSound();
}

} // namespace
