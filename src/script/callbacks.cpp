/*
 * Lets a script hand functions to the host and lets the host fetch them again. Each kind of
 * callback has one slot in the Lua registry: the registering functions all end in
 * ExchangeCallback, which fills it, and PushScriptCallback reads it. Registering also flags the
 * script's callbacks as changed, and HasScriptCallbacks tells whether any are left.
 */
#include "script/callbacks.h"

#include "script/library.h"
#include "script/script_context.h"
#include "script/value_text.h"

#include <array>

namespace {

using Kind = ScriptCallbackKind;

constexpr int kHotkeyCount = 16;

// Indexed by ScriptCallbackKind, so the order must be that of the enum, with the sixteen hotkeys
// in a row: RegisterHotkey counts up from Hotkey1.
constexpr std::array<const char*, kScriptCallbackKinds> kRegistryKeys = {
    "CALL_BEFOREEMULATION", "CALL_AFTEREMULATION", "CALL_AFTEREMULATIONGUI", "CALL_BEFOREEXIT",
    "CALL_BEFORESAVE",      "CALL_AFTERLOAD",      "CALL_ONSTART",           "CALL_HOTKEY_1",
    "CALL_HOTKEY_2",        "CALL_HOTKEY_3",       "CALL_HOTKEY_4",          "CALL_HOTKEY_5",
    "CALL_HOTKEY_6",        "CALL_HOTKEY_7",       "CALL_HOTKEY_8",          "CALL_HOTKEY_9",
    "CALL_HOTKEY_10",       "CALL_HOTKEY_11",      "CALL_HOTKEY_12",         "CALL_HOTKEY_13",
    "CALL_HOTKEY_14",       "CALL_HOTKEY_15",      "CALL_HOTKEY_16",
};

const char* RegistryKey(Kind kind) {
    return kRegistryKeys[static_cast<size_t>(kind)];
}

// An omitted argument isn't nil to Lua and fails the type check, so removing a callback takes an
// explicit nil.
void CheckFunctionOrNil(lua_State* L, int argument) {
    if (!lua_isnil(L, argument))
        luaL_checktype(L, argument, LUA_TFUNCTION);
}

// Stores the argument and returns what it replaces.
int ExchangeCallback(lua_State* L, Kind kind, int argument) {
    CheckFunctionOrNil(L, argument);
    // The old value is pushed before the slot is overwritten, and is left on top as the result.
    // Storing nil empties the slot.
    lua_getfield(L, LUA_REGISTRYINDEX, RegistryKey(kind));
    lua_pushvalue(L, argument);
    lua_setfield(L, LUA_REGISTRYINDEX, RegistryKey(kind));
    // If that was the last one, the host ends the script when the running call has returned.
    CurrentScript().callbacksChanged = true;
    return 1;
}

template <Kind kind>
int Register(lua_State* L) {
    return ExchangeCallback(L, kind, 1);
}

// The first key that a script gives serves for saving and for loading.
template <Kind kind, uint32_t ScriptRun::*key>
int RegisterWithKey(lua_State* L) {
    // Checked here as well as in ExchangeCallback, so that a bad function raises its error before
    // any key changes.
    CheckFunctionOrNil(L, 1);
    if (!lua_isnoneornil(L, 2)) {
        ScriptContext& script = CurrentScript();
        // If registersave(f, "a") comes first, it sets both keys to that of "a"; a later
        // registerload(g, "b") then changes loadKey alone.
        script.*key = DataKey(ValuesToText(L, 2));
        if (!script.keysFromScript)
            script.saveKey = script.loadKey = script.*key;
        script.keysFromScript = true;
    }
    return ExchangeCallback(L, kind, 1);
}

int RegisterHotkey(lua_State* L) {
    const lua_Integer number = luaL_checkinteger(L, 1);
    // The message takes the number as text, because luaL_error's %d expects an int and lua_Integer
    // can be wider.
    if (number < 1 || number > kHotkeyCount)
        return luaL_error(L, "input.registerhotkey(n,func) requires 1 <= n <= 16, but got n = %s.",
                          std::to_string(number).c_str());
    return ExchangeCallback(L, static_cast<Kind>(static_cast<int>(Kind::Hotkey1) + number - 1), 2);
}

constexpr ScriptFunction kEmuFunctions[] = {
    {"registerbefore", Register<Kind::BeforeEmulation>, "func"},
    {"registerafter", Register<Kind::AfterEmulation>, "func"},
    {"registerexit", Register<Kind::BeforeExit>, "func"},
};
constexpr ScriptFunction kGuiFunctions[] = {
    {"register", Register<Kind::AfterEmulationGui>, "func"},
};
constexpr ScriptFunction kSavestateFunctions[] = {
    {"registersave", RegisterWithKey<Kind::BeforeSave, &ScriptRun::saveKey>, "func[,savekey]"},
    {"registerload", RegisterWithKey<Kind::AfterLoad, &ScriptRun::loadKey>, "func[,loadkey]"},
};
constexpr ScriptFunction kInputFunctions[] = {
    {"registerhotkey", RegisterHotkey, "keynum,func"},
};

} // namespace

void OpenCallbackFunctions(lua_State* L) {
    RegisterScriptFunctions(L, "emu", kEmuFunctions);
    RegisterScriptFunctions(L, "gui", kGuiFunctions);
    RegisterScriptFunctions(L, "savestate", kSavestateFunctions);
    RegisterScriptFunctions(L, "input", kInputFunctions);
}

bool PushScriptCallback(lua_State* L, ScriptCallbackKind kind) {
    lua_getfield(L, LUA_REGISTRYINDEX, RegistryKey(kind));
    if (lua_isfunction(L, -1))
        return true;
    lua_pop(L, 1);
    return false;
}

// A callback that is found gets popped again, so the stack is left as it was.
bool HasScriptCallbacks(lua_State* L) {
    for (int kind = 0; kind < kScriptCallbackKinds; ++kind) {
        if (PushScriptCallback(L, static_cast<Kind>(kind))) {
            lua_pop(L, 1);
            return true;
        }
    }
    return false;
}
