/*
 * Runs scripts against a live game and checks the libraries for printing, keys, movies, save
 * states and opening scripts. Scripts are written into the game's own folder, so a bare name such
 * as run.mc2 in Lua and game.Path("run.mc2") in C++ mean the same file. Results are read from the
 * console's text, the game's fingerprint or the movie file, and tests that change global state put
 * it back.
 */
#include "app/keys.h"
#include "script/script_host.h"
#include "support/running_game.h"
#include "support/script_console.h"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;

constexpr uint8_t kRight = 0x20;

class Libraries : public testing::Test {
protected:
    std::string Run(const std::string& code) { return console.Run(game.Write("test.lua", code)); }

    // Declared ahead of console, so the game is still there while the console is destroyed.
    RunningGame game{"demo"};
    ScriptConsole console;
};

// These scripts check themselves, and print nothing unless a check fails.
class CheckedScript : public Libraries, public testing::WithParamInterface<const char*> {};

TEST_P(CheckedScript, Passes) {
    EXPECT_EQ(
        console.Run(VORBEL_SOURCE_DIR "/tests/script/lua/" + std::string(GetParam()) + ".lua"),
        console.kFinished);
}

// Each name picks a .lua file and also ends the test's name, so it may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Lua, CheckedScript,
                         testing::Values("value_text", "registration", "memory", "pads", "sound",
                                         "states"),
                         [](const auto& info) { return info.param; });

// The global tostring is looked up at each print: once it is replaced by type, 1 and nil show as
// "number nil", and a replacement that returns nothing raises an error. The "100%s" must come out
// unformatted.
TEST_F(Libraries, PrintGoesThroughTheScriptsOwnTostring) {
    EXPECT_THAT(Run(R"(
        print("100%s", {1})
        tostring = type
        emu.print(1, nil)
        tostring = function() end
        print(1))"),
                testing::AllOf(testing::StartsWith("100%s {1}\r\nnumber nil\r\n"),
                               HasSubstr("'tostring' must return a string to 'print'")));
}

TEST_F(Libraries, KeysHaveTheirNamesAndLocksReportTheirLamps) {
    // All keys are held but only NumLock's lamp is lit. That keys.capslock is still nil shows that
    // lock keys report the lamp and not the press.
    g_keyboard.held.set();
    g_keyboard.toggled.set(Key::NumLock);
    const std::string output = Run(R"(
        local keys, count = input.get(), 0
        for _ in pairs(keys) do count = count + 1 end
        print(count, keys.A, keys.F24, keys.numpad9, keys.tilde, keys.numlock, keys.capslock))");
    // The keyboard is global, so it is cleared before an expectation can fail and before other
    // tests run.
    g_keyboard = {};
    // 111 names, less two lamps that are off, plus the mouse's position.
    EXPECT_EQ(output, "111 true true true true true nil\r\n" + console.kFinished);
}

TEST_F(Libraries, AMovieSteppedFromAScriptEndsAsItWasRecorded) {
    ASSERT_TRUE(StartMovieRecording(game.Path("run.mc2"), "", 1));
    game.Play(20);
    game.Play(20, kRight);
    const std::string recorded = game.Fingerprint();
    // One frame past the fingerprint makes the movie 41 long, so the script's 40 steps end within
    // it. It also moves the game on, so a match must come from the playback.
    game.Play(1);

    // movie.readonly() prints true although the script had just turned it off: playing sets it
    // again.
    EXPECT_EQ(Run(R"(
        print(movie.mode(), movie.recording())
        movie.setreadonly(false)
        movie.play("run.mc2")
        print(movie.mode(), movie.playing(), movie.readonly(), movie.length(), movie.name())
        for _ = 1, 40 do emu.frameadvance() end
        movie.stop()
        print(movie.active()))"),
              "record true\r\nplayback true true 41 " + game.Path("run.mc2") + "\r\nfalse\r\n" +
                  console.kFinished);
    EXPECT_EQ(game.Fingerprint(), recorded);
}

TEST_F(Libraries, AScriptMayLoadStatesWithoutCountingRerecords) {
    ASSERT_TRUE(StartMovieRecording(game.Path("run.mc2"), "", 1));
    // Two loads count 2, three more with counting off leave it at 2, and one after turning it on
    // makes 3. The length is 0 because loading goes back to the state saved before any frame was
    // recorded.
    EXPECT_EQ(Run(R"(
        savestate.save(1)
        for _ = 1, 5 do emu.frameadvance() end
        savestate.load(1)
        savestate.load(1)
        print(movie.rerecordcount())
        movie.rerecordcounting(false)
        for _ = 1, 3 do savestate.load(1) end
        print(movie.rerecordcount(), movie.length(), movie.recording())
        movie.rerecordcounting(true)
        savestate.load(1)
        print(movie.rerecordcount()))"),
              "2\r\n2 0 true\r\n3\r\n" + console.kFinished);
    EXPECT_TRUE(g_countRerecords);
    // The count must also reach the file on disk, not just the running movie.
    MovieFile file;
    ASSERT_TRUE(LoadMovieFile(file, game.Path("run.mc2")));
    EXPECT_EQ(file.rerecordCount, 3);
}

TEST_F(Libraries, OpenscriptNamesTheCallersFolderAndRespectsTheWindowLimit) {
    std::vector<std::string> opened;
    // The reported count starts one below the limit and grows with each opening, so a.lua still
    // fits and b.lua is refused.
    g_scriptOpener = {[&] { return kMaxScriptWindows - 1 + opened.size(); },
                      [&](auto& folder, auto& name) { opened.push_back(folder + name); }};
    EXPECT_THAT(Run("emu.openscript()"), HasSubstr("string expected"));
    EXPECT_THAT(Run("emu.openscript('a.lua') emu.openscript('b.lua')"),
                HasSubstr("Too many script windows are already open."));
    // Both functions refer to the local vector, so they must be gone before it is.
    g_scriptOpener = {};
    EXPECT_THAT(opened, testing::ElementsAre(game.Path("a.lua")));
}

} // namespace
