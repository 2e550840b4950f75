/*
 * Shows a region of memory one page at a time and edits it in place. The page's top and the cursor
 * are both byte offsets into the region, and a move of the page or a new cell size drops a cursor
 * that may no longer fit. Typed digits wait in the cursor until CommitCell writes them to memory.
 * Screen rows and text dumps are built from the same cell and character helpers.
 */
#include "tools/memory_view.h"

#include "kelmaron/files.h"
#include "kelmaron/format.h"
#include "kelmaron/messages.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>

namespace {

// Up to eight digits and nothing else; no digits are 0.
std::optional<uint32_t> ParseHex(std::string_view text) {
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // Empty text keeps the 0 set above, although from_chars reports an error for it. With "12G"
    // the end stops at the G, so the text is refused.
    if (!text.empty() && (error != std::errc() || end != text.data() + text.size()))
        return std::nullopt;
    return value;
}

bool AppendToFile(const std::string& path, ByteView bytes) {
    // The old contents are read whole and written back with the new bytes after them. A missing
    // file counts as empty; another read error stops here, before the old contents could be
    // replaced.
    const auto earlier = KLRN_ReadFile(path);
    if (!earlier && errno != ENOENT) {
        KLRN_ReportError("Error opening \"%s\": %m", path.c_str());
        return false;
    }
    return KLRN_WriteChunks(path, {earlier ? ByteView(*earlier) : ByteView(), bytes});
}

} // namespace

void MemoryView::SetRegion(int index) {
    region_ = &g_memViewRegions[index];
    top_ = 0;
    cursor_.reset();
}

void MemoryView::SetMode(int index) {
    mode_ = &kMemViewModes[index];
    // The start of a byte cell may lie inside a wider one: offset 3 starts no word.
    cursor_.reset();
}

void MemoryView::ScrollTo(int row) {
    top_ = std::clamp(row, 0, LastTopRow()) * kRowBytes;
    if (cursor_ && (cursor_->offset < top_ || cursor_->offset >= top_ + kPageBytes))
        cursor_.reset();
}

bool MemoryView::Go(std::string_view address) {
    const auto value = ParseHex(address);
    if (!value)
        return false;
    cursor_.reset();
    // An address below the region gives row 0, and ScrollTo limits one past its end.
    ScrollTo(int((std::max(*value, region_->start) - region_->start) / kRowBytes));
    return true;
}

void MemoryView::Select(int row, int column) {
    // The space after a cell belongs to it: with halfwords, column 10 gives (10 - 6) / 5 = 0, and
    // column 11 gives cell 1, which is byte 2.
    const int byte = (column - mode_->firstColumn) / mode_->CellColumns() * mode_->cellBytes;
    cursor_.reset();
    if (row >= 0 && row < kRows && column >= mode_->firstColumn && byte < kRowBytes)
        cursor_ = Cursor{top_ + row * kRowBytes + byte};
}

std::optional<MemoryView::Selection> MemoryView::Selected() const {
    if (!cursor_)
        return std::nullopt;
    std::string text = cursor_->typed.empty() ? CellText(cursor_->offset) : cursor_->typed;
    // A lone A typed into a halfword shows as "A...".
    text.resize(mode_->Digits(), '.');
    const int cell = cursor_->offset % kRowBytes / mode_->cellBytes;
    return Selection{(cursor_->offset - top_) / kRowBytes,
                     mode_->firstColumn + cell * mode_->CellColumns(), text};
}

void MemoryView::Type(char character) {
    if (!cursor_ || !std::isxdigit(uint8_t(character)))
        return;
    cursor_->typed += char(std::toupper(character));
    if (int(cursor_->typed.size()) == mode_->Digits())
        CommitCell();
}

void MemoryView::CommitCell() {
    const uint32_t value = *ParseHex(cursor_->typed);
    // Low byte first: 1234 typed into a halfword is stored as 34 12.
    for (int i = 0; i < mode_->cellBytes; ++i)
        region_->bytes[cursor_->offset + i] = uint8_t(value >> 8 * i);

    cursor_->typed.clear();
    if (cursor_->offset + mode_->cellBytes < int(region_->bytes.size()))
        cursor_->offset += mode_->cellBytes;
    // The cursor moves by one cell at most, so one row is enough to bring it back onto the page.
    if (cursor_->offset >= top_ + kPageBytes)
        top_ += kRowBytes;
}

std::string MemoryView::CellText(int offset) const {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (int i = mode_->cellBytes - 1; i >= 0; --i) {
        text += kDigits[region_->bytes[offset + i] >> 4];
        text += kDigits[region_->bytes[offset + i] & 15];
    }
    return text;
}

std::string MemoryView::CellsText(int row) const {
    std::string text;
    for (int byte = 0; byte < kRowBytes; byte += mode_->cellBytes)
        text += CellText(top_ + row * kRowBytes + byte) + ' ';
    return text;
}

std::string MemoryView::CharactersText(int row) const {
    std::string text;
    for (const uint8_t byte : region_->bytes.subspan(top_ + row * kRowBytes, kRowBytes))
        text += byte >= 0x20 && byte <= 0x7F ? char(byte) : '.';
    return text;
}

std::string MemoryView::RowText(int row) const {
    // The same margin on both sides keeps the width at 68 columns: 2 + 48 + 2 + 16 for bytes, 8 +
    // 36 + 8 + 16 for words.
    const std::string margin(mode_->firstColumn, ' ');
    return margin + CellsText(row) + margin + CharactersText(row);
}

bool MemoryView::AppendTextDump(const std::string& path) const {
    std::string text;
    for (int row = 0; row < kRows; ++row) {
        text += Format("%08X\t\t", Top() + row * kRowBytes) + CellsText(row) + mode_->dumpGap +
                CharactersText(row) + '\n';
    }
    return AppendToFile(path, AsBytes(text));
}

bool MemoryView::AppendRawDump(const std::string& path) const {
    return AppendToFile(path, region_->bytes.subspan(top_, kPageBytes));
}

bool MemoryView::DumpAll(const std::string& path) const {
    return KLRN_WriteFile(path, region_->bytes);
}
