#pragma once

#include "kelmaron/system.h"

#include <string>

// Saves the last emulated picture under the game's next snapshot number, and tells the user.
void KLRN_SaveSnapshot();

// Writes a rectangle of a frame surface, whose lines are `pitch` bytes apart, as a 24-bit PNG.
bool PNGWrite(const std::string& path, const uint32_t* pixels, const ScreenRect& rect,
              int32_t pitch);
