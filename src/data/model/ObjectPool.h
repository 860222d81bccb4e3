#pragma once
// The memory of a data set's objects and their field blocks: slabs carved
// into blocks by size class, with one free list per class so that an object
// freed on its own leaves a block the next object of that size takes again.
// Loads allocate their objects back to back from large slabs instead of one
// heap block each, and a table cleared and loaded again reuses its memory
// instead of handing it back to the system and faulting it in once more.
//
// A pool belongs to its data set, but objects may outlive the data set while
// something still holds them: the pool goes when its owner has let it go and
// its last block has come back. Blocks may come back on any thread (the last
// reference of an object may be dropped anywhere), so the pool locks. Its
// large slabs then go to a process-wide stock that the next pools take from
// before they map memory of their own.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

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

class TQuillmoran;
class TQuillmoranObject;

// Objects a loading run made in its table and that wait to join their data
// set's live list, a batch at a time under one lock instead of one lock per
// object (TQuillmoran::PendLive). Until they join they are the making
// thread's: nothing else holds them yet.
struct TPendingLive {
    TQuillmoranObject* head = nullptr;  // newest first
    TQuillmoranObject* tail = nullptr;
    size_t count = 0;
    TQuillmoran* dataSet = nullptr;  // while it has taken this chain as its one
};

class TObjectPool {
public:
    // Blocks are this aligned (as ::operator new aligns for the fundamental
    // types) and sized in multiples of it.
    static constexpr size_t kAlignment = 16;
    // Larger blocks come from the heap directly.
    static constexpr size_t kLargestPooled = 4096;

    static TObjectPool* Create();
    // The owner lets the pool go; it is freed now or with its last block.
    void ReleaseOwner();

    // A block of at least `bytes` (0 gives a block of kAlignment).
    void* Allocate(size_t bytes);
    // Gives back a block of this pool; `bytes` as asked for at Allocate.
    void Free(void* block, size_t bytes);
    // The same for n blocks under one lock (the memory of many objects that
    // go together).
    struct TBlock {
        void* block;
        size_t bytes;
    };
    void FreeMany(const TBlock* blocks, size_t n);

    // Blocks handed out and not yet given back.
    size_t GetLiveBlocks() const;
    // Bytes of slab memory held (used and free).
    size_t GetSlabBytes() const;

    // Bytes of the slabs that pools gone by left for the next ones, kept
    // process-wide (at most what the largest pool that went had, and never
    // more than 1 GiB).
    static uint64_t GetSpareSlabBytes();
    // Fills every kept slab with the byte (tests: nothing may rely on what
    // a slab held before).
    static void FillSpareSlabs(uint8_t value);

    // Once a pool maps fresh memory for its slabs (no spare slab was left),
    // threads of its own fault in the next few slabs ahead of its need, at
    // most this many bytes at a time, made or being made and not taken yet.
    static constexpr size_t kAheadBytes = 4u * 1024 * 1024;
    // Tests: waits until no slab is being made ahead, and answers the bytes
    // made and not taken yet, and how many made slabs were taken.
    size_t WaitForSlabsAhead(size_t* taken = nullptr);

    TObjectPool(const TObjectPool&) = delete;
    TObjectPool& operator=(const TObjectPool&) = delete;

    // The blocks of one thread's run of allocations (a load making objects
    // on threads of its own), taken from the pool a batch at a time under
    // one lock: threads loading at once then neither queue on the pool's
    // lock nor grow heaps of their own, whose fresh memory the kernel must
    // fault in at every first load. Blocks it holds count as handed out
    // (the pool stays while it lives); those it did not hand out go back to
    // the pool's free lists with it. One thread at a time.
    class TCache {
    public:
        explicit TCache(TObjectPool* pool) : fPool(pool) {}
        ~TCache();
        TCache(const TCache&) = delete;
        TCache& operator=(const TCache&) = delete;

