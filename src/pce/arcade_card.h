#pragma once

#include "kelmaron/bytes.h"

struct StateBuffer;

// The Arcade Card: 2 MiB of RAM behind four self-advancing ports, and a shift register.

inline constexpr size_t kArcadeRamSize = 2 << 20;

// Few games touch the RAM, so it is empty, and absent from states, until its first write.
inline Bytes ACRAM;
inline bool ACRAMUsed = false;

void AC_Power();
// ACRAMUsed travels with the card's section, which must have been transferred already.
bool AC_TransferState(StateBuffer& buffer, bool load);

// The registers at 0x1A00 to 0x1BFF of the I/O page.
uint8_t AC_Read(uint32_t address);
void AC_Write(uint32_t address, uint8_t value);

// Banks that are one port's data register throughout, for block transfers.
uint8_t AC_PhysRead(uint32_t address);
void AC_PhysWrite(uint32_t address, uint8_t value);
