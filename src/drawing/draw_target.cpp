/*
 * Builds outlined text from the interface's own text and line colour calls, and provides the angle
 * helpers.
 */
#include "drawing/draw_target.h"

#include <numbers>

void AggDrawTarget::textOutlined(double x, double y, const std::string& s) {
    const Color face = getLineColor();
    lineColorRgba(0, 0, 0, 255);
    // The eight shifted copies come first, so that the face drawn last covers their overlap.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx != 0 || dy != 0)
                text(x + dx, y + dy, s);
        }
    }
    lineColor(face);
    text(x, y, s);
}

double AggDrawTarget::pi() {
    return std::numbers::pi;
}

double AggDrawTarget::degToRad(double degrees) {
    return degrees * pi() * (1.0 / 180);
}

double AggDrawTarget::radToDeg(double radians) {
    return radians * 180 * std::numbers::inv_pi;
}
