#pragma once

#include "kelmaron/files.h"
#include "kelmaron/system.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct SwsContext;

// All of them are lossless.
enum class AviCodec { Uncompressed, Ffv1, UtVideo, Zmbv };

// One AVI file: key frames of one size and one length, and 44,100 Hz 16-bit stereo sound.
// Failures are reported through KLRN_ReportError.
class AviWriter {
public:
    AviWriter(int width, int height, Fraction frameTime)
        : width_(width), height_(height), frameTime_(frameTime) {}

    bool Open(const std::string& path, AviCodec codec);
    // Left and right interleaved.
    bool WriteSound(std::span<const int16_t> samples);
    // 0xAARRGGBB pixels, top line first.
    bool WritePicture(std::span<const uint32_t> pixels);
    // Completes an open file, as far as that is possible after a failed write.
    bool Close();

    int Width() const { return width_; }
    int Height() const { return height_; }
    Fraction FrameTime() const { return frameTime_; }
    int64_t FramesWritten() const { return framesWritten_; }
    int64_t BytesWritten() const { return bytesWritten_; }

private:
    struct Release {
        void operator()(AVCodecContext* encoder) const;
        void operator()(AVFormatContext* muxer) const;
        void operator()(AVFrame* frame) const;
        void operator()(AVIOContext* io) const;
        void operator()(AVPacket* packet) const;
        void operator()(SwsContext* converter) const;
    };
    template <typename T>
    using Owned = std::unique_ptr<T, Release>;

    int OpenEncoder(AviCodec codec);
    int OpenMuxer();
    int WritePacket(int stream, int64_t time);
    int FlushSound();
    bool Check(int status) const;

    int width_;
    int height_;
    Fraction frameTime_; // seconds
    bool bottomUp_ = false;
    std::string path_;
    FileHandle file_;
    int fileError_ = 0;

    Owned<AVCodecContext> encoder_;
    Owned<SwsContext> converter_;
    Owned<AVFrame> frame_;
    Owned<AVPacket> packet_;
    Owned<AVIOContext> io_;
    Owned<AVFormatContext> muxer_;

    Bytes queuedSound_;
    int64_t framesWritten_ = 0;
    int64_t samplesWritten_ = 0;
    int64_t bytesWritten_ = 0;
};
