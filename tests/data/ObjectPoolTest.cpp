#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "DataTestSupport.h"
#include "data/model/ObjectPool.h"

using namespace testdata;

TEST(ObjectPool, FreedBlocksAreTakenAgainByTheirSizeClassOnly) {
    TObjectPool* pool = TObjectPool::Create();
    void* a = pool->Allocate(100);
    void* b = pool->Allocate(100);
    void* c = pool->Allocate(40);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % TObjectPool::kAlignment, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(c) % TObjectPool::kAlignment, 0u);
    // Blocks do not overlap: each keeps what is written into it.
    std::memset(a, 0xAA, 100);
    std::memset(b, 0xBB, 100);
    std::memset(c, 0xCC, 40);
    EXPECT_EQ(static_cast<uint8_t*>(a)[99], 0xAA);
    EXPECT_EQ(static_cast<uint8_t*>(b)[0], 0xBB);
    EXPECT_EQ(pool->GetLiveBlocks(), 3u);

    pool->Free(a, 100);
    // Another size class does not take the freed block...
    void* d = pool->Allocate(200);
    EXPECT_NE(d, a);
    // ...the same class does (97 to 112 bytes share one class).
    void* e = pool->Allocate(112);
    EXPECT_EQ(e, a);
    // Blocks beyond the largest pooled size come from the heap.
    void* large = pool->Allocate(TObjectPool::kLargestPooled + 1);
    std::memset(large, 1, TObjectPool::kLargestPooled + 1);
    EXPECT_EQ(pool->GetLiveBlocks(), 4u);
    pool->Free(large, TObjectPool::kLargestPooled + 1);

    // The owner goes first: the pool stays until its last block is back.
    pool->ReleaseOwner();
    pool->Free(b, 100);
    pool->Free(c, 40);
    pool->Free(d, 200);
    pool->Free(e, 112);  // frees the pool (the sanitizer builds see a leak otherwise)
}

TEST(ObjectPool, ManyBlocksSpanSeveralSlabs) {
    TObjectPool* pool = TObjectPool::Create();
    std::vector<void*> blocks;
    std::set<void*> distinct;
    for (int i = 0; i < 50000; ++i) {
        void* block = pool->Allocate(48);
        std::memset(block, i & 0xFF, 48);
        blocks.push_back(block);
        distinct.insert(block);
    }
    EXPECT_EQ(distinct.size(), blocks.size());
    EXPECT_GE(pool->GetSlabBytes(), 50000u * 48u);
    size_t slabBytes = pool->GetSlabBytes();
    for (void* block : blocks) pool->Free(block, 48);
    // Allocating the same again reuses the freed blocks: no new slab.
    for (int i = 0; i < 50000; ++i) blocks[static_cast<size_t>(i)] = pool->Allocate(48);
    EXPECT_EQ(pool->GetSlabBytes(), slabBytes);
    for (void* block : blocks) pool->Free(block, 48);
    EXPECT_EQ(pool->GetLiveBlocks(), 0u);
    pool->ReleaseOwner();
}

// A cache's batches are carved off the slab several blocks at a time: two
// classes taken in turn through several slabs get blocks that neither
// overlap nor reach past their slab (written whole; the address sanitizer
// sees the rest), handed out in address order as the pool would.
TEST(ObjectPool, ACachesBatchesAreCarvedWholeAndInOrder) {
    TObjectPool* pool = TObjectPool::Create();
    constexpr size_t kSizes[] = {48, 4000};
    struct TMade {
        uint8_t* block;
        size_t bytes;
    };
    std::vector<TMade> made[2];
    {
        TObjectPool::TCache cache(pool);
        for (int i = 0; i < 3000; ++i)
            for (size_t c = 0; c < 2; ++c) {
                auto* block = static_cast<uint8_t*>(cache.Allocate(kSizes[c]));
                ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % TObjectPool::kAlignment, 0u);
                std::memset(block, int(made[c].size() + c) & 0xFF, kSizes[c]);
                made[c].push_back({block, kSizes[c]});
            }
        EXPECT_EQ(pool->GetLiveBlocks(), made[0].size() + made[1].size() + cache.GetHeldBlocks());
    }
    EXPECT_GE(pool->GetSlabBytes(), 3000u * (48u + 4000u));
    std::vector<TMade> all(made[0]);
    all.insert(all.end(), made[1].begin(), made[1].end());
    std::sort(all.begin(), all.end(), [](const TMade& a, const TMade& b) { return a.block < b.block; });
    for (size_t i = 1; i < all.size(); ++i) ASSERT_LE(all[i - 1].block + all[i - 1].bytes, all[i].block);
    for (size_t c = 0; c < 2; ++c) {
        size_t inStep = 0;
        for (size_t i = 0; i < made[c].size(); ++i) {
            EXPECT_EQ(made[c][i].block[0], uint8_t((i + c) & 0xFF));
            EXPECT_EQ(made[c][i].block[kSizes[c] - 1], uint8_t((i + c) & 0xFF));
            if (i > 0 && made[c][i].block == made[c][i - 1].block + kSizes[c]) ++inStep;
        }
        // Only the first block of a batch or of a slab starts elsewhere.
        EXPECT_GT(inStep, made[c].size() * 9 / 10) << kSizes[c];
    }
    EXPECT_EQ(pool->GetLiveBlocks(), all.size());
    for (const TMade& m : all) pool->Free(m.block, m.bytes);
    EXPECT_EQ(pool->GetLiveBlocks(), 0u);
    pool->ReleaseOwner();
}

