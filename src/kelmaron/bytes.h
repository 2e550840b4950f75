#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// Bytes in memory, as files and states hold them.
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

// The same at any width up to 8 bytes, as script data stores them.
inline void AppendLittleEndian(Bytes& bytes, uint64_t value, size_t width) {
    for (size_t i = 0; i < width; ++i)
        bytes.push_back(uint8_t(value >> 8 * i));
}
inline uint64_t LittleEndianValue(ByteView bytes) {
    uint64_t value = 0;
    for (size_t i = 0; i < bytes.size(); ++i)
        value |= uint64_t{bytes[i]} << 8 * i;
    return value;
}
