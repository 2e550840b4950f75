#pragma once

#include <cstdint>

struct VdcChip;

// By dot clock: the pixels in a line, and how many at each end a television does not show.
inline constexpr int Video_LineWidths[] = {288, 384, 576};
inline constexpr int Video_XOffsets[] = {16, 21, 32};
inline constexpr int kWidestLine = 576;

inline bool Video_NoSpriteLimit = false;

// The pixels of a line that the chip displays; a whole number of tiles.
struct DisplayWindow {
    int start, end;
};
DisplayWindow Video_CalcWindow(const VdcChip& vdc);

// How far the chip's picture lies right of the centre at the current dot clock. The VPC follows
// only some of these shifts.
int Video_PictureShift(const VdcChip& vdc, bool forVpc);

// `line` needs room for a tile past the widest line.
void Video_DrawBackgroundLine(const VdcChip& vdc, uint32_t* line, bool shown);
// Sprites that are not shown still overflow and collide.
void Video_DrawSpriteLine(VdcChip& vdc, uint32_t* line, bool shown);
