// The host's print and tostring, which show what is inside a table and what a function takes.
#pragma once

#include <lua.hpp>

#include <cstddef>
#include <string>

// print, emu.print, tostring, copytable and addressof.
void OpenValueTextFunctions(lua_State* L);

// The text of one value, which ends before the first piece that would exceed `room` characters.
std::string ValueText(lua_State* L, int index, size_t room);

// One line with CR LF: of the value at `only`, or of the whole stack when that is 0. A line that
// is too long ends in "...".
std::string ValuesToText(lua_State* L, int only = 0);
