/*
 * Runs the HuC6280 in slices. Cpu_Run adds a slice's cycles to count and, until they are spent,
 * takes an interrupt if one is due, executes a burst of instructions, carries out a block transfer
 * if one began, and brings the timer up to date. Meanwhile tcount holds the cycles that the timer
 * has not seen yet. A slice may end inside a transfer, and the IBM fields then carry it over to
 * the next call.
 */
#include "pce/cpu.h"

#include "kelmaron/state.h"
#include "pce/cd_unit.h"
#include "pce/cpu_bus.h"
#include "pce/cpu_instructions.h"
#include "pce/io_page.h"

#include <algorithm>
#include <utility>

namespace {

HuC6280& cpu = CpuState;

constexpr int kInterruptCycles = 8;
constexpr int kTransferCyclesPerByte = 6;
constexpr int32_t kTimerStepCycles = 1024;
constexpr uint8_t kTimerMask = 0x7F;

enum IrqRegister { kIrqDisable = 2, kIrqStatus = 3 };

void Push(uint8_t value) {
    Cpu_Write(kStackPage + cpu.S--, value);
}

uint8_t Pull() {
    return Cpu_Read(kStackPage + ++cpu.S);
}

void JumpThrough(uint16_t vector) {
    const uint8_t low = Cpu_Read(vector);
    cpu.PC = low | Cpu_Read(vector + 1) << 8;
}

void TakeReset() {
    Cpu_SetSpeed(false);
    cpu.IRQMask = cpu.IRQMaskDelay = Irq::AllLines;
    // Needed before the jump, since the vectors are read through page 7.
    Cpu_SetMPR(7, 0);
    JumpThrough(kResetVector);
    cpu.IRQlow &= ~Irq::Reset;
    cpu.P = Flag::I;
}

void TakeInterrupt(uint16_t vector) {
    Cpu_Charge(kInterruptCycles);
    Push(cpu.PC >> 8);
    Push(cpu.PC);
    // B is pushed clear, so a handler can tell an interrupt from BRK, which pushes it set.
    Push(cpu.P & ~Flag::B);
    cpu.P = (cpu.P & ~(Flag::T | Flag::D)) | Flag::I;
    JumpThrough(vector);
}

void CheckInterrupts() {
    const uint32_t lines = cpu.PDelay & Flag::I ? 0 : cpu.IRQlow & cpu.IRQMaskDelay;
    if (cpu.IRQlow & Irq::Reset)
        TakeReset();
    else if (lines & Irq::Timer)
        TakeInterrupt(kTimerVector);
    else if (lines & Irq::Video)
        TakeInterrupt(kIrq1Vector);
    else if (lines & Irq::Cd)
        TakeInterrupt(kIrq2Vector);
}

// For how long the interpreter can be left alone: until the slice ends or the timer steps, or for
// just one instruction if an interrupt is only waiting for its delay to pass.
int32_t QuietCycles() {
    if ((cpu.IRQlow & cpu.IRQMask) && !(cpu.P & Flag::I))
        return 0;
    // The + 1 is there because the timer steps when the divider goes below zero: 100 left take 101
    // cycles.
    return std::min(cpu.count, cpu.timer_div - cpu.tcount + 1);
}

// The divider runs whether or not the timer does.
void UpdateTimer() {
    cpu.timer_div -= std::exchange(cpu.tcount, 0);
    // A transfer can outlast several steps, hence the loop. Without overclocking the divider goes
    // from 1,023 to -1 in 1,024 cycles, and adding 1,024 gives 1,023 again.
    while (cpu.timer_div < 0) {
        cpu.timer_div += kTimerStepCycles * PCE_Overclock;
        // A stopped timer keeps its value. A running one fires when the value passes below 0, so a
        // load of 5 takes six steps.
        if (cpu.timer_status && --cpu.timer_value < 0) {
            cpu.timer_value = cpu.timer_load;
            cpu.IRQlow |= Irq::Timer;
        }
    }
}

// How each kind of block transfer moves its two addresses.
struct Stride {
    int step;
    // Adds 0 and 1 in turn to an address that otherwise stands still: from 0x0002, with
    // IBM_ALTERNATE at 0, Tia writes to 2, 3, 2, 3.
    bool alternates;
};
struct TransferPattern {
    Stride source, destination;
};
constexpr Stride kUp{1, false}, kDown{-1, false}, kFixed{0, false}, kAlternate{0, true};

TransferPattern PatternOf(BlockTransfer kind) {
    switch (kind) {
    case BlockTransfer::Tia: return {kUp, kAlternate};
    case BlockTransfer::Tai: return {kAlternate, kUp};
    case BlockTransfer::Tdd: return {kDown, kDown};
    case BlockTransfer::Tin: return {kUp, kFixed};
    default: return {kUp, kUp};
    }
}

// False if the slice ends first. The byte that was moved last is then not yet counted off.
bool MoveBytes() {
    const auto [source, destination] = PatternOf(cpu.IBM);
    // The test comes at the end, so a length of 0 wraps and moves 65,536 bytes.
    do {
        Cpu_Charge(kTransferCyclesPerByte);
        const uint8_t value = Cpu_Read(cpu.IBM_SRC + (source.alternates & cpu.IBM_ALTERNATE));
        Cpu_Write(cpu.IBM_DEST + (destination.alternates & cpu.IBM_ALTERNATE), value);
        cpu.IBM_SRC += source.step;
        cpu.IBM_DEST += destination.step;
        cpu.IBM_ALTERNATE ^= source.alternates | destination.alternates;
        CdUnit_Poll(cpu.timestamp);
        if (cpu.count < 0)
            return false;
    } while (--cpu.IBM_LENGTH != 0);
    return true;
}

void EndTransfer() {
    // The three registers wait on the stack during a transfer and come off in this order, the last
    // one pushed first.
    cpu.X = Pull();
    cpu.A = Pull();
    cpu.Y = Pull();
    cpu.IBM = BlockTransfer::None;
}

void BringIntoRange() {
    // The longest instruction is a transfer of 65,536 bytes from port to port, in slow mode.
    constexpr int32_t kLongestInstruction = 1 << 22;
    constexpr int32_t kLongestOvershoot = 1 << 14;

    Cpu_SetSpeed(cpu.speed & 1);
    cpu.IRQlow &= Irq::AllLines | Irq::Reset;
    cpu.IRQMask &= Irq::AllLines;
    cpu.IRQMaskDelay &= Irq::AllLines;
    // Numbers from a state are bounded, so that neither the slice nor the timer's loop runs for an
    // absurd time.
    cpu.count = std::clamp(cpu.count, -kLongestOvershoot, kLongestOvershoot);
    cpu.tcount = std::clamp(cpu.tcount, 0, kLongestInstruction);
    cpu.timer_status &= 1;
    cpu.timer_value &= kTimerMask;
    cpu.timer_load &= kTimerMask;
    cpu.timer_div = std::clamp(cpu.timer_div, 0, kTimerStepCycles * PCE_Overclock);
    if (cpu.IBM < BlockTransfer::None || cpu.IBM > BlockTransfer::Tin)
        cpu.IBM = BlockTransfer::None;
    cpu.IBM_ALTERNATE &= 1;
}

} // namespace

