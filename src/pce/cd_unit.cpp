/*
 * Stands between the CPU and the CD drive: it turns register accesses into signals on the drive's
 * bus, gathers the interrupts of drive, subchannel and ADPCM into one CPU line, and fades the
 * CD-DA sound. A register access first catches up to the last poll, then acts, and then Schedule
 * works out anew when the unit must next run. The interrupt flags live in Port[IrqStatus], and
 * CdUnit_UpdateIRQ must follow each change to a flag or its mask.
 */
#include "pce/cd_unit.h"

#include "cdrom/scsi_cd.h"
#include "kelmaron/messages.h"
#include "kelmaron/settings.h"
#include "kelmaron/state.h"
#include "pce/adpcm.h"
#include "pce/cpu.h"
#include "pce/fader.h"
#include "pce/memory.h"
#include "pce/psg.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

using namespace CdUnitRegister;

constexpr uint8_t kAdpcmIrqs = CDUNIT_IRQ_ADPCM_HALF | CDUNIT_IRQ_ADPCM_END;
constexpr uint8_t kDriveIrqs =
    CDUNIT_IRQ_SUBCHANNEL | CDUNIT_IRQ_TRANSFER_DONE | CDUNIT_IRQ_DATA_READY;

constexpr uint8_t kAck = 0x80;             // in IrqMask
constexpr uint8_t kRightLevel = 0x02;      // in IrqStatus
constexpr uint8_t kRst = 0x02;             // in BusReset
constexpr uint8_t kUnlockBackupRam = 0x80; // in Subchannel
constexpr uint8_t kDmaOnce = 0x01, kDmaAlways = 0x02;

constexpr int32_t kAutoAckClocks = 15;
constexpr int32_t kSlowFade = 6000, kFastFade = 2500; // milliseconds

struct CdUnit {
    std::array<uint8_t, 15> Port;
    bool ACKStatus;
    int32_t ClearACKDelay;                     // clocks until an automatic ACK is released
    std::array<uint16_t, 2> RawPCMVolumeCache; // the latched CD-DA levels, left and right
    uint8_t SubchannelByte;
    Fader fader{.full = 65536, .step = 655};
};

CdUnit unit;
ScsiBus& bus = ScsiCdBus;

double CddaVolumeFactor = 1;
int32_t CdUnitLastRunTime = 0;

void CdUnit_UpdateIRQ() {
    // The last term keeps out ACK and the right-level bit, which share these two registers. A
    // masked flag stays in IrqStatus and raises the line once its mask bit is set.
    if (unit.Port[IrqMask] & unit.Port[IrqStatus] & (kAdpcmIrqs | kDriveIrqs))
        CpuState.IRQlow |= Irq::Cd;
    else
        CpuState.IRQlow &= ~uint32_t(Irq::Cd);
}

void RaiseIrq(uint8_t irqs) {
    unit.Port[IrqStatus] |= irqs;
    CdUnit_UpdateIRQ();
}

void ClearIrq(uint8_t irqs) {
    unit.Port[IrqStatus] &= ~irqs;
    CdUnit_UpdateIRQ();
}

void CdUnit_OnDriveIRQ(DriveIrq irq) {
    switch (irq) {
    case DriveIrq::TransferDone: return RaiseIrq(CDUNIT_IRQ_TRANSFER_DONE);
    case DriveIrq::DataReady: return RaiseIrq(CDUNIT_IRQ_DATA_READY);
    case DriveIrq::ClearTransferDone: return ClearIrq(CDUNIT_IRQ_TRANSFER_DONE);
    case DriveIrq::ClearDataReady: return ClearIrq(CDUNIT_IRQ_DATA_READY);
    }
}

void CdUnit_OnSubchannelByte(uint8_t byte, int index) {
    // The first two bytes become the fixed marks 0x00 and 0x80. The others lose bit 7, so none of
    // them can pass for the 0x80.
    unit.SubchannelByte = index == -2 ? 0x00 : index == -1 ? 0x80 : byte & 0x7F;
    RaiseIrq(CDUNIT_IRQ_SUBCHANNEL);
}

void ApplyCddaVolume() {
    const double volume = unit.fader.volume * 0.5 * CddaVolumeFactor / 65536;
    ScsiCd_SetCDDAVolume(volume, volume);
}

