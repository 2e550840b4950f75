/*
 * Checks the video chips at three levels: single register accesses, single drawn lines, and whole
 * frames with their interrupts and saved states. The fixture loads a program that waits in a loop
 * and sets the usual picture timing; tests then write the chips' ports or change the global chip
 * state directly. Line tests call the drawing functions without running a frame, and compare them
 * with a second, slow renderer that reads VRAM bit by bit. Colours pass through a palette cache
 * whose entries carry flags above the colour bits, and these flags decide how layers mix.
 */
#include "pce/video.h"

#include "pce/cpu.h"
#include "pce/memory.h"
#include "pce/vce.h"
#include "pce/vdc.h"
#include "pce/vdc_render.h"
#include "pce/vpc.h"
#include "support/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using Control = VdcChip::Control;
using Status = VdcChip::Status;

using namespace VdcRegister;

// These flags sit above the 24 bits of colour.
constexpr uint32_t kTransparent = 1 << 24, kInFront = 1 << 25, kSprite = 1 << 26;
constexpr uint32_t kSecondChip = 0x10;

// A console whose program only waits, with the usual 256 by 240 picture.
struct Video : testing::Test, Console {
    Video() { Start("game.pce"); }

    void Start(const char* name) {
        EXPECT_TRUE(Load(CardWith({0x80, 0xFE}), name));
        for (const uint32_t chip : {0u, kSecondChip}) {
            // HDR's low part 0x1F means 32 cells of 8 pixels, and VDR's 0xEF means 240 lines.
            Set(HSR, 0x0202, chip);
            Set(HDR, 0x031F, chip);
            Set(VSR, 0x0F02, chip);
            Set(VDR, 0x00EF, chip);
            Set(VCR, 0x0003, chip);
        }
    }

    // Selects the register, then writes its low and high byte. The high byte must come last, since
    // it completes a VRAM word and starts a DMA when LENR is written.
    static void Set(Register reg, uint16_t value, uint32_t chip = 0) {
        Video_VdcWrite(chip, reg);
        Video_VdcWrite(chip + 2, uint8_t(value));
        Video_VdcWrite(chip + 3, value >> 8);
    }

    // Ports 2 and 3 take the entry, 4 and 5 the colour. The write to port 5 also moves the chip on
    // to the next entry.
    static void SetColor(int entry, uint16_t color) {
        for (int reg = 2; const int value : {entry & 0xFF, entry >> 8, color & 0xFF, color >> 8})
            Video_VceWrite(reg++, value);
    }

    static bool Irq1() { return CpuState.IRQlow & Irq::Video; }
    uint32_t Pixel(int x, int row) const { return pixels[row * kSurfaceWidth + x]; }

    VdcChip& vdc = Video_VdcChips[0];
};

TEST_F(Video, ColourTable) {
    SetColor(0, 0x1FF);
    SetColor(16, 0x007);
    SetColor(1, 0x038);
    // Colour 0 of a background palette shows entry 0, so entry 16 comes out white in spite of its
    // own 0x007.
    EXPECT_EQ(Video_PaletteCache[16], 0xFCFCFC | kTransparent);
    EXPECT_EQ(Video_PaletteCache[256], kTransparent);
    EXPECT_EQ(Video_PaletteCache[1], 252u);
    // Bit 7 switches to grey. Full red, 252, becomes about 0.3 of itself in the three colour
    // bytes.
    Video_VceWrite(0, 0x80);
    EXPECT_EQ(Video_PaletteCache[1], 76u * 0x010101);

    Video_VceWrite(2, 16);
    EXPECT_EQ(Video_VceRead(4), 7);
    // A peek gives the high byte, with its unused bits set, and leaves the entry number alone. The
    // real read of port 5 advances it.
    EXPECT_EQ(PCE_Peek(0x1FE405), 0xFE);
    EXPECT_EQ(VceState.ctaddress, 16);
    Video_VceRead(5);
    EXPECT_EQ(VceState.ctaddress, 17);
}

TEST_F(Video, CustomColourMap) {
    SetColor(1, 2);
    Bytes map(1536);
    // The map has three bytes for each of the 512 colours, so byte 6 is the red of colour 2.
    map[6] = 200;
    ASSERT_TRUE(Video_LoadColorMap(Write("map", map)));
    PCE_SetPixelShifts(8, 16, 24);
    EXPECT_EQ(Video_PaletteCache[1], 200u << 8);
    // Colours now fill the upper 24 bits, so the flags move to the low byte.
    EXPECT_EQ(Video_PixelFlag, 1u);

    // A file of the wrong size is refused and also ends the use of the earlier map: colour 2 is
    // again blue 2 * 36 = 72.
    EXPECT_FALSE(Video_LoadColorMap(Write("map", Bytes(100))));
    PCE_SetPixelShifts(0, 8, 16);
    EXPECT_EQ(Video_PaletteCache[1], 72u << 16);
}

