#pragma once

#include <QTimer>

// Runs a frame and presents it whenever the event loop has nothing else to do. The sound driver's
// blocking write sets the pace.
class MainLoop {
public:
    MainLoop();

private:
    void Turn();

    // The toolkit does not fire a timer again from within its own handler, so a message box raised
    // in the middle of a frame cannot start another.
    QTimer timer_;
};
