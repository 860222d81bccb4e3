#pragma once
// A bus that plays the child a game value selects (1 the first child, 2 the
// second, ...). When the value changes it either lets the playing child end
// or crossfades to the new one. Once positioned by Seek it keeps a playing
// position, so that a newly selected child starts where the old one was.
#include <cstdint>

#include "audio/soundengine/AudioBus.h"
#include "data/model/QulObjRef.h"

namespace soundengine {

class SwitchBus : public AudioBus {
public:
    SwitchBus() : AudioBus(kBusSwitch) {}
    ~SwitchBus() override;

    int Render(float* out, int count) override;
    void RefreshValues() override;
    void WriteJson(rapidjson::Value& object, std::vector<TLinkKey>& linked, JsonAllocator& allocator) override;
    void ReadJson(const rapidjson::Value& value, const TObjectList& linked, TQuillmoran* dataSet) override;
    AudioBus* Instantiate() override;
    void Seek(double seconds) override;

    // Replaces the playing copy by a copy of the child the value selects.
    void SwitchTo();

    bool continuous = false;
    bool crossfade = false;
    int32_t crossfadeLength = 0;
    bool startPending = true;
    bool tracking = false;
    int32_t currentIndex = -1;
    double fadeStart = 0.0;
    double position = 0.0;
    float value = 0.0f;
    TQulObjRef link;
    bool fading = false;
    AudioBus* current = nullptr;
    AudioBus* incoming = nullptr;

private:
    int RenderPart(float* out, int count, bool restartedEmpty);
    // The value as a child index, unchecked.
    int64_t ValueIndex() const;
    // The child the value selects, or -1.
    int32_t SelectedIndex() const;
    // A playing copy of child i, positioned when tracking; null outside.
    AudioBus* MakeCopy(int32_t i);
    // Renders one side of a crossfade, its gain heading for factor times
    // its own.
    void RenderFadingSide(AudioBus*& side, float* out, int count, float factor);
    float fBuffer[kGraphBlockValues] = {};
};

}  // namespace soundengine
