/*
 * Runs short scripts in context 1 and checks what the drawing and message functions make of their
 * arguments. The fixture's callbacks collect printed text and the last popup, while Canvas
 * captures pixels. Drawing is mostly judged by comparing a scripted picture with one made by
 * direct calls on the same target.
 */
#include "app/osd.h"
#include "drawing/screen_target.h"
#include "script/script_host.h"
#include "support/canvas.h"
#include "support/sandbox.h"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;

struct GuiLibrary : testing::Test {
    GuiLibrary() {
        InitDrawTargets();
        CreateScriptContext(1, {.printFn = [this](const std::string& text) { output += text; },
                                .popupFn =
                                    [this](const ScriptPopup& shown) {
                                        popup = shown;
                                        // The answer is Retry whichever buttons were asked for, so
                                        // a script that prints "retry" must have got it from here.
                                        return PopupAnswer::Retry;
                                    }});
    }
    // The callbacks hold this, so the context has to go before the members they write to; a
    // destructor's body runs ahead of the members' own destruction.
    ~GuiLibrary() override { DestroyScriptContext(1); }

    // The first line that the code prints.
    std::string Run(const std::string& code) {
        output.clear();
        StartScript(1, sandbox.Write("gui.lua", code));
        // Without a '\r' the search gives npos and the whole output is returned, which is empty
        // for a silent script.
        return output.substr(0, output.find('\r'));
    }

    Sandbox sandbox;
    AggDrawTarget& target = *g_luaDrawTarget;
    Canvas canvas{target};
    std::string output;
    ScriptPopup popup;
};

TEST_F(GuiLibrary, ParsesColors) {
    // Missing hex digits count as zero, except that a wholly missing alpha is 255: '#1234567' ends
    // in 7, read as 0x70 = 112. Table entries are clamped, 300 to 255 and -3 to 0, and keys that
    // name no channel are ignored. Text that is no colour, such as '255', gives four zeros.
    const std::pair<std::string, const char*> cases[] = {
        {"'#FF8000'", "255 128 0 255"},
        {"'#FF800080'", "255 128 0 128"},
        {"'#1234567'", "18 52 86 112"},
        {"'#'", "0 0 0 255"},
        {"'Teal'", "0 255 127 255"},
        {"0xFF020304", "255 2 3 4"},
        {"'255'", "0 0 0 0"},
        {"{r=10, Blue=300, [''] = 9, [5] = 9}", "10 0 255 255"},
        {"{1, 2, -3, 4}", "1 2 0 4"},
        {"true", "0 0 0 0"},
        {"", "0 0 0 0"},
    };
    for (const auto& [color, expected] : cases)
        EXPECT_EQ(Run("print(gui.parsecolor(" + color + "))"), expected) << color;

    // Each bound leaves about an eighth of the range, so 500 evenly spread draws practically
    // cannot miss either end. A failed assert prints an error instead of the expected line.
    EXPECT_EQ(Run(R"(local low, high = 255, 0
                     for i = 1, 500 do
                         local r, g, b, a = gui.parsecolor('RANDOM')
                         assert(a == 255)
                         low, high = math.min(low, b), math.max(high, b)
                     end
                     print(low < 32, high > 224))"),
              "true true");
}

TEST_F(GuiLibrary, PopupsFallBackToTheirDefaults) {
    const auto shows = [&](const char* title, PopupButtons buttons, PopupIcon icon) {
        return popup.title == title && popup.buttons == buttons && popup.icon == icon;
    };
    // An unknown icon name falls back to the function's own default, and gui.popup and input.popup
    // differ in theirs. The title follows the icon when none is given, as the last case shows.
    EXPECT_EQ(Run("print(gui.popup('hi', 'bogus'))"), "retry");
    EXPECT_EQ(popup.text, "hi\r\n");
    EXPECT_TRUE(shows("Notice", PopupButtons::Ok, PopupIcon::Information));
    Run("input.popup('Quit?', {}, 'bogus')");
    EXPECT_TRUE(shows("Question", PopupButtons::YesNo, PopupIcon::Question));
    Run("input.popup(1, 'OKCancel', 'Error')");
    EXPECT_TRUE(shows("Error", PopupButtons::OkCancel, PopupIcon::Error));
}

TEST_F(GuiLibrary, TextIsData) {
    Run("emu.message('100%s', 'done')");
    EXPECT_EQ(g_osd.messages.back().text, "100%s done\r\n");
    // OSD_DrawText takes a format, so its percent signs are doubled to draw the same "%n%s" that
    // the script passes plainly.
    EXPECT_TRUE(canvas.Picture([&] { Run("agg.noLine() gui.text(3, 20, '%n%s')"); }) ==
                canvas.Picture([&] { OSD_DrawText(3, 20, "%%n%%s"); }));
}

TEST_F(GuiLibrary, ShapesTakeWholeNumbers) {
    // The fractions 2.4, 1.3 and 10.2 lie below a half, so the test accepts rounding as well as
    // cutting off. The number 42 is drawn as text.
    const auto scripted = canvas.Picture([&] {
        Run(R"(agg.fillColor(1, 2, 3, 200) agg.lineColor(255, 0, 0, 255) agg.lineWidth(2.4)
               agg.star(50, 60, 10, 30, 1.3, 5) agg.curve(0, 0, 90, 10.2, 20, 200)
               agg.setFont('gse5x7') agg.text(100, 100, 42))");
    });
    EXPECT_TRUE(scripted == canvas.Picture([&] {
        target.fillColor({1, 2, 3, 200});
        target.lineColor({255, 0, 0, 255});
        target.lineWidth(2);
        target.star(50, 60, 10, 30, 1, 5);
        target.quadBezier(0, 0, 90, 10, 20, 200);
        target.setFont("gse5x7");
        target.textOutlined(100, 100, "42");
    }));
}

TEST_F(GuiLibrary, BadArgumentsDrawNothing) {
    EXPECT_THAT(Run("agg.rectangle(1, 'x', 50)"), HasSubstr("bad argument #2"));
    // Each pixel lies just outside the 256 by 232 picture or has no usable coordinate: 2^32 would
    // wrap to column 0 if cut to 32 bits, and 0/0 is NaN.
    Run("agg.pixel(-1, 5) agg.pixel(256, 5) agg.pixel(5, 232) agg.pixel(2^32, 5) agg.pixel(0/0, "
        "5)");
    EXPECT_TRUE(canvas.Blank());

    // The last valid corner does get drawn, so the blank canvas above is not due to a pixel
    // function that never works.
    Run("agg.lineColor(255, 1, 2, 3) agg.pixel(255, 231)");
    EXPECT_EQ(canvas.At(255, 231), (Color{255, 1, 2, 3}));
}

} // namespace
