/*
 * Saves and loads sections of named variables in a byte stream. State_Transfer picks the
 * direction: SaveSection appends a section to the buffer, while LoadSection searches for one by
 * name and LoadVariables copies its contents into the caller's variables. TakeRecord reads both
 * levels, told apart by the size of the name. Loading leaves buffer.loc alone, so each search
 * starts from the same place and the order of sections does not matter.
 */
#include "kelmaron/state.h"

#include "kelmaron/messages.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

// A section and a variable are framed alike: a name padded with zeros, a 32-bit length, and that
// many bytes. A section's bytes are its variables.

namespace {

constexpr size_t kSectionNameSize = 4;
constexpr size_t kVariableNameSize = 32;
constexpr size_t kLengthSize = 4;

void WriteHeading(StateBuffer& buffer, std::string_view name, size_t nameSize, size_t length) {
    // Sized for a variable's heading; a section uses 8 of the 36 bytes. The zeros pad short names:
    // "PC" is followed by 30 of them.
    uint8_t heading[kVariableNameSize + kLengthSize] = {};
    std::ranges::copy(name.substr(0, nameSize), heading);
    WriteLe32(heading + nameSize, uint32_t(length));
    StateBuffer_Write(buffer, {heading, nameSize + kLengthSize});
}

struct Record {
    std::string_view name;
    ByteView bytes;
};

// Takes the next record off the front of `rest`; fails when it is cut short.
std::optional<Record> TakeRecord(ByteView& rest, size_t nameSize) {
    const size_t headingSize = nameSize + kLengthSize;
    if (rest.size() < headingSize)
        return std::nullopt;
    const size_t length = ReadLe32(&rest[nameSize]);
    // The check above keeps this subtraction from wrapping, whereas adding a length from the
    // stream to headingSize could wrap where size_t has 32 bits.
    if (rest.size() - headingSize < length)
        return std::nullopt;

    std::string_view name = AsText(rest.first(nameSize));
    // For a name of nothing but zeros, npos + 1 wraps to 0 and leaves it empty.
    name = name.substr(0, name.find_last_not_of('\0') + 1);
    const Record record{name, rest.subspan(headingSize, length)};
    rest = rest.subspan(headingSize + length);
    return record;
}

// Converts between the host's byte order and the stream's, in either direction.
void SwapOnBigEndianHost(std::span<uint8_t> bytes, size_t width) {
    if constexpr (std::endian::native == std::endian::big)
        for (size_t at = 0; at < bytes.size(); at += width)
            std::ranges::reverse(bytes.subspan(at, width));
}

bool SaveSection(StateBuffer& buffer, const StateSection& section) {
    // The heading precedes the variables, so their total is needed first. A single 2-byte variable
    // makes 32 + 4 + 2 = 38.
    size_t length = 0;
    for (const StateVar& variable : section.variables)
        if (!variable.bytes.empty())
            length += kVariableNameSize + kLengthSize + variable.bytes.size();
    WriteHeading(buffer, section.name, kSectionNameSize, length);

    for (const StateVar& variable : section.variables) {
        if (variable.bytes.empty())
            continue;
        if (const size_t size = std::strlen(variable.name); size > kVariableNameSize)
            KLRN_Log("Warning: state variable name too long: %s %d\n", variable.name, int(size));
        WriteHeading(buffer, variable.name, kVariableNameSize, variable.bytes.size());
        StateBuffer_Write(buffer, variable.bytes);
        // This swaps the copy in the buffer; the variable itself keeps the host's order.
        SwapOnBigEndianHost(std::span(buffer.data).last(variable.bytes.size()), variable.width);
    }
    return length != 0;
}

void LoadVariable(const StateVar& variable, ByteView stored) {
    if (variable.bytes.size() != stored.size()) {
        KLRN_Log("tsize != bytesize: %.32s\n", variable.name);
    } else if (variable.isBool) {
        // A bool may hold only 0 or 1, but the stream can have any byte here.
        std::ranges::transform(stored, variable.bytes.begin(), [](uint8_t v) { return v != 0; });
    } else {
        std::memcpy(variable.bytes.data(), stored.data(), stored.size());
        SwapOnBigEndianHost(variable.bytes, variable.width);
    }
}

bool LoadVariables(ByteView rest, const StateSection& section) {
    while (!rest.empty()) {
        const auto record = TakeRecord(rest, kVariableNameSize);
        if (!record) {
            // A failed TakeRecord leaves rest as it was. With 10 bytes left the first text is
            // logged; with 40 left and a stated length of 100, the second. Variables loaded before
            // the failure keep their new values.
            KLRN_Log(rest.size() < kVariableNameSize ? "Unexpected EOF?\n" : "Seek error\n");
            KLRN_Log("Error reading chunk: %.4s\n", section.name);
            return false;
        }
        const auto variable = std::ranges::find_if(section.variables, [&](const StateVar& row) {
            return !row.bytes.empty() &&
                   std::string_view(row.name).substr(0, kVariableNameSize) == record->name;
        });
        if (variable != section.variables.end())
            LoadVariable(*variable, record->bytes);
    }
    return true;
}

bool LoadSection(const StateBuffer& buffer, const StateSection& section) {
    ByteView rest = ByteView(buffer.data).subspan(std::min(buffer.loc, buffer.data.size()));
    // Fewer than 4 bytes at the end are ignored, but 4 to 7 are a cut heading and fail.
    while (rest.size() >= kSectionNameSize) {
        const auto record = TakeRecord(rest, kSectionNameSize);
        if (!record) {
            KLRN_Log("Chunk seek failure\n");
            return false;
        }
        if (record->name == section.name)
            return LoadVariables(record->bytes, section);
    }
    if (section.optional)
        return true;
    KLRN_Log("Chunk missing: %.4s\n", section.name);
    return false;
}

} // namespace

void StateBuffer_Write(StateBuffer& buffer, ByteView bytes) {
    buffer.data.insert(buffer.data.end(), bytes.begin(), bytes.end());
}

bool State_Transfer(StateBuffer& buffer, bool load, const StateSection& section) {
    return load ? LoadSection(buffer, section) : SaveSection(buffer, section);
}
