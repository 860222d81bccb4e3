/*
 * Turns decoded sound files and script-generated samples into blocks for the sound graph. A render
 * pulls input values, resamples them by linear interpolation, filters each channel, and lays the
 * result out as interleaved stereo or as one value per frame. The fraction, carried frames and
 * frames to skip that are kept on the bus join one block to the next, while the graph work buffers
 * are only scratch space. A sound-file bus holds a cached file and a decoder over its bytes; a
 * generator bus holds a source made by a registered factory. Instantiating either one opens or
 * resolves the source again for the copy.
 */
#include "audio/soundengine/AudioSourceBus.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/soundengine/SoundFileCache.h"
#include "audio/sources/AudioDataSource.h"
#include "base/Log.h"
#include "base/Utf8.h"
#include "data/files/MemoryFile.h"

namespace soundengine {

namespace {

// Positions between input frames in 32.32 fixed point: a coarser fraction
// rounds the step enough to play 48 kHz files audibly off rate over a long
// sound (12 bits were 52 ppm slow).
constexpr int kFractionBits = 32;
constexpr int64_t kFixedOne = int64_t(1) << kFractionBits;
// Most input frames stepped through in one chunk. Render reads one more for interpolation, so a
// stereo chunk puts up to 2050 values into the first work buffer, before the zero padding.
constexpr int kMaxSourceFrames = 1024;
constexpr float kShelfFrequency = 500.0f / 44100.0f;
constexpr const char kQulPath[] = "qulpath:";
// Must stay equal to the length of kQulPath, since ReadJson erases this many characters.
constexpr size_t kQulPathLength = 8;

float SlopeTerm(float g) { return std::sqrt((1.0f / g + g) * 0.33333337f + 2.0f); }

// pos is the fraction within the current input frame and must start below kFixedOne. Whole frames
// in pos move the input pointer and the rest stays as the fraction: from 0 with a step of 1.5, the
// outputs lie at 0, 1.5 and 3.0. Even at fraction 0 the frame after the current one is read, so it
// must exist.
void ResampleLinear(const float* in, int64_t pos, int64_t step, float* out, int count) {
    constexpr float kUnit = 1.0f / float(kFixedOne);
    for (int i = 0; i < count; ++i) {
        out[i] = in[0] + (in[1] - in[0]) * float(pos) * kUnit;
        pos += step;
        in += pos >> kFractionBits;
        pos &= kFixedOne - 1;
    }
}

// Allocated once and never deleted, so the factory stays usable while other static objects are
// destroyed at exit.
GeneratorSourceFactory& GeneratorFactory() {
    static GeneratorSourceFactory* factory = new GeneratorSourceFactory;
    return *factory;
}

}  // namespace

// ---- the shared pipeline

void SampleBus::FilterChannel(int c, const float* in, int frames, float* out) {
    // Each filter is picked as base plus c, so the two channels keep separate histories. Render
    // passes work buffer C as the input, so C may be overwritten only once the shelves have left
    // their result in B.
    float* bufferB = GraphWorkBuffer(1);
    float* bufferC = GraphWorkBuffer(2);
    const float* result = RunPassShelves(&filters[kLowPassShelf + c], &filters[kHighPassShelf + c], effectiveLpf,
                                         effectiveHpf, kShelfFrequency, bufferB, in, frames, &filterMask);

    // Indices follow EqBlock: 0 to 2 and 3 to 5 are the mid bands, 6 and 7 the low band, 8 and 9
    // the high band. Coefficients are set up for every band, but one whose gain is exactly 1 is
    // left out of the sample loop.
    const float* v = eq.values;
    BiquadFilter* bands[4];
    int active = 0;
    const float lowGain = std::sqrt(v[6]);
    SetupBiquad(&filters[kLowBand + c], kBiquadLowShelf, lowGain, v[7] / 44100.0f, SlopeTerm(lowGain));
    if (v[6] != 1.0f) bands[active++] = &filters[kLowBand + c];
    for (int band = 0; band < 2; ++band) {
        const float bandGain = v[band * 3];
        const float w = float(2.0 * M_PI) * v[band * 3 + 1] / 44100.0f;
        const float term = 2.0f * std::sinh(std::log(2.0f) / 2.0f * v[band * 3 + 2] * w / std::sin(w));
        BiquadFilter& filter = filters[(band == 0 ? kMidBand1 : kMidBand2) + c];
        SetupBiquad(&filter, kBiquadPeaking, bandGain, v[band * 3 + 1] / 44100.0f, term);
        if (bandGain != 1.0f) bands[active++] = &filter;
    }
    const float highGain = std::sqrt(v[8]);
    SetupBiquad(&filters[kHighBand + c], kBiquadHighShelf, highGain, v[9] / 44100.0f, SlopeTerm(highGain));
    if (v[8] != 1.0f) bands[active++] = &filters[kHighBand + c];
    if (active > 0) {
        // The target is whichever scratch buffer does not hold the current result. The active
        // bands run in series on each sample, in the order low, mid 1, mid 2, high.
        float* target = result == bufferB ? bufferC : bufferB;
        for (int i = 0; i < frames; ++i) {
            float x = result[i];
            for (int b = 0; b < active; ++b) x = BiquadStep(*bands[b], x);
            target[i] = x;
        }
        result = target;
    }
    std::memcpy(out, result, sizeof(float) * size_t(frames));
}

// count is in values, two per output frame, even for a mono render, which then returns only one
// value per frame: 512 asked for gives 256. At most kGraphBlockValues are handled per call.
int SampleBus::Render(float* out, int count) {
    if (!HasInput()) return 0;
    if (count == 1) {
        out[0] = 0.0f;
        return 1;
    }
    count = std::min(count, kGraphBlockValues);
    UpdateParams();
    if (pitchFactor < 0.01f) pitchFactor = 0.01f;
    const double rate = double(sampleRate) * double(pitchFactor) / double(kGraphSampleRate);
    // Input frames advanced per output frame, in fixed point: a source at half the graph rate with
    // pitch factor 1 gives 0.5. The lower bound of 1 keeps the divisions by step valid, and the
    // upper bound limits the advance to 255 frames.
    const int64_t step = rate > 255.0 ? 255 * kFixedOne : std::max<int64_t>(1, std::llround(rate * double(kFixedOne)));
    const int channels = InputChannels();
    const bool mono = RendersMono();
    const int frames = count / 2;
    float* bufferA = GraphWorkBuffer(0);
    float* bufferB = GraphWorkBuffer(1);
    float* bufferC = GraphWorkBuffer(2);
    // A channel's filtered block before it is laid out; B and C are busy
    // inside the filters.
    static float channelOut[kMaxSourceFrames];

    int64_t pos = resampleFraction;
    int produced = 0;
    while (produced < frames) {
        const int want = frames - produced;
        // Rounded up so that the input covers the outputs still wanted, within the chunk limit.
        const int srcFrames = std::min<int>(kMaxSourceFrames, int((step * want + kFixedOne - 1) >> kFractionBits));
        // Counts the outputs whose position lies before srcFrames. With 1024 frames, a step of 1.5
        // and pos 0 that is 683, the last at 1023. As pos is below one frame, the count is at
        // least 1 and the loop advances. It can be less than want: a step of 0.5, pos 0.5 and two
        // wanted outputs give one here and one in the next pass.
        const int outFrames = std::min<int>(want, int((int64_t(srcFrames) * kFixedOne + step - 1 - pos) / step));
        // Input frames the last chunk stepped over without reading them (a
        // step of several frames) are read and dropped first.
        while (skipFrames > 0) {
            const int drop = std::min(skipFrames, kMaxSourceFrames);
            if (ReadInput(bufferA, drop * channels) < drop * channels) break;
            skipFrames -= drop;
        }
        skipFrames = 0;
        // The chunk holds srcFrames + 1 frames: the interpolation of the last
        // output frame reads the frame after its own.
        const int carried = carriedFrames;
        std::memcpy(bufferA, carry, sizeof(float) * size_t(carried * channels));
        const int wanted = (srcFrames + 1 - carried) * channels;
        const int n = carried * channels + (wanted > 0 ? ReadInput(bufferA + carried * channels, wanted) : 0);
        // The interpolation may look one frame past what was read.
        std::fill(bufferA + n, bufferA + std::min(n + 4, kGraphWorkValues), 0.0f);
        // Fewer values than the full chunk, carried ones included, mean that the input ran out.
        const bool ended = n < (srcFrames + 1) * channels;

        for (int c = 0; c < channels; ++c) {
            const float* input = bufferA;
            if (channels == 2) {
                // Copies one frame beyond the data, which is the zeroed padding, so the last real
                // frame fades towards silence instead of towards stale samples.
                for (int i = 0; i < n / 2 + 1; ++i) bufferB[i] = bufferA[2 * i + c];
                input = bufferB;
            }
            // Both channels start from the same pos, which is why it is advanced only after the
            // channel loop.
            ResampleLinear(input, pos, step, bufferC, outFrames);
            FilterChannel(c, bufferC, outFrames, channelOut);
            if (channels == 2) {
                for (int i = 0; i < outFrames; ++i) out[2 * (produced + i) + c] = channelOut[i];
            } else if (mono) {
                std::memcpy(out + produced, channelOut, sizeof(float) * size_t(outFrames));
            } else {
                for (int i = 0; i < outFrames; ++i) {
                    out[2 * (produced + i)] = channelOut[i];
                    out[2 * (produced + i) + 1] = channelOut[i];
                }
            }
        }
        if (ended) {
            // A short answer tells the caller the data has ended: the frames
            // that still interpolate from an input frame read, in the
            // values of the layout (one per frame when mono, else two).
            const int64_t inputFrames = n / channels;
            // With 4 input frames, pos 0 and a step of 1.5, three outputs remain, at 0, 1.5 and 3.
            // The clamp covers an input that ended before pos and a chunk with fewer outputs than
            // the data would allow.
            const int64_t valid = std::clamp<int64_t>((inputFrames * kFixedOne - pos + step - 1) / step, 0, outFrames);
            const int total = produced + int(valid);
            return std::min(count, mono ? total : 2 * total);
        }
        produced += outFrames;
        // The next chunk starts at the first frame not yet stepped past: 0 to
        // 2 frames of this one come along, or frames still to be skipped.
        const int consumed = int((pos + step * outFrames) >> kFractionBits);
        // The chunk was full, so n / channels is srcFrames + 1. For 1024 frames and a step of 3,
        // 342 outputs consume 1026 of the 1025 frames read, so left is -1 and one frame is skipped
        // next time. A step of 0.5 with three outputs from pos 0 consumes 1 of 3 and carries 2.
        const int left = n / channels - consumed;
        carriedFrames = std::clamp(left, 0, 2);
        skipFrames = std::max(0, -left);
        std::memcpy(carry, bufferA + n - carriedFrames * channels, sizeof(float) * size_t(carriedFrames * channels));
        pos = (pos + step * outFrames) & (kFixedOne - 1);
    }
    // Kept so that the next call continues at the same point between two input frames.
    resampleFraction = pos;
    return mono ? produced : 2 * produced;
}

// ---- sound files

AudioSourceBus::~AudioSourceBus() { CloseSource(); }

// The decoder was created over the file's buffer, so it is deleted before the file goes back to
// the cache. Calling this with nothing open is harmless.
void AudioSourceBus::CloseSource() {
    delete decoder;
    decoder = nullptr;
    if (file) SoundFileCache::Get().Release(file);
    file = nullptr;
}

// An empty path just leaves the bus closed. A file that cannot be decoded stays acquired until the
// next close, and sampleRate changes only when a usable decoder exists. The channel-count message
// ignores logFailures.
void AudioSourceBus::OpenSource(bool logFailures) {
    CloseSource();
    if (src.empty()) return;
    file = SoundFileCache::Get().Acquire(src);
    if (file) {
        decoder = CreateAudioDataSource(file->GetBuffer(), file->GetSize());
    } else if (logFailures && LogLevel >= 0) {
        LogMessageUTF8Arg(0, L"File not loaded '%s'", src.c_str());
    }
    if (decoder && (decoder->channels < 1 || decoder->channels > 2)) {
        // The work buffers hold two channels at most.
        if (LogLevel >= 0) {
            LogMessageUTF8ArgInt(0, L"Cannot play '%s': %u channels are not supported", src.c_str(),
                                 unsigned(decoder->channels));
        }
        delete decoder;
        decoder = nullptr;
    }
    if (decoder) {
        sampleRate = decoder->sampleRate;
    } else if (logFailures && LogLevel >= 0) {
        LogMessageUTF8Arg(0, L"Failed to decode '%s'", src.c_str());
    }
}

// Failures to load or decode are not logged here; Instantiate opens the same path with logging on.
void AudioSourceBus::SetSource(const std::string& path) {
    src = path;
    OpenSource(false);
}

void AudioSourceBus::ReadJson(const rapidjson::Value& value, const TObjectList& linked, TQuillmoran* dataSet) {
    AudioBus::ReadJson(value, linked, dataSet);
    auto it = value.FindMember("src");
    if (it == value.MemberEnd() || !it->value.IsString()) {
        src.clear();
        CloseSource();
        return;
    }
    std::string path(it->value.GetString(), it->value.GetStringLength());
    // Only a leading prefix is removed, and WriteJson puts it back, so src holds the bare path in
    // memory.
    if (path.find(kQulPath) == 0) path.erase(0, kQulPathLength);
    SetSource(path);
}

void AudioSourceBus::WriteJson(rapidjson::Value& object, std::vector<TLinkKey>& linked, JsonAllocator& allocator) {
    object.AddMember("type", "sound", allocator);
    const std::string stored = src.empty() ? std::string() : kQulPath + src;
    object.AddMember("src", rapidjson::Value(stored.c_str(), rapidjson::SizeType(stored.size()), allocator), allocator);
    AudioBus::WriteJson(object, linked, allocator);
}

// The copy acquires the file and creates a decoder of its own, so its read position is independent
// of this bus.
AudioBus* AudioSourceBus::Instantiate() {
    auto* copy = new AudioSourceBus;
    copy->src = src;
    copy->OpenSource(true);
    copy->directMono = directMono;
    copy->CopyFrom(*this);
    return copy;
}

void AudioSourceBus::Seek(double seconds) {
    if (decoder) decoder->SeekMs(int64_t(seconds * 1000.0));
}

std::string AudioSourceBus::GetInfoText() { return decoder ? decoder->GetInfo() : std::string(); }

// Two without a decoder, so the count is never zero where Render divides by it.
int AudioSourceBus::InputChannels() const { return decoder ? decoder->channels : 2; }

bool AudioSourceBus::RendersMono() const { return directMono && decoder && decoder->channels == 1; }

// Needs a decoder. Returns the bytes gathered, or the decoder's negative code, in which case bytes
// already gathered by this call are not reported. With looping on, loops limits the rewinds and 0
// means no limit: counting from 0, loops = 2 rewinds twice and so plays the data three times.
int AudioSourceBus::ReadLooping(uint8_t* bytes, int want) {
    int got = 0;
    bool emptyRewind = false;
    while (got < want) {
        const int n = decoder->Read(bytes + got, want - got);
        if (n < 0) {
            if (LogLevel >= 0) {
                LogMessage(0, L"got error %x while decoding %s", unsigned(n), WStringFromUTF8(src.c_str()).c_str());
            }
            return n;
        }
        if (n > 0) {
            got += n;
            emptyRewind = false;
            if (n < want - got && looping && (loops == 0 || loopCount < loops)) {
                decoder->SeekMs(0);
                ++loopCount;
            }
            continue;
        }
        if (emptyRewind || !looping) break;
        if (loops != 0 && loopCount >= loops) break;
        decoder->SeekMs(0);
        ++loopCount;
        // An empty file must not loop for ever.
        emptyRewind = true;
    }
    return got;
}

int AudioSourceBus::ReadRaw(uint8_t* bytes, int count) {
    if (!decoder) return 0;
    return std::max(0, ReadLooping(bytes, count));
}

// Counts are 16-bit values, hence two bytes each. The static buffer is shared by every bus, so
// calls must not overlap.
int AudioSourceBus::ReadSamples(float* out, int count) {
    if (!decoder) return 0;
    static int16_t samples[kGraphWorkValues];
    count = std::min(count, kGraphWorkValues);
    const int got = ReadLooping(reinterpret_cast<uint8_t*>(samples), 2 * count);
    if (got < 0) return 0;
    const int values = got / 2;
    // Close to 1/32767: a sample of 32767 lands just under 1.0, and -32768 slightly beyond -1.0.
    constexpr float kScale = 32769.0f / 1073741824.0f;
    for (int i = 0; i < values; ++i) out[i] = float(samples[i]) * kScale;
    std::fill(out + values, out + count, 0.0f);
    return values;
}

// ---- script generators

void SetGeneratorSourceFactory(GeneratorSourceFactory factory) { GeneratorFactory() = std::move(factory); }

// Without a factory, or when it returns null, the previous source is kept.
void GeneratorBus::ResolveSource() {
    const GeneratorSourceFactory& factory = GeneratorFactory();
    if (!factory) return;
    if (std::shared_ptr<GeneratorSource> made = factory(src)) source = std::move(made);
}

void GeneratorBus::ReadJson(const rapidjson::Value& value, const TObjectList& linked, TQuillmoran* dataSet) {
    AudioBus::ReadJson(value, linked, dataSet);
    auto it = value.FindMember("src");
    if (it == value.MemberEnd() || !it->value.IsString()) {
        src.clear();
        return;
    }
    // Generators produce at the graph rate, so Render's step depends on the pitch factor alone.
    sampleRate = kGraphSampleRate;
    src.assign(it->value.GetString(), it->value.GetStringLength());
    ResolveSource();
}

void GeneratorBus::WriteJson(rapidjson::Value& object, std::vector<TLinkKey>& linked, JsonAllocator& allocator) {
    object.AddMember("type", "gen", allocator);
    object.AddMember("src", rapidjson::Value(src.c_str(), rapidjson::SizeType(src.size()), allocator), allocator);
    AudioBus::WriteJson(object, linked, allocator);
}

AudioBus* GeneratorBus::Instantiate() {
    auto* copy = new GeneratorBus;
    copy->src = src;
    copy->sampleRate = sampleRate;
    copy->ResolveSource();
    copy->CopyFrom(*this);
    return copy;
}

// May return less than count, since one call fills at most kBufferValues.
int GeneratorBus::FillFromScript(float* out, int count) {
    if (!source || count <= 0) return 0;
    count = std::min(count, kBufferValues);
    // The script side traps its own runtime errors; the block is made of
    // whatever the buffer holds then.
    source->FillBuffer(buffer, count);
    std::memcpy(out, buffer, sizeof(float) * size_t(count));
    return count;
}

// The type check has to come before the cast, as only a sound bus has a decoder to ask. On false,
// both outputs are left untouched.
bool SourceBusPlayback(const AudioBus& bus, int64_t& positionMs, int64_t& durationMs) {
    if (bus.type != kBusSound) return false;
    AudioDataSource* decoder = static_cast<const AudioSourceBus&>(bus).decoder;
    if (!decoder) return false;
    positionMs = decoder->GetPositionMs();
    durationMs = decoder->GetDurationMs();
    return true;
}

}  // namespace soundengine
