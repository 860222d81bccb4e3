// Parts executed per second by the action-part executor for a 1,000-part
// action of value and condition commands, against the same arithmetic in a
// plain C++ loop. BM_ActionExecutor reports the ratio of the two as
// "overhead" (executor time per part / plain time per part), so the cost of
// one dispatched part is known.
#include <benchmark/benchmark.h>

#include <time.h>

#include "base/Log.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/CountedString.h"
#include "game/actions/ActionCommand.h"
#include "game/actions/RunningActions.h"

namespace {

constexpr int kBlocks = 200;  // five parts each: 1,000 parts
constexpr int kPartsPerBlock = 5;

// The arithmetic of one run, written out: per block add 3, if the value is
// at least 0 multiply it by 1, toggle the condition (the if's end is a part
// of its own in the action).
void PlainLoop(int32_t& value, bool& condition) {
    for (int i = 0; i < kBlocks; ++i) {
        value += 3;
        benchmark::DoNotOptimize(value);
        if (value >= 0) value *= 1;
        condition = !condition;
        benchmark::DoNotOptimize(condition);
    }
}

struct TBenchGame {
    TQuillmoranGame game;
    TActionRunner runner;
    TQulObjRef value;
    TQulObjRef condition;
    TGAction* run = nullptr;

    TBenchGame() {
        SetLogLevel(-1);
        TQulObjRef root = game.GetGameObject();
        TQulObjRef scene = Create(eScenes, root, NameId::GameSceneLinks);
        value = Create(eValues, scene, NameId::SceneValues);
        condition = Create(eConditions, scene, NameId::SceneConditions);
        condition.SetBool(NameId::ConditionIsVariable, true);
        TQulObjRef action = Create(eActions, root, NameId::GameActions);
        for (int i = 0; i < kBlocks; ++i) {
            Part(action, SetValue, 1, 3, value);
            Part(action, IfValue, 4, 0, value);
            Part(action, SetValue, 3, 1, value);
            Part(action, Endif, 0, 0, TQulObjRef());
            Part(action, SetCondition, 2, 0, condition);
        }
        run = runner.StartAction(action);
    }
    TQulObjRef Create(int32_t table, const TQulObjRef& parent, int32_t field) {
        TQulObjRef object;
        game.CreateObject(object, table, parent, field, false);
        object.SetName(TCountedString("x"));
        return object;
    }
    void Part(const TQulObjRef& action, int32_t command, int32_t i, int32_t alt, const TQulObjRef& link) {
        TQulObjRef part = Create(eActionParts, action, NameId::ActionActionParts);
        part.SetInt(NameId::ActionPartCommand, command);
        part.SetInt(NameId::ActionPartInt, i);
        part.SetInt(NameId::ActionPartAltInt, alt);
        if (!link.IsEmpty()) part.SetLink(NameId::ActionPartLink, link, false);
    }
    // One whole run of the action from its first part.
    void RunOnce() {
        run->finished = false;
        run->active.SetInt(NameId::ActionActionPartIndex, -1);
        runner.ActionHook(*run, 0, false, nullptr);
    }
};

// CPU time of this thread: other work on the machine does not count.
double ThreadNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

double PlainNanosecondsPerPart() {
    int32_t value = 0;
    bool condition = false;
    constexpr int kRounds = 20000;
    const double start = ThreadNanoseconds();
    for (int i = 0; i < kRounds; ++i) PlainLoop(value, condition);
    return (ThreadNanoseconds() - start) / (double(kRounds) * kBlocks * kPartsPerBlock);
}

void BM_ActionExecutor(benchmark::State& state) {
    TBenchGame bench;
    const double start = ThreadNanoseconds();
    int64_t runs = 0;
    for (auto _ : state) {
        bench.RunOnce();
        ++runs;
    }
    const double perPart = (ThreadNanoseconds() - start) / (double(runs) * kBlocks * kPartsPerBlock);
    state.SetItemsProcessed(runs * kBlocks * kPartsPerBlock);
    state.counters["ns_per_part"] = perPart;
    state.counters["overhead"] = perPart / PlainNanosecondsPerPart();
}
BENCHMARK(BM_ActionExecutor);

void BM_PlainLoop(benchmark::State& state) {
    int32_t value = 0;
    bool condition = false;
    for (auto _ : state) PlainLoop(value, condition);
    state.SetItemsProcessed(state.iterations() * kBlocks * kPartsPerBlock);
}
BENCHMARK(BM_PlainLoop);

}  // namespace
