#include "data/model/ObjectPool.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "base/SpareBlocks.h"
#include "base/TaskThreads.h"
#include "data/model/Quillmoran.h"

namespace {

constexpr size_t kLargestSlab = 8u * 1024 * 1024;
// Slabs this large are aligned to it and offered to the kernel as huge
// pages: a load of a million objects faults in hundreds of megabytes, and
// one fault per 2 MiB instead of one per 4 KiB takes most of that cost away.
constexpr size_t kHugePage = 2u * 1024 * 1024;

// A slab mapped from the system; it owns its memory.
class TMappedSlab {
public:
    TMappedSlab() = default;
    TMappedSlab(void* memory, size_t bytes) : fMemory(static_cast<uint8_t*>(memory)), fBytes(bytes) {}
    TMappedSlab(TMappedSlab&& other) noexcept : fMemory(other.fMemory), fBytes(other.fBytes) {
        other.fMemory = nullptr;
        other.fBytes = 0;
    }
    TMappedSlab& operator=(TMappedSlab&& other) noexcept {
        if (this != &other) {
            Unmap();
            fMemory = other.fMemory;
            fBytes = other.fBytes;
            other.fMemory = nullptr;
            other.fBytes = 0;
        }
        return *this;
    }
    ~TMappedSlab() { Unmap(); }

    uint8_t* GetData() const { return fMemory; }
    uint64_t GetCapacity() const { return fBytes; }
    // The memory is the caller's now.
    void* Release() {
        void* memory = fMemory;
        fMemory = nullptr;
        fBytes = 0;
        return memory;
    }

private:
    void Unmap() {
        if (!fMemory) return;
        // The next mapping at these addresses must not find them poisoned.
        QM_UNPOISON(fMemory, fBytes);
        munmap(fMemory, fBytes);
    }

    uint8_t* fMemory = nullptr;
    size_t fBytes = 0;
};

// The mapped slabs of pools gone by, for the next pools to take before they
// map fresh ones: a load into a new data set (a game checked before it
// replaces the running one, a benchmark's round) otherwise has the kernel
// clear and fault in all of its object memory again, and unmap it after.
// Kept slabs stay poisoned for the address sanitizer; the pool that takes
// one carves it afresh, and every block it hands out is written before it is
// read (an object starts as a copy of its group's images), so stale bytes or
// pages the kernel cleared do not matter. At most what one pool gave back is
// kept (the slabs of the largest data set that went), never more than
// kMaxSpareSlabBytes.
constexpr uint64_t kMaxSpareSlabBytes = uint64_t(1) << 30;

TSpareBlocks<TMappedSlab>& SpareSlabs() {
    static auto* spare = new TSpareBlocks<TMappedSlab>(kHugePage, kMaxSpareSlabBytes);  // outlives every pool
    return *spare;
}

// Address space for fresh slabs, mapped in large steps and handed out a
// slab at a time. Each mapping, trim and advice changes the process's memory
// map under the kernel's one lock for it, which waits for every page fault
// under way in the process and holds back those that come after: a load's
// threads, which fault in their memory at the same time, then queue behind
// the thread mapping a slab (and the pool's lock with it) once per slab. The
// address space is only reserved: a page takes memory when it is first
// written, as with a mapping per slab, and a slab unmapped goes back whole.
class TSlabSpace {
public:
    // Huge-page aligned, bytes a multiple of kHugePage; nullptr when no
    // address space could be had.
    uint8_t* Take(size_t bytes) {
        std::lock_guard<std::mutex> lock(fLock);
        if (size_t(fEnd - fNext) < bytes) {
            // What is left of the last step is too small: it is given up.
            if (fEnd > fNext) munmap(fNext, size_t(fEnd - fNext));
            fNext = fEnd = nullptr;
            size_t step = std::max(bytes, kSpaceStep);
            uint8_t* space = MapAligned(step);
            // Where reserved space counts as committed (strict overcommit),
            // a large step may be refused when the slab alone is not.
            if (!space && step > bytes) space = MapAligned(step = bytes);
            if (!space) return nullptr;
            fNext = space;
            fEnd = space + step;
        }
        uint8_t* slab = fNext;
        fNext += bytes;
        return slab;
    }

private:
    // Slabs are at most kLargestSlab; a step holds many.
    static constexpr size_t kSpaceStep = 128u * 1024 * 1024;

    static uint8_t* MapAligned(size_t bytes) {
        const size_t mapped = bytes + kHugePage;
        // Reserved, not committed: only what is written counts against the
        // system's memory, as for memory mapped a slab at a time.
        void* region =
            mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (region == MAP_FAILED) return nullptr;
        const auto start = reinterpret_cast<uintptr_t>(region);
        const uintptr_t aligned = (start + kHugePage - 1) & ~(uintptr_t(kHugePage) - 1);
        if (aligned > start) munmap(region, aligned - start);
        const uintptr_t end = start + mapped;
        if (end > aligned + bytes) munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
        void* memory = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
        madvise(memory, bytes, MADV_HUGEPAGE);  // advice only: without it, small pages
#endif
        return static_cast<uint8_t*>(memory);
    }

