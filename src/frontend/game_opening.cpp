#include "frontend/game_opening.h"

#include "app/game_loader.h"
#include "app/movie_engine.h"
#include "app/vorbel.h"
#include "frontend/recent_files.h"
#include "kelmaron/format.h"
#include "kelmaron/messages.h"
#include "kelmaron/paths.h"
#include "kelmaron/settings.h"

GameOpeningBindings g_gameOpening;

namespace {

std::string g_currentRomName;

bool NeedsSystemCard(const std::string& path) {
    return EndsWithNoCase(path, ".cue") || EndsWithNoCase(path, ".toc");
}

bool HasSystemCard() {
    const std::string bios = KLRN_SettingString("pce.cdbios");
    return !bios.empty() && bios != kBiosNotSet;
}

} // namespace

void CloseGame() {
    StopCurrentMovie();
    // First, so that a save that fails is told in a box: no picture is left to show it on.
    g_app.running = g_app.gameLoaded = false;
    KLRN_UnloadGame();
    g_currentRomName.clear();
}

void OpenRomFile(const std::string& path) {
    CloseGame();
    g_app.lagCounter = 0;
    EmuFrameCount = 0;

    // While a game counts as loaded, the loader's messages open no box of their own.
    KLRN_TakeLastError();
    g_app.gameLoaded = true;
    const bool loaded = KLRN_OpenGame(path) != nullptr;
    const std::string reason = KLRN_TakeLastError();
    g_app.running = g_app.gameLoaded = loaded;
    g_app.stopAfterFrame = false;

    if (loaded)
        g_currentRomName = StripExtension(GetFileBaseName(path));
    g_recentRoms.Add(path);
    g_gameOpening.gameChanged();
    if (!loaded)
        g_gameOpening.showError(Format("Could not open \"%s\".\n%s", path.c_str(), reason.c_str()));
}

void OpenChosenRom(const std::string& path) {
    if (NeedsSystemCard(path) && !HasSystemCard())
        KLRN_ShowMessage("specify your PCE CD bios");
    else
        OpenRomFile(path);
}

std::string GetRomName() {
    return g_currentRomName;
}

std::string WindowTitle() {
    return g_app.gameLoaded ? g_app.versionText + " " + g_currentRomName : g_app.versionText;
}
