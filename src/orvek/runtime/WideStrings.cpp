#include "orvek/runtime/WideStrings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <vector>

#include "base/Path.h"
#include "base/Utf8.h"
#include "orvek/runtime/ArrayNatives.h"
#include "orvek/runtime/BindingTables.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/runtime/StringArrayNatives.h"
#include "orvek/runtime/StringCore.h"
#include "orvek/runtime/TextSlices.h"

namespace orvekrt {

namespace {

// Room for length units and the terminator; the room doubles, so appending
// in a loop stays linear.
void Reserve(OrvekWString* s, uint64_t length) {
    if (length + 1 <= s->capacity && s->text) return;
    uint64_t capacity = std::max<uint64_t>(s->capacity * 2, length + 1);
    if (capacity > (uint64_t(1) << 40)) RaiseFail("wide string too long");
    auto* text = static_cast<uint16_t*>(std::realloc(s->text, capacity * sizeof(uint16_t)));
    if (!text) RaiseFail("out of memory");
    s->text = text;
    s->capacity = capacity;
}

void Append(OrvekWString* s, const uint16_t* units, uint64_t count) {
    if (count == 0) return;
    // The source may be the target's own text, which Reserve can move.
    const bool own = s->text && units >= s->text && units < s->text + s->capacity;
    const uint64_t offset = own ? uint64_t(units - s->text) : 0;
    Reserve(s, s->length + count);
    if (own) units = s->text + offset;
    std::memmove(s->text + s->length, units, count * sizeof(uint16_t));
    s->length += count;
    s->text[s->length] = 0;
}

void AppendWide(OrvekWString* s, const std::wstring& wide) {
    if (wide.empty()) return;
    Reserve(s, s->length + wide.size());
    for (wchar_t c : wide) s->text[s->length++] = uint16_t(c);
    s->text[s->length] = 0;
}

void AppendUtf8(OrvekWString* s, const char* utf8) {
    std::wstring wide;
    FromUTF8(wide, utf8 ? utf8 : "");
    AppendWide(s, wide);
}

int Compare(const OrvekWString* a, const OrvekWString* b) {
    const uint64_t n = std::min(a->length, b->length);
    for (uint64_t i = 0; i < n; ++i)
        if (a->text[i] != b->text[i]) return a->text[i] < b->text[i] ? -1 : 1;
    return a->length == b->length ? 0 : (a->length < b->length ? -1 : 1);
}

// Separators as the engine writes them, and each folder with a parent step
// after it removed together with the step.
void Normalize(OrvekWString* s) {
    const std::wstring wide = NormalizedPath(WStringWide(s));
    s->length = 0;
    AppendWide(s, wide);
}

}  // namespace

OrvekWString* WStringInit(OrvekWString* out) {
    *out = OrvekWString{};
    return out;
}

OrvekWString* WStringInitUtf8(OrvekWString* out, const char* utf8) {
    WStringInit(out);
    AppendUtf8(out, utf8);
    return out;
}

OrvekWString* WStringInitText(OrvekWString* out, const OrvekString* text) {
    return WStringInitUtf8(out, StringText(text));
}

void WStringCleanUp(OrvekWString* value) {
    std::free(value->text);
    *value = OrvekWString{};
}

OrvekWString* WStringClone(OrvekWString* out, const OrvekWString* source) {
    WStringInit(out);
    Append(out, source->text, source->length);
    return out;
}

void WStringAssign(OrvekWString* target, const OrvekWString* source) {
    if (target == source) return;
    target->length = 0;
    if (target->text) target->text[0] = 0;
    Append(target, source->text, source->length);
}

void WStringAddAssign(OrvekWString* target, const OrvekWString* source) {
    Append(target, source->text, source->length);
}

void WStringAddAssignText(OrvekWString* target, const OrvekString* text) { AppendUtf8(target, StringText(text)); }

void WStringAddAssignUtf8(OrvekWString* target, const char* utf8) { AppendUtf8(target, utf8); }

void WStringAddAssignChar(OrvekWString* target, int32_t unit) {
    const uint16_t u = uint16_t(unit);
    Append(target, &u, 1);
}

OrvekWString* WStringAdd(OrvekWString* out, const OrvekWString* a, const OrvekWString* b) {
    WStringClone(out, a);
    Append(out, b->text, b->length);
    return out;
}

OrvekWString* WStringAddChar(OrvekWString* out, const OrvekWString* a, int32_t unit) {
    WStringClone(out, a);
    WStringAddAssignChar(out, unit);
    return out;
}

bool WStringEq(const OrvekWString* a, const OrvekWString* b) { return Compare(a, b) == 0; }
bool WStringNeq(const OrvekWString* a, const OrvekWString* b) { return Compare(a, b) != 0; }
bool WStringLess(const OrvekWString* a, const OrvekWString* b) { return Compare(a, b) < 0; }
bool WStringLessOrEqual(const OrvekWString* a, const OrvekWString* b) { return Compare(a, b) <= 0; }
bool WStringGreater(const OrvekWString* a, const OrvekWString* b) { return Compare(a, b) > 0; }
bool WStringGreaterOrEqual(const OrvekWString* a, const OrvekWString* b) { return Compare(a, b) >= 0; }

int32_t WStringIndex(const OrvekWString* a, int32_t i) {
    if (i < 0 || uint64_t(i) >= a->length) RaiseRangeCheckFail();
    return a->text[i];
}

// Left unchecked, a position past the end would write outside the text.
void WStringNewindex(OrvekWString* a, int32_t i, int32_t unit) {
    if (i < 0 || uint64_t(i) >= a->length) RaiseRangeCheckFail();
    a->text[i] = uint16_t(unit);
}

int32_t WStringLen(const OrvekWString* a) { return int32_t(std::min<uint64_t>(a->length, INT32_MAX)); }

std::wstring WStringWide(const OrvekWString* a) {
    std::wstring wide(size_t(a->length), L'\0');
    for (uint64_t i = 0; i < a->length; ++i) wide[size_t(i)] = wchar_t(a->text[i]);
    return wide;
}

OrvekString* WStringToString(OrvekString* out, const OrvekWString* a) {
    StringInitChar(out, ToUTF8(WStringWide(a)).c_str());
    return out;
}

namespace {

std::u16string Units(const OrvekWString* a) {
    std::u16string units(size_t(a->length), u'\0');
    for (uint64_t i = 0; i < a->length; ++i) units[size_t(i)] = char16_t(a->text[i]);
    return units;
}

OrvekWString* Make(OrvekWString* out, const std::u16string& units) {
    WStringInit(out);
    Append(out, reinterpret_cast<const uint16_t*>(units.data()), units.size());
    return out;
}

void Store(OrvekWString* a, const std::u16string& units) {
    a->length = 0;
    if (a->text) a->text[0] = 0;
    Append(a, reinterpret_cast<const uint16_t*>(units.data()), units.size());
}

int32_t Position(size_t found) { return found == std::u16string::npos ? -1 : int32_t(found); }

}  // namespace

OrvekWString* WStringReverse(OrvekWString* out, const OrvekWString* a) {
    std::u16string units = Units(a);
    std::reverse(units.begin(), units.end());
    return Make(out, units);
}

OrvekWString* WStringSubstring(OrvekWString* out, const OrvekWString* a, int32_t from, int32_t count) {
    if (from < 0 || uint64_t(from) > a->length) RaiseRangeCheckFail();
    // A negative count reaches the end, as the narrow string's does.
    return Make(out, Units(a).substr(size_t(from), count < 0 ? std::u16string::npos : size_t(count)));
}

bool WStringContains(const OrvekWString* a, const OrvekWString* v) {
    return Units(a).find(Units(v)) != std::u16string::npos;
}
int32_t WStringIndexOf(const OrvekWString* a, const OrvekWString* v) { return Position(Units(a).find(Units(v))); }
int32_t WStringIndexOfFrom(const OrvekWString* a, const OrvekWString* v, int32_t offset) {
    if (offset < 0) return -1;
    return Position(Units(a).find(Units(v), size_t(offset)));
}
int32_t WStringLastIndexOf(const OrvekWString* a, const OrvekWString* v) { return Position(Units(a).rfind(Units(v))); }
int32_t WStringLastIndexOfFrom(const OrvekWString* a, const OrvekWString* v, int32_t offset) {
    return Position(Units(a).rfind(Units(v), offset < 0 ? std::u16string::npos : size_t(offset)));
}
bool WStringStartsWith(const OrvekWString* a, const OrvekWString* v) { return Units(a).starts_with(Units(v)); }
bool WStringEndsWith(const OrvekWString* a, const OrvekWString* v) { return Units(a).ends_with(Units(v)); }

void WStringInsert(OrvekWString* a, int32_t position, const OrvekWString* b) {
    if (position < 0 || uint64_t(position) > a->length) RaiseRangeCheckFail();
    std::u16string units = Units(a);
    units.insert(size_t(position), Units(b));
    Store(a, units);
}

void WStringRemove(OrvekWString* a, int32_t position, int32_t count) {
    if (position < 0 || uint64_t(position) > a->length) RaiseRangeCheckFail();
    if (count <= 0) return;
    std::u16string units = Units(a);
    units.erase(size_t(position), std::min(size_t(count), units.size() - size_t(position)));
    Store(a, units);
}

OrvekWString* WStringReplace(OrvekWString* out, const OrvekWString* a, const OrvekWString* search,
                             const OrvekWString* replacement) {
    return Make(out, ReplaceEvery(Units(a), Units(search), Units(replacement)));
}

OrvekWString* WStringSlice(OrvekWString* out, const OrvekWString* a, const OrvekRange* range) {
    const TSliceBounds bounds = SliceOf(*range, int64_t(a->length), false);
    if (bounds.failed) RaiseRangeCheckFail();
    WStringInit(out);
    Append(out, a->text ? a->text + bounds.start : nullptr, uint64_t(bounds.count));
    return out;
}

void WStringNewindexSlice(OrvekWString* a, const OrvekRange* range, const OrvekWString* replacement) {
    const TSliceBounds bounds = SliceOf(*range, int64_t(a->length), true);
    if (bounds.failed) RaiseRangeCheckFail();
    std::u16string units = Units(a);
    units.replace(size_t(bounds.start), size_t(bounds.count), Units(replacement));
    Store(a, units);
}

void WStringTrim(OrvekWString* a) {
    const std::u16string trimmed = Trimmed(Units(a));
    if (trimmed.size() != a->length) Store(a, trimmed);
}

OrvekWString* WStringTrimmed(OrvekWString* out, const OrvekWString* a) { return Make(out, Trimmed(Units(a))); }

OrvekRange* WStringRange(OrvekRange* out, const OrvekWString* a) {
    *out = {0, WStringLen(a) - 1, 1, 0};
    return out;
}

namespace {

template <typename F> OrvekWString* MapUnits(OrvekWString* out, const OrvekWString* a, F f) {
    WStringInit(out);
    Append(out, a->text, a->length);
    for (uint64_t i = 0; i < out->length; ++i) out->text[i] = uint16_t(f(wint_t(out->text[i])));
    return out;
}

}  // namespace

OrvekWString* WStringUppercased(OrvekWString* out, const OrvekWString* a) {
    return MapUnits(out, a, [](wint_t c) { return std::towupper(c); });
}
OrvekWString* WStringLowercased(OrvekWString* out, const OrvekWString* a) {
    return MapUnits(out, a, [](wint_t c) { return std::towlower(c); });
}

OrvekWString* WStringFromCharArray(OrvekWString* out, ScriptArray* chars) {
    return NativeGuard([&] { return Make(out, CharArrayUnits<std::u16string>(chars)); });
}

ScriptArray* WStringToCharArray(const OrvekWString* w) {
    ScriptArray* array = NewScriptArray("char[]", int64_t(w->length), 4);
    int32_t* elements = array->Elements<int32_t>();
    for (uint64_t i = 0; i < w->length; ++i) elements[i] = int32_t(w->text[i]);
    return array;
}

ScriptArray* WStringSplit(const OrvekWString* a, const OrvekWString* separator) {
    return NativeGuard(
        [&] { return PiecesArray<OrvekWString>("wstring[]", SplitPieces(Units(a), Units(separator)), &Make); });
}

OrvekWString* WStringJoin(OrvekWString* out, const OrvekWString* separator, ScriptArray* strings) {
    WStringInit(out);
    for (int64_t i = 0; strings && i < strings->length; ++i) {
        if (i) Append(out, separator->text, separator->length);
        const OrvekWString& piece = strings->Elements<OrvekWString>()[i];
        Append(out, piece.text, piece.length);
    }
    return out;
}

OrvekWString* WStringJoinChars(OrvekWString* out, const OrvekWString* separator, ScriptArray* chars) {
    WStringInit(out);
    for (int64_t i = 0; chars && i < chars->length; ++i) {
        if (i) Append(out, separator->text, separator->length);
        const uint16_t unit = uint16_t(chars->Elements<int32_t>()[i] & 0xFFFF);
        Append(out, &unit, 1);
    }
    return out;
}

void PathInit(OrvekWString* target) { WStringInit(target); }

void PathInitText(OrvekWString* target, const OrvekString* text) {
    WStringInitText(target, text);
    Normalize(target);
}

void PathClone(OrvekWString* target, const OrvekWString* source) {
    WStringClone(target, source);
    Normalize(target);
}

OrvekString* PathToString(OrvekString* out, const OrvekWString* path) { return WStringToString(out, path); }

}  // namespace orvekrt

