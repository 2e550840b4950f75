/*
 * Keeps the candidates as sorted regions of positions in buffers that hold base RAM first and CD
 * RAM after it. RefreshValues brings the buffers in step with memory; Run and Eliminate then turn
 * what must go into ascending ranges, which Cut takes out of the regions. RefreshCounts numbers
 * the items that are left, and PositionOf leads from such a number back to a position. SaveUndo
 * has to come before a cut, because UndoOrRedo only swaps the region list with the saved one and
 * leaves values and change counts alone.
 */
#include "tools/ram_search.h"

#include "kelmaron/format.h"
#include "pce/card.h"
#include "pce/memory.h"
#include "pce/system.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

constexpr size_t kMaxUndoRegions = 10000;
constexpr uint32_t kCdRamAddress = kCdRamBank << kBankShift;
// Zeros follow each block, for the items that reach past its end. Even, so that a position and
// its address are both odd or both even.
constexpr uint32_t kPadding = 4;
constexpr uint32_t kCdRamPosition = BaseRAM.size() + kPadding;

// Computed on each call, since CD RAM may be empty for one game and present for another.
// GameHasChanged relies on this.
size_t BufferSize() {
    return kCdRamPosition + CDRAM.size() + kPadding;
}

uint32_t AddressAt(uint32_t position) {
    return position < kCdRamPosition ? kBaseRamAddress + position
                                     : kCdRamAddress + position - kCdRamPosition;
}

// The padding after a block counts as its own, so that the end of a range has a position.
uint32_t PositionAt(uint32_t address) {
    // The subtraction is unsigned, so an address below the block wraps to a huge offset and fails
    // the test.
    if (const uint32_t offset = address - kBaseRamAddress; offset < kCdRamPosition)
        return offset;
    if (const uint32_t offset = address - kCdRamAddress; offset < CDRAM.size() + kPadding)
        return kCdRamPosition + offset;
    // Lies past the end of every region, so that a search by position finds none.
    return UINT32_MAX;
}

// The low bytes of a value, as a number.
int64_t Widen(uint32_t value, int width, bool isSigned) {
    // Shifting up drops the high bytes, and shifting down again fills with the sign or with zeros.
    // 0x1FF at width 1 becomes 0xFF000000, then -1 if signed and 255 if not. The width must be 1
    // to 4, as a shift by 32 is undefined.
    const int unused = 32 - 8 * width;
    value <<= unused;
    return isSigned ? int64_t(int32_t(value) >> unused) : int64_t(value >> unused);
}

// Calls `visit` with the operator's predicate: (tested quantity, operand, parameter) -> bool.
template <typename Visit>
bool WithPredicate(char op, Visit visit) {
    using I = int64_t;
    // The operator is chosen once, and `visit` gets a separate lambda type for each, so a loop
    // over the items doesn't repeat the switch. An unknown operator returns false without a visit.
    switch (op) {
    case '<': visit([](I a, I b, I) { return a < b; }); break;
    case '>': visit([](I a, I b, I) { return a > b; }); break;
    case 'l': visit([](I a, I b, I) { return a <= b; }); break;
    case 'm': visit([](I a, I b, I) { return a >= b; }); break;
    case '=': visit([](I a, I b, I) { return a == b; }); break;
    case '!': visit([](I a, I b, I) { return a != b; }); break;
    case 'd': // in 32 bits, so that one form serves both signednesses
        visit([](I a, I b, I p) {
            return uint32_t(a - b) == uint32_t(p) || uint32_t(b - a) == uint32_t(p);
        });
        break;
    // The test for 0 comes first because a remainder by 0 is undefined. The remainder takes the
    // sign of the tested value: -7 % 4 is -3, not 1.
    case '%': visit([](I a, I b, I p) { return p != 0 && a % p == b; }); break;
    default: return false;
    }
    return true;
}

} // namespace

