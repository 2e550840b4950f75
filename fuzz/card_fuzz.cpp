// Any program at all. Its size decides whether it runs on the console, on the SuperGrafx, or as the
// system card with a disc in the drive.
#include "fuzz.h"

#include "support/cd_console.h"

namespace {

enum Machine { Card, SuperGrafx, Disc, kMachineCount };

std::string Seed(const std::string& cartridge, Machine machine) {
    std::string image = FileText(CartridgePath(cartridge));
    while (image.size() % kMachineCount != machine)
        image += '\0';
    return image;
}

} // namespace

std::vector<std::string> FuzzSeeds() {
    return {Seed("demo", Card), Seed("heavy", Card), Seed("heavy_sgx", SuperGrafx),
            Seed("cd_card", Disc)};
}

void FuzzOne(std::string_view input) {
    CdConsole console;
    const size_t machine = input.size() % kMachineCount;
    std::string path = console.Write(machine == SuperGrafx ? "game.sgx" : "game.pce", input);
    if (machine == Disc) {
        console.UseSystemCard(path);
        path = TestDisc::Write(console);
    }
    if (console.Open(path)) {
        console.RunFrames(4);
        Require(console.LoadState(console.SaveState()), "a machine loads its own state");
    }
}
