#pragma once

struct lua_State;

// What scripts show to the user: gui.text, gui.drawtext, gui.parsecolor, gui.popup, input.popup and
// emu.message.
void OpenGuiLibrary(lua_State* L);
