/*
 * Keeps a text of the parameters that native Lua functions take, since Lua itself can't tell them.
 * The tables pair function names with texts; RecordStandardArgumentHints looks the names up in an
 * interpreter and stores each text under the C function found there, while SetArgumentHint takes
 * the function directly. ArgumentText then goes by the function alone, so it doesn't matter under
 * which name a script holds it. The map is shared by all interpreters of the process.
 */
#include "script/argument_hints.h"

#include "script/parameter_names.h"

#include <map>
#include <span>
#include <utility>

namespace {

// Only the pointers are kept, so a text must live as long as the map is used, as a string literal
// does.
std::map<lua_CFunction, const char*> g_argumentTexts;

struct Hint {
    const char* function;
    const char* text;
};

// An empty text says that the function takes nothing, which differs from having no hint at all.
// Square brackets mark what may be left out.
constexpr Hint kGlobalHints[] = {
    {"module", "name[,...]"},
    {"require", "modname"},
    {"assert", "cond[,message]"},
    {"collectgarbage", "opt[,arg]"},
    {"gcinfo", ""},
    {"dofile", "filename"},
    {"error", "message[,level]"},
    {"getfenv", "[level_or_func]"},
    {"getmetatable", "object"},
    {"ipairs", "arraytable"},
    {"load", "func[,chunkname]"},
    {"loadfile", "[filename]"},
    {"loadstring", "str[,chunkname]"},
    {"next", "table[,index]"},
    {"pairs", "table"},
    {"pcall", "func,arg1,..."},
    {"rawequal", "v1,v2"},
    {"rawget", "table,index"},
    {"rawset", "table,index,value"},
    {"select", "index,..."},
    {"setfenv", "level_or_func,envtable"},
    {"setmetatable", "table,metatable"},
    {"tonumber", "str_or_num[,base]"},
    {"type", "obj"},
    {"unpack", "list[,i=1[,j=#list]]"},
    {"xpcall", "func,errhandler"},
    {"newproxy", "hasmeta"},
};

constexpr Hint kStringHints[] = {
    {"byte", "str[,start[,end]]"},
    {"char", "...[bytes]"},
    {"dump", "func"},
    {"find", "str,pattern[,init[,plain]]"},
    {"format", "formatstring,..."},
    {"gfind", "!deprecated!"},
    {"gmatch", "str,pattern"},
    {"gsub", "str,pattern,repl[,n]"},
    {"len", "str"},
    {"lower", "str"},
    {"match", "str,pattern[,init]"},
    {"rep", "str,n"},
    {"reverse", "str"},
    {"sub", "str,start[,end]"},
    {"upper", "str"},
};

constexpr Hint kPackageHints[] = {
    {"loadlib", "libname,funcname"},
    {"seeall", "module"},
};

constexpr Hint kCoroutineHints[] = {
    {"create", "func"}, {"resume", "co[,val1,...]"},
    {"running", ""},    {"status", "co"},
    {"wrap", "func"},   {"yield", "..."},
};

constexpr Hint kMathHints[] = {
    {"abs", "x"},    {"acos", "x"},         {"asin", "x"},       {"atan", "x"},    {"atan2", "y,x"},
    {"ceil", "x"},   {"cos", "rads"},       {"cosh", "x"},       {"deg", "rads"},  {"exp", "x"},
    {"floor", "x"},  {"fmod", "x,y"},       {"frexp", "x"},      {"ldexp", "m,e"}, {"log", "x"},
    {"log10", "x"},  {"max", "x,..."},      {"min", "x,..."},    {"modf", "x"},    {"pow", "x,y"},
    {"rad", "degs"}, {"random", "[m[,n]]"}, {"randomseed", "x"}, {"sin", "rads"},  {"sinh", "x"},
    {"sqrt", "x"},   {"tan", "rads"},       {"tanh", "x"},
};

constexpr Hint kIoHints[] = {
    {"close", "[file]"},
    {"flush", ""},
    {"input", "[file]"},
    {"lines", "[filename]"},
    {"open", "filename[,mode=\"r\"]"},
    {"output", "[file]"},
    {"popen", "prog,[model]"},
    {"read", "..."},
    {"tmpfile", ""},
    {"type", "obj"},
    {"write", "..."},
};

constexpr Hint kOsHints[] = {
    {"clock", ""},
    {"date", "[format[,time]]"},
    {"difftime", "t2,t1"},
    {"execute", "[command]"},
    {"exit", "[code]"},
    {"getenv", "varname"},
    {"remove", "filename"},
    {"rename", "oldname,newname"},
    {"setlocale", "locale[,category]"},
    {"time", "[timetable]"},
    {"tmpname", ""},
};

constexpr Hint kDebugHints[] = {
    {"debug", ""},
    {"getfenv", "o"},
    {"gethook", "[thread]"},
    {"getinfo", "[thread,]function[,what]"},
    {"getlocal", "[thread,]level,local"},
    {"getmetatable", "[object]"},
    {"getregistry", ""},
    {"getupvalue", "func,up"},
    {"setfenv", "object,table"},
    {"sethook", "[thread,]hook,mask[,count]"},
    {"setlocal", "[thread,]level,local,value"},
    {"setmetatable", "object,table"},
    {"setupvalue", "func,up,value"},
    {"traceback", "[thread,][message][,level]"},
};

constexpr Hint kTableHints[] = {
    {"concat", "table[,sep[,i[,j]]]"},
    {"insert", "table,[pos,]value"},
    {"maxn", "table"},
    {"remove", "table[,pos]"},
    {"sort", "table[,comp]"},
    {"foreach", "table,func"},
    {"foreachi", "table,func"},
    {"getn", "table"},
    {"setn", "table,value"},
};

// OpenBitLibrary's AND, OR and XOR are the same C functions as band, bor and bxor, so these texts
// serve for them too.
constexpr Hint kBitHints[] = {
    {"tobit", "x"},         {"bnot", "x"},           {"bswap", "x"},     {"band", "x1 [,x2...]"},
    {"bor", "x1 [,x2...]"}, {"bxor", "x1 [,x2...]"}, {"lshift", "x, n"}, {"rshift", "x, n"},
    {"arshift", "x, n"},    {"rol", "x, n"},         {"ror", "x, n"},    {"tohex", "x [,n]"},
};

constexpr Hint kFileHints[] = {
    {"setvbuf", "mode[,size]"},    {"lines", ""},    {"read", "..."},       {"flush", ""},
    {"seek", "[whence][,offset]"}, {"write", "..."}, {"__tostring", "obj"}, {"__gc", ""},
};

constexpr Hint kLoadlibHints[] = {
    {"__gc", ""},
};

// `parent` is a pseudo-index, globals or registry, and `name` the field in it that holds the
// functions.
struct HintedTable {
    int parent;
    const char* name;
    std::span<const Hint> hints;
};

// `_G` is a field of the globals table that leads back to it, so the base functions need no
// special case. The last two are metatables, which Lua keeps in the registry: that of file handles
// and that of loaded C libraries.
constexpr HintedTable kHintedTables[] = {
    {LUA_GLOBALSINDEX, "_G", kGlobalHints},       {LUA_GLOBALSINDEX, "string", kStringHints},
    {LUA_GLOBALSINDEX, "package", kPackageHints}, {LUA_GLOBALSINDEX, "coroutine", kCoroutineHints},
    {LUA_GLOBALSINDEX, "math", kMathHints},       {LUA_GLOBALSINDEX, "io", kIoHints},
    {LUA_GLOBALSINDEX, "os", kOsHints},           {LUA_GLOBALSINDEX, "debug", kDebugHints},
    {LUA_GLOBALSINDEX, "table", kTableHints},     {LUA_GLOBALSINDEX, "bit", kBitHints},
    {LUA_REGISTRYINDEX, "FILE*", kFileHints},     {LUA_REGISTRYINDEX, "_LOADLIB", kLoadlibHints},
};

// Takes exactly one value off the stack, whatever it is. Nil or a Lua function yields a null
// pointer and is skipped, so a text for a function that the interpreter lacks is passed over.
void PopAndHint(lua_State* L, const char* text) {
    if (const lua_CFunction function = lua_tocfunction(L, -1))
        SetArgumentHint(function, text);
    lua_pop(L, 1);
}

} // namespace

