/*
 * Draws the current path and text into the pixel buffer. For a path, renderPath lets
 * prepareFlattening check the geometry and configure the converters, then gives render a converter
 * and a paint; render feeds transformed vertices to the rasterizer, and sweep covers the collected
 * outline with a colour or gradient. Text bypasses the rasterizer and sets glyph pixels one by
 * one. Both routes use the plain renderer for BlendMode::Alpha and the compositing one otherwise.
 */
#include "drawing/agg2d.h"

#include <agg_bounding_rect.h>
#include <agg_renderer_scanline.h>
#include <agg_span_gradient.h>
#include <agg_span_interpolator_linear.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Far beyond what a script can ask for, and near enough for clipping to be exact to a subpixel.
constexpr double kFarthest = 1e12;

// NaN fails the comparison too, so it is turned away together with infinities and huge values.
bool InReach(double value) {
    return std::abs(value) <= kFarthest;
}

// AGG's circle, which sums the squares in an int: from 2,896 pixels out they would overflow.
struct CircleDistance {
    static int calculate(int x, int y, int d) {
        // The coordinates come in sixteenths of a pixel: 2,896 pixels are 46,336 units, whose
        // square still fits an int, but 46,341 squared does not.
        const int64_t squares = int64_t(x) * x + int64_t(y) * y;
        if (squares > INT_MAX)
            return int(std::sqrt(double(squares)));
        return agg::gradient_circle::calculate(x, y, d);
    }
};

template <class Distance, class Rasterizer, class Base>
void SweepGradient(Rasterizer& rasterizer, agg::scanline_u8& scanline, Base& base,
                   agg::span_allocator<agg::rgba8>& spans, Paint& paint) {
    using Interpolator = agg::span_interpolator_linear<>;
    Interpolator interpolator(paint.fromScreen);
    Distance distance;
    // Distance 0 takes the first table entry and paint.length the last, with both ends extended
    // beyond. With a length of 100, a distance of 50 lands on entry 128.
    agg::span_gradient<agg::rgba8, Interpolator, Distance, Paint::Table> gradient(
        interpolator, distance, paint.table, 0, paint.length);
    agg::render_scanlines_aa(rasterizer, scanline, base, spans, gradient);
}

} // namespace

// Lowers the scale until size * scale is at most 65,536. A size of 131,072 at scale 2 would give
// 262,144, so the scale becomes 0.5. A size of 0 keeps its scale and never reaches the division.
double Agg2D::limitDetail(double scale, double size) {
    constexpr double kMostSteps = 1 << 16;
    return size * scale > kMostSteps ? kMostSteps / size : scale;
}

// Sets up the curve and stroke converters for the path. False when there is nothing to draw: AGG
// would subdivide a curve through an infinite point for minutes.
bool Agg2D::prepareFlattening() {
    if (!InReach(strokeWidth_) || !InReach(approximationScale_))
        return false;
    // Curve control points count as vertices here, so they are checked as well. Commands that only
    // end or close a polygon carry no point and are skipped.
    for (unsigned i = 0; i < path_.total_vertices(); ++i) {
        double x, y;
        if (agg::is_vertex(path_.vertex(i, &x, &y)) && !(InReach(x) && InReach(y)))
            return false;
    }
    Box bounds;
    // An empty path has no bounds and ends here. Control points are included, and as a Bezier
    // curve stays within their hull, the box is never too small.
    if (!agg::bounding_rect_single(path_, 0, &bounds.x1, &bounds.y1, &bounds.x2, &bounds.y2))
        return false;

    const double size = std::max(bounds.x2 - bounds.x1, bounds.y2 - bounds.y1);
    curves_.approximation_scale(limitDetail(approximationScale_, size));
    // Round caps and joins are arcs whose size follows the stroke width, not the path's extent.
    stroke_.approximation_scale(limitDetail(approximationScale_, strokeWidth_));
    stroke_.width(strokeWidth_);
    // Numbers out of range go to the nearest end: -1 becomes a butt cap, 9 a round one.
    stroke_.line_cap(agg::line_cap_e(std::clamp<int>(lineCap_, agg::butt_cap, agg::round_cap)));
    stroke_.line_join(
        agg::line_join_e(std::clamp<int>(lineJoin_, agg::miter_join, agg::miter_join_round)));
    return true;
}

