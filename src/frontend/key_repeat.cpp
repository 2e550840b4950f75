#include "frontend/key_repeat.h"

#include "app/vorbel.h"
#include "frontend/hotkeys.h"

#include <array>
#include <deque>
#include <optional>

namespace {

struct KeyChange {
    KeyCode key;
    bool down;
};

struct KeyRepeatSlot {
    // Those of the press: Shift+F3 must not repeat as F3 when Shift is let go first.
    uint16_t modifiers;
    // The first tick after the press, so that a slow action does not use up the delay.
    std::optional<std::chrono::steady_clock::time_point> heldSince;
};

std::deque<KeyChange> g_waitingKeys;
std::array<KeyRepeatSlot, kKeyboardKeys> g_keyRepeatSlots;

bool IsFrameOwed() {
    return g_app.gameLoaded && g_app.running && g_app.stopAfterFrame;
}

void SetKey(KeyCode key, bool down) {
    if (g_keyboard.held[key] == down)
        return;
    g_keyboard.held[key] = down;
    // What is tapped during a pause must not turn up in the next frame advance.
    if (!g_app.running)
        g_keyboard.tapped.reset();
    else if (down && !IsKeyUp(key))
        g_keyboard.tapped.set(key);

    const uint16_t modifiers = GetModifierMask(key);
    if (down) {
        g_keyRepeatSlots[key] = {modifiers};
        DispatchKeyDown(key, modifiers);
    } else {
        DispatchKeyUp(key, modifiers);
    }
}

// An action may open a dialog, and this is then entered again from the dialog's event loop.
void DeliverWaitingKeys() {
    while (!g_waitingKeys.empty() && !IsFrameOwed()) {
        const auto [key, down] = g_waitingKeys.front();
        g_waitingKeys.pop_front();
        if (const KeyCode either = EitherSide(key); either != key) {
            const KeyCode otherSide = key ^ 1;
            SetKey(either, down || g_keyboard.held[otherSide]);
        }
        SetKey(key, down);
    }
}

} // namespace

void PostKey(KeyCode key, bool down) {
    if (key == Key::None || key >= kKeyboardKeys)
        return;
    g_waitingKeys.push_back({key, down});
    DeliverWaitingKeys();
}

void ReleaseAllKeys() {
    g_waitingKeys.clear();
    const auto wasHeld = g_keyboard.held;
    g_keyboard.held.reset();
    g_keyboard.tapped.reset();
    for (KeyCode key = 0; key < kKeyboardKeys; ++key)
        if (wasHeld[key])
            DispatchKeyUp(key, g_keyRepeatSlots[key].modifiers);
}

void KeyRepeatTimerProc(std::chrono::steady_clock::time_point now) {
    DeliverWaitingKeys();
    if (!g_waitingKeys.empty())
        return; // A key that seems held may be among them.
    for (KeyCode key = 0; key < kKeyboardKeys; ++key) {
        if (IsKeyUp(key))
            continue;
        KeyRepeatSlot& slot = g_keyRepeatSlots[key];
        if (!slot.heldSince)
            slot.heldSince = now;
        else if (now - *slot.heldSince >= kKeyRepeatDelay)
            DispatchKeyDown(key, slot.modifiers);
    }
}
