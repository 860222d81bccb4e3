/*
 * Builds trees of sound-graph buses from stored JSON text and holds the arithmetic the bus kinds
 * share. CreateAudioBusFromObject turns an object's settings into JSON, has CreateAudioBus make
 * the node, then recurses through the object's links; each parent owns and deletes its children.
 * UpdateParams reads results already worked out by the mixer or parent, so a tree has to be
 * updated from the top down. The graph clock, the mutex and the work buffers are shared by the
 * whole process.
 */
#include "audio/soundengine/AudioBus.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <rapidjson/writer.h>
#include <rapidjson/stringbuffer.h>

#include "audio/soundengine/AudioSourceBus.h"
#include "audio/soundengine/JsonFields.h"
#include "audio/soundengine/MixBus.h"
#include "audio/soundengine/RandomBus.h"
#include "audio/soundengine/SwitchBus.h"
#include "audio/soundengine/SyncBus.h"
#include "base/Log.h"
#include "base/Thread.h"
#include "base/Utf8.h"
#include "data/game/GameNames.h"
#include "data/model/CountedString.h"
#include "data/model/QulObjRef.h"

namespace soundengine {

// Deleting the root frees the whole tree, so a child must not be deleted on its own or added to
// two parents.
AudioBus::~AudioBus() {
    for (AudioBus* child : children) delete child;
}

bool AudioBus::ContainsGenerator() {
    for (AudioBus* child : children) {
        if (child->ContainsGenerator()) return true;
    }
    return false;
}

void AudioBus::AddChild(AudioBus* child) {
    // Null is dropped, so the result of a failed build or of an Instantiate that gives nothing can
    // be passed straight in.
    if (!child) return;
    child->parent = this;
    children.push_back(child);
}

void AudioBus::ReadJson(const rapidjson::Value& value, const TObjectList&, TQuillmoran*) {
    // A numeric "volume" is the gate: without it this method leaves the fields as constructed, as
    // with a default document such as [{'type':'mix'}].
    if (!value.IsObject() || !value.HasMember("volume") || !value["volume"].IsNumber()) return;
    // A missing or non-numeric key reads as 0; the field does not keep its earlier value.
    auto number = [&value](const char* key) -> float {
        auto it = value.FindMember(key);
        return it != value.MemberEnd() && it->value.IsNumber() ? float(it->value.GetDouble()) : 0.0f;
    };
    volume = number("volume");
    pan = number("pan");
    pitch = number("pitch");
    hpf = number("hpf");
    lpf = number("lpf");
    auto loopsIt = value.FindMember("loops");
    // Without "loops" the reading ends here, so "looping" is not looked at either.
    if (loopsIt == value.MemberEnd()) return;
    if (loopsIt->value.IsNumber()) loops = JsonInt(value, "loops");
    auto loopingIt = value.FindMember("looping");
    looping = loopingIt != value.MemberEnd() && loopingIt->value.IsTrue();
}

void AudioBus::WriteJson(rapidjson::Value& object, std::vector<TLinkKey>&, JsonAllocator& allocator) {
    object.AddMember("volume", double(volume), allocator);
    object.AddMember("pan", double(pan), allocator);
    object.AddMember("pitch", double(pitch), allocator);
    object.AddMember("hpf", double(hpf), allocator);
    object.AddMember("lpf", double(lpf), allocator);
    object.AddMember("loops", loops, allocator);
    object.AddMember("looping", looping, allocator);
}

void AudioBus::UpdateParams() {
    // Volume is in decibels: 0 gives a gain of 1, -20 gives 0.1 and 20 gives 10.
    gain = float(std::pow(10.0, double(volume) / 20.0));
    effectiveLpf = lpf;
    effectiveHpf = hpf;
    if (mixer) {
        // Filter amounts do not add up, the larger one wins: 30 on the bus under 50 on the mixer
        // gives 50. Since the mixer is tested first, a bus with both a mixer and a parent takes
        // nothing from the parent.
        effectiveLpf = std::max(lpf, mixer->effectiveLpf);
        effectiveHpf = std::max(hpf, mixer->effectiveHpf);
        // Both pitches are in semitones and are summed in the exponent; a total of 12 gives a
        // factor of about 2.
        pitchFactor = float(std::pow(kSemitoneBase, double(mixer->effectivePitch + pitch)));
        eq = mixer->eqBlock;
    } else if (parent) {
        effectiveLpf = std::max(lpf, parent->effectiveLpf);
        effectiveHpf = std::max(hpf, parent->effectiveHpf);
        // The parent's factor is already a ratio, so it is multiplied in: 12 semitones under a
        // parent at 2.0 gives about 4.
        pitchFactor = float(std::pow(kSemitoneBase, double(pitch)) * parent->pitchFactor);
        eq = parent->eq;
    } else {
        pitchFactor = float(std::pow(kSemitoneBase, double(pitch)));
    }
}

// Source should be of the same kind, as type is not copied. Parent, mixer, loop count and
// effective filters are left alone too; UpdateParams works the filters out again. A child whose
// Instantiate gives null is dropped by AddChild, so the copy can have fewer children.
void AudioBus::CopyFrom(const AudioBus& source) {
    pitch = source.pitch;
    volume = source.volume;
    pan = source.pan;
    lpf = source.lpf;
    hpf = source.hpf;
    pitchFactor = source.pitchFactor;
    gain = source.gain;
    lastGain = source.lastGain;
    loops = source.loops;
    looping = source.looping;
    objectId = source.objectId;
    name = source.name;
    for (AudioBus* child : source.children) AddChild(child->Instantiate());
}

std::string StoredTextToJson(const std::string& text) {
    std::string out = text;
    // Apostrophes must be turned before backticks. The other way round, an apostrophe restored
    // from a backtick would become a double quote too. {'a':'it`s'} becomes {"a":"it's"}.
    for (char& c : out) {
        if (c == '\'') c = '"';
    }
    for (char& c : out) {
        if (c == '`') c = '\'';
    }
    return out;
}

void JsonToStoredText(std::string& text) {
    // One pass with an else branch changes each character at most once, so the result of one swap
    // is not swapped again.
    for (char& c : text) {
        if (c == '\'') {
            c = '`';
        } else if (c == '"') {
            c = '\'';
        }
    }
}

void AudioBus::ToJsonString(AudioBus* bus, std::string& out, std::vector<TLinkKey>& linked) {
    rapidjson::Document document;
    document.SetArray();
    rapidjson::Value object(rapidjson::kObjectType);
    bus->WriteJson(object, linked, document.GetAllocator());
    // The bus becomes the single element of an array, the form CreateAudioBusFromObject expects.
    // The values live in the document's allocator, so the document has to last until the text is
    // written.
    document.PushBack(object, document.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    out.assign(buffer.GetString(), buffer.GetSize());
    JsonToStoredText(out);
}

AudioBus* CreateAudioBus(const rapidjson::Value& value, const TObjectList& linked, TQuillmoran* dataSet) {
    if (!value.IsObject()) return nullptr;
    auto typeIt = value.FindMember("type");
    if (typeIt == value.MemberEnd() || !typeIt->value.IsString()) return nullptr;
    const std::string type(typeIt->value.GetString(), typeIt->value.GetStringLength());
    AudioBus* bus = nullptr;
    if (type == "mix") {
        bus = new MixBus;
    } else if (type == "sound") {
        bus = new AudioSourceBus;
    } else if (type == "sync") {
        bus = new SyncBus;
    } else if (type == "random") {
        bus = new RandomBus;
    } else if (type == "switch") {
        bus = new SwitchBus;
    } else if (type == "gen") {
        bus = new GeneratorBus;
    } else {
        // "mixer" and "effect" end here as well; CreateAudioMixerOrEffect handles those documents.
        return nullptr;
    }
    bus->ReadJson(value, linked, dataSet);
    return bus;
}

const wchar_t* DefaultBusDocument(int32_t kind) {
    switch (kind) {
    case kBusMix: return L"[{'type':'mix'}]";
    case kBusRandom: return L"[{'type':'random'}]";
    case kBusSound: return L"[{'type':'sound'}]";
    case kBusSync: return L"[{'type':'sync'}]";
    case kBusSwitch: return L"[{'type':'switch'}]";
    case kBusGenerator: return L"[{'type':'gen'}]";
    default: return L"";
    }
}

namespace {

// The objects being built on this thread, outermost first.
std::vector<const TQuillmoranObject*>& BuildPath() {
    // Each thread has its own path, so parallel builds do not see each other's objects and no lock
    // is needed.
    thread_local std::vector<const TQuillmoranObject*> path;
    return path;
}

}  // namespace

GraphBuildVisit::GraphBuildVisit(const TQulObjRef& object) {
    if (object.IsEmpty()) return;
    std::vector<const TQuillmoranObject*>& path = BuildPath();
    // Only the chain now being built is searched. An object reached through two separate branches
    // is built twice, while A to B to A is refused at the second A.
    if (std::find(path.begin(), path.end(), object.Get()) != path.end()) {
        if (LogLevel >= 0) {
            LogMessageUTF8Arg(0, L"Sound graph: the links of '%s' lead back to it; the link is ignored",
                              ToUTF8(object.GetName().ToWide()).c_str());
        }
        return;
    }
    path.push_back(object.Get());
    fEntered = true;
}

GraphBuildVisit::~GraphBuildVisit() {
    // Visits are nested locals, so the last entry is the one this visit pushed; a refused visit
    // pushed nothing and must not pop.
    if (fEntered) BuildPath().pop_back();
}

AudioBus* CreateAudioBusFromObject(const TQulObjRef& object) {
    if (object.IsEmpty()) return nullptr;
    // The visit has to live until the function returns, because the recursion over the links at
    // the end relies on this object being marked.
    GraphBuildVisit visit(object);
    if (!visit.Entered()) return nullptr;
    if (object.GetString(NameId::AudioBusSettings).empty()) {
        // Object is const, so the default is written through a second reference and then read back
        // below. Building can therefore change the game data.
        TQulObjRef writable(object);
        writable.SetString(NameId::AudioBusSettings, DefaultBusDocument(object.GetInt(NameId::AudioBusType)));
    }
    const std::string text = StoredTextToJson(ToUTF8(object.GetString(NameId::AudioBusSettings)));
    TObjectList linked;
    object.GetLinkedObjects(NameId::AudioBusLinkedObjects, linked);

    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsArray()) return nullptr;
    AudioBus* bus = nullptr;
    // The first element that gives a bus is used; elements of unknown type before it are skipped
    // and those after it are ignored.
    for (const rapidjson::Value& element : document.GetArray()) {
        bus = CreateAudioBus(element, linked, object.GetDataSet());
        if (bus) break;
    }
    if (!bus) return nullptr;
    bus->name = ToUTF8(object.GetName().ToWide());
    bus->objectId = uint32_t(object->GetObjectId());

    TObjectList links;
    object.GetLinkList(NameId::AudioBusLinks, 1, links);
    // A child that cannot be built comes back null and is left out, and the rest of the tree is
    // still built.
    for (const TQulObjRef& child : links) bus->AddChild(CreateAudioBusFromObject(child));
    return bus;
}

void AddPanned(float* out, const float* in, int count, float pan, float fromGain, float toGain) {
    // Panning only lowers the side it moves away from: 0.25 gives 0.75 left and 1 right, and -1
    // gives 1 left and 0 right.
    const float panFactor[2] = {std::clamp(1.0f - pan, 0.0f, 1.0f), std::clamp(1.0f + pan, 0.0f, 1.0f)};
    for (int k = 0; k < count; ++k) {
        // The ramp counts values, not frames, so 128 values cover 64 stereo frames. From 0 to 1,
        // value 64 gets a gain of 0.5.
        const float g = k < kGainRampValues ? fromGain + float(k) * (toGain - fromGain) / kGainRampValues : toGain;
        out[k] += panFactor[k & 1] * in[k] * g;
    }
}

TMutex& GraphMutex() {
    // The mutex is never deleted, so it outlives static destruction. UpdateBusGraph holds it while
    // calling methods that lock it again, so TMutex has to let one thread lock it repeatedly.
    static TMutex* mutex = new TMutex;
    return *mutex;
}

namespace {
// Atomic because the clock can be replaced while another thread reads it; relaxed order is enough,
// since no other data is published with the pointer.
std::atomic<uint32_t (*)()> gGraphClock{GetTicks};
}

uint32_t GraphTicks() { return gGraphClock.load(std::memory_order_relaxed)(); }
void SetGraphClock(uint32_t (*clock)()) { gGraphClock.store(clock ? clock : GetTicks, std::memory_order_relaxed); }

float* GraphWorkBuffer(int which) {
    // Each row takes 2076 * 4 = 8304 bytes, a multiple of 16, so all three rows start aligned.
    // Which must be 0 to 2, and a buffer's contents last only until its next user.
    alignas(16) static float buffers[3][kGraphWorkValues];
    return buffers[which];
}

}  // namespace soundengine
