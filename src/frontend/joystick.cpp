#include "frontend/joystick.h"

#include "kelmaron/messages.h"

#include <SDL.h>

#include <algorithm>

namespace {

using namespace std::chrono_literals;

constexpr int kAxisThreshold = 60; // percent of the way from the centre
constexpr int kMaxButtons = 128;
constexpr auto kCaptureGap = 300ms;

struct HatPosition {
    uint8_t directions;
    int input;
};

constexpr HatPosition kHatPositions[] = {
    {SDL_HAT_LEFT, JoystickInput::HatLeft},
    {SDL_HAT_RIGHT, JoystickInput::HatRight},
    {SDL_HAT_UP, JoystickInput::HatUp},
    {SDL_HAT_DOWN, JoystickInput::HatDown},
    {SDL_HAT_LEFTDOWN, JoystickInput::HatDownLeft},
    {SDL_HAT_RIGHTDOWN, JoystickInput::HatDownRight},
    {SDL_HAT_LEFTUP, JoystickInput::HatUpLeft},
    {SDL_HAT_RIGHTUP, JoystickInput::HatUpRight},
};

struct {
    bool serviceStarted = false;
    SDL_Joystick* device = nullptr;
    JoystickState configEdges; // what the last configuration poll saw
    std::optional<std::chrono::steady_clock::time_point> lastCapture;
} g_joystick;

// Refreshes the device's state, and tells whether there is a device.
bool Acquire() {
    if (!g_joystick.serviceStarted)
        return false;
    SDL_JoystickUpdate();
    if (g_joystick.device && !SDL_JoystickGetAttached(g_joystick.device)) {
        SDL_JoystickClose(g_joystick.device);
        g_joystick.device = nullptr;
    }
    for (int index = 0; !g_joystick.device && index < SDL_NumJoysticks(); ++index)
        g_joystick.device = SDL_JoystickOpen(index);
    return g_joystick.device;
}

int AxisPercent(int axis) {
    constexpr int kRange = 10000;
    const int position = SDL_JoystickGetAxis(g_joystick.device, axis) * kRange / 32768;
    return (position + kRange) * 200 / (2 * kRange) - 100;
}

// Reads the two axes and the first buttons.
JoystickState ReadStickAndButtons(int buttons) {
    JoystickState state;
    const int x = AxisPercent(0);
    const int y = AxisPercent(1);
    state[JoystickInput::Left] = x < -kAxisThreshold;
    state[JoystickInput::Right] = x > kAxisThreshold;
    state[JoystickInput::Up] = y < -kAxisThreshold;
    state[JoystickInput::Down] = y > kAxisThreshold;

    buttons = std::min(buttons, SDL_JoystickNumButtons(g_joystick.device));
    for (int button = 0; button < buttons; ++button)
        state[JoystickInput::FirstButton + button] =
            SDL_JoystickGetButton(g_joystick.device, button);
    return state;
}

// The axes, the hat and then the buttons, although a hat diagonal has a number above theirs.
int FirstInReportOrder(const JoystickState& inputs) {
    for (int input = 0; input < JoystickInput::FirstButton; ++input)
        if (inputs[input])
            return input;
    for (int input = JoystickInput::HatDownLeft; input <= JoystickInput::HatUpRight; ++input)
        if (inputs[input])
            return input;
    int input = JoystickInput::FirstButton;
    while (!inputs[input])
        input++;
    return input;
}

} // namespace

bool InitJoystick() {
    // SDL has no window here, so it would take every input for a background one.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Nobody reads SDL's event queue: neither signals nor movements may end up in it.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    CloseJoystick();
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
        return false;
    SDL_JoystickEventState(SDL_IGNORE);
    g_joystick.serviceStarted = true;

    KLRN_Log("DirectX Input: \n");
    if (Acquire()) {
        const char* name = SDL_JoystickName(g_joystick.device);
        KLRN_Log("   - gamecontrol successfully inited: %s\n", name ? name : "");
        if (SDL_JoystickHasRumble(g_joystick.device))
            KLRN_Log("\t\t\t\t      (with FeedBack support)\n");
    }
    return true;
}

void CloseJoystick() {
    if (g_joystick.device)
        SDL_JoystickClose(g_joystick.device);
    if (g_joystick.serviceStarted)
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    g_joystick = {};
}

void PollJoystick() {
    g_joystickState.reset();
    if (!Acquire())
        return;
    g_joystickState =
        ReadStickAndButtons(JoystickInput::LastButton - JoystickInput::FirstButton + 1);
    // A diagonal presses its own input and those of its two directions.
    const uint8_t hat = SDL_JoystickGetHat(g_joystick.device, 0);
    for (const auto& [directions, input] : kHatPositions)
        g_joystickState[input] = (hat & directions) == directions;
}

std::optional<KeyCode> PollJoystickForConfig(std::chrono::steady_clock::time_point now) {
    if (!Acquire())
        return {};
    JoystickState state = ReadStickAndButtons(kMaxButtons);
    const uint8_t hat = SDL_JoystickGetHat(g_joystick.device, 0);
    for (const auto& [directions, input] : kHatPositions)
        if (hat == directions)
            state.set(input);

    const JoystickState moved = state & ~g_joystick.configEdges;
    g_joystick.configEdges = state;
    if (moved.none() || (g_joystick.lastCapture && now - *g_joystick.lastCapture <= kCaptureGap))
        return {};
    g_joystick.lastCapture = now;

    return Key::Joystick(0, FirstInReportOrder(moved));
}
