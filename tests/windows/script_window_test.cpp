/*
 * Drives script windows through real Qt events and small Lua scripts, then checks console text,
 * titles, button states and the list of open windows. The fixture sets up the global main window
 * and script opener for each test and tears them down afterwards. Tests write scripts into a
 * sandbox, open them, and pump the event loop until the expected output appears.
 */
#include "windows/script_window.h"

#include "frontend/recent_files.h"
#include "support/buttons.h"
#include "support/qt_application.h"
#include "support/sandbox.h"
#include "windows/dialogs.h"

#include <QDir>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The window must contain a QPlainTextEdit, because the result of findChild is dereferenced
// unchecked.
std::string ConsoleText(QWidget& window) {
    return window.findChild<QPlainTextEdit*>()->toPlainText().toStdString();
}

// qWaitFor keeps processing events while it polls, so windows and timers stay live. It gives up
// after 60 seconds and returns false.
bool WaitFor(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, 60'000);
}

// Searches the whole console, so text left from earlier output also satisfies it at once.
bool Prints(QWidget& window, const char* text) {
    return WaitFor([&] { return ConsoleText(window).find(text) != std::string::npos; });
}

struct ScriptWindows : testing::Test {
    ScriptWindows() {
        // A QApplication has to exist before any QWidget is constructed.
        StartQt();
        g_mainWindow = new QWidget;
        g_scriptOpener = {[] { return ScriptWindowHandles().size(); }, OpenScriptFromScript};
    }
    ~ScriptWindows() override {
        // The exchange nulls the global first, so code that runs during the deletion already sees
        // no main window.
        delete std::exchange(g_mainWindow, nullptr);
        g_scriptOpener = {};
        g_recentScripts.Clear();
        // The sandbox member is destroyed after this body, so the process has left its directory
        // by then.
        QDir::setCurrent(QDir::tempPath());
    }

    ScriptWindow& Open(const std::string& code, const std::string& name = "a.lua") {
        OpenScriptWindowForFile(sandbox.Write(name, code));
        // Relies on the new window being appended last; once the window limit is reached, back()
        // would be an older one.
        return *ScriptWindowHandles().back();
    }

    Sandbox sandbox;
};

TEST_F(ScriptWindows, RunsADroppedFileUntilStopped) {
    ScriptWindow& window = *OpenScriptWindow();
    QMimeData data;
    const std::string path =
        sandbox.Write("a.txt", "emu.registerexit(function() print('bye') end)");
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QDragEnterEvent enter({}, Qt::CopyAction, &data, {}, {});
    QDropEvent drop({}, Qt::CopyAction, &data, {}, {});
    QCoreApplication::sendEvent(&window, &enter);
    QCoreApplication::sendEvent(&window, &drop);
    ASSERT_TRUE(Prints(window, "still running"));
    EXPECT_EQ(window.windowTitle(), "a.txt");
    EXPECT_TRUE(Button(window, "Open") && Button(window, "Restart"));
    EXPECT_FALSE(Button(window, "Browse...")->isEnabled());

    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
    QTest::mouseClick(Button(window, "Stop"), Qt::LeftButton);
    // The exit callback runs after the stop notice, hence "bye" comes last.
    EXPECT_THAT(ConsoleText(window), HasSubstr("functions\nuser clicked stop button\nbye\n"));
    EXPECT_FALSE(Button(window, "Stop")->isEnabled());

    QTest::mouseClick(Button(window, "Run"), Qt::LeftButton);
    // A fresh run clears the console, and "bye" stays away because the script only registers its
    // callback again.
    EXPECT_TRUE(WaitFor([&] { return ConsoleText(window).find("bye") == std::string::npos; }));
}

TEST_F(ScriptWindows, FindsARelativeNameAsItIsTyped) {
    std::filesystem::create_directory(sandbox.Path("sub"));
    const std::string path = sandbox.Write("sub/a.lua", "print('found')");
    std::filesystem::current_path(sandbox.Path(""));
    ScriptWindow& window = *OpenScriptWindow();
    for (const char key : std::string("sub/a.lua")) {
        QTest::keyClick(window.findChild<QLineEdit*>(), key);
        // Lets the window react to each partial name; the recent list must still end up with just
        // the full path.
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(Prints(window, "found"));
    EXPECT_THAT(g_recentScripts.Paths(), ElementsAre(path));
}

TEST_F(ScriptWindows, SavingBreaksIntoAnEndlessLoop) {
    sandbox.Write("new.lua", "print('second version')");
    // The script replaces its own file and then spins, so the reload has to interrupt a loop that
    // never returns.
    ScriptWindow& window = Open("assert(os.rename('new.lua', 'a.lua')) while true do end");
    EXPECT_TRUE(Prints(window, "second version"));
    EXPECT_EQ(window.windowTitle(), "a.lua");
}

TEST_F(ScriptWindows, PopupAnswersAndOutlivesAClose) {
    QPointer window = &Open("print(input.popup('Go on?')) gui.popup('Wait') while true do end");
    QTimer user;
    user.callOnTimeout([&] {
        auto* box = window ? window->findChild<QMessageBox*>() : nullptr;
        if (!box || !box->isVisible())
            return;
        EXPECT_FALSE(g_mainWindow->isEnabled());
        EXPECT_TRUE(Button(*window, "Stop")->isEnabled());
        if (box->windowTitle() == "Question")
            return box->button(QMessageBox::No)->click();
        EXPECT_FALSE(window->close());
        EXPECT_EQ(ConsoleText(*window), "no\nuser closed script window\n");
        box->button(QMessageBox::Ok)->click();
    });
    // A zero interval fires on every pass of the event loop, including while a popup is waiting,
    // so this timer can act as the user.
    user.start(0);
    // The QPointer turns null once the window is destroyed, which happens only after the refused
    // close and the click on OK.
    EXPECT_TRUE(WaitFor([&] { return !window; }));
    EXPECT_TRUE(ScriptWindowHandles().empty());
    EXPECT_TRUE(g_mainWindow->isEnabled());
}

TEST_F(ScriptWindows, OpenScriptRestartsTheWindowThatHasTheFile) {
    sandbox.Write("b.lua", "local f = io.open('runs', 'a') f:write('x') f:close()");
    Open("emu.openscript('b.lua')");
    ASSERT_TRUE(WaitFor([&] { return FileText(sandbox.Path("runs")) == "x"; }));
    ScriptWindow& third = Open("emu.openscript('./b.lua')", "c.lua");
    ASSERT_TRUE(Prints(third, "finished"));
    // The second x shows that b.lua ran again, while the count of three shows it reused its window
    // despite the "./" spelling.
    EXPECT_EQ(FileText(sandbox.Path("runs")), "xx");
    ASSERT_EQ(ScriptWindowHandles().size(), 3u);
    EXPECT_EQ(third.pos() - ScriptWindowHandles()[1]->pos(), QPoint(24, 24));

    for (int i = 0; i < 20; ++i)
        OpenScriptWindow();
    OpenScriptWindowForFile(sandbox.Write("d.lua", ""));
    // Three windows plus twenty requests would make 23, but the list stops at 16, and opening a
    // file doesn't exceed that either.
    EXPECT_EQ(ScriptWindowHandles().size(), 16u);
}

TEST_F(ScriptWindows, FullConsoleLosesItsOlderHalf) {
    ScriptWindow& window = Open("for i = 1, 2500 do print(('%99d'):format(i)) end");
    ASSERT_TRUE(Prints(window, "finished"));
    EXPECT_TRUE(ConsoleText(window).starts_with(std::string(95, ' ') + "1251\n"));
}

} // namespace
