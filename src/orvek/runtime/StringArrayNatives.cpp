/*
 * Builds script arrays from texts and ranges, and texts from script arrays. Input is first copied
 * into C++ strings or vectors, then the result is written into a fresh array from NewScriptArray
 * or into the caller's string through MakeString. The functions that return arrays do this work
 * inside NativeGuard, while the ones that return strings run without it.
 */
#include "orvek/runtime/StringArrayNatives.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/Random.h"
#include "base/Utf8.h"
#include "orvek/codegen/CodeGen.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/runtime/StringCore.h"
#include "orvek/runtime/TextForms.h"
#include "orvek/runtime/TextSlices.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Nodes.h"

namespace orvekrt {

OrvekArray* NewScriptArray(const char* className, int64_t length, int64_t elementSize) {
    ClassDef* cls = GlobalClassTable().Lookup(InternName(std::string_view(className)));
    void* table = orvekgen::MainTableAddress(cls);
    if (!table) {
        // No C++ object may be alive here: the raise does not unwind.
        char message[96];
        std::snprintf(message, sizeof(message), "no array class %s", className);
        RaiseFail(message);
    }
    // The elements follow 24 bytes of header, so three 4-byte elements ask for 24 + 12 = 36 bytes.
    const int64_t size = 24 + length * elementSize;
    auto* array = static_cast<OrvekArray*>(orvekgen::ScriptAllocate(size));
    // Zeroing also covers the elements, so they start out as empty values before anything is built
    // in them.
    std::memset(static_cast<void*>(array), 0, size_t(size));
    array->table = static_cast<void**>(table);
    array->count = 1;
    array->length = length;
    return array;
}

namespace {

// A null string and one without a text both become empty; the copy goes by length, so zero bytes
// inside the text are kept.
std::string Bytes(const OrvekString* s) { return s && s->text ? std::string(s->text, s->length) : std::string(); }

std::wstring Units(OrvekArray* chars) { return CharArrayUnits<std::wstring>(chars); }

// The values of the range; none when it is open or its stride never gets
// past the end.
std::vector<int32_t> RangeValues(const OrvekRange& r) {
    std::vector<int32_t> values;
    if (r.start == kOpenBound || r.end == kOpenBound || r.stride <= 0 || r.end < r.start) return values;
    // The end is included: 0 to 10 with stride 3 gives 10 / 3 + 1 = 4 values, 0, 3, 6 and 9.
    const int64_t count = (int64_t(r.end) - r.start) / r.stride + 1;
    values.reserve(size_t(count));
    // The counter has 64 bits so that it can step past an end of 2147483647 without overflowing.
    for (int64_t v = r.start; v <= r.end; v += r.stride) values.push_back(int32_t(v));
    return values;
}

OrvekArray* IntArray(const std::vector<int32_t>& values) {
    OrvekArray* array = NewScriptArray("int[]", int64_t(values.size()), 4);
    if (!values.empty()) std::memcpy(array->Elements<int32_t>(), values.data(), values.size() * 4);
    return array;
}

}  // namespace

// The natives that hold C++ objects while making an array run under the
// guard, so running out of memory unwinds them.
OrvekArray* StringSplit(const OrvekString* a, const OrvekString* separator) {
    return NativeGuard([&] {
        return PiecesArray<OrvekString>("string[]", SplitPieces(Bytes(a), Bytes(separator)),
                                        [](OrvekString* out, const std::string& piece) { MakeString(out, piece); });
    });
}

OrvekString* StringJoin(OrvekString* out, const OrvekString* separator, OrvekArray* strings) {
    std::string joined;
    const std::string sep = Bytes(separator);
    // A null array joins to an empty text. Empty elements still get their separators: a, an empty
    // text and b joined with "-" give "a--b".
    for (int64_t i = 0; strings && i < strings->length; ++i) {
        if (i) joined += sep;
        joined += Bytes(&strings->Elements<OrvekString>()[i]);
    }
    return MakeString(out, joined);
}

OrvekString* StringJoinChars(OrvekString* out, const OrvekString* separator, OrvekArray* chars) {
    std::string joined;
    const std::string sep = Bytes(separator);
    const std::wstring units = Units(chars);
    for (size_t i = 0; i < units.size(); ++i) {
        if (i) joined += sep;
        // Each unit on its own: a surrogate half has no text of its own.
        char buffer[5];
        joined.append(buffer, size_t(UnitToUtf8(int32_t(units[i]), buffer)));
    }
    return MakeString(out, joined);
}

OrvekArray* StringToCharArray(const OrvekString* s) {
    return NativeGuard([&] {
        std::wstring units;
        // The text is passed without its length, so it is read up to its first zero byte.
        FromUTF8(units, s && s->text ? s->text : "");
        OrvekArray* array = NewScriptArray("char[]", int64_t(units.size()), 4);
        int32_t* elements = array->Elements<int32_t>();
        // The mask keeps the unit unsigned: 0xFFE9 is stored as 65513, not as a negative number.
        for (size_t i = 0; i < units.size(); ++i) elements[i] = int32_t(uint32_t(units[i]) & 0xFFFF);
        return array;
    });
}

OrvekString* StringFromCharArray(OrvekString* out, OrvekArray* chars) {
    // Converts the units in one go, where StringJoinChars converts them singly.
    return MakeString(out, WideToUTF8(Units(chars)));
}

OrvekArray* RangeToArray(const OrvekRange* r) {
    return NativeGuard([&] { return IntArray(RangeValues(*r)); });
}

OrvekArray* RangeShuffled(const OrvekRange* r) {
    return NativeGuard([&] {
        std::vector<int32_t> values = RangeValues(*r);
        // Walks from the last value down to the second and swaps with a random place in 0 to n,
        // itself included. With no values or one the condition fails at once.
        for (size_t n = values.size(); n-- > 1;) std::swap(values[n], values[size_t(EngineRand()) % (n + 1)]);
        return IntArray(values);
    });
}

}  // namespace orvekrt
