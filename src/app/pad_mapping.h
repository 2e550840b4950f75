#pragma once

#include "app/keys.h"
#include "pce/joyport.h"

#include <array>
#include <cstdint>

// Every joypad port has keys of its own, and a turbo row beside them.
inline constexpr int kMappedPads = kJoyportCount;

// The keys of one pad. In a turbo row the buttons are second keys for the same buttons, and the
// directions mean something else: see kAutoholdKey and kClearAllKey.
struct JoypadMapping {
    bool Enabled;
    KeyCode Left, Right, Up, Down;
    KeyCode Left_Up, Left_Down, Right_Up, Right_Down;
    KeyCode Run, Select, Lid, Debug, I, II, X, Y, L, R;

    bool operator==(const JoypadMapping&) const = default;
};

using JoypadField = KeyCode JoypadMapping::*;
inline constexpr JoypadField kAutoholdKey = &JoypadMapping::Left;
inline constexpr JoypadField kClearAllKey = &JoypadMapping::Right;

// The five pads, then their five turbo rows.
using JoypadTable = std::array<JoypadMapping, 2 * kMappedPads>;
extern JoypadTable g_joypadMapping;

// Pad words, whose low bytes are the port bytes.
extern std::array<uint32_t, kMappedPads> g_padStates;
// The buttons that each pad holds by itself, as pad words.
extern std::array<uint32_t, kMappedPads> g_autohold;

// The defaults, then whatever the ini file has.
void LoadJoypadMapping();
void SaveJoypadMapping();

// Turns the keys into g_padStates, once per frame. A key that was tapped since the last call counts
// as held for this one.
void ComputePadStates();

// To be told of every key that goes down.
void ApplyAutoholdKey(KeyCode key);

// How many fields of the enabled pads and their turbo rows are bound to a key.
int CountPadUses(KeyCode key);
