/*
 * Checks the recent file list and the round trip of settings through vorbel.ini. The config tests
 * make a Sandbox before they load anything, then read and change the program's global settings and
 * compare the text that is written back.
 */
#include "frontend/config.h"

#include "app/vorbel.h"
#include "frontend/recent_files.h"
#include "frontend/sound_driver.h"
#include "support/sandbox.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

TEST(RecentFiles, KeepsTheLastEightWithoutRepeats) {
    RecentFileMenu list("ROM");
    for (const char* path : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "5"})
        list.Add(path);
    // The loop leaves 5 9 8 7 6 4 3 2, so index 2 is "8", which moves to the front without pushing
    // anything out.
    list.Add(list.Paths()[2]);
    EXPECT_THAT(list.Paths(), ElementsAre("8", "5", "9", "7", "6", "4", "3", "2"));
    EXPECT_EQ(list.GetItem(8), "");
}

TEST(Config, DefaultsWithoutAFile) {
    Sandbox sandbox;
    LoadWindowConfig();
    EXPECT_FALSE(g_app.aspect43);
    EXPECT_EQ(g_app.windowScale, 1);
}

TEST(Config, IsReadAndWrittenUnderItsKeys) {
    Sandbox sandbox;
    // Two values come back changed: aspectratio=2 is read as a plain on and saved as 1, and the
    // empty first ROM entry closes up, so b.pce moves from 2 to 1.
    const std::string ini = sandbox.Write(
        "vorbel.ini", "[Video]\naspectratio=2\nvorbel.windowSize=3\n"
                      "[Main]\nMuted=1\nWndX=-20\nWndY=40\nBios=card.pce\n"
                      "[Display]\nDisplay Lag Counter=1\n"
                      "[General]\nRecent ROM 1=\nRecent ROM 2=b.pce\nLuaAutoload=1\n");
    LoadWindowConfig();
    LoadDisplayConfig();
    EXPECT_TRUE(g_soundDriver->Muted());
    EXPECT_TRUE(g_showLagCounter);
    EXPECT_FALSE(g_showFrameCounter);
    EXPECT_TRUE(g_recentScripts.Autoload());

    // The toggle writes its key at once, before SaveConfig is called.
    ToggleHudSwitch(kHudSwitches[1]);
    EXPECT_THAT(FileText(ini), HasSubstr("Display Input=1"));

    g_mainWindowY = 41;
    g_soundDriver->ToggleMute();
    SaveConfig();
    for (const char* line :
         {"aspectratio=1", "vorbel.windowSize=3", "Muted=0", "WndX=-20", "WndY=41", "Bios=card.pce",
          "Recent ROM 1=b.pce", "Recent Movie 8=", "LuaAutoload=1", "pce.cddavolume=100"})
        EXPECT_THAT(FileText(ini), HasSubstr(line));
    // These globals outlive the test, so they are put back for the tests that follow.
    g_showLagCounter = g_showInputDisplay = false;
}

} // namespace
