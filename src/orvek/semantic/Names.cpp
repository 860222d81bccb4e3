#include "orvek/semantic/Names.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "base/Format.h"
#include "base/HashMap.h"
#include "base/Log.h"
#include "base/Utf8.h"

namespace {

const char* const kFixedNames[kFixedNameCount] = {
    "",
    "object",
    "pobject",
    "null",
    "Regex",
    "string",
    "wstring",
    "__ActionPartsOQ",
    "sprite",
    "point",
    "text",
    "rect",
    "Map",
    "CoroutineVoid",
    "Coroutine",
    "mat3",
    "mat4",
    "vec2",
    "vec3",
    "vec4",
    "path",
    "Color",
    "DateTime",
    "Ease",
    "Enumerable",
    "Enumerator",
    "this",
    "default",
    "GetEnumerator",
    "Index",
    "newValue",
    "ToString",
    "Assign",
    "Clone",
    "Newindex",
    "MoveNext",
    "Current",
    "Refindex",
    "Len",
    "Eq",
    "Resume",
    "Reset",
    "current",
    "IntPtr",
    "__state",
    "AudioSource",
};

struct Registry {
    // The position in the list is the id; the map finds the id of a text.
    std::vector<char*> names;
    TStringHashMap map;
    bool fullReported = false;
};

Registry& TheRegistry() {
    static std::once_flag once;
    static Registry* registry = nullptr;
    std::call_once(once, [] {
        registry = new Registry;
        // The map never grows: buckets for the most names there can be keep
        // its chains short once the engine's and a game's names are in.
        registry->map.Init(kMaxNameCount / 2);
    });
    return *registry;
}

char* CopyName(const char* text, size_t length) {
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

NameId Append(Registry& r, const char* text, size_t length) {
    const NameId id = static_cast<NameId>(r.names.size());
    r.names.push_back(CopyName(text, length));
    r.map.Get(std::string(text, length)) = id;
    return id;
}

void Seed(Registry& r) {
    for (const char* name : kFixedNames) Append(r, name, std::strlen(name));
}

}  // namespace

NameView MakeNameView(const char* text) {
    if (!text) return {};
    return {text, std::strlen(text)};
}

NameId InternName(NameView name) {
    Registry& r = TheRegistry();
    if (name.length == 0) return kNameEmpty;
    if (r.names.empty()) Seed(r);
    const std::string key(name.text, name.length);
    auto it = r.map.Find(key);
    if (it != r.map.end()) return static_cast<NameId>(it.GetValue());
    if (r.names.size() >= static_cast<size_t>(kMaxNameCount)) {
        // An id past 32767 would have bit 0x8000 set and read back as no name;
        // wrapping would hand out ids of other names.
        if (!r.fullReported && LogLevel >= 0) {
            std::wstring wide;
            FromUTF8(wide, key.c_str());
            LogMessage(0, L"Orvek name registry full (%d names): '%s' gets no name id", kMaxNameCount, wide.c_str());
        }
        r.fullReported = true;
        return kNoName;
    }
    return Append(r, name.text, name.length);
}

NameId InternName(std::string_view name) {
    if (name.empty()) return InternName(NameView{});
    // The view needs its NUL; a string_view does not promise one.
    const std::string copy(name);
    return InternName(NameView{copy.c_str(), copy.size()});
}

const char* NameOfId(NameId id) {
    Registry& r = TheRegistry();
    if (id < 0 || static_cast<size_t>(id) >= r.names.size()) return "";
    return r.names[static_cast<size_t>(id)];
}

size_t NameCount() { return TheRegistry().names.size(); }

void ForgetNamesFrom(size_t count) {
    Registry& r = TheRegistry();
    // The fixed names stay: they are seeded as a whole.
    if (count < static_cast<size_t>(kFixedNameCount)) count = r.names.empty() ? 0 : kFixedNameCount;
    while (r.names.size() > count) {
        r.map.Remove(std::string(r.names.back()));
        delete[] r.names.back();
        r.names.pop_back();
    }
}

void ShutdownNameRegistry() {
    Registry& r = TheRegistry();
    for (char* name : r.names) delete[] name;
    r.names.clear();
    r.map.Clear();
    r.fullReported = false;
}

std::wstring FormatName(const wchar_t* format, const char* name) {
    std::wstring wide;
    FromUTF8(wide, name ? name : "");
    return Format(format, wide.c_str());
}

std::wstring FormatName(const wchar_t* format, const std::string& name) { return FormatName(format, name.c_str()); }

std::wstring FormatNames(const wchar_t* format, const char* first, const char* second) {
    std::wstring a, b;
    FromUTF8(a, first ? first : "");
    FromUTF8(b, second ? second : "");
    return Format(format, a.c_str(), b.c_str());
}

std::wstring FormatNames(const wchar_t* format, const std::string& first, const std::string& second) {
    return FormatNames(format, first.c_str(), second.c_str());
}
