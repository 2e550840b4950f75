#pragma once

#include "cdrom/cd_image.h"

#include <filesystem>
#include <string_view>

// How a file stores the sectors of a track.
struct SectorFormat {
    TrackType type;
    uint32_t size; // kRawSectorSize or kDataSectorSize
};
inline constexpr SectorFormat kAudioSectors{TrackType::Audio, kRawSectorSize};
inline constexpr SectorFormat kRawMode1Sectors{TrackType::Mode1, kRawSectorSize};
inline constexpr SectorFormat kBareMode1Sectors{TrackType::Mode1, kDataSectorSize};
inline constexpr SectorFormat kRawMode2Sectors{TrackType::Xa, kRawSectorSize};

// The bytes of a file that have not been laid out yet.
struct FileRange {
    std::filesystem::path path;
    uint64_t offset = 0, bytes = 0;
    bool bigEndian = false; // of audio samples

    void Skip(uint64_t count);
};

// Where each sector of a disc lies in its files. It is built from the first sector to the last.
// Here and in the functions below, whatever cannot be laid out exactly throws BadImage.
struct DiscLayout {
    struct Extent {
        int32_t lsn, sectors;
        uint32_t sectorSize;
        FileRange source; // with no path, a gap that no file holds
    };

    int firstTrack = 1;
    std::vector<CdImageTrack> tracks;
    std::vector<Extent> extents;
    int32_t totalSectors = 0;

    // Takes sectors from the front of `file`.
    void Append(FileRange& file, SectorFormat format, uint64_t sectors);
    // Takes all of it. Audio that ends within a sector is padded with silence.
    void AppendRest(FileRange& file, SectorFormat format);
    void AppendGap(uint64_t sectors);
    void StartTrack(TrackType type, int32_t lsn);
    // Gives the tracks their lengths.
    void Finish();
};

DiscLayout ReadCueSheet(const std::filesystem::path& path);
DiscLayout ReadTocFile(const std::filesystem::path& path);
DiscLayout ReadNrgImage(const std::filesystem::path& path);
bool HasNrgFooter(const std::filesystem::path& path);

// Reads the disc straight from its files, a sector at a time.
std::unique_ptr<CdImage> OpenLaidOutImage(DiscLayout layout);
