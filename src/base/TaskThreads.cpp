#include "base/TaskThreads.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

// One thread: runs the task it was handed, then waits to be handed another.
struct TTaskThread {
    std::function<void()> task;
    TTaskGroup* group = nullptr;
    std::condition_variable handed;
    static void Run(TTaskThread* self);
};

namespace {

// How long a thread without work waits before it ends.
constexpr std::chrono::seconds kIdleWait(5);

// The threads waiting for a task. Never destroyed: threads may still wait on
// it while the process ends.
struct TWaiting {
    std::mutex lock;
    std::vector<TTaskThread*> idle;
};

TWaiting& Waiting() {
    static TWaiting* waiting = new TWaiting;
    return *waiting;
}

}  // namespace

void TTaskThread::Run(TTaskThread* self) {
    TWaiting& waiting = Waiting();
    for (;;) {
        self->task();
        TTaskGroup* group = self->group;
        std::unique_lock<std::mutex> lock(waiting.lock);
        self->task = nullptr;
        self->group = nullptr;
        waiting.idle.push_back(self);
        // Told done only once the thread is back in the list, so that a
        // group started again right away finds it.
        group->Done();
        if (!self->handed.wait_for(lock, kIdleWait, [self] { return self->group != nullptr; })) {
            for (size_t i = 0; i < waiting.idle.size(); ++i) {
                if (waiting.idle[i] == self) {
                    waiting.idle.erase(waiting.idle.begin() + std::ptrdiff_t(i));
                    break;
                }
            }
            lock.unlock();
            delete self;
            return;
        }
    }
}

size_t SpreadThreads() { return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8); }

bool TTaskGroup::Start(std::function<void()> task) {
    TWaiting& waiting = Waiting();
    fRunning.fetch_add(1, std::memory_order_relaxed);
    {
        std::lock_guard<std::mutex> lock(waiting.lock);
        if (!waiting.idle.empty()) {
            TTaskThread* thread = waiting.idle.back();
            waiting.idle.pop_back();
            thread->task = std::move(task);
            thread->group = this;
            thread->handed.notify_one();
            ++fStarted;
            return true;
        }
    }
    auto* thread = new TTaskThread;
    thread->task = std::move(task);
    thread->group = this;
    try {
        std::thread(TTaskThread::Run, thread).detach();
    } catch (const std::system_error&) {
        delete thread;
        Done();
        return false;
    }
    ++fStarted;
    return true;
}

void TTaskGroup::Done() {
    if (fRunning.fetch_sub(1, std::memory_order_acq_rel) == 1) fRunning.notify_all();
}

void TTaskGroup::Wait() {
    size_t running;
    while ((running = fRunning.load(std::memory_order_acquire)) != 0) fRunning.wait(running, std::memory_order_acquire);
    fStarted = 0;
}
