/*
 * Times the RAM search over console RAM and CD RAM filled with random bytes. It first covers a
 * search that still holds every address, then one thinned to every second address. The memory is
 * global: the fixture fills it, changes it frame by frame and empties the CD part at the end. The
 * refreshes that follow PlayAFrame include its cost in their times.
 */
#include "bench.h"

#include "pce/card.h"
#include "pce/memory.h"
#include "tools/ram_search.h"

#include <random>

namespace {

// Every byte of a CD game's RAM, which a game changes a few hundred bytes of in a frame.
struct CdGameMemory {
    // The generator is a member, so it is ready before this body draws from it.
    CdGameMemory() {
        CDRAM.resize(0x40000);
        for (uint8_t& byte : BaseRAM)
            byte = uint8_t(random());
        for (uint8_t& byte : CDRAM)
            byte = uint8_t(random());
    }
    ~CdGameMemory() { CDRAM.clear(); }

    void PlayAFrame() {
        for (int change = 0; change < 300; ++change) {
            // One index runs over both memories: the first one past BaseRAM lands on CDRAM[0].
            const uint32_t at = random() % (BaseRAM.size() + CDRAM.size());
            // Adding one changes the byte whatever it held; 0xFF wraps to 0.
            ++(at < BaseRAM.size() ? BaseRAM[at] : CDRAM[at - BaseRAM.size()]);
        }
    }

    // A fixed seed gives each run the same memory and the same changes.
    std::mt19937 random{1};
};

void MeasureSearches(const RamSearch& from, const std::string& what) {
    // A search narrows what it runs on, so each call starts from a copy, which its time includes.
    const std::pair<const char*, SearchSettings> kSearches[] = {
        {"less than previous", {'r', '<', 's'}},          {"equal to a value", {'s', '=', 'u'}},
        {"modulo, 4 bytes", {'s', '%', 's', 'd', false}}, {"an address", {'a', '>', 'h'}},
        {"changes, 2 bytes", {'n', '=', 'u', 'w'}},
    };
    for (const auto& [name, settings] : kSearches) {
        ReportTime(what + ": " + name, SecondsPerCall(20, [&] {
                       RamSearch copy = from;
                       copy.settings = settings;
                       // The counts depend on the settings, so they are refreshed between setting
                       // those and running.
                       copy.RefreshCounts();
                       copy.Run({0x1F4000, 3});
                   }));
    }
}

} // namespace

BENCH(RamSearch) {
    CdGameMemory game;
    RamSearch search;
    search.Reset();
    game.PlayAFrame();
    std::printf("  %d candidates\n", search.ItemCount());
    ReportTime("refresh a frame", SecondsPerCall(1000, [&] {
                   game.PlayAFrame();
                   search.RefreshValues();
               }));
    search.settings.size = 'd';
    // Without alignment, 4-byte values may start at odd addresses too and overlap one another.
    search.settings.alignedOnly = false;
    search.RefreshCounts();
    ReportTime("refresh a frame, 4 bytes", SecondsPerCall(1000, [&] {
                   game.PlayAFrame();
                   search.RefreshValues();
               }));
    // Back to the default settings, or the searches below would start from a 4-byte search.
    search.settings = {};
    search.RefreshCounts();
    MeasureSearches(search, "all");

    // Odd bytes differ from their previous values, even ones don't.
    search.KeepValuesAsPrevious();
    search.RefreshValues();
    for (int at = 1; at < int(BaseRAM.size()); at += 2)
        ++BaseRAM[at];
    for (int at = 1; at < int(CDRAM.size()); at += 2)
        ++CDRAM[at];
    // Brings the increments into the search, which until now holds the values from before them.
    search.RefreshValues();
    search.settings = {'r', '='};
    RamSearch everySecond;
    ReportTime("leave every second address", SecondsPerCall(20, [&] {
                   // Starts again from the full search each time; a second run on the narrowed one
                   // would find nothing more to drop.
                   everySecond = search;
                   everySecond.Run({});
               }));
    std::printf("  %d candidates in %d regions\n", everySecond.ItemCount(),
                everySecond.RegionCount());
    ReportTime("refresh every second address", SecondsPerCall(1000, [&] {
                   game.PlayAFrame();
                   everySecond.RefreshValues();
               }));
    MeasureSearches(everySecond, "every second");

    // Lists each row once in ascending order, so the elimination takes everything.
    std::vector<int> rows(search.ItemCount());
    for (int row = 0; row < int(rows.size()); ++row)
        rows[row] = row;
    ReportTime("eliminate every row", SecondsPerCall(20, [&] {
                   RamSearch copy = search;
                   copy.Eliminate(rows, [](int) {});
               }));
}
