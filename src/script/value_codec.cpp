/*
 * Writes a Lua value as tagged bytes and reads it back. ValueWriter recurses through tables,
 * giving each a header with its counts, then the array part in order, then the remaining pairs.
 * ValueReader follows the same order, so a change to a tag, width or count has to be made on both
 * sides. The writer replaces what it cannot store by a bare tag or an empty table and carries on,
 * while the reader fills in nil.
 */
#include "script/value_codec.h"

#include "kelmaron/bytes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr std::array<uint8_t, 2> kSignature = {9, 1};

// The tags below 11 are Lua's own type numbers.
namespace Tag {
constexpr uint8_t Nil = LUA_TNIL;
constexpr uint8_t Boolean = LUA_TBOOLEAN;
constexpr uint8_t Double = LUA_TNUMBER;
constexpr uint8_t String = LUA_TSTRING;
constexpr uint8_t LastType = 10;
constexpr uint8_t Int32 = 0x1E;
constexpr uint8_t Uint16 = 0x1F;
constexpr uint8_t Int16 = 0x20;
constexpr uint8_t Uint8 = 0x21;
constexpr uint8_t NilRun = 0x22; // in a table's array part only
constexpr uint8_t Table = 0x40;  // bits 0-1 size the array count, bits 2-3 the pair count
constexpr uint8_t TableMask = 0xF0;
} // namespace Tag

constexpr std::array<size_t, 4> kCountWidths = {0, 1, 2, 4};
// A NilRun takes five bytes, its tag and a four-byte count, so up to five single nils are no
// longer than one run.
constexpr size_t kLongestPlainNilRun = 5;

constexpr size_t kMaxNesting = 200;
// Shared tables are written once per reference, so a small value can have a boundless size.
constexpr size_t kMaxValueSize = 64 << 20;
// Nils take almost no room in a file, so its counts are believed only this far.
constexpr size_t kSpareEntries = 1 << 20;

uint8_t WidthCode(size_t count) {
    return count == 0 ? 0 : count <= UINT8_MAX ? 1 : count <= UINT16_MAX ? 2 : 3;
}

// NaN fails the comparisons and infinity the range, so both stay doubles.
bool IsWholeBetween(double number, double lowest, double highest) {
    return number >= lowest && number <= highest && number == std::trunc(number);
}

// Stack indices given to it are absolute.
class ValueWriter {
public:
    ValueWriter(lua_State* L, const CodecReport& report) : L_(L), report_(report) {}

    std::vector<uint8_t> TakeBytes() { return std::move(bytes_); }

    // Each value is read as the type it has. lua_tostring on a number key would turn it into a
    // string in place and derail the lua_next loop in Table.
    void Value(int index) {
        switch (const int type = lua_type(L_, index)) {
        case LUA_TNIL: return Tagged(Tag::Nil);
        case LUA_TBOOLEAN: return Tagged(Tag::Boolean, lua_toboolean(L_, index), 1);
        case LUA_TNUMBER: return Number(lua_tonumber(L_, index));
        case LUA_TSTRING: return String(lua_tostring(L_, index));
        case LUA_TTABLE: return Table(index);
        default:
            // The bare type number keeps the stream in step; the reader reports it and puts nil
            // there.
            Tagged(static_cast<uint8_t>(type));
            report_(std::string("values of type \"") + lua_typename(L_, type) +
                    "\" are not allowed to be returned from registered save functions.\r\n");
        }
    }

private:
    void Tagged(uint8_t tag, uint64_t payload = 0, size_t width = 0) {
        bytes_.push_back(tag);
        AppendLittleEndian(bytes_, payload, width);
    }

    void Number(double number) {
        if (!IsWholeBetween(number, INT32_MIN, INT32_MAX))
            return Tagged(Tag::Double, std::bit_cast<uint64_t>(number), 8);
        const auto whole = static_cast<int32_t>(number);
        // The order picks the shortest form: 200 is a Uint8, 40000 a Uint16, -5 an Int16 as there
        // is no signed byte, and 70000 an Int32.
        if (std::in_range<uint8_t>(whole))
            Tagged(Tag::Uint8, whole, 1);
        else if (std::in_range<uint16_t>(whole))
            Tagged(Tag::Uint16, whole, 2);
        else if (std::in_range<int16_t>(whole))
            Tagged(Tag::Int16, whole, 2);
        else
            Tagged(Tag::Int32, whole, 4);
    }

    void String(const char* text) {
        Tagged(Tag::String);
        bytes_.insert(bytes_.end(), text, text + std::strlen(text) + 1);
    }

