#include "pce/memory.h"
#include "support/console.h"
#include "support/disc.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

std::string Block(uint32_t address, const std::string& data, uint32_t length) {
    return "DATA" + LittleEndian(length, 4) + LittleEndian(address, 4) + "...." + data;
}

// Song 254 comes first. The init routine at $4000 stores the song, counts its calls in its own
// image, and starts the timer, whose interrupts it counts too.
std::string Tune() {
    using namespace std::string_literals;
    const std::string init = "\xD4\x85\x00"         // CSH; STA <0
                             "\xEE\x00\x41"         // INC $4100
                             "\xA9\x01\x8D\x01\x0C" // LDA #1; STA $0C01
                             "\x60"                 // RTS
                             "\x8D\x03\x14"         // STA $1403
                             "\xE6\x01\x40"s;       // INC <1; RTI
    return "HESM\x00\xFE\x00\x40\xFF\xF8\x01\x00\x00\x00\x00\x00"s +
           Block(0x2000, init, uint32_t(init.size())) + Block(0x1FFA, "\x0C\x40", 2);
}

// Song 254 comes first. A driver in the CD unit's RAM, as rips of CD games have it: its init
// routine lies at image offset 0x100000 (bank 0x80, at $6000), and its timer interrupt counts in
// bank 0x01 ($4100) and in bank 0x80 ($6100) and copies both counts to RAM.
std::string Driver() {
    using namespace std::string_literals;
    const std::string init = "\xD4\x85\x00"             // CSH; STA <0
                             "\xA9\x01\x8D\x01\x0C"     // LDA #1; STA $0C01
                             "\x60"s;                   // RTS
    const std::string tick = "\x48\x8D\x03\x14"         // PHA; STA $1403
                             "\xEE\x00\x41\xEE\x00\x61" // INC $4100; INC $6100
                             "\xAD\x00\x41\x85\x01"     // LDA $4100; STA <1
                             "\xAD\x00\x61\x85\x02"     // LDA $6100; STA <2
                             "\x68\x40"s;               // PLA; RTI
    return "HESM\x00\xFE\x00\x60\xFF\xF8\x01\x80\x00\x00\x00\x00"s +
           Block(0x100000, init, uint32_t(init.size())) +
           Block(0x2000, tick, uint32_t(tick.size())) + Block(0x1FFA, LittleEndian(0x4000, 2), 2);
}

// A saved state's chunks without those of one section.
Bytes WithoutSection(const Bytes& state, std::string_view name) {
    Bytes kept;
    for (size_t at = 0; at < state.size();) {
        const size_t end = at + 8 + ReadLe32(&state[at + 4]);
        if (AsText(state).substr(at, 4) != std::string(name) + std::string(4 - name.size(), '\0'))
            kept.insert(kept.end(), state.begin() + at, state.begin() + end);
        at = end;
    }
    return kept;
}

// The bytes of a saved state's variable.
std::span<uint8_t> VariableOf(Bytes& state, const std::string& name) {
    const size_t at = AsText(state).find(name + '\0');
    if (at == std::string_view::npos)
        return {};
    return std::span(state).subspan(at + 36, ReadLe32(&state[at + 32]));
}

class HesPlayer : public testing::Test, public Console {
protected:
    bool Play(const std::string& file) { return Open(Write("tune.any", file)); }
};

TEST_F(HesPlayer, PadOneChoosesTheSongAndEachStartsFromTheFile) {
    ASSERT_TRUE(Play(Tune()));
    EXPECT_EQ(PCESystem.md5, Md5Of(AsBytes(Tune())));
    EXPECT_EQ(PCE_Peek(0x1FFF), 0x1C);
    RunFrames();
    EXPECT_EQ(BaseRAM[0], 254);
    EXPECT_NEAR(BaseRAM[1], 116, 2); // the idle loop loses no timer interrupt

    const std::pair<uint8_t, int> kPresses[] = {{JoyBit::Right, 255}, {JoyBit::Up, 9},
                                                {JoyBit::Left, 8},    {JoyBit::Run, 8},
                                                {JoyBit::Down, 254},  {JoyBit::Left, 253}};
    for (const auto& [button, song] : kPresses) {
        pads[0] = button;
        RunFrames(3);
        EXPECT_EQ(BaseRAM[0], song);
        EXPECT_EQ(PCE_Peek(0x2100), 1);
    }
    EXPECT_EQ(log.find("HES is writing"), log.rfind("HES is writing to physical address 00002100"));

    pads[0] = 0;
    PCE_ColdStart();
    RunFrames();
    EXPECT_EQ(BaseRAM[0], 254);
}

TEST_F(HesPlayer, ADriverInTheCdUnitsRamRuns) {
    ASSERT_TRUE(Play(Driver()));
    RunFrames();
    EXPECT_EQ(BaseRAM[0], 254);
    EXPECT_NE(BaseRAM[2], 0);
    EXPECT_EQ(BaseRAM[1], BaseRAM[2]);
    EXPECT_EQ(PCE_Peek(0x2100), BaseRAM[1]);
    EXPECT_EQ(PCE_Peek(0x100100), BaseRAM[2]);
    EXPECT_EQ(PCE_Peek(0x10FFFF), 0);
    EXPECT_EQ(PCE_Peek(0x110000), 0xFF); // the image ends there
}

