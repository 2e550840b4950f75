#pragma once

#include "app/frame.h"
#include "kelmaron/state.h"

#include <array>
#include <cstdint>
#include <string>

inline constexpr int kStateSlotCount = 10;

inline int32_t CurrentStateSlot = 0; // whoever sets it keeps it below kStateSlotCount
inline std::array<bool, kStateSlotCount> StateSlotUsed{};

// A whole state file: the header with both counters, the preview, and the console's sections.
bool State_SaveToBuffer(StateBuffer& buffer, const uint32_t* preview = VideoBuffers);

// Saves the current slot and its companion, both or neither, and tells the user.
bool State_SaveSlot(const uint32_t* preview = VideoBuffers);

// Loads the current slot, or the state at a path, with its picture and its companion. A failure
// leaves machine, counters, picture and movie as they were.
bool State_LoadSlot();
bool State_LoadSlot(const std::string& path);
