#include "windows/commands.h"

#include "app/movie_engine.h"
#include "app/state_slots.h"
#include "app/vorbel.h"
#include "frontend/dropped_file.h"
#include "frontend/frame_step.h"
#include "frontend/game_opening.h"
#include "frontend/recent_files.h"
#include "kelmaron/paths.h"
#include "windows/dialogs.h"
#include "windows/ram_search_dialog.h"
#include "windows/ram_watch_dialog.h"
#include "windows/script_window.h"
#include "windows/tool_window.h"
#include "windows/watch_files.h"

namespace {

// A movie needs a game. False when there is still none after the user was asked.
bool RequireGame() {
    if (!g_app.gameLoaded)
        OpenRomDialog();
    return g_app.gameLoaded;
}

void PlayMovie(const std::string& path, bool readOnly) {
    StartMoviePlayback(path, readOnly);
    AddRecentMovie(path);
}

// The entry to open at start-up, or "".
std::string AutoloadPath(const RecentFileMenu& list) {
    return list.Autoload() ? list.GetItem(0) : "";
}

void AutoloadRecentFiles(bool romGiven, bool movieGiven, bool scriptGiven) {
    if (const std::string rom = AutoloadPath(g_recentRoms); !romGiven && !rom.empty())
        OpenRomFile(rom);
    const std::string movie = AutoloadPath(g_recentMovies);
    if (!movieGiven && !movie.empty() && g_app.gameLoaded)
        StartMoviePlayback(movie, true);
    if (const std::string script = AutoloadPath(g_recentScripts); !scriptGiven && !script.empty())
        OpenScriptWindowForFile(script);
}

} // namespace

void OpenRomDialog() {
    const FileRequest request{
        .title = "Select a file to open",
        .filters = {{"PC Engine Files (*.pce, *.cue, *.toc, *.sgx *.zip)",
                     "*.pce;*.cue;*.toc;*.sgx;*.zip"},
                    {"All files(*.*)", "*.*"}},
        .defaultExtension = "pce",
        .initialPath = GetFolder(g_recentRoms.GetItem(0)),
    };
    if (const auto path = ChooseFileToOpen(g_mainWindow, request))
        OpenChosenRom(*path);
}

void PlayRecentMovie(const std::string& path) {
    AddRecentMovie(path);
    if (RequireGame())
        StartMoviePlayback(path, true);
}

void RefreshToolWindows() {
    RefreshWatchValues();
    RamSearchFrameUpdate();
    RedrawToolWindows();
}

void OpenDroppedFile(const std::string& path) {
    switch (ClassifyDroppedFile(path)) {
    case DroppedFile::McmMovie:
        if (RequireGame()) {
            if (const auto converted = ConvertMcmToMc2(path, true))
                AddRecentMovie(*converted);
        }
        break;
    case DroppedFile::Movie:
        if (RequireGame())
            PlayMovie(path, true);
        break;
    case DroppedFile::State:
        State_LoadSlot(path);
        RefreshToolWindows();
        break;
    case DroppedFile::Script: OpenScriptWindowForFile(path); break;
    case DroppedFile::WatchList:
        OpenRamWatch();
        LoadWatchFile(path, true);
        break;
    case DroppedFile::Game: OpenRomFile(path); break;
    case DroppedFile::Ignored: break;
    }
}

void OpenStartupFiles(const CommandLine& line) {
    for (const std::string& rom : {line.bareRom, line.rom}) {
        if (!rom.empty())
            OpenRomFile(rom);
    }
    const bool playsMovie = !line.movie.empty() && g_app.gameLoaded;
    if (playsMovie) {
        PlayMovie(line.movie, line.readOnly);
        AutoLoadWatches();
    }
    if (line.loadState)
        PendingStateSlot = 0;
    g_pauseRequest = line.pause;
    if (!line.script.empty())
        OpenScriptWindowForFile(line.script);

    AutoloadRecentFiles(!line.bareRom.empty() || !line.rom.empty(), playsMovie,
                        !line.script.empty());
}
