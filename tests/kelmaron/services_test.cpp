/*
 * Covers services shared by the rest of the program: indented logging, splitting and building file
 * names, settings and screen snapshots. They work together through globals such as the game's
 * name, the active system and the ini path, so the fixture sets up a game and a system with a
 * known digest. A few tests change further globals and put them back at their end.
 */
#include "kelmaron/file_names.h"
#include "kelmaron/ini_file.h"
#include "kelmaron/snapshot.h"
#include "support/sandbox.h"

#include <gmock/gmock.h>
#include <zlib.h>

using namespace std::string_literals;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

struct Services : testing::Test {
    Services() {
        system.md5 = Md5Of(AsBytes("abc"));
        ActiveSystem = &system;
        KLRN_SplitGamePath("D:\\roms.d/my.game.pce");
    }
    ~Services() override { ActiveSystem = nullptr; }

    Sandbox box;
    KLRNSystem system{};
};

TEST_F(Services, IndentsTheLinesOfTheFormatOnly) {
    KLRN_Print("Loading\n\n");
    {
        // Each indent adds one space to the lines of the format. The line break that arrives
        // inside the argument is left alone, so d isn't indented.
        const ScopedIndent one, two;
        KLRN_Print("a\nb %s\n", "c\nd");
    }
    KLRN_Print("e");
    EXPECT_EQ(box.log, "Loading\n\n  a\n  b c\nd\ne");
}

TEST_F(Services, AGamePathSplitsAtEitherSeparatorAndAtTheNamesLastDot) {
    // Dots in folder names don't count, and neither does a dot that begins the name. A trailing
    // dot is an extension of its own, and a path without a separator lies in the current folder.
    const struct {
        const char* path;
        const char* folder;
        const char* base;
        const char* extension;
    } cases[] = {
        {"C:\\a.b\\file", "C:\\a.b", "file", ""},
        {"cdrom", ".", "cdrom", ""},
        {"/roms\\x/my.game.pce", "/roms\\x", "my.game", ".pce"},
        {"d/.hidden", "d", ".hidden", ""},
        {"d/trailing.", "d", "trailing", "."},
    };
    for (const auto& [path, folder, base, extension] : cases) {
        KLRN_SplitGamePath(path);
        EXPECT_EQ(GameDir, folder) << path;
        EXPECT_EQ(GameBaseName, base) << path;
        EXPECT_EQ(GameExtension, extension) << path;
    }
}

TEST_F(Services, StateNamesCarryTheDigestAndTheMovie) {
    const std::string digest = "900150983cd24fb0d6963f7d28e17f72"; // RFC 1321
    EXPECT_EQ(KLRN_BuildFileName(FileKind::State, 3), box.Path("my.game." + digest + ".nc3"));
    // An existing file without the digest in its name takes precedence over the longer name.
    const std::string plain = box.Write("my.game.nc3", "");
    EXPECT_EQ(KLRN_BuildFileName(FileKind::State, 3), plain);

    g_activeMovieName = [] { return "run1"; };
    // The plain file still exists, but a state made during a movie doesn't fall back to it.
    EXPECT_EQ(KLRN_BuildFileName(FileKind::State, 3), box.Path("my.game." + digest + ".run1.nc3"));
    EXPECT_EQ(KLRN_BuildFileName(FileKind::SaveRam, 0, "sav"),
              box.Path("my.game." + digest + ".sav"));
    g_activeMovieName = [] { return std::nullopt; };
}

TEST_F(Services, TheIniFileKeepsWhatItDoesNotKnow) {
    EXPECT_EQ(KLRN_SettingString("pce.cdbios"), "pce.cdbios PATH NOT SET");
    box.Write("vorbel.ini",
              "[sound]\r\npce.adpcmvolume=150%\r\npce.cddavolume=loud\r\n[Own]\r\nA b=C:\\x\r\n"
              "Empty=\r\n");
    LoadSoundVolumes();
    // Reading stops at the first character that isn't a digit, so 150% is 150 and a word is 0. A
    // key that is absent gets its default, here 100.
    EXPECT_EQ(KLRN_SettingInt("pce.adpcmvolume"), 150);
    EXPECT_EQ(KLRN_SettingInt("pce.cddavolume"), 0);
    EXPECT_EQ(KLRN_SettingInt("pce.cdpsgvolume"), 100);
    EXPECT_EQ(ReadIniInt("Own", "Empty", 7), 0) << "a key that is there is read, if only as 0";

    SaveSoundVolumes();
    // The line break must not let a value smuggle in a second key: only card is read back, and
    // Muted stays unset.
    WriteIniString("Main", "Bios", "card\nMuted=1");
    EXPECT_THAT(FileText(IniFilePath), HasSubstr("pce.adpcmvolume=150\n"));
    EXPECT_THAT(FileText(IniFilePath), HasSubstr("A b=C:\\x\n"));
    EXPECT_EQ(KLRN_SettingString("pce.cdbios"), "card");
    EXPECT_EQ(ReadIniInt("Main", "Muted", 0), 0);

    IniFilePath = box.Path("missing/vorbel.ini");
    WriteIniBool("Main", "Muted", true);
    EXPECT_THAT(box.shown, ElementsAre(HasSubstr("Settings not saved.")));
    // The path now leads to no file, so the volumes return to their defaults for later tests.
    LoadSoundVolumes();
}

TEST_F(Services, SnapshotsAreNumberedAndHoldTheVisiblePixels) {
    // The system has no surface yet, so this attempt fails, and it must not use up a number.
    KLRN_SaveSnapshot();
    std::vector<uint32_t> surface(kSurfaceWidth * kSurfaceHeight);
    // This is the top left visible pixel and the one below is the bottom right. The low byte is
    // red, so they come out as 1, 2, 3 and 4, 5, 6.
    surface[4 * kSurfaceWidth + 16] = 0x07030201;
    surface[5 * kSurfaceWidth + 17] = 0x00060504;
    system.fb = surface.data();
    system.visibleRect = {16, 4, 2, 2};
    box.Write("my.game.txt", "41\n");
    KLRN_SaveSnapshot();
    EXPECT_THAT(box.shown,
                ElementsAre("Error saving screen snapshot.", "Screen snapshot 41 saved."));
    EXPECT_EQ(FileText(box.Path("my.game.txt")), "42\n");

    const std::string png = FileText(box.Path("my.game-41.png"));
    // The s suffix keeps the zero bytes, at the first of which a plain literal would end.
    EXPECT_TRUE(png.starts_with("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\0\2\0\0\0\2\x08\2\0\0\0"s));
    EXPECT_TRUE(png.ends_with("IEND\xAE\x42\x60\x82"));
    const ByteView packed = AsBytes(png).subspan(png.find("IDAT") + 4);
    // Two rows, each with a filter byte of 0 and two pixels of three bytes, make 14.
    Bytes rows(14);
    uLongf size = rows.size();
    ASSERT_EQ(uncompress(rows.data(), &size, packed.data(), packed.size()), Z_OK);
    EXPECT_THAT(rows, ElementsAre(0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 4, 5, 6));
}

} // namespace
