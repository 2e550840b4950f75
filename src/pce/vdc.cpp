/*
 * Implements the video display controllers as the CPU meets them: ports, registers, video memory,
 * DMA and interrupts. A port access goes to the SuperGrafx's VPC or to one of the two chips, where
 * the selected register decides what a data byte does. Stores by the CPU and by the VRAM DMA both
 * pass through WriteVram, which decodes the affected tile row and sprite row again, so the pixel
 * caches stay in step with memory. Interrupt causes gather in a chip's status, and reading it
 * acknowledges them.
 */
#include "pce/vdc.h"

#include "pce/cpu.h"
#include "pce/memory.h"
#include "pce/vce.h"
#include "pce/video.h"
#include "pce/vpc.h"

#include <algorithm>
#include <bit>
#include <cstring>

std::array<VdcChip, 2> Video_VdcChips;

namespace {

// The decoding of a bit plane: byte x of the result is bit 7 - x of the index.
constexpr std::array<uint64_t, 256> kSpreadBits = [] {
    std::array<uint64_t, 256> table{};
    for (int plane = 0; plane < 256; ++plane) {
        VdcChip::TileRow row{};
        for (int x = 0; x < 8; ++x)
            row[x] = plane >> (7 - x) & 1;
        // The cast keeps memory order, so byte 0 is the leftmost pixel whatever the host's byte
        // order. Each byte is 0 or 1, so the decoders can shift a whole row by up to 3 without
        // spilling into a neighbour.
        table[plane] = std::bit_cast<uint64_t>(row);
    }
    return table;
}();

using DmaControl = VdcChip::DmaControl;
using Status = VdcChip::Status;

enum Port { AddressAndStatus, ClockSense, DataLow, DataHigh };

using namespace VdcRegister;

// On a SuperGrafx these address bits choose among the three chips.
constexpr uint32_t kVpcSelect = 0x08;
constexpr uint32_t kSecondVdcSelect = 0x10;

constexpr int kVramWords = VdcChip::kVramWords;
// An access is a read or a write, so a line moves 227 words and reads one more; DMAReadWrite
// carries that half-finished word into the next call.
constexpr int kDmaAccessesPerLine = 455;
constexpr int kSatDmaLines = 2;

// A tile is eight words of planes 0 and 1, then eight of planes 2 and 3.
void DecodeTileRow(VdcChip& vdc, unsigned tile, unsigned row) {
    const uint16_t low = vdc.VRAM[tile * VdcChip::kTileWords + row];
    const uint16_t high = vdc.VRAM[tile * VdcChip::kTileWords + row + 8];
    // The low byte of each word is the lower plane. With low = 0x8080 and high = 0x0080 the
    // leftmost pixel is 1 + 2 + 4 = 7.
    vdc.tile_cache[tile][row] = std::bit_cast<VdcChip::TileRow>(
        kSpreadBits[low & 0xFF] | kSpreadBits[low >> 8] << 1 | kSpreadBits[high & 0xFF] << 2 |
        kSpreadBits[high >> 8] << 3);
}

// A sprite cell is sixteen rows of plane 0, then sixteen of each of planes 1 to 3.
void DecodeSpriteRow(VdcChip& vdc, unsigned cell, unsigned row) {
    const uint16_t* planes = &vdc.VRAM[cell * VdcChip::kSpriteCellWords + row];
    std::array<uint64_t, 2> halves{};
#pragma GCC unroll 4
    for (int plane = 0; plane < 4; ++plane) {
        const uint16_t bits = planes[plane * 16];
        // The high byte of a word holds the left eight pixels.
        halves[0] |= kSpreadBits[bits >> 8] << plane;
        halves[1] |= kSpreadBits[bits & 0xFF] << plane;
    }
    vdc.sprite_cache[cell][row] = std::bit_cast<VdcChip::SpriteRow>(halves);
}

// The upper half of the address space has no memory: reads wrap and writes are lost.
uint16_t ReadVram(const VdcChip& vdc, uint16_t address) {
    return vdc.VRAM[address % kVramWords];
}

void WriteVram(VdcChip& vdc, uint16_t address, uint16_t word) {
    if (address < kVramWords) {
        vdc.VRAM[address] = word;
        // The same word belongs to a tile and to a sprite cell. Address 0x123 is in row 3 of tile
        // 18 and in row 3 of sprite cell 4, and both are decoded again.
        DecodeTileRow(vdc, address / VdcChip::kTileWords, address % 8);
        DecodeSpriteRow(vdc, address / VdcChip::kSpriteCellWords, address % 16);
    }
}

uint16_t AddressIncrement(const VdcChip& vdc) {
    static constexpr uint16_t kIncrements[] = {1, 32, 64, 128};
    return kIncrements[vdc.CR >> 11 & 3];
}

void WriteData(VdcChip& vdc, uint16_t word) {
    // The CPU's write has to wait for the DMA.
    while (vdc.DMARunning && vdc.MAWR < kVramWords)
        Video_VramDma(vdc);
    WriteVram(vdc, vdc.MAWR, word);
    // The address moves on even when the write was lost.
    vdc.MAWR += AddressIncrement(vdc);
}

// In burst mode without the end interrupt the first slice runs at once, which completes transfers
// of up to 227 words. Otherwise the transfer waits for calls of Video_VramDma.
void StartVramDma(VdcChip& vdc) {
    vdc.DMAReadWrite = false;
    vdc.DMARunning = true;
    if (vdc.burst_mode && !(vdc.DCR & DmaControl::VramIrq))
        Video_VramDma(vdc);
}

void WriteRegister(VdcChip& vdc, bool high, uint8_t value) {
    const auto set = [=](uint16_t& word, uint16_t mask = 0xFFFF) {
        // Replaces one byte and keeps the other; the mask then drops bits the register lacks.
        // Writing 0xFF to the high byte of an RCR of 0x40 gives 0x340.
        word = (high ? (word & 0x00FF) | value << 8 : (word & 0xFF00) | value) & mask;
    };
    switch (vdc.select) {
    case MAWR: set(vdc.MAWR); break;
    case MARR:
        set(vdc.MARR);
        // Only the high byte fetches, so the low byte of the address has to be written first.
        if (high)
            vdc.read_buffer = ReadVram(vdc, vdc.MARR);
        break;
    case VramData:
        // The high byte triggers the store. The latch keeps its value, so further high bytes alone
        // reuse the last low byte.
        if (high)
            WriteData(vdc, value << 8 | vdc.write_latch);
        else
            vdc.write_latch = value;
        break;
    case CR: set(vdc.CR); break;
    case RCR: set(vdc.RCR, 0x3FF); break;
    case BXR: set(vdc.BXR, 0x3FF); break;
    case BYR:
        set(vdc.BYR, 0x1FF);
        // Writing either byte restarts the background's line offset, even if the value is
        // unchanged.
        vdc.BG_YOffset = vdc.BYR;
        break;
    case MWR: set(vdc.MWR); break;
    case HSR: set(vdc.HSR); break;
    case HDR: set(vdc.HDR); break;
    case VSR: set(vdc.VSR); break;
    case VDR: set(vdc.VDR); break;
    case VCR: set(vdc.VCR); break;
    case DCR: set(vdc.DCR); break;
    case SOUR: set(vdc.SOUR); break;
    case DESR: set(vdc.DESR); break;
    case LENR:
        set(vdc.LENR);
        // The high byte starts the transfer, so the source, destination and control have to be set
        // beforehand.
        if (high)
            StartVramDma(vdc);
        break;
    case SATB:
        set(vdc.SATB);
        vdc.SATBPending = true;
        break;
    }
}

uint8_t ReadStatus(VdcChip& vdc) {
    const uint8_t status = vdc.status;
    if (!PCE_PeekMode) {
        vdc.status = 0;
        // Both chips drive the one line; a chip that does not exist has no status.
        if (!Video_VdcChips[0].status && !Video_VdcChips[1].status)
            CpuState.IRQlow &= ~Irq::Video;
    }
    return status;
}

// Returns a word fetched earlier, then fetches the next one. Reading the low byte changes nothing,
// so a program takes it first.
uint8_t ReadDataHigh(VdcChip& vdc) {
    const uint8_t value = vdc.read_buffer >> 8;
    if (vdc.select == VramData && !PCE_PeekMode) {
        vdc.MARR += AddressIncrement(vdc);
        vdc.read_buffer = ReadVram(vdc, vdc.MARR);
    }
    return value;
}

VdcChip& AddressedChip(uint32_t address) {
    // The && yields 0 or 1, which makes the address bit usable as an index.
    return Video_VdcChips[Video_IsSuperGrafx() && (address & kSecondVdcSelect)];
}

bool AddressesVpc(uint32_t address) {
    return Video_IsSuperGrafx() && (address & kVpcSelect);
}

} // namespace

