#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What "pce.cdbios" answers until the user names a system card.
inline constexpr char kBiosNotSet[] = "pce.cdbios PATH NOT SET";

extern std::string IniFilePath;

// The folder of the executable, where all its files lie; start-up sets it. It is kept absolute,
// since scripts change the current folder, and ends in a separator.
void SetProgramFolder(const std::string& folder);
void BuildIniPath();

void LoadSoundVolumes();
void SaveSoundVolumes();

// Apart from the system card and the three CD volumes the answers are fixed, so that a movie plays
// the same on every machine.
bool KLRN_SettingBool(std::string_view name);
int64_t KLRN_SettingInt(std::string_view name);
std::string KLRN_SettingString(std::string_view name);
