/*
 * Keeps the mixers and effects that shape what players send out, and shares the output's effect
 * slots among players. Mixers are built from stored JSON on first request and found again in a
 * cache by object id. RefreshValues re-reads the automation inputs, and ApplyAutomation turns them
 * into effective values from the top down, since each level takes in its parent's. Effect slots
 * are counted per object id: players acquire and release them, and ExpireIdleEffectSlots deletes
 * those left unused for a while.
 */
#include "audio/soundengine/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "audio/output/AudioOutput.h"
#include "audio/soundengine/AudioBus.h"
#include "audio/soundengine/JsonFields.h"
#include "base/Thread.h"
#include "base/Utf8.h"
#include "data/game/GameNames.h"
#include "data/model/CountedString.h"
#include "data/model/Quillmoran.h"
#include "data/model/Table.h"

namespace soundengine {

namespace {

// A released slot is kept this long, so an effect needed again soon gets its old slot back.
constexpr uint32_t kSlotIdleMs = 2000;

void WriteDocument(rapidjson::Document& document, std::string& out) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    out.assign(buffer.GetString(), buffer.GetSize());
}

// One effect slot with the number of bindings that use it. There is one row per effect object id,
// however many players share the effect.
struct SlotRow {
    int32_t slot;
    uint32_t objectId;
    int32_t count;
    // Has meaning only while count is 0; it is set when the last user leaves.
    uint32_t releaseTick;
};

// Both tables are touched by the passes (under the graph mutex) and by the
// main thread's per-frame steps, which take the same mutex.
std::vector<SlotRow>& SlotTable() {
    static auto* table = new std::vector<SlotRow>;
    return *table;
}

std::vector<AudioMixer*>& MixerCache() {
    // Nothing erases from the cache and it keeps plain pointers, so whoever gets a mixer from
    // GetMixerForObject must not delete it.
    static auto* cache = new std::vector<AudioMixer*>;
    return *cache;
}

// One row of the effect parameter tables: the output's parameter code, and
// whether it is sent as an integer.
struct ParamRow {
    int32_t parameter;
    bool integer;
};

// Indexes 27 to 65: chorus, distortion, echo, flanger, ring modulator,
// auto-wah and equaliser, one table across the effects.
const ParamRow kSharedRows[39] = {
    {1, true},  {2, true},  {3, false}, {4, false},  {5, false}, {6, false},  // chorus 27-32
    {1, false}, {2, false}, {3, false}, {4, false},  {5, false},              // distortion 33-37
    {1, false}, {2, false}, {3, false}, {4, false},  {5, false},              // echo 38-42
    {1, true},  {2, true},  {3, false}, {4, false},  {5, false}, {6, false},  // flanger 43-48
    {1, false}, {2, false}, {3, true},                                        // ring modulator 49-51
    {1, false}, {2, false}, {3, false}, {4, false},                           // auto-wah 52-55
    {1, false}, {2, false}, {3, false}, {4, false},  {5, false}, {6, false},
    {7, false}, {8, false}, {9, false}, {10, false},  // equaliser 56-65
};

// EAX reverb: the parameter of each index 0 to 26; 0 for the vector parts.
const int32_t kEaxRows[27] = {1, 2,  3,  4,  6,  7,  9,  10, 12, 13, 19, 22, 23, 5,
                              8, 11, 11, 11, 14, 14, 14, 15, 16, 17, 18, 20, 21};

}  // namespace

// Translates the stored effect number into the output's type code: 1 gives 0x8000, the EAX reverb.
// A number outside 0 to 9 gives 0, the null effect.
int32_t EfxTypeOfEffect(int32_t effectType) {
    static const int32_t kTypes[10] = {1, 0x8000, 2, 3, 4, 5, 9, 10, 11, 12};
    return effectType >= 0 && effectType < 10 ? kTypes[effectType] : 0;
}

AudioMixer::~AudioMixer() {
    // Children belong to their parent; effects reached through sends or eq are not owned and stay
    // in the cache.
    for (AudioMixer* child : children) delete child;
}

void AudioMixer::AddChild(AudioMixer* child) {
    if (!child) return;
    child->parent = this;
    children.push_back(child);
}

