// Cue sheets, TOC files and NRG images, with reads at the edges of every track they claim.
#include "fuzz.h"

#include "cdrom/cd_interface.h"
#include "support/disc.h"

#include <array>

namespace {

// Reads one sector to each side as well, which at the first and last track can fall outside the
// disc. The results are ignored, as a read may fail but must return.
void ReadAround(int32_t sector) {
    std::array<uint8_t, kRawSectorSize> raw;
    std::array<uint8_t, kDataSectorSize> data;
    SubPW subChannel;
    for (const int32_t lsn : {sector - 1, sector, sector + 1}) {
        CdImage_ReadRawSector(lsn, raw, &subChannel);
        CdImage_ReadMode1Sector(data, &subChannel, lsn);
    }
}

} // namespace

// Each seed describes a disc in another format. The NRG one puts its track chunk right after one
// sector of data, and its NER5 footer gives that offset, kDataSectorSize.
std::vector<std::string> FuzzSeeds() {
    const std::string track = BigEndian(0, 8) + BigEndian(kDataSectorSize, 8) + std::string(16, 0);
    return {
        "FILE \"disc.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
        "TRACK 02 MODE1/2352\nPREGAP 00:02:00\nINDEX 00 00:00:08\nINDEX 01 00:00:10\n"
        "FILE disc.bin BINARY\nTRACK 03 MODE1/2048\nINDEX 01 00:00:00\nPOSTGAP 00:00:02\n",
        "CD_ROM\nTRACK AUDIO\nSILENCE 00:00:02\nSTART\nFILE \"disc.bin\" 0 00:00:10\n"
        "TRACK MODE1_RAW\nPREGAP 00:00:03\nDATAFILE \"disc.bin\" #23520 00:00:20 // data\n",
        std::string(kDataSectorSize, 'x') + "ETN2" + BigEndian(track.size(), 4) + track + "END!" +
            BigEndian(0, 4) + "NER5" + BigEndian(kDataSectorSize, 8),
    };
}

void FuzzOne(std::string_view input) {
    // Kept for the whole run, so the disc's sectors are written once and not for every input.
    static Sandbox box;
    [[maybe_unused]] static const std::string withSectors = TestDisc::Write(box);
    // The box outlives the input, and its log would otherwise grow without end.
    box.log.clear();

    // The same bytes go under each extension, so one input exercises three parsers.
    for (const char* name : {"sheet.cue", "sheet.toc", "image.nrg"}) {
        if (!CdInterface_Open(box.Write(name, input)))
            continue;
        // Goes one past the last track: with tracks 1 to 3 it also asks where track 4 would start.
        for (int i = 0; i <= CdInterface_TrackCount(); ++i)
            ReadAround(CdInterface_GetTrackStartLba(CdInterface_FirstTrack() + i));
        CdImage_Close();
    }
}
