#pragma once

#include "pce/cd_unit.h"
#include "pce/cpu.h"
#include "pce/psg.h"
#include "support/console.h"
#include "support/disc.h"

// The console with the test disc in its drive. Between frames it can stand in for the CPU and work
// the CD unit's registers itself.
class CdConsole : public Console {
public:
    using enum CdUnitRegister::Register;
    enum Phase : uint8_t { Free = 0, Command = 0xD0, DataIn = 0xC8, Status = 0xD8, Message = 0xF8 };

    struct Reply {
        int status = -1;
        Bytes data;
        bool operator==(const Reply&) const = default;
    };

    void UseSystemCard(const std::string& path) {
        std::ofstream(IniFilePath) << "[Main]\nBios=" << path << "\n";
    }
    bool Boot(const std::string& card = "cd_card") {
        UseSystemCard(CartridgePath(card));
        return Open(TestDisc::Write(*this));
    }

    // Holds `button` of pad 1 for a frame.
    void Press(uint8_t button) {
        pads[0] = button;
        RunFrames();
        pads[0] = 0;
    }

    // Lets time pass, an instruction of `stride` clocks at a time.
    void Wait(int64_t clocks, int32_t stride = 8) {
        for (; clocks > 0; clocks -= stride) {
            CpuState.timestamp += int32_t(std::min<int64_t>(clocks, stride));
            if (runAtEveryPoll)
                CdUnit_NextEvent = 0;
            CdUnit_Poll(CpuState.timestamp);
            if (CpuState.timestamp >= 455 * 263)
                EndFrame();
        }
    }
    void EndFrame() {
        int32_t pairs = 0;
        const int16_t* sound = PsgChip_EndFrame(&pairs);
        heard.insert(heard.end(), sound, sound + 2 * pairs);
    }

    uint8_t In(CdUnitRegister::Register reg) {
        Wait(5);
        return CdUnit_Read(kPage + reg);
    }
    void Out(CdUnitRegister::Register reg, int value) {
        Wait(5);
        CdUnit_Write(kPage + reg, uint8_t(value));
    }

    void Send(const Bytes& command) {
        Out(BusStatus, 0);
        for (size_t i = 0; i < command.size() && In(BusStatus) == Command; ++i) {
            Out(BusData, command[i]);
            Acknowledge();
        }
    }
    // Follows the drive until it frees the bus, or for a second.
    Reply Finish() {
        Reply reply;
        for (int polls = 0; polls < 1'400'000; ++polls) {
            switch (In(BusStatus)) {
            case Free: return reply;
            case DataIn: reply.data.push_back(In(AutoAckData)); break;
            case Status: reply.status = In(BusData); [[fallthrough]];
            case Message: Acknowledge(); break;
            }
        }
        return {};
    }
    Reply Execute(const Bytes& command) {
        Send(command);
        return Finish();
    }

    // `mode` tells what happens at `end`.
    void PlayAudio(uint8_t start, uint8_t end, uint8_t mode) {
        Execute({0xD8, 0, 0, 0, 0, start, 0, 0, 0, 0});
        Execute({0xD9, mode, 0, 0, 0, end, 0, 0, 0, 0});
    }

    // Writes `control` with `address` in the ADPCM's address register.
    void CommandAdpcm(uint16_t address, uint8_t control) {
        Out(AutoAckData, address & 0xFF);
        Out(AdpcmAddressHigh, address >> 8);
        Out(AdpcmControl, control);
    }
    void LoadAdpcm(uint8_t sector, uint8_t count) {
        CommandAdpcm(0, 0x03);
        Out(AdpcmDma, 0x01);
        Send({0x08, 0, 0, sector, count, 0});
        Wait(120'000 * (count + 1));
        Finish();
    }

    static constexpr uint32_t kPage = 0x1800;

    bool runAtEveryPoll = false;
    std::vector<int16_t> heard; // in the frames that Wait ended

private:
    void Acknowledge() {
        const uint8_t mask = In(IrqMask) & 0x7F;
        Out(IrqMask, mask | 0x80);
        Out(IrqMask, mask);
    }
};
