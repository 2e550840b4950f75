/*
 * Formats messages and passes them to the log and show callbacks of g_messageSink. The error
 * reporters also keep their text in g_lastError, where a later report replaces it and
 * KLRN_TakeLastError empties it. KLRN_Print alone indents, by state kept between calls.
 */
#include "kelmaron/messages.h"

#include "kelmaron/format.h"

#include <cstdio>
#include <utility>

namespace {

int IndentLevel = 0;
char LastPrintedChar = 0;
std::string g_lastError;

void WriteToStandardOutput(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

} // namespace

MessageSink g_messageSink{WriteToStandardOutput, [](const std::string&) {}};

ScopedIndent::ScopedIndent() {
    ++IndentLevel;
}

ScopedIndent::~ScopedIndent() {
    --IndentLevel;
}

void KLRN_Print(const char* format, ...) {
    std::string indented;
    // The blanks go into the format before the arguments are expanded, so a line break inside an
    // argument starts no indented line. LastPrintedChar carries over from the call before: after
    // "a\n" at level 2, "b" gets two blanks, while an empty line gets none.
    for (const char c : std::string_view(format)) {
        if (c != '\n' && LastPrintedChar == '\n')
            indented.append(IndentLevel, ' ');
        indented += LastPrintedChar = c;
    }
    va_list arguments;
    va_start(arguments, format);
    const std::string text = FormatV(indented.c_str(), arguments);
    va_end(arguments);
    g_messageSink.log(text);
}

void KLRN_Log(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string text = FormatV(format, arguments);
    va_end(arguments);
    g_messageSink.log(text);
}

void KLRN_ReportError(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    g_lastError = FormatV(format, arguments);
    va_end(arguments);
    g_messageSink.log(g_lastError + '\n');
}

void KLRN_ReportErrorInline(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    g_lastError = FormatV(format, arguments);
    va_end(arguments);
    g_messageSink.log(g_lastError);
}

void KLRN_ShowMessage(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string text = FormatV(format, arguments);
    va_end(arguments);
    g_messageSink.show(text);
    g_messageSink.log(text + '\n');
}

std::string KLRN_TakeLastError() {
    return std::exchange(g_lastError, {});
}
