// What stands between the brackets when a function is shown as text.
#pragma once

#include <lua.hpp>

#include <optional>
#include <string>

void SetArgumentHint(lua_CFunction function, const char* hint);

// Learns the hints of Lua's own libraries and of `bit` from an interpreter that has just opened
// them. Only the first call does anything.
void RecordStandardArgumentHints(lua_State* L);

// A script function's parameter names or a native function's hint, if it has one.
std::optional<std::string> ArgumentText(lua_State* L, int index);
