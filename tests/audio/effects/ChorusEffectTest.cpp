/*
 * Tests the chorus and flanger effects through their output and through their parameter setters.
 * An EffectRun is built from an effect type and a function that sets parameters; Process then
 * takes mono input and returns interleaved stereo, two values for each input frame. Impulses show
 * where the delay lines read, and a ramp whose values name their own positions is compared with a
 * separate model of the sweep. A new EffectRun is made for each case, so no delay line contents
 * carry over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "audio/effects/EffectRun.h"

using namespace soundengine;
using namespace effecttest;

namespace {

// Both effect types take the same parameter numbers.
constexpr int32_t kWaveform = 0x0001, kPhase = 0x0002, kRate = 0x0003, kDepth = 0x0004, kFeedback = 0x0005,
                  kDelay = 0x0006;

// Returns v.size() when all values are zero, so a silent output fails the comparison with an
// expected position.
size_t FirstNonZero(const std::vector<float>& v, size_t from = 0) {
    while (from < v.size() && v[from] == 0.0f) ++from;
    return from;
}

TEST(ChorusEffect, FeedbackZeroIsSilentAndFixedDelayWrapsTheRing) {
    // A fixed seed gives the same noise on every run.
    std::mt19937 random(1);
    std::uniform_real_distribution<float> noise(-1, 1);
    std::vector<float> in(9000);
    for (float& v : in) v = noise(random);
    for (int32_t type : {AL_EFFECT_CHORUS, AL_EFFECT_FLANGER}) {
        EffectRun silent(type, [](ALeffect& e) { e.setParamf(kFeedback, 0.0f); });
        for (float v : silent.Process(in)) ASSERT_EQ(v, 0.0f) << type;

        // Delay 0, depth 0: each line reads what it wrote one ring earlier.
        const size_t ring = type == AL_EFFECT_CHORUS ? 4096 : 1024;
        EffectRun wrap(type, [](ALeffect& e) {
            e.setParamf(kDelay, 0.0f);
            e.setParamf(kDepth, 0.0f);
            e.setParamf(kFeedback, 0.5f);
        });
        // Three rings long, so that both the first return and the second, at 2 * ring, fall inside
        // the output.
        std::vector<float> out = wrap.Process(Impulse(3 * ring));
        std::vector<float> left = Channel(out, 0), right = Channel(out, 1);
        EXPECT_EQ(FirstNonZero(left), ring) << type;
        EXPECT_FLOAT_EQ(left[ring], 0.5f) << "the impulse entered through the feedback";
        // Each trip through the line multiplies by the feedback again: 0.5 * 0.5.
        EXPECT_FLOAT_EQ(left[2 * ring], 0.25f);
        EXPECT_EQ(right, left) << "each line feeds its own side alone";
    }
}

TEST(ChorusEffect, RateZeroHoldsTheOscillatorAtItsStart) {
    // Chorus delay 0.016 s = 768 samples, depth 0.1: the sinusoid starts at
    // lfo 1 (+77 samples), the triangle at lfo 0.
    struct Case {
        int32_t waveform;
        size_t expected;
    };
    for (Case c : {Case{0, 768 + 77}, Case{1, 768}}) {
        EffectRun run(AL_EFFECT_CHORUS, [&c](ALeffect& e) {
            // Delay, depth and feedback stay at their defaults, so the expected positions depend
            // on those defaults.
            e.setParamf(kRate, 0.0f);
            e.setParami(kWaveform, c.waveform);
        });
        std::vector<float> out = run.Process(Impulse(2000));
        EXPECT_EQ(FirstNonZero(Channel(out, 0)), c.expected) << c.waveform;
        EXPECT_EQ(FirstNonZero(Channel(out, 1)), c.expected) << c.waveform;
    }
}

// A double-precision model of the sweep: the sample a line reads at frame o.
int64_t ModelReadIndex(int waveform, double rate, int phase, double depth, int delay, int64_t o, bool rightLine) {
    // Length of one sweep in frames. At 10 Hz the sum is 4800.5, and nearbyint rounds the half to
    // the even 4800. The rate must not be zero.
    const double range = std::nearbyint(48000.0 / rate + 0.5);
    const double scale = (waveform == 1 ? 4.0 : 2 * M_PI) / range;
    // The phase as a number of frames, applied to the right line alone: of 4800, -90 degrees is
    // -1200 and 135 degrees is 1800.
    const int64_t displacement = std::llround(phase / 360.0 * range);
    // The arithmetic is unsigned 32-bit on purpose of matching positions: at frame 0 a
    // displacement of -1200 becomes 2^32 - 1200, whose remainder by 4800 is 2896. Signed wrapping
    // would give 3600 and so another sample.
    const uint32_t index = uint32_t(o) + (rightLine ? uint32_t(int32_t(displacement)) : 0u);
    const double p = double(index % uint32_t(range)) * scale;
    // Both shapes run from 0 to 2. The sine starts at 1; the triangle starts at 0, reaches 2 at
    // half the sweep and comes back.
    const double lfo = waveform == 0 ? std::sin(p) + 1 : 2 - std::fabs(2 - p);
    // With a delay of 768 and a depth of 0.5, lfo 1 reads 768 + 384 = 1152 frames back. The result
    // is negative while the line has not yet received that sample.
    return o - delay - std::llround(lfo * delay * depth);
}

TEST(ChorusEffect, SweepFollowsRateWaveformAndPhase) {
    // The input (n + 1) / 2^14 names its own sample, so each output tells
    // which sample the line read, as long as what it read has not yet been
    // through the line once (index below the 768-sample delay).
    std::vector<float> ramp(3000);
    for (size_t n = 0; n < ramp.size(); ++n) ramp[n] = float(n + 1) / 16384.0f;
    for (int waveform : {0, 1}) {
        for (int phase : {-90, 0, 135}) {
            EffectRun run(AL_EFFECT_CHORUS, [&](ALeffect& e) {
                e.setParami(kWaveform, waveform);
                e.setParami(kPhase, phase);
                e.setParamf(kRate, 10.0f);
                e.setParamf(kDepth, 0.5f);
                // The input enters the line through the feedback, so a value of 1 returns the
                // samples unscaled and they can be decoded.
                e.setParamf(kFeedback, 1.0f);
            });
            std::vector<float> out = run.Process(ramp);
            int checked = 0;
            for (int side : {0, 1}) {
                for (int64_t o = 0; o < int64_t(ramp.size()); ++o) {
                    const int64_t k = ModelReadIndex(waveform, 10.0, phase, 0.5, 768, o, side == 1);
                    if (k < 0 || k >= 768) continue;
                    // Undoes the ramp: an output of 101 / 16384 means sample 100 was read.
                    const double got = double(out[size_t(2 * o + side)]) * 16384.0 - 1;
                    // One sample of slack allows for rounding that falls the other way in the
                    // effect than in the double-precision model.
                    ASSERT_NEAR(got, double(k), 1.0)
                        << "waveform " << waveform << " phase " << phase << " side " << side << " frame " << o;
                    ++checked;
                }
            }
            // Guards against passing with few or no frames compared, since frames outside the
            // usable range are skipped.
            EXPECT_GT(checked, 500) << "waveform " << waveform << " phase " << phase;
        }
    }
}

TEST(ChorusEffect, ParametersKeepTheirRanges) {
    RegisterStandardEffects();
    std::unique_ptr<ALeffect> chorus, flanger;
    InitEffectParams(chorus, AL_EFFECT_CHORUS);
    InitEffectParams(flanger, AL_EFFECT_FLANGER);
    float value = 0;
    chorus->setParamf(kDelay, 0.017f);
    chorus->getParamf(kDelay, &value);
    EXPECT_FLOAT_EQ(value, 0.016f) << "just outside: the default stays";
    chorus->setParamf(kDelay, 0.004f);
    // The same kind of value is judged by each effect's own limits: 0.004 is taken by the chorus,
    // while 0.0041 is too long for the flanger, which keeps 0.002.
    flanger->setParamf(kDelay, 0.0041f);
    chorus->getParamf(kDelay, &value);
    EXPECT_FLOAT_EQ(value, 0.004f);
    flanger->getParamfv(kDelay, &value);
    EXPECT_FLOAT_EQ(value, 0.002f);
    int32_t i = 0;
    for (int32_t bad : {2, -1}) chorus->setParami(kWaveform, bad);
    chorus->getParami(kWaveform, &i);
    EXPECT_EQ(i, 1);
    // The temporary vector lives until the end of the statement, long enough for the call. -180 is
    // a limit and is accepted.
    chorus->setParamiv(kPhase, std::vector<int32_t>{-180}.data());
    chorus->setParami(kPhase, 181);
    chorus->getParamiv(kPhase, &i);
    // A rejected value leaves the last accepted one in place, not the default.
    EXPECT_EQ(i, -180);
    flanger->getParami(kPhase, &i);
    EXPECT_EQ(i, 0);
    // NaN fails every ordered comparison, so a range check has to accept what lies inside, not
    // reject what lies outside, to keep it out.
    flanger->setParamf(kFeedback, NAN);
    flanger->getParamf(kFeedback, &value);
    EXPECT_FLOAT_EQ(value, -0.5f);
}

}  // namespace
