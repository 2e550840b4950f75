/*
 * Draws shapes and text through Agg2D into a canvas and checks single pixels, many of them just
 * inside or just outside the edge that a rule sets. The fixture gives each test a freshly attached
 * canvas, whose starting style is a white fill and a black line one pixel wide. Where only the
 * coordinate mapping matters, the tests ask worldToScreenPoint instead of drawing.
 */
#include "drawing/agg2d.h"

#include "support/canvas.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

constexpr Color kNothing{};
constexpr Color kBlack{0, 0, 0, 255};
constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kRed{255, 0, 0, 255};
constexpr Color kGreen{0, 255, 0, 255};
constexpr Color kBlue{0, 0, 255, 255};

struct Drawing : testing::Test {
    // The channel with the largest difference decides.
    void ExpectNear(int x, int y, Color expected, int tolerance = 1) {
        const Color c = canvas.At(x, y);
        const int error = std::max({std::abs(c.r - expected.r), std::abs(c.g - expected.g),
                                    std::abs(c.b - expected.b), std::abs(c.a - expected.a)});
        EXPECT_LE(error, tolerance) << testing::PrintToString(c) << " at " << x << "," << y;
    }

    void ExpectMaps(double x, double y, double screenX, double screenY) {
        target.worldToScreenPoint(x, y);
        EXPECT_NEAR(x, screenX, 1e-9);
        EXPECT_NEAR(y, screenY, 1e-9);
    }

    Agg2D target{nullptr, 0, 0, 0};
    Canvas canvas{target};
};

TEST_F(Drawing, AttachResetsTheStyleButKeepsTheUserMatrix) {
    target.fillColor(kRed);
    target.lineWidth(9);
    target.setBlendMode(BlendMode::Clear);
    target.setMasterAlpha(0.1);
    target.setClipBox(0, 0, 1, 1);
    target.translate(100, 0);
    canvas.Attach();

    // This lands at 10, not at 110: the translation is kept, but drawing does not use it until the
    // matrix is next changed. The move by 1 below then brings back the 100 as well.
    target.rectangle(10.5, 10.5, 20.5, 20.5);
    EXPECT_EQ(canvas.At(9, 15), kNothing);
    EXPECT_EQ(canvas.At(10, 15), kBlack);
    EXPECT_EQ(canvas.At(11, 15), kWhite);
    target.translate(0, 1);
    ExpectMaps(0, 0, 100, 1);
}

TEST_F(Drawing, ClipBoxIsInclusiveAndCanHideEverything) {
    target.setClipBox(300, 300, 400, 400);
    target.rectangle(-5, -5, 500, 500);
    target.text(0, 0, "Hidden");
    target.clearClipBoxColor(kRed);
    EXPECT_TRUE(canvas.Blank());

    // The corners may come in either order, and both edges belong to the box: 20 is inside, 21 is
    // not.
    target.setClipBox(20, 20, 10, 10);
    target.rectangle(0, 0, 100, 100);
    EXPECT_EQ(canvas.At(20, 20), kWhite);
    EXPECT_EQ(canvas.At(21, 20), kNothing);
    // Only the low eight bits of a component count: 0x1FF and -1 become 255, 0x100 becomes 0.
    target.clearClipBoxRgba(0x1FF, 0, 0x100, -1);
    EXPECT_EQ(canvas.At(10, 10), kRed);
    EXPECT_EQ(canvas.At(10, 9), kNothing);
    // The coordinate is cut to a whole pixel first, so 20.9 still counts as 20.
    EXPECT_TRUE(target.pointInClipBox(20.9, 10));
    EXPECT_FALSE(target.pointInClipBox(21, 10));
}

TEST_F(Drawing, OnlyTextAndRoundedRectanglesMakeItDirty) {
    target.rectangle(0, 0, 9, 9);
    target.clearIfDirty();
    EXPECT_FALSE(canvas.Blank());
    target.roundedRect(0, 0, 9, 9, 2);
    target.clearIfDirty();
    EXPECT_TRUE(canvas.Blank() && target.clean);
    target.text(0, 0, "");
    EXPECT_FALSE(target.clean);
}

TEST_F(Drawing, BlendModesHaveTheirNumbers) {
    // Worked by hand for a source of (1, 0.2, 0) over (0.4, 0.8, 0.2), both opaque.
    const std::pair<int, Color> cases[] = {
        {0, kNothing},
        {2, {102, 204, 51, 255}},
        {11, kNothing},
        {12, {255, 255, 51, 255}},
        {13, {0, 153, 51, 255}},
        {14, {102, 41, 0, 255}},
        {17, {102, 51, 0, 255}},
        {23, {153, 153, 51, 255}},
        {24, {153, 173, 51, 255}},
        {25, {77, 158, 128, 255}},
        {26, {153, 51, 204, 255}},
        {27, {153, 10, 0, 255}},
        {28, {255, 51, 0, 255}},
    };
    target.fillColorRgba(255, 51, 0, 255);
    for (const auto& [mode, expected] : cases) {
        SCOPED_TRACE(mode);
        target.clearAllRgba(102, 204, 51, 255);
        target.setBlendMode(mode);
        // An unknown number is ignored, and the mode set before it stays in force.
        target.setBlendMode(29);
        target.rectangle(0, 0, 10, 10);
        // Mode 12 adds, for example: 102 + 255 stops at 255, 204 + 51 is 255 and 51 + 0 is 51.
        // Pixel 5, 5 lies clear of the outline.
        ExpectNear(5, 5, expected);
    }
}

