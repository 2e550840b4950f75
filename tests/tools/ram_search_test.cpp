/*
 * Checks RamSearch with worked cases and against a slow model that keeps one live flag per byte
 * and derives regions and items from those flags whenever they are asked for. Both read the same
 * global BaseRAM and CDRAM, so a test changes memory first and refreshes the search, and the model
 * where it is used, afterwards. The random test gives both the same settings, refreshes and
 * removals and compares their lists before and after each step. Settings are plain fields, so
 * after a change that moves the items RefreshCounts() has to run before they are counted or looked
 * up.
 */
#include "tools/ram_search.h"

#include "pce/card.h"
#include "pce/memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// The search as the rules put it, one byte at a time: the candidates are the live bytes, a region
// is a run of them, and the items are at every live byte, or at the even ones while aligned.
class Model {
public:
    struct Block {
        uint32_t address;
        // A view, not a copy, so Memory() reads what the bytes hold now. Resizing CDRAM can leave
        // it dangling, and then Reset() has to come before the next use.
        std::span<const uint8_t> memory;
        std::vector<bool> live;
        Bytes current, previous; // with a zero after the end for each byte that an item reaches
        // Indexed by the first byte of an item. A count wraps to 0 after 65,535.
        std::vector<uint16_t> changes;

        // Zero past the end agrees with the zeros that pad the stored values, so those bytes never
        // look changed.
        uint8_t Memory(uint32_t i) const { return i < memory.size() ? memory[i] : 0; }
    };
    // Offsets into the block, with end one past the last live byte. The pointer holds only until
    // Reset() fills the blocks again.
    struct Region {
        Block* block;
        uint32_t begin, end;
    };

    SearchSettings settings;
    std::vector<Block> blocks;

    // Base RAM goes in first although its address is the higher one: row k here is compared with
    // row k of the search, so the order of the blocks matters.
    void Reset() {
        blocks.clear();
        for (const auto& [address, memory] :
             {std::pair(kBaseRamAddress, ByteView(BaseRAM)),
              {uint32_t(kCdRamBank * kBankSize), ByteView(CDRAM)}}) {
            if (memory.empty())
                continue;
            Bytes values(memory.begin(), memory.end());
            // A four-byte item at the last byte reads three bytes more.
            values.resize(memory.size() + 3);
            blocks.push_back({address, memory, std::vector<bool>(memory.size(), true), values,
                              values, std::vector<uint16_t>(values.size())});
        }
    }

    // Worked out afresh from the live flags, so a removal needs no bookkeeping. Offset 0 always
    // starts a new region, which keeps a run from crossing from one block into the next.
    std::vector<Region> Regions() {
        std::vector<Region> regions;
        for (Block& block : blocks) {
            for (uint32_t i = 0; i < block.live.size(); ++i) {
                if (block.live[i] && (i == 0 || !block.live[i - 1]))
                    regions.push_back({&block, i, i});
                if (block.live[i])
                    regions.back().end = i + 1;
            }
        }
        return regions;
    }

    // Alignment goes by the address: a region that begins at 0x1F0011 has its first aligned item
    // at 0x1F0012. For a region of one odd byte the result equals the end, which means no items.
    uint32_t FirstItem(const Region& region) const {
        return region.begin + (settings.Step() == 2 && (region.block->address + region.begin) % 2);
    }

    // Only the first byte of an item has to lie in the region; the rest may reach past its end.
    std::vector<std::pair<Block*, uint32_t>> Items() {
        std::vector<std::pair<Block*, uint32_t>> items;
        for (const Region& region : Regions())
            for (uint32_t i = FirstItem(region); i < region.end; i += settings.Step())
                items.emplace_back(region.block, i);
        return items;
    }

    // The lowest address holds the lowest byte, so 0x12 followed by 0x13 is 0x1312. The padding
    // after the end keeps the index in range for the last items.
    uint32_t Value(const Bytes& values, uint32_t i) const {
        uint32_t value = 0;
        for (int byte = 0; byte < settings.Width(); ++byte)
            value |= values[i + byte] << 8 * byte;
        return value;
    }

