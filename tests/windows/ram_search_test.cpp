/*
 * Runs the RAM search window against the memory of a Console, from a plain search to undo, changes
 * of item size, the handover to RAM watch and autosearch. Clicks go to buttons found by their
 * text, and the results are read from the list, the window title and g_ramSearch. Addresses are
 * turned into rows at the moment of use, since searches and size changes renumber the rows. No
 * main loop runs here, so a test that needs the work of a frame calls RamSearchFrameUpdate itself.
 */
#include "pce/memory.h"
#include "support/buttons.h"
#include "support/console.h"
#include "support/next_dialog.h"
#include "support/qt_application.h"
#include "tools/ram_search.h"
#include "windows/ram_search_dialog.h"
#include "windows/ram_watch_dialog.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QAbstractButton* Button(const QString& text) {
    // The :: is needed because this function hides the shared helper of the same name.
    return ::Button(*g_ramSearchWindow, text);
}

void Click(const QString& text) {
    Button(text)->click();
}

struct RamSearchWindow : testing::Test, Console {
    RamSearchWindow() {
        StartQt();
        BaseRAM.fill(0);
        DiscardWatches();
        // The search is global as well, so each test starts from a fresh one.
        g_ramSearch = {};
    }
    ~RamSearchWindow() override {
        delete g_ramSearchWindow;
        delete g_ramWatchWindow;
    }

    static void OpenWindow() {
        OpenRamSearch();
        QApplication::processEvents();
    }
    static QTableView& List() { return *g_ramSearchWindow->findChild<QTableView*>(); }
    static std::string Title() { return g_ramSearchWindow->windowTitle().toStdString(); }
    // When the address is no longer in the list, this is the row of the next one that is.
    static int Row(uint32_t address) { return g_ramSearch.FirstItemAtOrAfter(address); }
    static std::string Cell(uint32_t address, int column) {
        return List().model()->index(Row(address), column).data().toString().toStdString();
    }
    static void Select(uint32_t first, uint32_t last) {
        const QAbstractItemModel& rows = *List().model();
        // Adds to what is already selected, so calls add up. All four columns are covered because
        // selectedRows counts only rows that are selected in full.
        List().selectionModel()->select(
            QItemSelection(rows.index(Row(first), 0), rows.index(Row(last), 3)),
            QItemSelectionModel::Select);
    }
    static std::vector<uint32_t> Selected() {
        std::vector<uint32_t> addresses;
        for (const QModelIndex& row : List().selectionModel()->selectedRows())
            addresses.push_back(g_ramSearch.Item(row.row()).address);
        // The selection model promises no order, so the addresses are sorted before they are
        // compared.
        std::ranges::sort(addresses);
        return addresses;
    }
};

TEST_F(RamSearchWindow, ANewUserFindsTheShipsPosition) {
    ASSERT_TRUE(Open(CartridgePath("demo")));
    RunFrames(30);
    OpenWindow();
    EXPECT_EQ(Title(), " RAM Search - 32768 Possibilities (1 Region)");
    Click("Previous Value");
    Click("Unsigned");
    // Each move has the comparison that the horizontal position must meet: right raises it, left
    // lowers it, and no input or Up leaves it alone.
    const std::pair<uint8_t, const char*> moves[] = {{JoyBit::Right, "Greater Than"},
                                                     {0, "Equal To"},
                                                     {JoyBit::Left, "Less Than"},
                                                     {JoyBit::Up, "Equal To"}};
    for (const auto& [pad, comparison] : moves) {
        for (int frame = 0; frame < 8; ++frame) {
            // The pad is held for five of the eight frames and let go for the last three, before
            // the search is made.
            pads[0] = frame < 5 ? pad : 0;
            RunFrames();
            RamSearchFrameUpdate();
        }
        Click(comparison);
        Click("&Search");
    }
    EXPECT_LE(g_ramSearch.ItemCount(), 8);
    EXPECT_EQ(g_ramSearch.Item(0).address, kBaseRamAddress);
}

TEST_F(RamSearchWindow, EliminatingShowsHowFarItHasGotAndUndoesAndRedoes) {
    OpenWindow();
    std::vector<std::string> titles;
    QObject::connect(g_ramSearchWindow, &QWidget::windowTitleChanged,
                     [&](const QString& title) { titles.push_back(title.toStdString()); });
    EXPECT_FALSE(Button("Undo")->isEnabled());
    // Every second byte of the first 0x1000 is selected, 2048 rows, which leaves 32768 - 2048 =
    // 30720. The 2048 odd bytes between them each form a region, the last one joined to all the
    // memory after it.
    for (uint32_t address = 0x1F0000; address < 0x1F1000; address += 2)
        Select(address, address);
    Click("&Eliminate");
    ASSERT_GE(titles.size(), 3u);
    // The title counts up during the work, so the first change is a progress figure and the last
    // is the result.
    EXPECT_EQ(titles[0], " 25% ... 32768 Possibilities (1 Region)");
    EXPECT_EQ(titles.back(), " RAM Search - 30720 Possibilities (2048 Regions)");
    EXPECT_TRUE(List().selectionModel()->selection().isEmpty());

    Click("Undo");
    EXPECT_EQ(Title(), " RAM Search - 32768 Possibilities (1 Region)");
    Click("Redo");
    EXPECT_EQ(Title(), " RAM Search - 30720 Possibilities (2048 Regions)");
    Click("Undo");
    // Undo has already brought back the full list, so this reset has nothing to change and must
    // leave no step to undo.
    Click("&Reset");
    EXPECT_FALSE(Button("Undo")->isEnabled()) << "a reset that changes nothing";
}

