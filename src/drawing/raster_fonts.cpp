/*
 * Unpacks AGG's embedded bitmap fonts into lists of inked pixels and finds them by name. The first
 * lookup decodes the whole table into one map, which later lookups share. Callers get pointers
 * into that map, so they own nothing and need not free anything.
 */
#include "drawing/raster_fonts.h"

#include <agg_embedded_raster_fonts.h>

namespace {

// The names are the lookup keys and have to match exactly, including case. They must be unique,
// since emplace keeps the first of two equal names.
constexpr struct {
    const char* name;
    const uint8_t* data;
} kEmbeddedFonts[] = {
    {"gse4x6", agg::gse4x6},
    {"gse4x8", agg::gse4x8},
    {"gse5x7", agg::gse5x7},
    {"gse5x9", agg::gse5x9},
    {"gse6x12", agg::gse6x12},
    {"gse6x9", agg::gse6x9},
    {"gse7x11", agg::gse7x11},
    {"gse7x11_bold", agg::gse7x11_bold},
    {"gse7x15", agg::gse7x15},
    {"gse7x15_bold", agg::gse7x15_bold},
    {"gse8x16", agg::gse8x16},
    {"gse8x16_bold", agg::gse8x16_bold},
    {"mcs11_prop", agg::mcs11_prop},
    {"mcs11_prop_condensed", agg::mcs11_prop_condensed},
    {"mcs12_prop", agg::mcs12_prop},
    {"mcs13_prop", agg::mcs13_prop},
    {"mcs5x10_mono", agg::mcs5x10_mono},
    {"mcs5x11_mono", agg::mcs5x11_mono},
    {"mcs6x10_mono", agg::mcs6x10_mono},
    {"mcs6x11_mono", agg::mcs6x11_mono},
    {"mcs7x12_mono_high", agg::mcs7x12_mono_high},
    {"mcs7x12_mono_low", agg::mcs7x12_mono_low},
    {"verdana12", agg::verdana12},
    {"verdana12_bold", agg::verdana12_bold},
    {"verdana13", agg::verdana13},
    {"verdana13_bold", agg::verdana13_bold},
    {"verdana14", agg::verdana14},
    {"verdana14_bold", agg::verdana14_bold},
    {"verdana16", agg::verdana16},
    {"verdana16_bold", agg::verdana16_bold},
    {"verdana17", agg::verdana17},
    {"verdana17_bold", agg::verdana17_bold},
    {"verdana18", agg::verdana18},
    {"verdana18_bold", agg::verdana18_bold},
};

// A width, then rows of whole bytes from the top, the leftmost pixel in the highest bit.
Glyph DecodeGlyph(const uint8_t* data, int height) {
    Glyph glyph;
    glyph.width = *data++;
    // Rows are padded to whole bytes: a width of 9 takes (9 + 7) / 8 = 2. The byte-sized counters
    // are wide enough because height and width each come from a single byte.
    for (uint8_t y = 0; y < height; y++, data += (glyph.width + 7) / 8) {
        for (uint8_t x = 0; x < glyph.width; ++x) {
            // For x = 10 this tests bit 0x20 of the row's second byte.
            if (data[x / 8] & (0x80 >> (x % 8)))
                glyph.ink.push_back({x, y});
        }
    }
    return glyph;
}

// Height, baseline, first code, glyph count, a 16-bit offset for each glyph, then the glyphs.
RasterFont DecodeFont(const uint8_t* data) {
    RasterFont font;
    font.height = data[0];
    font.baseline = data[1];
    // The last code, first + count - 1, must fit in a byte, as text looks glyphs up by byte value.
    const int first = data[2];
    const int count = data[3];
    const uint8_t* offsets = data + 4;
    // Glyph data starts right after the offsets: with 96 glyphs, at byte 4 + 192 = 196.
    const uint8_t* glyphs = offsets + 2 * count;
    for (int i = 0; i < count; ++i) {
        // The low byte comes first, so 0x34, 0x12 reads as 0x1234. Offsets count from the start of
        // the glyph data, not of the font.
        const int offset = offsets[2 * i] | offsets[2 * i + 1] << 8;
        font.glyphs[first + i] = DecodeGlyph(glyphs + offset, font.height);
    }
    return font;
}

std::map<std::string, RasterFont> RegisterRasterFonts() {
    std::map<std::string, RasterFont> fonts;
    for (const auto& [name, data] : kEmbeddedFonts)
        fonts.emplace(name, DecodeFont(data));
    return fonts;
}

} // namespace

const std::map<std::string, RasterFont>& RasterFontMap() {
    // Initialised once, on the first call, even if several threads arrive together. The map is
    // constant afterwards, so pointers to its fonts hold until the program exits.
    static const auto fonts = RegisterRasterFonts();
    return fonts;
}

const RasterFont* FindRasterFont(const std::string& name) {
    const auto found = RasterFontMap().find(name);
    // An unknown name gives a null pointer, which callers have to check for.
    return found == RasterFontMap().end() ? nullptr : &found->second;
}
