#pragma once
// Records the largest single allocation made through operator new while a
// probe lives (this test binary replaces the global operator new).

#include <cstddef>

class AllocationProbe {
public:
    AllocationProbe();
    ~AllocationProbe();
    size_t Largest() const;
};
