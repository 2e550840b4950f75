/*
 * Drives the CD unit through its registers, clock by clock, without a game. The fixture boots a
 * console, and its helpers send commands, read the interrupt flags without disturbing them, and
 * dig single variables out of a saved state. The first tests hold the unit to exact replies and
 * times. The later ones make long random runs with Exercise and compare them: with work done early
 * or late, before and after a state, and from states with a damaged variable. They need the runs
 * to repeat exactly, so what varies hangs on a seed.
 */
#include "pce/memory.h"
#include "support/cd_console.h"

#include <gmock/gmock.h>

#include <algorithm>

using testing::HasSubstr;

namespace {

// A sector lasts 1/75 of a second, or 95454.5 clocks at 7.159 MHz.
constexpr int kSectorOfAudio = 95455; // clocks, rounded up

class CdRegisters : public testing::Test, public CdConsole {
protected:
    void SetUp() override { ASSERT_TRUE(Boot()) << log; }

    // Peeks, because a real read of this register has effects: it locks the backup RAM and flips a
    // bit.
    static uint8_t Flags() { return PCE_Peek(0x1FE000 + kPage + IrqStatus) & 0x7C; }
    static bool IrqLine() { return CpuState.IRQlow & Irq::Cd; }

    // Gives the sense key and the additional code from a reply of the standard form, or nothing if
    // the form is wrong, which then matches no expected pair. Asking clears the sense.
    Bytes Sense() {
        const Bytes sense = Execute({0x03, 0, 0, 0, 0, 0}).data;
        return sense.size() == 18 && sense[0] == 0x70 ? Bytes{sense[2], sense[12]} : Bytes{};
    }
    Bytes Position() { return Execute({0xDD, 0, 0, 0, 0, 0, 0, 0, 0, 0}).data; }

    // Where a variable's bytes lie in a state.
    static uint8_t* Find(Bytes& state, const char* section, std::string name) {
        // A stored name takes 32 bytes filled up with zeros, so padding makes the search match the
        // whole name. The value follows the name and its 4-byte size, hence 36.
        name.resize(32);
        // The section comes first because names repeat: both APCM and PECD have a FadeCycle.
        const std::string_view text = AsText(state);
        return &state.at(text.find(name, text.rfind(section)) + 36);
    }
    int32_t Saved(const char* section, const char* name) {
        EndFrame();
        Bytes state = SaveState();
        return int32_t(ReadLe32(Find(state, section, name)));
    }