void Cpu_Power() {
    // The speed and the masks are set when the reset is taken.
    cpu.PC = cpu.A = cpu.X = cpu.Y = cpu.S = cpu.P = cpu.PDelay = 0;
    cpu.timestamp = cpu.count = cpu.tcount = 0;
    cpu.MPR.fill(0);
    Cpu_FlushMPRCache();
    cpu.timer_status = 0;
    cpu.timer_value = cpu.timer_load = 0;
    cpu.timer_div = kTimerStepCycles - 1;
    cpu.IBM = BlockTransfer::None;
    cpu.CPoint = false;
    // The reset is only requested here. The first interrupt check in Cpu_Run takes it.
    cpu.IRQlow = Irq::Reset;
}

void Cpu_Run(int32_t cycles) {
    // A negative count is the overshoot of the last slice and is paid back here: -5 and 455 cycles
    // leave 450 without overclocking.
    cpu.count += cycles * PCE_Overclock;
    if (cpu.count <= 0)
        return;

    // CPoint works once: it is cleared as it is read, and the loop's step ends the skipping after
    // one pass.
    bool skipCheck = std::exchange(cpu.CPoint, false);
    if (cpu.IBM != BlockTransfer::None && !skipCheck) {
        // The byte moved last is counted off here. A length of 3 becomes 2, and two bytes remain;
        // a length of 1 becomes 0, and only EndTransfer is left to do.
        if (--cpu.IBM_LENGTH != 0 && !MoveBytes())
            return;
        EndTransfer();
        UpdateTimer();
    }

    for (; cpu.count > 0; skipCheck = false) {
        if (cpu.IRQlow && !skipCheck) {
            CheckInterrupts();
            if (cpu.count <= 0) {
                // No instruction has run since the interrupt set I. Without this copy the next
                // slice would still see the old PDelay and could interrupt again at once.
                cpu.PDelay = cpu.P;
                return;
            }
        }
        Cpu_ExecuteBurst(QuietCycles());
        if (cpu.IBM != BlockTransfer::None) {
            if (!MoveBytes())
                return;
            EndTransfer();
        }
        UpdateTimer();
    }
}

