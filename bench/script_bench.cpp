#include "bench.h"

#include "support/running_game.h"
#include "support/script_console.h"

// A script that steps the console and reads 20 bytes a frame should cost under 5 % of a frame.
BENCH(ScriptFrameAdvance) {
    constexpr int kFrames = 600;
    RunningGame game("demo");
    ScriptConsole console;
    const std::string script =
        game.Write("loop.lua", "for _ = 1, " + std::to_string(kFrames) + R"( do
        emu.frameadvance()
        for address = 0x1F0000, 0x1F0013 do memory.readbyte(address) end
    end)");

    const double bare = SecondsPerCall(1, [&] { game.Play(kFrames); }) / kFrames;
    const double scripted = SecondsPerCall(1, [&] { console.Run(script); }) / kFrames;
    ReportFrameRate("bare console", bare);
    ReportFrameRate("stepped by a script", scripted);

    // Without a game no frame runs. What is left is the script's own cost, free of the noise above.
    g_app.gameLoaded = false;
    ReportTime("the script's share of a frame",
               SecondsPerCall(10, [&] { console.Run(script); }) / kFrames);
}
