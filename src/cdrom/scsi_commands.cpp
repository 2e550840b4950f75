/*
 * Gathers the bytes of a command and carries it out when its table entry says it is complete.
 * ScsiCd_OnCommandByte finds the opcode in kCommands and calls the handler, which reads its
 * parameters from the command buffer and changes the shared drive or audio state. Every handler
 * has to end in a status, a failure, a data reply or a data read, because the dispatcher sends
 * nothing itself after calling one.
 */
#include "cdrom/cd_interface.h"
#include "cdrom/cdda.h"
#include "cdrom/scsi_drive.h"
#include "kelmaron/messages.h"

#include <algorithm>

namespace {

using Command = std::span<const uint8_t>;

ScsiDrive& drive = ScsiCdDrive;
CddaState& cdda = CddaPlayer;

void Reply(std::initializer_list<uint8_t> bytes) {
    ScsiCd_SendData({bytes.begin(), bytes.size()});
}

void Cmd_TestUnitReady(Command) {
    ScsiCd_SendStatus(ScsiStatus::Good);
}

// The 18 bytes have the layout of SCSI's fixed sense format: the key in byte 2, then asc, ascq and
// fru in bytes 12 to 14. An error is reported once and then cleared.
void Cmd_RequestSense(Command) {
    const Sense sense = drive.sense;
    Reply(
        {0x70, 0, sense.key, 0, 0, 0, 0, 0, 0, 0, 0, 0, sense.asc, sense.ascq, sense.fru, 0, 0, 0});
    drive.sense = {};
}

// On this drive a count of 0 means no sector, not 256.
void Cmd_Read6(Command command) {
    // The address has 21 bits: 08 01 02 03 04 reads 4 sectors from 0x010203.
    ScsiCd_StartDataRead((command[1] & 0x1F) << 16 | command[2] << 8 | command[3], command[4]);
}

int32_t AudioPosition(Command command, const char* commandName) {
    enum Addressing { Sector = 0x00, Time = 0x40, Track = 0x80 };
    // The top two bits of byte 9 choose the form. As a time, 00:02:10 in BCD is 2 * 75 + 10 - 150,
    // sector 10. An unknown form is logged and read as a sector number.
    switch (command[9] & 0xC0) {
    case Time:
        return (FromBcd(command[2]) * 60 + FromBcd(command[3])) * kSectorsPerSecond +
               FromBcd(command[4]) - kTimeCodeOffset;
    case Track: return CdInterface_GetTrackStartLba(FromBcd(command[2]));
    default: KLRN_Log("Unknown %s 9: %02x\n", commandName, command[9]); [[fallthrough]];
    case Sector: return command[3] << 16 | command[4] << 8 | command[5];
    }
}

// Mode 0 leaves the player paused at its position. This also sends the status, so callers must not
// send another.
void SetPlayMode(uint8_t mode) {
    cdda.PlayMode = CddaPlayMode(mode);
    cdda.CDDAStatus = mode != 0 ? CddaStatus::Playing : CddaStatus::Paused;
    ScsiCd_SendStatus(ScsiStatus::Good);
}

void Cmd_SetAudioPlaybackStartPosition(Command command) {
    cdda.read_sec_start = cdda.read_sec = AudioPosition(command, "SAPSP");
    // Puts the position at the end of the buffered sector, so that its remaining frames are not
    // played from the new start.
    cdda.CDDAReadPos = kFramesPerSector;
    SetPlayMode(command[1]);
    ScsiCdWires.onIrq(DriveIrq::TransferDone);
}

void Cmd_SetAudioPlaybackEndPosition(Command command) {
    cdda.read_sec_end = AudioPosition(command, "SAPEP");
    SetPlayMode(command[1]);
}

void Cmd_Pause(Command) {
    if (cdda.CDDAStatus == CddaStatus::Stopped)
        return ScsiCd_Fail(kCommandSequenceError);
    cdda.CDDAStatus = CddaStatus::Paused;
    ScsiCd_SendStatus(ScsiStatus::Good);
}

void Cmd_ReadSubchannelQ(Command) {
    const uint8_t status = cdda.IsPlaying() ? 0 : cdda.CDDAStatus == CddaStatus::Paused ? 2 : 3;
    // This is the last position block with a good CRC, not necessarily that of the current sector.
    // Its numbers stay in BCD; byte 0, control and ADR, and byte 6, a filler, are left out.
    const SubQ& q = drive.SubQBufs[1];
    Reply({status, 0, q[1], q[2], q[3], q[4], q[5], q[7], q[8], q[9]});
}

void DescribeTrack(uint8_t bcdTrack) {
    constexpr uint8_t kLeadOut = 0xAA, kDataTrack = 4;
    int track = std::max(FromBcd(bcdTrack), 1);
    // The lead-out counts as the track after the last: 21 on a disc with tracks 1 to 20. It is
    // tested first, since 0xAA is not valid BCD.
    if (bcdTrack == kLeadOut)
        track = CdInterface_FirstTrack() + CdInterface_TrackCount();
    else if (track > 99)
        return ScsiCd_Fail(kInvalidField);

    // A track that the disc lacks is answered with zeros.
    const auto start = CdInterface_GetTrackStartMsf(track).value_or(Msf{}).Bcd();
    const TrackType type = CdInterface_GetTrackType(track).value_or(TrackType::Audio);
    Reply({start[0], start[1], start[2], type == TrackType::Audio ? uint8_t(0) : kDataTrack});
}

void Cmd_GetDirInfo(Command command) {
    enum Question { TrackRange, DiscLength, TrackStart };
    const int first = CdInterface_FirstTrack();
    switch (command[1]) {
    case DiscLength: return ScsiCd_SendData(Msf::Of(CdInterface_TotalSectors()).Bcd());
    case TrackStart: return DescribeTrack(command[2]);
    default: KLRN_Log("DOHDOH: %02x\n", command[1]); [[fallthrough]];
    case TrackRange: return Reply({ToBcd(first), ToBcd(first + CdInterface_TrackCount() - 1)});
    }
}

struct ScsiCommandDef {
    uint8_t opcode;
    uint8_t length;
    void (*handler)(Command);
};

constexpr ScsiCommandDef kCommands[] = {
    {0x00, 1, Cmd_TestUnitReady}, // complete after its first byte
    {0x03, 6, Cmd_RequestSense},
    {0x08, 6, Cmd_Read6},
    {0xD8, 10, Cmd_SetAudioPlaybackStartPosition},
    {0xD9, 10, Cmd_SetAudioPlaybackEndPosition},
    {0xDA, 10, Cmd_Pause},
    {0xDD, 10, Cmd_ReadSubchannelQ},
    {0xDE, 10, Cmd_GetDirInfo},
};

} // namespace

void ScsiCd_OnCommandByte() {
    const uint8_t opcode = drive.command_buffer[0];
    const auto* command = std::ranges::find(kCommands, opcode, &ScsiCommandDef::opcode);
    if (command == std::end(kCommands)) {
        KLRN_Log("Bad Command: %02x\n", opcode);
        ScsiCd_Fail(kInvalidOpcode);
    } else if (drive.command_buffer_pos < command->length) {
        ScsiCdBus.REQ = true;
        return;
    } else if (!drive.IsInserted && command->handler != Cmd_RequestSense) {
        // Request Sense still works without a disc, or the reason for this failure could not be
        // fetched.
        ScsiCd_Fail(kMediumNotPresent);
    } else {
        command->handler(drive.command_buffer);
    }
    // Besides making room for the next command, 0 tells OnRelease that no command byte is waiting
    // to be handled.
    drive.command_buffer_pos = 0;
}
