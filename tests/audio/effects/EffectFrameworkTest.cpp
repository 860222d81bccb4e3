/*
 * Drives the effect framework through AL calls, one mixed block at a time, and checks the output,
 * the slot's wet buffer and the slot's state. A small level effect is registered for this: its
 * parameter goes from the effect object to the slot on assignment, then through update into the
 * gain that process applies. Sources play constant samples, so expected values are plain products
 * of gains. The first block after a send is connected carries the gain ramp, so most checks on
 * sends mix one block and look at the next. The helper functions are tested at the end by direct
 * calls, without the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/AudioTestSupport.h"
#include "audio/effects/EffectFramework.h"
#include "audio/output/AudioOutput.h"

using namespace soundengine;

namespace {

// A test effect outside the EFX table: parameter 1 is a level in 0..1
// (default 0.5); the state adds level × slot gain × input to both channels.
constexpr int32_t kPassType = 0x7F01;
constexpr int32_t kLevel = 1;

// The parameter's code and its place differ: code 1 is kept in word 0 of params.
class ALpass : public ALnull {
public:
    ALpass() { SetParamFloat(params, 0, 0.5f); }
    void setParamf(int32_t code, float value) override {
        // A value outside 0..1 or a NaN is refused and the stored level stays, so 1.5 after the
        // default leaves 0.5. Other codes are ignored.
        if (code == kLevel) StoreFloatParam(params, 0, value, 0.0f, 1.0f);
    }
    void setParamfv(int32_t code, const float* values) override { setParamf(code, values[0]); }
    void getParamf(int32_t code, float* value) override {
        // For other codes the caller's variable is left as it was.
        if (code == kLevel) *value = ParamFloat(params, 0);
    }
};

// Global because the framework makes the states itself; it counts the update calls of all of them.
int gUpdates = 0;

class ALpassState : public ALeffectState {
public:
    bool deviceUpdate() override {
        fMemory.assign(64, 0.0f);
        return true;
    }
    void update(const EffectSlot& slot) override {
        ++gUpdates;
        // Parameters are read only here, so a change in the slot is not heard until the next
        // update. Level 0.5 at slot gain 1 gives 0.5.
        fGain = ParamFloat(slot.params, 0) * slot.gain;
    }
    // Adds the mono input to interleaved output, with channels as the stride. It writes channels 0
    // and 1, so channels must be at least 2.
    void process(uint32_t count, const float* input, float* output, uint32_t channels) override {
        MixIntoChannel(fGain, input, count, output, channels, 0);
        MixIntoChannel(fGain, input, count, output, channels, 1);
    }
    std::vector<float> fMemory;
    float fGain = 0;
};

class ALpassFactory : public AlEffectFactory {
public:
    // The factory keeps no pointer to the state, so the caller must own it.
    ALeffectState* create() override { return new ALpassState(); }
};
// Registered by address, so it has to live as long as the registration.
ALpassFactory gPassFactory;

void RegisterPass() {
    RegisterEffectType({kPassType, [] { return std::unique_ptr<ALeffect>(new ALpass()); }, &gPassFactory});
}

std::vector<float> MixBlock() { return audiotest::MixOneBlock(); }

class Effects : public testing::Test {
protected:
    void SetUp() override {
        ResetAudioObjectsForTest();
        RegisterPass();
        // The count survives from one test to the next, and the tests compare exact numbers.
        gUpdates = 0;
    }
    void TearDown() override { ResetAudioObjectsForTest(); }

    // Starts a source on 4096 frames, or 16 blocks, that repeat one value per channel; values
    // needs at least as many entries as there are channels. With {0.6, 0.2} the samples run 0.6,
    // 0.2, 0.6, 0.2.
    uint32_t PlayingSource(int channels, std::vector<float> values, float gain) {
        uint32_t source = 0, buffer = 0;
        alGenSources(1, &source);
        alGenBuffers(1, &buffer);
        // Held by the fixture, so the samples outlive this call. When fSamples grows, the inner
        // vectors are moved and their data stays in place.
        fSamples.emplace_back(4096 * channels);
        std::vector<float>& samples = fSamples.back();
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = values[i % channels];
        alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32, samples.data(),
                     int32_t(samples.size() * 4), 48000);
        alSourcef(source, AL_GAIN, gain);
        alSourceQueueBuffers(source, 1, &buffer);
        alSourcePlay(source);
        return source;
    }
    std::vector<std::vector<float>> fSamples;
};

TEST_F(Effects, NullSlotAddsNothing) {
    uint32_t source = PlayingSource(1, {0.3f}, 1.0f);
    MixBlock();
    std::vector<float> dry = MixBlock();
    uint32_t slot = 0, effect = 0;
    alGenAuxiliaryEffectSlots(1, &slot);
    alGenEffects(1, &effect);
    alAuxiliaryEffectSloti(slot, AL_EFFECTSLOT_EFFECT, int32_t(effect));
    alSource3i(source, AL_AUXILIARY_SEND_FILTER, int32_t(slot), 0, 0);
    alSource3i(source, AL_AUXILIARY_SEND_GAIN_EXT, 0, 1000000, 0);
    // This block carries the send's ramp; the next one has the full send gain and is the one
    // compared.
    MixBlock();
    EXPECT_EQ(MixBlock(), dry);
    EXPECT_NEAR(GetEffectSlotForTest(slot)->wet[5], 0.3f, 1e-6) << "the send still reached the slot";
    // The EFX codes without a class here and unknown codes are null as well.
    for (int32_t type : {6, 7, 8, 0x1234}) {
        alEffecti(effect, AL_EFFECT_TYPE, type);
        alAuxiliaryEffectSloti(slot, AL_EFFECTSLOT_EFFECT, int32_t(effect));
        // The slot keeps the requested code in effectType although the state it runs is the null
        // one.
        EXPECT_NE(dynamic_cast<ALnullState*>(GetEffectSlotForTest(slot)->state), nullptr) << type;
        EXPECT_EQ(GetEffectSlotForTest(slot)->effectType, type);
        EXPECT_EQ(MixBlock(), dry) << type;
    }
}

TEST_F(Effects, SendsAverageStereoAndRampTheirGain) {
    uint32_t mono = PlayingSource(1, {0.2f}, 0.0f);
    uint32_t stereo = PlayingSource(2, {0.6f, 0.2f}, 0.0f);
    uint32_t slot = 0;
    alGenAuxiliaryEffectSlots(1, &slot);
    for (uint32_t s : {mono, stereo}) {
        // Both sources use send 2, so the send number has to match in this call and the next.
        alSource3i(s, AL_AUXILIARY_SEND_FILTER, int32_t(slot), 2, 0);
        alSource3i(s, AL_AUXILIARY_SEND_GAIN_EXT, 2, 500000, 0);
    }
    alListenerf(AL_GAIN, 0.5f);
    MixBlock();
    // The pointer is kept across the next mix, which writes its block into the same buffer.
    const float* wet = GetEffectSlotForTest(slot)->wet;
    EXPECT_NEAR(wet[0], 0.0f, 1e-7) << "the send gain ramps from 0";
    // Halfway up the ramp: listener 0.5 x send 0.25 x (0.2 + 0.4) = 0.075. The 0.4 is the stereo
    // average of 0.6 and 0.2. The settled value below is 0.15.
    EXPECT_NEAR(wet[128], 0.5f * 128 / 256 * 0.5f * (0.2f + 0.4f), 1e-6);
    MixBlock();
    EXPECT_NEAR(wet[17], 0.5f * 0.5f * (0.2f + 0.4f), 1e-6) << "the source gain does not apply to sends";
}

TEST_F(Effects, SlotRunsStateAndFollowsParameterChanges) {
    uint32_t source = PlayingSource(1, {0.4f}, 0.0f);
    uint32_t slot = 0, effect = 0;
    alGenAuxiliaryEffectSlots(1, &slot);
    alGenEffects(1, &effect);
    alEffecti(effect, AL_EFFECT_TYPE, kPassType);
    alEffectf(effect, kLevel, 1.5f);  // out of range: ignored
    alEffectf(effect, kLevel, std::nanf(""));
    alAuxiliaryEffectSloti(slot, AL_EFFECTSLOT_EFFECT, int32_t(effect));
    EXPECT_EQ(gUpdates, 1) << "a new type updates at once";
    alSource3i(source, AL_AUXILIARY_SEND_FILTER, int32_t(slot), 0, 0);
    alSource3i(source, AL_AUXILIARY_SEND_GAIN_EXT, 0, 1000000, 0);
    MixBlock();
    std::vector<float> out = MixBlock();
    // The source gain is 0, so the output is the effect alone: the default level 0.5 x 0.4 = 0.2,
    // as both bad values were refused.
    EXPECT_NEAR(out[0], 0.5f * 0.4f, 1e-6);
    EXPECT_NEAR(out[1], 0.5f * 0.4f, 1e-6);

    // The same type again: parameters copied, update at the next block, same state.
    ALeffectState* state = GetEffectSlotForTest(slot)->state;
    // Changing the effect object does not reach the slot by itself; the assignment on the next
    // line copies the parameters.
    alEffectf(effect, kLevel, 1.0f);
    alAuxiliaryEffectSloti(slot, AL_EFFECTSLOT_EFFECT, int32_t(effect));
    EXPECT_EQ(gUpdates, 1);
    EXPECT_EQ(GetEffectSlotForTest(slot)->needsUpdate, 1);
    out = MixBlock();
    EXPECT_EQ(gUpdates, 2);
    // Keeping the state object keeps whatever it remembers, such as a delay line's tail.
    EXPECT_EQ(GetEffectSlotForTest(slot)->state, state);
    EXPECT_NEAR(out[0], 0.4f, 1e-6);

    // Setting the type it has restores the defaults.
    alEffecti(effect, AL_EFFECT_TYPE, kPassType);
    alAuxiliaryEffectSloti(slot, AL_EFFECTSLOT_EFFECT, int32_t(effect));
    EXPECT_NEAR(MixBlock()[0], 0.2f, 1e-6);

    // A slot gain of 0 silences the state.
    GetEffectSlotForTest(slot)->gain = 0.0f;
    // The gain was written straight into the slot, so the flag must be raised by hand: without an
    // update the state would go on using its old gain.
    GetEffectSlotForTest(slot)->needsUpdate = 1;
    // 512 is 256 frames of two channels; the dry path is silent too, at source gain 0.
    EXPECT_EQ(MixBlock(), std::vector<float>(512, 0.0f));

    // Another type replaces the state.
    alEffecti(effect, AL_EFFECT_TYPE, 0);
    alAuxiliaryEffectSloti(slot, AL_EFFECTSLOT_EFFECT, int32_t(effect));
    EXPECT_NE(dynamic_cast<ALnullState*>(GetEffectSlotForTest(slot)->state), nullptr);
    alDeleteAuxiliaryEffectSlots(1, &slot);
    EXPECT_EQ(GetEffectSlotForTest(slot), nullptr);
    // The source is still playing and its send was set to the deleted slot; mixing has to get
    // through that, and no value is checked.
    MixBlock();
}

TEST(EffectHelpers, GainsDelayLinesAndParameterRules) {
    StereoGains g = ComputeAmbientGains(2.0f);
    EXPECT_FLOAT_EQ(g.left, 2.0f * 0.70710677f);
    EXPECT_FLOAT_EQ(g.right, g.left);
    // Positive angles lie to the right: +90 degrees gives all the gain to the right channel, -90
    // degrees to the left.
    g = ComputeAngleGains(float(M_PI / 2), 0.0f, 1.0f);
    EXPECT_NEAR(g.left, 0.0f, 1e-6);
    EXPECT_NEAR(g.right, 1.0f, 1e-6);
    g = ComputeAngleGains(float(-M_PI / 2), 0.0f, 1.0f);
    EXPECT_NEAR(g.left, 1.0f, 1e-6);
    g = ComputeDirectionalGains(0.0f, 5.0f, 5.0f, 0.8f);
    EXPECT_FLOAT_EQ(g.left, 0.4f);
    EXPECT_FLOAT_EQ(g.right, 0.4f);

    // Sizes are powers of two above the delay in samples at 48 kHz: 0 gives 1, 48000 gives 65536,
    // and 1024 gives 2048 because an exact power moves up to the next. 0.016 s is 768 samples and
    // gives 1024.
    EXPECT_EQ(DelayLineSize(0.0f), 1u);
    EXPECT_EQ(DelayLineSize(1.0f), 65536u);
    EXPECT_EQ(DelayLineSize(1024 / 48000.0f), 2048u) << "strictly greater";
    EXPECT_EQ(DelayLineSize(0.016f, 1), 1024u);
    // At slope 1 the gain term drops out of the formula, leaving the square root of 2.
    EXPECT_FLOAT_EQ(CalcRcpQFromSlope(1.0f, 1.0f), std::sqrt(2.0f));
    // One octave at 4.8 kHz of 48 kHz: Q near 1.3.
    double w0 = 2 * M_PI * 0.1;
    EXPECT_NEAR(CalcRcpQFromBandwidth(0.1f, 1.0f), 2 * std::sinh(std::log(2.0) / 2 * w0 / std::sin(w0)), 1e-5);
    // These are reciprocals of Q: 1 / 0.758 is about 1.32.
    EXPECT_NEAR(CalcRcpQFromBandwidth(0.1f, 1.0f), 0.758, 0.001);
    EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, 0.25f), 2.5f);

    uint32_t params[kEffectParamWords] = {};
    // The ends of the range belong to it, so 0.016 is stored. The two refused calls return false
    // and leave it there, as the last check shows.
    EXPECT_TRUE(StoreFloatParam(params, 3, 0.016f, 0.0f, 0.016f));
    EXPECT_FALSE(StoreFloatParam(params, 3, 0.017f, 0.0f, 0.016f));
    EXPECT_FALSE(StoreFloatParam(params, 3, std::nanf(""), 0.0f, 0.016f));
    EXPECT_FLOAT_EQ(ParamFloat(params, 3), 0.016f);

    std::unique_ptr<ALeffect> effect;
    InitEffectParams(effect, 0x8000);
    EXPECT_EQ(effect->type, 0x8000) << "the code stays stored while unbuilt types act as null";
    ALnullState null;
    EXPECT_TRUE(null.deviceUpdate());
    float out[4] = {1, 2, 3, 4};
    MixIntoChannel(1e-6f, out, 2, out, 2, 0);
    // Exact on purpose: had the gain been applied, the sum 1.000001 would differ from 1 in a
    // float.
    EXPECT_EQ(out[0], 1.0f) << "gains at the silence threshold cost nothing";
}

}  // namespace
