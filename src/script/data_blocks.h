// A ".luasav" file is a row of blocks: key and size, each 4 bytes little-endian, then the data.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

struct ScriptDataBlock {
    uint32_t key = 0;
    std::vector<uint8_t> data;
};
using ScriptDataBlocks = std::vector<ScriptDataBlock>;

// The key that stands for a name: its CRC-32.
uint32_t DataKey(std::string_view name);

// The first block under that key, or null.
const ScriptDataBlock* FindDataBlock(const ScriptDataBlocks& blocks, uint32_t key);

std::vector<uint8_t> WriteDataBlocks(const ScriptDataBlocks& blocks);
// Ends before a block that is cut short.
ScriptDataBlocks ReadDataBlocks(std::span<const uint8_t> file);
