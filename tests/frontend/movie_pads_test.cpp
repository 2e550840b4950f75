/*
 * Runs a multitap game in which a movie, a script and the keyboard all want the pads, and checks
 * whose buttons the game reads. One script presses buttons before each frame, while another
 * advances frames itself, so both ways of running a frame are covered.
 */
#include "frontend/frame_step.h"
#include "support/running_game.h"
#include "support/script_console.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

// The multitap cartridge with the scripts' before-frame callbacks, and one that presses Run and
// Left on every pad.
struct MoviePads : testing::Test, RunningGame {
    MoviePads() : RunningGame("multitap") {
        g_frameConsumers.beforeFrame = [] {
            DispatchScriptCallbacks(ScriptCallbackKind::BeforeEmulation);
        };
        pressing.Run(Write("press.lua", "emu.registerbefore(function() for pad = 1, 5 do "
                                        "joypad.set(pad, {Run = true, Left = true}) end end)"));
    }
    // The callbacks are global and would outlive this fixture's scripts.
    ~MoviePads() override { g_frameConsumers = {}; }

    ScriptConsole pressing{1};
    ScriptConsole stepping{2};
};

TEST_F(MoviePads, AScriptPressesOnlyThePadsThatNoMovieHolds) {
    std::string movie = "version 1\n";
    // Ten frames outlast the six played below, so the movie is still running until it is stopped.
    for (int frame = 0; frame < 10; ++frame)
        movie += "|0|U...1...|\n";
    ASSERT_TRUE(StartMoviePlayback(Write("one.mc2", movie), true));
    for (int frame = 0; frame < 3; ++frame)
        EmulateFrame();
    EXPECT_THAT(MultitapPadsRead(), ElementsAre(0x11, 0, 0, 0, 0));

    pads.fill(0xFF); // held on the keyboard while the script steps
    stepping.Run(Write("step.lua", "for _ = 1, 3 do emu.frameadvance() end"));
    EXPECT_EQ(EmuFrameCount, 6);
    EXPECT_THAT(MultitapPadsRead(), ElementsAre(0x11, 0, 0, 0, 0));

    StopCurrentMovie();
    for (int frame = 0; frame < 2; ++frame)
        EmulateFrame();
    // Run and Left make 0x88, and the script's buttons replace the held 0xFF instead of being
    // added to it.
    EXPECT_THAT(MultitapPadsRead(), ElementsAre(0x88, 0x88, 0x88, 0x88, 0x88));
}

} // namespace
