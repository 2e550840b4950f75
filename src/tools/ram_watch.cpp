#include "tools/ram_watch.h"

#include "kelmaron/files.h"
#include "kelmaron/format.h"
#include "kelmaron/ini_file.h"
#include "pce/card.h"
#include "pce/memory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <utility>

namespace {

int ByteCount(const WatchEntry& watch) {
    return watch.size == 'd' ? 4 : watch.size == 'w' ? 2 : 1;
}

bool IsSeparator(const WatchEntry& watch) {
    return watch.size == kWatchSeparator;
}

uint8_t ReadRamByte(uint32_t address) {
    if (const uint32_t offset = address - kBaseRamAddress; offset < BaseRAM.size())
        return BaseRAM[offset];
    if (const uint32_t offset = address - kCdRamBank * kBankSize; offset < CDRAM.size())
        return CDRAM[offset];
    return 0;
}

void NoteEdit() {
    g_watchesModified = true;
    g_watchListener.rowsChanged();
}

// Index, address, size, type, a reserved flag and the notes, with a TAB between them.
std::optional<WatchEntry> ParseWatchLine(const std::string& line) {
    WatchEntry watch;
    if (std::sscanf(line.c_str(), "%*5X%*c%8X%*c%c%*c%c", &watch.address, &watch.size,
                    &watch.type) != 3)
        return std::nullopt;
    const auto isOneOf = [](char letter, std::string_view letters) {
        return letters.find(letter) != letters.npos;
    };
    if (IsSeparator(watch) ? watch.type != kWatchSeparator
                           : !isOneOf(watch.size, "bwd") || !isOneOf(watch.type, "suh"))
        return std::nullopt;
    if (const size_t tab = line.rfind('\t'); tab != line.npos)
        watch.notes = line.substr(tab + 1);
    return watch;
}

void AddWatchesOf(std::string_view text) {
    std::istringstream lines{std::string(text)};
    std::string line;
    if (!std::getline(lines, line) || !std::getline(lines, line)) // the first one means nothing
        return;
    for (long left = std::strtol(line.c_str(), nullptr, 10);
         left > 0 && std::getline(lines, line);) {
        if (line.ends_with('\r'))
            line.pop_back();
        if (auto watch = ParseWatchLine(line)) {
            AddWatch(std::move(*watch));
            --left;
        }
    }
}

std::string RecentKey(size_t index) {
    return Format("Recent Watch %zu", index + 1);
}

} // namespace

uint32_t ReadWatchValue(const WatchEntry& watch) {
    if (IsSeparator(watch))
        return 0;
    uint32_t value = 0;
    for (int i = 0; i < ByteCount(watch); ++i)
        value |= uint32_t(ReadRamByte(watch.address + i)) << 8 * i;
    return value;
}

std::string FormatWatchValue(const WatchEntry& watch) {
    const int unusedBits = 32 - 8 * ByteCount(watch);
    switch (watch.type) {
    case 's': return std::to_string(int32_t(watch.value << unusedBits) >> unusedBits);
    case 'u': return std::to_string(watch.value);
    default: return Format("%0*X", 2 * ByteCount(watch), watch.value);
    }
}

uint32_t ParseWatchAddress(std::string_view text) {
    std::string digits(text.substr(text.size() - std::min<size_t>(text.size(), 9)));
    std::ranges::replace_if(
        digits, [](char letter) { return letter == 'O' || letter == 'o'; }, '0');
    uint32_t address = 0;
    if (std::sscanf(digits.c_str(), "%8X", &address) != 1)
        return 0;
    return address >> 24 == 0xFF ? address & 0xFFFFFF : address;
}

bool IsWatchUnique(const WatchEntry& candidate) {
    return IsSeparator(candidate) || std::ranges::none_of(g_watches, [&](const WatchEntry& watch) {
               return watch.address == candidate.address && watch.size == candidate.size &&
                      watch.type == candidate.type;
           });
}

bool AddWatch(WatchEntry candidate) {
    if (!IsWatchUnique(candidate)) {
        g_watchListener.duplicateRefused();
        return false;
    }
    if (g_watches.size() >= kMaxWatches)
        return false;
    // Pasted into the notes, these would cut them short in the file.
    std::ranges::replace_if(
        candidate.notes, [](char c) { return c == '\t' || c == '\n'; }, ' ');
    candidate.value = ReadWatchValue(candidate);
    g_watches.push_back(std::move(candidate));
    NoteEdit();
    return true;
}

bool AddWatchSeparator() {
    return AddWatch({0, kWatchSeparator, kWatchSeparator, std::string(28, '-')});
}

void ReplaceWatch(size_t index, WatchEntry candidate) {
    RemoveWatch(index);
    AddWatch(std::move(candidate));
}

void RemoveWatch(size_t index) {
    g_watches.erase(g_watches.begin() + index);
    NoteEdit();
}

void SwapWatches(size_t first, size_t second) {
    std::swap(g_watches[first], g_watches[second]);
    NoteEdit();
}

void DiscardWatches() {
    g_watches.clear();
    g_watchesModified = false;
    g_watchFilePath.clear();
    g_watchListener.rowsChanged();
}

bool ReadWatchFile(const std::string& path) {
    const auto file = KLRN_ReadFile(path);
    if (!file)
        return false;
    const bool merged = !g_watches.empty();
    AddWatchesOf(AsText(*file));
    g_watchesModified = merged;
    g_watchFilePath = path;
    AddRecentWatchFile(path);
    return true;
}

bool WriteWatchFile(const std::string& path) {
    std::string text = Format("\n%zu\n", g_watches.size());
    for (unsigned index = 0; const WatchEntry& watch : g_watches) {
        text += Format("%05X\t%08X\t%c\t%c\t0\t", index++, watch.address, watch.size, watch.type);
        text += watch.notes + '\n';
    }
    if (!KLRN_WriteFile(path, text))
        return false;
    g_watchesModified = false;
    g_watchFilePath = path;
    return true;
}

void AddRecentWatchFile(std::string path) {
    auto& recent = g_recentWatchFiles;
    const auto replaced = std::find(recent.begin(), recent.end() - 1, path);
    std::move_backward(recent.begin(), replaced, replaced + 1);
    recent.front() = std::move(path);
}

void DropFirstRecentWatchFile() {
    g_recentWatchFiles[0] = std::exchange(g_recentWatchFiles[1], {});
}

void LoadWatchSettings() {
    g_ramWatchAutoLoad = ReadIniInt("RamWatch", "AutoRWLoad", 0) != 0;
    g_ramWatchSavePos = ReadIniInt("RamWatch", "SaveWindowPos", 0) != 0;
    g_ramWatchX = ReadIniInt("RamWatch", "WindowX", 0);
    g_ramWatchY = ReadIniInt("RamWatch", "WindowY", 0);
    for (size_t i = 0; i < g_recentWatchFiles.size(); ++i)
        g_recentWatchFiles[i] = ReadIniString("Watches", RecentKey(i));
}

void SaveWatchSettings() {
    WriteIniBool("RamWatch", "AutoRWLoad", g_ramWatchAutoLoad);
    WriteIniBool("RamWatch", "SaveWindowPos", g_ramWatchSavePos);
    WriteIniInt("RamWatch", "WindowX", g_ramWatchX);
    WriteIniInt("RamWatch", "WindowY", g_ramWatchY);
    for (size_t i = 0; i < g_recentWatchFiles.size(); ++i)
        WriteIniString("Watches", RecentKey(i), g_recentWatchFiles[i]);
}