void RunFader(int32_t clocks) {
    Fader& fader = unit.fader;
    const int64_t period = fader.Period(PCE_Overclock);
    // Clocks short of a whole period stay in clockCount, so the steps do not drift: with a period
    // of 100, 60 left over and 150 new clocks make two steps and leave 10.
    for (fader.clockCount += clocks; fader.clockCount >= period; fader.clockCount -= period) {
        fader.Step();
        ApplyCddaVolume();
    }
}

void Advance(int32_t timestamp) {
    const int32_t clocks = timestamp - CdUnitLastRunTime;
    CdUnitLastRunTime = timestamp;

    if (unit.fader.IsActive())
        RunFader(clocks);
    // Zero or less means that no automatic ACK is held. The test itself does the counting, so the
    // release happens once, in the run that uses the delay up.
    if (unit.ClearACKDelay > 0 && (unit.ClearACKDelay -= clocks) <= 0) {
        bus.kingACK = unit.ACKStatus = false;
        ScsiCd_Run(timestamp);
        // One-time DMA must be off by the time ADPCM_Run is called below, since
        // CdUnit_DmaRequested goes by this bit.
        if (bus.CD) // The transfer is over.
            unit.Port[AdpcmDma] &= ~kDmaOnce;
    }
    ADPCM_Run(clocks, timestamp);
    ScsiCd_Run(timestamp);
}

// Nothing but sound and masked flags fell due at the polls that were passed over, so one stride to
// the last of them leaves the unit exactly where a run at each would have.
void CatchUp() {
    if (CdUnit_LastPoll > CdUnitLastRunTime)
        Advance(CdUnit_LastPoll);
}

void Schedule() {
    const uint8_t mask = unit.Port[IrqMask];
    // Only interrupts that the mask lets through count as events. The CPU can learn of the others
    // only by a register access, which catches up first.
    int64_t clocks = std::min(unit.fader.ClocksToNextStep(PCE_Overclock),
                              ADPCM_ClocksToNextEvent(mask & kAdpcmIrqs));
    if (unit.ClearACKDelay > 0)
        clocks = std::min<int64_t>(clocks, unit.ClearACKDelay);
    // The clocks count from the last run, but the drive's event is a point in time. With the last
    // run at 1,000, an ACK delay of 15 and a drive event at 4,000, the unit is due at 1,015.
    const int64_t next =
        std::min(CdUnitLastRunTime + clocks, ScsiCd_NextEvent(mask & CDUNIT_IRQ_SUBCHANNEL));
    CdUnit_NextEvent = int32_t(std::clamp<int64_t>(next, 0, INT32_MAX));
}

void Rebase(int32_t timestamp) {
    // Both times must be equal, or CatchUp would advance over a stretch that belongs to the old
    // time base.
    CdUnitLastRunTime = CdUnit_LastPoll = timestamp;
    ScsiCd_Rebase(timestamp);
    Schedule();
}

void RunDrive() {
    ScsiCd_Run(CpuState.timestamp);
}

// By these the system card knows the unit and its RAM.
uint8_t Signature(uint32_t address) {
    // Only eight bytes are given, so offsets 8 to 15 read 0.
    constexpr std::array<uint8_t, 16> kSignature{0, 0xAA, 0x55, 0, 0, 0xAA, 0x55, 0x03};
    return kSignature[address & 15];
}

uint8_t ReadRegister(Register reg) {
    const uint16_t level = unit.RawPCMVolumeCache[unit.Port[IrqStatus] & kRightLevel ? 1 : 0];
    switch (reg) {
    case BusStatus:
        return uint8_t(bus.BSY << 7 | bus.REQ << 6 | bus.MSG << 5 | bus.CD << 4 | bus.IO << 3);
    case BusData: return bus.DB;
    case IrqStatus: {
        const uint8_t status = unit.Port[IrqStatus];
        // A read locks the backup RAM and turns to the other channel's level, so successive reads
        // alternate between left and right. A peek must change neither.
        if (!PCE_PeekMode) {
            bBRAMEnabled = false;
            unit.Port[IrqStatus] ^= kRightLevel;
        }
        return status;
    }
    case IrqMask:
    case BusReset:
    case AdpcmDma: return unit.Port[reg];
    case LevelLow: return uint8_t(level);
    case LevelHigh: return uint8_t(level >> 8);
    case Subchannel:
        if (!PCE_PeekMode)
            ClearIrq(CDUNIT_IRQ_SUBCHANNEL);
        return unit.SubchannelByte;
    case AutoAckData: return CdUnit_ReadDataAutoAck();
    case AdpcmData: return ADPCM_ReadData(PCE_PeekMode);
    case AdpcmStatus: return ADPCM_ReadStatus();
    case AdpcmControl: return ADPCM_ReadControl();
    default: return 0;
    }
}

