#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

struct StateBuffer;

// The joypad port, and the multitap with its five pads behind it.

inline constexpr int kJoyportCount = 5;

// The bits of a pad's byte; a set bit is a pressed button.
namespace JoyBit {
enum : uint8_t {
    I = 0x01,
    II = 0x02,
    Select = 0x04,
    Run = 0x08,
    Up = 0x10,
    Right = 0x20,
    Down = 0x40,
    Left = 0x80,
};
}

// The pads as they were when the frame began.
inline std::array<uint16_t, kJoyportCount> pce_jp_data{};

// Called whenever the game reads the port. Start-up connects it to clear the lag flag.
inline std::function<void()> g_onJoyportRead = [] {};

// The device "gamepad" plugs in a pad whose byte is read from `data` before every frame; any other
// name leaves the port empty. Loads and resets keep the binding.
void PCE_BindPort(int port, std::string_view device, const uint8_t* data);

// Forgets everything but the bindings.
void Joyport_Init();
void Joyport_Power();
void Joyport_Frame();
bool Joyport_TransferState(StateBuffer& buffer, bool load);

uint8_t Joyport_Read();
void Joyport_Write(uint8_t value);
