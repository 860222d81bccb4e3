#include "orvek/runtime/NodeGraph.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstdio>

#include "base/Utf8.h"
#include "data/model/CountedString.h"
#include "orvek/semantic/Nodes.h"

namespace orvekrt {

namespace {

constexpr int32_t kFieldBlockLinks = 873;
constexpr int32_t kFieldBlockConfig = 874;
constexpr int32_t kFieldBlockTypeName = 875;
constexpr int32_t kFieldBlockType = 889;

bool Listed(int32_t type, std::initializer_list<int32_t> types) {
    for (int32_t t : types)
        if (t == type) return true;
    return false;
}

// Members of the wrong type count as missing.
const rapidjson::Value* Member(const rapidjson::Value& object, const char* name) {
    const auto found = object.FindMember(name);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

// A number as a 32-bit int (truncated, limited to the range; 0 for none).
int32_t IntOf(const rapidjson::Value* value) {
    if (!value || !value->IsNumber()) return 0;
    if (value->IsInt()) return value->GetInt();
    const double d = value->GetDouble();
    if (!(d == d)) return 0;
    if (d >= 2147483647.0) return INT32_MAX;
    if (d <= -2147483648.0) return INT32_MIN;
    return int32_t(d);
}

double DoubleOf(const rapidjson::Value* value) { return value && value->IsNumber() ? value->GetDouble() : 0.0; }

bool ReadString(const rapidjson::Value& object, const char* name, std::string& out) {
    const rapidjson::Value* value = Member(object, name);
    if (!value || !value->IsString()) return false;
    out.assign(value->GetString(), value->GetStringLength());
    return true;
}

void ReadConnections(const rapidjson::Value* list, const std::vector<TQulObjRef>& links,
                     std::vector<BlockConnection>& out) {
    if (!list || !list->IsArray()) return;
    for (const rapidjson::Value& entry : list->GetArray()) {
        if (!entry.IsObject()) continue;
        const int32_t target = IntOf(Member(entry, "t"));
        if (target < 0 || size_t(target) >= links.size()) continue;
        BlockConnection c;
        c.pin = IntOf(Member(entry, "i"));
        c.target = links[size_t(target)];
        c.targetPin = IntOf(Member(entry, "ti"));
        out.push_back(std::move(c));
    }
}

std::string Format(const char* format, double value) {
    char buffer[400];
    std::snprintf(buffer, sizeof(buffer), format, value);
    return buffer;
}

}  // namespace

// ---- Default values --------------------------------------------------------------------------

void BlockDefaultValue::UpdateDisplayText(const BlockPin& on) {
    if (on.type.kind == kTypeEnum) {
        if (const EnumDef* e = on.type.enumDef) {
            for (const EnumEntry& entry : e->entries)
                if (entry.value == value.i) display = entry.name;
        } else {
            display = std::to_string(value.i);
        }
        return;
    }
    switch (kind) {
    case kTypeBool: display = value.b ? "true" : "false"; break;
    case kTypeInt:
    case kTypeChar: display = std::to_string(value.i); break;
    case kTypeFloat: display = Format("%f", double(value.f)); break;
    case kTypeDouble: display = Format("%f", value.d); break;
    case kTypeString: display = text; break;
    case kTypeClass: display = "null"; break;
    default: break;
    }
}

// ---- Reading ----------------------------------------------------------------------------------

std::string StoredTextToJson(const std::string& stored) {
    std::string quoted = stored;
    for (size_t i = 0; i < quoted.size(); ++i)
        if (quoted[i] == '\'' && (i == 0 || stored[i - 1] != '\\')) quoted[i] = '"';
    std::string json;
    json.reserve(quoted.size());
    for (size_t i = 0; i < quoted.size(); ++i) {
        if (quoted[i] == '\\' && i + 1 < quoted.size() && quoted[i + 1] == '\'') {
            json += '\'';
            ++i;
        } else {
            json += quoted[i];
        }
    }
    return json;
}

void BlockGraphNode::LoadFromBlock(const TQulObjRef& block) {
    blockType = block.GetInt(kFieldBlockType);
    (void)block.GetRawString(kFieldBlockTypeName);
    TObjectList linked;
    block.GetLinkList(kFieldBlockLinks, 0, linked);
    std::vector<TQulObjRef> links;
    for (const TQulObjRef& object : linked) links.push_back(object);
    const TCountedString& config = block.GetRawString(kFieldBlockConfig);
    ReadFromText(config.CStr(), links);
    for (const auto& value : defaults)
        if (value->pin >= 0 && size_t(value->pin) < inputs.size()) value->UpdateDisplayText(inputs[size_t(value->pin)]);
}

bool BlockGraphNode::ReadFromText(const std::string& text, const std::vector<TQulObjRef>& links) {
    rapidjson::Document document;
    // Iterative: a deeply nested text cannot exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(StoredTextToJson(text).c_str());
    if (document.HasParseError()) return false;
    if (!document.IsArray()) return false;
    for (const rapidjson::Value& element : document.GetArray())
        if (element.IsObject()) ReadJson(element, links);
    return true;
}

void BlockGraphNode::ReadJson(const rapidjson::Value& object, const std::vector<TQulObjRef>& links) {
    names.clear();
    funcText.clear();
    classText.clear();
    count = 0;
    ReadString(object, "func", funcText);
    ReadString(object, "class", classText);
    if (const rapidjson::Value* n = Member(object, "count"); n && n->IsNumber()) count = IntOf(n);
    ReadString(object, "comment", comment);
    if (const rapidjson::Value* v = Member(object, "color"); v && v->IsNumber()) color = IntOf(v);
    if (const rapidjson::Value* v = Member(object, "w"); v && v->IsNumber()) w = IntOf(v);
    if (const rapidjson::Value* v = Member(object, "h"); v && v->IsNumber()) h = IntOf(v);
    if (const rapidjson::Value* list = Member(object, "names"); list && list->IsArray())
        for (const rapidjson::Value& name : list->GetArray())
            if (name.IsString()) names.emplace_back(name.GetString(), name.GetStringLength());
    BuildPins();
    const rapidjson::Value* ic = Member(object, "ic");
    if (!ic) return;
    inputConnections.clear();
    outputConnections.clear();
    defaults.clear();
    ReadConnections(ic, links, inputConnections);
    ReadConnections(Member(object, "oc"), links, outputConnections);
    const rapidjson::Value* df = Member(object, "df");
    if (!df || !df->IsArray()) return;
    for (const rapidjson::Value& entry : df->GetArray()) {
        if (!entry.IsObject()) continue;
        auto value = std::make_unique<BlockDefaultValue>();
        value->pin = IntOf(Member(entry, "i"));
        const int32_t kind = IntOf(Member(entry, "t"));
        const rapidjson::Value* v = Member(entry, "v");
        switch (kind) {
        case kTypeBool:
            value->kind = kTypeBool;
            value->value.b = v && v->IsNumber() && v->GetDouble() == 1.0;
            break;
        case kTypeInt:
        case kTypeChar:
        case kTypeEnum:
            value->kind = kind == kTypeChar ? kTypeChar : kTypeInt;
            value->value.i = IntOf(v);
            break;
        case kTypeFloat:
            value->kind = kTypeFloat;
            value->value.f = float(DoubleOf(v));
            break;
        case kTypeDouble:
            value->kind = kTypeDouble;
            value->value.d = DoubleOf(v);
            break;
        case kTypeString:
            value->kind = kTypeString;
            if (v && v->IsString()) value->text.assign(v->GetString(), v->GetStringLength());
            break;
        case kTypeClass: value->kind = kTypeClass; break;
        default: continue;
        }
        defaults.push_back(std::move(value));
    }
}

// ---- Writing ----------------------------------------------------------------------------------

int32_t IndexOfEngineObject(const TQulObjRef& object, std::vector<TLinkKey>& links) {
    if (object.IsEmpty()) return -1;
    const TLinkKey key = object.GetObjectKey();
    for (size_t i = 0; i < links.size(); ++i)
        if (links[i].Equals(key)) return int32_t(i);
    links.push_back(key);
    return int32_t(links.size() - 1);
}

void BlockGraphNode::WriteJson(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator,
                               std::vector<TLinkKey>& links) const {
    using rapidjson::Value;
    object.SetObject();
    auto text = [&](const std::string& s) { return Value(s.data(), rapidjson::SizeType(s.size()), allocator); };
    if (!funcText.empty()) object.AddMember("func", text(funcText), allocator);
    if (!classText.empty()) object.AddMember("class", text(classText), allocator);
    if (Listed(blockType, {1, 22, 35})) {
        Value list(rapidjson::kArrayType);
        for (const std::string& name : names) list.PushBack(text(name), allocator);
        object.AddMember("names", list, allocator);
    }
    if (Listed(blockType, {0, 1, 3, 4, 8, 12, 27, 29, 33})) object.AddMember("count", count, allocator);
    auto connections = [&](const std::vector<BlockConnection>& list) {
        Value array(rapidjson::kArrayType);
        for (const BlockConnection& c : list) {
            Value entry(rapidjson::kObjectType);
            entry.AddMember("i", c.pin, allocator);
            entry.AddMember("t", IndexOfEngineObject(c.target, links), allocator);
            entry.AddMember("ti", c.targetPin, allocator);
            array.PushBack(entry, allocator);
        }
        return array;
    };
    object.AddMember("ic", connections(inputConnections), allocator);
    object.AddMember("oc", connections(outputConnections), allocator);
    Value df(rapidjson::kArrayType);
    for (const auto& value : defaults) {
        Value entry(rapidjson::kObjectType);
        entry.AddMember("i", value->pin, allocator);
        entry.AddMember("t", int32_t(value->kind), allocator);
        switch (value->kind) {
        case kTypeBool: entry.AddMember("v", value->value.b ? 1 : 0, allocator); break;
        case kTypeInt:
        case kTypeChar:
        case kTypeEnum: entry.AddMember("v", value->value.i, allocator); break;
        case kTypeFloat: entry.AddMember("v", double(value->value.f), allocator); break;
        case kTypeDouble: entry.AddMember("v", value->value.d, allocator); break;
        case kTypeString: entry.AddMember("v", text(value->text), allocator); break;
        default: break;
        }
        df.PushBack(entry, allocator);
    }
    object.AddMember("df", df, allocator);
    if (blockType == 32) {
        // A comment frame keeps its text: the reader takes "comment" from
        // every node.
        if (!comment.empty()) object.AddMember("comment", text(comment), allocator);
        object.AddMember("color", color, allocator);
        object.AddMember("w", w, allocator);
        object.AddMember("h", h, allocator);
    }
}

std::string JsonToStoredText(const std::string& json) {
    std::string stored;
    stored.reserve(json.size() + 16);
    for (size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '\\' && i + 1 < json.size()) {
            // An escaped backslash would stand before the closing quote of a
            // text that ends in one, where the reader takes the quote for
            // part of the text; as a code point it reads back the same.
            if (json[i + 1] == '\\')
                stored += "\\u005C";
            else
                stored.append(json, i, 2);
            ++i;
            continue;
        }
        if (c == '\'') stored += '\\';
        stored += c;
    }
    for (char& c : stored)
        if (c == '"') c = '\'';
    return stored;
}

void BlockGraphNode::SaveToText(std::string& out, std::vector<TLinkKey>& links) const {
    rapidjson::Document document(rapidjson::kArrayType);
    rapidjson::Value object;
    WriteJson(object, document.GetAllocator(), links);
    document.PushBack(object, document.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    out = JsonToStoredText(std::string(buffer.GetString(), buffer.GetSize()));
}

// ---- Pins and defaults ------------------------------------------------------------------------

const BlockPin* BlockGraphNode::Pin(int32_t number) const {
    if (number >= 1000) {
        const size_t j = size_t(number - 1000);
        return j < outputs.size() ? &outputs[j] : nullptr;
    }
    return number >= 0 && size_t(number) < inputs.size() ? &inputs[size_t(number)] : nullptr;
}

BlockDefaultValue* BlockGraphNode::FindDefault(int32_t input) {
    for (const auto& value : defaults)
        if (value->pin == input) return value.get();
    return nullptr;
}

BlockDefaultValue* BlockGraphNode::GetOrCreateDefault(int32_t input) {
    if (BlockDefaultValue* found = FindDefault(input)) return found;
    const BlockPin* pin = input >= 0 && size_t(input) < inputs.size() ? &inputs[size_t(input)] : nullptr;
    if (!pin) return nullptr;
    auto value = std::make_unique<BlockDefaultValue>();
    value->pin = input;
    switch (pin->type.kind) {
    case kTypeBool: value->kind = kTypeBool; break;
    case kTypeInt:
    case kTypeEnum: value->kind = kTypeInt; break;
    case kTypeChar:
        value->kind = kTypeChar;
        value->value.i = 32;
        break;
    case kTypeFloat: value->kind = kTypeFloat; break;
    case kTypeDouble: value->kind = kTypeDouble; break;
    case kTypeString: value->kind = kTypeString; break;
    case kTypeClass:
    case kTypeArray:
    case kTypeClosure: value->kind = kTypeClass; break;
    default: return nullptr;
    }
    defaults.push_back(std::move(value));
    return defaults.back().get();
}

const std::string* BlockGraphNode::GetOrCreateDefaultText(int32_t input) {
    const bool existed = FindDefault(input) != nullptr;
    BlockDefaultValue* value = GetOrCreateDefault(input);
    if (!value) return nullptr;
    if (!existed) value->UpdateDisplayText(inputs[size_t(input)]);
    return &value->display;
}

bool BlockGraphNode::HasEditableDefault(int32_t input) const {
    if (input < 0 || size_t(input) >= inputs.size()) return false;
    const uint8_t kind = inputs[size_t(input)].type.kind;
    return (kind >= kTypeBool && kind <= kTypeDouble) || (kind >= kTypeEnum && kind <= kTypeClass);
}

bool BlockGraphNode::InputHasConnection(int32_t pin) const {
    for (const BlockConnection& c : inputConnections)
        if (c.pin == pin) return true;
    return false;
}

bool BlockGraphNode::OutputHasConnection(int32_t pin) const {
    for (const BlockConnection& c : outputConnections)
        if (c.pin == pin) return true;
    return false;
}

void BlockGraphNode::RefreshDefaultText(int32_t input) {
    if (input < 0 || size_t(input) >= inputs.size()) return;
    for (const auto& value : defaults)
        if (value->pin == input) value->UpdateDisplayText(inputs[size_t(input)]);
}

}  // namespace orvekrt
