/*
 * Holds the colour table that the program writes and keeps a copy of it as finished output pixels.
 * The work has two stages: BuildLookupTables turns all 512 possible colour values into pixels,
 * once in colour and once in grey, and CacheEntry picks from those tables for a single entry of
 * the colour table. A new pixel layout or colour map therefore needs the first stage again, while
 * a colour write or a change of the grey bit needs only the second.
 */
#include "pce/vce.h"

#include "kelmaron/files.h"
#include "kelmaron/messages.h"
#include "kelmaron/settings.h"
#include "kelmaron/state.h"
#include "kelmaron/system.h"
#include "pce/memory.h"
#include "pce/video.h"

#include <algorithm>

Vce VceState;
std::array<uint32_t, 512> Video_PaletteCache;
uint32_t Video_PixelFlag;

namespace {

// Register 1 and those above 5 ignore writes. Only the two data registers can be read; the others
// give 0xFF.
enum Register { Control = 0, AddressLow = 2, AddressHigh = 3, DataLow = 4, DataHigh = 5 };
enum ControlBit : uint8_t { Clock7MHz = 0x01, Clock10MHz = 0x02, LongFrame = 0x04, Grey = 0x80 };

constexpr int kColors = 512;
constexpr size_t kColorMapBytes = kColors * 3;

PixelLayout g_layout = PixelShifts;
// Empty for the built-in colours; otherwise 1,536 bytes of colours, which another 1,536 of greys
// may follow.
Bytes Video_CustomColorMap;
std::array<uint32_t, kColors> Video_ColorLUT;
std::array<uint32_t, kColors> Video_GreyLUT;

struct Rgb {
    uint32_t red, green, blue;
};

uint32_t ToPixel(Rgb color) {
    return color.red << g_layout.red | color.green << g_layout.green | color.blue << g_layout.blue;
}

Rgb MappedColor(size_t entry) {
    const uint8_t* triplet = &Video_CustomColorMap[entry * 3];
    return {triplet[0], triplet[1], triplet[2]};
}

// The value must be below 512, as nothing masks the green bits. For example, 0x1C7 has green 7,
// red 0 and blue 7, which gives 0, 252, 252 in the order red, green, blue.
Rgb ColorOf(uint32_t value) {
    constexpr uint32_t kLevelStep = 36;
    if (!Video_CustomColorMap.empty())
        return MappedColor(value);
    return {(value >> 3 & 7) * kLevelStep, (value >> 6) * kLevelStep, (value & 7) * kLevelStep};
}

Rgb GreyOf(uint32_t value) {
    if (Video_CustomColorMap.size() > kColorMapBytes)
        return MappedColor(kColors + value);
    const auto [red, green, blue] = ColorOf(value);
    // The added 0.5 rounds to the nearest level: red 0, green 252 and blue 252 make 176.4, which
    // becomes 176.
    const auto luma = uint32_t(0.300 * red + 0.589 * green + 0.111 * blue + 0.5);
    return {luma, luma, luma};
}

void CacheEntry(int entry) {
    const auto& pixels = VceState.bw ? Video_GreyLUT : Video_ColorLUT;
    const uint32_t pixel = pixels[VceState.color_table[entry]];
    // Entry 0 fills slots 0, 16 and so on to 240, and entry 256 does the same in the upper half.
    // Other multiples of 16 can be written and read back but do not reach the cache.
    if (entry % kSpriteColors == 0) {
        for (int palette = 0; palette < 16; ++palette)
            Video_PaletteCache[entry + palette * 16] = pixel | PixelFlags().transparent;
    } else if (entry % 16 != 0) {
        Video_PaletteCache[entry] = pixel;
    }
}

void RebuildPaletteCache() {
    for (int entry = 0; entry < kColors; ++entry)
        CacheEntry(entry);
}

void BuildLookupTables() {
    // Finds the byte that holds no colour: shifts of 16, 8 and 0 leave 24, so the flag is 1 << 24.
    // This has to precede the rebuild below, which puts the flag into the cached pixels.
    for (int shift = 0; shift < 32; shift += 8) {
        if (shift != (g_layout.red & ~7) && shift != (g_layout.green & ~7) &&
            shift != (g_layout.blue & ~7))
            Video_PixelFlag = 1u << shift;
    }
    for (int value = 0; value < kColors; ++value) {
        Video_ColorLUT[value] = ToPixel(ColorOf(value));
        Video_GreyLUT[value] = ToPixel(GreyOf(value));
    }
    RebuildPaletteCache();
}

void WriteControl(Vce& vce, uint8_t value) {
    vce.VCECR = value;
    vce.lc263 = value & LongFrame;
    vce.dot_clock = value & Clock10MHz ? 2 : value & Clock7MHz;
    // The field holds the bit itself, 0 or 0x80, so it compares directly. A change affects all the
    // cached pixels, hence the full rebuild.
    if (vce.bw != (value & Grey)) {
        vce.bw = value & Grey;
        RebuildPaletteCache();
    }
}

} // namespace