// Expects the outline to be in rasterizer_ already. The linear case measures along x alone, which
// is why PlaceLinear turns the gradient's direction onto that axis.
template <class Base>
void Agg2D::sweep(Base& base, Paint& paint) {
    switch (paint.kind) {
    case Paint::Kind::Solid:
        return agg::render_scanlines_aa_solid(rasterizer_, scanline_, base, ToAgg(paint.color));
    case Paint::Kind::Linear:
        return SweepGradient<agg::gradient_x>(rasterizer_, scanline_, base, spans_, paint);
    case Paint::Kind::Radial:
        return SweepGradient<CircleDistance>(rasterizer_, scanline_, base, spans_, paint);
    }
}

template <class Shape>
void Agg2D::render(Shape& shape, Paint& paint) {
    if (!paint.Visible())
        return;
    rasterizer_.reset();
    shape.rewind(0);
    double x = 0, y = 0;
    for (unsigned command; !agg::is_stop(command = shape.vertex(&x, &y));) {
        if (agg::is_vertex(command)) {
            // The matrix comes after the stroke converter, so line widths are scaled and skewed
            // along with the shape.
            renderMatrix_.transform(&x, &y);
            // A point within reach in world units can leave it through the matrix. The whole shape
            // is then dropped, and as sweep has not run yet, no part of it has been drawn.
            if (!InReach(x) || !InReach(y))
                return;
        }
        rasterizer_.add_vertex(x, y, command);
    }
    if (blendMode_ == BlendMode::Alpha)
        sweep(plain_, paint);
    else
        sweep(composite_, paint);
}

void Agg2D::renderPath(int kind) {
    if (!prepareFlattening())
        return;
    // The fill goes first, so that the stroke lies on top of it.
    if (kind == PathKind::Fill || kind == PathKind::FillAndStroke)
        render(curves_, fill_);
    if ((kind == PathKind::Stroke || kind == PathKind::FillAndStroke) && strokeWidth_ > 0)
        render(stroke_, line_);
    if (kind == PathKind::FillWithLineColor)
        render(curves_, line_);
}

void Agg2D::storePixel(int x, int y, Color c) {
    // A negative coordinate turns into a huge unsigned one, so one comparison covers both edges.
    // The pixel format is written directly, so the clip box does not apply.
    if (unsigned(x) < buffer_.width() && unsigned(y) < buffer_.height())
        plainFormat_.copy_pixel(x, y, ToAgg(c));
}

void Agg2D::drawGlyph(const Glyph& glyph, int left, int top) {
    const Color c = line_.color;
    if (blendMode_ != BlendMode::Alpha) {
        for (const auto [x, y] : glyph.ink)
            composite_.blend_pixel(left + x, top + y, ToAgg(c), agg::cover_full);
    } else if (c.a == 255 && plain_.inbox(left, top) &&
               plain_.inbox(left + glyph.width - 1, top + font_->height - 1)) {
        // Nearly all text: opaque and wholly visible.
        const uint8_t bgra[] = {c.b, c.g, c.r, c.a};
        // With both corners inside the clip box, all the ink is too, so pixels are copied without
        // a test for each. At full alpha and cover, copying gives the same result as blending.
        uint8_t* const corner = plainFormat_.pix_ptr(left, top);
        const ptrdiff_t stride = buffer_.stride();
        for (const auto [x, y] : glyph.ink)
            std::memcpy(corner + y * stride + x * 4, bgra, 4);
    } else {
        for (const auto [x, y] : glyph.ink)
            plain_.blend_pixel(left + x, top + y, ToAgg(c), agg::cover_full);
    }
}

void Agg2D::text(double x, double y, const std::string& s) {
    clean = false;
    if (!font_)
        return;

    // Only the anchor is transformed: glyphs keep their size and stay upright.
    y += font_->height - 2 * font_->baseline;
    worldToScreenPoint(x, y);
    if (!InReach(x) || !InReach(y))
        return;
    // With no transform this is y - baseline: for y 100, height 12 and baseline 3, y was raised to
    // 106, and 106 - 12 + 3 is 97. The first offset is in world units and scales with the matrix;
    // this one is in pixels.
    const int top = toPixel(y) - font_->height + font_->baseline;
    // The unsigned type keeps bytes above 127 from becoming negative indices.
    for (const uint8_t code : s) {
        // xmax is inclusive, hence the 1. The pen only moves right, so nothing after this point
        // could be visible.
        if (x >= plain_.xmax() + 1)
            break;
        const Glyph& glyph = font_->glyphs[code];
        drawGlyph(glyph, toPixel(x), top);
        x += glyph.width;
    }
}
