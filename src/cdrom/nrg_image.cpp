#include "cdrom/disc_layout.h"
#include "kelmaron/files.h"
#include "kelmaron/format.h"

#include <fstream>

// An NRG file holds its sectors first, then chunks that describe them, then a footer that points at
// the chunks. Numbers are big-endian; places in the file are 8 bytes wide, or 4 in the old version.

namespace {

constexpr size_t kFooterSize = 12;
constexpr uint64_t kLargestChunks = 1 << 20;
// The gap that the recorder puts before every track after the first.
constexpr uint64_t kTrackGap = 2 * kSectorsPerSecond;

BadImage Damaged() {
    return BadImage("The NRG image is damaged.");
}

// Takes fields from the front of a run of bytes.
struct Fields {
    ByteView bytes;

    ByteView Take(size_t count) {
        if (count > bytes.size())
            throw Damaged();
        const ByteView taken = bytes.first(count);
        bytes = bytes.subspan(count);
        return taken;
    }
    uint64_t Number(size_t width) {
        uint64_t number = 0;
        for (const uint8_t byte : Take(width))
            number = number << 8 | byte;
        return number;
    }
};

// The end of a regular file from `offset` on; nothing if that cannot be read.
Bytes ReadTail(const FileRange& file, uint64_t offset) {
    Bytes bytes(file.bytes - offset);
    std::ifstream stream(file.path, std::ios::binary);
    stream.seekg(std::streamoff(offset));
    stream.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    return stream ? bytes : Bytes();
}

FileRange WholeFile(const std::filesystem::path& path) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    return {.path = path, .bytes = error ? 0 : size};
}

std::optional<uint64_t> ChunksOffset(const FileRange& file) {
    if (file.bytes < kFooterSize)
        return std::nullopt;
    const Bytes footer = ReadTail(file, file.bytes - kFooterSize);
    if (AsText(footer).starts_with("NER5"))
        return Fields{ByteView(footer).last(8)}.Number(8);
    if (!footer.empty() && AsText(footer).substr(4, 4) == "NERO")
        return Fields{ByteView(footer).last(4)}.Number(4);
    return std::nullopt;
}

SectorFormat FormatOf(uint64_t mode) {
    switch (mode) {
    case 0: return kBareMode1Sectors;
    case 5: return kRawMode1Sectors;
    case 6: return kRawMode2Sectors;
    case 7: return kAudioSectors;
    }
    throw BadImage(Format("NRG tracks of the mode %u are not supported.", unsigned(mode)));
}

void AppendBytes(DiscLayout& layout, FileRange file, SectorFormat format, uint64_t from,
                 uint64_t to) {
    if (from > to || to > file.bytes || (to - from) % format.size != 0)
        throw Damaged();
    file.Skip(from);
    layout.Append(file, format, (to - from) / format.size);
}

// Disc-at-once: each track's gap is stored with it.
void ReadDiscAtOnce(DiscLayout& layout, const FileRange& file, Fields chunk, size_t width) {
    chunk.Take(20); // the size again, the catalogue number and the kind of disc
    layout.firstTrack = std::max(int(chunk.Number(1)), 1);
    chunk.Take(1); // the last track
    while (!chunk.bytes.empty()) {
        chunk.Take(12); // the recording code
        const uint64_t sectorSize = chunk.Number(2);
        const SectorFormat format = FormatOf(chunk.Number(1));
        chunk.Take(3);
        const uint64_t gap = chunk.Number(width);
        const uint64_t start = chunk.Number(width);
        const uint64_t end = chunk.Number(width);
        if (sectorSize != format.size)
            throw Damaged();

        // The first two seconds of the first gap lie before sector 0.
        const uint64_t unaddressed = layout.tracks.empty() ? kTimeCodeOffset * sectorSize : 0;
        AppendBytes(layout, file, format, std::min(gap + unaddressed, start), start);
        layout.StartTrack(format.type, layout.totalSectors);
        AppendBytes(layout, file, format, start, end);
    }
}

// Track-at-once: each entry gives where the track's sectors lie in the file and where the track
// starts, after its gap, which reads as empty sectors. New entries count that start on the disc.
// Old ones count the sectors that the file holds before the track, and the file leaves out every
// track's gap. `sectors` is the part of the file before the chunks.
void ReadTrackAtOnce(DiscLayout& layout, const FileRange& sectors, Fields chunk, size_t width) {
    const bool oldEntries = width == 4;
    uint64_t storedEnd = 0; // of the previous track's bytes
    while (!chunk.bytes.empty()) {
        const uint64_t index = layout.tracks.size();
        const int track = layout.firstTrack + int(index);
        const uint64_t offset = chunk.Number(width);
        const uint64_t length = chunk.Number(width);
        const SectorFormat format = FormatOf(chunk.Number(4));
        const uint64_t start = chunk.Number(4) + (oldEntries ? kTrackGap * index : 0);
        chunk.Take(width);

        if (length % format.size != 0)
            throw BadImage(Format("Track %d of the NRG image does not fill whole sectors.", track));
        if (offset < storedEnd)
            throw BadImage(Format("Track %d of the NRG image is stored before the end of track %d.",
                                  track, track - 1));
        if (offset > sectors.bytes || length > sectors.bytes - offset)
            throw BadImage(Format("Track %d of the NRG image lies beyond its sectors.", track));
        if (start < uint64_t(layout.totalSectors))
            throw BadImage(
                Format("Track %d of the NRG image starts before track %d ends.", track, track - 1));
        if (length == 0)
            throw BadImage(Format("Track %d has no sectors.", track));

        layout.AppendGap(start - uint64_t(layout.totalSectors));
        layout.StartTrack(format.type, layout.totalSectors);
        AppendBytes(layout, sectors, format, offset, offset + length);
        storedEnd = offset + length;
    }
}

} // namespace

bool HasNrgFooter(const std::filesystem::path& path) {
    const FileRange file = WholeFile(path);
    return ChunksOffset(file).value_or(file.bytes) < file.bytes;
}

DiscLayout ReadNrgImage(const std::filesystem::path& path) {
    const FileRange file = WholeFile(path);
    if (!FileExists(path.string()))
        throw BadImage(Format("Error opening \"%s\": %m", path.string().c_str()));
    const std::optional<uint64_t> offset = ChunksOffset(file);
    if (!offset || *offset >= file.bytes || file.bytes - *offset > kLargestChunks)
        throw Damaged();

    DiscLayout layout;
    const Bytes tail = ReadTail(file, *offset);
    for (Fields chunks{tail};;) {
        const std::string_view name = AsText(chunks.Take(4));
        if (name == "END!")
            break;
        const Fields chunk{chunks.Take(chunks.Number(4))};
        const bool discAtOnce = name == "DAOX" || name == "DAOI";
        if (!discAtOnce && name != "ETN2" && name != "ETNF")
            continue;
        if (!layout.tracks.empty())
            throw BadImage("Discs of several sessions are not supported.");
        const size_t width = name == "DAOX" || name == "ETN2" ? 8 : 4;
        if (discAtOnce)
            ReadDiscAtOnce(layout, file, chunk, width);
        else
            ReadTrackAtOnce(layout, {.path = path, .bytes = *offset}, chunk, width);
    }
    layout.Finish();
    return layout;
}
