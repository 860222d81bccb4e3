#pragma once
#include <cstdint>

// Where the frame pump gets its time and how it waits. The player uses SDL's
// millisecond clock; tests drive a clock of their own.
class TFrameClock {
public:
    virtual ~TFrameClock() = default;
    // Milliseconds on a clock that only moves forward (it may wrap).
    virtual uint32_t Now() = 0;
    virtual void Sleep(int32_t ms) = 0;
    // Blocks until an event waits in SDL's queue, leaving it there.
    virtual void WaitForEvent() = 0;
};

class TSystemFrameClock : public TFrameClock {
public:
    uint32_t Now() override;
    void Sleep(int32_t ms) override;
    void WaitForEvent() override;
};
