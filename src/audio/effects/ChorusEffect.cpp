// Chorus and flanger: one algorithm, two delay lines read at times swept by
// a low-frequency oscillator; they differ in ranges, defaults and line size.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "audio/effects/EffectParams.h"
#include "audio/output/AudioOutput.h"

namespace soundengine {

namespace {

// Record: waveform (int), phase (int), rate, depth, feedback, delay.
constexpr int32_t kWaveformCode = 0x0001;
constexpr int32_t kPhaseCode = 0x0002;

// Words 0 and 1 hold the integers, so the float rows start at word 2. The longest delay here must
// not exceed what ALchorusState passes to its base, since that sizes the lines.
constexpr FloatParamRange kChorusParams[] = {
    {0x0003, 2, 0.0f, 10.0f, 1.1f},
    {0x0004, 3, 0.0f, 1.0f, 0.1f},
    {0x0005, 4, -1.0f, 1.0f, 0.25f},
    {0x0006, 5, 0.0f, 0.016f, 0.016f},
};
constexpr FloatParamRange kFlangerParams[] = {
    {0x0003, 2, 0.0f, 10.0f, 0.27f},
    {0x0004, 3, 0.0f, 1.0f, 1.0f},
    {0x0005, 4, -1.0f, 1.0f, -0.5f},
    {0x0006, 5, 0.0f, 0.004f, 0.002f},
};

constexpr uint32_t kChunk = 128;
// Cross gains: far below the silence threshold, so each line feeds one side.
constexpr float kCrossGain = 2.9802322e-8f;

// The parameter class of both: the float table plus the two integers.
class ALsweptDelayParams : public ALfloatParamEffect {
public:
    // The float table does not cover the two integer words, so their defaults are written here:
    // waveform 1 and the phase in degrees that the subclass gives.
    ALsweptDelayParams(std::span<const FloatParamRange> ranges, int32_t phase) : ALfloatParamEffect(ranges) {
        SetParamInt(params, 0, 1);
        SetParamInt(params, 1, phase);
    }
    void setParami(int32_t code, int32_t value) override {
        // A value out of range is ignored and the stored one stays.
        if (code == kWaveformCode && (value == 0 || value == 1)) SetParamInt(params, 0, value);
        if (code == kPhaseCode && value >= -180 && value <= 180) SetParamInt(params, 1, value);
    }
    void setParamiv(int32_t code, const int32_t* values) override {
        if (values) setParami(code, values[0]);
    }
    void getParami(int32_t code, int32_t* value) override {
        if (!value) return;
        if (code == kWaveformCode) *value = ParamInt(params, 0);
        if (code == kPhaseCode) *value = ParamInt(params, 1);
    }
    void getParamiv(int32_t code, int32_t* values) override { getParami(code, values); }
};

// The state of both; only the longest delay, which sizes the lines, differs.
class SweptDelayState : public ALeffectState {
public:
    explicit SweptDelayState(float maxDelay) : fMaxDelay(maxDelay) {}

    bool deviceUpdate() override {
        // A read reaches back by the delay plus a sweep of up to twice the delay, hence three
        // times the maximum. For 0.016 s that is 2304 samples and a line of 4096; for 0.004 s it
        // is 576 and 1024.
        const uint32_t size = DelayLineSize(fMaxDelay * 3.0f);
        if (size != fSize) {
            // One block holds both lines, left half first. It is allocated before the old one is
            // released, so a failure leaves fBlock and fSize matching.
            std::unique_ptr<float[]> block(new (std::nothrow) float[2 * size]);
            if (!block) return false;
            fBlock = std::move(block);
            fSize = size;
        }
        std::fill_n(fBlock.get(), 2 * fSize, 0.0f);
        return true;
    }

    void update(const EffectSlot& slot) override {
        const int32_t waveform = ParamInt(slot.params, 0);
        // Any other code keeps the waveform used so far.
        if (waveform == 0 || waveform == 1) fWaveform = waveform;
        const int32_t phase = ParamInt(slot.params, 1);
        const float rate = ParamFloat(slot.params, 2);
        fDepth = ParamFloat(slot.params, 3);
        fFeedback = ParamFloat(slot.params, 4);
        fDelay = static_cast<int32_t>(std::nearbyint(ParamFloat(slot.params, 5) * 48000.0f));
        fLeftGains = {slot.gain, kCrossGain * slot.gain};
        fRightGains = {kCrossGain * slot.gain, slot.gain};
        if (rate > 0.0f) {
            // Length of one sweep in samples: a rate of 1.1 Hz gives 43636.86, rounded to 43637.
            fRange = static_cast<uint32_t>(std::nearbyint(48000.0f / rate + 0.5f));
            // Over one sweep the scaled position runs from 0 to 4 for the triangle and from 0 to 2
            // pi for the sine, the spans SweepOffset expects.
            fScale = (fWaveform == 1 ? 4.0f : 6.2831855f) / static_cast<float>(fRange);
            // The right line's lead over the left one in samples: 90 degrees of 43637 is 10909.
            fDisplacement =
                static_cast<int32_t>(std::nearbyint(static_cast<float>(phase) / 360.0f * static_cast<float>(fRange)));
        } else {
            // Without a rate the sweep stands still. A range of 1 keeps the modulo in process
            // defined, and the position stays 0, which adds base to the delay for the sine and
            // nothing for the triangle.
            fRange = 1;
            fScale = 0.0f;
            fDisplacement = 0;
        }
    }

