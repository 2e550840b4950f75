/*
 * Maps key combinations to actions through one table, which also supplies the ini keys under which
 * users' choices are stored. SetDefaultHotkeys fills the table, LoadHotkeys then replaces the keys
 * that the ini file names, and the two dispatch functions search it on each key event. Most
 * actions are small functions here that change shared state, such as the running flag or the
 * current slot, or hand over to the movie, state and capture code. Frame Advance alone spans
 * several events and frames, and works together with EmulateFrame.
 */
#include "frontend/hotkeys.h"

#include "app/movie_engine.h"
#include "app/pad_mapping.h"
#include "app/state_slots.h"
#include "app/vorbel.h"
#include "frontend/avi.h"
#include "frontend/sound_driver.h"
#include "frontend/throttle.h"
#include "kelmaron/ini_file.h"
#include "kelmaron/messages.h"
#include "kelmaron/snapshot.h"
#include "pce/video.h"

#include <algorithm>

HotkeyTable g_hotkeyTable;
HotkeyDialogs g_hotkeyDialogs;

namespace {

// Tells a new press of Frame Advance, which runs one frame, from its repeats, which run freely.
bool g_frameAdvanceReleased = true;

// Keeps the sound driver in step with the running flag; setting the flag alone would leave the
// driver as it was.
void SetRunning(bool running) {
    g_app.running = running;
    if (running)
        g_soundDriver->Resume();
    else
        g_soundDriver->Pause();
}

void TogglePause() {
    if (g_app.gameLoaded)
        SetRunning(!g_app.running);
}

// A first press asks EmulateFrame to stop after one frame. A repeat, which arrives while the key
// is still held, sets the game running again without that request, so it runs until the key is let
// go.
void PressFrameAdvance() {
    if (!g_app.gameLoaded)
        return;
    SetRunning(true);
    if (g_frameAdvanceReleased)
        g_app.stopAfterFrame = true;
    g_frameAdvanceReleased = false;
}

void ReleaseFrameAdvance() {
    g_frameAdvanceReleased = true;
    // If the request is still set, the single frame has not run yet. Stopping now would lose it,
    // so EmulateFrame is left to run the frame and stop.
    if (!g_app.stopAfterFrame)
        SetRunning(false);
}

void PlayMovieFromBeginning() {
    if (g_movieMode == MovieMode::Inactive)
        return;
    const std::string path = g_moviePath; // starting a movie clears the original
    if (StartMoviePlayback(path, true))
        KLRN_ShowMessage("Movie is now Read-Only. Playing from beginning.");
}

// As in the menu, a recording needs a game and never replaces an active movie.
void RecordMovie() {
    if (g_app.gameLoaded && g_movieMode == MovieMode::Inactive)
        g_hotkeyDialogs.recordMovie();
}

void ToggleReadOnly() {
    g_movieReadOnly = !g_movieReadOnly;
    KLRN_ShowMessage(g_movieReadOnly ? "Movie is now read only." : "Movie is now read+write.");
}

// The slot also becomes the current one, so a later Quick Save or Quick Load uses it too.
void SaveSlot(int slot) {
    CurrentStateSlot = slot;
    State_SaveSlot();
}

void LoadSlot(int slot) {
    CurrentStateSlot = slot;
    State_LoadSlot();
}

// Expects a slot within range. The Previous row therefore adds kStateSlotCount before taking the
// remainder, so that slot 0 wraps to the last slot instead of giving -1.
void SelectSlot(int slot) {
    CurrentStateSlot = slot;
    KLRN_ShowMessage("State %d selected.", slot);
}

HotkeyEntry::Handler ToggleLayer(int layer) {
    // Flips one bit of the mask and leaves the other layers alone: layer 2 flips the value 4.
    return [layer] { Video_LayerMask ^= 1u << layer; };
}

// The function keys lie in the order of the digits: slot 0 comes last.
KeyCode SlotFunctionKey(int slot) {
    return Key::F(slot == 0 ? 10 : slot);
}

// The member pointer picks the press or the release handler, so both directions share one search.
// Modifiers must match exactly, which by default keeps Quick Load on P apart from Hard Reset on
// Control+P. The search goes on after a match, so rows that share a combination all run, in table
// order. Rows without the wanted handler are passed over.
void Dispatch(KeyCode key, uint16_t modifiers, HotkeyEntry::Handler HotkeyEntry::*handler) {
    if (IsDisabledKey(key))
        return;
    for (const HotkeyEntry& row : g_hotkeyTable)
        if (row.key == key && row.modifiers == modifiers && row.*handler)
            (row.*handler)();
}

} // namespace