    // Previous values are copied for all regions before any current value changes. A region also
    // updates bytes past its end, up to the first item of the next one, and an odd first byte
    // there would otherwise be copied with its new value.
    void Refresh(bool copyPrevious) {
        const uint32_t width = settings.Width();
        const std::vector<Region> regions = Regions();
        // One past the last byte that an item reaches: offsets 0 to 2 with a width of 4 and a step
        // of 1 give 6. Without items it is the beginning, so both loops below do nothing.
        const auto end = [&](const Region& region) {
            uint32_t last = region.begin;
            for (uint32_t i = FirstItem(region); i < region.end; i += settings.Step())
                last = i + width;
            return last;
        };
        for (const Region& region : regions)
            for (uint32_t i = region.begin, last = end(region); copyPrevious && i < last; ++i)
                region.block->previous[i] = region.block->current[i];
        for (size_t r = 0; r < regions.size(); ++r) {
            const Region& region = regions[r];
            Block& block = *region.block;
            const bool nextInBlock = r + 1 < regions.size() && regions[r + 1].block == &block;
            // With no further region in the block, every byte in reach is this region's to update.
            const uint32_t nextFirst = nextInBlock ? FirstItem(regions[r + 1]) : UINT32_MAX;
            std::vector<uint32_t> counted; // once in a refresh
            for (uint32_t i = FirstItem(region), last = end(region); i < last; ++i) {
                if (block.Memory(i) == block.current[i])
                    continue;
                // Bytes from the next region's first item on are counted here but not stored.
                // Storing them would make them look unchanged when that region has its turn, and
                // its items would miss the change.
                if (i < nextFirst)
                    block.current[i] = block.Memory(i);
                // At every position of the region, not only at the items.
                for (uint32_t item = std::max(FirstItem(region), i + 1 - std::min(i + 1, width));
                     item < region.end && item <= i; ++item) {
                    // The loop begins at the lowest position whose item still covers byte i: 0xE
                    // for byte 0x11 and a width of 4. The inner min stops it at 0 near the start
                    // of the block. Several changed bytes of one item all lead here, hence the
                    // look-up.
                    if (std::ranges::find(counted, item) == counted.end()) {
                        counted.push_back(item);
                        ++block.changes[item];
                    }
                }
            }
        }
    }

    // Works on the values of the last Refresh(), not on memory as it is now. Everything is widened
    // to 64 bits, so unsigned double words compare correctly and no subtraction overflows.
    bool Keeps(const Block& block, uint32_t i, const SearchOperands& operands) const {
        const char to = settings.compareTo;
        // Addresses compare as four bytes and change counts as two, whatever size the items have;
        // neither is ever signed.
        const int width = to == 'a' ? 4 : to == 'n' ? 2 : settings.Width();
        const bool isSigned = (to == 'r' || to == 's') && settings.type == 's';
        // Operands are cut to the width like the values, so 0xFFFFFFFF is 255 to an unsigned byte
        // and -1 to a signed one.
        const auto number = [&](uint32_t value) -> int64_t {
            switch (width) {
            case 1: return isSigned ? int64_t(int8_t(value)) : int64_t(uint8_t(value));
            case 2: return isSigned ? int64_t(int16_t(value)) : int64_t(uint16_t(value));
            default: return isSigned ? int64_t(int32_t(value)) : int64_t(value);
            }
        };
        const int64_t a = number(to == 'a'   ? block.address + i
                                 : to == 'n' ? block.changes[i]
                                             : Value(block.current, i));
        // Against the previous value the entered one plays no part.
        const int64_t b = number(to == 'r' ? Value(block.previous, i) : operands.compareValue);
        const int64_t p = number(operands.parameter);
        switch (settings.op) {
        case '<': return a < b;
        case '>': return a > b;
        case 'l': return a <= b;
        case 'm': return a >= b;
        case '=': return a == b;
        case '!': return a != b;
        // The casts wrap the difference at 32 bits, so the double words 0 and 0xFFFFFFFF differ by
        // 1.
        case 'd': return uint32_t(a - b) == uint32_t(p) || uint32_t(b - a) == uint32_t(p);
        // Zero is ruled out before the division. The remainder takes the sign of the value: -16 %
        // -56 is -16.
        default: return p != 0 && a % p == b;
        }
    }

