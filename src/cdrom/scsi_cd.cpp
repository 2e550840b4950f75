/*
 * Carries commands, replies and sectors across the SCSI bus as time passes. ScsiCd_Run counts down
 * the read timer, which fills the FIFO with a sector when it expires, then plays audio and steps
 * the bus. Command bytes gathered there go to ScsiCd_OnCommandByte, whose handlers answer with a
 * status, with data or by starting a read. Data leaves the FIFO byte by byte, and a status byte
 * and a message byte close the command. ScsiCd_Init has to come first, since timing and interrupts
 * use its wiring.
 */
#include "cdrom/scsi_cd.h"

#include "cdrom/cd_interface.h"
#include "cdrom/cdda.h"
#include "cdrom/scsi_drive.h"
#include "kelmaron/messages.h"
#include "kelmaron/state.h"

#include <algorithm>

namespace {

ScsiBus& bus = ScsiCdBus;
ScsiDrive& drive = ScsiCdDrive;

int32_t DriveLastRunTime = 0;
// The last look at the bus found nothing to do, so nor will the next until something changes.
bool g_busSettled = false;

// Sectors of 2048 bytes at 153600 bytes per second take clock / 75. The product needs 64 bits:
// 2,000,000 Hz times 2048 is already 4,096,000,000.
int32_t SectorTime() {
    return int32_t(int64_t(ScsiCdWires.clock) * int64_t(kDataSectorSize) /
                   ScsiCdWires.transferRate);
}

// Runs once the read timer has expired. A failure leaves the timer at or below 0, which ends the
// read, and sends an error status in place of data.
void DeliverSector() {
    // The interface has not taken the whole previous sector yet. Address and count stay as they
    // are, so the sector comes late but is not lost.
    if (drive.din_fifo.in_count != 0) {
        drive.CDReadTimer += SectorTime(); // It comes round again.
        return;
    }
    drive.data_transfer_done = false;
    if (!drive.IsInserted)
        return ScsiCd_Fail(kMediumNotPresent);

    std::array<uint8_t, kDataSectorSize> sector;
    if (!CdImage_ReadMode1Sector(sector, &drive.SubPWBuf, drive.SectorAddr)) {
        KLRN_Log("Error\n");
        return ScsiCd_Fail(kReadFailed);
    }
    drive.din_fifo.Write(sector);
    ScsiCd_DecodeSubQ();
    ScsiCdWires.onIrq(DriveIrq::DataReady);
    bus.IO = true;
    bus.CD = false;

    ++drive.SectorAddr;
    // Adding to the expired timer keeps the overshoot: at -30, with 1000 clocks per sector, the
    // next one is due in 970. After the last sector the timer stays expired.
    if (--drive.SectorCount == 0)
        drive.data_transfer_done = true;
    else
        drive.CDReadTimer += SectorTime();
}

// Dropping BSY while the drive is still selected makes a following StepBus deselect it, once
// kingSEL is low.
void AbortEverything() {
    drive.din_fifo.Clear();
    drive.CDReadTimer = 0;
    CddaPlayer.CDDAStatus = CddaStatus::Stopped;
    bus.BSY = bus.MSG = bus.CD = bus.REQ = bus.IO = false;
}

// A byte crosses the bus in two steps: the interface acknowledges and the drive drops REQ; then the
// interface lets go and the drive moves on. Each of these functions tells whether it took a step.

bool OnAcknowledge() {
    bus.REQ = false;
    // The lines name the phase: MSG with IO is a message to the interface, MSG without IO one from
    // it, CD with IO the status, CD without IO a command byte. MSG is tested first because CD is
    // high in message phases too. For a data byte, dropping REQ is enough.
    if (bus.MSG && bus.IO) {
        drive.message_sent = true;
    } else if (bus.MSG) {
        AbortEverything(); // Whatever the message is.
        drive.phaseChanged = true;
    } else if (bus.CD && bus.IO) {
        drive.status_sent = true;
    } else if (bus.CD) {
        drive.command_buffer[drive.command_buffer_pos++] = bus.DB;
    }
    return true;
}

// An empty FIFO has two meanings: between sectors the drive just waits, but once
// data_transfer_done is set the transfer is over and the status follows.
bool OfferNextDataByte() {
    if (drive.din_fifo.in_count != 0) {
        bus.DB = drive.din_fifo.Read();
        bus.REQ = true;
        return true;
    }
    ScsiCdWires.onIrq(DriveIrq::ClearDataReady);
    if (!drive.data_transfer_done)
        return false;
    ScsiCd_SendStatus(ScsiStatus::Good);
    drive.data_transfer_done = false;
    ScsiCdWires.onIrq(DriveIrq::TransferDone);
    return true;
}

bool OnRelease() {
    if (bus.MSG) {
        if (!bus.IO || !drive.message_sent)
            return false;
        drive.message_sent = false;
        bus.BSY = false;
    } else if (bus.CD && bus.IO) {
        if (!drive.status_sent)
            return false;
        drive.status_sent = false;
        bus.MSG = bus.REQ = true;
        bus.DB = drive.message_pending;
    } else if (bus.CD) {
        // Position 0 means that the command has been carried out and its first sector is still on
        // the way, so there is nothing to ask for.
        if (drive.command_buffer_pos == 0)
            return false;
        ScsiCd_OnCommandByte();
    } else {
        return bus.IO && OfferNextDataByte();
    }
    return true;
}

bool StepBus() {
    if (!bus.kingSEL && !bus.BSY && drive.device_selected) {
        ScsiCdWires.onIrq(DriveIrq::ClearTransferDone);
        drive.device_selected = false;
        bus.MSG = bus.CD = bus.REQ = bus.IO = false;
    }

    const bool resetRose = bus.kingRST && !drive.last_RST;
    drive.last_RST = bus.kingRST;
    if (resetRose)
        AbortEverything();
    // While reset is held, nothing below runs. The step that sees it rise returns true, so the bus
    // counts as unsettled and another run follows, which can deselect the drive.
    if (bus.kingRST)
        return resetRose;

    if (bus.kingSEL) {
        if (drive.device_selected)
            return false;
        drive.device_selected = true;
        bus.BSY = bus.CD = bus.REQ = true;
        bus.MSG = bus.IO = false;
        return true;
    }
    if (!drive.device_selected)
        return false;

    if (bus.kingATN && !drive.last_ATN) {
        // ScsiCd_Run copies the line only at its end, but phaseChanged brings another step within
        // this run. Without this assignment, that step would take the held line for a new request,
        // and the loop would never end.
        drive.last_ATN = true;
        bus.BSY = bus.MSG = bus.CD = bus.REQ = true;
        bus.IO = false;
        drive.phaseChanged = true;
        return true;
    }
    // Unequal lines mean that it is the interface's turn: to raise ACK while REQ is high, or to
    // drop ACK after REQ has fallen.
    if (bus.REQ != bus.kingACK)
        return false;
    return bus.REQ ? OnAcknowledge() : OnRelease();
}

// The clocks until the next sector or sample.
int32_t NextTime() {
    int64_t next = drive.CDReadTimer > 0 ? drive.CDReadTimer : INT32_MAX;
    if (const int64_t sample = Cdda_ClocksToNextEvent(true); sample > 0)
        next = std::min(next, sample);
    return int32_t(next);
}

// Loaded values may lie outside the ranges that the rest of the code relies on, such as read_pos
// indexing the FIFO's array without a check.
void BringIntoRange() {
    drive.din_fifo.read_pos %= kDataSectorSize;
    drive.din_fifo.in_count =
        std::clamp(int32_t(drive.din_fifo.in_count), 0, int32_t(kDataSectorSize));
    drive.CDReadTimer = std::min(drive.CDReadTimer, SectorTime());
    drive.SectorAddr = std::clamp(drive.SectorAddr, 0, kLastAddress);
    // A running read needs a count of at least 1, since DeliverSector decrements before it
    // compares with 0. A read command's one-byte count cannot exceed 255.
    drive.SectorCount = std::clamp(drive.SectorCount, drive.CDReadTimer > 0 ? 1 : 0, 255);
    Cdda_BringIntoRange();
}

} // namespace

