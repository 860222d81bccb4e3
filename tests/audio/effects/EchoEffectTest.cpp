#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "audio/AudioTestSupport.h"
#include "audio/effects/EffectRun.h"

using namespace soundengine;
using namespace effecttest;

namespace {

double Sum(const std::vector<float>& v, size_t from, size_t to) {
    return std::accumulate(v.begin() + long(from), v.begin() + long(to), 0.0);
}

TEST(EchoEffect, DefaultsEchoRightThenLeftAndDecay) {
    EffectRun run(AL_EFFECT_ECHO);
    ASSERT_TRUE(run.ready);
    std::vector<float> out = run.Process(Impulse(48000));
    std::vector<float> left = Channel(out, 0), right = Channel(out, 1);
    // Taps at round(0.1 s) + 1 = 4801 and 4801 + 4800 = 9601 samples.
    for (size_t i = 0; i < 4801; ++i) ASSERT_EQ(right[i], 0.0f) << i;
    for (size_t i = 0; i < 9601; ++i) ASSERT_EQ(left[i], 0.0f) << i;
    EXPECT_NE(right[4801], 0.0f);
    EXPECT_NE(left[9601], 0.0f);
    // The damping shelf passes DC unchanged, so each echo's area is the
    // feedback gain to the power of its rank: 0.5, then 0.25, ...
    EXPECT_NEAR(Sum(right, 4801, 9601), 0.5, 0.01);
    EXPECT_NEAR(Sum(left, 9601, 9601 + 4800), 0.5, 0.01);
    EXPECT_NEAR(Sum(right, 9601 + 4801, 2 * 9601), 0.25, 0.01);
    EXPECT_NEAR(Sum(left, 2 * 9601, 2 * 9601 + 4800), 0.25, 0.01);
    EXPECT_NEAR(Sum(left, 3 * 9601, 3 * 9601 + 4800), 0.125, 0.01);
    // Spread -1: the right echo never reaches the left channel and back.
    EXPECT_EQ(Sum(left, 9601 + 4801, 9601 + 4801 + 4000), 0.0);
}

TEST(EchoEffect, ZeroDelaysGiveOneSampleTapsAndDampingCutsHighs) {
    // Both taps one sample late: with a flat shelf (damping 0), feedback 0.5
    // and spread 0 the line halves each sample, heard one sample late.
    EffectRun flat(AL_EFFECT_ECHO, [](ALeffect& e) {
        e.setParamf(0x0001, 0.0f);
        e.setParamf(0x0002, 0.0f);
        e.setParamf(0x0003, 0.0f);
        e.setParamf(0x0005, 0.0f);
    });
    std::vector<float> out = flat.Process(Impulse(8));
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0f);
    for (int k = 1; k < 6; ++k) {
        EXPECT_NEAR(out[2 * k], std::ldexp(1.0, -k), 1e-6) << k;
        EXPECT_NEAR(out[2 * k + 1], std::ldexp(1.0, -k), 1e-6) << k;
    }

    // Feedback 1, delays 0: a recirculating line; damping 0.99 cuts a
    // Nyquist-rate tone by 40 dB per pass, damping 0 keeps it.
    auto nyquist = [](float damping) {
        EffectRun run(AL_EFFECT_ECHO, [damping](ALeffect& e) {
            e.setParamf(0x0001, 0.0f);
            e.setParamf(0x0002, 0.0f);
            e.setParamf(0x0003, damping);
            e.setParamf(0x0004, 1.0f);
            e.setParamf(0x0005, 0.0f);
        });
        std::vector<float> in(2048);
        for (size_t i = 0; i < in.size(); ++i) in[i] = (i % 2 ? -1.0f : 1.0f);
        std::vector<float> out = run.Process(in);
        return audiotest::Rms(out, 2 * 1024, 1024, 2);
    };
    const double kept = nyquist(0.0f), cut = nyquist(0.99f);
    EXPECT_GT(kept, 100 * cut);
}

