#pragma once
// The two hash tables of the Orvek front end. THashMap: a chained table with a
// fixed bucket count (128 in every compiler table) for name ids, kinds and
// types; a key's bucket is the key sign-extended to 32 bits, read unsigned,
// modulo the bucket count. TPoolHashMap: buckets that hold their first entry
// in place and grow, with a pooled overflow, keyed by token index.
#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <vector>

#include "base/HashMap.h"

class bpType;

struct TOrvekKeyHash {
    static uint64_t Bucket(int16_t key, uint32_t count) {
        return static_cast<uint32_t>(static_cast<int32_t>(key)) % count;
    }
    static uint64_t Bucket(int8_t key, uint32_t count) {
        return static_cast<uint32_t>(static_cast<int32_t>(key)) % count;
    }
    static uint64_t Bucket(const bpType& key, uint32_t count);
};

template <class Key, class Value> class THashMap : public TChainedHashMap<Key, Value, TOrvekKeyHash> {
    using Base = TChainedHashMap<Key, Value, TOrvekKeyHash>;

public:
    static constexpr int kCompilerBuckets = 128;
    explicit THashMap(int bucketCount = kCompilerBuckets) : Base(bucketCount) {}
    // The value of the key, inserted with a zero value when missing.
    Value& GetOrInsert(const Key& key) { return this->Get(key); }
    // The value or a zero value, without inserting.
    Value Lookup(const Key& key) const {
        auto it = this->Find(key);
        return it == this->end() ? Value() : it.GetValue();
    }
};

// Token index to a value. Buckets hold their first entry in place (a link of
// -1 marks an unused bucket); further entries of a chain come from a pool of
// chunks. Grows before chained entries would outnumber the buckets.
template <class Value> class TPoolHashMap {
    struct Entry {
        Entry* next;  // (Entry*)-1 in an unused bucket
        int32_t hash;
        int32_t key;
        Value value;
    };
    static Entry* Unused() { return reinterpret_cast<Entry*>(~uintptr_t(0)); }

    struct Pool {
        std::vector<Entry*> chunks;
        std::vector<size_t> capacities;
        size_t used = 0;  // entries handed out of the last chunk
        std::vector<Entry*> freeList;
        ~Pool() {
            for (Entry* chunk : chunks) ::operator delete(chunk);
        }
        Entry* Take() {
            if (!freeList.empty()) {
                Entry* e = freeList.back();
                freeList.pop_back();
                return e;
            }
            if (chunks.empty() || used == capacities.back()) {
                size_t capacity = chunks.empty() ? 32 : capacities.back() * 2;
                if (capacity > 1000000) capacity = 1000000;
                chunks.push_back(static_cast<Entry*>(::operator new(capacity * sizeof(Entry))));
                capacities.push_back(capacity);
                used = 0;
            }
            return &chunks.back()[used++];
        }
    };

public:
    explicit TPoolHashMap(uint32_t initialBuckets = 31) { Rehash(initialBuckets); }
    ~TPoolHashMap() { Destroy(); }
    TPoolHashMap(const TPoolHashMap&) = delete;
    TPoolHashMap& operator=(const TPoolHashMap&) = delete;

    void Insert(int32_t key, const Value& value) {
        Entry* first = &buckets_[BucketOf(key)];
        if (first->next == Unused()) {
            FillInPlace(first, key, value);
            ++count_;
            return;
        }
        for (Entry* e = first; e; e = e->next)
            if (e->hash == key && e->key == key) {
                e->value = value;
                return;
            }
        if (count_ >= bucketCount_) {
            Grow();
            first = &buckets_[BucketOf(key)];
            if (first->next == Unused()) {
                FillInPlace(first, key, value);
                ++count_;
                return;
            }
        }
        Chain(first, key, value);
        ++count_;
    }

    const Value* Find(int32_t key) const {
        const Entry* first = &buckets_[BucketOf(key)];
        if (first->next == Unused()) return nullptr;
        for (const Entry* e = first; e; e = e->next)
            if (e->key == key) return &e->value;
        return nullptr;
    }

    // Marks every bucket unused and returns the chained entries to the pool.
    void Clear() {
        for (uint32_t i = 0; i < bucketCount_; ++i) {
            Entry* first = &buckets_[i];
            if (first->next == Unused()) continue;
            for (Entry* e = first->next; e;) {
                Entry* next = e->next;
                e->value.~Value();
                pool_->freeList.push_back(e);
                e = next;
            }
            first->value.~Value();
            first->next = Unused();
        }
        count_ = 0;
    }

    uint32_t BucketCount() const { return bucketCount_; }
    size_t Count() const { return count_; }

    // 31 from an empty or tiny table, else the smallest odd number above twice
    // the count that none of the primes up to 31 divides.
    static uint32_t NextBucketCount(uint32_t current) {
        if (uint64_t(current) * 2 < 32) return 31;
        uint64_t n = uint64_t(current) * 2 + 1;
        static const int primes[] = {3, 5, 7, 11, 13, 17, 19, 23, 29, 31};
        for (;; n += 2) {
            bool ok = true;
            for (int p : primes)
                if (n % p == 0) {
                    ok = false;
                    break;
                }
            if (ok) break;
        }
        if (n > 0xFFFFFFFFull)
            throw std::length_error("The new required capacity is not supported in this environment.");
        return static_cast<uint32_t>(n);
    }

private:
    size_t BucketOf(int32_t key) const { return static_cast<uint32_t>(key) % bucketCount_; }

    static void FillInPlace(Entry* e, int32_t key, const Value& value) {
        new (&e->value) Value(value);
        e->next = nullptr;
        e->hash = key;
        e->key = key;
    }

    void Chain(Entry* first, int32_t key, const Value& value) {
        if (!pool_) pool_ = new Pool;
        Entry* e = pool_->Take();
        new (&e->value) Value(value);
        e->hash = key;
        e->key = key;
        e->next = first->next;
        first->next = e;
    }

    void Grow() { Rehash(NextBucketCount(bucketCount_)); }

    void Rehash(uint32_t n) {
        Entry* old = buckets_;
        const uint32_t oldCount = bucketCount_;
        Pool* oldPool = pool_;
        buckets_ = static_cast<Entry*>(::operator new(n * sizeof(Entry)));
        for (uint32_t i = 0; i < n; ++i) buckets_[i].next = Unused();
        bucketCount_ = n;
        pool_ = nullptr;
        for (uint32_t i = 0; i < oldCount; ++i) {
            Entry* first = &old[i];
            if (first->next == Unused()) continue;
            for (Entry* e = first; e;) {
                Entry* next = e->next;
                Entry* target = &buckets_[BucketOf(e->key)];
                if (target->next == Unused())
                    FillInPlace(target, e->key, e->value);
                else
                    Chain(target, e->key, e->value);
                e->value.~Value();
                e = next;
            }
        }
        ::operator delete(old);
        delete oldPool;
    }

    void Destroy() {
        if (!buckets_) return;
        for (uint32_t i = 0; i < bucketCount_; ++i) {
            Entry* first = &buckets_[i];
            if (first->next == Unused()) continue;
            for (Entry* e = first; e;) {
                Entry* next = e->next;
                e->value.~Value();
                e = next;
            }
        }
        ::operator delete(buckets_);
        buckets_ = nullptr;
        delete pool_;
        pool_ = nullptr;
    }

    Entry* buckets_ = nullptr;
    uint32_t bucketCount_ = 0;
    size_t count_ = 0;
    Pool* pool_ = nullptr;
};
