/*
 * Routes CPU accesses in the I/O bank. Bits 10 to 12 of the address pick one of eight devices, and
 * IORead and IOWrite pass the offset within the bank to that device's handler. The two video chips
 * cost a cycle per access. The PSG, timer, joypad port and interrupt controller share
 * PCEIODataBuffer, which supplies the bits they leave open. During a peek, reads charge no cycle
 * and leave that buffer alone.
 */
#include "pce/io_page.h"

#include "kelmaron/messages.h"
#include "pce/arcade_card.h"
#include "pce/card.h"
#include "pce/cd_unit.h"
#include "pce/cpu.h"
#include "pce/hes_player.h"
#include "pce/joyport.h"
#include "pce/memory.h"
#include "pce/psg.h"
#include "pce/video.h"

namespace {

// Each has 1 KiB of the page, in this order.
enum class Device { Vdc, Vce, Psg, Timer, Joyport, Interrupts, Expansion, Unused };

// The offset must already be masked to 13 bits, or the result would pass the last enumerator:
// 0x0C00 >> 10 is 3, the timer.
Device DeviceAt(uint32_t offset) {
    return Device(offset >> 10);
}

bool IsArcadeCard(uint32_t offset) {
    // Bit 8 is left out of the mask, so 0x1A00 to 0x1BFF match, the upper half of the expansion
    // area.
    return (offset & 0x1E00) == 0x1A00;
}

// The video chips make the CPU wait for a cycle.
void StealCycle() {
    if (!PCE_PeekMode)
        Cpu_Charge(1);
}

// The CPU's own ports do not answer a block transfer.
uint8_t ReadInternalPort(uint32_t offset) {
    // This returns before the buffer is updated, so a block transfer leaves the last byte in
    // place.
    if (CpuState.IBM != BlockTransfer::None)
        return 0;
    uint8_t value = PCEIODataBuffer; // The PSG cannot be read.
    switch (DeviceAt(offset)) {
    case Device::Timer: value = Cpu_TimerRead(); break;
    case Device::Joyport: value = Joyport_Read(); break;
    case Device::Interrupts: value = Cpu_IRQStatusRead(offset); break;
    default: break;
    }
    if (!PCE_PeekMode)
        PCEIODataBuffer = value;
    return value;
}

uint8_t ReadExpansion(uint32_t offset) {
    if (IsTsushinBooster) {
        if (!PCE_PeekMode)
            KLRN_Log("Read: %04x\n", offset);
        return 0x80;
    }
    if (!PCE_HasCdUnit)
        return 0xFF;
    // These offsets never reach the CD unit, even with the card disabled: reads then give 0 and
    // writes are dropped.
    if (IsArcadeCard(offset))
        return PCE_ArcadeCardEnabled ? AC_Read(offset) : 0;
    return CdUnit_Read(offset);
}

void WriteExpansion(uint32_t offset, uint8_t value) {
    if (IsTsushinBooster)
        KLRN_Log("Write: %04x %02x\n", offset, value);
    if (!PCE_HasCdUnit)
        return;
    if (!IsArcadeCard(offset))
        CdUnit_Write(offset, value);
    else if (PCE_ArcadeCardEnabled)
        AC_Write(offset, value);
}

} // namespace

uint8_t IORead(uint32_t address) {
    const uint32_t offset = address & kBankOffsetMask;
    switch (DeviceAt(offset)) {
    case Device::Vdc: StealCycle(); return Video_VdcRead(offset);
    case Device::Vce: StealCycle(); return Video_VceRead(offset);
    case Device::Expansion: return ReadExpansion(offset);
    case Device::Unused: return PCE_HesMode ? HesPlayer_BootPageRead(offset) : 0xFF;
    default: return ReadInternalPort(offset);
    }
}

void IOWrite(uint32_t address, uint8_t value) {
    const uint32_t offset = address & kBankOffsetMask;
    const Device device = DeviceAt(offset);
    // Both comparisons rely on the order of the enumerators. Unlike a read, a write reaches the
    // buffer during a block transfer too.
    if (device <= Device::Vce)
        StealCycle();
    else if (device <= Device::Interrupts)
        PCEIODataBuffer = value;

    switch (device) {
    case Device::Vdc: Video_VdcWrite(offset, value); break;
    case Device::Vce: Video_VceWrite(offset, value); break;
    case Device::Psg: PsgChip_Write(offset, value); break;
    case Device::Timer: Cpu_TimerWrite(offset, value); break;
    case Device::Joyport: Joyport_Write(value); break;
    case Device::Interrupts: Cpu_IRQControlWrite(offset, value); break;
    case Device::Expansion: WriteExpansion(offset, value); break;
    case Device::Unused: break;
    }
}
