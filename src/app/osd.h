#pragma once

#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <string>

// Short messages over the picture. They are drawn while a frame is presented, so they never reach
// a screenshot or an AVI file.
struct OnScreenDisplay {
    struct Message {
        std::string text;
        std::time_t added; // whole seconds
    };

    std::deque<Message> messages; // oldest first
    std::function<std::time_t()> clock = [] { return std::time(nullptr); };
};

extern OnScreenDisplay g_osd;

// Starts without messages.
void OSD_Init();

// Shows a message for two to three seconds. A fifth pushes out the oldest.
[[gnu::format(printf, 1, 2)]] void OSD_AddMessage(const char* format, ...);

// Draws outlined white text at once, and leaves the line colour white.
[[gnu::format(printf, 3, 4)]] void OSD_DrawText(uint16_t x, uint16_t y, const char* format, ...);

// Drops the messages that have expired and draws the others.
void OSD_DrawMessages();
