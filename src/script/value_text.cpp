/*
 * Formats Lua values as text for tostring and print. ValuesToText and ValueText feed values to a
 * TextWriter, which recurses into tables, calls __tostring metamethods and stops once its room is
 * used up. Two global stacks record the tables and metamethods in progress, so cycles end and
 * nested tostring calls share one depth limit. print takes this direct path only while the global
 * tostring is the one from here; otherwise it calls the script's replacement for each argument.
 */
#include "script/value_text.h"

#include "script/argument_hints.h"
#include "script/library.h"
#include "script/script_context.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

constexpr size_t kPrintBufferSize = 65536;
constexpr size_t kMaxNesting = 200;
constexpr uint32_t kBusyCostOfPrint = 100; // in hook calls
constexpr std::string_view kLineEnd = "\r\n";

// The values being formatted, innermost last. They are global because a __tostring metamethod
// comes back in through tostring.
using Ancestors = std::vector<const void*>;
Ancestors g_openTables;
Ancestors g_openMetamethods;

// Keeps a value on such a stack until the scope is left, be it by a script error.
class Entered {
public:
    Entered(Ancestors& stack, const void* value) : stack_(stack) { stack.push_back(value); }
    ~Entered() { stack_.pop_back(); }
    Entered(const Entered&) = delete;
    Entered& operator=(const Entered&) = delete;

private:
    Ancestors& stack_;
};

// 1 for the innermost entry, 0 for a value that is not on the stack.
size_t LevelsUp(const Ancestors& stack, const void* value) {
    const auto found = std::find(stack.rbegin(), stack.rend(), value);
    return found == stack.rend() ? 0 : static_cast<size_t>(found - stack.rbegin()) + 1;
}

std::string_view StringAt(lua_State* L, int index) {
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return {text, length};
}

bool StartsLikeName(std::string_view key) {
    const char first = key.empty() ? '\0' : key.front();
    return first == '_' || (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z');
}

// Stack indices given to it are absolute.
class TextWriter {
public:
    TextWriter(lua_State* L, size_t room) : L_(L), room_(room) {}

    size_t Room() const { return room_; }
    std::string TakeText() { return std::move(text_); }

    // The first piece that does not fit ends the text.
    void Append(std::string_view piece) {
        // Clearing the room makes later, shorter pieces fail as well, so the text ends at the cut
        // with no gap inside it.
        if (piece.size() > room_) {
            room_ = 0;
            return;
        }
        text_ += piece;
        room_ -= piece.size();
    }

    void AppendValueText(int index) {
        if (room_ == 0 || AppendByMetamethod(index))
            return;
        switch (lua_type(L_, index)) {
        case LUA_TNONE:
        case LUA_TNIL: return Append("nil");
        case LUA_TBOOLEAN: return Append(lua_toboolean(L_, index) ? "true" : "false");
        case LUA_TNUMBER: return AppendNumber(lua_tonumber(L_, index));
        case LUA_TSTRING: return Append(StringAt(L_, index));
        case LUA_TFUNCTION: return AppendFunction(index);
        case LUA_TTABLE: return AppendTable(index);
        default: return AppendAddress(index);
        }
    }

private:
    bool CanDescend() const {
        // Both stacks count together, because tables and metamethods can call each other in turn
        // and each level uses native stack.
        return g_openTables.size() + g_openMetamethods.size() < kMaxNesting &&
               lua_checkstack(L_, 4);
    }

    bool AppendByMetamethod(int index) {
        const void* value = lua_topointer(L_, index);
        // A __tostring that calls tostring on its own argument gets the plain form here instead of
        // calling itself forever.
        if (LevelsUp(g_openMetamethods, value) != 0 || !CanDescend())
            return false;
        const Entered entered(g_openMetamethods, value);
        if (!luaL_callmeta(L_, index, "__tostring"))
            return false;
        // The result may be of any type, so it is formatted like another value.
        AppendValueText(lua_gettop(L_));
        lua_pop(L_, 1);
        return true;
    }

    void AppendNumber(double number) {
        char text[32];
        std::snprintf(text, sizeof text, "%.12g", number);
        Append(text);
    }

    void AppendAddress(int index) {
        char text[48];
        std::snprintf(text, sizeof text, "%s:%p", luaL_typename(L_, index),
                      lua_topointer(L_, index));
        Append(text);
    }

    void AppendFunction(int index) {
        if (const auto arguments = ArgumentText(L_, index))
            Append("function(" + *arguments + ")");
        else
            AppendAddress(index);
    }

    void AppendTable(int index) {
        const void* table = lua_topointer(L_, index);
        // For t.self = t this gives {self=table:parent}; with t = {a = {b = t}} the inner
        // reference is two levels up and becomes table:parent^2.
        if (const size_t levels = LevelsUp(g_openTables, table))
            return Append(levels == 1 ? "table:parent" : "table:parent^" + std::to_string(levels));
        if (!CanDescend())
            return AppendAddress(index);

        const Entered entered(g_openTables, table);
        const int key = lua_gettop(L_) + 1;
        const int value = key + 1;
        bool inSequence = true;
        Append("{");
        lua_pushnil(L_);
        for (int position = 1; room_ > 0 && lua_next(L_, index); ++position) {
            if (position > 1)
                Append(", ");
            // Keys are left out while they run 1, 2, 3 in step with the position. From the first
            // that does not, each entry shows its key: {1, 2, x=3}.
            inSequence =
                inSequence && lua_type(L_, key) == LUA_TNUMBER && lua_tonumber(L_, key) == position;
            if (!inSequence)
                AppendKey(key);
            if (lua_type(L_, value) == LUA_TSTRING)
                AppendBetween("'", value, "'");
            else
                AppendValueText(value);
            lua_pop(L_, 1);
        }
        // When the room runs out, the loop ends with a key still on the stack, which this removes.
        lua_settop(L_, key - 1);
        Append("}");
    }

    void AppendKey(int key) {
        // Only real strings reach StringAt: lua_tolstring would change a number key in place, and
        // lua_next could not go on from it.
        if (lua_type(L_, key) != LUA_TSTRING)
            AppendBetween("[", key, "]=");
        else if (StartsLikeName(StringAt(L_, key)))
            AppendBetween("", key, "=");
        else
            AppendBetween("['", key, "']=");
    }

    void AppendBetween(std::string_view opening, int index, std::string_view closing) {
        Append(opening);
        AppendValueText(index);
        Append(closing);
    }

    lua_State* L_;
    size_t room_;
    std::string text_;
};

int ToString(lua_State* L) {
    const std::string text = ValuesToText(L);
    // ValuesToText ends with CR LF even when cut, so this subtraction cannot go below zero.
    lua_pushlstring(L, text.data(), text.size() - kLineEnd.size());
    return 1;
}

int Print(lua_State* L) {
    ScriptContext& script = CurrentScript();
    script.window.printFn(PrintText(L));
    script.busyCount += kBusyCostOfPrint;
    return 0;
}

// A nil argument gives nil back. The copy is shallow, so nested tables and the metatable are
// shared with the original.
int CopyTable(lua_State* L) {
    if (lua_isnil(L, 1)) {
        lua_settop(L, 1);
        return 1;
    }
    luaL_checktype(L, 1, LUA_TTABLE);
    lua_settop(L, 1);
    lua_newtable(L);
    for (lua_pushnil(L); lua_next(L, 1);) {
        // The key is doubled because lua_rawset consumes one and lua_next needs the other: key,
        // value becomes key, key, value.
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, 2);
    }
    if (lua_getmetatable(L, 1))
        lua_setmetatable(L, 2);
    return 1;
}

