// The id index as a table grows: 10,000, 100,000 and 1,000,000 objects are
// appended the way the loaders do (ascending ids, AppendNewObject then
// RaiseNextId) and each is then found again by id. Reported in CPU time per
// object; the anchor is the 10,000-object run of the same iteration, so the
// counter growth_1M_over_10k is the per-object time at 1,000,000 objects over the
// per-object time at 10,000 (1.0 is linear growth).
#include <benchmark/benchmark.h>

#include <time.h>

#include "../../tests/data/ProjectTestSupport.h"
#include "base/Log.h"

using namespace projtest;

namespace {

// CPU time of the process (every thread) in nanoseconds: the machine these
// run on is shared, and wall time there counts the time other processes
// held the core, which says nothing about how the work grows. Memory stalls
// and page faults are CPU time and still count.
double CpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

double FillAndFind(TProjectTestSet& ds, int32_t count) {
    TTable* table = ds.Table(kParts);
    double start = CpuNanoseconds();
    for (int32_t id = 0; id < count; ++id) {
        if (!table->AppendNewObject(id)) return -1;
        table->RaiseNextId(id);
    }
    int64_t found = 0;
    for (int32_t id = 0; id < count; ++id) found += table->FindObjectById(TLinkKey(id, kParts)) != nullptr;
    double stop = CpuNanoseconds();
    if (found != count) return -1;
    return (stop - start) / count;
}

void BM_TableGrowthPerObject(benchmark::State& state) {
    SetLogLevel(0);
    RegisterRootName();
    const int32_t sizes[] = {10000, 100000, 1000000};
    double sums[3] = {0, 0, 0};
    TProjectTestSet ds;
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            state.PauseTiming();
            ds.ClearAll();
            state.ResumeTiming();
            double perObject = FillAndFind(ds, sizes[i]);
            if (perObject < 0) {
                state.SkipWithError("an object was refused or not found");
                return;
            }
            sums[i] += perObject;
        }
    }
    double n = static_cast<double>(state.iterations());
    state.counters["ns_per_object_10k"] = sums[0] / n;
    state.counters["ns_per_object_100k"] = sums[1] / n;
    state.counters["ns_per_object_1M"] = sums[2] / n;
    state.counters["growth_1M_over_10k"] = sums[2] / sums[0];
    state.counters["growth_100k_over_10k"] = sums[1] / sums[0];
}
BENCHMARK(BM_TableGrowthPerObject)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
