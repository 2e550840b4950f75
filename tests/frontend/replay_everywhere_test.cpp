// One movie for each kind of machine, played in every way there is. Each test also leaves its
// ending in the build folder, where scripts/test compares those of different builds.

#include "frontend/frame_step.h"
#include "kelmaron/ini_file.h"
#include "script/script_host.h"
#include "support/disc.h"
#include "support/running_game.h"

#include <gtest/gtest.h>

namespace {

constexpr int kFrames = 150;

class ReplayEverywhere : public testing::TestWithParam<std::string> {
protected:
    ReplayEverywhere() {
        // Set before any game is opened, since the disc needs a system card to start from.
        WriteIniString("Main", "Bios", CartridgePath("cd_card"));
        path = GetParam() == "disc" ? TestDisc::Write(game) : CartridgePath(GetParam());
    }

    void Open(const std::string& other) {
        StopCurrentMovie();
        ASSERT_TRUE(KLRN_OpenGame(other));
    }

    // The machine and its picture. The surface is wiped, so that the next ending is drawn anew.
    static std::string TakeEnding() {
        const ScreenRect& rect = ActiveSystem->visibleRect;
        Bytes picture;
        for (int y = rect.y; y < rect.y + rect.h; ++y)
            for (const uint32_t pixel :
                 std::span(&VideoBuffers[y * kSurfaceWidth + rect.x], rect.w))
                for (const int shift : {0, 8, 16})
                    picture.push_back(uint8_t(pixel >> shift));
        // Without this, a way of playing that draws nothing would pass with the picture left by
        // the previous one.
        std::ranges::fill(VideoBuffers, 0);
        return RunningGame::Fingerprint() + " picture " + Md5Text(Md5Of(picture));
    }

    // Calls `step` until the movie has been played to its last frame.
    std::string Replay(const std::function<void()>& step) {
        EXPECT_TRUE(StartMoviePlayback(movie, true));
        // The limit on steps ends the loop even if a step fails to advance the frame count; the
        // ending then differs and the test fails instead of hanging.
        for (int steps = 0; EmuFrameCount < kFrames && steps < kFrames; ++steps)
            step();
        return TakeEnding();
    }

    // Must stay ahead of the movie's path, whose initialiser asks it for a folder.
    RunningGame game;
    std::string path;
    const std::string movie = game.Path("run.mc2");
};

TEST_P(ReplayEverywhere, EndsAsItWasRecorded) {
    Open(path);
    ASSERT_TRUE(StartMovieRecording(movie, "", 1));
    // The default seed gives the same buttons on each run, without which the endings of different
    // builds couldn't be compared.
    std::minstd_rand random;
    for (int frame = 0; frame < kFrames; frame += 5)
        game.Play(5, uint8_t(random() >> 8));
    const std::string ending = TakeEnding();
    std::filesystem::create_directory(VORBEL_BUILD_DIR "/endings");
    KLRN_WriteFile(VORBEL_BUILD_DIR "/endings/" + GetParam(), ending + '\n');

    EXPECT_EQ(Replay(EmulateFrame), ending) << "drawn";

    const auto fastForward = [] {
        // Fast forward is on up to frame count 148 and off at 149, so that the last frame is
        // drawn; the ending includes its picture.
        g_app.fastForward = EmuFrameCount < kFrames - 1;
        EmulateFrame();
    };
    EXPECT_EQ(Replay(fastForward), ending) << "fast-forwarded";

    const std::string script =
        game.Write("step.lua", "while emu.framecount() < movie.length() do emu.frameadvance() end");
    // The context has to exist before the script starts. The script itself starts only after
    // playback has begun, because it asks for the movie's length, and its one call runs to the
    // end.
    CreateScriptContext(1, {});
    EXPECT_EQ(Replay([&] { StartScript(1, script); }), ending) << "stepped from Lua";
    DestroyScriptContext(1);

    // Each call plays ten frames, then five more that the load takes back, so it gains ten. At 140
    // there is room for the extra five, but at 150 saving is skipped, as the detour would run past
    // the movie's end.
    const auto twoOnOneBack = [&] {
        game.Play(10);
        if (EmuFrameCount + 5 <= kFrames) {
            EXPECT_TRUE(State_SaveSlot());
            game.Play(5);
            EXPECT_TRUE(State_LoadSlot());
        }
    };
    EXPECT_EQ(Replay(twoOnOneBack), ending) << "across state loads";

    // The other game must differ from the one under test, hence the exception for heavy_sgx. The
    // buttons held here and after reopening leave a used machine behind, and playback must not
    // inherit anything from it.
    Open(CartridgePath(GetParam() == "heavy_sgx" ? "demo" : "heavy_sgx"));
    game.Play(37, 0xFF);
    Open(path);
    game.Play(23, 0xFF);
    EXPECT_EQ(Replay(EmulateFrame), ending) << "after another game";
}

// The parameter serves as cartridge name, test name and name of the ending's file, so it has to be
// valid as all three.
INSTANTIATE_TEST_SUITE_P(Machines, ReplayEverywhere, testing::Values("heavy", "heavy_sgx", "disc"),
                         [](const auto& info) { return info.param; });

} // namespace