TEST(EchoEffect, ParametersKeepTheirRanges) {
    std::unique_ptr<ALeffect> echo;
    RegisterStandardEffects();
    InitEffectParams(echo, AL_EFFECT_ECHO);
    struct Case {
        int32_t code;
        float value;
        float expected;
    };
    const Case cases[] = {
        {0x0001, 0.207f, 0.207f}, {0x0001, 0.208f, 0.207f},  {0x0002, 0.404f, 0.404f}, {0x0002, -0.01f, 0.404f},
        {0x0003, 0.99f, 0.99f},   {0x0003, 1.0f, 0.99f},     {0x0004, 1.0f, 1.0f},     {0x0004, NAN, 1.0f},
        {0x0005, -1.0f, -1.0f},   {0x0005, INFINITY, -1.0f},
    };
    for (const Case& c : cases) {
        echo->setParamf(c.code, c.value);
        float got = -7.0f;
        echo->getParamf(c.code, &got);
        EXPECT_EQ(got, c.expected) << c.code << " " << c.value;
    }
    float untouched = -7.0f;
    echo->getParamf(0x0006, &untouched);
    echo->getParami(0x0001, reinterpret_cast<int32_t*>(&untouched));
    EXPECT_EQ(untouched, -7.0f);
    // The type set again restores the defaults.
    InitEffectParams(echo, AL_EFFECT_ECHO);
    float delay = 0;
    echo->getParamfv(0x0001, &delay);
    EXPECT_FLOAT_EQ(delay, 0.1f);
}

// Through the mixer: a source's send feeds a slot holding the echo.
class EchoSlot : public testing::Test {
protected:
    void SetUp() override { ResetAudioObjectsForTest(); }
    void TearDown() override { ResetAudioObjectsForTest(); }
    void MixBlockAndKeep() {
        std::vector<float> block = audiotest::MixOneBlock();
        fOut.insert(fOut.end(), block.begin(), block.end());
    }
    std::vector<float> fOut;
};

TEST_F(EchoSlot, SendFeedsTheEchoAndSameTypeKeepsTheTail) {
    // A click in an otherwise silent mono buffer, dry gain 0; it comes after
    // the first block, over which the send gain ramps up from 0.
    std::vector<float> click(48000 / 4, 0.0f);
    click[300] = 1.0f;
    uint32_t source = 0, buffer = 0, slot = 0, effect = 0;
    alGenSources(1, &source);
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO_FLOAT32, click.data(), int32_t(click.size() * 4), 48000);
    alSourcef(source, AL_GAIN, 0.0f);
    alGenAuxiliaryEffectSlots(1, &slot);
    alGenEffects(1, &effect);
    alEffecti(effect, AL_EFFECT_TYPE, AL_EFFECT_ECHO);
    alAuxiliaryEffectSloti(slot, AL_EFFECTSLOT_EFFECT, int32_t(effect));
    alSource3i(source, AL_AUXILIARY_SEND_FILTER, int32_t(slot), 0, 0);
    alSource3i(source, AL_AUXILIARY_SEND_GAIN_EXT, 0, 1000000, 0);
    alSourceQueueBuffers(source, 1, &buffer);
    alSourcePlay(source);
    while (fOut.size() < 2 * 6000) MixBlockAndKeep();
    std::vector<float> right = Channel(fOut, 1);
    size_t first = 0;
    while (first < right.size() && right[first] == 0.0f) ++first;
    ASSERT_LT(first, right.size()) << "the echo reached the output";
    const size_t click0 = first - 4801;
    // Re-assigning the same type keeps the line: the left echo still comes.
    alAuxiliaryEffectSloti(slot, AL_EFFECTSLOT_EFFECT, int32_t(effect));
    while (fOut.size() < 2 * (click0 + 9601 + 4800)) MixBlockAndKeep();
    std::vector<float> left = Channel(fOut, 0);
    EXPECT_EQ(left[click0 + 9600], 0.0f);
    EXPECT_NE(left[click0 + 9601], 0.0f);
    double area = 0;
    for (size_t i = click0 + 9601; i < click0 + 9601 + 4800; ++i) area += left[i];
    EXPECT_NEAR(area, 0.5, 0.01);

    // Another type starts from silence: back to the echo, nothing is left.
    alEffecti(effect, AL_EFFECT_TYPE, AL_EFFECT_NULL);
    alAuxiliaryEffectSloti(slot, AL_EFFECTSLOT_EFFECT, int32_t(effect));
    alEffecti(effect, AL_EFFECT_TYPE, AL_EFFECT_ECHO);
    alAuxiliaryEffectSloti(slot, AL_EFFECTSLOT_EFFECT, int32_t(effect));
    fOut.clear();
    for (int i = 0; i < 80; ++i) MixBlockAndKeep();
    for (float v : fOut) ASSERT_EQ(v, 0.0f);
}

}  // namespace
