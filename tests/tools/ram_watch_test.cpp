/*
 * Checks the list of watches: how values are formatted, how typed addresses are read, what may be
 * added, and how lists and recent paths go to files and back. The functions share the global list,
 * its modified flag, its file path and the recent files, so the fixture clears them before each
 * test.
 */
#include "tools/ram_watch.h"

#include "pce/card.h"
#include "pce/memory.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct RamWatch : testing::Test, Sandbox {
    RamWatch() {
        DiscardWatches();
        g_recentWatchFiles = {};
    }
};

TEST_F(RamWatch, ValuesAreLittleEndianAndEndWithTheirMemory) {
    // These are the last four bytes of base RAM, from 0x1F7FFC. As a double word they are
    // 0x8001FFFE, or -2147352578 when signed; an item that starts at the last byte reads zeros
    // after it.
    std::ranges::copy(Bytes{0xFE, 0xFF, 0x01, 0x80}, BaseRAM.end() - 4);
    CDRAM = {0x34, 0x12};
    const std::pair<WatchEntry, const char*> kCases[] = {
        {{0x1F7FFC, 'b', 's'}, "-2"},          {{0x1F7FFC, 'w', 'u'}, "65534"},
        {{0x1F7FFC, 'd', 's'}, "-2147352578"}, {{0x1F7FFF, 'd', 'h'}, "00000080"},
        {{0x0D0000, 'w', 'h'}, "1234"},        {{0xFFFFFFFF, 'd', 'u'}, "0"},
        {{0x1F7FFC, 'S', 'S'}, "00"},
    };
    for (const auto& [watch, text] : kCases) {
        ASSERT_TRUE(AddWatch(watch));
        EXPECT_EQ(FormatWatchValue(g_watches.back()), text);
    }
    CDRAM.clear();
}

TEST_F(RamWatch, TypedAddresses) {
    EXPECT_EQ(ParseWatchAddress("1f0o1O"), 0x1F0010u);
    EXPECT_EQ(ParseWatchAddress("FF1F0010"), 0x1F0010u);
    EXPECT_EQ(ParseWatchAddress("123456789A"), 0x23456789u);
    EXPECT_EQ(ParseWatchAddress("?"), 0u);
}

TEST_F(RamWatch, OnlySeparatorsRepeatAndTheListFillsUp) {
    EXPECT_TRUE(AddWatch({1, 'b', 's'}));
    EXPECT_FALSE(AddWatch({1, 'b', 's', "again"}));
    EXPECT_TRUE(AddWatch({1, 'w', 's'}));
    // Separators are never refused as duplicates, so only a full list ends the loop.
    while (AddWatchSeparator()) {
    }
    EXPECT_EQ(g_watches.size(), 256u);
}

TEST_F(RamWatch, TheFileByteForByte) {
    // The old content is longer than the new, so any of it left behind would show in the
    // comparison.
    const std::string path = Write("list.wch", std::string(500, 'x'));
    AddWatch({0x1F0010, 'w', 'h', "100%\tlives"});
    AddWatchSeparator();
    EXPECT_FALSE(WriteWatchFile(Path("missing/list.wch")));
    EXPECT_TRUE(g_watchesModified);
    EXPECT_EQ(g_watchFilePath, "");

    ASSERT_TRUE(WriteWatchFile(path));
    EXPECT_FALSE(g_watchesModified);
    // A tab separates fields, so the one in the notes is written as a space.
    EXPECT_EQ(FileText(path), "\n2\n00000\t001F0010\tw\th\t0\t100% lives\n"
                              "00001\t00000000\tS\tS\t0\t----------------------------\n");
}

TEST_F(RamWatch, BadLinesAreSkippedAndAnAppendedListIsModified) {
    const std::string path = Write("a.wch", "junk\n99999999999999999999 watches\n\n"
                                            "00000\t001F0010\tb\th\t1\tlives\r\n"
                                            "00001\t001F0011\tq\th\t0\tbad size\n"
                                            "00002\t001F0012\tb\tS\t0\tbad type\n"
                                            "nonsense\n"
                                            "00003 001F0013 d u 0");
    ASSERT_TRUE(ReadWatchFile(path));
    ASSERT_EQ(g_watches.size(), 2u);
    EXPECT_EQ(g_watches[0].notes, "lives");
    EXPECT_EQ(g_watches[1].address, 0x1F0013u);
    EXPECT_EQ(g_watches[1].notes, "");
    EXPECT_FALSE(g_watchesModified);

    // Reading adds to the two watches already there. The count line says 1, so the second entry is
    // not taken and the total is 3.
    ASSERT_TRUE(ReadWatchFile(Write("b.wch", "\n1\n0\t1\tb\tu\t0\t\n1\t2\tb\tu\t0\t\n")));
    EXPECT_EQ(g_watches.size(), 3u);
    EXPECT_TRUE(g_watchesModified);
}

TEST_F(RamWatch, RecentFilesKeepTheirOrderThroughTheIniFile) {
    // Adding c again moves it to the front: c, f, e, d, b. Dropping it puts f first and leaves the
    // second place empty.
    for (const char* path : {"a", "b", "c", "d", "e", "f", "c"})
        AddRecentWatchFile(path);
    DropFirstRecentWatchFile();
    SaveWatchSettings();
    g_recentWatchFiles = {};
    LoadWatchSettings();
    EXPECT_EQ(g_recentWatchFiles, (std::array<std::string, 5>{"f", "", "e", "d", "b"}));
    EXPECT_NE(FileText(IniFilePath).find("Recent Watch 3=e"), std::string::npos);
}

} // namespace
