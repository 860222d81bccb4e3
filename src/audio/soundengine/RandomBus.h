#pragma once
// A bus that plays one child at a time, picked at random (avoiding recent
// repeats) or in order; a continuous one keeps starting children by itself,
// after pauses, seamlessly, or at a fixed period. Each pick may vary the
// child's pitch and volume. Children of the definition are never rendered:
// each pick plays a fresh copy.
#include <cstdint>
#include <vector>

#include "audio/soundengine/AudioBus.h"

namespace soundengine {

enum RandomContinuation : int32_t {
    // The next child starts a delay after the previous one ended.
    kContinueAfterPause = 1,
    // The next child follows the previous one's last value.
    kContinueSeamless = 2,
    // A child starts every delay, cutting the previous one off.
    kContinuePeriodic = 3,
};

class RandomBus : public AudioBus {
public:
    RandomBus() : AudioBus(kBusRandom) {}
    ~RandomBus() override;

    int Render(float* out, int count) override;
    void RefreshValues() override;
    void WriteJson(rapidjson::Value& object, std::vector<TLinkKey>& linked, JsonAllocator& allocator) override;
    void ReadJson(const rapidjson::Value& value, const TObjectList& linked, TQuillmoran* dataSet) override;
    AudioBus* Instantiate() override;

    // Ends what plays and starts the next child.
    void PickChild();

    bool random = true;
    bool continuous = false;
    bool startPending = true;
    int32_t continuationMode = kContinueAfterPause;
    double continuationDelay = 1.0;
    double startDelay = 1.0;
    int32_t historyLength = 0;
    double pitchRange = 0.0;
    double volumeRange = 0.0;
    double elapsed = 0.0;
    std::vector<AudioBus*> playing;

private:
    void ClearPlaying();
    float fBuffer[kGraphBlockValues] = {};
};

// The recent picks of a bus definition, most recent last; all playing
// copies of one definition (one objectId) share it.
std::vector<int32_t>& RandomRepeatHistory(uint32_t objectId);

// The sound graph's own generator (xorshift64*), uniform in [0, max). Only
// renders draw from it, under the graph mutex, so the main thread's
// generators are never touched by the bus thread.
float GraphRandomFloat(float max);
void SeedGraphRandom(uint64_t seed);

}  // namespace soundengine
