/*
 * Declares MD5 digests of 16 bytes and their text form.
 */
#pragma once

#include "kelmaron/bytes.h"

#include <array>
#include <string>

using Md5Digest = std::array<uint8_t, 16>;

Md5Digest Md5Of(ByteView data);
// 32 lower-case hexadecimal digits.
std::string Md5Text(const Md5Digest& digest);
