#pragma once

#include <array>
#include <cstdint>

struct StateBuffer;

// The SuperGrafx's priority controller, which makes one picture of the two VDCs'.
struct Vpc {
    // A nibble for each region: inside both windows, the second only, the first only, neither.
    std::array<uint8_t, 2> priority;
    std::array<uint16_t, 2> winwidths; // 64 is the left edge of the picture
    bool st_mode;                      // ST0, ST1 and ST2 go to the second VDC
};
extern Vpc VpcState;

void Vpc_Power();
uint8_t Vpc_Read(uint32_t address);
void Vpc_Write(uint32_t address, uint8_t value);
bool Vpc_TransferState(StateBuffer& buffer, bool load);

// Mixes `width` pixels; the three pointers are at the left edge of the picture.
void Vpc_MixLine(const uint32_t* first, const uint32_t* second, uint32_t* out, int width);
