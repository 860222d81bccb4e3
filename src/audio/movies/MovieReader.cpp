extern "C" {
#include <libavutil/opt.h>
#include <libavutil/time.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "audio/movies/MovieState.h"
#include "audio/sources/AudioDataSource.h"
#include "base/File.h"
#include "base/Log.h"
#include "base/MemoryBuffer.h"
#include "base/Path.h"
#include "base/Thread.h"
#include "base/Utf8.h"
#include "data/files/ContainerRegistry.h"

namespace movies {

namespace {

constexpr int kIOBufferBytes = 32768;
// Longer language settings are cut to this many bytes before they are compared with the stream
// tags.
constexpr int kTagLanguageBytes = 99;

// Serialises stream-info probing and the opening and closing of decoders
// across all movies.
TMutex& StreamOpenLock() {
    static TMutex lock;
    return lock;
}

// Created on first use and then kept for the life of the process, as MovieLockManager may be
// called at any time.
SDL_mutex* FFmpegLockManagerMutex() {
    static SDL_mutex* mutex = SDL_CreateMutex();
    return mutex;
}

void LogError(const wchar_t* format, const char* text) {
    if (LogLevel >= 0) LogMessageUTF8Arg(0, format, text);
}

// Read callback of the AVIO context. While a head key is set, bytes below kScrambledHeaderSize are
// XORed with a repeating 16-byte key, so the key must hold at least 16 bytes.
int FileRead(void* opaque, uint8_t* buffer, int size) {
    auto* state = static_cast<MoviePlayerState*>(opaque);
    if (size <= 0) return 0;
    // Taken before the read, which moves the position. The key index follows the file offset, not
    // the buffer: a read starting at offset 40 begins with key byte 40 & 15 = 8, so reads may
    // start and end anywhere.
    const uint64_t at = state->file->GetBytesDone();
    uint64_t done = state->file->Read(buffer, static_cast<uint64_t>(size));
    if (!state->headKey.empty() && at < kScrambledHeaderSize) {
        const uint64_t end = std::min<uint64_t>(at + done, kScrambledHeaderSize);
        for (uint64_t i = at; i < end; ++i) buffer[i - at] ^= uint8_t(state->headKey[i & 15]);
    }
    // AVIO expects AVERROR_EOF at the end of the data, not 0.
    return done ? static_cast<int>(done) : AVERROR_EOF;
}

int64_t FileSeek(void* opaque, int64_t offset, int whence) {
    auto* state = static_cast<MoviePlayerState*>(opaque);
    TFile* file = state->file;
    // A size query returns the length and must leave the position alone.
    if (whence & AVSEEK_SIZE) return file->GetLength();
    // Positions are made absolute here: the file layer's relative seek
    // cannot move backwards.
    int64_t target = offset;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: break;
    case SEEK_CUR: target = file->GetBytesDone() + offset; break;
    case SEEK_END: target = file->GetLength() + offset; break;
    default: return -1;
    }
    // The file layer takes an unsigned position, so targets that do not fit are refused rather
    // than cut short.
    if (target < 0 || target > std::numeric_limits<unsigned>::max()) return -1;
    if (!file->Seek(static_cast<unsigned>(target), 0)) return -1;
    return file->GetBytesDone();
}

// Takes over the codec context, which DecoderDestroy frees. Serial -1 matches no queue serial, so
// the first MovieDecodeFrame fetches a packet before it asks for a frame. The shared condition
// lets a decoder with an empty queue wake the reader.
void DecoderInit(MoviePlayerState& state, MovieDecoder& decoder, AVCodecContext* codec, MoviePacketQueue& queue) {
    decoder.codec = codec;
    decoder.queue = &queue;
    decoder.emptyQueueCond = state.continueRead;
    decoder.packet = av_packet_alloc();
    decoder.packetPending = false;
    decoder.packetSerial = -1;
    decoder.finished = 0;
    decoder.startPts = AV_NOPTS_VALUE;
    decoder.nextPts = AV_NOPTS_VALUE;
}

// The queue is started first, otherwise the new thread would find it aborted and end at once.
bool DecoderStart(MovieDecoder& decoder, SDL_ThreadFunction function, MoviePlayerState& state) {
    PacketQueueStart(*decoder.queue);
    decoder.thread = SDL_CreateThread(function, "ffmpeg Decoder", &state);
    return decoder.thread != nullptr;
}

// The thread may be blocked on its packet queue or on a full frame ring, so both are signalled
// before the join. The packets are dropped only after the thread has gone.
void DecoderAbort(MovieDecoder& decoder, MovieFrameQueue& frames) {
    PacketQueueAbort(*decoder.queue);
    FrameQueueSignal(frames);
    if (decoder.thread) SDL_WaitThread(decoder.thread, nullptr);
    decoder.thread = nullptr;
    PacketQueueFlush(*decoder.queue);
}

// Call only after DecoderAbort has joined the thread, which uses both the packet and the codec.
void DecoderDestroy(MovieDecoder& decoder) {
    av_packet_free(&decoder.packet);
    avcodec_free_context(&decoder.codec);
    decoder.packetPending = false;
}

// PacketQueueGet hands out only the data pointer of the flush packet, so packet addresses cannot
// be compared here as IsFlush does.
bool IsFlushPacket(const AVPacket* packet) { return packet->data == MovieFlushPacket()->data; }

// Forgets frames and timing from before the flush. With finished back at 0, PartDone stays false
// until the decoder has drained under the new serial, which is at least 1.
void ResetAfterFlush(MovieDecoder& decoder) {
    avcodec_flush_buffers(decoder.codec);
    decoder.finished = 0;
    decoder.nextPts = decoder.startPts;
    decoder.nextPtsBase = decoder.startPtsBase;
}

// Decodes pictures until the queue is aborted or MovieQueuePicture fails. Times are in seconds,
// and NAN marks a picture without a timestamp.
int VideoThread(void* data) {
    auto& state = *static_cast<MoviePlayerState*>(data);
    AVFrame* frame = av_frame_alloc();
    if (!frame) return 0;
    AVRational timeBase = state.videoStream.load()->time_base;
    AVRational frameRate = av_guess_frame_rate(state.format, state.videoStream, nullptr);
    for (;;) {
        int result = MovieDecodeFrame(state, state.videoDecoder, frame, nullptr);
        if (result < 0) break;
        if (!result) continue;
        double pts = frame->pts == AV_NOPTS_VALUE ? NAN : static_cast<double>(frame->pts) * av_q2d(timeBase);
        frame->sample_aspect_ratio = av_guess_sample_aspect_ratio(state.format, state.videoStream, frame);
        // A positive frameDrop permits dropping whatever the master clock is, 0 forbids it, and a
        // negative value permits it only when video is not the master.
        bool dropping = state.frameDrop > 0 || (state.frameDrop && MovieGetMasterSyncType(state) != eSyncVideo);
        if (dropping && !std::isnan(pts)) {
            // A picture is dropped when it is less than 10 seconds late, belongs to the same
            // serial as the video clock and has packets queued behind it. With pts 5.0 and a
            // master clock of 5.2, diff is -0.2 and it goes; at a clock of 16.0, diff is -11 and
            // it is kept, since such a gap points to a jump in the timestamps.
            double diff = pts - MovieGetMasterClock(state);
            if (!std::isnan(diff) && std::fabs(diff) < 10.0 && diff < 0 &&
                state.videoDecoder.packetSerial == state.videoClock.serial && state.videoQueue.count) {
                ++state.framesDroppedEarly;
                av_frame_unref(frame);
                continue;
            }
        }
        // The duration is the inverse of the frame rate: 25/1 gives 1/25 = 0.04 seconds. An
        // unknown rate gives 0.
        double duration = frameRate.num && frameRate.den ? av_q2d(AVRational{frameRate.den, frameRate.num}) : 0;
        result = MovieQueuePicture(state, frame, pts, duration, frame->pkt_pos, state.videoDecoder.packetSerial);
        av_frame_unref(frame);
        if (result < 0) break;
    }
    av_frame_free(&frame);
    return 0;
}

int AudioDecoderThread(void* data) {
    auto& state = *static_cast<MoviePlayerState*>(data);
    AVFrame* frame = av_frame_alloc();
    if (!frame) return 0;
    for (;;) {
        int result = MovieDecodeFrame(state, state.audioDecoder, frame, nullptr);
        if (result < 0) break;
        if (!result) continue;
        MovieFrameSlot* slot = FrameQueuePeekWritable(state.sampleQueue);
        if (!slot) break;
        double rate = frame->sample_rate > 0 ? frame->sample_rate : 1;
        // MovieDecodeFrame has already rescaled audio timestamps to units of one sample, so
        // dividing by the rate gives seconds: 96000 at 48000 Hz is 2.0.
        slot->pts = frame->pts == AV_NOPTS_VALUE ? NAN : static_cast<double>(frame->pts) / rate;
        slot->position = frame->pkt_pos;
        slot->serial = state.audioDecoder.packetSerial;
        slot->duration = frame->nb_samples / rate;
        // The move leaves frame blank, ready for the next decode, so the samples are not copied.
        // It comes before the push, after which the reading side may use the slot.
        av_frame_move_ref(slot->frame, frame);
        FrameQueuePush(state.sampleQueue);
    }
    av_frame_free(&frame);
    return 0;
}

// The slot is claimed before decoding because the subtitle is written straight into it. Whenever
// nothing is pushed, the next pass gets the same slot again.
int SubtitleThread(void* data) {
    auto& state = *static_cast<MoviePlayerState*>(data);
    for (;;) {
        MovieFrameSlot* slot = FrameQueuePeekWritable(state.subtitleFrameQueue);
        if (!slot) break;
        int result = MovieDecodeFrame(state, state.subtitleDecoder, nullptr, &slot->subtitle);
        if (result < 0) break;
        if (!result) continue;
        // Only text subtitles are shown; pictures are dropped at once.
        if (slot->subtitle.format == 1) {
            // UnrefSlot frees the subtitle only when this flag is set.
            slot->hasSubtitle = true;
            // Subtitle timestamps are in microseconds: 2500000 becomes 2.5 seconds.
            slot->pts = slot->subtitle.pts != AV_NOPTS_VALUE ? static_cast<double>(slot->subtitle.pts) / 1000000.0 : 0;
            slot->serial = state.subtitleDecoder.packetSerial;
            slot->startDisplay = slot->subtitle.start_display_time;
            slot->endDisplay = slot->subtitle.end_display_time;
            FrameQueuePush(state.subtitleFrameQueue);
        } else {
            avsubtitle_free(&slot->subtitle);
        }
    }
    return 0;
}

// Sets up a decoder for one stream and starts its thread. OpenInput ignores the result and looks
// at the stream indices instead, which stay negative if the codec could not be opened. The caller
// holds StreamOpenLock.
int ComponentOpen(MoviePlayerState& state, int streamIndex) {
    AVFormatContext* format = state.format;
    if (streamIndex < 0 || streamIndex >= static_cast<int>(format->nb_streams)) return -1;
    AVStream* stream = format->streams[streamIndex];
    AVCodecContext* codec = avcodec_alloc_context3(nullptr);
    if (!codec) return -1;
    if (avcodec_parameters_to_context(codec, stream->codecpar) < 0) {
        avcodec_free_context(&codec);
        return -1;
    }
    // MovieDecodeFrame rescales audio timestamps from this time base.
    codec->pkt_timebase = stream->time_base;
    const AVCodec* decoder = avcodec_find_decoder(codec->codec_id);
    if (!decoder) {
        if (LogLevel >= 0)
            LogMessage(0, L"No codec could be found with id %d\n", static_cast<int32_t>(codec->codec_id));
        avcodec_free_context(&codec);
        return -1;
    }
    codec->lowres = state.lowResolution;
    if (state.fast) codec->flags2 |= AV_CODEC_FLAG2_FAST;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "threads", "auto", AV_DICT_DONT_OVERWRITE);
    if (avcodec_open2(codec, decoder, &options) < 0) {
        av_dict_free(&options);
        avcodec_free_context(&codec);
        return 0;
    }
    // avcodec_open2 takes out the options it knows, so an entry still present was not recognised.
    if (const AVDictionaryEntry* left = av_dict_get(options, "", nullptr, AV_DICT_IGNORE_SUFFIX))
        LogError(L"Option %s not found.", left->key);
    av_dict_free(&options);
    state.ended = false;
    // Undoes the AVDISCARD_ALL that OpenInput puts on every stream, so that the demuxer delivers
    // this one.
    stream->discard = AVDISCARD_DEFAULT;
    int result = 0;
    switch (codec->codec_type) {
    case AVMEDIA_TYPE_AUDIO: {
        AVChannelLayout layout{};
        int channels = codec->ch_layout.nb_channels;
        // Mono and stereo keep their own layout, or get the default one for their channel count if
        // the order is unspecified. Other counts, such as 6, are set to a stereo downmix.
        if (channels > 0 && channels < 3) {
            if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC ||
                av_channel_layout_copy(&layout, &codec->ch_layout) < 0)
                av_channel_layout_default(&layout, channels);
        } else {
            layout = AVChannelLayout(AV_CHANNEL_LAYOUT_STEREO_DOWNMIX);
        }
        av_channel_layout_uninit(&state.targetLayout);
        // The struct assignment hands the layout over to the state, so the local one must not be
        // released as well.
        state.targetLayout = layout;
        state.targetRate = 48000;
        // Alignment 1 means no padding. Stereo floats take 2 * 4 = 8 bytes per frame, and at 48000
        // Hz that makes 384000 bytes per second.
        state.bytesPerFrame = av_samples_get_buffer_size(nullptr, layout.nb_channels, 1, AV_SAMPLE_FMT_FLT, 1);
        state.bytesPerSecond =
            av_samples_get_buffer_size(nullptr, layout.nb_channels, state.targetRate, AV_SAMPLE_FMT_FLT, 1);
        if (state.bytesPerFrame <= 0 || state.bytesPerSecond <= 0) {
            if (LogLevel >= 0) LogMessage(0, L"av_samples_get_buffer_size failed");
            avcodec_free_context(&codec);
            return -1;
        }
        state.hardwareBufferSize = 1024;
        state.sourceFormat = AV_SAMPLE_FMT_FLT;
        state.sourceRate = state.targetRate;
        av_channel_layout_uninit(&state.sourceLayout);
        // A real copy, because MovieStreamClose releases the source and target layouts separately.
        av_channel_layout_copy(&state.sourceLayout, &state.targetLayout);
        // This is the 20th root of 0.01, about 0.794: multiplied by itself 20 times it leaves 1
        // percent.
        state.audioDiffAverageCoefficient = std::exp(std::log(0.01) / 20);
        state.audioDiffCount = 0;
        state.audioDiffThreshold = static_cast<double>(state.hardwareBufferSize) / state.bytesPerSecond;
        state.audioIndex = streamIndex;
        state.audioStream = stream;
        DecoderInit(state, state.audioDecoder, codec, state.audioQueue);
        const AVInputFormat* input = format->iformat;
        // Such inputs take their first timestamp from the stream, and ResetAfterFlush returns to
        // it. This must follow DecoderInit, which clears startPts, and come before the thread
        // starts.
        if ((input->flags & (AVFMT_NOBINSEARCH | AVFMT_NOGENSEARCH | AVFMT_NO_BYTE_SEEK)) && !input->read_seek) {
            state.audioDecoder.startPts = stream->start_time;
            state.audioDecoder.startPtsBase = stream->time_base;
        }
        // On failure the index and codec are already stored, so ReadThread cleans them up through
        // ComponentClose.
        if (!DecoderStart(state.audioDecoder, AudioDecoderThread, state)) return -1;
        result = state.hardwareBufferSize;
        break;
    }
    case AVMEDIA_TYPE_VIDEO:
        // Index and stream are set before the thread starts, as VideoThread reads the stream's
        // time base straight away.
        state.videoIndex = streamIndex;
        state.videoStream = stream;
        DecoderInit(state, state.videoDecoder, codec, state.videoQueue);
        if (!DecoderStart(state.videoDecoder, VideoThread, state)) return -1;
        // Makes ReadLoop queue the attached picture, if the stream is one.
        state.attachmentsRequest = true;
        break;
    case AVMEDIA_TYPE_SUBTITLE:
        state.subtitleIndex = streamIndex;
        state.subtitleStream = stream;
        DecoderInit(state, state.subtitleDecoder, codec, state.subtitleQueue);
        if (!DecoderStart(state.subtitleDecoder, SubtitleThread, state)) return -1;
        break;
    default: avcodec_free_context(&codec); break;
    }
    return result;
}

