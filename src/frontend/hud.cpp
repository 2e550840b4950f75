/*
 * Draws whichever overlays are switched on at fixed positions, the text ones through OSD_DrawText
 * and the slot strip straight on g_hudDrawTarget. The strip's fade is kept between calls in
 * g_stripAlpha and g_slotSeen and advances per call, not by the clock, so its length depends on
 * how often DrawHud runs. While the strip is switched off both stand still, so a slot that differs
 * by the time it is switched on again brings it up.
 */
#include "frontend/hud.h"

#include "app/movie_engine.h"
#include "app/osd.h"
#include "app/state_slots.h"
#include "app/vorbel.h"
#include "drawing/screen_target.h"

#include <algorithm>
#include <string>

namespace {

struct Position {
    uint16_t x, y;
};
constexpr Position kFrameCounter{0, 5};
constexpr Position kInputDisplay{0, 25};
constexpr Position kLagCounter{0, 45};
constexpr Position kSlotStrip{8, 200};

constexpr int kSlotPitch = 24;
constexpr int kSlotWidth = 22;
constexpr int kSlotHeight = 20;
constexpr int kCurrentSlotGrowth = 5;
constexpr int kFadeStart = 256;
constexpr int kFadeStep = 2;

int g_stripAlpha = 0;
int g_slotSeen = 0;

void DrawFrameCounter() {
    const auto [x, y] = kFrameCounter;
    if (g_movieMode == MovieMode::Playing)
        OSD_DrawText(x, y, "%d/%d", EmuFrameCount, int(g_currentMovie.frames.size()));
    else if (g_movieMode == MovieMode::Recording)
        OSD_DrawText(x, y, "%d  Rec", EmuFrameCount);
    else
        OSD_DrawText(x, y, "%d (no movie)", EmuFrameCount);
}

void DrawSlotStrip(uint8_t alpha) {
    AggDrawTarget& target = *g_hudDrawTarget;
    target.lineWidth(1);
    target.lineColorRgba(0, 0, 0, alpha);
    target.fillColorRgba(255, 255, 255, alpha);
    for (int slot = 0; slot < kStateSlotCount; ++slot) {
        const bool current = slot == CurrentStateSlot;
        const int growth = current ? kCurrentSlotGrowth : 0;
        const int x = kSlotStrip.x + kSlotPitch * slot;
        const int y = kSlotStrip.y;
        const Color tint{100, uint8_t(current ? 255 : 200), 255, alpha};
        // The gradient spans two box heights, so the tint has not fully faded at the bottom edge:
        // for a plain slot it runs from 200 to 240, but the box ends at 220.
        target.setFillLinearGradient(x, y - growth, x + kSlotWidth, y + 2 * kSlotHeight + growth,
                                     tint, Color{255, 255, 255, 0}, 1);
        target.rectangle(x, y - growth, x + kSlotWidth, y + kSlotHeight + growth);
        target.text(x + 5, y + 4, std::to_string(slot));
    }
}

// The strip appears when the slot changes, and fades out in about two seconds.
void DrawStateSlots() {
    if (g_stripAlpha != 0)
        DrawSlotStrip(uint8_t(g_stripAlpha));
    if (CurrentStateSlot != g_slotSeen)
        g_stripAlpha = kFadeStart;
    // Lowering the value after the drawing means that a change sets 256 but the next call draws
    // 254; 256 itself would wrap to 0 as a uint8_t.
    g_stripAlpha = std::max(g_stripAlpha - kFadeStep, 0);
    g_slotSeen = CurrentStateSlot;
}

} // namespace

void DrawHud() {
    if (g_showInputDisplay)
        OSD_DrawText(kInputDisplay.x, kInputDisplay.y, "%s", g_app.inputDisplayText.c_str());
    if (g_showFrameCounter)
        DrawFrameCounter();
    if (g_showLagCounter)
        OSD_DrawText(kLagCounter.x, kLagCounter.y, "%d", g_app.lagCounter);
    if (g_showStateSlots)
        DrawStateSlots();
}
