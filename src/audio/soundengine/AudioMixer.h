#pragma once
// The channels of the sound graph: a mixer gives volume, pan, pitch and
// filter amounts that combine down a tree of mixers, an equaliser taken from
// an equaliser effect, and sends to effects. An effect wraps one effect of
// the audio output and its auxiliary slot while something plays through it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "audio/soundengine/AutomationEntry.h"
#include "data/model/LinkKey.h"
#include "data/model/QulObjRef.h"

class TQuillmoran;

namespace soundengine {

// The ten equaliser values of a bus or mixer: mid 1 gain, centre, width;
// mid 2 gain, centre, width; low gain, cutoff; high gain, cutoff.
struct EqBlock {
    float values[10] = {1.0f, 500.0f, 200.0f, 1.0f, 3000.0f, 200.0f, 1.0f, 200.0f, 1.0f, 6000.0f};
};

class AudioEffect;

struct MixerSend {
    TQulObjRef target;
    // The effect of the target, built from the game data when the send is
    // read (on the main thread); null when the target is not an effect. The
    // audio thread binds sends through it and never reads the game data.
    AudioEffect* effect = nullptr;
    float level = 1.0f;
    float scale = 1.0f;
};

class AudioMixer {
public:
    AudioMixer() = default;
    virtual ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // The one-element document of the mixer, with ordinary quotes.
    virtual void WriteJson(std::string& out, std::vector<TLinkKey>& linked);
    virtual void ReadJson(const rapidjson::Value& value, const TObjectList& linked, TQuillmoran* dataSet);
    virtual AudioEffect* AsEffect() { return nullptr; }

    // Per frame, on the main thread: the automation values from their links,
    // then the automation applied and the effective values combined down
    // the tree.
    void RefreshValues();
    void ApplyAutomation();
    void AddChild(AudioMixer* child);

    AudioMixer* parent = nullptr;
    std::vector<AudioMixer*> children;
    std::string name;
    uint32_t objectId = 0;
    float volume = 0.0f;
    float pan = 0.0f;
    float pitch = 0.0f;
    float lpf = 0.0f;
    float hpf = 0.0f;
    float effectiveGain = 1.0f;
    float effectivePitch = 0.0f;
    float effectiveLpf = 0.0f;
    float effectiveHpf = 0.0f;
    std::vector<std::unique_ptr<MixerSend>> sends;
    AutomationList automation;
    TQulObjRef eq;
    AudioEffect* eqEffect = nullptr;
    EqBlock eqBlock;
};

struct EffectSetting {
    int32_t index = 0;
    float value = 0.0f;
};

class AudioEffect : public AudioMixer {
public:
    AudioEffect();
    ~AudioEffect() override;
    void WriteJson(std::string& out, std::vector<TLinkKey>& linked) override;
    void ReadJson(const rapidjson::Value& value, const TObjectList& linked, TQuillmoran* dataSet) override;
    AudioEffect* AsEffect() override { return this; }
    // Pushes the type and the settings into the output's effect (and its
    // slot, when it has one).
    void Apply();

    int32_t slot = -1;
    uint32_t effectObject = 0;
    int32_t effectType = 0;
    std::vector<EffectSetting> settings;
};

// The output's effect type of a document's effect code; 0 for an unknown one.
int32_t EfxTypeOfEffect(int32_t effectType);

AudioMixer* CreateAudioMixerOrEffect(const rapidjson::Value& value, const TObjectList& linked, TQuillmoran* dataSet);
// The mixer tree of a sound-graph object; null when its document gives none.
AudioMixer* CreateAudioMixerFromObject(const TQulObjRef& object);
// The cached mixer or effect of an object, made on first use; null when
// the object gives none. It reads (and may write) the game data: main thread
// only.
AudioMixer* GetMixerForObject(const TQulObjRef& object);
// The shared slot of an effect, counted; released slots stay for 2 s.
int32_t AcquireEffectSlot(AudioEffect* effect);
void ReleaseEffectSlot(AudioEffect* effect);
// Deletes the slots unreferenced for more than 2000 ms.
void ExpireIdleEffectSlots();
// The number of slots in the table (for tests).
int32_t EffectSlotCount();

}  // namespace soundengine
