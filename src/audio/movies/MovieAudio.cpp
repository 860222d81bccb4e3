extern "C" {
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/manager/SoundManager.h"
#include "audio/movies/MovieState.h"
#include "audio/output/AudioOutput.h"
#include "audio/soundengine/AudioMixer.h"
#include "audio/sources/AudioDataSource.h"
#include "base/Log.h"

namespace movies {

namespace {

// In stereo 32-bit float this is 4096 / 8 = 512 sample frames, about 10.7 ms at 48 kHz. The two
// queued buffers hold about 21 ms, which leaves room for the audio thread's 5 ms sleeps.
constexpr int32_t kOutputBytes = 4096;
constexpr int32_t kSilenceBytes = 512;
constexpr int32_t kMovieSoundKind = 4;
// 500 Hz at the output's 48 kHz.
constexpr float kShelfFrequency = 0.010416667f;

// A frame in a format outside this list makes MovieSynchronizeAudio return -1 and is heard as
// silence.
bool Convertible(int format) {
    return format == AV_SAMPLE_FMT_S16 || format == AV_SAMPLE_FMT_S16P || format == AV_SAMPLE_FMT_S32P ||
           format == AV_SAMPLE_FMT_FLTP || format == AV_SAMPLE_FMT_DBLP;
}

bool AudioRunning(const MoviePlayerState& state) { return !state.abortRequest && !state.audioQueue.abort; }

// Null when there is no sound manager or it is of another class; the movie then plays at full
// gain, centred and unfiltered.
soundengine::AudioMixer* MovieMixer(MoviePlayerState& state) {
    auto* manager = dynamic_cast<TSoundFFMPEG*>(state.sound);
    return manager ? manager->FindMixerForSound(state.owner, kMovieSoundKind) : nullptr;
}

// Muting only sets the gain to 0: decoding goes on, so the audio clock keeps moving. The audio
// thread calls this on each pass, which is how mute, volume and pan changes reach a playing movie.
void ApplyGainAndPan(MoviePlayerState& state, uint32_t source, soundengine::AudioMixer* mixer) {
    float gain = 1.0f;
    if (state.sound && state.sound->IsMuted())
        gain = 0.0f;
    else if (mixer)
        gain = mixer->effectiveGain;
    alSourcef(source, AL_GAIN, gain);
    float pan = mixer ? std::clamp(mixer->pan, -1.0f, 1.0f) : 0.0f;
    alSource3f(source, AL_POSITION, pan, 0, 0);
}

float LowPass(const soundengine::AudioMixer* mixer) { return mixer ? mixer->effectiveLpf : 0.0f; }
float HighPass(const soundengine::AudioMixer* mixer) { return mixer ? mixer->effectiveHpf : 0.0f; }

}  // namespace

// Takes the next current frame, converts it and leaves it in state.audioBuffer. Returns its size
// in bytes, or -1 when the caller should play silence instead: paused, aborted, or a frame that
// cannot be converted.
int MovieSynchronizeAudio(MoviePlayerState& state) {
    if (state.paused || state.abortRequest) return -1;
    MovieFrameSlot* slot = nullptr;
    for (;;) {
        if (state.audioQueue.abort || state.abortRequest) return -1;
        if (FrameQueueRemaining(state.sampleQueue) > 0) {
            slot = FrameQueuePeek(state.sampleQueue);
            FrameQueueNext(state.sampleQueue);
            // A frame with another serial was decoded before the queue moved on to a new one; it
            // is dropped so that old sound is not heard.
            if (slot->serial == state.audioQueue.serial) break;
            continue;
        }
        SDL_Delay(10);
        // A pause that begins while the queue is empty has to end this wait, or the caller could
        // not go on supplying silence.
        if (state.paused) return -1;
    }
    // The slot stays valid: keep-last holds it until the next one is taken.
    AVFrame* frame = slot->frame;
    if (!Convertible(frame->format)) return -1;
    bool sameLayout = av_channel_layout_compare(&frame->ch_layout, &state.sourceLayout) == 0;
    // The converter is kept from frame to frame because it holds back samples that belong to the
    // next output; it is rebuilt when the source's format, layout or rate changes.
    if (frame->format != state.sourceFormat || !sameLayout || frame->sample_rate != state.sourceRate ||
        (!state.resampler && (frame->format != AV_SAMPLE_FMT_FLT || frame->sample_rate != state.targetRate))) {
        swr_free(&state.resampler);
        // The resampler's filter grows with the ratio of the rates; such
        // frames play as silence.
        if (frame->sample_rate <= 0 || frame->sample_rate > soundengine::kMaxResampledRate) {
            av_log(nullptr, AV_LOG_ERROR, "Movie sound of %d Hz cannot be played (at most %d Hz)\n", frame->sample_rate,
                   soundengine::kMaxResampledRate);
            return -1;
        }
        AVChannelLayout input{};
        // A layout without named channels cannot be mixed, so the default for the channel count is
        // used, such as stereo for 2 channels.
        if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_copy(&input, &frame->ch_layout) < 0)
            av_channel_layout_default(&input, frame->ch_layout.nb_channels);
        int failed =
            swr_alloc_set_opts2(&state.resampler, &state.targetLayout, AV_SAMPLE_FMT_FLT, state.targetRate, &input,
                                static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&input);
        if (failed < 0 || swr_init(state.resampler) < 0) {
            av_log(nullptr, AV_LOG_ERROR,
                   "Cannot create sample rate converter for conversion of %d Hz %s %d channels to %d Hz %s %d "
                   "channels!\n",
                   frame->sample_rate, av_get_sample_fmt_name(static_cast<AVSampleFormat>(frame->format)),
                   frame->ch_layout.nb_channels, state.targetRate, av_get_sample_fmt_name(AV_SAMPLE_FMT_FLT),
                   state.targetLayout.nb_channels);
            swr_free(&state.resampler);
            return -1;
        }
        // Recorded only after the converter works. The frame's own layout is stored, not the
        // default that may have replaced it: otherwise an unspecified layout would differ from the
        // stored one on each frame and force a rebuild every time.
        av_channel_layout_uninit(&state.sourceLayout);
        av_channel_layout_copy(&state.sourceLayout, &frame->ch_layout);
        state.sourceRate = frame->sample_rate;
        state.sourceFormat = frame->format;
    }
    int bytes = 0;
    if (state.resampler) {
        // Room for the converted samples plus 256 for those the converter held back. 1024 samples
        // from 44100 to 48000 Hz give 1114 + 256 = 1370. The 64-bit product keeps high rates from
        // overflowing.
        int outCount = static_cast<int>(int64_t(frame->nb_samples) * state.targetRate / frame->sample_rate + 256);
        int outSize =
            av_samples_get_buffer_size(nullptr, state.targetLayout.nb_channels, outCount, AV_SAMPLE_FMT_FLT, 0);
        if (outSize < 0) return -1;
        // Reuses the block while it is large enough; its old content is not kept.
        av_fast_malloc(&state.resampled, &state.resampledSize, outSize);
        if (!state.resampled) return -1;
        uint8_t* out = state.resampled;
        int converted = swr_convert(state.resampler, &out, outCount, const_cast<const uint8_t**>(frame->extended_data),
                                    frame->nb_samples);
        if (converted < 0) {
            av_log(nullptr, AV_LOG_ERROR, "swr_convert() failed\n");
            return -1;
        }
        if (converted == outCount) {
            av_log(nullptr, AV_LOG_WARNING, "audio buffer is probably too small\n");
            // A completely full output may mean that samples are still waiting inside; starting
            // the converter afresh drops them so they cannot pile up. If that fails, the next
            // frame builds a new one.
            if (swr_init(state.resampler) < 0) swr_free(&state.resampler);
        }
        state.audioBuffer = state.resampled;
        bytes = converted * state.bytesPerFrame;
    } else {
        state.audioBuffer = frame->data[0];
        bytes = av_samples_get_buffer_size(nullptr, frame->ch_layout.nb_channels, frame->nb_samples,
                                           static_cast<AVSampleFormat>(frame->format), 1);
    }
    // The time at the end of the frame, not its start: pts 2.0 with 1024 samples at 48000 Hz gives
    // about 2.0213. MovieAudioDecodeFrame counts back from here.
    state.audioClockValue = std::isnan(slot->pts) ? NAN : slot->pts + double(frame->nb_samples) / frame->sample_rate;
    state.audioClockSerial = slot->serial;
    return bytes;
}

// Filters interleaved samples in place, one channel at a time. Each channel has its own pair of
// shelves in the state, which carry over between chunks and buffers. Channels beyond the second
// pass unchanged.
void MovieFilterSound(MoviePlayerState& state, float* samples, int32_t frames, int32_t channels, float lowPass,
                      float highPass) {
    if ((lowPass == 0 && highPass == 0) || channels < 1) return;
    constexpr int32_t kChunk = 256;
    float channel[kChunk], filtered[kChunk];
    for (int32_t c = 0; c < std::min(channels, 2); ++c) {
        for (int32_t done = 0; done < frames; done += kChunk) {
            const int32_t n = std::min(kChunk, frames - done);
            // First sample of this channel in the chunk: done 256, 2 channels and c 1 give index
            // 513.
            float* at = samples + size_t(done) * size_t(channels) + size_t(c);
            for (int32_t i = 0; i < n; ++i) channel[i] = at[size_t(i) * size_t(channels)];
            const float* out = soundengine::RunPassShelves(&state.shelves[c][0], &state.shelves[c][1], lowPass,
                                                           highPass, kShelfFrequency, filtered, channel, n);
            for (int32_t i = 0; i < n; ++i) at[size_t(i) * size_t(channels)] = out[i];
        }
    }
}

// Fills one output buffer with exactly the given number of bytes, filters it, sets the audio clock
// and hands it to the AL buffer. Returns false, leaving the AL buffer unfilled, once playback is
// aborted.
bool MovieAudioDecodeFrame(MoviePlayerState& state, int32_t bytes, uint32_t bufferId, float lowPass, float highPass) {
    state.outputIndex ^= 1;
    uint8_t* output = state.outputBuffers[state.outputIndex];
    double callbackTime = MovieTimeNow();
    int32_t done = 0;
    // Static because state.audioBuffer may still point here when the next call begins.
    static const uint8_t kSilence[kSilenceBytes] = {};
    while (done < bytes && AudioRunning(state)) {
        // What is left of a frame carries over between calls: 8912 bytes fill two buffers of 4096
        // and leave 720 for the third.
        if (state.audioBufferIndex >= state.audioBufferSize) {
            int size = MovieSynchronizeAudio(state);
            if (size < 0) {
                // Silence in whole sample frames keeps the channels aligned.
                int frameBytes = std::max(state.bytesPerFrame, 1);
                state.audioBuffer = kSilence;
                // Frames of 8 bytes give 512, frames of 12 give 42 * 12 = 504. The piece is short
                // so that real sound is tried again soon, up to eight times within one 4096-byte
                // buffer.
                state.audioBufferSize = std::max(frameBytes, kSilenceBytes / frameBytes * frameBytes);
            } else {
                state.audioBufferSize = size;
            }
            state.audioBufferIndex = 0;
        }
        int32_t length = std::min(bytes - done, state.audioBufferSize - state.audioBufferIndex);
        std::memcpy(output + done, state.audioBuffer + state.audioBufferIndex, length);
        done += length;
        state.audioBufferIndex += length;
    }
    if (!AudioRunning(state)) return false;
    const int32_t channels = std::max(state.targetLayout.nb_channels, 1);
    // Works on the copy in output, so neither the decoded frame nor the shared silence is altered.
    MovieFilterSound(state, reinterpret_cast<float*>(output), bytes / int32_t(sizeof(float)) / channels, channels,
                     lowPass, highPass);
    state.audioWriteSize = state.audioBufferSize - state.audioBufferIndex;
    if (!std::isnan(state.audioClockValue) && state.bytesPerSecond > 0) {
        // What is heard now lies behind this buffer: behind the samples the
        // output's ring still holds for the source, and the device's own.
        int32_t ring = 0;
        if (state.outputSource) alGetSourcei(state.outputSource, AL_RING_BYTES_EXT, &ring);
        // At 384000 bytes per second, with a hardware buffer of 4096, 720 bytes unread, this
        // buffer of 4096 and 4096 in the ring, 8192 + 720 + 4096 + 4096 = 17104 bytes are waiting:
        // the clock is set about 0.045 s before the end of the decoded frame.
        const int32_t waiting = 2 * state.hardwareBufferSize + state.audioWriteSize + bytes + std::max(ring, 0);
        MovieSetClockAt(state.audioClock, state.audioClockValue - double(waiting) / state.bytesPerSecond,
                        state.audioClockSerial, callbackTime);
        MovieSyncClockToSlave(state.externalClock, state.audioClock);
    }
    // Anything other than one channel is labelled stereo, so the target layout must have one or
    // two channels.
    int32_t format = state.targetLayout.nb_channels == 1 ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32;
    alBufferData(bufferId, format, output, bytes, state.targetRate);
    return true;
}

// Owns the AL source and its two buffers from creation to deletion. It fills both before playing,
// then refills each one as it is used up, until the stream ends or playback is aborted.
int MovieAudioThread(void* data) {
    auto& state = *static_cast<MoviePlayerState*>(data);
    uint32_t source = 0;
    uint32_t buffers[2] = {};
    alGenSources(1, &source);
    alGenBuffers(2, buffers);
    state.outputSource = source;
    alSource3f(source, AL_POSITION, 0, 0, 0);
    while (state.videoStream && !state.audioStream && AudioRunning(state)) SDL_Delay(1);
    if (state.audioStream && source) {
        // Looked up once and held for the whole run, so the mixer must outlive this thread. Its
        // gain, pan and filter values are read again as the loop runs.
        soundengine::AudioMixer* mixer = MovieMixer(state);
        ApplyGainAndPan(state, source, mixer);
        bool filled = MovieAudioDecodeFrame(state, kOutputBytes, buffers[0], LowPass(mixer), HighPass(mixer)) &&
                      MovieAudioDecodeFrame(state, kOutputBytes, buffers[1], LowPass(mixer), HighPass(mixer));
        if (filled) {
            alSourceQueueBuffers(source, 2, buffers);
            alSourcePlay(source);
        }
        while (filled && state.audioStream && AudioRunning(state)) {
            ApplyGainAndPan(state, source, mixer);
            int32_t processed = 0;
            alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
            while (processed-- > 0) {
                uint32_t buffer = 0;
                alSourceUnqueueBuffers(source, 1, &buffer);
                // Fails only on an abort; the buffer then stays off the queue and the outer loop
                // ends too.
                if (!MovieAudioDecodeFrame(state, kOutputBytes, buffer, LowPass(mixer), HighPass(mixer))) break;
                alSourceQueueBuffers(source, 1, &buffer);
            }
            int32_t playing = 0;
            alGetSourcei(source, AL_SOURCE_STATE, &playing);
            // A source stops by itself when its queue runs dry, for instance after a slow decode,
            // and has to be started again once it is refilled.
            if (playing != AL_PLAYING && !state.paused) alSourcePlay(source);
            SDL_Delay(5);
        }
    }
    alSourceStop(source);
    // Cleared before the source is deleted so that the state does not keep a dead name. The source
    // goes before the buffers because AL refuses to delete buffers that are still attached.
    state.outputSource = 0;
    alDeleteSources(1, &source);
    alDeleteBuffers(2, buffers);
    av_freep(&state.resampled);
    state.resampledSize = 0;
    return 0;
}

// Does nothing until there is an audio stream and may then be called repeatedly: the flag allows
// one thread per state. The thread receives the state's address, so the state must stay alive
// until the thread has ended.
void MovieStartAudioThread(MoviePlayerState& state) {
    if (state.audioThreadStarted || !state.audioStream) return;
    state.audioThreadStarted = true;
    state.audioThread = SDL_CreateThread(MovieAudioThread, "ffmpeg AL", &state);
}

}  // namespace movies