void Vdc_Power(VdcChip& vdc) {
    // Clearing the caches along with the memory keeps them matched, since empty planes decode to
    // colour 0.
    std::memset(&vdc, 0, sizeof vdc); // too large for a temporary on the stack
    vdc.read_buffer = 0xFFFF;
    vdc.HSR = vdc.HDR = vdc.VSR = vdc.VDR = vdc.VCR = 0x00FF;
}

// No enable bit is checked here; that is up to the caller.
void Vdc_RaiseInterrupt(VdcChip& vdc, uint8_t cause) {
    vdc.status |= cause;
    CpuState.IRQlow |= Irq::Video;
}

void Video_VramDma(VdcChip& vdc) {
    for (int access = 0; access < kDmaAccessesPerLine; ++access) {
        if (!vdc.DMAReadWrite) {
            vdc.DMAReadBuffer = ReadVram(vdc, vdc.SOUR);
        } else {
            WriteVram(vdc, vdc.DESR, vdc.DMAReadBuffer);
            vdc.DESR += vdc.DCR & DmaControl::DestinationDown ? -1 : 1;
            vdc.SOUR += vdc.DCR & DmaControl::SourceDown ? -1 : 1;
            // The test comes before the decrement, so LENR + 1 words are moved: 0 moves one word,
            // 2 moves three.
            if (vdc.LENR-- == 0) {
                vdc.DMARunning = false;
                if (vdc.DCR & DmaControl::VramIrq)
                    Vdc_RaiseInterrupt(vdc, Status::VramDmaEnd);
                return;
            }
        }
        vdc.DMAReadWrite = !vdc.DMAReadWrite;
    }
}

