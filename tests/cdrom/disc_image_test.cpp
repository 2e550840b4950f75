/*
 * Builds small disc images in many formats from numbered noise, opens them through the CD
 * interface and compares the sectors read back with the noise that went in. The noise of a sector
 * follows from its number, so a sector delivered from the wrong place shows up as a mismatch. The
 * open disc is state shared by the whole program, so the fixture closes it after each test.
 * Further tests cover refused images, probing and the position data of a sector.
 */
#include "cdrom/cd_interface.h"
#include "cdrom/cdio_image.h"
#include "kelmaron/bytes.h"
#include "kelmaron/file_names.h"
#include "kelmaron/format.h"
#include "support/disc.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

std::string Audio(int first, int count) {
    return NoiseSectors(first, count, kRawSectorSize);
}
std::string Data(int first, int count) {
    return NoiseSectors(first, count, kDataSectorSize);
}

// Exchanges the two bytes of each 16-bit sample. The length must be even, as it is for whole
// sectors of 2,352 bytes.
std::string Swapped(std::string samples) {
    for (size_t i = 0; i < samples.size(); i += 2)
        std::swap(samples[i], samples[i + 1]);
    return samples;
}

// Puts obstacles in the reader's way: a RIFF length of zero, a chunk of three bytes with its
// padding byte before the samples, and other bytes after them. A reader has to walk the chunks and
// heed the length of "data" to get the samples alone.
std::string Wave(const std::string& samples, int rate = 44100) {
    const auto n = LittleEndian;
    return "RIFF" + n(0, 4) + "WAVEfmt " + n(16, 4) + n(1, 2) + n(2, 2) + n(rate, 4) +
           n(rate * 4, 4) + n(4, 2) + n(16, 2) + "LIST" + n(3, 4) + "odd." + "data" +
           n(samples.size(), 4) + samples + "tags after the samples";
}

struct NrgTrack {
    int mode, sectorSize;
    std::string gap, sectors;
};

// Lays out a disc-at-once image: the stored gaps and sectors, the chunk that describes them, an
// end chunk and a footer with the offset of the first chunk. That offset is body.size(), as the
// chunks follow the body directly. A width of 8 makes the form with 64-bit offsets, 4 the one with
// 32-bit offsets.
std::string Nrg(const std::vector<NrgTrack>& tracks, int width) {
    const auto n = BigEndian;
    std::string body, table = std::string(20, 0) + n(1, 1) + n(tracks.size(), 1);
    for (const NrgTrack& track : tracks) {
        table += std::string(12, 0) + n(track.sectorSize, 2) + n(track.mode, 1) + n(1, 3);
        // The three offsets are the start of the gap, the start of the track and its end. Each +=
        // below takes effect before size() is read, so the order of these lines matters.
        table += n(body.size(), width);
        table += n((body += track.gap).size(), width);
        table += n((body += track.sectors).size(), width);
    }
    return body + (width == 8 ? "DAOX" : "DAOI") + n(table.size(), 4) + table + "END!" + n(0, 4) +
           (width == 8 ? "NER5" : "NERO") + n(body.size(), width);
}

class DiscImage : public testing::Test {
protected:
    ~DiscImage() override { CdImage_Close(); }

    // A failed read becomes a word that cannot equal a sector, so the tests can join several reads
    // and compare once.
    static std::string Raw(int lsn) {
        std::array<uint8_t, kRawSectorSize> sector;
        return CdImage_ReadRawSector(lsn, sector) ? std::string(AsText(sector)) : "unreadable";
    }
    static std::string Mode1(int lsn) {
        std::array<uint8_t, kDataSectorSize> sector;
        return CdImage_ReadMode1Sector(sector, nullptr, lsn) ? std::string(AsText(sector))
                                                             : "unreadable";
    }

    Sandbox box;
};

