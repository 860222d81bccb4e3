/*
 * Turns clock and system readings into figures on request, with frame times and the CPU sample
 * kept in function-local statics. Frame times are pushed in by the drawing loop and merely read
 * back by the getters, whereas CPU load is pulled: a call measures against the sample an earlier
 * call stored. The memory figures keep no state between calls.
 */
#include "game/actions/RuntimeStatistics.h"

#include <thread>

#include "base/Thread.h"
#include "platform/SystemInfo.h"
#include "render/Renderer.h"

namespace {

constexpr int64_t kRendererVideoMemory = 18294400;
constexpr int32_t kAverageWindowMs = 500;

struct TFrameTimes {
    int32_t last = 0;
    float average = 0.0f;
    int32_t sum = 0;
    int32_t count = 0;
    std::unique_ptr<TStopWatch> watch;
};

TFrameTimes& Frames() {
    static TFrameTimes frames;
    return frames;
}

struct TCpuSample {
    bool started = false;
    int64_t cpuUs = 0;
    int64_t wallMs = 0;
    TStopWatch watch;
};

}  // namespace

void AddFrameTime(int32_t milliseconds) {
    TFrameTimes& f = Frames();
    f.last = milliseconds;
    f.sum += milliseconds;
    ++f.count;
    // With frames of 16 ms, 31 of them sum to 496 and leave the old average standing; the 32nd
    // makes 512, so the average becomes 512 / 32 = 16 and a new window starts. Before the first
    // window closes the average is 0.
    if (f.sum > kAverageWindowMs) {
        f.average = float(f.sum) / float(f.count);
        f.sum = 0;
        f.count = 0;
    }
}

void UpdateFrameTimeStatistics() {
    TFrameTimes& f = Frames();
    if (!f.watch) f.watch = std::make_unique<TStopWatch>();
    const int32_t elapsed = f.watch->ElapsedMs();
    f.watch->Restart();
    AddFrameTime(elapsed);
}

int32_t GetLastFrameTime() { return Frames().last; }
float GetAverageFrameTime() { return Frames().average; }

void ResetFrameTimeStatistics() { Frames() = TFrameTimes(); }

int32_t GetCpuLoad() {
    static TCpuSample sample;
    const int64_t cpu = GetProcessCpuMicroseconds();
    const int64_t wall = sample.watch.ElapsedMs();
    if (!sample.started) {
        sample.started = true;
        sample.cpuUs = cpu;
        sample.wallMs = wall;
        return 0;
    }
    const int64_t wallSpent = wall - sample.wallMs;
    // The stored sample is left alone here, so CPU time spent between two calls within one
    // millisecond is counted by a later call, and the division below never gets a zero time.
    if (wallSpent <= 0) return 0;
    const int64_t cpuSpent = cpu - sample.cpuUs;
    sample.cpuUs = cpu;
    sample.wallMs = wall;
    // hardware_concurrency may return 0 when the number is unknown; one core is assumed then.
    const int64_t cores = std::max<int64_t>(1, std::thread::hardware_concurrency());
    // Microseconds over milliseconds need a factor of 1000, and percent takes 100 of it back,
    // which leaves 10. For 2000000 us of CPU in 1000 ms on 4 cores: 2000000 / (10 * 1000 * 4) =
    // 50.
    return int32_t(std::min<int64_t>(100, cpuSpent / (10 * wallSpent * cores)));
}

int64_t EstimateVideoMemoryUsed(const std::vector<std::unique_ptr<TAtlasPage>>& pages) {
    int64_t total = 0;
    for (const auto& page : pages) {
        if (!page) continue;
        const float area = page->width * page->height;
        // A page whose area is 0 passes this test and adds its flat 256 bytes.
        if (page->usedArea == 0 && area != 0.0f) continue;
        total += int64_t(area * float(page->bytesPerTexel) + 256.0f);
    }
    return total + kRendererVideoMemory;
}

int64_t EstimateVideoMemoryUsed() {
    TRenderer* renderer = GetRenderer();
    if (!renderer) return kRendererVideoMemory;
    return EstimateVideoMemoryUsed(renderer->GetTextureAtlas());
}

int64_t GetProcessMemoryUsed() {
    const int64_t bytes = GetProcessPrivateBytes();
    return bytes < 0 ? 0 : bytes;
}
