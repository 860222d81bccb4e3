// Four-band equalizer: low shelf, two peaking bands, high shelf.
#include <algorithm>
#include <cmath>
#include <new>

#include "audio/effects/BiquadFilter.h"
#include "audio/effects/EffectParams.h"
#include "audio/output/AudioOutput.h"

namespace soundengine {

namespace {

// Words 2 to 7 hold two groups of center, gain and width, an order the band loop in update relies
// on. Codes don't follow word order: 0x0002 is word 0 and 0x0001 is word 1.
constexpr FloatParamRange kEqualizerParams[] = {
    {0x0002, 0, 50.0f, 800.0f, 200.0f},       // low cutoff (Hz)
    {0x0001, 1, 0.126f, 7.943f, 1.0f},        // low gain
    {0x0004, 2, 200.0f, 3000.0f, 500.0f},     // mid 1 center (Hz)
    {0x0003, 3, 0.126f, 7.943f, 1.0f},        // mid 1 gain
    {0x0005, 4, 0.01f, 1.0f, 1.0f},           // mid 1 width (octaves)
    {0x0007, 5, 1000.0f, 8000.0f, 3000.0f},   // mid 2 center (Hz)
    {0x0006, 6, 0.126f, 7.943f, 1.0f},        // mid 2 gain
    {0x0008, 7, 0.01f, 1.0f, 1.0f},           // mid 2 width (octaves)
    {0x000A, 8, 4000.0f, 16000.0f, 6000.0f},  // high cutoff (Hz)
    {0x0009, 9, 0.126f, 7.943f, 1.0f},        // high gain
};

constexpr uint32_t kChunk = 256;

}  // namespace

// The parameters are all floats from the table, so the integer operations do nothing here.
class ALequalizer : public ALfloatParamEffect {
public:
    ALequalizer() : ALfloatParamEffect(kEqualizerParams) {}
};

// update turns the slot's words into four filters and two gains; process only reads those gains
// and runs the filters. Until the first update the gains are zero.
class ALequalizerState : public ALeffectState {
public:
    bool deviceUpdate() override { return true; }

    void update(const EffectSlot& slot) override {
        fGains = ComputeAmbientGains(slot.gain);
        // The shelves take the square root of the gain word, so the range 0.126 to 7.943 becomes
        // about 0.355 to 2.818. The same value must go to the slope calculation.
        float g = std::sqrt(ParamFloat(slot.params, 1));
        SetupBiquad(&fFilters[0], kBiquadLowShelf, g, ParamFloat(slot.params, 0) / 48000.0f,
                    CalcRcpQFromSlope(g, 0.75f));
        for (int band = 0; band < 2; ++band) {
            // Band 0 starts at word 2 and band 1 at word 5; center, gain and width follow in that
            // order.
            const int base = 2 + 3 * band;
            const float f = ParamFloat(slot.params, base) / 48000.0f;
            SetupBiquad(&fFilters[1 + band], kBiquadPeaking, ParamFloat(slot.params, base + 1), f,
                        CalcRcpQFromBandwidth(f, ParamFloat(slot.params, base + 2)));
        }
        g = std::sqrt(ParamFloat(slot.params, 9));
        SetupBiquad(&fFilters[3], kBiquadHighShelf, g, ParamFloat(slot.params, 8) / 48000.0f,
                    CalcRcpQFromSlope(g, 0.75f));
    }

    void process(uint32_t count, const float* input, float* output, uint32_t channels) override {
        float out[kChunk];
        for (uint32_t start = 0; start < count; start += kChunk) {
            // A count of 600 runs as 256, 256 and 88 samples, so out can't overflow.
            const uint32_t n = std::min(kChunk, count - start);
            for (uint32_t i = 0; i < n; ++i) {
                float s = input[start + i];
                // The filters run in series, each on the previous one's result, and are taken by
                // reference so that their memory carries over to the next sample and call.
                for (BiquadFilter& filter : fFilters) s = BiquadStep(filter, s);
                out[i] = s;
            }
            // start counts frames, while output is interleaved, hence the multiplication by
            // channels.
            MixStereo(fGains, out, n, output + static_cast<size_t>(start) * channels, channels);
        }
    }

private:
    BiquadFilter fFilters[4]{};
    StereoGains fGains{0, 0};
};

void RegisterEqualizerEffect() { RegisterEffect<ALequalizer, ALequalizerState>(AL_EFFECT_EQUALIZER); }

}  // namespace soundengine