// Audio at 0-3, a silent gap, data at 6-8, a gap, audio at 10-11.
TEST_F(DiscImage, EveryWayOfStoringADiscGivesTheSameDisc) {
    const std::string silence(kRawSectorSize, 0), first = Audio(0, 4), data = Data(6, 3),
                                                  last = Audio(10, 2);
    const std::string whole = first + silence + silence + RawSectorsOf(data) + silence + last;
    box.Write("plain.bin", whole);
    box.Write("Other Name.img", whole);
    box.Write("gapless.bin", first + RawSectorsOf(data) + last);
    box.Write("mixed.bin", first + data + last);
    box.Write("1.wav", Wave(first));
    box.Write("1+gap.bin", first + silence + silence);
    box.Write("1.raw", Swapped(first));
    box.Write("2.iso", data);
    box.Write("3.wav", Wave(last));
    box.Write("gap+3.bin", silence + last);
    box.Write("swapped.bin", Swapped(first) + RawSectorsOf(data) + Swapped(silence + last));
    // The first gap of 150 sectors is the two seconds ahead of LSN 0, so it adds nothing to the
    // disc's length. The gap before the data is stored in that track's own sectors of 2,048 bytes.
    const std::vector<NrgTrack> nrg{{7, 2352, std::string(150 * kRawSectorSize, 0), first},
                                    {0, 2048, std::string(2 * kDataSectorSize, 0), data},
                                    {7, 2352, silence, last}};

    // Times are minutes, seconds and frames of 1/75 second, so 00:00:06 is sector 6.
    const std::string indices = "TRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                "TRACK 02 MODE1/2352\nINDEX 00 00:00:04\nINDEX 01 00:00:06\n"
                                "TRACK 03 AUDIO\nINDEX 00 00:00:09\nINDEX 01 00:00:10\n";
    // Every entry describes the same twelve sectors. An INDEX counts sectors within the file,
    // without gaps that are not stored: the third track of gapless.cue is at 7 in the file, but at
    // 4 + 2 + 3 + 1 = 10 on the disc. In mixed.bin the same index lies at byte 4 * 2352 + 3 * 2048
    // = 15552. The byte offsets in one.toc are 4 * 2352 = 9408 and 7 * 2352 = 16464.
    const std::pair<const char*, std::string> kImages[] = {
        {"plain.cue", "FILE \"plain.bin\" BINARY\n" + indices},
        {"moved.CUE", "\xEF\xBB\xBF"
                      "FILE \"C:\\rips\\OTHER NAME.IMG\" BINARY\r\nREM x\r\n" +
                          indices},
        {"unquoted.cue", "file Other Name.img binary\n" + indices},
        {"gapless.cue", "FILE gapless.bin BINARY\nTRACK 1 AUDIO\nINDEX 1 0:0:0\n"
                        "TRACK 2 MODE1/2352\nPREGAP 0:0:2\nINDEX 1 0:0:4\nPOSTGAP 0:0:1\n"
                        "TRACK 3 AUDIO\nINDEX 1 0:0:7"},
        {"mixed.cue", "FILE mixed.bin BINARY\nTRACK 1 AUDIO\nINDEX 1 0:0:0\n"
                      "TRACK 2 MODE1/2048\nPREGAP 0:0:2\nINDEX 1 0:0:4\n"
                      "TRACK 3 AUDIO\nPREGAP 0:0:1\nINDEX 1 0:0:7"},
        {"waves.cue", "FILE 1.wav WAVE\nTRACK 1 AUDIO\nINDEX 1 0:0:0\n"
                      "FILE 2.iso BINARY\nTRACK 2 MODE1/2048\nPREGAP 0:0:2\nINDEX 1 0:0:0\n"
                      "FILE 3.wav WAVE\nTRACK 3 AUDIO\nPREGAP 0:0:1\nINDEX 1 0:0:0"},
        {"split.cue", "FILE 1.raw MOTOROLA\nTRACK 1 AUDIO\nINDEX 1 0:0:0\nPOSTGAP 0:0:2\n"
                      "FILE 2.iso BINARY\nTRACK 2 MODE1/2048\nINDEX 1 0:0:0\n"
                      "FILE gap+3.bin BINARY\nTRACK 3 AUDIO\nINDEX 0 0:0:0\nINDEX 1 0:0:1"},
        {"one.toc", "CD_ROM\nCD_TEXT { LANGUAGE 0 { TITLE \"x\" } }\n// Track 1\n"
                    "TRACK AUDIO\nNO COPY\nFILE \"swapped.bin\" 0 00:00:04\n"
                    "TRACK MODE1_RAW\nZERO MODE1_RAW 00:00:02\n"
                    "DATAFILE \"swapped.bin\" #9408 00:00:03 // 7056 bytes\nSTART 00:00:02\n"
                    "TRACK AUDIO\nFILE \"swapped.bin\" #16464 0 00:00:03\nSTART 00:00:01\n"},
        {"files.toc", "TRACK AUDIO FILE \"1+gap.bin\" SWAP 0\nTRACK MODE1 DATAFILE \"2.iso\"\n"
                      "TRACK AUDIO PREGAP 0:0:1 FILE \"3.wav\" 0"},
        {"new.nrg", Nrg(nrg, 8)},
        {"old.image", Nrg(nrg, 4)},
    };
    for (const auto& [name, contents] : kImages) {
        SCOPED_TRACE(name);
        box.log.clear();
        ASSERT_TRUE(CdInterface_IsDiscImage(box.Write(name, contents)));
        // Some sheets name the track file in another letter case, without quotes or with a Windows
        // folder, and opening must still find it.
        ASSERT_TRUE(CdInterface_Open(box.Path(name))) << box.log;
        EXPECT_THAT(box.log, HasSubstr(" Track  1, LSN:      0 audio\n Track  2, LSN:      6 data\n"
                                       " Track  3, LSN:     10 audio\n"));
        EXPECT_EQ(CdInterface_TotalSectors(), 12);
        // Compared as a bool, so that a mismatch does not print kilobytes of noise.
        EXPECT_TRUE(Raw(0) + Raw(1) + Raw(2) + Raw(3) == first);
        EXPECT_TRUE(Raw(5) + Raw(9) == silence + silence);
        EXPECT_TRUE(Mode1(6) + Mode1(7) + Mode1(8) == data);
        EXPECT_TRUE(Raw(10) + Raw(11) == last);
        EXPECT_EQ(Raw(12) + Mode1(-1), "unreadableunreadable");
    }
    EXPECT_EQ(GameBaseName, "cdrom");
    EXPECT_TRUE(CdInterface_Open(box.Path("plain.bin"))) << "A track file leads to its sheet.";
}