// The stream pointer is cleared only after the join, since the decoder thread may still read it.
void StopComponent(MovieDecoder& decoder, MovieFrameQueue& frames, std::atomic<AVStream*>& stream, int32_t& index) {
    DecoderAbort(decoder, frames);
    DecoderDestroy(decoder);
    stream = nullptr;
    index = -1;
}

// Needs the format context still open, because the stream's type is looked up there. An index out
// of range does nothing.
void ComponentClose(MoviePlayerState& state, int streamIndex) {
    AVFormatContext* format = state.format;
    if (!format || streamIndex < 0 || streamIndex >= static_cast<int>(format->nb_streams)) return;
    AVStream* stream = format->streams[streamIndex];
    switch (stream->codecpar->codec_type) {
    case AVMEDIA_TYPE_AUDIO:
        // The resampler belongs to the audio output thread, which may still
        // run: it goes when that thread has been joined.
        StopComponent(state.audioDecoder, state.sampleQueue, state.audioStream, state.audioIndex);
        break;
    case AVMEDIA_TYPE_VIDEO:
        StopComponent(state.videoDecoder, state.pictureQueue, state.videoStream, state.videoIndex);
        break;
    case AVMEDIA_TYPE_SUBTITLE:
        StopComponent(state.subtitleDecoder, state.subtitleFrameQueue, state.subtitleStream, state.subtitleIndex);
        break;
    default: break;
    }
    stream->discard = AVDISCARD_ALL;
}

