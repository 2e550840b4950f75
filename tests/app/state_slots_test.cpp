/*
 * Checks that loading a saved slot brings back the whole emulated state, and that a failed load or
 * save leaves the running game and the old files as they were. Everything() condenses the state
 * and the picture into one string, which the tests compare before and after a step. The messages
 * shown to the player tell one kind of failure from another.
 */
#include "app/state_slots.h"

#include "support/running_game.h"

#include <gmock/gmock.h>
#include <zlib.h>

namespace {

namespace fs = std::filesystem;

// A header of 32 bytes and a picture of 1,009,664 bytes come before the first section, "MAIN".
constexpr size_t kFirstSection = 32 + 1009664;

struct StateSlots : testing::Test, RunningGame {
    static std::string Everything() {
        const ByteView picture(reinterpret_cast<uint8_t*>(VideoBuffers), kFirstSection - 32);
        return Fingerprint() + " picture " + Md5Text(Md5Of(picture));
    }
    static std::string WithNumber(std::string file, size_t offset, uint32_t value) {
        WriteLe32(reinterpret_cast<uint8_t*>(&file[offset]), value);
        return file;
    }
};

TEST_F(StateSlots, SavesHeaderPreviewAndCompanionAndRestoresEverything) {
    Play(60, 0x11);
    // A count of zero would let a header field that was never filled pass.
    ASSERT_GT(g_app.lagCounter, 0);
    const std::string saved = Everything();
    CurrentStateSlot = 3;
    ASSERT_TRUE(State_SaveSlot());
    EXPECT_EQ(shown.back(), "State 3 saved.");
    EXPECT_EQ(Everything(), saved);

    const std::string file = FileText(SlotPath());
    const auto number = [&](size_t offset) { return ReadLe32(&AsBytes(file)[offset]); };
    EXPECT_THAT(SlotPath(), testing::EndsWith(".nc3"));
    EXPECT_EQ(file.substr(0, 12), "KELMARONSVES");
    EXPECT_THAT((std::array{number(12), number(16), number(20), number(24), number(28)}),
                testing::ElementsAre(60, g_app.lagCounter, file.size(), 256, 232));
    EXPECT_EQ(file.substr(kFirstSection, 4), "MAIN");
    EXPECT_EQ(FileText(SlotPath() + "mov"), "NOMO");

    Play(40);
    ASSERT_TRUE(State_LoadSlot());
    EXPECT_EQ(shown.back(), "State 3 loaded.");
    EXPECT_EQ(Everything(), saved);
}

TEST_F(StateSlots, APackedStateLoadedByPathBringsItsOwnPictureAndMovie) {
    StartMovieRecording(Path("run.mc2"), "", 1);
    Play(10, 0x01);
    State_SaveSlot();
    const std::string saved = Everything();
    const std::string file = FileText(SlotPath()) + "ignored";
    const gzFile packed = gzopen(Path("other.nc7").c_str(), "wb1");
    gzwrite(packed, file.data(), unsigned(file.size()));
    gzclose(packed);
    // The second recording saves to the same slot, so the companion is copied before it is
    // overwritten.
    fs::copy_file(SlotPath() + "mov", Path("other.nc7mov"));

    StartMovieRecording(Path("run.mc2"), "", 1);
    Play(20, 0x02);
    State_SaveSlot();
    shown.clear();
    ASSERT_TRUE(State_LoadSlot(Path("other.nc7")));
    EXPECT_EQ(Everything(), saved);
    EXPECT_EQ(g_currentMovie.frames, std::vector(10, MovieFrame{{0x08}}));

    // A load by path shows nothing, whether it works or fails, while a missing slot reports a load
    // error.
    EXPECT_FALSE(State_LoadSlot(Path("none.nc7")));
    EXPECT_THAT(shown, testing::IsEmpty());
}

TEST_F(StateSlots, AFailedLoadChangesNothing) {
    Play(5);
    EXPECT_FALSE(State_LoadSlot());
    EXPECT_EQ(shown.back(), "State 0 load error.");
    State_SaveSlot();
    const std::string good = FileText(SlotPath());
    // Moves the game away from the saved state, so that even a partly applied load would show.
    Play(30, 0x80);
    const std::string before = Everything();

    // In turn: one byte less than a header, one byte less than the recorded length, a length below
    // the header's 32, a length beyond the file, a picture size whose product overflows, and a
    // wiped section name.
    const std::string damaged[] = {
        good.substr(0, 31),
        good.substr(0, good.size() - 1),
        WithNumber(good, 20, 31),
        WithNumber(good, 20, 0xFFFFFFFF),
        WithNumber(WithNumber(good, 24, 0xFFFFFFFF), 28, 0xFFFFFFFF),
        WithNumber(good, good.rfind("ACRD"), 0), // every section before it loads
    };
    for (const std::string& file : damaged) {
        SCOPED_TRACE(&file - damaged);
        KLRN_WriteFile(SlotPath(), file);
        EXPECT_FALSE(State_LoadSlot());
        EXPECT_EQ(shown.back(), "State 0 read error!");
        EXPECT_EQ(Everything(), before);
    }
}

TEST_F(StateSlots, ASaveThatCannotWriteOneFileKeepsTheOther) {
    for (const auto& [blocked, kept] : {std::pair{"mov", ""}, {"", "mov"}}) {
        // Each round takes a fresh slot, since the directory that blocks a file stays behind.
        ++CurrentStateSlot;
        const std::string path = SlotPath();
        KLRN_WriteFile(path + kept, "old");
        fs::create_directory(path + blocked);
        EXPECT_FALSE(State_SaveSlot());
        EXPECT_THAT(shown.back(), testing::EndsWith(" save error."));
        EXPECT_EQ(FileText(path + kept), "old");
    }
}

TEST_F(StateSlots, BothFailWithoutAGame) {
    KLRN_UnloadGame();
    shown.clear();
    EXPECT_FALSE(State_SaveSlot());
    EXPECT_FALSE(State_LoadSlot());
    EXPECT_THAT(shown, testing::ElementsAre("State 0 save error.", "State 0 read error!"));
}

} // namespace
