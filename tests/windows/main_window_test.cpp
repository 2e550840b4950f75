/*
 * Drives the main window as a user would, through menu items, dropped files, startup files, keys
 * and dialogs, with the emulator core running behind it. The fixture builds a new window for each
 * test, and Item walks its menus by label to the action a test triggers or inspects. Where frames
 * have to run by themselves, a zero timer queues the steps and RunMainLoop then blocks until one
 * of them triggers Exit. Outcomes are read largely from globals such as g_app, g_movieMode and
 * EmuFrameCount, so a test that changes one the fixture does not reset puts it back itself.
 */
#include "windows/main_window.h"

#include "app/frame.h"
#include "app/movie_engine.h"
#include "app/state_slots.h"
#include "drawing/screen_target.h"
#include "frontend/avi.h"
#include "frontend/frame_step.h"
#include "frontend/game_opening.h"
#include "frontend/hud.h"
#include "frontend/key_repeat.h"
#include "frontend/recent_files.h"
#include "frontend/sound_driver.h"
#include "kelmaron/file_names.h"
#include "kelmaron/ini_file.h"
#include "pce/memory.h"
#include "support/next_dialog.h"
#include "support/qt_application.h"
#include "support/sandbox.h"
#include "tools/ram_watch.h"
#include "windows/commands.h"
#include "windows/dialogs.h"
#include "windows/keyboard.h"
#include "windows/main_loop.h"
#include "windows/ram_watch_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <gmock/gmock.h>

namespace {

class Desktop : public testing::Test {
protected:
    Desktop() {
        StartQt();
        // Scale 1 without the 4:3 stretch is the starting point that the picture sizes and the
        // unchecked menu items in the tests count on.
        g_app = {.aspect43 = false, .windowScale = 1};
        InitDrawTargets();
        InitEmulatorCore();
        window = std::make_unique<MainWindow>();
        window->show();
    }
    ~Desktop() override {
        // The members go after this body, the window first and the sandbox last, so the game
        // closes while both still exist.
        CloseGame();
        g_presenter = {};
        // New lists take the place of the old ones, so that paths into this sandbox do not reach
        // the next test.
        g_recentRoms = RecentFileMenu("ROM");
        g_recentMovies = RecentFileMenu("Movie");
    }

    // Opens the menus on the way, as a user would. The first of several items of one name counts.
    QAction* Item(std::initializer_list<QString> labels) {
        // For "&File", "Recent", "Clear" the search goes through the actions of the bar, then of
        // File, then of Recent. Labels must match the whole text, mnemonic & included.
        QList<QAction*> items = window->findChild<QMenuBar*>()->actions();
        QAction* item = nullptr;
        for (const QString& label : labels) {
            const auto found = std::ranges::find(items, label, &QAction::text);
            // A label that is not found throws, so callers can use the result without a null
            // check.
            if (found == items.end())
                throw std::runtime_error("no menu item " + label.toStdString());
            item = *found;
            if (QMenu* menu = item->menu()) {
                // Emits the signal without showing the menu, so that whatever is connected to it
                // can update the items before they are read.
                menu->aboutToShow();
                items = menu->actions();
            }
        }
        return item;
    }

