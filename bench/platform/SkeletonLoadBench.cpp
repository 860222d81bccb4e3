// Reading skeletons of many bones and slots: each bone names its parent and
// each slot its bone, so the time per bone stays flat as the skeleton grows
// (a lookup by name that scanned the bones made it grow with the count).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/skeleton/Skeleton.h"

namespace {

// A chain of bones, each the child of the one before, with one slot each.
std::string ChainSkeleton(int64_t bones) {
    std::string json = R"({"skeleton":{},"bones":[{"name":"b0"})";
    for (int64_t i = 1; i < bones; ++i)
        json += R"(,{"name":"b)" + std::to_string(i) + R"(","parent":"b)" + std::to_string(i - 1) + R"(","x":1})";
    json += R"(],"slots":[)";
    for (int64_t i = 0; i < bones; ++i)
        json += std::string(i ? "," : "") + R"({"name":"s)" + std::to_string(i) + R"(","bone":"b)" + std::to_string(i) +
                R"("})";
    return json + "]}";
}

void BM_ReadSkeletonPerBone(benchmark::State& state) {
    const std::string json = ChainSkeleton(state.range(0));
    for (auto _ : state) {
        qmskel::SkeletonJson reader(static_cast<qmskel::Atlas*>(nullptr));
        std::unique_ptr<qmskel::SkeletonData> data(reader.readSkeletonData(json.data(), json.size()));
        if (!data) state.SkipWithError(reader.getError().c_str());
        benchmark::DoNotOptimize(data.get());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadSkeletonPerBone)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
