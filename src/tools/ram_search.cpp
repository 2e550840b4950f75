#include "tools/ram_search.h"

#include "kelmaron/format.h"
#include "pce/card.h"
#include "pce/memory.h"
#include "pce/system.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr size_t kMaxUndoRegions = 10000;
constexpr uint32_t kCdRamAddress = kCdRamBank << kBankShift;
// Zeros follow each block, for the items that reach past its end.
constexpr uint32_t kPadding = 4;
constexpr uint32_t kCdRamPosition = BaseRAM.size() + kPadding;

size_t BufferSize() {
    return kCdRamPosition + CDRAM.size() + kPadding;
}

uint32_t AddressAt(uint32_t position) {
    return position < kCdRamPosition ? kBaseRamAddress + position
                                     : kCdRamAddress + position - kCdRamPosition;
}

// The low bytes of a value, as a number.
int64_t Widen(uint32_t value, int width, bool isSigned) {
    const int unused = 32 - 8 * width;
    value <<= unused;
    return isSigned ? int64_t(int32_t(value) >> unused) : int64_t(value >> unused);
}

bool Holds(char op, int64_t a, int64_t b, int64_t parameter) {
    switch (op) {
    case '<': return a < b;
    case '>': return a > b;
    case 'l': return a <= b;
    case 'm': return a >= b;
    case '=': return a == b;
    case '!': return a != b;
    case 'd':
        return uint32_t(a - b) == uint32_t(parameter) || uint32_t(b - a) == uint32_t(parameter);
    case '%': return parameter != 0 && a % parameter == b;
    default: return false;
    }
}

} // namespace

std::optional<int32_t> ReadEnteredValue(std::string text, bool forceHex) {
    text = text.substr(0, 15);
    std::ranges::replace_if(
        text, [](char c) { return c == 'O' || c == 'o'; }, '0');
    const char* rest = text.c_str() + std::strspn(text.c_str(), " ");
    const size_t minusSigns = std::strspn(rest, "-");
    rest += minusSigns;
    rest += *rest == '+';

    const std::string_view number = rest;
    const int prefix =
        number.starts_with("0x") || number.starts_with("0X") ? 2 : number.starts_with('$');
    const bool hex = forceHex || prefix || std::strpbrk(rest, "abcdefABCDEF");
    char* end = nullptr;
    const auto value = uint32_t(std::strtoull(rest + prefix, &end, hex ? 16 : 10));
    if (end == rest + prefix)
        return std::nullopt;
    return int32_t(minusSigns % 2 ? 0 - value : value);
}

std::optional<SearchOperands> ValidateSearchInputs(const SearchSettings& settings,
                                                   const std::string& compareText,
                                                   const std::string& parameterText) {
    constexpr uint32_t kHighestAddress = 0x6040000;
    const char to = settings.compareTo;
    const int width = to == 'a' ? 4 : to == 'n' ? 2 : settings.Width();
    const auto fits = [width](uint32_t value, bool isSigned) {
        return uint32_t(Widen(value, width, isSigned)) == value;
    };

    SearchOperands operands;
    if (to != 'r') {
        const auto value =
            ReadEnteredValue(compareText, to == 'a' || (to == 's' && settings.type == 'h'));
        if (!value || !fits(*value, to == 's' && settings.type == 's') ||
            (to == 'a' && uint32_t(*value) > kHighestAddress))
            return std::nullopt;
        operands.compareValue = *value;
    }
    if (settings.op == 'd' || settings.op == '%') {
        const auto value = ReadEnteredValue(parameterText, false);
        if (!value || (settings.op == '%' && *value == 0))
            return std::nullopt;
        operands.parameter = settings.op == 'd' ? std::abs(int64_t(*value)) : *value;
    }
    return fits(operands.parameter, false) ? std::optional(operands) : std::nullopt;
}

void RamSearch::Reset() {
    if (GameHasChanged())
        DropUndo();
    game_ = PCESystem.md5;
    regions_ = {{0, uint32_t(BaseRAM.size())}};
    if (!CDRAM.empty())
        regions_.push_back({kCdRamPosition, uint32_t(kCdRamPosition + CDRAM.size())});
    current_.assign(BufferSize(), 0);
    std::ranges::copy(BaseRAM, current_.begin());
    std::ranges::copy(CDRAM, current_.begin() + kCdRamPosition);
    previous_ = current_;
    copyPrevious_ = false;
    ClearChangeCounts();
    RefreshCounts();
}

void RamSearch::ResetAndForgetUndo() {
    DropUndo();
    Reset();
}

bool RamSearch::GameHasChanged() const {
    return game_ != PCESystem.md5 || current_.size() != BufferSize();
}

void RamSearch::ClearChangeCounts() {
    changes_.assign(current_.size(), 0);
}

