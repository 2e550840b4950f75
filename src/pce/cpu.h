#pragma once

#include <array>
#include <cstdint>

struct StateBuffer;

// The bits of P.
namespace Flag {
enum : uint8_t { C = 0x01, Z = 0x02, I = 0x04, D = 0x08, B = 0x10, T = 0x20, V = 0x40, N = 0x80 };
}

// The bits of IRQlow and IRQMask. A device holds its line until the program acknowledges it.
namespace Irq {
enum : uint8_t {
    Cd = 0x01,    // IRQ2
    Video = 0x02, // IRQ1
    Timer = 0x04,
    AllLines = 0x07,
    Reset = 0x20,
};
}

enum class BlockTransfer : int32_t { None, Tia, Tai, Tdd, Tii, Tin };

// The HuC6280. Times are in master cycles, multiplied by PCE_Overclock.
struct HuC6280 {
    uint16_t PC;
    uint8_t A, X, Y, S, P;

    // The bank of each 8 KiB page, and its bytes if they can be reached without a handler.
    std::array<uint8_t, 8> MPR;
    std::array<const uint8_t*, 8> FastPageR;
    std::array<uint8_t*, 8> FastPageW;

    uint8_t speed;       // 0 slow, 1 fast
    uint8_t speed_shift; // turns CPU cycles into master cycles
    int32_t timestamp;   // since the start of the frame: the clock of the other chips
    int32_t count;       // left in this slice; an overshoot is carried into the next
    int32_t tcount;      // charged, but not yet seen by the timer

    uint32_t IRQlow; // pending lines
    uint8_t IRQMask; // enabled lines
    // P and IRQMask as they were at the last opcode fetch. Interrupts are decided on these, so a
    // change shows one instruction late.
    uint8_t PDelay;
    uint8_t IRQMaskDelay;
    bool CPoint; // only from a loaded state: skip one interrupt check

    uint8_t timer_status; // 1 while it runs
    int32_t timer_value;
    int32_t timer_load;
    int32_t timer_div; // the timer steps when this falls below 0

    // A block transfer may span many slices.
    BlockTransfer IBM;
    uint16_t IBM_SRC, IBM_DEST, IBM_LENGTH;
    int32_t IBM_ALTERNATE;
};

inline HuC6280 CpuState{};

// Lets time pass inside an instruction.
inline void Cpu_ChargeMasterCycles(int32_t cycles) {
    CpuState.timestamp += cycles;
    CpuState.tcount += cycles;
    CpuState.count -= cycles;
}
inline void Cpu_Charge(int32_t cpuCycles) {
    Cpu_ChargeMasterCycles(cpuCycles << CpuState.speed_shift);
}

void Cpu_Power();
void Cpu_Run(int32_t cycles);
bool Cpu_TransferState(StateBuffer& buffer, bool load);

void Cpu_SetMPR(int page, uint8_t bank);
void Cpu_FlushMPRCache();

uint8_t Cpu_TimerRead();
void Cpu_TimerWrite(uint32_t address, uint8_t value);
uint8_t Cpu_IRQStatusRead(uint32_t address);
void Cpu_IRQControlWrite(uint32_t address, uint8_t value);
