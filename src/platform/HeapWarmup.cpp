#include "platform/HeapWarmup.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>

#include "base/TaskThreads.h"

THeapWarmup::~THeapWarmup() { Wait(); }

bool THeapWarmup::Start(size_t bytes) {
    if (bytes == 0 || !fBlocks.empty() || fFence || fThread.joinable() || SpreadThreads() < 2) return false;
    // Blocks up to the bound come from the heap, and up to twice that of
    // free space stays at its top: the values glibc moves to by itself once
    // it has seen a block that large go, set now, before the blocks that
    // would teach it.
    mallopt(M_MMAP_THRESHOLD, int(kLargestFromHeap));
    mallopt(M_TRIM_THRESHOLD, int(2 * kLargestFromHeap));
    for (size_t taken = 0; taken < bytes; taken += kBlock) {
        void* block = std::malloc(kBlock);
        if (!block) break;
        fBlocks.push_back(block);
    }
    if (fBlocks.empty()) return false;
    // Freed blocks at the heap's top would be given back to the system at
    // once: one small block after them keeps them inside it, as free space
    // below the fence, until the warm-up's end.
    fFence = std::malloc(64);
    const long pageSize = sysconf(_SC_PAGESIZE);
    const size_t page = pageSize > 0 ? size_t(pageSize) : 4096;
    fStop.store(false);
    fWarmed.store(false);
    // A write to each page: each fault holds only the pages of its own
    // mapping, where the kernel's populating calls would hold the whole
    // address space's lock, which the main thread's mappings (the driver's
    // libraries) then wait for.
    fThread = std::thread([this, page, blocks = fBlocks] {
        for (void* block : blocks)
            for (size_t at = 0; at < kBlock; at += page) {
                if (fStop.load(std::memory_order_relaxed)) return;
                static_cast<volatile char*>(block)[at] = 0;
            }
        fWarmed.store(true);
    });
    return true;
}

bool THeapWarmup::IsWarm() const { return fWarmed.load(); }

void THeapWarmup::Release() {
    // The pages warmed so far count; the writes end before the heap owns
    // the blocks again.
    fStop.store(true);
    if (fThread.joinable()) fThread.join();
    for (void* block : fBlocks) std::free(block);
    fBlocks.clear();
}

void THeapWarmup::Wait() {
    Release();
    std::free(fFence);
    fFence = nullptr;
}
