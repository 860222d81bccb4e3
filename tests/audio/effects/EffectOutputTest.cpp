#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "audio/effects/EffectRun.h"

using namespace soundengine;
using namespace effecttest;

namespace {

// Every built-in effect, at its defaults and with every parameter pushed to
// either end of its range, stays finite on full-scale noise, silence and DC.
const int32_t kTypes[] = {AL_EFFECT_ECHO,      AL_EFFECT_CHORUS,         AL_EFFECT_FLANGER, AL_EFFECT_DISTORTION,
                          AL_EFFECT_EQUALIZER, AL_EFFECT_RING_MODULATOR, AL_EFFECT_AUTOWAH, AL_EFFECT_COMPRESSOR,
                          AL_EFFECT_REVERB,    AL_EFFECT_EAXREVERB};

// Setting these in rising order leaves each parameter at the largest value
// its range takes, in falling order at the smallest.
const float kCandidates[] = {-180, -1, 0,  1e-5f, 3e-5f, 1e-4f, 0.01f, 0.126f, 0.99f, 1,
                             2,    10, 80, 1000,  3000,  4000,  8000,  16000,  24000, 31621};

void Extremes(ALeffect& effect, bool high) {
    for (int32_t code = 1; code <= 0x20; ++code) {
        for (int i = 0; i < int(std::size(kCandidates)); ++i) {
            const float v = kCandidates[high ? i : int(std::size(kCandidates)) - 1 - i];
            effect.setParamf(code, v);
            effect.setParami(code, int32_t(v));
        }
    }
}

std::vector<float> Torture() {
    std::mt19937 random(68);
    std::uniform_int_distribution<int> coin(0, 1);
    std::vector<float> in;
    for (int i = 0; i < 48000; ++i) in.push_back(coin(random) ? 1.0f : -1.0f);  // full-scale noise
    in.insert(in.end(), 48000, 0.0f);
    in.insert(in.end(), 24000, 1.0f);
    in.insert(in.end(), 24000, -1.0f);
    in.insert(in.end(), 24000, 0.0f);
    return in;
}

TEST(EffectOutput, EveryEffectStaysFinite) {
    const std::vector<float> in = Torture();
    for (int32_t type : kTypes) {
        for (int setting = 0; setting < 3; ++setting) {
            EffectRun run(type, [setting](ALeffect& e) {
                if (setting > 0) Extremes(e, setting == 2);
            });
            ASSERT_TRUE(run.ready) << type;
            std::vector<float> out = run.Process(in);
            size_t bad = 0;
            for (float v : out) bad += !std::isfinite(v);
            EXPECT_EQ(bad, 0u) << "type " << type << " setting " << setting;
        }
    }
}

}  // namespace
