/*
 * Connects libFuzzer's two entry points to the FuzzSeeds and FuzzOne that each fuzzer defines,
 * writing seeds on request and passing on every input.
 */
#include "fuzz.h"

#include <filesystem>
#include <fstream>

// "--seeds=FOLDER" writes the seeds there first. libFuzzer passes over options with two dashes.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    constexpr std::string_view kOption = "--seeds=";
    for (const std::string_view argument : std::span(*argv, *argc)) {
        if (!argument.starts_with(kOption))
            continue;
        const std::filesystem::path folder = argument.substr(kOption.size());
        std::filesystem::create_directories(folder);
        // Numbers the files in the order of the list: seed0, seed1 and so on.
        for (int number = 0; const std::string& seed : FuzzSeeds())
            std::ofstream(folder / ("seed" + std::to_string(number++)), std::ios::binary) << seed;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzOne(AsText({data, size}));
    return 0;
}
