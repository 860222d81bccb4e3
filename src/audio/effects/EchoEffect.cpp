// Echo: one delay line with two taps; only the second tap feeds back,
// through a high-shelf damping filter.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "audio/effects/BiquadFilter.h"
#include "audio/effects/EffectParams.h"
#include "audio/output/AudioOutput.h"

namespace soundengine {

namespace {

// deviceUpdate repeats the two delay maxima, 0.207 and 0.404, as literals, so a longer range here
// needs a larger line there.
constexpr FloatParamRange kEchoParams[] = {
    {0x0001, 0, 0.0f, 0.207f, 0.1f},  // delay (s)
    {0x0002, 1, 0.0f, 0.404f, 0.1f},  // left-right delay (s)
    {0x0003, 2, 0.0f, 0.99f, 0.5f},   // damping
    {0x0004, 3, 0.0f, 1.0f, 0.5f},    // feedback
    {0x0005, 4, -1.0f, 1.0f, -1.0f},  // spread
};

constexpr uint32_t kEchoChunk = 128;

}  // namespace

class ALecho : public ALfloatParamEffect {
public:
    ALecho() : ALfloatParamEffect(kEchoParams) {}
};

class ALechoState : public ALeffectState {
public:
    bool deviceUpdate() override {
        // Room for both delays at their maximum, one sample of slack each.
        const uint32_t extra = static_cast<uint32_t>(std::nearbyint(0.404f * 48000.0f)) + 2;
        // 9936 samples plus 19394 make 29330, which gives a line of 32768. The furthest tap, 9936
        // + 1 + 19392 = 29329, fits within it.
        const uint32_t size = DelayLineSize(0.207f, extra);
        if (size != fSize) {
            // The new line is taken over only once it exists, so on failure the old line and fSize
            // still agree.
            std::unique_ptr<float[]> line(new (std::nothrow) float[size]);
            if (!line) return false;
            fLine = std::move(line);
            fSize = size;
        }
        std::fill_n(fLine.get(), fSize, 0.0f);
        return true;
    }

    void update(const EffectSlot& slot) override {
        const float delay = ParamFloat(slot.params, 0);
        const float lrDelay = ParamFloat(slot.params, 1);
        const float damping = ParamFloat(slot.params, 2);
        // The extra sample makes a delay of 0 read the previous slot, because the current one is
        // written only after both taps are read. A delay of 0.1 s gives 4801.
        fTap1 = static_cast<uint32_t>(std::nearbyint(delay * 48000.0f)) + 1;
        // The second tap counts from the first, so it is never the nearer one: another 0.1 s puts
        // it at 9601.
        fTap2 = fTap1 + static_cast<uint32_t>(std::nearbyint(lrDelay * 48000.0f));
        fFeedGain = ParamFloat(slot.params, 3);
        // More damping means a lower gain for the highs; the floor keeps g above 0 for the
        // division in CalcRcpQFromSlope.
        const float g = std::max(1.0f - damping, 0.01f);
        SetupBiquad(&fFilter, kBiquadHighShelf, g, 5000.0f / 48000.0f, CalcRcpQFromSlope(g, 0.75f));
        const float spread = ParamFloat(slot.params, 4);
        // The taps get mirrored positions: a spread of -1 puts the first fully right and the
        // second fully left, and 0 centers both.
        fTap1Gains = ComputeDirectionalGains(-spread, 0.0f, 0.0f, slot.gain);
        fTap2Gains = ComputeDirectionalGains(spread, 0.0f, 0.0f, slot.gain);
    }

    void process(uint32_t count, const float* input, float* output, uint32_t channels) override {
        if (!fLine) return;
        const uint32_t mask = fSize - 1;
        float tap1[kEchoChunk];
        float tap2[kEchoChunk];
        for (uint32_t base = 0; base < count; base += kEchoChunk) {
            const uint32_t n = std::min(kEchoChunk, count - base);
            for (uint32_t i = 0; i < n; ++i) {
                tap1[i] = fLine[(fOffset - fTap1) & mask];
                tap2[i] = fLine[(fOffset - fTap2) & mask];
                // Input and second tap share the filter and the feedback gain, so even the first
                // echo is damped and scaled, and a feedback of 0 silences the effect.
                const float s = BiquadStep(fFilter, tap2[i] + input[base + i]);
                fLine[fOffset & mask] = s * fFeedGain;
                ++fOffset;
            }
            float* out = output + static_cast<size_t>(base) * channels;
            // Only the taps are mixed out; the direct input is not added here.
            MixIntoChannel(fTap1Gains.left, tap1, n, out, channels, 0);
            MixIntoChannel(fTap1Gains.right, tap1, n, out, channels, 1);
            MixIntoChannel(fTap2Gains.left, tap2, n, out, channels, 0);
            MixIntoChannel(fTap2Gains.right, tap2, n, out, channels, 1);
        }
    }

private:
    std::unique_ptr<float[]> fLine;
    uint32_t fSize = 0;
    // fOffset runs freely and wraps at 32 bits, which the mask tolerates because the line size is
    // a power of two.
    uint32_t fTap1 = 0, fTap2 = 0, fOffset = 0;
    StereoGains fTap1Gains{0, 0}, fTap2Gains{0, 0};
    float fFeedGain = 0;
    BiquadFilter fFilter{};
};

void RegisterEchoEffect() { RegisterEffect<ALecho, ALechoState>(AL_EFFECT_ECHO); }

}  // namespace soundengine