void PCE_SetPixelShifts(int redShift, int greenShift, int blueShift) {
    g_layout = {redShift, greenShift, blueShift};
    BuildLookupTables();
}

bool Video_LoadColorMap(const std::string& path) {
    // Clearing first makes a failed load fall back to the built-in colours.
    Video_CustomColorMap.clear();
    if (path.empty() || path == "0" || path == "none")
        return true;

    KLRN_Print("Loading custom color map from \"%s\"...\n", path.c_str());
    const ScopedIndent indent;
    auto map = KLRN_ReadUnpacked(path, 2 * kColorMapBytes);
    if (!map) {
        KLRN_Print("Error opening file: %m\n");
        return false;
    }
    if (map->size() == kColorMapBytes) {
        KLRN_Print("Palette only has 512 entries.  Calculating the strip-colorburst entries.\n");
    } else if (map->size() != 2 * kColorMapBytes) {
        KLRN_Print("Error reading file\n");
        return false;
    }
    Video_CustomColorMap = std::move(*map);
    return true;
}

void Vce_Init() {
    VceState = {};
    Video_LoadColorMap(KLRN_SettingString("pce.colormap"));
    BuildLookupTables();
}

// The lookup tables do not depend on VceState and stay as they are; the cache does.
void Vce_Power() {
    VceState = {};
    RebuildPaletteCache();
}

uint8_t Video_VceRead(uint32_t address) {
    const uint16_t color = VceState.color_table[VceState.ctaddress % kColors];
    switch (address & 7) {
    case DataLow: return uint8_t(color);
    case DataHigh:
        // Only the high byte moves the address on, so a program reads the low byte first. A peek
        // must leave the address alone.
        if (!PCE_PeekMode)
            ++VceState.ctaddress;
        return color >> 8 | 0xFE;
    default: return 0xFF;
    }
}

void Video_VceWrite(uint32_t address, uint8_t value) {
    Vce& vce = VceState;
    // The address may count past 511; the remainder wraps it to entry 0.
    const int entry = vce.ctaddress % kColors;
    uint16_t& color = vce.color_table[entry];
    switch (address & 7) {
    case Control: WriteControl(vce, value); break;
    case AddressLow: vce.ctaddress = (vce.ctaddress & 0x100) | value; break;
    case AddressHigh: vce.ctaddress = (vce.ctaddress & 0xFF) | (value & 1) << 8; break;
    case DataLow:
        color = (color & 0x100) | value;
        CacheEntry(entry);
        break;
    case DataHigh:
        color = (color & 0xFF) | (value & 1) << 8;
        CacheEntry(entry);
        ++vce.ctaddress;
        break;
    }
}

bool Vce_TransferState(StateBuffer& buffer, bool load) {
    Vce& vce = VceState;
    const bool transferred = State_Transfer(buffer, load,
                                            {"VCE",
                                             {
                                                 {"VCECR", vce.VCECR},
                                                 {"lc263", vce.lc263},
                                                 {"bw", vce.bw},
                                                 {"dot clock", vce.dot_clock},
                                                 {"ctaddress", vce.ctaddress},
                                                 {"color_table", vce.color_table},
                                             }});
    // A state may hold values out of range, and colours index the 512-entry lookup tables. The
    // address needs no such limit, since its users take the remainder.
    if (load) {
        vce.dot_clock = std::min<uint8_t>(vce.dot_clock, 2);
        for (uint16_t& color : vce.color_table)
            color %= kColors;
        RebuildPaletteCache();
    }
    return transferred;
}
