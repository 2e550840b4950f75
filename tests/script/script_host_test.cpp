/*
 * Checks the life of a script from its start through callbacks to its end, including what happens
 * when it is stopped, restarted or destroyed in the middle of its own work. The console records
 * printed text in output and state changes in events, and most tests compare both. OnCue lets a
 * test act from inside a running print, while callbacks are fired by hand through
 * DispatchScriptCallbacks.
 */
#include "script/script_host.h"

#include "support/sandbox.h"
#include "support/script_console.h"

#include <gmock/gmock.h>

#include <thread>

namespace {

using testing::EndsWith;
using testing::HasSubstr;
using Kind = ScriptCallbackKind;

class ScriptHost : public testing::Test {
protected:
    std::string Run(const std::string& code) { return console.Run(box.Write("test.lua", code)); }

    // Acts once, in the middle of the script's print("now"), as a user can during a message box.
    void OnCue(std::function<void()> act) {
        console.onPrint = [act](const std::string& text) mutable {
            // The exchange empties act before calling it, so a second "now" printed during or
            // after the call does nothing.
            if (text == "now\r\n" && act)
                std::exchange(act, nullptr)();
        };
    }

    Sandbox box;
    ScriptConsole console;
};

TEST_F(ScriptHost, ErrorsArePrintedAndStopTheScript) {
    // Level 0 leaves out the file and line, and an error that is not text is described by its
    // type. The exit function still runs after an error, and the script counts as failed all the
    // same.
    const std::pair<const char*, const char*> cases[] = {
        {"x = = 1", "test.lua:1: unexpected symbol near '='\r\n"},
        {"error('100%s', 0)", "100%s\r\n"},
        {"error({})", "(error object is a table value)\r\n"},
        {"emu.registerexit(function() print('bye') end) error('first', 0)", "first\r\nbye\r\n"},
    };
    for (const auto& [code, ending] : cases) {
        console.events.clear();
        EXPECT_THAT(Run(code), EndsWith(ending));
        EXPECT_EQ(console.events, "start failed ") << code;
    }
    EXPECT_THAT(console.Run(box.Path("missing.lua")), HasSubstr("cannot open"));
}

TEST_F(ScriptHost, ARelativePathIsFoundAndItsFolderBecomesCurrent) {
    std::filesystem::create_directory(box.Path("sub"));
    // dofile looks in the current folder, so beside.lua is found only if that has become sub.
    box.Write("sub/main.lua", "dofile('beside.lua')");
    box.Write("sub/beside.lua", "print('found')");
    std::filesystem::current_path(box.Path(""));
    EXPECT_EQ(console.Run("sub/main.lua"), "found\r\n" + console.kFinished);
}

TEST_F(ScriptHost, RemovingTheLastCallbackFromInsideItEndsTheScriptCleanly) {
    // The function unregisters itself and then still prints, so it must stay alive until it
    // returns. The script ends only after that, when no callback is left to wait for.
    EXPECT_EQ(Run("emu.registerafter(function() emu.registerafter(nil) print('on') end)"),
              console.kStillRunning);
    DispatchScriptCallbacks(Kind::BeforeEmulation);
    EXPECT_EQ(console.events, "start ");
    DispatchScriptCallbacks(Kind::AfterEmulation);
    EXPECT_EQ(console.output, console.kStillRunning + "on\r\n" + console.kFinished);
    EXPECT_EQ(console.events, "start ok ");
}

TEST_F(ScriptHost, AStartStopsTheIdleScriptWithItsExitFunctionAndFinalizers) {
    // In Lua 5.1 __gc works for userdata but not for tables, hence newproxy. The global keeps it
    // alive until the state closes, so 'collected' follows the exit function, and registerexit is
    // then called from a closing state. The late error turns the first script's end into a
    // failure.
    Run(R"(kept = newproxy(true)
           getmetatable(kept).__gc = function() print('collected') emu.registerexit(nil) end
           emu.registerexit(function() print('exit') error('late', 0) end))");
    EXPECT_EQ(Run("print(kept)"), "exit\r\nlate\r\ncollected\r\nnil\r\n" + console.kFinished);
    EXPECT_EQ(console.events, "start failed start ok ");
}

TEST_F(ScriptHost, ScriptsTakeTurnsByIdAndAnErrorStopsOnlyOne) {
    ScriptConsole earlier(0);
    std::string order;
    // Only the first character of each print is kept. The error arrives as text and then a line
    // end, which gives 'A' and '\r'.
    earlier.onPrint = console.onPrint = [&](const std::string& text) { order += text[0]; };
    Run("gui.register(function() print('B') end)");
    earlier.Run(box.Write("a.lua", "gui.register(function() error('A', 0) end)"));
    order.clear();
    DispatchScriptCallbacks(Kind::AfterEmulationGui);
    DispatchScriptCallbacks(Kind::AfterEmulationGui);
    // Id 0 goes first although it was started last. Its error removes it without disturbing the
    // other script, which prints B in both rounds.
    EXPECT_EQ(order, "A\rBB");
    EXPECT_EQ(earlier.events, "start failed ");

    StopAllScripts();
    EXPECT_EQ(console.events, "start ok ");
}

TEST_F(ScriptHost, AStartWhileRunningAbortsAndLoadsAgain) {
    // StartScript is called while the same script is still inside print, so the old script has to
    // unwind before next.lua is loaded. 'never' must not appear.
    OnCue([&] { StartScript(console.id, box.Write("next.lua", "print('next')")); });
    EXPECT_EQ(Run("print('now') print('never')"),
              "now\r\nscript terminated\r\nnext\r\n" + console.kFinished);
    EXPECT_EQ(console.events, "start failed start ok ");
}

TEST_F(ScriptHost, NeitherPcallNorACoroutineOutlastsAnAbortFromAnotherThread) {
    // Declared outside the cue so that print can return while the thread runs; a local jthread
    // would be joined first and the abort would always come from within print.
    std::jthread watcher;
    OnCue([&] { watcher = std::jthread([&] { AbortScript(console.id, std::string(100, '%')); }); });
    const std::string output = Run(R"(
        emu.registerexit(function() print('exit') end)
        local function spin() while true do pcall(function() while true do end end) end end
        print('now')
        while true do coroutine.resume(coroutine.create(spin)) end)");
    // The message is cut from 100 to 71 characters, and its percent signs are not taken as a
    // format. The exit function runs even after an abort.
    EXPECT_EQ(output, "now\r\n" + std::string(71, '%') + "\r\nexit\r\n");
}

TEST_F(ScriptHost, AWindowMayGoAwayUnderItsRunningScript) {
    // Nothing may be printed once the context is gone, not even a notice that the script ended,
    // and the endless loop still has to stop.
    OnCue([&] { DestroyScriptContext(console.id); });
    EXPECT_EQ(Run("print('now') while true do end"), "now\r\n");
}

TEST_F(ScriptHost, ACallbacksErrorReachesTheMainChunkThatIsWaiting) {
    // The callback runs while the main chunk waits inside print. Its error ends the whole script,
    // so it is reported once and 'never' is not reached.
    OnCue([] { DispatchScriptCallbacks(Kind::AfterEmulationGui); });
    EXPECT_EQ(Run("gui.register(function() error('inner', 0) end) print('now') print('never')"),
              "now\r\ninner\r\n");
    EXPECT_EQ(console.events, "start failed ");
}

TEST_F(ScriptHost, LongWorkMarksTheWindowBusyUntilTheScriptStops) {
    // An empty loop takes one instruction a turn, and the limit is 6,001 times 4,096.
    Run("for _ = 1, 24500000 do end emu.registerafter(function() for _ = 1, 100000 do end end)");
    // The main chunk's 24,500,000 turns stay about 80,000 short of the limit of 24,580,096, so
    // starting alone does not mark the window.
    EXPECT_EQ(console.events, "start ");
    // The count carries on from the main chunk, so the first callback's 100,000 turns pass the
    // limit. The second call must not report busy again.
    DispatchScriptCallbacks(Kind::AfterEmulation);
    DispatchScriptCallbacks(Kind::AfterEmulation);
    StopScript(console.id);
    EXPECT_EQ(console.events, "start busy calm ok ");

    EXPECT_EQ(TitleWithBusyMarker("x.lua", true), "x.lua <BUSY>");
    // Adding the marker twice changes nothing, and removing it leaves a '<' in the file's own name
    // alone.
    EXPECT_EQ(TitleWithBusyMarker("x.lua <BUSY>", true), "x.lua <BUSY>");
    EXPECT_EQ(TitleWithBusyMarker("a<b.lua <BUSY>", false), "a<b.lua");
}

} // namespace
