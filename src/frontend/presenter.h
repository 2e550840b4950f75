#pragma once

// Turns the console's frame into the picture of the window, with scripts, messages and HUD on top.

#include "kelmaron/system.h"

#include <cstdint>
#include <functional>
#include <span>

// Opaque 0xAARRGGBB pixels, top line first, with no gap between lines.
struct Picture {
    std::span<const uint32_t> pixels;
    int width = 0;
    int height = 0;
};

struct PresenterBindings {
    std::function<void()> widthChanged = [] {}; // g_app.frameWidth has its new value
    std::function<void()> drawScripts = [] {};
    // The pixels stay valid, and unchanged until the next PresentFrame.
    std::function<void(const Picture&)> show = [](const Picture&) {};
};

extern PresenterBindings g_presenter;

// Does nothing with no game loaded, or between the frames that fast-forward draws.
void PresentFrame();

// Writes the `visible` part of a frame as visible.w * visible.h pixels laid out like a Picture's.
// A game may change its dot clock between lines, so each line is stretched to the frame's width.
void ConvertFrame(const FrameRequest& frame, const ScreenRect& visible, std::span<uint32_t> pixels);

struct ClientSize {
    int width = 0;
    int height = 0;
    bool operator==(const ClientSize&) const = default;
};

// The size of the window's picture for g_app's scale, aspect and frame size.
ClientSize ScaledClientSize();
