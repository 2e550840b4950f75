#include "app/movie_engine.h"

#include "app/vorbel.h"
#include "kelmaron/files.h"
#include "kelmaron/format.h"
#include "kelmaron/messages.h"
#include "kelmaron/paths.h"
#include "movie/mcm.h"
#include "pce/card.h"
#include "pce/memory.h"
#include "pce/system.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace {

constexpr std::string_view kMovieTag = "MOVI";
constexpr std::string_view kNoMovieTag = "NOMO";

// A state that lies past the end of its own movie is bridged with empty frames, up to an hour of
// them. Any further, and its frame count is taken for damage.
constexpr size_t kMaxBridgedFrames = 216000;

// The movie file, open for appending while recording. Null then means that a write has failed and
// the file lacks frames that are in memory.
FileHandle g_movieOutput;

// The commands of the next recorded frame.
uint8_t g_pendingCommands = 0;

void ShowFailure(const char* what) {
    KLRN_ShowMessage("%s %s", what, KLRN_TakeLastError().c_str());
}

std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

void BindMovieFile(const std::string& absolutePath) {
    g_moviePath = absolutePath;
    const std::string name = GetFileBaseName(g_moviePath);
    g_app.movieBaseName = name.substr(0, name.find('.'));
}

bool WriteMovie(const MovieFile& movie, const std::string& path) {
    return KLRN_WriteFile(path, movie.Write(MovieForm::Text, PCE_HasCdUnit));
}

void OpenMovieOutput() {
    g_movieOutput.reset(std::fopen(g_moviePath.c_str(), "ab"));
    if (!g_movieOutput)
        KLRN_ShowMessage("Error opening movie output file: %s", g_moviePath.c_str());
}

// Brings the file up to date with the recording, by writing it anew if appending has failed.
void FlushMovieOutput() {
    if (g_movieMode != MovieMode::Recording)
        return;
    if (g_movieOutput && std::fflush(g_movieOutput.get()) == 0)
        return;
    g_movieOutput.reset();
    if (WriteMovie(g_currentMovie, g_moviePath))
        OpenMovieOutput();
    else
        ShowFailure("Movie file is incomplete!");
}

void CloseMovieOutput() {
    FlushMovieOutput();
    g_movieOutput.reset();
}

// Every movie begins on the same machine, whatever ran before it.
void RewindConsole() {
    constexpr uint8_t kBackupRamHeader[] = {'H', 'U', 'B', 'M', 0x00, 0xA0, 0x10, 0x80};
    PCE_ColdStart();
    std::ranges::fill(SaveRAM, 0);
    std::ranges::copy(kBackupRamHeader, std::begin(SaveRAM));

    g_app.lagCounter = 0;
    g_app.lagged = false;
    EmuFrameCount = 0;
    g_pendingCommands = 0;
}

void StopPlayback() {
    g_movieMode = MovieMode::Inactive;
    KLRN_ShowMessage("Movie playback stopped.");
}

void RunCommands(uint8_t commands) {
    for (const uint8_t command : {MovieFrame::Reset, MovieFrame::Power})
        if (commands & command)
            PCE_PowerOn();
}

void PlayFrame() {
    if (size_t(EmuFrameCount) >= g_currentMovie.frames.size())
        return StopPlayback();
    const MovieFrame& frame = g_currentMovie.frames[EmuFrameCount];
    RunCommands(frame.commands);
    for (int port = 0; port < g_currentMovie.ports; ++port)
        g_app.portBytes[port] = PortByteFromMovieWord(frame.pad[port]);
}

void RecordFrame() {
    MovieFrame& frame = g_currentMovie.frames.emplace_back();
    frame.commands = std::exchange(g_pendingCommands, 0);
    RunCommands(frame.commands);
    for (int port = 0; port < g_currentMovie.ports; ++port)
        frame.pad[port] = MovieWordFromPortByte(g_app.portBytes[port]);

    static std::string line; // kept for its room
    line.clear();
    frame.WriteText(line, g_currentMovie.ports);
    if (g_movieOutput && std::fputs(line.c_str(), g_movieOutput.get()) == EOF) {
        KLRN_ShowMessage("%s", Format("Error writing to \"%s\": %m", g_moviePath.c_str()).c_str());
        g_movieOutput.reset();
    }
}

