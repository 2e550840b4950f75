/*
 * Checks what a cartridge puts on the bus and what outlives it: the mapping of ROM pages, backup
 * RAM and its file, Populous's own RAM, an Arcade Card port and the multitap. The tests load an
 * image from memory or open a file, then access physical addresses directly, built from a bank
 * number shifted by kBankShift. Saved RAM reaches its file when the game is unloaded or another is
 * opened, so those tests open the same game again to see what was kept.
 */
#include "kelmaron/file_names.h"
#include "pce/memory.h"
#include "support/cd_console.h"
#include "support/file_size_limit.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace {

constexpr uint32_t kBackupRam = 0xF7 << kBankShift;

TEST(Card, MirrorsAndMapsItsPages) {
    Console console;
    // Three pages simply repeat, so bank 4 shows page 1. With 48 pages the upper half of the banks
    // repeats the last 16, so bank 0x50 shows page 0x20.
    const struct {
        int pages, bank, page;
    } cases[] = {{3, 4, 1},        {48, 0x20, 0},    {48, 0x50, 0x20}, {64, 0x3F, 0x3F},
                 {64, 0x60, 0x20}, {32, 0x61, 0x01}, {256, 0x40, 0x40}};
    for (const auto& [pages, bank, page] : cases) {
        // If the 512 bytes were not dropped, the pages would be shifted and the first bank would
        // begin with 0xEE.
        Bytes image(512, 0xEE); // a copier's header
        for (int number = 0; number < pages; ++number)
            image.resize(image.size() + 0x2000, uint8_t(number));
        ASSERT_TRUE(console.Load(image));
        EXPECT_EQ(PCE_Read(bank << kBankShift), page) << pages;
    }
    // The value is 0, so the choice lies in the address: its low bits, 2, put page 0x40 + 2 * 0x40
    // = 0xC0 at bank 0x40.
    PCE_Write(0x1FF2, 0); // the mapper of the last
    EXPECT_EQ(PCE_Read(0x40 << kBankShift), 0xC0);
}

TEST(Card, RefusesAnEmptyImageAndRunsATinyOne) {
    Console console;
    EXPECT_FALSE(console.Load({}));
    EXPECT_EQ(KLRN_TakeLastError(), "The ROM image is empty.");
    // A header with nothing behind it counts as empty too.
    EXPECT_FALSE(console.Load(Bytes(512)));
    ASSERT_TRUE(console.Load({'H'}));
    console.RunFrames(2);
    // The rest of the page is filled with 0xFF, which the CPU has just run through without harm to
    // the console.
    EXPECT_EQ(PCE_Read(1), 0xFF);
}

TEST(Card, BackupRamIsKeptAndAFailureToKeepItIsShown) {
    Console console;
    // This is the first byte past the 100 that the limit below lets through, so a file cut short
    // there would lose it.
    constexpr uint32_t kByte = kBackupRam + 100;
    const std::string game = console.Write("game.pce", Console::CardWith({}));
    ASSERT_TRUE(console.Open(game));
    PCE_Write(kByte, 42);
    // Opening the game again first saves the RAM of the running one.
    ASSERT_TRUE(console.Open(game));
    EXPECT_EQ(PCE_Read(kByte), 42);

    PCE_Write(kByte, 43);
    (FileSizeLimit(100), KLRN_UnloadGame());
    // The failed save is reported once, and the file from before it stays whole, so 42 comes back
    // and not 43.
    EXPECT_EQ(console.shown.size(), 1u);
    ASSERT_TRUE(console.Open(game));
    EXPECT_EQ(PCE_Read(kByte), 42);
}

