/*
 * Drives a virtual SDL joystick through the two readers under test: one that fills the global
 * input state for play, and one that hands the input dialog a single key code per new movement.
 * The fixture connects the device, opens it and clears the shared state, and each test then sets
 * axes, hat or buttons and polls. The dialog's reader is given its time by the caller, so tests
 * step a clock of their own instead of sleeping.
 */
#include "frontend/joystick.h"

#include "support/sandbox.h"
#include "support/virtual_joystick.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class Joystick : public testing::Test, public VirtualJoystick {
protected:
    Joystick() {
        // The virtual device is a base class and the sandbox a member, so both exist before this
        // runs; the device can be found and the log line is caught.
        InitJoystick();
        g_joystickState.reset();
    }
    ~Joystick() override { CloseJoystick(); }

    static JoystickState Play() {
        PollJoystick();
        return g_joystickState;
    }
    static JoystickState Inputs(std::initializer_list<int> inputs) {
        JoystickState state;
        for (int input : inputs)
            state.set(input);
        return state;
    }

    // A poll of the input dialog's timer, `after` the last one.
    std::optional<KeyCode> Capture(std::chrono::milliseconds after = 125ms) {
        now += after;
        return PollJoystickForConfig(now);
    }

    Sandbox sandbox;
    std::chrono::steady_clock::time_point now{1h};
};

TEST_F(Joystick, LogsTheDeviceThatIsUsed) {
    EXPECT_EQ(sandbox.log, "DirectX Input: \n   - gamecontrol successfully inited: Test Pad\n");
}

TEST_F(Joystick, AxesCountBeyondSixtyPercent) {
    using namespace JoystickInput;
    // SDL's range is 32,768 to a side, ours 10,000: -6000 and 6099 stay in the middle, -6001 and
    // 6100 do not.
    struct Case {
        int16_t x, y;
        JoystickState inputs;
    };
    // The scaling cuts towards zero: 19664 * 10000 / 32768 is 6000.98 and counts as 6000, while
    // 19665 gives 6001.28 and counts as 6001.
    const Case cases[] = {
        {0, 0, {}},
        {-19664, 19988, {}},
        {-19665, 19989, Inputs({Left, Down})},
        {19989, -32768, Inputs({Right, Up})},
        {32767, 0, Inputs({Right})},
    };
    for (const auto& [x, y, inputs] : cases) {
        SetAxes(x, y);
        EXPECT_EQ(Play(), inputs) << x << " " << y;
    }
}

TEST_F(Joystick, HatDiagonalsPressTheirDirectionsInPlay) {
    using namespace JoystickInput;
    SetHat(SDL_HAT_RIGHTUP);
    EXPECT_EQ(Play(), Inputs({HatRight, HatUp, HatUpRight}));
    SetHat(SDL_HAT_LEFTDOWN);
    EXPECT_EQ(Play(), Inputs({HatLeft, HatDown, HatDownLeft}));
    SetHat(SDL_HAT_LEFT);
    EXPECT_EQ(Play(), Inputs({HatLeft}));
    SetHat(SDL_HAT_CENTERED);
    EXPECT_EQ(Play(), Inputs({}));
}

TEST_F(Joystick, PlayReadsButtonsZeroToThirtyTwo) {
    using JoystickInput::FirstButton;
    SetButton(0, true);
    SetButton(32, true);
    SetButton(33, true);
    EXPECT_EQ(Play(), Inputs({FirstButton, FirstButton + 32}));
}

TEST_F(Joystick, OneThatIsUnpluggedReadsIdle) {
    SetButton(0, true);
    EXPECT_TRUE(Play().any());
    Unplug();
    EXPECT_TRUE(Play().none());
    EXPECT_FALSE(PollJoystickForConfig(now + 1h));
}

TEST_F(Joystick, CaptureTakesEachNewMovementOnce) {
    SetAxes(-32768, 0);
    EXPECT_EQ(Capture(), Key::Joystick(0, JoystickInput::Left));
    // More than 300 ms go by, so the empty result can only come from the axis being held, not from
    // the waiting time.
    now += 1s;
    EXPECT_EQ(Capture(), std::nullopt) << "still held";

    SetAxes(0, 0);
    SetHat(SDL_HAT_RIGHTUP);
    EXPECT_EQ(Capture(), Key::Joystick(0, JoystickInput::HatUpRight));
    SetHat(SDL_HAT_CENTERED);
    now += 1s;
    SetButton(33, true);
    EXPECT_EQ(Capture(), Key::Joystick(0, 41)) << "shown as the Z axis";

    now += 1s;
    // Button 33 is still down but was already reported, so only the hat and button 0 are new in
    // this poll.
    SetButton(0, true);
    SetHat(SDL_HAT_LEFTDOWN);
    EXPECT_EQ(Capture(), Key::Joystick(0, JoystickInput::HatDownLeft)) << "the hat goes first";
}

TEST_F(Joystick, CaptureDropsWhatFollowsWithin300Milliseconds) {
    SetButton(0, true);
    EXPECT_EQ(Capture(), Key::Joystick(0, JoystickInput::FirstButton)) << "the first always";
    SetButton(1, true);
    EXPECT_EQ(Capture(), std::nullopt);
    SetButton(2, true);
    EXPECT_EQ(Capture(175ms), std::nullopt) << "300 ms after the first";
    // This poll comes 301 ms after the accepted press but 1 ms after a dropped one, so dropped
    // presses don't restart the wait.
    SetButton(3, true);
    EXPECT_EQ(Capture(1ms), Key::Joystick(0, JoystickInput::FirstButton + 3));
}

} // namespace
