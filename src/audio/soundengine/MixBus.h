#pragma once
// A bus that plays all of its children at once and adds their output.
#include "audio/soundengine/AudioBus.h"

namespace soundengine {

class MixBus : public AudioBus {
public:
    MixBus() : AudioBus(kBusMix) {}
    int Render(float* out, int count) override;
    void RefreshValues() override;
    void WriteJson(rapidjson::Value& object, std::vector<TLinkKey>& linked, JsonAllocator& allocator) override;
    void ReadJson(const rapidjson::Value& value, const TObjectList& linked, TQuillmoran* dataSet) override;
    AudioBus* Instantiate() override;

private:
    float fMixBuffer[kGraphBlockValues] = {};
};

}  // namespace soundengine
