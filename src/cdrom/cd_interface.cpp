/*
 * Keeps the one open disc image and answers for its tracks and sectors. Lookups by number go
 * through FindTrack and TrackOrLeadOut, and both kinds of sector read go through ReadSector. With
 * no image the track and sector counts are 0, and these counts are what keep lookups and reads
 * from touching a null g_image. CdInterface_Open replaces the image, so pointers from FindTrack
 * must not be kept across it.
 */
#include "cdrom/cd_interface.h"

#include "cdrom/cd_image.h"
#include "kelmaron/file_names.h"
#include "kelmaron/messages.h"

#include <algorithm>
#include <cstdlib>

namespace {

std::unique_ptr<CdImage> g_image;

const CdImageTrack* FindTrack(int track) {
    const int index = track - CdInterface_FirstTrack();
    return index >= 0 && index < CdInterface_TrackCount() ? &g_image->tracks[index] : nullptr;
}

// The lead-out counts as an audio track.
std::optional<CdImageTrack> TrackOrLeadOut(int track) {
    if (const CdImageTrack* found = FindTrack(track))
        return *found;
    // Only the number just after the last track gets here with a match. If that track starts at
    // 1000 and has 500 sectors, the lead-out starts at 1500.
    if (const CdImageTrack* last = FindTrack(track - 1))
        return CdImageTrack{last->lsn + last->sectors, 0, TrackType::Audio};
    return std::nullopt;
}

// Images carry no sub-channel, so the position is made up from the table of contents.
void MakeSubQ(SubPW& subChannel, int32_t lsn) {
    constexpr uint8_t kPositionAdr = 0x01, kDataControl = 0x40;
    int number = CdInterface_FindTrackByLba(lsn);
    // No track holds a sector before the first track or past the end; the first track's number
    // then stands in.
    if (number == 0) {
        KLRN_Log("MakeSubQ error!\n");
        number = CdInterface_FirstTrack();
    }
    const CdImageTrack track = TrackOrLeadOut(number).value_or(CdImageTrack{});

    // The third byte is the index: 1 from the track's start on, 0 before it.
    SubQ block{uint8_t(kPositionAdr | (track.type == TrackType::Audio ? 0 : kDataControl)),
               ToBcd(number), lsn >= track.lsn};
    // The time within the track, then the time on the disc. Sector 1000 of a track that starts at
    // 850 gives 00:02:00 and 00:15:25. Before the track's start, the absolute value makes the
    // first time count down.
    std::ranges::copy(Msf::Of(std::abs(lsn - track.lsn)).Bcd(), &block[3]);
    std::ranges::copy(Msf::Of(lsn + kTimeCodeOffset).Bcd(), &block[7]);
    SubQ_SetCrc(block);
    subChannel = SubQ_Spread(block);
}

template <size_t Size>
bool ReadSector(bool (CdImage::*read)(int32_t, std::span<uint8_t, Size>), int32_t lsn,
                std::span<uint8_t, Size> buffer, SubPW* subChannel) {
    if (subChannel)
        MakeSubQ(*subChannel, lsn);
    // The range is tested before the call, since a CdImage may only be asked for sectors of the
    // disc.
    if (lsn >= 0 && lsn < CdInterface_TotalSectors() && (*g_image.*read)(lsn, buffer))
        return true;
    // Also wipes what a failed read may have left in the buffer.
    std::ranges::fill(buffer, 0);
    return false;
}

} // namespace

bool CdInterface_Open(const std::string& path) {
    // The old disc goes first, so a failed open leaves the drive empty.
    CdImage_Close();
    KLRN_Print("Loading %s...\n\n", path.c_str());
    const ScopedIndent indent;
    // Every disc's files share this base name; the MD5 in them tells the games apart.
    KLRN_SplitGamePath("cdrom");
    try {
        g_image = CdImage_Open(path);
    } catch (const BadImage& reason) {
        KLRN_ReportError("%s", reason.what());
        return false;
    }

    // Indexed by the value of TrackType, so the order must match that enum.
    constexpr const char* kTypeNames[] = {"audio", "data", "XA", "PSX", "CD-i"};
    int number = g_image->firstTrack;
    for (const CdImageTrack& track : g_image->tracks)
        KLRN_Print("Track %2d, LSN: %6d %s\n", number++, track.lsn, kTypeNames[int(track.type)]);
    return true;
}

void CdImage_Close() {
    g_image.reset();
}

int CdInterface_FirstTrack() {
    return g_image ? g_image->firstTrack : 1;
}

int CdInterface_TrackCount() {
    return g_image ? int(g_image->tracks.size()) : 0;
}

int32_t CdInterface_TotalSectors() {
    return g_image ? g_image->totalSectors : 0;
}

std::optional<Msf> CdInterface_GetTrackStartMsf(int track) {
    const auto found = TrackOrLeadOut(track);
    return found ? std::optional(Msf::Of(found->lsn + kTimeCodeOffset)) : std::nullopt;
}

std::optional<TrackType> CdInterface_GetTrackType(int track) {
    const auto found = TrackOrLeadOut(track);
    return found ? std::optional(found->type) : std::nullopt;
}

int32_t CdInterface_GetTrackStartLba(int track) {
    return TrackOrLeadOut(track).value_or(CdImageTrack{}).lsn;
}

// A track's length runs up to the next track's start, so a sector in the gap between two tracks is
// counted to the earlier one.
int CdInterface_FindTrackByLba(int32_t lba) {
    for (int number = CdInterface_FirstTrack(); const CdImageTrack* track = FindTrack(number);
         ++number)
        if (lba >= track->lsn && lba < track->lsn + track->sectors)
            return number;
    return 0;
}

bool CdImage_ReadRawSector(int32_t lsn, std::span<uint8_t, kRawSectorSize> buffer,
                           SubPW* subChannel) {
    return ReadSector(&CdImage::ReadRaw, lsn, buffer, subChannel);
}

bool CdImage_ReadMode1Sector(std::span<uint8_t, kDataSectorSize> buffer, SubPW* subChannel,
                             int32_t lsn) {
    return ReadSector(&CdImage::ReadMode1, lsn, buffer, subChannel);
}
