/*
 * Gives the readers of track sheets their common steps: loading the text, cutting it into words,
 * parsing numbers and times, and locating the files of tracks. Words stores views, so the text
 * must outlive both the object and the words taken from it. FindTrackFile returns a range over a
 * whole file, which WaveSamples narrows to the samples inside.
 */
#include "cdrom/track_files.h"

#include "kelmaron/files.h"
#include "kelmaron/format.h"
#include "kelmaron/paths.h"

#include <algorithm>
#include <charconv>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// 0x1A counts as a blank so that a stray one at the end of a sheet does not become a word.
constexpr std::string_view kBlanks = " \t\r\n\x1A";

// Reads 16 bytes from the start of the chunk's fields, exactly what readHead holds behind the
// chunk's name and size.
bool IsCdFormat(const uint8_t* format) {
    constexpr uint16_t kPcm = 1, kExtensible = 0xFFFE;
    const uint16_t tag = ReadLe16(format);
    return (tag == kPcm || tag == kExtensible) && ReadLe16(format + 2) == 2 &&
           ReadLe32(format + 4) == 44100 && ReadLe16(format + 14) == 16;
}

} // namespace

std::string ReadSheetText(const fs::path& sheet) {
    constexpr uintmax_t kLargestSheet = 1 << 20;
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    std::error_code error;
    // On failure file_size returns the largest value there is, so the error must be ruled out
    // before the file is called too large. The read below then reports the failure.
    if (fs::file_size(sheet, error) > kLargestSheet && !error)
        throw BadImage("The file is too large to be a list of tracks.");
    const std::optional<Bytes> bytes = KLRN_ReadFile(sheet.string());
    if (!bytes)
        throw BadImage(Format("Error opening \"%s\": %m", sheet.string().c_str()));
    const std::string_view text = AsText(*bytes);
    // The mark is not a blank and would otherwise stick to the first word.
    return std::string(text.substr(text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0));
}

// A comment mark counts only at the start of a word, so a//b stays whole. Two quotes with nothing
// between them give an empty word; an empty Peek is therefore no proof of the end, but AtEnd is.
Words::Words(std::string_view text, std::string_view commentMark) {
    for (size_t at = 0; (at = text.find_first_not_of(kBlanks, at)) != text.npos; ++at) {
        size_t end;
        if (!commentMark.empty() && text.substr(at).starts_with(commentMark)) {
            end = text.find('\n', at);
        } else {
            end = text[at] == '"' ? text.find('"', ++at) : text.find_first_of(kBlanks, at);
            words_.push_back(text.substr(at, end - at));
        }
        // An unclosed quote, or a last word or comment, leaves end at npos. Without the limit the
        // loop's ++at would wrap to 0 and read the text again forever. Otherwise ++at steps over
        // the closing quote or blank.
        at = std::min(end, text.size());
    }
}

// At the end this returns an empty word and removes nothing, so callers may take a missing
// operand; ParseNumber and ParseTime then reject it.
std::string_view Words::Take() {
    const std::string_view word = Peek();
    if (!AtEnd())
        words_.pop_front();
    return word;
}

bool Words::TakeIf(std::string_view keyword) {
    const bool found = EqualsNoCase(Peek(), keyword);
    if (found)
        Take();
    return found;
}

uint32_t ParseNumber(std::string_view word) {
    uint32_t number = 0;
    const char* last = word.data() + word.size();
    const auto [end, error] = std::from_chars(word.data(), last, number);
    // Signs, leading blanks and values beyond 32 bits give an error; the comparison with last
    // catches trailing characters, as in 12a.
    if (error != std::errc() || end != last)
        throw BadImage("\"" + std::string(word) + "\" is not a number.");
    return number;
}

uint32_t ParseTime(std::string_view word) {
    const size_t first = word.find(':'), second = word.rfind(':');
    // With no colon or just one, both searches agree and the word is refused. With more than two,
    // the middle part contains a colon and ParseNumber throws. 01:02:03 gives (60 + 2) * 75 + 3 =
    // 4653.
    if (first != second) {
        const uint32_t minutes = ParseNumber(word.substr(0, first));
        const uint32_t seconds = ParseNumber(word.substr(first + 1, second - first - 1));
        const uint32_t frames = ParseNumber(word.substr(second + 1));
        if (minutes < 100 && seconds < 60 && frames < kSectorsPerSecond)
            return (minutes * 60 + seconds) * kSectorsPerSecond + frames;
    }
    throw BadImage("\"" + std::string(word) + "\" is not a time.");
}

FileRange FindTrackFile(const fs::path& sheet, std::string_view name) {
    std::string relative(name);
    std::ranges::replace(relative, '\\', '/');
    // An absolute name replaces the sheet's folder instead of being appended to it.
    fs::path path = sheet.parent_path() / relative;

    std::error_code error;
    if (!FileExists(path.string())) {
        const std::string wanted = GetFileBaseName(name);
        // On an error the iterator becomes the end, which stops the search without an exception;
        // the path is then tested below. If several entries match, the last one listed is used.
        for (fs::directory_iterator entry(sheet.parent_path(), error), end; entry != end;
             entry.increment(error))
            if (EqualsNoCase(entry->path().filename().string(), wanted))
                path = entry->path();
    }
    const uintmax_t size = fs::file_size(path, error);
    if (error || !FileExists(path.string()))
        throw BadImage("The track file \"" + std::string(name) + "\" cannot be opened.");
    return {.path = path, .bytes = size};
}

FileRange WaveSamples(FileRange file) {
    std::ifstream stream(file.path, std::ios::binary);
    std::array<uint8_t, 24> head{}; // a chunk's name and size, and enough for the format's fields
    // Reads at the current offset. Clearing head keeps bytes of the chunk before from showing
    // through after a short read, and clear() lifts the failure that such a read leaves on the
    // stream, which would block the next seek. The returned view looks into head and changes with
    // the next call.
    const auto readHead = [&] {
        head = {};
        stream.clear();
        stream.seekg(std::streamoff(file.offset));
        stream.read(reinterpret_cast<char*>(head.data()), head.size());
        return AsText(head);
    };

    if (const auto riff = readHead(); riff.starts_with("RIFF") && riff.substr(8, 4) == "WAVE") {
        bool cdFormat = false;
        // The 12 bytes are RIFF, a size and WAVE. A further chunk needs at least 8 for its name
        // and size.
        for (file.Skip(12); file.bytes >= 8;) {
            const std::string_view name = readHead().substr(0, 4);
            file.Skip(8);
            const uint64_t size = ReadLe32(&head[4]);
            if (name == "fmt ")
                cdFormat = IsCdFormat(&head[8]);
            if (name == "data" && cdFormat) {
                // The stated size may exceed what the file holds, so the range is cut to the bytes
                // that are there.
                file.bytes = std::min(file.bytes, size);
                return file;
            }
            // Samples before their format cannot be judged. Stopping at an empty chunk keeps a
            // file of zeros from being walked through 8 bytes at a time.
            if (!cdFormat && (name == "data" || size == 0))
                break;
            // Chunks are padded to an even length: one of 5 bytes takes up 6. The 64-bit size
            // leaves room for the pad byte even at the largest 32-bit size.
            file.Skip(std::min(file.bytes, size + size % 2));
        }
    }
    throw BadImage(Format("\"%s\" is not a 44,100 Hz 16-bit stereo WAVE file.",
                          file.path.filename().string().c_str()));
}
