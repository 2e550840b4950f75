/*
 * Lets scripts query and control the movie engine, and save or load numbered states. The queries
 * read the engine's globals at the moment of the call and keep no copy. Both state functions first
 * choose a slot, which stays selected afterwards, and then act on it. Whether loads count as
 * rerecords is a choice of each script, held in its context and applied only around its own loads.
 */
#include "script/libraries.h"

#include "app/movie_engine.h"
#include "app/state_slots.h"
#include "script/library.h"
#include "script/script_context.h"

#include <utility>

namespace {

int Active(lua_State* L) {
    lua_pushboolean(L, g_movieMode != MovieMode::Inactive);
    return 1;
}

// A lua_CFunction receives nothing but the interpreter, so the mode to compare with is fixed at
// compile time.
template <MovieMode mode>
int InMode(lua_State* L) {
    lua_pushboolean(L, g_movieMode == mode);
    return 1;
}

int Mode(lua_State* L) {
    lua_pushstring(L, g_movieMode == MovieMode::Recording ? "record"
                      : g_movieMode == MovieMode::Playing ? "playback"
                                                          : "inactive");
    return 1;
}

int Length(lua_State* L) {
    lua_pushinteger(L, std::ssize(g_currentMovie.frames));
    return 1;
}

int Name(lua_State* L) {
    lua_pushstring(L, g_moviePath.c_str());
    return 1;
}

int RerecordCount(lua_State* L) {
    lua_pushinteger(L, g_currentMovie.rerecordCount);
    return 1;
}

// Sets with an argument and asks without one. An explicit nil is an argument too, and turns
// counting off. The flag is stored inverted, so a freshly reset script starts with counting on.
int RerecordCounting(lua_State* L) {
    bool& off = CurrentScript().rerecordCountingOff;
    if (lua_gettop(L) > 0) {
        off = !lua_toboolean(L, 1);
        return 0;
    }
    lua_pushboolean(L, !off);
    return 1;
}

int ReadOnly(lua_State* L) {
    lua_pushboolean(L, g_movieReadOnly);
    return 1;
}

int SetReadOnly(lua_State* L) {
    // A missing argument counts as false and makes the movie writable.
    g_movieReadOnly = lua_toboolean(L, 1);
    return 0;
}

int Play(lua_State* L) {
    StartMoviePlayback(luaL_checkstring(L, 1), true);
    return 0;
}

int Stop(lua_State*) {
    StopCurrentMovie();
    return 0;
}

// A location that is a userdata names no slot, and is passed over in silence.
bool SelectSlot(lua_State* L) {
    if (lua_isuserdata(L, 1))
        return false;
    const lua_Integer slot = luaL_checkinteger(L, 1);
    // Raises a script error before the current slot is changed.
    luaL_argcheck(L, slot >= 0 && slot < kStateSlotCount, 1, "slot number must be 0 to 9");
    CurrentStateSlot = static_cast<int32_t>(slot);
    return true;
}

int SaveState(lua_State* L) {
    if (SelectSlot(L))
        State_SaveSlot();
    return 0;
}

int LoadState(lua_State* L) {
    if (!SelectSlot(L))
        return 0;
    // The global flag takes this script's choice for this load only and then gets its former value
    // back, so that other loads keep their own setting. The slot is checked earlier, since an
    // error raised after the exchange would skip the line that restores the flag.
    const bool counting = std::exchange(g_countRerecords, !CurrentScript().rerecordCountingOff);
    State_LoadSlot();
    g_countRerecords = counting;
    return 0;
}

constexpr ScriptFunction kMovieFunctions[] = {
    {"active", Active, ""},
    {"recording", InMode<MovieMode::Recording>, ""},
    {"playing", InMode<MovieMode::Playing>, ""},
    {"mode", Mode, ""},
    {"length", Length, ""},
    {"name", Name, ""},
    {"getname", Name},
    {"rerecordcount", RerecordCount, ""},
    {"rerecordcounting", RerecordCounting, "[enabled]"},
    {"readonly", ReadOnly, ""},
    {"getreadonly", ReadOnly},
    {"setreadonly", SetReadOnly, "readonly"},
    {"play", Play, "[filename]"},
    {"open", Play},
    {"playback", Play},
    {"stop", Stop, ""},
    {"close", Stop},
};
constexpr ScriptFunction kSavestateFunctions[] = {
    {"save", SaveState, "location[,option]"},
    {"load", LoadState, "location[,option]"},
};

} // namespace

void OpenMovieLibraries(lua_State* L) {
    RegisterScriptFunctions(L, "movie", kMovieFunctions);
    RegisterScriptFunctions(L, "savestate", kSavestateFunctions);
}
