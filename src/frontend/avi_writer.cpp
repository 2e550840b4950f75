/*
 * Encodes pictures and stereo samples into one AVI file through FFmpeg's libraries. Open prepares
 * the encoder, then the file, then the muxer, and the other calls need all three. Pictures are
 * written as they come, while sound is gathered into packets of up to one second; both pass
 * through WritePacket and share packet_. FFmpeg reports by negative status and the file callbacks
 * through fileError_, and Check joins the two. Since fileError_ is not reset, one failed file
 * write makes all later checks fail, including the one in Close.
 */
#include "frontend/avi_writer.h"

#include "kelmaron/messages.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cerrno>

namespace {

constexpr int kSampleRate = 44100;
constexpr int kBytesPerPair = 4;
constexpr size_t kSoundChunkSize = kSampleRate * kBytesPerPair; // one second
constexpr int kIoBufferSize = 1 << 16;
constexpr int kNoMemory = AVERROR(ENOMEM);

// The values must follow the order of the avformat_new_stream calls in OpenMuxer, because
// WritePacket uses them as stream indexes.
enum Stream { kVideoStream, kSoundStream };

struct Encoding {
    AVCodecID id;
    AVPixelFormat pixels;
};

Encoding EncodingOf(AviCodec codec) {
    switch (codec) {
    case AviCodec::Ffv1: return {AV_CODEC_ID_FFV1, AV_PIX_FMT_0RGB32};
    case AviCodec::UtVideo: return {AV_CODEC_ID_UTVIDEO, AV_PIX_FMT_GBRP};
    case AviCodec::Zmbv: return {AV_CODEC_ID_ZMBV, AV_PIX_FMT_BGR0};
    default: return {AV_CODEC_ID_RAWVIDEO, AV_PIX_FMT_BGR24};
    }
}

} // namespace

void AviWriter::Release::operator()(AVCodecContext* encoder) const {
    avcodec_free_context(&encoder);
}
void AviWriter::Release::operator()(AVFormatContext* muxer) const {
    avformat_free_context(muxer);
}
void AviWriter::Release::operator()(AVFrame* frame) const {
    av_frame_free(&frame);
}
// The buffer is freed through the context, since FFmpeg may have replaced the one passed in, and
// avio_context_free leaves it alone.
void AviWriter::Release::operator()(AVIOContext* io) const {
    av_free(io->buffer);
    avio_context_free(&io);
}
void AviWriter::Release::operator()(AVPacket* packet) const {
    av_packet_free(&packet);
}
void AviWriter::Release::operator()(SwsContext* converter) const {
    sws_freeContext(converter);
}

bool AviWriter::Open(const std::string& path, AviCodec codec) {
    path_ = path;
    // The encoder comes first, so that a missing one costs no existing file.
    if (!Check(OpenEncoder(codec)))
        return false;
    file_.reset(std::fopen(path.c_str(), "wb"));
    if (!file_)
        return Check(AVERROR(errno));
    std::setbuf(file_.get(), nullptr); // the muxer has its own
    return Check(OpenMuxer());
}

int AviWriter::OpenEncoder(AviCodec codec) {
    const Encoding encoding = EncodingOf(codec);
    const AVCodec* implementation = avcodec_find_encoder(encoding.id);
    if (!implementation)
        return AVERROR_ENCODER_NOT_FOUND;
    // Only raw bitmaps are stored with the bottom line first; WritePicture turns the rows around
    // for them.
    bottomUp_ = codec == AviCodec::Uncompressed;

    encoder_.reset(avcodec_alloc_context3(implementation));
    converter_.reset(sws_getContext(width_, height_, AV_PIX_FMT_RGB32, width_, height_,
                                    encoding.pixels, SWS_POINT, nullptr, nullptr, nullptr));
    frame_.reset(av_frame_alloc());
    packet_.reset(av_packet_alloc());
    if (!encoder_ || !converter_ || !frame_ || !packet_)
        return kNoMemory;

    // Size and format must be set before av_frame_get_buffer, which works out the planes from
    // them.
    frame_->width = encoder_->width = width_;
    frame_->height = encoder_->height = height_;
    frame_->format = encoder_->pix_fmt = encoding.pixels;
    // One tick is one frame, so the frame number serves as the time stamp: at 1/60 second, frame
    // 120 is shown at 2 seconds.
    encoder_->time_base = {frameTime_.numerator, frameTime_.denominator};
    // An interval of one makes each picture a key frame, as WritePacket marks it.
    encoder_->gop_size = encoder_->keyint_min = 1;
    encoder_->compression_level = 4; // ZMBV's own choice, 9, is slow for little gain
    if (const int status = av_frame_get_buffer(frame_.get(), 0); status < 0)
        return status;
    return avcodec_open2(encoder_.get(), implementation, nullptr);
}

