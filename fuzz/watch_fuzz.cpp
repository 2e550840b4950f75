// ".wch" watch lists.
#include "fuzz.h"

#include "support/sandbox.h"
#include "tools/ram_watch.h"

// Three entries that differ in address, size and type letters, the second with a dash comment.
std::vector<std::string> FuzzSeeds() {
    return {"\n3\n00000\t001F0000\tb\tu\t0\tx\n00001\t00000000\tS\tS\t0\t---\n"
            "00002\t001F7FFE\td\th\t0\tscore\n"};
}

void FuzzOne(std::string_view input) {
    const Sandbox box;
    // The list is global and still holds the previous input's watches.
    DiscardWatches();
    ReadWatchFile(box.Write("list.wch", input));
    for (WatchEntry& watch : g_watches) {
        watch.value = ReadWatchValue(watch);
        FormatWatchValue(watch);
    }

    // Counts what was accepted, not what the input claimed.
    const size_t count = g_watches.size();
    WriteWatchFile(box.Path("list.wch"));
    DiscardWatches();
    ReadWatchFile(box.Path("list.wch"));
    Require(g_watches.size() == count, "a saved list loses no watch");
}