    // Accesses at random, with commands among them; gives all that the CPU could notice.
    Bytes Exercise(unsigned seed, int steps) {
        // The generator's sequence is fixed by the standard, so a seed gives the same accesses in
        // each run.
        std::minstd_rand random(seed);
        Bytes seen;
        for (int step = 0; step < steps; ++step) {
            // The disc ends at sector 117, so a few of the commands point past its end.
            const uint8_t sector = random() % 120, value = random() & 0xFF;
            switch (random() % 24) {
            case 0: Send({0x08, 0, 0, sector, uint8_t(value % 3), 0}); break;
            case 1: Send({0xD8, uint8_t(value % 5), 0, 0, 0, sector, 0, 0, 0, 0}); break;
            case 2: Send({0xD9, uint8_t(value % 5), 0, 0, 0, sector, 0, 0, 0, 0}); break;
            case 3: CommandAdpcm(value, 0x70); break;
            case 4: Out(IrqMask, value & 0x7F); break;
            case 5: Out(BusReset, value & sector & 2), Out(BusReset, 0); break;
            case 6:
            case 7:
                for (int i = 0; i < 2; ++i)
                    Out(IrqMask, In(IrqMask) | 0x80), Out(IrqMask, In(IrqMask) & 0x7F);
                break;
            case 8:
            case 9:
            case 10:
                CpuState.timestamp += 6; // as in a block transfer, which polls after the access
                CdUnit_Write(kPage + LevelLow + random() % 11, value);
                break;
            default: seen.push_back(In(CdUnitRegister::Register(random() % 16)));
            }
            // One step in eight may wait for thousands of polls, long enough for sectors to arrive
            // and sound to play; the others follow closely, so that accesses also meet work in
            // progress.
            for (int polls = random() % 8 ? random() % 8 : random() % 4000; polls > 0; --polls) {
                Wait(2 + random() % 30, 32);
                seen.push_back(IrqLine());
            }
        }
        EndFrame();
        return seen;
    }
};

TEST_F(CdRegisters, SignatureAndBackupRamLock) {
    const uint32_t backupRam = 0xF7 << kBankShift;
    // The low two bits of the address pick the byte: 0x18F5 answers like 0x18C1, and 0x18C6 gives
    // the third one.
    for (const auto& [address, value] :
         {std::pair{0x18C0, 0}, {0x18C1, 0xAA}, {0x18C6, 0x55}, {0x18C7, 3}, {0x18F5, 0xAA}})
        EXPECT_EQ(PCE_Read(0x1FE000 + address), value);

    EXPECT_EQ(PCE_Read(backupRam), 0xFF);
    // Writing 0x80 opens the backup RAM, and neither writing 0 nor the peek in Flags closes it.
    // The read of the status below does, and a second read shows bit 2 flipped.
    Out(Subchannel, 0x80);
    Out(Subchannel, 0x00);
    Flags();
    EXPECT_EQ(PCE_Read(backupRam), 'H');
    EXPECT_EQ(In(IrqStatus), 0);
    EXPECT_EQ(In(IrqStatus), 2);
    EXPECT_EQ(PCE_Read(backupRam), 0xFF);
}

TEST_F(CdRegisters, CommandsAnswerWithDataOrSense) {
    const auto dirInfo = [](uint8_t what, uint8_t track) {
        return Bytes{0xDE, what, track, 0, 0, 0, 0, 0, 0, 0};
    };
    // Each entry has the command, its status and data, and the sense left behind. Numbers are in
    // BCD: the disc's length is 01:42, while the lead-out, asked for as track 0xAA, is at 03:42,
    // two seconds more. Track 0x99 is a number the disc lacks and gets zeros, but 0xA0 is no BCD
    // number and is refused.
    const std::tuple<Bytes, Reply, Bytes> kCases[] = {
        {{0x00}, {0}, {0, 0}},
        {{0x12}, {1}, {5, 0x20}},
        {{0x08, 0, 0, 10, 0, 0}, {0}, {0, 0}},
        {{0x08, 0, 0, TestDisc::kEnd, 1, 0}, {1}, {5, 0}},
        {{0xDA, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1}, {5, 0x2C}},
        {dirInfo(0, 0), {0, {1, 3}}, {0, 0}},
        {dirInfo(1, 0), {0, {0, 0x01, 0x42}}, {0, 0}},
        {dirInfo(2, 0), {0, {0, 0x02, 0x00, 0}}, {0, 0}},
        {dirInfo(2, 2), {0, {0, 0x02, 0x10, 4}}, {0, 0}},
        {dirInfo(2, 0xAA), {0, {0, 0x03, 0x42, 0}}, {0, 0}},
        {dirInfo(2, 0x99), {0, {0, 0, 0, 0}}, {0, 0}},
        {dirInfo(2, 0xA0), {1}, {5, 0x24}},
    };
    for (const auto& [command, reply, sense] : kCases) {
        SCOPED_TRACE(testing::PrintToString(command));
        EXPECT_EQ(Execute(command), reply);
        // Successful commands must leave 0, 0, so an error of the case before would show up here.
        EXPECT_EQ(Sense(), sense);
    }
    EXPECT_THAT(log, HasSubstr("Bad Command: 12\n"));
}

TEST_F(CdRegisters, ASectorKeepsItsTimesAndRaisesItsInterrupts) {
    Out(IrqMask, CDUNIT_IRQ_DATA_READY | CDUNIT_IRQ_TRANSFER_DONE);
    Send({0x08, 0, 0, 11, 1, 0});
    // The interrupt comes at clock 116363 exactly, so the line is looked at one clock before and
    // again on time.
    Wait(116362);
    EXPECT_FALSE(IrqLine());
    Wait(1);
    EXPECT_TRUE(IrqLine());
    EXPECT_EQ(Flags(), CDUNIT_IRQ_DATA_READY);

    // A full FIFO survives a state, and a tool's look takes no byte.
    EndFrame();
    ASSERT_TRUE(LoadState(SaveState()));
    PCE_Peek(0x1FE000 + kPage + AutoAckData);
    std::string sector;
    while (sector.size() < kDataSectorSize) {
        sector += char(CdUnit_Read(kPage + AutoAckData));
        Wait(14);
        // The request bit 0x40 stays down for 15 clocks after a byte is taken: it is still down at
        // 14, and the next pass reads after one more.
        ASSERT_EQ(CdUnit_Read(kPage + BusStatus), DataIn & ~0x40);
        Wait(1);
    }
    EXPECT_TRUE(sector == NoiseSectors(11, 1, kDataSectorSize));
    // After the last byte the bus moves on to its status phase, and the other interrupt takes the
    // place of the data one.
    EXPECT_EQ(In(BusStatus), Status);
    EXPECT_EQ(Flags(), CDUNIT_IRQ_TRANSFER_DONE);

    Out(BusReset, 2);
    EXPECT_FALSE(IrqLine());
    EXPECT_EQ(In(BusStatus), Free);
}

TEST_F(CdRegisters, TheEndOfAudioFollowsThePlayMode) {
    const std::tuple<uint8_t, uint8_t, uint8_t, bool> kModes[] = {
        // mode, the status and the sector in the track after three sectors, interrupt
        {0, 2, 0, false},
        {1, 0, 0, false},
        {4, 0, 0, false},
        {2, 3, 1, true},
        {3, 3, 1, false}};
    for (const auto& [mode, status, sector, signals] : kModes) {
        SCOPED_TRACE(int(mode));
        PlayAudio(TestDisc::kTone, TestDisc::kTone + 2, mode);
        // Two sectors are to be played, so two and a half sectors of time end well inside the
        // third, away from its edges.
        Wait(kSectorOfAudio * 5 / 2);
        EXPECT_EQ(bool(Flags() & CDUNIT_IRQ_TRANSFER_DONE), signals);
        const Bytes position = Position();
        EXPECT_EQ(position.at(0), status);
        if (mode != 0) {
            // The bytes are the status, a 0, track 3, index 1, the time in the track and the time
            // on the disc, in BCD. The tone starts at sector 42, which is 00:02:42 with the two
            // seconds before the first sector. A repeating mode is back at sector 0 by now; a
            // stopped one stays at the last, sector 1.
            EXPECT_EQ(position,
                      (Bytes{status, 0, 3, 1, 0, 0, sector, 0, 2, uint8_t(0x42 + sector)}));
        }
    }
}

TEST_F(CdRegisters, SubchannelBytesSpellThePosition) {
    Execute({0xD8, 1, 0x00, 0x02, 0x43, 0, 0, 0, 0, 0x40});
    Bytes frames;
    // The limit on polls ends the loop if the bytes stop coming, and the assertion below then
    // fails.
    for (int polls = 0; frames.size() < 2 * 98 && polls < 100'000; ++polls)
        if (In(IrqStatus) & CDUNIT_IRQ_SUBCHANNEL)
            frames.push_back(In(Subchannel));
    ASSERT_EQ(frames.size(), 2 * 98u);
    // A sector gives 98 bytes, the first two of them a sync mark. The second sector is checked, as
    // it is sure to be whole.
    EXPECT_EQ(frames[98], 0x00);
    EXPECT_EQ(frames[99], 0x80);
    int absoluteFrame = 0;
    for (int bit = 0; bit < 8; ++bit)
        absoluteFrame = absoluteFrame << 1 | frames[100 + 9 * 8 + bit] >> 6;
    EXPECT_EQ(absoluteFrame, 0x44);
}

TEST_F(CdRegisters, FadesTakeTheirStepsAndOutlastAReset) {
    Out(FaderCommand, 8);
    Out(FaderCommand, 10);
    // A hundred steps take 65,536 - 100 * 655 = 36 off full volume. The extra 200,000 clocks are
    // less than half a step.
    Wait(429'310 * 100 + 200'000, 1000); // a step is 6 s * 655 / 65,536
    EXPECT_EQ(Saved("PECD", "CurrentCDVolume"), 36);
    EXPECT_EQ(Saved("APCM", "CurrentVolume"), 4);
    // Ten more steps of time: the last one is larger than what is left, and the volume must stop
    // at 0 instead of passing it.
    Wait(4'300'000, 1000);
    EXPECT_EQ(Saved("APCM", "CurrentVolume"), 0);
    PCE_PowerOn();
    EXPECT_EQ(Saved("PECD", "CurrentCDVolume"), 0);

    PlayAudio(TestDisc::kTone, TestDisc::kEnd, 1);
    const auto loudestLevel = [this] {
        int loudest = 0;
        for (int i = 0; i < 100; ++i, Wait(162)) {
            // The write takes a sample of the level, which the two reads then fetch in halves. A
            // hundred samples at 162 clocks span about 2.3 ms, enough to meet the peak of the
            // tone.
            Out(LevelLow, 0);
            loudest = std::max(loudest, In(LevelLow) + 256 * In(LevelHigh));
        }
        return loudest;
    };
    EXPECT_EQ(loudestLevel(), 0);
    Out(FaderCommand, 0);
    EXPECT_NEAR(loudestLevel(), 16000, 100);
}

TEST_F(CdRegisters, AdpcmRamIsWrittenAndReadWithADelay) {
    CommandAdpcm(0, 0x02); // from the byte before, so the pointer wraps
    for (const int value : {0x12, 0x34}) {
        Out(AdpcmData, value);
        // At rate code 0 a write takes 72 clocks, and bit 0x04 shows it pending until the last of
        // them.
        Wait(71);
        EXPECT_EQ(CdUnit_Read(kPage + AdpcmStatus), 0x05);
        Wait(1);
        EXPECT_EQ(CdUnit_Read(kPage + AdpcmStatus), 0x01);
    }
    CommandAdpcm(0xFFFF, 0x0C);
    // The first read hands over what was in the buffer before, so the bytes come one read late.
    // 0x12 lies at 0xFFFF and 0x34 at 0, past the wrap.
    for (const int expected : {0x00, 0x12, 0x34}) {
        EXPECT_EQ(In(AdpcmData), expected);
        Wait(23);
        EXPECT_EQ(CdUnit_Read(kPage + AdpcmStatus), 0x81);
    }
}

TEST_F(CdRegisters, AdpcmWritesTakeLongerAtLowerRates) {
    // 76 - (code + 1) * 24/7, truncated, worked in single precision: at codes 6 and 13 the
    // product rounds to exactly 24 and 48.
    constexpr int kClocks[16] = {72, 69, 65, 62, 58, 55, 52, 48, 45, 41, 38, 34, 31, 28, 24, 21};
    for (int code = 0; code < 16; ++code) {
        Out(AdpcmRate, code);
        Out(AdpcmData, 0);
        int busy = 0;
        for (; CdUnit_Read(kPage + AdpcmStatus) & 0x04; ++busy)
            Wait(1, 1);
        EXPECT_EQ(busy, kClocks[code]) << code;
    }
}

TEST_F(CdRegisters, AdpcmDecodesAtItsRateAndWraps) {
    CommandAdpcm(0, 0x0F);
    for (const int value : {0x07, 0x77, 0x77, 0x7F}) {
        Out(AdpcmData, value);
        // The next byte must wait until this one is stored, 72 clocks at the rate code in force
        // here.
        Wait(72);
    }
    CommandAdpcm(4, 0x10);
    Out(AdpcmControl, 0x60);
    // Playback begins at the second nibble. A 7 adds 15/8 of the steps 16, 34, 73, 157, 337, 724.
    constexpr uint8_t kHalf = CDUNIT_IRQ_ADPCM_HALF, kEnd = CDUNIT_IRQ_ADPCM_END;
    // Each step is shifted and truncated part by part: 157 + 78 + 39 + 19 = 293 leads from 2277 to
    // 2570. The sixth 7 adds 1357 to 3201, and 4558 wraps at 4096 to 462. The F takes off 2910 at
    // step 1552 and wraps the other way to 1648; the 0 after it adds an eighth of the step, 194.
    const std::pair<int, uint8_t> kNibbles[] = {{2078, 0},     {2141, 0},     {2277, 0},
                                                {2570, 0},     {3201, kHalf}, {462, kHalf},
                                                {1648, kHalf}, {1842, kEnd}};
    Wait(400);
    for (const auto& [sample, flags] : kNibbles) {
        EXPECT_EQ(Saved("APCM", "ad_sample"), sample);
        EXPECT_EQ(Flags(), flags);
        // A tick is about 223 clocks, so the first wait is one tick shorter than the others.
        Wait(3570 - (sample == 2078 ? 223 : 0)); // 16 ticks
    }
    // Playback has cleared the control bits by itself at the end.
    EXPECT_EQ(In(AdpcmControl), 0);
}

TEST_F(CdRegisters, PuttingWorkOffChangesNothing) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
        const auto run = [&](bool eager) {
            // Both runs have to begin from the same state, or they could differ without a fault in
            // the timing.
            PCE_ColdStart();
            runAtEveryPoll = eager;
            heard.clear();
            const Bytes seen = Exercise(seed, 3000);
            return std::tuple(seen, heard, SaveState());
        };
        const auto eager = run(true);
        EXPECT_TRUE(run(false) == eager) << seed;
        // Two silent runs would be equal as well, so the interrupt line must have been up often
        // and the sound loud.
        EXPECT_GT(std::ranges::count(std::get<0>(eager), 1), 1000);
        EXPECT_GT(std::ranges::max(heard), 1000);
    }
}

