// The host's libraries. Each function adds its own to a new interpreter.
#pragma once

#include <lua.hpp>

void OpenScriptLibraries(lua_State* L);

void OpenBitLibrary(lua_State* L);
void OpenEmuLibrary(lua_State* L);
void OpenInputLibraries(lua_State* L); // joypad, input and stylus
void OpenMemoryLibrary(lua_State* L);
void OpenMovieLibraries(lua_State* L); // movie and savestate
void OpenSoundLibrary(lua_State* L);