std::optional<int32_t> ReadEnteredValue(std::string text, bool forceHex) {
    text = text.substr(0, 15);
    std::ranges::replace_if(
        text, [](char c) { return c == 'O' || c == 'o'; }, '0');
    const char* rest = text.c_str() + std::strspn(text.c_str(), " ");
    // Minus signs cancel in pairs, so "--5" is 5. One plus sign may follow them.
    const size_t minusSigns = std::strspn(rest, "-");
    rest += minusSigns;
    rest += *rest == '+';

    const std::string_view number = rest;
    const int prefix =
        number.starts_with("0x") || number.starts_with("0X") ? 2 : number.starts_with('$');
    // A hexadecimal letter anywhere in the rest is enough: "1f" is 31, while "12" stays decimal
    // unless forceHex is set.
    const bool hex = forceHex || prefix || std::strpbrk(rest, "abcdefABCDEF");
    char* end = nullptr;
    // The cast keeps the low 32 bits, so "4294967295" comes out as -1. Reading stops at the first
    // character that is no digit, and what follows is ignored.
    const auto value = uint32_t(std::strtoull(rest + prefix, &end, hex ? 16 : 10));
    // Not one digit was read, as with empty text or a bare "$".
    if (end == rest + prefix)
        return std::nullopt;
    // Negated while unsigned, where wrapping is defined; a signed negation of the lowest value
    // would overflow.
    return int32_t(minusSigns % 2 ? 0 - value : value);
}

std::optional<SearchOperands> ValidateSearchInputs(const SearchSettings& settings,
                                                   const std::string& compareText,
                                                   const std::string& parameterText) {
    constexpr uint32_t kHighestAddress = 0x6040000;
    const char to = settings.compareTo;
    // The widths must match those in WithTest, or a value accepted here would be cut short there.
    const int width = to == 'a' ? 4 : to == 'n' ? 2 : settings.Width();
    // A value fits if narrowing and widening it changes nothing. As a signed byte, -1 passes, but
    // 255 comes back as -1 and is refused; as an unsigned byte it is the other way round.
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
        // A difference has no direction, so its sign is dropped. The 64 bits give the lowest
        // 32-bit value an absolute value too.
        operands.parameter = settings.op == 'd' ? std::abs(int64_t(*value)) : *value;
    }
    // Without an operator that needs it the parameter is still 0, which fits every width.
    return fits(operands.parameter, false) ? std::optional(operands) : std::nullopt;
}

std::string SearchTitle(int possibilities, int regions, int percent) {
    if (possibilities <= 0)
        return " RAM Search";
    const std::string counts =
        Format("%d Possibilit%s (%d Region%s)", possibilities, possibilities == 1 ? "y" : "ies",
               regions, regions == 1 ? "" : "s");
    return percent ? Format(" %d%% ... ", percent) + counts : " RAM Search - " + counts;
}

void RamSearch::Reset() {
    // Must come before game_ and current_ are overwritten below, as it compares them with the
    // present game.
    if (GameHasChanged())
        DropUndo(); // its regions may lie in memory that is gone
    game_ = PCESystem.md5;
    regions_ = {{0, uint32_t(BaseRAM.size())}};
    if (!CDRAM.empty())
        regions_.push_back({kCdRamPosition, uint32_t(kCdRamPosition + CDRAM.size())});
    // Filling with 0 first also clears the padding, which the copies don't touch.
    current_.assign(BufferSize(), 0);
    std::ranges::copy(BaseRAM, current_.begin());
    std::ranges::copy(CDRAM, current_.begin() + kCdRamPosition);
    previous_ = current_;
    // The previous values already equal the current ones, so a pending copy has nothing left to
    // do.
    copyPrevious_ = false;
    ClearChangeCounts();
    RefreshCounts();
}

void RamSearch::ResetAndForgetUndo() {
    DropUndo();
    undoRegions_.clear();
    Reset();
}

bool RamSearch::GameHasChanged() const {
    // The size is compared as well, since CD RAM can appear or go while the digest stays the same.
    return game_ != PCESystem.md5 || current_.size() != BufferSize();
}

void RamSearch::ClearChangeCounts() {
    changes_.assign(current_.size(), 0);
}

uint32_t RamSearch::FirstItemOf(const Region& region) const {
    // With a step of 2 an odd start moves up by one, so 5 becomes 6; with a step of 1 the mask is
    // 0. Odd starts are left by cuts made while values were not aligned.
    return region.begin + (region.begin & (settings.Step() - 1));
}

