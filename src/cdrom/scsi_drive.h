#pragma once

#include "cdrom/disc_address.h"
#include "cdrom/scsi_cd.h"
#include "cdrom/sub_channel.h"

#include <span>

// The inside of the drive, shared by its bus, its commands and its audio player.

// Holds one sector. Bytes that do not fit are dropped.
struct ByteFifo {
    std::array<uint8_t, kDataSectorSize> data;
    uint32_t read_pos, in_count;

    void Write(std::span<const uint8_t> bytes) {
        for (const uint8_t byte : bytes)
            if (in_count < data.size())
                data[(read_pos + in_count++) % data.size()] = byte;
    }
    uint8_t Read() {
        const uint8_t byte = data[read_pos];
        read_pos = (read_pos + 1) % data.size();
        --in_count;
        return byte;
    }
    void Clear() { read_pos = in_count = 0; }
};

struct Sense {
    uint8_t key, asc, ascq, fru;
};
inline constexpr Sense kMediumNotPresent{0x02, 0x3A};
inline constexpr Sense kReadFailed{0x05, 0x00};
inline constexpr Sense kInvalidOpcode{0x05, 0x20};
inline constexpr Sense kInvalidField{0x05, 0x24};
inline constexpr Sense kCommandSequenceError{0x05, 0x2C};

struct ScsiDrive {
    bool device_selected;
    bool last_RST, last_ATN;
    uint8_t message_pending;
    bool status_sent, message_sent;
    Sense sense;

    std::array<uint8_t, 256> command_buffer;
    uint8_t command_buffer_pos;

    ByteFifo din_fifo;
    bool data_transfer_done; // the transfer's last byte is in the FIFO
    bool IsInserted;

    int32_t CDReadTimer; // clocks until the next sector; 0 with no read under way
    int32_t SectorAddr, SectorCount;

    SubPW SubPWBuf;               // of the sector last read
    SubQ SubQBufLast;             // the last block with a good CRC
    std::array<SubQ, 4> SubQBufs; // the same by ADR; only 1, the position, is kept

    bool phaseChanged; // the bus takes another step within the same run
};
inline ScsiDrive ScsiCdDrive;
inline ScsiCdWiring ScsiCdWires;

enum class ScsiStatus : uint8_t { Good = 0, CheckCondition = 1 };

void ScsiCd_SendStatus(ScsiStatus status);
void ScsiCd_Fail(const Sense& sense);
void ScsiCd_SendData(std::span<const uint8_t> bytes);
void ScsiCd_StartDataRead(int32_t lba, int32_t count);
void ScsiCd_DecodeSubQ();

// After each command byte: asks for the next, or carries the command out.
void ScsiCd_OnCommandByte();
