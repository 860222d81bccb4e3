// Distortion: four-times oversampled waveshaping between a low-pass and a
// band-pass filter.
#include <algorithm>
#include <cmath>
#include <new>

#include "audio/effects/BiquadFilter.h"
#include "audio/effects/EffectParams.h"
#include "audio/output/AudioOutput.h"

namespace soundengine {

namespace {

constexpr FloatParamRange kDistortionParams[] = {
    {0x0001, 0, 0.0f, 1.0f, 0.2f},          // edge
    {0x0002, 1, 0.01f, 1.0f, 0.05f},        // gain
    {0x0003, 2, 80.0f, 24000.0f, 8000.0f},  // low-pass cutoff (Hz)
    {0x0004, 3, 80.0f, 24000.0f, 3600.0f},  // EQ center (Hz)
    {0x0005, 4, 80.0f, 24000.0f, 3600.0f},  // EQ bandwidth (Hz)
};

constexpr uint32_t kChunk = 64;
// The filters see four values per input sample, so their frequencies are fractions of this rate,
// not of 48000.
constexpr float kOversampledRate = 4.0f * 48000.0f;

}  // namespace

class ALdistortion : public ALfloatParamEffect {
public:
    ALdistortion() : ALfloatParamEffect(kDistortionParams) {}
};

class ALdistortionState : public ALeffectState {
public:
    bool deviceUpdate() override { return true; }

    void update(const EffectSlot& slot) override {
        fAttenuation = ParamFloat(slot.params, 1);
        // The cap keeps 1 - e above 0 and so limits fEdge to 198. The default edge of 0.2 gives e
        // = 0.309 and fEdge of about 0.894.
        const float e = std::min(std::sin(ParamFloat(slot.params, 0) * 1.5707964f), 0.99f);
        fEdge = 2.0f * e / (1.0f - e);
        const float cutoff = ParamFloat(slot.params, 2);
        float f = cutoff / kOversampledRate;
        // The cutoff cancels out of the bandwidth, which is 0.5 / 0.67, about 0.75 octaves at any
        // setting.
        SetupBiquad(&fLowPass, kBiquadLowPass, 1.0f, f, CalcRcpQFromBandwidth(f, (cutoff / 2.0f) / (cutoff * 0.67f)));
        const float center = ParamFloat(slot.params, 3);
        f = center / kOversampledRate;
        // The bandwidth in Hz becomes octaves relative to the center: 3600 at 3600 gives about
        // 1.49. The center's minimum of 80 keeps the divisor above 0.
        SetupBiquad(&fBandPass, kBiquadBandPass, 1.0f, f,
                    CalcRcpQFromBandwidth(f, ParamFloat(slot.params, 4) / (center * 0.67f)));
        fGains = ComputeAmbientGains(slot.gain);
    }

    void process(uint32_t count, const float* input, float* output, uint32_t channels) override {
        const float k = fEdge;
        // The curve keeps 0 and full scale in place and lifts what lies between: with k = 0.894,
        // 0.5 becomes about 0.655. With k = 0 it changes nothing.
        auto shape = [k](float s) { return (1.0f + k) * s / (1.0f + k * std::fabs(s)); };
        float out[kChunk];
        for (uint32_t start = 0; start < count; start += kChunk) {
            const uint32_t n = std::min(kChunk, count - start);
            for (uint32_t i = 0; i < n; ++i) {
                // Zero stuffing: the sample, then three zeros; every value runs
                // through both filters so their histories follow the
                // oversampled signal, and only the first is kept.
                for (int j = 0; j < 4; ++j) {
                    // The three zeros cut the average level to a quarter, which the factor 4 makes
                    // up for.
                    float s = BiquadStep(fLowPass, j == 0 ? input[start + i] : 0.0f) * 4.0f;
                    s = shape(s);
                    // The curve is odd, so this sign change passes through the last shaping and
                    // the result comes out inverted.
                    s = -shape(s);
                    s = shape(s);
                    s = BiquadStep(fBandPass, s);
                    if (j == 0) out[i] = s;
                }
            }
            // The gain parameter acts here, after the shaping, so it sets the level without
            // changing the amount of distortion.
            const StereoGains gains{fGains.left * fAttenuation, fGains.right * fAttenuation};
            MixStereo(gains, out, n, output + static_cast<size_t>(start) * channels, channels);
        }
    }

private:
    // Both histories persist across blocks; update replaces only the coefficients.
    BiquadFilter fLowPass{};
    BiquadFilter fBandPass{};
    float fAttenuation = 0.0f;
    float fEdge = 0.0f;
    StereoGains fGains{0, 0};
};

void RegisterDistortionEffect() { RegisterEffect<ALdistortion, ALdistortionState>(AL_EFFECT_DISTORTION); }

}  // namespace soundengine