    void Drop(const std::string& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        // Qt passes a drop on to the widget that accepted the drag before it, so without this
        // event the drop would reach nothing.
        QDragEnterEvent enter({50, 50}, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(window.get(), &enter);
        QDropEvent drop({50, 50}, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(window.get(), &drop);
        // Runs what the drop may have posted, so that callers can check the outcome at once.
        QCoreApplication::processEvents();
    }

    // Leaves a finished movie in the sandbox and none running. The tests that call it have a game
    // open by then.
    std::string RecordMovie() {
        StartMovieRecording(sandbox.Path("run.mc2"), "", 1);
        FrameAdvanceFromScript();
        StopCurrentMovie();
        return sandbox.Path("run.mc2");
    }

    Sandbox sandbox;
    std::unique_ptr<MainWindow> window;
};

TEST_F(Desktop, ThePictureFillsTheScaledWindowWithSharpPixels) {
    Item({"&View", "3x"})->trigger();
    // Item is called anew for each check, since opening the menu is what brings its marks up to
    // date.
    EXPECT_TRUE(Item({"&View", "3x"})->isChecked());
    EXPECT_FALSE(Item({"&View", "1x"})->isChecked());

    // One red pixel in the corner of a blue picture. At 3x it has to cover columns and rows 0 to 2
    // exactly: (2, top + 2) is still red, while (3, top + 2) and (2, top + 3) are blue. Smoothing
    // would mix the two colours there.
    std::vector<uint32_t> pixels(256 * 232, 0xFF0000FF);
    pixels[0] = 0xFFFF0000;
    window->ShowPicture({pixels, 256, 232});
    const QImage shot = window->grab().toImage();
    const int top = shot.height() - 3 * 232;
    EXPECT_EQ(shot.width(), 3 * 256);
    EXPECT_EQ(top, window->findChild<QMenuBar*>()->height());
    EXPECT_EQ(shot.pixel(0, top), 0xFFFF0000);
    EXPECT_EQ(shot.pixel(2, top + 2), 0xFFFF0000);
    EXPECT_EQ(shot.pixel(3, top + 2), 0xFF0000FF);
    EXPECT_EQ(shot.pixel(2, top + 3), 0xFF0000FF);
}

TEST_F(Desktop, ARecentListOpensAndClears) {
    EXPECT_FALSE(Item({"&File", "Recent", "None"})->isEnabled());
    EXPECT_FALSE(Item({"&File", "Recent", "Clear"})->isEnabled());
    Item({"&File", "Recent", "Auto-load"})->trigger();
    EXPECT_TRUE(g_recentRoms.Autoload());
    // The setting is on, yet the item shows no check while the list is empty. The check appears
    // once a game is listed and goes again with Clear.
    EXPECT_FALSE(Item({"&File", "Recent", "Auto-load"})->isChecked());

    // Qt reads a single & in a menu text as a mnemonic, so the item must double it, while the name
    // of the game keeps just one.
    g_recentRoms.Add(sandbox.Write("a&b.pce", FileText(CartridgePath("demo"))));
    QAction* first = Item({"&File", "Recent"})->menu()->actions().first();
    EXPECT_TRUE(first->text().endsWith("a&&b.pce"));
    first->trigger();
    EXPECT_EQ(GetRomName(), "a&b");
    EXPECT_TRUE(Item({"&File", "Recent", "Auto-load"})->isChecked());

    Item({"&File", "Recent", "Clear"})->trigger();
    EXPECT_TRUE(g_recentRoms.Paths().empty());
    EXPECT_FALSE(Item({"&File", "Recent", "Auto-load"})->isChecked());
}

TEST_F(Desktop, DropsOpenGamesStatesAndMovies) {
    Drop(CartridgePath("demo"));
    ASSERT_TRUE(g_app.gameLoaded);

    EmulateFrame();
    // Saved after one frame, with a second frame to follow, so a count of 1 after the drop can
    // only come from the loaded state.
    State_SaveSlot();
    EmulateFrame();
    Drop(KLRN_BuildFileName(FileKind::State, CurrentStateSlot));
    EXPECT_EQ(EmuFrameCount, 1);

    const std::string movie = RecordMovie();
    EXPECT_FALSE(Item({"&File", "Movie", "&Stop Movie"})->isEnabled());
    Drop(movie);
    EXPECT_EQ(g_movieMode, MovieMode::Playing);
    EXPECT_EQ(g_recentMovies.GetItem(0), movie);
    EXPECT_TRUE(Item({"&File", "Movie", "&Stop Movie"})->isEnabled());
}

TEST_F(Desktop, TheCommandLineOverridesAutoLoadKindByKind) {
    // The game and the movie both enter their recent lists here; closing the game then leaves the
    // lists as the only source for a startup without arguments.
    OpenRomFile(sandbox.Write("recent.pce", FileText(CartridgePath("demo"))));
    AddRecentMovie(RecordMovie());
    CloseGame();

    g_recentMovies.ToggleAutoload();
    OpenStartupFiles({});
    EXPECT_EQ(g_movieMode, MovieMode::Inactive) << "a movie needs a game";

    g_recentRoms.ToggleAutoload();
    OpenStartupFiles({});
    EXPECT_EQ(GetRomName(), "recent");

    // The named game replaces the recent one, while the movie, which is not named, still comes
    // from its list.
    OpenStartupFiles({.rom = CartridgePath("demo")});
    EXPECT_EQ(GetRomName(), "demo");
    EXPECT_EQ(g_movieMode, MovieMode::Playing);
}

TEST_F(Desktop, NoFrameRunsBehindAMenuOrAMessageBox) {
    OpenRomFile(CartridgePath("demo"));
    // Runs once RunMainLoop has started. Each qWaitFor and qWait in it handles events, which is
    // what lets frames go on, or would if the menu failed to hold them.
    QTimer::singleShot(0, [this] {
        EXPECT_TRUE(QTest::qWaitFor([] { return EmuFrameCount > 0; }, 60000));
        const int32_t frames = EmuFrameCount;

        QMenu* menu = Item({"&View"})->menu();
        menu->popup({});
        QTest::qWait(60);
        menu->close();
        // ShowMessageBox returns only when the box closes, so the timer that closes it must be set
        // first. The 60 ms leave room for a frame that should not run.
        QTimer::singleShot(60, [] { QApplication::activeModalWidget()->close(); });
        ShowMessageBox(window.get(), "Message", "Wait");
        EXPECT_EQ(EmuFrameCount, frames);

        // The count must move again once both are closed, or the equality above would also hold
        // for a loop that had stalled.
        EXPECT_TRUE(QTest::qWaitFor([&] { return EmuFrameCount > frames; }, 60000));
        Item({"&File", "E&xit"})->trigger();
    });
    EXPECT_EQ(RunMainLoop(), 0);
}

TEST_F(Desktop, TheGameHasTheKeysWheneverNoMenuIsOpen) {
    AttachKeyboard(*window);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const QMenuBar& bar = *window->findChild<QMenuBar*>();
    // Keys go where the platform sends them: to a menu while one is open, else to the focus.
    const auto target = [] {
        // Looked up for every event, since the key before may have opened or closed a menu.
        QWidget* popup = QApplication::activePopupWidget();
        return popup ? popup : QApplication::focusWidget();
    };
    const auto rightReachesThePad = [&] {
        QTest::keyPress(target(), Qt::Key_Right);
        // Read between press and release, as the release would clear it.
        const bool held = g_keyboard.held[Key::Right];
        QTest::keyRelease(target(), Qt::Key_Right);
        return held;
    };

    // As the platform gives a lone Alt: held as a modifier while it goes down.
    for (QEvent::Type type : {QEvent::ShortcutOverride, QEvent::KeyPress, QEvent::KeyRelease}) {
        // Qt offers a key as a ShortcutOverride before it sends the KeyPress, and a menu bar can
        // already react to that first event.
        QKeyEvent alt(type, Qt::Key_Alt,
                      type == QEvent::KeyRelease ? Qt::NoModifier : Qt::AltModifier);
        QApplication::sendEvent(target(), &alt);
    }
    // A menu bar that took the lone Alt would have an active item and would take the next keys
    // from the game.
    EXPECT_FALSE(bar.activeAction()) << "a lone Alt";
    EXPECT_TRUE(rightReachesThePad()) << "a lone Alt";

    QTest::keyClick(target(), Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(QApplication::activePopupWidget());
    EXPECT_FALSE(rightReachesThePad()) << "an open menu has the keys";
    QTest::keyClick(target(), Qt::Key_Escape);
    EXPECT_FALSE(QApplication::activePopupWidget());
    EXPECT_FALSE(bar.activeAction()) << "Alt+F, Escape";
    EXPECT_TRUE(rightReachesThePad()) << "Alt+F, Escape";
    ReleaseAllKeys();
}

TEST_F(Desktop, ExitWaitsForAChangedWatchListThatWasNotSaved) {
    struct Case {
        std::string file;
        std::function<void(QWidget&)> afterYes;
    };
    // Two ways for a save to fail after Yes: without a file name a chooser opens and is cancelled,
    // and with a folder that does not exist an error box appears. In both cases the program must
    // stay open with its changes.
    const Case cases[] = {
        {"",
         [](QWidget& dialog) { // Save As
             ASSERT_TRUE(qobject_cast<QFileDialog*>(&dialog));
             static_cast<QDialog&>(dialog).reject();
         }},
        {sandbox.Path("missing/list.wch"),
         [](QWidget& dialog) { // the error of the save
             ASSERT_TRUE(qobject_cast<QMessageBox*>(&dialog));
             static_cast<QMessageBox&>(dialog).button(QMessageBox::Ok)->click();
         }},
    };
    OpenRomFile(CartridgePath("demo"));
    AddWatch({kBaseRamAddress});
    QTimer::singleShot(0, [&] {
        for (const auto& [file, afterYes] : cases) {
            g_watchFilePath = file;
            std::string said;
            InNextDialog([&](QWidget& box) {
                said = box.windowTitle().toStdString() + ": " +
                       static_cast<QMessageBox&>(box).text().toStdString();
                // Queued before the click on Yes, because the click leads straight to the second
                // dialog.
                InNextDialog(afterYes);
                static_cast<QMessageBox&>(box).button(QMessageBox::Yes)->click();
            });
            Item({"&File", "E&xit"})->trigger();
            EXPECT_EQ(said, "Ram Watch: Save Changes?") << file;
            // New frames show that the exit was called off and that the main loop still runs.
            const int32_t frames = EmuFrameCount;
            EXPECT_TRUE(QTest::qWaitFor([&] { return EmuFrameCount > frames; }, 10000)) << file;
            EXPECT_TRUE(window->isVisible()) << file;
            EXPECT_TRUE(g_watchesModified) << file;
        }
        // No gives up the changes, so this Exit does end the loop.
        AnswerNextBox(QMessageBox::No);
        Item({"&File", "E&xit"})->trigger();
    });
    EXPECT_EQ(RunMainLoop(), 0);
    DiscardWatches();
}

TEST_F(Desktop, EachMenuOpensWithTheStatesOfTheMoment) {
    // Play, Record, Stop and Restart Movie, then Record and Stop AVI.
    const auto movieAndAviItems = [this] {
        std::string states;
        for (const char* label :
             {"&Play Movie...", "&Record Movie...", "&Stop Movie", "R&estart Movie"})
            states += Item({"&File", "Movie", label})->isEnabled() ? '1' : '0';
        for (const char* label : {"Record &AVI...", "Stop AVI"})
            states += Item({"&File", label})->isEnabled() ? '1' : '0';
        return states;
    };
    // One digit for each item, 1 when it is enabled. "001110" during a recording means that Stop,
    // Restart and Record AVI are enabled, and Play, Record and Stop AVI are not.
    EXPECT_EQ(movieAndAviItems(), "000010") << "no game";
    OpenRomFile(CartridgePath("demo"));
    EXPECT_EQ(movieAndAviItems(), "110010");
    StartMovieRecording(sandbox.Path("run.mc2"), "", 1);
    EXPECT_EQ(movieAndAviItems(), "001110");
    StopCurrentMovie();
    ASSERT_TRUE(AviBegin(sandbox.Path("run.avi"), AviCodec::Uncompressed));
    EXPECT_EQ(movieAndAviItems(), "110001");
    Item({"&File", "Stop AVI"})->trigger();
    EXPECT_FALSE(g_aviWriter);

    const std::pair<QString, QString> checkItems[] = {
        {"&Game", "M&ute"}, {"&View", "4/3 Aspect Ratio"}, {"&View", "Display Input"}};
    for (const auto& [menu, label] : checkItems) {
        EXPECT_FALSE(Item({menu, label})->isChecked()) << label.toStdString();
        Item({menu, label})->trigger();
        EXPECT_TRUE(Item({menu, label})->isChecked()) << label.toStdString();
    }
    EXPECT_TRUE(g_soundDriver->Muted());
    // At 1x the 232 rows call for a width of 232 * 4 / 3 = 309.3, so 309 pixels in place of 256.
    EXPECT_EQ(window->grab().width(), 309) << "the picture stretched to 4:3";
    EXPECT_EQ(ReadIniInt("Display", "Display Input", 0), 1) << "written at once";
    // Sound and input display outlive the window and the fixture resets neither, so both are put
    // back here.
    g_soundDriver->Unmute();
    g_showInputDisplay = false;
}

TEST_F(Desktop, TheBiosDialogWritesOnlyOnOk) {
    // The rejected dialog comes first, while the setting is still kBiosNotSet, so that a write
    // without OK would show.
    for (const bool ok : {false, true}) {
        InNextDialog([ok](QWidget& dialog) {
            dialog.findChild<QLineEdit*>()->setText("/cards/system 3.pce");
            // false is QDialog::Rejected (0) and true is QDialog::Accepted (1).
            static_cast<QDialog&>(dialog).done(ok);
        });
        Item({"&Config", "&Bios..."})->trigger();
        EXPECT_EQ(KLRN_SettingString("pce.cdbios"), ok ? "/cards/system 3.pce" : kBiosNotSet);
    }
}

} // namespace
