#include "base/Random.h"

#include <gtest/gtest.h>

// The first values for seed 1 are the classic LCG sequence games were tuned
// against; a change here would alter every game's random behaviour.
TEST(Random, SequenceForSeedOne) {
    TRandom r(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int v : expected) EXPECT_EQ(r.Next(), v);
}

TEST(Random, ReseedRestartsSequence) {
    EngineSrand(1234);
    int a = EngineRand(), b = EngineRand();
    EngineSrand(1234);
    EXPECT_EQ(EngineRand(), a);
    EXPECT_EQ(EngineRand(), b);
    for (int i = 0; i < 1000; ++i) {
        int v = EngineRand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
    }
}
