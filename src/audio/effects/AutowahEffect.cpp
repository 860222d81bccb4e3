// Auto-wah: a resonant low-pass whose cutoff follows the input's envelope.
#include <algorithm>
#include <cmath>
#include <new>

#include "audio/effects/BiquadFilter.h"
#include "audio/effects/EffectParams.h"
#include "audio/output/AudioOutput.h"

namespace soundengine {

namespace {

// The second number is the record word that update reads back, so peak gain sits in word 2 and
// resonance in word 3 although their codes run the other way.
constexpr FloatParamRange kAutowahParams[] = {
    {0x0001, 0, 0.0001f, 1.0f, 0.06f},        // attack time (s)
    {0x0002, 1, 0.0001f, 1.0f, 0.06f},        // release time (s)
    {0x0004, 2, 0.00003f, 31621.0f, 11.22f},  // peak gain
    {0x0003, 3, 2.0f, 1000.0f, 1000.0f},      // resonance
};

constexpr uint32_t kChunk = 256;
constexpr float kFloor = 0.00001f;

}  // namespace

class ALautowah : public ALfloatParamEffect {
public:
    ALautowah() : ALfloatParamEffect(kAutowahParams) {}
};

class ALautowahState : public ALeffectState {
public:
    bool deviceUpdate() override {
        // update divides by this rate, which starts at 0, so deviceUpdate has to run first.
        fRate = 48000.0f;
        return true;
    }

    void update(const EffectSlot& slot) override {
        // Per-sample factors between 0.00001 and 1: at 0.06 s the exponent is 1/2880, so attack
        // multiplies by about 1.004 and climbs that whole span in 2880 samples, while release
        // falls back at about 0.996.
        fAttackRate = std::pow(100000.0f, 1.0f / (fRate * ParamFloat(slot.params, 0)));
        fReleaseRate = std::pow(kFloor, 1.0f / (fRate * ParamFloat(slot.params, 1)));
        fPeakGain = ParamFloat(slot.params, 2);
        fResonance = ParamFloat(slot.params, 3);
        fGains = ComputeAmbientGains(slot.gain);
    }

    void process(uint32_t count, const float* input, float* output, uint32_t channels) override {
        float out[kChunk];
        for (uint32_t start = 0; start < count; start += kChunk) {
            const uint32_t n = std::min(kChunk, count - start);
            for (uint32_t i = 0; i < n; ++i) {
                const float x = input[start + i];
                const float a = std::fabs(x);
                // The limit at a on both branches stops the envelope from overshooting the input
                // level.
                if (a > fEnvelope)
                    fEnvelope = std::min(fEnvelope * fAttackRate, a);
                else if (a < fEnvelope)
                    fEnvelope = std::max(fEnvelope * fReleaseRate, a);
                // The attack multiplies, so an envelope that reached 0 could never rise again.
                fEnvelope = std::max(fEnvelope, kFloor);
                // With peak gain 11.22, an envelope of 1 gives 20 + 19980 / 11.22, about 1801 Hz;
                // the cap holds the cutoff at 20000 Hz, below half the sample rate.
                const float cutoff = Lerp(20.0f, 20000.0f, std::min(fEnvelope / fPeakGain, 1.0f));
                const float w0 = 6.2831855f * cutoff / 48000.0f;
                const float alpha = std::sin(w0) / (2.0f * fResonance * 0.1f);
                const float cw = std::cos(w0);
                const float norm = 1.0f / (1.0f + alpha);
                // The coefficients are recomputed for each sample and already divided by 1 +
                // alpha, as BiquadStep expects; the filter history carries on across the change.
                fFilter.b0 = fFilter.b2 = (1.0f - cw) / 2.0f * norm;
                fFilter.b1 = (1.0f - cw) * norm;
                fFilter.a1 = -2.0f * cw * norm;
                fFilter.a2 = (1.0f - alpha) * norm;
                out[i] = BiquadStep(fFilter, x);
            }
            MixStereo(fGains, out, n, output + static_cast<size_t>(start) * channels, channels);
        }
    }

private:
    float fAttackRate = 1.0f;
    float fReleaseRate = 1.0f;
    float fResonance = 2.0f;
    float fPeakGain = 1.0f;
    float fEnvelope = 1.0f;
    float fRate = 0.0f;
    BiquadFilter fFilter{};
    StereoGains fGains{0, 0};
};

void RegisterAutowahEffect() { RegisterEffect<ALautowah, ALautowahState>(AL_EFFECT_AUTOWAH); }

}  // namespace soundengine
