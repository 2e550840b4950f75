/*
 * Holds the registry that benchmarks enter before main runs, then runs those that match, in the
 * order of their names.
 */
#include "bench.h"

#include "kelmaron/messages.h"

#include <cstdio>
#include <map>

namespace {

std::map<std::string, void (*)()>& Benches() {
    // Built on first use, as registrations come from the static initializers of other files, whose
    // order is not fixed.
    static std::map<std::string, void (*)()> benches;
    return benches;
}

} // namespace

bool RegisterBench(const char* name, void (*run)()) {
    return Benches().emplace(name, run).second;
}

void ReportTime(const std::string& what, double seconds) {
    std::printf("  %-48s %9.3f ms\n", what.c_str(), seconds * 1000);
}

void ReportFrameRate(const std::string& what, double secondsPerFrame) {
    // 0.002 s a frame gives 500 frames/s and 8.3x.
    std::printf("  %-48s %9.0f frames/s %7.1fx real time\n", what.c_str(), 1 / secondsPerFrame,
                1 / secondsPerFrame / 60);
}

int main(int argc, char** argv) {
    g_messageSink.log = [](std::string_view) {};
    for (const auto& [name, run] : Benches()) {
        if (argc > 1 && name.find(argv[1]) == std::string::npos)
            continue;
        std::puts(name.c_str());
        run();
    }
}
