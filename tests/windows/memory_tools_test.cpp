/*
 * Works the RAM watch window, the memory viewers and the watch files against one and the same
 * memory. The fixture is a Console too, so a test can run frames and save or load states while it
 * types into the windows. These are reached through g_ramWatchWindow and g_toolWindows, which has
 * the newest viewer at its front, and the watches through g_watches. The answer to a dialog has to
 * be queued before the step that opens it, because that step does not return until the dialog is
 * closed.
 */
#include "app/vorbel.h"
#include "kelmaron/format.h"
#include "pce/memory.h"
#include "support/buttons.h"
#include "support/console.h"
#include "support/next_dialog.h"
#include "support/qt_application.h"
#include "windows/main_loop.h"
#include "windows/memory_viewer.h"
#include "windows/ram_watch_dialog.h"
#include "windows/tool_window.h"
#include "windows/watch_files.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <gmock/gmock.h>

using testing::StartsWith;

namespace {

struct MemoryTools : testing::Test, Console {
    MemoryTools() {
        StartQt();
        // The watch list is global, so what an earlier test left in it is dropped first.
        DiscardWatches();
    }
    ~MemoryTools() override {
        DeleteToolWindows();
        delete g_ramWatchWindow;
    }

    static QTreeView& List() { return *g_ramWatchWindow->findChild<QTreeView*>(); }
    static std::string Cell(int row, int column) {
        return List().model()->index(row, column).data().toString().toStdString();
    }
    static void Press(Qt::Key key) {
        // Qt matches window shortcuts only in the active window, so the window is activated before
        // the key is sent.
        QApplication::setActiveWindow(g_ramWatchWindow);
        QTest::keyClick(&List(), key);
    }
    // Types into the first cell of the newest viewer.
    static void TypeInViewer(const char* digits) {
        auto* box =
            g_toolWindows.front()->findChild<QAbstractScrollArea*>({}, Qt::FindDirectChildrenOnly);
        ASSERT_TRUE(box);
        // The column follows the font, twelve characters in, while the height is a fixed 27
        // pixels. A change to the layout of the viewer has to be matched here.
        const int firstCell = box->fontMetrics().horizontalAdvance(QString(12, ' '));
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, {firstCell, 27});
        QTest::keyClicks(box, digits);
    }
};

