#pragma once
// The natives that make or read script arrays: splitting and joining texts,
// texts from and to character arrays, and the values of a range.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "orvek/runtime/ArrayNatives.h"
#include "orvek/runtime/ValueTypes.h"
#include "orvek/semantic/FrontEndSupport.h"

namespace orvekrt {

// A new zeroed array of the named array class ("int[]") with a count of 1;
// stops the script when the class has no table yet.
OrvekArray* NewScriptArray(const char* className, int64_t length, int64_t elementSize);
// The UTF-16 units of a char[] (its elements' low 16 bits) as a string of S.
template <typename S> S CharArrayUnits(OrvekArray* chars) {
    S units;
    if (!chars) return units;
    const int32_t* elements = chars->Elements<int32_t>();
    for (int64_t i = 0; i < chars->length; ++i) units += typename S::value_type(elements[i] & 0xFFFF);
    return units;
}

// A new array of the named class with one element made from each piece.
template <typename Element, typename Piece, typename Make>
OrvekArray* PiecesArray(const char* className, const std::vector<Piece>& pieces, Make make) {
    OrvekArray* array = NewScriptArray(className, int64_t(pieces.size()), int64_t(sizeof(Element)));
    Element* elements = array->Elements<Element>();
    for (std::size_t i = 0; i < pieces.size(); ++i) make(&elements[i], pieces[i]);
    return array;
}

OrvekArray* StringSplit(const OrvekString* a, const OrvekString* separator);
OrvekString* StringJoin(OrvekString* out, const OrvekString* separator, OrvekArray* strings);
OrvekString* StringJoinChars(OrvekString* out, const OrvekString* separator, OrvekArray* chars);
// The UTF-16 units of the text, one per element.
OrvekArray* StringToCharArray(const OrvekString* s);
OrvekString* StringFromCharArray(OrvekString* out, OrvekArray* chars);
// start, start + stride ... while not past end, whatever the kind; empty for
// an open bound or a stride that never reaches the end.
OrvekArray* RangeToArray(const OrvekRange* r);
OrvekArray* RangeShuffled(const OrvekRange* r);

}  // namespace orvekrt
