/*
 * Plays a live game, lets an example script draw on the screen target and checks single pixels,
 * then compares the script libraries with their written reference. The first test reads the ship's
 * position from BaseRAM and fires the drawing callbacks by hand straight afterwards, so the
 * picture belongs to the position just read.
 */
#include "drawing/screen_target.h"
#include "pce/memory.h"
#include "support/canvas.h"
#include "support/running_game.h"
#include "support/script_console.h"

#include <gmock/gmock.h>

#include <sstream>

namespace {

TEST(ExampleScript, DrawsItsBoxWhereTheShipHasFlown) {
    constexpr uint8_t kRight = 0x20;
    RunningGame game("demo");
    game.Play(30);
    InitDrawTargets();
    Canvas canvas(*g_luaDrawTarget);
    ScriptConsole console;
    ASSERT_EQ(console.Run(VORBEL_SOURCE_DIR "/examples/hitbox.lua"), console.kStillRunning);

    const int startX = BaseRAM[0];
    game.Play(40, kRight);
    const int x = BaseRAM[0], y = BaseRAM[1];
    // The pixel at startX + 8 is later expected to be empty, which proves nothing unless the box
    // has moved clear of it.
    ASSERT_GT(x, startX + 16);
    DispatchScriptCallbacks(ScriptCallbackKind::AfterEmulation);
    DispatchScriptCallbacks(ScriptCallbackKind::AfterEmulationGui);

    EXPECT_EQ(console.events, "start ");
    EXPECT_GT(canvas.At(x + 8, y + 8).g, 0);
    EXPECT_EQ(canvas.At(startX + 8, y + 8).a, 0);
    int readOutPixels = 0;
    for (int column = 0; column < Canvas::kWidth; ++column)
        readOutPixels += canvas.At(column, 220).r == 255;
    EXPECT_GT(readOutPixels, 10);
}

TEST(ScriptReference, NamesEveryFunction) {
    Sandbox box;
    ScriptConsole console;
    const std::string output = console.Run(box.Write("list.lua", R"(
        for library in ("emu gui agg memory joypad input stylus movie savestate sound bit"):gmatch("%a+") do
          for name in pairs(_G[library]) do print(library .. "." .. name) end
        end)"));
    ASSERT_TRUE(output.ends_with(console.kFinished)) << output;

    const std::string reference = FileText(VORBEL_SOURCE_DIR "/docs/lua.md");
    // The names are followed by kFinished, which is cut off so that its words are not looked up as
    // functions.
    std::istringstream names(output.substr(0, output.size() - console.kFinished.size()));
    // The opening backtick and the closing mark keep a name from matching inside a longer one.
    for (std::string name; names >> name;)
        EXPECT_TRUE(reference.find('`' + name + '(') != std::string::npos ||
                    reference.find('`' + name + '`') != std::string::npos)
            << name;
}

} // namespace
