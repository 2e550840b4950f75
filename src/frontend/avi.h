#pragma once

#include "frontend/avi_writer.h"
#include "kelmaron/system.h"

#include <cstdint>
#include <memory>
#include <string>

// The capture of the console's own picture and sound. Every failure is shown to the user and ends
// the capture, leaving what was written as a readable file.

// The part being written; null while nothing is captured.
inline std::unique_ptr<AviWriter> g_aviWriter;

// A part is closed at the first whole second at which it has more bytes than this.
inline int64_t g_aviPartLimit = 2097152000;

// Starts a capture at the size of the presented picture, ending the one before.
bool AviBegin(const std::string& path, AviCodec codec);
void AviEnd();
// Goes on in the next numbered part, at the picture's present size. False when nothing is captured.
bool AviNextSegment();

// Each frame gives its sound, then its picture.
void AviSoundUpdate(const int16_t* samples, int32_t pairs);
void AviVideoUpdate(const FrameRequest& frame);
