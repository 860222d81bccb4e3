#pragma once
// The natural-order sort behind the library's Array.Sort without a comparer:
// it must accept arrays of every element type, and only numbers and strings
// have an order, so it decides by the keys' element type when it runs.
#include <cstdint>

namespace orvekrt {

struct ScriptArray;

// Sorts keys[index, index + length) and, when items is not null, moves
// items[i] wherever keys[i] goes. int, long, float and double keys are
// comb-sorted, string keys quicksorted (bytes compared unsigned); keys of any
// other type stay as they are. Runs outside either array raise "rangecheck
// fail", null keys "nullcheck fail".
void ArraySortNatural(ScriptArray* keys, ScriptArray* items, int32_t index, int32_t length);

// Exchanges elements i and j byte for byte (counts need no change); an index
// outside the array raises "rangecheck fail".
void ArraySwap(ScriptArray* array, int32_t i, int32_t j);

// The comb sort's next gap: gap * 10 / 13, with 9 and 10 raised to 11 and
// nothing below 1.
int32_t CombSortGap(int32_t gap);

// Array.SortNatural(keys, items, index, length) and Array.Swap(array, i, j)
// for the library units.
void RegisterSortNatives();

}  // namespace orvekrt
