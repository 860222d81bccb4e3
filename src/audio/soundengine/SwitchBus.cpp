#include "audio/soundengine/SwitchBus.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/soundengine/AutomationEntry.h"
#include "audio/soundengine/JsonFields.h"
#include "base/FastMath.h"

namespace soundengine {

SwitchBus::~SwitchBus() {
    delete current;
    delete incoming;
}

int64_t SwitchBus::ValueIndex() const {
    // Truncated towards zero; NaN reads as 0 and selects nothing.
    return int64_t(SaturateToInt32(double(value))) - 1;
}

int32_t SwitchBus::SelectedIndex() const {
    const int64_t i = ValueIndex();
    return i >= 0 && i < int64_t(children.size()) ? int32_t(i) : -1;
}

AudioBus* SwitchBus::MakeCopy(int32_t i) {
    if (i < 0 || size_t(i) >= children.size()) return nullptr;
    AudioBus* copy = children[size_t(i)]->Instantiate();
    if (!copy) return nullptr;
    copy->parent = this;
    // The definition is never rendered, so its gain may not follow its
    // volume yet; the first block is mixed with the copy's gain.
    copy->gain = float(std::pow(10.0, double(copy->volume) / 20.0));
    if (tracking) copy->Seek(position);
    return copy;
}

void SwitchBus::SwitchTo() {
    delete current;
    current = nullptr;
    const int32_t i = SelectedIndex();
    if (i < 0) return;
    current = MakeCopy(i);
    currentIndex = i;
}

void SwitchBus::Seek(double seconds) {
    position = seconds;
    tracking = true;
    if (current) current->Seek(seconds);
    if (incoming) incoming->Seek(seconds);
}

void SwitchBus::RenderFadingSide(AudioBus*& side, float* out, int count, float factor) {
    const float target = factor * side->gain;
    std::memset(fBuffer, 0, sizeof(float) * size_t(count));
    int filled = 0;
    int emptyRenders = 0;
    while (filled < count && side) {
        const int want = count - filled;
        const int m = std::clamp(side->Render(fBuffer + filled, want), 0, want);
        filled += m;
        if (m == want) break;
        emptyRenders = m == 0 ? emptyRenders + 1 : 0;
        if (!continuous || emptyRenders >= 2) break;
        // A continuous side starts its child afresh.
        AudioBus* fresh = side->Instantiate();
        if (!fresh) break;
        fresh->parent = this;
        delete side;
        side = fresh;
    }
    AddPanned(out, fBuffer, filled, side->pan, side->lastGain, target);
    side->lastGain = target;
}

int SwitchBus::Render(float* out, int count) { return RenderPart(out, count, false); }

int SwitchBus::RenderPart(float* out, int count, bool restartedEmpty) {
    count = std::min(count, kGraphBlockValues);
    const double d = count * 0.5 / kGraphSampleRate;
    if (startPending) {
        SwitchTo();
        startPending = false;
    }
    if (!current && !tracking && !continuous) return 0;

    if (!crossfade) {
        if (!current) {
            currentIndex = SelectedIndex();
            current = MakeCopy(currentIndex);
        }
    } else if (!incoming) {
        // -1 fades the playing child out to silence.
        const int64_t i = ValueIndex();
        if (i >= -1 && i < int64_t(children.size()) && i != currentIndex) {
            incoming = MakeCopy(int32_t(i));
            fadeStart = position;
            fading = true;
            currentIndex = int32_t(i);
        }
    }
    if (!current && !incoming && tracking) {
        position += d;
        return count;
    }

    UpdateParams();
    position += d;
    if (fading) {
        const double e = std::clamp((position - fadeStart) / (std::max(crossfadeLength, 1) / 1000.0), 0.0, 1.0);
        if (e < 1.0) {
            if (current) RenderFadingSide(current, out, count, float(1.0 - std::sqrt(e)));
            if (incoming) RenderFadingSide(incoming, out, count, float(std::sqrt(e)));
            return count;
        }
        delete current;
        current = incoming;
        incoming = nullptr;
        fading = false;
    }
    if (!current) return count;

    std::memset(fBuffer, 0, sizeof(float) * size_t(count));
    const float g = current->gain;
    const int m = std::clamp(current->Render(fBuffer, count), 0, count);
    for (int k = 0; k < m; ++k) out[k] += g * fBuffer[k];
    // A crossfade that follows ramps from the gain the child plays at now,
    // not from silence.
    current->lastGain = g;
    // A continuous bus restarts the child that the value selects now. A
    // child that ended exactly with the previous block restarts too, once:
    // children that yield nothing must not be restarted without end.
    if (continuous && m + 1 < count && (m > 0 || !restartedEmpty)) {
        SwitchTo();
        RenderPart(out + m, count - m, m == 0);
        return count;
    }
    return m;
}

void SwitchBus::RefreshValues() {
    value = LinkValueFloat(link);
    // The definition's children hand their values to the next copy; the
    // playing copies follow the game values as they play.
    for (AudioBus* child : children) child->RefreshValues();
    if (current) current->RefreshValues();
    if (incoming) incoming->RefreshValues();
}

void SwitchBus::ReadJson(const rapidjson::Value& value_, const TObjectList& linked, TQuillmoran* dataSet) {
    if (JsonHas(value_, "sid") || JsonHas(value_, "sx")) {
        link = ReadValueLink(value_, linked, dataSet, true);
        value = LinkValueFloat(link);
        continuous = JsonTrue(value_, "cont");
        if (JsonHas(value_, "cfade")) {
            crossfade = JsonTrue(value_, "cfade");
            crossfadeLength = JsonInt(value_, "cflen");
        }
    }
    // Written by every switch bus, so read back like every other kind's.
    AudioBus::ReadJson(value_, linked, dataSet);
}

void SwitchBus::WriteJson(rapidjson::Value& object, std::vector<TLinkKey>& linked, JsonAllocator& allocator) {
    object.AddMember("type", "switch", allocator);
    object.AddMember("sx", IndexOfLinkedKey(link, linked), allocator);
    object.AddMember("cont", continuous, allocator);
    object.AddMember("cfade", crossfade, allocator);
    object.AddMember("cflen", crossfadeLength, allocator);
    AudioBus::WriteJson(object, linked, allocator);
}

AudioBus* SwitchBus::Instantiate() {
    auto* copy = new SwitchBus;
    copy->value = value;
    copy->continuous = continuous;
    copy->crossfade = crossfade;
    copy->crossfadeLength = crossfadeLength;
    copy->link = link;
    copy->CopyFrom(*this);
    return copy;
}

}  // namespace soundengine
