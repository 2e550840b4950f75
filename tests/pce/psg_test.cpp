/*
 * Drives the sound chip through its registers and checks both its channel state and the samples
 * that come out. PlaySquare sets up a channel with a square wave, and Wait moves the CPU's clock
 * on and lets the chip catch up, so single steps can be timed without running a program. Tests of
 * the audible result run whole frames instead. The chip and the CPU's timestamp are globals, and
 * register writes go to the channel selected last.
 */
#include "pce/psg.h"

#include "pce/cpu.h"
#include "support/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using namespace PsgRegister;

// Both have the channel on at volume 31; the second adds bit 6, which plays directly written
// samples.
constexpr uint8_t kOnLoud = 0x9F, kDdaLoud = 0xDF;

struct Psg : testing::Test, Console {
    Psg() {
        // ASSERT_TRUE returns from its function and cannot be used in a constructor.
        EXPECT_TRUE(Load(CardWith({0x80, 0xFE})));
        PsgChip_Write(GlobalBalance, 0xFF);
    }

    static PsgChannel& PlaySquare(int channel, int frequency,
                                  std::optional<uint8_t> balance = 0xFF) {
        PsgChip_Write(Select, channel);
        // Setting bit 6 while the channel is off rewinds the waveform's write position, so the 32
        // samples below start at index 0.
        PsgChip_Write(Control, 0x40);
        PsgChip_Write(Control, 0);
        // 31 and 1 lie 15 above and 15 below the middle value 16, which keeps the wave symmetric.
        for (int i = 0; i < 32; ++i)
            PsgChip_Write(Sample, i < 16 ? 31 : 1);
        PsgChip_Write(FrequencyLow, frequency & 0xFF);
        PsgChip_Write(FrequencyHigh, frequency >> 8);
        // Without a value the register stays unwritten, which differs from writing 0.
        if (balance)
            PsgChip_Write(Balance, *balance);
        PsgChip_Write(Control, kOnLoud);
        return PsgChip.channel[channel];
    }

    static void Wait(int clocks) {
        CpuState.timestamp += clocks;
        PsgChip_Update();
    }
};

TEST_F(Psg, AToneHasItsPitchItsLevelAndItsSide) {
    PlaySquare(2, 254, 0xF0); // 440.4 Hz
    RunFrames(10);
    int cycles = 0, count = 0, loudest[2] = {};
    // Starting `last` above zero keeps the first sample from counting as a rising crossing.
    // Samples alternate left and right, so i is a left one, and 44100 pairs make one second.
    for (int16_t last = 1; count < 44100;) {
        RunFrames();
        for (size_t i = 0; i < samples.size() && count < 44100; i += 2, ++count) {
            cycles += last < 0 && samples[i] >= 0;
            last = samples[i];
            for (const int side : {0, 1})
                loudest[side] = std::max<int>(loudest[side], samples[i + side]);
        }
    }
    EXPECT_NEAR(cycles, 440, 1);
    // A sixth of full scale, and a little more from the bass filter and the ringing.
    EXPECT_NEAR(loudest[0], 5120 * 1.1, 500);
    // A cut of 46.5 dB divides the level by about 211, so the quiet side must be below a 150th.
    EXPECT_LT(loudest[1], loudest[0] / 150);
    EXPECT_GT(loudest[1], 0) << "balance 0 is a cut, not silence";
}

TEST_F(Psg, DirectSamplesFollowTheVolumesAndHoldWhenSwitchedOff) {
    const PsgChannel& channel = PsgChip.channel[0];
    PsgChip_Write(Balance, 0xFD);
    // Sample 0 at full volume gives -2048. Four volume steps of 1.5 dB halve that to -1024 on the
    // left, and the right balance, two steps of 3 dB lower, halves it again to -512.
    PsgChip_Write(Control, kDdaLoud - 4);
    PsgChip_Write(Sample, 0);
    EXPECT_EQ(channel.lastLeft, -1024);
    EXPECT_EQ(channel.lastRight, -512);
    PsgChip_Write(Control, 0);
    EXPECT_EQ(channel.lastLeft, -1024);

    // There are six channels, 0 to 5. A write with 6 selected must not land on channel 0.
    PsgChip_Write(Select, 6);
    PsgChip_Write(Control, kOnLoud);
    EXPECT_EQ(channel.control, 0);
}

TEST_F(Psg, TheEndsOfTheFrequencyRange) {
    const PsgChannel& slowest = PlaySquare(0, 0);
    const PsgChannel& fastest = PlaySquare(1, 5);
    // Frequency 0 counts as 4096, at two clocks a unit: 8192 clocks a step. The index is already 1
    // because the first step comes when the channel is switched on.
    Wait(8191);
    EXPECT_EQ(slowest.waveform_index, 1);
    Wait(1);
    EXPECT_EQ(slowest.waveform_index, 2);
    // At 10 clocks a step the wave would have moved 819 steps, which is no multiple of 32. An
    // index of 0 shows that it stands still.
    EXPECT_EQ(fastest.waveform_index, 0);
    EXPECT_EQ(fastest.lastLeft, 0);
}

