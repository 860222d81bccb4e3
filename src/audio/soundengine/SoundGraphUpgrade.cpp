/*
 * Rewrites one audio bus object as JSON settings text plus a list of the objects those settings
 * link to. The object's kind decides whether a mixer or a bus is built from it; that temporary
 * writes the text and collects link keys, and is then deleted. Both results are stored only after
 * this succeeds.
 */
#include "audio/soundengine/SoundGraphUpgrade.h"

#include <string>
#include <vector>

#include "audio/soundengine/AudioBus.h"
#include "audio/soundengine/AudioMixer.h"
#include "base/Utf8.h"
#include "data/game/GameNames.h"
#include "data/game/GameUpgrade.h"
#include "data/model/Quillmoran.h"
#include "data/model/QulObjRef.h"

namespace soundengine {

namespace {

void ConvertAudioBus(TQulObjRef& object) {
    const int32_t kind = object.GetInt(NameId::AudioBusType);
    std::string text;
    std::vector<TLinkKey> keys;
    if (kind == kBusMixer || kind == kBusEffect) {
        AudioMixer* mixer = CreateAudioMixerFromObject(object);
        // Leaving here keeps the object unchanged, since its fields are set only at the end.
        if (!mixer) return;
        mixer->WriteJson(text, keys);
        JsonToStoredText(text);
        delete mixer;
    } else {
        AudioBus* bus = CreateAudioBusFromObject(object);
        if (!bus) return;
        AudioBus::ToJsonString(bus, text, keys);
        delete bus;
    }
    object.SetString(NameId::AudioBusSettings, WStringFromUTF8(text.c_str()));
    TObjectList linked;
    TQuillmoran* dataSet = object.GetDataSet();
    // The settings name linked objects by index, so the list is built in key order.
    for (const TLinkKey& key : keys) {
        TQulObjRef found;
        if (dataSet && dataSet->FindObjectRef(key, found, false)) linked.push_back(found);
    }
    object.SetLinkList(NameId::AudioBusLinkedObjects, linked, true);
}

}  // namespace

void InstallSoundGraphUpgrade() { SetAudioBusUpgrade(&ConvertAudioBus); }

}  // namespace soundengine
