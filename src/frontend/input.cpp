/*
 * Sets up the bindings, with the default hotkeys in the table before the ini file is applied, and
 * turns pad states into port bytes.
 */
#include "frontend/input.h"

#include "app/frame.h"
#include "app/pad_mapping.h"
#include "app/vorbel.h"
#include "frontend/hotkeys.h"
#include "frontend/joystick.h"

void InitInput() {
    SetDefaultHotkeys(g_hotkeyTable);
    LoadHotkeys();
    LoadJoypadMapping();
    InitJoystick();
    g_pollPads = UpdateInput;
}

void UpdateInput() {
    PollJoystick();
    ComputePadStates();
    for (int pad = 0; pad < kMappedPads; ++pad)
        g_app.portBytes[pad] = static_cast<uint8_t>(g_padStates[pad]);
}
