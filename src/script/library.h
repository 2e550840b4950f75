// What the files that give functions to scripts have in common.
//
// Lua is linked in its C++ build, so a script error unwinds through destructors like any exception.
#pragma once

#include "script/script_host.h"

#include <lua.hpp>

#include <span>
#include <string>

struct ScriptFunction {
    const char* name;
    lua_CFunction function;
    // The arguments as tostring shows them. A function without a hint is shown by its address.
    const char* hint = nullptr;
};

// Adds the functions to the global table `library`, which is created if need be. A null library
// means the globals themselves. Leaves the stack as it was.
void RegisterScriptFunctions(lua_State* L, const char* library,
                             std::span<const ScriptFunction> functions);

// The window of the script that has called.
const ScriptWindowBindings& CurrentScriptWindow();

// The text that print shows, CR LF included: of the argument `only`, or of all when that is 0.
std::string PrintText(lua_State* L, int only = 0);