TEST_F(HesPlayer, AStateFromBeforeTheFirstFrameStartsTheSong) {
    ASSERT_TRUE(Play(Tune()));
    const Bytes start = SaveState();
    RunFrames(2);
    const Bytes later = SaveState();
    ASSERT_TRUE(LoadState(start));
    RunFrames(2);
    EXPECT_TRUE(SaveState() == later);
}

// The driver's counts in its image, the song and pad 1's last byte all come back with a state.
TEST_F(HesPlayer, AStateResumesExactly) {
    ASSERT_TRUE(Play(Driver()));
    pads[0] = JoyBit::Right; // song 255, and Right stays held
    RunFrames(3);
    const Bytes state = SaveState();

    struct Moment {
        Bytes ram;
        std::array<uint8_t, 2> counts; // in the image, in banks 0x01 and 0x80
    };
    const auto playOn = [&] {
        std::vector<Moment> moments;
        for (const int pad :
             {int(JoyBit::Right), int(JoyBit::Right), JoyBit::Right | JoyBit::Run, 0}) {
            pads[0] = uint8_t(pad);
            RunFrames();
            const std::span ram = PCE_BaseRamInUse();
            moments.push_back({{ram.begin(), ram.end()}, {PCE_Peek(0x2100), PCE_Peek(0x100100)}});
        }
        return moments;
    };
    const std::vector<Moment> straight = playOn();
    ASSERT_EQ(straight.back().ram[0], 255);

    pads[0] = JoyBit::Up; // song 9, with Up held
    RunFrames(3);
    ASSERT_TRUE(LoadState(state));
    const std::vector<Moment> resumed = playOn();
    for (size_t frame = 0; frame < straight.size(); ++frame) {
        EXPECT_EQ(resumed[frame].ram[0], straight[frame].ram[0]) << frame; // the song
        EXPECT_EQ(resumed[frame].counts, straight[frame].counts) << frame;
        EXPECT_TRUE(resumed[frame].ram == straight[frame].ram) << frame;
    }
}

TEST_F(HesPlayer, AStateHoldsWhatTheDriverChanged) {
    ASSERT_TRUE(Play(Driver()));
    RunFrames(2);
    PCE_Write(0x2104, 0xAB);
    PCE_Write(0x10FFFF, 0xCD);
    Bytes state = SaveState();
    EXPECT_EQ(AsText(VariableOf(state, "HesSong")), "\xFE");
    const std::string changes = LittleEndian(0x2100, 4) + LittleEndian(5, 4) + char(BaseRAM[1]) +
                                std::string(3, '\0') + '\xAB' + LittleEndian(0x100100, 4) +
                                LittleEndian(1, 4) + char(BaseRAM[2]) + LittleEndian(0x10FFFF, 4) +
                                LittleEndian(1, 4) + '\xCD';
    EXPECT_EQ(AsText(VariableOf(state, "HesImageChanges")), changes);

    // Runs that leave the image, and a size that is not the stored one.
    const std::pair<std::string, std::string> kDamage[] = {
        {"HesImageChanges", LittleEndian(0x110000, 4)},
        {"HesImageChanges", LittleEndian(0x10FFFC, 4)},
        {"HesImageChangesSize", LittleEndian(changes.size() + 1, 4)},
    };
    for (const auto& [name, bytes] : kDamage) {
        Bytes damaged = state;
        const std::span variable = VariableOf(damaged, name);
        ASSERT_GE(variable.size(), bytes.size()) << name;
        std::ranges::copy(bytes, variable.begin());
        EXPECT_FALSE(LoadState(damaged)) << name;
    }
    EXPECT_TRUE(LoadState(state));
}

// Such a state restores the chips and RAM, and leaves the rest as it is.
TEST_F(HesPlayer, AStateFromBeforeTheImageWasKeptLoads) {
    ASSERT_TRUE(Play(Driver()));
    RunFrames(2);
    const Bytes older = WithoutSection(SaveState(), "HES");
    pads[0] = JoyBit::Right;
    RunFrames();
    const uint8_t count = PCE_Peek(0x100100);
    ASSERT_TRUE(LoadState(older));
    EXPECT_EQ(PCE_Peek(0x100100), count);
    pads[0] = JoyBit::Run;
    RunFrames(2);
    EXPECT_EQ(BaseRAM[0], 255);
}

TEST_F(HesPlayer, BadFilesStayInBounds) {
    EXPECT_FALSE(Play(Tune().substr(0, 15)));

    ASSERT_TRUE(Play(Tune() + Block(0x5000, "ab", 9)));
    EXPECT_THAT(log, HasSubstr("(9 attempted, 2 left)"));
    EXPECT_EQ(PCE_Peek(0x5001), 'b');

    for (const uint32_t address : {0x10FFFFu, 0x110000u, 0xFFFFFFFFu}) {
        log.clear();
        ASSERT_TRUE(Play(Tune() + Block(address, "ab", 2)));
        EXPECT_THAT(log, HasSubstr("past boundary")) << address;
    }
}

} // namespace
