/*
 * Keeps three most-recent-first lists of paths and stores each in the ini file as numbered entries
 * plus an autoload flag. Adding a path changes memory only, so it lasts beyond this run only if
 * Save follows.
 */
#include "frontend/recent_files.h"

#include "kelmaron/format.h"
#include "kelmaron/ini_file.h"

RecentFileMenu g_recentRoms("ROM");
RecentFileMenu g_recentMovies("Movie");
RecentFileMenu g_recentScripts("Lua");

std::string RecentFileMenu::EntryKey(size_t index) const {
    return Format("Recent %s %d", type_.c_str(), int(index) + 1);
}

void RecentFileMenu::Load(const std::string& section) {
    IniBatch batch;
    paths_.clear();
    for (size_t i = 0; i < kCapacity; ++i) {
        if (std::string path = ReadIniString(section, EntryKey(i)); !path.empty())
            paths_.push_back(std::move(path));
    }
    autoload_ = ReadIniInt(section, type_ + "Autoload", 0) != 0;
}

void RecentFileMenu::Save(const std::string& section) const {
    IniBatch batch;
    // Writes all eight entries, blank past the end, so that paths dropped since the last save do
    // not come back on Load.
    for (size_t i = 0; i < kCapacity; ++i)
        WriteIniString(section, EntryKey(i), GetItem(i));
    WriteIniBool(section, type_ + "Autoload", autoload_);
}

void RecentFileMenu::Add(std::string path) {
    if (path.empty())
        return;
    // Erasing first moves a path that is already listed to the front instead of listing it twice.
    std::erase(paths_, path);
    paths_.insert(paths_.begin(), std::move(path));
    if (paths_.size() > kCapacity)
        paths_.pop_back();
}

std::string RecentFileMenu::GetItem(size_t index) const {
    return index < paths_.size() ? paths_[index] : std::string();
}

void AddRecentMovie(const std::string& path) {
    g_recentMovies.Add(path);
}

void AddRecentScript(const std::string& path) {
    g_recentScripts.Add(path);
}
