#include "windows/main_loop.h"

#include "app/vorbel.h"
#include "frontend/frame_step.h"
#include "frontend/presenter.h"
#include "frontend/sound_driver.h"
#include "windows/dialogs.h"

namespace {

// A paused picture is still presented about 60 times a second, for messages, fades and scripts.
constexpr int kIdleTurnMs = 16;

} // namespace

MainLoop::MainLoop() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.callOnTimeout([this] { Turn(); });
    timer_.start(0);
}

void MainLoop::Turn() {
    const bool held = IsModalOpen();
    if (held) {
        g_soundDriver->Pause();
    } else {
        if (g_app.running)
            g_soundDriver->Resume();
        EmulateFrame();
        PresentFrame();
    }

    const int interval = g_app.running && g_app.gameLoaded && !held ? 0 : kIdleTurnMs;
    if (timer_.interval() != interval)
        timer_.setInterval(interval);
}
