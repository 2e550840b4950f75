#pragma once

#include <cstdint>

struct StateBuffer;

// The console's side of the CD-ROM unit: the registers at 0x1800, IRQ2 and the CD-DA fader.

// The registers, by the low four bits of their address.
namespace CdUnitRegister {
enum Register : uint8_t {
    BusStatus, // a write selects the drive
    BusData,
    IrqMask, // and ACK
    IrqStatus,
    BusReset,
    LevelLow,
    LevelHigh,
    Subchannel,  // a write unlocks the backup RAM
    AutoAckData, // a write sets the low byte of the ADPCM address
    AdpcmAddressHigh,
    AdpcmData,
    AdpcmDma,
    AdpcmStatus,
    AdpcmControl,
    AdpcmRate,
    FaderCommand,
};
}

// The interrupts, as bits of IrqStatus and IrqMask.
inline constexpr uint8_t CDUNIT_IRQ_ADPCM_HALF = 0x04;
inline constexpr uint8_t CDUNIT_IRQ_ADPCM_END = 0x08;
inline constexpr uint8_t CDUNIT_IRQ_SUBCHANNEL = 0x10;
inline constexpr uint8_t CDUNIT_IRQ_TRANSFER_DONE = 0x20;
inline constexpr uint8_t CDUNIT_IRQ_DATA_READY = 0x40;

// CD games reach the backup RAM only while this is set.
inline bool bBRAMEnabled = false;

// Forgets everything of an earlier game; ADPCM_Init and CdUnit_Power follow.
void CdUnit_Init();
void CdUnit_Power();
// Stops the unit from asking to be run, when the game is closed.
void CdUnit_Close();
// The sections "PECD" and "CDRM".
bool CdUnit_TransferState(StateBuffer& buffer, bool load);

uint8_t CdUnit_Read(uint32_t address);
void CdUnit_Write(uint32_t address, uint8_t value);

// Advances the unit to the CPU's time stamp.
void CdUnit_Run();
// After the frame's last CdUnit_Run: the unit's times start from 0 again.
void CdUnit_EndFrame();

// The unit behaves as if it were run at every poll, but is run only when the CPU could tell: from
// CdUnit_NextEvent on. A register access first makes up for the polls that were passed over.
inline int32_t CdUnit_NextEvent = INT32_MAX;
inline int32_t CdUnit_LastPoll = 0;

// Called with CpuState.timestamp before every instruction and for each byte of a block transfer.
inline void CdUnit_Poll(int32_t timestamp) {
    if (timestamp >= CdUnit_NextEvent) [[unlikely]]
        CdUnit_Run();
    CdUnit_LastPoll = timestamp;
}

// For the ADPCM voice.
enum class AdpcmIrq { None, Half, End };
void CdUnit_OnADPCMIRQ(AdpcmIrq irq);
// DMA is on and the drive offers a byte.
bool CdUnit_DmaRequested();
uint8_t CdUnit_ReadDataAutoAck();
