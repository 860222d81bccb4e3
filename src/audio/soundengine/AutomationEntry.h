#pragma once
// The game values the sound graph follows: a value link names an object of
// the Values table; an automation entry maps its value onto one parameter of
// the bus or mixer that owns it.
#include <cstdint>
#include <memory>
#include <vector>

#include <rapidjson/document.h>

#include "data/model/LinkKey.h"
#include "data/model/QulObjRef.h"

class TQuillmoran;

namespace soundengine {

// The link of a document element: "sid" (an id in the Values table) wins
// over "sx" (a position in the bus object's linked objects). With
// sxRequired a missing "sx" links nothing; otherwise it reads as 0.
TQulObjRef ReadValueLink(const rapidjson::Value& value, const TObjectList& linked, TQuillmoran* dataSet,
                         bool sxRequired);
// The object at a position of the linked objects; none outside the list.
TQulObjRef LinkedObjectAt(const TObjectList& linked, int32_t position);
// The position of an object's key in the keys a writer collects: a new key
// is appended; an empty link gives -1.
int32_t IndexOfLinkedKey(const TQulObjRef& link, std::vector<TLinkKey>& linked);
// What a link reads: the value's number (0 without a link), its integer and
// range (-1 without a link).
float LinkValueFloat(const TQulObjRef& link);
int32_t LinkValueInt(const TQulObjRef& link);
int32_t LinkRandomMin(const TQulObjRef& link);
int32_t LinkRandomMax(const TQulObjRef& link);

// Piecewise-linear curve of ascending keys: below the first key it continues
// the first segment, above the last it holds the last value.
float EvaluateCurve(const std::vector<float>& keys, const std::vector<float>& values, float x);

enum AutomationMapping : int32_t {
    kMapCurve = 0,
    kMapDecibels = 1,
    kMapPlain = 2,
    kMapSquareRoot = 3,
    kMapPercentToFactor = 4,
    kMapFactorToPercent = 5,
};

struct AutomationEntry {
    float value = 0.0f;
    int32_t mapping = kMapPlain;
    TQulObjRef link;
    int32_t target = -1;
    int32_t parameter = 0;
    std::vector<float> curveKeys;
    std::vector<float> curveValues;

    void ReadJson(const rapidjson::Value& object, const TObjectList& linked, TQuillmoran* dataSet);
    void WriteJson(rapidjson::Value& object, std::vector<TLinkKey>& linked,
                   rapidjson::Document::AllocatorType& allocator) const;
    void Refresh() { value = LinkValueFloat(link); }
    // The value as the owner applies it.
    float Mapped() const;
};

using AutomationList = std::vector<std::unique_ptr<AutomationEntry>>;
// The entries of an owner's "auto" array, appended; other elements are
// skipped.
void ReadAutomationList(const rapidjson::Value& owner, const TObjectList& linked, TQuillmoran* dataSet,
                        AutomationList& out);
// Adds the "auto" array to the owner's object.
void WriteAutomationList(const AutomationList& entries, rapidjson::Value& owner, std::vector<TLinkKey>& linked,
                         rapidjson::Document::AllocatorType& allocator);
AutomationList CopyAutomationList(const AutomationList& entries);

}  // namespace soundengine