    // Takes out the bytes up to the next item, not the whole width: four-byte items two apart lose
    // two bytes each, and the other two remain as the start of the next item.
    void Remove(const std::vector<std::pair<Block*, uint32_t>>& items) {
        for (const auto& [block, i] : items)
            for (uint32_t byte = i; byte < i + settings.Step() && byte < block->live.size(); ++byte)
                block->live[byte] = false;
    }

    void Run(const SearchOperands& operands) {
        std::vector<std::pair<Block*, uint32_t>> failing;
        for (const auto& [block, i] : Items())
            if (!Keeps(*block, i, operands))
                failing.emplace_back(block, i);
        Remove(failing);
    }
};

// The memories are global and outlive a test, so they are emptied before and after it. The
// searching tests call Reset() themselves once memory is set up.
struct RamSearchTest : testing::Test {
    RamSearchTest() {
        BaseRAM.fill(0);
        CDRAM.clear();
    }
    ~RamSearchTest() override { CDRAM.clear(); }

    // Every item as the list shows it, and whether the next search keeps it.
    void ExpectSameItems(const SearchOperands& operands) {
        const auto items = model.Items();
        // The counts come first because items[k] is indexed by the search's rows. An ASSERT leaves
        // only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_EQ(search.ItemCount(), int(items.size()));
        ASSERT_EQ(search.RegionCount(), int(model.Regions().size()));
        for (int k = 0; k < search.ItemCount(); ++k) {
            const auto& [block, i] = items[k];
            const SearchItem item = search.Item(k);
            ASSERT_EQ(item.address, block->address + i) << k;
            ASSERT_EQ(item.current, model.Value(block->current, i)) << std::hex << item.address;
            ASSERT_EQ(item.previous, model.Value(block->previous, i)) << std::hex << item.address;
            ASSERT_EQ(item.changes, block->changes[i]) << std::hex << item.address;
            ASSERT_EQ(search.WouldSurvive(k, operands), model.Keeps(*block, i, operands))
                << std::hex << item.address;
        }
    }

    RamSearch search;
    Model model;
};

TEST_F(RamSearchTest, AFreshSearchHasEveryByte) {
    search.Reset();
    EXPECT_EQ(search.ItemCount(), 32768);
    search.settings.size = 'w';
    search.RefreshCounts();
    EXPECT_EQ(search.ItemCount(), 16384);

    CDRAM.resize(0x40000);
    search.RefreshValues(); // CD RAM came with another game
    // 0x40000 bytes are 131,072 words, on top of the 16,384 of base RAM.
    EXPECT_EQ(search.ItemCount(), 147456);
    EXPECT_EQ(search.Item(16384).address, 0xD0000u);
    search.settings.size = 'b';
    search.RefreshCounts();
    EXPECT_EQ(search.ItemCount(), 294912);
    EXPECT_EQ(SearchTitle(search.ItemCount(), search.RegionCount()),
              " RAM Search - 294912 Possibilities (2 Regions)");
}

