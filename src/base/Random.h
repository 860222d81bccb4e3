#pragma once
#include <cstdint>

// The engine's own pseudo-random generator. Games rely on the sequence being
// the same on every platform, so the C library's rand() is never used.
class TRandom {
public:
    explicit TRandom(uint32_t seed = 1) : fState(seed) {}
    void Seed(uint32_t seed) { fState = seed; }
    // Next value in 0..32767.
    int Next() {
        fState = fState * 214013u + 2531011u;
        return static_cast<int>((fState >> 16) & 0x7FFF);
    }
    uint32_t State() const { return fState; }

private:
    uint32_t fState;
};

// The process-wide generator used by engine code (main thread).
TRandom& EngineRandom();
// Value in 0..32767 from the process-wide generator.
int EngineRand();
void EngineSrand(uint32_t seed);