void LatchCddaLevels() {
    const std::array<int16_t, 2> samples = ScsiCd_CurrentSamples();
    // The product needs 64 bits: a sample of -32,768 at the full 65,536 gives 2,147,483,648, which
    // comes out as 32,768. At half volume, -1,000 gives 500. The volume setting is left out.
    for (size_t side = 0; side < 2; ++side)
        unit.RawPCMVolumeCache[side] =
            uint16_t(int64_t(std::abs(samples[side])) * unit.fader.volume >> 16);
}

void CommandFader(int code) {
    switch (code) {
    case 0:
        unit.fader.Cancel();
        // Advance runs the fader only while a fade is active, so the volume after a cancelled one
        // must be passed on here.
        ApplyCddaVolume();
        return ADPCM_CancelFade();
    case 8:
    case 9: return unit.fader.StartFadeOut(kSlowFade);
    case 10: return ADPCM_StartFadeOut(kSlowFade);
    case 12:
    case 13: unit.fader.StartFadeOut(kFastFade); return ADPCM_CancelFade();
    case 14: return ADPCM_StartFadeOut(kFastFade);
    }
}

void WriteRegister(Register reg, uint8_t value) {
    switch (reg) {
    case BusStatus:
        // The drive is run at both levels, so that it sees SEL rise and fall. Drive flags raised
        // meanwhile are dropped with the rest.
        for (const bool level : {true, false}) {
            bus.kingSEL = level;
            RunDrive();
        }
        return ClearIrq(kDriveIrqs);
    case BusData: unit.Port[reg] = bus.DB = value; return RunDrive();
    case IrqMask:
        // One write carries both ACK and the mask: 0xC0 raises ACK and enables the data-ready
        // interrupt, and 0x40 afterwards releases ACK and leaves the interrupt enabled.
        bus.kingACK = unit.ACKStatus = value & kAck;
        RunDrive();
        unit.Port[reg] = value;
        return CdUnit_UpdateIRQ();
    case IrqStatus: return KLRN_Log("Zoom1\n");
    case BusReset:
        bus.kingRST = value & kRst;
        RunDrive();
        if (value & kRst)
            ClearIrq(kDriveIrqs);
        unit.Port[reg] = value;
        return;
    // The value is ignored. Both channels are latched together, so the low and high bytes read
    // later belong to the same moment.
    case LevelLow:
    case LevelHigh: return LatchCddaLevels();
    // A write can only unlock. Reading IrqStatus is what locks the RAM again.
    case Subchannel: bBRAMEnabled |= (value & kUnlockBackupRam) != 0; return;
    case AutoAckData: return ADPCM_WriteAddressLow(value);
    case AdpcmAddressHigh: return ADPCM_WriteAddressHigh(value);
    case AdpcmData: return ADPCM_WriteData(value);
    case AdpcmDma: unit.Port[reg] = value; return;
    case AdpcmStatus: return KLRN_Log("Zoom2\n");
    case AdpcmControl: return ADPCM_WriteControl(value);
    case AdpcmRate: return ADPCM_WriteRate(value);
    case FaderCommand: return CommandFader(value & 15);
    }
}

} // namespace

void CdUnit_Init() {
    const int volume = int(KLRN_SettingInt("pce.cddavolume"));
    if (volume != 100)
        KLRN_Print("CD-DA Volume: %d%%\n", volume);
    CddaVolumeFactor = volume * 0.01;
    unit = {};
    ScsiCd_Init({.left = &PCE_SoundBuffers[0],
                 .right = &PCE_SoundBuffers[1],
                 .transferRate = int32_t(KLRN_SettingInt("pce.cdspeed") * 126000),
                 .clock = PCE_Overclock * 7159091,
                 .overclock = PCE_Overclock,
                 .onIrq = CdUnit_OnDriveIRQ,
                 .onSubchannelByte = CdUnit_OnSubchannelByte});
    ApplyCddaVolume();
}

