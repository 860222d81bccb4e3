#pragma once
#include <cstdint>
#include <string>
#include <utility>

// The engine's chained hash map. The bucket count is fixed when the map is
// set up and never changes: no rehashing, no removal of single entries. Keys
// in one bucket keep their insertion order, and iteration walks the buckets
// from 0 upward, so the order of keys is reproducible across runs and builds.
//
// Hash supplies `static uint64_t Bucket(const Key&, uint32_t bucketCount)`.
template <class Key, class Value, class Hash> class TChainedHashMap {
    struct Node {
        Key key;
        Value value;
        Node* next;
    };

public:
    class Iterator {
    public:
        Iterator() = default;
        const Key& GetKey() const { return fNode->key; }
        Value& GetValue() const { return fNode->value; }
        int32_t BucketIndex() const { return fBucket; }
        bool operator==(const Iterator& o) const { return fNode == o.fNode && fBucket == o.fBucket; }
        bool operator!=(const Iterator& o) const { return !(*this == o); }
        // Next node: along the chain, then the following non-empty bucket.
        Iterator& operator++() {
            if (fBucket >= fMap->fBucketCount) return *this;  // already at the end
            if (fNode && fNode->next) {
                fNode = fNode->next;
                return *this;
            }
            fNode = nullptr;
            while (++fBucket < fMap->fBucketCount)
                if ((fNode = fMap->fBuckets[fBucket]) != nullptr) break;
            return *this;
        }

    private:
        friend class TChainedHashMap;
        Iterator(int32_t bucket, Node* node, const TChainedHashMap* map) : fBucket(bucket), fNode(node), fMap(map) {}
        int32_t fBucket = 0;
        Node* fNode = nullptr;
        const TChainedHashMap* fMap = nullptr;
    };

    // Unusable until Init (Get then sets up the default 128 buckets).
    TChainedHashMap() = default;
    // For maps set up once with a fixed size, such as program-wide tables.
    explicit TChainedHashMap(int bucketCount) { Init(bucketCount); }
    ~TChainedHashMap() { Destroy(); }
    TChainedHashMap(const TChainedHashMap&) = delete;
    TChainedHashMap& operator=(const TChainedHashMap&) = delete;
    TChainedHashMap(TChainedHashMap&& o) noexcept { Swap(o); }
    TChainedHashMap& operator=(TChainedHashMap&& o) noexcept {
        if (this != &o) {
            Destroy();
            Swap(o);
        }
        return *this;
    }

    void Init(int bucketCount) {
        Destroy();
        fBucketCount = bucketCount > 0 ? bucketCount : 1;
        fBuckets = new Node*[fBucketCount]();
        fCount = 0;
    }

    // The value of key; an absent key is appended to its chain with a
    // value-initialised (0) value first.
    Value& Get(const Key& key) {
        if (!fBuckets) Init(kDefaultBuckets);
        Node** link = &fBuckets[BucketOf(key)];
        for (; *link; link = &(*link)->next)
            if ((*link)->key == key) return (*link)->value;
        *link = new Node{key, Value(), nullptr};
        ++fCount;
        return (*link)->value;
    }

    Iterator Find(const Key& key) const {
        if (!fBuckets) return end();
        int32_t b = BucketOf(key);
        for (Node* n = fBuckets[b]; n; n = n->next)
            if (n->key == key) return Iterator(b, n, this);
        return end();
    }

    bool Contains(const Key& key) const { return Find(key) != end(); }

    // Takes one key out of its chain (the others keep their order). The
    // data tables' id index and the merge's key sets need it; the engine's
    // other maps never remove single keys. False when the key is absent.
    bool Remove(const Key& key) {
        if (!fBuckets) return false;
        for (Node** link = &fBuckets[BucketOf(key)]; *link; link = &(*link)->next) {
            if (!((*link)->key == key)) continue;
            Node* gone = *link;
            *link = gone->next;
            delete gone;
            --fCount;
            return true;
        }
        return false;
    }

    // Calls f(key, value&) for every entry in iteration order.
    template <class F> void ForEach(F&& f) {
        for (int32_t i = 0; i < fBucketCount; ++i)
            for (Node* n = fBuckets[i]; n; n = n->next) f(n->key, n->value);
    }

    // Frees every node; the map stays usable with the same buckets.
    void Clear() {
        for (int32_t i = 0; i < fBucketCount; ++i) {
            for (Node* n = fBuckets[i]; n;) {
                Node* next = n->next;
                delete n;
                n = next;
            }
            fBuckets[i] = nullptr;
        }
        fCount = 0;
    }

    // The same emptying under the name the GUI toolkit uses.
    void RemoveAll() { Clear(); }

    // Frees every node and the buckets; the map needs Init again.
    void Destroy() {
        if (!fBuckets) return;
        Clear();
        delete[] fBuckets;
        fBuckets = nullptr;
        fBucketCount = 0;
    }

    uint64_t Count() const { return fCount; }
    int32_t BucketCount() const { return fBucketCount; }
    int32_t BucketOf(const Key& key) const {
        return static_cast<int32_t>(Hash::Bucket(key, static_cast<uint32_t>(fBucketCount)));
    }

    Iterator begin() const {
        Iterator it(-1, nullptr, this);
        return ++it;
    }
    Iterator end() const { return Iterator(fBucketCount, nullptr, this); }

    static constexpr int kDefaultBuckets = 128;

private:
    void Swap(TChainedHashMap& o) noexcept {
        std::swap(fBuckets, o.fBuckets);
        std::swap(fCount, o.fCount);
        std::swap(fBucketCount, o.fBucketCount);
    }

    Node** fBuckets = nullptr;
    uint64_t fCount = 0;
    int32_t fBucketCount = 0;
};

struct TIntKeyHash {
    static uint64_t Bucket(uint32_t key, uint32_t bucketCount) { return key % bucketCount; }
};

// Hash of the key's bytes up to its first NUL, each byte taken as signed
// (0x80..0xFF count as -128..-1): the one-at-a-time steps in 64-bit
// arithmetic, so it differs from the 32-bit StringKeyHash of WString.h.
// Iteration orders depend on it: do not change it.
uint64_t StringHashMapHash(const std::string& key);

struct TStringKeyHash {
    static uint64_t Bucket(const std::string& key, uint32_t bucketCount) {
        return StringHashMapHash(key) % bucketCount;
    }
};

using TIntHashMap = TChainedHashMap<uint32_t, int32_t, TIntKeyHash>;
using TStringHashMap = TChainedHashMap<std::string, int32_t, TStringKeyHash>;

// The name-table operations of the data model, usable on any string map:
// lookup without insertion of a zero-terminated key (false when absent, out
// untouched), and insert-or-assign returning the value.
bool LookupXMLName(const TStringHashMap& map, const char* key, int32_t& value);
int32_t InsertXMLName(TStringHashMap& map, const std::string& key, int32_t value);
