#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A glyph is kept as the list of its inked pixels: outlined text draws each one nine times, and
// would spend most of that time testing blank bits.
struct Glyph {
    struct Dot {
        uint8_t x, y;
    };

    int width = 0;
    std::vector<Dot> ink;
};

struct RasterFont {
    int height = 0;
    int baseline = 0;              // rows below the base line
    std::array<Glyph, 256> glyphs; // codes that the font lacks are blank and have no width
};

// AGG's embedded fonts by name.
const std::map<std::string, RasterFont>& RasterFontMap();

// Null unless the name matches exactly.
const RasterFont* FindRasterFont(const std::string& name);
