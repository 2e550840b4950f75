// Addresses are physical ones, and wrap at 21 bits byte by byte.
#include "script/libraries.h"

#include "pce/memory.h"
#include "script/library.h"

namespace {

// Eight times round the address space; the table for it already takes 256 MiB.
constexpr lua_Integer kLongestRange = 1 << 24;

// Keeps the low 32 bits, so a script may pass -1 for 0xFFFFFFFF.
uint32_t CheckBits(lua_State* L, int argument) {
    return static_cast<uint32_t>(luaL_checkinteger(L, argument));
}

// Puts the bytes together lowest address first; the cast to T then decides the sign. A single byte
// 0xFF gives 255 as uint8_t and -1 as int8_t.
template <typename T>
int Read(lua_State* L) {
    const uint32_t address = CheckBits(L, 1);
    uint32_t value = 0;
    for (uint32_t i = 0; i < sizeof(T); ++i)
        value |= uint32_t{PCE_Peek(address + i)} << (8 * i);
    // Pushed as a number because lua_Integer may be only 32 bits wide, too narrow for the upper
    // half of uint32_t.
    lua_pushnumber(L, static_cast<T>(value));
    return 1;
}

// Writes the low byte first and drops bits beyond T: 0x1234 as a word puts 0x34 at the address and
// 0x12 after it.
template <typename T>
int Write(lua_State* L) {
    const uint32_t address = CheckBits(L, 1);
    const uint32_t value = CheckBits(L, 2);
    for (uint32_t i = 0; i < sizeof(T); ++i)
        PCE_Write(address + i, static_cast<uint8_t>(value >> (8 * i)));
    return 0;
}

int ReadByteRange(lua_State* L) {
    uint32_t address = CheckBits(L, 1);
    const lua_Integer given = luaL_checkinteger(L, 2);
    // Must come before the narrowing to int and the negation below, which are exact only within
    // this limit.
    luaL_argcheck(L, given >= -kLongestRange && given <= kLongestRange, 2, "range too long");
    int length = static_cast<int>(given);
    // A negative length means the bytes that end just before the address. Address 0x100 with
    // length -16 reads 0xF0 to 0xFF, and entry 1 holds the byte at 0xF0.
    if (length < 0) {
        length = -length;
        address -= length;
    }

    lua_createtable(L, length, 0);
    for (int i = 0; i < length; ++i) {
        lua_pushinteger(L, PCE_Peek(address + i));
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

// No register is known by name. These two are there for scripts that ask and can do without.
int GetRegister(lua_State* L) {
    luaL_checkstring(L, 1);
    lua_pushnil(L);
    return 1;
}

int SetRegister(lua_State* L) {
    luaL_checkstring(L, 1);
    luaL_checkinteger(L, 2);
    return 0;
}

// Hints are recorded by function, and aliases share one instantiation, so a single entry of each
// group carries the hint.
constexpr ScriptFunction kFunctions[] = {
    {"readbyte", Read<uint8_t>, "address"},
    {"readbyteunsigned", Read<uint8_t>},
    {"readbytesigned", Read<int8_t>, "address"},

    {"readword", Read<uint16_t>, "address"},
    {"readwordunsigned", Read<uint16_t>},
    {"readshort", Read<uint16_t>},
    {"readshortunsigned", Read<uint16_t>},
    {"readwordsigned", Read<int16_t>, "address"},
    {"readshortsigned", Read<int16_t>},

    {"readdword", Read<uint32_t>, "address"},
    {"readdwordunsigned", Read<uint32_t>},
    {"readlong", Read<uint32_t>},
    {"readlongunsigned", Read<uint32_t>},
    {"readdwordsigned", Read<int32_t>, "address"},
    {"readlongsigned", Read<int32_t>},

    {"readbyterange", ReadByteRange, "address,length"},

    {"writebyte", Write<uint8_t>, "address,value"},
    {"writeword", Write<uint16_t>, "address,value"},
    {"writeshort", Write<uint16_t>},
    {"writedword", Write<uint32_t>, "address,value"},
    {"writelong", Write<uint32_t>},

    {"getregister", GetRegister, "cpu_dot_registername_string"},
    {"setregister", SetRegister, "cpu_dot_registername_string,value"},
};

} // namespace

void OpenMemoryLibrary(lua_State* L) {
    RegisterScriptFunctions(L, "memory", kFunctions);
}