void Vdc_SpriteTableDma(VdcChip& vdc) {
    vdc.SATBPending = false;
    vdc.sat_dma_slcounter = kSatDmaLines;
    // A table address without memory leaves the old sprites in place. Near the end only what fits
    // is copied: from 0x7FF0 that is 16 words, and the rest of the table keeps its contents.
    if (vdc.SATB < kVramWords) {
        const size_t words = std::min<size_t>(vdc.SAT.size(), kVramWords - vdc.SATB);
        std::copy_n(&vdc.VRAM[vdc.SATB], words, vdc.SAT.begin());
    }
}

// Needed whenever video memory has been filled by anything other than WriteVram.
void Vdc_RebuildCaches(VdcChip& vdc) {
    for (unsigned tile = 0; tile < vdc.tile_cache.size(); ++tile)
        for (unsigned row = 0; row < 8; ++row)
            DecodeTileRow(vdc, tile, row);
    for (unsigned cell = 0; cell < vdc.sprite_cache.size(); ++cell)
        for (unsigned row = 0; row < 16; ++row)
            DecodeSpriteRow(vdc, cell, row);
}

uint8_t Video_VdcRead(uint32_t address) {
    // The VPC's bit is tested first, so it wins when the second chip's bit is set too.
    if (AddressesVpc(address))
        return Vpc_Read(address);
    VdcChip& vdc = AddressedChip(address);
    switch (address & 3) {
    case AddressAndStatus: return ReadStatus(vdc);
    case ClockSense: return VceState.dot_clock ? 0x40 : 0;
    case DataLow: return uint8_t(vdc.read_buffer);
    default: return ReadDataHigh(vdc);
    }
}

void Video_VdcWrite(uint32_t address, uint8_t value) {
    if (AddressesVpc(address))
        return Vpc_Write(address, value);
    VdcChip& vdc = AddressedChip(address);
    switch (address & 3) {
    // Numbers that WriteRegister has no case for can be selected, and data written to them is
    // dropped.
    case AddressAndStatus: vdc.select = value & 0x1F; break;
    case DataLow: WriteRegister(vdc, false, value); break;
    case DataHigh: WriteRegister(vdc, true, value); break;
    }
}

// These writes name only a port, so st_mode supplies the chip. Without a SuperGrafx the added bit
// has no effect, because AddressedChip ignores it.
void Video_VdcWriteST(uint32_t port, uint8_t value) {
    Video_VdcWrite(VpcState.st_mode ? port | kSecondVdcSelect : port, value);
}