TEST_F(MemoryTools, AValueTypedInTheViewerShowsInTheWatchAndMovesTheShip) {
    ASSERT_TRUE(Open(CartridgePath("demo")));
    RunFrames(30);
    OpenRamWatch();
    InNextDialog([](QWidget& dialog) {
        const auto edits = dialog.findChildren<QLineEdit*>();
        // The edits are taken by position: the first is the address, the second the note.
        QTest::keyClicks(edits[0], "1f0000");
        QTest::keyClicks(edits[1], "ship x");
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    Press(Qt::Key_N);
    EXPECT_EQ(Cell(0, 0) + " " + Cell(0, 2), "001F0000 ship x");

    // The same three frames run twice from this state, first untouched and then with a typed byte,
    // so a different picture can only come from that byte.
    const Bytes state = SaveState();
    RunFrames(3);
    const auto untouched = pixels;
    LoadState(state);

    OpenMemoryViewer();
    TypeInViewer("2a");
    RunFrames(3);
    // No main loop runs here, so the values are refreshed by hand. The typed 2a shows as 42
    // because this watch is in decimal.
    RefreshWatchValues();
    EXPECT_EQ(Cell(0, 1), "42");
    EXPECT_TRUE(pixels != untouched);
}

TEST_F(MemoryTools, WhilePausedTheWatchesFollowMemoryAndRepaintOnlyWhatChanged) {
    ASSERT_TRUE(Open(CartridgePath("demo")));
    RunFrames(30);
    g_app.running = false;
    const Bytes state = SaveState();
    const uint8_t saved = BaseRAM[0];
    // The cell must go from 2A to the saved value when the state is loaded; were they equal, that
    // step would prove nothing.
    ASSERT_NE(saved, 0x2A);
    BaseRAM[0] = 0x11;
    AddWatch({kBaseRamAddress, 'b', 'h'});
    // Its byte is not typed over, so it shows whether a change in row 0 repaints other rows.
    AddWatch({kBaseRamAddress + 1, 'b', 'h'});
    OpenRamWatch();
    OpenMemoryViewer();
    QSignalSpy repaints(List().model(), &QAbstractItemModel::dataChanged);
    const auto shows = [](const std::string& value) {
        return QTest::qWaitFor([&] { return Cell(0, 1) == value; }, 5000);
    };

    // A lambda of its own, because a failed ASSERT returns only from here, and the timer's
    // callback still goes on to end the main loop.
    const auto whilePaused = [&] {
        QTest::qWait(100);
        EXPECT_EQ(repaints.count(), 0) << "nothing changed";
        TypeInViewer("2a");
        EXPECT_TRUE(shows("2A")) << "written from the viewer";
        ASSERT_EQ(repaints.count(), 1);
        // The first two arguments of dataChanged are the corners of the changed area, so both in
        // row 0 means that row alone.
        EXPECT_EQ(repaints[0][0].toModelIndex().row(), 0);
        EXPECT_EQ(repaints[0][1].toModelIndex().row(), 0);

        LoadState(state);
        EXPECT_TRUE(shows(Format("%02X", saved))) << "a state loaded";
    };
    QTimer::singleShot(0, [&] {
        whilePaused();
        QCoreApplication::exit();
    });
    RunMainLoop();
}

TEST_F(MemoryTools, KeysMoveAndRemoveTheSelectedWatch) {
    AddWatch({1});
    OpenRamWatch();
    AddWatch({2});
    AddWatch({3});
    Press(Qt::Key_R);
    ASSERT_EQ(g_watches.size(), 3u) << "nothing is selected yet";

    List().setCurrentIndex(List().model()->index(0, 0));
    // Watch 1 starts in row 0. U leaves it at the top, D moves it to rows 1 and 2, the third D
    // leaves it at the bottom, and U brings it back to row 1, which gives the order 2, 1, 3.
    for (const Qt::Key key : {Qt::Key_U, Qt::Key_D, Qt::Key_D, Qt::Key_D, Qt::Key_U})
        Press(key);
    EXPECT_EQ(Cell(1, 0), "00000001");
    Press(Qt::Key_R);
    EXPECT_EQ(Cell(0, 0) + Cell(1, 0) + Cell(2, 0), "0000000200000003");

    // Closing sets the global to null, so the pointer is kept for the delete. The two watches must
    // outlive the window.
    QWidget* window = g_ramWatchWindow;
    window->close();
    EXPECT_EQ(g_ramWatchWindow, nullptr);
    delete window;
    OpenRamWatch();
    EXPECT_EQ(List().model()->rowCount(), 2);
}

TEST_F(MemoryTools, AListThatCouldNotBeSavedIsKept) {
    // A list without watches, so an empty g_watches shows that it was loaded.
    const std::string other = Write("other.wch", "\n0\n");
    AddWatch({1});
    g_watchFilePath = Path("missing/list.wch");
    InNextDialog([](QWidget& box) {
        // "Save Changes?", and then the error of the save.
        static_cast<QMessageBox&>(box).button(QMessageBox::Yes)->click();
        AnswerNextBox(QMessageBox::Ok);
    });
    // The failed save calls off the load, so the one watch must still be there.
    EXPECT_FALSE(LoadWatchFile(other, true));
    EXPECT_EQ(g_watches.size(), 1u);

    AnswerNextBox(QMessageBox::No);
    EXPECT_TRUE(LoadWatchFile(other, true));
    EXPECT_TRUE(g_watches.empty());
}

// Chooses a file in the next file dialog, and then answers the box that follows it.
void ChooseFileAndAnswer(const std::string& path, std::string& said) {
    // The path is copied, but said is held by reference and must live until the box is answered.
    InNextDialog([path, &said](QWidget& dialog) {
        auto* chooser = qobject_cast<QFileDialog*>(&dialog);
        ASSERT_TRUE(chooser);
        chooser->selectFile(QString::fromStdString(path));
        AnswerNextBox(QMessageBox::Ok, &said);
        // accept is protected in QFileDialog, so it is called by name.
        QMetaObject::invokeMethod(chooser, "accept");
    });
}

TEST_F(MemoryTools, AFailedSaveAsOrDumpIsShown) {
    AddWatch({1});
    const auto recent = g_recentWatchFiles;
    std::string said;
    ChooseFileAndAnswer(Path("missing/list.wch"), said);
    EXPECT_FALSE(SaveWatchesAs());
    EXPECT_THAT(said, StartsWith("ERROR: "));
    EXPECT_TRUE(g_watchesModified);
    // A failed save may not take over the path it tried, nor list it as recent.
    EXPECT_EQ(g_watchFilePath, "");
    EXPECT_EQ(g_recentWatchFiles, recent);

    OpenMemoryViewer();
    for (const char* dump : {"Raw dump", "Text dump", "Dump All"}) {
        said.clear();
        ChooseFileAndAnswer(Path("missing/dump.bin"), said);
        Button(*g_toolWindows.front(), dump)->click();
        EXPECT_THAT(said, StartsWith("ERROR: ")) << dump;
    }
}

TEST_F(MemoryTools, ViewersScrollAndCloseEachOnItsOwn) {
    OpenMemoryViewer();
    OpenMemoryViewer();
    CToolWindow* newest = g_toolWindows.front();
    auto* address = newest->findChild<QLineEdit*>();
    address->setText("1F0123");
    QTest::keyClick(address, Qt::Key_Return);
    const auto topRow = [](QWidget* viewer) {
        const auto* box = viewer->findChild<QAbstractScrollArea*>({}, Qt::FindDirectChildrenOnly);
        return box->verticalScrollBar()->value();
    };
    // 0x1F0123 lies 0x123 bytes into the memory, and with 16 bytes in a row that is row 0x12.
    EXPECT_EQ(topRow(newest), 0x12);
    EXPECT_EQ(topRow(g_toolWindows.back()), 0);

    g_toolWindows.back()->close();
    // Carries out the deletion that closing left pending, as no event loop is running to do it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(g_toolWindows, std::list{newest});
}

} // namespace
