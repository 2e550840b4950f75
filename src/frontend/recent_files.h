#pragma once

#include <string>
#include <vector>

// What a "Recent" submenu lists: the last files of one kind, most recent first.
class RecentFileMenu {
public:
    static constexpr size_t kCapacity = 8;

    // `type` is the word that names the list in the ini file.
    explicit RecentFileMenu(std::string type) : type_(std::move(type)) {}

    void Load(const std::string& section);
    void Save(const std::string& section) const;

    void Add(std::string path);
    void Clear() { paths_.clear(); }
    std::string GetItem(size_t index) const; // "" past the end
    const std::vector<std::string>& Paths() const { return paths_; }

    // Whether the first entry is opened at start-up.
    bool Autoload() const { return autoload_; }
    void ToggleAutoload() { autoload_ = !autoload_; }

private:
    std::string EntryKey(size_t index) const;

    std::string type_;
    std::vector<std::string> paths_;
    bool autoload_ = false;
};

extern RecentFileMenu g_recentRoms;
extern RecentFileMenu g_recentMovies;
extern RecentFileMenu g_recentScripts;

void AddRecentMovie(const std::string& path);
void AddRecentScript(const std::string& path);
