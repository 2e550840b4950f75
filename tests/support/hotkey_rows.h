#pragma once

#include "frontend/hotkeys.h"

#include <algorithm>
#include <stdexcept>
#include <string>

// The row of g_hotkeyTable that the dialog shows under this name.
inline HotkeyEntry& HotkeyRow(const std::string& name) {
    const auto row = std::ranges::find(g_hotkeyTable, name, &HotkeyEntry::displayName);
    if (row == g_hotkeyTable.end())
        throw std::runtime_error("no hotkey " + name);
    return *row;
}
