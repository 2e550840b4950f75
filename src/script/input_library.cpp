#include "script/libraries.h"

#include "app/keys.h"
#include "app/vorbel.h"
#include "script/library.h"

#include <array>
#include <string>

namespace {

// In the order of a port byte's bits.
constexpr std::array kButtonNames = {"I", "II", "Select", "Run", "Up", "Right", "Down", "Left"};

// Scripts count pads from 1, so pad 1 is portBytes[0]. A number out of range raises a script error
// before the array is indexed.
uint8_t& CheckPad(lua_State* L) {
    const lua_Integer pad = luaL_checkinteger(L, 1);
    luaL_argcheck(L, pad >= 1 && pad <= kPortCount, 1, "pad number must be 1 to 5");
    return g_app.portBytes[pad - 1];
}

int GetPad(lua_State* L) {
    const uint8_t pressed = CheckPad(L);
    lua_newtable(L);
    for (size_t bit = 0; bit < kButtonNames.size(); ++bit) {
        // A released button gets no entry and so reads as nil. A byte of 0x09 has bits 0 and 3 set
        // and gives {I=1, Run=1}.
        if (pressed >> bit & 1) {
            lua_pushinteger(L, 1);
            lua_setfield(L, -2, kButtonNames[bit]);
        }
    }
    return 1;
}

int SetPad(lua_State* L) {
    uint8_t& portByte = CheckPad(L);
    luaL_checktype(L, 2, LUA_TTABLE);
    // Drops extra arguments so that the table is on top at the end and becomes the result.
    lua_settop(L, 2);
    uint8_t pressed = 0;
    for (size_t bit = 0; bit < kButtonNames.size(); ++bit) {
        lua_getfield(L, 2, kButtonNames[bit]);
        // Lua's truth counts here: 0 presses a button, while false or a missing name releases it.
        // {Run=true, Up=true} gives 0x18.
        pressed |= lua_toboolean(L, -1) << bit;
        lua_pop(L, 1);
    }
    // Stored only once the whole table has been read, so an error raised by a metamethod leaves
    // the port as it was.
    portByte = pressed;
    return 1;
}

struct NamedKey {
    KeyCode key;
    const char* name;
};

// clang-format off
constexpr NamedKey kNamedKeys[] = {
    {Key::LeftClick, "leftclick"}, {Key::RightClick, "rightclick"},
    {Key::MiddleClick, "middleclick"},
    {Key::Backspace, "backspace"}, {Key::Tab, "tab"}, {Key::Enter, "enter"},
    {Key::Shift, "shift"}, {Key::Control, "control"}, {Key::Alt, "alt"},
    {Key::Pause, "pause"}, {Key::Escape, "escape"}, {Key::Space, "space"},
    {Key::PageUp, "pageup"}, {Key::PageDown, "pagedown"}, {Key::End, "end"}, {Key::Home, "home"},
    {Key::Left, "left"}, {Key::Up, "up"}, {Key::Right, "right"}, {Key::Down, "down"},
    {Key::Insert, "insert"}, {Key::Delete, "delete"},
    {Key::NumpadTimes, "numpad*"}, {Key::NumpadPlus, "numpad+"}, {Key::NumpadMinus, "numpad-"},
    {Key::NumpadPoint, "numpad."}, {Key::NumpadDivide, "numpad/"},
    {Key::CapsLock, "capslock"}, {Key::NumLock, "numlock"}, {Key::ScrollLock, "scrolllock"},
    {Key::Semicolon, "semicolon"}, {Key::Equals, "plus"}, {Key::Comma, "comma"},
    {Key::Minus, "minus"}, {Key::Period, "period"}, {Key::Slash, "slash"}, {Key::Grave, "tilde"},
    {Key::LeftBracket, "leftbracket"}, {Key::Backslash, "backslash"},
    {Key::RightBracket, "rightbracket"}, {Key::Apostrophe, "quote"},
};
// clang-format on

// Empty for a key that scripts do not see.
std::string ScriptKeyName(KeyCode key) {
    // These key codes equal their characters, so letters come out in upper case.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return {static_cast<char>(key)};
    if (key >= Key::Numpad(0) && key <= Key::Numpad(9))
        return "numpad" + std::to_string(key - Key::Numpad(0));
    // F keys count from 1, hence the + 1: Key::F(3) gives "F3".
    if (key >= Key::F(1) && key <= Key::F(24))
        return "F" + std::to_string(key - Key::F(1) + 1);
    for (const NamedKey& named : kNamedKeys) {
        if (named.key == key)
            return named.name;
    }
    return {};
}

bool IsKeyOn(KeyCode key) {
    // A lock key counts as on while its lock is, whether or not it is held down.
    const bool lock = key == Key::CapsLock || key == Key::NumLock || key == Key::ScrollLock;
    return lock ? g_keyboard.toggled[key] : g_keyboard.held[key];
}

int GetKeys(lua_State* L) {
    lua_newtable(L);
    for (KeyCode key = 0; key < kKeyboardKeys; ++key) {
        if (!IsKeyOn(key))
            continue;
        if (const std::string name = ScriptKeyName(key); !name.empty()) {
            lua_pushboolean(L, true);
            lua_setfield(L, -2, name.c_str());
        }
    }
    // Always present as numbers, so scripts can calculate with them without meeting nil.
    for (const char* coordinate : {"xmouse", "ymouse"}) {
        lua_pushinteger(L, 0);
        lua_setfield(L, -2, coordinate);
    }
    return 1;
}

// The console has no stylus. This gives back its last argument or, failing that, itself.
int ReadStylus(lua_State* L) {
    lua_Debug self;
    // Level 0 is this running function, and "f" pushes it as the result.
    if (lua_gettop(L) == 0 && lua_getstack(L, 0, &self))
        lua_getinfo(L, "f", &self);
    return 1;
}

constexpr ScriptFunction kJoypadFunctions[] = {
    {"get", GetPad},
    {"read", GetPad},
    {"set", SetPad},
    {"write", SetPad},
};
// An empty hint is still recorded, as an empty argument list; a null one is skipped.
constexpr ScriptFunction kInputFunctions[] = {{"get", GetKeys, ""}, {"read", GetKeys}};
constexpr ScriptFunction kStylusFunctions[] = {{"read", ReadStylus}};

} // namespace

void OpenInputLibraries(lua_State* L) {
    RegisterScriptFunctions(L, "joypad", kJoypadFunctions);
    RegisterScriptFunctions(L, "input", kInputFunctions);
    RegisterScriptFunctions(L, "stylus", kStylusFunctions);
}
