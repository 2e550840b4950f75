#pragma once

#include <agg_pixfmt_rgba.h>

#include <cstdint>

// The blender behind the compositing pixel format, with the member names that AGG asks for. It
// takes our BlendMode numbers, four of which AGG does not offer.
struct CompositingBlender {
    using color_type = agg::rgba8;
    using order_type = agg::order_bgra;

    static void blend_pix(unsigned mode, uint8_t* pixel, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                          uint8_t cover);
};
