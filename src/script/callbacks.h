// The functions that a script registers with the host. They live in the script's own registry.
#pragma once

#include "script/script_host.h"

#include <lua.hpp>

// emu.registerbefore and its relatives.
void OpenCallbackFunctions(lua_State* L);

// Pushes the function of that kind; pushes nothing and returns false if there is none.
bool PushScriptCallback(lua_State* L, ScriptCallbackKind kind);
bool HasScriptCallbacks(lua_State* L);
