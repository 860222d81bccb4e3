extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstdio>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <string>

#include "audio/output/AudioOutput.h"
#include "audio/sources/AudioDataSource.h"
#include "base/Log.h"
#include "base/Thread.h"
#include "base/Utf8.h"

namespace soundengine {

namespace {

constexpr int kIOBufferBytes = 4096;
// Every stream is resampled to this rate, so sampleRate reports the output rate and not that of
// the file.
constexpr int kOutputRate = 48000;

// FFmpeg's read callback: copies from the source's bytes and moves position on. The end has to be
// reported as AVERROR_EOF, not as 0 bytes. A 10000-byte sound read in blocks of 4096 gives 4096,
// 4096, 1808 and then the end.
int MemoryRead(void* opaque, uint8_t* buffer, int count) {
    auto* source = static_cast<AudioDataSource*>(opaque);
    int64_t left = source->size - source->position;
    int n = static_cast<int>(std::min<int64_t>(count, std::max<int64_t>(left, 0)));
    if (n <= 0) return AVERROR_EOF;
    std::memcpy(buffer, source->data + source->position, n);
    source->position += n;
    return n;
}

// FFmpeg's seek callback. AVSEEK_SIZE only asks for the length and must leave position alone.
// Other targets are clamped to the data, so MemoryRead never starts outside it: with size 1000 and
// position 900, a relative seek by 200 lands on 1000 and the next read reports the end.
int64_t MemorySeek(void* opaque, int64_t offset, int whence) {
    auto* source = static_cast<AudioDataSource*>(opaque);
    if (whence & AVSEEK_SIZE) return source->size;
    int64_t target = offset;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_CUR: target = source->position + offset; break;
    case SEEK_END: target = source->size + offset; break;
    default: break;
    }
    source->position = std::clamp<int64_t>(target, 0, source->size);
    return source->position;
}

// Decoding time of a packet in its own stream's time base, turned into milliseconds: a dts of
// 96000 at 1/48000 gives 2000. A packet without a dts counts as 0.
int64_t PacketMs(AVFormatContext* format, const AVPacket* packet) {
    if (packet->dts == AV_NOPTS_VALUE || packet->stream_index < 0 ||
        packet->stream_index >= static_cast<int>(format->nb_streams))
        return 0;
    AVRational base = format->streams[packet->stream_index]->time_base;
    return av_rescale_q(packet->dts, base, AVRational{1, 1000});
}

void Warn(const wchar_t* text) {
    if (LogLevel > 0) LogMessage(1, L"%s", text);
}

void Error(const wchar_t* text) {
    if (LogLevel >= 0) LogMessage(0, L"%s", text);
}

bool RateCanBeResampled(int rate) {
    if (rate > 0 && rate <= kMaxResampledRate) return true;
    if (LogLevel >= 0)
        LogMessage(0, L"Sound stream of %d Hz cannot be played (at most %d Hz)", rate, kMaxResampledRate);
    return false;
}

}  // namespace

AudioDataSourceFFMPEG::~AudioDataSourceFFMPEG() {
    // Close itself takes no lock: Open calls it with the lock already held, so the destructor has
    // to take it here.
    TMutexLocker locker(FFmpegLock());
    Close();
}

// Also cleans up after an Open that failed halfway. The free functions accept null and reset the
// pointers, so the destructor can run it a second time.
void AudioDataSourceFFMPEG::Close() {
    av_frame_free(&fFrame);
    av_packet_free(&fPacket);
    avcodec_free_context(&fCodecContext);
    if (fFormat) avformat_close_input(&fFormat);
    if (fIO) {
        // With custom I/O, closing the format leaves this context to us. FFmpeg may have replaced
        // the buffer passed at creation, so the one freed is the one the context holds now.
        av_freep(&fIO->buffer);
        avio_context_free(&fIO);
    }
    swr_free(&fResampler);
}

namespace {

// One line of FFmpeg's own log, which comes in pieces per thread.
void FFmpegLogLine(void* context, int level, const char* format, va_list arguments) {
    if (level > AV_LOG_INFO || LogLevel <= 2) return;
    // Text waits here until its newline arrives, separately for each thread so that lines of two
    // threads do not mix. printPrefix is FFmpeg's own note of whether the next piece begins a
    // line, and must survive between calls too.
    thread_local std::string pending;
    thread_local int printPrefix = 1;
    char piece[1024];
    va_list copy;
    // Formatting uses up a va_list, so it works on a copy and the caller's list stays usable.
    va_copy(copy, arguments);
    av_log_format_line2(context, level, format, copy, piece, int(sizeof piece), &printPrefix);
    va_end(copy);
    pending += piece;
    size_t end;
    // One piece may finish several lines or none; what follows the last newline stays pending.
    while ((end = pending.find('\n')) != std::string::npos) {
        const std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        if (!line.empty()) LogMessageUTF8Arg(3, L"ffmpeg: %s", line.c_str());
    }
}

}  // namespace

