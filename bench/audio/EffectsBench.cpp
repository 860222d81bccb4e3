// Effect speed: one second of 48 kHz audio (188 mixer blocks of 256 frames)
// of mono noise through each effect state at its defaults into a stereo
// output. One iteration is one second of audio, so the CPU time per
// iteration over one second is the share of one core. Goals: the reverb
// under 1% (10 ms), every other effect under 0.3% (3 ms).
//
// BM_EffectAnchor: the yardstick of the same run, a plain loop adding the
// mono input into both channels with one gain (what every effect does at
// the least).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "audio/effects/EffectFramework.h"
#include "audio/effects/EffectParams.h"
#include "audio/output/AudioOutput.h"

namespace {

using namespace soundengine;

constexpr int kBlocksPerSecond = (48000 + kAudioBlockFrames - 1) / kAudioBlockFrames;

std::vector<float> Noise() {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> v(kAudioBlockFrames * kBlocksPerSecond);
    for (float& s : v) s = noise(random);
    return v;
}

void BM_Effect(benchmark::State& state) {
    RegisterStandardEffects();
    const int32_t type = static_cast<int32_t>(state.range(0));
    std::unique_ptr<ALeffect> effect;
    InitEffectParams(effect, type);
    EffectSlot slot;
    std::memcpy(slot.params, effect->params, sizeof(slot.params));
    slot.effectType = type;
    std::unique_ptr<ALeffectState> effectState(CreateEffectState(type));
    if (!effectState || !effectState->deviceUpdate()) {
        state.SkipWithError("no state");
        return;
    }
    effectState->update(slot);
    const std::vector<float> input = Noise();
    std::vector<float> output(2 * kAudioBlockFrames);
    for (auto _ : state) {
        for (int b = 0; b < kBlocksPerSecond; ++b) {
            std::memset(output.data(), 0, output.size() * sizeof(float));
            effectState->process(kAudioBlockFrames, input.data() + b * kAudioBlockFrames, output.data(), 2);
            benchmark::DoNotOptimize(output.data());
        }
        benchmark::ClobberMemory();
    }
}

void BM_EffectAnchor(benchmark::State& state) {
    const std::vector<float> input = Noise();
    std::vector<float> output(2 * kAudioBlockFrames);
    const float gain = 0.70710677f;
    for (auto _ : state) {
        for (int b = 0; b < kBlocksPerSecond; ++b) {
            std::memset(output.data(), 0, output.size() * sizeof(float));
            const float* in = input.data() + b * kAudioBlockFrames;
            for (int i = 0; i < kAudioBlockFrames; ++i) {
                output[2 * i] += gain * in[i];
                output[2 * i + 1] += gain * in[i];
            }
            benchmark::DoNotOptimize(output.data());
        }
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(BM_EffectAnchor)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Effect)
    ->ArgName("type")
    ->Arg(AL_EFFECT_ECHO)
    ->Arg(AL_EFFECT_CHORUS)
    ->Arg(AL_EFFECT_FLANGER)
    ->Arg(AL_EFFECT_DISTORTION)
    ->Arg(AL_EFFECT_EQUALIZER)
    ->Arg(AL_EFFECT_RING_MODULATOR)
    ->Arg(AL_EFFECT_AUTOWAH)
    ->Arg(AL_EFFECT_COMPRESSOR)
    ->Arg(AL_EFFECT_REVERB)
    ->Arg(AL_EFFECT_EAXREVERB)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);
