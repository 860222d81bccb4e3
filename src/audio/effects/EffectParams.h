#pragma once
// Parameter objects whose float parameters are a table of codes, record
// slots and ranges, and the registration of the built-in effect types.
#include <cstdint>
#include <span>

#include "audio/effects/EffectFramework.h"

namespace soundengine {

// One float parameter: its code, its word in the record, its range (both
// bounds included) and its default.
struct FloatParamRange {
    int32_t code;
    int index;
    float low;
    float high;
    float defaultValue;
};

// Float parameters by table; the integer operations do nothing unless a
// subclass adds them. The vector forms act on the first element.
class ALfloatParamEffect : public ALnull {
public:
    explicit ALfloatParamEffect(std::span<const FloatParamRange> ranges) : fRanges(ranges) {
        for (const FloatParamRange& range : fRanges) SetParamFloat(params, range.index, range.defaultValue);
    }
    void setParamf(int32_t code, float value) override {
        if (const FloatParamRange* range = Find(code))
            StoreFloatParam(params, range->index, value, range->low, range->high);
    }
    void setParamfv(int32_t code, const float* values) override {
        if (values) setParamf(code, values[0]);
    }
    void getParamf(int32_t code, float* value) override {
        if (const FloatParamRange* range = Find(code); range && value) *value = ParamFloat(params, range->index);
    }
    void getParamfv(int32_t code, float* values) override { getParamf(code, values); }

protected:
    const FloatParamRange* Find(int32_t code) const {
        for (const FloatParamRange& range : fRanges)
            if (range.code == code) return &range;
        return nullptr;
    }

private:
    std::span<const FloatParamRange> fRanges;
};

// Adds samples into both channels of the interleaved output with one gain
// each (the output step of the states).
inline void MixStereo(const StereoGains& gains, const float* samples, uint32_t count, float* output,
                      uint32_t channels) {
    MixIntoChannel(gains.left, samples, count, output, channels, 0);
    MixIntoChannel(gains.right, samples, count, output, channels, 1);
}

// Registers every built-in effect type (idempotent); the audio output calls
// it before its first effect is made.
void RegisterStandardEffects();

// One registration per effect family, called by RegisterStandardEffects.
void RegisterEchoEffect();
void RegisterChorusEffects();
void RegisterDistortionEffect();
void RegisterEqualizerEffect();
void RegisterModulatorEffect();
void RegisterAutowahEffect();
void RegisterCompressorEffect();
void RegisterReverbEffects();

// The floats of a reverb state's line block (0 for any other state).
uint32_t ReverbBlockSizeForTest(ALeffectState* state);

// The ring modulator's waves over a 24-bit phase index, unipolar (0 to 1).
float RingModulateSinusoid(uint32_t index);
float RingModulateSawtooth(uint32_t index);
float RingModulateSquare(uint32_t index);

}  // namespace soundengine
