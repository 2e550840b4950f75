/*
 * Moves the beam through a frame line by line and gives the CPU its cycles between the steps of
 * each line. Video_EmulateFrame loops over four steps held in g_raster: setup latches timing and
 * runs DMA, the draw step renders both layers, a third raises the vertical blank interrupt, and
 * the last advances the counters. The step and line persist between calls, so a frame resumes
 * where the previous one returned, at the start of vertical blank. Each chip counts its own
 * display lines, but the timing they are compared with is shared and comes from the first chip.
 */
#include "pce/video.h"

#include "kelmaron/settings.h"
#include "kelmaron/state.h"
#include "kelmaron/system.h"
#include "pce/cpu.h"
#include "pce/system.h"
#include "pce/vce.h"
#include "pce/vdc.h"
#include "pce/vdc_render.h"
#include "pce/vpc.h"

#include <algorithm>

namespace {

using Control = VdcChip::Control;
using DmaControl = VdcChip::DmaControl;
using Status = VdcChip::Status;

constexpr int kCyclesPerLine = Video_CyclesPerLine;
constexpr int kVBlankIrqDelay = 2;   // cycles between the status bit and the interrupt
constexpr int kLongestLeadIn = 2738; // with every horizontal field at its largest
constexpr int kLinesPerFrame = Video_LinesPerFrame;
constexpr int kFirstVisibleLine = 14;
constexpr int kLastVisibleLine = 255;
constexpr uint16_t kFirstRasterLine = 64; // in RCR, the first line of the active display

// The CPU runs between one step of a line and the next.
enum class Step : uint32_t { Setup, Draw, VBlankIrq, End };

// Where the beam is. The first VDC's timing governs both chips.
struct Raster {
    int32_t frame_counter;                              // the line
    int32_t VDS_cache, VSW_cache, VDW_cache, VCR_cache; // taken at line 0
    int32_t VBlankFL_cache;                             // the line on which vertical blank starts
    // The step to run next. It is set before the CPU runs, not after.
    Step ContinuePoint;
    std::array<int32_t, 2> need_vbi; // for each chip: its vertical blank starts on this line
    int32_t magical;                 // tiles of horizontal blank
    int32_t cyc_tot, line_leadin1;   // the same in cycles, which pass before the line is drawn

    uint32_t FirstActiveLine() const { return VSW_cache + VDS_cache; }
    uint32_t EndOfActiveLines() const { return FirstActiveLine() + VDW_cache + 1; }
    uint32_t LinesInField() const { return EndOfActiveLines() + VCR_cache + 2; }
    // Compares the chip's own line, not the beam's: display_counter can wrap in the middle of a
    // frame when the programmed field is short.
    bool IsActive(const VdcChip& vdc) const {
        return vdc.display_counter >= FirstActiveLine() && vdc.display_counter < EndOfActiveLines();
    }
    bool IsVisible() const {
        return frame_counter >= kFirstVisibleLine && frame_counter <= kLastVisibleLine;
    }
    int SurfaceRow() const { return frame_counter - kFirstVisibleLine; }
} g_raster;

// What each chip of a SuperGrafx drew, until the VPC mixes them.
std::array<std::array<uint32_t, kSurfaceWidth>, 2> g_chipLines;

// Where one frame's picture goes.
struct Output {
    uint32_t* pixels;
    ScreenRect* lineRects;
    bool skip;
    // The highest dot clock of the frame's lines; it sets the width reported at the end.
    int maxDotClock = 0;

