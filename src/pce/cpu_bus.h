/*
 * Turns a CPU address into a byte: the top three bits pick the page, whose direct pointer is used
 * if there is one, and otherwise the physical address goes to a handler.
 */
#pragma once

#include "pce/cpu.h"
#include "pce/memory.h"

// The CPU's own 64 KiB of addresses: eight pages, each mapped onto a bank.

inline constexpr uint16_t kZeroPage = 0x2000;
inline constexpr uint16_t kStackPage = 0x2100;

inline constexpr uint16_t kIrq2Vector = 0xFFF6; // BRK's too
inline constexpr uint16_t kIrq1Vector = 0xFFF8;
inline constexpr uint16_t kTimerVector = 0xFFFA;
inline constexpr uint16_t kResetVector = 0xFFFE;

// With bank 1 in page 7, 0xFFF6 becomes 0x2000 | 0x1FF6 = 0x3FF6.
inline uint32_t Cpu_PhysicalAddress(uint16_t address) {
    return CpuState.MPR[address >> kBankShift] << kBankShift | (address & kBankOffsetMask);
}

inline uint8_t Cpu_Read(uint16_t address) {
    if (const uint8_t* page = CpuState.FastPageR[address >> kBankShift])
        return page[address & kBankOffsetMask];
    return PCE_Read(Cpu_PhysicalAddress(address));
}

inline void Cpu_Write(uint16_t address, uint8_t value) {
    if (uint8_t* page = CpuState.FastPageW[address >> kBankShift])
        page[address & kBankOffsetMask] = value;
    else
        PCE_Write(Cpu_PhysicalAddress(address), value);
}

inline void Cpu_SetSpeed(bool fast) {
    // The slow speed makes each CPU cycle four master cycles, so a two-cycle instruction takes 8.
    CpuState.speed = fast;
    CpuState.speed_shift = fast ? 0 : 2;
}