    void Nils(size_t count) {
        if (count > kLongestPlainNilRun)
            Tagged(Tag::NilRun, count, 4);
        else
            bytes_.insert(bytes_.end(), count, Tag::Nil);
    }

    bool CanDescend() {
        if (openTables_.size() < kMaxNesting && bytes_.size() < kMaxValueSize &&
            lua_checkstack(L_, 4))
            return true;
        if (!std::exchange(reportedCut_, true))
            report_("a table is too deep or too large to be saved whole.\r\n");
        return false;
    }

    // Both passes of Table use this same test; otherwise the pair count in the header would not
    // match the pairs that follow.
    bool IsArrayKey(int key, size_t length) const {
        return lua_type(L_, key) == LUA_TNUMBER &&
               IsWholeBetween(lua_tonumber(L_, key), 1, static_cast<double>(length));
    }

    void Table(int index) {
        const void* table = lua_topointer(L_, index);
        // Only tables still being written are looked up, which breaks cycles. A table inside
        // itself becomes an empty table: with both width codes 0, no counts or entries follow the
        // tag.
        if (std::find(openTables_.begin(), openTables_.end(), table) != openTables_.end() ||
            !CanDescend())
            return Tagged(Tag::Table);
        openTables_.push_back(table);

        // The length of a sparse table can be huge, so go by the keys that it really has.
        const size_t length = std::min<size_t>(lua_objlen(L_, index), INT_MAX);
        const int key = lua_gettop(L_) + 1;
        std::vector<int> arrayKeys;
        size_t pairs = 0;
        for (lua_pushnil(L_); lua_next(L_, index); lua_pop(L_, 1)) {
            if (IsArrayKey(key, length))
                arrayKeys.push_back(static_cast<int>(lua_tointeger(L_, key)));
            else
                ++pairs;
        }
        // lua_next gives keys in no fixed order, while the gaps below are measured between
        // ascending positions.
        std::sort(arrayKeys.begin(), arrayKeys.end());

        // With 300 array entries and 2 pairs the codes are 2 and 1, so the tag is 0x46, followed
        // by two bytes of length and one of pair count.
        Tagged(Tag::Table | WidthCode(length) | WidthCode(pairs) << 2);
        AppendLittleEndian(bytes_, length, kCountWidths[WidthCode(length)]);
        AppendLittleEndian(bytes_, pairs, kCountWidths[WidthCode(pairs)]);

        int written = 0;
        for (const int position : arrayKeys) {
            // After key 1, key 9 leaves 9 - 1 - 1 = 7 nils, which become one run.
            Nils(position - written - 1);
            lua_rawgeti(L_, index, position);
            Value(lua_gettop(L_));
            lua_pop(L_, 1);
            written = position;
        }
        Nils(length - written);

        for (lua_pushnil(L_); lua_next(L_, index); lua_pop(L_, 1)) {
            if (!IsArrayKey(key, length)) {
                Value(key);
                Value(key + 1);
            }
        }
        openTables_.pop_back();
    }

    lua_State* L_;
    const CodecReport& report_;
    std::vector<uint8_t> bytes_{kSignature.begin(), kSignature.end()};
    std::vector<const void*> openTables_;
    bool reportedCut_ = false;
};

// After the first damage nothing more is read, since the next tag cannot be found.
class ValueReader {
public:
    ValueReader(lua_State* L, std::span<const uint8_t> data, const CodecReport& report)
        : L_(L), report_(report), rest_(data), entriesLeft_(data.size() + kSpareEntries) {}

    // Always pushes exactly one value.
    void Value(size_t depth) {
        const auto tag = static_cast<uint8_t>(Take(1));
        if ((tag & Tag::TableMask) == Tag::Table)
            return Table(tag, depth);
        Scalar(tag);
        // A scalar cut short was built from a 0 in place of its bytes, so it gives way to nil. A
        // damaged table, returned above, keeps the entries read before.
        if (damaged_) {
            lua_pop(L_, 1);
            lua_pushnil(L_);
        }
    }

private:
    void Damaged() {
        if (!std::exchange(damaged_, true))
            report_("The save state's Lua save data file seems to be corrupted.\r\n");
        rest_ = {};
    }

    uint64_t Take(size_t width) {
        if (width > rest_.size()) {
            Damaged();
            return 0;
        }
        const uint64_t value = LittleEndianValue(rest_.first(width));
        rest_ = rest_.subspan(width);
        return value;
    }

    template <typename T>
    void Whole() {
        // The cast brings back the sign: the bytes FB FF are 65531 unsigned, and -5 as int16_t.
        lua_pushinteger(L_, static_cast<T>(Take(sizeof(T))));
    }