// Random memory that changes a little each frame, and every kind of search on it.
TEST_F(RamSearchTest, EverySearchAgreesWithTheRules) {
    // The seed is fixed, so a failing step can be reached again with the same draws.
    std::mt19937 random(8);
    const auto below = [&](uint32_t n) { return uint32_t(random() % n); };
    CDRAM.resize(0x1000); // short, so that the model is quick; the end of a block is what counts
    for (const std::span<uint8_t> memory : {std::span<uint8_t>(BaseRAM), std::span<uint8_t>(CDRAM)})
        for (uint8_t& byte : memory)
            byte = uint8_t(below(4));
    search.Reset();
    model.Reset();

    // The limits given to below() for these must leave out the zero that ends each string.
    constexpr char kCompareTo[] = "rsan", kOperators[] = "<>lm=!d%", kTypes[] = "suh",
                   kSizes[] = "bwd";
    for (int step = 0; step < 120; ++step) {
        SCOPED_TRACE(step);
        for (int frame = below(3); frame > 0; --frame) {
            for (int change = below(300); change > 0; --change) {
                const uint32_t at = below(BaseRAM.size() + CDRAM.size());
                uint8_t& byte = at < BaseRAM.size() ? BaseRAM[at] : CDRAM[at - BaseRAM.size()];
                // Two changes in three add 0 to 2, which can leave the byte as it was or wrap it
                // past 255; the others set any value.
                byte = uint8_t(below(3) ? byte + below(3) : below(256));
            }
            // The search decides whether current values become previous ones. It has to be asked
            // before its own refresh, so that both do the same for this frame.
            model.Refresh(search.KeepsValuesAsPrevious());
            search.RefreshValues();
        }

        SearchSettings& settings = search.settings;
        settings = {kCompareTo[below(4)], kOperators[below(8)], kTypes[below(3)], kSizes[below(3)],
                    below(2) == 0};
        search.RefreshCounts();
        model.settings = settings;
        SearchOperands operands{below(4), below(6)};
        // A small number would match no address, so one is taken from the list. The test for an
        // empty list also keeps below() from dividing by zero.
        if (settings.compareTo == 'a' && search.ItemCount())
            operands.compareValue = search.Item(below(search.ItemCount())).address;
        // Sets all the high bits, to try the cutting of operands to the width.
        if (below(8) == 0)
            operands = {~below(4), ~below(4)};
        ASSERT_NO_FATAL_FAILURE(ExpectSameItems(operands));

        if (below(4) == 0 && search.ItemCount()) {
            std::vector<int> rows;
            std::vector<std::pair<Model::Block*, uint32_t>> items;
            // Taken before anything is removed, since the row numbers refer to the list as it
            // stands now.
            const auto all = model.Items();
            for (int k = 0; k < search.ItemCount(); ++k) {
                if (below(3) == 0) {
                    rows.push_back(k);
                    items.push_back(all[k]);
                }
            }
            search.Eliminate(rows);
            model.Remove(items);
        } else {
            search.Run(operands);
            model.Run(operands);
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSameItems(operands));
        // Starts over when little is left, so that later steps still have items to search.
        if (search.ItemCount() < 20) {
            search.Reset();
            model.Reset();
        }
    }
}

TEST_F(RamSearchTest, EliminatingSplitsARegionAndKeepsThePositions) {
    for (int i = 0; i < 0x20; ++i)
        BaseRAM[i] = uint8_t(i);
    search.Reset();
    // Bytes are items here, so this is row 16. Once it is gone the next byte moves up into the
    // same row.
    const int row = search.FirstItemAtOrAfter(0x1F0010);
    search.Eliminate(std::vector{row});
    EXPECT_EQ(search.RegionCount(), 2);
    EXPECT_EQ(search.Item(row).address, 0x1F0011u);
    EXPECT_EQ(search.Item(row).current, 0x11u);

    // The second region starts at an odd address: its first aligned item is the byte after it.
    search.settings.size = 'w';
    search.RefreshCounts();
    // Rows 0 to 7 are the words from 0x1F0000 to 0x1F000E.
    EXPECT_EQ(search.Item(8).address, 0x1F0012u);
    EXPECT_EQ(search.Item(8).current, 0x1312u);
    search.settings.compareTo = 'a';
    search.settings.op = '!';
    // Comparing addresses with "not equal" drops just the one item at 0x1F0012.
    search.Run({0x1F0012});
    EXPECT_EQ(search.FirstItemAtOrAfter(0x1F0011), 8);
    EXPECT_EQ(search.Item(8).address, 0x1F0014u);
    EXPECT_EQ(search.RegionCount(), 3) << "the odd byte stays, with no item of its own";
}

