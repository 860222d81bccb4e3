/*
 * Implements a software mixer behind OpenAL-style calls: the calls edit tables of buffers,
 * sources, effects and effect slots under one audio lock, and SDL's callback renders from them in
 * blocks. Queued buffers are converted to 48000 Hz float into their source's ring after the audio
 * lock is released; MixBlock drains the rings, applies gain, pan and sends, runs the effect slots
 * and clamps the sum. With no device open, MixWithoutDevice drains the same rings by the caller's
 * clock. The audio lock and a stream's conversion lock are never held together here, and a ring's
 * own lock is the innermost of all.
 */
#include "audio/output/AudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "audio/effects/EffectFramework.h"
#include "audio/effects/EffectParams.h"
#include "base/Log.h"
#include "base/Thread.h"

using soundengine::ALeffect;
using soundengine::ALeffectState;

namespace {

// Also leaves headroom for 16-bit devices: 0.98 × 32767 rounds to 32112, so the conversion in
// AudioMixCallback cannot overflow.
constexpr float kClampLevel = 0.98f;
// 67108864 bytes, about 175 seconds of stereo float at 48000 Hz.
constexpr int32_t kMaxRingBytes = 64 << 20;

// 48000 Hz float samples of one source, interleaved as its channels. The
// lock and storage exist from the first queued buffer on.
struct SampleRing {
    uint32_t flags = 0;
    std::unique_ptr<TMutex> lock;
    std::vector<uint8_t> storage;
    // Positions and sizes are in bytes. Equal positions can mean empty or full, and stored tells
    // which.
    int32_t writePos = 0;
    int32_t readPos = 0;
    int32_t stored = 0;
    int32_t capacity = 0;
};

// One send of a source: slot is an id as the table gives it, 0 for none, and currentGain reaches
// targetGain within one mixed block.
struct SendRecord {
    float targetGain = 0;
    float currentGain = 0;
    int32_t slot = 0;
};

// The ring and the resampler of a source. Conversions run outside the audio
// lock (resampling a block takes long enough to stall the mixer), so they
// hold the stream by a reference of their own: the mixer may free the source
// meanwhile. One conversion at a time per stream, under its lock.
struct SourceStream {
    // Runs when the last reference goes, which may be on a converting thread after the mixer has
    // dropped the source.
    ~SourceStream() {
        if (resampler) swr_free(&resampler);
    }
    SampleRing ring;
    SwrContext* resampler = nullptr;
    TMutex convertLock;
};

class AudioSource {
public:
    virtual ~AudioSource() = default;
    std::shared_ptr<SourceStream> stream = std::make_shared<SourceStream>();
    // Refers into the stream made just above, so the order of these two members matters and stream
    // must keep pointing to the same object for the source's lifetime.
    SampleRing& ring = stream->ring;
    int32_t channels = 0;
    // Size in bytes of the first buffer once converted for output; alGetSourcei compares the
    // ring's free room with it.
    int32_t bufferSpan = 0;
    bool playing = false;
    float gain = 0;
    float currentGain = 0;
    float pan = 0;
    // Buffer ids minus one, in queue order. It serves unqueueing and the state queries; the mixer
    // plays from the ring and does not look here.
    std::vector<int32_t> queue;
    int32_t sourceRate = 0;
    // Keeps a source that has just been paused in the mix for one more block, so that it ramps
    // down instead of clicking.
    bool fadeOutPending = false;
    bool fadeInPending = false;
    // Set by alDeleteSources; FindSource hides the source from then on, and MixBlock frees it
    // after a last fading block.
    bool deleted = false;
    SendRecord sends[4];
};

// The slot holds its effect state by raw pointer, so both are deleted here, the state first.
struct SlotDeleter {
    void operator()(EffectSlot* slot) const {
        delete slot->state;
        delete slot;
    }
};
using SlotPtr = std::unique_ptr<EffectSlot, SlotDeleter>;

// Everything in the tables is read and changed under this lock, apart from what a SourceStream
// guards with its own locks.
struct AudioState {
    std::vector<std::unique_ptr<AudioBuffer>> buffers;
    std::vector<std::unique_ptr<AudioSource>> sources;
    std::vector<std::unique_ptr<ALeffect>> effects;
    std::vector<SlotPtr> slots;
    TMutex lock;
    // The clock of MixWithoutDevice, under the lock.
    bool silentClockStarted = false;
    uint32_t silentLastMs = 0;
    // Frames owed but short of a whole block, carried to the next call.
    int64_t silentFrames = 0;
};

AudioState& State() {
    // The built-in effect types exist before the first effect is made.
    static AudioState* state =
        (soundengine::RegisterStandardEffects(), new AudioState());  // lives until exit: SDL's thread may still call in
    return *state;
}

// Written without the lock by any thread and read by the mixer for every
// sample, so it is atomic.
std::atomic<float> gMasterGain{1.0f};
// 0 while no device is open. Atomic because it is read without the audio lock.
std::atomic<SDL_AudioDeviceID> gDevice{0};
// Written before the device is unpaused, so the callback can read it without a lock.
SDL_AudioFormat gDeviceFormat = AUDIO_F32LSB;
// True when this code started SDL's audio itself; otherwise CloseAudioOutput leaves the subsystem
// to whoever did.
bool gStartedAudioSubsystem = false;

// Lowest empty entry, else a new one at the end.
template <typename T> uint32_t Insert(std::vector<T>& table, T object) {
    // With entries 1 and 3 in use, the new object gets id 2. A deleted id can therefore soon name
    // another object, and callers must forget it.
    for (size_t i = 0; i < table.size(); ++i) {
        if (!table[i]) {
            table[i] = std::move(object);
            return static_cast<uint32_t>(i + 1);
        }
    }
    table.push_back(std::move(object));
    return static_cast<uint32_t>(table.size());
}

template <typename T> auto Lookup(std::vector<T>& table, uint32_t id) -> decltype(table[0].get()) {
    // Freed entries give null as well. A negative number cast to unsigned lands beyond the end and
    // is turned down by the same test.
    if (id == 0 || id > table.size()) return nullptr;
    return table[id - 1].get();
}

// Fills ids from the last element back, each with a new object of make().
template <typename T, typename Make> void GenerateIds(std::vector<T>& table, int32_t count, uint32_t* ids, Make make) {
    TMutexLocker locker(State().lock);
    // Three ids from an empty table come out as 3, 2, 1. The objects are made under the audio
    // lock.
    for (int32_t i = count - 1; i >= 0; --i) ids[i] = Insert(table, make());
}

template <typename T> void DeleteIds(std::vector<T>& table, int32_t count, const uint32_t* ids) {
    TMutexLocker locker(State().lock);
    for (int32_t i = 0; i < count; ++i) {
        // The entry is emptied rather than erased, since erasing would shift the ids of all later
        // objects. Unknown and repeated ids are skipped.
        if (Lookup(table, ids[i])) table[ids[i] - 1].reset();
    }
}

// To be called under the audio lock, and the pointer is good only while that lock is held:
// MixBlock may free the source afterwards.
AudioSource* FindSource(uint32_t id) {
    AudioSource* source = Lookup(State().sources, id);
    return source && !source->deleted ? source : nullptr;
}

int SourceRingWrite(SampleRing& ring, const uint8_t* bytes, int32_t count) {
    TMutexLocker locker(*ring.lock);
    // A block that does not fit is refused whole, so samples still to be played are never
    // overwritten.
    if (ring.capacity - ring.stored < count) {
        std::fputs("EEROR\n", stdout);
        return -2;
    }
    // The copy may wrap: with capacity 10 and writePos 8, five bytes go as two at the end and
    // three at the start, leaving writePos at 3.
    int32_t first = std::min(count, ring.capacity - ring.writePos);
    std::memcpy(ring.storage.data() + ring.writePos, bytes, first);
    if (count > first) std::memcpy(ring.storage.data(), bytes + first, count - first);
    ring.writePos = (ring.writePos + count) % ring.capacity;
    ring.stored += count;
    return 0;
}

int32_t SourceRingRead(SampleRing& ring, uint8_t* out, int32_t maxBytes) {
    TMutexLocker locker(*ring.lock);
    // May give less than asked for, and 0 from an empty ring.
    int32_t count = std::min(ring.stored, maxBytes);
    int32_t first = std::min(count, ring.capacity - ring.readPos);
    std::memcpy(out, ring.storage.data() + ring.readPos, first);
    if (count > first) std::memcpy(out + first, ring.storage.data(), count - first);
    if (ring.capacity > 0) ring.readPos = (ring.readPos + count) % ring.capacity;
    ring.stored -= count;
    return count;
}

int32_t RingStored(SampleRing& ring) {
    // No lock yet means that no usable buffer was ever queued.
    if (!ring.lock) return 0;
    TMutexLocker locker(*ring.lock);
    return ring.stored;
}

// The source takes its channel count, rate, resampler and ring from its
// first filled buffer.
bool PrepareSource(AudioSource& source, const AudioBuffer& buffer) {
    // Called under the audio lock while the source has no channel count yet.
    source.sourceRate = buffer.frequency;
    source.channels = buffer.channels;
    SwrContext*& resampler = source.stream->resampler;
    if (resampler) swr_free(&resampler);
    AVChannelLayout layout;
    av_channel_layout_default(&layout, buffer.channels);
    // Layout and sample type are the same on both sides; the resampler changes only the rate.
    if (swr_alloc_set_opts2(&resampler, &layout, AV_SAMPLE_FMT_FLT, kAudioOutputRate, &layout, AV_SAMPLE_FMT_FLT,
                            buffer.frequency, 0, nullptr) < 0 ||
        swr_init(resampler) < 0) {
        // Leaves the pointer null, on which PushFloatSamples drops the samples. At 48000 Hz the
        // resampler is bypassed, so a failure there is not worth a message.
        if (resampler) swr_free(&resampler);
        if (buffer.frequency != kAudioOutputRate && LogLevel >= 0)
            LogMessage(0, L"Cannot create the resampler of a source for %d Hz", buffer.frequency);
    }
    // Float buffers as the output stores them; 16-bit buffers grow to float.
    float floatSize = static_cast<float>(buffer.size) * (buffer.sampleWidth == 2 ? 2.0f : 1.0f);
    // QueueOne has already turned away a frequency of 0, which would divide by zero here.
    float ratio = static_cast<float>(kAudioOutputRate) / static_cast<float>(buffer.frequency);
    // 4800 bytes of 16-bit mono at 24000 Hz grow to 9600 as float and 19200 at the output rate;
    // the ring then gets 192000 bytes, room for ten such buffers.
    source.bufferSpan = static_cast<int32_t>(floatSize * ratio);
    float capacity = floatSize * ratio * 10.0f;
    // A bogus rate must not make the ring take all memory.
    source.ring.capacity = capacity >= kMaxRingBytes ? kMaxRingBytes : std::max(static_cast<int32_t>(capacity), 1);
    source.ring.storage.assign(source.ring.capacity, 0);
    // The lock's existence marks the ring as ready: the mixer, RingStored and RunConversion pass
    // over a ring without one.
    source.ring.lock = std::make_unique<TMutex>();
    source.ring.flags |= 1;
    source.ring.readPos = source.ring.writePos = source.ring.stored = 0;
    return true;
}

// Samples of one queued buffer, converted after the audio lock is released.
struct PendingSamples {
    // Points at the caller's own memory, which must stay unchanged until the queueing call
    // returns.
    const void* data = nullptr;
    int32_t frames = 0;
    int32_t sampleWidth = 0;
};

// What alSourceQueueBuffers converts once it has released the audio lock.
struct PendingConversion {
    std::shared_ptr<SourceStream> stream;
    int32_t channels = 0;
    int32_t sourceRate = 0;
    std::vector<PendingSamples> buffers;
    // Set for the end of the stream: the resampler's held-back frames.
    bool flush = false;
};

// Float samples of frames × channels into the ring, resampled when the
// source's rate is not the output's; null samples flush the resampler.
// Under the stream's conversion lock.
void PushFloatSamples(SourceStream& stream, int32_t channels, int32_t sourceRate, const float* samples, int32_t frames,
                      std::vector<uint8_t>& scratch) {
    // Samples already at the output rate skip the resampler, so nothing is held back and a flush
    // has nothing to do.
    if (sourceRate == kAudioOutputRate) {
        if (samples) SourceRingWrite(stream.ring, reinterpret_cast<const uint8_t*>(samples), frames * channels * 4);
        return;
    }
    if (!stream.resampler) return;
    // Room for what this input can give, not a fixed large block: the
    // resampler's work grows with the room it is offered.
    const int room = swr_get_out_samples(stream.resampler, samples ? frames : 0);
    if (room <= 0) return;
    // Four bytes per float. The vector belongs to RunConversion and keeps its memory from one
    // piece to the next.
    scratch.resize(static_cast<size_t>(room) * channels * 4);
    const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(samples)};
    uint8_t* out[1] = {scratch.data()};
    // A null input with zero frames makes swr_convert hand out what it still holds. It may also
    // produce nothing yet when the input is short.
    const int produced = swr_convert(stream.resampler, out, room, samples ? in : nullptr, samples ? frames : 0);
    if (produced > 0) SourceRingWrite(stream.ring, scratch.data(), produced * channels * 4);
}

