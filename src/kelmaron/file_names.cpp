/*
 * Splits the loaded game's path into folder, base name and extension, and builds the names of its
 * states, save RAM and snapshots from that base name. KLRN_SplitGamePath must therefore run before
 * KLRN_BuildFileName.
 */
#include "kelmaron/file_names.h"

#include "kelmaron/files.h"
#include "kelmaron/paths.h"
#include "kelmaron/settings.h"
#include "kelmaron/system.h"

std::string GameDir, GameBaseName, GameExtension;
std::function<std::optional<std::string>()> g_activeMovieName = [] { return std::nullopt; };

namespace {

std::string GameStem(const char* folderSetting) {
    return KLRN_SettingString(folderSetting) + GameBaseName;
}

// The MD5 keeps games of one name apart; a file that the user put there without it wins.
std::string Fingerprinted(const std::string& stem, const std::string& ending) {
    // The test covers the whole name, ending included, so each state slot is decided on its own.
    if (!KLRN_SettingBool("dfmd5") || FileExists(stem + ending))
        return stem + ending;
    return stem + '.' + Md5Text(ActiveSystem ? ActiveSystem->md5 : Md5Digest{}) + ending;
}

} // namespace

void KLRN_SplitGamePath(const std::string& path) {
    const std::string folder = GetFolder(path);
    GameDir = folder.empty() ? "." : folder.substr(0, folder.size() - 1);

    const std::string name = GetFileBaseName(path);
    // The last dot splits: "a.b.c" gives "a.b" and ".c". A name whose only dot comes first, such
    // as ".c", stays whole with an empty extension.
    const size_t dot = name.rfind('.');
    GameBaseName = dot == 0 ? name : name.substr(0, dot);
    GameExtension = name.substr(GameBaseName.size());
}

std::string KLRN_BuildFileName(FileKind kind, int number, const std::string& extension) {
    switch (kind) {
    case FileKind::State: {
        // State 3 during a movie named "run" ends in ".run.nc3"; the MD5, if used, goes before
        // that.
        std::string ending = '.' + (extension.empty() ? "nc" + std::to_string(number) : extension);
        if (const auto movie = g_activeMovieName())
            ending = '.' + *movie + ending;
        return Fingerprinted(GameStem("path_state"), ending);
    }
    case FileKind::SaveRam: return Fingerprinted(GameStem("path_sav"), '.' + extension);
    case FileKind::Snapshot:
        return GameStem("path_snap") + '-' + std::to_string(number) + '.' + extension;
    case FileKind::SnapshotCounter: return GameStem("path_snap") + ".txt";
    }
    return {};
}
