/*
 * Keeps the list of open windows in step with their lifetimes, whichever way they are deleted.
 */
#include "windows/tool_window.h"

CToolWindow::CToolWindow(const QString& title) : QDialog(nullptr, Qt::Window) {
    setWindowTitle(title);
}

CToolWindow::~CToolWindow() {
    g_toolWindows.remove(this);
}

void OpenToolWindow(std::unique_ptr<CToolWindow> window) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    g_toolWindows.push_front(window.release());
}

void RedrawToolWindows() {
    for (CToolWindow* window : g_toolWindows)
        window->Redraw();
}

void DeleteToolWindows() {
    // The destructor takes the window off the list, which ends the loop.
    while (!g_toolWindows.empty())
        delete g_toolWindows.front();
}
