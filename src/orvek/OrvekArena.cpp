#include "orvek/OrvekArena.h"

#include <sys/mman.h>

#include <cstdlib>
#include <mutex>
#include <new>

namespace {

// The pool never holds more than the largest parse of the process used at
// once; the bound (128 MB) is a bit more than a 1 MB text takes for its tokens
// and rule contexts.
constexpr size_t kPooledBlocks = 64;

struct BlockPool {
    std::mutex mutex;
    std::vector<std::byte*> blocks;
};

// Never destroyed: an arena may be destroyed at exit after it would be.
BlockPool& Pool() {
    static BlockPool* pool = new BlockPool;
    return *pool;
}

std::byte* NewBlock(size_t bytes) {
    if (bytes == OrvekArena::kBlockBytes) {
        BlockPool& pool = Pool();
        std::lock_guard<std::mutex> lock(pool.mutex);
        if (!pool.blocks.empty()) {
            std::byte* block = pool.blocks.back();
            pool.blocks.pop_back();
            return block;
        }
    }
    void* block = std::aligned_alloc(bytes, bytes);
    if (!block) throw std::bad_alloc();
    // A hint only: without huge pages the block works the same.
    if (bytes == OrvekArena::kBlockBytes) madvise(block, bytes, MADV_HUGEPAGE);
    return static_cast<std::byte*>(block);
}

}  // namespace

OrvekArena::~OrvekArena() {
    BlockPool& pool = Pool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    for (const Block& block : blocks_) {
        if (block.bytes == kBlockBytes && pool.blocks.size() < kPooledBlocks)
            pool.blocks.push_back(block.memory);
        else
            std::free(block.memory);
    }
}

void* OrvekArena::Allocate(size_t bytes) {
    bytes = (bytes + kAlignment - 1) & ~(kAlignment - 1);
    if (bytes > kFirstBlockBytes) return nullptr;
    if (block_ < blocks_.size() && used_ + bytes > blocks_[block_].bytes) {
        ++block_;
        used_ = 0;
    }
    if (block_ == blocks_.size()) {
        const size_t size = blocks_.empty() ? kFirstBlockBytes : kBlockBytes;
        blocks_.push_back({NewBlock(size), size});
    }
    void* place = blocks_[block_].memory + used_;
    used_ += bytes;
    return place;
}

void OrvekArena::Reset() {
    block_ = 0;
    used_ = 0;
}