TEST_F(RamSearchTest, SignednessAndOperands) {
    BaseRAM[0] = 0x10;
    search.Reset();
    BaseRAM[0] = 0xF0;
    search.RefreshValues();
    // Size and alignment keep their defaults, so the items are bytes. In the case with -72, the
    // difference -16 - -72 is 56, and the other way round it is -56, which is how 200 reads.
    const struct {
        SearchSettings settings;
        SearchOperands operands;
        bool kept;
    } cases[] = {
        // From 16 to -16, or to 240.
        {{'r', '<', 's'}, {}, true},
        {{'r', '<', 'u'}, {}, false},
        {{'r', 'd', 's'}, {0, 32}, true},
        {{'r', 'd', 'u'}, {0, 224}, true},
        // A parameter of 200 is -56 to a signed byte, and the difference goes both ways.
        {{'s', 'd', 's'}, {uint32_t(-72), 200}, true},
        {{'s', '%', 's'}, {uint32_t(-16), 200}, true},
        {{'s', '%', 'u'}, {0, 0}, false}, // a zero divisor keeps nothing
        // Settings outside their tables.
        {{'x', '=', 'u'}, {}, false},
        {{'s', 'x', 'u'}, {}, false},
    };
    for (const auto& [settings, operands, kept] : cases) {
        search.settings = settings;
        search.RefreshCounts();
        EXPECT_EQ(search.WouldSurvive(0, operands), kept)
            << settings.compareTo << settings.op << settings.type << " "
            << int32_t(operands.compareValue) << " " << operands.parameter;
    }

    search.settings = {'s', 'x', 'u'};
    // WouldSurvive() is false for these settings, but Run() must not empty the list because of it.
    search.Run({});
    EXPECT_EQ(search.ItemCount(), 32768) << "settings outside the tables remove nothing";
}

TEST_F(RamSearchTest, AChangeCountsOncePerItem) {
    search.settings.size = 'w';
    search.settings.alignedOnly = false;
    search.Reset();
    BaseRAM[1] = BaseRAM[2] = 1;
    search.RefreshValues();
    // The word at offset 1 holds both changed bytes and still counts one change.
    const int counts[] = {search.Item(0).changes, search.Item(1).changes, search.Item(2).changes,
                          search.Item(3).changes};
    EXPECT_EQ(std::vector(std::begin(counts), std::end(counts)), (std::vector{1, 1, 1, 0}));
    search.ClearChangeCounts();
    EXPECT_EQ(search.Item(1).changes, 0);

    // Items that reach past their region into the next one see its bytes change, and so does
    // the next region.
    search.settings.size = 'd';
    // Unaligned rows equal offsets, so this cuts the region at 0x1F0010.
    search.Eliminate(std::vector{0x10});
    BaseRAM[0x11] = 1;
    search.RefreshValues();
    const auto at = [&](uint32_t address) {
        return search.Item(search.FirstItemAtOrAfter(address));
    };
    EXPECT_EQ(at(0x1F000D).changes, 0);
    EXPECT_EQ(at(0x1F000E).changes, 1);
    // The changed byte is the third of the four from 0x1F000F.
    EXPECT_EQ(at(0x1F000F).current, 0x00010000u);
    EXPECT_EQ(at(0x1F0011).changes, 1);
    EXPECT_EQ(at(0x1F0011).current, 1u);
}