// A missing stream counts as full, so it does not keep the reader going. Its index is tested first
// because stream is null in that case.
bool StreamHasEnoughPackets(const AVStream* stream, int streamIndex, const MoviePacketQueue& queue) {
    return streamIndex < 0 || queue.abort || (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) ||
           queue.count > kMinFramesPerQueue;
}

// A stream is done when its decoder has drained under the queue's current serial and no
// undisplayed frame is left. A seek that raises the serial from 1 to 2 makes it unfinished again.
// A missing stream counts as done.
bool PartDone(const MovieDecoder& decoder, const AVStream* stream, MovieFrameQueue& frames) {
    return !stream || (decoder.finished == decoder.queue->serial && FrameQueueRemaining(frames) == 0);
}

// Sleeps until continueRead is signalled or the time is up. The mutex is there for
// SDL_CondWaitTimeout and guards no data, so a signal sent just before the wait is missed and
// costs at most the timeout.
void WaitForReader(MoviePlayerState& state, SDL_mutex* waitMutex, int milliseconds) {
    SDL_LockMutex(waitMutex);
    SDL_CondWaitTimeout(state.continueRead, waitMutex, milliseconds);
    SDL_UnlockMutex(waitMutex);
}

// A request still pending wins over a new one. The flag is set after the position, range and
// flags, so that the reader finds them filled in.
void RequestSeek(MoviePlayerState& state, int64_t position, int64_t relative, bool byBytes) {
    if (state.seekRequest) return;
    state.seekPosition = position;
    state.seekRelative = relative;
    state.seekFlags = byBytes ? kSeekByBytes : 0;
    state.seekRequest = true;
    SDL_CondSignal(state.continueRead);
}

