#pragma once

#include "cdrom/disc_address.h"
#include "support/sandbox.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

// The makings of small discs.

inline std::string LittleEndian(uint64_t value, int width) {
    std::string bytes;
    for (int i = 0; i < width; ++i)
        bytes += char(value >> 8 * i);
    return bytes;
}
inline std::string BigEndian(uint64_t value, int width) {
    const std::string bytes = LittleEndian(value, width);
    return {bytes.rbegin(), bytes.rend()};
}

// Sectors of noise that depends only on their numbers.
inline std::string NoiseSectors(int first, int count, size_t size) {
    std::string bytes;
    for (int lsn = first; lsn < first + count; ++lsn) {
        uint32_t state = uint32_t(lsn) * 2654435761u + 1;
        for (size_t i = 0; i < size; ++i)
            bytes += char((state = state * 1664525 + 1013904223) >> 24);
    }
    return bytes;
}

// Puts each 2,048 bytes into a raw sector.
inline std::string RawSectorsOf(const std::string& data) {
    std::string raw;
    for (size_t at = 0; at < data.size(); at += kDataSectorSize)
        raw += std::string(16, '\xFF') + data.substr(at, kDataSectorSize) + std::string(288, 'E');
    return raw;
}

inline std::string ToneSectors(int count, double leftHz, double rightHz) {
    std::string bytes;
    for (int frame = 0; frame < count * 588; ++frame)
        for (const double hz : {leftHz, rightHz})
            bytes += LittleEndian(
                std::lround(16000 * std::sin(2 * std::numbers::pi * hz * frame / 44100)), 2);
    return bytes;
}

// Where a track-at-once NRG image keeps a track's sectors, and the start that its entry gives.
struct NrgEntry {
    uint64_t offset, length;
    int mode;
    uint32_t start;
};

// With new entries for a `width` of 8, old ones for 4.
inline std::string TrackAtOnceNrg(const std::string& sectors, const std::vector<NrgEntry>& entries,
                                  int width) {
    std::string table;
    for (const NrgEntry& entry : entries)
        table += BigEndian(entry.offset, width) + BigEndian(entry.length, width) +
                 BigEndian(entry.mode, 4) + BigEndian(entry.start, 4) + BigEndian(0, width);
    return sectors + (width == 8 ? "ETN2" : "ETNF") + BigEndian(table.size(), 4) + table + "END!" +
           BigEndian(0, 4) + (width == 8 ? "NER5" : "NERO") + BigEndian(sectors.size(), width);
}

// A track as an NRG image stores it: its mode (0 for 2,048-byte sectors, 5 and 6 for raw data
// sectors, 7 for audio), the sector where it starts on the disc, and its sectors.
struct RecordedTrack {
    int mode;
    int32_t lsn;
    std::string sectors;
};

// The track-at-once image that a recorder writes. With new entries the file keeps each track's gap
// before its sectors, and each entry gives the track's start on the disc. With old entries the file
// keeps no gaps, which are then two seconds each, and each entry counts the sectors that the file
// holds before its track.
inline std::string TrackAtOnceNrg(const std::vector<RecordedTrack>& tracks, int width) {
    std::string file = "head";
    std::vector<NrgEntry> entries;
    int32_t end = 0;
    uint32_t stored = 0;
    for (const RecordedTrack& track : tracks) {
        const size_t size = track.mode == 0 ? kDataSectorSize : kRawSectorSize;
        const int32_t gap = track.lsn - end;
        if (width == 4 && gap != (entries.empty() ? 0 : 2 * kSectorsPerSecond))
            throw std::logic_error("Old entries leave no room for such a gap.");
        if (width == 8)
            file += std::string(size_t(gap) * size, 0);
        entries.push_back({file.size(), track.sectors.size(), track.mode,
                           width == 8 ? uint32_t(track.lsn) : stored});
        file += track.sectors;
        stored += uint32_t(track.sectors.size() / size);
        end = track.lsn + int32_t(track.sectors.size() / size);
    }
    return TrackAtOnceNrg(file, entries, width);
}

// The disc that the test card expects:
//   track 1, sectors 0-9     audio, noise
//   track 2, sectors 10-41   data: 24 sectors of noise, then 8 of ADPCM
//   track 3, sectors 42-116  audio: a second of 600 Hz on the left and 1,500 Hz on the right
struct TestDisc {
    static constexpr int kData = 10, kVoice = 34, kTone = 42, kEnd = 117;

    // A triangle wave with a period of 32 nibbles. Small nibbles keep the step at its least.
    static std::string Voice() {
        std::string bytes;
        while (bytes.size() < (kTone - kVoice) * kDataSectorSize)
            bytes += std::string(8, '\x33') + std::string(8, '\xBB');
        return bytes;
    }

    // Gives the path of the cue sheet.
    static std::string Write(const Sandbox& sandbox) {
        sandbox.Write(
            "disc.bin",
            NoiseSectors(0, kData, kRawSectorSize) +
                RawSectorsOf(NoiseSectors(kData, kVoice - kData, kDataSectorSize) + Voice()) +
                ToneSectors(kEnd - kTone, 600, 1500));
        return sandbox.Write("disc.cue", "FILE \"disc.bin\" BINARY\n"
                                         "TRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                         "TRACK 02 MODE1/2352\nINDEX 01 00:00:10\n"
                                         "TRACK 03 AUDIO\nINDEX 01 00:00:42\n");
    }
};
