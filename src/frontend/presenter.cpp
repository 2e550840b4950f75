#include "frontend/presenter.h"

#include "app/frame.h"
#include "app/osd.h"
#include "app/vorbel.h"
#include "drawing/screen_target.h"
#include "frontend/hud.h"

#include <algorithm>
#include <utility>

PresenterBindings g_presenter;

namespace {

constexpr int kAspect43Width = 309;
constexpr int kScaledHeight = 232;
// Codes that the ini file may hold in place of a whole scale.
constexpr int32_t kScaleOfFrame = 0;
constexpr int32_t kScaleOneAndAHalf = 65535;
constexpr int32_t kScaleTwoAndAHalf = 65534;
constexpr int32_t kLargestScale = 16;

// The draw target stays attached between frames, so this never moves.
uint32_t g_conversionBuffer[kSurfaceWidth * kSurfaceHeight];

constexpr uint32_t ToPicturePixel(uint32_t pixel) {
    return 0xFF000000 | (pixel >> PixelShifts.red & 0xFF) << 16 |
           (pixel >> PixelShifts.green & 0xFF) << 8 | (pixel >> PixelShifts.blue & 0xFF);
}

void ConvertLine(std::span<const uint32_t> source, std::span<uint32_t> line) {
    if (source.size() == line.size()) {
        std::ranges::transform(source, line.begin(), ToPicturePixel);
    } else if (source.empty()) {
        std::ranges::fill(line, ToPicturePixel(0));
    } else {
        for (size_t x = 0; x < line.size(); ++x)
            line[x] = ToPicturePixel(source[x * source.size() / line.size()]);
    }
}

// Also puts the target's colours, line width, blend mode and clip box back to their defaults.
void AttachOverlay(const Picture& picture) {
    g_hudDrawTarget->attachBuffer(reinterpret_cast<uint8_t*>(g_conversionBuffer), picture.width,
                                  picture.height, picture.width * int(sizeof(uint32_t)));
}

} // namespace

void ConvertFrame(const FrameRequest& frame, const ScreenRect& visible,
                  std::span<uint32_t> pixels) {
    const bool perLine = frame.lineRects && frame.lineRects[0].w != -1;
    for (int row = 0; row < visible.h; ++row) {
        const int y = visible.y + row;
        const ScreenRect& rect = perLine ? frame.lineRects[y] : visible;
        const int x = std::clamp(rect.x, 0, kSurfaceWidth);
        const int width = std::min(rect.w & 0xFFFF, kSurfaceWidth - x);
        ConvertLine({frame.pixels + y * kSurfaceWidth + x, size_t(width)},
                    pixels.subspan(size_t(row) * visible.w, visible.w));
    }
}

void PresentFrame() {
    // Fast-forward leaves the window as it is between drawn frames; once paused, messages must
    // show.
    if (!g_app.gameLoaded || !ActiveSystem || !g_frameRequest.pixels ||
        (g_frameRequest.skip && g_app.running))
        return;

    const ScreenRect visible = ActiveSystem->visibleRect;
    const bool widthChanged = visible.w != g_app.frameWidth;
    g_app.frameWidth = visible.w;
    g_app.frameHeight = visible.h;
    if (widthChanged)
        g_presenter.widthChanged();

    const std::span pixels(g_conversionBuffer, size_t(visible.w) * visible.h);
    const Picture picture{pixels, visible.w, visible.h};
    ConvertFrame(g_frameRequest, visible, pixels);
    FormatInputDisplay(g_app.portBytes);

    // Attaching only on a change lets the drawing state that a script set earlier in the frame
    // reach its gui callback.
    static ClientSize attached;
    if (const ClientSize size{visible.w, visible.h}; std::exchange(attached, size) != size)
        AttachOverlay(picture);
    g_presenter.drawScripts();
    OSD_DrawMessages();
    DrawHud();
    AttachOverlay(picture);

    g_presenter.show(picture);
}

ClientSize ScaledClientSize() {
    const int width = g_app.aspect43 ? kAspect43Width : g_app.frameWidth;
    const auto inHalves = [width](int halves) {
        return ClientSize{width * halves / 2, kScaledHeight * halves / 2};
    };
    switch (g_app.windowScale) {
    case kScaleOfFrame: return {width, g_app.frameHeight};
    case kScaleOneAndAHalf: return inHalves(3);
    case kScaleTwoAndAHalf: return inHalves(5);
    default: return inHalves(2 * std::clamp(g_app.windowScale, 1, kLargestScale));
    }
}
