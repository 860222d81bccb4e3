#pragma once
#include <cstdint>

#include "base/HashMap.h"
#include "data/model/LinkKey.h"

// Maps keyed by object key, as the merge of data sets uses them: chained,
// 128 buckets, bucket = (id + table id) as unsigned 32-bit modulo the bucket
// count, so that "the first entry" of a set is reproducible.
struct TLinkKeyHash {
    static uint64_t Bucket(const TLinkKey& key, uint32_t bucketCount) {
        return (static_cast<uint32_t>(key.id) + static_cast<uint32_t>(key.tableId)) % bucketCount;
    }
};

using TLinkKeyMap = TChainedHashMap<TLinkKey, TLinkKey, TLinkKeyHash>;
using TLinkKeySet = TChainedHashMap<TLinkKey, uint8_t, TLinkKeyHash>;

constexpr int kLinkKeyMapBuckets = 128;