// Must be called without the audio lock, since resampling here would hold up the mixer. The
// conversion lock keeps two threads from using one resampler at once.
void RunConversion(const PendingConversion& work) {
    // The channel count is still 0 when no queued buffer was usable.
    if (!work.stream || work.channels < 1) return;
    SourceStream& stream = *work.stream;
    TMutexLocker locker(stream.convertLock);
    if (!stream.ring.lock) return;
    std::vector<uint8_t> scratch;
    std::vector<float> piece;
    const int32_t channels = work.channels;
    for (const PendingSamples& buffer : work.buffers) {
        if (buffer.sampleWidth == 4) {
            PushFloatSamples(stream, channels, work.sourceRate, static_cast<const float*>(buffer.data), buffer.frames,
                             scratch);
            continue;
        }
        // 16-bit samples become float in pieces.
        const int16_t* in = static_cast<const int16_t*>(buffer.data);
        const int32_t pieceFrames = 4096;
        for (int32_t done = 0; done < buffer.frames;) {
            int32_t n = std::min(pieceFrames, buffer.frames - done);
            piece.resize(static_cast<size_t>(n) * channels);
            // Maps -32768 to -1.0 and 32767 to just under 1.0.
            for (int32_t i = 0; i < n * channels; ++i) piece[i] = in[done * channels + i] * (1.0f / 32768.0f);
            PushFloatSamples(stream, channels, work.sourceRate, piece.data(), n, scratch);
            done += n;
        }
    }
    // Comes last, because the flush ends the stream that the buffers above belong to.
    if (work.flush) PushFloatSamples(stream, channels, work.sourceRate, nullptr, 0, scratch);
}

