#pragma once

#include "kelmaron/bytes.h"

#include <array>
#include <initializer_list>
#include <span>
#include <type_traits>

// A save state in memory. Saving appends to `data`; loading looks for sections from `loc` on.
struct StateBuffer {
    Bytes data;
    size_t loc = 0;
};

// One named variable of a section. The name, of at most 32 characters, is part of the file format.
// A variable of no bytes does not exist in this configuration and is left out.
struct StateVar {
    // A number, an enumerator, a bool, or an array of them to any depth: {"PC", cpu.PC}.
    template <typename T>
    StateVar(const char* name, T& variable) : StateVar(name, std::span<T>(&variable, 1)) {}

    // A run of them whose length varies: {"BaseRAM", std::span(BaseRAM).first(size)}.
    template <typename T, size_t N>
    StateVar(const char* name, std::span<T, N> run)
        : name(name), bytes(reinterpret_cast<uint8_t*>(run.data()), run.size_bytes()),
          width(sizeof(Scalar<T>)), isBool(std::is_same_v<Scalar<T>, bool>) {
        static_assert(std::is_integral_v<Scalar<T>> || std::is_enum_v<Scalar<T>>);
    }

    const char* name;
    std::span<uint8_t> bytes;
    size_t width; // of one element, which is stored little-endian
    bool isBool;  // loaded bytes are brought to 0 or 1

private:
    template <typename T>
    struct ScalarOf : std::type_identity<T> {};
    template <typename T, size_t N>
    struct ScalarOf<T[N]> : ScalarOf<T> {};
    template <typename T, size_t N>
    struct ScalarOf<std::array<T, N>> : ScalarOf<T> {};
    template <typename T>
    using Scalar = typename ScalarOf<T>::type;
};

struct StateSection {
    const char* name; // at most 4 characters
    std::initializer_list<StateVar> variables;
    bool optional = false; // older states may lack it, and then leave its variables as they are
};

void StateBuffer_Write(StateBuffer& buffer, ByteView bytes);

// Saves or loads one section: State_Transfer(buffer, load, {"CPU", {{"A", cpu.A}, ...}}).
// Sections and variables may come in any order and unknown ones are skipped. A variable that the
// stream lacks, or has at another size, keeps its value; a missing section is a failure unless it
// is optional.
bool State_Transfer(StateBuffer& buffer, bool load, const StateSection& section);
