/*
 * Turns the state of one video chip into the pixels of one line, in two passes over the same
 * buffer. The background pass writes palette colours from the decoded tiles and fills the borders
 * beside the window. The sprite pass has to come second, because a sprite without the front
 * attribute shows only where the pixel already there carries the transparent flag. It lists the
 * cells that cross the line, draws them back to front into a SpriteLayer and merges that into the
 * line. Since it can raise interrupts on the way, it has work to do even when nothing is shown.
 */
#include "pce/vdc_render.h"

#include "kelmaron/system.h"
#include "pce/vce.h"
#include "pce/vdc.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>

namespace {

using Control = VdcChip::Control;
using Status = VdcChip::Status;
using TileRow = VdcChip::TileRow;

// The fields of MWR.
enum MemoryWidth : uint16_t {
    TileAccess = 0x03,
    TwoPlaneTiles = 0x03,
    SpriteAccess = 0x0C,
    TwoPlaneSprites = 0x04,
    TallMap = 0x40,
    UpperPlanes = 0x80,
};

// Timings whose picture a television does not show centred.
struct OffCentreTiming {
    // The dot clock and all four timing fields must match exactly. The shift is in pixels and
    // moves the window to the right.
    int dotClock;
    HorizontalTiming timing;
    int shift;
    bool forVpc;
};
constexpr OffCentreTiming kOffCentreTimings[] = {
    {1, {.HSW = 2, .HDS = 5, .HDW = 0x2B, .HDE = 6}, 8, true},
    {1, {.HSW = 9, .HDS = 4, .HDW = 0x2B, .HDE = 4}, 4, false},
    {0, {.HSW = 2, .HDS = 2, .HDW = 0x21, .HDE = 3}, 4, true},
};

// Draws whole tiles, so up to seven pixels past the window.
template <uint8_t Planes>
void DrawTiles(const VdcChip& vdc, uint32_t* line, DisplayWindow window) {
    static constexpr unsigned kMapWidths[] = {32, 64, 128, 128};
    const unsigned mapWidth = kMapWidths[vdc.MWR >> 4 & 3];
    const unsigned mapHeight = vdc.MWR & TallMap ? 64 : 32;
    // The row wraps by masking, which works because the map's sides are powers of two. The largest
    // map ends at word 63 * 128 + 127 = 8191, so no scroll value reads past VRAM.
    const uint16_t* mapRow = &vdc.VRAM[(vdc.BG_YOffset / 8 & (mapHeight - 1)) * mapWidth];
    const unsigned y = vdc.BG_YOffset % 8;

    unsigned column = vdc.BG_XOffset / 8;
    const auto drawNextTile = [&](uint32_t* out) {
        const unsigned entry = mapRow[column++ & (mapWidth - 1)];
        // The top four bits of an entry choose a group of 16 colours and the low eleven the tile:
        // 0x3123 means tile 0x123 with the colours from 48 on.
        const uint32_t* palette = &Video_PaletteCache[entry >> 8 & 0xF0];
        const TileRow& row = vdc.tile_cache[entry & 0x7FF][y];
#pragma GCC unroll 8
        for (int x = 0; x < 8; ++x)
            out[x] = palette[row[x] & Planes];
    };

    uint32_t first[8];
    // The first tile goes through a buffer because the fine scroll cuts off its left part. An
    // offset of 13 starts in column 1, drops five pixels and copies three; whole tiles follow from
    // there.
    drawNextTile(first);
    uint32_t* out = std::copy(first + vdc.BG_XOffset % 8, first + 8, line + window.start);
    for (; out < line + window.end; out += 8)
        drawNextTile(out);
}

enum SpriteAttribute : uint16_t {
    Palette = 0x000F,
    InFront = 0x0080,
    Wide = 0x0100,
    FlipX = 0x0800,
    FlipY = 0x8000,
};

// Sprite positions count from outside the picture.
constexpr int kSpriteOriginX = 32;
constexpr int kSpriteOriginY = 64;
constexpr int kSprites = 64;
constexpr int kCellSize = 16; // sprites are made of square cells
constexpr unsigned kTallestSprite = 64;
constexpr int kCellWords = VdcChip::kSpriteCellWords;
constexpr size_t kCellsPerLine = 16;

// A cell that the current line crosses.
struct SpriteCell {
    int x;
    uint16_t attributes;
    uint16_t address; // of the row's first plane
    bool ofSpriteZero;
};
using CellList = std::array<SpriteCell, 2 * kSprites>;

// Lists the line's cells, front to back.
std::span<const SpriteCell> EvaluateSprites(VdcChip& vdc, CellList& cells) {
    static constexpr unsigned kHeights[] = {16, 32, 64, 64};
    static constexpr unsigned kPatternMasks[] = {0x3FF, 0x3FD, 0x3F9, 0x3F9};
    // Both this line and the table's positions count from 64 lines above the display, so a sprite
    // at 64 begins on its first line.
    const uint32_t line = vdc.RCRCount + kSpriteOriginY;

    size_t count = 0;
    for (int sprite = 0; sprite < kSprites; ++sprite) {
        const uint16_t* entry = &vdc.SAT[sprite * 4];
        // The subtraction is unsigned, so a sprite that starts below this line wraps to a huge
        // row, and the one comparison rejects sprites both above and below.
        unsigned row = line - (entry[0] & 0x3FF);
        if (row >= kTallestSprite) // most are, and need not be looked at
            continue;
        const uint16_t attributes = entry[3];
        const unsigned size = attributes >> 12 & 3;
        if (row >= kHeights[size])
            continue;
        if (attributes & FlipY)
            row = kHeights[size] - 1 - row;

        // The mask clears the pattern bits that the row then supplies, so tall sprites start at an
        // aligned pattern. Row 37 of a 64-line sprite lies in its third cell down and adds 2 * 2 =
        // 4.
        const unsigned pattern = (entry[2] >> 1 & kPatternMasks[size]) | row / kCellSize * 2;
        // In two-plane mode the lowest pattern bit, otherwise dropped, chooses the planes. It
        // becomes 32 words in the address, which DecodeCell turns back into a plane number.
        const bool upperPlanes = (vdc.MWR & SpriteAccess) == TwoPlaneSprites && (entry[2] & 1);
        const unsigned offset = row % kCellSize + (upperPlanes ? kCellWords / 2 : 0);
        const bool wide = attributes & Wide;
        for (int half = 0; half <= wide; ++half) {
            // A wide sprite takes two places, so the limit can cut it in half. Without the limit
            // the count moves past 16 and this test fails from then on, so the overflow is raised
            // once a line at most. The list has room for two cells of each sprite.
            if (count == kCellsPerLine) {
                if (vdc.CR & Control::OverflowIrq)
                    Vdc_RaiseInterrupt(vdc, Status::Overflow);
                if (!Video_NoSpriteLimit)
                    return std::span(cells).first(count);
            }
            // Wide sprites use an even and odd pair of cells, and a flip swaps them: pattern 7
            // with FlipX puts cell 7 on the left and cell 6 on the right.
            const unsigned cell =
                wide ? (pattern & ~1) | (half ^ bool(attributes & FlipX)) : pattern;
            cells[count++] = {(entry[1] & 0x3FF) + half * kCellSize, attributes,
                              uint16_t(cell * kCellWords + offset), sprite == 0};
        }
    }
    return std::span(cells).first(count);
}

// Swaps neighbouring bytes, then pairs, then the two halves: 01234567 becomes 10325476, 32107654
// and 76543210.
uint64_t ReverseBytes(uint64_t bytes) {
    bytes = (bytes & 0x00FF00FF00FF00FF) << 8 | (bytes >> 8 & 0x00FF00FF00FF00FF);
    bytes = (bytes & 0x0000FFFF0000FFFF) << 16 | (bytes >> 16 & 0x0000FFFF0000FFFF);
    return std::rotl(bytes, 32);
}

// The colour indices of a cell's row, left to right.
std::array<uint8_t, kCellSize> DecodeCell(const VdcChip& vdc, const SpriteCell& cell) {
    constexpr uint64_t kTwoPlanes = 0x0303030303030303;
    std::array<uint64_t, 2> halves{};
    // The ten-bit cell number reaches twice as far as VRAM. Cells beyond its end keep the zeros
    // and so are transparent.
    if (cell.address < VdcChip::kVramWords) {
        const unsigned index = cell.address / kCellWords, row = cell.address % kCellSize;
        halves = std::bit_cast<std::array<uint64_t, 2>>(vdc.sprite_cache[index][row]);
        if ((vdc.MWR & SpriteAccess) == TwoPlaneSprites) {
            const int firstPlane = cell.address % kCellWords >= kCellWords / 2 ? 2 : 0;
            // The shift also moves the low bits of each neighbouring byte into the top of this
            // one; the mask removes them.
            halves = {halves[0] >> firstPlane & kTwoPlanes, halves[1] >> firstPlane & kTwoPlanes};
        }
    }
    // Each half is reversed and the halves trade places, as ReverseBytes covers only eight pixels.
    if (cell.attributes & FlipX)
        halves = {ReverseBytes(halves[1]), ReverseBytes(halves[0])};
    return std::bit_cast<std::array<uint8_t, kCellSize>>(halves);
}

// The sprites of a line before they meet the background, a byte for each pixel in two planes so
// that a cell is drawn with a few vector operations. Positions are those of the sprite table, and
// the margins take the cells that hang over the ends of the line, which therefore need no clipping.
struct SpriteLayer {
    static constexpr int kSize = kSpriteOriginX + kWidestLine + kCellSize;