// A thread's cache takes blocks in batches; what it hands out is the pool's
// (freed to it, counted by it), and what it holds back goes to the pool's
// free lists with the cache, not lost and not kept.
TEST(ObjectPool, ACacheHandsOutThePoolsBlocksAndGivesBackWhatItHeld) {
    TObjectPool* pool = TObjectPool::Create();
    std::vector<void*> freed;
    for (int i = 0; i < 3; ++i) freed.push_back(pool->Allocate(64));
    for (void* block : freed) pool->Free(block, 64);
    std::vector<void*> made;
    size_t slabBytes = 0;
    {
        TObjectPool::TCache cache(pool);
        // The freed blocks of the class come first.
        std::set<void*> firstThree;
        for (int i = 0; i < 3; ++i) firstThree.insert(cache.Allocate(60));
        EXPECT_EQ(firstThree, std::set<void*>(freed.begin(), freed.end()));
        made.assign(firstThree.begin(), firstThree.end());
        for (int i = 0; i < 1000; ++i) {
            void* block = cache.Allocate(60);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % TObjectPool::kAlignment, 0u);
            std::memset(block, i & 0xFF, 60);
            made.push_back(block);
        }
        void* large = cache.Allocate(TObjectPool::kLargestPooled + 1);
        pool->Free(large, TObjectPool::kLargestPooled + 1);
        EXPECT_EQ(std::set<void*>(made.begin(), made.end()).size(), made.size());
        EXPECT_GT(cache.GetHeldBlocks(), 0u);
        EXPECT_EQ(pool->GetLiveBlocks(), made.size() + cache.GetHeldBlocks());
        slabBytes = pool->GetSlabBytes();
    }
    EXPECT_EQ(pool->GetLiveBlocks(), made.size());
    for (void* block : made) pool->Free(block, 60);
    // Blocks the cache held back are not made again: the free list has them.
    std::vector<void*> again;
    {
        TObjectPool::TCache cache(pool);
        for (size_t i = 0; i < made.size(); ++i) again.push_back(cache.Allocate(64));
        EXPECT_EQ(pool->GetSlabBytes(), slabBytes);
        // The owner may go while a cache lives: the pool stays.
        pool->ReleaseOwner();
    }
    EXPECT_EQ(pool->GetLiveBlocks(), again.size());
    // The last block back frees the pool (the sanitizer builds see a leak
    // otherwise).
    for (void* block : again) pool->Free(block, 64);
}

