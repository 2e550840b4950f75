/*
 * Serves the script functions that parse colours, ask the user something and put text on the
 * screen. ParseColor reduces a number, a string or a table to one 0xRRGGBBAA value and returns its
 * four bytes. The two popup functions share Popup and differ in their defaults; it looks the
 * options up by name and leaves the dialog to the script window's popupFn. An unknown colour or
 * option name falls back to a default instead of raising an error.
 */
#include "script/gui_library.h"

#include "app/osd.h"
#include "kelmaron/paths.h"
#include "script/library.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

namespace {

// Works for any table whose entries have a `name`; the first match wins.
template <class Entry, size_t count>
const Entry* FindByName(const Entry (&table)[count], std::string_view name) {
    for (const Entry& entry : table) {
        if (EqualsNoCase(entry.name, name))
            return &entry;
    }
    return nullptr;
}

// Colours, as 0xRRGGBBAA

constexpr uint32_t kOpaque = 0xFF;

constexpr struct NamedColor {
    const char* name;
    uint32_t value;
} kNamedColors[] = {
    {"white", 0xFFFFFFFF},  {"black", 0x000000FF},  {"clear", 0x00000000},
    {"gray", 0x7F7F7FFF},   {"grey", 0x7F7F7FFF},   {"red", 0xFF0000FF},
    {"orange", 0xFF7F00FF}, {"yellow", 0xFFFF00FF}, {"chartreuse", 0x7FFF00FF},
    {"green", 0x00FF00FF},  {"teal", 0x00FF7FFF},   {"cyan", 0x00FFFFFF},
    {"blue", 0x0000FFFF},   {"purple", 0x7F00FFFF}, {"magenta", 0xFF00FFFF},
};

// The digits fill the value from the top. It is opaque unless they reach into the alpha byte.
uint32_t HexColor(std::string_view digits) {
    // "f80" reads as 0xF80, moves up 20 bits to 0xF8000000 and becomes 0xF80000FF. With no digits
    // at all the shift is 32, which a 64-bit value allows, and the result is opaque black.
    uint64_t value = 0;
    const auto count =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, 16).ptr -
        digits.data();
    if (count < 8)
        value <<= 4 * (8 - count);
    return static_cast<uint32_t>(count <= 6 ? value | kOpaque : value);
}

uint32_t RandomColor() {
    constexpr int kRandMax = 32767; // the range that every C library's generator covers
    uint32_t rgb = 0;
    // Scales 0 to 32767 down to 0 to 255; only 32767 itself gives 255.
    for (int component = 0; component < 3; ++component)
        rgb = rgb << 8 | (std::rand() & kRandMax) * 255 / kRandMax;
    return rgb << 8 | kOpaque;
}

// Tries hex digits, then the known names, then anything that starts with "rand". Other text gives
// 0, which is fully transparent.
uint32_t TextColor(std::string_view text) {
    if (text.starts_with('#'))
        return HexColor(text.substr(1));
    if (const NamedColor* named = FindByName(kNamedColors, text))
        return named->value;
    return EqualsNoCase(text.substr(0, 4), "rand") ? RandomColor() : 0;
}

// 1 to 4 for a key that selects red, green, blue or alpha.
lua_Integer ComponentOfKey(lua_State* L, int key) {
    // lua_tostring would turn a number key into a string in place, which would confuse lua_next in
    // TableColor.
    if (lua_type(L, key) != LUA_TSTRING)
        return lua_tointeger(L, key);
    // Only the first letter counts, so "blue" gives 3 just as "b" does.
    const size_t found =
        std::string_view("rgba").find(char(std::tolower(uint8_t(*lua_tostring(L, key)))));
    return found == std::string_view::npos ? 0 : lua_Integer(found) + 1;
}

// {r=255, g=128} gives 0xFF8000FF: red moves up 24 bits, green 16, and an absent alpha means
// opaque. `table` must be an absolute index, since the loop pushes keys and values.
uint32_t TableColor(lua_State* L, int table) {
    uint32_t rgb = 0;
    uint32_t alpha = kOpaque;
    for (lua_pushnil(L); lua_next(L, table); lua_pop(L, 1)) {
        const lua_Integer component = ComponentOfKey(L, -2);
        // Clamped so that a large value can't spill into the next component.
        const auto value = uint32_t(std::clamp<lua_Integer>(lua_tointeger(L, -1), 0, 255));
        if (component == 4)
            alpha = value;
        else if (component >= 1 && component <= 3)
            rgb |= value << 8 * (4 - component);
    }
    return rgb | alpha;
}

