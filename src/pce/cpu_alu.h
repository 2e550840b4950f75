/*
 * Computes results and flags on plain bytes, without touching CpuState or memory. Each operation
 * takes the flag byte by reference, changes only the flags that belong to it and returns a byte,
 * which the caller stores or drops. The shared signatures Unary and Binary let the interpreter
 * pass operations as template arguments, so one addressing routine serves many of them.
 */
#pragma once

#include "pce/cpu.h"

#include <array>
#include <cstdint>

// What the instructions compute. Each operation updates the flags in `p` and gives its result.
namespace Alu {

// N and Z for every result.
inline constexpr auto Cpu_FlagTable = [] {
    std::array<uint8_t, 256> table{Flag::Z};
    for (int value = 0x80; value < 0x100; ++value)
        table[value] = Flag::N;
    return table;
}();

// A test such as `m & 0x80` becomes a bool on the way in, so the product is the flag's own bit,
// whichever bit was tested.
inline void SetFlag(uint8_t& p, uint8_t flag, bool on) {
    p = (p & ~flag) | on * flag;
}

inline uint8_t SetNZ(uint8_t& p, uint8_t result) {
    p = (p & ~(Flag::N | Flag::Z)) | Cpu_FlagTable[result];
    return result;
}

// The bit tests copy N and V from the memory byte.
inline uint8_t SetTestFlags(uint8_t& p, uint8_t memory, uint8_t result) {
    constexpr uint8_t kCopied = Flag::N | Flag::V;
    p = (p & ~kCopied) | (memory & kCopied);
    SetFlag(p, Flag::Z, result == 0);
    return result;
}

using Unary = uint8_t(uint8_t& p, uint8_t m);

inline uint8_t Inc(uint8_t& p, uint8_t m) {
    return SetNZ(p, m + 1);
}

inline uint8_t Dec(uint8_t& p, uint8_t m) {
    return SetNZ(p, m - 1);
}

inline uint8_t Asl(uint8_t& p, uint8_t m) {
    SetFlag(p, Flag::C, m & 0x80);
    return SetNZ(p, m << 1);
}

inline uint8_t Lsr(uint8_t& p, uint8_t m) {
    SetFlag(p, Flag::C, m & 0x01);
    return SetNZ(p, m >> 1);
}

inline uint8_t Rol(uint8_t& p, uint8_t m) {
    // The old carry must be read before SetFlag replaces it. With C set, 0x80 gives 0x01 and C
    // stays set.
    const uint8_t result = m << 1 | (p & Flag::C);
    SetFlag(p, Flag::C, m & 0x80);
    return SetNZ(p, result);
}

inline uint8_t Ror(uint8_t& p, uint8_t m) {
    const uint8_t result = m >> 1 | (p & Flag::C) << 7;
    SetFlag(p, Flag::C, m & 0x01);
    return SetNZ(p, result);
}

template <int Bit>
uint8_t Rmb(uint8_t&, uint8_t m) {
    return m & ~(1 << Bit);
}

template <int Bit>
uint8_t Smb(uint8_t&, uint8_t m) {
    return m | 1 << Bit;
}

using Binary = uint8_t(uint8_t& p, uint8_t a, uint8_t m);

inline uint8_t Ora(uint8_t& p, uint8_t a, uint8_t m) {
    return SetNZ(p, a | m);
}

inline uint8_t And(uint8_t& p, uint8_t a, uint8_t m) {
    return SetNZ(p, a & m);
}

inline uint8_t Eor(uint8_t& p, uint8_t a, uint8_t m) {
    return SetNZ(p, a ^ m);
}

// Z follows the byte written back, not A & m.
inline uint8_t Tsb(uint8_t& p, uint8_t a, uint8_t m) {
    return SetTestFlags(p, m, m | a);
}

inline uint8_t Trb(uint8_t& p, uint8_t a, uint8_t m) {
    return SetTestFlags(p, m, m & ~a);
}

inline uint8_t Cmp(uint8_t& p, uint8_t a, uint8_t m) {
    // The incoming carry and D play no part: C only says that a is not below m.
    SetFlag(p, Flag::C, a >= m);
    return SetNZ(p, a - m);
}

// In decimal mode ADC and SBC leave V alone.
inline uint8_t Adc(uint8_t& p, uint8_t a, uint8_t m) {
    const int carry = p & Flag::C;
    int sum = a + m + carry;
    if (p & Flag::D) [[unlikely]] {
        int low = (a & 0x0F) + (m & 0x0F) + carry;
        int high = (a & 0xF0) + (m & 0xF0);
        // 0x19 + 0x28: low is 17, so it becomes 23 and high 0x40, giving 0x47. 0x99 + 0x01 takes
        // high to 0x100, whose bit 8 becomes C.
        if (low > 9) {
            low += 6;
            high += 0x10;
        }
        if (high > 0x90)
            high += 0x60;
        sum = high | (low & 0x0F);
    } else {
        // V means that both operands have one sign and the sum the other: 0x50 + 0x50 = 0xA0 sets
        // it.
        SetFlag(p, Flag::V, ~(a ^ m) & (a ^ sum) & 0x80);
    }
    SetFlag(p, Flag::C, sum & 0x100);
    return SetNZ(p, sum);
}

inline uint8_t Sbc(uint8_t& p, uint8_t a, uint8_t m) {
    const int borrow = ~p & Flag::C;
    int difference = a - m - borrow;
    // Taken from the binary difference, in decimal mode too.
    SetFlag(p, Flag::C, difference >= 0);
    if (p & Flag::D) [[unlikely]] {
        int low = (a & 0x0F) - (m & 0x0F) - borrow;
        int high = (a & 0xF0) - (m & 0xF0);
        // 0x42 - 0x13 without a borrow: low goes from -1 to -7, whose low nibble is 9, and high is
        // 0x20, giving 0x29.
        if (low < 0) {
            low -= 6;
            high -= 0x10;
        }
        if (high < 0)
            high -= 0x60;
        difference = (high & 0xF0) | (low & 0x0F);
    } else {
        SetFlag(p, Flag::V, (a ^ m) & (a ^ difference) & 0x80);
    }
    return SetNZ(p, difference);
}

} // namespace Alu