TEST_F(Drawing, GradientsStayWhereTheyWereSet) {
    target.noLine();
    // The profile of 0.5 confines the blend to the middle half, about 75 to 125, with plain colour
    // on both sides. The translation that follows must not move it; moved by 30, it would still be
    // red at 100.
    target.setFillLinearGradient(0, 50, 0, 150, kRed, kBlue, 0.5);
    target.translate(0, 30);
    target.rectangle(0, -30, 10, 200);
    EXPECT_EQ(canvas.At(5, 72), kRed);
    ExpectNear(5, 100, {125, 0, 130, 255}, 4);
    EXPECT_EQ(canvas.At(5, 127), kBlue);

    target.setFillRadialGradient3(0, 0, 5, kRed, kGreen, kBlue);
    // Keeps the three colours and replaces the centre and radius. The translation set above
    // applies here, so the centre falls at 100.5, 100.5. A pixel 20 out is at half the radius and
    // green; one 45 out is beyond it and stays blue.
    target.moveFillRadialGradient(100.5, 70.5, 40);
    target.rectangle(50, 0, 200, 200);
    ExpectNear(100, 100, kRed);
    ExpectNear(120, 100, kGreen, 3);
    ExpectNear(100, 145, kBlue);

    target.fillColor(kWhite);
    target.rectangle(50, 0, 200, 200);
    EXPECT_EQ(canvas.At(100, 100), kWhite);
}

TEST_F(Drawing, RadialGradientsTruncateTheDistance) {
    // Black to white over 16 pixels: one entry of the table for each sixteenth of a pixel.
    target.noLine();
    target.setFillRadialGradient(0, 0, 16, kBlack, kWhite, 1);
    target.rectangle(-50, -50, 50, 50);
    // The centres of pixels 2 and 3 lie 40.8 and 56.6 sixteenths out, so entries 40 and 56:
    // 255 * trunc(39 / 254 * 256 + 0.5) / 256 and 255 * trunc(55 / 254 * 256 + 0.5) / 256.
    EXPECT_EQ(int(canvas.At(2, 0).r), 38);
    EXPECT_EQ(int(canvas.At(3, 0).r), 54);

    // 4,096 pixels out, where the squares of sixteenths no longer fit an int.
    target.setFillRadialGradient(-4096, 0, 5000, kBlack, kWhite, 1);
    target.rectangle(0, 0, 50, 50);
    // The pixel's centre lies 4096.5 of 5000 along, or 0.819, which gives about 209 of 255.
    ExpectNear(0, 0, {209, 209, 209, 255}, 2);
}

TEST_F(Drawing, RoundedRectanglesNormaliseTheRadiiAsGiven) {
    target.noLine();
    target.roundedRect(10, 10, 50, 50, 5);
    EXPECT_EQ(canvas.At(12, 12), kWhite);
    // Scaled by -4 to fit the 40 pixels: a circle of radius 20.
    target.clearAllColor({});
    target.roundedRect(10, 10, 50, 50, -5);
    // The centre of this pixel is 24.7 from the circle's middle at 30, 30 and so outside. The next
    // one is about 17.5 from it.
    EXPECT_EQ(canvas.At(12, 12), kNothing);
    EXPECT_EQ(canvas.At(12, 30), kWhite);
}

TEST_F(Drawing, NewestTransformAppliesFirst) {
    target.rotate(target.degToRad(90));
    target.translate(10, 0);
    // The move comes first, to 10, 0, and the quarter turn then takes the point to 0, 10.
    ExpectMaps(0, 0, 0, 10);
    target.scale(2);
    EXPECT_NEAR(target.screenToWorldDist(8), 4, 1e-5);
    target.userMatrixRef() = {};
    target.rotateAbout(target.pi(), 5, 5);
    ExpectMaps(0, 0, 10, 10);
}

TEST_F(Drawing, ViewportStretchesFitsOrFills) {
    target.setViewport(0, 0, 200, 100, 0, 0, 100, 100, 0, 0);
    ExpectMaps(200, 100, 100, 100);
    // Fitted whole: the scale is 0.5 on both axes, the height becomes 50, and centring leaves 25
    // above.
    target.setViewport(0, 0, 200, 100, 0, 0, 100, 100, 5, 0);
    ExpectMaps(0, 0, 0, 25);
    // Filled: the scale is 1, the width stays 200, and aligning the right edges pushes the left
    // one to -100.
    target.setViewport(0, 0, 200, 100, 0, 0, 100, 100, 3, 1);
    ExpectMaps(0, 0, -100, 0);
}

