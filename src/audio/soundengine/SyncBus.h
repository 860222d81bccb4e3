#pragma once
// A bus that arranges its children on a timeline: tracks place a child at a
// position for a length; markers set the metre, jump (where they lie, or
// from a transition region on the next beat or bar, optionally on a game
// value's condition) and raise events for the game. Jumps are click-free:
// the block is cut into segments, faded out before and in after a jump.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/soundengine/AudioBus.h"
#include "audio/soundengine/AutomationEntry.h"
#include "data/model/QulObjRef.h"

namespace soundengine {

struct SyncTrack {
    double position = 0.0;
    double length = 0.0;
    // Where playback starts inside the child.
    double offset = 0.0;
    // Addressed by automation targets.
    int32_t tag = 0;
    int32_t child = 0;
};

enum SyncMarkerKind : int32_t {
    kMarkerJump = 1,
    kMarkerJumpToStart = 2,
    kMarkerMetre = 3,
    kMarkerTransition = 4,
    kMarkerEvent = 5,
};

struct SyncMarker {
    int32_t kind = 0;
    double position = 0.0;
    double length = 0.0;
    std::string name;
    int32_t bi = 0;
    int32_t id = 0;
    int32_t targetId = 0;
    // Beats per minute (metre).
    int32_t tempo = 0;
    // Beats per bar (metre); the quantisation of a transition: 1 the next
    // beat, 2 the next bar, 3 the next beat keeping the place in the bar.
    int32_t beat = 0;
    // The note value of one beat (metre).
    int32_t bar = 0;
    TQulObjRef link;
    // 0 equal, 1 not equal, 2 less or equal, 3 less, 4 greater or equal,
    // 5 greater; others disable the marker.
    int32_t compareOp = 0;
    int32_t compareValue = 0;
    int32_t currentValue = 0;

    // Whether a jump or transition marker counts now.
    bool ConditionHolds() const;
};

struct SyncVoice {
    // Skipped while silent; re-positioned before it is heard again.
    bool resync = false;
    int32_t tag = 0;
    int32_t track = 0;
    AudioBus* bus = nullptr;
};

class SyncBus : public AudioBus {
public:
    SyncBus() : AudioBus(kBusSync) {}
    ~SyncBus() override;

    int Render(float* out, int count) override;
    void RefreshValues() override;
    void WriteJson(rapidjson::Value& object, std::vector<TLinkKey>& linked, JsonAllocator& allocator) override;
    void ReadJson(const rapidjson::Value& value, const TObjectList& linked, TQuillmoran* dataSet) override;
    AudioBus* Instantiate() override;
    void Seek(double seconds) override;

    AutomationList automation;
    std::vector<SyncTrack> tracks;
    std::vector<SyncMarker> markers;
    std::vector<SyncVoice> voices;
    double nextEventTime = -1.0;
    double jumpTarget = -1.0;
    double position = 0.0;

private:
    void ClearVoices();
    // A voice for track t, its child sought to seconds; false when the
    // track's child index is outside the children.
    bool StartVoice(size_t t, double seconds);
    bool TimelinePassed() const;
    // The position of the first marker with the id; false when none has it.
    bool MarkerPosition(int32_t id, double& out) const;
    // Calls the listeners for the event markers met by this segment.
    void RaiseEvents(double span);
    // Finds the jump of this segment: sets nextEventTime and jumpTarget.
    void FindJump(double span);
    // The jump time of a transition marker met at the position; false when
    // the metre gives none.
    bool TransitionTime(const SyncMarker& marker, double& target, double& time) const;
    void ApplyAutomation();
    float fBuffer[kGraphBlockValues] = {};
};

// Called with the value link of each event marker met, inside the bus
// pass, with the graph locks held: a listener only queues work.
using SyncMarkerListener = std::function<void(const TQulObjRef& link)>;
// Answers an id for removing the listener.
int32_t AddSyncMarkerListener(SyncMarkerListener listener);
// Once this returns the listener is not running and is not called again.
void RemoveSyncMarkerListener(int32_t id);

}  // namespace soundengine
