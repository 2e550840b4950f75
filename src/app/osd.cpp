/*
 * Keeps a short queue of timed messages and draws it as stacked lines, oldest at the top. Expiry
 * happens only when the queue is drawn, so messages stay queued while nothing is presented.
 */
#include "app/osd.h"

#include "drawing/screen_target.h"

#include <cstdarg>
#include <cstdio>

OnScreenDisplay g_osd;

namespace {

constexpr size_t kMostMessages = 4;
constexpr size_t kLongestText = 1023;
constexpr std::time_t kSecondsShown = 2;
constexpr int kLeft = 5;
constexpr int kTop = 120;
constexpr int kLineHeight = 16;

[[gnu::format(printf, 1, 0)]] std::string FormatLine(const char* format, va_list arguments) {
    char line[kLongestText + 1];
    // Text past 1023 characters is cut off, and a formatting error gives an empty line.
    return std::vsnprintf(line, sizeof line, format, arguments) < 0 ? "" : line;
}

void DrawLine(int x, int y, const std::string& text) {
    g_hudDrawTarget->lineColor({255, 255, 255, 255});
    g_hudDrawTarget->textOutlined(x, y, text);
}

void OSD_ExpireMessages() {
    const std::time_t now = g_osd.clock();
    // With whole seconds, a message added at 10 still shows at 12 and goes at 13, so it gets at
    // least two full seconds.
    std::erase_if(g_osd.messages,
                  [now](const auto& message) { return message.added + kSecondsShown < now; });
}

} // namespace

void OSD_Init() {
    // This also puts back the default clock.
    g_osd = {};
    std::puts("OSD_Init (Main)");
}

void OSD_AddMessage(const char* format, ...) {
    if (g_osd.messages.size() == kMostMessages)
        g_osd.messages.pop_front();
    va_list arguments;
    va_start(arguments, format);
    g_osd.messages.push_back({FormatLine(format, arguments), g_osd.clock()});
    va_end(arguments);
}

void OSD_DrawText(uint16_t x, uint16_t y, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    DrawLine(x, y, FormatLine(format, arguments));
    va_end(arguments);
}

void OSD_DrawMessages() {
    OSD_ExpireMessages();
    int y = kTop;
    for (const auto& message : g_osd.messages) {
        DrawLine(kLeft, y, message.text);
        y += kLineHeight;
    }
}
