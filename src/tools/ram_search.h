#pragma once

// RAM Search: narrows the console's RAM down to the addresses whose values behave as described.

#include "kelmaron/bytes.h"
#include "kelmaron/md5.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct SearchSettings {
    char compareTo = 's'; // 'r' previous value, 's' a value, 'a' an address, 'n' number of changes
    char op = '=';        // '<', '>', 'l' <=, 'm' >=, '=', '!', 'd' different by, '%' modulo
    char type = 's';      // 's' signed, 'u' unsigned, 'h' hexadecimal
    char size = 'b';      // 'b', 'w' or 'd' for 1, 2 or 4 bytes
    bool alignedOnly = true;

    int Width() const { return size == 'd' ? 4 : size == 'w' ? 2 : 1; }
    // From one item to the next, and the bytes that a failing item takes with it.
    uint32_t Step() const { return Width() > 1 && alignedOnly ? 2 : 1; }
};

struct SearchOperands {
    uint32_t compareValue = 0;
    uint32_t parameter = 0; // the difference or the divisor
};

// Takes "12", "-0x1F", "$1F" and "1f", and a letter O for a zero.
std::optional<int32_t> ReadEnteredValue(std::string text, bool forceHex);
// Nothing if a text that the settings need is unreadable or out of range.
std::optional<SearchOperands> ValidateSearchInputs(const SearchSettings& settings,
                                                   const std::string& compareText,
                                                   const std::string& parameterText);

// " RAM Search - 3 Possibilities (1 Region)", with a percentage while an elimination runs.
std::string SearchTitle(int possibilities, int regions, int percent = 0);

struct SearchItem {
    uint32_t address;
    uint32_t current, previous;
    uint16_t changes;
};

// The candidates are runs of bytes, the regions. An item is a candidate's value of the chosen size:
// one at every byte of a region, or at every even one while 2- and 4-byte values are aligned.
class RamSearch {
public:
    enum class Undo { None, CanUndo, CanRedo, CannotRedo };

    // RefreshCounts must follow a change of size or alignment.
    SearchSettings settings;

    // Makes every byte of base RAM, and of CD RAM while there is some, a candidate again.
    void Reset();
    void ResetAndForgetUndo();

    // Once a frame: reads the candidates' bytes and counts the items whose bytes changed. Another
    // game starts a new search.
    void RefreshValues();
    void ClearChangeCounts();
    // The next refresh keeps the present values as the previous ones.
    void KeepValuesAsPrevious() { copyPrevious_ = true; }
    bool KeepsValuesAsPrevious() const { return copyPrevious_; }

    // Removes the items that fail the comparison. Settings outside their tables remove nothing.
    void Run(const SearchOperands& operands);
    // What Run would do to an item; false for settings outside their tables.
    bool WouldSurvive(int index, const SearchOperands& operands) const;
    // Takes item numbers in ascending order, and tells the percentage done now and then.
    void Eliminate(std::span<const int> items, const std::function<void(int)>& progress = {});

    void SaveUndo();
    void DropUndo() { undo_ = Undo::None; }
    // Undo and Redo are one command.
    void UndoOrRedo();
    Undo UndoState() const { return undo_; }

    void RefreshCounts();
    int ItemCount() const { return itemCount_; }
    int RegionCount() const { return int(regions_.size()); }
    // Item numbers here and in WouldSurvive and Eliminate are below ItemCount.
    SearchItem Item(int index) const;
    // The first item that starts at or after an address, in the list's order; ItemCount if none.
    int FirstItemAtOrAfter(uint32_t address) const;

    std::string FormatValue(uint32_t value) const;

private:
    // Every byte has a fixed position in the buffers, so that cutting regions never moves a value.
    struct Region {
        uint32_t begin, end; // positions
        int firstItem = 0;
    };

    bool GameHasChanged() const;
    uint32_t FirstItemOf(const Region& region) const;
    uint32_t PositionOf(int index) const;
    // Past the last byte of the region's last item; its start when it has none.
    uint32_t EndOfItems(const Region& region, uint32_t width) const;
    void RefreshRegion(const Region& region, uint32_t nextFirstItem);
    // Calls `visit` with the settings' test of the item at a position; false if there is none.
    template <typename Visit>
    bool WithTest(const SearchOperands& operands, Visit visit) const;
    template <typename Keep>
    void CutFailing(Keep keep);
    // Ranges in ascending order, each within one block.
    void Cut(const std::vector<Region>& ranges, const std::function<void(int)>& progress = {},
             int total = 1);

    std::vector<Region> regions_, undoRegions_;
    int itemCount_ = 0;
    Bytes current_, previous_;
    std::vector<uint16_t> changes_;
    bool copyPrevious_ = true;
    Undo undo_ = Undo::None;
    Md5Digest game_{};
};

// The search outlives its window.
inline RamSearch g_ramSearch;