TEST_F(Video, DataPort) {
    // Bit 11 makes the address step 32. The second write falls on 0x8000 and is dropped, yet the
    // address still moves on to 0x8020.
    Set(CR, 1 << 11);
    Set(MAWR, 0x7FE0);
    Set(VramData, 0x1234);
    Set(VramData, 0x5678); // past the end
    EXPECT_EQ(vdc.MAWR, 0x8020);
    // The low byte 0x34 is plane 0 and the high byte 0x12 plane 1, leftmost pixel in bit 7. Bit 4
    // is set in both, which gives the 3.
    EXPECT_EQ(vdc.tile_cache[0x7FE][0], (VdcChip::TileRow{0, 0, 1, 3, 0, 1, 2, 0}));

    // Reads wrap where writes do not: 0xFFE0 gives the word at 0x7FE0. The next step leads to word
    // 0, where a wrapped write would have left 0x56 in the high byte.
    Set(MARR, 0xFFE0);
    Video_VdcWrite(0, VramData);
    EXPECT_EQ(Video_VdcRead(2), 0x34);
    EXPECT_EQ(Video_VdcRead(3), 0x12);
    EXPECT_EQ(Video_VdcRead(3), 0) << "the write past the end must not wrap";
}

TEST_F(Video, AWriteWaitsForTheVramDma) {
    for (int i = 0; i < 1000; ++i)
        Set(VramData, i + 1);
    Set(DCR, VdcChip::DmaControl::VramIrq | VdcChip::DmaControl::DestinationDown);
    Set(DESR, 0x4000);
    // Writing LENR asks for the copy of 999 + 1 words, but it has not begun when the next line
    // looks.
    Set(LENR, 999);
    EXPECT_EQ(vdc.VRAM[0x4000], 0);
    Set(MAWR, 0x4000 - 998);
    // This address is also a target of the copy, which would put 999 there. Finding 0xAAAA proves
    // that the copy was finished before the write.
    Set(VramData, 0xAAAA);
    EXPECT_EQ(vdc.VRAM[0x4000], 1);
    EXPECT_EQ(vdc.VRAM[0x4000 - 998], 0xAAAA);
    EXPECT_EQ(vdc.VRAM[0x4000 - 999], 1000);
    EXPECT_EQ(vdc.VRAM[0x4000 - 1000], 0);

    // The peek must leave the status and the interrupt line as they are; the read clears both.
    EXPECT_EQ(PCE_Peek(0x1FE000), Status::VramDmaEnd);
    EXPECT_TRUE(Irq1());
    EXPECT_EQ(Video_VdcRead(0), Status::VramDmaEnd);
    EXPECT_FALSE(Irq1());
}

TEST_F(Video, SpriteTableDmaStopsAtTheEndOfVram) {
    vdc.SAT.fill(7);
    Set(MAWR, 0x7FFF);
    Set(VramData, 0x1234);
    // From 0x7F80 just 128 words remain in VRAM, so the second half of the sprite table keeps its
    // old value.
    Set(SATB, 0x7F80);
    RunFrames(2);
    EXPECT_EQ(vdc.SAT[127], 0x1234);
    EXPECT_EQ(vdc.SAT[128], 7);
}