// Under the audio lock: appends the id and notes the buffer's samples for
// the conversion.
void QueueOne(AudioSource& source, uint32_t bufferId, PendingConversion& work) {
    AudioState& state = State();
    // Recorded before any check, so an unusable buffer still comes back from
    // alSourceUnqueueBuffers. Id 0 is kept as -1 and returned as 0.
    source.queue.push_back(static_cast<int32_t>(bufferId) - 1);
    AudioBuffer* buffer = Lookup(state.buffers, bufferId);
    if (!buffer || buffer->frequency == 0) return;
    if (!buffer->formatKnown || !buffer->data || buffer->size <= 0) return;
    // A channel count of 0 marks a source not yet prepared. The rate is fixed here too and is used
    // for later buffers, so a source needs buffers of one rate.
    if (source.channels == 0) PrepareSource(source, *buffer);
    if (buffer->channels != source.channels) {
        if (LogLevel >= 0)
            LogMessage(0, L"Buffer with %d channels queued on a source with %d channels", buffer->channels,
                       source.channels);
        return;
    }
    // Whole frames: 4800 bytes of 16-bit stereo are 4800 / (2 × 2) = 1200. Bytes of an incomplete
    // last frame are left out.
    work.buffers.push_back({buffer->data, buffer->size / (buffer->sampleWidth * source.channels), buffer->sampleWidth});
}