// A pad that the movie does not hold would drive the game with input that no replay has.
void ReleaseUnheldPads() {
    for (int port = g_currentMovie.ports; port < kPortCount; ++port)
        g_app.portBytes[port] = 0;
}

bool BackupMovieFile() {
    constexpr int kBackupCount = 999;
    const auto name = [](int number) {
        return StripExtension(g_moviePath) + Format("-%03d.bak", number);
    };
    int number = 0;
    while (number < kBackupCount && FileExists(name(number)))
        ++number;
    if (WriteMovie(g_currentMovie, name(number < kBackupCount ? number : 1)))
        return true;
    ShowFailure("Movie backup not written.");
    return false;
}

bool RefuseStateAfterEnd(const MovieFile& movie) {
    KLRN_ShowMessage("Savestate is from a frame (%d) after the final frame in the movie (%d). "
                     "This is not permitted.",
                     EmuFrameCount, int(movie.frames.size()) - 1);
    return false;
}

// A read-only load: the movie that is open goes on from the state's frame.
bool ResumePlayback() {
    if (size_t(EmuFrameCount) > g_currentMovie.frames.size())
        return RefuseStateAfterEnd(g_currentMovie);
    CloseMovieOutput();
    g_movieMode = MovieMode::Playing;
    return true;
}

// A read+write load: the state's own movie, cut at its frame, takes the place of the open one.
bool Rerecord(MovieFile movie) {
    if (size_t(EmuFrameCount) > movie.frames.size() + kMaxBridgedFrames)
        return RefuseStateAfterEnd(movie);
    movie.frames.resize(EmuFrameCount);
    int32_t counter = g_rerecordCounter;
    if (g_countRerecords)
        CountUp(counter);
    movie.rerecordCount = g_countRerecords ? counter : g_currentMovie.rerecordCount;
    if (!WriteMovie(movie, g_moviePath)) {
        ShowFailure("Movie file not rewritten.");
        return false;
    }
    g_rerecordCounter = counter;
    g_currentMovie = std::move(movie);
    g_movieMode = MovieMode::Recording;
    OpenMovieOutput();
    return true;
}

// Ends the movie that runs, if any, and begins this one on a console made afresh.
void BeginMovie(MovieFile movie, const std::string& absolutePath, MovieMode mode) {
    StopCurrentMovie();
    BindMovieFile(absolutePath);
    g_currentMovie = std::move(movie);
    RewindConsole();
    g_movieMode = mode;
}

} // namespace

bool StartMoviePlayback(const std::string& path, bool readOnly) {
    FlushMovieOutput(); // it may be this very file
    const std::string absolutePath = AbsolutePath(path);
    MovieFile movie;
    if (!LoadMovieFile(movie, absolutePath)) {
        ShowFailure("Movie not played.");
        return false;
    }

    BeginMovie(std::move(movie), absolutePath, MovieMode::Playing);
    g_movieReadOnly = readOnly;
    g_movieFresh = true;
    g_rerecordCounter = g_currentMovie.rerecordCount;
    KLRN_ShowMessage("Replay started %s.", readOnly ? "Read-Only" : "Read+Write");
    return true;
}

