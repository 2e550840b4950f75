#pragma once

#include "app/keys.h"

#include <functional>
#include <string>
#include <vector>

enum class HotkeyPage { Main, Movie, Savestates, SavestateSlots, Turbo };

struct HotkeyEntry {
    using Handler = std::function<void()>;

    std::string displayName;
    std::string iniKey;
    HotkeyPage page;
    KeyCode key;
    uint16_t modifiers; // must be held exactly
    Handler press;
    Handler release;
};

using HotkeyTable = std::vector<HotkeyEntry>;
extern HotkeyTable g_hotkeyTable;

// The hotkey actions that open a window; start-up connects them.
struct HotkeyDialogs {
    std::function<void()> recordAvi = [] {};
    std::function<void()> playMovie = [] {};
    std::function<void()> recordMovie = [] {};
};
extern HotkeyDialogs g_hotkeyDialogs;

void SetDefaultHotkeys(HotkeyTable& table);
// The keys and modifiers of g_hotkeyTable, from and to the ini file.
void LoadHotkeys();
void SaveHotkeys();

// Every row that matches fires, in table order.
void DispatchKeyDown(KeyCode key, uint16_t modifiers);
void DispatchKeyUp(KeyCode key, uint16_t modifiers);

// How many rows clash with a combination. A modifier that is bound as a key of its own clashes with
// every combination that contains it.
int CountHotkeyUses(KeyCode key, uint16_t modifiers);
