#pragma once
// A bus that plays all of its children at once and adds their output.
#include <memory>

#include "audio/soundengine/AudioBus.h"
#include "audio/soundengine/AutomationEntry.h"

namespace soundengine {

struct BlendEntry {
    int32_t child = 0;
    float start = 0.0f;
    float length = 0.0f;
    bool fadeIn = false;
    bool fadeOut = false;
    float fadeInPart = 0.0f;
    float fadeOutPart = 0.0f;
};

// Places children on the range of a game value: each fades in and out as
// the value crosses its entry.
struct BlendTrack {
    float value = 0.0f;
    float min = 0.0f;
    float max = 1.0f;
    TQulObjRef link;
    std::vector<BlendEntry> entries;
};

// Sets a parameter of a bus from an automation result, clamped to its
// range; child marks the rules of a child (volume floor, repeat delay).
void ApplyBusParameter(AudioBus& bus, int32_t parameter, float y, bool child);

class MixBus : public AudioBus {
public:
    MixBus() : AudioBus(kBusMix) {}
    int Render(float* out, int count) override;
    void RefreshValues() override;
    void WriteJson(rapidjson::Value& object, std::vector<TLinkKey>& linked, JsonAllocator& allocator) override;
    void ReadJson(const rapidjson::Value& value, const TObjectList& linked, TQuillmoran* dataSet) override;
    AudioBus* Instantiate() override;

    AutomationList automation;
    std::vector<std::unique_ptr<BlendTrack>> blendTracks;

private:
    void ApplyAutomation();
    void ApplyBlendTracks();
    float fMixBuffer[kGraphBlockValues] = {};
};

}  // namespace soundengine
