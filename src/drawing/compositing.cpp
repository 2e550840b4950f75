/*
 * Blends one source colour into one destination pixel under a given mode. The four modes that AGG
 * lacks go through Composite, which works on channels from 0 to 1 and takes the mode's formula as
 * a function; the rest are renumbered and passed to AGG's compositor.
 */
#include "drawing/compositing.h"

#include "drawing/draw_target.h"

#include <algorithm>

namespace {

using Order = CompositingBlender::order_type;
using AggCompositor = agg::comp_op_adaptor_rgba<agg::rgba8, Order>;

// One premultiplied channel of source and destination, with their alphas; all from 0 to 1.
struct Channel {
    double s, sa, d, da;
};

// May go below 0; Composite clamps it.
double Minus(Channel c) {
    return c.d - c.s;
}

// Scales the destination's distance from mid-grey: by 0 for a black source, by 2 for a white one.
double Contrast(Channel c) {
    // A source of half its alpha gives a factor of 1 and changes nothing, as does a transparent
    // one.
    return (c.d - c.da / 2) * (2 * c.s - c.sa + 1) + c.da / 2;
}

double Invert(Channel c) {
    return (c.da - c.d) * c.sa + c.d * (1 - c.sa);
}

// Like Invert for a white source, while an opaque black one gives 0.
double InvertRgb(Channel c) {
    return (c.da - c.d) * c.s + c.d * (1 - c.sa);
}

enum class ResultAlpha { Union, Destination };

void Composite(double (*operation)(Channel), ResultAlpha rule, uint8_t* pixel, Color source,
               uint8_t cover) {
    const double sa = source.a / 255.0 * (cover / 255.0);
    const double da = pixel[Order::A] / 255.0;
    // Two alphas of 0.5 unite to 0.75.
    const double alpha = rule == ResultAlpha::Union ? sa + da - sa * da : da;
    const auto blend = [&](uint8_t& d, uint8_t s) {
        const double value = operation({s / 255.0 * sa, sa, d / 255.0, da});
        // A premultiplied channel must not exceed its alpha, so that is the upper bound instead of
        // 1.
        d = agg::uround(std::clamp(value, 0.0, alpha) * 255);
    };
    blend(pixel[Order::R], source.r);
    blend(pixel[Order::G], source.g);
    blend(pixel[Order::B], source.b);
    pixel[Order::A] = agg::uround(alpha * 255);
}

} // namespace

void CompositingBlender::blend_pix(unsigned mode, uint8_t* pixel, uint8_t r, uint8_t g, uint8_t b,
                                   uint8_t a, uint8_t cover) {
    const Color source{r, g, b, a};
    switch (mode) {
    case BlendMode::Minus: return Composite(Minus, ResultAlpha::Union, pixel, source, cover);
    case BlendMode::Contrast:
        return Composite(Contrast, ResultAlpha::Destination, pixel, source, cover);
    case BlendMode::Invert: return Composite(Invert, ResultAlpha::Union, pixel, source, cover);
    case BlendMode::InvertRgb:
        return Composite(InvertRgb, ResultAlpha::Union, pixel, source, cover);
    }

    // AGG's numbers close the gap that Minus leaves.
    static_assert(int{agg::comp_op_plus} == BlendMode::Plus);
    static_assert(int{agg::comp_op_exclusion} == BlendMode::Exclusion - 1);
    // Modes above Minus move down by one: Multiply is 14 here and 13 for AGG.
    AggCompositor::blend_pix(mode < BlendMode::Minus ? mode : mode - 1, pixel, r, g, b, a, cover);
}