TEST(ObjectPool, ObjectsDeletedOneByOneAndObjectsOutlivingTheirDataSet) {
    TQulObjRef kept;
    {
        TTestDataSet ds;
        std::vector<TQulObjRef> made;
        for (int i = 0; i < 200; ++i) {
            TQulObjRef object = ds.Create(kThings);
            object.SetInt(kInt, i);
            object.SetString(kString, L"text of a thing");
            made.push_back(object);
        }
        // Every other object goes; new ones take their memory and keep
        // their own values while the rest keep theirs.
        for (size_t i = 0; i < made.size(); i += 2) {
            EXPECT_TRUE(ds.DeleteObject(made[i].Get(), false, true));
            made[i] = TQulObjRef();
        }
        for (int i = 0; i < 100; ++i) ds.Create(kThings).SetInt(kInt, 1000 + i);
        for (size_t i = 1; i < made.size(); i += 2) EXPECT_EQ(made[i].GetInt(kInt), static_cast<int32_t>(i));
        EXPECT_EQ(ds.Table(kThings)->GetObjectCount(), 200);
        EXPECT_TRUE(ds.Table(kThings)->IsIdIndexInSync());
        kept = made[1];
    }
    // The data set is gone; the object held here is emptied but still
    // usable, and its memory goes with its last reference.
    EXPECT_EQ(kept->GetDataSet(), nullptr);
    EXPECT_EQ(kept.GetInt(kInt), -1);
    kept = TQulObjRef();
}

namespace {

// Allocates pages from the pool (each tagged with its index) until the pool
// holds at least the given slab bytes.
void GrowTo(TObjectPool* pool, size_t slabBytes, std::vector<void*>& blocks) {
    while (pool->GetSlabBytes() < slabBytes) {
        void* block = pool->Allocate(TObjectPool::kLargestPooled);
        const size_t tag = blocks.size();
        std::memcpy(block, &tag, sizeof tag);
        blocks.push_back(block);
    }
}

// Allocates pages until the pool, past the spare slabs of pools gone before,
// maps fresh memory and makes slabs ahead; answers the bytes made.
size_t GrowUntilMadeAhead(TObjectPool* pool, std::vector<void*>& blocks) {
    size_t slabBytes = pool->GetSlabBytes();
    for (;;) {
        GrowTo(pool, slabBytes + 1, blocks);
        slabBytes = pool->GetSlabBytes();
        if (const size_t made = pool->WaitForSlabsAhead()) return made;
    }
}

}  // namespace

// Once a pool grows past the spare slabs into fresh memory, its next slabs
// are made ahead: never more than kAheadBytes wait made, the pool takes
// them as it grows, their blocks keep what is written into them, and what
// was made and not taken goes with the pool within the spare slabs' bound.
TEST(ObjectPool, SlabsMadeAheadAreBoundedTakenAndGivenBack) {
    TObjectPool* pool = TObjectPool::Create();
    std::vector<void*> blocks;
    EXPECT_EQ(GrowUntilMadeAhead(pool, blocks), TObjectPool::kAheadBytes);
    size_t taken = 0;
    pool->WaitForSlabsAhead(&taken);
    EXPECT_EQ(taken, 0u);
    // Growing on takes the slabs made; more are made as they go, never more
    // than the bound at a time.
    for (int round = 0; round < 3; ++round) {
        GrowTo(pool, pool->GetSlabBytes() + TObjectPool::kAheadBytes, blocks);
        size_t takenNow = 0;
        EXPECT_LE(pool->WaitForSlabsAhead(&takenNow), TObjectPool::kAheadBytes);
        EXPECT_GT(takenNow, taken);
        taken = takenNow;
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        size_t tag = 0;
        std::memcpy(&tag, blocks[i], sizeof tag);
        ASSERT_EQ(tag, i);
    }
    const size_t slabBytes = pool->GetSlabBytes();
    for (void* block : blocks) pool->Free(block, TObjectPool::kLargestPooled);
    pool->ReleaseOwner();
    // Kept for the next pools at most what the pool carved from.
    EXPECT_GT(TObjectPool::GetSpareSlabBytes(), 0u);
    EXPECT_LE(TObjectPool::GetSpareSlabBytes(), slabBytes);
}

// A pool may go while its slabs are being made ahead: it stops and waits
// for them first (the sanitizer builds see what touched it after).
TEST(ObjectPool, APoolGoingWhileSlabsAreMadeAheadWaitsForThem) {
    for (int i = 0; i < 3; ++i) {
        TObjectPool* pool = TObjectPool::Create();
        std::vector<void*> blocks;
        GrowUntilMadeAhead(pool, blocks);
        // Its last slab wants the next ones made.
        GrowTo(pool, pool->GetSlabBytes() + 1, blocks);
        for (void* block : blocks) pool->Free(block, TObjectPool::kLargestPooled);
        pool->ReleaseOwner();
    }
}
