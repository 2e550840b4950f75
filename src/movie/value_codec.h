#pragma once

#include "kelmaron/bytes.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Bytes as the value of a movie's header line: a decimal number, "0x..." or "base64:...".

// One, two or four bytes become a little-endian number, any other count Base64.
std::string ValueToText(ByteView bytes);
// Fills as much of `out` as the text gives. What was decoded before a failure stays.
bool TextToValue(std::string_view text, std::span<uint8_t> out);

// The number of bytes that a text decodes to, or -1 when it is not of that kind.
int64_t Base64TextByteLength(std::string_view text);
int64_t HexTextByteLength(std::string_view text);

// The number that a text begins with, or 0; one that does not fit stops at the nearest limit.
int32_t LeadingInteger(std::string_view text);