void AudioMixer::ReadJson(const rapidjson::Value& value, const TObjectList& linked, TQuillmoran* dataSet) {
    if (!value.IsObject() || !value.HasMember("volume")) return;
    volume = float(JsonNumber(value, "volume"));
    // "lpf" stands for the whole group: without it the other three keep their defaults as well.
    if (value.HasMember("lpf")) {
        lpf = float(JsonNumber(value, "lpf"));
        hpf = float(JsonNumber(value, "hpf"));
        pitch = float(JsonNumber(value, "pitch"));
        pan = float(JsonNumber(value, "pan"));
    }
    ReadAutomationList(value, linked, dataSet, automation);
    auto sendIt = value.FindMember("send");
    // Sends are appended, so the method is meant for a freshly made mixer.
    if (sendIt != value.MemberEnd() && sendIt->value.IsArray()) {
        for (const rapidjson::Value& item : sendIt->value.GetArray()) {
            if (!item.IsObject()) continue;
            auto send = std::make_unique<MixerSend>();
            // A target is named in one of two ways: "sid" is an object id looked up in the bus
            // table, "sx" a position in the linked objects. WriteJson writes only "sx".
            if (item.HasMember("sid")) {
                TTable* table = nullptr;
                if (dataSet && dataSet->GetTableByIndex(eAudioBusses, table) && table) {
                    table->FindObjectRef(TLinkKey(JsonInt(item, "sid"), eAudioBusses), send->target, false);
                }
            } else {
                send->target = LinkedObjectAt(linked, JsonInt(item, "sx"));
            }
            if (!send->target.IsEmpty()) {
                // This may build the target now and so come back into this method for another
                // mixer. A target that is still being built is refused by GraphBuildVisit, which
                // leaves the send without an effect.
                AudioMixer* found = GetMixerForObject(send->target);
                send->effect = found ? found->AsEffect() : nullptr;
            }
            send->level = float(JsonNumber(item, "send"));
            send->scale = float(JsonNumber(item, "scale", 1.0f));
            // A send whose target was not found is added all the same, because automation and the
            // players address sends by position.
            sends.push_back(std::move(send));
        }
    }
    auto eqIt = value.FindMember("eq");
    if (eqIt != value.MemberEnd()) {
        eq = LinkedObjectAt(linked, JsonInt(value, "eq"));
        if (!eq.IsEmpty()) {
            AudioMixer* found = GetMixerForObject(eq);
            eqEffect = found ? found->AsEffect() : nullptr;
            if (eqEffect) {
                // The block's order against the equaliser's setting indexes.
                static const int32_t kIndexes[10] = {58, 59, 60, 61, 62, 63, 56, 57, 64, 65};
                // Copies the equaliser's settings into block order: values[0] comes from index 58
                // and values[6] from 56. The first setting with a matching index counts, and a
                // value without one stays as it was. The copy is made once here, so later changes
                // to the effect's settings do not reach it.
                for (int i = 0; i < 10; ++i) {
                    for (const EffectSetting& setting : eqEffect->settings) {
                        if (setting.index == kIndexes[i]) {
                            eqBlock.values[i] = setting.value;
                            break;
                        }
                    }
                }
            }
        }
    }
}

// The text comes out with JSON's double quotes; unlike AudioBus::ToJsonString, no quotes are
// swapped here. Positions written as "sx" and "eq" refer to linked, so the list must be kept
// together with the text and in the same order.
void AudioMixer::WriteJson(std::string& out, std::vector<TLinkKey>& linked) {
    rapidjson::Document document;
    auto& allocator = document.GetAllocator();
    document.SetArray();
    rapidjson::Value object(rapidjson::kObjectType);
    object.AddMember("type", "mixer", allocator);
    object.AddMember("volume", double(volume), allocator);
    object.AddMember("pan", double(pan), allocator);
    object.AddMember("pitch", double(pitch), allocator);
    object.AddMember("lpf", double(lpf), allocator);
    object.AddMember("hpf", double(hpf), allocator);
    WriteAutomationList(automation, object, linked, allocator);
    rapidjson::Value sendList(rapidjson::kArrayType);
    for (const auto& send : sends) {
        rapidjson::Value item(rapidjson::kObjectType);
        item.AddMember("sx", IndexOfLinkedKey(send->target, linked), allocator);
        item.AddMember("send", double(send->level), allocator);
        item.AddMember("scale", double(send->scale), allocator);
        sendList.PushBack(item, allocator);
    }
    object.AddMember("send", sendList, allocator);
    // Left out when there is no equaliser, since ReadJson takes the presence of the key as a
    // reference to one.
    if (!eq.IsEmpty()) object.AddMember("eq", IndexOfLinkedKey(eq, linked), allocator);
    document.PushBack(object, allocator);
    WriteDocument(document, out);
}

