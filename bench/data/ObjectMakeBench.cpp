// Making and emptying 100,000 objects of a table with a field of every type,
// the way a load makes them (on a loading thread's cache of the pool, then
// placed in the table) and a data set empties them (ClearAll). The anchor is
// what a person would write for objects of that size that start at known
// values: malloc of the same bytes and a memcpy from a template, and free.
// Its heap stays warm as the pool does (a block kept above the others keeps
// malloc from handing the freed memory back to the system, to be faulted in
// again at the next round). make_vs_anchor and clear_vs_anchor are ours over
// the anchor's two halves.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "../../tests/data/ProjectTestSupport.h"
#include "base/Log.h"
#include "data/model/ObjectPool.h"
#include "../BenchClocks.h"

using namespace projtest;
using benchclocks::TSpans;

namespace {

constexpr int32_t kObjects = 100000;

void BM_MakeAndClearObjects(benchmark::State& state) {
    SetLogLevel(0);
    RegisterRootName();
    TProjectTestSet ds;
    TTable* table = ds.Table(kThings);
    TTypeGroup* group = table->GetTypeGroup();
    const size_t bytes = TQuillmoranObject::HeaderSize() + size_t(group->GetInlineStorageSize());
    std::vector<uint8_t> pattern(bytes, 0x5A);
    std::vector<void*> plain(kObjects);
    std::vector<TQuillmoranObject*> made(kObjects);
    TSpans make, clear, anchorMake, anchorFree;
    void* fence = nullptr;
    for (auto _ : state) {
        make.Time([&] {
            TObjectPool::TCache cache(ds.GetObjectPool());
            TQuillmoranObject* previous = nullptr;
            for (int32_t id = 0; id < kObjects; ++id) {
                TQuillmoranObject* object = TQuillmoranObject::CreateDetached(id, id, kThings, &ds, group, 0, &cache);
                TQuillmoranObject::ChainDetached(object, previous);
                made[size_t(id)] = previous = object;
            }
            TQuillmoranObject::AttachChain(made.back(), made.front());
        });
        state.PauseTiming();
        table->ReserveObjects(kObjects);
        for (int32_t id = 0; id < kObjects; ++id) table->AppendLoadedObject(made[size_t(id)], id);
        state.ResumeTiming();
        clear.Time([&] { ds.ClearAll(); });

        anchorMake.Time([&] {
            for (int32_t i = 0; i < kObjects; ++i) {
                void* block = std::malloc(bytes);
                std::memcpy(block, pattern.data(), bytes);
                plain[size_t(i)] = block;
            }
            benchmark::DoNotOptimize(plain.data());
            benchmark::ClobberMemory();
        });
        if (!fence) fence = std::malloc(bytes);
        anchorFree.Time([&] {
            for (void* block : plain) std::free(block);
            benchmark::ClobberMemory();
        });
    }
    std::free(fence);
    benchclocks::PublishRatio(state, "make_vs_anchor", "make", make, "anchor_make", anchorMake);
    benchclocks::PublishRatio(state, "clear_vs_anchor", "clear", clear, "anchor_free", anchorFree);
    state.counters["object_bytes"] = double(bytes);
}
BENCHMARK(BM_MakeAndClearObjects)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
