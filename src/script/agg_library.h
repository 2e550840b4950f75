#pragma once

struct lua_State;

// The agg table, which draws on g_luaDrawTarget.
void OpenAggLibrary(lua_State* L);