void RouteFFmpegLog() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(FFmpegLogLine); });
}

bool AudioDataSourceFFMPEG::Open(const uint8_t* bytes, int64_t length) {
    TMutexLocker locker(FFmpegLock());
    data = bytes;
    size = length;
    position = 0;
    RouteFFmpegLog();
    fFormat = avformat_alloc_context();
    if (!fFormat) {
        Error(L"Could not allocate context (ffmpeg)");
        return false;
    }
    auto* ioBuffer = static_cast<uint8_t*>(av_malloc(kIOBufferBytes));
    fIO = ioBuffer ? avio_alloc_context(ioBuffer, kIOBufferBytes, 0, this, &MemoryRead, nullptr, &MemorySeek) : nullptr;
    if (!fIO) {
        av_free(ioBuffer);
        Error(L"Could not allocate context (ffmpeg)");
        Close();
        return false;
    }
    // The I/O context and the protocol restriction must be in place before avformat_open_input,
    // which already reads and probes the data. The callbacks receive this object as their source,
    // so it must not move while the stream is open.
    fFormat->pb = fIO;
    fFormat->flags |= AVFMT_FLAG_CUSTOM_IO;
    AllowNoNestedInputs(fFormat);
    if (avformat_open_input(&fFormat, "", nullptr, nullptr) < 0) {
        // The format context is freed by the failed open.
        Warn(L"avformat_open_input failed");
        Close();
        return false;
    }
    if (avformat_find_stream_info(fFormat, nullptr) < 0) {
        Warn(L"avformat_find_stream_info failed");
        Close();
        return false;
    }
    fStream = -1;
    // The first audio stream is taken; packets of other streams, such as pictures, are skipped
    // while reading.
    for (unsigned i = 0; i < fFormat->nb_streams; ++i) {
        if (fFormat->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            fStream = static_cast<int>(i);
            break;
        }
    }
    if (fStream < 0) {
        Warn(L"no audio stream found");
        Close();
        return false;
    }
    AVCodecParameters* parameters = fFormat->streams[fStream]->codecpar;
    // A rate still unknown here is checked on the first frame.
    if (parameters->sample_rate != 0 && !RateCanBeResampled(parameters->sample_rate)) {
        Close();
        return false;
    }
    fCodec = avcodec_find_decoder(parameters->codec_id);
    if (!fCodec) {
        Error(L"Codec not found");
        Close();
        return false;
    }
    fCodecContext = avcodec_alloc_context3(fCodec);
    if (!fCodecContext || avcodec_parameters_to_context(fCodecContext, parameters) < 0 ||
        avcodec_open2(fCodecContext, fCodec, nullptr) < 0) {
        Error(L"Could not open codec");
        Close();
        return false;
    }
    fPacket = av_packet_alloc();
    if (!fPacket) {
        Error(L"Could not open codec");
        Close();
        return false;
    }
    // Mono stays mono; everything else becomes stereo. The first decoded
    // frame confirms the choice.
    channels = parameters->ch_layout.nb_channels == 1 ? 1 : 2;
    sampleRate = kOutputRate;
    bytesPerSample = 2;
    // The format code stays -1 until ConvertFrame has seen the first frame, so it is only
    // meaningful after a Read that delivered samples.
    formatCode = -1;
    return true;
}

// Records the time of each packet it passes, including those of other streams, so fLastPacketMs
// follows the place in the file. av_read_frame does not release the previous contents, hence the
// unref before each read.
bool AudioDataSourceFFMPEG::ReadAudioPacket() {
    av_packet_unref(fPacket);
    while (av_read_frame(fFormat, fPacket) >= 0) {
        fLastPacketMs = PacketMs(fFormat, fPacket);
        if (fPacket->stream_index == fStream) return true;
        av_packet_unref(fPacket);
    }
    return false;
}