bool StartMovieRecording(const std::string& path, const std::string& author, int ports) {
    if (ports < 1 || ports > kMaxMoviePorts) {
        KLRN_ShowMessage("A movie is for 1 to %d pads, not %d.", kMaxMoviePorts, ports);
        return false;
    }
    MovieFile movie{.ports = ports};
    if (!author.empty()) {
        // A line break would make the rest of the name a header line or a frame.
        std::string& comment = movie.comments.emplace_back("author " + author);
        std::ranges::replace(comment, '\r', ' ');
        std::ranges::replace(comment, '\n', ' ');
    }

    FlushMovieOutput();
    const std::string absolutePath = AbsolutePath(path);
    if (!WriteMovie(movie, absolutePath)) {
        KLRN_ShowMessage("Error opening movie output file: %s", path.c_str());
        return false;
    }

    BeginMovie(std::move(movie), absolutePath, MovieMode::Recording);
    g_movieReadOnly = false;
    g_rerecordCounter = 0;
    KLRN_ShowMessage("Movie recording started.");
    OpenMovieOutput();
    return true;
}

void RestartMovie() {
    if (!g_app.gameLoaded || g_moviePath.empty())
        return;
    CloseMovieOutput();
    RewindConsole();
    g_movieMode = MovieMode::Playing;
    g_movieReadOnly = true;
}

void StopRecording() {
    KLRN_ShowMessage("Movie recording stopped.");
    CloseMovieOutput();
    g_movieMode = MovieMode::Inactive;
    // A reset that no frame came to take is still owed to the user.
    RunCommands(std::exchange(g_pendingCommands, 0));
}

void StopCurrentMovie() {
    if (g_movieMode == MovieMode::Playing)
        StopPlayback();
    else if (g_movieMode == MovieMode::Recording)
        StopRecording();
    g_moviePath.clear();
    g_movieFresh = false;
}

void ResetConsole() {
    // Were it done at once, a state saved before the next frame would hold a reset that its movie
    // lacks.
    if (g_movieMode == MovieMode::Recording)
        g_pendingCommands |= MovieFrame::Reset;
    else
        PCE_PowerOn();
}

void MovieFrameHook() {
    if (g_movieMode == MovieMode::Playing)
        PlayFrame();
    else if (g_movieMode == MovieMode::Recording)
        RecordFrame();
    if (g_movieMode != MovieMode::Inactive)
        ReleaseUnheldPads();
    CountUp(EmuFrameCount);
}

std::optional<std::string> ConvertMcmToMc2(const std::string& mcmPath, bool play) {
    const std::string mc2Path = StripExtension(mcmPath) + ".mc2";
    if (!ConvertMcmFile(mcmPath, mc2Path)) {
        ShowFailure("Movie not converted.");
        return std::nullopt;
    }
    if (play && g_app.gameLoaded && !StartMoviePlayback(mc2Path, true))
        return std::nullopt;
    return mc2Path;
}

std::string MovieStateName(const std::string& statePath) {
    return statePath + "mov";
}

bool SaveStateMovie(const std::string& statePath) {
    if (g_movieMode == MovieMode::Inactive)
        return KLRN_WriteFile(MovieStateName(statePath), kNoMovieTag);
    const std::string movie = g_currentMovie.Write(MovieForm::Binary, PCE_HasCdUnit);
    return KLRN_WriteChunks(MovieStateName(statePath), {AsBytes(kMovieTag), AsBytes(movie)});
}

bool LoadStateMovie(const std::string& statePath) {
    const Bytes companion = KLRN_ReadFile(MovieStateName(statePath)).value_or(Bytes());
    const bool tagged = AsText(companion).starts_with(kMovieTag);
    if (tagged && g_movieFresh && !g_movieReadOnly && !BackupMovieFile())
        return false;

    MovieFile movie;
    if (!tagged || !LoadMovieFile(movie, ByteView(companion).subspan(kMovieTag.size()))) {
        if (g_movieMode != MovieMode::Recording)
            return true;
        // Every later frame would be recorded in the wrong place.
        KLRN_ShowMessage("Savestate has no movie, and cannot be loaded while recording.");
        return false;
    }

    if (g_movieMode != MovieMode::Inactive &&
        !(g_movieReadOnly ? ResumePlayback() : Rerecord(std::move(movie))))
        return false;
    // A read-only load writes nothing, so the backup stays due until the first read+write load.
    if (!g_movieReadOnly)
        g_movieFresh = false;
    g_pendingCommands = 0;
    return true;
}
