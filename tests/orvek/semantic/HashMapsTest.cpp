// The front end's hash tables, the token stream start and the emit queue.
#include <gtest/gtest.h>

#include <antlr4-runtime.h>

#include "orvek/semantic/FrontEndSupport.h"
#include "orvek/semantic/HashMaps.h"
#include "orvek/semantic/Nodes.h"

namespace {

// Each test builds its own small table, stream or queue and compares what reads back with
// hand-worked values. The two tables are checked for what happens when keys share a bucket and
// when a key is missing or repeated. The stream and queue tests cover where reading starts and
// which entries are filed once. Nothing is shared between tests, so they can run in any order.
TEST(THashMapTest, CollidingKeysKeepInsertionOrder) {
    THashMap<int16_t, int> map;
    map.GetOrInsert(5) = 1;
    // With 128 buckets, 133 % 128 = 5, so this key chains behind key 5. Iteration goes bucket by
    // bucket, giving 1 and 2 from bucket 5 and then 3 from bucket 127.
    map.GetOrInsert(5 + 128) = 2;
    map.GetOrInsert(-1) = 3;  // sign-extended: bucket 0xFFFFFFFF % 128 = 127
    EXPECT_EQ(map.Lookup(5), 1);
    EXPECT_EQ(map.Lookup(133), 2);
    std::vector<int> order;
    for (auto it = map.begin(); it != map.end(); ++it) order.push_back(it.GetValue());
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(map.BucketOf(-1), 127);
}

TEST(THashMapTest, EmptyTableAndInsertionWithoutWrite) {
    THashMap<int16_t, int> map;
    EXPECT_TRUE(map.begin() == map.end());
    (void)map.GetOrInsert(9);
    EXPECT_EQ(map.Count(), 1u);
    // A fresh entry and a missing key both read back as 0, so only Count tells them apart.
    EXPECT_EQ(map.Lookup(9), 0);
    EXPECT_EQ(map.Lookup(10), 0);
    EXPECT_EQ(map.Count(), 1u) << "Lookup does not insert";
}

TEST(TPoolHashMapTest, GrowsThroughTheBucketSeries) {
    TPoolHashMap<int> map(31);
    for (int k = 0; k < 31; ++k) map.Insert(k, k);
    EXPECT_EQ(map.BucketCount(), 31u) << "31 keys fill the buckets in place";
    // The 32nd key no longer fits 31 buckets and triggers the first growth.
    map.Insert(31, 31);
    EXPECT_EQ(map.BucketCount(), 67u);
    std::vector<uint32_t> counts;
    for (int k = 32; k < 3000; ++k) {
        // Keys start at 32 * 7 = 224, so none repeats 0 to 31. The table ends with 3000 entries,
        // past 2237 and below 4481, the last size expected.
        map.Insert(k * 7, k);
        if (counts.empty() || counts.back() != map.BucketCount()) counts.push_back(map.BucketCount());
    }
    EXPECT_EQ(counts, (std::vector<uint32_t>{67, 137, 277, 557, 1117, 2237, 4481}));
    for (int k = 0; k < 31; ++k) ASSERT_NE(map.Find(k), nullptr);
    EXPECT_EQ(*map.Find(31), 31);
    EXPECT_EQ(*map.Find(40 * 7), 40);
}

TEST(TPoolHashMapTest, SameKeyReplacesAndClearEmpties) {
    TPoolHashMap<std::string> map(31);
    map.Insert(3, "a");
    // 34 % 31 = 3, so replacing key 3 must not disturb this neighbour.
    map.Insert(34, "b");
    map.Insert(3, "c");
    EXPECT_EQ(*map.Find(3), "c");
    EXPECT_EQ(*map.Find(34), "b");
    EXPECT_EQ(map.Count(), 2u);
    map.Clear();
    EXPECT_EQ(map.Find(3), nullptr);
    map.Insert(34, "d");
    EXPECT_EQ(*map.Find(34), "d");
}

TEST(TTokenStreamTest, StartsOnTheFirstVisibleToken) {
    antlr4::CommonToken hidden(1, "x"), visible(2, "y");
    hidden.setChannel(1);
    std::vector<antlr4::Token*> tokens{&hidden, &hidden, &visible};
    EXPECT_EQ(TTokenStream(&tokens, nullptr).index, 2u);
    std::vector<antlr4::Token*> onlyHidden{&hidden};
    // With no visible token the index ends at the size of the list, one past the last token.
    EXPECT_EQ(TTokenStream(&onlyHidden, nullptr).index, 1u);
}

TEST(EmitQueueTest, ClassesOnceAndConstructorsBringTheirClass) {
    EmitQueue queue;
    ClassDef cls;
    queue.AddUsedClass(&cls);
    queue.AddUsedClass(&cls);
    queue.AddUsedClass(nullptr);
    EXPECT_EQ(queue.usedClasses.size(), 1u);
    ClassDef other;
    FunctionDef ctor(&other, 0);
    // Queueing a constructor files its owner under usedClasses and leaves usedFunctions alone.
    queue.AddUsedFunction(&ctor);
    EXPECT_EQ(queue.usedClasses.size(), 2u);
    EXPECT_TRUE(queue.usedFunctions.empty());
    FunctionDef plain{SourceRange()};
    queue.AddUsedFunction(&plain);
    queue.AddUsedFunction(&plain);
    EXPECT_EQ(queue.usedFunctions.size(), 1u);
}

TEST(StringRoutinesTest, AssignCloneAndCleanUp) {
    OrvekString a{}, b{};
    OrvekStringSet(&a, "hello", 5);
    StringAssign(&b, &a);
    EXPECT_STREQ(b.text, "hello");
    EXPECT_NE(b.text, a.text);
    // Assigning a string to itself must not release the text before it has been copied.
    StringAssign(&b, &b);
    EXPECT_STREQ(b.text, "hello");
    OrvekString c;
    EXPECT_EQ(StringClone(&c, &a), &c);
    EXPECT_STREQ(c.text, "hello");
    OrvekStringCleanUp(&a);
    EXPECT_EQ(a.text, nullptr);
    EXPECT_EQ(a.length, 0u);
    OrvekStringCleanUp(&b);
    OrvekStringCleanUp(&c);
}

}  // namespace