// Turns fFrame into interleaved 16-bit samples at kOutputRate and replaces the converted block.
// Read calls it only when the previous block is fully delivered, otherwise the rest of that block
// would be lost.
bool AudioDataSourceFFMPEG::ConvertFrame() {
    // The output shape is settled once, by the first frame: one channel stays mono, six become
    // stereo. If the channel count changes later, only the resampler is rebuilt and the listener's
    // format stays the same.
    if (!fOutputFixed) {
        channels = fFrame->ch_layout.nb_channels == 1 ? 1 : 2;
        formatCode = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
        fOutputFixed = true;
    }
    // Copying a layout releases the destination first: both start zeroed so
    // that nothing the stack held is freed.
    AVChannelLayout inLayout = {};
    // A frame may state a channel count without saying which speakers it means; the resampler
    // needs a real layout, so the default one for that count is used.
    if (fFrame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || fFrame->ch_layout.nb_channels <= 0)
        av_channel_layout_default(&inLayout, std::max(fFrame->ch_layout.nb_channels, 1));
    else if (av_channel_layout_copy(&inLayout, &fFrame->ch_layout) < 0)
        return false;
    AVChannelLayout outLayout = {};
    av_channel_layout_default(&outLayout, channels);
    // A stream may change its layout or rate midway: the resampler must
    // never read more planes or samples than the frame holds.
    if (fResampler &&
        (fInRate != fFrame->sample_rate || fInFormat != fFrame->format || fInChannels != fFrame->ch_layout.nb_channels))
        swr_free(&fResampler);
    if (!fResampler) {
        if (!RateCanBeResampled(fFrame->sample_rate)) {
            av_channel_layout_uninit(&inLayout);
            return false;
        }
        fInRate = fFrame->sample_rate;
        fInFormat = fFrame->format;
        fInChannels = fFrame->ch_layout.nb_channels;
        int failed = swr_alloc_set_opts2(&fResampler, &outLayout, AV_SAMPLE_FMT_S16, kOutputRate, &inLayout,
                                         static_cast<AVSampleFormat>(fFrame->format), fFrame->sample_rate, 0, nullptr);
        if (failed < 0 || swr_init(fResampler) < 0) {
            if (LogLevel >= 0) {
                const char* inName = av_get_sample_fmt_name(static_cast<AVSampleFormat>(fFrame->format));
                std::wstring in = UTF8ToWide(inName ? inName : "?");
                LogMessage(0,
                           L"Cannot create sample rate converter for conversion of %d Hz %s %d channels to %d Hz "
                           L"%s %d channels!",
                           fFrame->sample_rate, in.c_str(), fFrame->ch_layout.nb_channels, kOutputRate, L"s16",
                           channels);
            }
            swr_free(&fResampler);
            av_channel_layout_uninit(&inLayout);
            av_channel_layout_uninit(&outLayout);
            return false;
        }
    }
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    // Room for everything the frame and the resampler's delay give, so that
    // nothing converted is dropped.
    int room = swr_get_out_samples(fResampler, fFrame->nb_samples);
    if (room < 0) room = 0;
    // Frames times channels times two bytes: a room of 1024 in stereo gives 1040 * 2 * 2 = 4160
    // bytes. The vector may be larger than what is converted, so fConvertedBytes and not its size
    // marks the valid end.
    fConverted.resize(static_cast<size_t>(room + 16) * channels * 2);
    // Interleaved output needs a single plane; planar input has one pointer per channel in
    // extended_data.
    uint8_t* out[1] = {fConverted.data()};
    int frames =
        swr_convert(fResampler, out, room + 16, const_cast<const uint8_t**>(fFrame->extended_data), fFrame->nb_samples);
    if (frames < 0) {
        Error(L"swr_convert() failed");
        std::fputs("swr_convert() failed\n", stderr);
        return false;
    }
    fConvertedBytes = static_cast<size_t>(frames) * channels * 2;
    fDelivered = 0;
    return true;
}

// Passing no input makes swr_convert give out the samples its filter delays. The flag is set
// first, so the attempt is made once per pass through the stream even if it yields nothing. Needs
// an existing resampler, which Read checks.
bool AudioDataSourceFFMPEG::DrainResampler() {
    fResamplerDrained = true;
    const int room = swr_get_out_samples(fResampler, 0);
    if (room <= 0) return false;
    fConverted.resize(static_cast<size_t>(room) * channels * 2);
    uint8_t* out[1] = {fConverted.data()};
    const int frames = swr_convert(fResampler, out, room, nullptr, 0);
    if (frames <= 0) return false;
    fConvertedBytes = static_cast<size_t>(frames) * channels * 2;
    fDelivered = 0;
    return true;
}

