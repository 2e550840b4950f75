// Game files as they are opened: plain, gzip and ZIP.
#include "fuzz.h"

#include "support/console.h"

#include <zip.h>
#include <zlib.h>

// Wraps one small card three ways. The archives are closed before they are read back, since
// closing writes what is still buffered and the ZIP directory.
std::vector<std::string> FuzzSeeds() {
    const Sandbox box;
    const Bytes card = Console::CardWith({0x80, 0xFE});
    const auto size = static_cast<unsigned>(card.size());

    const gzFile gzip = gzopen(box.Path("game.gz").c_str(), "wb");
    gzwrite(gzip, card.data(), size);
    gzclose(gzip);

    const zipFile zip = zipOpen(box.Path("game.zip").c_str(), APPEND_STATUS_CREATE);
    // The text file comes first, so reaching the game means passing over a member.
    for (const char* member : {"readme.txt", "game.sgx"}) {
        zipOpenNewFileInZip(zip, member, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9);
        zipWriteInFileInZip(zip, card.data(), size);
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);

    return {std::string(AsText(card)), FileText(box.Path("game.gz")),
            FileText(box.Path("game.zip"))};
}

void FuzzOne(std::string_view input) {
    Console console;
    // The name is the same for every input, so only the bytes can tell the formats apart.
    console.Open(console.Write("game.pce", input));
}
