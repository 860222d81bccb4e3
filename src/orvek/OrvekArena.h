#pragma once

#include <cstddef>
#include <vector>

// Memory for the many small objects of one parse (tokens, parse tree nodes),
// handed out from large blocks and given back all at once. The first block is
// small, for the many short texts; the others are huge pages, as a large text
// otherwise spends much of its first parse faulting in fresh pages. Those of
// an arena that is destroyed go to a bounded pool for the next parse of the
// process, so that a warm parse neither allocates nor faults in memory.
class OrvekArena {
public:
    static constexpr size_t kFirstBlockBytes = 64 * 1024;
    static constexpr size_t kBlockBytes = 2 * 1024 * 1024;
    // Enough for what a parse places here (tokens, tree nodes: pointers and
    // sizes); finer than malloc's 16, as these objects are most of a parse's
    // memory and a large first parse spends much of its time zeroing pages.
    static constexpr size_t kAlignment = alignof(void*);

    OrvekArena() = default;
    ~OrvekArena();
    OrvekArena(const OrvekArena&) = delete;
    OrvekArena& operator=(const OrvekArena&) = delete;

    // Aligned to kAlignment; null when bytes exceed a block.
    void* Allocate(size_t bytes);
    // Makes all memory free again, keeping the blocks. Nothing handed out
    // before may be used after.
    void Reset();

private:
    struct Block {
        std::byte* memory;
        size_t bytes;
    };
    std::vector<Block> blocks_;
    size_t block_ = 0;  // the block being filled
    size_t used_ = 0;   // bytes handed out from it
};
