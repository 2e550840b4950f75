#pragma once

#include "script/file_watch.h"
#include "script/script_host.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <optional>
#include <string>
#include <vector>

// Runs one script file, shows its output, and runs it again whenever the file is saved. The window
// deletes itself once it has been closed and its script has stopped.
class ScriptWindow final : public QWidget {
public:
    ScriptWindow();
    ~ScriptWindow() override;

    // Puts the name into the file field, which starts the script from the event loop.
    void SetFile(const std::string& name);
    const std::string& FileName() const { return fileName_; }

    // Aborts the script with `reason` as its error, and runs it afresh.
    void Restart(std::string_view reason);

private:
    void BuildControls();
    void Place();
    void Detach();

    void ScriptFileNameChanged();
    void BrowseForScript();
    void PostRun();
    void Run();
    void Stop();

    void ScriptConsolePrint(const std::string& text);
    void ScriptOnStart();
    void ScriptOnStop();
    void SetRunning(bool running);

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    const ScriptId id_;
    const std::string openedIn_; // the folder that was current when the window opened
    std::string fileName_;       // absolute, or empty
    bool scriptRunning_ = false;
    bool runPosted_ = false;
    bool closePending_ = false;

    QLineEdit fileField_;
    QPushButton browse_{"Browse..."};
    QPushButton edit_{"Edit"};
    QPushButton stop_{"Stop"};
    QPushButton run_{"Run"};
    QPlainTextEdit console_;

    std::optional<FileWatch> watch_;
};

// The open windows, oldest first.
const std::vector<ScriptWindow*>& ScriptWindowHandles();
ScriptWindow* FindScriptWindowByFile(const std::string& path);

// Opens a window without a file. Null when no more may be opened.
ScriptWindow* OpenScriptWindow();
// Opens a window that runs the file, unless one has it already.
void OpenScriptWindowForFile(const std::string& path);
// The same for emu.openscript, which restarts a window that has the file.
void OpenScriptFromScript(const std::string& baseFolder, const std::string& name);
