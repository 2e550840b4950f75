/*
 * Reads whole files and replaces files in one step. New contents go through a PendingFile: Write
 * puts them in a temporary file in the target's folder, Commit renames that over the target, and
 * the destructor removes what was written but not committed.
 */
#include "kelmaron/files.h"

#include "kelmaron/format.h"
#include "kelmaron/messages.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace {

// A folder, a pipe or a device would give nonsense or block for ever.
bool IsRegularFile(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (fs::is_regular_file(status))
        return true;
    // fs::status reports through its own error code, so errno is set by hand for callers that read
    // it.
    errno = error ? error.value() : fs::is_directory(status) ? EISDIR : EINVAL;
    return false;
}

FileHandle OpenRegularFile(const std::string& path, const char* mode) {
    return FileHandle(IsRegularFile(path) ? std::fopen(path.c_str(), mode) : nullptr);
}

} // namespace

bool FileExists(const std::string& path) {
    return OpenRegularFile(path, "rb") != nullptr;
}

std::optional<Bytes> KLRN_ReadFile(const std::string& path) {
    const FileHandle file = OpenRegularFile(path, "rb");
    if (!file)
        return std::nullopt;
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error)
        return std::nullopt;
    Bytes data(size);
    if (size != 0 && std::fread(data.data(), 1, size, file.get()) != size)
        return std::nullopt;
    return data;
}

std::optional<Bytes> KLRN_ReadUnpacked(const std::string& path, size_t limit) {
    constexpr size_t kStep = 2 << 20;
    const std::unique_ptr<gzFile_s, decltype(&gzclose)> stream(
        IsRegularFile(path) ? gzopen(path.c_str(), "rb") : nullptr, gzclose);
    if (!stream)
        return std::nullopt;

    Bytes data;
    while (data.size() < limit) {
        const size_t held = data.size();
        // With 3 MiB of contents and a limit of 5 MiB, two passes ask for 2 MiB each and get 2 and
        // then 1; the short one ends the loop.
        const int wanted = int(std::min(kStep, limit - held));
        data.resize(held + wanted);
        const int got = gzread(stream.get(), data.data() + held, wanted);
        data.resize(held + std::max(got, 0));
        if (got < wanted)
            break;
    }
    // A short read can mean the end of the file or a broken stream; gzerror tells them apart.
    int status = Z_OK;
    gzerror(stream.get(), &status);
    if (status != Z_OK)
        return std::nullopt;
    return data;
}

PendingFile::PendingFile(const std::string& path) : path_(path) {
    // Replace what a link points at, not the link.
    std::error_code error;
    // A rename replaces the name itself, so without this a link would become a plain file.
    if (fs::is_symlink(path, error))
        if (const fs::path target = fs::canonical(path, error); !error)
            path_ = target.string();
}

PendingFile::~PendingFile() {
    if (!temporary_.empty())
        std::remove(temporary_.c_str());
}

bool PendingFile::Write(std::initializer_list<ByteView> chunks) {
    // A rename asks only the folder's permission, so write protection is honoured here.
    std::error_code ignored;
    const fs::file_status old = fs::status(path_, ignored);
    // Mode r+b tests for write access without emptying the old file.
    const bool replaceable = !fs::exists(old) || OpenRegularFile(path_, "r+b");

    // The random part keeps two running programs out of each other's way.
    const std::string temporary = path_ + Format(".%08x.tmp", std::random_device()());
    // The x makes fopen fail if the name is taken, instead of overwriting that file.
    FileHandle file(replaceable ? std::fopen(temporary.c_str(), "wbx") : nullptr);
    if (!file) {
        KLRN_ReportError("Error opening \"%s\": %m", path_.c_str());
        return false;
    }

    // fwrite gives 0 for an empty chunk, which would look like a failure.
    const bool written = std::ranges::all_of(chunks, [&](ByteView chunk) {
        return chunk.empty() || std::fwrite(chunk.data(), chunk.size(), 1, file.get()) == 1;
    });
    // fclose comes first so that it runs even after a failed write; it also flushes, so a full
    // disk may show only here.
    if (std::fclose(file.release()) != 0 || !written) {
        KLRN_ReportError("Error writing to \"%s\": %m", path_.c_str());
        std::remove(temporary.c_str());
        return false;
    }
    // The rename carries the temporary file's own permissions along, so it is given the old file's
    // first.
    if (fs::exists(old))
        fs::permissions(temporary, old.permissions(), ignored);
    temporary_ = temporary;
    return true;
}

bool PendingFile::Commit() {
    std::error_code error;
    // On failure temporary_ keeps its name, so the destructor still deletes the file.
    fs::rename(temporary_, path_, error);
    if (error) {
        KLRN_ReportError("Error writing to \"%s\": %s", path_.c_str(), error.message().c_str());
        return false;
    }
    temporary_.clear();
    return true;
}

bool KLRN_WriteChunks(const std::string& path, std::initializer_list<ByteView> chunks) {
    PendingFile file(path);
    // A failed Write skips the Commit, and the old file stays as it was.
    return file.Write(chunks) && file.Commit();
}

bool KLRN_WriteFile(const std::string& path, ByteView data) {
    return KLRN_WriteChunks(path, {data});
}

bool KLRN_WriteFile(const std::string& path, std::string_view text) {
    return KLRN_WriteChunks(path, {AsBytes(text)});
}
