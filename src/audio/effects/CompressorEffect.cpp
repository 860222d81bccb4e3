// Compressor: divides the input by its envelope, clamped to 0.5..2, so a
// loud signal is at most halved and a quiet one at most doubled.
#include <algorithm>
#include <cmath>
#include <new>

#include "audio/effects/EffectParams.h"
#include "audio/output/AudioOutput.h"

namespace soundengine {

namespace {

constexpr int32_t kOnOffCode = 0x0001;
constexpr uint32_t kChunk = 256;

}  // namespace

// The record is one 8-bit on/off flag, default on.
class ALcompressor : public ALnull {
public:
    ALcompressor() { SetParamInt(params, 0, 1); }
    void setParami(int32_t code, int32_t value) override {
        // Values other than 0 and 1 leave the flag as it was.
        if (code == kOnOffCode && (value == 0 || value == 1)) SetParamInt(params, 0, value);
    }
    void setParamiv(int32_t code, const int32_t* values) override {
        if (values) setParami(code, values[0]);
    }
    void getParami(int32_t code, int32_t* value) override {
        if (code == kOnOffCode && value) *value = ParamInt(params, 0) & 0xFF;
    }
    void getParamiv(int32_t code, int32_t* values) override { getParami(code, values); }
};

class ALcompressorState : public ALeffectState {
public:
    bool deviceUpdate() override {
        // The envelope moves in a straight line: a rise by 1 takes 0.2 s, or 9600 samples, and a
        // fall by 1 takes 0.4 s, or 19200. Until this has run both steps are 0 and the envelope
        // stays put.
        fAttackStep = 1.0f / (0.2f * 48000.0f);
        fReleaseStep = 1.0f / (0.4f * 48000.0f);
        return true;
    }

    void update(const EffectSlot& slot) override {
        fEnabled = (ParamInt(slot.params, 0) & 0xFF) != 0;
        fGains = ComputeAmbientGains(slot.gain);
    }

    void process(uint32_t count, const float* input, float* output, uint32_t channels) override {
        float out[kChunk];
        for (uint32_t start = 0; start < count; start += kChunk) {
            const uint32_t n = std::min(kChunk, count - start);
            for (uint32_t i = 0; i < n; ++i) {
                const float x = input[start + i];
                // When off, the target is a level of 1 rather than a bypass, so the envelope
                // glides to 1 and the gain settles at unity without a jump.
                const float a = fEnabled ? std::fabs(x) : 1.0f;
                // Stopping at a keeps a step from carrying the envelope past the level it follows.
                if (a > fEnvelope)
                    fEnvelope = std::min(fEnvelope + fAttackStep, a);
                else if (a < fEnvelope)
                    fEnvelope = std::max(fEnvelope - fReleaseStep, a);
                // A settled envelope of 0.8 brings a peak of 0.8 up to 1, while one of 0.25 is
                // divided by 0.5 and reaches only 0.5. The lower bound also prevents a division by
                // 0 in silence.
                out[i] = x / std::clamp(fEnvelope, 0.5f, 2.0f);
            }
            MixStereo(fGains, out, n, output + static_cast<size_t>(start) * channels, channels);
        }
    }

private:
    bool fEnabled = true;
    float fAttackStep = 0.0f;
    float fReleaseStep = 0.0f;
    // Starts at unity gain and is kept across blocks and updates.
    float fEnvelope = 1.0f;
    StereoGains fGains{0, 0};
};

void RegisterCompressorEffect() { RegisterEffect<ALcompressor, ALcompressorState>(AL_EFFECT_COMPRESSOR); }

}  // namespace soundengine