// Opens the input and its streams. False when the movie cannot play.
bool OpenInput(MoviePlayerState& state) {
    std::wstring path = UTF8ToWide(state.fileName);
    NormalizePath(path);
    state.file = new TFile;
    bool opened = OpenGameDataFile(*state.file, path, L"play the movie");
    state.format = avformat_alloc_context();
    // Must come from av_malloc, because AVIO may free or replace the buffer. Once the context
    // exists, the buffer is reached through state.io.
    uint8_t* ioBuffer = static_cast<uint8_t*>(av_malloc(kIOBufferBytes));
    state.io =
        ioBuffer ? avio_alloc_context(ioBuffer, kIOBufferBytes, 0, &state, FileRead, nullptr, FileSeek) : nullptr;
    if (!state.format || !state.io) {
        // Without an AVIO context nothing else owns the buffer. If it does exist, ReadThread frees
        // both.
        if (!state.io) av_free(ioBuffer);
        if (LogLevel >= 0) LogMessage(0, L"Could not allocate context (ffmpeg)");
        return false;
    }
    if (!opened || !state.file->IsOpened()) {
        LogError(L"Could not open file %s", state.fileName);
        return false;
    }
    // Set before the open call, so that an abort can also interrupt opening and probing.
    state.format->interrupt_callback.callback = MovieInterruptCallback;
    state.format->interrupt_callback.opaque = &state;
    state.format->pb = state.io;
    state.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    soundengine::AllowNoNestedInputs(state.format);
    if (state.generatePts) state.format->flags |= AVFMT_FLAG_GENPTS;
    if (avformat_open_input(&state.format, "", nullptr, nullptr) < 0) {
        // A failed open frees the format context.
        state.format = nullptr;
        if (LogLevel > 0) LogMessageUTF8Arg(1, L"Could not open video file '%s'", state.fileName);
        return false;
    }
    {
        // The lock covers just the probing and is taken again below for the decoders.
        TMutexLocker locker(StreamOpenLock());
        if (avformat_find_stream_info(state.format, nullptr) < 0) {
            LogError(L"Could not find codec parameters '%s'", state.fileName);
            return false;
        }
    }
    // Probing may have read a short file to its end. ReadLoop tests avio_feof, which would
    // otherwise still see that old state.
    state.io->eof_reached = 0;
    if (state.format->duration != AV_NOPTS_VALUE && state.format->duration > 0) state.duration = state.format->duration;
    const char* formatName = state.format->iformat->name;
    // A negative setting means automatic: seek by bytes when the format may have jumps in its
    // timestamps, except for ogg.
    if (state.seekByBytes < 0)
        state.seekByBytes = (state.format->iformat->flags & AVFMT_TS_DISCONT) && std::strcmp("ogg", formatName) != 0;
    state.maxFrameDuration = (state.format->iformat->flags & AVFMT_TS_DISCONT) ? 10.0 : 3600.0;
    state.realtime = !std::strcmp(formatName, "rtp") || !std::strcmp(formatName, "rtsp") ||
                     !std::strcmp(formatName, "sdp") ||
                     (state.format->pb && state.format->url &&
                      (!std::strncmp(state.format->url, "rtp:", 4) || !std::strncmp(state.format->url, "udp:", 4)));
    // The dump reaches the log at detail level only (see RouteFFmpegLog).
    if (state.showStatus && LogLevel > 2) av_dump_format(state.format, 0, state.fileName, 0);
    // All streams start switched off; ComponentOpen turns on the ones that are used.
    for (unsigned i = 0; i < state.format->nb_streams; ++i) state.format->streams[i]->discard = AVDISCARD_ALL;

    int video =
        av_find_best_stream(state.format, AVMEDIA_TYPE_VIDEO, state.wantedStream[AVMEDIA_TYPE_VIDEO], -1, nullptr, 0);
    // The video stream is passed as the related one, so audio from the same program is preferred.
    int audio = av_find_best_stream(state.format, AVMEDIA_TYPE_AUDIO, state.wantedStream[AVMEDIA_TYPE_AUDIO], video,
                                    nullptr, 0);
    int subtitle = -1;
    std::string subtitleLanguage = state.subtitleLanguage.substr(0, kTagLanguageBytes);
    std::string audioLanguage = state.audioLanguage.substr(0, kTagLanguageBytes);
    // The last match wins: if streams 2 and 4 both carry the wanted language, 4 is taken. Without
    // a match, audio keeps the best stream found above, while subtitles stay off.
    for (unsigned i = 0; i < state.format->nb_streams; ++i) {
        int index = static_cast<int>(i);
        if (!subtitleLanguage.empty() &&
            StreamMatchesLanguage(state.format, index, AVMEDIA_TYPE_SUBTITLE, subtitleLanguage))
            subtitle = index;
        if (!audioLanguage.empty() && StreamMatchesLanguage(state.format, index, AVMEDIA_TYPE_AUDIO, audioLanguage))
            audio = index;
    }

    TMutexLocker locker(StreamOpenLock());
    if (audio >= 0) ComponentOpen(state, audio);
    if (video >= 0) ComponentOpen(state, video);
    if (subtitle >= 0) ComponentOpen(state, subtitle);
    // One of the two is enough, so a movie with only sound or only pictures still plays.
    if (state.videoIndex < 0 && state.audioIndex < 0) {
        LogError(L"%s: could not open codecs", state.fileName);
        return false;
    }
    // A setting of -1 is decided here. With 1, ReadLoop no longer stops at its queue limits for
    // live input.
    if (state.infiniteBuffer < 0 && state.realtime) state.infiniteBuffer = 1;
    state.streamsOpened = true;
    return true;
}

