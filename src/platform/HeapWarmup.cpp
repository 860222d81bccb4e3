#include "platform/HeapWarmup.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "base/TaskThreads.h"

namespace {

constexpr uintptr_t kHugePage = uintptr_t(2) << 20;

// The whole pages (for huge pages the whole 2 MiB spans) inside a block.
std::pair<char*, size_t> Inside(void* block, size_t size, uintptr_t unit) {
    const uintptr_t begin = (uintptr_t(block) + unit - 1) & ~(unit - 1);
    const uintptr_t end = (uintptr_t(block) + size) & ~(unit - 1);
    return end > begin ? std::make_pair(reinterpret_cast<char*>(begin), size_t(end - begin))
                       : std::make_pair(static_cast<char*>(nullptr), size_t(0));
}

}  // namespace

THeapWarmup::~THeapWarmup() { Wait(); }

bool THeapWarmup::Start(size_t bytes) {
    if (bytes == 0 || !fBlocks.empty() || fFence || fThread.joinable() || SpreadThreads() < 2) return false;
    // Blocks up to the bound come from the heap, and up to twice that of
    // free space stays at its top: the values glibc moves to by itself once
    // it has seen a block that large go, set now, before the blocks that
    // would teach it.
    mallopt(M_MMAP_THRESHOLD, int(kLargestFromHeap));
    mallopt(M_TRIM_THRESHOLD, int(2 * kLargestFromHeap));
    const long pageSize = sysconf(_SC_PAGESIZE);
    const uintptr_t page = pageSize > 0 ? uintptr_t(pageSize) : 4096;
    std::vector<std::pair<char*, size_t>> spans;
    for (size_t taken = 0; taken < bytes; taken += kBlock) {
        void* block = std::malloc(kBlock);
        if (!block) break;
        fBlocks.push_back(block);
        // Fewer, larger faults where the kernel has huge pages to give.
        const auto huge = Inside(block, kBlock, kHugePage);
        if (huge.second) madvise(huge.first, huge.second, MADV_HUGEPAGE);
        spans.push_back(Inside(block, kBlock, page));
    }
    // Freed blocks at the heap's top would be given back to the system at
    // once: one small block after them keeps them inside it, as free space
    // below the fence, until the warm-up's end.
    if (!fBlocks.empty()) fFence = std::malloc(64);
    if (spans.empty()) return false;
    // A kernel without the populating advice (before 5.14) leaves the pages
    // to their first touch, as without a warm-up: writing them here instead
    // would race with the heap's next owners.
    fThread = std::thread([spans = std::move(spans)] {
        for (const auto& [at, size] : spans)
            if (size && madvise(at, size, MADV_POPULATE_WRITE) != 0) break;
    });
    return true;
}

void THeapWarmup::Release() {
    for (void* block : fBlocks) std::free(block);
    fBlocks.clear();
}

void THeapWarmup::Wait() {
    Release();
    if (fThread.joinable()) fThread.join();
    std::free(fFence);
    fFence = nullptr;
}