TEST_F(RamSearchTest, UndoBringsBackTheRegionsAndRedoTheSearch) {
    search.Reset();
    search.settings = {'s', '!', 'u'};
    // Has to come before the search, as it stores the state that an undo returns to.
    search.SaveUndo();
    search.Run({1});
    EXPECT_EQ(search.UndoState(), RamSearch::Undo::None) << "nothing was removed";

    BaseRAM[5] = 1;
    search.RefreshValues();
    search.SaveUndo();
    search.Run({0});
    ASSERT_EQ(search.ItemCount(), 1);
    EXPECT_EQ(search.UndoState(), RamSearch::Undo::CanUndo);
    search.UndoOrRedo();
    EXPECT_EQ(search.ItemCount(), 32768);
    EXPECT_EQ(search.UndoState(), RamSearch::Undo::CanRedo);
    EXPECT_EQ(search.Item(5).changes, 1) << "counts are not undone";
    search.UndoOrRedo();
    EXPECT_EQ(search.ItemCount(), 1);
    EXPECT_EQ(search.UndoState(), RamSearch::Undo::CanUndo);

    // Too many regions to keep: one undo, and no redo.
    search.Reset();
    // Leaves 15,000 regions: 14,999 single bytes and the tail from row 29,999.
    std::vector<int> everyOther;
    for (int row = 0; row < 30000; row += 2)
        everyOther.push_back(row);
    search.Eliminate(everyOther);
    search.SaveUndo();
    search.Run({0});
    EXPECT_EQ(search.UndoState(), RamSearch::Undo::None);
    search.Reset();
    // One region is stored without trouble; it is the split list that cannot be kept for a redo.
    search.SaveUndo();
    search.Eliminate(everyOther);
    ASSERT_GE(search.RegionCount(), 10000);
    search.UndoOrRedo();
    EXPECT_EQ(search.ItemCount(), 32768);
    EXPECT_EQ(search.UndoState(), RamSearch::Undo::CannotRedo);
}

TEST_F(RamSearchTest, EliminatingTellsHowFarItHasGot) {
    search.Reset();
    std::vector<int> rows;
    for (int row = 0; row < 4096; row += 2)
        rows.push_back(row);
    std::vector<int> told;
    search.Eliminate(rows, [&](int percent) { told.push_back(percent); });
    // 1,024 rows gathered are 25 %, and 16 ranges cut out of the 2,048 add 50 × 16 / 2,048.
    ASSERT_EQ(told.size(), 2u + 128u);
    EXPECT_EQ(told[0], 25);
    EXPECT_EQ(told[1], 50);
    // 50 + 50 × 16 / 2,048 is 50.39, cut to 50.
    EXPECT_EQ(told[2], 50);
    EXPECT_EQ(told.back(), 100);
    EXPECT_TRUE(std::ranges::is_sorted(told));
    EXPECT_EQ(search.ItemCount(), 32768 - 2048);
    EXPECT_EQ(SearchTitle(120, 3, 37), " 37% ... 120 Possibilities (3 Regions)");
    EXPECT_EQ(SearchTitle(1, 1), " RAM Search - 1 Possibility (1 Region)");
    EXPECT_EQ(SearchTitle(0, 0), " RAM Search");
}

TEST_F(RamSearchTest, EnteredValues) {
    // An empty value is expected where no digit is found. With the flag false, "12" is decimal,
    // but a hex letter or prefix makes the text hexadecimal, and the letter O counts as zero.
    const std::pair<const char*, std::optional<int32_t>> kCases[] = {
        {"$1F", 31}, {"1f", 31}, {"0x1O", 16}, {"--7", 7}, {"-0x10", -16},
        {"", {}},    {"-", {}},  {"12", 12},   {"x", {}},
    };
    for (const auto& [text, value] : kCases)
        EXPECT_EQ(ReadEnteredValue(text, false), value) << text;
    EXPECT_EQ(ReadEnteredValue("10", true), 16);

    const SearchSettings unsignedByte{'s', '=', 'u'}, signedByte{'s', '=', 's'};
    EXPECT_FALSE(ValidateSearchInputs(unsignedByte, "-1", ""));
    EXPECT_TRUE(ValidateSearchInputs(signedByte, "-1", ""));
    EXPECT_FALSE(ValidateSearchInputs({'s', '%', 'u'}, "1", "0"));
    EXPECT_FALSE(ValidateSearchInputs({'s', 'd', 'u'}, "1", "256"));
    // The sign of a difference is dropped, and 300 fits because the items are words.
    EXPECT_EQ(ValidateSearchInputs({'s', 'd', 'u', 'w'}, "1", "-300")->parameter, 300u);
    EXPECT_EQ(ValidateSearchInputs({'a', '=', 'u'}, "1f0010", "")->compareValue, 0x1F0010u);
    EXPECT_FALSE(ValidateSearchInputs({'a', '=', 'u'}, "6040001", ""));
    EXPECT_FALSE(ValidateSearchInputs({'n', '=', 'u'}, "65536", ""));
}

} // namespace
