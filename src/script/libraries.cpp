#include "script/libraries.h"

#include "script/agg_library.h"
#include "script/argument_hints.h"
#include "script/callbacks.h"
#include "script/gui_library.h"
#include "script/library.h"
#include "script/persistence.h"
#include "script/value_text.h"

namespace {

// No script function fills these, and no memory access looks at them: they are there for scripts
// that look for them in the registry.
constexpr const char* kMemoryHookTables[] = {
    "MEMHOOK_WRITE",     "MEMHOOK_READ",     "MEMHOOK_EXEC",
    "MEMHOOK_WRITE_SUB", "MEMHOOK_READ_SUB", "MEMHOOK_EXEC_SUB",
};

} // namespace

void RegisterScriptFunctions(lua_State* L, const char* library,
                             std::span<const ScriptFunction> functions) {
    // luaL_register also enters the table in package.loaded, so that require finds it.
    constexpr luaL_Reg kNone = {nullptr, nullptr};
    if (library)
        luaL_register(L, library, &kNone);
    else
        lua_pushvalue(L, LUA_GLOBALSINDEX);

    for (const auto& [name, function, hint] : functions) {
        lua_pushcfunction(L, function);
        lua_setfield(L, -2, name);
        if (hint)
            SetArgumentHint(function, hint);
    }
    lua_pop(L, 1);
}

void OpenScriptLibraries(lua_State* L) {
    luaL_openlibs(L);
    OpenBitLibrary(L);
    RecordStandardArgumentHints(L);

    OpenValueTextFunctions(L);
    OpenCallbackFunctions(L);
    OpenPersistenceFunctions(L);
    OpenEmuLibrary(L);
    OpenMemoryLibrary(L);
    OpenInputLibraries(L);
    OpenMovieLibraries(L);
    OpenSoundLibrary(L);
    OpenGuiLibrary(L);
    OpenAggLibrary(L);
    lua_settop(L, 0);

    for (const char* table : kMemoryHookTables) {
        lua_newtable(L);
        lua_setfield(L, LUA_REGISTRYINDEX, table);
    }
}
