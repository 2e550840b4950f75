/*
 * Protects the 12-byte Q block of a sector with a CRC over its first ten bytes, and converts the
 * block to and from the 96 frame bytes that carry one of its bits each.
 */
#include "cdrom/sub_channel.h"

#include <cstddef>

namespace {

constexpr size_t kCrcAt = 10;
constexpr uint8_t kChannelQ = 0x40;

// The disc holds the complement of a CRC-16/XMODEM.
uint16_t StoredCrc(const SubQ& block) {
    uint16_t crc = 0;
    for (size_t i = 0; i < kCrcAt; ++i) {
        crc ^= uint16_t(block[i] << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = uint16_t(crc << 1 ^ (crc & 0x8000 ? 0x1021 : 0));
    }
    // Because of the complement a block of twelve zeros fails the check: its CRC is 0, but 0xFFFF
    // is expected.
    return uint16_t(~crc);
}

} // namespace

void SubQ_SetCrc(SubQ& block) {
    const uint16_t crc = StoredCrc(block);
    block[kCrcAt] = uint8_t(crc >> 8);
    block[kCrcAt + 1] = uint8_t(crc);
}

bool SubQ_CheckCrc(const SubQ& block) {
    return (block[kCrcAt] << 8 | block[kCrcAt + 1]) == StoredCrc(block);
}

SubPW SubQ_Spread(const SubQ& block) {
    SubPW frames;
    // Highest bit first: frame 10 carries mask 0x20 of byte 1.
    for (size_t bit = 0; bit < frames.size(); ++bit)
        frames[bit] = block[bit / 8] & 0x80 >> bit % 8 ? kChannelQ : 0;
    return frames;
}

SubQ SubQ_Gather(const SubPW& frames) {
    SubQ block{};
    for (size_t bit = 0; bit < frames.size(); ++bit)
        if (frames[bit] & kChannelQ)
            block[bit / 8] |= 0x80 >> bit % 8;
    return block;
}
