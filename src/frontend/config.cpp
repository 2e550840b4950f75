/*
 * Moves the front end's settings between the ini file and the globals that hold them. Loading is
 * split around the creation of the window and the sound driver, while SaveConfig writes both
 * halves in one go. HUD switches are left out there, because ToggleHudSwitch stores each change
 * itself.
 */
#include "frontend/config.h"

#include "app/vorbel.h"
#include "frontend/recent_files.h"
#include "frontend/sound_driver.h"
#include "kelmaron/ini_file.h"
#include "kelmaron/settings.h"
#include "tools/ram_watch.h"

namespace {

// Loading and saving both walk this table, so a list entered here is kept across runs.
constexpr RecentFileMenu* kRecentLists[] = {&g_recentRoms, &g_recentMovies, &g_recentScripts};

} // namespace

void LoadWindowConfig() {
    IniBatch batch;
    LoadSoundVolumes();
    g_app.aspect43 = ReadIniInt("Video", "aspectratio", 0) != 0;
    g_app.windowScale = ReadIniInt("Video", "vorbel.windowSize", 1);
    g_mainWindowX = ReadIniInt("Main", "WndX", 0);
    g_mainWindowY = ReadIniInt("Main", "WndY", 0);
}

void LoadDisplayConfig() {
    IniBatch batch;
    for (const HudSwitch& item : kHudSwitches)
        item.shown = ReadIniInt("Display", item.iniKey, 0) != 0;
    // Mute acts on the driver itself, so g_soundDriver must already exist.
    if (ReadIniInt("Main", "Muted", 0) != 0)
        g_soundDriver->Mute();
    LoadWatchSettings();
    for (RecentFileMenu* list : kRecentLists)
        list->Load("General");
}

void SaveConfig() {
    IniBatch batch;
    SaveSoundVolumes();
    WriteIniBool("Video", "aspectratio", g_app.aspect43);
    WriteIniInt("Video", "vorbel.windowSize", g_app.windowScale);
    WriteIniBool("Main", "Muted", g_soundDriver->Muted());
    WriteIniInt("Main", "WndX", g_mainWindowX);
    WriteIniInt("Main", "WndY", g_mainWindowY);
    SaveWatchSettings();
    for (const RecentFileMenu* list : kRecentLists)
        list->Save("General");
}

void ToggleHudSwitch(const HudSwitch& item) {
    item.shown = !item.shown;
    WriteIniBool("Display", item.iniKey, item.shown);
}