int AddressOf(lua_State* L) {
    // Looks at the last argument; none at all gives 0.
    const void* address = lua_gettop(L) > 0 ? lua_topointer(L, -1) : nullptr;
    lua_pushinteger(L, reinterpret_cast<intptr_t>(address));
    return 1;
}

constexpr ScriptFunction kGlobals[] = {
    {"print", Print, "..."},
    {"tostring", ToString, "..."},
    {"copytable", CopyTable, "origtable"},
    {"addressof", AddressOf, "table_or_function"},
};

} // namespace

void OpenValueTextFunctions(lua_State* L) {
    RegisterScriptFunctions(L, nullptr, kGlobals);
    // emu.print is the global print itself.
    RegisterScriptFunctions(L, "emu", {});
    // emu has to be a table by now, since lua_setfield writes into it.
    lua_getglobal(L, "emu");
    lua_getglobal(L, "print");
    lua_setfield(L, -2, "print");
    lua_pop(L, 1);
}

std::string ValueText(lua_State* L, int index, size_t room) {
    TextWriter writer(L, room);
    writer.AppendValueText(index < 0 ? lua_gettop(L) + 1 + index : index);
    return writer.TakeText();
}

std::string ValuesToText(lua_State* L, int only) {
    TextWriter writer(L, kPrintBufferSize);
    const int last = only > 0 ? only : lua_gettop(L);
    for (int index = std::max(only, 1); index <= last; ++index) {
        writer.AppendValueText(index);
        if (index < last)
            writer.Append(" ");
    }

    std::string text = writer.TakeText();
    // The line end must fit with a byte to spare. From a text of 65536 characters with no room
    // left, 6 go and 5 are added, which gives 65535; the 6 includes the literal's terminating
    // zero.
    if (writer.Room() <= kLineEnd.size()) {
        constexpr size_t kRoomForCutEnding = sizeof "...\r\n";
        text.resize(text.size() - std::min(text.size(), kRoomForCutEnding - writer.Room()));
        text += "...";
    }
    return text += kLineEnd;
}

std::string PrintText(lua_State* L, int only) {
    const int last = only > 0 ? only : lua_gettop(L);
    // A missing argument is a nil, not whatever is pushed here.
    lua_settop(L, std::max(last, lua_gettop(L)));
    lua_getglobal(L, "tostring");
    if (lua_tocfunction(L, -1) == ToString) {
        lua_pop(L, 1);
        return ValuesToText(L, only);
    }

    std::string text;
    for (int index = std::max(only, 1); index <= last; ++index) {
        // tostring itself stays on top between rounds, so each call uses a copy.
        lua_pushvalue(L, -1);
        lua_pushvalue(L, index);
        lua_call(L, 1, 1);
        // A number passes lua_isstring too, and StringAt converts it in its stack slot.
        if (!lua_isstring(L, -1))
            luaL_error(L, "'tostring' must return a string to 'print'");
        text += StringAt(L, -1);
        if (index < last)
            text += ' ';
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    text += kLineEnd;
    // The limit of 65535 characters is the one that ValuesToText keeps.
    return text.substr(0, kPrintBufferSize - 1);
}
