#include "cdrom/cdio_image.h"

#include <cdio/cdio.h>
#include <cdio/logging.h>

#include <algorithm>

namespace fs = std::filesystem;

namespace {

// libcdio's own handler would end the process on an error. Its complaints need not be shown: an
// image that it stumbles over is read without it.
void IgnoreLogMessage(cdio_log_level_t, const char*) {}

class CdioImage : public CdImage {
public:
    explicit CdioImage(CdIo_t* handle) : handle_(handle, cdio_destroy) {
        firstTrack = cdio_get_first_track_num(handle);
        totalSectors = cdio_get_disc_last_lsn(handle);
        const int end = firstTrack + cdio_get_num_tracks(handle);
        for (int track = firstTrack; track < end && end <= CDIO_CD_MAX_TRACKS + 1; ++track) {
            const lsn_t lsn = cdio_get_track_lsn(handle, track_t(track));
            const lsn_t next =
                track + 1 < end ? cdio_get_track_lsn(handle, track_t(track + 1)) : totalSectors;
            tracks.push_back({lsn, next - lsn, TypeOf(cdio_get_track_format(handle, track))});
        }
    }

    bool ReadRaw(int32_t lsn, std::span<uint8_t, kRawSectorSize> buffer) override {
        return cdio_read_audio_sector(handle_.get(), buffer.data(), lsn) == DRIVER_OP_SUCCESS;
    }

    bool ReadMode1(int32_t lsn, std::span<uint8_t, kDataSectorSize> buffer) override {
        return cdio_read_mode1_sectors(handle_.get(), buffer.data(), lsn, false, 1) ==
               DRIVER_OP_SUCCESS;
    }

private:
    static TrackType TypeOf(track_format_t format) {
        switch (format) {
        case TRACK_FORMAT_DATA: return TrackType::Mode1;
        case TRACK_FORMAT_XA: return TrackType::Xa;
        case TRACK_FORMAT_PSX: return TrackType::Psx;
        case TRACK_FORMAT_CDI: return TrackType::CdI;
        default: return TrackType::Audio;
        }
    }

    std::unique_ptr<CdIo_t, decltype(&cdio_destroy)> handle_;
};

// Makes a folder the current one while it lives.
class FolderVisit {
public:
    explicit FolderVisit(const fs::path& folder) { fs::current_path(folder, ignored_); }
    FolderVisit(const FolderVisit&) = delete;
    ~FolderVisit() { fs::current_path(home_, ignored_); }

private:
    std::error_code ignored_;
    fs::path home_ = fs::current_path(ignored_);
};

// Measured with libcdio 2.1: it needs whole raw sectors that follow each other in one file.
bool SuitsLibcdio(ImageKind kind, const fs::path& path, const DiscLayout& layout) {
    const FileRange& first = layout.extents.front().source;
    const bool oneRun = std::ranges::all_of(layout.extents, [&](const DiscLayout::Extent& extent) {
        const FileRange& source = extent.source;
        return source.path == first.path && !source.bigEndian &&
               source.offset == first.offset + extent.lsn * kRawSectorSize &&
               source.bytes == extent.sectors * kRawSectorSize;
    });
    if (!oneRun || first.path.empty())
        return false;

    switch (kind) {
    case ImageKind::CueSheet: // It ignores the name after FILE.
        return first.offset == 0 && first.path == fs::path(path).replace_extension(".bin");
    case ImageKind::TocFile: // It puts a second track at the wrong place.
        return first.offset == 0 && layout.tracks.size() == 1;
    case ImageKind::Nrg: // It shifts the sectors of a data track.
        return std::ranges::all_of(layout.tracks, [](const CdImageTrack& track) {
            return track.type == TrackType::Audio;
        });
    }
    return false;
}

bool Agree(CdImage& image, CdImage& reference) {
    if (image.firstTrack != reference.firstTrack || image.tracks != reference.tracks)
        return false;
    for (const CdImageTrack& track : reference.tracks) {
        for (const int32_t offset : {0, track.sectors / 2, track.sectors - 1}) {
            std::array<uint8_t, kRawSectorSize> got{}, expected{};
            if (!image.ReadRaw(track.lsn + offset, got) ||
                !reference.ReadRaw(track.lsn + offset, expected) || got != expected)
                return false;
        }
    }
    return true;
}

} // namespace

std::unique_ptr<CdImage> OpenWithLibcdio(ImageKind kind, const fs::path& path,
                                         const DiscLayout& layout, CdImage& reference) {
    if (!SuitsLibcdio(kind, path, layout))
        return nullptr;
    cdio_log_set_handler(IgnoreLogMessage);

    // It takes a TOC's file names from the current folder, and opens a file at its first read.
    const FolderVisit visit(path.parent_path());
    // Asking for the drivers by name keeps it away from real drives.
    const auto open = kind == ImageKind::CueSheet  ? cdio_open_bincue
                      : kind == ImageKind::TocFile ? cdio_open_cdrdao
                                                   : cdio_open_nrg;
    CdIo_t* handle = open(path.string().c_str());
    if (!handle)
        return nullptr;
    auto image = std::make_unique<CdioImage>(handle);
    return Agree(*image, reference) ? std::move(image) : nullptr;
}