void RamSearch::RefreshValues() {
    if (GameHasChanged())
        return Reset();
    // All at once, so that the previous values are those that the last search saw, also where a
    // region's items reach into the next region.
    if (std::exchange(copyPrevious_, false)) {
        // This copy must precede the refresh below, which overwrites the current values.
        const uint32_t width = settings.Width();
        for (const Region& region : regions_) {
            if (const uint32_t end = EndOfItems(region, width); end > region.begin)
                std::copy(&current_[region.begin], &current_[end], &previous_[region.begin]);
        }
    }
    for (size_t i = 0; i < regions_.size(); ++i) {
        // A byte that the next region's items hold is stored by that region's refresh, which must
        // see the change too.
        const uint32_t nextFirstItem =
            i + 1 < regions_.size() ? FirstItemOf(regions_[i + 1]) : UINT32_MAX;
        // With 4-byte values at every byte and regions 0 to 3 and 4 to 8, ends excluded, the first
        // region's items reach byte 5. Bytes 4 and 5 are stored only by the second refresh;
        // otherwise it would find them equal and miss the change.
        RefreshRegion(regions_[i], nextFirstItem);
    }
}

uint32_t RamSearch::EndOfItems(const Region& region, uint32_t width) const {
    if (FirstItemOf(region) >= region.end)
        return region.begin;
    // The last item starts at the last position, or the last even one, and may reach past the
    // region. Region 0 to 5 with a step of 2 and a width of 4 has its last item at 4 and returns
    // 8.
    const uint32_t lastItem = settings.Step() == 2 ? (region.end - 1) & ~1u : region.end - 1;
    return lastItem + width;
}

// Reads every byte of the region's items, also those that reach past its end. Counts are kept at
// every position of the region, so that a change of alignment finds them.
void RamSearch::RefreshRegion(const Region& region, uint32_t nextFirstItem) {
    constexpr uint32_t kChunk = 32;
    const uint32_t width = settings.Width(), first = FirstItemOf(region);
    const uint32_t end = EndOfItems(region, width);
    uint8_t* values = current_.data();

    // The padding after a block reads 0, as the buffer holds it.
    const bool inCd = region.begin >= kCdRamPosition;
    const uint8_t* memory = inCd ? CDRAM.data() : BaseRAM.data();
    const uint32_t blockStart = inCd ? kCdRamPosition : 0;
    const uint32_t compared =
        std::min<uint32_t>(end, blockStart + (inCd ? CDRAM.size() : BaseRAM.size()));
    uint16_t* changes = changes_.data();
    uint32_t uncounted = first; // the first item start that this refresh has not counted
    for (uint32_t at = first; at < compared;) {
        // Little changes in a frame.
        if (compared - at >= kChunk &&
            std::memcmp(memory + at - blockStart, values + at, kChunk) == 0) {
            at += kChunk;
            continue;
        }
        // Somewhere in this chunk a byte differs, or fewer than 32 are left, so they are compared
        // one by one.
        for (const uint32_t stop = std::min(compared, at + kChunk); at < stop; ++at) {
            const uint8_t byte = memory[at - blockStart];
            if (byte == values[at])
                continue;
            if (at < nextFirstItem)
                values[at] = byte;
            // An item counts one change however many of its bytes changed.
            const uint32_t from = std::max(uncounted, at + 1 > width ? at + 1 - width : 0);
            // The items that hold this byte start at most width - 1 before it. At width 4, with
            // bytes 5 and 6 changed and nothing counted yet, byte 5 counts items 2 to 5, and byte
            // 6 only item 6, because uncounted has moved up to 6.
            const uint32_t to = std::min(at + 1, region.end);
            for (uint32_t item = from; item < to; ++item)
                ++changes[item];
            uncounted = std::max(uncounted, to);
        }
    }
}

