#pragma once
#include <cstdint>

// Reusable pixel memory of the renderer (main-thread reads) and of each
// preloader thread. It only grows, in whole MiB steps; pixels placed in it
// start at data + used.
struct TMemoryBlock {
    uint8_t* data = nullptr;
    int32_t capacity = 0;
    int32_t used = 0;

    TMemoryBlock() = default;
    explicit TMemoryBlock(int32_t size);
    ~TMemoryBlock();
    TMemoryBlock(const TMemoryBlock&) = delete;
    TMemoryBlock& operator=(const TMemoryBlock&) = delete;

    // Makes room for needed bytes from the start (used must be 0): frees the
    // data and allocates needed rounded up to whole MiB. False when the
    // allocation fails (the block is then empty).
    bool Grow(int64_t needed);
    void Free();
};
