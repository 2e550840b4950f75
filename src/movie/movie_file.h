#pragma once

#include "kelmaron/bytes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kMaxMoviePorts = 5;

// One frame of input.
struct MovieFrame {
    // Each of these bits powers the console on before the frame.
    enum Command : uint8_t { Reset = 1, Power = 2 };

    std::array<uint16_t, 8> pad{}; // "UDLR12NS" from bit 7 down
    uint8_t commands = 0;

    bool operator==(const MovieFrame&) const = default;

    // Appends the frame's line, with its CR LF.
    void WriteText(std::string& out, int ports) const;
};

// A movie orders the buttons differently from the console's ports.
uint16_t MovieWordFromPortByte(uint8_t portByte);
uint8_t PortByteFromMovieWord(uint16_t word);

enum class MovieForm {
    Text,   // movies and their backups; lines end in CR LF
    Binary, // the companions of save states; header lines end in LF
};

// A ".mc2" movie in memory.
struct MovieFile {
    int32_t version = 1;
    int32_t emuVersion = 9;
    int32_t PCECD = 0;
    std::string romFilename;
    Bytes savestate;
    std::vector<MovieFrame> frames;
    std::vector<std::string> comments;
    int32_t rerecordCount = 1;
    bool binary = false;
    int32_t ports = 1;

    // The whole file. Its "PCECD" line tells of the console at hand, not of the one that was read.
    std::string Write(MovieForm form, bool hasCdUnit) const;
};

// Header lines overwrite what they name and frames are appended. Fails, with a report through
// KLRN_ReportError, only for what is no movie at all or has more pads than the console, or none.
bool LoadMovieFile(MovieFile& movie, ByteView data);
bool LoadMovieFile(MovieFile& movie, const std::string& path);

// The playing time of so many frames, as "hh:mm:ss.cc".
std::string MovieLengthText(size_t frames);