// Replaces the whole table, then appends the rows that exist once per slot. Each row gives the
// shown name, ini key, page, key, modifiers, press handler and, where needed, release handler.
// Changing an ini key makes LoadHotkeys miss what users stored under the old one.
void SetDefaultHotkeys(HotkeyTable& table) {
    using enum HotkeyPage;
    using Key::None;
    // clang-format off
    table = {
        {"Fast Forward Toggle", "FastForwardToggle", Main, None, 0,
         [] { g_app.fastForward = !g_app.fastForward; }},
        {"Increase Speed", "IncreaseSpeed", Main, Key::Equals, 0, SpeedUp},
        {"Decrease Speed", "DecreaseSpeed", Main, Key::Minus, 0, SlowDown},
        {"Record AVI", "RecordAVI", Main, None, 0, [] { g_hotkeyDialogs.recordAvi(); }},
        {"Stop AVI", "StopAVI", Main, None, 0, AviEnd},
        {"Play From Beginning", "PlayMovieFromBeginning", Movie, None, 0, PlayMovieFromBeginning},
        {"Screenshot", "Screenshot", Main, Key::F(12), 0, KLRN_SaveSnapshot},
        {"Fast Forward", "FastForward", Main, Key::Tab, 0,
         [] { g_app.fastForward = true; }, [] { g_app.fastForward = false; }},
        {"Toggle Layer 0", "ToggleNBG0", Main, None, 0, ToggleLayer(0)},
        {"Toggle Layer 1", "ToggleNBG1", Main, None, 0, ToggleLayer(1)},
        {"Toggle Layer 2", "ToggleNBG2", Main, None, 0, ToggleLayer(2)},
        {"Toggle Layer 3", "ToggleNBG3", Main, None, 0, ToggleLayer(3)},
        {"Toggle Full Screen", "ToggleFullScreen", Main, None, 0},
        {"Play Movie", "PlayMovie", Movie, None, 0, [] { g_hotkeyDialogs.playMovie(); }},
        {"Record Movie", "RecordMovie", Movie, 'L', Modifier::Shift, RecordMovie},
        {"Stop Movie", "StopMovie", Movie, None, 0, StopCurrentMovie},
        {"Toggle Read Only", "ToggleReadOnly", Movie, 'L', 0, ToggleReadOnly},
        {"Toggle OSD", "ToggleOSD", Main, None, 0},
        {"Hard Reset", "HardReset", Main, 'P', Modifier::Control, ResetConsole},
        {"Pause", "Pause", Main, Key::Pause, 0, TogglePause},
        {"Frame Advance", "FrameAdvance", Main, 'N', 0, PressFrameAdvance, ReleaseFrameAdvance},
        {"Quick Save", "QuickSave", SavestateSlots, 'I', 0, [] { SaveSlot(CurrentStateSlot); }},
        {"Quick Load", "QuickLoad", SavestateSlots, 'P', 0, [] { LoadSlot(CurrentStateSlot); }},
        {"Next Save Slot", "NextSaveSlot", SavestateSlots, None, 0,
         [] { SelectSlot((CurrentStateSlot + 1) % kStateSlotCount); }},
        {"Previous Save Slot", "PreviousSaveSlot", SavestateSlots, None, 0,
         [] { SelectSlot((CurrentStateSlot + kStateSlotCount - 1) % kStateSlotCount); }},
    };
    // clang-format on

    const auto addSlotRows = [&](const std::string& name, const std::string& iniKey,
                                 HotkeyPage page, KeyCode (*keyOf)(int), uint16_t modifiers,
                                 void (*action)(int)) {
        for (int slot = 0; slot < kStateSlotCount; ++slot) {
            // The digit completes both texts: slot 3 gives "Save To Slot 3" and "SaveToSlot3".
            const std::string digit = std::to_string(slot);
            // Captured by value, because the handler outlives both the loop and this call.
            table.push_back({name + digit, iniKey + digit, page, keyOf(slot), modifiers,
                             [action, slot] { action(slot); }});
        }
    };
    const auto digitKey = [](int slot) -> KeyCode { return '0' + slot; };
    // Saving and loading share the function keys and differ only in Shift: with it F1 saves slot
    // 1, without it F1 loads it.
    addSlotRows("Save To Slot ", "SaveToSlot", Savestates, SlotFunctionKey, Modifier::Shift,
                SaveSlot);
    addSlotRows("Load from Slot ", "LoadFromSlot", Savestates, SlotFunctionKey, 0, LoadSlot);
    addSlotRows("Select Save Slot ", "SelectSlot", SavestateSlots, digitKey, 0, SelectSlot);
}

// Overrides only what the ini file holds, so the table must already be filled with the defaults.
void LoadHotkeys() {
    const IniBatch batch;
    const auto read = [](const std::string& iniKey, uint16_t& field) {
        // The fields are 16 bits wide and are saved as 0 to 65535, so -1 can stand for a missing
        // entry. A stored 0 is a value like others and replaces the default.
        if (const int value = ReadIniInt("Hotkeys", iniKey, -1); value != -1)
            field = static_cast<uint16_t>(value);
    };
    for (HotkeyEntry& row : g_hotkeyTable) {
        read(row.iniKey, row.key);
        read(row.iniKey + " MOD", row.modifiers);
    }
}

void SaveHotkeys() {
    const IniBatch batch;
    for (const HotkeyEntry& row : g_hotkeyTable) {
        WriteIniInt("Hotkeys", row.iniKey, row.key);
        // Key and modifiers are separate entries, such as "QuickSave" and "QuickSave MOD";
        // LoadHotkeys depends on the same suffix.
        WriteIniInt("Hotkeys", row.iniKey + " MOD", row.modifiers);
    }
}

void DispatchKeyDown(KeyCode key, uint16_t modifiers) {
    // Autohold sees the key before the hotkeys do, and whatever modifiers are held.
    ApplyAutoholdKey(key);
    Dispatch(key, modifiers, &HotkeyEntry::press);
}

void DispatchKeyUp(KeyCode key, uint16_t modifiers) {
    Dispatch(key, modifiers, &HotkeyEntry::release);
}

// Counts the rows that would clash with a combination, each at most once. A row that already holds
// the combination is counted as well, so a result of 1 may be the row being edited.
int CountHotkeyUses(KeyCode key, uint16_t modifiers) {
    if (IsDisabledKey(key))
        return 0;
    return std::count_if(g_hotkeyTable.begin(), g_hotkeyTable.end(), [&](const HotkeyEntry& row) {
        // Besides equal combinations, a modifier key clashes with rows that need it held, and the
        // reverse. With the defaults, asking for Shift as a key counts Record Movie and the Save
        // To Slot rows.
        return (row.key == key && row.modifiers == modifiers) ||
               (ModifierOf(key) & row.modifiers) || (ModifierOf(row.key) & modifiers);
    });
}
