#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Where messages end up. Start-up connects `show`; tests connect a recorder to both.
struct MessageSink {
    // The console log; standard output by default.
    std::function<void(std::string_view)> log;
    // The on-screen display and, while no game is loaded, a message box.
    std::function<void(const std::string&)> show;
};
extern MessageSink g_messageSink;

// Logs text, indenting the lines that the format starts.
[[gnu::format(printf, 1, 2)]] void KLRN_Print(const char* format, ...);
// Logs text as it is.
[[gnu::format(printf, 1, 2)]] void KLRN_Log(const char* format, ...);
// Logs one line and keeps it for KLRN_TakeLastError.
[[gnu::format(printf, 1, 2)]] void KLRN_ReportError(const char* format, ...);
// The same without ending the line, for the few reports that the next text runs on from.
[[gnu::format(printf, 1, 2)]] void KLRN_ReportErrorInline(const char* format, ...);
// Tells the user, and logs the line.
[[gnu::format(printf, 1, 2)]] void KLRN_ShowMessage(const char* format, ...);

// The latest reported error, which is then forgotten: the reason to show for a failed operation.
std::string KLRN_TakeLastError();

// Indents KLRN_Print by one more blank while it lives.
struct ScopedIndent {
    ScopedIndent();
    ScopedIndent(const ScopedIndent&) = delete;
    ~ScopedIndent();
};