namespace orvekrt {

namespace {

template <typename F> constexpr uint64_t N(F* routine) { return reinterpret_cast<uint64_t>(routine); }
template <typename F> void* R(F* routine) { return reinterpret_cast<void*>(routine); }

#define QM_W1(NAME, A, TA)                                                                                             \
    const NativeParam NAME[] = {{A, TA}, {}};                                                                          \
    const char* const NAME##Names[] = {A};
#define QM_W2(NAME, A, TA, B, TB)                                                                                      \
    const NativeParam NAME[] = {{A, TA}, {B, TB}, {}};                                                                 \
    const char* const NAME##Names[] = {A, B};
#define QM_W3(NAME, A, TA, B, TB, C, TC)                                                                               \
    const NativeParam NAME[] = {{A, TA}, {B, TB}, {C, TC}, {}};                                                        \
    const char* const NAME##Names[] = {A, B, C};
#define QM_WROW(NAME, CODE, RESULT, P)                                                                                 \
    { NAME, 1, N(CODE), RESULT, P, 0, P##Names, 0 }
#define QM_WTYPE_ROW(NAME, CODE, RESULT, P)                                                                            \
    { NAME, 1, N(CODE), RESULT, P, 0, P##Names, 1 }
#define QM_WEND                                                                                                        \
    { nullptr, 0, 0, 0, nullptr, 0, nullptr, 0 }

const NativeParam kNoParams[] = {{}};
const char* const* const kNoParamsNames = nullptr;
QM_W1(kText, "s2", kCodeString)
QM_W1(kWideA, "a", kCodeWString)
QM_W2(kWideAB, "a", kCodeWString, "b", kCodeWString)
QM_W2(kRefWideAB, "a", kCodeRefWString, "b", kCodeWString)
QM_W2(kWideText, "a", kCodeWString, "b", kCodeString)
QM_W2(kWideChar, "a", kCodeWString, "b", kCodeChar)
QM_W2(kWideInt, "a", kCodeWString, "i", kCodeInt)
QM_W3(kRefWideIntChar, "a", kCodeRefWString, "i", kCodeInt, "b", kCodeChar)
QM_W2(kWideRange, "a", kCodeWString, "_r", kCodeRange)
QM_W3(kRefWideRangeWide, "a", kCodeRefWString, "_r", kCodeRange, "repl", kCodeWString)
QM_W3(kWideIntInt, "a", kCodeWString, "from", kCodeInt, "count", kCodeInt)
QM_W3(kWideWideInt, "a", kCodeWString, "v", kCodeWString, "offset", kCodeInt)
QM_W3(kWideIntWide, "a", kCodeWString, "position", kCodeInt, "b", kCodeWString)
QM_W3(kWideWideWide, "a", kCodeWString, "search", kCodeWString, "repl", kCodeWString)
QM_W1(kWideChars, "charArray", kCodeCharArray)
QM_W1(kWideW, "w", kCodeWString)
QM_W2(kWideJoin, "separator", kCodeWString, "strings", kCodeWStringArray)
QM_W2(kWideJoinChars, "separator", kCodeWString, "strings", kCodeCharArray)

const NativeFunctionRecord kWideMethods[] = {
    QM_WROW("Init", &WStringInit, kCodeWString, kNoParams),
    QM_WROW("Init", &WStringFromCharArray, kCodeWString, kWideChars),
    QM_WROW("Init", &WStringInitText, kCodeWString, kText),
    QM_WROW("ToCharArray", &WStringToCharArray, kCodeCharArray, kWideW),
    QM_WROW("CleanUp", &WStringCleanUp, kCodeVoid, kWideA),
    QM_WROW("Clone", &WStringClone, kCodeWString, kWideA),
    QM_WROW("Assign", &WStringAssign, kCodeVoid, kRefWideAB),
    QM_WROW("AddAssign", &WStringAddAssign, kCodeVoid, kRefWideAB),
    QM_WROW("AddAssign", &WStringAddAssignText, kCodeVoid, kWideText),
    QM_WROW("AddAssign", &WStringAddAssignChar, kCodeVoid, kWideChar),
    QM_WROW("Add", &WStringAdd, kCodeWString, kWideAB),
    QM_WROW("Add", &WStringAddChar, kCodeWString, kWideChar),
    QM_WROW("Eq", &WStringEq, kCodeBool, kWideAB),
    QM_WROW("Neq", &WStringNeq, kCodeBool, kWideAB),
    QM_WROW("Index", &WStringIndex, kCodeChar, kWideInt),
    QM_WROW("Newindex", &WStringNewindex, kCodeVoid, kRefWideIntChar),
    QM_WROW("Le", &WStringLess, kCodeBool, kWideAB),
    QM_WROW("Leq", &WStringLessOrEqual, kCodeBool, kWideAB),
    QM_WROW("Ge", &WStringGreater, kCodeBool, kWideAB),
    QM_WROW("Geq", &WStringGreaterOrEqual, kCodeBool, kWideAB),
    QM_WROW("ToString", &WStringToString, kCodeString, kWideA),
    QM_WROW("Index", &WStringSlice, kCodeWString, kWideRange),
    QM_WROW("Newindex", &WStringNewindexSlice, kCodeVoid, kRefWideRangeWide),
    QM_WROW("Reverse", &WStringReverse, kCodeWString, kWideA),
    QM_WROW("Substring", &WStringSubstring, kCodeWString, kWideIntInt),
    QM_WROW("Contains", &WStringContains, kCodeBool, kWideAB),
    QM_WROW("IndexOf", &WStringIndexOf, kCodeInt, kWideAB),
    QM_WROW("IndexOf", &WStringIndexOfFrom, kCodeInt, kWideWideInt),
    QM_WROW("LastIndexOf", &WStringLastIndexOf, kCodeInt, kWideAB),
    QM_WROW("LastIndexOf", &WStringLastIndexOfFrom, kCodeInt, kWideWideInt),
    QM_WROW("StartsWith", &WStringStartsWith, kCodeBool, kWideAB),
    QM_WROW("EndsWith", &WStringEndsWith, kCodeBool, kWideAB),
    QM_WROW("Insert", &WStringInsert, kCodeVoid, kWideIntWide),
    QM_WROW("Remove", &WStringRemove, kCodeVoid, kWideIntInt),
    QM_WROW("Replace", &WStringReplace, kCodeWString, kWideWideWide),
    QM_WROW("Trim", &WStringTrim, kCodeVoid, kWideA),
    QM_WROW("Split", &WStringSplit, kCodeWStringArray, kWideAB),
    QM_WTYPE_ROW("Join", &WStringJoin, kCodeWString, kWideJoin),
    QM_WTYPE_ROW("Join", &WStringJoinChars, kCodeWString, kWideJoinChars),
    QM_WEND,
};
const NativePropertyRecord kWideProperties[] = {
    {"Len", 0, 0, R(&WStringLen), nullptr, kCodeInt},
    {"Range", 0, 0, R(&WStringRange), nullptr, kCodeRange},
    {"Trimmed", 0, 0, R(&WStringTrimmed), nullptr, kCodeWString},
    {"Uppercased", 0, 0, R(&WStringUppercased), nullptr, kCodeWString},
    {"Lowercased", 0, 0, R(&WStringLowercased), nullptr, kCodeWString},
    {nullptr, 0, 0, nullptr, nullptr, 0},
};

QM_W1(kPathF, "f", kCodePath)
QM_W2(kPathText, "f", kCodePath, "path", kCodeString)
QM_W2(kPathCopy, "to", kCodePath, "i", kCodePath)
QM_W2(kRefPathAB, "a", kCodeRefPath, "b", kCodePath)
QM_W1(kPathI, "i", kCodePath)

const NativeFunctionRecord kPathMethods[] = {
    QM_WROW("CleanUp", &WStringCleanUp, kCodeVoid, kPathF),
    QM_WROW("Init", &PathInit, kCodeVoid, kPathF),
    QM_WROW("Init", &PathInitText, kCodeVoid, kPathText),
    QM_WROW("Clone", &PathClone, kCodeVoid, kPathCopy),
    QM_WROW("Assign", &WStringAssign, kCodeVoid, kRefPathAB),
    QM_WROW("ToString", &PathToString, kCodeString, kPathI),
    QM_WEND,
};

}  // namespace

void AttachWideNatives(BuiltinTypeDescriptor& d) {
    const bool wide = std::strcmp(d.name, "wstring") == 0;
    if (!wide && std::strcmp(d.name, "path") != 0) return;
    d.methods = wide ? kWideMethods : kPathMethods;
    d.properties = wide ? kWideProperties : nullptr;
    d.destroy = R(&WStringCleanUp);
    d.copy = wide ? R(&WStringClone) : R(&PathClone);
    d.assign = R(&WStringAssign);
}

}  // namespace orvekrt