    uint32_t* Row() const { return pixels + g_raster.SurfaceRow() * kSurfaceWidth; }
};

std::span<VdcChip> Chips() {
    return std::span(Video_VdcChips).first(Video_VdcCount);
}

void SetVisibleWidth(int dotClock) {
    // Cuts the unseen margin from both ends: dot clock 1 leaves 384 - 2 * 21 = 342 pixels from 21
    // on.
    PCESystem.visibleRect.x = Video_XOffsets[dotClock];
    PCESystem.visibleRect.w = Video_LineWidths[dotClock] - 2 * Video_XOffsets[dotClock];
}

void LatchVerticalTiming(const VdcChip& vdc) {
    g_raster.VDS_cache = vdc.VSR >> 8;
    g_raster.VSW_cache = vdc.VSR & 0x1F;
    g_raster.VDW_cache = vdc.VDR & 0x1FF;
    g_raster.VCR_cache = vdc.VCR & 0xFF;
    // The limit keeps the blank on a line that each pass of the beam reaches, even when the active
    // display would end later. Video_EmulateFrame depends on this to return.
    g_raster.VBlankFL_cache = std::min<int32_t>(g_raster.EndOfActiveLines(), kLinesPerFrame - 1);
}

void LatchHorizontalTiming(const VdcChip& vdc) {
    static constexpr int kThirdCyclesPerDot[] = {4, 3, 2};
    const auto [HSW, HDS, HDW, HDE] = HorizontalTimingOf(vdc);
    // Each field holds one tile less than it means, hence the 3; the sum is rounded down to even
    // before the displayed tiles are taken off. HDS 2, HDE 4 and HDW 31 give 40 - 32 = 8 tiles.
    g_raster.magical = ((HDS + HDE + HDW + 3) & ~1) - HDW - 1;
    // The product is formed before the division so that only the final result is truncated: 8
    // tiles at dot clock 0 give 62 * 4 / 3 = 82 cycles.
    g_raster.cyc_tot = (g_raster.magical * 8 - 2) * kThirdCyclesPerDot[VceState.dot_clock] / 3;
    g_raster.line_leadin1 = g_raster.cyc_tot;
}

void SetUpChip(VdcChip& vdc, int32_t& startsVBlank) {
    const bool layersOff = !(vdc.CR & (Control::BackgroundOn | Control::SpritesOn));
    if (g_raster.frame_counter == 0) {
        vdc.display_counter = 0;
        vdc.burst_mode = layersOff;
    }
    // This must precede the DMA and raster tests below, which use the burst mode and the line
    // count set here.
    if (vdc.display_counter == g_raster.FirstActiveLine()) {
        vdc.RCRCount = 0;
        vdc.burst_mode = layersOff;
    }
    // The DMA has the memory only while nothing is displayed from it.
    if (vdc.DMARunning && (vdc.burst_mode || !g_raster.IsActive(vdc)))
        Video_VramDma(vdc);

    startsVBlank = vdc.display_counter == uint32_t(g_raster.VBlankFL_cache);
    // The copy starts with the vertical blank, either once on request or in each frame while the
    // DCR bit is set.
    if (startsVBlank && (vdc.SATBPending || (vdc.DCR & DmaControl::SatEveryFrame)))
        Vdc_SpriteTableDma(vdc);

    // RCR 100 matches 36 lines after the first. The signed comparison keeps values below 64
    // negative, so they match no line instead of wrapping to a large count.
    if (int64_t(vdc.RCRCount) == vdc.RCR - kFirstRasterLine && (vdc.CR & Control::RasterIrq))
        Vdc_RaiseInterrupt(vdc, Status::Raster);
}

void SetUpLine(Output& output) {
    if (g_raster.frame_counter == 0)
        LatchVerticalTiming(Video_VdcChips[0]);
    LatchHorizontalTiming(Video_VdcChips[0]);
    if (!output.skip)
        SetVisibleWidth(VceState.dot_clock);
    output.maxDotClock = std::max<int>(output.maxDotClock, VceState.dot_clock);
    // The first chip's registers are latched before either chip is set up, so both see the same
    // timing within a line.
    for (int chip = 0; chip < Video_VdcCount; ++chip)
        SetUpChip(Video_VdcChips[chip], g_raster.need_vbi[chip]);
}

void DrawChipLine(int chip, const Output& output) {
    VdcChip& vdc = Video_VdcChips[chip];
    const bool displaying = !vdc.burst_mode && g_raster.IsActive(vdc);
    // The scroll advances before the visibility test, since active lines outside the surface count
    // too. BYR is read on the first line and then counted up, so 20 gives 22 on the third; BXR is
    // read again on each line.
    if (displaying) {
        const bool firstLine = vdc.display_counter == g_raster.FirstActiveLine();
        vdc.BG_YOffset = firstLine ? vdc.BYR : vdc.BG_YOffset + 1;
        vdc.BG_XOffset = vdc.BXR;
    }
    if (!g_raster.IsVisible())
        return;

    // A SuperGrafx keeps its two chips apart until EndLine mixes them; a single chip draws
    // straight into the surface.
    uint32_t* line = Video_IsSuperGrafx() ? g_chipLines[chip].data() : output.Row();
    if (displaying) {
        // Each chip owns two bits, background then sprites, so the second chip's are bits 2 and 3.
        // A skipped frame clears them, yet the sprite pass still runs for its interrupts.
        const uint32_t layers = output.skip ? 0 : Video_LayerMask >> 2 * chip;
        if (!output.skip)
            Video_DrawBackgroundLine(vdc, line, layers & 1);
        if (vdc.CR & Control::SpritesOn)
            Video_DrawSpriteLine(vdc, line, layers & 2);
    } else if (!output.skip || !vdc.burst_mode) {
        const uint32_t border = Video_PaletteCache[kSpriteColors];
        std::fill_n(line, kWidestLine, border);
    }
}

void DrawLine(const Output& output) {
    if (g_raster.IsVisible() && !output.skip)
        output.lineRects[g_raster.SurfaceRow()] = PCESystem.visibleRect;
    for (int chip = 0; chip < Video_VdcCount; ++chip) {
        DrawChipLine(chip, output);
        VdcChip& vdc = Video_VdcChips[chip];
        // Only the status bit is set here. The CPU runs for a moment before RaiseVBlankInterrupts
        // looks at it again.
        if (g_raster.need_vbi[chip] && (vdc.CR & Control::VBlankIrq))
            vdc.status |= Status::VBlank;
    }
}

// A program that read the status since the bit was set gets no interrupt.
void RaiseVBlankInterrupts() {
    for (VdcChip& vdc : Chips()) {
        if (vdc.status & Status::VBlank)
            Vdc_RaiseInterrupt(vdc, Status::VBlank);
    }
}

void EndLine(const Output& output) {
    for (VdcChip& vdc : Chips()) {
        ++vdc.RCRCount;
        if (++vdc.display_counter == g_raster.LinesInField())
            vdc.display_counter = 0;
        // The first test keeps an idle counter at zero from wrapping. The countdown runs whether
        // or not the interrupt is enabled; that is checked only when it reaches zero.
        if (vdc.sat_dma_slcounter && --vdc.sat_dma_slcounter == 0 && (vdc.DCR & DmaControl::SatIrq))
            Vdc_RaiseInterrupt(vdc, Status::SatDmaEnd);
    }
    if (Video_IsSuperGrafx() && g_raster.IsVisible() && !output.skip) {
        const ScreenRect& visible = PCESystem.visibleRect;
        // The second chip's timing decides the shift, which moves both sources and the destination
        // alike.
        const int left = visible.x + Video_PictureShift(Video_VdcChips[1], true);
        Vpc_MixLine(&g_chipLines[0][left], &g_chipLines[1][left], output.Row() + left, visible.w);
    }
    const int lines = VceState.lc263 ? kLinesPerFrame + 1 : kLinesPerFrame;
    g_raster.frame_counter = (g_raster.frame_counter + 1) % lines;
    // A frame runs from one vertical blank to the next, across this wrap.
    if (g_raster.frame_counter == 0)
        PCESystem.frameTime = Video_FrameTime(lines);
}

void RunCpuUntil(Step next, int32_t cycles) {
    // The step is stored first, so while the CPU runs g_raster already names the step that
    // follows.
    g_raster.ContinuePoint = next;
    Cpu_Run(cycles);
}

void BringIntoRange(Raster& raster) {
    // One past the normal last line is allowed, because a frame can have an extra line.
    raster.frame_counter = std::clamp(raster.frame_counter, 0, kLinesPerFrame);
    // These masks match the register fields that LatchVerticalTiming takes, so a loaded value
    // cannot exceed what a program could have set.
    raster.VDS_cache &= 0xFF;
    raster.VSW_cache &= 0x1F;
    raster.VDW_cache &= 0x1FF;
    raster.VCR_cache &= 0xFF;
    if (raster.ContinuePoint > Step::End)
        raster.ContinuePoint = Step::Setup;
    // Only a console that has not run yet has no vertical blank line, and it is about to take one.
    const bool fresh = raster.frame_counter == 0 && raster.ContinuePoint == Step::Setup;
    // The frame loop ends only when the beam meets this line, so a value the beam does not reach
    // would keep it running. Zero is acceptable for a fresh console because its first setup step
    // latches a real one.
    raster.VBlankFL_cache = std::clamp(raster.VBlankFL_cache, fresh ? 0 : 1, kLinesPerFrame - 1);
    raster.line_leadin1 = std::clamp(raster.line_leadin1, 0, kLongestLeadIn);
}

// Each chip's section repeats the raster.
bool TransferChip(StateBuffer& buffer, bool load, const char* name, VdcChip& vdc) {
    Raster& raster = g_raster;
    // Drops the step that was current before the load; a value from the state then takes its
    // place.
    if (load)
        raster.ContinuePoint = Step::Setup;
    // clang-format off
    const bool transferred = State_Transfer(buffer, load, {name, {
        {"display_counter", vdc.display_counter}, {"sat_dma_slcounter", vdc.sat_dma_slcounter},
        {"sgx_priority", vdc.sgx_priority}, {"select", vdc.select},
        {"MAWR", vdc.MAWR}, {"MARR", vdc.MARR}, {"CR", vdc.CR}, {"RCR", vdc.RCR},
        {"BXR", vdc.BXR}, {"BYR", vdc.BYR}, {"MWR", vdc.MWR},
        {"HSR", vdc.HSR}, {"HDR", vdc.HDR}, {"VSR", vdc.VSR}, {"VDR", vdc.VDR}, {"VCR", vdc.VCR},
        {"DCR", vdc.DCR}, {"SOUR", vdc.SOUR}, {"DESR", vdc.DESR}, {"LENR", vdc.LENR},
        {"SATB", vdc.SATB}, {"RCRCount", vdc.RCRCount},
        {"read_buffer", vdc.read_buffer}, {"write_latch", vdc.write_latch}, {"status", vdc.status},
        {"SAT", vdc.SAT}, {"VRAM", vdc.VRAM},
        {"DMAReadBuffer", vdc.DMAReadBuffer}, {"DMAReadWrite", vdc.DMAReadWrite},
        {"DMARunning", vdc.DMARunning}, {"SATBPending", vdc.SATBPending},
        {"burst_mode", vdc.burst_mode},
        {"BG_YOffset", vdc.BG_YOffset}, {"BG_XOffset", vdc.BG_XOffset},

        {"frame_counter", raster.frame_counter},
        {"VDS_cache", raster.VDS_cache}, {"VSW_cache", raster.VSW_cache},
        {"VDW_cache", raster.VDW_cache}, {"VCR_cache", raster.VCR_cache},
        {"VBlankFL_cache", raster.VBlankFL_cache}, {"ContinuePoint", raster.ContinuePoint},
        {"need_vbi", raster.need_vbi}, {"line_leadin1", raster.line_leadin1},
        {"magical", raster.magical}, {"cyc_tot", raster.cyc_tot},
    }});
    // clang-format on
    if (load) {
        // Keeps only the defined status bits of a loaded value.
        vdc.status &= Status::All;
        BringIntoRange(raster);
        // The decoded tiles and sprite cells are not in the state, and loading VRAM bypasses the
        // writes that keep them true, so they are decoded again.
        Vdc_RebuildCaches(vdc);
    }
    return transferred;
}

} // namespace

