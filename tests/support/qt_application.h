#pragma once

#include <QApplication>

// Starts the toolkit without a display, once for the whole test program.
inline void StartQt() {
    if (QApplication::instance())
        return;
    static char name[] = "vorbel_tests";
    static char* argv[] = {name, nullptr};
    static int argc = 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv); // never destroyed: the toolkit does not survive static teardown
    QApplication::setQuitOnLastWindowClosed(false);
}
