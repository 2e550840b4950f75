// LuaBitOp, and the globals that are short for it.
#include "script/libraries.h"

#include "script/library.h"

extern "C" {
#include <lua-bitop.h>
}

#include <utility>

namespace {

// Kept by OpenBitLibrary, so that Shift goes on working if a script replaces the functions in
// `bit`.
lua_CFunction g_shiftLeft = nullptr;
lua_CFunction g_shiftRight = nullptr;

// A positive shift goes right, a negative one left. For -3, `distance` is 0xFFFFFFFD and its
// unsigned negation is 3. The stack is cut to the number first, so that the distance becomes the
// second argument of the function called.
int Shift(lua_State* L) {
    const lua_Integer shift = luaL_checkinteger(L, 2);
    const auto distance = static_cast<uint32_t>(shift);
    lua_settop(L, 1);
    lua_pushnumber(L, shift >= 0 ? distance : -distance);
    return shift >= 0 ? g_shiftRight(L) : g_shiftLeft(L);
}

int Bit(lua_State* L) {
    uint32_t mask = 0;
    for (int argument = 1; argument <= lua_gettop(L); ++argument) {
        const lua_Integer bit = luaL_checkinteger(L, argument);
        // Numbers outside 0 to 31 add nothing to the mask.
        if (bit >= 0 && bit < 32)
            mask |= 1u << bit;
    }
    // Signed, like LuaBitOp's own results: BIT(31) gives -2147483648.
    lua_pushinteger(L, static_cast<int32_t>(mask));
    return 1;
}

lua_CFunction FunctionField(lua_State* L, const char* name) {
    lua_getfield(L, -1, name);
    const lua_CFunction function = lua_tocfunction(L, -1);
    lua_pop(L, 1);
    return function;
}

constexpr ScriptFunction kGlobals[] = {
    {"SHIFT", Shift, "num,shift"},
    {"BIT", Bit, "whichbit"},
};

constexpr std::pair<const char*, const char*> kAliases[] = {
    {"AND", "band"}, {"OR", "bor"}, {"XOR", "bxor"}};

} // namespace

// The library's table stays on top of the stack until the pop, since FunctionField and the alias
// loop read their fields from it.
void OpenBitLibrary(lua_State* L) {
    lua_pushcfunction(L, luaopen_bit);
    lua_call(L, 0, 1);
    g_shiftLeft = FunctionField(L, "lshift");
    g_shiftRight = FunctionField(L, "rshift");
    for (const auto& [alias, name] : kAliases) {
        lua_getfield(L, -1, name);
        lua_setglobal(L, alias);
    }
    lua_pop(L, 1);
    RegisterScriptFunctions(L, nullptr, kGlobals);
}