void ScsiCd_Init(const ScsiCdWiring& wiring) {
    ScsiCdWires = wiring;
    DriveLastRunTime = 0;
    Cdda_Init();
}

void ScsiCd_Power() {
    drive = {};
    drive.IsInserted = true;
    bus = {};
    g_busSettled = false;
    Cdda_Power();
}

// The status goes straight onto DB, not through the FIFO. Leftover data is dropped, or
// DeliverSector would hold back the sectors of a later read.
void ScsiCd_SendStatus(ScsiStatus status) {
    if (drive.din_fifo.in_count != 0) {
        KLRN_Log("BUG: %d bytes still in SCSI CD FIFO\n", int(drive.din_fifo.in_count));
        drive.din_fifo.Clear();
    }
    bus.MSG = false;
    bus.CD = bus.REQ = bus.IO = true;
    bus.DB = uint8_t(status);
    drive.message_pending = 0;
    // Otherwise OnRelease could take an earlier acknowledgement for that of this status or its
    // message.
    drive.status_sent = drive.message_sent = false;
    drive.phaseChanged = true;
}

// A later Good status leaves the sense in place; Request Sense fetches and clears it.
void ScsiCd_Fail(const Sense& sense) {
    drive.sense = sense;
    ScsiCd_SendStatus(ScsiStatus::CheckCondition);
}

// The whole reply enters the FIFO at once, so the transfer is already marked done. phaseChanged
// brings the step that offers the first byte in the same run.
void ScsiCd_SendData(std::span<const uint8_t> bytes) {
    drive.din_fifo.Write(bytes);
    drive.data_transfer_done = true;
    bus.IO = true;
    bus.CD = false;
    drive.phaseChanged = true;
}

void ScsiCd_StartDataRead(int32_t lba, int32_t count) {
    drive.SectorAddr = lba;
    drive.SectorCount = count;
    CddaPlayer.CDDAStatus = CddaStatus::Stopped;
    drive.CDReadTimer = count != 0 ? SectorTime() : 0;
    if (count == 0)
        ScsiCd_SendStatus(ScsiStatus::Good);
}