void Video_Init(bool superGrafx) {
    Video_NoSpriteLimit = KLRN_SettingBool("pce.nospritelimit");
    Video_LayerMask = ~0u;
    Video_VdcCount = superGrafx ? 2 : 1;
    g_raster = {};
    g_chipLines = {};
    VpcState = {};
    Vce_Init();
    Video_Power();
}

void Video_Close() {
    // With a count of zero, Chips is empty and the loops over the chips do nothing.
    Video_VdcCount = 0;
}

void Video_Power() {
    // Powers both chips, even if only one is in use.
    for (VdcChip& vdc : Video_VdcChips)
        Vdc_Power(vdc);
    Vpc_Power();
    Vce_Power();
    g_raster.frame_counter = 0;
    g_raster.ContinuePoint = Step::Setup;
    PCESystem.frameTime = Video_FrameTime(kLinesPerFrame);
}

bool Video_TransferState(StateBuffer& buffer, bool load) {
    bool transferred = Vce_TransferState(buffer, load);
    if (Video_IsSuperGrafx())
        transferred &= Vpc_TransferState(buffer, load);
    // The &= does not short-circuit, so the later sections are transferred even after one has
    // failed. On a SuperGrafx the second chip's section comes last, and its copy of the raster is
    // the one that stays after a load.
    transferred &= TransferChip(buffer, load, "VDC0", Video_VdcChips[0]);
    if (Video_IsSuperGrafx())
        transferred &= TransferChip(buffer, load, "VDC1", Video_VdcChips[1]);
    return transferred;
}