    std::mutex fLock;
    uint8_t* fNext = nullptr;
    uint8_t* fEnd = nullptr;
};

TSlabSpace& SlabSpace() {
    static auto* space = new TSlabSpace;  // outlives every pool
    return *space;
}

// A kept slab when there is one, else a fresh one of the size asked for
// (a multiple of kHugePage).
TMappedSlab MapSlab(size_t bytes, bool* fresh = nullptr) {
    TMappedSlab slab;
    if (SpareSlabs().TakeLargest(kHugePage, slab)) return slab;
    if (fresh) *fresh = true;
    // Straight from the system, not through malloc: the same mapping
    // behaviour however often data sets come and go (malloc's own threshold
    // moves with what was freed before).
    uint8_t* memory = SlabSpace().Take(bytes);
    if (!memory) throw std::bad_alloc();
    return TMappedSlab(memory, bytes);
}

// The slabs made ahead are one huge page each: a few of them keep a load's
// threads supplied while little memory waits unused when the load ends.
constexpr size_t kAheadSlab = kHugePage;
constexpr size_t kAheadSlabs = TObjectPool::kAheadBytes / kAheadSlab;
static_assert(kAheadSlabs >= 1, "at least one slab ahead");

}  // namespace

// The slabs a pool's own threads fault in ahead of its need. The first load
// of a process makes its objects in fresh memory, and the first write to
// each page of it waits on the kernel (on a virtual machine, on the host as
// well) to clear the page, at about a gigabyte a second per thread: the
// threads of a large load each wait there at every page they reach, on the
// path that decides the load's wall time. Made ahead, the faults run on
// cores the load leaves idle. A slab is faulted in whole before the pool
// may take it, so no thread writes it while another does; the pool does
// not wait for one: while none is ready it maps its own, as it would
// without.
struct TObjectPool::TAhead {
    std::mutex lock;
    std::vector<TMappedSlab> ready;  // faulted in, not taken yet
    size_t making = 0;               // slabs being made
    size_t tasks = 0;                // tasks running
    size_t taken = 0;
    std::atomic<bool> stop{false};
    // Serialises the starts and the waits, which the task group does not.
    std::mutex starting;
    TTaskGroup group;

    // Under the pool's lock: a slab made ahead, if one is ready.
    bool Take(TMappedSlab& out) {
        std::lock_guard<std::mutex> hold(lock);
        if (ready.empty()) return false;
        out = std::move(ready.back());
        ready.pop_back();
        ++taken;
        return true;
    }
    // One task: makes slabs until as many are made or being made as may be.
    void Make() {
        for (;;) {
            {
                std::lock_guard<std::mutex> hold(lock);
                if (stop.load(std::memory_order_relaxed) || ready.size() + making >= kAheadSlabs) {
                    --tasks;
                    return;
                }
                ++making;
            }
            // Without address space none is made: the pool maps its own when
            // it needs one.
            TMappedSlab slab(SlabSpace().Take(kAheadSlab), kAheadSlab);
            // One write per small page: the pages are the pool's only once
            // the slab is ready, and hold nothing of use before.
            if (volatile uint8_t* data = slab.GetData())
                for (size_t at = 0; at < kAheadSlab; at += 4096) data[at] = 0;
            std::lock_guard<std::mutex> hold(lock);
            --making;
            if (!slab.GetData()) {
                --tasks;
                return;
            }
            try {
                ready.push_back(std::move(slab));
            } catch (const std::bad_alloc&) {
                // Not kept: unmapped with the slab.
            }
        }
    }
};

TObjectPool::TObjectPool() : fAhead(std::make_unique<TAhead>()) {}

TObjectPool* TObjectPool::Create() { return new TObjectPool(); }

void TObjectPool::StartAhead() {
    TAhead& ahead = *fAhead;
    std::lock_guard<std::mutex> starting(ahead.starting);
    // One task per slab missing, each going on while slabs are missing.
    size_t start = 0;
    {
        std::lock_guard<std::mutex> hold(ahead.lock);
        // A task running makes at least one more while slabs are missing.
        const size_t held = ahead.ready.size() + ahead.tasks;
        start = held < kAheadSlabs ? kAheadSlabs - held : 0;
        ahead.tasks += start;
    }
    for (size_t i = 0; i < start; ++i) {
        if (ahead.group.Start([&ahead] { ahead.Make(); })) continue;
        std::lock_guard<std::mutex> hold(ahead.lock);
        ahead.tasks -= start - i;
        break;
    }
}