void DestroySlotState(EffectSlot& slot) {
    delete slot.state;
    // Cleared so that the deleter of the slot cannot free the same state again.
    slot.state = nullptr;
}

// The common case of a steady gain, kept simple enough to vectorise.
void MixConstant(float* __restrict out, const float* __restrict samples, int n, int channels, float left, float right) {
    // n counts floats, not frames: 256 for a full mono block, 512 for a stereo one. Both cases add
    // to the stereo output, which must not overlap the samples.
    if (channels == 1) {
        for (int k = 0; k < n; ++k) {
            out[2 * k] += samples[k] * left;
            out[2 * k + 1] += samples[k] * right;
        }
    } else {
        for (int i = 0; i + 1 < n; i += 2) {
            out[i] += samples[i] * left;
            out[i + 1] += samples[i + 1] * right;
        }
    }
}

// Clamps to ±limit and turns NaN into silence (std::clamp lets NaN through).
void ClampBlock(float* values, int count, float limit) {
    for (int i = 0; i < count; ++i) {
        const float v = values[i];
        // NaN fails both comparisons and ends at 0.0, while -2.0 fails the first, passes the
        // second and becomes -limit.
        values[i] = v >= -limit ? (v <= limit ? v : limit) : (v < -limit ? -limit : 0.0f);
    }
}

