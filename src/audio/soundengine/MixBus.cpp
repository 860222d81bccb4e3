/*
 * Renders every audible child into a scratch buffer and adds the results to the output. Each block
 * first applies automation, then derives child gains from their volumes, and last lets the blend
 * tracks scale or silence them; this order matters because each step builds on the one before.
 * RefreshValues fetches the game values ahead of time, so rendering works on stored numbers. The
 * JSON methods and Instantiate carry the tracks and automation over to documents and to
 * independent copies.
 */
#include "audio/soundengine/MixBus.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/soundengine/RandomBus.h"

namespace soundengine {

// Gain and volume are kept in step: y = 2 gives about 6 dB, y = 0.5 about -6 dB.
void ApplyBusParameter(AudioBus& bus, int32_t parameter, float y, bool child) {
    switch (parameter) {
    case 0: {
        const float g = std::clamp(y, 0.0f, 2.0f);
        bus.gain = g;
        // The floor keeps a child's volume finite where log10(0) would give minus infinity.
        // MixBus::Render works from the volume, and -100 dB comes back as a gain of 0.00001, which
        // is not below its skip limit, so such a child still renders and advances.
        if (child && g < 0.0001f) {
            bus.volume = -100.0f;
        } else {
            bus.volume = float(20.0 * std::log10(double(g)));
        }
        break;
    }
    case 1: bus.pan = std::clamp(y, -1.0f, 1.0f); break;
    case 2: bus.pitch = std::clamp(y, -24.0f, 24.0f); break;
    case 3: bus.lpf = std::clamp(y, 0.0f, 100.0f); break;
    case 4: bus.hpf = std::clamp(y, 0.0f, 100.0f); break;
    default: break;
    }
}

void MixBus::ApplyAutomation() {
    for (const auto& entry : automation) {
        const float y = entry->Mapped();
        // Target -1 is this bus; other targets are positions in children, and those outside the
        // list are ignored.
        if (entry->target == -1) {
            ApplyBusParameter(*this, entry->parameter, y, false);
        } else if (entry->target >= 0 && size_t(entry->target) < children.size()) {
            AudioBus& child = *children[size_t(entry->target)];
            if (entry->parameter == 5 || entry->parameter == 6) {
                // The repeat delay of a random child.
                if (child.type == kBusRandom) {
                    // The lower bound keeps the delay above zero. RandomBus compares it with
                    // elapsed seconds, so 0.001 is one millisecond.
                    static_cast<RandomBus&>(child).continuationDelay = std::clamp(double(y), 0.001, 100000.0);
                }
                continue;
            }
            ApplyBusParameter(child, entry->parameter, y, true);
        }
    }
}

void MixBus::ApplyBlendTracks() {
    for (const auto& track : blendTracks) {
        // Scales the game value to its position in the range: 30 in a range of 0 to 100 gives 0.3,
        // the scale in which entries state start and length.
        const float q = (track->value - track->min) / (track->max - track->min);
        const std::vector<BlendEntry>& entries = track->entries;
        for (size_t k = 0; k < entries.size(); ++k) {
            const BlendEntry& e = entries[k];
            if (e.child < 0 || size_t(e.child) >= children.size()) continue;
            AudioBus* child = children[size_t(e.child)];
            // Starts from the volume and not from the current gain, so when two entries name the
            // same child the later one decides.
            const float base = float(std::pow(10.0, double(child->volume) / 20.0));
            // The margin of 0.01 on both sides lets q lie slightly outside the entry, where the
            // fade fractions can turn negative; unit clamps them so that the square root stays
            // defined.
            if (!(q >= e.start - 0.01f && q <= e.start + e.length + 0.01f)) {
                child->gain = 0.0f;
                continue;
            }
            auto unit = [](float x) { return std::clamp(x, 0.0f, 1.0f); };
            float g = 1.0f;
            // With start 0.2, length 0.4 and fadeInPart 0.5 the fade runs from 0.2 to 0.4; q =
            // 0.25 is a quarter of the way and gives sqrt(0.25) = 0.5.
            if (e.fadeIn && q < e.start + e.length * e.fadeInPart) {
                g = std::sqrt(unit((q - e.start) / (e.length * e.fadeInPart)));
            } else if (e.fadeOut && q > e.start + e.length * e.fadeOutPart) {
                g = 1.0f -
                    std::sqrt(unit((q - e.start - e.length * e.fadeOutPart) / ((1.0f - e.fadeOutPart) * e.length)));
            } else if (!e.fadeIn && k > 0 && q < entries[k - 1].start + entries[k - 1].length) {
                const float previousEnd = entries[k - 1].start + entries[k - 1].length;
                g = std::sqrt(unit((q - e.start) / (previousEnd - e.start)));
            } else if (!e.fadeOut && k + 1 < entries.size() && q > entries[k + 1].start) {
                const float nextStart = entries[k + 1].start;
                g = 1.0f - std::sqrt(unit((q - nextStart) / (e.start + e.length - nextStart)));
            }
            child->gain = base * g;
        }
    }
}

int MixBus::Render(float* out, int count) {
    count = std::min(count, kGraphBlockValues);
    ApplyAutomation();
    UpdateParams();
    // Resets the gains on each block, which undoes the scaling that the last block left in them.
    for (AudioBus* child : children) child->gain = float(std::pow(10.0, double(child->volume) / 20.0));
    ApplyBlendTracks();
    for (AudioBus* child : children) {
        // An inaudible child is not rendered, so it does not advance.
        if (child->gain < 0.00001f && child->lastGain < 0.00001f) continue;
        // Children such as a nested mix add to the buffer they are given, so what the previous
        // child left must be cleared first.
        std::memset(fMixBuffer, 0, sizeof(float) * size_t(count));
        // The previous and the new gain both go to AddPanned. A child that has just dropped to 0
        // is therefore rendered once more, and skipped only after lastGain has followed.
        const float target = gain * child->gain;
        child->gain = target;
        const int n = std::min(child->Render(fMixBuffer, count), count);
        // Fewer than three values count as no output, and lastGain stays as it was.
        if (n < 3) continue;
        AddPanned(out, fMixBuffer, n, child->pan, child->lastGain, target);
        child->lastGain = target;
    }
    // The full count is answered even when no child produced anything, so a RandomBus playing a
    // mix does not take it as ended.
    return count;
}

// Render uses the numbers stored here, so a changed game value is heard only after the next call.
void MixBus::RefreshValues() {
    for (const auto& track : blendTracks) {
        track->value = LinkValueFloat(track->link);
        track->min = float(LinkRandomMin(track->link));
        track->max = float(LinkRandomMax(track->link));
    }
    for (const auto& entry : automation) entry->Refresh();
    for (AudioBus* child : children) child->RefreshValues();
}

void MixBus::WriteJson(rapidjson::Value& object, std::vector<TLinkKey>& linked, JsonAllocator& allocator) {
    object.AddMember("type", "mix", allocator);
    rapidjson::Value tracks(rapidjson::kArrayType);
    for (const auto& track : blendTracks) {
        rapidjson::Value item(rapidjson::kObjectType);
        item.AddMember("sx", IndexOfLinkedKey(track->link, linked), allocator);
        rapidjson::Value entries(rapidjson::kArrayType);
        for (const BlendEntry& e : track->entries) {
            rapidjson::Value entry(rapidjson::kObjectType);
            entry.AddMember("id", e.child, allocator);
            entry.AddMember("s", double(e.start), allocator);
            entry.AddMember("l", double(e.length), allocator);
            entry.AddMember("mi", e.fadeIn, allocator);
            entry.AddMember("mo", e.fadeOut, allocator);
            entry.AddMember("bi", double(e.fadeInPart), allocator);
            entry.AddMember("bo", double(e.fadeOutPart), allocator);
            // PushBack and AddMember move the value and leave it null, so each level must be
            // complete before it is added to its parent.
            entries.PushBack(entry, allocator);
        }
        item.AddMember("c", entries, allocator);
        tracks.PushBack(item, allocator);
    }
    // Written even when empty, because ReadJson reads the automation only if this key is present.
    object.AddMember("blendtracks", tracks, allocator);
    WriteAutomationList(automation, object, linked, allocator);
    AudioBus::WriteJson(object, linked, allocator);
}

// The value must be an object, as FindMember requires. Tracks and automation are appended to those
// the bus already has.
void MixBus::ReadJson(const rapidjson::Value& value, const TObjectList& linked, TQuillmoran* dataSet) {
    auto tracksIt = value.FindMember("blendtracks");
    if (tracksIt != value.MemberEnd()) {
        if (tracksIt->value.IsArray()) {
            for (const rapidjson::Value& item : tracksIt->value.GetArray()) {
                auto track = std::make_unique<BlendTrack>();
                track->link = ReadValueLink(item, linked, dataSet, false);
                // Only an object has member iterators (see CreateAudioMixerOrEffect).
                const rapidjson::Value* entries = nullptr;
                if (item.IsObject()) {
                    auto entriesIt = item.FindMember("c");
                    if (entriesIt != item.MemberEnd() && entriesIt->value.IsArray()) entries = &entriesIt->value;
                }
                if (entries) {
                    for (const rapidjson::Value& c : entries->GetArray()) {
                        if (!c.IsObject()) continue;
                        auto number = [&c](const char* key) {
                            auto it = c.FindMember(key);
                            return it != c.MemberEnd() && it->value.IsNumber() ? float(it->value.GetDouble()) : 0.0f;
                        };
                        auto flag = [&c](const char* key) {
                            auto it = c.FindMember(key);
                            // Only JSON true sets a fade flag; the number 1 reads as false.
                            return it != c.MemberEnd() && it->value.IsTrue();
                        };
                        BlendEntry entry;
                        entry.child = int32_t(number("id"));
                        entry.start = number("s");
                        entry.length = number("l");
                        entry.fadeIn = flag("mi");
                        entry.fadeOut = flag("mo");
                        entry.fadeInPart = number("bi");
                        entry.fadeOutPart = number("bo");
                        track->entries.push_back(entry);
                    }
                }
                // A track without usable entries is kept too, and simply affects no child.
                blendTracks.push_back(std::move(track));
            }
        }
        ReadAutomationList(value, linked, dataSet, automation);
    }
    AudioBus::ReadJson(value, linked, dataSet);
}

// The caller owns the copy. Tracks and automation entries are duplicated, so the copy starts with
// the current game values and can then change without affecting this bus.
AudioBus* MixBus::Instantiate() {
    auto* copy = new MixBus;
    for (const auto& track : blendTracks) copy->blendTracks.push_back(std::make_unique<BlendTrack>(*track));
    copy->automation = CopyAutomationList(automation);
    copy->CopyFrom(*this);
    return copy;
}

}  // namespace soundengine