void AudioMixer::RefreshValues() {
    // Only the inputs are re-read; the mixer's own values change in ApplyAutomation.
    for (const auto& entry : automation) entry->Refresh();
    for (AudioMixer* child : children) child->RefreshValues();
}

void AudioMixer::ApplyAutomation() {
    for (const auto& entry : automation) {
        const float y = entry->Mapped();
        const int32_t code = entry->parameter;
        if (code == 0) {
            // The automated value is a linear gain, kept here in decibels: 1 gives 0, 0.1 gives
            // -20 and the upper limit 2 about 6. At 0 the logarithm is minus infinity, which the
            // power below turns into a gain of 0.
            volume = float(20.0 * std::log10(double(std::clamp(y, 0.0f, 2.0f))));
        } else if (code == 1) {
            pan = std::clamp(y, -1.0f, 1.0f);
        } else if (code == 2) {
            pitch = std::clamp(y, -24.0f, 24.0f);
        } else if (code == 3) {
            lpf = std::clamp(y, 0.0f, 100.0f);
        } else if (code == 4) {
            hpf = std::clamp(y, 0.0f, 100.0f);
        } else if (code >= 8 && code <= 11) {
            // Codes 8 to 11 set the level of sends 0 to 3, so 9 means send 1; a code for a send
            // that does not exist is ignored. Codes 12 to 15 do the same for the scale.
            if (size_t(code - 8) < sends.size()) sends[size_t(code - 8)]->level = std::clamp(y, 0.0f, 1.0f);
        } else if (code >= 12 && code <= 15) {
            if (size_t(code - 12) < sends.size()) sends[size_t(code - 12)]->scale = std::clamp(y, 0.0f, 1.0f);
        }
    }
    // Worked out on each call, with or without automation, so a changed volume takes effect here
    // as well.
    effectiveGain = float(std::pow(10.0, double(volume) / 20.0));
    effectivePitch = pitch;
    effectiveLpf = lpf;
    effectiveHpf = hpf;
    if (parent) {
        // Gains multiply, semitones add and the larger filter wins. A gain of 0.5 under a parent
        // at 0.5 gives 0.25, and pitches of 3 and 4 give 7.
        effectiveGain *= parent->effectiveGain;
        effectivePitch += parent->effectivePitch;
        effectiveLpf = std::max(effectiveLpf, parent->effectiveLpf);
        effectiveHpf = std::max(effectiveHpf, parent->effectiveHpf);
    }
    // Children come last because they read the effective values just set; earlier they would
    // combine with those of the previous call.
    for (AudioMixer* child : children) child->ApplyAutomation();
}

// ---- effects

AudioEffect::AudioEffect() { alGenEffects(1, &effectObject); }

AudioEffect::~AudioEffect() {
    // The effect object belongs to this instance and is freed with it; slots are freed separately
    // by ExpireIdleEffectSlots.
    if (effectObject) alDeleteEffects(1, &effectObject);
}

void AudioEffect::ReadJson(const rapidjson::Value& value, const TObjectList&, TQuillmoran*) {
    if (!value.IsObject() || !value.HasMember("effect")) return;
    effectType = JsonInt(value, "effect");
    auto it = value.FindMember("settings");
    if (it == value.MemberEnd() || !it->value.IsObject()) return;
    // Each member name is a setting index in decimal: {"58":1.5} gives index 58 with value 1.5. A
    // value that is not a number reads as 0. Document order is kept, and Apply depends on it for
    // the vector settings.
    for (auto member = it->value.MemberBegin(); member != it->value.MemberEnd(); ++member) {
        EffectSetting setting;
        setting.index = int32_t(std::strtol(member->name.GetString(), nullptr, 10));
        setting.value = member->value.IsNumber() ? float(member->value.GetDouble()) : 0.0f;
        settings.push_back(setting);
    }
}

void AudioEffect::WriteJson(std::string& out, std::vector<TLinkKey>&) {
    rapidjson::Document document;
    auto& allocator = document.GetAllocator();
    document.SetArray();
    rapidjson::Value object(rapidjson::kObjectType);
    object.AddMember("type", "effect", allocator);
    object.AddMember("effect", effectType, allocator);
    rapidjson::Value values(rapidjson::kObjectType);
    for (const EffectSetting& setting : settings) {
        const std::string key = std::to_string(setting.index);
        // The name is copied into the allocator because key is gone at the end of this round,
        // before the document is written.
        rapidjson::Value name(key.c_str(), rapidjson::SizeType(key.size()), allocator);
        rapidjson::Value number(double(setting.value));
        values.AddMember(name, number, allocator);
    }
    object.AddMember("settings", values, allocator);
    document.PushBack(object, allocator);
    WriteDocument(document, out);
}

