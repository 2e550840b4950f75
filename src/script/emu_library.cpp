/*
 * Gives scripts the frame and lag counters, a way to run a frame and a way to open another script.
 * The getters push values that the application holds. FrameAdvance hands control to the emulator
 * and returns to the script afterwards, and OpenScript goes through g_scriptOpener, up to a limit
 * of open windows.
 */
#include "script/libraries.h"

#include "app/frame.h"
#include "app/movie_engine.h"
#include "kelmaron/paths.h"
#include "script/library.h"
#include "script/script_context.h"

namespace {

int FrameAdvance(lua_State* L) {
    // A tight loop would run a thousand frames between two calls of the instruction hook.
    RaisePendingAbort(L);
    FrameAdvanceFromScript();
    return 0;
}

int FrameCount(lua_State* L) {
    lua_pushinteger(L, EmuFrameCount);
    return 1;
}

int LagCount(lua_State* L) {
    lua_pushinteger(L, g_app.lagCounter);
    return 1;
}

int Lagged(lua_State* L) {
    lua_pushboolean(L, g_app.lagged);
    return 1;
}

int OpenScript(lua_State* L) {
    const std::string name = luaL_checkstring(L, 1);
    if (g_scriptOpener.openWindowCount() >= kMaxScriptWindows)
        return luaL_error(L, "Too many script windows are already open.");
    // The folder of the calling script goes along with the name.
    g_scriptOpener.open(GetFolder(CurrentScript().lastFile), name);
    return 0;
}

constexpr ScriptFunction kEmuFunctions[] = {
    {"frameadvance", FrameAdvance},
    {"framecount", FrameCount, ""},
    {"lagcount", LagCount, ""},
    {"lagged", Lagged, ""},
    {"openscript", OpenScript, "filename"},
};
// The same function as emu.framecount, so both give the same number.
constexpr ScriptFunction kMovieFunctions[] = {{"framecount", FrameCount}};

} // namespace

void OpenEmuLibrary(lua_State* L) {
    RegisterScriptFunctions(L, "emu", kEmuFunctions);
    RegisterScriptFunctions(L, "movie", kMovieFunctions);
}
