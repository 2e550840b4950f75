/*
 * Times a script's drawing callback on its own, with no console frame run between calls.
 */
#include "bench.h"

#include "drawing/screen_target.h"
#include "script/script_host.h"
#include "support/canvas.h"
#include "support/sandbox.h"

#include <cstdio>

// The goal is under 1 ms.
BENCH(Overlay) {
    Sandbox sandbox;
    Canvas canvas(*g_hudDrawTarget);
    InitDrawTargets();
    CreateScriptContext(1, {.onStopFn = [](bool ok) {
                            if (!ok)
                                std::puts("the overlay script failed");
                        }});
    // Boxes stand in ten columns and five rows, the last at x 225, y 180. Texts stand in two
    // columns and ten rows, the last at x 128, y 203, reading "X 1019 Y 87", since Lua adds before
    // it joins.
    StartScript(1, sandbox.Write("overlay.lua", R"(
        gui.register(function()
            agg.fillColor(255, 0, 0, 96)
            agg.lineColor(255, 255, 0, 255)
            for i = 0, 49 do
                local x, y = i % 10 * 25, math.floor(i / 10) * 45
                agg.rectangle(x, y, x + 24, y + 24)
            end
            for i = 0, 19 do
                gui.text(i % 2 * 128, 5 + math.floor(i / 2) * 22, "X " .. 1000 + i .. " Y 87")
            end
        end))"));
    ReportTime("overlay of 20 texts and 50 boxes", SecondsPerCall(200, [&] {
                   // The script's top level ran once, before the timing.
                   DispatchScriptCallbacks(ScriptCallbackKind::AfterEmulationGui);
                   canvas.Attach();
               }));
    DestroyScriptContext(1);
}
