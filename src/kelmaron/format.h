#pragma once

#include <cstdarg>
#include <string>

// printf into a string. "%m" gives the text of the current system error.
[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...);
std::string FormatV(const char* format, va_list arguments);