// The handler stores into the card's bank, where the test notes the time.
TEST_F(Video, InterruptsComeAtTheirCycle) {
    // Frames start on line 257, and the active display on line 17.
    const struct {
        // The raster counter starts at 64 on the first active line, so 64 + 10 is its eleventh
        // line and 63 does not come up. A cycle of -1 means that no interrupt is expected.
        uint16_t cr, dcr, rcr;
        int cycle;
    } kCases[] = {
        {Control::VBlankIrq, 0, 0, 61 + 2},
        {0, VdcChip::DmaControl::SatIrq | VdcChip::DmaControl::SatEveryFrame, 0, 2 * 455},
        {Control::RasterIrq, 0, 64 + 10, (5 + 17 + 10) * 455},
        {Control::RasterIrq, 0, 63, -1},
    };
    // It must be static because the handler is a plain function pointer, whose lambda cannot
    // capture.
    static int s_seen;
    for (const auto& [cr, dcr, rcr, cycle] : kCases) {
        // CSH, CLI, then wait. The handler is STA $E000, and waits too.
        Bytes card = CardWith({0xD4, 0x58, 0x80, 0xFE, 0x8D, 0x00, 0xE0, 0x80, 0xFE});
        // The IRQ1 vector points to 0xE004, the STA after the four bytes of the waiting program.
        // The handler does not return, so a case notes one interrupt.
        card[0x1FF8] = 0x04;
        card[0x1FF9] = 0xE0;
        ASSERT_TRUE(Load(card));
        Set(HSR, 0x0202), Set(HDR, 0x031F), Set(VSR, 0x0F02), Set(VDR, 0x00EF), Set(VCR, 3);
        PageWriteHandlers[0] = [](uint32_t, uint8_t) { s_seen = CpuState.timestamp; };
        // This frame brings the chip to a frame start before the interrupts are enabled, so the
        // times below count from there.
        RunFrames();
        Set(CR, cr), Set(DCR, dcr), Set(RCR, rcr);
        s_seen = -1;
        RunFrames();
        // Entry and store take 13 cycles, and the waiting loop 4 a turn.
        if (cycle < 0)
            EXPECT_EQ(s_seen, -1);
        else
            EXPECT_NEAR(s_seen, cycle + 13, 4);
    }
}

// The width is HDR's low seven bits plus one, times 8. 0x1F gives 256, centred in 288 from 16;
// 0x21 gives 272, which would start at 8 but is a known timing and starts at 12. 0x7F is wider
// than the line and is cut to it.
TEST_F(Video, TheWindowIsCentredButForKnownTimings) {
    const struct {
        int clock, hsr, hdr, start, end;
    } kCases[] = {
        {0, 0x0202, 0x031F, 16, 272}, {1, 0x0502, 0x062B, 24, 376}, {1, 0x0409, 0x042B, 20, 372},
        {0, 0x0202, 0x0321, 12, 284}, {0, 0x0202, 0x037F, 0, 288},  {2, 0x0502, 0x062B, 112, 464},
    };
    for (const auto& [clock, hsr, hdr, start, end] : kCases) {
        Video_VceWrite(0, clock);
        Set(HSR, hsr), Set(HDR, hdr);
        EXPECT_EQ(Video_CalcWindow(vdc).start, start);
        EXPECT_EQ(Video_CalcWindow(vdc).end, end);
    }
}

// One pixel at a time, straight from VRAM.
struct SlowRenderer {
    const VdcChip& vdc;

    // Words past the end of VRAM read as 0, which high sprite patterns need.
    int Bit(int word, int bit) const { return word < 0x8000 ? vdc.VRAM[word] >> bit & 1 : 0; }

    uint32_t Background(int x) const {
        // Width codes 0 to 3 mean 32, 64, 128 and 128 cells.
        const int width = 32 << std::min(vdc.MWR >> 4 & 3, 2), height = vdc.MWR & 0x40 ? 64 : 32;
        const int mapX = x + vdc.BG_XOffset, mapY = vdc.BG_YOffset;
        const int entry = vdc.VRAM[mapY / 8 % height * width + mapX / 8 % width];
        const int word = (entry & 0x7FF) * 16 + mapY % 8, bit = 7 - mapX % 8;
        int index = 0;
        // Planes 0 and 1 are the low and high bytes of a tile's first eight words, planes 2 and 3
        // those of the next eight.
        for (int plane = 0; plane < 4; ++plane)
            index |= Bit(word + plane / 2 * 8, bit + plane % 2 * 8) << plane;
        // In this mode just two planes are fetched, and bit 7 of MWR chooses the upper or lower
        // pair.
        if ((vdc.MWR & 3) == 3)
            index &= vdc.MWR & 0x80 ? 12 : 3;
        return Video_PaletteCache[(entry >> 12) * 16 + index];
    }

