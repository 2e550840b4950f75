#pragma once

#include "app/frame.h"
#include "app/game_loader.h"
#include "app/movie_engine.h"
#include "app/state_slots.h"
#include "app/vorbel.h"
#include "kelmaron/file_names.h"
#include "kelmaron/files.h"
#include "pce/memory.h"
#include "support/sandbox.h"

#include <algorithm>
#include <stdexcept>
#include <string>

// A sandbox in which a cartridge is loaded and running, with the pads under the test's control.
class RunningGame : public Sandbox {
public:
    explicit RunningGame(const std::string& cartridge = "butterfly") {
        g_app = {};
        EmuFrameCount = 0;
        CurrentStateSlot = 0;
        g_movieReadOnly = true;
        InitEmulatorCore();
        g_pollPads = [this] { g_app.portBytes = pads; };
        if (!KLRN_OpenGame(CartridgePath(cartridge)))
            throw std::runtime_error(log);
        g_app.gameLoaded = g_app.running = true;
    }
    ~RunningGame() {
        StopCurrentMovie();
        KLRN_UnloadGame();
        g_app = {};
        g_pollPads = outerPollPads_;
    }

    // Bare frames, with these buttons held on the first pad.
    void Play(int frames, uint8_t buttons = 0) {
        pads[0] = buttons;
        while (frames-- > 0)
            FrameAdvanceFromScript();
    }

    // All that a replay must reproduce, short enough to print.
    static std::string Fingerprint() {
        StateBuffer state;
        ActiveSystem->TransferState(state, false);
        return Md5Text(Md5Of(state.data)) + " frame " + std::to_string(EmuFrameCount) + " lag " +
               std::to_string(g_app.lagCounter);
    }

    static std::string SlotPath() { return KLRN_BuildFileName(FileKind::State, CurrentStateSlot); }

    PortBytes pads{};

    // What the multitap cartridge last read of each pad, which it keeps in the first bytes of work
    // RAM.
    static PortBytes MultitapPadsRead() {
        PortBytes read;
        std::copy_n(BaseRAM.begin(), kPortCount, read.begin());
        return read;
    }

private:
    std::function<void()> outerPollPads_ = g_pollPads;
};
