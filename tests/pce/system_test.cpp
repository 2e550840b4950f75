#include "pce/cpu.h"
#include "pce/memory.h"
#include "support/console.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

// Tells the two machines apart by their RAM: the console's 8 KiB are mirrored into the next bank.
bool RunsAsSuperGrafx() {
    PCE_Write(kBaseRamAddress, 0x5A);
    PCE_Write(kBaseRamAddress + 0x2000, 0xA5);
    return PCE_Read(kBaseRamAddress) == 0x5A;
}

TEST(System, TheFileNameOrTheCardItselfAsksForTheSuperGrafx) {
    Console console;
    Bytes darius = Console::CardWith({});
    std::ranges::copy(std::string_view("DARIUS Version 1.11b"), darius.begin());
    Bytes dariusWithHeader(512, 0);
    dariusWithHeader.insert(dariusWithHeader.end(), darius.begin(), darius.end());
    Bytes signatureInHeader(darius.begin(), darius.begin() + 512);
    const Bytes plain = Console::CardWith({});
    signatureInHeader.insert(signatureInHeader.end(), plain.begin(), plain.end());

    const struct {
        const char* name;
        Bytes image;
        bool superGrafx;
    } cases[] = {
        {"plain.pce", Console::CardWith({}), false},
        {"plain.sgx", Console::CardWith({}), true},
        {"PLAIN.SGX", Console::CardWith({}), true},
        {"darius.pce", darius, true},
        {"header.pce", dariusWithHeader, true},
        {"in-header.pce", signatureInHeader, false},
        {"plain-again.pce", Console::CardWith({}), false},
    };
    for (const auto& [name, image, superGrafx] : cases) {
        ASSERT_TRUE(console.Load(image, name)) << name;
        EXPECT_EQ(RunsAsSuperGrafx(), superGrafx) << name;
        EXPECT_EQ(PCE_BaseRamInUse().size(), superGrafx ? 0x8000u : 0x2000u) << name;
    }
    EXPECT_THAT(console.log, HasSubstr("SuperGfx:  Darius Plus\n"));
    EXPECT_THAT(console.log, HasSubstr("SuperGrafx Emulation Enabled.\n"));
}

TEST(System, ACopierHeaderIsSkippedExactlyWhenTheSizeSaysSo) {
    Console console;
    for (const size_t size : {0x40000, 0x40000 + 512}) {
        Bytes image(size, 0x11);
        image[0] = 0x22;
        image[512] = 0x33;
        ASSERT_TRUE(console.Load(image));
        EXPECT_EQ(PCE_Read(0), size & 512 ? 0x33 : 0x22) << size;
    }
}

TEST(System, AFileOfAnotherNameIsNoGameUnlessItIsMusic) {
    Console console;
    EXPECT_FALSE(console.Load(Console::CardWith({}), "game.bin"));
    EXPECT_EQ(ActiveSystem, nullptr);
    EXPECT_THAT(console.log, HasSubstr("failed\n"));
    PCE_PowerOn(); // with no game loaded, nothing to do

    EXPECT_FALSE(console.Load(Console::CardWith({}), "game.gz"));
    EXPECT_TRUE(console.Open(
        console.Write("music.bin", std::string_view("HESM\0\0\0\x40\0\0\0\0\0\0\0\0", 16))));
}

TEST(System, BaseRamIsMirroredOnTheConsoleOnly) {
    Console console;
    for (const auto& [name, mirrored] : {std::pair("game.pce", true), {"game.sgx", false}}) {
        ASSERT_TRUE(console.Load(Console::CardWith({}), name));
        PCE_Write(kBaseRamAddress + 7, 42);
        for (const int bank : {1, 2, 3})
            EXPECT_EQ(PCE_Read(kBaseRamAddress + bank * 0x2000 + 7) == 42, mirrored) << name;
    }
}

// The ports of the CPU and the PSG give nothing to a block transfer and keep their latch. Otherwise
// the PSG's range gives the latch, which a read of the joypad sets.
TEST(System, ABlockTransferReadsNothingFromTheCpusPorts) {
    Console console;
    ASSERT_TRUE(console.Load(Console::CardWith({
        0xA9, 0xFF, 0x53, 0x01,                   // LDA #$FF; TAM #1: the I/O page at $0000
        0xA9, 0xF8, 0x53, 0x02,                   // LDA #$F8; TAM #2: RAM at $2000
        0x73, 0x00, 0x10, 0x00, 0x20, 0x02, 0x00, // TII $1000, $2000, 2: the joypad
        0x73, 0x00, 0x0C, 0x02, 0x20, 0x02, 0x00, // TII $0C00, $2002, 2: the timer
        0x73, 0x02, 0x14, 0x04, 0x20, 0x02, 0x00, // TII $1402, $2004, 2: the interrupts
        0x73, 0x00, 0x08, 0x06, 0x20, 0x02, 0x00, // TII $0800, $2006, 2: the PSG
        0xAD, 0x00, 0x08, 0x8D, 0x08, 0x20,       // LDA $0800; STA $2008
        0xAD, 0x00, 0x10, 0x8D, 0x09, 0x20,       // LDA $1000; STA $2009
        0xAD, 0x00, 0x08, 0x8D, 0x0A, 0x20,       // LDA $0800; STA $200A
        0x80, 0xFE,                               // BRA *
    })));
    console.RunFrames();
    EXPECT_THAT(Bytes(BaseRAM.begin(), BaseRAM.begin() + 11),
                testing::ElementsAre(0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xBF, 0xBF));
}

TEST(System, APeekAtTheVideoChipsTakesNoTime) {
    Console console;
    ASSERT_TRUE(console.Load(Console::CardWith({})));
    for (const uint32_t address : {0x1FE000u, 0x1FE400u}) {
        const int32_t before = CpuState.timestamp;
        PCE_Peek(address);
        EXPECT_EQ(CpuState.timestamp, before);
        PCE_Read(address);
        EXPECT_GT(CpuState.timestamp, before);
    }
}

} // namespace