    // The frontmost sprite's pixel, or 0. `status` gets what the sprites there give cause for.
    uint32_t Sprites(int x, int& status) const {
        uint32_t front = 0;
        bool onSpriteZero = false;
        for (int sprite = 0, cells = 0; sprite < 64; ++sprite) {
            const uint16_t* entry = &vdc.SAT[4 * sprite];
            const int flags = entry[3], width = flags & 0x100 ? 32 : 16;
            const int height = 16 << std::min(flags >> 12 & 3, 2);
            // Sprite positions are offset by 32 across and 64 down, so x = 32 is the left edge of
            // the window.
            int u = x + 32 - (entry[1] & 0x3FF), v = int(vdc.RCRCount) + 64 - (entry[0] & 0x3FF);
            if (v < 0 || v >= height)
                continue;
            // Cells count towards the line's limit of 16 wherever the sprite lies across, so this
            // comes before the test of u. A 32-pixel sprite counts as two.
            const int cellsBefore = std::exchange(cells, cells + width / 16);
            if (cells > 16)
                status |= Status::Overflow;
            // With 15 cells used, a wide sprite still shows its left half. The test precedes the
            // flip because the limit goes by screen position.
            if (u < 0 || u >= width || cellsBefore + u / 16 >= 16)
                continue;
            u = flags & 0x800 ? width - 1 - u : u;
            v = flags & 0x8000 ? height - 1 - v : v;
            // Larger sprites ignore low pattern bits: a 32-pixel width clears bit 0, a height of
            // 32 bit 1, and 64 bits 1 and 2. The cell to the right is one further and the cell
            // below two.
            const int base = entry[2] >> 1 & 0x3FF & ~(width / 16 - 1) & ~(height / 8 - 2);
            const int word = (base + v / 16 * 2 + u / 16) * 64 + v % 16;
            const bool twoPlanes = (vdc.MWR & 12) == 4;
            const int firstPlane = twoPlanes && (entry[2] & 1) ? 2 : 0;
            int index = 0;
            for (int plane = 0; plane < (twoPlanes ? 2 : 4); ++plane)
                index |= Bit(word + (firstPlane + plane) * 16, 15 - u % 16) << plane;
            if (index && onSpriteZero)
                status |= Status::Collision;
            // The first opaque sprite stays in front. The kSprite flag keeps a black pixel from
            // looking like none.
            if (index && !front) {
                front = Video_PaletteCache[256 + (flags & 15) * 16 + index] | kSprite |
                        (flags & 0x80 ? kInFront : 0);
                onSpriteZero = sprite == 0;
            }
        }
        return front;
    }
};

TEST_F(Video, RandomLinesMatchAPixelByPixelRenderer) {
    std::mt19937 random(1);
    for (int entry = 0; entry < 512; ++entry)
        SetColor(entry, entry);
    // Combining two random numbers sets a quarter of the bits, so about a third of the four-plane
    // pixels are transparent and the layers get to mix.
    for (int word = 0; word < 0x8000; ++word)
        Set(VramData, random() & random());
    Set(CR, 0xC0 | Control::CollisionIrq | Control::OverflowIrq);

    // Indexed by the status itself, for the four combinations of collision and overflow.
    std::array<int, 4> statusSeen{};
    for (int round = 0; round < 300; ++round) {
        Video_VceWrite(0, random() % 3);
        Set(HDR, random() % 80), Set(MWR, random());
        vdc.BG_XOffset = random() % 1024;
        vdc.BG_YOffset = random() % 600;
        vdc.RCRCount = 40;
        for (int i = 0; i < 256; i += 4) {
            // Sprite 0 lies on the tested line in every round, as its offset stays below the
            // smallest height of 16. The others spread out as the rounds go on, so both crowded
            // and sparse lines occur.
            vdc.SAT[i] = 104 - random() % (i ? 40 + round : 16);
            vdc.SAT[i + 1] = random() % (round % 2 ? 1024 : 200);
            vdc.SAT[i + 2] = random() % 1200;
            vdc.SAT[i + 3] = random();
        }

        std::array<uint32_t, kSurfaceWidth> line{};
        // Hidden sprites must leave the line untouched but still raise the status. Reading it
        // afterwards clears it for the visible run.
        Video_DrawSpriteLine(vdc, line.data(), false);
        ASSERT_EQ(line, decltype(line){});
        const int hiddenStatus = Video_VdcRead(0);
        // Sprites are drawn second, because they mix by the flags the background leaves in the
        // line.
        Video_DrawBackgroundLine(vdc, line.data(), true);
        Video_DrawSpriteLine(vdc, line.data(), true);

        const auto [start, end] = Video_CalcWindow(vdc);
        const SlowRenderer slow{vdc};
        int status = 0;
        for (int x = 0; x < Video_LineWidths[VceState.dot_clock]; ++x) {
            // Pixels left of the window still count for the status, though they show the border.
            const uint32_t sprite = x < end ? slow.Sprites(x - start, status) : 0;
            uint32_t expected = Video_PaletteCache[256];
            if (x >= start && x < end) {
                expected = slow.Background(x - start);
                if (sprite && ((sprite & kInFront) || (expected & kTransparent)))
                    expected = sprite;
            }
            ASSERT_EQ(line[x], expected) << "round " << round << ", x " << x;
        }
        ASSERT_EQ(Video_VdcRead(0), status) << round;
        ASSERT_EQ(hiddenStatus, status) << round;
        ++statusSeen[status];
    }
    // Guards against rounds that missed one of the four combinations.
    EXPECT_EQ(std::ranges::count(statusSeen, 0), 0);
}