// New entries with gaps of two and three seconds, and old entries, whose gaps are two seconds.
// Sectors of mode 2 are read whole, so noise stands for them.
TEST_F(DiscImage, ATrackAtOnceImagePutsEachTrackAfterItsGap) {
    // A track starts where the one before it ends, plus the gap. With width 8 that is 0 + 3 + 150
    // = 153, 153 + 2 + 225 = 380, 380 + 2 + 225 = 607 and 607 + 3 + 150 = 760. With width 4 each
    // gap is 150.
    const std::pair<int, std::array<int32_t, 5>> kDiscs[] = {
        {8, {0, 153, 380, 607, 760}},
        {4, {0, 153, 305, 457, 610}},
    };
    for (const auto& [width, lsn] : kDiscs) {
        SCOPED_TRACE(width);
        const std::vector<RecordedTrack> tracks = {
            {0, lsn[0], Data(lsn[0], 3)},  {5, lsn[1], RawSectorsOf(Data(lsn[1], 2))},
            {6, lsn[2], Audio(lsn[2], 2)}, {7, lsn[3], Audio(lsn[3], 3)},
            {7, lsn[4], Audio(lsn[4], 2)},
        };
        box.log.clear();
        ASSERT_TRUE(CdInterface_Open(box.Write("tao.nrg", TrackAtOnceNrg(tracks, width))))
            << box.log;
        EXPECT_THAT(box.log, HasSubstr(Format(" Track  1, LSN: %6d data\n Track  2, LSN: %6d data\n"
                                              " Track  3, LSN: %6d XA\n Track  4, LSN: %6d audio\n"
                                              " Track  5, LSN: %6d audio\n",
                                              lsn[0], lsn[1], lsn[2], lsn[3], lsn[4])));
        EXPECT_EQ(CdInterface_TotalSectors(), lsn[4] + 2);
        EXPECT_TRUE(Mode1(0) + Mode1(1) + Mode1(2) == tracks[0].sectors);
        EXPECT_TRUE(Raw(lsn[1]) + Raw(lsn[1] + 1) == tracks[1].sectors);
        EXPECT_TRUE(Raw(lsn[2]) + Raw(lsn[2] + 1) == tracks[2].sectors);
        EXPECT_TRUE(Raw(lsn[3]) + Raw(lsn[3] + 1) + Raw(lsn[3] + 2) == tracks[3].sectors);
        EXPECT_TRUE(Raw(lsn[4]) + Raw(lsn[4] + 1) == tracks[4].sectors);
        const std::string silence(kRawSectorSize, 0);
        // These are the first and the last sector of each gap; sector 3, for one, follows the
        // three sectors of track 1.
        for (const int32_t gap : {3, lsn[1] - 1, lsn[1] + 2, lsn[2] - 1, lsn[2] + 2, lsn[3] - 1,
                                  lsn[3] + 3, lsn[4] - 1})
            EXPECT_TRUE(Raw(gap) == silence) << gap;
    }
}

