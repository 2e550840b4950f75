/*
 * Checks a hex view of BaseRAM, 32 KiB shown from 0x1F0000 in pages of 256 bytes: moving, typing
 * into cells and dumping to files. BaseRAM is shared by all tests, so the fixture clears it before
 * each one.
 */
#include "tools/memory_view.h"

#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct MemoryViewTest : testing::Test, Sandbox {
    MemoryViewTest() { BaseRAM.fill(0); }

    void Type(std::string_view text) {
        for (const char character : text)
            view.Type(character);
    }

    MemoryView view;
};

TEST_F(MemoryViewTest, GoStaysInsideTheRegion) {
    // The last full page starts at 0x1F7F00, which caps FFFFFFFF; 1f0123 drops to the start of its
    // 16-byte row.
    const std::pair<const char*, uint32_t> kCases[] = {
        {"", 0x1F0000}, {"FFFFFFFF", 0x1F7F00}, {"0", 0x1F0000}, {"1f0123", 0x1F0120}};
    for (const auto& [text, top] : kCases) {
        EXPECT_TRUE(view.Go(text));
        EXPECT_EQ(view.Top(), top);
    }
    for (const char* text : {"1F00G0", "-1", " 1", "0x10"})
        EXPECT_FALSE(view.Go(text));
    // Refused text leaves the view where the last good address put it.
    EXPECT_EQ(view.Top(), 0x1F0120u);
}

TEST_F(MemoryViewTest, ACellIsWrittenWithItsLastDigit) {
    view.SetMode(1);
    view.Select(1, 6);
    // The x is ignored, so two of the four digits are still open and memory is untouched. The full
    // 123A is stored low byte first.
    Type("1x2");
    EXPECT_EQ(view.Selected()->text, "12..");
    EXPECT_EQ(BaseRAM[0x11], 0);
    Type("3a");
    EXPECT_EQ(BaseRAM[0x10], 0x3A);
    EXPECT_EQ(BaseRAM[0x11], 0x12);
    EXPECT_EQ(view.Selected()->column, 11);

    view.ScrollTo(2);
    EXPECT_FALSE(view.Selected());
    for (const auto& [row, column] : {std::pair(0, 5), {0, 46}, {-1, 6}, {16, 6}}) {
        view.Select(row, column);
        EXPECT_FALSE(view.Selected());
    }
}

TEST_F(MemoryViewTest, TypingScrollsUntilTheLastCell) {
    view.Select(15, 49);
    Type("0102");
    EXPECT_EQ(view.Top(), 0x1F0010u);
    EXPECT_EQ(BaseRAM[0x100], 2);

    // At the end of RAM no row is left to scroll to, so 04 overwrites 03 in the last cell.
    view.Go("1F7FFF");
    view.Select(15, 49);
    Type("0304");
    EXPECT_EQ(view.Top(), 0x1F7F00u);
    EXPECT_EQ(BaseRAM.back(), 4);
}

TEST_F(MemoryViewTest, PagesAreAppendedAndTheWholeReplaces) {
    // The explicit length keeps the zero byte. As one four-byte cell, low byte first, 41 42 00 FF
    // reads FF004241.
    std::ranges::copy(std::string_view("AB\0\xFF", 4), BaseRAM.begin());
    view.SetMode(2);
    const std::string path = Path("dump");
    ASSERT_TRUE(view.AppendTextDump(path) && view.AppendTextDump(path));
    const std::string text = FileText(path);
    EXPECT_TRUE(text.starts_with(
        "001F0000\t\tFF004241 00000000 00000000 00000000 \t\t\tAB..............\n001F0010"));
    // Two appended pages of 16 rows each.
    EXPECT_EQ(std::ranges::count(text, '\n'), 32);

    ASSERT_TRUE(view.AppendRawDump(path));
    EXPECT_EQ(FileText(path).size(), text.size() + 256);
    ASSERT_TRUE(view.DumpAll(path));
    EXPECT_EQ(FileText(path).size(), 32768u);
    EXPECT_FALSE(view.AppendRawDump(Path("missing/dump")));
}

} // namespace
