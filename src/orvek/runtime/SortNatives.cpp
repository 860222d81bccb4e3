/*
 * Sorts a run of one script array by the natural order of its keys and can carry a second array
 * along. ArraySortNatural checks the run, picks the comb sort or the quicksort by the key array's
 * element type, and passes on a TItems that repeats the key swaps on the items.
 * RegisterSortNatives puts the sort and the single swap on the generic array class.
 */
#include "orvek/runtime/SortNatives.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "orvek/runtime/ArrayNatives.h"
#include "orvek/runtime/CoreBuiltins.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/runtime/StringNatives.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/Types.h"

namespace orvekrt {

namespace {

// Swaps elements i and j of the items, byte for byte: both stay counted once.
struct TItems {
    ScriptArray* array = nullptr;
    int32_t size = 0;
    // With no array set this does nothing, so the sorts call it whether or not items came along.
    // Elements larger than the buffer move in pieces: 100 bytes go as 64 and then 36.
    void Swap(int64_t i, int64_t j) const {
        if (!array || size <= 0) return;
        char* base = array->Elements<char>();
        char buffer[64];
        for (int32_t done = 0; done < size; done += int32_t(sizeof buffer)) {
            const size_t n = std::min(sizeof buffer, size_t(size - done));
            std::memcpy(buffer, base + i * size + done, n);
            std::memcpy(base + i * size + done, base + j * size + done, n);
            std::memcpy(base + j * size + done, buffer, n);
        }
    }
};

int32_t ElementSize(const ClassDef* cls) { return cls->elementSize > 0 ? cls->elementSize : cls->elementType.SizeOf(); }

template <typename T> void CombSort(T* keys, int32_t start, int32_t size, const TItems& items) {
    int32_t gap = size;
    bool swapped = true;
    // Ends only after a pass at gap 1 that swapped nothing. Twenty keys are compared at gaps 15,
    // 11, 8, 6, 4, 3, 2 and 1. Equal keys are not swapped, so duplicates cannot keep it running.
    while (gap > 1 || swapped) {
        gap = CombSortGap(gap);
        swapped = false;
        for (int32_t i = start; i < start + size - gap; ++i) {
            if (keys[i] > keys[i + gap]) {
                std::swap(keys[i], keys[i + gap]);
                items.Swap(i, i + gap);
                swapped = true;
            }
        }
    }
}

void QuickSort(OrvekString* keys, int32_t low, int32_t high, const TItems& items) {
    if (low >= high) return;
    // The pivot is a copy of the bytes of its value: swaps move values, not texts.
    const OrvekString pivot = keys[low + (high - low) / 2];
    int32_t i = low, j = high;
    while (true) {
        while (i < high && StringLess(&keys[i], &pivot)) ++i;
        while (j > low && StringLess(&pivot, &keys[j])) --j;
        // Keys before i are now at most the pivot and keys after j at least the pivot: b, a, c
        // with pivot a becomes a, b, c with i at 1 and j at 0.
        if (i > j) break;
        std::swap(keys[i], keys[j]);
        items.Swap(i, j);
        ++i;
        --j;
    }
    if (low < j) QuickSort(keys, low, j, items);
    if (i < high) QuickSort(keys, i, high, items);
}

bool RunFits(int32_t index, int32_t length, int64_t size) {
    // The sum needs 64 bits: index 2147483647 with length 1 would overflow in 32.
    return index >= 0 && length >= 0 && int64_t(index) + int64_t(length) <= size;
}

}  // namespace

int32_t CombSortGap(int32_t gap) {
    gap = gap * 10 / 13;
    // A gap of 12 gives 9 and so 11, and 11 gives 8, so the raising cannot hold the sequence in
    // place.
    if (gap == 9 || gap == 10) return 11;
    return gap < 1 ? 1 : gap;
}

void ArraySortNatural(ScriptArray* keys, ScriptArray* items, int32_t index, int32_t length) {
    if (!keys) RaiseNullCheckFail();
    // Tested before the short-run exit, so a bad index raises even when length is 0.
    if (!RunFits(index, length, keys->length) || (items && !RunFits(index, length, items->length)))
        RaiseRangeCheckFail();
    if (length < 2) return;
    const ClassDef* keyClass = ArrayClassOf(keys);
    if (!keyClass) return;
    TItems swapped;
    if (items) {
        if (const ClassDef* itemClass = ArrayClassOf(items)) {
            swapped.array = items;
            swapped.size = ElementSize(itemClass);
        }
    }
    switch (keyClass->elementType.kind) {
    case kTypeInt: return CombSort(keys->Elements<int32_t>(), index, length, swapped);
    case kTypeLong: return CombSort(keys->Elements<int64_t>(), index, length, swapped);
    case kTypeFloat: return CombSort(keys->Elements<float>(), index, length, swapped);
    case kTypeDouble: return CombSort(keys->Elements<double>(), index, length, swapped);
    // QuickSort takes the last index, not a length: index 2 with length 3 sorts 2 to 4.
    case kTypeString: return QuickSort(keys->Elements<OrvekString>(), index, index + length - 1, swapped);
    default: return;
    }
}

void ArraySwap(ScriptArray* array, int32_t i, int32_t j) {
    if (!array) RaiseNullCheckFail();
    if (i < 0 || j < 0 || i >= array->length || j >= array->length) RaiseRangeCheckFail();
    const ClassDef* cls = ArrayClassOf(array);
    if (!cls) return;
    TItems{array, ElementSize(cls)}.Swap(i, j);
}

void RegisterSortNatives() {
    ClassDef* array = GenericArrayClass;
    if (!array) return;
    const bpType any(array->name, false);
    const bpType integer = SharedTypes::Int();
    AddNativeMember(array, "SortNatural", reinterpret_cast<void*>(&ArraySortNatural), SharedTypes::Void(),
                    {any, any, integer, integer}, true);
    AddNativeMember(array, "Swap", reinterpret_cast<void*>(&ArraySwap), SharedTypes::Void(), {any, integer, integer},
                    true);
}

}  // namespace orvekrt
