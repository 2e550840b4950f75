/*
 * Drives movie recording and playback through a running game, and judges them by the console's
 * fingerprint, the movie file on disk and the messages shown. Many tests start from the same
 * recording of 25 frames with a state at frame 10, then load the state or replay the movie.
 * Loading is what cuts, backs up or refuses a movie, depending on whether it is read-only and
 * where the state stands. A second fixture with a multitap checks which pads a movie controls.
 */
#include "app/movie_engine.h"

#include "pce/card.h"
#include "support/file_size_limit.h"
#include "support/running_game.h"

#include <gmock/gmock.h>

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

namespace fs = std::filesystem;

struct MovieEngine : testing::Test, RunningGame {
    const std::string movie = Path("boss.try2.mc2");

    // A file that fails to load is reported but doesn't end the test, so the caller goes on with
    // whatever was read.
    static MovieFile Read(const std::string& path) {
        MovieFile file;
        EXPECT_TRUE(LoadMovieFile(file, path));
        return file;
    }

    // Records 25 frames, with a state at frame 10.
    void RecordWithState() {
        ASSERT_TRUE(StartMovieRecording(movie, "", 1));
        Play(10, 0x01);
        ASSERT_TRUE(State_SaveSlot());
        Play(15, 0x02);
    }

    // Loads slot 0 and expects it to fail with two messages, the reason first, while the console,
    // the movie mode and the recorded frames stay as they were. It empties `shown`, so earlier
    // messages are lost to the caller.
    void ExpectRefusal(const std::string& reason) {
        const std::string before = Fingerprint();
        const MovieMode mode = g_movieMode;
        const auto frames = g_currentMovie.frames;
        shown.clear();
        EXPECT_FALSE(State_LoadSlot());
        EXPECT_THAT(shown, ElementsAre(StartsWith(reason), "State 0 read error!"));
        EXPECT_EQ(Fingerprint(), before);
        EXPECT_EQ(g_movieMode, mode);
        EXPECT_EQ(g_currentMovie.frames, frames);
    }
};

TEST_F(MovieEngine, RecordsPadsAndResetsAndPlaysThemBack) {
    // The author's line break would start a line that looks like a frame. The file expected below
    // has a space in its place.
    ASSERT_TRUE(StartMovieRecording(movie, "Ann\n|0|", 2));
    // The base name ends at the first dot of boss.try2.mc2, and the state files carry it.
    EXPECT_EQ(g_app.movieBaseName, "boss");
    EXPECT_THAT(SlotPath(), testing::EndsWith(".boss.nc0"));
    pads[1] = 0x40;
    Play(1, 0x11);
    ResetConsole();
    Play(2);
    const std::string recorded = Fingerprint();

    // The file is still open, with frames in its buffer.
    ASSERT_TRUE(StartMoviePlayback(g_moviePath, true));
    // The second pad is held throughout, so its column is the same in all three rows. The reset
    // shows as the 1 that opens the row of the next frame.
    EXPECT_EQ(FileText(movie), "version 1\r\nemuVersion 9\r\nrerecordCount 1\r\nports 2\r\n"
                               "PCECD 0\r\ncomment author Ann |0|\r\n|0|U...1...|.D......|\r\n"
                               "|1|........|.D......|\r\n|0|........|.D......|\r\n");
    // Live input must not reach the game during playback, so both pads are held down in full.
    pads[1] = 0xFF;
    Play(3, 0xFF);
    EXPECT_EQ(Fingerprint(), recorded);
    EXPECT_EQ(g_movieMode, MovieMode::Playing);

    // The fourth frame lies past the end of the three recorded ones: the movie stops, and the live
    // 0x80 reaches the port.
    Play(1, 0x80);
    EXPECT_EQ(g_movieMode, MovieMode::Inactive);
    EXPECT_EQ(g_app.portBytes[0], 0x80);
    EXPECT_EQ(EmuFrameCount, 4);
    EXPECT_THAT(shown, ElementsAre("Movie recording started.", "Movie recording stopped.",
                                   "Replay started Read-Only.", "Movie playback stopped."));
}

TEST_F(MovieEngine, AStartSavesThePlayersBackupRamAndNeverReplacesIt) {
    SaveRAM[2000] = 42;
    RecordWithState();
    // A recording starts from backup RAM of its own, so the player's 42 is gone from memory.
    EXPECT_EQ(SaveRAM[2000], 0);
    EXPECT_EQ(SaveRAM[5], 0xA0);
    const std::string save = KLRN_BuildFileName(FileKind::SaveRam, 0, "sav");
    const std::string recorded = Fingerprint();

    RestartMovie();
    EXPECT_EQ(Read(movie).frames.size(), 25u);
    Play(25);
    EXPECT_EQ(Fingerprint(), recorded);

    // Unloading must not write the movie's backup RAM over the player's file, where the 42 has to
    // be still.
    KLRN_UnloadGame();
    EXPECT_EQ(FileText(save).at(2000), 42);
}

