/*
 * Manages a malloc-backed byte buffer that doesn't keep its contents when growing: Grow frees
 * first, then allocates, so earlier pointers into it end even when it fails.
 */
#include "render/MemoryBlock.h"

#include <cstdlib>

namespace {
constexpr int64_t kMiB = 1 << 20;
}

TMemoryBlock::TMemoryBlock(int32_t size) {
    if (size > 0) {
        data = static_cast<uint8_t*>(std::malloc(size_t(size)));
        capacity = data ? size : 0;
    }
}

TMemoryBlock::~TMemoryBlock() { Free(); }

void TMemoryBlock::Free() {
    std::free(data);
    data = nullptr;
    capacity = 0;
    used = 0;
}

bool TMemoryBlock::Grow(int64_t needed) {
    // Rounds up: 1 byte becomes 1048576, and 1048577 becomes 2097152.
    const int64_t rounded = (needed + kMiB - 1) / kMiB * kMiB;
    Free();
    if (rounded <= 0 || rounded > 0x7FFFFFFF) return needed <= 0;
    data = static_cast<uint8_t*>(std::malloc(size_t(rounded)));
    if (!data) return false;
    capacity = int32_t(rounded);
    return true;
}
