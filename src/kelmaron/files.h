#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

inline ByteView AsBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}
inline std::string_view AsText(ByteView bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Little-endian numbers, as every file format here has them.
inline uint16_t ReadLe16(const uint8_t* at) {
    return uint16_t(at[0] | at[1] << 8);
}
inline uint32_t ReadLe32(const uint8_t* at) {
    return ReadLe16(at) | uint32_t(ReadLe16(at + 2)) << 16;
}
inline void WriteLe32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> 8 * i);
}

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
