#pragma once

// RAM Search: narrows the console's RAM down to the addresses whose values behave as described.

#include "kelmaron/files.h"
#include "kelmaron/md5.h"

#include <optional>
#include <string>
#include <vector>

struct SearchSettings {
    char compareTo = 's'; // 'r' previous value, 's' a value, 'a' an address, 'n' number of changes
    char op = '=';        // '<', '>', 'l' <=, 'm' >=, '=', '!', 'd' different by, '%' modulo
    char type = 's';      // 's' signed, 'u' unsigned, 'h' hexadecimal
    char size = 'b';      // 'b', 'w' or 'd' for 1, 2 or 4 bytes
    bool alignedOnly = true;

    int Width() const { return size == 'd' ? 4 : size == 'w' ? 2 : 1; }
    // From one item to the next.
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

struct SearchItem {
    uint32_t address;
    uint32_t current, previous;
    uint16_t changes;
};

class RamSearch {
public:
    enum class Undo { None, CanUndo, CanRedo, CannotRedo };

    // RefreshCounts must follow a change of size or alignment.
    SearchSettings settings;

    // Makes every byte a candidate again.
    void Reset();
    void ResetAndForgetUndo();
    bool GameHasChanged() const;

    // Once a frame: reads the RAM and counts changes. Another game starts a new search.
    void RefreshValues();
    void ClearChangeCounts();
    // The next refresh keeps the present values as the previous ones.
    void KeepValuesAsPrevious() { copyPrevious_ = true; }

    void Run(const SearchOperands& operands);
    bool WouldSurvive(const SearchItem& item, const SearchOperands& operands) const;
    // Takes a mark for every item.
    void Eliminate(const std::vector<bool>& doomed);

    void SaveUndo();
    void DropUndo() { undo_ = Undo::None; }
    void UndoOrRedo();
    Undo UndoState() const { return undo_; }

    void RefreshCounts();
    int ItemCount() const { return int(items_.size()); }
    int RegionCount() const { return int(regions_.size()); }
    SearchItem Item(int index) const { return ItemAt(items_[index]); }
    // The first item at or after an address, in the list's order; ItemCount if there is none.
    int ItemIndexForAddress(uint32_t address) const;

    std::string FormatValue(uint32_t value) const;
    std::string Title() const;

private:
    // Every byte has a fixed position in the buffers, so eliminating never moves a value.
    struct Region {
        uint32_t begin, end;
    };

    SearchItem ItemAt(uint32_t position) const;
    void RefreshBlock(ByteView memory, uint32_t firstPosition);
    template <typename Predicate>
    void KeepItems(Predicate keep);

    std::vector<Region> regions_, undoRegions_;
    std::vector<uint32_t> items_; // positions
    Bytes current_, previous_;
    std::vector<uint16_t> changes_;
    bool copyPrevious_ = true;
    Undo undo_ = Undo::None;
    Md5Digest game_{};
};

// The search outlives its window.
inline RamSearch g_ramSearch;
