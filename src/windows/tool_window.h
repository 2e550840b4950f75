#pragma once

#include <QDialog>

#include <list>
#include <memory>

// A window of its own on the desktop that shows the console as it is after every frame. Closing it
// deletes it.
class CToolWindow : public QDialog {
public:
    explicit CToolWindow(const QString& title);
    ~CToolWindow() override;

    virtual void Redraw() = 0;
};

// The open ones, newest first.
inline std::list<CToolWindow*> g_toolWindows;

void OpenToolWindow(std::unique_ptr<CToolWindow> window);
void RedrawToolWindows();
// At exit.
void DeleteToolWindows();
