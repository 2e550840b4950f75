/*
 * Plays audio sectors from the disc into two band-limited synths. Cdda_Run counts clocks down to
 * each sample, fetches a sector when the buffer is used up, and passes on sub-channel bytes along
 * with the sound. The position and timing live in CddaPlayer, and Cdda_BringIntoRange forces them
 * back into the limits that the other functions index and count by. Cdda_Init has to come before
 * playing, because it derives the length of a sample from the clock in ScsiCdWires.
 */
#include "cdrom/cdda.h"

#include "cdrom/cd_interface.h"
#include "cdrom/scsi_drive.h"
#include "kelmaron/band_limited.h"
#include "kelmaron/bytes.h"
#include "kelmaron/system.h"

#include <algorithm>

namespace {

constexpr int kSampleRate = 44100;
constexpr int kSamplesPerSubchannelFrame = 6;
constexpr int kSyncFrames = 2;

CddaState& cdda = CddaPlayer;

int32_t CddaSampleStep = 0; // clocks, with 16 fraction bits
BandLimitedSynth CddaLeftSynth, CddaRightSynth;
int16_t CddaLastLeft = 0, CddaLastRight = 0;

// False when playback ends instead.
bool LoadNextSector() {
    // The end is exclusive and is tested before reading: from 100 to 103, sectors 100, 101 and 102
    // are played.
    if (cdda.read_sec == cdda.read_sec_end) {
        if (cdda.PlayMode == CddaPlayMode::StopAndSignal)
            ScsiCdWires.onIrq(DriveIrq::TransferDone);
        if (cdda.PlayMode != CddaPlayMode::Repeat && cdda.PlayMode != CddaPlayMode::AlsoRepeat)
            return false;
        cdda.read_sec = cdda.read_sec_start;
    }
    if (!ScsiCdDrive.IsInserted)
        return false;

    // A sector that cannot be read plays as silence.
    std::array<uint8_t, kRawSectorSize> raw;
    // The position moves on even when the read fails. The read also fills SubPWBuf, so it must
    // come before the decoding.
    CdImage_ReadRawSector(cdda.read_sec++, raw, &ScsiCdDrive.SubPWBuf);
    ScsiCd_DecodeSubQ();
    for (int frame = 0; frame < kFramesPerSector; ++frame)
        cdda.CDDASectorBuffer[frame] = {int16_t(ReadLe16(&raw[frame * 4])),
                                        int16_t(ReadLe16(&raw[frame * 4 + 2]))};
    cdda.CDDAReadPos = 0;
    return true;
}

void PlaySample(uint32_t time) {
    // The 588 frames make 98 groups of six. The first two are sync groups, sent as 0 with index -2
    // and -1, and the other 96 carry the bytes of SubPWBuf.
    if (cdda.CDDAReadPos % kSamplesPerSubchannelFrame == 0) {
        const int index = cdda.CDDAReadPos / kSamplesPerSubchannelFrame - kSyncFrames;
        ScsiCdWires.onSubchannelByte(index >= 0 ? ScsiCdDrive.SubPWBuf[index] : 0, index);
    }
    // The position advances even with sound turned off, so the disc keeps its pace.
    const auto [left, right] = cdda.CDDASectorBuffer[cdda.CDDAReadPos++];
    if (SoundRate == 0)
        return;
    // The synths take changes of level, not levels, hence the remembered last samples.
    CddaLeftSynth.Offset(time, left - CddaLastLeft, *ScsiCdWires.left);
    CddaRightSynth.Offset(time, right - CddaLastRight, *ScsiCdWires.right);
    CddaLastLeft = left;
    CddaLastRight = right;
}

} // namespace

void Cdda_Init() {
    cdda = {};
    CddaSampleStep = int32_t(int64_t(ScsiCdWires.clock) * 65536 / kSampleRate);
    CddaLeftSynth = CddaRightSynth = BandLimitedSynth();
    CddaLastLeft = CddaLastRight = 0;
    ScsiCd_SetCDDAVolume(1, 1);
}

void Cdda_Power() {
    // Fields not named here become zero, which means stopped. The last samples are kept outside
    // this state and stay, so the next change still starts from the level that the synths were
    // left at.
    cdda = {.CDDASectorBuffer = cdda.CDDASectorBuffer, .read_sec_end = -1};
}

void Cdda_BringIntoRange() {
    // Any unknown status byte is taken as playing.
    if (cdda.CDDAStatus != CddaStatus::Stopped && cdda.CDDAStatus != CddaStatus::Paused)
        cdda.CDDAStatus = CddaStatus::Playing;
    cdda.CDDAReadPos = std::clamp(cdda.CDDAReadPos, 0, kFramesPerSector);
    // Playback that reaches its end in a long instruction can leave the next sample overdue.
    cdda.CDDADiv =
        int32_t(std::clamp<int64_t>(cdda.CDDADiv, -4LL * CddaSampleStep, CddaSampleStep));
    for (int32_t* position : {&cdda.read_sec_start, &cdda.read_sec, &cdda.read_sec_end})
        *position = std::clamp(*position, -kTimeCodeOffset, kLastAddress);
}

void Cdda_Run(int32_t clocks, int32_t timestamp) {
    // The status is not tested here, so the caller must do that. With 1 clock left and a step of
    // 2.5, running 5 clocks gives -4: two samples are played and 1 clock is left again.
    int64_t divider = cdda.CDDADiv - int64_t(clocks) * 65536;
    while (divider <= 0) {
        divider += CddaSampleStep;
        if (cdda.CDDAReadPos == kFramesPerSector && !LoadNextSector()) {
            cdda.CDDAStatus = CddaStatus::Stopped;
            break;
        }
        PlaySample(uint32_t(timestamp + (divider >> 16)) / uint32_t(ScsiCdWires.overclock));
    }
    cdda.CDDADiv = int32_t(divider);
}

int64_t Cdda_ClocksToNextEvent(bool everySample) {
    if (!cdda.IsPlaying())
        return INT32_MAX;
    const int64_t samplesBefore = everySample ? 0 : kFramesPerSector - cdda.CDDAReadPos;
    // Rounded up, so that 2.25 clocks count as 3 and the event is not announced too early. At
    // frame 580, eight samples still come before the one that needs a new sector.
    return (cdda.CDDADiv + samplesBefore * CddaSampleStep + 0xFFFF) >> 16;
}

void ScsiCd_SetCDDAVolume(double left, double right) {
    const auto unit = [](double volume) { return volume < 1.0 / 1024 ? 0 : volume / 65536; };
    CddaLeftSynth.SetVolumeUnit(unit(left));
    CddaRightSynth.SetVolumeUnit(unit(right));
}

std::array<int16_t, 2> ScsiCd_CurrentSamples() {
    // A used-up sector has no next sample, and its position would index past the buffer.
    if (cdda.CDDAStatus == CddaStatus::Stopped || cdda.CDDAReadPos == kFramesPerSector)
        return {};
    return cdda.CDDASectorBuffer[cdda.CDDAReadPos];
}