TEST_F(Video, AFrameHasItsBorderItsRectanglesAndItsHiddenLayers) {
    SetColor(0, 0x007);
    SetColor(256, 0x038);
    Set(CR, Control::BackgroundOn);
    RunFrames();
    // The picture starts at column 16 of row 3. The row above and the column before show the
    // border colour, entry 256.
    EXPECT_EQ(Pixel(16, 2), 252 | kTransparent);
    EXPECT_EQ(Pixel(15, 3), 252 | kTransparent);
    EXPECT_EQ(Pixel(16, 3), 252 << 16 | kTransparent);
    EXPECT_EQ(lineRects[241].w, 256);

    EXPECT_FALSE(PCE_FlipLayer(0));
    Video_VceWrite(0, 1);
    RunFrames(1, true);
    EXPECT_EQ(lineRects[0].w, -1);
    RunFrames();
    // A hidden background is green 0xFE, which the built-in colours cannot give: they end at 252.
    EXPECT_EQ(Pixel(100, 3), 0xFE00 | kTransparent);
    EXPECT_EQ(PCESystem.visibleRect.x, 21);
    EXPECT_EQ(PCESystem.visibleRect.w, 342);
}

TEST_F(Video, TheVpcChoosesByRegionAndOrder) {
    Start("game.sgx");
    constexpr uint32_t kTile = 1, kBackTile = 2, kBackSprite = 3 | kSprite,
                       kFrontSprite = 4 | kSprite;
    const struct {
        uint8_t nibble;
        uint32_t first, second, mixed;
    } kCases[] = {
        {0x3, kTile, kBackSprite, kTile},
        {0x3, kTransparent, kBackTile, kBackTile},
        {0x2, kTile, kBackTile, kBackTile},
        {0x0, kTile, kBackTile, kTransparent},
        {0x7, kTile, kBackSprite, kBackSprite},
        {0x7, kFrontSprite, kBackSprite, kFrontSprite},
        {0xB, kFrontSprite, kBackTile, kBackTile},
        {0xB, kFrontSprite, kTransparent, kFrontSprite},
        {0xB, kFrontSprite, kBackSprite, kFrontSprite},
    };
    for (const auto& [nibble, first, second, mixed] : kCases) {
        uint32_t out = 0;
        // The high half of register 9 holds for pixels outside both windows. Its low two bits
        // enable the chips and the upper two choose the order: 0x7 puts the second chip's sprites
        // over the first's tiles, 0xB puts the first's sprites behind the second's tiles.
        Video_VdcWrite(0x09, nibble << 4);
        Vpc_MixLine(&first, &second, &out, 1);
        EXPECT_EQ(out, mixed) << int(nibble);
    }

    const std::array<uint32_t, 3> first{1, 1, 1}, second{2, 2, 2};
    std::array<uint32_t, 3> out;
    Video_VdcWrite(0x08, 0x21), Video_VdcWrite(0x09, 0x10);
    // A window's width is its value less 64, so these cover one and two pixels. Pixel 0 is in both
    // and takes the nibble 1, pixel 1 is in the second alone and takes 2, and pixel 2 is in
    // neither and takes 1.
    Video_VdcWrite(0x0A, 65), Video_VdcWrite(0x0C, 66);
    Vpc_MixLine(first.data(), second.data(), out.data(), 3);
    EXPECT_EQ(out, (std::array<uint32_t, 3>{1, 2, 1}));
    // Two bits of this high byte are kept, and the first window now covers the line. Pixel 2 lies
    // in it alone, where the nibble 0 shows neither chip.
    Video_VdcWrite(0x0B, 0xFF);
    EXPECT_EQ(Video_VdcRead(0x0B), 3);
    Vpc_MixLine(first.data(), second.data(), out.data(), 3);
    EXPECT_EQ(out, (std::array<uint32_t, 3>{1, 1, kTransparent}));
}

