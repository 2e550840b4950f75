/*
 * Expands printf-style formats with the trio library and hands its allocated result over as a
 * std::string.
 */
#include "kelmaron/format.h"

extern "C" {
#include <trio.h>
}

#include <cstdlib>
#include <memory>

std::string FormatV(const char* format, va_list arguments) {
    char* text = nullptr;
    trio_vasprintf(&text, format, arguments);
    // trio allocates the text, so free has to release it, even if the copy throws.
    const std::unique_ptr<char, decltype(&std::free)> owner(text, std::free);
    return text ? text : "";
}

std::string Format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatV(format, arguments);
    va_end(arguments);
    return text;
}
