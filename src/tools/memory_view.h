#pragma once

// What a memory viewer shows and does: its page, its cursor, typing and the dumps.

#include "pce/memory.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

// A stretch of physical memory, a whole number of pages long.
struct MemViewRegion {
    const char* name;
    uint32_t start;
    std::span<uint8_t> bytes;
};
inline constexpr MemViewRegion g_memViewRegions[] = {{"RAM", kBaseRamAddress, BaseRAM}};

// A way to group the bytes of a row into cells. Columns count characters after the address.
struct MemViewMode {
    const char* name;
    int cellBytes;
    int firstColumn;
    const char* header;
    const char* dumpGap; // between the cells and the characters in a text dump

    int Digits() const { return 2 * cellBytes; }
    int CellColumns() const { return Digits() + 1; }
};
inline constexpr MemViewMode kMemViewModes[] = {
    {"Bytes", 1, 2, "   0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F   0123456789ABCDEF", "\t"},
    {"Halfwords", 2, 6, "       0 1  2 3  4 5  6 7  8 9  A B  C D  E F       0123456789ABCDEF",
     "\t\t"},
    {"Words", 4, 8, "         0 1 2 3  4 5 6 7  8 9 A B  C D E F         0123456789ABCDEF",
     "\t\t\t"},
};

class MemoryView {
public:
    static constexpr int kRows = 16;
    static constexpr int kRowBytes = 16;
    static constexpr int kPageBytes = kRows * kRowBytes;
    static constexpr int kColumns = 68;

    // The selected cell, with the digits typed so far in place of its value.
    struct Selection {
        int row, column;
        std::string text;
    };

    void SetRegion(int index);
    void SetMode(int index);
    const MemViewMode& Mode() const { return *mode_; }

    uint32_t Top() const { return region_->start + top_; }
    int TopRow() const { return top_ / kRowBytes; }
    int LastTopRow() const { return (int(region_->bytes.size()) - kPageBytes) / kRowBytes; }
    void ScrollTo(int row);
    // False, and nothing moves, unless the text is hexadecimal digits.
    bool Go(std::string_view address);

    // Selects the cell at that place, or nothing if there is none.
    void Select(int row, int column);
    std::optional<Selection> Selected() const;
    // A cell is written when its last digit is typed. Other characters are ignored.
    void Type(char character);

    // A row's cells and characters, lined up under the mode's header.
    std::string RowText(int row) const;

    // Failures are reported through KLRN_ReportError.
    bool AppendTextDump(const std::string& path) const;
    bool AppendRawDump(const std::string& path) const;
    bool DumpAll(const std::string& path) const;

private:
    struct Cursor {
        int offset;
        std::string typed{};
    };

    std::string CellText(int offset) const;
    std::string CellsText(int row) const;
    std::string CharactersText(int row) const;
    void CommitCell();

    const MemViewRegion* region_ = g_memViewRegions;
    const MemViewMode* mode_ = kMemViewModes;
    int top_ = 0; // like the cursor, an offset into the region
    std::optional<Cursor> cursor_;
};
