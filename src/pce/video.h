#pragma once

#include "kelmaron/system.h"

#include <cstdint>
#include <numeric>

struct StateBuffer;

// The video chips as the rest of the console sees them: the colour encoder (VCE), one display
// controller (VDC) and, in a SuperGrafx, a second one and the priority controller (VPC).

// A line lasts 455 cycles of the master clock, which runs at 315 / 44 MHz, and a frame has 262
// lines, or 263 when the colour encoder asks for one more.
inline constexpr int Video_CyclesPerLine = 455;
inline constexpr int Video_LinesPerFrame = 262;

constexpr Fraction Video_FrameTime(int lines) {
    constexpr int64_t kClockCycles = 315'000'000, kClockSeconds = 44;
    const int64_t cycles = int64_t(lines) * Video_CyclesPerLine * kClockSeconds;
    const int64_t common = std::gcd(cycles, kClockCycles);
    return {int32_t(cycles / common), int32_t(kClockCycles / common)};
}

// 0 while no game is loaded.
inline int Video_VdcCount = 0;

inline bool Video_IsSuperGrafx() {
    return Video_VdcCount == 2;
}

// The layers that the user wants to see: bit 0 the first VDC's background, bit 1 its sprites, bits
// 2 and 3 the same for the second. Hiding a layer never changes what the game does.
inline uint32_t Video_LayerMask = ~0u;

// Gives new chips, which remember nothing of an earlier game.
void Video_Init(bool superGrafx);
void Video_Close();
void Video_Power();
bool Video_TransferState(StateBuffer& buffer, bool load);

// Runs the CPU and the chips up to the next vertical blank. `pixels` is the frame surface, and
// `lineRects` has an entry for each of its lines.
void Video_EmulateFrame(uint32_t* pixels, ScreenRect* lineRects, bool skip);

uint8_t Video_VdcRead(uint32_t address);
void Video_VdcWrite(uint32_t address, uint8_t value);
// ST0, ST1 and ST2, as ports 0, 2 and 3.
void Video_VdcWriteST(uint32_t port, uint8_t value);
uint8_t Video_VceRead(uint32_t address);
void Video_VceWrite(uint32_t address, uint8_t value);

void PCE_SetPixelShifts(int redShift, int greenShift, int blueShift);
// Toggles a bit of Video_LayerMask and tells whether the layer is now shown.
bool PCE_FlipLayer(int layer);
