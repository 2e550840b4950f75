/*
 * Turns a movie of fixed-size binary records into a text movie of one pad. The records are read,
 * checked and stripped of their header first, so a file that fails a check leaves the target
 * untouched.
 */
#include "movie/mcm.h"

#include "kelmaron/files.h"
#include "kelmaron/messages.h"
#include "movie/movie_file.h"

namespace {

constexpr std::string_view kSignature = "KLRNMOVI";
constexpr int kHeaderSize = 256;
constexpr size_t kRecordSize = 11;
constexpr size_t kFirstPad = 1; // the port byte's place in a record

// The frame records. Its messages end no line of the log: what is logged next runs on from them.
std::optional<Bytes> ReadMcmFile(const std::string& path) {
    std::optional<Bytes> file = KLRN_ReadFile(path);
    if (!file) {
        KLRN_ReportErrorInline("Can't open file");
        return std::nullopt;
    }
    // A bare header is refused too, so the erase below stays within the data.
    if (file->size() <= kHeaderSize) {
        KLRN_ReportErrorInline("Not MCM file (filesize <= %d)", kHeaderSize);
        return std::nullopt;
    }
    if ((file->size() - kHeaderSize) % kRecordSize != 0)
        KLRN_Log("Broken MCM file?");
    if (!AsText(*file).starts_with(kSignature)) {
        KLRN_ReportErrorInline("Not MCM file (signature not found)");
        return std::nullopt;
    }
    file->erase(file->begin(), file->begin() + kHeaderSize);
    return file;
}

bool WriteMc2FromMcm(const std::string& path, ByteView records) {
    // No "ports" line is written: a reader keeps its default of one port, which the 1 given to
    // WriteText must match.
    std::string text = "version 1\r\nemuVersion 9\r\nrerecordCount 1\r\n";
    // A cut-off last record is dropped: 25 bytes give two frames.
    for (; records.size() >= kRecordSize; records = records.subspan(kRecordSize))
        MovieFrame{.pad = {MovieWordFromPortByte(records[kFirstPad])}}.WriteText(text, 1);
    return KLRN_WriteFile(path, text);
}

} // namespace

bool ConvertMcmFile(const std::string& mcmPath, const std::string& mc2Path) {
    const std::optional<Bytes> records = ReadMcmFile(mcmPath);
    return records && WriteMc2FromMcm(mc2Path, *records);
}