// A second hint for the same function replaces the first.
void SetArgumentHint(lua_CFunction function, const char* hint) {
    g_argumentTexts[function] = hint;
}

void RecordStandardArgumentHints(lua_State* L) {
    static bool recorded = false;
    // Once is enough, because another interpreter's libraries consist of the same C functions.
    if (std::exchange(recorded, true))
        return;

    for (const HintedTable& table : kHintedTables) {
        // The table itself must exist, since indexing nil raises a Lua error.
        lua_getfield(L, table.parent, table.name);
        for (const Hint& hint : table.hints) {
            lua_getfield(L, -1, hint.function);
            PopAndHint(L, hint.text);
        }
        lua_pop(L, 1);
    }

    // The module searchers have no names, only places in a list, and each takes the module's name.
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    // lua_next needs the previous key on top, and PopAndHint removes just the value above it. The
    // last lua_next takes the key away too, so two tables remain to be popped.
    for (lua_pushnil(L); lua_next(L, -2);)
        PopAndHint(L, "name");
    lua_pop(L, 2);
}

// os.clock gives an empty string once the hints are recorded, a native function without a hint
// gives nullopt, and whatever isn't a C function is left to ParameterNames.
std::optional<std::string> ArgumentText(lua_State* L, int index) {
    if (!lua_iscfunction(L, index))
        return ParameterNames(L, index);
    const auto found = g_argumentTexts.find(lua_tocfunction(L, index));
    if (found == g_argumentTexts.end())
        return {};
    return found->second;
}