    // Clears only what the cells of a window this wide can reach, which is often half of it.
    explicit SpriteLayer(int width) {
        // Bytes past this reach stay uninitialised. Video_DrawSpriteLine skips cells that start at
        // or beyond the window's right end, so the last one drawn ends inside the reach. A window
        // of 256 pixels clears 304 of the 624 bytes.
        const int reach = kSpriteOriginX + width + kCellSize;
        std::fill_n(color.begin(), reach, 0);
        std::fill_n(inFront.begin(), reach, 0);
    }

    std::array<uint8_t, kSize> color; // in the sprites' half of the table; 0 where there is none
    std::array<uint8_t, kSize> inFront;
};

void DrawCell(SpriteLayer& layer, const SpriteCell& cell,
              const std::array<uint8_t, kCellSize>& indices) {
    const uint8_t palette = (cell.attributes & Palette) * 16;
    const uint8_t inFront = cell.attributes & InFront;
    uint8_t* colors = &layer.color[cell.x];
    uint8_t* fronts = &layer.inFront[cell.x];
    for (int x = 0; x < kCellSize; ++x) {
        // A mask instead of a branch keeps the loop fit for vector operations. An opaque pixel
        // replaces both planes, so a front sprite that lies behind the background still hides the
        // sprites behind itself.
        const uint8_t opaque = indices[x] ? 0xFF : 0;
        colors[x] = (colors[x] & ~opaque) | ((palette | indices[x]) & opaque);
        fronts[x] = (fronts[x] & ~opaque) | (inFront & opaque);
    }
}

// Sprites collide anywhere between the start of the line and the end of the window.
bool Collides(const SpriteLayer& layer, const SpriteCell& cell,
              const std::array<uint8_t, kCellSize>& indices, DisplayWindow window) {
    for (int x = 0; x < kCellSize; ++x) {
        // Position 32 in the table is the window's first pixel. With a window that starts at 16, a
        // cell at 20 begins at pixel 4 of the line and can still collide in the border.
        const int pixel = cell.x + x - kSpriteOriginX + window.start;
        if (indices[x] && layer.color[cell.x + x] && pixel >= 0 && pixel < window.end)
            return true;
    }
    return false;
}

// `picture` is the first pixel of the window.
void ComposeSprites(const SpriteLayer& layer, uint32_t* picture, int width) {
    const PixelFlags flags;
    const uint32_t* palette = &Video_PaletteCache[kSpriteColors];
    for (int group = 0; group < width; group += 8) {
        const uint8_t* colors = &layer.color[kSpriteOriginX + group];
        const uint8_t* fronts = &layer.inFront[kSpriteOriginX + group];
        uint64_t anySprite;
        // Tests eight pixels at once, since much of a line has no sprites. The window is a whole
        // number of tiles, so the groups never run past its end.
        std::memcpy(&anySprite, colors, sizeof anySprite);
        if (!anySprite)
            continue;
        uint32_t* out = picture + group;
#pragma GCC unroll 8
        for (int x = 0; x < 8; ++x) {
            // This flag is set only together with an opaque colour, so the colour needs no test of
            // its own here.
            if (fronts[x])
                out[x] = palette[colors[x]] | (flags.sprite | flags.inFront);
            else if (colors[x] && (out[x] & flags.transparent))
                out[x] = palette[colors[x]] | flags.sprite;
        }
    }
}

} // namespace