TEST_F(Drawing, PathsCloseAndFollowTheFillingRule) {
    const double corners[] = {100.5, 10, 150, 50, 100.5, 90};
    target.polyline(corners, 3);
    EXPECT_EQ(canvas.At(100, 50), kBlack);
    EXPECT_EQ(canvas.At(110, 50), kNothing);

    const auto square = [&](double side) {
        target.hLineRel(side);
        target.vLineRel(side);
        target.lineRel(-side, 0);
        target.closeSubpath();
    };
    target.clearPath();
    target.moveRel(10, 10);
    square(30);
    // Counts from the start of the closed square at 10, 10, so the inner one begins at 15, 15.
    target.moveRel(5, 5);
    square(10);
    target.setFillEvenOdd(true);
    target.renderPath(PathKind::Fill);
    EXPECT_EQ(canvas.At(14, 14), kWhite);
    EXPECT_EQ(canvas.At(15, 15), kNothing);
    // Both squares run the same way round, so without the even-odd rule the inner one is no hole.
    // The path survives renderPath and can be drawn a second time.
    target.setFillEvenOdd(false);
    target.renderPath(PathKind::FillWithLineColor);
    EXPECT_EQ(canvas.At(15, 15), kBlack);
}

TEST_F(Drawing, MasterAlphaDimsShapesButNotText) {
    const auto text = canvas.Picture([&] { target.text(0, 0, "A"); });
    target.clearAllColor({});
    target.setMasterAlpha(0.5);
    target.text(0, 0, "A");
    EXPECT_TRUE(canvas.bytes == text);
    target.rectangle(50, 50, 60, 60);
    // Half of white is 128 in all four channels, since colours are stored multiplied by their
    // alpha.
    ExpectNear(55, 55, {128, 128, 128, 128});
}

TEST_F(Drawing, TextIsPlacedOutlinedAndBlended) {
    // An "L" shows that the glyph is upright.
    target.setFont("verdana18_bold");
    target.lineColor(kRed);
    target.textOutlined(10, 20, "L");
    EXPECT_EQ(target.getLineColor(), kRed);
    const Glyph& glyph = FindRasterFont("verdana18_bold")->glyphs['L'];
    const auto [topX, topY] = glyph.ink.front();
    const auto [footX, footY] = glyph.ink.back();
    EXPECT_GT(footX, topX + 4);
    // A y of 20 puts row 0 of the glyph at 16. The black rim reaches one pixel round the ink, so
    // below, 11 + footX is still rim and 12 + footX is bare.
    EXPECT_EQ(canvas.At(10 + topX, 16 + topY), kRed);
    EXPECT_EQ(canvas.At(9 + topX, 15 + topY), kBlack);
    EXPECT_EQ(canvas.At(11 + footX, 17 + footY), kBlack);
    EXPECT_EQ(canvas.At(12 + footX, 17 + footY), kNothing);

    // Half transparent, and half outside the picture.
    target.clearAllRgba(100, 100, 100, 255);
    target.lineColorRgba(255, 0, 0, 128);
    target.text(-4, 20, "L");
    // Red is 100 + 155 * 128 / 255 = 178, and the others are 100 - 100 * 128 / 255 = 50.
    ExpectNear(footX - 4, 16 + footY, {178, 50, 50, 255});
}

TEST_F(Drawing, MissingFontsAndGlyphsDrawNothing) {
    EXPECT_EQ(RasterFontMap().size(), 34u);
    // Bytes above 127 are negative where char is signed, so they must not index the glyphs as they
    // stand.
    target.text(10, 10, "\r\n\x80\xFF");
    target.setFont("Verdana18_bold");
    target.textOutlined(10, 10, "Text");
    EXPECT_TRUE(canvas.Blank());
}

TEST_F(Drawing, SurvivesExtremeArguments) {
    for (const double v : {double(INT_MAX), double(INT_MIN), 1e300, HUGE_VAL, double(NAN), 0.0}) {
        for (const double width : {1.0, v}) {
            target.lineWidth(width);
            target.line(-v, 5, v, 100);
            target.ellipse(100, 100, v, v);
            target.arc(v, 0, v, 50, v, v);
            target.roundedRect(-v, -v, v, v, v);
            target.quadBezier(0, 0, v, -v, 100, 100);
            target.star(100, 100, 10, v, v, 5);
            target.textOutlined(v, -v, "far");
        }
    }
    // Normalised, the other radius grows far beyond the box, into an arc of endless steps.
    target.roundedRectXY(0, 0, 100, 100, -1, -1e-300);
    // The loop ends with a line width of zero; attaching restores the starting style.
    canvas.Attach();
    target.star(100, 100, 10, 20, 0, INT_MAX);
    target.star(100, 100, 10, 20, 0, INT_MIN);

    // Distant corners must not wrap round into the picture.
    target.fillColor(kRed);
    target.rectangle(INT_MIN, 100, INT_MAX, INT_MAX);
    // The black outline runs along y = 100, so the red begins a row below it.
    EXPECT_EQ(canvas.At(0, 101), kRed);
    EXPECT_EQ(canvas.At(255, 231), kRed);
    EXPECT_NE(canvas.At(0, 98), kRed);
}

} // namespace
