/*
 * Checks the order of work within a frame, and how pausing, single stepping, fast forward and
 * pending state loads change it. The fixture puts recording callbacks in place of the pad poll and
 * the frame consumers, so a test can run frames and then read the calls back as a list.
 */
#include "frontend/frame_step.h"

#include "support/running_game.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

struct FrameStep : testing::Test, RunningGame {
    std::vector<std::string> calls;

    FrameStep() {
        // Each entry is a name plus the frame count at the time of the call, so "before0" and
        // "after1" show on which side of the count's increase they ran. The generic parameter pack
        // lets one lambda fit callbacks with different arguments.
        const auto note = [this](const char* name) {
            return [=, this](auto...) { calls.push_back(name + std::to_string(EmuFrameCount)); };
        };
        g_pollPads = note("pads");
        g_frameConsumers = {note("pause"),
                            note("before"),
                            note("after"),
                            note("tools"),
                            note("sound"),
                            [=, waits = 0]() mutable {
                                // Answers true on odd calls and false on even ones, so a throttled
                                // frame waits exactly twice.
                                note("wait")();
                                return ++waits % 2 != 0;
                            }};
    }
    // The consumers hold a pointer to this fixture and must not outlive it.
    ~FrameStep() override { g_frameConsumers = {}; }
};

TEST_F(FrameStep, ServesItsConsumersInOrderAndFinishesTheFrameThatPauses) {
    // The first call completes its frame despite the pause request, and the second adds nothing.
    // The script's advance still runs a frame, but calls only the pad poll.
    g_pauseRequest = g_app.timerThrottle = true;
    EmulateFrame();
    EmulateFrame();
    FrameAdvanceFromScript();
    EXPECT_THAT(calls, ElementsAre("pause0", "pads0", "before0", "after1", "tools1", "sound1",
                                   "wait1", "wait1", "pads1"));
    EXPECT_EQ(EmuFrameCount, 2);
}

TEST_F(FrameStep, FrameAdvanceRunsOneFrameAndRecordsWhatAScriptPressed) {
    StartMovieRecording(Path("a.mc2"), "", 1);
    // The movie stores buttons in another bit order, so 0x11 on the port is recorded as 0x88.
    g_frameConsumers.beforeFrame = [] { g_app.portBytes[0] = 0x11; };
    g_app.stopAfterFrame = true;
    EmulateFrame();
    EmulateFrame();
    EXPECT_THAT(g_currentMovie.frames, ElementsAre(MovieFrame{{0x88}}));
}

TEST_F(FrameStep, FastForwardDrawsEveryThirtiethFrameAndNeverWaits) {
    g_app.fastForward = g_app.timerThrottle = true;
    std::vector<int> drawn;
    int lagged = 0;
    for (int frame = 0; frame < 65; ++frame) {
        EmulateFrame();
        lagged += g_app.lagged;
        if (!g_frameRequest.skip)
            drawn.push_back(frame);
    }
    EXPECT_THAT(drawn, ElementsAre(0, 30, 60));
    EXPECT_THAT(calls, testing::Not(testing::Contains(testing::StartsWith("wait"))));
    EXPECT_EQ(g_app.lagCounter, lagged);
    EXPECT_TRUE(lagged > 0 && lagged < 30) << lagged;
}

TEST_F(FrameStep, APendingSlotLoadsOnceAfterTheFrame) {
    CurrentStateSlot = PendingStateSlot = 4;
    Play(3);
    State_SaveSlot();
    CurrentStateSlot = 0;
    // The frame takes the count from 3 to 4 and the load puts it back to 3. The next frame reaches
    // 4 and stays there, so the request was used up.
    EmulateFrame();
    EXPECT_EQ(EmuFrameCount, 3);
    EXPECT_EQ(CurrentStateSlot, 4);
    EmulateFrame();
    EXPECT_EQ(EmuFrameCount, 4);
}

TEST(InputDisplay, LabelsPressedButtonsAndBlanksTheRest) {
    // Released buttons are filled with blanks, which leaves 27 spaces between the first port's U
    // and the fifth port's I.
    FormatInputDisplay({0x11, 0, 0, 0, 0xFF});
    EXPECT_EQ(g_app.inputDisplayText, "I    U" + std::string(27, ' ') + "I II SRun URDL");
}

} // namespace
