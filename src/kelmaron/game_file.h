#pragma once

#include "kelmaron/bytes.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

// A whole game file in memory.
struct GameFile {
    Bytes data;
    std::string ext; // without the dot, in the case that the name has
};

inline constexpr size_t kMaxGameFileSize = 64 << 20;

inline constexpr std::string_view kGameExtensions[] = {
    ".nes", ".fds", ".nsf", ".nsfe", ".unf", ".unif", ".nez", ".gb",  ".gbc", ".gba",
    ".agb", ".cgb", ".bin", ".pce",  ".hes", ".sgx",  ".ngp", ".ngc", ".ws",  ".wsc"};

// Reads a plain file, a gzip stream, or the first member of a ZIP archive that has one of the
// extensions (else its first member). Failures are reported through KLRN_ReportError.
std::optional<GameFile> GameFile_Open(const std::string& path,
                                      std::span<const std::string_view> extensions);
