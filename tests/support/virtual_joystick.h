#pragma once

#include <SDL.h>

#include <stdexcept>

// SDL's own stand-in for a game controller, attached for as long as it lives: two axes, one hat
// and forty buttons, all at rest.
class VirtualJoystick {
public:
    static constexpr int kButtons = 40;

    VirtualJoystick() {
        // Holds the service while the program opens and closes it.
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
            throw std::runtime_error(SDL_GetError());
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = 2;
        desc.nbuttons = kButtons;
        desc.nhats = 1;
        desc.name = "Test Pad";
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        device_ = SDL_JoystickOpen(index_);
        if (!device_)
            throw std::runtime_error(SDL_GetError());
    }
    VirtualJoystick(const VirtualJoystick&) = delete;
    VirtualJoystick& operator=(const VirtualJoystick&) = delete;
    ~VirtualJoystick() {
        SDL_JoystickClose(device_);
        Unplug();
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }

    void SetAxes(int16_t x, int16_t y) {
        SDL_JoystickSetVirtualAxis(device_, 0, x);
        SDL_JoystickSetVirtualAxis(device_, 1, y);
    }
    void SetHat(uint8_t position) { SDL_JoystickSetVirtualHat(device_, 0, position); }
    void SetButton(int button, bool down) { SDL_JoystickSetVirtualButton(device_, button, down); }
    void Unplug() { SDL_JoystickDetachVirtual(index_); }

private:
    int index_;
    SDL_Joystick* device_;
};
