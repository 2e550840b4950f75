/*
 * Checks how an argument list becomes a CommandLine and how a dropped path is sorted into a
 * DroppedFile kind. The command line cases go through Parse and compare the fields of its result,
 * including those that no argument set, so defaults are tested along with values. No state is
 * shared between the tests.
 */
#include "frontend/command_line.h"

#include "frontend/dropped_file.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

CommandLine Parse(const std::vector<std::string>& arguments) {
    return ParseCommandLine(arguments);
}

TEST(CommandLine, TakesEverySwitch) {
    const CommandLine line =
        Parse({"/a.pce", "-cfg", "x", "-rom", "/b.pce", "-play", "/my run.mc2", "-readwrite", "0",
               "-loadstate", "7", "-lua", "bot.lua", "-pause", "1"});
    EXPECT_EQ(line.bareRom, "/a.pce");
    EXPECT_EQ(line.rom, "/b.pce");
    EXPECT_EQ(line.movie, "/my run.mc2");
    // A relative script path comes back joined to the current directory, while the absolute
    // /bot.lua further down comes back unchanged.
    EXPECT_EQ(line.script, std::filesystem::current_path() / "bot.lua");
    EXPECT_FALSE(line.readOnly);
    EXPECT_TRUE(line.loadState);
    EXPECT_TRUE(line.pause);
}

TEST(CommandLine, SwitchesAreWholeArgumentsWithAValue) {
    const CommandLine inPath = Parse({"/my-roms/-play/a.pce", "other", "-pause"});
    EXPECT_EQ(inPath.bareRom, "/my-roms/-play/a.pce");
    EXPECT_EQ(inPath.rom, "");
    EXPECT_EQ(inPath.movie, "");
    EXPECT_FALSE(inPath.pause);

    // A switch takes the next argument as its value even if that looks like a switch, so
    // -readwrite turns pause on. It is then used up, and read-only stays at its default of true.
    const CommandLine noBare = Parse({"-pause", "-readwrite"});
    EXPECT_EQ(noBare.bareRom, "");
    EXPECT_TRUE(noBare.pause);
    EXPECT_TRUE(noBare.readOnly);
    EXPECT_EQ(Parse({}).bareRom, "");
}

TEST(CommandLine, AValueMayBeJoinedToItsSwitchByAnyOneCharacter) {
    // A joined switch does not reach for the next argument: "-rom=" gives an empty path although
    // /b.pce follows. In "-roms" the s counts as the joining character, which leaves an empty
    // value.
    const std::pair<std::vector<std::string>, std::string> roms[] = {
        {{"-rom=/a.pce"}, "/a.pce"},
        {{"-rom:/a.pce", "/b.pce"}, "/a.pce"},
        {{"-rom_/a.pce"}, "/a.pce"},
        {{"-rom=", "/b.pce"}, ""},
        {{"-roms"}, ""},
        {{"-rom", "/b.pce"}, "/b.pce"},
        {{"/my-rom=/a.pce"}, ""},
    };
    for (const auto& [arguments, rom] : roms)
        EXPECT_EQ(Parse(arguments).rom, rom) << arguments[0];

    const CommandLine joined =
        Parse({"-lua:/bot.lua", "-play=/my run.mc2", "-readwrite=0", "-loadstate=1", "-pause=1"});
    EXPECT_EQ(joined.bareRom, "");
    EXPECT_EQ(joined.script, "/bot.lua");
    EXPECT_EQ(joined.movie, "/my run.mc2");
    EXPECT_FALSE(joined.readOnly);
    EXPECT_TRUE(joined.loadState);
    EXPECT_TRUE(joined.pause);

    // An empty value leaves the default in place. In "-pause1" the 1 is the joining character and
    // not the value, so pause stays off.
    const CommandLine emptyValues = Parse({"-readwrite=", "-loadstate:", "-pause1"});
    EXPECT_TRUE(emptyValues.readOnly);
    EXPECT_FALSE(emptyValues.loadState);
    EXPECT_FALSE(emptyValues.pause);
}

TEST(DroppedFile, TheEndingDecides) {
    using enum DroppedFile;
    // Case matters, so run.MCM falls through to Game as other unknown endings do, yet game.ncx is
    // ignored. Dots in directory names have no say.
    const std::pair<const char*, DroppedFile> cases[] = {
        {"/a/run.mcm", McmMovie},  {"/a/run.MCM", Game},     {"/a/run.mc2", Movie},
        {"/a.nc/game.nc3", State}, {"/a/game.ncx", Ignored}, {"/a/game.nc3mov", Ignored},
        {"/a.nc1/game.pce", Game}, {"/a.nc1/game", Game},    {"/a.lua/b.lua", Script},
        {"/a.lua/game.pce", Game}, {"/a/b.wch", WatchList},  {"", Game},
    };
    for (const auto& [path, kind] : cases)
        EXPECT_EQ(ClassifyDroppedFile(path), kind) << path;
}

} // namespace