        // As TObjectPool::Allocate; the block is given back to the pool.
        // Inline: a load takes a block or two per object it makes.
        void* Allocate(size_t bytes) {
            if (bytes <= kLargestPooled) {
                const size_t sizeClass = ClassOf(bytes);
                if (sizeClass < fStocks.size() && !fStocks[sizeClass].blocks.empty())
                    return TakeFromStock(fStocks[sizeClass].blocks, sizeClass);
            }
            return Restock(bytes);
        }
        TObjectPool* GetPool() const { return fPool; }
        // Blocks taken from the pool and not handed out yet.
        size_t GetHeldBlocks() const;
        // The objects made with this cache that wait to join the live list;
        // they join at the latest when the cache goes.
        TPendingLive& GetPendingLive() { return fPendingLive; }

    private:
        // Allocate's way when the class has no block in stock (or is too
        // large for the pool).
        void* Restock(size_t bytes);
        // The blocks are handed out in the stock's order, and a new object's
        // memory is written before it is read: the block after the next is
        // fetched for writing now, while this one and the next are filled,
        // rather than line by line as its object is made.
        static void* TakeFromStock(std::vector<void*>& blocks, size_t sizeClass) {
            void* block = blocks.back();
            blocks.pop_back();
            QM_UNPOISON(block, sizeClass * kAlignment);
            if (blocks.size() >= 2) {
                // Its first four lines at most, without a loop: a block's
                // class is the same from one object of a table to the next,
                // and the tests are foreseen where a loop's end is not.
                char* ahead = static_cast<char*>(blocks[blocks.size() - 2]);
                const size_t bytes = sizeClass * kAlignment;
                __builtin_prefetch(ahead, 1);
                if (bytes > 64) __builtin_prefetch(ahead + 64, 1);
                if (bytes > 128) __builtin_prefetch(ahead + 128, 1);
                if (bytes > 192) __builtin_prefetch(ahead + 192, 1);
            }
            return block;
        }
        struct TStock {
            std::vector<void*> blocks;  // handed out from the back
            size_t batch = 0;
        };
        TObjectPool* fPool;
        std::vector<TStock> fStocks;  // by size class
        TPendingLive fPendingLive;
    };

private:
    struct TSlab {
        void* memory;
        size_t bytes;
    };

    struct TAhead;

    TObjectPool();
    ~TObjectPool();
    static size_t ClassOf(size_t bytes) { return bytes == 0 ? 1 : (bytes + kAlignment - 1) / kAlignment; }
    // Sets fStartAhead when slabs should be made ahead: the caller starts
    // them (StartAhead) once it let go of the lock.
    void* Carve(size_t blockBytes);
    // n blocks carved into out in address order, as n calls of Carve would
    // give them; fewer when no slab was left for the rest, after at least
    // one (else bad_alloc).
    void CarveMany(size_t blockBytes, size_t n, std::vector<void*>& out);
    void StartAhead();
    // Up to n blocks of the class into out (freed ones first), counted as
    // handed out.
    void TakeBatch(size_t sizeClass, size_t n, std::vector<void*>& out);
    // Blocks of the class a cache did not hand out.
    void GiveBack(size_t sizeClass, std::vector<void*>& blocks);

    mutable std::mutex fLock;
    // fFree[c] holds the free blocks of c * kAlignment bytes. A vector, not
    // a list threaded through the blocks: taking a block then reads no
    // memory of the block itself, which after a table was cleared is long
    // out of the cache, and a load reuses the blocks as a steady stream.
    std::vector<void*> fFree[kLargestPooled / kAlignment + 1];
    std::vector<TSlab> fSlabs;
    uint8_t* fCursor = nullptr;
    uint8_t* fSlabEnd = nullptr;
    size_t fNextSlabBytes = 64 * 1024;
    size_t fSlabBytes = 0;
    size_t fLiveBlocks = 0;
    bool fOwnerGone = false;
    bool fStartAhead = false;  // under fLock, as is the next
    bool fMakesAhead = false;  // slabs were made ahead for the pool
    std::unique_ptr<TAhead> fAhead;
};
