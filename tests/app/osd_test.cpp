/*
 * Compares the drawn messages with a picture made from the expected lines, under a clock that the
 * tests move by hand.
 */
#include "app/osd.h"

#include "drawing/screen_target.h"
#include "support/canvas.h"

#include <gtest/gtest.h>

namespace {

struct Osd : testing::Test {
    Osd() {
        InitDrawTargets();
        g_osd = {.clock = [this] { return now; }};
    }
    ~Osd() override { g_osd = {}; }

    bool Shows(std::initializer_list<const char*> lines) {
        return canvas.Picture(OSD_DrawMessages) == canvas.Picture([&] {
            uint16_t y = 120;
            for (const char* line : lines) {
                OSD_DrawText(5, y, "%s", line);
                y += 16;
            }
        });
    }

    std::time_t now = 1000;
    Canvas canvas{*g_hudDrawTarget};
};

TEST_F(Osd, KeepsTheLastFourMessagesForTwoWholeSeconds) {
    for (int i = 1; i <= 4; ++i)
        OSD_AddMessage("Line %d", i);
    now++;
    OSD_AddMessage("%s", "100%s");
    now++;
    // The lines added at 1000 still show at 1002, but the fifth message has pushed out the first.
    EXPECT_TRUE(Shows({"Line 2", "Line 3", "Line 4", "100%s"}));
    EXPECT_FALSE(canvas.Blank());
    now++;
    // At 1003 the older lines are three seconds old and go, while the one from 1001 stays.
    EXPECT_TRUE(Shows({"100%s"}));
    now++;
    EXPECT_TRUE(Shows({}));
}

TEST_F(Osd, CutsLongText) {
    OSD_AddMessage("%2000s", "");
    EXPECT_EQ(g_osd.messages.back().text.size(), 1023u);
}

} // namespace