TEST_F(CdRegisters, AStateHoldsAllThatAGameCanSeeAndAMovieStartsFresh) {
    const Bytes fresh = SaveState();
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Exercise(seed, 150);
        const Bytes state = SaveState();
        const Bytes seen = Exercise(seed + 100, 150);
        PCE_ColdStart();
        // The random accesses must leave nothing behind after a cold start, or a movie would
        // depend on what ran before it.
        ASSERT_TRUE(SaveState() == fresh) << seed;
        ASSERT_TRUE(LoadState(state));
        ASSERT_TRUE(Exercise(seed + 100, 150) == seen) << seed;
    }
}

// The sanitizers, or the time limit, are the judges here.
TEST_F(CdRegisters, DamagedStatesRunOn) {
    // Audio, ADPCM and both fades are under way, so that the variables damaged below are in use
    // when the state is loaded.
    PlayAudio(TestDisc::kTone, TestDisc::kEnd, 1);
    CommandAdpcm(0x8000, 0x70);
    Out(FaderCommand, 8);
    Out(FaderCommand, 10);
    EndFrame();
    const Bytes good = SaveState();
    const std::pair<const char*, std::vector<const char*>> kVariables[] = {
        {"APCM",
         {"bigdiv", "smalldiv", "ReadAddr", "SampleFreq", "ReadPending", "WritePending",
          "CurrentVolume", "VolumeStep", "ClockCount", "FadeCycle", "ad_sample", "ad_ref_index"}},
        {"PECD", {"CurrentCDVolume", "FadeClockCount", "FadeCycle", "ClearACKDelay"}},
        {"CDRM",
         {"din_read_pos", "din_in_count", "CDDAReadPos", "CDDADiv", "read_sec", "read_sec_start",
          "CDReadTimer", "SectorAddr", "SectorCount"}}};
    for (const auto& [section, names] : kVariables) {
        for (const char* name : names) {
            // The values are zero, one and both ends of a signed 32-bit number, aimed at divisors,
            // counters and indexes.
            for (const uint32_t value : {0u, 1u, 0x7FFFFFFFu, 0x80000000u}) {
                // A fresh copy each time keeps the damage to one variable, so the name printed on
                // failure points to it.
                Bytes state = good;
                WriteLe32(Find(state, section, name), value);
                ASSERT_TRUE(LoadState(state)) << name;
                Wait(120'000, 200);
                Exercise(value % 1000 + 1, 20);
            }
        }
    }
}

} // namespace
