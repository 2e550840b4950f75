/*
 * Gives each Lua script a window with a file field, buttons and an output console, and ties it to
 * a script context by its id. A new file name, the Run button or a change of the watched file
 * leads to a queued Run, which calls StartScript; the host reports back through the callbacks set
 * in the constructor. The windows share the list g_scriptWindows, which serves the window limit,
 * the cascade and the search by file. A window leaves it in Detach, before it is deleted.
 */
#include "windows/script_window.h"

#include "frontend/recent_files.h"
#include "kelmaron/files.h"
#include "kelmaron/paths.h"
#include "script/script_path.h"
#include "windows/dialogs.h"
#include "windows/script_popup.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDesktopServices>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>

namespace {

constexpr QSize kStartSize{405, 244};
constexpr int kCascadeStep = 24;
constexpr int kConsoleLimit = 250'000; // characters
constexpr int kConsoleMinimumLines = 3;

std::vector<ScriptWindow*> g_scriptWindows;
// Counts up and is not reset when windows close, so a later window does not get the id of an
// earlier one.
ScriptId g_lastScriptId = 0;

// Never takes the keyboard from another program: a reload happens while the user is in an editor.
void ActivateWithinProgram(QWidget* window) {
    // activeWindow() is null while another program has the keyboard.
    if (window && QApplication::activeWindow() && !IsModalOpen())
        window->activateWindow();
}

std::string FirstLocalFile(const QDropEvent& event) {
    return event.mimeData()->urls().value(0).toLocalFile().toStdString();
}

// The window does not take the keyboard from the game.
void OpenForFile(const std::string& path) {
    auto* window = new ScriptWindow;
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->SetFile(path);
    window->show();
}

} // namespace

ScriptWindow::ScriptWindow()
    : QWidget(g_mainWindow, Qt::Dialog), id_(++g_lastScriptId),
      openedIn_(QDir::currentPath().toStdString() + '/') {
    setWindowTitle("Lua Script");
    setAttribute(Qt::WA_DeleteOnClose);
    setAcceptDrops(true);
    setEnabled(true); // also while a popup has disabled the main window
    BuildControls();
    SetRunning(false);
    resize(kStartSize);
    // Placed before it joins the list, so the first window counts none and gets no cascade step.
    Place();
    g_scriptWindows.push_back(this);

    // The callbacks use the console and the buttons, so the context is created after these.
    CreateScriptContext(
        id_,
        {
            .printFn = [this](const std::string& text) { ScriptConsolePrint(text); },
            .onStartFn = [this] { ScriptOnStart(); },
            .onStopFn = [this](bool) { ScriptOnStop(); },
            .busyFn =
                [this](bool busy) {
                    setWindowTitle(QString::fromStdString(
                        TitleWithBusyMarker(windowTitle().toStdString(), busy)));
                },
            .popupFn = [this](const ScriptPopup& popup) { return RunScriptPopup(*this, popup); },
        });
    // The old run is aborted at once, but the new one is queued, so that the watcher's callback
    // can return before a script starts.
    watch_.emplace([this] {
        AbortScript(id_, "terminated to reload the script");
        QMetaObject::invokeMethod(
            this, [this] { Run(); }, Qt::QueuedConnection);
    });
}

ScriptWindow::~ScriptWindow() {
    Detach();
}

// Runs from closeEvent or the destructor, whichever comes first; the second call finds nothing to
// erase and leaves. The watcher goes before the context, so that no reload can reach an id that is
// gone.
void ScriptWindow::Detach() {
    if (std::erase(g_scriptWindows, this) == 0)
        return;
    watch_.reset();
    DestroyScriptContext(id_);
}

