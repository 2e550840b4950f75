#pragma once

#include <array>
#include <cstdint>
#include <span>

// The console's physical address space: 256 banks of 8 KiB.

inline constexpr int kBankCount = 256;
inline constexpr int kBankShift = 13;
inline constexpr uint32_t kBankSize = 1 << kBankShift;
inline constexpr uint32_t kBankOffsetMask = kBankSize - 1;
inline constexpr uint32_t kPhysicalAddressMask = 0x1FFFFF;

inline constexpr int kBaseRamBank = 0xF8;
inline constexpr uint32_t kBaseRamAddress = kBaseRamBank << kBankShift;

// What is loaded; the loaders set these.
inline bool PCE_HesMode = false;
inline bool PCE_SuperGrafx = false;
inline bool PCE_HasCdUnit = false;
inline bool PCE_ArcadeCardEnabled = true;
inline int32_t PCE_Overclock = 1;

// Set while a tool reads: no device may then change its state or charge a cycle.
inline bool PCE_PeekMode = false;

// Handlers take the whole 21-bit address. Every bank always has both.
using ReadHandler = uint8_t (*)(uint32_t address);
using WriteHandler = void (*)(uint32_t address, uint8_t value);
extern std::array<ReadHandler, kBankCount> PageReadHandlers;
extern std::array<WriteHandler, kBankCount> PageWriteHandlers;

// The first byte of each bank that the CPU may read, or write, without calling its handler; else
// null. The CPU caches these: a change while a game runs needs Cpu_FlushMPRCache.
inline std::array<const uint8_t*, kBankCount> CpuFastMap{};
inline std::array<uint8_t*, kBankCount> CpuFastWriteMap{};

// The console has the first 8 KiB, the SuperGrafx all of it.
inline std::array<uint8_t, 4 * kBankSize> BaseRAM{};
std::span<uint8_t> PCE_BaseRamInUse();

uint8_t ReadUnmappedBus(uint32_t address);
void NoOperation(uint32_t address, uint8_t value);

void Memory_UnmapAll();
// Each lays memory, a whole number of banks long, out from `firstBank` on. ROM ignores writes.
void Memory_MapRom(int firstBank, std::span<const uint8_t> rom);
void Memory_MapRam(int firstBank, std::span<uint8_t> ram);
void Memory_MapDevice(int firstBank, int count, ReadHandler read, WriteHandler write);

// Accesses with all their side effects. Addresses wrap at 21 bits.
inline uint8_t PCE_Read(uint32_t address) {
    address &= kPhysicalAddressMask;
    return PageReadHandlers[address >> kBankShift](address);
}
inline void PCE_Write(uint32_t address, uint8_t value) {
    address &= kPhysicalAddressMask;
    PageWriteHandlers[address >> kBankShift](address, value);
}

// A read for tools, which the game cannot notice. It gives 0xFF while no game is loaded.
uint8_t PCE_Peek(uint32_t address);
