/*
 * Resolves script names against the disk and compares the files behind them. A '|' suffix stays in
 * the returned name but is cut off for each existence test.
 */
#include "script/script_path.h"

#include "kelmaron/files.h"

#include <filesystem>

namespace {

bool IsAbsolute(std::string_view name) {
    return name.starts_with('/') || (name.size() > 1 && name[1] == ':');
}

std::string_view TrimLeadIn(std::string_view name) {
    // "./a" loses one character and becomes "/a", whose slash goes in the next round; "../a" stays
    // whole.
    while (name.find_first_of(" /\\") == 0 || name.starts_with("./") || name.starts_with(".\\"))
        name.remove_prefix(1);
    return name;
}

} // namespace

std::string ResolveScriptPath(const std::string& name, const std::string& baseFolder) {
    if (name.empty() || IsAbsolute(name))
        return name;
    const std::string trimmed(TrimLeadIn(name));
    for (const std::string& candidate : {trimmed, baseFolder + trimmed}) {
        if (FileExists(ScriptFileOf(candidate)))
            return candidate;
    }
    return trimmed;
}

std::string ScriptFileOf(const std::string& name) {
    std::error_code ignored;
    return std::filesystem::absolute(name.substr(0, name.find('|')), ignored).string();
}

bool IsSameFile(const std::string& a, const std::string& b) {
    std::error_code ignored;
    // A comparison that fails, as for a missing file, counts as different.
    return a == b || std::filesystem::equivalent(a, b, ignored);
}
