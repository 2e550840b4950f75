/*
 * Fills in a Paint for the renderer, which looks up the colour table by distance in gradient
 * space. Colours and placement are independent: one group of methods writes the table, the other
 * fromScreen and length, so a gradient can be moved without mixing its colours again.
 */
#include "drawing/paint.h"

#include <algorithm>
#include <cmath>

namespace {

agg::rgba8 Mix(Color from, Color to, double share) {
    // The weight runs from 0 to 256, so a share of 1 gives exactly the second colour. From 100 to
    // 200 at 0.5, the weight is 128 and the result 150.
    const int weight = static_cast<int>(share * 256 + 0.5);
    const auto mix = [weight](int a, int b) -> uint8_t { return a + ((b - a) * weight >> 8); };
    return {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), mix(from.a, to.a)};
}

} // namespace

void Paint::SetSolid(Color c) {
    kind = Kind::Solid;
    color = c;
}

void Paint::SetGradient(Kind gradient) {
    kind = gradient;
    color = {0, 0, 0, 255}; // keeps the paint visible, and is what text is drawn in meanwhile
}

void Paint::SetTwoColors(Color c1, Color c2, double halfWidth) {
    // Limited before the cast, which a huge value would overflow; fmin also replaces NaN by the
    // limit.
    const int half = static_cast<int>(std::fmax(-1e6, std::fmin(halfWidth, 1e6)));
    const int start = 128 - half;
    // At least one entry apart, or the division below would be by zero. A half width of 64 blends
    // from entry 64 to 192; 0 switches colour between 128 and 129.
    const int end = std::max(128 + half, start + 1);
    for (int i = 0; i < 256; ++i)
        table[i] = Mix(c1, c2, std::clamp(double(i - start) / (end - start), 0.0, 1.0));
}

void Paint::SetThreeColors(Color c1, Color c2, Color c3) {
    for (int i = 0; i < 128; ++i) {
        // Entries 127 and 128 are both exactly c2, so the halves join without a step.
        table[i] = Mix(c1, c2, i / 127.0);
        table[128 + i] = Mix(c2, c3, i / 127.0);
    }
}

void Paint::PlaceLinear(double x1, double y1, double x2, double y2,
                        const agg::trans_affine& toScreen) {
    // Composed from gradient to screen, then inverted: the x axis is turned along the line, moved
    // to its start and taken to the screen. The length can thus stay in world units.
    fromScreen = ~(agg::trans_affine_rotation(std::atan2(y2 - y1, x2 - x1)) *
                   agg::trans_affine_translation(x1, y1) * toScreen);
    length = std::hypot(x2 - x1, y2 - y1);
}

void Paint::PlaceRadial(double screenX, double screenY, double screenRadius) {
    // Only a shift, so distances remain screen pixels and the radius must be given in them.
    fromScreen = agg::trans_affine_translation(-screenX, -screenY);
    length = screenRadius;
}