TEST_F(Psg, NoiseRunsHeardOrNot) {
    for (const int channel : {3, 4, 5}) {
        PsgChip_Write(Select, channel);
        PsgChip_Write(NoiseControl, 0x9F);
    }
    EXPECT_EQ(PsgChip.channel[3].noisectrl, 0);
    // Channel 5 is still selected, so channel 4 runs its noise while switched off.
    PsgChip_Write(Control, kOnLoud);
    // The first step came at once, at the longest period: 1 became bit 17.
    Wait(3968);
    // The second step shifts 0x20000 to 0x10000 and feeds a new 1 into bit 17: 0x30000.
    for (const int channel : {4, 5})
        EXPECT_EQ(PsgChip.channel[channel].lfsr, 0x30000u);
    // Bit 16 needs 16 steps of 64 clocks to reach bit 0 and is heard with the 17th. The levels are
    // -16 * 128 and 15 * 128.
    Wait(64 * 16);
    EXPECT_EQ(PsgChip.channel[5].lastLeft, -2048);
    Wait(64);
    EXPECT_EQ(PsgChip.channel[5].lastLeft, 1920);
    EXPECT_EQ(PsgChip.channel[4].lfsr, PsgChip.channel[5].lfsr);
    EXPECT_EQ(PsgChip.channel[4].lastLeft, 0);
}

TEST_F(Psg, TheLfoBendsAroundABaseThatSurvivesAState) {
    const PsgChannel& carrier = PlaySquare(0, 300);
    const PsgChannel& lfo = PlaySquare(1, 100);
    PsgChip_Write(LfoFrequency, 2);
    PsgChip_Write(LfoControl, 2);
    const int32_t lfoLevel = lfo.lastLeft;
    // The period already running ends after 100 * 2 clocks and moves the LFO's wave to sample 2.
    // From then on a step takes 400 clocks, as LfoFrequency doubles it, and 14 more reach sample
    // 16, the first low one.
    Wait(200);
    EXPECT_EQ(carrier.frequency, 300 + 15 * 4);
    Wait(400 * 14);
    EXPECT_EQ(carrier.frequency, 300 - 15 * 4);
    EXPECT_EQ(lfo.lastLeft, lfoLevel);

    RunFrames();
    Bytes state = SaveState();
    PlaySquare(0, 1000);
    ASSERT_TRUE(LoadState(state));
    EXPECT_EQ(carrier.programmedFrequency, 300);

    // Spoiling the name hides the variable from the loader, as in a state that lacks it. The base
    // then falls back to the current frequency.
    state[AsText(state).find("programmedFrequency")] = 'x';
    ASSERT_TRUE(LoadState(state));
    EXPECT_EQ(carrier.programmedFrequency, carrier.frequency);
}

// Until a balance is written it cuts nothing, where a written 0 cuts 46.5 dB; and a power-on
// clears the global balance but keeps what it cut.
TEST(PsgBalance, AStateLoadSoundsAsTheStraightRun) {
    Console console;
    const auto play = [&](bool resetFirst) {
        EXPECT_TRUE(console.Load(Console::CardWith({0x80, 0xFE})));
        if (resetFirst) {
            PsgChip_Write(GlobalBalance, 0xC9);
            PCE_PowerOn();
        }
        Psg::PlaySquare(2, 300, std::nullopt);
        Psg::PlaySquare(3, 200, 0x0F);
    };
    const auto heard = [&] {
        std::vector<int16_t> samples;
        for (int frame = 0; frame < 3; ++frame) {
            console.RunFrames();
            samples.insert(samples.end(), console.samples.begin(), console.samples.end());
        }
        return samples;
    };
    // A state from before the attenuations were saved has only the balances.
    const auto older = [](Bytes state) {
        for (const char* name :
             {"balanceAttLeft", "balanceAttRight", "globalAttLeft", "globalAttRight"}) {
            // Moving `at` past the changed letter lets the search go on to the next channel's
            // variable of that name.
            for (size_t at = 0; (at = AsText(state).find(name, at)) != std::string_view::npos;)
                state[at++] = 'x';
        }
        return state;
    };

    const struct {
        bool resetFirst, older;
    } cases[] = {{false, false}, {true, false}, {false, true}};
    for (const auto& [resetFirst, fromBefore] : cases) {
        SCOPED_TRACE(testing::Message() << resetFirst << fromBefore);
        play(resetFirst);
        console.RunFrames(5);
        const std::vector<int16_t> straight = heard();

        // The same start and the same five frames lead to the same point, so the save and load are
        // the sole difference between the two runs.
        play(resetFirst);
        console.RunFrames(5);
        const Bytes state = console.SaveState();
        ASSERT_TRUE(console.LoadState(fromBefore ? older(state) : state));
        EXPECT_TRUE(heard() == straight);
        // Two silent runs would be equal as well.
        EXPECT_GT(std::ranges::max(straight), 1000);
    }
}

TEST_F(Psg, WithTheSoundOffAFrameHasNoSamples) {
    SoundRate = 0;
    PlaySquare(0, 100);
    RunFrames();
    EXPECT_EQ(samples.data(), nullptr);
    EXPECT_TRUE(samples.empty());
    // The frame must still bring the clock back to 0 when no sound is made.
    EXPECT_EQ(CpuState.timestamp, 0);
}

} // namespace