// Pulls data through the chain on demand: what is left of the converted block goes out first, then
// the decoder is asked for a frame, and only when it wants input is another packet read. Each
// frame passes through ConvertFrame into the block, and a block larger than the request is kept
// for the next call. At the end of the input the decoder is drained first and the resampler after
// it.
int AudioDataSourceFFMPEG::Read(uint8_t* out, int count) {
    if (!fCodecContext || count <= 0) return 0;
    int delivered = 0;
    auto deliver = [&] {
        size_t left = fConvertedBytes - fDelivered;
        size_t wanted = static_cast<size_t>(count - delivered);
        // A block that does not fit is cut at a whole sample: with 4095 bytes wanted and more
        // available, 4094 go out. The one byte left ends the loop, so inside the loop the block is
        // always used up.
        size_t n = left <= wanted ? left : (wanted & ~size_t{1});
        if (n > 0) std::memcpy(out + delivered, fConverted.data() + fDelivered, n);
        fDelivered += n;
        delivered += static_cast<int>(n);
    };
    deliver();
    // A sample is two bytes: a single byte still wanted cannot be filled.
    while (count - delivered >= 2) {
        if (!fFrame && !(fFrame = av_frame_alloc())) {
            Error(L"Could not allocate audio frame");
            return -1;
        }
        int result = avcodec_receive_frame(fCodecContext, fFrame);
        if (result == 0) {
            bool converted = ConvertFrame();
            av_frame_unref(fFrame);
            // A failure that leaves no resampler is reported as an error; otherwise the bytes
            // already delivered are returned.
            if (!converted) return fResampler ? delivered : -1;
            deliver();
            continue;
        }
        if (result == AVERROR_EOF) {
            if (fResamplerDrained || !fResampler || !DrainResampler()) break;
            deliver();
            continue;
        }
        if (result != AVERROR(EAGAIN)) {
            Error(L"Error while decoding audio file.");
            return result;
        }
        // Reached when the decoder wants input. A packet that it refused earlier, or that SeekMs
        // left ready, is sent before a new one is read.
        if (!fPacketPending) {
            if (!ReadAudioPacket()) {
                if (fFlushed) break;
                // Drain the frames the decoder still holds.
                avcodec_send_packet(fCodecContext, nullptr);
                fFlushed = true;
                continue;
            }
            fPacketPending = true;
        }
        result = avcodec_send_packet(fCodecContext, fPacket);
        // The decoder takes nothing more until frames are collected. The packet stays pending and
        // is offered again after the next receive, so no audio is skipped.
        if (result == AVERROR(EAGAIN)) continue;
        fPacketPending = false;
        av_packet_unref(fPacket);
        if (result < 0) {
            Error(L"Error while decoding audio file.");
            return result;
        }
    }
    return delivered;
}

// Rewinds to the start and reads forward without decoding until a packet lies later than ms. With
// packets at 0, 21 and 42 ms, a seek to 30 stops at the one at 42, and decoding goes on from
// there. A negative ms reads nothing and leaves the stream at its start.
int AudioDataSourceFFMPEG::SeekMs(int64_t ms) {
    if (!fFormat || !fCodecContext) return 0;
    av_seek_frame(fFormat, -1, 0, AVSEEK_FLAG_BACKWARD);
    // Frames from before the seek must go, and a decoder that was drained at the end accepts
    // packets again only after this flush. The end flags are reset with it for the same reason.
    avcodec_flush_buffers(fCodecContext);
    fFlushed = false;
    fResamplerDrained = false;
    fPacketPending = false;
    fLastPacketMs = 0;
    av_packet_unref(fPacket);
    while (ms >= fLastPacketMs) {
        av_packet_unref(fPacket);
        if (av_read_frame(fFormat, fPacket) < 0) break;
        fLastPacketMs = PacketMs(fFormat, fPacket);
    }
    // The last packet read is the current one when it is audio.
    fPacketPending = fPacket->data && fPacket->stream_index == fStream;
    if (!fPacketPending) av_packet_unref(fPacket);
    return 0;
}

// The time of the last packet read, which may run ahead of the samples delivered so far.
int64_t AudioDataSourceFFMPEG::GetPositionMs() { return fFormat ? fLastPacketMs : 0; }

// The container's duration is in microseconds, so 2500000 gives 2500. Failing that, the stream's
// own duration is converted from its time base. 0 means unknown, and 1 that nothing is open.
int64_t AudioDataSourceFFMPEG::GetDurationMs() {
    if (!fFormat) return 1;
    if (fFormat->duration != AV_NOPTS_VALUE && fFormat->duration > 0) return fFormat->duration / 1000;
    AVStream* stream = fStream >= 0 ? fFormat->streams[fStream] : nullptr;
    if (stream && stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        return av_rescale_q(stream->duration, stream->time_base, AVRational{1, 1000});
    return 0;
}

// Rate and channels are those of the output: a six-channel file at 44100 Hz is shown as 48000 Hz
// with 2 channels.
std::string AudioDataSourceFFMPEG::GetInfo() {
    if (!fCodecContext || !fCodec) return {};
    char text[300];
    std::snprintf(text, sizeof(text), "%s %dHz %d Channels %.2fs", fCodec->long_name ? fCodec->long_name : fCodec->name,
                  sampleRate, channels, GetDurationMs() / 1000.0);
    return text;
}

}  // namespace soundengine
