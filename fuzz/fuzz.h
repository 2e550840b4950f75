// What each fuzzer provides. Bad input may be refused, but must not crash, hang or change a file.
#pragma once

#include "kelmaron/bytes.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Good inputs to start from. They are made here, so that no binary files need be kept.
std::vector<std::string> FuzzSeeds();

void FuzzOne(std::string_view input);

inline void Require(bool holds, const char* promise) {
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", promise);
        std::abort();
    }
}
