// Lua 5.1 has no call that names the parameters of a function which is not running, but they are
// the first local variables in the debug information of its dump.
#include "script/parameter_names.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr size_t kDumpHeaderSize = 12;
constexpr size_t kInstructionSize = 4;

// The dump is in this machine's own sizes and byte order.
class DumpReader {
public:
    explicit DumpReader(std::string_view dump) : rest_(dump) { Take(kDumpHeaderSize); }

    // Reads one function, with those nested in it, and returns its parameters.
    std::vector<std::string_view> Function() {
        String();                  // source
        Take(2 * sizeof(int) + 1); // first line, last line, number of upvalues
        const size_t parameterCount = Read<uint8_t>();
        const bool variadic = Read<uint8_t>() != 0;
        Take(1); // stack size
        Take(Count() * kInstructionSize);
        for (size_t n = Count(); n > 0; --n)
            Constant();
        for (size_t n = Count(); n > 0; --n)
            Function();
        Take(Count() * sizeof(int)); // line of each instruction

        std::vector<std::string_view> locals(Count());
        for (std::string_view& name : locals) {
            name = String();
            Take(2 * sizeof(int)); // scope
        }
        for (size_t n = Count(); n > 0; --n)
            String(); // upvalue name

        locals.resize(parameterCount, "?"); // a stripped chunk has no names
        if (variadic)
            locals.push_back("...");
        return locals;
    }

private:
    std::string_view Take(size_t size) {
        const std::string_view bytes = rest_.substr(0, size);
        rest_.remove_prefix(bytes.size());
        return bytes;
    }

    template <typename T>
    T Read() {
        T value{};
        const std::string_view bytes = Take(sizeof value);
        std::memcpy(&value, bytes.data(), bytes.size());
        return value;
    }

    size_t Count() { return std::min<size_t>(Read<unsigned>(), rest_.size()); }

    std::string_view String() {
        const std::string_view text = Take(Read<size_t>());
        return text.substr(0, text.find('\0'));
    }

    void Constant() {
        switch (Read<uint8_t>()) {
        case LUA_TBOOLEAN: Take(1); break;
        case LUA_TNUMBER: Take(sizeof(lua_Number)); break;
        case LUA_TSTRING: String(); break;
        default: break;
        }
    }

    std::string_view rest_;
};

int AppendToString(lua_State*, const void* bytes, size_t size, void* dump) {
    if (size > 0)
        static_cast<std::string*>(dump)->append(static_cast<const char*>(bytes), size);
    return 0;
}

} // namespace

std::string ParameterNames(lua_State* L, int index) {
    std::string dump;
    luaL_checkstack(L, 1, "too many values");
    lua_pushvalue(L, index);
    lua_dump(L, AppendToString, &dump);
    lua_pop(L, 1);

    std::string text;
    for (const std::string_view name : DumpReader(dump).Function()) {
        if (!text.empty())
            text += ',';
        text += name;
    }
    return text;
}
