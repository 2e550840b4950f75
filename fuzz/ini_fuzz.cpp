// The ini file, read and then changed.
#include "fuzz.h"

#include "kelmaron/ini_file.h"
#include "support/sandbox.h"
#include "tools/ram_watch.h"

// Mixes comments, quotes, a negative number and one too large for 32 bits.
std::vector<std::string> FuzzSeeds() {
    return {"; notes\r\n[Main]\r\nWndX=-20\r\n[General]\r\nRecent ROM 1=\"C:\\a b.pce\"\r\n"
            "[RamWatch]\r\nAutoRWLoad=1\r\nWindowX=99999999999\r\n"};
}

void FuzzOne(std::string_view input) {
    const Sandbox box;
    // The temporary stream closes at the end of this statement, so the file is complete before
    // anything reads it.
    std::ofstream(IniFilePath, std::ios::binary) << input;
    {
        const IniBatch batch;
        LoadSoundVolumes();
        LoadWatchSettings();
        ReadIniString("General", "Recent ROM 1");
        WriteIniInt("Main", "WndX", 12345);
    }
    // Read after the batch has ended with its scope.
    Require(ReadIniInt("Main", "WndX", 0) == 12345, "a setting that was written is read back");
}