void DoSeek(MoviePlayerState& state) {
    int64_t target = state.seekPosition;
    // The bounds keep a relative seek from landing on the wrong side of its start. Going 10
    // seconds forward to 30000000 gives a minimum of 20000002; going 10 seconds back to 10000000
    // gives a maximum of 19999998. With seekRelative 0 both ends are open.
    int64_t minimum = state.seekRelative > 0 ? target - state.seekRelative + 2 : INT64_MIN;
    int64_t maximum = state.seekRelative < 0 ? target - state.seekRelative - 2 : INT64_MAX;
    if (avformat_seek_file(state.format, -1, minimum, target, maximum, state.seekFlags) < 0) {
        LogError(L"%s: error while seeking", state.fileName);
    } else {
        MoviePacketQueue* queues[] = {&state.audioQueue, &state.subtitleQueue, &state.videoQueue};
        int indices[] = {state.audioIndex, state.subtitleIndex, state.videoIndex};
        for (int i = 0; i < 3; ++i) {
            if (indices[i] < 0) continue;
            // The old packets go first, then the flush packet raises the serial. The decoder
            // thereby drops a packet it took earlier and resets its codec. Streams that are not
            // open are skipped.
            PacketQueueFlush(*queues[i]);
            PacketQueuePut(*queues[i], MovieFlushPacket());
        }
        // Time targets are in microseconds, so 5000000 sets the clock to 5.0. A byte position says
        // nothing about time, hence NAN.
        MovieSetClock(state.externalClock,
                      (state.seekFlags & kSeekByBytes) ? NAN : static_cast<double>(target) / 1000000.0, 0);
    }
    // Cleared only now, because RequestSeek must not change the values while they are in use.
    state.seekRequest = false;
    // The seek has emptied the video queue, so an attached picture has to be queued again.
    state.attachmentsRequest = true;
    state.ended = false;
    if (state.paused) state.seekUnpause = true;
}