int AviWriter::OpenMuxer() {
    // The muxer writes nothing more once it has seen an error. It is never told, so that on a full
    // disk it still goes back to fill in the sizes in its headers.
    const auto write = [](void* opaque, auto* bytes, int count) {
        AviWriter& self = *static_cast<AviWriter*>(opaque);
        if (std::fwrite(bytes, count, 1, self.file_.get()) != 1)
            self.fileError_ = AVERROR(errno);
        return count;
    };
    // Only absolute seeks are served. Other requests, such as FFmpeg's query for the file size,
    // get -1.
    const auto seek = [](void* opaque, int64_t offset, int whence) -> int64_t {
        AviWriter& self = *static_cast<AviWriter*>(opaque);
        if (whence != SEEK_SET)
            return -1;
        if (std::fseek(self.file_.get(), long(offset), SEEK_SET) != 0)
            self.fileError_ = AVERROR(errno);
        return offset;
    };
    // If either allocation fails, io_ stays null and the check after the streams reports it.
    if (auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize)))
        io_.reset(avio_alloc_context(buffer, kIoBufferSize, 1, this, nullptr, write, seek));

    AVFormatContext* muxer = nullptr;
    if (const int status = avformat_alloc_output_context2(&muxer, nullptr, "avi", nullptr);
        status < 0)
        return status;
    // Owned from here on, so that an early return frees the muxer together with its streams.
    muxer_.reset(muxer);
    AVStream* video = avformat_new_stream(muxer, nullptr);
    AVStream* sound = avformat_new_stream(muxer, nullptr);
    if (!io_ || !video || !sound)
        return kNoMemory;
    muxer->pb = io_.get();
    // Declares raw RGB rows to be bottom-up, which must agree with bottomUp_. It has to be set
    // before the header is written.
    av_opt_set_int(muxer->priv_data, "flipped_raw_rgb", 1, 0);

    video->time_base = encoder_->time_base;
    // The encoder must already be open here, because opening it can add header data that the
    // stream needs.
    if (const int status = avcodec_parameters_from_context(video->codecpar, encoder_.get());
        status < 0)
        return status;
    if (encoder_->codec_id == AV_CODEC_ID_RAWVIDEO)
        video->codecpar->codec_tag = 0; // a plain bitmap, which every player knows

    sound->time_base = {1, kSampleRate};
    AVCodecParameters& pcm = *sound->codecpar;
    pcm.codec_type = AVMEDIA_TYPE_AUDIO;
    pcm.codec_id = AV_CODEC_ID_PCM_S16LE;
    pcm.sample_rate = kSampleRate;
    pcm.block_align = kBytesPerPair;
    // 176,400 bytes a second make 1,411,200 bits.
    pcm.bit_rate = kSoundChunkSize * 8;
    av_channel_layout_default(&pcm.ch_layout, 2);

    const int status = avformat_write_header(muxer, nullptr);
    // Pushes the header out to the file now, so that a write error is already known when Open
    // checks the result.
    avio_flush(muxer->pb);
    return status;
}

