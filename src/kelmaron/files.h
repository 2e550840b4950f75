#pragma once

#include "kelmaron/bytes.h"

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// True for a regular file that can be opened for reading.
bool FileExists(const std::string& path);

// A whole regular file. A failure is not reported; errno tells why.
std::optional<Bytes> KLRN_ReadFile(const std::string& path);
// The first `limit` bytes of a file, unpacked if it is a gzip stream. Memory is taken only for the
// bytes that are there. A missing file or a damaged stream fails, unreported.
std::optional<Bytes> KLRN_ReadUnpacked(const std::string& path, size_t limit);

// A file's next contents, written beside it. Commit puts them in its place in one step; without
// that the old file stays whole. Files that belong together are all written before any is
// committed. Failures are reported through KLRN_ReportError.
class PendingFile {
public:
    explicit PendingFile(const std::string& path);
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile();

    bool Write(std::initializer_list<ByteView> chunks);
    bool Commit();

private:
    std::string path_;
    std::string temporary_;
};

// Replaces a file through a PendingFile. Every file of the user's is written this way.
bool KLRN_WriteChunks(const std::string& path, std::initializer_list<ByteView> chunks);
bool KLRN_WriteFile(const std::string& path, ByteView data);
bool KLRN_WriteFile(const std::string& path, std::string_view text);
