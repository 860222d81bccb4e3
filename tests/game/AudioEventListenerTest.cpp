// The sound graph's event markers reach the game as "AudioEvent" engine
// events through the listener the game control registers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "GameHarness.h"
#include "audio/soundengine/SyncBus.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"

namespace {

std::unique_ptr<soundengine::AudioBus> EventBus(const TObjectList& linked) {
    rapidjson::Document document;
    document.Parse(soundengine::StoredTextToJson("{'type':'sync','tracks':[],'markers':[{'typ':5,'p':0,'sx':0},"
                                                 "{'typ':5,'p':0,'sx':5}]}")
                       .c_str());
    return std::unique_ptr<soundengine::AudioBus>(soundengine::CreateAudioBus(document, linked, nullptr));
}

TEST(AudioEvents, EventMarkersQueueTheirValueAsAnEngineEvent) {
    TQuillmoranGame data;
    TQulObjRef value;
    data.CreateObject(value, eValues, TQulObjRef(), -1, false);
    const TObjectList linked{value};
    std::vector<float> block(2048);
    {
        TGameHarness h;
        h.game.RegisterEngineEventHandler(L"onEvent");
        auto bus = EventBus(linked);
        ASSERT_TRUE(bus);
        bus->Render(block.data(), 2048);
        h.game.MainLoop();
        const std::string expected =
            "engine onEvent AudioEvent (" + std::to_string(eValues) + "," + std::to_string(value->GetObjectId()) + ")";
        // A marker without a link names no object.
        EXPECT_EQ(h.lua.calls, (std::vector<std::string>{expected, "engine onEvent AudioEvent (-1,-1)"}));
    }
    // The listener goes with its game control.
    auto bus = EventBus(linked);
    bus->Render(block.data(), 2048);
}

}  // namespace