bool AviWriter::WriteSound(std::span<const int16_t> samples) {
    // Taking each sample as unsigned keeps its bits for the split into low and high byte: -2
    // becomes 0xFFFE, stored as FE FF. A full queue is flushed only when another sample arrives,
    // so Close may still find a whole second waiting.
    for (const uint16_t sample : samples) {
        if (queuedSound_.size() == kSoundChunkSize && !Check(FlushSound()))
            return false;
        queuedSound_.push_back(uint8_t(sample));
        queuedSound_.push_back(uint8_t(sample >> 8));
    }
    return true;
}

int AviWriter::FlushSound() {
    if (queuedSound_.empty())
        return 0;
    if (const int status = av_new_packet(packet_.get(), int(queuedSound_.size())); status < 0)
        return status;
    std::ranges::copy(queuedSound_, packet_->data);
    // The packet is stamped with the pairs written before it: 0 for the first, 44,100 for the
    // second if the first was full. The count must therefore rise afterwards.
    const int status = WritePacket(kSoundStream, samplesWritten_);
    samplesWritten_ += queuedSound_.size() / kBytesPerPair;
    queuedSound_.clear();
    return status;
}

bool AviWriter::WritePicture(std::span<const uint32_t> pixels) {
    // The encoder may still hold a reference to the last picture's buffer; this gives the frame
    // one of its own before it is overwritten.
    if (!Check(av_frame_make_writable(frame_.get())))
        return false;
    // For bottom-up output, reading starts at the last line and steps backwards. At 256 by 240
    // that is pixel 61,184 with a stride of -1,024 bytes. The span must hold width times height
    // pixels.
    const uint32_t* firstRow = bottomUp_ ? &pixels[(height_ - 1) * width_] : pixels.data();
    const uint8_t* planes[4] = {reinterpret_cast<const uint8_t*>(firstRow)};
    const int strides[4] = {(bottomUp_ ? -width_ : width_) * int(sizeof pixels[0])};
    sws_scale(converter_.get(), planes, strides, 0, height_, frame_->data, frame_->linesize);

    // None of these encoders holds a frame back.
    frame_->pts = framesWritten_;
    // The chain stops at the first failure, so a picture that was not encoded does not use up a
    // frame number.
    return Check(avcodec_send_frame(encoder_.get(), frame_.get())) &&
           Check(avcodec_receive_packet(encoder_.get(), packet_.get())) &&
           Check(WritePacket(kVideoStream, framesWritten_++));
}

// Expects packet_ to be filled, and leaves it empty for the next user. The time counts frames for
// video and sample pairs for sound.
int AviWriter::WritePacket(int stream, int64_t time) {
    packet_->stream_index = stream;
    packet_->pts = packet_->dts = time;
    packet_->flags |= AV_PKT_FLAG_KEY;
    // Counts the packets' contents only, so the file itself is larger by its headers and index.
    bytesWritten_ += packet_->size;
    const int status = av_write_frame(muxer_.get(), packet_.get());
    av_packet_unref(packet_.get());
    return status;
}

bool AviWriter::Close() {
    // Both steps run even if the first fails, since the trailer completes the index and the sizes.
    const int sound = FlushSound();
    const int trailer = av_write_trailer(muxer_.get());
    avio_flush(io_.get());
    // Ownership is given up first, because fclose ends the stream even when it fails and it must
    // not be closed twice.
    if (std::fclose(file_.release()) != 0)
        fileError_ = AVERROR(errno);
    // Errors are negative, so the smaller status is a failure if there was one.
    return Check(std::min(sound, trailer));
}

bool AviWriter::Check(int status) const {
    if (status >= 0 && fileError_ == 0)
        return true;
    // A file error is named in preference to FFmpeg's status, which may show success because the
    // write callback hides it.
    char reason[AV_ERROR_MAX_STRING_SIZE];
    av_strerror(fileError_ != 0 ? fileError_ : status, reason, sizeof reason);
    KLRN_ReportError("Error writing to \"%s\": %s", path_.c_str(), reason);
    return false;
}
