#pragma once

#include "drawing/draw_target.h"

#include <agg_array.h>
#include <agg_color_rgba.h>
#include <agg_trans_affine.h>

inline agg::rgba8 ToAgg(Color c) {
    return {c.r, c.g, c.b, c.a};
}

// What an area or an outline is covered with: a colour or a gradient.
struct Paint {
    enum class Kind { Solid, Linear, Radial };
    using Table = agg::pod_auto_array<agg::rgba8, 256>;

    void SetSolid(Color c);
    void SetGradient(Kind gradient);
    // c1 turns into c2 within `halfWidth` entries on either side of the table's middle.
    void SetTwoColors(Color c1, Color c2, double halfWidth);
    void SetThreeColors(Color c1, Color c2, Color c3);
    void PlaceLinear(double x1, double y1, double x2, double y2, const agg::trans_affine& toScreen);
    void PlaceRadial(double screenX, double screenY, double screenRadius);

    bool Visible() const { return color.a != 0; }

    Kind kind = Kind::Solid;
    Color color;
    Table table;
    agg::trans_affine fromScreen; // to the gradient's own space, where it starts at the origin
    double length = 100;
};
