/*
 * Resolves links to game values and turns those values into parameter changes. ReadJson takes an
 * entry from a document and finds its link, Refresh copies the linked number into the entry, and
 * Mapped converts that copy without touching the link again. Writers turn links back into
 * positions in a shared key list, which LinkedObjectAt looks up on reading.
 */
#include "audio/soundengine/AutomationEntry.h"

#include <cmath>

#include "audio/soundengine/JsonFields.h"
#include "data/game/GameNames.h"
#include "data/model/Quillmoran.h"
#include "data/model/Table.h"

namespace soundengine {

namespace {

// An element that is not a number becomes 0 instead of being dropped, so the later keys and values
// keep their pairing by position: [1, "x", 3] gives 1, 0, 3.
void ReadFloats(const rapidjson::Value& object, const char* key, std::vector<float>& out) {
    out.clear();
    auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsArray()) return;
    for (const rapidjson::Value& item : it->value.GetArray())
        out.push_back(item.IsNumber() ? float(item.GetDouble()) : 0.0f);
}

}  // namespace

TQulObjRef ReadValueLink(const rapidjson::Value& value, const TObjectList& linked, TQuillmoran* dataSet,
                         bool sxRequired) {
    TQulObjRef link;
    if (!value.IsObject()) return link;
    if (value.HasMember("sid")) {
        TTable* table = nullptr;
        if (dataSet && dataSet->GetTableByIndex(eValues, table) && table) {
            table->FindObjectRef(TLinkKey(JsonInt(value, "sid"), eValues), link, false);
        }
        // Once "sid" is present the result of its lookup stands: "sx" is not tried, even without a
        // data set or table.
        return link;
    }
    // With sxRequired false, an object without "sx" goes on to position 0 and links the first
    // linked object.
    if (sxRequired && !value.HasMember("sx")) return link;
    return LinkedObjectAt(linked, JsonInt(value, "sx"));
}

// The cast through int64 turns a negative position into a huge unsigned number, so one comparison
// rejects both ends of the range.
TQulObjRef LinkedObjectAt(const TObjectList& linked, int32_t position) {
    // -1 and every other position outside the list link nothing.
    if (uint64_t(int64_t(position)) < uint64_t(linked.size())) return linked[size_t(position)];
    return TQulObjRef();
}

// Keys are only appended, so positions already handed out stay valid. With keys A and B collected,
// a link to B gives 1 and a new C gives 2; a second link to C gives 2 again.
int32_t IndexOfLinkedKey(const TQulObjRef& link, std::vector<TLinkKey>& linked) {
    if (link.IsEmpty()) return -1;
    const TLinkKey key = link.GetObjectKey();
    for (size_t i = 0; i < linked.size(); ++i) {
        if (linked[i] == key) return int32_t(i);
    }
    linked.push_back(key);
    return int32_t(linked.size() - 1);
}

float LinkValueFloat(const TQulObjRef& link) { return link.IsEmpty() ? 0.0f : link.GetFloat(NameId::ValueFloat); }
int32_t LinkValueInt(const TQulObjRef& link) { return link.IsEmpty() ? -1 : link.GetInt(NameId::ValueInt); }
int32_t LinkRandomMin(const TQulObjRef& link) { return link.IsEmpty() ? -1 : link.GetInt(NameId::ValueRandomMin); }
int32_t LinkRandomMax(const TQulObjRef& link) { return link.IsEmpty() ? -1 : link.GetInt(NameId::ValueRandomMax); }

