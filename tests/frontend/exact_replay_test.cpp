/*
 * Records a movie through a random session of saves, loads, resets and restarts, then checks that
 * a fresh process playing the movie ends in the same state. The test starts its own executable
 * again with a filter for itself, and an environment variable sends that child into PlayAndReport.
 * The child hands its final fingerprint back in a file beside the movie. Author drives the session
 * and keeps its own record of what each slot should restore.
 */
#include "frontend/frame_step.h"
#include "support/running_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>

namespace {

// Set for the second process, which plays the movie at this path and writes down how it ends.
constexpr char kMovieVariable[] = "VORBEL_TEST_MOVIE";

void PlayAndReport(const std::string& movie) {
    RunningGame game;
    ASSERT_TRUE(StartMoviePlayback(movie, true));
    game.Play(int(g_currentMovie.frames.size()));
    KLRN_WriteFile(movie + ".end", game.Fingerprint());
}

// The filter includes the parameter through the test's name, so just this one instance runs in the
// child. A failed assertion there gives a nonzero exit status, which the check on std::system
// picks up.
std::string EndInFreshProcess(const std::string& movie) {
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    const std::string command = "'" + testing::internal::GetArgvs()[0] + "' --gtest_brief=1 " +
                                "--gtest_filter=" + test.test_suite_name() + "." + test.name();
    setenv(kMovieVariable, movie.c_str(), 1);
    EXPECT_EQ(std::system(command.c_str()), 0);
    // Left set, the variable would turn the next seed's run in this process into a playback.
    unsetenv(kMovieVariable);
    return FileText(movie + ".end");
}

// Does at random what the author of a movie does.
class Author {
public:
    Author(RunningGame& game, unsigned seed) : game_(game), random_(seed) {}

    void Step() {
        // Of twelve equal draws, two save, two load and four play 1 to 20 frames. A restart needs
        // a second draw of one in eight, so it comes about once in 96 steps.
        switch (Below(12)) {
        case 0:
        case 1: Save(); break;
        case 2:
        case 3: Load(); break;
        case 4: g_movieReadOnly = Below(3) == 0; break;
        case 5: g_app.fastForward = !g_app.fastForward; break;
        case 6:
            if (g_movieMode == MovieMode::Recording)
                ResetConsole();
            break;
        case 7:
            if (Below(8) == 0)
                RestartMovie();
            break;
        default: Advance(1 + Below(20));
        }
    }

    // Playback stops short of running off the movie's end.
    void Advance(int frames) {
        // With 300 frames in the movie and 290 played, a request for 20 is cut to 10. This also
        // lets a caller pass INT32_MAX to mean "to the end".
        if (g_movieMode == MovieMode::Playing)
            frames = std::min(frames, int(g_currentMovie.frames.size()) - EmuFrameCount);
        while (frames-- > 0) {
            // The pads get new noise in each frame, during playback as well, where the movie's
            // input has to win over it.
            std::ranges::generate(game_.pads, [&] { return uint8_t(random_()); });
            Below(10) == 0 ? FrameAdvanceFromScript() : EmulateFrame();
        }
    }

    int rerecords = 0;
    int readOnlyLoads = 0;

private:
    // What a load must bring back: the machine's fingerprint and the movie's input up to the
    // moment of the save.
    struct Slot {
        std::string fingerprint;
        std::vector<MovieFrame> past;
    };

    int Below(int limit) { return int(random_() % limit); }

    void Save() {
        CurrentStateSlot = Below(kStateSlotCount);
        ASSERT_TRUE(State_SaveSlot());
        const auto first = g_currentMovie.frames.begin();
        slots_[CurrentStateSlot] = {game_.Fingerprint(), {first, first + EmuFrameCount}};
    }

    void Load() {
        CurrentStateSlot = Below(kStateSlotCount);
        const auto slot = slots_.find(CurrentStateSlot);
        const std::vector<MovieFrame>& frames = g_currentMovie.frames;
        // A load has to fail for an empty slot, and in read-only mode for a state beyond the
        // movie's end, such as one from frame 120 of a movie now 100 frames long. The failure must
        // leave the machine as it was.
        if (slot == slots_.end() || (g_movieReadOnly && slot->second.past.size() > frames.size())) {
            const std::string before = game_.Fingerprint();
            ASSERT_FALSE(State_LoadSlot());
            ASSERT_EQ(game_.Fingerprint(), before);
            return;
        }
        // Playing on from an abandoned branch is allowed, but is no replay of this movie.
        const auto& [fingerprint, past] = slot->second;
        // std::equal reads as many movie frames as the slot's past holds, so it relies on the
        // length test above.
        if (g_movieReadOnly && !std::equal(past.begin(), past.end(), frames.begin()))
            return;
        ASSERT_TRUE(State_LoadSlot());
        ASSERT_EQ(game_.Fingerprint(), fingerprint);
        ++(g_movieReadOnly ? readOnlyLoads : rerecords);
    }

    RunningGame& game_;
    std::mt19937 random_;
    std::map<int, Slot> slots_;
};

class ExactReplay : public testing::TestWithParam<unsigned> {};

TEST_P(ExactReplay, ARandomSessionEndsTheSameInAFreshProcess) {
    if (const char* movie = std::getenv(kMovieVariable))
        return PlayAndReport(movie);

    RunningGame game;
    Author author(game, GetParam());
    author.Advance(50); // a past that the movie must not depend on
    const std::string movie = game.Path("walk.mc2");
    ASSERT_TRUE(StartMovieRecording(movie, "", kPortCount));
    // A fatal assertion inside Author returns only from its own helper, so the loop asks for
    // failures itself.
    for (int step = 0; step < 1000 && !HasFailure(); ++step)
        author.Step();
    // The child plays the movie to its last frame, so a session that is playing must get there too
    // before the fingerprints can be compared.
    author.Advance(g_movieMode == MovieMode::Playing ? INT32_MAX : 10);
    const std::string end = game.Fingerprint();
    StopCurrentMovie();

    // Guards against a walk that passes because it hardly loaded anything.
    EXPECT_GT(author.rerecords, 10);
    EXPECT_GT(author.readOnlyLoads, 2);
    EXPECT_EQ(EndInFreshProcess(movie), end);

    // The cartridge does notice one button, changed in more frames than lag in a row.
    std::string text = FileText(movie);
    // The edits fall 4, 54, 104 and 154 characters before the end of the text, each switching a
    // mark between '.' and 'S'. A different ending shows that the fingerprint does depend on the
    // movie's input.
    for (int frame = 0; frame < 4; ++frame) {
        char& select = text[text.size() - 4 - 50 * frame];
        select = select == '.' ? 'S' : '.';
    }
    EXPECT_NE(EndInFreshProcess(game.Write("edited.mc2", text)), end);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ExactReplay, testing::Values(1, 2, 3));

} // namespace
