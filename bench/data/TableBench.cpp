// Looking an object up by key and reading one int field, the way links are
// resolved on every access, next to reading the same values from a plain
// vector indexed by id: the price of the data model's key lookup and typed
// field access. In a table whose ids run without gaps the id is the
// object's position; with gaps (every other id here) the lookup searches the
// table's packed id vector within the range the gaps allow.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/QuillmoranObject.h"
#include "data/model/Table.h"

namespace {

constexpr int32_t kObjectCount = 100000;
constexpr size_t kLookups = 4096;

struct Fixture {
    TQuillmoranGame game;
    std::vector<int32_t> plain;
    std::vector<TLinkKey> keys;

    explicit Fixture(int32_t idStep) {
        TTable* values = nullptr;
        game.GetTableByIndex(eValues, values);
        plain.resize(static_cast<size_t>(kObjectCount * idStep));
        for (int32_t i = 0; i < kObjectCount; ++i) {
            int32_t id = i * idStep;
            TQuillmoranObject* object = values->AppendNewObject(id);
            values->RaiseNextId(id);
            object->SetInt(NameId::ValueInt, id * 3, kSetSilentIfChanged);
            plain[static_cast<size_t>(id)] = id * 3;
        }
        std::mt19937 random(11);
        for (size_t i = 0; i < kLookups; ++i)
            keys.emplace_back(static_cast<int32_t>(random() % kObjectCount) * idStep, eValues);
    }
};

Fixture& Shared() {
    static Fixture fixture(1);
    return fixture;
}

Fixture& WithGaps() {
    static Fixture fixture(2);
    return fixture;
}

void BM_FindObjectGetIntWithGaps(benchmark::State& state) {
    Fixture& f = WithGaps();
    size_t i = 0;
    int64_t sum = 0;
    for (auto _ : state) {
        const TLinkKey& key = f.keys[i++ % kLookups];
        sum += f.game.FindObject(key)->GetInt(NameId::ValueInt);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindObjectGetIntWithGaps);

void BM_FindObjectGetInt(benchmark::State& state) {
    Fixture& f = Shared();
    size_t i = 0;
    int64_t sum = 0;
    for (auto _ : state) {
        const TLinkKey& key = f.keys[i++ % kLookups];
        sum += f.game.FindObject(key)->GetInt(NameId::ValueInt);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindObjectGetInt);

void BM_PlainVectorIndex(benchmark::State& state) {
    Fixture& f = Shared();
    size_t i = 0;
    int64_t sum = 0;
    for (auto _ : state) {
        const TLinkKey& key = f.keys[i++ % kLookups];
        sum += f.plain[static_cast<size_t>(key.id)];
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainVectorIndex);

}  // namespace