    void Scalar(uint8_t tag) {
        switch (tag) {
        case Tag::Nil: return lua_pushnil(L_);
        case Tag::Boolean: return lua_pushboolean(L_, Take(1) != 0);
        case Tag::Double: return lua_pushnumber(L_, std::bit_cast<double>(Take(8)));
        case Tag::String: return String();
        case Tag::Int32: return Whole<int32_t>();
        case Tag::Uint16: return Whole<uint16_t>();
        case Tag::Int16: return Whole<int16_t>();
        case Tag::Uint8: return Whole<uint8_t>();
        default: return Unknown(tag);
        }
    }

    void Unknown(uint8_t tag) {
        // Such a type number has no payload, so reading goes on behind it. Tables have their own
        // tag, so Lua's number for them is damage like an unknown tag.
        if (tag <= Tag::LastType && tag != LUA_TTABLE)
            report_(std::string("values of type \"") + lua_typename(L_, tag) +
                    "\" are not allowed to be loaded into registered load functions. The save "
                    "state's Lua save data file might be corrupted.\r\n");
        else
            Damaged();
        lua_pushnil(L_);
    }

    void String() {
        const auto end = std::find(rest_.begin(), rest_.end(), 0);
        if (end == rest_.end()) {
            Damaged();
            return lua_pushnil(L_);
        }
        lua_pushstring(L_, reinterpret_cast<const char*>(rest_.data()));
        rest_ = {end + 1, rest_.end()};
    }

    // Limits only the room made in advance, from one budget for the whole value. A table that is
    // granted less still grows as entries arrive.
    int Reserve(size_t wanted) {
        const size_t granted = std::min({wanted, entriesLeft_, size_t{INT_MAX}});
        entriesLeft_ -= granted;
        return static_cast<int>(granted);
    }

    bool IsUsableKey(int index) const {
        return !lua_isnil(L_, index) &&
               !(lua_type(L_, index) == LUA_TNUMBER && std::isnan(lua_tonumber(L_, index)));
    }

    void Table(uint8_t tag, size_t depth) {
        const uint64_t length = Take(kCountWidths[tag & 3]);
        const uint64_t pairs = Take(kCountWidths[tag >> 2 & 3]);
        // A pair takes at least two bytes, so more pairs than bytes left means damage. The length
        // has no such test, because a NilRun covers many positions in five bytes. Depth 200 is
        // allowed: the writer puts its cut, empty tables there.
        if (length > INT_MAX || pairs > rest_.size() || depth > kMaxNesting ||
            !lua_checkstack(L_, 4))
            Damaged();
        if (damaged_)
            return lua_pushnil(L_);

        lua_createtable(L_, Reserve(length), Reserve(pairs));
        for (uint64_t position = 1; position <= length && !damaged_;) {
            // A NilRun is handled here since it stands for many positions, not one value. Nothing
            // needs storing for them, as absent entries are nil already. A cut-off count reads as
            // 0 and ends the loop through damaged_.
            if (!rest_.empty() && rest_.front() == Tag::NilRun) {
                Take(1);
                position += Take(4);
            } else {
                Value(depth + 1);
                lua_rawseti(L_, -2, static_cast<int>(position++));
            }
        }
        for (uint64_t pair = 0; pair < pairs && !damaged_; ++pair) {
            Value(depth + 1);
            Value(depth + 1);
            // Lua raises an error for a nil or NaN key, so such a pair is dropped. A function used
            // as a key arrives here as nil.
            if (IsUsableKey(-2))
                lua_rawset(L_, -3);
            else
                lua_pop(L_, 2);
        }
    }

    lua_State* L_;
    const CodecReport& report_;
    std::span<const uint8_t> rest_;
    size_t entriesLeft_;
    bool damaged_ = false;
};

} // namespace

std::vector<uint8_t> SerializeScriptValue(lua_State* L, int index, const CodecReport& report) {
    ValueWriter writer(L, report);
    // Pushing values would shift what a negative index means; with three values on the stack, -1
    // becomes 3.
    writer.Value(index < 0 ? lua_gettop(L) + 1 + index : index);
    return writer.TakeBytes();
}

bool DeserializeScriptValue(lua_State* L, std::span<const uint8_t> data,
                            const CodecReport& report) {
    if (data.size() < kSignature.size() ||
        !std::equal(kSignature.begin(), kSignature.end(), data.begin()))
        return false;
    ValueReader(L, data.subspan(kSignature.size()), report).Value(0);
    return true;
}
