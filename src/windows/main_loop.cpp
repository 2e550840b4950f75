#include "windows/main_loop.h"

#include "app/vorbel.h"
#include "frontend/frame_step.h"
#include "frontend/presenter.h"
#include "frontend/sound_driver.h"
#include "windows/dialogs.h"
#include "windows/ram_watch_dialog.h"

#include <QApplication>
#include <QThread>
#include <QTimer>

namespace {

// A paused picture is still presented about 60 times a second, for messages, fades and scripts.
constexpr int kIdleTurnMs = 16;

// A dialog's own event loop goes on for a moment after it has closed, with its caller still in the
// middle of something.
bool IsUserBusy() {
    return IsModalOpen() || QThread::currentThread()->loopLevel() > 1;
}

// True when the next turn is due at once.
bool TakeTurn() {
    if (IsUserBusy()) {
        g_soundDriver->Pause();
        return false;
    }
    if (g_app.running)
        g_soundDriver->Resume();
    EmulateFrame();
    // Paused memory still changes: the memory viewer, scripts, state loads and Reset write it. A
    // watch is a few bytes to compare, and only one that changed is repainted.
    if (!g_app.running)
        RefreshWatchValues();
    PresentFrame();
    return g_app.running && g_app.gameLoaded;
}

} // namespace

int RunMainLoop() {
    // The toolkit does not fire a timer again from within its own handler, so whatever handles
    // events in the middle of a frame cannot start another.
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.callOnTimeout([&timer] {
        const int interval = TakeTurn() ? 0 : kIdleTurnMs;
        if (timer.interval() != interval)
            timer.setInterval(interval);
    });
    timer.start(0);
    return QApplication::exec();
}
