// Ring modulator: the high-passed input times a unipolar wave.
#include <algorithm>
#include <cmath>
#include <new>

#include "audio/effects/BiquadFilter.h"
#include "audio/effects/EffectParams.h"
#include "audio/output/AudioOutput.h"

namespace soundengine {

namespace {

constexpr FloatParamRange kModulatorParams[] = {
    {0x0001, 0, 0.0f, 8000.0f, 440.0f},   // frequency (Hz)
    {0x0002, 1, 0.0f, 24000.0f, 800.0f},  // high-pass cutoff (Hz)
};
// The waveform is an integer, so it stays out of the float table and has word 2 to itself.
constexpr int32_t kWaveformCode = 0x0003;

constexpr uint32_t kChunk = 256;
// The phase is an integer fraction of a cycle: 2^24 steps make one turn, and the mask wraps it
// without a branch.
constexpr uint32_t kPhaseBits = 24;
constexpr uint32_t kPhaseOne = 1u << kPhaseBits;
constexpr uint32_t kPhaseMask = kPhaseOne - 1;

}  // namespace

// Index 0 gives 0.5; the wave falls to 0 at a quarter turn and peaks at 1 at three quarters.
float RingModulateSinusoid(uint32_t index) {
    return std::sin(static_cast<float>(index) * (6.2831855f / static_cast<float>(kPhaseOne)) - 3.1415927f) * 0.5f +
           0.5f;
}
float RingModulateSawtooth(uint32_t index) { return static_cast<float>(index) / static_cast<float>(kPhaseOne); }
// The top phase bit is 0 in the first half of the cycle and 1 in the second.
float RingModulateSquare(uint32_t index) { return static_cast<float>((index >> (kPhaseBits - 1)) & 1); }

class ALmodulator : public ALfloatParamEffect {
public:
    ALmodulator() : ALfloatParamEffect(kModulatorParams) { SetParamInt(params, 2, 0); }
    // The frequency and the cutoff also come as integers, tested against
    // their float ranges.
    void setParami(int32_t code, int32_t value) override {
        if (code == kWaveformCode) {
            // Values other than 0, 1 and 2 leave the stored waveform as it was.
            if (value >= 0 && value <= 2) SetParamInt(params, 2, value);
        } else {
            setParamf(code, static_cast<float>(value));
        }
    }
    void setParamiv(int32_t code, const int32_t* values) override {
        if (values) setParami(code, values[0]);
    }
    // Float parameters are truncated toward zero, so 440.7 reads as 440. An unknown code leaves
    // the target untouched.
    void getParami(int32_t code, int32_t* value) override {
        if (!value) return;
        if (code == kWaveformCode) {
            *value = ParamInt(params, 2);
        } else if (const FloatParamRange* range = Find(code)) {
            *value = static_cast<int32_t>(ParamFloat(params, range->index));
        }
    }
    void getParamiv(int32_t code, int32_t* values) override { getParami(code, values); }
};

class ALmodulatorState : public ALeffectState {
public:
    bool deviceUpdate() override { return true; }

    void update(const EffectSlot& slot) override {
        const int32_t waveform = ParamInt(slot.params, 2);
        if (waveform >= 0 && waveform <= 2) fWaveform = waveform;
        // One hertz is 2^24 / 48000, about 349.525 steps per sample, so 440 Hz gives 153791.
        fStep = static_cast<uint32_t>(std::nearbyint(ParamFloat(slot.params, 0) * (kPhaseOne / 48000.0f)));
        // At 0 Hz the step would be 0 and the phase would stand still; with 1, a cycle lasts about
        // 350 seconds.
        if (fStep == 0) fStep = 1;
        const float cw = std::cos(6.2831855f * ParamFloat(slot.params, 1) / 48000.0f);
        // One-pole high-pass: b0 and b1 cancel on a constant input. The default 800 Hz gives a of
        // about 0.90.
        const float a = (2.0f - cw) - std::sqrt((2.0f - cw) * (2.0f - cw) - 1.0f);
        fHighPass.b0 = a;
        fHighPass.b1 = -a;
        fHighPass.b2 = 0.0f;
        fHighPass.a1 = -a;
        fHighPass.a2 = 0.0f;
        fGains = ComputeAmbientGains(slot.gain);
    }

    void process(uint32_t count, const float* input, float* output, uint32_t channels) override {
        float (*wave)(uint32_t) = fWaveform == 1   ? &RingModulateSawtooth
                                  : fWaveform == 2 ? &RingModulateSquare
                                                   : &RingModulateSinusoid;
        float out[kChunk];
        for (uint32_t start = 0; start < count; start += kChunk) {
            const uint32_t n = std::min(kChunk, count - start);
            for (uint32_t i = 0; i < n; ++i) {
                const float s = BiquadStep(fHighPass, input[start + i]);
                // The phase advances before it is used and persists across chunks and calls, so
                // the wave continues without a jump at block borders.
                fIndex = (fIndex + fStep) & kPhaseMask;
                out[i] = s * wave(fIndex);
            }
            MixStereo(fGains, out, n, output + static_cast<size_t>(start) * channels, channels);
        }
    }

private:
    int32_t fWaveform = 0;
    uint32_t fIndex = 0;
    uint32_t fStep = 1;
    BiquadFilter fHighPass{};
    StereoGains fGains{0, 0};
};

void RegisterModulatorEffect() { RegisterEffect<ALmodulator, ALmodulatorState>(AL_EFFECT_RING_MODULATOR); }

}  // namespace soundengine