size_t TObjectPool::WaitForSlabsAhead(size_t* taken) {
    TAhead& ahead = *fAhead;
    {
        std::lock_guard<std::mutex> starting(ahead.starting);
        ahead.group.Wait();
    }
    std::lock_guard<std::mutex> hold(ahead.lock);
    if (taken) *taken = ahead.taken;
    return ahead.ready.size() * kAheadSlab;
}

TObjectPool::~TObjectPool() {
    fAhead->stop.store(true, std::memory_order_relaxed);
    fAhead->group.Wait();
    // Every block has come back: the slabs hold nothing of use. The mapped
    // ones go to the spare slabs (those not kept are unmapped with the
    // vector), the others back to the heap; so do those made ahead, after
    // the pool's own within the bound.
    std::vector<TMappedSlab> mapped;
    try {
        mapped.reserve(fSlabs.size() + fAhead->ready.size());
    } catch (const std::bad_alloc&) {
        // Without room for the list each slab is unmapped on its own below.
    }
    for (const TSlab& slab : fSlabs) {
        if (slab.bytes >= kHugePage && mapped.capacity() > mapped.size()) {
            QM_POISON(slab.memory, slab.bytes);
            mapped.emplace_back(slab.memory, slab.bytes);
        } else if (slab.bytes >= kHugePage) {
            TMappedSlab unmapped(slab.memory, slab.bytes);
        } else {
            QM_UNPOISON(slab.memory, slab.bytes);
            ::operator delete(slab.memory);
        }
    }
    for (TMappedSlab& slab : fAhead->ready) {
        if (mapped.capacity() == mapped.size()) break;  // the rest are unmapped with fAhead
        QM_POISON(slab.GetData(), slab.GetCapacity());
        mapped.push_back(std::move(slab));
    }
    if (!mapped.empty()) SpareSlabs().Give(mapped, fSlabBytes);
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
        uint8_t* slab = nullptr;
        fSlabs.reserve(fSlabs.size() + 1);  // a slab had is not lost to a full list
        if (slabBytes < kHugePage) {
            slab = static_cast<uint8_t*>(::operator new(slabBytes));
        } else {
            TMappedSlab mapped;
            bool fresh = false;
            const bool made = fAhead->Take(mapped);
            // While slabs are made ahead, one the pool maps itself (none
            // was ready) is no larger than they are: the pool's threads
            // fault in less of it before the next one made is taken.
            if (!made) mapped = MapSlab(fMakesAhead ? kAheadSlab : slabBytes, &fresh);
            // A pool that grows past the spare slabs grows on: the next
            // slabs are made ahead.
            fStartAhead = made || fresh;
            fMakesAhead = fMakesAhead || fStartAhead;
            slabBytes = size_t(mapped.GetCapacity());
            slab = static_cast<uint8_t*>(mapped.Release());
        }
        if (fNextSlabBytes < kLargestSlab) fNextSlabBytes *= 2;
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

void TObjectPool::CarveMany(size_t blockBytes, size_t n, std::vector<void*>& out) {
    // The blocks that fit in the slab are counted off its cursor at once; a
    // new slab comes from Carve.
    const size_t from = out.size();
    while (n > 0) {
        size_t fit = std::min(n, static_cast<size_t>(fSlabEnd - fCursor) / blockBytes);
        if (fit == 0) {
            void* block = nullptr;
            try {
                block = Carve(blockBytes);
            } catch (const std::bad_alloc&) {
                // What was had so far serves.
                if (out.size() == from) throw;
                return;
            }
            out.push_back(block);
            --n;
            continue;
        }
        for (size_t i = 0; i < fit; ++i) out.push_back(fCursor + i * blockBytes);
        fCursor += fit * blockBytes;
        n -= fit;
    }
}

void* TObjectPool::Allocate(size_t bytes) {
    if (bytes > kLargestPooled) return ::operator new(bytes);
    size_t sizeClass = ClassOf(bytes);
    size_t blockBytes = sizeClass * kAlignment;
    void* block = nullptr;
    bool ahead = false;
    {
        std::lock_guard<std::mutex> lock(fLock);
        std::vector<void*>& free = fFree[sizeClass];
        if (!free.empty()) {
            block = free.back();
            free.pop_back();
        } else {
            block = Carve(blockBytes);
        }
        QM_UNPOISON(block, blockBytes);
        ++fLiveBlocks;
        std::swap(ahead, fStartAhead);
    }
    if (ahead) StartAhead();
    return block;
}

void TObjectPool::Free(void* block, size_t bytes) {
    const TBlock one{block, bytes};
    FreeMany(&one, 1);
}

void TObjectPool::FreeMany(const TBlock* blocks, size_t n) {
    // Blocks from the heap are not counted, and may outlive the pool: they
    // go without touching it.
    size_t pooled = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!blocks[i].block) continue;
        if (blocks[i].bytes > kLargestPooled)
            ::operator delete(blocks[i].block);
        else
            ++pooled;
    }
    if (pooled == 0) return;
    bool last = false;
    {
        std::lock_guard<std::mutex> lock(fLock);
        for (size_t i = 0; i < n; ++i) {
            void* const block = blocks[i].block;
            if (!block || blocks[i].bytes > kLargestPooled) continue;
            const size_t sizeClass = ClassOf(blocks[i].bytes);
            try {
                fFree[sizeClass].push_back(block);
            } catch (const std::bad_alloc&) {
                // Out of memory for the list: the block stays unused until the
                // pool goes, which frees its slab with the rest.
            }
            QM_POISON(block, sizeClass * kAlignment);
            --fLiveBlocks;
        }
        last = fOwnerGone && fLiveBlocks == 0;
    }
    if (last) delete this;
}

