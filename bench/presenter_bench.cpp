/*
 * Times whole turns of emulating and presenting, at normal speed and in fast-forward, and then
 * presentation alone with the HUD shown.
 */
#include "bench.h"

#include "app/frame.h"
#include "drawing/screen_target.h"
#include "frontend/frame_step.h"
#include "frontend/game_opening.h"
#include "frontend/hud.h"
#include "frontend/presenter.h"
#include "support/sandbox.h"

BENCH(Presentation) {
    Sandbox sandbox;
    InitDrawTargets();
    InitEmulatorCore();
    OpenRomFile(CartridgePath("demo"));
    const auto turn = [] {
        EmulateFrame();
        PresentFrame();
    };
    ReportFrameRate("demo, every frame presented", SecondsPerCall(300, turn));
    g_app.fastForward = true;
    ReportFrameRate("demo, fast-forward", SecondsPerCall(900, turn));
    g_app.fastForward = false;

    // An untimed turn with fast-forward off again, so that the HUD timing starts from an ordinary
    // frame.
    turn();
    g_showFrameCounter = g_showInputDisplay = g_showLagCounter = true;
    ReportTime("present a frame with the HUD", SecondsPerCall(300, PresentFrame));
    g_showFrameCounter = g_showInputDisplay = g_showLagCounter = false;
    CloseGame();
}