// A block with a bad CRC leaves the earlier ones in place. ADR is the low half of the first byte,
// so 0x41 counts as a position.
void ScsiCd_DecodeSubQ() {
    const SubQ block = SubQ_Gather(drive.SubPWBuf);
    if (!SubQ_CheckCrc(block))
        return;
    drive.SubQBufLast = block;
    if ((block[0] & 0x0F) == 1)
        drive.SubQBufs[1] = block;
}

void ScsiCd_Run(int32_t timestamp) {
    const int32_t clocks = timestamp - DriveLastRunTime;
    DriveLastRunTime = timestamp;

    // A timer at or below 0 is idle and is not counted further. Delivery comes before the bus
    // steps, so that they find the new sector in the FIFO.
    if (drive.CDReadTimer > 0 && (drive.CDReadTimer -= clocks) <= 0)
        DeliverSector();
    if (CddaPlayer.IsPlaying())
        Cdda_Run(clocks, timestamp);
    do {
        drive.phaseChanged = false;
        g_busSettled = !StepBus();
    } while (drive.phaseChanged);
    drive.last_ATN = bus.kingATN;
}

// The read timer holds the clocks that remain, not a time stamp, so it needs no change here.
void ScsiCd_Rebase(int32_t timestamp) {
    DriveLastRunTime = timestamp;
}

// A result of 0 asks for a run at once, as the bus may have more steps to take. The sum is 64 bits
// wide because INT32_MAX stands for no sector due.
int64_t ScsiCd_NextEvent(bool subchannelWatched) {
    if (!g_busSettled)
        return 0;
    const int64_t sector = drive.CDReadTimer > 0 ? drive.CDReadTimer : INT32_MAX;
    return DriveLastRunTime + std::min(sector, Cdda_ClocksToNextEvent(subchannelWatched));
}

bool ScsiCd_TransferState(StateBuffer& buffer, bool load) {
    // The section has room for these, but no command of this drive needs them.
    uint8_t commandSizeLeft = 0, scanMode = 0;
    std::array<uint8_t, 8192> dataOut{};
    int32_t dataOutPos = 0, dataOutSize = 0, scanEnd = 0, nextTime = NextTime();

    CddaState& cdda = CddaPlayer;
    const bool transferred = State_Transfer(buffer, load,
                                            {"CDRM",
                                             {{"DB", bus.DB},
                                              {"BSY", bus.BSY},
                                              {"MSG", bus.MSG},
                                              {"CD", bus.CD},
                                              {"REQ", bus.REQ},
                                              {"IO", bus.IO},
                                              {"kingACK", bus.kingACK},
                                              {"kingRST", bus.kingRST},
                                              {"kingSEL", bus.kingSEL},
                                              {"kingATN", bus.kingATN},
                                              {"last_RST", drive.last_RST},
                                              {"message_pending", drive.message_pending},
                                              {"status_sent", drive.status_sent},
                                              {"message_sent", drive.message_sent},
                                              {"key_pending", drive.sense.key},
                                              {"asc_pending", drive.sense.asc},
                                              {"ascq_pending", drive.sense.ascq},
                                              {"fru_pending", drive.sense.fru},
                                              {"device_selected", drive.device_selected},
                                              {"command_buffer", drive.command_buffer},
                                              {"command_buffer_pos", drive.command_buffer_pos},
                                              {"command_size_left", commandSizeLeft},
                                              {"din_fifo", drive.din_fifo.data},
                                              {"din_read_pos", drive.din_fifo.read_pos},
                                              {"din_in_count", drive.din_fifo.in_count},
                                              {"data_transfer_done", drive.data_transfer_done},
                                              {"data_out", dataOut},
                                              {"data_out_pos", dataOutPos},
                                              {"data_out_size", dataOutSize},
                                              {"IsInserted", drive.IsInserted},
                                              {"PlayMode", cdda.PlayMode},
                                              {"CDDASectorBuffer", cdda.CDDASectorBuffer},
                                              {"CDDAReadPos", cdda.CDDAReadPos},
                                              {"CDDAStatus", cdda.CDDAStatus},
                                              {"CDDADiv", cdda.CDDADiv},
                                              {"read_sec_start", cdda.read_sec_start},
                                              {"read_sec", cdda.read_sec},
                                              {"read_sec_end", cdda.read_sec_end},
                                              {"CDReadTimer", drive.CDReadTimer},
                                              {"SectorAddr", drive.SectorAddr},
                                              {"SectorCount", drive.SectorCount},
                                              {"ScanMode", scanMode},
                                              {"scan_sec_end", scanEnd},
                                              {"next_time", nextTime},
                                              {"SubQBufs", drive.SubQBufs},
                                              {"SubQBufLast", drive.SubQBufLast},
                                              {"SubPWBuf", drive.SubPWBuf}}});
    if (load) {
        BringIntoRange();
        // last_ATN is not in the section. Taking it from the loaded line keeps an ATN that was
        // already held from looking like a new request.
        drive.last_ATN = bus.kingATN;
        g_busSettled = false;
    }
    return transferred;
}
