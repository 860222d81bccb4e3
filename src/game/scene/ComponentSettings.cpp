/*
 * Reads typed values out of a JSON settings object that is first parsed from a data record into a
 * document the caller owns. The typed reads share one lookup, so a settings value that is no
 * object acts like one lacking the key.
 */
#include "game/scene/ComponentSettings.h"

#include <algorithm>

#include "base/Utf8.h"
#include "data/game/GameNames.h"

namespace componentsettings {

const rapidjson::Value* Find(const rapidjson::Value& settings, const char* key) {
    if (!settings.IsObject()) return nullptr;
    auto it = settings.FindMember(key);
    return it == settings.MemberEnd() ? nullptr : &it->value;
}

bool Has(const rapidjson::Value& settings, const char* key) { return Find(settings, key) != nullptr; }

bool ReadFlag(const rapidjson::Value& settings, const char* key, bool fallback) {
    const rapidjson::Value* value = Find(settings, key);
    if (!value) return fallback;
    // The fallback covers only an absent key: with fallback true, a stored 1 or null still reads
    // as false.
    return value->IsBool() && value->GetBool();
}

int32_t ReadInt(const rapidjson::Value& settings, const char* key) {
    const rapidjson::Value* value = Find(settings, key);
    // RapidJSON does not count 3.0 as an int, so it reads as 0 here; ReadNumber takes both forms.
    return value && value->IsInt() ? value->GetInt() : 0;
}

double ReadNumber(const rapidjson::Value& settings, const char* key) {
    const rapidjson::Value* value = Find(settings, key);
    return value && value->IsNumber() ? value->GetDouble() : 0.0;
}

std::wstring ReadString(const rapidjson::Value& settings, const char* key) {
    const rapidjson::Value* value = Find(settings, key);
    std::wstring text;
    if (value && value->IsString()) FromUTF8(text, value->GetString());
    return text;
}

TPoint ReadPoint(const rapidjson::Value& settings, const char* key) {
    const rapidjson::Value* value = Find(settings, key);
    if (!value || !value->IsObject()) return TPoint{0, 0};
    // Fractions are cut toward zero: x 12.7 gives 12.
    return TPoint{static_cast<int32_t>(ReadNumber(*value, "x")), static_cast<int32_t>(ReadNumber(*value, "y"))};
}

TQulObjRef LinkAt(const TObjectList& links, int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(links.size())) return TQulObjRef();
    return links[static_cast<size_t>(index)];
}

bool ParseSettings(const TQulObjRef& record, rapidjson::Document& document) {
    std::string text = record.GetRawString(NameId::ComponentData).CStr();
    std::replace(text.begin(), text.end(), '\'', '"');
    // Parse copies strings into the document, so the local text may go away afterwards.
    document.Parse(text.c_str());
    return !document.HasParseError();
}

}  // namespace componentsettings
