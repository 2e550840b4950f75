#pragma once

#include <array>
#include <cstdint>

class BandLimitedBuffer;
struct StateBuffer;

// The CD drive, as the console's CD interface sees it across the SCSI bus.

struct ScsiBus {
    uint8_t DB;
    bool BSY, MSG, CD, REQ, IO;              // driven by the drive
    bool kingACK, kingRST, kingSEL, kingATN; // driven by the interface

    // The drive holds out a byte of a data transfer, and it has not been taken yet.
    bool OffersData() const { return REQ && IO && !CD && !kingACK; }
};
inline ScsiBus ScsiCdBus;

enum class DriveIrq { TransferDone, DataReady, ClearTransferDone, ClearDataReady };

struct ScsiCdWiring {
    BandLimitedBuffer* left;
    BandLimitedBuffer* right;
    int32_t transferRate; // bytes per second
    int32_t clock;        // Hz, the overclock included
    int32_t overclock;
    void (*onIrq)(DriveIrq);
    // The index runs from 0 to 95, after -2 and -1 for the two synchronisation frames.
    void (*onSubchannelByte)(uint8_t byte, int index);
};

// Forgets everything of an earlier game.
void ScsiCd_Init(const ScsiCdWiring& wiring);
void ScsiCd_Power();
bool ScsiCd_TransferState(StateBuffer& buffer, bool load);

// Advances to a CPU time stamp and answers the bus, a step at a time.
void ScsiCd_Run(int32_t timestamp);
// Makes a time stamp the time of the last run.
void ScsiCd_Rebase(int32_t timestamp);
// The time stamp before which running the drive only makes sound and sub-channel bytes, and so can
// wait for as long as the bus is left alone. With `subchannelWatched` those bytes cannot wait.
int64_t ScsiCd_NextEvent(bool subchannelWatched);

// 1.0 passes the disc's samples through unchanged.
void ScsiCd_SetCDDAVolume(double left, double right);
// The left and right sample that are played next; silence while stopped or between two sectors.
std::array<int16_t, 2> ScsiCd_CurrentSamples();
