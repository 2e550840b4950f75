/*
 * Checks what opening a game resets, reports and leaves alone. The fixture opens the demo
 * cartridge first, so each test starts with a game loaded and sees what a second opening does to
 * it. Errors sent to the showError hook are collected in a list, apart from the messages that the
 * sandbox gathers.
 */
#include "frontend/game_opening.h"

#include "app/frame.h"
#include "app/movie_engine.h"
#include "frontend/recent_files.h"
#include "support/sandbox.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class GameOpening : public testing::Test {
protected:
    GameOpening() {
        g_gameOpening.showError = [this](const std::string& text) { errors.push_back(text); };
        InitEmulatorCore();
        OpenRomFile(CartridgePath("demo"));
    }
    ~GameOpening() override {
        CloseGame();
        // The hook captures this fixture, so it is dropped once the game is closed.
        g_gameOpening = {};
    }

    Sandbox sandbox;
    std::vector<std::string> errors;
};

TEST_F(GameOpening, ARecordingDoesNotRunOnIntoTheNextGame) {
    ASSERT_TRUE(StartMovieRecording(sandbox.Path("run.mc2"), "", 1));
    FrameAdvanceFromScript();
    // Leftovers from the old game that the opening has to clear.
    g_app.lagCounter = 5;
    g_app.running = false;

    // Only the last ending is cut for the title, so my.game.pce shows as "my.game".
    OpenRomFile(sandbox.Write("my.game.pce", FileText(CartridgePath("demo"))));
    EXPECT_EQ(g_movieMode, MovieMode::Inactive);
    EXPECT_EQ(EmuFrameCount, 0);
    EXPECT_EQ(g_app.lagCounter, 0);
    EXPECT_TRUE(g_app.running);
    EXPECT_EQ(WindowTitle(), "Vorbel svn211 my.game");
    EXPECT_EQ(g_recentRoms.GetItem(0), sandbox.Path("my.game.pce"));
    EXPECT_THAT(errors, ElementsAre());
}

TEST_F(GameOpening, AFailureShowsItsReasonAndLeavesTheBareTitle) {
    // Unlike the refused disc below, this failure costs the game that was loaded.
    OpenChosenRom(sandbox.Path("missing.pce"));
    EXPECT_THAT(errors, ElementsAre(HasSubstr("No such file")));
    EXPECT_FALSE(g_app.gameLoaded);
    EXPECT_FALSE(g_app.running);
    EXPECT_EQ(WindowTitle(), "Vorbel svn211");
}

TEST_F(GameOpening, ADiscWithoutASystemCardLeavesTheGameRunning) {
    // The upper case ending still counts as a disc. The refusal arrives as a message and a log
    // line, not through showError.
    OpenChosenRom(sandbox.Path("disc.CUE"));
    EXPECT_THAT(sandbox.shown, ElementsAre("specify your PCE CD bios"));
    EXPECT_THAT(sandbox.log, testing::EndsWith("specify your PCE CD bios\n"));
    EXPECT_THAT(errors, ElementsAre());
    EXPECT_TRUE(g_app.running);
    EXPECT_EQ(GetRomName(), "demo");
}

} // namespace