// One block of 256 stereo frames into out (512 floats), under the lock.
void MixBlock(float* out) {
    AudioState& state = State();
    std::memset(out, 0, sizeof(float) * 2 * kAudioBlockFrames);
    TMutexLocker locker(state.lock);
    const float master = gMasterGain.load(std::memory_order_relaxed);

    // The slots come first, because their wet buffers must be empty before the sources add their
    // sends. Parameter changes noted since the last block are taken over here as well.
    for (auto& slot : state.slots) {
        if (!slot) continue;
        if (slot->needsUpdate) {
            if (slot->state && slot->usable) slot->state->update(*slot);
            slot->needsUpdate = 0;
        }
        std::memset(slot->wet, 0, sizeof(slot->wet));
    }

    float samples[2 * kAudioBlockFrames];
    for (auto& sourcePtr : state.sources) {
        AudioSource* source = sourcePtr.get();
        // Paused and deleted sources still take part while they have a fade-out to play.
        if (!source || !(source->playing || source->fadeOutPending || source->deleted)) continue;
        // The read below asks for channels × 1024 bytes and samples holds 2048, so more than two
        // channels would overrun it.
        if (source->channels < 1 || source->channels > 2 || !source->ring.lock) continue;
        const int channels = source->channels;
        // One locked read: an empty ring leaves the source alone.
        int32_t bytes = SourceRingRead(source->ring, reinterpret_cast<uint8_t*>(samples), channels * 1024);
        // Pending fades stay pending, so a source started before its samples arrive still fades in
        // with the first of them.
        if (bytes < 1) continue;
        const int n = bytes / 4;
        if (n == 0) {
            source->playing = false;
            continue;
        }
        // The gain moves in a line across the block instead of jumping. Fading in to 0.8 with 256
        // mono samples gives a step of 0.003125: the first sample has gain 0, the last 0.796875,
        // and the next block starts at 0.8.
        float start = source->currentGain;
        if (source->fadeInPending) {
            start = 0;
            source->fadeInPending = false;
        }
        float end = source->gain;
        if (source->fadeOutPending || source->deleted) {
            end = 0;
            source->fadeOutPending = false;
        }
        float step = 0;
        if (start != end) {
            step = (end - start) / static_cast<float>(n);
            source->currentGain = source->gain;
        }
        // A silent source skips the dry mix, but its samples are already taken from the ring, so
        // it keeps its place in time, and its sends below still run.
        if (source->gain > 0.0001f || start > 0.0001f) {
            // Panning lowers the far side and never raises the near one: pan 0 gives 1 and 1, pan
            // 0.25 gives 0.75 left and 1 right, pan -1 is left alone.
            const float left = std::clamp(1.0f - source->pan, 0.0f, 1.0f) * master;
            const float right = std::clamp(1.0f + source->pan, 0.0f, 1.0f) * master;
            if (step == 0.0f) {
                MixConstant(out, samples, n, channels, start * left, start * right);
            } else if (channels == 1) {
                for (int k = 0; k < n; ++k) {
                    const float v = (start + static_cast<float>(k) * step) * samples[k];
                    out[2 * k] += v * left;
                    out[2 * k + 1] += v * right;
                }
            } else {
                // The ramp steps once per float, so the right sample is one step ahead of the left
                // in each frame.
                for (int i = 0; i + 1 < n; i += 2) {
                    out[i] += (start + static_cast<float>(i) * step) * samples[i] * left;
                    out[i + 1] += (start + static_cast<float>(i + 1) * step) * samples[i + 1] * right;
                }
            }
        }
        const int frames = n / channels;
        for (SendRecord& send : source->sends) {
            // Slot 0 and deleted slots give null here, so a send may outlive its slot.
            EffectSlot* slot = Lookup(state.slots, static_cast<uint32_t>(send.slot));
            if (!slot || frames == 0) continue;
            const float sendStart = send.currentGain;
            const float sendEnd = send.targetGain;
            if (sendStart != sendEnd) send.currentGain = send.targetGain;
            const float sendStep = (sendEnd - sendStart) / static_cast<float>(frames);
            for (int j = 0; j < frames; ++j) {
                // The send follows its own gain and the master gain; the source's gain and pan do
                // not shape it.
                const float g = (sendStart + static_cast<float>(j) * sendStep) * master;
                // The effect input is mono, so stereo is averaged.
                const float v = channels == 1 ? samples[j] : 0.5f * (samples[2 * j] + samples[2 * j + 1]);
                slot->wet[j] += g * v;
            }
        }
    }

    // Runs after the last source, when each wet buffer holds the sends of the whole block.
    for (auto& slot : state.slots) {
        if (slot && slot->state && slot->usable) slot->state->process(kAudioBlockFrames, slot->wet, out, 2);
    }
    // Kept behind the effects so that their output is limited too.
    ClampBlock(out, 2 * kAudioBlockFrames, kClampLevel);
    // Deleted sources go at the end of the block, including those whose ring was empty and had
    // nothing to fade.
    for (auto& source : state.sources) {
        if (source && source->deleted) source.reset();
    }
}

}  // namespace

// Holding this lock stalls MixBlock and with it the audio callback, so hold it briefly.
TMutex& AudioLock() { return State().lock; }

void alGenBuffers(int32_t count, uint32_t* ids) {
    GenerateIds(State().buffers, count, ids, [] { return std::make_unique<AudioBuffer>(); });
}

// Takes effect at once, unlike deleting a source: sources hold indices rather than pointers to the
// buffer records.
void alDeleteBuffers(int32_t count, const uint32_t* ids) { DeleteIds(State().buffers, count, ids); }

void alBufferData(uint32_t id, int32_t format, const void* data, int32_t size, int32_t frequency) {
    AudioState& state = State();
    TMutexLocker locker(state.lock);
    AudioBuffer* buffer = Lookup(state.buffers, id);
    if (!buffer) return;
    // Negative values become 0, on which QueueOne takes no samples.
    buffer->frequency = std::max(frequency, 0);
    switch (format) {
    case AL_FORMAT_MONO16: buffer->channels = 1, buffer->sampleWidth = 2; break;
    case AL_FORMAT_STEREO16: buffer->channels = 2, buffer->sampleWidth = 2; break;
    case AL_FORMAT_MONO_FLOAT32: buffer->channels = 1, buffer->sampleWidth = 4; break;
    case AL_FORMAT_STEREO_FLOAT32: buffer->channels = 2, buffer->sampleWidth = 4; break;
    default:
        if (LogLevel >= 0) LogMessage(0, L"wrong channel number %d", format);
        buffer->formatKnown = false;
        buffer->data = data;
        buffer->size = std::max(size, 0);
        return;
    }
    buffer->formatKnown = true;
    // The pointer is kept, not the samples: the caller owns the memory and must keep it until the
    // buffer has been queued. After that the ring has its own copy and the memory can be refilled.
    buffer->data = data;
    buffer->size = std::max(size, 0);
}

void alGenSources(int32_t count, uint32_t* ids) {
    GenerateIds(State().sources, count, ids, [] { return std::make_unique<AudioSource>(); });
}

void alDeleteSources(int32_t count, const uint32_t* ids) {
    TMutexLocker locker(State().lock);
    for (int32_t i = 0; i < count; ++i) {
        // Freeing here would cut the sound off in mid-wave, so the mixer does it after its fade.
        if (AudioSource* source = FindSource(ids[i])) source->deleted = true;
    }
}

