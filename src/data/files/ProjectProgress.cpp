/*
 * Forwards progress reports to one process-wide callback, run on the caller's thread.
 */
#include "data/files/ProjectProgress.h"

#include <atomic>

namespace {
std::atomic<TProgressPoster> gPoster{nullptr};
}

TProgressPoster SetProgressPoster(TProgressPoster poster) { return gPoster.exchange(poster); }

void PostProjectProgress(TProgressTarget* target, const std::wstring& text, int32_t tableId, bool hasTableId) {
    if (!target) return;
    // A single load serves both test and call, so a concurrent swap to null cannot come between.
    if (TProgressPoster poster = gPoster.load()) poster(target, text, tableId, hasTableId);
}
