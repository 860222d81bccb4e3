#include "game/control/EngineEventQueue.h"

#include <algorithm>

#include "base/Log.h"

bool TEngineEventQueue::Queue(const std::wstring& name, const std::wstring& arguments) {
    bool reportOverflow = false;
    {
        TMutexLocker lock(fLock);
        if (fEvents.size() < kMaxQueued) {
            fEvents.push_back({name, arguments});
            // Report again only once the flood has clearly eased, not at every
            // tick that makes a little room.
            if (fEvents.size() < kMaxQueued / 2) fOverflowReported = false;
            return true;
        }
        reportOverflow = !fOverflowReported;
        fOverflowReported = true;
    }
    // Logged outside the queue lock: the log takes its own locks and may be
    // called from the thread that is flooding us.
    if (reportOverflow && LogLevel > 0) {
        LogMessage(1, L"TEngineEventQueue::Queue: more than %d engine events wait; '%s' and later ones are dropped",
                   static_cast<int32_t>(kMaxQueued), name.c_str());
    }
    return false;
}

std::vector<TEngineEvent> TEngineEventQueue::Take(size_t maxCount) {
    TMutexLocker lock(fLock);
    size_t count = std::min(maxCount, fEvents.size());
    std::vector<TEngineEvent> taken;
    taken.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        taken.push_back(std::move(fEvents.front()));
        fEvents.pop_front();
    }
    return taken;
}

size_t TEngineEventQueue::Size() {
    TMutexLocker lock(fLock);
    return fEvents.size();
}

void TEngineEventQueue::Clear() {
    TMutexLocker lock(fLock);
    fEvents.clear();
}
