// Parts executed per second by the action-part executor for a 1,000-part
// action of value and condition commands, against the best plain code a
// person would write for the same job: a small interpreter over the same
// 1,000 parts held in a flat array (command, numbers, pointer to the value),
// a switch per part and precomputed jumps for the ifs. BM_ActionExecutor
// reports executor time per part over the plain interpreter's time per part
// as "overhead", so the cost of running parts from the game's data objects
// is known. (Writing the arithmetic out as a loop is no anchor: the compiler
// folds it to almost nothing.)
#include <benchmark/benchmark.h>

#include <vector>

#include "../BenchClocks.h"
#include "base/Log.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/CountedString.h"
#include "game/actions/ActionCommand.h"
#include "game/actions/RunningActions.h"

namespace {

constexpr int kBlocks = 200;  // five parts each: 1,000 parts
constexpr int kPartsPerBlock = 5;

// One part of the plain interpreter.
struct TPlainPart {
    int32_t command;
    int32_t i;
    int32_t alt;
    int32_t* value;
    bool* condition;
    size_t endif;  // an if's matching end
};

struct TPlainAction {
    std::vector<TPlainPart> parts;
    int32_t value = 0;
    bool condition = false;

    TPlainAction() {
        for (int b = 0; b < kBlocks; ++b) {
            const size_t at = parts.size();
            parts.push_back({SetValue, 1, 3, &value, nullptr, 0});
            parts.push_back({IfValue, 4, 0, &value, nullptr, at + 3});
            parts.push_back({SetValue, 3, 1, &value, nullptr, 0});
            parts.push_back({Endif, 0, 0, nullptr, nullptr, 0});
            parts.push_back({SetCondition, 2, 0, nullptr, &condition, 0});
        }
    }

    static bool Compare(int32_t op, int64_t value, int64_t operand) {
        switch (op) {
        case 0: return value == operand;
        case 1: return value != operand;
        case 2: return value < operand;
        case 3: return value > operand;
        case 4: return value >= operand;
        case 5: return value <= operand;
        default: return false;
        }
    }

    // One whole run from the first part.
    void Run() {
        // The parts are opaque to the compiler: it cannot fold the run.
        benchmark::DoNotOptimize(parts.data());
        const TPlainPart* p = parts.data();
        const size_t n = parts.size();
        for (size_t at = 0; at < n; ++at) {
            const TPlainPart& part = p[at];
            switch (part.command) {
            case SetValue: {
                const int64_t current = *part.value;
                int64_t result = current;
                switch (part.i) {
                case 0: result = part.alt; break;
                case 1: result = current + part.alt; break;
                case 2: result = current - part.alt; break;
                case 3: result = current * part.alt; break;
                case 4:
                    if (part.alt != 0) result = current / part.alt;
                    break;
                default: break;
                }
                *part.value = int32_t(uint32_t(uint64_t(result)));
                break;
            }
            case IfValue:
                if (!Compare(part.i, *part.value, part.alt)) at = part.endif;
                break;
            case SetCondition: *part.condition = part.i == 2 ? !*part.condition : part.i == 0; break;
            default: break;
            }
        }
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(condition);
        benchmark::ClobberMemory();
    }
};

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

double PlainSecondsPerPart() {
    TPlainAction plain;
    constexpr int kRounds = 20000;
    benchclocks::TSpans spans;
    spans.Time([&] {
        for (int i = 0; i < kRounds; ++i) plain.Run();
    });
    return spans.cpu / (double(kRounds) * kBlocks * kPartsPerBlock);
}

void BM_ActionExecutor(benchmark::State& state) {
    TBenchGame bench;
    benchclocks::TSpans spans;
    int64_t runs = 0;
    spans.Time([&] {
        for (auto _ : state) {
            bench.RunOnce();
            ++runs;
        }
    });
    const double perPart = spans.cpu / (double(runs) * kBlocks * kPartsPerBlock);
    state.SetItemsProcessed(runs * kBlocks * kPartsPerBlock);
    state.counters["ns_per_part"] = perPart * 1e9;
    state.counters["overhead"] = perPart / PlainSecondsPerPart();
}
BENCHMARK(BM_ActionExecutor);

void BM_PlainInterpreter(benchmark::State& state) {
    TPlainAction plain;
    for (auto _ : state) plain.Run();
    state.SetItemsProcessed(state.iterations() * kBlocks * kPartsPerBlock);
}
BENCHMARK(BM_PlainInterpreter);

}  // namespace