int ParseColor(lua_State* L) {
    uint32_t color = 0;
    // Other types, or no argument, leave 0, so the script gets four zeros.
    switch (lua_type(L, 1)) {
    case LUA_TNUMBER: color = static_cast<uint32_t>(lua_tointeger(L, 1)); break;
    case LUA_TSTRING: color = TextColor(lua_tostring(L, 1)); break;
    case LUA_TTABLE: color = TableColor(L, 1); break;
    }
    for (const int shift : {24, 16, 8, 0})
        lua_pushinteger(L, color >> shift & 0xFF);
    return 4;
}

// Popups

constexpr struct PopupType {
    const char* name;
    PopupButtons buttons;
} kPopupTypes[] = {
    {"ok", PopupButtons::Ok},
    {"yesno", PopupButtons::YesNo},
    {"yesnocancel", PopupButtons::YesNoCancel},
    {"okcancel", PopupButtons::OkCancel},
    {"abortretryignore", PopupButtons::AbortRetryIgnore},
};

constexpr struct PopupStyle {
    const char* name;
    const char* title;
    PopupIcon icon;
} kPopupStyles[] = {
    {"message", "Notice", PopupIcon::Information}, {"notice", "Notice", PopupIcon::Information},
    {"question", "Question", PopupIcon::Question}, {"warning", "Warning", PopupIcon::Warning},
    {"error", "Error", PopupIcon::Error},
};

// In the order of PopupAnswer.
constexpr const char* kAnswerNames[] = {"ok", "cancel", "abort", "retry", "ignore", "yes", "no"};

template <class Entry, size_t count>
const Entry& Option(lua_State* L, int index, const Entry (&table)[count], const char* fallback) {
    // A missing or unknown option takes the fallback, which must itself be a name in the table
    // because the result is dereferenced.
    const Entry* given =
        lua_isstring(L, index) ? FindByName(table, lua_tostring(L, index)) : nullptr;
    return given ? *given : *FindByName(table, fallback);
}

int Popup(lua_State* L, const char* defaultType, const char* defaultIcon) {
    const PopupType& type = Option(L, 2, kPopupTypes, defaultType);
    const PopupStyle& style = Option(L, 3, kPopupStyles, defaultIcon);
    // The options are read first and then dropped, which leaves only the message for PrintText.
    // `type` and `style` refer to the static tables, not to the stack.
    lua_settop(L, 1);
    const ScriptPopup popup{style.title, PrintText(L, 1), type.buttons, style.icon};
    lua_pushstring(L, kAnswerNames[static_cast<size_t>(CurrentScriptWindow().popupFn(popup))]);
    return 1;
}

int GuiPopup(lua_State* L) {
    return Popup(L, "ok", "message");
}

int InputPopup(lua_State* L) {
    return Popup(L, "yesno", "question");
}

// Text over the picture

int DrawText(lua_State* L) {
    // Cut to 16 bits, so -1 becomes 65535.
    const auto x = static_cast<uint16_t>(luaL_checkinteger(L, 1));
    const auto y = static_cast<uint16_t>(luaL_checkinteger(L, 2));
    OSD_DrawText(x, y, "%s", luaL_checkstring(L, 3));
    return 0;
}

int Message(lua_State* L) {
    // Passed through "%s", so that a percent sign in the script's text isn't taken as a format.
    OSD_AddMessage("%s", PrintText(L).c_str());
    return 0;
}

constexpr ScriptFunction kGuiFunctions[] = {
    {"text", DrawText},
    {"drawtext", DrawText},
    {"popup", GuiPopup, R"(message[,type="ok"[,icon="message"]])"},
    {"parsecolor", ParseColor, "color"},
};
constexpr ScriptFunction kInputFunctions[] = {
    {"popup", InputPopup, R"(message[,type="yesno"[,icon="question"]])"},
};
constexpr ScriptFunction kEmuFunctions[] = {
    {"message", Message, "str"},
};

} // namespace

void OpenGuiLibrary(lua_State* L) {
    RegisterScriptFunctions(L, "gui", kGuiFunctions);
    RegisterScriptFunctions(L, "input", kInputFunctions);
    RegisterScriptFunctions(L, "emu", kEmuFunctions);
}
