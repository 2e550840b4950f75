#pragma once

#include <functional>
#include <optional>
#include <string>

enum class FileKind { State = 0, Snapshot = 1, SaveRam = 2, SnapshotCounter = 11 };

// The parts of the loaded game's path. The base name begins the name of each of its files.
extern std::string GameDir, GameBaseName, GameExtension;

// Gives the base name of the movie that is recording or playing, if state names are to carry it.
extern std::function<std::optional<std::string>()> g_activeMovieName;

void KLRN_SplitGamePath(const std::string& path);

// The path of one of the loaded game's files in the program's folder. States and save RAM carry
// the game's MD5 unless a file without it exists. A state's extension defaults to "nc<number>".
std::string KLRN_BuildFileName(FileKind kind, int number, const std::string& extension = {});
