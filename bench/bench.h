#pragma once

#include <algorithm>
#include <chrono>
#include <string>

// Defines a benchmark; the program runs those whose name contains its argument.
#define BENCH(name)                                                                                \
    static void Bench##name();                                                                     \
    static const bool kBench##name = RegisterBench(#name, Bench##name);                            \
    static void Bench##name()

bool RegisterBench(const char* name, void (*run)());

// The seconds that one call of `work` takes: the best of five rounds of `calls` calls, since noise
// only ever adds time.
template <typename Work>
double SecondsPerCall(int calls, Work work) {
    using Clock = std::chrono::steady_clock;
    auto best = Clock::duration::max();
    for (int round = 0; round < 5; ++round) {
        const auto start = Clock::now();
        for (int call = 0; call < calls; ++call)
            work();
        best = std::min(best, Clock::now() - start);
    }
    return std::chrono::duration<double>(best).count() / calls;
}

void ReportTime(const std::string& what, double seconds);
// As frames per second and as a multiple of real time.
void ReportFrameRate(const std::string& what, double secondsPerFrame);
