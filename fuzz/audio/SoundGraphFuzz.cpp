// Fuzz target for sound-graph documents in their stored quoting: the first
// byte picks the reader (bus tree or mixer and effect), the rest is the
// document. Whatever the readers build must render, refresh, copy and write
// itself back without reading outside its lists or the game values it links.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "audio/soundengine/AudioBus.h"
#include "audio/soundengine/AudioBusPlayer.h"
#include "audio/soundengine/AudioMixer.h"
#include "base/GameDataPath.h"
#include "base/Log.h"
#include "base/Path.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"

using namespace soundengine;

namespace {

// A game with one sound-graph object and two values linked to it.
struct TFixture {
    TQuillmoranGame game;
    TQulObjRef bus, first, second;
    TFixture() {
        game.CreateObject(bus, eAudioBusses, game.GetGameObject(), NameId::GameAudioContainerLinks, false);
        game.CreateObject(first, eValues, bus, NameId::AudioBusValues, false);
        game.CreateObject(second, eValues, bus, NameId::AudioBusValues, false);
        bus.SetLinkList(NameId::AudioBusLinkedObjects, TObjectList{first, second}, false);
    }
};
TFixture* gFixture = nullptr;

void Exercise(AudioBus& bus) {
    std::vector<float> block(kGraphBlockValues);
    bus.RefreshValues();
    for (int i = 0; i < 4; ++i) {
        std::fill(block.begin(), block.end(), 0.0f);
        if (bus.Render(block.data(), kGraphBlockValues) < kGraphBlockValues) break;
    }
    bus.Seek(0.5);
    std::unique_ptr<AudioBus> copy(bus.Instantiate());
    if (copy) {
        std::fill(block.begin(), block.end(), 0.0f);
        copy->Render(block.data(), kGraphBlockValues);
    }
    std::string text;
    std::vector<TLinkKey> linked;
    AudioBus::ToJsonString(&bus, text, linked);
    bus.GetInfoText();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogLevel(-1);
    // Sound buses open the files their documents name: only inside the
    // current folder, as a game's would be.
    SetGameDataFolders({GetCwd()});
    InitAudioGraphBuffers();
    gFixture = new TFixture;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 16) return 0;
    const bool mixer = data[0] & 1;
    const std::string stored(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string json = StoredTextToJson(stored);
    rapidjson::Document document;
    document.Parse(json.c_str());
    if (document.HasParseError()) return 0;
    const TObjectList linked{gFixture->first, gFixture->second};
    if (mixer) {
        std::unique_ptr<AudioMixer> read(CreateAudioMixerOrEffect(document, linked, &gFixture->game));
        if (read) {
            read->RefreshValues();
            read->ApplyAutomation();
            std::string text;
            std::vector<TLinkKey> keys;
            read->WriteJson(text, keys);
        }
        return 0;
    }
    if (!document.IsArray()) return 0;
    for (const rapidjson::Value& element : document.GetArray()) {
        std::unique_ptr<AudioBus> bus(CreateAudioBus(element, linked, &gFixture->game));
        if (bus) Exercise(*bus);
    }
    return 0;
}