// Feeds the packet queues until the state is aborted. A pass handles pause changes, a pending seek
// and the attached picture, then checks the limits and reads one packet.
void ReadLoop(MoviePlayerState& state, SDL_mutex* waitMutex) {
    AVPacket* packet = av_packet_alloc();
    if (!packet) return;
    while (!state.abortRequest) {
        // The demuxer is told only when the pause state changes, not on each pass.
        if (state.paused != state.lastPaused) {
            state.lastPaused = state.paused;
            if (state.paused)
                state.readPauseResult = av_read_pause(state.format);
            else
                av_read_play(state.format);
        }
        if (state.seekRequest) DoSeek(state);
        if (state.attachmentsRequest) {
            AVStream* video = state.videoStream;
            if (video && (video->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
                // PacketQueuePut empties the packet it is given, so it gets a clone; the stream's
                // own picture is needed again after the next seek.
                AVPacket* copy = av_packet_clone(&video->attached_pic);
                if (copy) {
                    PacketQueuePut(state.videoQueue, copy);
                    av_packet_free(&copy);
                }
                // The empty packet makes the decoder give out the single picture without waiting
                // for more input.
                PacketQueuePutNull(state.videoQueue, state.videoIndex);
            }
            state.attachmentsRequest = false;
        }
        // Reading pauses when the three queues together exceed kMaxQueueBytes or when each stream
        // has enough packets. A decoder that runs dry signals continueRead and so cuts the wait
        // short.
        if (state.infiniteBuffer < 1 &&
            (state.audioQueue.size + state.videoQueue.size + state.subtitleQueue.size > kMaxQueueBytes ||
             (StreamHasEnoughPackets(state.audioStream, state.audioIndex, state.audioQueue) &&
              StreamHasEnoughPackets(state.videoStream, state.videoIndex, state.videoQueue) &&
              StreamHasEnoughPackets(state.subtitleStream, state.subtitleIndex, state.subtitleQueue)))) {
            WaitForReader(state, waitMutex, 10);
            continue;
        }
        bool audioDone = PartDone(state.audioDecoder, state.audioStream, state.sampleQueue);
        bool videoDone = PartDone(state.videoDecoder, state.videoStream, state.pictureQueue);
        if (!state.paused && audioDone && videoDone && state.loop && !state.seekRequest) {
            RequestSeek(state, 0, 0, false);
            continue;
        }
        // This limit holds for infiniteBuffer 1 too. It covers movies with one main stream and
        // those where the subtitle queue has filled up.
        bool skipRead = (!state.audioStream && state.videoQueue.count > kMinFramesPerQueue) ||
                        (!state.videoStream && state.audioQueue.count > kMinFramesPerQueue) ||
                        (state.audioStream && state.videoStream && state.subtitleStream &&
                         state.subtitleQueue.count > kMinFramesPerQueue);
        if (skipRead) {
            SDL_Delay(1);
            continue;
        }
        bool atEnd = false;
        int result = av_read_frame(state.format, packet);
        if (result >= 0) {
            state.ended = false;
            int index = packet->stream_index;
            // PacketQueuePut leaves packet blank, so it can be reused for the next read. Packets
            // of unopened streams are released here, and an attached picture is skipped because
            // the block above queues it.
            if (index == state.audioIndex && state.audioIndex >= 0)
                PacketQueuePut(state.audioQueue, packet);
            else if (index == state.videoIndex && state.videoIndex >= 0 &&
                     !(state.videoStream.load()->disposition & AV_DISPOSITION_ATTACHED_PIC))
                PacketQueuePut(state.videoQueue, packet);
            else if (index == state.subtitleIndex && state.subtitleIndex >= 0)
                PacketQueuePut(state.subtitleQueue, packet);
            else
                av_packet_unref(packet);
        } else if (result == AVERROR_EOF || avio_feof(state.format->pb)) {
            if (!state.ended) {
                // The empty packets let the decoders drain and mark their serial as finished,
                // which PartDone waits for. Streams without a decoder get none.
                if (state.videoIndex >= 0) PacketQueuePutNull(state.videoQueue, state.videoIndex);
                if (state.audioIndex >= 0) PacketQueuePutNull(state.audioQueue, state.audioIndex);
                if (state.subtitleIndex >= 0) PacketQueuePutNull(state.subtitleQueue, state.subtitleIndex);
            }
            atEnd = true;
        } else {
            // Other read errors are treated as passing: wait briefly and try again.
            WaitForReader(state, waitMutex, 10);
            continue;
        }
        if (atEnd && !state.quit) {
            SDL_Delay(2);
            // At the end of the input the thread stays here once sound and pictures have played
            // out, with ended set. A pause, seek, abort or quit leads back to the outer loop, and
            // a looping movie asks for a seek to 0 and leaves as well.
            for (;;) {
                if (state.paused || state.seekRequest || state.abortRequest || state.quit) break;
                if (!PartDone(state.audioDecoder, state.audioStream, state.sampleQueue) ||
                    !PartDone(state.videoDecoder, state.videoStream, state.pictureQueue))
                    break;
                if (state.loop) {
                    RequestSeek(state, 0, 0, false);
                    break;
                }
                state.ended = true;
                SDL_Delay(1);
            }
        }
    }
    av_packet_free(&packet);
}

// Owns the input from opening to teardown. The order of release matters: decoders use the streams,
// the format context reads through the AVIO context, and that one reads from the file.
int ReadThread(void* data) {
    auto& state = *static_cast<MoviePlayerState*>(data);
    SDL_mutex* waitMutex = SDL_CreateMutex();
    bool playable = waitMutex && OpenInput(state);
    if (playable) ReadLoop(state, waitMutex);
    {
        TMutexLocker locker(StreamOpenLock());
        if (state.audioIndex >= 0) ComponentClose(state, state.audioIndex);
        if (state.videoIndex >= 0) ComponentClose(state, state.videoIndex);
        if (state.subtitleIndex >= 0) ComponentClose(state, state.subtitleIndex);
    }
    if (state.format) avformat_close_input(&state.format);
    if (state.io) {
        // The buffer is freed through the context because AVIO may have replaced the one allocated
        // in OpenInput. avformat_close_input leaves a custom AVIO context to its owner.
        av_freep(&state.io->buffer);
        avio_context_free(&state.io);
    }
    delete state.file;
    state.file = nullptr;
    // MovieStreamOpen has already returned by the time opening fails, so the failure is reported
    // as a quit event. During an abort no event is needed.
    if (!playable && !state.abortRequest) MoviePushEvent(state, kEventQuit);
    if (waitMutex) SDL_DestroyMutex(waitMutex);
    return 0;
}

}  // namespace