void RamSearch::RefreshValues() {
    if (GameHasChanged())
        return Reset();
    if (std::exchange(copyPrevious_, false))
        previous_ = current_;
    RefreshBlock(BaseRAM, 0);
    RefreshBlock(CDRAM, kCdRamPosition);
}

// Little changes in a frame, so comparing whole blocks is quicker than walking scattered regions.
void RamSearch::RefreshBlock(ByteView memory, uint32_t firstPosition) {
    constexpr int kChunk = 64;
    const int width = settings.Width();
    uint8_t* values = &current_[firstPosition];
    uint16_t* changes = &changes_[firstPosition];
    int uncounted = 0; // an item counts once, however many of its bytes changed
    for (int chunk = 0; chunk < int(memory.size()); chunk += kChunk) {
        if (std::memcmp(&memory[chunk], values + chunk, kChunk) == 0)
            continue;
        for (int at = chunk; at < chunk + kChunk; ++at) {
            if (std::exchange(values[at], memory[at]) == memory[at])
                continue;
            for (uncounted = std::max(uncounted, at - width + 1); uncounted <= at; ++uncounted)
                ++changes[uncounted];
        }
    }
}

SearchItem RamSearch::ItemAt(uint32_t position) const {
    const uint32_t mask = UINT32_MAX >> (32 - 8 * settings.Width());
    return {AddressAt(position), ReadLe32(&current_[position]) & mask,
            ReadLe32(&previous_[position]) & mask, changes_[position]};
}

bool RamSearch::WouldSurvive(const SearchItem& item, const SearchOperands& operands) const {
    const auto test = [&](uint32_t a, uint32_t b, int width, bool isSigned) {
        return Holds(settings.op, Widen(a, width, isSigned), Widen(b, width, isSigned),
                     Widen(operands.parameter, width, isSigned));
    };
    const bool isSigned = settings.type == 's';
    switch (settings.compareTo) {
    case 'r': return test(item.current, item.previous, settings.Width(), isSigned);
    case 'a': return test(item.address, operands.compareValue, 4, false);
    case 'n': return test(item.changes, operands.compareValue, 2, false);
    default: return test(item.current, operands.compareValue, settings.Width(), isSigned);
    }
}

// Cuts a step's worth of bytes out of the regions for each item that is not kept.
template <typename Predicate>
void RamSearch::KeepItems(Predicate keep) {
    const uint32_t step = settings.Step();
    std::vector<Region> kept;
    int index = 0;
    for (auto [begin, end] : regions_) {
        for (; index < ItemCount() && items_[index] < end; ++index) {
            if (keep(index))
                continue;
            if (begin < items_[index])
                kept.push_back({begin, items_[index]});
            begin = items_[index] + step;
        }
        if (begin < end)
            kept.push_back({begin, end});
    }
    regions_ = std::move(kept);
    RefreshCounts();
}

void RamSearch::Run(const SearchOperands& operands) {
    const int before = ItemCount();
    KeepItems([&](int index) { return WouldSurvive(Item(index), operands); });
    copyPrevious_ = true;
    if (ItemCount() == before)
        DropUndo();
}

void RamSearch::Eliminate(const std::vector<bool>& doomed) {
    KeepItems([&](int index) { return !doomed[index]; });
}

void RamSearch::SaveUndo() {
    undo_ = regions_.size() < kMaxUndoRegions ? Undo::CanUndo : Undo::None;
    if (undo_ == Undo::CanUndo)
        undoRegions_ = regions_;
}

void RamSearch::UndoOrRedo() {
    if (undo_ != Undo::CanUndo && undo_ != Undo::CanRedo)
        return;
    if (regions_.size() >= kMaxUndoRegions)
        undo_ = Undo::CannotRedo;
    else
        undo_ = undo_ == Undo::CanUndo ? Undo::CanRedo : Undo::CanUndo;
    regions_.swap(undoRegions_);
    RefreshCounts();
}

void RamSearch::RefreshCounts() {
    const uint32_t step = settings.Step();
    items_.clear();
    for (const auto [begin, end] : regions_)
        for (uint32_t position = begin + begin % step; position < end; position += step)
            items_.push_back(position);
}

int RamSearch::ItemIndexForAddress(uint32_t address) const {
    const uint32_t position = address >= kBaseRamAddress ? address - kBaseRamAddress
                                                         : address - kCdRamAddress + kCdRamPosition;
    return int(std::ranges::lower_bound(items_, position) - items_.begin());
}

std::string RamSearch::FormatValue(uint32_t value) const {
    if (settings.type == 'h')
        return Format("%0*X", 2 * settings.Width(), value);
    return std::to_string(Widen(value, settings.Width(), settings.type == 's'));
}

std::string RamSearch::Title() const {
    if (items_.empty())
        return " RAM Search";
    return Format(" RAM Search - %d Possibilit%s (%d Region%s)", ItemCount(),
                  ItemCount() == 1 ? "y" : "ies", RegionCount(), RegionCount() == 1 ? "" : "s");
}
