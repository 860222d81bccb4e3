#pragma once
// The clock and the random numbers of the scene, action and text runtimes.
// Both can be replaced (tests inject their own); by default the clock is
// SDL's millisecond counter and the numbers come from the engine generator.
#include <cstdint>

class TFrameClock;

class TRandomSource {
public:
    virtual ~TRandomSource() = default;
    // A value in 0..32767.
    virtual int Next() = 0;
};

// Null restores the defaults. Not owned.
void SetRuntimeClock(TFrameClock* clock);
void SetRuntimeRandom(TRandomSource* random);

uint32_t RuntimeNow();
int RuntimeRandom();