TEST_F(Video, TheSuperGrafxChipsShareTheInterruptLine) {
    Start("game.sgx");
    Set(CR, Control::VBlankIrq);
    // Sends the ST instructions to the second chip, so the next two writes set its CR.
    Video_VdcWrite(0x0E, 1);
    Video_VdcWriteST(0, CR);
    Video_VdcWriteST(2, Control::VBlankIrq);
    RunFrames(2);
    EXPECT_EQ(Video_VdcRead(0), Status::VBlank);
    // Reading one chip clears its own status, but the line stays up until the other is read too.
    EXPECT_TRUE(Irq1());
    EXPECT_EQ(Video_VdcRead(kSecondChip), Status::VBlank);
    EXPECT_FALSE(Irq1());
}

TEST_F(Video, AnyRegisterValuesRunAndComeBackFromAState) {
    Start("game.sgx");
    std::mt19937 random(2);
    for (int frame = 0; frame < 60; ++frame) {
        for (int write = 0; write < 300; ++write)
            Video_VdcWrite(random(), frame == 0 ? 0xFF : random());
        if (frame % 10 == 0)
            Set(HSR, 0xFFFF), Set(HDR, 0xFFFF);
        Video_VceWrite(0, frame % 8);
        RunFrames();
        const Bytes state = SaveState();
        ASSERT_TRUE(LoadState(state));
        ASSERT_TRUE(SaveState() == state) << frame;
    }
}

TEST_F(Video, ALoadedStateDrawsFromItsOwnVram) {
    std::mt19937 random(3);
    // Sets the address back to 0 first, so a refill covers the same words.
    const auto fillVram = [&] {
        Set(MAWR, 0);
        for (int word = 0; word < 0x8000; ++word)
            Set(VramData, random());
    };
    fillVram();
    for (int i = 0; i < 256; i += 4) {
        vdc.SAT[i] = 104 - random() % 32;
        vdc.SAT[i + 1] = random() % 300;
        vdc.SAT[i + 2] = random();
        vdc.SAT[i + 3] = random();
    }
    Set(CR, Control::BackgroundOn | Control::SpritesOn);
    vdc.RCRCount = 40;
    const auto drawLine = [&] {
        std::array<uint32_t, kSurfaceWidth> line{};
        Video_DrawBackgroundLine(vdc, line.data(), true);
        Video_DrawSpriteLine(vdc, line.data(), true);
        return line;
    };
    for (const uint16_t width : {0x0000, 0x0084}) { // four planes, then two of the sprites'
        Set(MWR, width);
        const auto drawn = drawLine();
        const Bytes state = SaveState();
        fillVram();
        // If new VRAM drew the same line, the comparison after the load would prove nothing.
        ASSERT_NE(drawLine(), drawn);
        ASSERT_TRUE(LoadState(state));
        EXPECT_EQ(drawLine(), drawn) << width;
    }
}

TEST_F(Video, NoLoadedValueHangsOrOverruns) {
    Set(CR, 0xC0);
    RunFrames(2);
    const Bytes good = SaveState();
    for (const std::string name :
         {"dot clock", "color_table", "display_counter", "RCRCount", "BG_YOffset", "frame_counter",
          "VDS_cache", "VSW_cache", "VDW_cache", "VCR_cache", "VBlankFL_cache", "ContinuePoint",
          "line_leadin1", "counter", "waveform_index", "waveform", "dda"}) {
        // The NUL before the name keeps "counter" from matching the end of "display_counter". The
        // plain search is the fallback for a name that has no NUL before it.
        const size_t record = AsText(good).find('\0' + name + '\0');
        const size_t at = record != std::string::npos ? record + 1 : AsText(good).find(name + '\0');
        ASSERT_NE(at, std::string::npos) << name;
        for (const uint8_t fill : {0x00, 0x7F, 0x80, 0xFF}) {
            Bytes state = good;
            // A record is a 32-byte name, a 4-byte size and then the data, hence 32 and 36. The
            // fills give zero, -1 and extremes of either sign.
            std::fill_n(&state[at + 36], ReadLe32(&state[at + 32]), fill);
            ASSERT_TRUE(LoadState(state));
            RunFrames(3);
            // A frame is 262 lines of 455 cycles, about 734 stereo samples at 44100 Hz. The right
            // count shows that it kept its length.
            EXPECT_NEAR(samples.size() / 2, 44100.0 * 262 * 455 / 7159091, 1) << name;
        }
    }
}

} // namespace
