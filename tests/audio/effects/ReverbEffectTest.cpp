#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/effects/EffectRun.h"

using namespace soundengine;
using namespace effecttest;

namespace {

constexpr int32_t kGainHF = 0x0004;
constexpr float kEarlyGain = 0.5f * 0.32f * 0.05f;  // 0.5 x gain x reflections gain at the defaults

// Sum of the left gains of the four late lines at +-pi/4, +-3pi/4.
double LatePanLeft(int k) {
    const double azimuths[4] = {M_PI / 4, -M_PI / 4, 3 * M_PI / 4, -3 * M_PI / 4};
    return 0.5 - 0.5 * std::sin(azimuths[k]);
}

TEST(ReverbEffect, LinesAndEarlyReflectionsLandWhereExpected) {
    // Gain HF 1 makes the input shelf flat, so the impulse reaches the
    // pre-delay line whole.
    EffectRun run(AL_EFFECT_REVERB, [](ALeffect& e) { e.setParamf(kGainHF, 1.0f); });
    ASSERT_TRUE(run.ready);
    EXPECT_EQ(ReverbBlockSizeForTest(run.state()), 127360u);
    std::vector<float> left = Channel(run.Process(Impulse(2048)), 0);
    // Early tap round(0.007 x 48000) = 336: the junction passes the impulse
    // to all four lines, heard through the late pans (left gains sum to 2).
    for (size_t i = 0; i < 336; ++i) ASSERT_EQ(left[i], 0.0f) << i;
    EXPECT_NEAR(left[336], 2.0 * kEarlyGain, 1e-7);
    // The shortest early line (72 samples) returns it, scaled by
    // 0.001 ^ (0.0015 / 0.011), and the junction scatters it.
    for (size_t i = 337; i < 336 + 72; ++i) ASSERT_EQ(left[i], 0.0f) << i;
    const double e0 = std::pow(0.001, 0.0015 / 0.011);
    double expected = 0;
    for (int k = 0; k < 4; ++k) expected += LatePanLeft(k) * (0.5 * e0 - (k == 0 ? e0 : 0.0)) * kEarlyGain;
    EXPECT_NEAR(left[336 + 72], expected, 1e-7);
    // The next lines: 216 and 648 samples.
    EXPECT_EQ(left[336 + 215], 0.0f);
    EXPECT_NE(left[336 + 216], 0.0f);
    EXPECT_NE(left[336 + 648], 0.0f);
}

// Reverberation time from the energy decay curve (backward integration of
// the squared impulse response), fitted between -5 and -35 dB.
double Rt60(const std::vector<float>& stereo) {
    std::vector<double> energy(stereo.size() / 2);
    double total = 0;
    for (size_t i = energy.size(); i-- > 0;) {
        total += double(stereo[2 * i]) * stereo[2 * i] + double(stereo[2 * i + 1]) * stereo[2 * i + 1];
        energy[i] = total;
    }
    double sx = 0, sy = 0, sxx = 0, sxy = 0, n = 0;
    for (size_t i = 0; i < energy.size(); ++i) {
        const double db = 10 * std::log10(energy[i] / energy[0]);
        if (db > -5 || db < -35) continue;
        const double t = double(i) / 48000;
        sx += t;
        sy += db;
        sxx += t * t;
        sxy += t * db;
        ++n;
    }
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    return -60 / slope;
}

TEST(ReverbEffect, TailDecaysAtTheDecayTime) {
    // At full density the longest late line is 0.34 s, too coarse a grain to
    // measure a 0.5 s decay; short decays are measured at a lower density.
    struct Case {
        float decay;
        float density;
    };
    const Case cases[] = {{0.5f, 0.3f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {1.49f, 1.0f}, {2.5f, 1.0f}, {2.5f, 0.3f}};
    for (int32_t type : {AL_EFFECT_REVERB, AL_EFFECT_EAXREVERB}) {
        for (Case c : cases) {
            EffectRun run(type, [c, type](ALeffect& e) {
                e.setParamf(0x0001, c.density);
                e.setParamf(kGainHF, 1.0f);
                e.setParamf(type == AL_EFFECT_REVERB ? 0x0005 : 0x0006, c.decay);
                e.setParamf(type == AL_EFFECT_REVERB ? 0x0006 : 0x0007, 1.0f);  // no HF damping
            });
            std::vector<float> out = run.Process(Impulse(size_t(48000 * c.decay * 3)));
            EXPECT_NEAR(Rt60(out), c.decay, 0.15 * c.decay) << type << " " << c.decay << " " << c.density;
        }
    }
}

TEST(ReverbEffect, DecayHFRatioDampsTheTail) {
    // The share of high frequencies (first differences) in the tail after
    // 0.5 s: a low HF ratio damps them, a ratio of 1 leaves them.
    auto hfShare = [](float ratio) {
        EffectRun run(AL_EFFECT_REVERB, [ratio](ALeffect& e) {
            e.setParamf(kGainHF, 1.0f);
            e.setParamf(0x0006, ratio);
        });
        std::vector<float> left = Channel(run.Process(Impulse(48000)), 0);
        double hf = 0, all = 0;
        for (size_t i = 24000; i < left.size(); ++i) {
            hf += double(left[i] - left[i - 1]) * (left[i] - left[i - 1]);
            all += double(left[i]) * left[i];
        }
        return hf / all;
    };
    EXPECT_LT(hfShare(0.1f), 0.2 * hfShare(1.0f));
}

TEST(ReverbEffect, ExtendedPansItsEarlyLines) {
    auto firstEarly = [](const float* pan) {
        EffectRun run(AL_EFFECT_EAXREVERB, [pan](ALeffect& e) {
            e.setParamf(kGainHF, 1.0f);
            if (pan) e.setParamfv(0x000B, pan);
        });
        // The modulator at depth 0 delays by one sample: 336 + 1.
        std::vector<float> out = run.Process(Impulse(512));
        EXPECT_EQ(out[2 * 336], 0.0f);
        EXPECT_EQ(out[2 * 336 + 1], 0.0f);
        return std::pair<float, float>(out[2 * 337], out[2 * 337 + 1]);
    };
    // Unpanned: the lines at 0, -pi/2, +pi/2, pi give 0.5 + 1 + 0 + 0.5 a side.
    auto [left, right] = firstEarly(nullptr);
    EXPECT_NEAR(left, 2 * kEarlyGain, 1e-7);
    EXPECT_NEAR(right, 2 * kEarlyGain, 1e-7);
    // Panned fully right; a longer vector pans as one of length 1.
    for (float x : {1.0f, 3.0f}) {
        const float pan[3] = {x, 0.0f, 0.0f};
        std::tie(left, right) = firstEarly(pan);
        EXPECT_NEAR(left, 0.0f, 1e-7) << x;
        EXPECT_NEAR(right, 4 * kEarlyGain, 1e-7) << x;
    }
    // A vector with a NaN or an infinity is refused whole.
    for (float bad : {NAN, INFINITY}) {
        const float pan[3] = {1.0f, 0.0f, bad};
        std::tie(left, right) = firstEarly(pan);
        EXPECT_NEAR(left, 2 * kEarlyGain, 1e-7);
    }
}

TEST(ReverbEffect, ParametersByTypeAndRange) {
    RegisterStandardEffects();
    std::unique_ptr<ALeffect> reverb, eax;
    InitEffectParams(reverb, AL_EFFECT_REVERB);
    InitEffectParams(eax, AL_EFFECT_EAXREVERB);
    struct Case {
        ALeffect* effect;
        int32_t code;
        float value;
        float expected;
    };
    const Case cases[] = {
        {reverb.get(), 0x0005, 20.0f, 20.0f},    // decay time, standard code
        {reverb.get(), 0x0005, 20.5f, 20.0f},    // out of range
        {eax.get(), 0x0006, 0.1f, 0.1f},         // decay time, extended code
        {eax.get(), 0x0006, 0.09f, 0.1f},        //
        {eax.get(), 0x0013, 0.891f, 0.994f},     // air absorption below its range
        {eax.get(), 0x000F, 0.075f, 0.075f},     // echo time
        {reverb.get(), 0x000B, 0.892f, 0.892f},  // air absorption, standard code
        {reverb.get(), 0x0001, NAN, 1.0f},       // density
    };
    for (const Case& c : cases) {
        c.effect->setParamf(c.code, c.value);
        float got = -1;
        c.effect->getParamf(c.code, &got);
        EXPECT_FLOAT_EQ(got, c.expected) << c.code;
    }
    int32_t limit = -1;
    reverb->setParami(0x000D, 0);
    reverb->setParami(0x000D, 2);
    reverb->getParami(0x000D, &limit);
    EXPECT_EQ(limit, 0);
    eax->getParamiv(0x0017, &limit);
    EXPECT_EQ(limit, 1);
    float pan[3] = {-1, -1, -1};
    eax->getParamfv(0x000E, pan);
    EXPECT_EQ(pan[0], 0.0f);
    float untouched = -3;
    reverb->getParamf(0x0010, &untouched);
    EXPECT_EQ(untouched, -3.0f) << "the standard reverb has no echo code";
}

}  // namespace