// The blank's line is always one of 1 to 261, and every pass of the beam visits all of those, so a
// frame ends within two passes whatever the program writes.
void Video_EmulateFrame(uint32_t* pixels, ScreenRect* lineRects, bool skip) {
    Output output{pixels, lineRects, skip};
    for (;;) {
        switch (g_raster.ContinuePoint) {
        case Step::Setup:
            SetUpLine(output);
            RunCpuUntil(Step::Draw, g_raster.line_leadin1);
            break;
        case Step::Draw:
            DrawLine(output);
            RunCpuUntil(Step::VBlankIrq, kVBlankIrqDelay);
            break;
        case Step::VBlankIrq:
            RaiseVBlankInterrupts();
            // The cycles requested for a line add up to kCyclesPerLine: the lead-in, the delay and
            // this rest. The lead-in is the value latched at setup, so timing written in between
            // does not disturb the sum.
            RunCpuUntil(Step::End, kCyclesPerLine - kVBlankIrqDelay - g_raster.line_leadin1);
            break;
        case Step::End:
            EndLine(output);
            // Set before the possible return, so the next call begins with the setup of the
            // blank's first line.
            g_raster.ContinuePoint = Step::Setup;
            // Tested after EndLine has advanced the beam, so a call that begins on the blank line
            // runs on to the next blank instead of ending at once.
            if (g_raster.frame_counter == g_raster.VBlankFL_cache) {
                // The frame reports the width of its highest dot clock; lines with another one are
                // described by their own rectangles.
                if (!skip)
                    SetVisibleWidth(output.maxDotClock);
                return;
            }
            break;
        }
    }
}

bool PCE_FlipLayer(int layer) {
    // Layers 0 and 1 are the first chip's background and sprites, 2 and 3 the second's. The result
    // tells whether the layer is now shown.
    Video_LayerMask ^= 1u << layer;
    return Video_LayerMask >> layer & 1;
}
