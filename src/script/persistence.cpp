#include "script/persistence.h"

#include "kelmaron/files.h"
#include "kelmaron/format.h"
#include "kelmaron/messages.h"
#include "kelmaron/paths.h"
#include "script/library.h"
#include "script/value_codec.h"
#include "script/value_text.h"

#include <filesystem>

namespace {

constexpr char kDefaultsFile = 'd';
constexpr char kValuesFile = 'e';
constexpr size_t kComparedText = 8192;

std::string BuildDataFileName(const ScriptContext& script, char kind) {
    const std::string name =
        script.keysFromScript ? Format("%X", script.saveKey) : GetFileBaseName(script.lastFile);
    return GetFolder(script.lastFile) + kind + "." + name + ".luasav";
}

ScriptDataBlocks ReadDataFile(const ScriptContext& script, char kind) {
    return ReadDataBlocks(KLRN_ReadFile(BuildDataFileName(script, kind)).value_or(Bytes{}));
}

// Pushes the value stored under the key, if there is one.
bool PushStored(lua_State* L, const ScriptDataBlocks& blocks, uint32_t key) {
    const ScriptDataBlock* block = FindDataBlock(blocks, key);
    return block && DeserializeScriptValue(L, block->data, CurrentScriptWindow().printFn);
}

// Whether the default on top of the stack, whose block is `fresh`, is that of the last run.
bool IsDefaultUnchanged(lua_State* L, const ScriptDataBlock& fresh,
                        const ScriptDataBlocks& oldDefaults) {
    // A table that has been read back may list its pairs in another order, so the texts alone
    // would take it for a new default.
    const ScriptDataBlock* old = FindDataBlock(oldDefaults, fresh.key);
    if (old && old->data == fresh.data)
        return true;

    if (!PushStored(L, oldDefaults, fresh.key))
        lua_pushnil(L);
    const bool same = ValueText(L, -1, kComparedText) == ValueText(L, -2, kComparedText);
    lua_pop(L, 1);
    return same;
}

// Gives the name of the variable that the pair on top of the stack asks for, and pushes its
// default.
std::string ReadVariable(lua_State* L) {
    const int keyType = lua_type(L, -2);
    const int valueType = lua_type(L, -1);
    if (keyType == LUA_TNUMBER && valueType == LUA_TSTRING) {
        lua_pushnil(L);
        return lua_tostring(L, -2);
    }
    const bool storable = valueType == LUA_TBOOLEAN || valueType == LUA_TNUMBER ||
                          valueType == LUA_TSTRING || valueType == LUA_TTABLE;
    if (keyType != LUA_TSTRING || !storable)
        luaL_error(L,
                   "'%s' = '%s' entries are not allowed in the table passed to "
                   "zelk.persistglobalvariables()",
                   lua_typename(L, keyType), lua_typename(L, valueType));
    lua_pushvalue(L, -1);
    return lua_tostring(L, -3);
}

int PersistGlobalVariables(lua_State* L) {
    ScriptContext& script = CurrentScript();
    const ScriptDataBlocks oldValues = ReadDataFile(script, kValuesFile);
    const ScriptDataBlocks oldDefaults = ReadDataFile(script, kDefaultsFile);

    const int tables = lua_gettop(L);
    const int key = tables + 1;
    for (int table = 1; table <= tables; ++table) {
        luaL_checktype(L, table, LUA_TTABLE);
        for (lua_pushnil(L); lua_next(L, table); lua_settop(L, key)) {
            const std::string name = ReadVariable(L);
            const ScriptDataBlock fresh = {DataKey(name),
                                           SerializeScriptValue(L, -1, script.window.printFn)};
            if (IsDefaultUnchanged(L, fresh, oldDefaults))
                PushStored(L, oldValues, fresh.key);
            lua_setglobal(L, name.c_str()); // the stored value, or else the default beneath it

            // Only now, so that an error above cannot make an unset variable replace its value.
            script.persistedNames.push_back(name);
            script.defaultBlocks.push_back(fresh);
        }
    }
    return 0;
}

// Runs as a protected call, since the interpreter may run out of memory.
int CollectValues(lua_State* L) {
    auto& values = *static_cast<ScriptDataBlocks*>(lua_touserdata(L, 1));
    const ScriptContext& script = CurrentScript();
    for (const std::string& name : script.persistedNames) {
        // Raw, because scripts that forbid undefined globals would refuse one that is nil.
        lua_pushstring(L, name.c_str());
        lua_rawget(L, LUA_GLOBALSINDEX);
        values.push_back({DataKey(name), SerializeScriptValue(L, -1, script.window.printFn)});
        lua_pop(L, 1);
    }
    return 0;
}

// A run that failed may not have come to all of its variables; those keep what they had.
Bytes NextContents(const ScriptContext& script, char kind, ScriptDataBlocks blocks) {
    if (script.crashed) {
        for (ScriptDataBlock& old : ReadDataFile(script, kind)) {
            if (!FindDataBlock(script.defaultBlocks, old.key))
                blocks.push_back(std::move(old));
        }
    }
    return WriteDataBlocks(blocks);
}

constexpr ScriptFunction kEmuFunctions[] = {
    {"persistglobalvariables", PersistGlobalVariables, "variabletable"},
};

} // namespace

void OpenPersistenceFunctions(lua_State* L) {
    RegisterScriptFunctions(L, "emu", kEmuFunctions);
}

void WritePersistedData(ScriptContext& script) {
    const std::string valuesPath = BuildDataFileName(script, kValuesFile);
    const std::string defaultsPath = BuildDataFileName(script, kDefaultsFile);

    if (script.persistedNames.empty()) {
        if (!script.crashed) {
            std::error_code ignored;
            std::filesystem::remove(valuesPath, ignored);
            std::filesystem::remove(defaultsPath, ignored);
        }
        return;
    }

    constexpr std::string_view kNotSaved = "the script's variables could not be saved.";
    ScriptDataBlocks values;
    if (lua_cpcall(script.state, CollectValues, &values) != 0) {
        lua_pop(script.state, 1);
        script.window.printFn(std::string(kNotSaved) + "\r\n");
        return;
    }

    // Values make sense only beside their own defaults.
    PendingFile valuesFile(valuesPath);
    PendingFile defaultsFile(defaultsPath);
    if (!(valuesFile.Write({NextContents(script, kValuesFile, std::move(values))}) &&
          defaultsFile.Write({NextContents(script, kDefaultsFile, script.defaultBlocks)}) &&
          valuesFile.Commit() && defaultsFile.Commit()))
        script.window.printFn(std::string(kNotSaved) + " " + KLRN_TakeLastError() + "\r\n");
}
