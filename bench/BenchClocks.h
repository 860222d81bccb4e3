#pragma once
// Wall time and the CPU time of the whole process (every thread) side by
// side. Google Benchmark's own cpu_time, and the items_per_second taken from
// it, count the main thread only: for work spread over threads they show a
// fraction of what was done. On a shared machine the process's CPU time is
// the figure that says what the work costs; wall time says what a player
// waits when the cores are free.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#include <string>

namespace benchclocks {

inline double WallSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Every thread of the process, those that have ended included.
inline double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The part of the process's CPU time spent in the kernel (page faults,
// futex waits and wake-ups, file reads), every thread; microseconds fine.
inline double ProcessSystemSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_stime.tv_sec) + double(usage.ru_stime.tv_usec) * 1e-6;
}

// Page faults (minor and major) and context switches (a thread giving up
// its core to wait, or made to) of the process so far, every thread.
inline void ProcessFaultsAndSwitches(double& faults, double& switches) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    faults = double(usage.ru_minflt + usage.ru_majflt);
    switches = double(usage.ru_nvcsw + usage.ru_nivcsw);
}

// Both clocks summed over the spans timed, the kernel's part of the CPU
// time, and the page faults and context switches on the way.
struct TSpans {
    double wall = 0;
    double cpu = 0;
    double system = 0;
    double faults = 0;
    double switches = 0;

    // Times one call of work.
    template <typename Work> void Time(Work&& work) {
        double faults0 = 0, switches0 = 0, faults1 = 0, switches1 = 0;
        ProcessFaultsAndSwitches(faults0, switches0);
        const double wall0 = WallSeconds();
        const double cpu0 = ProcessCpuSeconds();
        const double system0 = ProcessSystemSeconds();
        work();
        system += ProcessSystemSeconds() - system0;
        cpu += ProcessCpuSeconds() - cpu0;
        wall += WallSeconds() - wall0;
        ProcessFaultsAndSwitches(faults1, switches1);
        faults += faults1 - faults0;
        switches += switches1 - switches0;
    }
};

// <name>_ms and <name>_cpu_ms: each clock's time per iteration, and
// <name>_sys_ms, the kernel's part of the CPU time.
inline void Publish(benchmark::State& state, const std::string& name, const TSpans& spans) {
    const double n = state.iterations() > 0 ? double(state.iterations()) : 1.0;
    state.counters[name + "_ms"] = spans.wall * 1e3 / n;
    state.counters[name + "_cpu_ms"] = spans.cpu * 1e3 / n;
    state.counters[name + "_sys_ms"] = spans.system * 1e3 / n;
}

// Both sides, and <ratio> (wall) and <ratio>_cpu: top over bottom.
inline void PublishRatio(benchmark::State& state, const std::string& ratio, const std::string& topName,
                         const TSpans& top, const std::string& bottomName, const TSpans& bottom) {
    Publish(state, topName, top);
    Publish(state, bottomName, bottom);
    state.counters[ratio] = bottom.wall > 0 ? top.wall / bottom.wall : 0.0;
    state.counters[ratio + "_cpu"] = bottom.cpu > 0 ? top.cpu / bottom.cpu : 0.0;
}

// items per second of the process's CPU time (every thread), in place of
// the main thread's items_per_second.
inline void PublishItems(benchmark::State& state, double items, const TSpans& spans) {
    state.counters["items_per_cpu_s"] = spans.cpu > 0 ? items / spans.cpu : 0.0;
    state.counters["items_per_wall_s"] = spans.wall > 0 ? items / spans.wall : 0.0;
}

}  // namespace benchclocks