TEST_F(RamSearchWindow, SizesKeepTheSelectionAndTheTopRow) {
    std::ranges::copy(Bytes{1, 2, 3, 4}, &BaseRAM[0x100]);
    OpenWindow();
    QAbstractButton* misaligned = Button("Check Misaligned");
    EXPECT_FALSE(misaligned->isEnabled());
    List().scrollTo(List().model()->index(0x100, 0), QAbstractItemView::PositionAtTop);
    // Four bytes, 11 to 14. As 2-byte items only 12 and 14 start inside them, so 10, which merely
    // contains 11, is not selected.
    Select(0x1F0011, 0x1F0014);

    Click("2 bytes");
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{0x1F0012, 0x1F0014}));
    // The row number halves with 2-byte items, so it is the address at the top that must stay.
    EXPECT_EQ(g_ramSearch.Item(List().rowAt(0)).address, 0x1F0100u);
    EXPECT_TRUE(misaligned->isEnabled());
    // The low byte comes first: 1 and 2 make 0x0201, which is 513. Likewise the four bytes from
    // 0x1F0101 on, 2, 3, 4 and 0, read 00040302.
    EXPECT_EQ(Cell(0x1F0100, 1), "513");

    Click("Check Misaligned");
    // The two selected items cover bytes 12 to 15, and each of these now starts an item of its
    // own.
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{0x1F0012, 0x1F0013, 0x1F0014, 0x1F0015}));
    Click("4 bytes");
    Click("Hexadecimal");
    EXPECT_EQ(Cell(0x1F0100, 1), "04030201");
    EXPECT_EQ(Cell(0x1F0101, 1), "00040302");
    Click("1 byte");
    EXPECT_FALSE(misaligned->isEnabled());
    EXPECT_EQ(Selected().size(), 4u);
}

TEST_F(RamSearchWindow, WatchHandsTheRowsToRamWatch) {
    OpenWindow();
    Select(0x1F0010, 0x1F0010);
    InNextDialog([](QWidget& prompt) {
        EXPECT_EQ(prompt.windowTitle(), "Input Prompt");
        QTest::keyClicks(prompt.findChild<QLineEdit*>(), "lives");
        QTest::keyClick(&prompt, Qt::Key_Return);
    });
    Click("&Watch");
    ASSERT_EQ(g_watches.size(), 1u);
    EXPECT_EQ(g_watches[0].notes, "lives");
    ASSERT_TRUE(g_ramWatchWindow) << "opened for the new watch";
    // Deleted so that the last check shows the second Watch opening the window again.
    delete g_ramWatchWindow;

    // Select only adds, so the first row has to be dropped here.
    List().clearSelection();
    Click("2 bytes");
    Click("Unsigned");
    // Three 2-byte rows, 20, 22 and 24, bring the watches from one to four. No answer is queued,
    // as several rows are handed over without a prompt.
    Select(0x1F0020, 0x1F0024);
    Click("&Watch");
    ASSERT_EQ(g_watches.size(), 4u);
    EXPECT_EQ(g_watches[3].address, 0x1F0024u);
    EXPECT_EQ(g_watches[3].size, 'w');
    EXPECT_EQ(g_watches[3].type, 'u');
    EXPECT_TRUE(g_ramWatchWindow);
}

TEST_F(RamSearchWindow, AutosearchStopsForBadOperandsAndAsksWhenOutOfResults) {
    OpenWindow();
    QAbstractButton* autosearch = Button("Autosearch");
    std::string said;
    Click("Specific Value:");
    AnswerNextBox(QMessageBox::Ok, &said);
    autosearch->click();
    // No value has been entered, so autosearch must refuse and turn itself off again.
    EXPECT_EQ(said, "Error: Invalid or out-of-bound entered value.");
    EXPECT_FALSE(autosearch->isChecked());

    // No item is at address 0.
    Click("Specific Address:");
    auto* address = qobject_cast<QLineEdit*>(g_ramSearchWindow->focusWidget());
    ASSERT_TRUE(address) << "the choice gives its box the focus";
    ASSERT_TRUE(address->isEnabled());
    QTest::keyClicks(address, "0");
    AnswerNextBox(QMessageBox::Ok, &said);
    autosearch->click();
    EXPECT_EQ(said, "Out of results.: Resetting search.");
    EXPECT_EQ(g_ramSearch.ItemCount(), 32768);

    // This update finds nothing and only leaves the title without a count; the question comes with
    // the next one, so its answer is queued in between.
    RamSearchFrameUpdate();
    EXPECT_EQ(Title(), " RAM Search");
    AnswerNextBox(QMessageBox::Ignore, &said);
    RamSearchFrameUpdate();
    EXPECT_TRUE(said.starts_with("Autosearch - out of results.: Choosing Retry")) << said;
    EXPECT_EQ(g_ramSearch.ItemCount(), 32768);
    said.clear();
    // Two updates, because the first would empty the list and only the second would ask.
    RamSearchFrameUpdate();
    RamSearchFrameUpdate();
    EXPECT_EQ(said, "") << "Ignore asks no more";

    // Autosearch turned off and on again forgets the Ignore, and Abort ends it.
    autosearch->click();
    AnswerNextBox(QMessageBox::Ok);
    // Turning it on searches at once and runs out of results again, which is the box answered by
    // Ok.
    autosearch->click();
    RamSearchFrameUpdate();
    AnswerNextBox(QMessageBox::Abort, &said);
    RamSearchFrameUpdate();
    EXPECT_TRUE(said.starts_with("Autosearch - out of results.: ")) << said;
    EXPECT_FALSE(autosearch->isChecked());
    EXPECT_EQ(g_ramSearch.ItemCount(), 32768);
}

} // namespace
