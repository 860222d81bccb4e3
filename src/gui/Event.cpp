/*
 * Keeps one process-wide queue of cloned events and delivers it by swapping the whole vector out,
 * so posts made during a delivery land in the emptied queue. One mutex guards the queue and
 * gDelivering, and it stays locked while the handlers run, so the same thread must be able to lock
 * it again. A dying handler has its waiting entries erased, but those in the running batch only
 * nulled, because that vector is being iterated.
 */
#include "gui/Event.h"

#include <memory>
#include <vector>

#include "base/Thread.h"

namespace {

struct QueuedCall {
    std::unique_ptr<Event> event;
    EventHandler* target = nullptr;
};

TMutex& QueueMutex() {
    static TMutex mutex;
    return mutex;
}

std::vector<QueuedCall>& Queue() {
    static std::vector<QueuedCall> queue;
    return queue;
}

// The entries being delivered now: a handler destroyed during the delivery
// must not be called afterwards, so its destructor also clears them here.
std::vector<QueuedCall>* gDelivering = nullptr;

}  // namespace

EventHandler::~EventHandler() {
    TMutexLocker lock(QueueMutex());
    std::vector<QueuedCall>& queue = Queue();
    std::erase_if(queue, [this](const QueuedCall& call) { return call.target == this; });
    if (gDelivering)
        for (QueuedCall& call : *gDelivering)
            if (call.target == this) call.target = nullptr;
}

void QueueGuiCall(EventHandler* handler, const Event& event) {
    TMutexLocker lock(QueueMutex());
    Queue().push_back({std::unique_ptr<Event>(event.Clone()), handler});
}

void RunQueuedGuiCalls() {
    TMutexLocker lock(QueueMutex());
    std::vector<QueuedCall> calls;
    calls.swap(Queue());
    // Restored also when a handler throws.
    struct Delivering {
        std::vector<QueuedCall>* outer;
        explicit Delivering(std::vector<QueuedCall>* now) : outer(gDelivering) { gDelivering = now; }
        ~Delivering() { gDelivering = outer; }
    } delivering(&calls);
    for (QueuedCall& call : calls) {
        // An earlier handler in this loop may have cleared the target, so it is tested just before
        // the call.
        if (call.target) call.target->DispatchEvent(*call.event);
    }
}

int32_t QueuedGuiCallCount() {
    TMutexLocker lock(QueueMutex());
    return int32_t(Queue().size());
}
