/*
 * Covers the way from an emulated surface to the picture shown: converting pixels, choosing the
 * window's size, and drawing the overlay on top. The first two are tested as plain functions on
 * small inputs. The fixture supplies a black surface and a system whose visible rectangle sets the
 * frame's size, and catches each picture through the presenter's callback. Since the surface,
 * system and callbacks are reached through globals, the destructor has to clear them.
 */
#include "frontend/presenter.h"

#include "app/frame.h"
#include "app/osd.h"
#include "app/state_slots.h"
#include "drawing/screen_target.h"
#include "frontend/hud.h"
#include "support/sandbox.h"

#include <gmock/gmock.h>

namespace {

constexpr uint32_t kBlack = 0xFF000000;

TEST(ConvertFrame, StretchesEachLineToTheFramesWidth) {
    std::vector<uint32_t> surface(kSurfaceWidth * 3);
    // The surface has red in its low byte, and the top byte isn't colour. Converting moves red up
    // to bits 16 to 23 and sets the top byte to FF, so 0x07000011 becomes 0xFF110000.
    const uint32_t narrow[] = {0x07000011, 0x00002200}; // flags and red; green
    const uint32_t wide[] = {0x010000, 0x020000, 0x030000, 0x040000};
    std::ranges::copy(narrow, &surface[kSurfaceWidth + 8]);
    std::ranges::copy(wide, &surface[2 * kSurfaceWidth]);
    // The rectangles are indexed by surface row. Row 1 has two pixels from x 8, each of which is
    // doubled to fill a width of 4; row 2 already has four.
    ScreenRect lines[] = {{}, {8, 1, 2, 1}, {0, 2, 4, 1}};
    const FrameRequest frame{surface.data(), lines};

    std::vector<uint32_t> pixels(8);
    ConvertFrame(frame, {0, 1, 4, 2}, pixels);
    EXPECT_THAT(pixels, testing::ElementsAre(0xFF110000, 0xFF110000, 0xFF002200, 0xFF002200,
                                             0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004));
    // With -1 here the row's own rectangle no longer applies, so the first pixel comes from x 0,
    // which is black, and not from x 8.
    lines[0].w = -1;
    ConvertFrame(frame, {0, 1, 4, 2}, pixels);
    EXPECT_EQ(pixels[0], kBlack);
}

TEST(ScaledClientSize, FollowsScaleAndAspect) {
    // Except for scale 0, which keeps the frame's own size, the height is based on 232 lines even
    // though the frame has 224. With the 4:3 aspect the width is 232 * 4 / 3, cut to 309, before
    // it is scaled: at one and a half that gives 463, not 464.
    const struct {
        int scale;
        bool aspect43;
        ClientSize size;
    } cases[] = {
        {2, false, {640, 464}},     {1, true, {309, 232}},  {65535, true, {463, 348}},
        {65534, false, {800, 580}}, {0, false, {320, 224}}, {-7, false, {320, 232}},
    };
    g_app.frameWidth = 320;
    g_app.frameHeight = 224;
    for (const auto& [scale, aspect43, size] : cases) {
        g_app.windowScale = scale;
        g_app.aspect43 = aspect43;
        EXPECT_EQ(ScaledClientSize(), size) << scale;
    }
}

// Presents a black frame, so that whatever else is in the picture is overlay.
class Presenter : public testing::Test {
protected:
    Presenter() {
        g_app = {.running = true, .gameLoaded = true};
        system.visibleRect = {0, 4, 256, 232};
        ActiveSystem = &system;
        g_frameRequest = {surface.data()};
        InitDrawTargets();
        OSD_Init();
        g_presenter.show = [this](const Picture& shown) { picture = shown; };
    }
    ~Presenter() override {
        g_presenter = {};
        g_frameRequest = {};
        ActiveSystem = nullptr;
        for (const HudSwitch& item : kHudSwitches)
            item.shown = false;
    }

    uint32_t At(int x, int y) const { return picture.pixels[y * picture.width + x]; }
    bool Inked(int top, int bottom) const {
        const auto rows =
            picture.pixels.subspan(top * picture.width, (bottom - top) * picture.width);
        // The alpha bits are masked out, so only colour counts as ink.
        return std::ranges::any_of(rows, [](uint32_t pixel) { return (pixel | kBlack) != kBlack; });
    }

    Sandbox sandbox;
    KLRNSystem system{};
    std::vector<uint32_t> surface = std::vector<uint32_t>(kSurfaceWidth * kSurfaceHeight);
    Picture picture;
};

TEST_F(Presenter, TheOverlayHasTheGeometryOfItsOwnFrame) {
    int resizes = 0;
    g_presenter.widthChanged = [&] { ++resizes; };
    g_presenter.drawScripts = [] {
        g_hudDrawTarget->noLine();
        g_hudDrawTarget->fillColorRgba(255, 0, 0, 255);
        g_hudDrawTarget->rectangle(10, 100, 14, 104);
    };
    for (int width : {256, 320, 320}) {
        system.visibleRect.w = width;
        PresentFrame();
        EXPECT_EQ(picture.width, width);
        // The same spot must be red at each width; an overlay laid out for the previous width
        // would put it elsewhere.
        EXPECT_EQ(At(12, 102), 0xFFFF0000) << width;
    }
    // Only the step from 256 to 320 is reported, not the repeated 320.
    EXPECT_EQ(resizes, 1);
}

TEST_F(Presenter, ASkippedFrameIsShownOnlyOncePaused) {
    g_frameRequest.skip = true;
    PresentFrame();
    EXPECT_TRUE(picture.pixels.empty());
    g_app.running = false;
    PresentFrame();
    EXPECT_FALSE(picture.pixels.empty());
}

TEST_F(Presenter, EachHudItemHasItsOwnRow) {
    g_app.portBytes[0] = 1;
    for (int shown = 0; shown < 3; ++shown) {
        kHudSwitches[shown].shown = true;
        PresentFrame();
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(Inked(10 + 20 * row, 20 + 20 * row), row == shown) << shown << row;
        kHudSwitches[shown].shown = false;
    }
}

TEST_F(Presenter, TheSlotStripAppearsOnAChangeAndFadesOut) {
    g_showStateSlots = true;
    CurrentStateSlot = 3;
    PresentFrame();
    PresentFrame();
    EXPECT_NE(At(90, 197), kBlack) << "slot 3 is taller";
    EXPECT_EQ(At(66, 197), kBlack);
    // The strip is still visible 102 frames after the change and has gone by frame 129.
    for (int frame = 0; frame < 100; ++frame)
        PresentFrame();
    EXPECT_TRUE(Inked(190, 232));
    for (int frame = 0; frame < 27; ++frame)
        PresentFrame();
    EXPECT_FALSE(Inked(190, 232));
    // The slot is a global that the fixture doesn't restore.
    CurrentStateSlot = 0;
}

} // namespace
