/*
 * Loads a game into memory from a ZIP archive, a gzip stream or a plain file, and notes its
 * extension. GameFile_Open tries the formats in that order, by content and not by name, and hands
 * the work to one reader. ZIP reading depends on the archive's current member: ChooseMember leaves
 * the archive on the chosen one, and ReadZip then opens, reads and closes it there. A failure is
 * reported before nullopt is returned.
 */
#include "kelmaron/game_file.h"

#include "kelmaron/files.h"
#include "kelmaron/messages.h"
#include "kelmaron/paths.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

using ZipHandle = std::unique_ptr<void, decltype(&unzClose)>;

std::string ExtensionOf(std::string_view name) {
    const size_t dot = name.rfind('.');
    return dot == name.npos ? "" : std::string(name.substr(dot + 1));
}

bool CheckSize(uint64_t size) {
    if (size > kMaxGameFileSize)
        KLRN_ReportError("ROM image is too large; maximum size allowed is %llu bytes.",
                         static_cast<unsigned long long>(kMaxGameFileSize));
    return size <= kMaxGameFileSize;
}

const char* ZipErrorText(int status) {
    switch (status) {
    case UNZ_OK: return "ZIP OK";
    case UNZ_END_OF_LIST_OF_FILE: return "ZIP End of file list";
    case UNZ_PARAMERROR: return "ZIP Parameter error";
    case UNZ_BADZIPFILE: return "ZIP file bad";
    case UNZ_INTERNALERROR: return "ZIP Internal error";
    case UNZ_CRCERROR: return "ZIP CRC error";
    // errno holds the reason only until another library call changes it, so the text must be
    // fetched right after the failure.
    case UNZ_ERRNO: return std::strerror(errno);
    default: return "ZIP Unknown";
    }
}

bool CheckZip(int status, const char* failure) {
    if (status != UNZ_OK)
        KLRN_ReportError("%s in ZIP archive: %s", failure, ZipErrorText(status));
    return status == UNZ_OK;
}

struct ZipMember {
    std::string name;
    uint64_t size;
};

// Leaves the archive on the first member with one of the extensions, or else on the very first.
std::optional<ZipMember> ChooseMember(unzFile zip, std::span<const std::string_view> extensions) {
    if (!CheckZip(unzGoToFirstFile(zip), "Could not seek to first file"))
        return std::nullopt;
    for (;;) {
        unz_file_info64 info;
        // minizip adds no terminator when a name fills the buffer. The zeros and the byte held
        // back end the text after at most 1023 characters.
        char name[1024] = {};
        if (!CheckZip(
                unzGetCurrentFileInfo64(zip, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0),
                "Could not get file information"))
            return std::nullopt;
        const auto endsName = [&](std::string_view ending) { return EndsWithNoCase(name, ending); };
        if (extensions.empty() || std::ranges::any_of(extensions, endsName))
            return ZipMember{name, info.uncompressed_size};

        const int status = unzGoToNextFile(zip);
        // No name matched. With an empty list the new call takes the first member at once, so the
        // recursion goes one level deep.
        if (status == UNZ_END_OF_LIST_OF_FILE)
            return ChooseMember(zip, {});
        if (!CheckZip(status, "Error seeking to next file"))
            return std::nullopt;
    }
}

std::optional<GameFile> ReadZip(unzFile zip, std::span<const std::string_view> extensions) {
    const auto member = ChooseMember(zip, extensions);
    // The size comes from the archive's directory and may be any number, so it is checked before a
    // buffer of that size is made. After a refusal, unzClose also closes the opened member.
    if (!member || !CheckZip(unzOpenCurrentFile(zip), "Could not open file") ||
        !CheckSize(member->size))
        return std::nullopt;

    Bytes data(member->size);
    // CheckSize has capped the size, so it fits an int. A short read or a negative error code
    // differs from it and is reported as a bad ZIP file.
    const int got = data.empty() ? 0 : unzReadCurrentFile(zip, data.data(), data.size());
    // Closing is what checks the CRC.
    const int status = got == int(data.size()) ? unzCloseCurrentFile(zip) : UNZ_BADZIPFILE;
    if (!CheckZip(status, "Could not read file"))
        return std::nullopt;
    return GameFile{std::move(data), ExtensionOf(member->name)};
}

bool IsGzip(const std::string& path) {
    constexpr std::array<uint8_t, 3> kDeflateMagic{0x1F, 0x8B, 0x08};
    const FileHandle file(std::fopen(path.c_str(), "rb"));
    std::array<uint8_t, 3> magic{};
    // Reading the three bytes as one item makes a shorter file fail the test, and it is then read
    // as a plain one.
    return file && std::fread(magic.data(), magic.size(), 1, file.get()) == 1 &&
           magic == kDeflateMagic;
}

std::optional<GameFile> ReadGzip(const std::string& path) {
    // One byte above the maximum lets CheckSize tell an oversized stream from one of exactly the
    // maximum size.
    auto data = KLRN_ReadUnpacked(path, kMaxGameFileSize + 1);
    if (!data) {
        KLRN_ReportError("Error reading \"%s\": the gzip stream is damaged", path.c_str());
        return std::nullopt;
    }
    if (!CheckSize(data->size()))
        return std::nullopt;
    // game.pce.gz is a "pce", and game.gz a "gz". A dot in a folder's name does not count.
    const std::string name = GetFileBaseName(path);
    const std::string inner = StripExtension(name);
    return GameFile{std::move(*data), ExtensionOf(inner.find('.') != inner.npos ? inner : name)};
}

std::optional<GameFile> ReadPlain(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (!error && !CheckSize(size))
        return std::nullopt;
    auto data = KLRN_ReadFile(path);
    if (!data) {
        KLRN_ReportError("Error reading \"%s\": %m", path.c_str());
        return std::nullopt;
    }
    return GameFile{std::move(*data), ExtensionOf(GetFileBaseName(path))};
}

} // namespace

std::optional<GameFile> GameFile_Open(const std::string& path,
                                      std::span<const std::string_view> extensions) {
    if (!FileExists(path)) {
        KLRN_ReportError("Error opening \"%s\": %m", path.c_str());
        return std::nullopt;
    }
    // A null handle is no failure yet: a file that is no ZIP may still be gzip or plain.
    if (const ZipHandle zip{unzOpen64(path.c_str()), unzClose})
        return ReadZip(zip.get(), extensions);
    return IsGzip(path) ? ReadGzip(path) : ReadPlain(path);
}
