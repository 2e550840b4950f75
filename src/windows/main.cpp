// Start-up, the bindings between the layers, and shutdown.

#include "app/frame.h"
#include "app/osd.h"
#include "app/vorbel.h"
#include "drawing/screen_target.h"
#include "frontend/avi.h"
#include "frontend/config.h"
#include "frontend/frame_step.h"
#include "frontend/game_opening.h"
#include "frontend/hotkeys.h"
#include "frontend/input.h"
#include "frontend/joystick.h"
#include "frontend/presenter.h"
#include "frontend/sound_driver.h"
#include "frontend/throttle.h"
#include "kelmaron/messages.h"
#include "kelmaron/settings.h"
#include "windows/artwork.h"
#include "windows/avi_dialog.h"
#include "windows/commands.h"
#include "windows/dialogs.h"
#include "windows/keyboard.h"
#include "windows/main_loop.h"
#include "windows/main_window.h"
#include "windows/movie_dialogs.h"
#include "windows/ram_watch_dialog.h"
#include "windows/script_window.h"
#include "windows/tool_window.h"

#include <QApplication>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Without a display the toolkit would print a page of advice and abort.
std::unique_ptr<QApplication> StartToolkit(int& argc, char** argv) {
    // Stays in place just while QApplication is built. Its fatal message for a missing display
    // becomes one line on stderr, and lesser messages are dropped.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString&) {
        if (type != QtFatalMsg)
            return;
        std::fputs("vorbel: cannot open a display (QT_QPA_PLATFORM=offscreen runs without one)\n",
                   stderr);
        // Ends the process before Qt can abort, without running destructors or exit handlers.
        std::_Exit(EXIT_FAILURE);
    });
    // QApplication keeps a reference to argc, so argc is passed down by reference from main(),
    // where it outlives the application.
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(nullptr);

    // The toolkit has taken the user's locale, and with it the decimal point of Lua and printf.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setWindowIcon(ProgramIcon());
    // Otherwise exec() could end by itself when the last visible window closes; now it takes an
    // explicit quit.
    QApplication::setQuitOnLastWindowClosed(false);
    return application;
}

void ConnectMessages() {
    g_messageSink.show = [](const std::string& text) {
        // The text is an argument and not the format, so a percent sign in it prints as itself.
        OSD_AddMessage("%s", text.c_str());
        if (!g_app.gameLoaded)
            ShowMessageBox(g_mainWindow, "Message", text);
    };
    g_gameOpening.showError = [](const std::string& text) {
        KLRN_Log("%s\n", text.c_str());
        ShowMessageBox(g_mainWindow, "Message", text);
    };
}

// The callbacks hold a reference to the window, a local of main(), and must not be called once it
// is gone.
void ConnectWindow(MainWindow& window) {
    g_gameOpening.gameChanged = [&window] {
        window.setWindowTitle(QString::fromStdString(WindowTitle()));
        window.ShowPicture({});
        AutoLoadWatches();
    };
    g_presenter.widthChanged = [&window] {
        // A maximized window keeps its size, whatever the width of the picture.
        if (!g_app.maximized)
            window.ScaleWindow();
        // The frames of an AVI video stream share one size, so another width cannot go on in the
        // same segment.
        AviNextSegment();
    };
    g_presenter.show = [&window](const Picture& picture) { window.ShowPicture(picture); };
    g_hotkeyDialogs = {.recordAvi = RecordAviDialog,
                       .playMovie = PlayMovieFileDialog,
                       .recordMovie = OpenRecordMovieDialog};
}

void ConnectFrameStep() {
    // The lambdas look up g_soundDriver on each call, so they follow it if it is replaced.
    g_frameConsumers.pauseSound = [] { g_soundDriver->Pause(); };
    g_frameConsumers.writeSound = [](const int16_t* samples, int32_t pairs) {
        g_soundDriver->Write(samples, pairs);
    };
    g_frameConsumers.refreshTools = RefreshToolWindows;
    g_frameConsumers.waitForNextFrame = WaitForNextFrame;
}

void ConnectScripts() {
    using enum ScriptCallbackKind;
    g_frameConsumers.beforeFrame = [] { DispatchScriptCallbacks(BeforeEmulation); };
    g_frameConsumers.afterFrame = [] { DispatchScriptCallbacks(AfterEmulation); };
    g_presenter.drawScripts = [] { DispatchScriptCallbacks(AfterEmulationGui); };
    g_scriptOpener = {.openWindowCount = [] { return ScriptWindowHandles().size(); },
                      .open = OpenScriptFromScript};
}

// Whatever the user has made is on the disk after this: script data, movie, AVI and saved game.
void ShutDown() {
    StopAllScripts();
    // Saved while the tool windows, the game and the sound driver are still there.
    SaveConfig();
    AviEnd();
    DeleteToolWindows();
    CloseGame();
    CloseJoystick();
    CloseSound();
}

} // namespace

int main(int argc, char** argv) {
    // Into a pipe or a file stdout would be buffered in blocks; this way each line comes out when
    // it is complete. It has to precede the first output.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    const auto application = StartToolkit(argc, argv);
    // Read after the toolkit has started, because QApplication removes the options it knows from
    // argv and lowers argc.
    const CommandLine commandLine =
        ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));

    // applicationDirPath() needs the QApplication to exist.
    SetProgramFolder(QApplication::applicationDirPath().toStdString());
    BuildIniPath();
    LoadWindowConfig();
    InitSound();
    LoadDisplayConfig();
    InitFrameTimer();
    InitDrawTargets();
    OSD_Init();
    InitInput();

    // Declared after the application, so it is destroyed before it, as Qt requires of widgets.
    MainWindow window;
    // Attached before the window is shown, so that its first activation is heard.
    AttachKeyboard(window);
    ConnectMessages();
    ConnectWindow(window);
    ConnectFrameStep();
    ConnectScripts();
    window.show();
    InitEmulatorCore();

    // Inside the event loop, so that closing the window is heard even while a script starts up.
    QTimer::singleShot(0, &window, [&] { OpenStartupFiles(commandLine); });
    const int exitCode = RunMainLoop();
    // Runs while the window and the application still exist, since the callbacks above refer to
    // the window.
    ShutDown();
    return exitCode;
}
