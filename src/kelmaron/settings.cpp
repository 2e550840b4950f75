/*
 * Answers settings by name from fixed tables, the configuration file or the program folder.
 * SetProgramFolder must come before BuildIniPath, which builds on its folder, and both before
 * LoadSoundVolumes, which reads the file at that path. The volumes are answered from g_volumes,
 * while the system card is looked up in the file at each request.
 */
#include "kelmaron/settings.h"

#include "kelmaron/ini_file.h"

#include <algorithm>
#include <filesystem>

std::string IniFilePath;

namespace {

struct IntSetting {
    const char* name;
    int value;
};

constexpr int kFullVolume = 100;
IntSetting g_volumes[] = {{"pce.cdpsgvolume", kFullVolume},
                          {"pce.cddavolume", kFullVolume},
                          {"pce.adpcmvolume", kFullVolume}};

constexpr IntSetting kFixedInts[] = {
    {"pce.ocmultiplier", 1}, {"pce.cdspeed", 1}, {"pce.slstart", 4}, {"pce.slend", 235}};

// Every other switch is on.
constexpr std::string_view kSwitchedOff[] = {
    "filesys.state_samedir", "filesys.snap_samedir", "filesys.sav_samedir", "filesys.movie_samedir",
    "pce.forcesgx",          "pce.forcemono",        "pce.nospritelimit",   "pce.adpcmlp"};

constexpr std::string_view kFolders[] = {"path_state", "path_snap", "path_sav", "path_movie"};

std::string g_programFolder;

} // namespace

void SetProgramFolder(const std::string& folder) {
    // Joining an empty name adds the closing separator, so that BuildIniPath can simply append a
    // file name.
    g_programFolder = (std::filesystem::absolute(folder) / "").string();
}

void BuildIniPath() {
    IniFilePath = g_programFolder + "vorbel.ini";
}

void LoadSoundVolumes() {
    // The batch makes the three reads share one loading of the file.
    const IniBatch batch;
    for (IntSetting& volume : g_volumes)
        volume.value = ReadIniInt("Sound", volume.name, kFullVolume);
}

void SaveSoundVolumes() {
    const IniBatch batch;
    for (const IntSetting& volume : g_volumes)
        WriteIniInt("Sound", volume.name, volume.value);
}

bool KLRN_SettingBool(std::string_view name) {
    // A name that is not in the list, even an unknown one, answers true.
    return std::ranges::count(kSwitchedOff, name) == 0;
}

int64_t KLRN_SettingInt(std::string_view name) {
    for (const IntSetting& volume : g_volumes)
        if (name == volume.name)
            return volume.value;
    for (const IntSetting& setting : kFixedInts)
        if (name == setting.name)
            return setting.value;
    return 0;
}

std::string KLRN_SettingString(std::string_view name) {
    if (name == "pce.cdbios")
        return ReadIniString("Main", "Bios", kBiosNotSet);
    if (name == "pce.colormap")
        return {};
    if (std::ranges::count(kFolders, name) != 0)
        return g_programFolder;
    return "test";
}