TEST_F(MovieEngine, AFailedStartChangesNothing) {
    RecordWithState();
    Write("old.mc2", "version 1\n");
    const std::string before = Fingerprint();
    shown.clear();

    EXPECT_FALSE(StartMoviePlayback(Path("none.mc2"), true));
    EXPECT_FALSE(StartMoviePlayback(Write("text.mc2", "hello"), true));
    EXPECT_FALSE(StartMoviePlayback(Write("six.mc2", "version 1\nports 6\n"), true));
    EXPECT_FALSE(StartMovieRecording(Path("none/a.mc2"), "", 1));
    EXPECT_FALSE(ConvertMcmToMc2(Write("old.mcm", "junk"), true));
    // Five failed starts give one message each, in this order.
    EXPECT_THAT(shown,
                ElementsAre(HasSubstr("none.mc2"), HasSubstr("not a movie"), HasSubstr("6 pads"),
                            StartsWith("Error opening movie output"), HasSubstr("Not MCM file")));
    EXPECT_EQ(Fingerprint(), before);
    EXPECT_EQ(g_moviePath, movie);

    // The recording in progress has to survive the failures: its 25 frames and 5 more make 30.
    Play(5);
    StopCurrentMovie();
    EXPECT_EQ(Read(movie).frames.size(), 30u);
}

TEST_F(MovieEngine, ReadWriteLoadsCutCountAndBackUpOnce) {
    RecordWithState();
    for (const int count : {1, 2}) {
        // Each load cuts the file back to the state's 10 frames, dropping first the 15 and then
        // the 7 recorded after it.
        ASSERT_TRUE(State_LoadSlot());
        EXPECT_EQ(Read(movie).rerecordCount, count);
        EXPECT_EQ(Read(movie).frames.size(), 10u);
        Play(7);
    }
    StopCurrentMovie();
    const std::string old = FileText(movie);
    // Takes the first backup name, so the backup has to move on to -001.
    Write("boss.try2-000.bak", "taken");

    // By a relative name, which a change of folder must not redirect.
    const fs::path folder = fs::current_path();
    fs::current_path(Path(""));
    StartMoviePlayback("boss.try2.mc2", false);
    fs::current_path(folder);
    EXPECT_TRUE(State_LoadSlot());
    EXPECT_TRUE(State_LoadSlot());
    EXPECT_EQ(g_movieMode, MovieMode::Recording);
    // Two loads raise the count from 2 to 4, but only the first of them makes a backup.
    EXPECT_EQ(Read(movie).rerecordCount, 4);
    EXPECT_EQ(FileText(Path("boss.try2-001.bak")), old);
    EXPECT_FALSE(FileExists(Path("boss.try2-002.bak")));
}

TEST_F(MovieEngine, AReadOnlyLoadPlaysOnButNotFromPastTheEnd) {
    RecordWithState();
    const std::string end = Fingerprint();
    g_movieReadOnly = true;
    ASSERT_TRUE(State_LoadSlot());
    EXPECT_EQ(g_movieMode, MovieMode::Playing);
    // From frame 10, 15 more reach the end at 25. The same fingerprint shows that the live 0xFF
    // was ignored.
    Play(15, 0xFF);
    EXPECT_EQ(Fingerprint(), end);
    State_SaveSlot();
    EXPECT_TRUE(State_LoadSlot()) << "the very end is allowed";

    StartMovieRecording(movie, "", 1);
    // These 24 frames are numbered 0 to 23, hence the 23 in the message, while the slot still
    // holds the state from frame 25.
    Play(24);
    g_movieReadOnly = true;
    ExpectRefusal("Savestate is from a frame (25) after the final frame in the movie (23). This is "
                  "not permitted.");
    // The refused load leaves the recording running: 24 and 3 make 27 frames.
    Play(3);
    StopCurrentMovie();
    EXPECT_EQ(Read(movie).frames.size(), 27u);
}

TEST_F(MovieEngine, AReadOnlyLoadLeavesTheBackupDue) {
    RecordWithState();
    StopCurrentMovie();
    const std::string recorded = FileText(movie);
    StartMoviePlayback(movie, true);
    ASSERT_TRUE(State_LoadSlot());
    // The read-only load changed no file and so needed no backup. The first load that cuts the
    // movie must still make one.
    g_movieReadOnly = false;
    ASSERT_TRUE(State_LoadSlot());
    EXPECT_EQ(Read(movie).frames.size(), 10u);
    EXPECT_EQ(FileText(Path("boss.try2-000.bak")), recorded);
}

