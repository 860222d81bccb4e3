#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/HashMap.h"

namespace {

std::vector<std::string> KeysInOrder(const TStringHashMap& map) {
    std::vector<std::string> keys;
    for (auto it = map.begin(); it != map.end(); ++it) keys.push_back(it.GetKey());
    return keys;
}

// Lookup never inserts, insert-or-assign keeps a key's place in its chain,
// and a key with bytes above 0x7F put in through Get is found by the lookup.
TEST(NameTable, LookupAndInsertAgreeWithGet) {
    TStringHashMap map(32);
    int32_t value = -7;
    EXPECT_FALSE(LookupXMLName(map, "texel", value));
    EXPECT_EQ(value, -7);
    EXPECT_EQ(map.Count(), 0u);

    // Two keys sharing a bucket, found by trying names.
    std::string first = "k0", second;
    for (int i = 1; second.empty(); ++i) {
        std::string candidate = "k" + std::to_string(i);
        if (map.BucketOf(candidate) == map.BucketOf(first)) second = candidate;
    }
    EXPECT_EQ(InsertXMLName(map, first, 1), 1);
    EXPECT_EQ(InsertXMLName(map, second, 2), 2);
    EXPECT_EQ(InsertXMLName(map, first, 3), 3);  // assigned in place
    EXPECT_EQ(map.Count(), 2u);
    EXPECT_EQ(KeysInOrder(map), (std::vector<std::string>{first, second}));
    ASSERT_TRUE(LookupXMLName(map, first.c_str(), value));
    EXPECT_EQ(value, 3);

    const std::string high = "\xC3\xA9t\xE9";
    map.Get(high) = 42;
    ASSERT_TRUE(LookupXMLName(map, high.c_str(), value));
    EXPECT_EQ(value, 42);
    EXPECT_FALSE(LookupXMLName(map, nullptr, value));

    map.RemoveAll();
    EXPECT_EQ(map.Count(), 0u);
    EXPECT_EQ(map.BucketCount(), 32);
    EXPECT_FALSE(LookupXMLName(map, first.c_str(), value));
    EXPECT_EQ(map.Get("texel"), 0);
    EXPECT_EQ(map.Count(), 1u);
}

}  // namespace