void AudioEffect::Apply() {
    // The type has to be set first, as it decides what the parameter codes below mean.
    alEffecti(effectObject, AL_EFFECT_TYPE, EfxTypeOfEffect(effectType));
    // Vector parts arrive as three separate settings and are sent with the third, so 15 and 16
    // must stand before 17 in the list, and 18 and 19 before 20. A part not yet seen counts as 0.
    float reflectionsPan[3] = {};
    float latePan[3] = {};
    for (const EffectSetting& s : settings) {
        if (effectType == 0) {
            if (s.index < 0 || s.index > 12) continue;
            // The plain reverb's codes are the index plus one, so 0 goes to 1 and 11 to 12. Index
            // 12 is the one sent as an integer.
            if (s.index == 12) {
                alEffecti(effectObject, 13, int32_t(s.value));
            } else {
                alEffectf(effectObject, s.index + 1, s.value);
            }
        } else if (effectType == 1) {
            if (s.index < 0 || s.index > 26) {
                alEffectf(effectObject, 0, s.value);
                continue;
            }
            switch (s.index) {
            case 15: reflectionsPan[0] = s.value; break;
            case 16: reflectionsPan[1] = s.value; break;
            case 17:
                reflectionsPan[2] = s.value;
                alEffectfv(effectObject, 11, reflectionsPan);
                break;
            case 18: latePan[0] = s.value; break;
            case 19: latePan[1] = s.value; break;
            case 20:
                latePan[2] = s.value;
                alEffectfv(effectObject, 14, latePan);
                break;
            // The table has the same code, 23, for this index, but the default branch would send
            // it as a float.
            case 12: alEffecti(effectObject, 23, int32_t(s.value)); break;
            default: alEffectf(effectObject, kEaxRows[s.index], s.value); break;
            }
        } else {
            if (s.index < 27 || s.index > 65) {
                alEffectf(effectObject, 0, s.value);
                continue;
            }
            // The table begins at index 27, so 58 reads row 31, the third equaliser row, which is
            // float parameter 3. Codes start again at 1 for each effect.
            const ParamRow& row = kSharedRows[s.index - 27];
            if (row.integer) {
                alEffecti(effectObject, row.parameter, int32_t(s.value));
            } else {
                alEffectf(effectObject, row.parameter, s.value);
            }
        }
    }
    // A slot takes over the effect's parameters when the effect is attached, so changed settings
    // are heard only after attaching it again. A slot of -1 means that none is held.
    if (slot != -1) alAuxiliaryEffectSloti(uint32_t(slot), AL_EFFECTSLOT_EFFECT, int32_t(effectObject));
}

// ---- building and the caches

AudioMixer* CreateAudioMixerOrEffect(const rapidjson::Value& value, const TObjectList& linked, TQuillmoran* dataSet) {
    // Unlike CreateAudioBus this does not answer null: anything but the type "effect", even a
    // value that is no object, gives a plain mixer, which ReadJson may leave at its defaults.
    AudioMixer* mixer = nullptr;
    // Member iterators exist only for objects: asking a number or an array
    // for its end computes a pointer from its value bits.
    bool effect = false;
    if (value.IsObject()) {
        auto typeIt = value.FindMember("type");
        effect = typeIt != value.MemberEnd() && typeIt->value.IsString() &&
                 std::string(typeIt->value.GetString()) == "effect";
    }
    if (effect) {
        mixer = new AudioEffect;
    } else {
        mixer = new AudioMixer;
    }
    mixer->ReadJson(value, linked, dataSet);
    return mixer;
}