TEST_F(MovieEngine, ARecordingRefusesAStateWithoutAUsableMovie) {
    RecordWithState();
    std::string state = FileText(SlotPath());
    // 0x7F makes the frame count huge, and 0xFF sets its top bit, which would make it negative as
    // a signed number. Neither may pass the check against the movie's length.
    for (const char highByte : {'\x7F', '\xFF'}) {
        state[15] = highByte; // of the frame count
        KLRN_WriteFile(SlotPath(), state);
        ExpectRefusal("Savestate is from a frame");
    }

    // Replaces the damaged state with a good one, so that only the companion file is at fault
    // below.
    State_SaveSlot();
    Play(1);
    for (const char* companion : {"NOMO", "MO", "MOVIjunk", "MOVIversion 1\nports 8\n"}) {
        KLRN_WriteFile(SlotPath() + "mov", companion);
        ExpectRefusal("Savestate has no movie");
    }
    fs::remove(SlotPath() + "mov");
    ExpectRefusal("Savestate has no movie");

    RestartMovie();
    EXPECT_TRUE(State_LoadSlot()) << "playback needs no companion";
}

TEST_F(MovieEngine, AFailedBackupOrRewriteRefusesTheStateAndKeepsTheFile) {
    RecordWithState();
    StartMoviePlayback(movie, false);
    const std::string old = FileText(movie);
    {
        const FileSizeLimit full(100);
        ExpectRefusal("Movie backup not written.");
        // With this false no backup is due, so the load gets as far as the rewrite and fails
        // there.
        g_movieFresh = false;
        ExpectRefusal("Movie file not rewritten.");
    }
    EXPECT_EQ(FileText(movie), old);
}

TEST_F(MovieEngine, FramesThatFoundNoRoomAreReportedAndWrittenAtTheEnd) {
    StartMovieRecording(movie, "", 5);
    {
        const FileSizeLimit full(100);
        for (int frame = 0; frame < 5000; ++frame)
            MovieFrameHook();
    }
    // One message covers the whole failure, however many frames run into it.
    EXPECT_THAT(shown, Contains(StartsWith("Error writing to")).Times(1));
    // The limit is lifted by now, so stopping can write the frames that were held back.
    StopCurrentMovie();
    EXPECT_EQ(Read(movie).frames.size(), 5000u);
}

TEST_F(MovieEngine, PlaysAConvertedOrWriteProtectedMovie) {
    const auto converted = ConvertMcmToMc2(Write("a.mcm", "KLRNMOVI" + std::string(270, 1)), true);
    EXPECT_EQ(converted, Path("a.mc2"));
    EXPECT_EQ(g_currentMovie.frames.size(), 2u);
    // Read-only playback must not need to open the file for writing.
    fs::permissions(Path("a.mc2"), fs::perms::owner_read);
    EXPECT_TRUE(StartMoviePlayback(Path("a.mc2"), true));
}

struct MoviePads : testing::Test, RunningGame {
    MoviePads() : RunningGame("multitap") {}
};

TEST_F(MoviePads, PadsBeyondTheMovieAreReleasedUntilItEnds) {
    StartMoviePlayback(Write("a.mc2", "version 1\n|0|U...1...|\n|0|U...1...|\n|0|U...1...|\n"),
                       true);
    pads = {0x01, 0x02, 0x04, 0x08, 0x10};
    Play(3, 0x01);
    // The movie has one pad. The other four read as released although they are held live.
    EXPECT_THAT(MultitapPadsRead(), ElementsAre(0x11, 0, 0, 0, 0));
    EXPECT_THAT(g_app.portBytes, ElementsAre(0x11, 0, 0, 0, 0));

    Play(2, 0x01); // the movie has ended, and every pad is live again
    EXPECT_EQ(g_movieMode, MovieMode::Inactive);
    EXPECT_THAT(MultitapPadsRead(), ElementsAre(0x01, 0x02, 0x04, 0x08, 0x10));
}

TEST_F(MoviePads, ARecordingMadeWhileAnotherPadIsHeldReplays) {
    ASSERT_TRUE(StartMovieRecording(Path("two.mc2"), "", 2));
    pads = {0, 0x22, 0xFF, 0, 0x80};
    for (const uint8_t buttons : {0x11, 0x00, 0x84})
        Play(4, buttons);
    // The movie records two pads, so the third and fifth read as released even while recording.
    // Otherwise the replay, which has no live input at all, would come out differently.
    EXPECT_THAT(MultitapPadsRead(), ElementsAre(0x84, 0x22, 0, 0, 0));
    const std::string recorded = Fingerprint();

    ASSERT_TRUE(StartMoviePlayback(g_moviePath, true));
    pads = {};
    Play(12);
    EXPECT_EQ(Fingerprint(), recorded);
}

} // namespace
