#pragma once
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "base/Thread.h"

// An engine event: a name and an argument text ("AudioEvent" with "(3,17)").
struct TEngineEvent {
    std::wstring name;
    std::wstring arguments;
};

// Events queued by any thread (the audio thread, loaders, the text code) for
// the next game tick. Everything happens under the queue's own lock; handlers
// run outside it, so a handler may queue further events (they wait for the
// next tick).
class TEngineEventQueue {
public:
    // Held back beyond this many waiting events: a thread that floods the queue
    // while the main thread stalls must not take all memory.
    static constexpr size_t kMaxQueued = 65536;

    // False (and a logged warning once per overflow) when the queue is full.
    bool Queue(const std::wstring& name, const std::wstring& arguments);

    // Takes up to maxCount of the oldest events, in queueing order.
    std::vector<TEngineEvent> Take(size_t maxCount);

    size_t Size();
    void Clear();

private:
    TMutex fLock;
    std::deque<TEngineEvent> fEvents;
    bool fOverflowReported = false;
};