void ScriptWindow::BuildControls() {
    fileField_.setAcceptDrops(false); // a dropped file is the window's
    console_.setAcceptDrops(false);
    console_.setReadOnly(true);
    // Without this the console would keep all trimmed text for undo.
    console_.setUndoRedoEnabled(false);
    console_.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    console_.setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    // However small the window, a few lines of the console stay in sight.
    const double margins = 2 * (console_.frameWidth() + console_.document()->documentMargin());
    console_.setMinimumHeight(kConsoleMinimumLines * console_.fontMetrics().lineSpacing() +
                              int(margins));
    edit_.setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    layout->setSpacing(3);
    layout->addWidget(new QLabel("Script File"));
    // The layout makes the controls children of the window, though they are members. That is no
    // double deletion: members are destroyed before the QWidget base deletes its children.
    layout->addWidget(&fileField_);
    layout->addLayout(buttons);
    buttons->addWidget(&browse_);
    buttons->addWidget(&edit_);
    buttons->addStretch();
    buttons->addWidget(&stop_);
    buttons->addWidget(&run_);
    layout->addWidget(new QLabel("Output Console"));
    layout->addWidget(&console_, 1);

    connect(&fileField_, &QLineEdit::textChanged, this, [this] { ScriptFileNameChanged(); });
    connect(&browse_, &QPushButton::clicked, this, [this] { BrowseForScript(); });
    connect(&edit_, &QPushButton::clicked, this, [this] {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(fileName_)));
    });
    connect(&stop_, &QPushButton::clicked, this, [this] { Stop(); });
    connect(&run_, &QPushButton::clicked, this, [this] { PostRun(); });
}

// Beside the main window where there is room, and a step further for every window already open.
void ScriptWindow::Place() {
    if (!g_mainWindow)
        return;
    const int step = kCascadeStep * static_cast<int>(g_scriptWindows.size());
    const QRect main = g_mainWindow->frameGeometry().translated(step, step);
    const QRect screen = g_mainWindow->screen()->geometry();
    int x = main.left();
    // With two windows open the step is 48. A main window 800 wide at x = 100 then counts as
    // spanning 148 to 947, and this one goes to 948 if its width fits before the screen's edge.
    // Otherwise it goes to the left, or over the main window if neither side has room.
    if (main.right() + width() < screen.right())
        x = main.right() + 1;
    else if (main.left() - width() > screen.left())
        x = main.left() - width();
    move(x, main.top());
}

// The file

void ScriptWindow::SetFile(const std::string& name) {
    // A changed text runs ScriptFileNameChanged twice, by signal and by the call below; PostRun
    // folds both into one start.
    fileField_.setText(QString::fromStdString(name));
    ScriptFileNameChanged(); // the field is silent when its text stays the same
}

void ScriptWindow::ScriptFileNameChanged() {
    // Every keystroke starts a script and so may change the current folder under a relative name.
    const std::string typed = fileField_.text().toStdString();
    const std::string resolved = ResolveScriptPath(typed, openedIn_);
    // Setting the text calls this method again with the full path, and that call does the rest. A
    // name is replaced only once its file exists, so half-typed ones stay as they are.
    if (resolved != typed && FileExists(ScriptFileOf(resolved)))
        return fileField_.setText(QString::fromStdString(resolved));

    fileName_ = ScriptFileOf(typed);
    watch_->Watch(fileName_);
    setWindowTitle(QString::fromStdString(GetFileBaseName(fileName_)));
    edit_.setText(EndsWithNoCase(fileName_, ".lua") ? "Edit" : "Open");
    edit_.setEnabled(true);
    PostRun();
}

void ScriptWindow::BrowseForScript() {
    const FileRequest request{
        .title = "Load Lua Script",
        .filters = {{"Lua Script", "*.lua*"}, {"All Files", "*.*"}},
        .defaultExtension = "lua",
        .initialPath = fileName_.empty() ? "default.lua" : fileName_,
    };
    if (const auto path = ChooseFileToOpen(this, request))
        SetFile(*path);
}

// Running

// A script may not return for hours, so it is never started from within a control's own handler.
void ScriptWindow::PostRun() {
    if (std::exchange(runPosted_, true))
        return;
    // The flag is cleared before Run, not after: Run may last as long as the script, and a request
    // made meanwhile must be able to post again.
    const auto run = [this] {
        runPosted_ = false;
        Run();
    };
    QMetaObject::invokeMethod(this, run, Qt::QueuedConnection);
}

void ScriptWindow::Run() {
    // A run queued before the window was asked to close must not start a script any more.
    if (closePending_)
        return;
    if (!fileField_.hasFocus())
        ActivateWithinProgram(g_mainWindow); // the game keeps the keyboard

    const std::string file = fileName_; // the field may change while the script runs
    StartScript(id_, file);
    if (FileExists(file)) // half-typed names would push the real ones out of the list
        AddRecentScript(file);
}