    void process(uint32_t count, const float* input, float* output, uint32_t channels) override {
        if (!fBlock) return;
        float* left = fBlock.get();
        float* right = fBlock.get() + fSize;
        // The size is a power of two, so masking wraps the index, also when the unsigned
        // subtraction below goes under 0.
        const uint32_t mask = fSize - 1;
        // Half the sweep's width in samples: delay 768 at depth 0.1 gives 76.8, so the extra delay
        // moves between 0 and 154.
        const float base = static_cast<float>(fDelay) * fDepth;
        const uint32_t delay = static_cast<uint32_t>(fDelay);
        float outLeft[kChunk];
        float outRight[kChunk];
        for (uint32_t start = 0; start < count; start += kChunk) {
            const uint32_t n = std::min(kChunk, count - start);
            for (uint32_t i = 0; i < n; ++i) {
                const uint32_t o = fOffset;
                const uint32_t leftOffset = SweepOffset(o % fRange, base);
                const uint32_t rightOffset = SweepOffset((o + static_cast<uint32_t>(fDisplacement)) % fRange, base);
                const float in = input[start + i];
                // Each line is read before its current slot is written. Feedback scales the new
                // input together with the delayed sample, so at 0 nothing enters the lines.
                outLeft[i] = left[(o - delay - leftOffset) & mask];
                left[o & mask] = (outLeft[i] + in) * fFeedback;
                outRight[i] = right[(o - delay - rightOffset) & mask];
                right[o & mask] = (outRight[i] + in) * fFeedback;
                ++fOffset;
            }
            float* out = output + static_cast<size_t>(start) * channels;
            MixIntoChannel(fLeftGains.left, outLeft, n, out, channels, 0);
            // With a single output channel, MixIntoChannel ignores the calls for channel 1.
            MixIntoChannel(fLeftGains.right, outLeft, n, out, channels, 1);
            MixIntoChannel(fRightGains.left, outRight, n, out, channels, 0);
            MixIntoChannel(fRightGains.right, outRight, n, out, channels, 1);
        }
    }

private:
    uint32_t SweepOffset(uint32_t p, float base) const {
        const float x = static_cast<float>(p) * fScale;
        // Both shapes stay within 0 to 2, so the offset never turns negative before the unsigned
        // cast. The triangle rises from 0 at x = 0 to 2 at x = 2 and is back at 0 at x = 4.
        const float lfo = fWaveform == 0 ? std::sin(x) + 1.0f : 2.0f - std::fabs(2.0f - x);
        return static_cast<uint32_t>(std::lrint(lfo * base));
    }

    float fMaxDelay;
    std::unique_ptr<float[]> fBlock;
    uint32_t fSize = 0;
    // Runs on across process calls and serves as both the write position and the sweep's clock.
    uint32_t fOffset = 0;
    uint32_t fRange = 1;
    float fScale = 0.0f;
    int32_t fDisplacement = 0;
    StereoGains fLeftGains{0, 0}, fRightGains{0, 0};
    int32_t fWaveform = 1;
    int32_t fDelay = 0;
    float fDepth = 0.0f;
    float fFeedback = 0.0f;
};

}  // namespace

class ALchorus : public ALsweptDelayParams {
public:
    ALchorus() : ALsweptDelayParams(kChorusParams, 90) {}
};
class ALflanger : public ALsweptDelayParams {
public:
    ALflanger() : ALsweptDelayParams(kFlangerParams, 0) {}
};

class ALchorusState : public SweptDelayState {
public:
    // Has to cover the delay limit in kChorusParams, as the 0.004 below does for kFlangerParams.
    ALchorusState() : SweptDelayState(0.016f) {}
};
class ALflangerState : public SweptDelayState {
public:
    ALflangerState() : SweptDelayState(0.004f) {}
};

void RegisterChorusEffects() {
    RegisterEffect<ALchorus, ALchorusState>(AL_EFFECT_CHORUS);
    RegisterEffect<ALflanger, ALflangerState>(AL_EFFECT_FLANGER);
}

}  // namespace soundengine