// Surplus elements of the longer list are ignored. With keys 0, 10, 20 and values 0, 1, 3, x = 15
// uses the second segment: 1 + 2 * 5 / 10 = 2. For x = -5 the first segment extends downwards to
// -0.5.
float EvaluateCurve(const std::vector<float>& keys, const std::vector<float>& values, float x) {
    const size_t count = std::min(keys.size(), values.size());
    if (count == 0) return 0.0f;
    if (count == 1) return values[0];
    if (x >= keys[count - 1]) return values[count - 1];
    size_t i = 0;
    // Below the first key the first segment goes on.
    while (i + 2 < count && x >= keys[i + 1]) ++i;
    const float span = keys[i + 1] - keys[i];
    // With ascending keys this is reached when the first two keys are equal and x lies below them;
    // it avoids a division by zero.
    if (span == 0.0f) return values[i + 1];
    return values[i] + (values[i + 1] - values[i]) * (x - keys[i]) / span;
}

void AutomationEntry::ReadJson(const rapidjson::Value& object, const TObjectList& linked, TQuillmoran* dataSet) {
    link = ReadValueLink(object, linked, dataSet, false);
    target = JsonInt(object, "tid");
    parameter = JsonInt(object, "t");
    // A missing "m" reads as 0, the curve mapping, and not as the kMapPlain of a new entry.
    mapping = JsonInt(object, "m");
    ReadFloats(object, "c", curveKeys);
    ReadFloats(object, "cv", curveValues);
    // The number stays 0 until the first Refresh; WriteJson leaves it out for the same reason,
    // since the link supplies it.
    value = 0.0f;
}

void AutomationEntry::WriteJson(rapidjson::Value& object, std::vector<TLinkKey>& linked,
                                rapidjson::Document::AllocatorType& allocator) const {
    object.AddMember("sx", IndexOfLinkedKey(link, linked), allocator);
    object.AddMember("tid", target, allocator);
    object.AddMember("t", parameter, allocator);
    object.AddMember("m", mapping, allocator);
    rapidjson::Value keys(rapidjson::kArrayType), values(rapidjson::kArrayType);
    for (float k : curveKeys) keys.PushBack(double(k), allocator);
    for (float v : curveValues) values.PushBack(double(v), allocator);
    object.AddMember("c", keys, allocator);
    object.AddMember("cv", values, allocator);
}

// Works on the number of the last Refresh. Decibels become a factor, so -20 gives 0.1; percent 50
// gives 0.5. kMapPlain and unknown mappings pass the number through.
float AutomationEntry::Mapped() const {
    switch (mapping) {
    case kMapCurve: return EvaluateCurve(curveKeys, curveValues, value);
    case kMapDecibels: return float(std::pow(10.0, double(value) / 20.0));
    case kMapSquareRoot: return std::sqrt(value);
    case kMapPercentToFactor: return value * 0.01f;
    case kMapFactorToPercent: return value * 100.0f;
    default: return value;
    }
}

void ReadAutomationList(const rapidjson::Value& owner, const TObjectList& linked, TQuillmoran* dataSet,
                        AutomationList& out) {
    const rapidjson::Value* items = JsonArray(owner, "auto");
    if (!items) return;
    for (const rapidjson::Value& item : items->GetArray()) {
        if (!item.IsObject()) continue;
        auto entry = std::make_unique<AutomationEntry>();
        entry->ReadJson(item, linked, dataSet);
        out.push_back(std::move(entry));
    }
}

void WriteAutomationList(const AutomationList& entries, rapidjson::Value& owner, std::vector<TLinkKey>& linked,
                         rapidjson::Document::AllocatorType& allocator) {
    rapidjson::Value items(rapidjson::kArrayType);
    // The order is kept because owners apply entries in sequence, where a later one overrides an
    // earlier one for the same parameter.
    for (const auto& entry : entries) {
        rapidjson::Value item(rapidjson::kObjectType);
        entry->WriteJson(item, linked, allocator);
        items.PushBack(item, allocator);
    }
    owner.AddMember("auto", items, allocator);
}

AutomationList CopyAutomationList(const AutomationList& entries) {
    AutomationList copy;
    // Each entry is duplicated, so refreshing the copy does not change the numbers of the original
    // list.
    for (const auto& entry : entries) copy.push_back(std::make_unique<AutomationEntry>(*entry));
    return copy;
}

}  // namespace soundengine
