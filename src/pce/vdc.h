#pragma once

#include <array>
#include <cstdint>

// The registers that the address port selects, by the hardware's names.
namespace VdcRegister {
enum Register : uint8_t {
    MAWR,
    MARR,
    VramData,
    CR = 5,
    RCR,
    BXR,
    BYR,
    MWR,
    HSR,
    HDR,
    VSR,
    VDR,
    VCR,
    DCR,
    SOUR,
    DESR,
    LENR,
    SATB
};
} // namespace VdcRegister

// A video display controller. The registers have the hardware's names.
struct VdcChip {
    struct Control {
        enum : uint16_t {
            CollisionIrq = 0x01,
            OverflowIrq = 0x02,
            RasterIrq = 0x04,
            VBlankIrq = 0x08,
            SpritesOn = 0x40,
            BackgroundOn = 0x80,
        };
    };
    struct DmaControl {
        enum : uint16_t {
            SatIrq = 0x01,
            VramIrq = 0x02,
            SourceDown = 0x04,
            DestinationDown = 0x08,
            SatEveryFrame = 0x10,
        };
    };
    struct Status {
        enum : uint8_t {
            Collision = 0x01,
            Overflow = 0x02,
            Raster = 0x04,
            SatDmaEnd = 0x08,
            VramDmaEnd = 0x10,
            VBlank = 0x20,
            All = 0x3F,
        };
    };

    static constexpr int kVramWords = 0x8000;
    static constexpr int kTileWords = 16;
    static constexpr int kSpriteCellWords = 64;
    using TileRow = std::array<uint8_t, 8>;    // a colour index for each pixel
    using SpriteRow = std::array<uint8_t, 16>; // the same, of all four planes

    uint32_t display_counter;   // the line of the chip's own vertical timing
    uint32_t sat_dma_slcounter; // lines until the sprite table DMA reports its end
    uint8_t select;
    uint16_t MAWR, MARR; // memory address for writes and reads
    uint16_t CR;         // Control; bits 11-12 choose the address increment
    uint16_t RCR;        // raster compare
    uint16_t BXR, BYR;   // background scroll
    uint16_t MWR;        // memory width: access modes and the size of the map
    uint16_t HSR, HDR, VSR, VDR, VCR;
    uint16_t DCR; // DmaControl
    uint16_t SOUR, DESR, LENR;
    uint16_t SATB;        // where the sprite table is copied from
    uint8_t sgx_priority; // unused, but part of the state file
    uint32_t RCRCount;    // lines since the start of the active display
    uint16_t read_buffer;
    uint8_t write_latch;
    uint8_t status;
    std::array<uint16_t, 256> SAT;
    std::array<uint16_t, kVramWords> VRAM;
    // VRAM decoded as background tiles and as sprite cells; every write keeps both true.
    std::array<std::array<TileRow, 8>, kVramWords / kTileWords> tile_cache;
    std::array<std::array<SpriteRow, 16>, kVramWords / kSpriteCellWords> sprite_cache;
    uint16_t DMAReadBuffer;
    bool DMAReadWrite; // the DMA's next access is the write
    bool DMARunning;
    bool SATBPending;
    bool burst_mode; // both layers were off when the display began
    uint32_t BG_YOffset, BG_XOffset;
};

// The first Video_VdcCount of them exist.
extern std::array<VdcChip, 2> Video_VdcChips;

// Sync width, display start, width and end, in tiles, as HSR and HDR give them.
struct HorizontalTiming {
    int HSW, HDS, HDW, HDE;

    bool operator==(const HorizontalTiming&) const = default;
};

inline HorizontalTiming HorizontalTimingOf(const VdcChip& vdc) {
    return {vdc.HSR & 0x1F, vdc.HSR >> 8 & 0x7F, vdc.HDR & 0x7F, vdc.HDR >> 8 & 0x7F};
}

void Vdc_Power(VdcChip& vdc);
// Sets a status bit and asserts IRQ1.
void Vdc_RaiseInterrupt(VdcChip& vdc, uint8_t cause);
// One line's worth of the VRAM to VRAM DMA.
void Video_VramDma(VdcChip& vdc);
void Vdc_SpriteTableDma(VdcChip& vdc);
void Vdc_RebuildCaches(VdcChip& vdc);