void alSourcef(uint32_t id, int32_t code, float value) {
    TMutexLocker locker(State().lock);
    AudioSource* source = FindSource(id);
    // The mixer ramps to the new gain over its next block.
    if (source && code == AL_GAIN) source->gain = value;
}

void alSource3f(uint32_t id, int32_t code, float x, float, float) {
    TMutexLocker locker(State().lock);
    AudioSource* source = FindSource(id);
    // Of the position only x counts, as the pan from -1 (left) to 1 (right).
    if (source && code == AL_POSITION) source->pan = x;
}

void alSource3i(uint32_t id, int32_t code, int32_t value1, int32_t value2, int32_t) {
    TMutexLocker locker(State().lock);
    AudioSource* source = FindSource(id);
    if (!source) return;
    // The two codes order their values differently: here the slot id comes first and the send
    // index second, while the gain code takes the send index first and then the gain in
    // millionths, so 500000 means 0.5.
    if (code == AL_AUXILIARY_SEND_FILTER && value2 >= 0 && value2 < 4) source->sends[value2].slot = value1;
    if (code == AL_AUXILIARY_SEND_GAIN_EXT && value1 >= 0 && value1 < 4)
        source->sends[value1].targetGain = static_cast<float>(value2) / 1000000.0f;
}

void alSourcei(uint32_t id, int32_t code, int32_t) {
    // The end of the stream moves the last frames held in the resampler into the ring; without it
    // the tail of a resampled sound would be missing.
    if (code != AL_STREAM_END_EXT) return;
    PendingConversion work;
    {
        TMutexLocker locker(State().lock);
        AudioSource* source = FindSource(id);
        if (!source || source->channels == 0) return;
        work.stream = source->stream;
        work.channels = source->channels;
        work.sourceRate = source->sourceRate;
        work.flush = true;
    }
    RunConversion(work);
}

void alSourcePlay(uint32_t id) {
    TMutexLocker locker(State().lock);
    AudioSource* source = FindSource(id);
    if (!source) return;
    // Playing a source that already plays must not fade it in again, which would be heard as a
    // dip.
    if (!source->playing) source->fadeInPending = true;
    source->playing = true;
}

void alSourcePause(uint32_t id) {
    TMutexLocker locker(State().lock);
    AudioSource* source = FindSource(id);
    if (!source) return;
    // What is left in the ring stays there, so a later play goes on from that point.
    if (source->playing) source->fadeOutPending = true;
    source->playing = false;
}

// Stopping neither rewinds nor empties anything: queue and ring are kept as in a pause.
void alSourceStop(uint32_t id) { alSourcePause(id); }

void alSourceQueueBuffers(uint32_t id, int32_t count, const uint32_t* buffers) {
    PendingConversion work;
    {
        TMutexLocker locker(State().lock);
        AudioSource* source = FindSource(id);
        if (!source) return;
        for (int32_t i = 0; i < count; ++i) QueueOne(*source, buffers[i], work);
        // Copied after the loop, because the first usable buffer sets the channel count and rate
        // inside QueueOne.
        work.stream = source->stream;
        work.channels = source->channels;
        work.sourceRate = source->sourceRate;
    }
    // Outside the block above, so the audio lock is free again during the conversion.
    if (!work.buffers.empty()) RunConversion(work);
}

void alSourceUnqueueBuffers(uint32_t id, int32_t count, uint32_t* buffers) {
    TMutexLocker locker(State().lock);
    AudioSource* source = FindSource(id);
    if (!source) return;
    if (source->queue.empty()) {
        // A 0 in the first place tells the caller that nothing was queued.
        if (count > 0) buffers[0] = 0;
        return;
    }
    int32_t taken = 0;
    // With fewer ids queued than asked for, the remaining entries of the array are left untouched.
    while (taken < count && !source->queue.empty()) {
        buffers[taken++] = static_cast<uint32_t>(source->queue.front() + 1);
        source->queue.erase(source->queue.begin());
    }
}

void alGetSourcei(uint32_t id, int32_t code, int32_t* value) {
    TMutexLocker locker(State().lock);
    AudioSource* source = FindSource(id);
    if (!source || !value) return;
    switch (code) {
    // Answers 1 or 0, not a count: whether the ring has room for one more buffer of the first
    // one's size. With a span of 19200 in a ring of 192000, it turns to 1 once at most 172800
    // bytes are stored. A source without a ring has both at 0 and gives its queued ids back at
    // once.
    case AL_BUFFERS_PROCESSED: {
        int32_t free = 0;
        if (source->ring.lock) {
            TMutexLocker ringLocker(*source->ring.lock);
            free = source->ring.capacity - source->ring.stored;
        }
        *value = !source->queue.empty() && free >= source->bufferSpan ? 1 : 0;
        break;
    }
    case AL_SOURCE_STATE:
        // A playing source that has run dry reports AL_STOPPED but keeps its playing mark, so
        // newly queued samples are heard without another play call. A paused source reports
        // AL_STOPPED as well.
        if (source->playing)
            *value = RingStored(source->ring) >= 1 ? AL_PLAYING : AL_STOPPED;
        else
            *value = source->queue.empty() ? AL_INITIAL : AL_STOPPED;
        break;
    case AL_BUFFERS_QUEUED: *value = static_cast<int32_t>(source->queue.size()); break;
    case AL_RING_BYTES_EXT: *value = RingStored(source->ring); break;
    default: break;
    }
}