// A CD-DA volume that was faded out stays so until the program cancels the fade.
void CdUnit_Power() {
    ScsiCd_Power();
    bBRAMEnabled = false;
    unit.Port = {};
    unit.ACKStatus = false;
    unit.ClearACKDelay = 0;
    unit.fader.fadingIn = unit.fader.fadingOut = false;
    ADPCM_Power();
    CdUnit_UpdateIRQ();
    Rebase(CpuState.timestamp);
}

void CdUnit_Close() {
    CdUnit_NextEvent = INT32_MAX;
}

uint8_t CdUnit_Read(uint32_t address) {
    if ((address & 0x18C0) == 0x18C0)
        return Signature(address);
    CatchUp();
    const uint8_t value = ReadRegister(Register(address & 15));
    Schedule();
    return value;
}

void CdUnit_Write(uint32_t address, uint8_t value) {
    CatchUp();
    WriteRegister(Register(address & 15), value);
    Schedule();
}

void CdUnit_Run() {
    // CdUnit_LastPoll still holds the poll before this one, as CdUnit_Poll moves it on only after
    // this call. The unit therefore runs first to there, and then over the last stretch.
    CatchUp();
    Advance(CpuState.timestamp);
    Schedule();
}

void CdUnit_EndFrame() {
    Rebase(0);
}

void CdUnit_OnADPCMIRQ(AdpcmIrq irq) {
    // The two ADPCM flags are replaced, so at most one is set. With None, RaiseIrq adds nothing
    // but still updates the CPU's line.
    unit.Port[IrqStatus] &= ~kAdpcmIrqs;
    RaiseIrq(irq == AdpcmIrq::Half  ? CDUNIT_IRQ_ADPCM_HALF
             : irq == AdpcmIrq::End ? CDUNIT_IRQ_ADPCM_END
                                    : 0);
}

bool CdUnit_DmaRequested() {
    return (unit.Port[AdpcmDma] & (kDmaOnce | kDmaAlways)) && bus.OffersData();
}

uint8_t CdUnit_ReadDataAutoAck() {
    // Taken before the ACK, which lets the drive put another byte on the bus.
    const uint8_t value = bus.DB;
    if (!PCE_PeekMode && bus.OffersData()) {
        bus.kingACK = unit.ACKStatus = true;
        RunDrive();
        unit.ClearACKDelay = kAutoAckClocks;
    }
    return value;
}

bool CdUnit_TransferState(StateBuffer& buffer, bool load) {
    bool transferred = State_Transfer(buffer, load,
                                      {"PECD",
                                       {{"bBRAMEnabled", bBRAMEnabled},
                                        {"CurrentCDVolume", unit.fader.volume},
                                        {"bFadeIn", unit.fader.fadingIn},
                                        {"bFadeOut", unit.fader.fadingOut},
                                        {"FadeClockCount", unit.fader.clockCount},
                                        {"FadeCycle", unit.fader.cycle},
                                        {"ACKStatus", unit.ACKStatus},
                                        {"ClearACKDelay", unit.ClearACKDelay},
                                        {"RawPCMVolumeCache", unit.RawPCMVolumeCache},
                                        {"_Port", unit.Port},
                                        {"SubchannelByte", unit.SubchannelByte}}});
    transferred &= ScsiCd_TransferState(buffer, load);
    if (load) {
        // A state's numbers may lie outside what this code produces, and a longer delay would hold
        // ACK for too long. The ACK and RST lines are not in this section and are derived from
        // what is.
        unit.fader.BringIntoRange(PCE_Overclock);
        unit.ClearACKDelay = std::min(unit.ClearACKDelay, kAutoAckClocks);
        ApplyCddaVolume();
        bus.kingACK = unit.ACKStatus;
        bus.kingRST = unit.Port[BusReset] & kRst;
        CdUnit_UpdateIRQ();
        Schedule();
    }
    return transferred;
}