TEST_F(DiscImage, LibcdioKeepsWhatItReadsRightWhereverTheCurrentFolderIs) {
    const auto suits = [](ImageKind kind, const std::string& path, const DiscLayout& layout) {
        return OpenWithLibcdio(kind, path, layout, *OpenLaidOutImage(layout)) != nullptr;
    };
    const std::string cue = TestDisc::Write(box);
    box.Write("data.bin", RawSectorsOf(Data(0, 400)));
    const std::string toc = box.Write("a.toc", "CD_ROM\nTRACK MODE1_RAW\nDATAFILE \"data.bin\"\n");
    // It takes this length for a gap.
    const std::string cut =
        box.Write("b.toc", "CD_ROM\nTRACK MODE1_RAW\nDATAFILE \"data.bin\" 00:04:00\n");
    const auto home = std::filesystem::current_path();

    EXPECT_TRUE(suits(ImageKind::CueSheet, cue, ReadCueSheet(cue)));
    EXPECT_TRUE(suits(ImageKind::TocFile, toc, ReadTocFile(toc)));
    EXPECT_FALSE(suits(ImageKind::TocFile, cut, ReadTocFile(cut)));
    // The sheet names its track file without a folder, yet opening it must neither fail nor leave
    // the process in another folder.
    ASSERT_TRUE(CdInterface_Open(toc));
    EXPECT_EQ(std::filesystem::current_path(), home);
    EXPECT_TRUE(Mode1(77) == Data(77, 1));
}

