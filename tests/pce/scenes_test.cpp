// Whole programs on the whole console.

#include "pce/joyport.h"
#include "pce/memory.h"
#include "support/console.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Copies the visible rectangle row by row, so pixel (x, y) is at y * width + x. The mask drops the
// flags above the 24 colour bits, which leaves just what is seen.
std::vector<uint32_t> Picture(const Console& console) {
    std::vector<uint32_t> picture;
    const ScreenRect& rect = PCESystem.visibleRect;
    for (int y = rect.y; y < rect.y + rect.h; ++y)
        for (int x = rect.x; x < rect.x + rect.w; ++x)
            picture.push_back(console.pixels[y * kSurfaceWidth + x] & 0xFFFFFF);
    return picture;
}

TEST(Demo, TheShipFollowsThePadToMusic) {
    Console console;
    ASSERT_TRUE(console.Open(CartridgePath("demo")));
    console.RunFrames(10);
    // The program keeps the ship's position in its first two bytes of RAM.
    const int x = BaseRAM[0], y = BaseRAM[1];

    console.pads[0] = JoyBit::Right | JoyBit::Up | JoyBit::I;
    console.RunFrames(10);
    console.pads[0] = 0;
    // With the pad released the position stands still while the picture catches up with it. Ten
    // frames at two pixels each made the 20 checked below.
    console.RunFrames(3);
    EXPECT_EQ(BaseRAM[0], x + 20);
    EXPECT_EQ(BaseRAM[1], y - 20);

    // The tip of its nose is white, in row 7 and column 15 of the sprite.
    EXPECT_EQ(Picture(console)[(BaseRAM[1] + 7) * 256 + BaseRAM[0] + 15], 0xFCFCFCu);
    EXPECT_GT(std::ranges::max(console.samples), 500);
}

TEST(TextConsole, AProgramInCShowsWhatThePadHolds) {
    Console console;
    ASSERT_TRUE(console.Open(CartridgePath("text_console")));
    console.RunFrames(60);
    const auto idle = Picture(console);
    const auto pictureWith = [&](uint8_t pad) {
        console.pads[0] = pad;
        console.RunFrames(4);
        return Picture(console);
    };
    EXPECT_TRUE(pictureWith(JoyBit::Up) != idle);
    // Coming after Up, this also shows that the mark of a released button goes away.
    EXPECT_TRUE(pictureWith(JoyBit::Right) == idle);
}

class HeavyScene : public testing::TestWithParam<const char*> {};

TEST_P(HeavyScene, RunsOnFromAnyStateAsItDidBefore) {
    Console console;
    ASSERT_TRUE(console.Open(CartridgePath(GetParam())));
    console.RunFrames(30);
    for (int frame = 0; frame < 40; ++frame) {
        console.pads[0] = uint8_t(frame * 37);
        // The two frames from here are run straight, then again from the loaded state with a save
        // in between. Both must end in the same state and picture.
        const Bytes start = console.SaveState();
        console.RunFrames(2);
        const Bytes end = console.SaveState();
        const auto picture = Picture(console);

        ASSERT_TRUE(console.LoadState(start));
        ASSERT_TRUE(console.SaveState() == start) << frame;
        // Odd rounds skip drawing the first frame, which must not change the state. The second is
        // drawn, so the pictures can be compared.
        console.RunFrames(1, frame % 2 != 0);
        const Bytes next = console.SaveState();
        console.RunFrames(1);
        ASSERT_TRUE(console.SaveState() == end) << frame;
        ASSERT_TRUE(Picture(console) == picture) << frame;
        // Going on from the state after one frame moves the scene on by one frame a round, though
        // two were run.
        ASSERT_TRUE(console.LoadState(next));
    }
}

// The parameter names both the cartridge and the test, so it may hold just letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Chips, HeavyScene, testing::Values("heavy", "heavy_sgx"),
                         [](const auto& info) { return info.param; });

} // namespace
