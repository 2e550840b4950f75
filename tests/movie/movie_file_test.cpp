/*
 * Pins down how movies are written, parsed and converted, down to the byte. The movie tests write
 * a MovieFile or parse handwritten text and compare the result, with the sloppy input a reader
 * must accept kept apart from what it must refuse. The codec tests cover the number and base64
 * texts that stand for raw bytes, base64 being what the savestate line uses. The MCM tests convert
 * a small file built in memory and look at the output, the log and the last error.
 */
#include "kelmaron/files.h"
#include "movie/mcm.h"
#include "movie/movie_file.h"
#include "movie/value_codec.h"
#include "support/sandbox.h"

#include <gmock/gmock.h>

using namespace std::string_literals;
using testing::ElementsAre;
using testing::EndsWith;

namespace {

// Reports a refused text but still returns the movie, so the caller's own checks run as well.
MovieFile Parse(const std::string& text) {
    MovieFile movie;
    EXPECT_TRUE(LoadMovieFile(movie, AsBytes(text))) << text;
    return movie;
}

TEST(MovieFile, WritesBothFormsByteForByteAndReadsThemBack) {
    const MovieFile movie{.savestate = {'a', 'b', 'c'},
                          .frames = {{{0x88, 0x40}, 0}, {{0xFF, 0x0A}, 1}},
                          .comments = {"author A|B"},
                          .rerecordCount = 7,
                          .ports = 2};
    const std::string text = movie.Write(MovieForm::Text, false);
    // Letters stand for bits from 0x80 down, so 0x88 gives U and 1, and 0x0A gives 1 and N.
    EXPECT_EQ(text, "version 1\r\nemuVersion 9\r\nrerecordCount 7\r\nports 2\r\nPCECD 0\r\n"
                    "comment author A|B\r\nsavestate base64:YWJj\r\n"
                    "|0|U...1...|.D......|\r\n|1|UDLR12NS|....1.N.|\r\n");
    const std::string binary = movie.Write(MovieForm::Binary, true);
    // A record is the command byte and two bytes per pad, five bytes for two pads. The s suffix is
    // needed because the literal holds zeros.
    EXPECT_EQ(binary, "version 1\nemuVersion 9\nrerecordCount 7\nports 2\nPCECD 1\n"
                      "comment author A|B\nbinary 1\nsavestate base64:YWJj\n"
                      "|\0\x88\0\x40\0\1\xFF\0\x0A\0"s);
    // The binary file says PCECD 1 and still comes out as PCECD 0, since the line follows the
    // argument of Write.
    for (const std::string& file : {text, binary})
        EXPECT_EQ(Parse(file).Write(MovieForm::Text, false), text);

    // The bar opens the binary part even when no record follows it.
    EXPECT_THAT(MovieFile{}.Write(MovieForm::Binary, false), testing::EndsWith("binary 1\n|"));
    EXPECT_THAT(MovieFile{}.Write(MovieForm::Text, false), testing::EndsWith("PCECD 0\r\n"));
}

TEST(MovieFile, ButtonsMapToThePortsBitsAndBack) {
    const uint8_t portBits[] = {0x04, 0x08, 0x02, 0x01, 0x20, 0x80, 0x40, 0x10};
    for (int bit = 0; bit < 8; ++bit) {
        // The high byte must not leak into the result. Bit 7, written as U, becomes 0x10 at the
        // port.
        EXPECT_EQ(PortByteFromMovieWord(0xFF00 | 1 << bit), portBits[bit]);
        EXPECT_EQ(MovieWordFromPortByte(portBits[bit]), 1 << bit);
    }
}

TEST(MovieFile, ForgivesHandEditing) {
    // Any character but a dot or a space is a pressed button, so X in the first place gives 0x80.
    // Command 258 keeps its low byte, 2, and the short last line gives U and D, 0xC0. The second
    // savestate line leaves the bytes of the first.
    const MovieFile movie = Parse("version 10\n\n \tcomment  two  words \nnovel key\ncomment\n"
                                  "|12|X  .    |\nsavestate 0x1a2B\nsavestate 258\n"
                                  "rerecordCount 99999999999x\n|258|12345678|\r\n|0|UD");
    EXPECT_EQ(movie.version, 10);
    EXPECT_EQ(movie.rerecordCount, INT32_MAX);
    EXPECT_THAT(movie.comments, ElementsAre("two  words ", ""));
    EXPECT_THAT(movie.savestate, ElementsAre(0x1A, 0x2B));
    EXPECT_THAT(movie.frames,
                ElementsAre(MovieFrame{{0x80}, 12}, MovieFrame{{0xFF}, 2}, MovieFrame{{0xC0}, 0}));

    EXPECT_EQ(Parse("version 1\nports 3").ports, 3);
    // A missing number leaves one pad, whereas a written 0 is refused.
    EXPECT_EQ(Parse("version 1\nports ").ports, 1);
}

TEST(MovieFile, BinaryFramesBeginAtAnyBarAndEndAtTheLastWholeRecord) {
    // Eleven bytes hold two records of five, and the odd one is dropped.
    EXPECT_EQ(Parse("version 1\nports 2\nbinary 1\n|12345678901").frames.size(), 2u);
    // The bar in the middle of a line ends the header, after ports 2 has been taken. With one pad
    // the records would be three bytes long and the count 4 instead of 3.
    EXPECT_EQ(Parse("version 1\n|0|U.......|\nbinary 1\nports 2|12345678901").frames.size(), 3u);
}

TEST(MovieFile, RefusesOtherFilesAndImpossiblePadCounts) {
    const Sandbox sandbox;
    // A bad pad count is not forgiven by a good one further down, as the last text shows.
    for (const std::string text :
         {"", "version  1\n", "\xEF\xBB\xBFversion 1\n", "version 1\nports 0\n",
          "version 1\nports 6", "version 1\nports -1\nbinary 1\n|abc",
          "version 1\nports 9\n|0|........|\nports 1\n"}) {
        MovieFile movie;
        EXPECT_FALSE(LoadMovieFile(movie, AsBytes(text))) << text;
        EXPECT_NE(KLRN_TakeLastError(), "");
    }
}

TEST(MovieFile, LengthText) {
    EXPECT_EQ(MovieLengthText(3590), "00:01:00.00");
    // At 60 frames a second this would be one hour exactly; the extra 10.46 seconds come from a
    // rate of about 59.826.
    EXPECT_EQ(MovieLengthText(216000), "01:00:10.46");
}

TEST(ValueCodec, RoundTrips) {
    // One, two and four bytes become a little-endian number, so "Ma" is 0x614D, or 24909, and four
    // bytes are signed. Other lengths become base64.
    const std::pair<std::string, std::string> cases[] = {
        {"\xFF", "255"},
        {"Ma", "24909"},
        {"\xFF\xFF\xFF\xFF", "-1"},
        {"abc", "base64:YWJj"},
        {"hello", "base64:aGVsbG8="},
        {"\xFB\xFF\xBFgoal", "base64:+/+/Z29hbA=="},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(ValueToText(AsBytes(bytes)), text);
        Bytes decoded(bytes.size());
        EXPECT_TRUE(TextToValue(text, decoded));
        EXPECT_EQ(AsText(decoded), bytes);
        EXPECT_EQ(Base64TextByteLength(text), text[0] == 'b' ? int(bytes.size()) : -1);
    }
}

TEST(ValueCodec, DamagedTextKeepsWhatCameBefore) {
    // A group of four characters is decoded whole or not at all, so the good Y before the damage
    // yields nothing. 0xC1 is A with the top bit set and must not pass for it.
    for (const char* text : {"base64:YWJjY!Jj", "base64:YWJjY\xC1Jj", "base64:YWJjYW"}) {
        Bytes decoded(5);
        EXPECT_FALSE(TextToValue(text, decoded));
        EXPECT_THAT(decoded, ElementsAre('a', 'b', 'c', 0, 0));
    }
    EXPECT_EQ(Base64TextByteLength("base64:YWJ"), -1);
    EXPECT_EQ(HexTextByteLength("0x"), -1);
}

TEST(Mcm, ConvertsWholeRecordsOfTheFirstPad) {
    Sandbox sandbox;
    // Records of 11 bytes follow a 256-byte header, so the bytes set below are the second of each
    // record. The 0xFF elsewhere shows that the rest is ignored, and the 4 spare bytes bring the
    // warning without failing the conversion.
    std::string mcm = "KLRNMOVI" + std::string(248 + 3 * 11 + 4, '\xFF');
    mcm[257] = 0x11;
    mcm[268] = 0;
    mcm[279] = '\x82';
    ASSERT_TRUE(ConvertMcmFile(sandbox.Write("a.mcm", mcm), sandbox.Path("a.mc2")));
    EXPECT_EQ(FileText(sandbox.Path("a.mc2")), "version 1\r\nemuVersion 9\r\nrerecordCount 1\r\n"
                                               "|0|U...1...|\r\n|0|........|\r\n|0|..L..2..|\r\n");
    EXPECT_THAT(sandbox.log, EndsWith("Broken MCM file?"));
}

TEST(Mcm, OtherFilesWriteNothing) {
    Sandbox sandbox;
    // The short file has the right signature but ends with its header; the other has room for one
    // record but the wrong signature.
    const std::pair<std::string, std::string> cases[] = {
        {sandbox.Path("none"), "Can't open file"},
        {sandbox.Write("short", "KLRNMOVI" + std::string(248, 0)),
         "Not MCM file (filesize <= 256)"},
        {sandbox.Write("other", std::string(267, 'x')), "Not MCM file (signature not found)"},
    };
    for (const auto& [path, error] : cases) {
        EXPECT_FALSE(ConvertMcmFile(path, sandbox.Path("a.mc2")));
        EXPECT_EQ(KLRN_TakeLastError(), error);
        EXPECT_THAT(sandbox.log, EndsWith(error)) << "no line break";
        EXPECT_FALSE(FileExists(sandbox.Path("a.mc2")));
    }
}

} // namespace
