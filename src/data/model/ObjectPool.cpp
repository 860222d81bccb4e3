#include "data/model/ObjectPool.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Free and not yet carved memory is poisoned, so that the address sanitizer
// still reports a use of an object after its last reference went.
#define QM_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define QM_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define QM_POISON(p, n) ((void)(p), (void)(n))
#define QM_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

constexpr size_t kLargestSlab = 8u * 1024 * 1024;
// Slabs this large are aligned to it and offered to the kernel as huge
// pages: a load of a million objects faults in hundreds of megabytes, and
// one fault per 2 MiB instead of one per 4 KiB takes most of that cost away.
constexpr size_t kHugePage = 2u * 1024 * 1024;

void* AllocateSlab(size_t bytes) {
    if (bytes < kHugePage) return ::operator new(bytes);
    // Straight from the system, not through malloc: the same mapping
    // behaviour however often data sets come and go (malloc's own threshold
    // moves with what was freed before).
    size_t mapped = bytes + kHugePage;
    void* region = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED) throw std::bad_alloc();
    auto start = reinterpret_cast<uintptr_t>(region);
    uintptr_t aligned = (start + kHugePage - 1) & ~(uintptr_t(kHugePage) - 1);
    if (aligned > start) munmap(region, aligned - start);
    uintptr_t end = start + mapped;
    if (end > aligned + bytes) munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
    void* slab = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    madvise(slab, bytes, MADV_HUGEPAGE);  // advice only: without it, small pages
#endif
    return slab;
}

void FreeSlab(void* slab, size_t bytes) {
    if (bytes < kHugePage)
        ::operator delete(slab);
    else
        munmap(slab, bytes);
}

}  // namespace

TObjectPool* TObjectPool::Create() { return new TObjectPool(); }

TObjectPool::~TObjectPool() {
    for (const TSlab& slab : fSlabs) {
        QM_UNPOISON(slab.memory, slab.bytes);
        FreeSlab(slab.memory, slab.bytes);
    }
}

void TObjectPool::ReleaseOwner() {
    bool last = false;
    {
        std::lock_guard<std::mutex> lock(fLock);
        fOwnerGone = true;
        last = fLiveBlocks == 0;
    }
    if (last) delete this;
}

void* TObjectPool::Carve(size_t blockBytes) {
    if (static_cast<size_t>(fSlabEnd - fCursor) < blockBytes) {
        size_t slabBytes = fNextSlabBytes;
        if (fNextSlabBytes < kLargestSlab) fNextSlabBytes *= 2;
        auto* slab = static_cast<uint8_t*>(AllocateSlab(slabBytes));
        fSlabs.push_back({slab, slabBytes});
        fSlabBytes += slabBytes;
        QM_POISON(slab, slabBytes);
        fCursor = slab;
        fSlabEnd = slab + slabBytes;
    }
    void* block = fCursor;
    fCursor += blockBytes;
    return block;
}

void* TObjectPool::Allocate(size_t bytes) {
    if (bytes > kLargestPooled) return ::operator new(bytes);
    size_t sizeClass = ClassOf(bytes);
    size_t blockBytes = sizeClass * kAlignment;
    std::lock_guard<std::mutex> lock(fLock);
    void* block = nullptr;
    std::vector<void*>& free = fFree[sizeClass];
    if (!free.empty()) {
        block = free.back();
        free.pop_back();
    } else {
        block = Carve(blockBytes);
    }
    QM_UNPOISON(block, blockBytes);
    ++fLiveBlocks;
    return block;
}

void TObjectPool::Free(void* block, size_t bytes) {
    if (!block) return;
    if (bytes > kLargestPooled) {
        ::operator delete(block);
        return;
    }
    size_t sizeClass = ClassOf(bytes);
    bool last = false;
    {
        std::lock_guard<std::mutex> lock(fLock);
        try {
            fFree[sizeClass].push_back(block);
        } catch (const std::bad_alloc&) {
            // Out of memory for the list: the block stays unused until the
            // pool goes, which frees its slab with the rest.
        }
        QM_POISON(block, sizeClass * kAlignment);
        --fLiveBlocks;
        last = fOwnerGone && fLiveBlocks == 0;
    }
    if (last) delete this;
}

size_t TObjectPool::GetLiveBlocks() const {
    std::lock_guard<std::mutex> lock(fLock);
    return fLiveBlocks;
}

size_t TObjectPool::GetSlabBytes() const {
    std::lock_guard<std::mutex> lock(fLock);
    return fSlabBytes;
}
