/*
 * Turns a script's saved data into the bytes of a file and back, and finds a block by its key.
 * WriteDataBlocks and ReadDataBlocks mirror each other: a block with 3 bytes of data takes 11.
 * Neither merges blocks with equal keys, so their order decides which one FindDataBlock returns.
 */
#include "script/data_blocks.h"

#include "kelmaron/bytes.h"

#include <zlib.h>

#include <algorithm>

namespace {

constexpr size_t kFieldSize = 4;
constexpr size_t kHeaderSize = 2 * kFieldSize;

} // namespace

uint32_t DataKey(std::string_view name) {
    return static_cast<uint32_t>(
        crc32_z(0, reinterpret_cast<const Bytef*>(name.data()), name.size()));
}

const ScriptDataBlock* FindDataBlock(const ScriptDataBlocks& blocks, uint32_t key) {
    const auto found = std::find_if(blocks.begin(), blocks.end(),
                                    [key](const auto& block) { return block.key == key; });
    // Points into `blocks`, so it holds only until that vector changes.
    return found == blocks.end() ? nullptr : &*found;
}

std::vector<uint8_t> WriteDataBlocks(const ScriptDataBlocks& blocks) {
    std::vector<uint8_t> file;
    for (const auto& [key, data] : blocks) {
        AppendLittleEndian(file, key, kFieldSize);
        AppendLittleEndian(file, data.size(), kFieldSize);
        file.insert(file.end(), data.begin(), data.end());
    }
    return file;
}

ScriptDataBlocks ReadDataBlocks(std::span<const uint8_t> file) {
    ScriptDataBlocks blocks;
    // Fewer than eight bytes at the end can't hold a header and are ignored.
    while (file.size() >= kHeaderSize) {
        const auto key = static_cast<uint32_t>(LittleEndianValue(file.first(kFieldSize)));
        const size_t size = LittleEndianValue(file.subspan(kFieldSize, kFieldSize));
        file = file.subspan(kHeaderSize);
        // The size comes from the file, so it is checked before the data is sliced.
        if (size > file.size())
            break;
        const auto data = file.first(size);
        blocks.push_back({key, {data.begin(), data.end()}});
        file = file.subspan(size);
    }
    return blocks;
}
