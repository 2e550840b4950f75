/*
 * Captures emulated frames to AVI files and reads them back with FFmpeg to prove that picture and
 * sound survive exactly. Capture() keeps its own copy of each frame in made while the emulation
 * feeds the writer. Decode() turns the files into a second Clip to compare with it, and Probe()
 * asks ffprobe how a player would see the streams. The running capture is global state, so the
 * fixture ends it after each test. Further tests cover splits into parts, changes of frame length
 * and failed writes.
 */
#include "frontend/avi.h"

#include "app/osd.h"
#include "drawing/screen_target.h"
#include "frontend/frame_step.h"
#include "frontend/presenter.h"
#include "support/file_size_limit.h"
#include "support/running_game.h"

#include <gmock/gmock.h>

#include <cstdio>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

using testing::ElementsAre;
using testing::StartsWith;

namespace {

using Rgb = std::vector<uint32_t>; // red in the low byte, as on the surface

struct Clip {
    std::vector<Rgb> pictures;
    std::vector<int16_t> sound;
};

// Reads 8-bit RGB in packed or planar form through the format's descriptor, which gives plane,
// offset and step for red, green and blue in this order. In packed BGR, red has offset 2 and step
// 3; in planar GBR it has plane 2 and step 1. The pixels start at zero, as the channels are ORed
// in.
Rgb PixelsOf(const AVFrame& frame) {
    const AVPixFmtDescriptor& format = *av_pix_fmt_desc_get(AVPixelFormat(frame.format));
    Rgb pixels(frame.width * frame.height);
    for (int channel = 0; channel < 3; ++channel) {
        const AVComponentDescriptor& at = format.comp[channel];
        uint32_t* pixel = pixels.data();
        for (int y = 0; y < frame.height; ++y) {
            const uint8_t* row = frame.data[at.plane] + y * frame.linesize[at.plane] + at.offset;
            for (int x = 0; x < frame.width; ++x)
                *pixel++ |= row[x * at.step] << 8 * channel;
        }
    }
    return pixels;
}

// What ffprobe prints about a file, as comma-separated values.
std::string Probe(const std::string& path, const std::string& what) {
    // The path goes to the shell in single quotes, so it must not contain one itself.
    const std::string command = "ffprobe -v error " + what + " -of csv=p=0 '" + path + "'";
    std::string printed;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "cannot run ffprobe";
    char buffer[4096];
    while (const size_t read = std::fread(buffer, 1, sizeof buffer, pipe))
        printed.append(buffer, read);
    return pclose(pipe) == 0 ? printed : "ffprobe failed: " + printed;
}

// The player's view of a part: the rate of frames of 262 lines, CD-quality sound, and every
// picture a key frame, so that a cut anywhere in an editor is clean.
void ExpectPlayable(const std::string& path, size_t pictures) {
    EXPECT_EQ(Probe(path, "-show_entries stream=codec_type,sample_rate,channels,r_frame_rate"),
              "video,1125000/18733\naudio,44100,2,0/0\n");
    const std::string flags = Probe(path, "-select_streams v -show_entries packet=flags");
    EXPECT_EQ(std::ranges::count(flags, '\n'), pictures) << flags;
    // Each packet prints a line that starts with K for a key frame and _ otherwise. This search
    // covers each line but the first, which the next check takes.
    EXPECT_EQ(flags.find("\n_"), flags.npos) << flags;
    EXPECT_TRUE(flags.starts_with("K")) << flags;
}

// Appends a file's contents.
void Decode(const std::string& path, Clip& clip) {
    AVFormatContext* file = nullptr;
    ASSERT_EQ(avformat_open_input(&file, path.c_str(), nullptr, nullptr), 0) << path;
    const AVStream& video = *file->streams[0];
    EXPECT_EQ(av_cmp_q(video.time_base, {18733, 1125000}), 0);
    EXPECT_EQ(file->streams[1]->codecpar->sample_rate, 44100);
    EXPECT_EQ(file->streams[1]->codecpar->ch_layout.nb_channels, 2);

    AVCodecContext* decoder = avcodec_alloc_context3(nullptr);
    avcodec_parameters_to_context(decoder, video.codecpar);
    EXPECT_EQ(avcodec_open2(decoder, avcodec_find_decoder(decoder->codec_id), nullptr), 0);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // The decoder is not flushed at the end: each packet must give its picture at once, and one
    // held back would be missing from the comparison.
    for (; av_read_frame(file, packet) == 0; av_packet_unref(packet)) {
        if (packet->stream_index == 1) {
            for (int at = 0; at < packet->size; at += 2)
                clip.sound.push_back(int16_t(ReadLe16(packet->data + at)));
        } else if (avcodec_send_packet(decoder, packet) == 0 &&
                   avcodec_receive_frame(decoder, frame) == 0) {
            EXPECT_TRUE(frame->key_frame);
            clip.pictures.push_back(PixelsOf(*frame));
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&file);
}

struct Avi : testing::TestWithParam<AviCodec>, RunningGame {
    Clip made;

    explicit Avi(const std::string& cartridge = "demo") : RunningGame(cartridge) { Play(10); }
    ~Avi() override { AviEnd(); }

    void Capture(int frames) {
        while (frames-- > 0) {
            // In a capture of 64 the buttons change halfway: the counter runs from 63 to 32 with
            // 0x21 and from 31 to 0 with 0x40.
            pads[0] = frames & 32 ? 0x21 : 0x40;
            EmulateFrame();
            const ScreenRect& rect = ActiveSystem->visibleRect;
            // The top byte of a surface pixel is no part of the colour, so it is masked off in the
            // copy.
            Rgb& picture = made.pictures.emplace_back();
            for (int y = rect.y; y < rect.y + rect.h; ++y)
                for (int x = 0; x < rect.w; ++x)
                    picture.push_back(VideoBuffers[y * kSurfaceWidth + rect.x + x] & 0xFFFFFF);
            // The count is in stereo pairs, hence the factor of two.
            made.sound.insert(made.sound.end(), SoundSamples, SoundSamples + 2 * SoundSampleCount);
        }
    }

    // The capture's files by name, in order.
    std::vector<std::string> Parts() const {
        std::vector<std::string> parts;
        for (const auto& entry : std::filesystem::directory_iterator(Path("")))
            if (entry.path().filename().string().starts_with("run"))
                parts.push_back(entry.path().filename());
        // A directory lists its entries in no set order. Once sorted, "run.avi" comes first, as a
        // full stop is below an underscore.
        std::ranges::sort(parts);
        return parts;
    }

    std::string OnlyLaterPart() const {
        std::vector<std::string> parts;
        std::ranges::copy_if(Parts(), std::back_inserter(parts),
                             [](const std::string& name) { return name.starts_with("run_part"); });
        EXPECT_THAT(parts, ElementsAre(testing::EndsWith(".avi")));
        return Path(parts.at(0));
    }
};

TEST_P(Avi, HoldsEveryPixelAndSampleAcrossASplitEvenInFastForward) {
    // So low a limit forces a split, expected after 60 of the 64 pictures. The limit is global, so
    // the old value is kept and put back.
    const int64_t limit = std::exchange(g_aviPartLimit, 1000);
    g_app.fastForward = true;
    ASSERT_TRUE(AviBegin(Path("run.avi"), GetParam()));
    Capture(64);
    AviEnd();
    g_aviPartLimit = limit;

    ExpectPlayable(Path("run.avi"), 60);
    ExpectPlayable(OnlyLaterPart(), 4);

    Clip read;
    Decode(Path("run.avi"), read);
    EXPECT_EQ(read.pictures.size(), 60u);
    Decode(OnlyLaterPart(), read);
    // If nothing moved on the screen, the next check could not tell one picture from another.
    EXPECT_TRUE(made.pictures.front() != made.pictures.back());
    EXPECT_TRUE(read.pictures == made.pictures);
    EXPECT_TRUE(read.sound == made.sound);
    EXPECT_THAT(shown, testing::IsEmpty());
}

TEST_P(Avi, StretchesNarrowLinesAndPadsOddRows) {
    constexpr int kWidth = 341;
    g_app.frameWidth = kWidth;
    Rgb expected;
    for (int y = 0; y < kSurfaceHeight; ++y) {
        // Odd rows are 341 pixels wide and even ones 256, and all start at column 8. At three
        // bytes a pixel, 341 pixels take 1,023 bytes, one short of the multiple of four that
        // uncompressed AVI rows are padded to.
        const int width = y % 2 ? kWidth : 256;
        LineRectBuffers[y] = {8, y, width, 1};
        for (int x = 0; x < width; ++x)
            VideoBuffers[y * kSurfaceWidth + 8 + x] = 0x07000000 | y << 16 | x;
        // Rows 4 to 235 are visible. A narrow row is stretched by repeating pixels: x = 340 takes
        // pixel 340 * 256 / 341 = 255, its last.
        for (int x = 0; x < kWidth && y >= 4 && y < 236; ++x)
            expected.push_back(y << 16 | x * width / kWidth);
    }
    ASSERT_TRUE(AviBegin(Path("run.avi"), GetParam()));
    AviVideoUpdate(g_frameRequest);
    AviEnd();

    Clip read;
    Decode(Path("run.avi"), read);
    EXPECT_TRUE(read.pictures == std::vector<Rgb>{expected});
}

// A player times the picture by the declared rate and the sound by its samples, so the two must
// end together in every part, whichever length the game gives its frames. The cartridge makes
// frames of 263 lines, or of 262 while button I is held; button II widens them as well.
struct AviFrameLength : Avi {
    AviFrameLength() : Avi("long_frames") {
        InitDrawTargets();
        OSD_Init();
        g_presenter.widthChanged = [] { AviNextSegment(); };
    }
    // The presenter is global, so the callback set above is dropped with the test.
    ~AviFrameLength() override { g_presenter = {}; }

    // As the main loop does it.
    void Record(int frames, uint8_t buttons) {
        pads[0] = buttons;
        while (frames-- > 0) {
            EmulateFrame();
            PresentFrame();
        }
    }

    // The rate and the lengths of both streams, in seconds.
    static std::tuple<std::string, double, double> Lengths(const std::string& path) {
        const std::string rates =
            Probe(path, "-select_streams v -show_entries stream=r_frame_rate,avg_frame_rate");
        const std::string frames = Probe(path, "-select_streams v -show_entries packet=size");
        const std::string sizes = Probe(path, "-select_streams a -show_entries packet=size");
        int64_t bytes = 0;
        // Steps from line to line. The output has to end with a newline: find would otherwise
        // return npos, and adding 1 to that leads back to 0.
        for (size_t at = 0; at < sizes.size(); at = sizes.find('\n', at) + 1)
            bytes += std::stoll(sizes.substr(at));
        long num = 0, den = 1;
        std::sscanf(rates.c_str(), "%ld/%ld", &num, &den);
        // The picture lasts as many frame times as there are packets. A stereo pair of 16-bit
        // samples takes 4 bytes.
        return {rates, double(std::ranges::count(frames, '\n')) * den / num,
                double(bytes / 4) / 44100};
    }
};

TEST_F(AviFrameLength, ThePictureLastsAsLongAsTheSoundAtEitherLength) {
    ASSERT_TRUE(AviBegin(Path("run.avi"), AviCodec::Ffv1));
    // 600 frames last about 10.03 seconds at the first rate and 9.99 at the second. A part
    // declared with the other rate would thus be off by 0.04 seconds, more than the one frame
    // allowed below.
    Record(600, 0);
    Record(600, 0x01);
    AviEnd();

    const std::vector<std::string> parts = Parts();
    EXPECT_THAT(parts, ElementsAre("run.avi", StartsWith("run_part")));
    const struct {
        std::string rates; // as the stream header declares them
        double frameTime;
    } expected[] = {{"2250000/37609,2250000/37609\n", 37609.0 / 2250000},
                    {"1125000/18733,1125000/18733\n", 18733.0 / 1125000}};
    // A wrong number of parts fails above without ending the test, so the loop stops at what
    // exists.
    for (size_t part = 0; part < std::min(parts.size(), std::size(expected)); ++part) {
        const auto [rates, picture, sound] = Lengths(Path(parts[part]));
        EXPECT_EQ(rates, expected[part].rates) << parts[part];
        EXPECT_NEAR(picture, sound, expected[part].frameTime) << parts[part];
        EXPECT_GT(sound, 9.9) << parts[part];
    }
}

TEST_F(AviFrameLength, ALengthAndAWidthThatChangeTogetherStartOnePart) {
    ASSERT_TRUE(AviBegin(Path("run.avi"), AviCodec::Ffv1));
    Record(30, 0);
    // Button II changes the length and the width together. Either change calls for a new part, but
    // the two must not open one each.
    Record(30, 0x02);
    AviEnd();

    const std::vector<std::string> parts = Parts();
    ASSERT_THAT(parts, ElementsAre("run.avi", StartsWith("run_part")));
    const std::string stream = "-select_streams v -show_entries stream=width,r_frame_rate";
    EXPECT_EQ(Probe(Path(parts[0]), stream), "256,2250000/37609\n");
    EXPECT_EQ(Probe(Path(parts[1]), stream), "342,1125000/18733\n");
}

INSTANTIATE_TEST_SUITE_P(Codecs, Avi,
                         testing::Values(AviCodec::Uncompressed, AviCodec::Ffv1, AviCodec::UtVideo,
                                         AviCodec::Zmbv));

using AviFailure = Avi;

// These tests are not run per codec, so GetParam has no value here and each test names its codec.
TEST_F(AviFailure, AFullDiskIsToldAndLeavesAReadableFile) {
    {
        // The limit holds only within this block, so that the checks run without it. The capture
        // has to end by itself, without AviEnd.
        const FileSizeLimit full(1000000); // five and a half frames
        ASSERT_TRUE(AviBegin(Path("run.avi"), AviCodec::Uncompressed));
        Capture(10);
    }
    EXPECT_FALSE(g_aviWriter);
    EXPECT_THAT(shown, ElementsAre(StartsWith("AVI capture stopped. Error writing to")));

    Clip read;
    Decode(Path("run.avi"), read);
    // Whether more than five pictures got in is left open. Had fewer been read, resize would add
    // empty ones and the comparison would fail.
    read.pictures.resize(5);
    made.pictures.resize(5);
    EXPECT_TRUE(read.pictures == made.pictures);
}

TEST_F(AviFailure, AFailedStartOrSplitIsTold) {
    EXPECT_FALSE(AviBegin(Path("gone/run.avi"), AviCodec::Ffv1));
    std::filesystem::create_directory(Path("gone"));
    ASSERT_TRUE(AviBegin(Path("gone/run.avi"), AviCodec::Ffv1));
    Capture(1);
    std::filesystem::rename(Path("gone"), Path("moved"));
    // The open file moves along with its folder and stays writable, but a new part cannot be
    // created at the old path.
    EXPECT_FALSE(AviNextSegment());
    EXPECT_FALSE(g_aviWriter);
    EXPECT_THAT(shown, ElementsAre(StartsWith("AVI capture not started."),
                                   StartsWith("AVI capture stopped.")));

    Clip read;
    Decode(Path("moved/run.avi"), read);
    EXPECT_TRUE(read.pictures == made.pictures);
}

} // namespace
