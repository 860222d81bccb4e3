/*
 * Plays tracks and markers laid out on a timeline in seconds. Seek and Render start a voice, a
 * positioned copy of a child, for each track that is due, and Render mixes the voices. Render
 * works in segments: it raises event markers, handles the end or a loop, looks for the next jump,
 * applies automation, mixes, and then seeks if a jump cut the segment short. Voices refer to
 * tracks by index, so the track list must not change while voices exist. Marker listeners live in
 * a process-wide list with a lock of its own.
 */
#include "audio/soundengine/SyncBus.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "audio/soundengine/JsonFields.h"
#include "audio/soundengine/MixBus.h"
#include "base/Thread.h"
#include "data/game/GameNames.h"

namespace soundengine {

namespace {

// Values faded out before a jump and in after it.
constexpr int kJumpFadeValues = 16;
// A muted voice (-100 dB) is skipped rather than rendered.
constexpr float kSilentGain = 0.00001f;

struct ListenerRow {
    int32_t id;
    SyncMarkerListener listener;
};

TMutex& ListenerLock() {
    // Never destroyed, like the list below, so listeners can still be removed while static objects
    // are torn down.
    static auto* lock = new TMutex;
    return *lock;
}

std::vector<ListenerRow>& Listeners() {
    static auto* listeners = new std::vector<ListenerRow>;
    return *listeners;
}

void RaiseMarkerEvent(const TQulObjRef& link) {
    // The lock is held during the calls, so once RemoveSyncMarkerListener has returned, no other
    // thread is still inside that listener. A slow listener holds up the render that met the
    // marker.
    TMutexLocker lock(ListenerLock());
    for (const ListenerRow& row : Listeners()) row.listener(link);
}

}  // namespace

int32_t AddSyncMarkerListener(SyncMarkerListener listener) {
    static int32_t nextId = 0;
    TMutexLocker lock(ListenerLock());
    // Ids count up from 1 under the lock, so a removed listener's id is not handed out again.
    Listeners().push_back({++nextId, std::move(listener)});
    return nextId;
}

void RemoveSyncMarkerListener(int32_t id) {
    TMutexLocker lock(ListenerLock());
    std::vector<ListenerRow>& rows = Listeners();
    rows.erase(std::remove_if(rows.begin(), rows.end(), [id](const ListenerRow& row) { return row.id == id; }),
               rows.end());
}

// Compares the value last stored by RefreshValues, not the live one. With compareOp 4 and
// compareValue 3, a currentValue of 3 holds and 2 does not. A marker without a link is
// unconditional, and an unknown operator does not hold.
bool SyncMarker::ConditionHolds() const {
    if (link.IsEmpty()) return true;
    switch (compareOp) {
    case 0: return currentValue == compareValue;
    case 1: return currentValue != compareValue;
    case 2: return currentValue <= compareValue;
    case 3: return currentValue < compareValue;
    case 4: return currentValue >= compareValue;
    case 5: return currentValue > compareValue;
    default: return false;
    }
}

SyncBus::~SyncBus() { ClearVoices(); }

// The voices own their copies, so each bus is deleted before its entry goes.
void SyncBus::ClearVoices() {
    for (SyncVoice& voice : voices) delete voice.bus;
    voices.clear();
}

// The time is a position within the child, not on the timeline; a negative one starts the child at
// 0. False means the track names no existing child or the child gave no copy, and then no voice is
// added.
bool SyncBus::StartVoice(size_t t, double seconds) {
    const SyncTrack& track = tracks[t];
    if (track.child < 0 || size_t(track.child) >= children.size()) return false;
    AudioBus* copy = children[size_t(track.child)]->Instantiate();
    if (!copy) return false;
    copy->parent = this;
    copy->Seek(std::max(seconds, 0.0));
    // No resync is needed, since the copy has just been positioned.
    voices.push_back({false, track.tag, int32_t(t), copy});
    return true;
}

void SyncBus::Seek(double seconds) {
    position = seconds;
    ClearVoices();
    for (size_t t = 0; t < tracks.size(); ++t) {
        const SyncTrack& track = tracks[t];
        // The start is excluded because Render starts a track that begins exactly at the position;
        // including it here would play that track twice.
        if (track.position < seconds && seconds < track.position + track.length) {
            StartVoice(t, seconds - track.position + track.offset);
        }
    }
}

// True once the position is strictly beyond the end of all tracks and markers. A position exactly
// on the last end has not passed yet, and an empty timeline has passed at once.
bool SyncBus::TimelinePassed() const {
    for (const SyncTrack& track : tracks) {
        if (!(position > track.position + track.length)) return false;
    }
    for (const SyncMarker& marker : markers) {
        if (!(position > marker.position + marker.length)) return false;
    }
    return true;
}

// The first marker with the id wins. Without a match, out keeps its value, which FindJump relies
// on for transitions.
bool SyncBus::MarkerPosition(int32_t id, double& out) const {
    for (const SyncMarker& marker : markers) {
        if (marker.id == id) {
            out = marker.position;
            return true;
        }
    }
    return false;
}

// Finds the next point on the metre grid at which a transition may leave, at or after both the
// position and the marker. The metre that follows is taken in list order, so metre markers have to
// be stored in time order. On false, time and target are not to be used.
bool SyncBus::TransitionTime(const SyncMarker& marker, double& target, double& time) const {
    const double from = std::max(position, marker.position);
    for (size_t j = 0; j < markers.size(); ++j) {
        const SyncMarker& metre = markers[j];
        if (metre.kind != kMarkerMetre) continue;
        // A grid runs up to the next metre marker.
        double end = std::numeric_limits<double>::infinity();
        for (size_t k = j + 1; k < markers.size(); ++k) {
            if (markers[k].kind == kMarkerMetre) {
                end = markers[k].position;
                break;
            }
        }
        // A metre without a positive tempo, bar or beat gives no grid.
        if (metre.tempo <= 0 || metre.bar <= 0 || metre.beat <= 0) continue;
        // The length of one beat in seconds: tempo 120 with bar 4 gives 60 / 120 * 4 / 4 = 0.5,
        // and with bar 8 it gives 0.25.
        const double beatLength = 60.0 / metre.tempo * 4.0 / metre.bar;
        // This grid ends before the search starts; a later metre may still cover it.
        if (from >= end) continue;
        // Beats are counted rather than stepped through, so a tiny beat
        // length cannot make the search long. The small allowance keeps a
        // position on a beat from rounding up to the next one.
        const double index = from <= metre.position ? 0.0 : std::ceil((from - metre.position) / beatLength - 1e-9);
        // With a metre at 0.0, beats of 0.5 and a search from 1.3, index is ceil(2.6) = 3 and
        // beatTime is 1.5.
        const double beatTime = metre.position + index * beatLength;
        if (beatTime >= end) continue;
        // The beat's place within its bar, counted from 0: index 3 in bars of 4 beats gives 3,
        // index 4 gives 0.
        const double number = std::fmod(index, double(metre.beat));
        switch (marker.beat) {
        case 1: time = beatTime; return true;
        case 2: {
            // Rounds up to a whole bar: index 3 with 4 beats to the bar becomes 4, so beats of 0.5
            // leave at 2.0. A bar line at or beyond the grid's end gives no transition.
            const double barIndex = std::ceil(index / metre.beat) * metre.beat;
            time = metre.position + barIndex * beatLength;
            return time < end;
        }
        case 3:
            // The jump keeps the place within the bar.
            time = beatTime;
            // Index 3 with beats of 0.5 leaves at 1.5 and lands 1.5 after the target marker.
            target += number * beatLength;
            return true;
        default: return false;
        }
    }
    return false;
}

// The window reaches back one span and excludes its early edge. At position 2.0 with a span of
// 0.5, markers after 1.5 and up to 2.0 are raised; one at 1.5 belonged to the segment before.
void SyncBus::RaiseEvents(double span) {
    for (const SyncMarker& marker : markers) {
        // Met once: in the first segment that starts at or after it.
        if (marker.kind == kMarkerEvent && position >= marker.position && marker.position > position - span) {
            RaiseMarkerEvent(marker.link);
        }
    }
}

// Chooses the earliest jump that applies and leaves its time in nextEventTime and its destination
// in jumpTarget; -1 in both means there is none. Plain jumps are considered however far ahead they
// lie, so Render has to check whether the time falls inside its segment.
void SyncBus::FindJump(double span) {
    nextEventTime = -1.0;
    jumpTarget = -1.0;
    auto earlier = [this](double p) { return nextEventTime > p || nextEventTime == -1.0; };
    for (const SyncMarker& marker : markers) {
        const double p = marker.position;
        switch (marker.kind) {
        case kMarkerJumpToStart:
            if (p >= position && earlier(p)) {
                jumpTarget = 0.0;
                nextEventTime = p;
            }
            break;
        case kMarkerJump: {
            double target = 0.0;
            // A jump to an id that no marker has is no jump.
            if (p >= position && earlier(p) && marker.ConditionHolds() && MarkerPosition(marker.targetId, target)) {
                jumpTarget = target;
                nextEventTime = p;
            }
            break;
        }
        case kMarkerTransition: {
            // A transition counts only while its stretch, from p to p + length, overlaps the
            // segment about to play.
            if (!(p + marker.length >= position && position + span > p && marker.ConditionHolds())) break;
            double target = 0.0;
            MarkerPosition(marker.targetId, target);
            double time = 0.0;
            if (!TransitionTime(marker, target, time)) break;
            // On equal times the transition replaces a jump found earlier in the list, whereas
            // plain jumps must be strictly earlier to win. A transition to the very time it leaves
            // at would move nothing and is dropped.
            if ((nextEventTime >= time || nextEventTime == -1.0) && time != target) {
                nextEventTime = time;
                jumpTarget = target;
            }
            break;
        }
        default: break;
        }
    }
}

// Target -1 addresses this bus itself; other targets address each playing voice whose tag matches,
// so several voices may follow one entry.
void SyncBus::ApplyAutomation() {
    for (const auto& entry : automation) {
        const int32_t parameter = entry->parameter;
        // Volume and the two filters.
        if (parameter != 0 && parameter != 3 && parameter != 4) continue;
        const float y = entry->Mapped();
        if (entry->target == -1) {
            ApplyBusParameter(*this, parameter, y, false);
            continue;
        }
        for (SyncVoice& voice : voices) {
            if (voice.tag == entry->target) ApplyBusParameter(*voice.bus, parameter, y, true);
        }
    }
}

// Mixes into out and returns the number of values produced; fewer than count tells the parent that
// the bus has ended. Values are interleaved in pairs, hence the factor 0.5 when they are turned
// into seconds and the 2 when frames are turned back into values.
int SyncBus::Render(float* out, int count) {
    count = std::min(count, kGraphBlockValues);
    UpdateParams();
    int remaining = count;
    int done = 0;
    while (remaining >= 1) {
        // The pitch factor scales how much timeline a block covers: at 2.0 the position moves
        // twice as fast.
        const double span = remaining / double(kGraphSampleRate) * 0.5 * pitchFactor;
        // Events are met before the end is checked: a marker at the end of
        // the timeline is heard too.
        RaiseEvents(span);
        if (TimelinePassed()) {
            // A jump beyond the timeline ends the bus after what it played.
            if (!looping || (loops != 0 && loopCount >= loops)) {
                // Moving on keeps a render after the end from raising the
                // last events again.
                position += span;
                return done;
            }
            ++loopCount;
            Seek(0.0);
            // The position is 0 again, so event markers at the very start are raised on each
            // repeat too.
            RaiseEvents(span);
        }
        FindJump(span);
        int n = remaining;
        if (nextEventTime != -1.0 && nextEventTime > position) {
            // The segment ends a little after the event: the fade-out.
            const double frames =
                std::ceil((nextEventTime - position) / pitchFactor * kGraphSampleRate + kJumpFadeValues);
            // An event 100.5 frames ahead at pitch factor 1 gives ceil(116.5) = 117 frames, so n
            // is 234 if more than that remains. Doubling whole frames keeps n even and the
            // channels in step.
            if (frames * 2.0 < double(remaining)) n = int(frames) * 2;
        }
        for (size_t t = 0; t < tracks.size(); ++t) {
            const SyncTrack& track = tracks[t];
            // A track starts at the beginning of the segment it falls in.
            if (position <= track.position && track.position < position + span) StartVoice(t, track.offset);
        }
        // Comes after the new voices are started, so that automation already shapes their first
        // segment.
        ApplyAutomation();
        // Kept because position moves on before the voices are mixed, and a resync needs the time
        // at which the segment began.
        const double segmentStart = position;
        position += span;
        UpdateParams();

        for (size_t v = 0; v < voices.size();) {
            SyncVoice& voice = voices[v];
            AudioBus* bus = voice.bus;
            const SyncTrack& track = tracks[size_t(voice.track)];
            // Decibels to a factor: 0 gives 1.0 and -20 gives 0.1.
            bus->gain = float(std::pow(10.0, double(bus->volume) / 20.0));
            // Both gains are tested so that a voice that has just been muted is rendered once
            // more, ramping down to silence instead of stopping with a click.
            if (bus->gain <= kSilentGain && bus->lastGain <= kSilentGain) {
                voice.resync = true;
                ++v;
                continue;
            }
            if (voice.resync) {
                // A skipped voice stood still while the timeline moved on, so it is placed where
                // it would be by now, by the same sum as in Seek.
                bus->Seek(std::max(segmentStart - track.position + track.offset, 0.0));
                voice.resync = false;
            }
            std::memset(fBuffer, 0, sizeof(float) * size_t(n));
            const int m = std::clamp(bus->Render(fBuffer, n), 0, n);
            // The parent applies this bus's own gain.
            AddPanned(out + done, fBuffer, m, bus->pan, bus->lastGain, bus->gain);
            bus->lastGain = bus->gain;
            // The voice ends when its child yields less than asked or when its track is over.
            // Erasing moves the next voice into position v, so v stays as it is.
            if (m < n || position > track.position + track.length) {
                delete bus;
                voices.erase(voices.begin() + long(v));
            } else {
                ++v;
            }
        }
        // Values from an earlier segment mean that a jump has just been made within this block.
        if (done > 0) {
            // Faded in after a jump.
            for (int k = 0; k < std::min(n, kJumpFadeValues); ++k) {
                // The squared ramp starts at 0 and reaches 0.25 at k = 8, which hides the step in
                // the signal.
                const float f = float(k) / kJumpFadeValues;
                out[done + k] *= f * f;
            }
        }
        // Only a segment cut short for a jump leaves part of the block unfilled here. Its last
        // values fall from full level to 1/256 when w is 16.
        if (done + n < count) {
            // Faded out before the jump that follows.
            const int w = std::min(n, kJumpFadeValues);
            for (int i = 0; i < w; ++i) {
                const float f = 1.0f - float(i) / float(w);
                out[done + n - w + i] *= f * f;
            }
        }
        remaining -= n;
        done += n;
        if (remaining < 1) break;
        // Reached only after a shortened segment, since one that fills the block leaves nothing
        // remaining. Seek replaces the voices, and the next round plays on from the target.
        if (jumpTarget != -1.0) Seek(jumpTarget);
    }
    return count;
}

void SyncBus::RefreshValues() {
    for (SyncMarker& marker : markers) {
        // Only links into the value table are read; a marker linked to something else keeps its
        // currentValue.
        if (!marker.link.IsEmpty() && marker.link->GetTableId() == eValues) {
            marker.currentValue = LinkValueInt(marker.link);
        }
    }
    for (const auto& entry : automation) entry->Refresh();
    for (SyncVoice& voice : voices) voice.bus->RefreshValues();
    // The definition's children hand their values to the voices to come.
    for (AudioBus* child : children) child->RefreshValues();
}

void SyncBus::ReadJson(const rapidjson::Value& value, const TObjectList& linked, TQuillmoran* dataSet) {
    // Markers and automation are read only when the tracks key is present. Items are appended, so
    // reading twice into one bus would double them.
    if (JsonHas(value, "tracks")) {
        if (const rapidjson::Value* items = JsonArray(value, "tracks")) {
            for (const rapidjson::Value& item : items->GetArray()) {
                SyncTrack track;
                track.position = JsonNumber(item, "p");
                track.length = JsonNumber(item, "l");
                track.offset = JsonNumber(item, "s");
                track.child = JsonInt(item, "i");
                track.tag = JsonInt(item, "t");
                tracks.push_back(track);
            }
        }
        if (const rapidjson::Value* items = JsonArray(value, "markers")) {
            for (const rapidjson::Value& item : items->GetArray()) {
                SyncMarker marker;
                marker.bar = JsonInt(item, "bar");
                marker.beat = JsonInt(item, "beat");
                marker.length = JsonNumber(item, "len");
                marker.id = JsonInt(item, "id");
                marker.bi = JsonInt(item, "bi");
                marker.name = JsonString(item, "n");
                marker.position = JsonNumber(item, "p");
                marker.targetId = JsonInt(item, "tar");
                marker.tempo = JsonInt(item, "tem");
                marker.kind = JsonInt(item, "typ");
                // Markers link by position only.
                if (JsonHas(item, "sx")) marker.link = LinkedObjectAt(linked, JsonInt(item, "sx"));
                // The operator is read only together with its value; without one, both keep their
                // defaults.
                if (JsonHas(item, "v")) {
                    marker.compareValue = JsonInt(item, "v");
                    marker.compareOp = JsonInt(item, "o");
                }
                markers.push_back(std::move(marker));
            }
        }
        ReadAutomationList(value, linked, dataSet, automation);
    }
    AudioBus::ReadJson(value, linked, dataSet);
}

// The keys must match those in ReadJson. Links are written as indexes into the linked list, which
// grows as objects are met and has to be stored along with the settings.
void SyncBus::WriteJson(rapidjson::Value& object, std::vector<TLinkKey>& linked, JsonAllocator& allocator) {
    object.AddMember("type", "sync", allocator);
    rapidjson::Value trackItems(rapidjson::kArrayType);
    for (const SyncTrack& track : tracks) {
        rapidjson::Value item(rapidjson::kObjectType);
        item.AddMember("p", track.position, allocator);
        item.AddMember("l", track.length, allocator);
        item.AddMember("s", track.offset, allocator);
        item.AddMember("i", track.child, allocator);
        item.AddMember("t", track.tag, allocator);
        trackItems.PushBack(item, allocator);
    }
    object.AddMember("tracks", trackItems, allocator);
    rapidjson::Value markerItems(rapidjson::kArrayType);
    for (const SyncMarker& marker : markers) {
        rapidjson::Value item(rapidjson::kObjectType);
        item.AddMember("bar", marker.bar, allocator);
        item.AddMember("beat", marker.beat, allocator);
        item.AddMember("len", marker.length, allocator);
        item.AddMember("id", marker.id, allocator);
        item.AddMember("bi", marker.bi, allocator);
        // Passing the allocator copies the characters, so the JSON stays valid after the marker is
        // gone.
        item.AddMember("n", rapidjson::Value(marker.name.c_str(), rapidjson::SizeType(marker.name.size()), allocator),
                       allocator);
        item.AddMember("p", marker.position, allocator);
        item.AddMember("tar", marker.targetId, allocator);
        item.AddMember("tem", marker.tempo, allocator);
        item.AddMember("typ", marker.kind, allocator);
        if (!marker.link.IsEmpty()) item.AddMember("sx", IndexOfLinkedKey(marker.link, linked), allocator);
        item.AddMember("v", marker.compareValue, allocator);
        item.AddMember("o", marker.compareOp, allocator);
        markerItems.PushBack(item, allocator);
    }
    object.AddMember("markers", markerItems, allocator);
    WriteAutomationList(automation, object, linked, allocator);
    AudioBus::WriteJson(object, linked, allocator);
}

// Markers and tracks are copied as values, while automation goes through CopyAutomationList
// because its entries are held by pointer. The playing voices are not handed over here; the copy
// makes its own as it renders or seeks.
AudioBus* SyncBus::Instantiate() {
    auto* copy = new SyncBus;
    copy->markers = markers;
    copy->tracks = tracks;
    copy->automation = CopyAutomationList(automation);
    copy->CopyFrom(*this);
    return copy;
}

}  // namespace soundengine
