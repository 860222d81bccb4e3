#pragma once
// The leaves of the sound graph: a sound file (shared through the sound
// file cache, decoded by each bus on its own) and a script generator. Both
// render through one pipeline: linear resampling by rate and pitch, the two
// filter shelves, the four-band equaliser and the stereo layout.
#include <functional>
#include <memory>

#include "audio/effects/BiquadFilter.h"
#include "audio/soundengine/AudioBus.h"

class TMemoryFile;

namespace soundengine {

class AudioDataSource;

// The rendering pipeline shared by the leaf kinds.
class SampleBus : public AudioBus {
public:
    explicit SampleBus(uint32_t kind) : AudioBus(kind) {}
    int Render(float* out, int count) override;
    void RefreshValues() override {}

    // Filter groups, two records (one per channel) each.
    enum { kLowPassShelf = 0, kHighPassShelf = 2, kLowBand = 4, kMidBand1 = 6, kMidBand2 = 8, kHighBand = 10 };
    BiquadFilter filters[12];
    int32_t filterMask = 0;
    // Input frames taken over from the previous chunk (in carry), and input
    // frames the previous chunk stepped past without reading.
    int carriedFrames = 0;
    int skipFrames = 0;
    float carry[4] = {};

protected:
    virtual bool HasInput() const = 0;
    virtual int InputChannels() const = 0;
    virtual bool RendersMono() const { return false; }
    // count interleaved values of the input; answers how many were read.
    virtual int ReadInput(float* out, int count) = 0;

private:
    void FilterChannel(int channel, const float* in, int frames, float* out);
};

class AudioSourceBus : public SampleBus {
public:
    AudioSourceBus() : SampleBus(kBusSound) {}
    ~AudioSourceBus() override;

    void WriteJson(rapidjson::Value& object, std::vector<TLinkKey>& linked, JsonAllocator& allocator) override;
    void ReadJson(const rapidjson::Value& value, const TObjectList& linked, TQuillmoran* dataSet) override;
    AudioBus* Instantiate() override;
    void Seek(double seconds) override;
    std::string GetInfoText() override;

    // 16-bit samples as bytes, looping as ReadSamples does; bytes read.
    int ReadRaw(uint8_t* bytes, int count);
    // count float values interleaved as the file's channels; the rest of
    // out up to count is zeroed. Answers the values read, 0 on an error.
    int ReadSamples(float* out, int count);
    // Plays another file: src, file and decoder as when read.
    void SetSource(const std::string& path);

    AudioDataSource* decoder = nullptr;
    TMemoryFile* file = nullptr;
    std::string src;
    // Set for the sound manager's plain sounds: a mono file renders mono.
    bool directMono = false;

protected:
    bool HasInput() const override { return decoder != nullptr; }
    int InputChannels() const override;
    bool RendersMono() const override;
    int ReadInput(float* out, int count) override { return ReadSamples(out, count); }

private:
    // Acquires the file of src and opens a decoder on it; false (logged
    // when asked) when either fails.
    void OpenSource(bool logFailures);
    void CloseSource();
    // Bytes of 16-bit samples with the looping rules; negative on an error.
    int ReadLooping(uint8_t* bytes, int want);
};

// The script side of a generator: the engine's scripts register the
// function that calls a global script function by name and returns its
// audio source; FillBuffer writes count floats into the buffer.
class GeneratorSource {
public:
    virtual ~GeneratorSource() = default;
    virtual void FillBuffer(float* buffer, int count) = 0;
};
using GeneratorSourceFactory = std::function<std::shared_ptr<GeneratorSource>(const std::string& function)>;
void SetGeneratorSourceFactory(GeneratorSourceFactory factory);

class GeneratorBus : public SampleBus {
public:
    static constexpr int kBufferValues = 2050;

    GeneratorBus() : SampleBus(kBusGenerator) {}

    void WriteJson(rapidjson::Value& object, std::vector<TLinkKey>& linked, JsonAllocator& allocator) override;
    void ReadJson(const rapidjson::Value& value, const TObjectList& linked, TQuillmoran* dataSet) override;
    AudioBus* Instantiate() override;
    bool ContainsGenerator() override { return true; }

    int FillFromScript(float* out, int count);

    std::shared_ptr<GeneratorSource> source;
    float buffer[kBufferValues] = {};
    std::string src;

protected:
    bool HasInput() const override { return source != nullptr; }
    int InputChannels() const override { return 2; }
    int ReadInput(float* out, int count) override { return FillFromScript(out, count); }

private:
    void ResolveSource();
};

}  // namespace soundengine
