#pragma once
// Threads for short spells of work (a load spread over the machine) without
// the cost of making and ending a thread each time: a thread whose task is
// done waits a few seconds for the next one before it ends. Every task gets
// a thread of its own, as with std::thread, so tasks may wait for each
// other without starving.
#include <atomic>
#include <cstddef>
#include <functional>

// The threads worth spreading one piece of work over on this machine: its
// hardware threads, at least one and at most eight.
size_t SpreadThreads();

class TTaskGroup {
public:
    TTaskGroup() = default;
    ~TTaskGroup() { Wait(); }
    TTaskGroup(const TTaskGroup&) = delete;
    TTaskGroup& operator=(const TTaskGroup&) = delete;

    // Runs task on a waiting thread or a new one. False when no thread could
    // be had (the task does not run). The task must not throw.
    bool Start(std::function<void()> task);
    // Waits until every task started has returned.
    void Wait();
    // Tasks started since the last Wait.
    size_t GetStarted() const { return fStarted; }

private:
    friend struct TTaskThread;
    void Done();

    std::atomic<size_t> fRunning{0};
    size_t fStarted = 0;
};