void ScriptWindow::Restart(std::string_view reason) {
    AbortScript(id_, reason);
    Run();
}

void ScriptWindow::Stop() {
    ScriptConsolePrint("user clicked stop button\r\n");
    // Comes before StopScript because ScriptOnStop brings this window forward unless the main
    // window is active.
    ActivateWithinProgram(g_mainWindow);
    StopScript(id_);
}

// What the script host reports

void ScriptWindow::ScriptConsolePrint(const std::string& text) {
    QTextCursor cursor(console_.document());
    // An empty document counts one character, hence the - 1. At 250,000 the older half goes,
    // leaving 125,000, so trimming is needed only now and then and not at every print.
    if (const int length = console_.document()->characterCount() - 1; length >= kConsoleLimit) {
        cursor.setPosition(length / 2, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QString::fromStdString(text));
    console_.verticalScrollBar()->triggerAction(QScrollBar::SliderToMaximum);
}

void ScriptWindow::SetRunning(bool running) {
    scriptRunning_ = running;
    browse_.setEnabled(!running);
    stop_.setEnabled(running);
    run_.setText(running ? "Restart" : "Run");
}

void ScriptWindow::ScriptOnStart() {
    SetRunning(true);
    // Cleared at the start and not at the stop, so the output of a finished run stays readable.
    console_.clear();
}

void ScriptWindow::ScriptOnStop() {
    if (QApplication::activeWindow() != g_mainWindow)
        ActivateWithinProgram(this);
    SetRunning(false);
    // Finishes a close that closeEvent put off. It is queued because the host is still in its
    // callback, and scriptRunning_ is already false by then.
    if (closePending_)
        QMetaObject::invokeMethod(
            this, [this] { close(); }, Qt::QueuedConnection);
}

// Window events

void ScriptWindow::closeEvent(QCloseEvent* event) {
    ScriptConsolePrint("user closed script window\r\n");
    StopScript(id_);
    closePending_ = true;
    // StopScript may or may not have ended the script by now. If it still runs, the window has to
    // stay until ScriptOnStop closes it again; deleting it here would take away the context in
    // use.
    if (scriptRunning_)
        event->ignore();
    else
        Detach();
}

void ScriptWindow::keyPressEvent(QKeyEvent* event) {
    // Escape dismisses a window only while no file has been set, so a script is not closed by a
    // stray key.
    if (event->key() == Qt::Key_Escape && fileName_.empty())
        close();
    else
        QWidget::keyPressEvent(event);
}

void ScriptWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!FirstLocalFile(*event).empty()) {
        event->setDropAction(Qt::CopyAction); // a "move" would have the source delete the file
        event->accept();
    }
}

void ScriptWindow::dropEvent(QDropEvent* event) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
    SetFile(FirstLocalFile(*event));
}

// The windows as a whole

const std::vector<ScriptWindow*>& ScriptWindowHandles() {
    return g_scriptWindows;
}

ScriptWindow* FindScriptWindowByFile(const std::string& path) {
    for (ScriptWindow* window : g_scriptWindows) {
        // FileName() went through ScriptFileOf when it was set, so the path must too before the
        // two are compared.
        if (IsSameFile(window->FileName(), ScriptFileOf(path)))
            return window;
    }
    return nullptr;
}

ScriptWindow* OpenScriptWindow() {
    if (g_scriptWindows.size() >= kMaxScriptWindows)
        return nullptr;
    auto* window = new ScriptWindow;
    window->show();
    return window;
}

void OpenScriptWindowForFile(const std::string& path) {
    if (g_scriptWindows.size() >= kMaxScriptWindows)
        return;
    AddRecentScript(path);
    // A file that already has a window is left running as it is; OpenScriptFromScript restarts it
    // instead.
    if (!FindScriptWindowByFile(path))
        OpenForFile(path);
}

void OpenScriptFromScript(const std::string& baseFolder, const std::string& name) {
    const std::string path = ResolveScriptPath(name, baseFolder);
    // Looked up before the limit is checked, so a script that is already open can be restarted
    // even when no further window may open.
    if (ScriptWindow* window = FindScriptWindowByFile(path))
        window->Restart("terminated to restart because of a call to zelk.openscript");
    else if (g_scriptWindows.size() < kMaxScriptWindows)
        OpenForFile(path);
}