void Cpu_SetMPR(int page, uint8_t bank) {
    cpu.MPR[page] = bank;
    cpu.FastPageR[page] = CpuFastMap[bank];
    cpu.FastPageW[page] = CpuFastWriteMap[bank];
}

void Cpu_FlushMPRCache() {
    for (int page = 0; page < int(cpu.MPR.size()); ++page)
        Cpu_SetMPR(page, cpu.MPR[page]);
}

// The timer has not yet seen the cycles of the instruction that reads it.
uint8_t Cpu_TimerRead() {
    const int32_t divider = cpu.timer_div - cpu.tcount;
    int32_t value = cpu.timer_value;
    if (cpu.timer_status && divider < 0)
        value = divider == -1 ? value - 1 : cpu.timer_load;
    return (PCEIODataBuffer & ~kTimerMask) | (value & kTimerMask);
}

void Cpu_TimerWrite(uint32_t address, uint8_t value) {
    if (!(address & 1)) {
        cpu.timer_load = value & kTimerMask;
        return;
    }
    const bool run = value & 1;
    // Only a start from standstill reloads. Writing 1 to a running timer leaves its count alone.
    if (run && !cpu.timer_status) {
        cpu.timer_value = cpu.timer_load;
        cpu.timer_div = kTimerStepCycles - 1;
    }
    cpu.timer_status = run;
}

uint8_t Cpu_IRQStatusRead(uint32_t address) {
    switch (address & 3) {
    case kIrqDisable:
        if (!PCE_PeekMode)
            cpu.IRQlow &= ~Irq::Timer;
        return cpu.IRQMask ^ Irq::AllLines;
    case kIrqStatus: return (PCEIODataBuffer & ~Irq::AllLines) | (cpu.IRQlow & Irq::AllLines);
    default: return PCEIODataBuffer;
    }
}

void Cpu_IRQControlWrite(uint32_t address, uint8_t value) {
    // IRQMaskDelay stays as it was, so the new mask does not yet count in CheckInterrupts. A write
    // to the status register ends the timer's interrupt whatever the value.
    if ((address & 3) == kIrqDisable)
        cpu.IRQMask = ~value & Irq::AllLines;
    else if ((address & 3) == kIrqStatus && !PCE_PeekMode)
        cpu.IRQlow &= ~Irq::Timer;
}

bool Cpu_TransferState(StateBuffer& buffer, bool load) {
    // The masks are stored as the register shows them: a set bit is a disabled line.
    uint8_t disabled = cpu.IRQMask ^ Irq::AllLines;
    uint8_t disabledDelay = cpu.IRQMaskDelay ^ Irq::AllLines;
    bool ok = State_Transfer(buffer, load,
                             {"CPU",
                              {{"PC", cpu.PC},
                               {"A", cpu.A},
                               {"P", cpu.P},
                               {"X", cpu.X},
                               {"Y", cpu.Y},
                               {"S", cpu.S},
                               {"IRQMask", disabled},
                               {"IRQMaskDelay", disabledDelay},
                               {"MPR", cpu.MPR},
                               {"speed", cpu.speed},
                               {"timer_status", cpu.timer_status},
                               {"timer_value", cpu.timer_value},
                               {"timer_load", cpu.timer_load},
                               {"timer_div", cpu.timer_div}}});
    if (load) {
        cpu.IRQMask = disabled ^ Irq::AllLines;
        cpu.IRQMaskDelay = disabledDelay ^ Irq::AllLines;
        // For states that lack them.
        cpu.CPoint = false;
        cpu.PDelay = cpu.P;
    }
    // Read after the defaults above, so a state that has this section replaces them.
    ok &= State_Transfer(buffer, load,
                         {"CPUC",
                          {{"IRQlow", cpu.IRQlow},
                           {"tcount", cpu.tcount},
                           {"count", cpu.count},
                           {"IBM", cpu.IBM},
                           {"IBM_SRC", cpu.IBM_SRC},
                           {"IBM_DEST", cpu.IBM_DEST},
                           {"IBM_LENGTH", cpu.IBM_LENGTH},
                           {"IBM_ALTERNATE", cpu.IBM_ALTERNATE},
                           {"CPoint", cpu.CPoint},
                           {"PDelay", cpu.PDelay}}});
    if (load) {
        BringIntoRange();
        // The page pointers are not in the state and must be rebuilt from the loaded MPR.
        Cpu_FlushMPRCache();
    }
    return ok;
}