TEST_F(DiscImage, BadImagesAreRefusedWithTheReason) {
    box.Write("a.bin", Audio(0, 4));
    box.Write("slow.wav", Wave(Audio(0, 1), 22050));
    // Track 1 begins at sector 2 of a file of four. A second track at 1 is therefore out of order,
    // at 4 it has nothing left, and at 5 it lies past the end. Frames run from 0 to 74, so 75 is
    // no time.
    const std::string start = "FILE a.bin BINARY\nTRACK 1 AUDIO\nINDEX 1 0:0:2\n";
    std::string cutNrg = Nrg({{7, 2352, "", Audio(0, 1)}}, 8);
    // The table takes 64 bytes by its own length field. The cut begins 12 bytes into it and
    // removes 30, which leaves 54 bytes up to the end of the file, footer included.
    cutNrg.erase(kRawSectorSize + 20, 30);
    std::vector<std::tuple<const char*, std::string, const char*>> cases = {
        {"x.cue", "", "no tracks"},
        {"x.cue", "FILE b.bin BINARY", "Line 1 of the cue sheet: The track file \"b.bin\""},
        {"x.cue", "FILE a.bin MP3", "\"MP3\" are not supported"},
        {"x.cue", "FILE slow.wav WAVE", "44,100 Hz"},
        {"x.cue", "TRACK 1 AUDIO\nINDEX 1 0:0:0", "needs a FILE"},
        {"x.cue", start + "TRACK 3 AUDIO", "not numbered in order"},
        {"x.cue", start + "TRACK 2 CDG", "\"CDG\" are not supported"},
        {"x.cue", start + "TRACK 2 AUDIO", "Track 2 has no INDEX 01"},
        {"x.cue", start + "TRACK 2 AUDIO\nINDEX 1 0:0:1", "out of order"},
        {"x.cue", start + "TRACK 2 AUDIO\nINDEX 1 0:0:4", "Track 2 has no sectors"},
        {"x.cue", start + "TRACK 2 AUDIO\nINDEX 1 0:0:5", "too short"},
        {"x.cue", start + "TRACK 2 AUDIO\nINDEX 1 0:0:75", "not a time"},
        {"x.cue", start + "POSTGAP 99:59:00", "longer than"},
        {"x.toc", "TRACK AUDIO RW_RAW", "\"RW_RAW\" is not supported"},
        {"x.toc", "TRACK AUDIO FILE \"a.bin\" 0 100", "within a sector"},
        {"x.toc", "TRACK AUDIO FILE \"a.bin\" #99999 0", "too short"},
        {"x.nrg", "short", "damaged"},
        {"x.nrg", cutNrg, "damaged"},
        {"x.nrg", Nrg({{16, 2448, "", ""}}, 8), "mode 16"},
    };
    constexpr uint64_t kSector = kRawSectorSize;
    const std::string threeSectors = Audio(0, 3);
    // An entry gives the offset and length in bytes, the mode and the start sector. Three sectors
    // are stored, so two sectors from kSector + 40 end 40 bytes too far. A mode 6 track of 2,048
    // bytes fails because its sectors are stored whole, at 2,352.
    const std::pair<std::vector<NrgEntry>, const char*> kTrackAtOnce[] = {
        {{{0, kSector, 3, 0}}, "mode 3"},
        {{{0, kSector + 1, 7, 0}}, "Track 1 of the NRG image does not fill whole sectors"},
        {{{0, kDataSectorSize, 6, 0}}, "Track 1 of the NRG image does not fill whole sectors"},
        {{{0, 0, 7, 0}}, "Track 1 has no sectors"},
        {{{0, 2 * kSector, 7, 300}, {2 * kSector, kSector, 7, 151}},
         "Track 2 of the NRG image starts before track 1 ends"},
        {{{0, 2 * kSector, 7, 300}, {2 * kSector, kSector, 7, 0}},
         "Track 2 of the NRG image starts before track 1 ends"},
        {{{0, 2 * kSector, 7, 0}, {kSector, 2 * kSector, 7, 200}},
         "Track 2 of the NRG image is stored before the end of track 1"},
        {{{kSector, 2 * kSector, 7, 0}, {0, kSector, 7, 200}},
         "Track 2 of the NRG image is stored before the end of track 1"},
        {{{0, 4 * kSector, 7, 0}}, "Track 1 of the NRG image lies beyond its sectors"},
        {{{kSector + 40, 2 * kSector, 7, 0}}, "Track 1 of the NRG image lies beyond its sectors"},
        {{{0, kSector, 7, 0xFFFF'FFF0}}, "longer than 100 minutes"},
    };
    for (const auto& [entries, reason] : kTrackAtOnce)
        for (const int width : {4, 8})
            cases.push_back({"x.nrg", TrackAtOnceNrg(threeSectors, entries, width), reason});
    for (const auto& [name, contents, reason] : cases) {
        EXPECT_FALSE(CdInterface_Open(box.Write(name, contents))) << reason;
        EXPECT_THAT(KLRN_TakeLastError(), HasSubstr(reason));
        // A refused image must not leave some of its tracks behind.
        EXPECT_EQ(CdInterface_TrackCount(), 0);
    }
}

TEST_F(DiscImage, ProbingAnotherFileIsQuietAndLeavesTheDiscAlone) {
    // The open disc has three tracks, so a probe that closed or replaced it would show in the
    // count below.
    ASSERT_TRUE(CdInterface_Open(TestDisc::Write(box)));
    box.log.clear();
    for (const std::string& path : {box.Write("game.pce", Audio(0, 4)), box.Write("empty.bin", ""),
                                    box.Path("missing.pce"), box.Path("")})
        EXPECT_FALSE(CdInterface_IsDiscImage(path)) << path;
    EXPECT_EQ(box.log, "");
    EXPECT_EQ(CdInterface_TrackCount(), 3);
}

TEST_F(DiscImage, EachSectorGetsItsPositionInSubchannelQ) {
    ASSERT_TRUE(CdInterface_Open(TestDisc::Write(box)));
    const auto positionOf = [](int lsn) {
        std::array<uint8_t, kRawSectorSize> sector;
        SubPW subChannel;
        CdImage_ReadRawSector(lsn, sector, &subChannel);
        return SubQ_Gather(subChannel);
    };
    // The bytes are control, track, index, the time within the track, a zero, the time on the disc
    // and the CRC. Disc time is two seconds ahead of the LSN, hence 0:02:00 here.
    EXPECT_EQ(positionOf(0), (SubQ{0x01, 1, 1, 0, 0, 0, 0, 0, 2, 0, 0x5A, 0x28}));
    SubQ block = positionOf(25);
    // LSN 25 is 15 frames into track 2, a data track that starts at LSN 10. The numbers are BCD,
    // so 25 frames read 0x25.
    EXPECT_EQ(block, (SubQ{0x41, 2, 1, 0, 0, 0x15, 0, 0, 2, 0x25, 0x56, 0xBC}));
    EXPECT_TRUE(SubQ_CheckCrc(block));
    block[4] ^= 1;
    EXPECT_FALSE(SubQ_CheckCrc(block));
}

} // namespace