int Video_PictureShift(const VdcChip& vdc, bool forVpc) {
    for (const OffCentreTiming& known : kOffCentreTimings) {
        // The window asks with forVpc false and gets each known shift; with forVpc true only the
        // marked timings count.
        if (known.dotClock == VceState.dot_clock && known.timing == HorizontalTimingOf(vdc))
            return known.forVpc || !forVpc ? known.shift : 0;
    }
    return 0;
}

DisplayWindow Video_CalcWindow(const VdcChip& vdc) {
    const int lineWidth = Video_LineWidths[VceState.dot_clock];
    // HDW holds one tile less than the width: 0x1F gives 256 pixels, which at dot clock 0 start at
    // (288 - 256) / 2 = 16. A wider setting is cut to the line.
    const int width = std::min((HorizontalTimingOf(vdc).HDW + 1) * 8, lineWidth);
    const int start = (lineWidth - width) / 2 + Video_PictureShift(vdc, false);
    return {start, start + width};
}

void Video_DrawBackgroundLine(const VdcChip& vdc, uint32_t* line, bool shown) {
    const DisplayWindow window = Video_CalcWindow(vdc);
    const uint32_t border = Video_PaletteCache[kSpriteColors];
    if (!shown) {
        // A hidden background becomes plain green but stays transparent, so that the sprites
        // behind it can be seen.
        const uint32_t green = 0xFE << PixelShifts.green;
        std::fill(line + window.start, line + window.end, green | PixelFlags().transparent);
        return;
    }
    if (!(vdc.CR & Control::BackgroundOn)) {
        const uint32_t backdrop = vdc.CR & Control::SpritesOn ? border : Video_PaletteCache[0];
        std::fill_n(line, kWidestLine, backdrop);
        return;
    }

    if ((vdc.MWR & TileAccess) != TwoPlaneTiles)
        DrawTiles<0xFF>(vdc, line, window);
    else if (vdc.MWR & UpperPlanes)
        DrawTiles<0b1100>(vdc, line, window);
    else
        DrawTiles<0b0011>(vdc, line, window);
    // The borders come after the tiles because the right one covers the pixels that the last tile
    // drew past the window.
    std::fill(line, line + window.start, border);
    std::fill(line + window.end, line + Video_LineWidths[VceState.dot_clock], border);
}

