/*
 * Runs whole CD games through a test card and judges them by what arrives in memory, in the sound
 * and in the error texts. A button press picks a job, and the card counts finished jobs at the
 * start of its RAM, where JobsDone reads them. The frame counts matter: they put ExpectExactResume
 * in the middle of a transfer or of playback, where a state has the most to hold. The remaining
 * tests open other discs, damaged ones among them, and check how the disc is recognised and what a
 * failure leaves behind.
 */
#include "kelmaron/format.h"
#include "pce/memory.h"
#include "support/cd_console.h"
#include "support/pitch.h"

#include <gmock/gmock.h>

#include <algorithm>

using testing::HasSubstr;

namespace {

// Through the test card, tests/cartridges/cd_card.s.
class CdGame : public testing::Test, public CdConsole {
protected:
    void SetUp() override { ASSERT_TRUE(Boot()) << log; }

    // A nonzero second byte gives -1, which matches no expected count, so a job that went wrong
    // cannot pass for a finished one.
    static int JobsDone() { return BaseRAM[1] == 0 ? BaseRAM[0] : -1; }

    // Joins the samples of successive frames, left and right interleaved, so that a pitch can be
    // measured over a longer stretch than one frame.
    std::vector<int16_t> Listen(int frames) {
        std::vector<int16_t> sound;
        for (; frames > 0; --frames) {
            RunFrames();
            sound.insert(sound.end(), samples.begin(), samples.end());
        }
        return sound;
    }

