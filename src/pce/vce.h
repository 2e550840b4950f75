#pragma once

#include <array>
#include <cstdint>
#include <string>

struct StateBuffer;

// The video colour encoder: the colour table, the dot clock and the number of lines in a frame.
struct Vce {
    uint8_t VCECR;
    uint8_t lc263;     // a frame has 263 lines, not 262
    uint8_t bw;        // no colour burst: the picture is grey
    uint8_t dot_clock; // 0, 1, 2 for 5, 7, 10 MHz
    uint16_t ctaddress;
    std::array<uint16_t, 512> color_table; // GGGRRRBBB; the background's half, then the sprites'
};
extern Vce VceState;

// Where the sprites' half of the colour table starts. That entry also colours the border.
inline constexpr int kSpriteColors = 256;

// The colour table as output pixels. Colour 0 of every palette is the backdrop of its half, and is
// marked transparent.
extern std::array<uint32_t, 512> Video_PaletteCache;

// The lowest bit of the byte that the pixel format leaves free.
extern uint32_t Video_PixelFlag;

// The marks that a pixel carries in that byte. Loops keep a copy, which no pixel store can alias.
struct PixelFlags {
    uint32_t transparent = Video_PixelFlag;
    uint32_t inFront = Video_PixelFlag << 1; // of the background
    uint32_t sprite = Video_PixelFlag << 2;
};

// Reads 512 RGB triplets, or 1,024 with the greys, for the next PCE_SetPixelShifts.
bool Video_LoadColorMap(const std::string& path);

void Vce_Init();
void Vce_Power();
bool Vce_TransferState(StateBuffer& buffer, bool load);
