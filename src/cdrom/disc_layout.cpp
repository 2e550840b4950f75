/*
 * Describes a disc as a run of extents, each taken from a range of a file or, for a gap, from
 * none, and reads sectors back through them. Sheet readers add extents and track starts in disc
 * order, and then call Finish to give the tracks their lengths. Append uses up the FileRange it is
 * given, so successive calls continue where the last one stopped. LaidOutImage takes over the
 * finished layout and looks up the extent for each sector.
 */
#include "cdrom/disc_layout.h"

#include "kelmaron/format.h"

#include <algorithm>
#include <fstream>

namespace {

constexpr int kLastTrackNumber = 99;
// The time code ends at 99:59:74.
constexpr int32_t kMostSectors = 100 * 60 * kSectorsPerSecond - kTimeCodeOffset - 1;
constexpr size_t kMode1DataOffset = 16; // after the synchronisation pattern and the header

class LaidOutImage : public CdImage {
public:
    explicit LaidOutImage(DiscLayout layout) : extents_(std::move(layout.extents)) {
        firstTrack = layout.firstTrack;
        tracks = std::move(layout.tracks);
        totalSectors = layout.totalSectors;
    }

    bool ReadRaw(int32_t lsn, std::span<uint8_t, kRawSectorSize> buffer) override {
        // Finds the first extent that starts after the sector and steps back one: with starts at
        // 0, 150 and 18000, sector 200 lies in the extent at 150. This needs ascending starts and
        // a sector that is not negative.
        const auto& extent =
            *std::prev(std::ranges::upper_bound(extents_, lsn, {}, &DiscLayout::Extent::lsn));
        const FileRange& source = extent.source;
        // These zeros are what a gap reads as, and they fill whatever the file does not supply.
        std::ranges::fill(buffer, 0);
        if (source.path.empty())
            return true;

        // The file stays open between reads. A stream that has failed would refuse further reads,
        // so it is opened anew.
        if (source.path != openPath_ || !file_) {
            file_ = std::ifstream(source.path, std::ios::binary);
            openPath_ = source.path;
        }
        const uint64_t skipped = uint64_t(lsn - extent.lsn) * extent.sectorSize;
        // Bare 2048-byte sectors go where the data lies in a raw sector, which is where ReadMode1
        // takes it from.
        uint8_t* place = &buffer[extent.sectorSize == kDataSectorSize ? kMode1DataOffset : 0];
        file_.seekg(std::streamoff(source.offset + skipped));
        // The last sector of a range may be short. Stopping at the range's end keeps bytes that
        // follow it in the file out of the sound.
        file_.read(reinterpret_cast<char*>(place),
                   std::min<std::streamsize>(extent.sectorSize, source.bytes - skipped));
        if (source.bigEndian)
            for (size_t i = 0; i < buffer.size(); i += 2)
                std::swap(buffer[i], buffer[i + 1]);
        return bool(file_);
    }

    bool ReadMode1(int32_t lsn, std::span<uint8_t, kDataSectorSize> buffer) override {
        std::array<uint8_t, kRawSectorSize> raw;
        const bool read = ReadRaw(lsn, raw);
        std::copy_n(&raw[kMode1DataOffset], buffer.size(), buffer.begin());
        return read;
    }

private:
    std::vector<DiscLayout::Extent> extents_;
    std::filesystem::path openPath_;
    std::ifstream file_;
};

void AddExtent(DiscLayout& layout, uint64_t sectors, uint32_t sectorSize, FileRange source) {
    // Compared in 64 bits before the count is narrowed. The total never exceeds the limit, so the
    // difference cannot be negative.
    if (sectors > uint64_t(kMostSectors - layout.totalSectors))
        throw BadImage("The disc is longer than 100 minutes.");
    // Empty extents are left out, so no two share a start and the search in ReadRaw stays
    // unambiguous.
    if (sectors == 0)
        return;
    layout.extents.push_back(
        {layout.totalSectors, int32_t(sectors), sectorSize, std::move(source)});
    layout.totalSectors += int32_t(sectors);
}

} // namespace

void FileRange::Skip(uint64_t count) {
    if (count > bytes)
        throw BadImage(Format("\"%s\" is too short for its tracks.", path.string().c_str()));
    offset += count;
    bytes -= count;
}

void DiscLayout::Append(FileRange& file, SectorFormat format, uint64_t sectors) {
    FileRange source = file;
    source.bytes = std::min(source.bytes, sectors * format.size);
    // Only audio is ever swapped, even if the file is marked as big-endian.
    source.bigEndian &= format.type == TrackType::Audio;
    // Audio may end within its last sector, but not earlier. For two sectors of 2352 bytes, 3000
    // remaining bytes are enough, while 2000 make Skip throw.
    const bool padded = format.type == TrackType::Audio && sectors != 0 &&
                        source.bytes > (sectors - 1) * format.size;
    file.Skip(padded ? source.bytes : sectors * format.size);
    AddExtent(*this, sectors, format.size, std::move(source));
}

void DiscLayout::AppendRest(FileRange& file, SectorFormat format) {
    // Rounds audio up and data down: 5000 bytes in sectors of 2352 make three audio sectors but
    // two data sectors.
    const uint64_t padding = format.type == TrackType::Audio ? format.size - 1 : 0;
    Append(file, format, (file.bytes + padding) / format.size);
}

void DiscLayout::AppendGap(uint64_t sectors) {
    AddExtent(*this, sectors, kRawSectorSize, {});
}

void DiscLayout::StartTrack(TrackType type, int32_t lsn) {
    if (firstTrack + int(tracks.size()) > kLastTrackNumber)
        throw BadImage("The disc has tracks beyond number 99.");
    tracks.push_back({lsn, 0, type});
}

void DiscLayout::Finish() {
    if (tracks.empty())
        throw BadImage("The disc has no tracks.");
    for (size_t i = 0; i < tracks.size(); ++i) {
        // A track ends at the next one's start or at the end of the disc, so all extents must have
        // been added by now. Two tracks with the same start are refused below.
        const int32_t end = i + 1 < tracks.size() ? tracks[i + 1].lsn : totalSectors;
        tracks[i].sectors = end - tracks[i].lsn;
        if (tracks[i].sectors <= 0)
            throw BadImage(Format("Track %d has no sectors.", firstTrack + int(i)));
    }
}

std::unique_ptr<CdImage> OpenLaidOutImage(DiscLayout layout) {
    return std::make_unique<LaidOutImage>(std::move(layout));
}