// FFmpeg polls this during blocking calls, and a nonzero result makes them give up.
int MovieInterruptCallback(void* state) { return static_cast<MoviePlayerState*>(state)->abortRequest ? 1 : 0; }

// All locks share one process-wide mutex, so create and destroy have nothing to do. Returns 0 on
// success and 1 on failure or for an unknown operation.
int MovieLockManager(void** lock, int operation) {
    // Operations: 0 create, 1 obtain, 2 release, 3 destroy.
    switch (operation) {
    case 0:
    case 3: return 0;
    case 1: return SDL_LockMutex(FFmpegLockManagerMutex()) == 0 ? 0 : 1;
    case 2: return SDL_UnlockMutex(FFmpegLockManagerMutex()) == 0 ? 0 : 1;
    default: (void)lock; return 1;
    }
}

// Returns 1 with a frame or subtitle, 0 when the decoder has drained, and -1 on abort. It first
// takes finished frames from the codec, and when there are none it feeds one packet and tries
// again.
int MovieDecodeFrame(MoviePlayerState& state, MovieDecoder& decoder, AVFrame* frame, AVSubtitle* subtitle) {
    (void)state;
    int result = AVERROR(EAGAIN);
    for (;;) {
        // After a seek the serials differ, so frames left in the codec are not handed out.
        // Subtitles are decoded in one call further down.
        if (decoder.queue->serial == decoder.packetSerial && decoder.codec->codec_type != AVMEDIA_TYPE_SUBTITLE) {
            do {
                if (decoder.queue->abort) return -1;
                result = avcodec_receive_frame(decoder.codec, frame);
                if (result >= 0 && decoder.codec->codec_type == AVMEDIA_TYPE_VIDEO) {
                    // -1 picks FFmpeg's best estimate and 0 the packet's decoding time; other
                    // values keep the frame's own timestamp.
                    if (state.decoderReorder == -1)
                        frame->pts = frame->best_effort_timestamp;
                    else if (!state.decoderReorder)
                        frame->pts = frame->pkt_dts;
                } else if (result >= 0) {
                    // Audio time is counted in samples. A frame without a timestamp continues
                    // where the last one ended: after pts 48000 with 1024 samples, the next begins
                    // at 49024.
                    AVRational base{1, frame->sample_rate > 0 ? frame->sample_rate : 1};
                    if (frame->pts != AV_NOPTS_VALUE)
                        frame->pts = av_rescale_q(frame->pts, decoder.codec->pkt_timebase, base);
                    else if (decoder.nextPts != AV_NOPTS_VALUE)
                        frame->pts = av_rescale_q(decoder.nextPts, decoder.nextPtsBase, base);
                    if (frame->pts != AV_NOPTS_VALUE) {
                        decoder.nextPts = frame->pts + frame->nb_samples;
                        decoder.nextPtsBase = base;
                    }
                }
                if (result == AVERROR_EOF) {
                    // PartDone compares this with the queue's serial. The codec is flushed because
                    // after draining it would accept no more packets.
                    decoder.finished = decoder.packetSerial;
                    avcodec_flush_buffers(decoder.codec);
                    return 0;
                }
                if (result >= 0) return 1;
            } while (result != AVERROR(EAGAIN));
        }
        do {
            // Wakes the reader before this thread blocks on the empty queue.
            if (decoder.queue->count == 0) SDL_CondSignal(decoder.emptyQueueCond);
            // The packet the codec refused earlier is still in decoder.packet, so it is used again
            // instead of fetching another.
            if (decoder.packetPending) {
                decoder.packetPending = false;
            } else {
                int32_t oldSerial = decoder.packetSerial;
                if (PacketQueueGet(*decoder.queue, decoder.packet, true, &decoder.packetSerial) < 0) return -1;
                if (oldSerial != decoder.packetSerial) ResetAfterFlush(decoder);
            }
            // Packets from before a seek are dropped: with the queue at serial 3, one stamped 2 is
            // released and the next is fetched.
            if (decoder.queue->serial == decoder.packetSerial) break;
            av_packet_unref(decoder.packet);
        } while (true);
        if (IsFlushPacket(decoder.packet)) {
            ResetAfterFlush(decoder);
            // The pointer leads to the shared flush packet, not to packet data, so it must not
            // reach the codec.
            decoder.packet->data = nullptr;
            continue;
        }
        if (decoder.codec->codec_type == AVMEDIA_TYPE_SUBTITLE) {
            int got = 0;
            result = avcodec_decode_subtitle2(decoder.codec, subtitle, &got, decoder.packet);
            // Read before the unref, which clears the data pointer. An empty packet that yields no
            // subtitle means the decoder is drained.
            bool drained = !decoder.packet->data;
            av_packet_unref(decoder.packet);
            if (result < 0) continue;
            if (got) return 1;
            if (drained) {
                decoder.finished = decoder.packetSerial;
                return 0;
            }
            continue;
        }
        if (avcodec_send_packet(decoder.codec, decoder.packet) == AVERROR(EAGAIN)) {
            // The decoder's output is full: the packet goes in after the
            // next frame has been taken.
            decoder.packetPending = true;
        } else {
            av_packet_unref(decoder.packet);
        }
    }
}