void TObjectPool::TakeBatch(size_t sizeClass, size_t n, std::vector<void*>& out) {
    const size_t blockBytes = sizeClass * kAlignment;
    out.reserve(out.size() + n);
    bool ahead = false;
    {
        std::lock_guard<std::mutex> lock(fLock);
        std::vector<void*>& free = fFree[sizeClass];
        const size_t reused = std::min(n, free.size());
        // Handed out from the back: freed blocks first, then carved ones in
        // address order, as the pool itself would.
        const size_t carvedFrom = out.size();
        try {
            if (n > reused) CarveMany(blockBytes, n - reused, out);
        } catch (const std::bad_alloc&) {
            // No slab at all: the free blocks serve, if there are any.
            if (reused == 0) throw;
        }
        const size_t carved = out.size() - carvedFrom;
        std::reverse(out.begin() + std::ptrdiff_t(carvedFrom), out.end());
        out.insert(out.end(), free.end() - std::ptrdiff_t(reused), free.end());
        free.resize(free.size() - reused);
        fLiveBlocks += carved + reused;
        std::swap(ahead, fStartAhead);
    }
    if (ahead) StartAhead();
}

void TObjectPool::GiveBack(size_t sizeClass, std::vector<void*>& blocks) {
    if (blocks.empty()) return;
    bool last = false;
    {
        std::lock_guard<std::mutex> lock(fLock);
        std::vector<void*>& free = fFree[sizeClass];
        try {
            free.insert(free.end(), blocks.begin(), blocks.end());
        } catch (const std::bad_alloc&) {
            // As in Free: unused until the pool goes.
        }
        fLiveBlocks -= blocks.size();
        last = fOwnerGone && fLiveBlocks == 0;
    }
    blocks.clear();
    if (last) delete this;
}

TObjectPool::TCache::~TCache() {
    TQuillmoran::JoinPendingLive(fPendingLive);
    // The pool may go with the last stock given back: nothing of it is
    // touched after that.
    TObjectPool* pool = fPool;
    for (size_t c = 0; c < fStocks.size(); ++c) pool->GiveBack(c, fStocks[c].blocks);
}

void* TObjectPool::TCache::Restock(size_t bytes) {
    if (bytes > kLargestPooled) return fPool->Allocate(bytes);
    const size_t sizeClass = ClassOf(bytes);
    if (sizeClass >= fStocks.size()) fStocks.resize(sizeClass + 1);
    TStock& stock = fStocks[sizeClass];
    if (stock.blocks.empty()) {
        // Batches grow with use, so that a class asked for a few times holds
        // few blocks back when the cache goes.
        constexpr size_t kFirstBatch = 8;
        constexpr size_t kLargestBatch = 256;
        stock.batch = std::min(std::max(stock.batch * 2, kFirstBatch), kLargestBatch);
        fPool->TakeBatch(sizeClass, stock.batch, stock.blocks);
    }
    return TakeFromStock(stock.blocks, sizeClass);
}

size_t TObjectPool::TCache::GetHeldBlocks() const {
    size_t held = 0;
    for (const TStock& stock : fStocks) held += stock.blocks.size();
    return held;
}

size_t TObjectPool::GetLiveBlocks() const {
    std::lock_guard<std::mutex> lock(fLock);
    return fLiveBlocks;
}

size_t TObjectPool::GetSlabBytes() const {
    std::lock_guard<std::mutex> lock(fLock);
    return fSlabBytes;
}

uint64_t TObjectPool::GetSpareSlabBytes() { return SpareSlabs().GetBytes(); }

void TObjectPool::FillSpareSlabs(uint8_t value) {
    SpareSlabs().VisitKept([value](TMappedSlab& slab) {
        QM_UNPOISON(slab.GetData(), slab.GetCapacity());
        std::memset(slab.GetData(), value, slab.GetCapacity());
        QM_POISON(slab.GetData(), slab.GetCapacity());
    });
}