void Video_DrawSpriteLine(VdcChip& vdc, uint32_t* line, bool shown) {
    // Hidden sprites matter only for the interrupts that they may raise.
    if (!shown && !(vdc.CR & (Control::OverflowIrq | Control::CollisionIrq)))
        return;
    CellList list;
    // The evaluation itself raises the overflow interrupt, so it has to run before the exits
    // below.
    const auto cells = EvaluateSprites(vdc, list);
    if (cells.empty())
        return;
    // The list follows the order of the sprite table, so if sprite zero is on the line its cell
    // comes first.
    const bool mayCollide = cells[0].ofSpriteZero && (vdc.CR & Control::CollisionIrq);
    if (!shown && !mayCollide)
        return;

    const DisplayWindow window = Video_CalcWindow(vdc);
    const int width = window.end - window.start;
    SpriteLayer layer(width);
    // Going backwards lets front cells overwrite those behind. Sprite zero comes last, when the
    // layer holds all the sprites it could touch.
    for (auto cell = cells.rbegin(); cell != cells.rend(); ++cell) {
        if (cell->x >= kSpriteOriginX + width)
            continue;
        const auto indices = DecodeCell(vdc, *cell);
        // The test must precede the drawing of the same cell, or the sprite would collide with
        // itself. The two cells of a wide sprite lie side by side and do not overlap.
        if (mayCollide && cell->ofSpriteZero && Collides(layer, *cell, indices, window))
            Vdc_RaiseInterrupt(vdc, Status::Collision);
        DrawCell(layer, *cell, indices);
    }
    if (shown)
        ComposeSprites(layer, line + window.start, width);
}
