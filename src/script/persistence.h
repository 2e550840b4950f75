// Global variables that a script keeps from one run to the next, in two files beside it: "d" holds
// the defaults that it gave and "e" the values that it ended with.
#pragma once

#include "script/script_context.h"

// emu.persistglobalvariables.
void OpenPersistenceFunctions(lua_State* L);

// The last thing that a stopping script does.
void WritePersistedData(ScriptContext& script);
