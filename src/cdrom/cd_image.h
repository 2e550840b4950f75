#pragma once

#include "cdrom/cd_interface.h"

#include <memory>
#include <stdexcept>
#include <vector>

struct CdImageTrack {
    int32_t lsn;
    int32_t sectors; // up to the next track's start, so its gap is included
    TrackType type;

    bool operator==(const CdImageTrack&) const = default;
};

// An open disc image. Only sectors of the disc are asked of it.
class CdImage {
public:
    virtual ~CdImage() = default;

    virtual bool ReadRaw(int32_t lsn, std::span<uint8_t, kRawSectorSize> buffer) = 0;
    virtual bool ReadMode1(int32_t lsn, std::span<uint8_t, kDataSectorSize> buffer) = 0;

    int firstTrack = 1;
    std::vector<CdImageTrack> tracks;
    int32_t totalSectors = 0;
};

// Why an image is refused, in words for the user. It goes no further than CdInterface_Open.
struct BadImage : std::runtime_error {
    using runtime_error::runtime_error;
};

// Throws BadImage.
std::unique_ptr<CdImage> CdImage_Open(const std::string& path);