template <typename Visit>
bool RamSearch::WithTest(const SearchOperands& operands, Visit visit) const {
    const char to = settings.compareTo;
    // Refused here, so that the default case below can only mean 'n'.
    if (std::string_view("rsan").find(to) == std::string_view::npos)
        return false;
    // Addresses are unsigned 32-bit numbers and change counts unsigned 16-bit ones.
    const int width = to == 'a' ? 4 : to == 'n' ? 2 : settings.Width();
    const bool isSigned = (to == 'r' || to == 's') && settings.type == 's';
    const int64_t b = Widen(operands.compareValue, width, isSigned);
    const int64_t p = Widen(operands.parameter, width, isSigned);
    // The tests handed to `visit` hold these pointers, so they are valid only until a buffer is
    // reassigned.
    const uint8_t* current = current_.data();
    const uint8_t* previous = previous_.data();
    const uint16_t* changes = changes_.data();
    const auto value = [=](const uint8_t* values, uint32_t at) {
        // Four bytes are read whatever the width, and Widen drops the surplus. At the last byte of
        // a block this reaches three bytes into the padding.
        return Widen(ReadLe32(values + at), width, isSigned);
    };
    return WithPredicate(settings.op, [&](auto holds) {
        switch (to) {
        case 'r':
            visit([=](uint32_t at) { return holds(value(current, at), value(previous, at), p); });
            break;
        case 's': visit([=](uint32_t at) { return holds(value(current, at), b, p); }); break;
        case 'a': visit([=](uint32_t at) { return holds(AddressAt(at), b, p); }); break;
        default: visit([=](uint32_t at) { return holds(changes[at], b, p); }); break;
        }
    });
}

template <typename Keep>
void RamSearch::CutFailing(Keep keep) {
    const uint32_t step = settings.Step();
    // Failing items are collected first, since regions_ can't be changed while the loop walks it.
    // Neighbours are joined, which keeps the list short.
    std::vector<Region> failing;
    for (const Region& region : regions_) {
        for (uint32_t at = FirstItemOf(region); at < region.end; at += step) {
            // A failing item takes only Step bytes with it, even if it is wider, because the bytes
            // after those start the next item.
            if (keep(at))
                continue;
            if (!failing.empty() && failing.back().end == at)
                failing.back().end = at + step;
            else
                failing.push_back({at, at + step});
        }
    }
    Cut(failing);
}

void RamSearch::Cut(const std::vector<Region>& ranges, const std::function<void(int)>& progress,
                    int total) {
    std::vector<Region> kept;
    kept.reserve(regions_.size());
    // Both lists ascend, so one walk through them is enough. Region 0 to 10 cut by 2 to 4 and 6 to
    // 8 leaves 0 to 2, 4 to 6 and 8 to 10.
    auto range = ranges.begin();
    int done = 0;
    for (const Region& region : regions_) {
        uint32_t begin = region.begin;
        while (range != ranges.end() && range->begin < region.end) {
            // `begin` is the first byte not decided yet. A range that ends at or before it takes
            // nothing from this region.
            if (range->end > begin) {
                if (begin < range->begin)
                    kept.push_back({begin, range->begin});
                begin = range->end;
            }
            if (range->end > region.end)
                break; // it may reach into the next region
            ++range;
            // Eliminate has reported the first 50 percent. There are never more ranges than items,
            // so this doesn't pass 100.
            if (progress && ++done % 16 == 0)
                progress(50 + 50 * done / total);
        }
        if (begin < region.end)
            kept.push_back({begin, region.end});
    }
    regions_ = std::move(kept);
    RefreshCounts();
}

void RamSearch::Run(const SearchOperands& operands) {
    const int before = ItemCount();
    WithTest(operands, [this](auto keep) { CutFailing(keep); });
    // The next refresh then keeps the values that this search saw as the previous ones, before it
    // reads new ones.
    copyPrevious_ = true;
    // Nothing was removed, so an undo would bring back the same list.
    if (ItemCount() == before)
        DropUndo();
}

bool RamSearch::WouldSurvive(int index, const SearchOperands& operands) const {
    bool kept = false;
    WithTest(operands, [&](auto keep) { kept = keep(PositionOf(index)); });
    return kept;
}

