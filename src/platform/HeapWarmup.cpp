#include "platform/HeapWarmup.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/TaskThreads.h"

namespace {

constexpr uintptr_t kHugePage = uintptr_t(2) << 20;

// Since Linux 6.4 a page fault holds the lock of its own mapping alone; before,
// it held the whole address space's for reading, and a huge page's fault
// (2 MiB cleared) would hold it long enough to keep the main thread's
// mappings (the driver's libraries) waiting.
bool FaultsLockTheirMappingAlone() {
    utsname system{};
    int major = 0, minor = 0;
    if (uname(&system) != 0 || std::sscanf(system.release, "%d.%d", &major, &minor) != 2) return false;
    return major > 6 || (major == 6 && minor >= 4);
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
    // Huge pages where the kernel has them to give: a 512th of the faults,
    // and about a sixth less CPU time for the whole start.
    const bool huge = FaultsLockTheirMappingAlone();
    for (size_t taken = 0; taken < bytes; taken += kBlock) {
        void* block = std::malloc(kBlock);
        if (!block) break;
        fBlocks.push_back(block);
        const uintptr_t begin = (uintptr_t(block) + kHugePage - 1) & ~(kHugePage - 1);
        const uintptr_t end = (uintptr_t(block) + kBlock) & ~(kHugePage - 1);
        if (huge && end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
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
