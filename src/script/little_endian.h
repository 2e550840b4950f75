// Numbers of any width up to 8 bytes, as script data stores them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

inline void AppendLittleEndian(std::vector<uint8_t>& bytes, uint64_t value, size_t width) {
    for (size_t i = 0; i < width; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline uint64_t LittleEndianValue(std::span<const uint8_t> bytes) {
    uint64_t value = 0;
    for (size_t i = 0; i < bytes.size(); ++i)
        value |= uint64_t{bytes[i]} << (8 * i);
    return value;
}
