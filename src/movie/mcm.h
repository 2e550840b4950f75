#pragma once

#include <string>

// Writes the first pad of an ".mcm" movie as a ".mc2" movie. A failure writes nothing and keeps its
// reason for KLRN_TakeLastError.
bool ConvertMcmFile(const std::string& mcmPath, const std::string& mc2Path);
