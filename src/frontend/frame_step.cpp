/*
 * Runs one console frame and passes its results on in a fixed order: scripts around the emulation,
 * then tools, sound and capture. Requests to pause, stop or load a state are cleared as they are
 * met, so each acts once.
 */
#include "frontend/frame_step.h"

#include "app/frame.h"
#include "app/movie_engine.h"
#include "app/state_slots.h"
#include "app/vorbel.h"
#include "frontend/avi.h"

#include <utility>

namespace {

constexpr int kFramesPerFastPicture = 30;

// Fast forward draws only frames 0, 30, 60 and so on, but a capture needs each picture.
bool SkipsPicture() {
    return g_app.fastForward && EmuFrameCount % kFramesPerFastPicture != 0 && !g_aviWriter;
}

} // namespace

void EmulateFrame() {
    if (!g_app.running || !g_app.gameLoaded)
        return;
    const FrameConsumers& consumers = g_frameConsumers;
    if (std::exchange(g_pauseRequest, false)) {
        g_app.running = false; // from the next frame on
        consumers.pauseSound();
    }

    BeginFrame(SkipsPicture());
    consumers.beforeFrame();
    RunConsoleFrame();
    consumers.afterFrame();

    consumers.refreshTools();
    consumers.writeSound(SoundSamples, SoundSampleCount);
    AviSoundUpdate(SoundSamples, SoundSampleCount);
    AviVideoUpdate(g_frameRequest);

    if (std::exchange(g_app.stopAfterFrame, false))
        g_app.running = false;
    CountLag();
    if (g_app.timerThrottle && !g_app.fastForward)
        while (consumers.waitForNextFrame())
            continue;

    // Loaded last, so the frame's consumers have finished with the old state.
    if (PendingStateSlot != kNoPendingSlot) {
        CurrentStateSlot = std::exchange(PendingStateSlot, kNoPendingSlot);
        State_LoadSlot();
    }
}