    // Runs on, and again from a state of this moment in a console that has forgotten it.
    void ExpectExactResume(int frames) {
        const Bytes middle = SaveState();
        RunFrames(frames);
        const Bytes end = SaveState();
        // Without the cold start, something left out of the state would still hold its old value
        // and go unnoticed. The console ends up the given number of frames on, which the callers
        // count on.
        PCE_ColdStart();
        ASSERT_TRUE(LoadState(middle));
        RunFrames(frames);
        EXPECT_TRUE(SaveState() == end);
    }
};

TEST_F(CdGame, SectorsArriveIntact) {
    Press(JoyBit::I);
    RunFrames(7);
    ASSERT_EQ(JobsDone(), 0);
    // The job is unfinished after 7 frames and done after 37, so the state is taken while sectors
    // are on their way.
    ExpectExactResume(30);
    ASSERT_EQ(JobsDone(), 1);

    // Sixteen sectors of 2048 bytes fill the four banks from 0x80.
    const std::string expected = NoiseSectors(TestDisc::kData, 16, kDataSectorSize);
    for (uint32_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(PCE_Peek((0x80 << kBankShift) + i), uint8_t(expected[i])) << i;
}

TEST_F(CdGame, AnAudioTrackPlaysAtItsPitchAndRepeats) {
    Press(JoyBit::II);
    RunFrames(20);
    ExpectExactResume(20);
    const auto sound = Listen(40); // across the track's end
    EXPECT_NEAR(PitchOf(sound, 0), 600, 0.5);
    EXPECT_NEAR(PitchOf(sound, 1), 1500, 0.5);
    EXPECT_NEAR(std::ranges::max(sound), 8000, 400); // half of the disc's level
}

TEST_F(CdGame, AdpcmPlaysWhatDmaBroughtIn) {
    Press(JoyBit::Select);
    RunFrames(3);
    ExpectExactResume(15);
    // The voice reaches the ADPCM RAM by DMA, and the state holds that RAM, so its bytes must turn
    // up there unchanged.
    EXPECT_THAT(AsText(SaveState()), HasSubstr(TestDisc::Voice()));
    EXPECT_NEAR(PitchOf(Listen(30), 0), 32087.5 / 2 / 32, 0.5);

    // 32,768 nibbles last for 122 frames.
    ExpectExactResume(78);
    EXPECT_EQ(JobsDone(), 0);
    ExpectExactResume(8);
    EXPECT_EQ(JobsDone(), 1);
}

TEST_F(CdGame, TheDiscIsKnownByItsFirstDataTrack) {
    // Only the first 128 sectors count towards the sum. The file gets one more, which would change
    // it if it were read.
    std::string data = NoiseSectors(TestDisc::kData, 128, kDataSectorSize);
    Write("long.iso", data + NoiseSectors(0, 1, kDataSectorSize));
    ASSERT_TRUE(Open(Write("long.cue", "FILE disc.bin BINARY\nTRACK 1 AUDIO\nINDEX 1 0:0:0\n"
                                       "FILE long.iso BINARY\nTRACK 2 MODE1/2048\nINDEX 1 0:0:0")));
    EXPECT_EQ(PCESystem.md5, Md5Of(AsBytes(data)));

    // The new text is as long as what it replaces, so the sectors keep their places.
    Write("long.iso", data.replace(0, 15, "PC-FX:Hu_CD-ROM"));
    EXPECT_FALSE(Open(Path("long.cue")));
    EXPECT_EQ(KLRN_TakeLastError(), "Unrecognized system \"pcfx\"!");
}

// The card looks for the first data track in the table of contents, as a system card does, and
// keeps where it starts at $2007, high byte first.
TEST(TrackAtOnceGame, TheCardFindsTheDataTrackWhereTheDiscHasIt) {
    // Sectors are made from their own number, so data read from the wrong place on the disc cannot
    // match.
    const auto audio = [](int32_t lsn, int sectors) {
        return RecordedTrack{7, lsn, NoiseSectors(lsn, sectors, kRawSectorSize)};
    };
    const auto data = [](int32_t lsn, int mode) {
        const std::string sectors = NoiseSectors(lsn, 16, kDataSectorSize);
        return RecordedTrack{mode, lsn, mode == 0 ? sectors : RawSectorsOf(sectors)};
    };
    // A gap of 150 sectors parts the tracks: 0 + 4 + 150 = 154, then 154 + 3 + 150 = 307. The last
    // image has a gap of 225, so the start must come from the image and not from a fixed gap.
    const std::pair<int, std::vector<RecordedTrack>> kImages[] = {
        {4, {audio(0, 4), data(154, 0)}},
        {4, {audio(0, 4), audio(154, 3), data(307, 0)}},
        {8, {audio(0, 4), data(154, 5)}},
        {8, {audio(0, 4), data(229, 0)}},
    };
    for (const auto& [width, tracks] : kImages) {
        const int32_t lsn = tracks.back().lsn;
        SCOPED_TRACE(
            Format("%d tracks, %d-byte places, data at %d", int(tracks.size()), width, lsn));
        CdConsole console;
        console.UseSystemCard(CartridgePath("cd_card"));
        ASSERT_TRUE(console.Open(console.Write("tao.nrg", TrackAtOnceNrg(tracks, width))))
            << console.log;
        console.Press(JoyBit::I);
        console.RunFrames(40);

        ASSERT_EQ(BaseRAM[0], 1) << "the sectors have not arrived";
        EXPECT_EQ(BaseRAM[7] << 16 | BaseRAM[8] << 8 | BaseRAM[9], lsn);
        const std::string expected = NoiseSectors(lsn, 16, kDataSectorSize);
        std::string read;
        for (uint32_t i = 0; i < expected.size(); ++i)
            read += char(PCE_Peek((0x80 << kBankShift) + i));
        // Comparing inside EXPECT_TRUE keeps a failure from printing 32 KiB of noise.
        EXPECT_TRUE(read == expected);
    }
}

TEST_F(CdGame, AFailedOpenSaysWhyAndACardRunsAfterIt) {
    EXPECT_FALSE(Open(Write("bad.cue", "FILE gone.bin BINARY")));
    EXPECT_THAT(KLRN_TakeLastError(),
                testing::AllOf(HasSubstr("Error opening CD."), HasSubstr("gone.bin")));
    // The disc itself is good here, so the error can come only from the system card.
    UseSystemCard(Path("gone.pce"));
    EXPECT_FALSE(Open(Path("disc.cue")));
    EXPECT_THAT(KLRN_TakeLastError(), HasSubstr("Could not open CD BIOS file"));

    // Earlier messages speak of the CD, so they have to go before the log is searched for it.
    log.clear();
    ASSERT_TRUE(Open(CartridgePath("demo")));
    RunFrames(2);
    EXPECT_FALSE(PCE_HasCdUnit);
    EXPECT_THAT(log, testing::Not(HasSubstr("CD")));
}

TEST_F(CdGame, CdRamAndTheArcadeCardAreInTheState) {
    constexpr uint32_t kCdRam = 0x68 << kBankShift, kArcadeData = 0x40 << kBankShift;
    PCE_Write(kCdRam, 0x12);
    PCE_Write(kArcadeData, 0x34);
    const Bytes state = SaveState();
    PCE_PowerOn();
    // Both must read 0 after power-on, or the loads below would prove nothing.
    EXPECT_EQ(PCE_Read(kCdRam) | PCE_Read(kArcadeData), 0);
    ASSERT_TRUE(LoadState(state));
    EXPECT_EQ(PCE_Read(kCdRam), 0x12);
    // This reads through the port's register instead of its bank, so the port's pointer has to be
    // right as well.
    EXPECT_EQ(PCE_Read(0x1FFA00), 0x34);
}

} // namespace
