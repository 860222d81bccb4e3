/*
 * Shares one generator that starts at seed 1, giving 41 first.
 */
#include "base/Random.h"

TRandom& EngineRandom() {
    static TRandom generator;
    return generator;
}

int EngineRand() { return EngineRandom().Next(); }

void EngineSrand(uint32_t seed) { EngineRandom().Seed(seed); }
