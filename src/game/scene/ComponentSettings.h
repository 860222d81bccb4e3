#pragma once
// Reading the JSON settings of component records, shared by scene objects and
// action-area buttons. Absent keys and keys of the wrong kind read as their
// null default.
#include <cstdint>
#include <string>

#include <rapidjson/document.h>

#include "data/model/QulObjRef.h"

namespace componentsettings {

const rapidjson::Value* Find(const rapidjson::Value& settings, const char* key);
bool Has(const rapidjson::Value& settings, const char* key);
bool ReadFlag(const rapidjson::Value& settings, const char* key, bool fallback = false);
int32_t ReadInt(const rapidjson::Value& settings, const char* key);
double ReadNumber(const rapidjson::Value& settings, const char* key);
std::wstring ReadString(const rapidjson::Value& settings, const char* key);
// An object {x, y}; 0/0 when absent.
TPoint ReadPoint(const rapidjson::Value& settings, const char* key);
// The link at index; empty outside the list.
TQulObjRef LinkAt(const TObjectList& links, int32_t index);
// The record's settings with ' turned into "; false when they do not parse.
bool ParseSettings(const TQulObjRef& record, rapidjson::Document& document);

}  // namespace componentsettings
