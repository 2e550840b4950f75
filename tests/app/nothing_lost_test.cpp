// Each file of the user's that the program replaces stays whole when the disk is full, when its
// folder cannot be written and when the program is killed halfway through: it holds the old
// contents or the new ones. A save that fails is shown.

#include "kelmaron/ini_file.h"
#include "pce/memory.h"
#include "support/file_size_limit.h"
#include "support/running_game.h"
#include "support/write_protection.h"

#include <gmock/gmock.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

using testing::Contains;
using testing::HasSubstr;

namespace {

// The same byte by its offset in the save file and by its address in the console, bank 0xF7. It is
// the only byte that Save changes in that file.
constexpr uint32_t kBackupRamOffset = 100, kBackupRamByte = (0xF7 << kBankShift) + kBackupRamOffset;
constexpr int kStateFrame = 10;
// Long enough that an ini file cut off partway through the notes is noticed when they are read
// back.
const std::string kNotes(300, 'n');

// One kind of save. `Prepare` makes the old file and gives its path; `Save` replaces it with
// contents that differ with `round`; `IsWhole` says whether a file is one that either could have
// left, given the old one.
struct SaveKind {
    const char* name;
    std::string (*Prepare)(RunningGame& game);
    void (*Save)(RunningGame& game, int round);
    bool (*IsWhole)(const std::string& path, const std::string& old);
    const char* failure; // what the user is shown
};

const SaveKind kSaves[] = {
    {
        "a state",
        [](RunningGame& game) {
            game.Play(kStateFrame);
            State_SaveSlot();
            return RunningGame::SlotPath();
        },
        [](RunningGame& game, int) {
            // One more frame makes the new state differ from the old one.
            game.Play(1);
            State_SaveSlot();
        },
        [](const std::string& path, const std::string&) {
            // The old state is from frame 10 and later ones are from further on, so a lower count
            // can be neither. The load also puts this process at the state it has just checked.
            return State_LoadSlot(path) && EmuFrameCount >= kStateFrame;
        },
        "State 0 save error.",
    },
    {
        "a rerecord",
        [](RunningGame& game) {
            // Loading a state rewrites the movie only when it is not read-only.
            g_movieReadOnly = false;
            StartMovieRecording(game.Path("run.mc2"), "", 1);
            game.Play(kStateFrame, 0x11);
            State_SaveSlot();
            game.Play(20, 0x22);
            State_LoadSlot(); // which writes the file
            return g_moviePath;
        },
        [](RunningGame& game, int round) {
            // The load cuts the movie to its first 10 frames and writes the file. The frames
            // played next, 0 to 7 of them, vary what follows.
            State_LoadSlot();
            game.Play(round % 8, uint8_t(round));
        },
        [](const std::string& path, const std::string&) {
            MovieFile movie;
            // Old and new movies share the frames before the state, so the tenth must exist and
            // hold the 0x11 that Prepare played.
            return LoadMovieFile(movie, path) && movie.frames.size() >= kStateFrame &&
                   movie.frames[kStateFrame - 1].pad[0] == MovieWordFromPortByte(0x11);
        },
        "Movie file not rewritten.",
    },
    {
        "save RAM",
        [](RunningGame&) {
            const std::string path = KLRN_BuildFileName(FileKind::SaveRam, 0, "sav");
            PCE_Write(kBackupRamByte, 0xA5);
            // Unloading is what writes the file. The game is opened again so that Save can do the
            // same.
            KLRN_UnloadGame();
            KLRN_OpenGame(CartridgePath("butterfly"));
            return path;
        },
        [](RunningGame&, int round) {
            PCE_Write(kBackupRamByte, uint8_t(round));
            KLRN_UnloadGame();
            KLRN_OpenGame(CartridgePath("butterfly"));
        },
        [](const std::string& path, const std::string& old) {
            std::string file = FileText(path);
            if (file.size() != old.size())
                return false;
            // Evens out the one byte that may differ, so all the others must match exactly.
            file[kBackupRamOffset] = old[kBackupRamOffset];
            return file == old;
        },
        "Saved game not written.",
    },
    {
        "the ini file",
        [](RunningGame&) {
            WriteIniInt("Main", "WndX", -1);
            WriteIniString("Notes", "Last", kNotes);
            return IniFilePath;
        },
        [](RunningGame&, int round) { WriteIniInt("Main", "WndX", round); },
        [](const std::string&, const std::string&) {
            // Prepare stores -1 and the rounds count up from 0, so -1 or more is an old or a new
            // value. The default of -2 gives away a missing entry.
            return ReadIniString("Notes", "Last") == kNotes && ReadIniInt("Main", "WndX", -2) >= -1;
        },
        "Settings not saved.",
    },
};

TEST(NothingLost, AFullDiskOrAProtectedFolderKeepsTheOldFileAndSaysSo) {
    for (const SaveKind& save : kSaves) {
        for (const bool full : {true, false}) {
            RunningGame game;
            const std::string path = save.Prepare(game);
            const std::string old = FileText(path);
            // The full disk is played by a limit of 16 bytes, and a file that fits within it would
            // be saved without failing.
            ASSERT_GT(old.size(), 16u) << save.name;
            // Drops what Prepare has shown, so the failure found below comes from Save.
            game.shown.clear();
            {
                // Just one of the two is set, and it ends with this block, before the file is read
                // again.
                std::optional<FileSizeLimit> limit;
                std::optional<WriteProtection> protection;
                if (full)
                    limit.emplace(16);
                else
                    protection.emplace(game.Path(""));
                save.Save(game, 7);
            }
            const char* where = full ? " on a full disk" : " in a protected folder";
            EXPECT_EQ(FileText(path), old) << save.name << where;
            EXPECT_THAT(game.shown, Contains(HasSubstr(save.failure))) << save.name << where;
        }
    }
}

TEST(NothingLost, AProgramKilledWhileSavingLeavesAWholeFile) {
    constexpr int kKills = 40;
    // The default seed gives the same sequence of delays on every run.
    std::minstd_rand random;
    for (const SaveKind& save : kSaves) {
        RunningGame game;
        const std::string path = save.Prepare(game);
        const std::string old = FileText(path);
        // The check has to accept the untouched old file, or its verdict after a kill would mean
        // nothing.
        ASSERT_TRUE(save.IsWhole(path, old)) << save.name;

        for (int kill = 0; kill < kKills; ++kill) {
            // The child saves from its own copy of the game's memory, so the parent shares only
            // the files with it.
            const pid_t child = fork();
            ASSERT_NE(child, -1);
            if (child == 0) {
                // Never returns: the child saves until it is killed. Starting at `kill` gives each
                // child different contents.
                for (int round = kill;; ++round)
                    save.Save(game, round);
            }
            // Waits 2 to 22 milliseconds, so that the kills land at different points of a save.
            std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 20000));
            ::kill(child, SIGKILL);
            // Makes sure the child is gone before its file is judged.
            ASSERT_EQ(waitpid(child, nullptr, 0), child);
            if (!save.IsWhole(path, old)) {
                ADD_FAILURE() << save.name << " killed " << kill;
                // The next child would start from the broken file, so further kills would tell
                // nothing new.
                break;
            }
        }
    }
}

} // namespace
