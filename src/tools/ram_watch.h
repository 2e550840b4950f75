#pragma once

// The watch list, its ".wch" files and its settings. They outlive the RAM Watch window.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t kMaxWatches = 256;
inline constexpr int kMaxTypedNotes = 79;

// The size and the type of a separator.
inline constexpr char kWatchSeparator = 'S';

struct WatchEntry {
    uint32_t address = 0; // physical
    char size = 'b';      // 'b', 'w' or 'd' for 1, 2 or 4 bytes
    char type = 's';      // 's' signed, 'u' unsigned, 'h' hexadecimal
    std::string notes{};
    uint32_t value = 0; // as last read
};

inline std::vector<WatchEntry> g_watches;
inline bool g_watchesModified = false;
inline std::string g_watchFilePath;
// Most recent first; any of them may be empty.
inline std::array<std::string, 5> g_recentWatchFiles;

inline bool g_ramWatchAutoLoad = false;
inline bool g_ramWatchSavePos = false;
inline int g_ramWatchX = 0, g_ramWatchY = 0;

// How the open window hears of what others do to the list.
struct WatchListener {
    std::function<void()> rowsChanged = [] {};
    std::function<void()> duplicateRefused = [] {};
};
inline WatchListener g_watchListener;

// Little-endian, from base RAM or CD RAM. Every other byte reads 0.
uint32_t ReadWatchValue(const WatchEntry& watch);
std::string FormatWatchValue(const WatchEntry& watch);
// Forgives a letter O for a zero, and a sign-extended top byte.
uint32_t ParseWatchAddress(std::string_view text);

bool IsWatchUnique(const WatchEntry& candidate);
// False for a duplicate and when the list is full.
bool AddWatch(WatchEntry candidate);
bool AddWatchSeparator();
// The new watch goes to the end of the list.
void ReplaceWatch(size_t index, WatchEntry candidate);
void RemoveWatch(size_t index);
void SwapWatches(size_t first, size_t second);
// Starts a new list without asking.
void DiscardWatches();

// Adds a file's watches to the list, which takes the file's name. False if it cannot be read.
bool ReadWatchFile(const std::string& path);
// A failure is reported through KLRN_ReportError and leaves the list as it was.
bool WriteWatchFile(const std::string& path);

void AddRecentWatchFile(std::string path);
// Drops the first entry; the second takes its place and leaves its own empty.
void DropFirstRecentWatchFile();

void LoadWatchSettings();
void SaveWatchSettings();