void alListenerf(int32_t code, float value) {
    if (code == AL_GAIN) gMasterGain.store(value, std::memory_order_relaxed);
}

// The listener's place is ignored: panning comes from the source's position alone.
void alListener3f(int32_t, float, float, float) {}
void alListenerfv(int32_t, const float*) {}

float GetMasterGain() { return gMasterGain.load(std::memory_order_relaxed); }

void alGenEffects(int32_t count, uint32_t* ids) {
    GenerateIds(State().effects, count, ids, [] {
        std::unique_ptr<ALeffect> effect;
        soundengine::InitEffectParams(effect, soundengine::AL_EFFECT_NULL);
        return effect;
    });
}

void alDeleteEffects(int32_t count, const uint32_t* ids) { DeleteIds(State().effects, count, ids); }

void alEffecti(uint32_t id, int32_t code, int32_t value) {
    AudioState& state = State();
    TMutexLocker locker(state.lock);
    if (!Lookup(state.effects, id) || code != AL_EFFECT_TYPE) return;
    // Passes the owning table entry rather than the looked-up pointer, because InitEffectParams
    // takes the owner by reference, as it does with the empty one in alGenEffects.
    soundengine::InitEffectParams(state.effects[id - 1], value);
}

void alEffectf(uint32_t id, int32_t code, float value) {
    AudioState& state = State();
    TMutexLocker locker(state.lock);
    // Slots carry a copy of the parameters, so a change is heard only after the effect is attached
    // to its slot again.
    if (ALeffect* effect = Lookup(state.effects, id)) effect->setParamf(code, value);
}

void alEffectfv(uint32_t id, int32_t code, const float* values) {
    AudioState& state = State();
    TMutexLocker locker(state.lock);
    ALeffect* effect = Lookup(state.effects, id);
    if (effect && values) effect->setParamfv(code, values);
}

void alGenAuxiliaryEffectSlots(int32_t count, uint32_t* ids) {
    GenerateIds(State().slots, count, ids, [] {
        SlotPtr slot(new EffectSlot());
        slot->state = soundengine::CreateEffectState(soundengine::AL_EFFECT_NULL);
        slot->usable = slot->state != nullptr;
        return slot;
    });
}

void alDeleteAuxiliaryEffectSlots(int32_t count, const uint32_t* ids) { DeleteIds(State().slots, count, ids); }

void alAuxiliaryEffectSloti(uint32_t id, int32_t code, int32_t effectId) {
    AudioState& state = State();
    TMutexLocker locker(state.lock);
    EffectSlot* slot = Lookup(state.slots, id);
    ALeffect* effect = Lookup(state.effects, static_cast<uint32_t>(effectId));
    if (code != AL_EFFECTSLOT_EFFECT || !slot || !effect) return;
    // With the type unchanged the running state is kept and just gets new parameters at the next
    // block; rebuilding it would lose the sound it still holds.
    if (effect->type == slot->effectType) {
        std::memcpy(slot->params, effect->params, sizeof(slot->params));
        slot->needsUpdate = 1;
        return;
    }
    // The mixer cannot see the slot half-built, since the audio lock is held through the whole
    // exchange.
    DestroySlotState(*slot);
    slot->state = soundengine::CreateEffectState(effect->type);
    std::memcpy(slot->params, effect->params, sizeof(slot->params));
    // A state without its memory is never run: the slot stays silent.
    slot->usable = slot->state != nullptr && slot->state->deviceUpdate();
    slot->effectType = effect->type;
    // Needs the memory set up by deviceUpdate, hence the test of usable.
    if (slot->usable) slot->state->update(*slot);
}

int32_t alGetError() { return 0; }
int32_t alGetEnumValue(const char*) { return 0; }

// Just a non-null token: the real device is opened in OpenAudioOutput, and callers compare the
// handle with null.
void* alcOpenDevice(const char*) { return reinterpret_cast<void*>(1); }

void AudioMixCallback(void*, uint8_t* stream, int len) {
    float block[2 * kAudioBlockFrames];
    const SDL_AudioFormat format = gDeviceFormat;
    const int sampleBytes = SDL_AUDIO_BITSIZE(format) / 8;
    // 2048 bytes for float, 1024 for 16-bit.
    const int blockBytes = 2 * kAudioBlockFrames * sampleBytes;
    if (format != AUDIO_F32SYS && format != AUDIO_S16SYS) {
        // The mixer makes float only; anything else SDL hands out stays silent.
        std::memset(stream, format == AUDIO_U8 ? 0x80 : 0, len);
        return;
    }
    for (int done = 0; done < len; done += blockBytes) {
        MixBlock(block);
        // When the requested length is no multiple of a block, the last one is mixed whole and its
        // surplus is dropped.
        const int bytes = std::min(blockBytes, len - done);
        if (format == AUDIO_F32SYS) {
            std::memcpy(stream + done, block, bytes);
        } else {
            int16_t converted[2 * kAudioBlockFrames];
            for (int i = 0; i < 2 * kAudioBlockFrames; ++i)
                converted[i] = static_cast<int16_t>(std::lrint(block[i] * 32767.0f));
            std::memcpy(stream + done, converted, bytes);
        }
    }
}

