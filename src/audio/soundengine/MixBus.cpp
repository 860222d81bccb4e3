#include "audio/soundengine/MixBus.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace soundengine {

namespace {
constexpr int kGainRampValues = 128;
}

int MixBus::Render(float* out, int count) {
    count = std::min(count, kGraphBlockValues);
    UpdateParams();
    for (AudioBus* child : children) child->gain = float(std::pow(10.0, double(child->volume) / 20.0));
    for (AudioBus* child : children) {
        // An inaudible child is not rendered, so it does not advance.
        if (child->gain < 0.00001f && child->lastGain < 0.00001f) continue;
        std::memset(fMixBuffer, 0, sizeof(float) * size_t(count));
        const float target = gain * child->gain;
        child->gain = target;
        const int n = std::min(child->Render(fMixBuffer, count), count);
        if (n < 3) continue;
        const float panFactor[2] = {std::clamp(1.0f - child->pan, 0.0f, 1.0f),
                                    std::clamp(1.0f + child->pan, 0.0f, 1.0f)};
        const float last = child->lastGain;
        for (int k = 0; k < n; ++k) {
            const float ramp = k < kGainRampValues ? last + float(k) * (target - last) / kGainRampValues : target;
            out[k] += panFactor[k & 1] * fMixBuffer[k] * ramp;
        }
        child->lastGain = target;
    }
    return count;
}

void MixBus::RefreshValues() {
    for (AudioBus* child : children) child->RefreshValues();
}

void MixBus::WriteJson(rapidjson::Value& object, std::vector<TLinkKey>& linked, JsonAllocator& allocator) {
    object.AddMember("type", "mix", allocator);
    object.AddMember("blendtracks", rapidjson::Value(rapidjson::kArrayType), allocator);
    object.AddMember("auto", rapidjson::Value(rapidjson::kArrayType), allocator);
    AudioBus::WriteJson(object, linked, allocator);
}

void MixBus::ReadJson(const rapidjson::Value& value, const TObjectList& linked, TQuillmoran* dataSet) {
    AudioBus::ReadJson(value, linked, dataSet);
}

AudioBus* MixBus::Instantiate() {
    auto* copy = new MixBus;
    copy->CopyFrom(*this);
    return copy;
}

}  // namespace soundengine