TEST(Card, OnlyAWrittenBackupRamReachesItsFile) {
    Console console;
    constexpr uint32_t kHeaderEnd = kBackupRam + 8;
    const std::string game = console.Write("game.pce", Console::CardWith({}));
    const auto saveFile = [] { return KLRN_BuildFileName(FileKind::SaveRam, 0, "sav"); };
    ASSERT_TRUE(console.Open(game));
    const std::string path = saveFile();
    // The contents decide, not the fact of a write: once the old value is back there is nothing to
    // save.
    PCE_Write(kHeaderEnd, 1);
    PCE_Write(kHeaderEnd, 0); // formatted as it was
    KLRN_UnloadGame();
    EXPECT_FALSE(std::filesystem::exists(path));

    ASSERT_TRUE(console.Open(game));
    PCE_Write(kHeaderEnd + 2039, 7); // the last byte
    KLRN_UnloadGame();
    EXPECT_EQ(FileText(path).size(), 2048u);
    EXPECT_EQ(FileText(path).substr(0, 4), "HUBM");
    EXPECT_THAT(console.log, testing::HasSubstr("bram dump\n"));
}

// Populous keeps 32 KiB in banks 0x40 to 0x43 in place of the backup RAM.
TEST(Card, PopulousHasItsOwnRamAndKeepsIt) {
    Console console;
    Bytes image = Console::CardWith({});
    std::ranges::copy(std::string_view("POPULOUS"), image.begin() + 0x1F26);
    const std::string game = console.Write("god.pce", image);
    constexpr uint32_t kRam = 0x40 << kBankShift;
    ASSERT_TRUE(console.Open(game));
    EXPECT_THAT(console.log, testing::HasSubstr("Populous\n"));
    EXPECT_EQ(PCE_Read(kRam), 0xFF);
    PCE_Write(kRam + 0x7FFF, 9);
    // The write must be lost, and must not land in the game's own RAM either.
    PCE_Write(kBackupRam, 'X'); // no backup RAM there
    EXPECT_EQ(PCE_Read(kBackupRam), 0xFF);
    EXPECT_EQ(PCE_Read(kRam + 0x7FFF), 9);
    EXPECT_EQ(PCE_Read(0x44 << kBankShift), 0); // the card's ROM again

    ASSERT_TRUE(console.Open(game));
    EXPECT_EQ(PCE_Read(kRam + 0x7FFF), 9);
    EXPECT_EQ(FileText(KLRN_BuildFileName(FileKind::SaveRam, 0, "sav")).size(), 0x8000u);
}

TEST(ArcadeCard, APortStepsThroughItsRamButNotWhenPeeked) {
    CdConsole console;
    ASSERT_TRUE(console.Boot());
    constexpr uint32_t kPort = 0x1FFA10, kData = 0x41 << kBankShift;
    // The step of 1 makes the two writes below land side by side, and clearing the low byte of the
    // base goes back to the first.
    PCE_Write(kPort + 7, 1);
    PCE_Write(kPort + 9, 0x11);
    PCE_Write(kData, 5);
    PCE_Write(kData, 6);
    PCE_Write(kPort + 2, 0);
    PCE_PeekMode = true;
    EXPECT_EQ(PCE_Read(kData), 5);
    PCE_PeekMode = false;
    EXPECT_EQ(PCE_Read(kData), 5);
    // The register and bank 0x41 share one pointer, so this read finds the byte after the one just
    // taken.
    EXPECT_EQ(PCE_Read(kPort), 6);
}

TEST(Multitap, StepsThroughFivePads) {
    Console console;
    ASSERT_TRUE(console.Load(Console::CardWith({0x80, 0xFE})));
    // Both halves of each pad are alike, so the select line, which picks the half, does not change
    // the expected value. Pressed buttons read as 0: 0x11 gives 0xBE.
    console.pads = {0x11, 0x22, 0x44, 0x88, 0x00};
    console.RunFrames();
    constexpr uint32_t kPort = 0x1FF000;
    PCE_Write(kPort, 1);
    // The reset ends with select already high, so the first write of 1 below is no new rise and
    // the first pad is read, not the second. After five pads the low bits read 0.
    PCE_Write(kPort, 3);
    for (const int expected : {0xBE, 0xBD, 0xBB, 0xB7, 0xBF, 0xB0}) {
        for (const int select : {1, 0}) {
            PCE_Write(kPort, select);
            EXPECT_EQ(PCE_Read(kPort), expected);
        }
    }
}

} // namespace