// Builds a new mixer on each call and hands it to the caller, which is either the cache or the
// parent mixer. GetMixerForObject is the way to a shared one.
AudioMixer* CreateAudioMixerFromObject(const TQulObjRef& object) {
    if (object.IsEmpty()) return nullptr;
    GraphBuildVisit visit(object);
    if (!visit.Entered()) return nullptr;
    const int32_t kind = object.GetInt(NameId::AudioBusType);
    if (object.GetString(NameId::AudioBusSettings).empty()) {
        TQulObjRef writable(object);
        writable.SetString(NameId::AudioBusSettings,
                           kind == kBusEffect ? L"[{'type':'effect'}]" : L"[{'type':'mixer'}]");
    }
    const std::string text = StoredTextToJson(ToUTF8(object.GetString(NameId::AudioBusSettings)));
    TObjectList linked;
    object.GetLinkedObjects(NameId::AudioBusLinkedObjects, linked);
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    // The array must have an element, since the first one is read without a further test; later
    // elements are ignored.
    if (document.HasParseError() || !document.IsArray() || document.Empty()) return nullptr;
    AudioMixer* mixer = CreateAudioMixerOrEffect(document[0], linked, object.GetDataSet());
    mixer->objectId = uint32_t(object->GetObjectId());
    mixer->name = ToUTF8(object.GetName().ToWide());
    TObjectList links;
    object.GetLinkList(NameId::AudioBusLinks, 0, links);
    for (const TQulObjRef& child : links) {
        // Links to other kinds are passed over. Children made here belong to this mixer and do not
        // enter the cache, which holds just the mixers GetMixerForObject itself had built.
        if (child.GetInt(NameId::AudioBusType) == kBusMixer) mixer->AddChild(CreateAudioMixerFromObject(child));
    }
    return mixer;
}

AudioMixer* GetMixerForObject(const TQulObjRef& object) {
    if (object.IsEmpty()) return nullptr;
    const auto id = uint32_t(object->GetObjectId());
    for (AudioMixer* mixer : MixerCache()) {
        if (mixer->objectId == id) return mixer;
    }
    // Building may call this function again and add to the cache, so it must stay outside the loop
    // above. A failed build is not remembered, and the next request tries again.
    AudioMixer* mixer = CreateAudioMixerFromObject(object);
    if (mixer) MixerCache().push_back(mixer);
    return mixer;
}

int32_t AcquireEffectSlot(AudioEffect* effect) {
    TMutexLocker lock(GraphMutex());
    for (SlotRow& row : SlotTable()) {
        // A second user shares the slot: two players on one effect give one row with count 2. A
        // row at 0 that has not expired is taken up again, and its old tick no longer matters.
        if (row.objectId == effect->objectId) {
            ++row.count;
            return row.slot;
        }
    }
    uint32_t slot = 0;
    alGenAuxiliaryEffectSlots(1, &slot);
    SlotTable().push_back({int32_t(slot), effect->objectId, 1, 0});
    // Remembered in the effect so that a later Apply can attach changed settings to the same slot.
    effect->slot = int32_t(slot);
    alAuxiliaryEffectSloti(slot, AL_EFFECTSLOT_EFFECT, int32_t(effect->effectObject));
    return int32_t(slot);
}

void ReleaseEffectSlot(AudioEffect* effect) {
    TMutexLocker lock(GraphMutex());
    for (SlotRow& row : SlotTable()) {
        if (row.objectId != effect->objectId) continue;
        // The idle time starts when the last user leaves. A release at count 0 changes nothing and
        // does not restart it; an object id without a row is ignored.
        if (row.count > 0 && --row.count == 0) row.releaseTick = GraphTicks();
        return;
    }
}

void ExpireIdleEffectSlots() {
    TMutexLocker lock(GraphMutex());
    std::vector<SlotRow>& table = SlotTable();
    const uint32_t now = GraphTicks();
    for (size_t i = 0; i < table.size();) {
        SlotRow& row = table[i];
        // Unsigned subtraction stays right across a clock wrap. The limit is strict: a slot idle
        // for 2000 ms stays and one idle for 2001 goes. A row whose slot is 0 is kept.
        if (row.count == 0 && row.slot != 0 && now - row.releaseTick > kSlotIdleMs) {
            // The effect must forget the slot before it is deleted, or its next Apply would attach
            // to a slot that no longer exists.
            for (AudioMixer* mixer : MixerCache()) {
                if (mixer->objectId == row.objectId && mixer->AsEffect()) mixer->AsEffect()->slot = -1;
            }
            const auto slot = uint32_t(row.slot);
            alDeleteAuxiliaryEffectSlots(1, &slot);
            // Erasing moves the next row to position i, so i is not advanced, and row must not be
            // used after this point.
            table.erase(table.begin() + long(i));
        } else {
            ++i;
        }
    }
}

int32_t EffectSlotCount() {
    // Idle slots that have not yet expired are counted too.
    TMutexLocker lock(GraphMutex());
    return int32_t(SlotTable().size());
}

}  // namespace soundengine
