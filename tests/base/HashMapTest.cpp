#include "base/HashMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(IntHashMap, SharedBucketKeepsInsertionOrderAndOneCellPerKey) {
    TIntHashMap map(128);
    map.Get(261) = 3;
    map.Get(5) = 1;
    map.Get(133) = 2;
    map.Get(7) = 4;
    map.Get(127) = 5;
    int32_t* cell = &map.Get(133);
    EXPECT_EQ(*cell, 2);
    EXPECT_EQ(&map.Get(133), cell);
    EXPECT_EQ(map.Count(), 5u);

    // Buckets from 0 upward, each chain in insertion order.
    std::vector<uint32_t> keys;
    std::vector<int32_t> buckets;
    for (auto it = map.begin(); it != map.end(); ++it) {
        keys.push_back(it.GetKey());
        buckets.push_back(it.BucketIndex());
    }
    EXPECT_EQ(keys, (std::vector<uint32_t>{261, 5, 133, 7, 127}));
    EXPECT_EQ(buckets, (std::vector<int32_t>{5, 5, 5, 7, 127}));

    auto found = map.Find(5);
    ASSERT_NE(found, map.end());
    EXPECT_EQ(found.BucketIndex(), 5);
    EXPECT_EQ(found.GetValue(), 1);
    ++found;
    EXPECT_EQ(found.GetKey(), 133u);
}

TEST(IntHashMap, GetCreatesFindDoesNotClearKeepsMapUsable) {
    TIntHashMap map;
    map.Init(4096);
    auto end = map.Find(0xFFFFFFFFu);
    EXPECT_EQ(end, map.end());
    EXPECT_EQ(end.BucketIndex(), 4096);
    EXPECT_EQ(map.Count(), 0u);

    EXPECT_EQ(map.Get(0xFFFFFFFFu), 0);  // 4294967295 % 4096 = 4095, the last bucket
    EXPECT_EQ(map.Count(), 1u);
    EXPECT_EQ(map.Find(0xFFFFFFFFu).BucketIndex(), 4095);
    auto last = map.Find(0xFFFFFFFFu);
    ++last;
    EXPECT_EQ(last, map.end());
    ++last;  // stepping past the end stays at the end
    EXPECT_EQ(last, map.end());

    map.Clear();
    EXPECT_EQ(map.Count(), 0u);
    EXPECT_EQ(map.begin(), map.end());
    map.Get(12) = 7;
    EXPECT_EQ(map.Find(12).GetValue(), 7);
    EXPECT_EQ(map.BucketCount(), 4096);

    map.Destroy();
    EXPECT_EQ(map.Find(12), map.end());
    map.Init(16);
    EXPECT_FALSE(map.Contains(12));
}

TEST(IntHashMap, UninitialisedMapGetsDefaultBuckets) {
    TIntHashMap map;
    EXPECT_EQ(map.begin(), map.end());
    map.Get(300) = 1;
    EXPECT_EQ(map.BucketCount(), 128);
    EXPECT_EQ(map.Find(300).BucketIndex(), 300 % 128);
}

TEST(IntHashMap, RemoveTakesOneKeyOutOfItsChain) {
    TIntHashMap map(128);
    map.Get(5) = 1;
    map.Get(133) = 2;
    map.Get(261) = 3;
    EXPECT_TRUE(map.Remove(133));
    EXPECT_FALSE(map.Remove(133));
    EXPECT_FALSE(map.Remove(6));
    EXPECT_EQ(map.Count(), 2u);
    std::vector<uint32_t> keys;
    map.ForEach([&](uint32_t key, int32_t& value) {
        keys.push_back(key);
        value += 10;
    });
    EXPECT_EQ(keys, (std::vector<uint32_t>{5, 261}));
    EXPECT_EQ(map.Find(261).GetValue(), 13);
    // The chain stays usable: a new key goes to its end.
    map.Get(389) = 4;
    EXPECT_TRUE(map.Remove(5));
    keys.clear();
    for (auto it = map.begin(); it != map.end(); ++it) keys.push_back(it.GetKey());
    EXPECT_EQ(keys, (std::vector<uint32_t>{261, 389}));
    TIntHashMap unset;
    EXPECT_FALSE(unset.Remove(1));
}

TEST(StringHashMap, BucketsOfSignedBytesIn64BitArithmetic) {
    struct Case {
        std::string key;
        int buckets;
        int32_t bucket;
    };
    const Case cases[] = {
        {"abc", 1024, 859},      {"abc", 128, 91},
        {"\xC3\xA9", 1024, 686},                                          // bytes count as -61 and -87
        {"", 1024, 0},           {std::string("abc\0zz", 6), 1024, 859},  // the hash stops at a NUL
    };
    for (const Case& c : cases) {
        TStringHashMap map(c.buckets);
        EXPECT_EQ(map.BucketOf(c.key), c.bucket) << c.key;
        map.Get(c.key) = 9;
        auto it = map.Find(c.key);
        ASSERT_NE(it, map.end());
        EXPECT_EQ(it.BucketIndex(), c.bucket);
    }
}

TEST(StringHashMap, KeysCompareByAllBytesAndOwnTheirCopy) {
    TStringHashMap map(1024);
    std::string key = "abc";
    map.Get(key) = 1;
    key[0] = 'x';  // the map keeps its own copy
    map.Get(std::string("abc\0zz", 6)) = 2;
    EXPECT_EQ(map.Count(), 2u);
    EXPECT_EQ(map.Find("abc").GetValue(), 1);
    EXPECT_EQ(map.Find(std::string("abc\0zz", 6)).GetValue(), 2);
    EXPECT_EQ(map.Find(std::string("abc\0", 4)), map.end());
    EXPECT_EQ(map.Find("xbc"), map.end());

    // Both share bucket 859, in insertion order.
    std::vector<int32_t> values;
    for (auto it = map.begin(); it != map.end(); ++it) values.push_back(it.GetValue());
    EXPECT_EQ(values, (std::vector<int32_t>{1, 2}));
}

}  // namespace
