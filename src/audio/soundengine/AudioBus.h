#pragma once
// The nodes of the sound graph: a bus produces interleaved stereo float
// samples at 44100 Hz, by itself (a sound file, a script generator) or from
// its children. Trees are built from the game data's sound-graph objects,
// whose settings hold a small JSON document.
#include <cstdint>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "audio/soundengine/AudioMixer.h"
#include "data/model/LinkKey.h"
#include "data/model/QuillmoranObject.h"

class TMutex;
class TQuillmoran;

namespace soundengine {

enum AudioBusKind : uint32_t {
    kBusMix = 0,
    kBusMixer = 1,
    kBusRandom = 2,
    kBusSound = 3,
    kBusSync = 4,
    kBusSwitch = 5,
    kBusEffect = 6,
    kBusGenerator = 7,
};

constexpr int kGraphSampleRate = 44100;
// The largest block a bus renders: 1024 stereo frames.
constexpr int kGraphBlockValues = 2048;
// The shared work buffers: a block's frames plus the interpolation frames.
constexpr int kGraphWorkValues = 2076;
// The base of the semitone pitch power.
constexpr double kSemitoneBase = 1.059460309435929;

using JsonAllocator = rapidjson::Document::AllocatorType;

class AudioBus {
public:
    explicit AudioBus(uint32_t kind) : type(kind) {}
    virtual ~AudioBus();
    AudioBus(const AudioBus&) = delete;
    AudioBus& operator=(const AudioBus&) = delete;

    // Renders up to count interleaved stereo values into a zeroed block;
    // leaves overwrite, mixing buses add. Answers how many were produced: a
    // short answer means the bus has ended.
    virtual int Render(float* out, int count) = 0;
    // Re-reads the game values the bus follows.
    virtual void RefreshValues() = 0;
    virtual void WriteJson(rapidjson::Value& object, std::vector<TLinkKey>& linked, JsonAllocator& allocator);
    virtual void ReadJson(const rapidjson::Value& value, const TObjectList& linked, TQuillmoran* dataSet);
    // A fresh copy of the subtree to play afresh; null for kinds that cannot.
    virtual AudioBus* Instantiate() { return nullptr; }
    virtual void Seek(double seconds) {}
    virtual std::string GetInfoText() { return std::string(); }
    virtual bool ContainsGenerator();

    // Turns volume, filters and pitch into gain, effective filters and the
    // rate factor, from the mixer or else the parent.
    void UpdateParams();
    // Copies the common settings and clones the children of source.
    void CopyFrom(const AudioBus& source);
    void AddChild(AudioBus* child);

    // The document text of a bus with the quotes swapped for storage; the
    // objects it refers to are appended to linked.
    static void ToJsonString(AudioBus* bus, std::string& out, std::vector<TLinkKey>& linked);

    uint32_t type;
    EqBlock eq;
    std::vector<AudioBus*> children;
    float pitch = 0.0f;
    float volume = 0.0f;
    float pan = 0.0f;
    float lpf = 0.0f;
    float hpf = 0.0f;
    int32_t loops = 0;
    bool looping = false;
    uint32_t objectId = 0;
    std::string name;
    float effectiveHpf = 0.0f;
    float effectiveLpf = 0.0f;
    float pitchFactor = 1.0f;
    float gain = 1.0f;
    float lastGain = 0.0f;
    int32_t loopCount = 0;
    AudioBus* parent = nullptr;
    AudioMixer* mixer = nullptr;
    int32_t sampleRate = 1;
    int64_t resampleFraction = 0;
};

// The playing position and the length of a sound-file bus's decoded
// source; false for the other kinds and for a file that did not decode.
bool SourceBusPlayback(const AudioBus& bus, int64_t& positionMs, int64_t& durationMs);

// A new bus from one document element; null for an unknown type.
AudioBus* CreateAudioBus(const rapidjson::Value& value, const TObjectList& linked, TQuillmoran* dataSet);
// The bus tree of a sound-graph object (its children from its links), or
// null when the document gives no bus. An empty document is first set to
// its kind's default.
AudioBus* CreateAudioBusFromObject(const TQulObjRef& object);
// The default document of an object kind; empty for mixers and effects.
const wchar_t* DefaultBusDocument(int32_t kind);

// Marks a sound-graph object as being built on this thread while it lives.
// Links that lead back to an object being built would recurse without end
// (a damaged or hand-edited game): such a visit is not entered, and the
// refusal is logged with the object's name.
class GraphBuildVisit {
public:
    explicit GraphBuildVisit(const TQulObjRef& object);
    ~GraphBuildVisit();
    GraphBuildVisit(const GraphBuildVisit&) = delete;
    GraphBuildVisit& operator=(const GraphBuildVisit&) = delete;
    bool Entered() const { return fEntered; }

private:
    bool fEntered = false;
};

// The stored quoting: apostrophes stand for JSON's double quotes and
// backticks for apostrophes.
std::string StoredTextToJson(const std::string& text);
void JsonToStoredText(std::string& text);

// The values over which a mixing bus ramps a child's gain at the start of a
// block, so that gain changes do not click.
constexpr int kGainRampValues = 128;

// Adds count interleaved values of a child's block into out, each times the
// pan factor of its channel and a gain that ramps from fromGain to toGain
// over the first kGainRampValues values, then holds.
void AddPanned(float* out, const float* in, int count, float pan, float fromGain, float toGain);

// The graph mutex: it serialises every render, since all renders share one
// set of work buffers.
TMutex& GraphMutex();
// The millisecond clock of fades and effect-slot expiry; tests replace it
// (null restores the system's).
uint32_t GraphTicks();
void SetGraphClock(uint32_t (*clock)());
// The three shared work buffers A, B and C, each kGraphWorkValues floats.
float* GraphWorkBuffer(int which);

}  // namespace soundengine
