#pragma once

#include <lua.hpp>

#include <string>

// The parameters of the script function at `index`, such as "a,b,...".
std::string ParameterNames(lua_State* L, int index);