// Mixes into a scratch block that is thrown away, so that without a device the rings still drain
// and deleted sources are still freed.
void MixWithoutDevice(uint32_t nowMs) {
    AudioState& state = State();
    int64_t blocks = 0;
    {
        TMutexLocker locker(state.lock);
        if (gDevice.load() != 0) {
            // Makes the clock start afresh once the device is closed, so the time it was open is
            // not mixed again.
            state.silentClockStarted = false;
            return;
        }
        // The first call just sets the starting time; there is no span to mix yet.
        if (!state.silentClockStarted) {
            state.silentClockStarted = true;
            state.silentLastMs = nowMs;
            state.silentFrames = 0;
            return;
        }
        // Unsigned subtraction survives the wrap of the millisecond counter: from 0xFFFFFFF0 to
        // 0x10 gives 32.
        const uint32_t elapsed = nowMs - state.silentLastMs;
        state.silentLastMs = nowMs;
        state.silentFrames += int64_t(elapsed) * kAudioOutputRate / 1000;
        // 10 ms are 480 frames: one block is mixed and 224 frames wait for the next call.
        blocks = state.silentFrames / kAudioBlockFrames;
        state.silentFrames %= kAudioBlockFrames;
    }
    // After a stall the rings hold far less than the missed time: mixing
    // more than they can hold would only spin.
    blocks = std::min<int64_t>(blocks, 2 * kAudioOutputRate / kAudioBlockFrames);
    float block[2 * kAudioBlockFrames];
    // At most 375 blocks, two seconds of sound. MixBlock takes the audio lock itself, block by
    // block.
    for (int64_t i = 0; i < blocks; ++i) MixBlock(block);
}

// Answers the same non-null token on failure too, so the game runs on without sound;
// IsAudioOutputOpen tells the two apart.
void* OpenAudioOutput(void*) {
    if (gDevice.load() != 0) return reinterpret_cast<void*>(1);
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            SDL_Log("Failed to open audio: %s", SDL_GetError());
            return reinterpret_cast<void*>(1);
        }
        gStartedAudioSubsystem = true;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kAudioOutputRate;
    wanted.format = AUDIO_F32LSB;
    wanted.channels = 2;
    wanted.samples = kAudioBlockFrames;
    wanted.callback = &AudioMixCallback;
    SDL_AudioSpec obtained{};
    // Only the sample format may differ from the request. SDL converts rate and channels itself,
    // so the callback can count on 48000 Hz stereo.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FORMAT_CHANGE);
    if (device == 0) {
        SDL_Log("Failed to open audio: %s", SDL_GetError());
        return reinterpret_cast<void*>(1);
    }
    gDeviceFormat = obtained.format;
    if (obtained.format != AUDIO_F32SYS) SDL_Log("We didn't get Float32 audio format.");
    gDevice.store(device);
    // SDL opens devices paused; the callback starts running from here.
    SDL_PauseAudioDevice(device, 0);
    return reinterpret_cast<void*>(1);
}

bool alcMakeContextCurrent(void*) { return true; }

void CloseAudioOutput(void*) {
    // The exchange clears the id in one step, so a second close finds 0 and does not close the
    // device twice.
    SDL_AudioDeviceID device = gDevice.exchange(0);
    // Without the audio lock: closing waits for the callback, which takes it.
    if (device != 0) SDL_CloseAudioDevice(device);
    if (gStartedAudioSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        gStartedAudioSubsystem = false;
    }
}

bool alcCloseDevice(void*) { return true; }

bool IsAudioOutputOpen() { return gDevice.load() != 0; }

// The pointer leaves the lock's protection and is good until the slot is deleted.
EffectSlot* GetEffectSlotForTest(uint32_t id) {
    TMutexLocker locker(State().lock);
    return Lookup(State().slots, id);
}

int GetSourceCountForTest() {
    TMutexLocker locker(State().lock);
    int count = 0;
    // Sources marked deleted count until MixBlock has freed them.
    for (auto& source : State().sources) count += source ? 1 : 0;
    return count;
}

void ResetAudioObjectsForTest() {
    AudioState& state = State();
    TMutexLocker locker(state.lock);
    // Emptying the tables also makes ids start from 1 again.
    state.buffers.clear();
    state.sources.clear();
    state.effects.clear();
    state.slots.clear();
    // The silent mixing counts from the next test's own clock.
    state.silentClockStarted = false;
    state.silentFrames = 0;
    gMasterGain.store(1.0f);
}
