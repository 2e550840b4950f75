// HES files. Their code can reach the PSG, the ADPCM voice and the CD interface.
#include "fuzz.h"

#include "support/console.h"
#include "support/disc.h"

using namespace std::string_literals;

std::vector<std::string> FuzzSeeds() {
    // The routine at $4000 stores a row of values into the PSG and the CD interface.
    std::string code;
    for (const int base : {0x0800, 0x1800}) {
        for (int offset = 0; offset < 16; ++offset)
            code += "\xA9"s + char(0x9F - offset) + "\x8D" + LittleEndian(base + offset, 2);
    }
    code += '\x60';
    return {"HESM\0\0\0\x40\xFF\xF8\0\1\2\3\4\5"s + "DATA" + LittleEndian(code.size(), 4) +
            LittleEndian(0, 8) + code};
}

void FuzzOne(std::string_view input) {
    Console console;
    if (console.Open(console.Write("song.hes", input)))
        console.RunFrames(3);
}
