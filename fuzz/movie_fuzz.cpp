// ".mc2" movies, played from a file and met as the companion of a state.
#include "fuzz.h"

#include "support/running_game.h"

// One movie as text, as binary and as binary behind a "MOVI" tag, and lastly the tag "NOMO" with
// no movie.
std::vector<std::string> FuzzSeeds() {
    MovieFile movie{.savestate = {1, 2, 3, 4, 5}, .comments = {"author someone"}, .ports = 2};
    movie.frames = {{.pad = {0x81, 0x18}}, {.commands = MovieFrame::Reset}, {}};
    return {movie.Write(MovieForm::Text, false), movie.Write(MovieForm::Binary, false),
            "MOVI" + movie.Write(MovieForm::Binary, false), "NOMO"};
}

void FuzzOne(std::string_view input) {
    RunningGame game("demo");
    const std::string path = game.Write("movie.mc2", input);
    if (StartMoviePlayback(path, true))
        game.Play(1);
    // Checked whether or not the movie was accepted.
    Require(FileText(path) == input, "playback leaves its movie alone");

    StartMovieRecording(game.Path("recording.mc2"), "", 1);
    // An odd size loads the state read-only and an even one does not, so the input picks the
    // branch.
    g_movieReadOnly = input.size() % 2;
    game.Write(MovieStateName("state"), input);
    // Taken once the recording has begun, so a difference can come only from the load.
    const std::string before = FileText(game.Path("recording.mc2"));
    if (LoadStateMovie(game.Path("state")))
        game.Play(1);
    else
        Require(FileText(game.Path("recording.mc2")) == before, "a refused state changes no movie");
}
