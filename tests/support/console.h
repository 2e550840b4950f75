/*
 * Drives the emulator core directly, frame by frame, for tests. A test opens a game, sets pads,
 * calls RunFrames and then looks at pixels, lineRects and samples. The core is handed the
 * addresses of these members, so the object has to stay in place while it is in use.
 */
#pragma once

#include "app/game_loader.h"
#include "kelmaron/state.h"
#include "pce/joyport.h"
#include "pce/system.h"
#include "support/sandbox.h"

#include <array>
#include <span>
#include <vector>

// The bare console with five pads, a screen and sound, in a sandbox. One may exist at a time.
class Console : public Sandbox {
public:
    Console() {
        SoundRate = 44100;
        PCESystem.SetPixelFormat(PixelShifts.red, PixelShifts.green, PixelShifts.blue);
        PCESystem.Sound(SoundRate);
        PCESystem.SetSoundVolume(SoundVolume);
        for (int port = 0; port < kJoyportCount; ++port)
            PCE_BindPort(port, "gamepad", &pads[port]);
    }
    // The game goes first, while its files and the pads still exist; the ports then let go of the
    // pads' addresses before the base class removes the folder.
    ~Console() {
        KLRN_UnloadGame();
        for (int port = 0; port < kJoyportCount; ++port)
            PCE_BindPort(port, "none", nullptr);
    }

    bool Open(const std::string& path) { return KLRN_OpenGame(path) != nullptr; }
    bool Load(const Bytes& image, const std::string& name = "game.pce") {
        return Open(Write(name, image));
    }

    // An 8 KiB card that starts `code` at 0xE000.
    static Bytes CardWith(const Bytes& code) {
        Bytes image = code;
        image.resize(0x2000);
        // The reset vector's high byte. Its low byte at 0x1FFE stays 0 from the padding, which
        // gives 0xE000, so code has to end before 0x1FFE.
        image[0x1FFF] = 0xE0;
        return image;
    }

    void RunFrames(int count = 1, bool skip = false) {
        for (int frame = 0; frame < count; ++frame) {
            int16_t* sound = nullptr;
            int32_t pairs = 0;
            lineRects[0].w = -1;
            FrameRequest request{pixels.data(), lineRects.data(), skip, &sound, &pairs};
            PCESystem.Emulate(request);
            // Only a view of the core's buffer, two values to a pair; copy whatever must outlast
            // the next frame.
            samples = {sound, size_t(pairs) * 2};
        }
    }

    Bytes SaveState() {
        StateBuffer buffer;
        return PCESystem.TransferState(buffer, false) ? std::move(buffer.data) : Bytes();
    }
    bool LoadState(Bytes state) {
        StateBuffer buffer{std::move(state)};
        return PCESystem.TransferState(buffer, true);
    }

    std::array<uint8_t, kJoyportCount> pads{};
    std::vector<uint32_t> pixels = std::vector<uint32_t>(kSurfaceWidth * kSurfaceHeight);
    std::array<ScreenRect, kSurfaceHeight> lineRects{};
    std::span<const int16_t> samples; // of the last frame, left and right interleaved
};
