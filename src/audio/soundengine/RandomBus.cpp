#include "audio/soundengine/RandomBus.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <unordered_map>

#include "audio/soundengine/JsonFields.h"
#include "base/Thread.h"

namespace soundengine {

namespace {

uint64_t gRandomState = 0;

// A block of count interleaved stereo values lasts this many seconds.
double BlockSeconds(int count) { return count * 0.5 / kGraphSampleRate; }

}  // namespace

void SeedGraphRandom(uint64_t seed) { gRandomState = seed ? seed : 0x9E3779B97F4A7C15ull; }

float GraphRandomFloat(float max) {
    if (gRandomState == 0) SeedGraphRandom(uint64_t(time(nullptr)) * 0x100000001B3ull ^ GetTicks());
    gRandomState ^= gRandomState >> 12;
    gRandomState ^= gRandomState << 25;
    gRandomState ^= gRandomState >> 27;
    const uint64_t r = gRandomState * 0x2545F4914F6CDD1Dull;
    // The top 24 bits: a float in [0, 1) that never rounds up to 1.
    const float unit = float(r >> 40) * (1.0f / 16777216.0f);
    return unit * max;
}

std::vector<int32_t>& RandomRepeatHistory(uint32_t objectId) {
    static auto* histories = new std::unordered_map<uint32_t, std::vector<int32_t>>;
    return (*histories)[objectId];
}

RandomBus::~RandomBus() { ClearPlaying(); }

void RandomBus::ClearPlaying() {
    for (AudioBus* copy : playing) delete copy;
    playing.clear();
}

void RandomBus::PickChild() {
    ClearPlaying();
    if (children.empty()) return;
    std::vector<int32_t>& history = RandomRepeatHistory(objectId);
    const size_t n = children.size();
    // A negative length compares as a huge one.
    if (uint64_t(int64_t(historyLength)) >= uint64_t(n)) historyLength = int32_t(n - 1);
    int32_t i = 0;
    if (random) {
        auto draw = [n] { return std::min(int32_t(GraphRandomFloat(float(n) - 0.001f)), int32_t(n - 1)); };
        i = draw();
        if (history.size() > size_t(historyLength)) history.erase(history.begin(), history.end() - historyLength);
        // At most n - 1 indexes are avoided, so a draw outside them exists.
        while (std::find(history.begin(), history.end(), i) != history.end()) {
            i = draw();
        }
    } else {
        if (!history.empty()) {
            i = history.back() + 1;
            // Also restarts a history left by a definition with more children.
            if (i < 0 || i >= int32_t(n)) i = 0;
        }
        history.clear();
    }
    AudioBus* copy = children[size_t(i)]->Instantiate();
    if (copy) {
        copy->parent = this;
        // The copy's game values come from its definition, which the main
        // thread refreshes; the bus thread reads no game data.
        if (pitchRange != 0.0) copy->pitch = float((GraphRandomFloat(2.0f) - 1.0f) * pitchRange);
        if (volumeRange != 0.0) copy->volume = float(-GraphRandomFloat(1.0f) * volumeRange);
        playing.push_back(copy);
    }
    history.push_back(i);
}

int RandomBus::Render(float* out, int count) {
    if (children.empty()) return 0;
    count = std::min(count, kGraphBlockValues);
    UpdateParams();
    const double d = BlockSeconds(count);
    if (startPending) {
        if (!continuous) {
            PickChild();
            startPending = false;
        } else if (continuationMode == kContinueAfterPause) {
            if (elapsed > startDelay) {
                startPending = false;
                PickChild();
                elapsed = 0.0;
            } else {
                elapsed += d;
            }
        } else {
            startPending = false;
            PickChild();
            elapsed = 0.0;
        }
    } else if (continuous) {
        if (continuationMode == kContinueAfterPause) {
            if (elapsed > continuationDelay) {
                PickChild();
                elapsed = 0.0;
            }
            // The pause counts only while no child plays.
            if (playing.empty()) elapsed += d;
        } else if (continuationMode == kContinuePeriodic) {
            if (elapsed > continuationDelay) {
                PickChild();
                elapsed = d;
            } else {
                elapsed += d;
            }
        }
    }

    int filled = 0;
    int emptyRenders = 0;
    for (size_t p = 0; p < playing.size();) {
        AudioBus* copy = playing[p];
        const int want = count - filled;
        copy->gain = float(std::pow(10.0, double(copy->volume) / 20.0));
        std::memset(fBuffer, 0, sizeof(float) * size_t(want));
        const int m = std::clamp(copy->Render(fBuffer, want), 0, want);
        // The parent applies this bus's own gain.
        AddPanned(out + filled, fBuffer, m, copy->pan, copy->gain, copy->gain);
        if (m >= want) {
            ++p;
            continue;
        }
        delete copy;
        playing.erase(playing.begin() + long(p));
        if (!continuous) return m;
        if (continuationMode != kContinueSeamless) continue;
        filled += m;
        // Children that yield nothing would be picked without end: after two
        // empty renders in a row the next child waits for the next block.
        emptyRenders = m == 0 ? emptyRenders + 1 : 0;
        PickChild();
        if (emptyRenders >= 2) break;
        p = 0;
    }
    return !playing.empty() || continuous ? count : 0;
}

void RandomBus::RefreshValues() {
    for (AudioBus* copy : playing) copy->RefreshValues();
    // The next pick copies a definition child with its values.
    for (AudioBus* child : children) child->RefreshValues();
}

void RandomBus::ReadJson(const rapidjson::Value& value, const TObjectList& linked, TQuillmoran* dataSet) {
    if (JsonHas(value, "random")) {
        // Only the integer 1 sets a flag: JSON true reads as 0.
        random = JsonInt(value, "random") == 1;
        continuous = JsonInt(value, "continuous") == 1;
        continuationMode = JsonInt(value, "ctype");
        continuationDelay = JsonNumber(value, "cdelay");
        startDelay = JsonNumber(value, "delay");
        if (JsonHas(value, "pitchr")) {
            pitchRange = JsonNumber(value, "pitchr");
            volumeRange = JsonNumber(value, "volr");
            historyLength = JsonInt(value, "dontrp");
        }
    }
    AudioBus::ReadJson(value, linked, dataSet);
    elapsed = 0.0;
}

void RandomBus::WriteJson(rapidjson::Value& object, std::vector<TLinkKey>& linked, JsonAllocator& allocator) {
    object.AddMember("type", "random", allocator);
    AudioBus::WriteJson(object, linked, allocator);
    object.AddMember("random", random ? 1 : 0, allocator);
    object.AddMember("continuous", continuous ? 1 : 0, allocator);
    object.AddMember("ctype", continuationMode, allocator);
    object.AddMember("cdelay", continuationDelay, allocator);
    object.AddMember("delay", startDelay, allocator);
    object.AddMember("pitchr", pitchRange, allocator);
    object.AddMember("volr", volumeRange, allocator);
    object.AddMember("dontrp", historyLength, allocator);
}

AudioBus* RandomBus::Instantiate() {
    auto* copy = new RandomBus;
    copy->random = random;
    copy->continuous = continuous;
    copy->continuationMode = continuationMode;
    copy->continuationDelay = continuationDelay;
    copy->startDelay = startDelay;
    copy->pitchRange = pitchRange;
    copy->volumeRange = volumeRange;
    copy->historyLength = historyLength;
    copy->CopyFrom(*this);
    return copy;
}

}  // namespace soundengine
