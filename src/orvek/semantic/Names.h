#pragma once
// The Orvek name registry: every identifier of the Orvek world is interned
// once into a 16-bit id. Ids 0 to 45 are fixed names every run starts with;
// further names get the next id in order of first interning. An id with bit
// 0x8000 set is no name. Not locked: the compiling thread alone uses it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using NameId = int16_t;

// Bytes and their length; the bytes end with a NUL right after the length.
struct NameView {
    const char* text = "";
    size_t length = 0;
};

enum EFixedName : NameId {
    kNameEmpty = 0,
    kNameObject = 1,
    kNamePObject = 2,
    kNameNull = 3,
    kNameRegex = 4,
    kNameString = 5,
    kNameWString = 6,
    kNameActionParts = 7,
    kNameMap = 12,
    kNameCoroutineVoid = 13,
    kNameCoroutine = 14,
    kNameEnumerable = 24,
    kNameEnumerator = 25,
    kNameThis = 26,
    kNameDefault = 27,
    kNameGetEnumerator = 28,
    kNameIndex = 29,
    kNameNewValue = 30,
    kNameToString = 31,
    kNameAssign = 32,
    kNameClone = 33,
    kNameNewindex = 34,
    kNameMoveNext = 35,
    kNameCurrent = 36,
    kNameRefindex = 37,
    kNameLen = 38,
    kNameEq = 39,
    kNameResume = 40,
    kNameReset = 41,
    kNameCurrentLower = 42,
    kNameIntPtr = 43,
    kNameState = 44,
    kNameAudioSource = 45,
};
constexpr int kFixedNameCount = 46;
// Ids 0 to 32767; an id with bit 0x8000 set is no name.
constexpr int kMaxNameCount = 32768;
// What InternName answers once the registry is full: no name.
constexpr NameId kNoName = static_cast<NameId>(-1);

NameView MakeNameView(const char* text);
// Enters the name when new. The empty view gives 0 without seeding anything.
// Past the last id a clear error is logged and kNoName returned: ids never wrap.
NameId InternName(NameView name);
NameId InternName(std::string_view name);
// The stored text; the empty text for a negative id or one not handed out.
const char* NameOfId(NameId id);
// Names handed out so far (0 before the first interning).
size_t NameCount();
// Forgets the names interned since the registry held count names (a reader
// that rejects a damaged unit takes back what it entered; nothing may hold
// the forgotten ids).
void ForgetNamesFrom(size_t count);
// Frees every name; the next interning seeds the registry again.
void ShutdownNameRegistry();

// The UTF-8 name(s) widened and formatted into a wide format ("%s already defined").
std::wstring FormatName(const wchar_t* format, const char* name);
std::wstring FormatName(const wchar_t* format, const std::string& name);
std::wstring FormatNames(const wchar_t* format, const char* first, const char* second);
std::wstring FormatNames(const wchar_t* format, const std::string& first, const std::string& second);
