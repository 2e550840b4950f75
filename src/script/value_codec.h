// Script values as the data of a block: the bytes 9 and 1, a tag, and what that tag calls for.
#pragma once

#include <lua.hpp>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

// Hears of every value that could not be written or read, in a line with CR LF.
using CodecReport = std::function<void(const std::string&)>;

std::vector<uint8_t> SerializeScriptValue(lua_State* L, int index, const CodecReport& report);

// Pushes the value, with nil for whatever is damaged. Returns false and pushes nothing for data
// that does not begin like a value.
bool DeserializeScriptValue(lua_State* L, std::span<const uint8_t> data, const CodecReport& report);
