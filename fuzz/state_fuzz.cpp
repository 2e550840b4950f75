// Save states. A whole one is too large to be mutated to any effect, so an input is a machine to
// start from and a list of strokes of damage over its good state. Frames are then run from that.
#include "fuzz.h"

#include "support/cd_console.h"
#include "support/running_game.h"

#include <algorithm>

namespace {

enum Machine { Card, SuperGrafx, Disc, Hes, WholeFile, kMachineCount };

// Which variable (2 bytes), where in it (2), how many bytes (1), and their values (4).
constexpr size_t kStrokeSize = 9;

// The bytes of every variable, and of every heading that frames them.
std::vector<std::span<uint8_t>> Fields(Bytes& state) {
    constexpr size_t kSectionHeading = 8, kVariableHeading = 36;
    std::vector<std::span<uint8_t>> fields;
    for (size_t at = 0; at < state.size();) {
        fields.emplace_back(&state[at], kSectionHeading);
        at += kSectionHeading;
        for (const size_t end = at + ReadLe32(&state[at - 4]); at < end;) {
            at += kVariableHeading;
            fields.emplace_back(&state[at], ReadLe32(&state[at - 4]));
            at += fields.back().size();
        }
    }
    return fields;
}

// A driver in the CD unit's RAM, at $4000 through bank 0x80, that counts into its image at once
// and on every timer interrupt, so that the state holds changes to the image.
std::string HesDriver() {
    using namespace std::string_literals;
    const std::string code =
        "\xEE\x00\x41\xA9\x01\x8D\x01\x0C\x60" // INC $4100; start the timer; RTS
        "\x8D\x03\x14\xEE\x01\x41\x40"s;       // STA $1403; INC $4101; RTI
    const auto block = [](uint32_t address, const std::string& data) {
        return "DATA" + LittleEndian(data.size(), 4) + LittleEndian(address, 4) + "...." + data;
    };
    return "HESM\0\0\0\x40\xFF\xF8\x80\0\0\0\0\0"s + block(0x100000, code) +
           block(0x1FFA, LittleEndian(0x4009, 2));
}

Bytes Damaged(Bytes state, ByteView strokes) {
    const auto fields = Fields(state);
    for (; strokes.size() >= kStrokeSize; strokes = strokes.subspan(kStrokeSize)) {
        std::span<uint8_t> field = fields[ReadLe16(&strokes[0]) % fields.size()];
        field = field.subspan(ReadLe16(&strokes[2]) % field.size());
        std::copy_n(&strokes[5], std::min<size_t>(strokes[4] % 4 + 1, field.size()), field.begin());
    }
    return state;
}

void LoadWholeFile(std::string_view file) {
    RunningGame game("demo");
    const std::string before = game.Fingerprint();
    if (!State_LoadSlot(game.Write("game.nc0", file)))
        Require(game.Fingerprint() == before, "a refused state changes nothing");
}

} // namespace

std::vector<std::string> FuzzSeeds() {
    std::vector<std::string> seeds;
    for (const char machine : {Card, SuperGrafx, Disc, Hes}) {
        // Each seed drives another stretch of the variables to an extreme.
        for (int first = 0; first < 480; first += 12) {
            std::string& seed = seeds.emplace_back(1, machine);
            const uint32_t extreme = first % 24 ? 0x7FFFFFFF : 0xFFFFFFFF;
            for (int field = first; field < first + 12; ++field)
                seed += LittleEndian(field, 4) + '\3' + LittleEndian(extreme, 4);
        }
    }
    seeds.push_back(char(WholeFile) + ("KELMARONSVES" + LittleEndian(0, 8) + LittleEndian(40, 4)) +
                    LittleEndian(0, 8) + "MAIN" + LittleEndian(0, 4));
    return seeds;
}

void FuzzOne(std::string_view input) {
    if (input.empty())
        return;
    const int machine = uint8_t(input[0]) % kMachineCount;
    input.remove_prefix(1);
    if (machine == WholeFile)
        return LoadWholeFile(input);

    CdConsole console;
    const auto start = [&] {
        switch (machine) {
        case Card: return console.Open(CartridgePath("demo"));
        case SuperGrafx:
            return console.Open(console.Write("game.sgx", FileText(CartridgePath("heavy_sgx"))));
        case Disc: return console.Boot();
        default: return console.Open(console.Write("song.hes", HesDriver()));
        }
    };
    Require(start(), "the machine starts");
    static Bytes goodStates[kMachineCount];
    if (goodStates[machine].empty()) {
        console.RunFrames(30);
        goodStates[machine] = console.SaveState();
    }
    if (console.LoadState(Damaged(goodStates[machine], AsBytes(input))))
        console.RunFrames(2);
}
