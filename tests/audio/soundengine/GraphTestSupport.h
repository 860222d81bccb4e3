#pragma once
// Fixtures of the sound-graph tests: leaves whose output tells which child
// plays and where it is, a game with linked values, and document parsing.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "audio/soundengine/AudioBus.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/QulObjRef.h"

namespace graphtest {

using soundengine::AudioBus;

// A leaf that plays length stereo frames of its level (0 without end, a
// negative length nothing at all), then ends. With clock set it plays its own position in seconds instead,
// so the output shows where a seek or jump put it. Copies play afresh. It is
// of the mix kind: the sound kind promises a file bus, which the player
// downcasts to.
class LevelBus : public AudioBus {
public:
    explicit LevelBus(float value, int frames = 0, bool clockOutput = false)
        : AudioBus(soundengine::kBusMix),
          level(value),
          length(frames),
          clock(clockOutput) {}

    int Render(float* out, int count) override {
        UpdateParams();
        int frames = count / 2;
        if (length != 0) frames = std::max(0, std::min(frames, length - frame));
        for (int i = 0; i < frames; ++i) {
            const float v = clock ? float(frame + i) / soundengine::kGraphSampleRate : level;
            out[2 * i] = v;
            out[2 * i + 1] = v;
        }
        frame += frames;
        return 2 * frames;
    }
    void RefreshValues() override { ++refreshes; }
    AudioBus* Instantiate() override {
        auto* copy = new LevelBus(level, length, clock);
        copy->CopyFrom(*this);
        return copy;
    }
    void Seek(double seconds) override {
        frame = int(seconds * soundengine::kGraphSampleRate + 0.5);
        sought = seconds;
    }

    float level;
    int length;
    bool clock;
    int frame = 0;
    double sought = -1.0;
    int refreshes = 0;
};

// The bus of a one-element document in the stored quoting; null when it
// gives none.
std::unique_ptr<AudioBus> ParseBus(const std::string& stored, const TObjectList& linked = TObjectList(),
                                   TQuillmoran* dataSet = nullptr);
// The stored text of a bus.
std::string BusText(AudioBus& bus, std::vector<TLinkKey>& linked);

// Renders blocks of count values; the values produced, up to and including
// the first short block.
std::vector<float> RenderBlocks(AudioBus& bus, int blocks, int count = 2048, bool* ended = nullptr);

// Blocks of 2048 values (1024 frames) in seconds.
constexpr double kBlockSeconds = 1024.0 / soundengine::kGraphSampleRate;

// A game with one sound-graph object and two values linked to it.
struct GraphFixture {
    TQuillmoranGame game;
    TQulObjRef bus, first, second;
    GraphFixture() {
        game.CreateObject(bus, eAudioBusses, game.GetGameObject(), NameId::GameAudioContainerLinks, false);
        game.CreateObject(first, eValues, bus, NameId::AudioBusValues, false);
        game.CreateObject(second, eValues, bus, NameId::AudioBusValues, false);
        TObjectList linked{first, second};
        bus.SetLinkList(NameId::AudioBusLinkedObjects, linked, false);
    }
    TObjectList Linked() const { return TObjectList{first, second}; }
};

}  // namespace graphtest