// Here -1 mostly means decide later: OpenInput settles the streams, byte seeking and buffering,
// and VideoThread settles frame dropping.
void MovieResetSettings(MoviePlayerState& state) {
    for (auto& wanted : state.wantedStream) wanted = -1;
    state.seekByBytes = -1;
    state.showStatus = true;
    state.syncType = eSyncAudio;
    state.startTime = AV_NOPTS_VALUE;
    state.playDuration = AV_NOPTS_VALUE;
    state.fast = false;
    state.generatePts = false;
    state.lowResolution = 0;
    state.decoderReorder = -1;
    state.loop = false;
    state.frameDrop = -1;
    state.infiniteBuffer = -1;
    state.refreshInterval = 0.02;
}

// Returns once the reader thread is running, before the file has been opened. On null,
// MovieStreamClose has already released what was set up.
MoviePlayerState* MovieStreamOpen(MoviePlayerState* state, const char* fileNameUtf8) {
    if (!state) return nullptr;
    std::strncpy(state->fileName, fileNameUtf8 ? fileNameUtf8 : "", sizeof(state->fileName) - 1);
    // strncpy does not terminate a name that fills the buffer.
    state->fileName[sizeof(state->fileName) - 1] = 0;
    if (!state->eventMutex) state->eventMutex = SDL_CreateMutex();
    // The chain stops at the first failure. Pictures and samples keep their last shown frame;
    // subtitles do not.
    bool ready = state->eventMutex && PacketQueueInit(state->videoQueue) == 0 &&
                 PacketQueueInit(state->audioQueue) == 0 && PacketQueueInit(state->subtitleQueue) == 0 &&
                 FrameQueueInit(state->pictureQueue, &state->videoQueue, kPictureQueueSize, true) == 0 &&
                 FrameQueueInit(state->subtitleFrameQueue, &state->subtitleQueue, kSubtitleQueueSize, false) == 0 &&
                 FrameQueueInit(state->sampleQueue, &state->audioQueue, kSampleQueueSize, true) == 0;
    if (ready) state->continueRead = SDL_CreateCond();
    if (!ready || !state->continueRead) {
        MovieStreamClose(state);
        return nullptr;
    }
    // Video and audio clocks refer to the serial of their packet queue. The external clock has no
    // queue and refers to its own.
    MovieInitClock(state->videoClock, &state->videoQueue.serial);
    MovieInitClock(state->audioClock, &state->audioQueue.serial);
    MovieInitClock(state->externalClock, &state->externalClock.serial);
    // Matches no queue serial, as those start at 0.
    state->audioClockSerial = -1;
    // Started last, because the thread uses the queues, the condition and the event mutex from the
    // beginning.
    state->readThread = SDL_CreateThread(ReadThread, "ffmpeg Read", state);
    if (!state->readThread) {
        MovieStreamClose(state);
        return nullptr;
    }
    return state;
}

// Also cleans up a partly opened state. Without a reader thread the queues are not aborted, as
// they may never have been set up.
void MovieStreamClose(MoviePlayerState* state) {
    if (!state) return;
    if (state->readThread) {
        if (state->paused) {
            MovieTogglePause(*state);
            state->step = false;
        }
        // Set before the queues are aborted and the condition is signalled, so that a woken thread
        // sees it.
        state->abortRequest = true;
        MoviePacketQueue* queues[] = {&state->videoQueue, &state->audioQueue, &state->subtitleQueue};
        for (MoviePacketQueue* queue : queues) PacketQueueAbort(*queue);
        if (state->continueRead) SDL_CondSignal(state->continueRead);
        // ReadThread joins the decoder threads before it ends, so after this they no longer use
        // the queues.
        SDL_WaitThread(state->readThread, nullptr);
        state->readThread = nullptr;
    }
    // The audio thread uses the resampler, which may be freed only after this join.
    if (state->audioThread) SDL_WaitThread(state->audioThread, nullptr);
    state->audioThread = nullptr;
    swr_free(&state->resampler);
    PacketQueueDestroy(state->videoQueue);
    PacketQueueDestroy(state->audioQueue);
    PacketQueueDestroy(state->subtitleQueue);
    FrameQueueDestroy(state->pictureQueue);
    FrameQueueDestroy(state->subtitleFrameQueue);
    FrameQueueDestroy(state->sampleQueue);
    state->pictureBuffers = 0;
    if (state->continueRead) SDL_DestroyCond(state->continueRead);
    state->continueRead = nullptr;
    sws_freeContext(state->conversion);
    state->conversion = nullptr;
    av_channel_layout_uninit(&state->targetLayout);
    av_channel_layout_uninit(&state->sourceLayout);
    // Without the mutex, MoviePushEvent and MoviePopEvent return false, and MovieStreamOpen
    // creates a new one.
    if (state->eventMutex) SDL_DestroyMutex(state->eventMutex);
    state->eventMutex = nullptr;
    state->eventCount = 0;
}

}  // namespace movies
