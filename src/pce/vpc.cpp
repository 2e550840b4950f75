/*
 * Mixes the lines of two video controllers into one picture, under registers that choose layers,
 * their order and two windows. Vpc_Write stores these settings in VpcState; Vpc_MixLine reads them
 * for each line, cuts the line where the windows end and hands each region with its nibble to
 * MixRegion. Window widths stay within ten bits, which both Vpc_Write and Vpc_TransferState see
 * to.
 */
#include "pce/vpc.h"

#include "kelmaron/state.h"
#include "pce/vce.h"

#include <algorithm>

Vpc VpcState;

namespace {

enum Register {
    Priority0 = 0x08,
    Priority1,
    Window0Low,
    Window0High,
    Window1Low,
    Window1High,
    StoreMode
};

// The bits of a region's nibble, and the orders that its upper two choose.
enum Priority { FirstOn = 0x1, SecondOn = 0x2 };
enum Order { SecondSpritesRaised = 1, FirstSpritesLowered = 2 };

constexpr int kWindowOrigin = 64;
constexpr uint16_t kWindowMask = 0x3FF;

// Means something for 0x0A to 0x0D only: the first two pick window 0, the others window 1.
// Vpc_Write also calls it for other registers, but then leaves the reference alone.
uint16_t& AddressedWindow(uint32_t address) {
    return VpcState.winwidths[(address & 0x1F) >= Window1Low];
}

// Free of branches, so that the loop vectorises.
void MixRegion(const uint32_t* first, const uint32_t* second, uint32_t* out, int width,
               int nibble) {
    const PixelFlags flags;
    const uint32_t backdrop = Video_PaletteCache[0];
    const auto mix = [=](auto givesWay) {
        for (int x = 0; x < width; ++x) {
            const uint32_t firstPixel = first[x], secondPixel = second[x];
            const uint32_t front = nibble & FirstOn ? firstPixel : backdrop;
            const uint32_t back = nibble & SecondOn ? secondPixel : backdrop;
            out[x] = (front & flags.transparent) | givesWay(front, back) ? back : front;
        }
    };
    switch (nibble >> 2) {
    case SecondSpritesRaised:
        // A sprite of the second chip covers a first-chip pixel that isn't a sprite.
        return mix([=](uint32_t front, uint32_t back) { return back & ~front & flags.sprite; });
    case FirstSpritesLowered:
        // A first-chip sprite goes behind the second chip's opaque background, but stays in front
        // of its sprites.
        return mix([=](uint32_t front, uint32_t back) {
            return back & (flags.sprite | flags.transparent) ? 0 : front & flags.sprite;
        });
    // Values 0 and 3 keep the first chip in front wherever it is opaque.
    default: return mix([](uint32_t, uint32_t) { return 0u; });
    }
}

} // namespace

// The windows and the store mode survive a reset.
void Vpc_Power() {
    // 0x1 in each nibble turns the first chip on and the second off, in all four regions.
    VpcState.priority = {0x11, 0x11};
}

uint8_t Vpc_Read(uint32_t address) {
    switch (address & 0x1F) {
    case Priority0:
    case Priority1: return VpcState.priority[address & 1];
    case Window0Low:
    case Window1Low: return uint8_t(AddressedWindow(address));
    case Window0High:
    case Window1High: return AddressedWindow(address) >> 8;
    default: return 0;
    }
}

void Vpc_Write(uint32_t address, uint8_t value) {
    uint16_t& window = AddressedWindow(address);
    switch (address & 0x1F) {
    case Priority0:
    case Priority1: VpcState.priority[address & 1] = value; break;
    case Window0Low:
    case Window1Low: window = (window & 0xFF00) | value; break;
    case Window0High:
    // 0xFF written over 0x0040 gives 0xFF40, which is cut to 0x340.
    case Window1High: window = (value << 8 | (window & 0xFF)) & kWindowMask; break;
    case StoreMode: VpcState.st_mode = value & 1; break;
    }
}

bool Vpc_TransferState(StateBuffer& buffer, bool load) {
    Vpc& vpc = VpcState;
    const bool transferred = State_Transfer(buffer, load,
                                            {"VPC",
                                             {
                                                 {"st_mode", vpc.st_mode},
                                                 {"priority", vpc.priority},
                                                 {"winwidths", vpc.winwidths},
                                             }});
    // A loaded state could hold wider values than a register write allows.
    for (uint16_t& window : vpc.winwidths)
        window &= kWindowMask;
    return transferred;
}

// Both windows start at the left edge, so a line has three regions at most.
void Vpc_MixLine(const uint32_t* first, const uint32_t* second, uint32_t* out, int width) {
    // Windows of 128 and 192 on a line of 256 pixels give ends of 64 and 128: up to 64 the low
    // nibble of priority[0] rules, up to 128 its high nibble, and then the high nibble of
    // priority[1]. A width below 64 clamps to an empty window, and an empty region mixes nothing.
    const int end0 = std::clamp(VpcState.winwidths[0] - kWindowOrigin, 0, width);
    const int end1 = std::clamp(VpcState.winwidths[1] - kWindowOrigin, 0, width);
    int x = 0;
    for (const int end : {std::min(end0, end1), std::max(end0, end1), width}) {
        const uint8_t nibbles = VpcState.priority[x < end1 ? 0 : 1];
        MixRegion(first + x, second + x, out + x, end - x, x < end0 ? nibbles & 15 : nibbles >> 4);
        x = end;
    }
}