void RamSearch::Eliminate(std::span<const int> items, const std::function<void(int)>& progress) {
    const uint32_t length = settings.Step();
    const int total = std::max(1, int(items.size()));
    std::vector<Region> ranges;
    int done = 0;
    for (const int index : items) {
        const uint32_t at = PositionOf(index);
        // Joins an item to the last range only, which is one reason for the ascending order; Cut's
        // single walk is the other. Byte items at 4, 5 and 6 become one range from 4 to 7.
        if (!ranges.empty() && ranges.back().end == at)
            ranges.back().end += length;
        else
            ranges.push_back({at, at + length});
        if (progress && ++done % 1024 == 0)
            progress(50 * done / total);
    }
    Cut(ranges, progress, total);
}

void RamSearch::SaveUndo() {
    // With too many regions the older list stays in undoRegions_, but the state None keeps
    // UndoOrRedo from using it.
    undo_ = regions_.size() < kMaxUndoRegions ? Undo::CanUndo : Undo::None;
    if (undo_ == Undo::CanUndo)
        undoRegions_ = regions_;
}

void RamSearch::UndoOrRedo() {
    if (undo_ != Undo::CanUndo && undo_ != Undo::CanRedo)
        return;
    // Too many regions to keep for a redo.
    if (regions_.size() >= kMaxUndoRegions)
        undo_ = Undo::CannotRedo;
    else
        undo_ = undo_ == Undo::CanUndo ? Undo::CanRedo : Undo::CanUndo;
    // The swap happens even when no redo is possible, so the undo itself still works. Bytes that
    // return hold the values from when they were cut, until the next refresh reads them.
    regions_.swap(undoRegions_);
    RefreshCounts();
}

void RamSearch::RefreshCounts() {
    const uint32_t step = settings.Step();
    itemCount_ = 0;
    for (Region& region : regions_) {
        region.firstItem = itemCount_;
        // Rounded up, as a last item may start on the region's last byte: 0 to 5 with a step of 2
        // gives (5 + 1) / 2 = 3 items, at 0, 2 and 4.
        if (const uint32_t first = FirstItemOf(region); first < region.end)
            itemCount_ += int((region.end - first + step - 1) / step);
    }
}

uint32_t RamSearch::PositionOf(int index) const {
    // Regions without items share their number with the region that holds it.
    const auto after = std::ranges::upper_bound(regions_, index, {}, &Region::firstItem);
    // The last region whose first item is not above the index. The first region is numbered 0, so
    // there is one before `after` for any valid index.
    const Region& region = after[-1];
    return FirstItemOf(region) + settings.Step() * uint32_t(index - region.firstItem);
}

SearchItem RamSearch::Item(int index) const {
    const uint32_t at = PositionOf(index);
    // Width 1 shifts by 24 and leaves 0xFF; width 4 shifts by 0 and keeps everything.
    const uint32_t mask = UINT32_MAX >> (32 - 8 * settings.Width());
    return {AddressAt(at), ReadLe32(&current_[at]) & mask, ReadLe32(&previous_[at]) & mask,
            changes_[at]};
}

int RamSearch::FirstItemAtOrAfter(uint32_t address) const {
    const uint32_t at = PositionAt(address);
    // The first region that ends after the position, which may lie inside it or in the gap before
    // it.
    const auto region = std::ranges::upper_bound(regions_, at, {}, &Region::end);
    if (region == regions_.end())
        return ItemCount();
    const uint32_t first = FirstItemOf(*region), step = settings.Step();
    // Rounded up to the next item: with a step of 2 and a first item at 6, position 9 gives (3 +
    // 1) / 2 = 2, the item at 10. If the region ends before that, the number is already that of
    // the next region's first item.
    return region->firstItem + int(at <= first ? 0 : (at - first + step - 1) / step);
}

std::string RamSearch::FormatValue(uint32_t value) const {
    if (settings.type == 'h')
        return Format("%0*X", 2 * settings.Width(), value);
    // The type decides how the same bits read: 0xFF at width 1 is "-1" when signed and "255" when
    // not.
    return std::to_string(Widen(value, settings.Width(), settings.type == 's'));
}
