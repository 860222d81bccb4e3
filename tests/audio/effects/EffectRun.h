#pragma once
// Runs one effect state by hand, as the mixer would: the effect's parameter
// block copied into a slot, a fresh state made, sized and updated, then the
// input worked in mixer blocks of 256 frames into a stereo output.
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "audio/effects/EffectFramework.h"
#include "audio/effects/EffectParams.h"
#include "audio/output/AudioOutput.h"

namespace effecttest {

class EffectRun {
public:
    explicit EffectRun(int32_t type, const std::function<void(soundengine::ALeffect&)>& configure = {},
                       float slotGain = 1.0f) {
        soundengine::RegisterStandardEffects();
        soundengine::InitEffectParams(fEffect, type);
        if (configure) configure(*fEffect);
        std::memcpy(fSlot.params, fEffect->params, sizeof(fSlot.params));
        fSlot.effectType = type;
        fSlot.gain = slotGain;
        fState.reset(soundengine::CreateEffectState(type));
        ready = fState && fState->deviceUpdate();
        if (ready) fState->update(fSlot);
    }

    // Stereo frames (left, right) for the input.
    std::vector<float> Process(const std::vector<float>& input) {
        std::vector<float> out(2 * input.size(), 0.0f);
        for (size_t base = 0; base < input.size(); base += kAudioBlockFrames) {
            const uint32_t n = uint32_t(std::min<size_t>(kAudioBlockFrames, input.size() - base));
            fState->process(n, input.data() + base, out.data() + 2 * base, 2);
        }
        return out;
    }

    // Changes the parameters as a re-assignment of the same type does.
    void Reconfigure(const std::function<void(soundengine::ALeffect&)>& configure) {
        configure(*fEffect);
        std::memcpy(fSlot.params, fEffect->params, sizeof(fSlot.params));
        fState->update(fSlot);
    }

    soundengine::ALeffectState* state() { return fState.get(); }
    bool ready = false;

private:
    std::unique_ptr<soundengine::ALeffect> fEffect;
    EffectSlot fSlot;
    std::unique_ptr<soundengine::ALeffectState> fState;
};

inline std::vector<float> Impulse(size_t length, size_t at = 0, float value = 1.0f) {
    std::vector<float> v(length, 0.0f);
    v[at] = value;
    return v;
}

// One channel (0 left, 1 right) of interleaved stereo.
inline std::vector<float> Channel(const std::vector<float>& stereo, int channel) {
    std::vector<float> v(stereo.size() / 2);
    for (size_t i = 0; i < v.size(); ++i) v[i] = stereo[2 * i + channel];
    return v;
}

}  // namespace effecttest
