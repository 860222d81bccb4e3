#pragma once
// Large blocks of memory that loads gone by leave behind, kept for the next
// load: filling a fresh block costs a page fault and a cleared page per
// 4 KiB, more than the parse or the object making itself on a large project.
// Blocks that lie unused for a while are marked as free to the kernel: under
// memory pressure it takes the pages back, else the next load finds them
// mapped and cleared once. Marking them as soon as they came back cost the
// load after it a sixth of its CPU time: the kernel took back and cleared
// again many of the pages that load wrote at once.
//
// A kept block comes back with whatever it held (or zeros, where the kernel
// took its pages back): only memory that its next user writes before it
// reads belongs here.
//
// TBlock owns its memory and frees it when destroyed; it moves, and has
// GetData() (its first byte) and GetCapacity() (its bytes).
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "base/TaskThreads.h"

template <class TBlock> class TSpareBlocks {
public:
    // How long a block given back lies unused before it is marked free.
    static constexpr std::chrono::milliseconds kIdleBeforeMark{1000};

    // Blocks smaller than minBlock are not worth keeping; at most maxBytes
    // are kept.
    TSpareBlocks(uint64_t minBlock, uint64_t maxBytes) : fMinBlock(minBlock), fMaxBytes(maxBytes) {}

    // The largest kept block of at least the given size.
    bool TakeLargest(uint64_t atLeast, TBlock& out) { return Take(atLeast, out, false); }
    // The smallest kept block of at least the given size.
    bool TakeSmallest(uint64_t atLeast, TBlock& out) { return Take(atLeast, out, true); }

    // Keeps what it may of the blocks; those it does not keep stay in the
    // vector. bound lowers the bound for this call: the blocks are kept only
    // while all that is kept stays within it.
    void Give(std::vector<TBlock>& given, uint64_t bound = UINT64_MAX) {
        {
            std::lock_guard<std::mutex> lock(fMutex);
            for (TBlock& block : given) Keep(block, bound);
            SortBlocks();
        }
        MarkLater();
    }
    void Give(TBlock& given) {
        {
            std::lock_guard<std::mutex> lock(fMutex);
            Keep(given, UINT64_MAX);
            SortBlocks();
        }
        MarkLater();
    }

    // Marks every kept block not marked yet as free to the kernel.
    void MarkIdle() {
        std::lock_guard<std::mutex> lock(fMutex);
        for (TKept& b : fBlocks)
            if (!b.marked) {
                MarkFree(b.block);
                b.marked = true;
            }
    }

    // The kept blocks, and those of them marked free.
    void Count(size_t& kept, size_t& marked) {
        std::lock_guard<std::mutex> lock(fMutex);
        kept = fBlocks.size();
        marked = size_t(std::count_if(fBlocks.begin(), fBlocks.end(), [](const TKept& b) { return b.marked; }));
    }
    uint64_t GetBytes() {
        std::lock_guard<std::mutex> lock(fMutex);
        return fBytes;
    }
    // Runs visit on every kept block, under the lock (tests).
    template <typename Visit> void VisitKept(Visit&& visit) {
        std::lock_guard<std::mutex> lock(fMutex);
        for (TKept& b : fBlocks) visit(b.block);
    }

private:
    struct TKept {
        TBlock block;
        bool marked = false;
    };

    bool Take(uint64_t atLeast, TBlock& out, bool smallest) {
        std::lock_guard<std::mutex> lock(fMutex);
        size_t found = fBlocks.size();
        for (size_t i = 0; i < fBlocks.size(); ++i) {
            if (fBlocks[i].block.GetCapacity() < atLeast) break;  // largest first: none further fits
            found = i;
            if (!smallest) break;
        }
        if (found == fBlocks.size()) return false;
        fBytes -= fBlocks[found].block.GetCapacity();
        out = std::move(fBlocks[found].block);
        fBlocks.erase(fBlocks.begin() + std::ptrdiff_t(found));
        return true;
    }
    // A block too small to keep, or beyond the bound, stays with its owner
    // and is freed with it.
    void Keep(TBlock& block, uint64_t bound) {
        const uint64_t capacity = block.GetCapacity();
        if (capacity < fMinBlock || fBytes + capacity > std::min(fMaxBytes, bound)) return;
        fBytes += capacity;
        fBlocks.push_back(TKept{std::move(block), false});
    }
    void SortBlocks() {
        std::sort(fBlocks.begin(), fBlocks.end(),
                  [](const TKept& a, const TKept& b) { return a.block.GetCapacity() > b.block.GetCapacity(); });
    }
    static void MarkFree(TBlock& block) {
#ifdef MADV_FREE
        // Whole pages inside the block only; advice, so its answer does not
        // matter.
        const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
        const uintptr_t at = reinterpret_cast<uintptr_t>(block.GetData());
        const uintptr_t begin = (at + page - 1) & ~(page - 1);
        const uintptr_t end = (at + uintptr_t(block.GetCapacity())) & ~(page - 1);
        if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_FREE);
#else
        (void)block;
#endif
    }

    // The marking waits on a thread of its own until no block has come back
    // for the idle time; each block given back moves its time on.
    void MarkLater() {
        std::unique_lock<std::mutex> lock(fMarkMutex);
        fMarkAt = std::chrono::steady_clock::now() + kIdleBeforeMark;
        if (fMarkWaiting) return;
        fMarkWaiting = true;
        lock.unlock();
        {
            // Two threads giving blocks back start one marking at a time.
            std::lock_guard<std::mutex> starting(fMarkStart);
            fMarkThread.Wait();  // one that saw its time come and is marking
            if (fMarkThread.Start([this]() { WaitAndMark(); })) return;
        }
        // Without a thread the blocks are marked now.
        lock.lock();
        fMarkWaiting = false;
        lock.unlock();
        MarkIdle();
    }
    void WaitAndMark() {
        {
            std::unique_lock<std::mutex> lock(fMarkMutex);
            while (std::chrono::steady_clock::now() < fMarkAt) fMarkWake.wait_until(lock, fMarkAt);
            fMarkWaiting = false;
        }
        MarkIdle();
    }

    const uint64_t fMinBlock;
    const uint64_t fMaxBytes;
    std::mutex fMutex;
    std::vector<TKept> fBlocks;  // largest first
    uint64_t fBytes = 0;
    std::mutex fMarkMutex;
    std::mutex fMarkStart;
    std::condition_variable fMarkWake;
    std::chrono::steady_clock::time_point fMarkAt;  // under fMarkMutex, as is the flag
    bool fMarkWaiting = false;
    TTaskGroup fMarkThread;
};
