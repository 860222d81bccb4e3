#pragma once
// Member reads of the sound-graph documents. Authors' documents are loose:
// a missing key reads as the given default, an integer written as a number
// with a fraction is truncated, and a value of the wrong kind reads as 0.
#include <cstdint>
#include <string>

#include <rapidjson/document.h>

#include "base/FastMath.h"

namespace soundengine {

inline bool JsonHas(const rapidjson::Value& object, const char* key) {
    return object.IsObject() && object.HasMember(key);
}

inline int32_t JsonInt(const rapidjson::Value& object, const char* key, int32_t missing = 0) {
    if (!object.IsObject()) return missing;
    auto it = object.FindMember(key);
    if (it == object.MemberEnd()) return missing;
    if (it->value.IsInt()) return it->value.GetInt();
    if (it->value.IsNumber()) return SaturateToInt32(it->value.GetDouble());
    return 0;
}

inline double JsonNumber(const rapidjson::Value& object, const char* key, double missing = 0.0) {
    if (!object.IsObject()) return missing;
    auto it = object.FindMember(key);
    if (it == object.MemberEnd()) return missing;
    return it->value.IsNumber() ? it->value.GetDouble() : 0.0;
}

// True only for the JSON value true.
inline bool JsonTrue(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject()) return false;
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsTrue();
}

inline std::string JsonString(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject()) return std::string();
    auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsString()) return std::string();
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

// The array member, or null when it is missing or not an array.
inline const rapidjson::Value* JsonArray(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsArray() ? &it->value : nullptr;
}

}  // namespace soundengine
