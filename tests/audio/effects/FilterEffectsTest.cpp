#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/AudioTestSupport.h"
#include "audio/effects/EffectRun.h"

using namespace soundengine;
using namespace effecttest;

namespace {

constexpr float kAmbient = 0.70710677f;

std::vector<float> Tone(double frequency, double amplitude, size_t length) {
    std::vector<float> v(length);
    for (size_t i = 0; i < length; ++i) v[i] = float(amplitude * std::sin(2 * M_PI * frequency * double(i) / 48000));
    return v;
}

// Gain of the effect's left channel on a tone, measured after it settles.
double ToneGain(EffectRun& run, double frequency, double amplitude = 0.5) {
    std::vector<float> out = run.Process(Tone(frequency, amplitude, 48000));
    return audiotest::Rms(out, 2 * 24000, 24000, 2) / (amplitude / std::sqrt(2.0));
}

TEST(EqualizerEffect, UnitGainsPassTheInputAndBandsShapeIt) {
    EffectRun flat(AL_EFFECT_EQUALIZER);
    std::vector<float> in = Tone(1234, 0.8, 4000);
    for (size_t i = 0; i < in.size(); i += 7) in[i] += 0.1f;  // some broadband content
    std::vector<float> out = flat.Process(in);
    for (size_t i = 0; i < in.size(); ++i) {
        ASSERT_NEAR(out[2 * i], in[i] * kAmbient, 1e-4) << i;
        ASSERT_NEAR(out[2 * i + 1], in[i] * kAmbient, 1e-4) << i;
    }

    // Each band's gain at its own place: the low shelf at DC, the high shelf
    // near Nyquist, the peaks at their centres.
    EffectRun shaped(AL_EFFECT_EQUALIZER, [](ALeffect& e) {
        e.setParamf(0x0001, 4.0f);     // low gain
        e.setParamf(0x0003, 2.0f);     // mid 1 gain
        e.setParamf(0x0005, 0.2f);     // mid 1 width: narrow, so the shelves hardly reach it
        e.setParamf(0x0004, 1000.0f);  // mid 1 center
        e.setParamf(0x0009, 0.25f);    // high gain
        e.setParamf(0x0009, 9.0f);     // out of range: ignored
    });
    std::vector<float> dc = shaped.Process(std::vector<float>(48000, 0.1f));
    EXPECT_NEAR(dc.back() / (0.1 * kAmbient), 4.0, 0.01);
    EffectRun mid(AL_EFFECT_EQUALIZER, [](ALeffect& e) {
        e.setParamf(0x0003, 2.0f);
        e.setParamf(0x0005, 0.2f);
        e.setParamf(0x0004, 1000.0f);
    });
    EXPECT_NEAR(ToneGain(mid, 1000) / kAmbient, 2.0, 0.02);
    EffectRun high(AL_EFFECT_EQUALIZER, [](ALeffect& e) { e.setParamf(0x0009, 0.25f); });
    EXPECT_NEAR(ToneGain(high, 20000) / kAmbient, 0.25, 0.02);
}

TEST(RingModulator, SquareGatesAtItsFrequency) {
    // Cutoff 0 makes the high-pass a plain pass-through, so DC shows the wave.
    EffectRun run(AL_EFFECT_RING_MODULATOR, [](ALeffect& e) {
        e.setParamf(0x0002, 0.0f);
        e.setParami(0x0003, 2);
    });
    std::vector<float> left = Channel(run.Process(std::vector<float>(48000, 1.0f)), 0);
    const uint32_t step = 153791;  // round(440 x 2^24 / 48000)
    int edges = 0;
    for (size_t n = 0; n < left.size(); ++n) {
        const uint32_t index = uint32_t((n + 1) * uint64_t(step)) & 0xFFFFFF;
        ASSERT_NEAR(left[n], index >= 0x800000 ? kAmbient : 0.0f, 1e-6) << n;
        if (n && (left[n] > 0.3f) != (left[n - 1] > 0.3f)) ++edges;
    }
    EXPECT_NEAR(edges / 2.0, 440, 1) << "on and off 440 times a second";
}

TEST(RingModulator, WavesStepAndHighPass) {
    struct Case {
        int waveform;
        float frequency;
        uint32_t step;
    };
    // Frequency 0 still advances the wave by one step a sample.
    for (Case c : {Case{0, 1000.0f, 349525}, Case{1, 3000.0f, 1048576}, Case{0, 0.0f, 1}}) {
        EffectRun run(AL_EFFECT_RING_MODULATOR, [&c](ALeffect& e) {
            e.setParamf(0x0001, c.frequency);
            e.setParamf(0x0002, 0.0f);
            e.setParamiv(0x0003, &c.waveform);
        });
        std::vector<float> left = Channel(run.Process(std::vector<float>(300, 1.0f)), 0);
        for (size_t n = 0; n < left.size(); ++n) {
            const double phase = double(((n + 1) * uint64_t(c.step)) & 0xFFFFFF) / 16777216.0;
            const double w = c.waveform == 0 ? std::sin(phase * 2 * M_PI - M_PI) * 0.5 + 0.5 : phase;
            ASSERT_NEAR(left[n], w * kAmbient, 2e-5) << c.waveform << " " << n;
        }
    }
    // The default 800 Hz high-pass takes DC away.
    EffectRun dc(AL_EFFECT_RING_MODULATOR);
    std::vector<float> out = dc.Process(std::vector<float>(48000, 1.0f));
    EXPECT_LT(std::fabs(out[2 * 47999]), 1e-4);

    std::unique_ptr<ALeffect> effect;
    InitEffectParams(effect, AL_EFFECT_RING_MODULATOR);
    effect->setParami(0x0001, 8001);  // integers are tested against the float range
    effect->setParami(0x0002, 1500);
    effect->setParami(0x0003, 3);
    int32_t frequency = 0, cutoff = 0, waveform = -1;
    effect->getParami(0x0001, &frequency);
    effect->getParamiv(0x0002, &cutoff);
    effect->getParami(0x0003, &waveform);
    EXPECT_EQ(frequency, 440);
    EXPECT_EQ(cutoff, 1500);
    EXPECT_EQ(waveform, 0);
    effect->setParamf(0x0001, 440.9f);
    effect->getParami(0x0001, &frequency);
    EXPECT_EQ(frequency, 440) << "reported truncated";
}

TEST(CompressorEffect, QuietDcGlidesToDoubleAndDisabledPasses) {
    EffectRun on(AL_EFFECT_COMPRESSOR);
    std::vector<float> left = Channel(on.Process(std::vector<float>(30000, 0.25f)), 0);
    // The envelope falls from 1 by 1/19200 a sample to 0.25 (14400 samples).
    for (size_t n : {0, 4800, 9600}) EXPECT_NEAR(left[n], 0.25 / (1 - double(n + 1) / 19200) * kAmbient, 1e-4) << n;
    EXPECT_NEAR(left[14500], 0.5 * kAmbient, 1e-5);
    EXPECT_NEAR(left[29999], 0.5 * kAmbient, 1e-5);

    // A loud signal rises at the attack step and is halved at most.
    EffectRun loud(AL_EFFECT_COMPRESSOR);
    left = Channel(loud.Process(std::vector<float>(20000, 3.0f)), 0);
    EXPECT_NEAR(left[4800], 3.0 / (1 + 4801.0 / 9600) * kAmbient, 1e-3);
    EXPECT_NEAR(left[19999], 1.5 * kAmbient, 1e-5);

    EffectRun off(AL_EFFECT_COMPRESSOR, [](ALeffect& e) {
        e.setParami(0x0001, 0);
        e.setParami(0x0001, 2);  // not a flag value: ignored
    });
    left = Channel(off.Process(std::vector<float>(1000, 0.25f)), 0);
    for (float v : left) ASSERT_NEAR(v, 0.25f * kAmbient, 1e-7);
}

TEST(AutowahEffect, CutoffFollowsTheEnvelope) {
    // Peak gain 1: a full-scale tone opens the filter, a quiet one leaves it
    // near 20 Hz, far below the tone.
    auto gain = [](double amplitude) {
        EffectRun run(AL_EFFECT_AUTOWAH, [](ALeffect& e) {
            e.setParamf(0x0004, 1.0f);
            e.setParamf(0x0003, 10.0f);
        });
        return ToneGain(run, 2000, amplitude) / kAmbient;
    };
    const double open = gain(1.0), closed = gain(0.001);
    EXPECT_GT(open, 0.5);
    EXPECT_LT(closed, 0.01);

    // On silence the envelope settles at its floor and nothing comes out.
    EffectRun silent(AL_EFFECT_AUTOWAH);
    for (float v : silent.Process(std::vector<float>(4800, 0.0f))) ASSERT_EQ(v, 0.0f);
}

TEST(DistortionEffect, EdgeZeroIsLinearAndInvertedEdgeOneClips) {
    // Edge 0: the shaper only inverts, so the effect is linear.
    EffectRun small(AL_EFFECT_DISTORTION, [](ALeffect& e) { e.setParamf(0x0001, 0.0f); });
    EffectRun large(AL_EFFECT_DISTORTION, [](ALeffect& e) { e.setParamf(0x0001, 0.0f); });
    std::vector<float> a = small.Process(Tone(3600, 0.01, 9600));
    std::vector<float> b = large.Process(Tone(3600, 0.1, 9600));
    double correlation = 0;
    std::vector<float> in = Tone(3600, 1.0, 9600);
    for (size_t i = 0; i < 9600; ++i) {
        ASSERT_NEAR(b[2 * i], 10 * a[2 * i], 1e-5) << i;
        if (i > 4800) correlation += double(b[2 * i]) * in[i];
    }
    // Inverted, and near unity through the filters at the band centre,
    // times the 0.05 attenuation.
    EXPECT_LT(correlation, 0);
    const double level = audiotest::Rms(b, 2 * 4800, 4800, 2) / (0.1 / std::sqrt(2.0)) / kAmbient;
    EXPECT_NEAR(level, 0.05, 0.02);

    // Edge 1 (k capped at 198): a tenfold input comes out barely louder.
    auto rms = [](double amplitude) {
        EffectRun run(AL_EFFECT_DISTORTION, [](ALeffect& e) { e.setParamf(0x0001, 1.0f); });
        std::vector<float> out = run.Process(Tone(3600, amplitude, 9600));
        return audiotest::Rms(out, 2 * 4800, 4800, 2);
    };
    EXPECT_LT(rms(0.5) / rms(0.05), 2.0);
}

}  // namespace
