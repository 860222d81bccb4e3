/*
 * Holds the current clock and random source behind two pointers that start at the built-in
 * defaults.
 */
#include "game/services/RuntimeServices.h"

#include "base/Random.h"
#include "game/control/FrameClock.h"

namespace {

class TEngineRandomSource : public TRandomSource {
public:
    int Next() override { return EngineRand(); }
};

// The setters turn null into these defaults, so the pointers below can be used without a check.
TSystemFrameClock gSystemClock;
TEngineRandomSource gEngineRandom;
TFrameClock* gClock = &gSystemClock;
TRandomSource* gRandom = &gEngineRandom;

}  // namespace

void SetRuntimeClock(TFrameClock* clock) { gClock = clock ? clock : &gSystemClock; }

void SetRuntimeRandom(TRandomSource* random) { gRandom = random ? random : &gEngineRandom; }

uint32_t RuntimeNow() { return gClock->Now(); }

int RuntimeRandom() { return gRandom->Next(); }
