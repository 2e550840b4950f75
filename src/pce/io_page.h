#pragma once

#include <cstdint>

// The bank through which the CPU reaches the other chips and its own ports.
inline constexpr int kIoBank = 0xFF;

// The last byte that crossed the CPU's internal bus, to or from the PSG, the timer, the joypad port
// or the interrupt controller. Bits that those leave undriven read back from here.
inline uint8_t PCEIODataBuffer = 0;

uint8_t IORead(uint32_t address);
void IOWrite(uint32_t address, uint8_t value);
