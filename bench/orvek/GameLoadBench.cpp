// Start-up compile of a game: the built-in registration over the game's data
// set (the engine's classes, every built-in class generated, the library
// units loaded), then the game's Orvek code compiled in one batch: a
// generated source of 5,000 lines, a hundred behaviour classes with fields,
// loops, arrays, lists, texts and engine properties.
//
// Figures per iteration: registration_ms, game_ms and total_ms (wall, with
// _cpu_ms beside each: the process's CPU time, every thread), and
// first_total_ms for the process's first load, before anything is warm. The game's
// functions are then compiled again by the anchor, asmjit's compiler alone:
// for each machine function our generator made from the game, one function
// of as many instructions (the ALU and branch mix of the generator's own
// benchmark) written straight into asmjit's compiler and added to a JIT
// runtime: the least any generator on asmjit's compiler must do for that
// much code. per_function_us and anchor_per_function_us compare the two per
// function, ratio_vs_asmjit the whole (ours: the game's part only).
//
// BM_GameLoadCompileVaried compiles the varied source of
// VariedGameSource.cpp in place of the hundred near-identical classes:
// behaviours with string switches and interpolation, generic classes and
// methods, closures, generators, lists and maps with sequence extensions,
// structs behind interfaces, all of different shapes.
//
// The goal is a whole start-up compile under 0.5 s of CPU on two cores: run
// it as
//   taskset -c 0,1 build/bench/bench_orvek --benchmark_filter=GameLoad
#include <benchmark/benchmark.h>

#include <asmjit/x86.h>

#include <memory>
#include <string>
#include <vector>

#include "../BenchClocks.h"
#include "VariedGameSource.h"
#include "data/model/Quillmoran.h"
#include "orvek/codegen/CodeGen.h"
#include "orvek/runtime/ClassGeneration.h"
#include "orvek/runtime/CompileDriver.h"
#include "orvek/runtime/EngineObjects.h"
#include "orvek/runtime/GameScripts.h"
#include "orvek/runtime/PreludeUnits.h"
#include "orvek/runtime/Registration.h"

std::unique_ptr<TQuillmoran> NewBenchGame(const std::string& orvekSource);

namespace {

constexpr int kSourceLines = 5000;

// One behaviour class of the game source (about fifty lines).
std::string GameClass(int i) {
    const std::string n = std::to_string(i);
    std::string c;
    c += "class Mover" + n + " : ObjectBehaviour {\n";
    c += "    float time;\n    float speed;\n    int steps;\n    int[] history;\n    List<int> seen;\n";
    c += "    string label;\n";
    c += "    Mover" + n + "(Object o, int id) : ObjectBehaviour(o, id) {\n";
    c += "        speed = " + std::to_string(i % 7 + 1) + ";\n";
    c += "        history = new int[](8);\n";
    c += "        seen = new List<int>();\n";
    c += "        label = \"mover " + n + "\";\n";
    c += "    }\n";
    c += "    override void Update(float delta) {\n";
    c += "        time = time + delta * speed;\n";
    c += "        steps = steps + 1;\n";
    c += "        point at = obj.Offset;\n";
    c += "        int x = at.x + Wave(steps);\n";
    c += "        obj.Offset = new point(x, at.y);\n";
    c += "        history[steps % 8] = x;\n";
    c += "        if (steps % 10 == 0) { seen.Add(Sum()); }\n";
    c += "    }\n";
    c += "    int Wave(int n) {\n";
    c += "        int v = 0;\n";
    c += "        for (int k = 0; k < n % 7; k++) {\n";
    c += "            if (k % 2 == 0) { v = v + k * 3; } else { v = v - k; }\n";
    c += "        }\n";
    c += "        return v;\n";
    c += "    }\n";
    c += "    int Sum() {\n";
    c += "        int s = 0;\n";
    c += "        for (int k = 0; k < history.Len; k++) { s += history[k]; }\n";
    c += "        return s;\n";
    c += "    }\n";
    c += "    int Largest() {\n";
    c += "        int best = 0;\n";
    c += "        for (int k = 0; k < seen.Len; k++) {\n";
    c += "            if (seen[k] > best) { best = seen[k]; }\n";
    c += "        }\n";
    c += "        return best;\n";
    c += "    }\n";
    c += "    string Describe() {\n";
    c += "        string text = label + \": \";\n";
    c += "        text = text + steps.ToString() + \" steps, \";\n";
    c += "        text = text + Sum().ToString() + \" in all\";\n";
    c += "        return text;\n";
    c += "    }\n";
    c += "    static int Score(int a, int b) {\n";
    c += "        int r = a;\n";
    c += "        while (r < b) { r = r * 2 + " + n + "; }\n";
    c += "        if (r > 1000) { r = r % 1000; }\n";
    c += "        return r;\n";
    c += "    }\n";
    c += "}\n";
    return c;
}

struct TGameSource {
    std::string text;
    int classes = 0;
    // The machine functions the source makes at the least.
    size_t functions = 0;
};

const TGameSource& GameSource() {
    static const TGameSource source = [] {
        TGameSource made;
        int lines = 0;
        for (; lines < kSourceLines; ++made.classes) {
            const std::string c = GameClass(made.classes);
            for (char ch : c) lines += ch == '\n';
            made.text += c;
        }
        // Seven methods a class, its constructor and destructor.
        made.functions = size_t(made.classes) * 7;
        return made;
    }();
    return source;
}

// Functions of the generator's instruction count: f(a, b) over eight
// registers, the mix of add, sub, xor, imul, shift and compare-and-branch.
void* AnchorFunction(asmjit::JitRuntime& runtime, size_t instructions) {
    using namespace asmjit;
    CodeHolder code;
    code.init(runtime.environment());
    x86::Compiler cc(&code);
    FuncNode* node = cc.addFunc(FuncSignatureT<int64_t, int64_t, int64_t>(CallConvId::kHost));
    x86::Gp a = cc.newGpq(), b = cc.newGpq();
    node->setArg(0, a);
    node->setArg(1, b);
    x86::Gp r[8];
    for (int k = 0; k < 8; ++k) {
        r[k] = cc.newGpq();
        cc.mov(r[k], (k & 1) ? b : a);
    }
    for (size_t i = 0; i < instructions; ++i) {
        const x86::Gp d = r[i & 7], s = r[(i + 3) & 7];
        switch (i % 6) {
        case 0: cc.add(d, s); break;
        case 1: cc.sub(d, int32_t(i & 0xFF)); break;
        case 2: cc.xor_(d, s); break;
        case 3: cc.imul(d, d, 3); break;
        case 4: cc.shr(d, 1); break;
        default: {
            Label skip = cc.newLabel();
            cc.cmp(d, s);
            cc.jl(skip);
            cc.add(r[0], 1);
            cc.bind(skip);
            break;
        }
        }
    }
    for (int k = 1; k < 8; ++k) cc.add(r[0], r[k]);
    cc.ret(r[0]);
    cc.endFunc();
    cc.finalize();
    void* entry = nullptr;
    runtime.add(&entry, &code);
    return entry;
}

// The instruction counts of the functions generated in the modules from the
// one given on.
std::vector<size_t> GeneratedFunctions(size_t firstModule) {
    std::vector<size_t> counts;
    const auto& modules = orvekgen::MirContext().Modules();
    for (size_t m = firstModule; m < modules.size(); ++m)
        for (const auto& item : modules[m]->fItems)
            if (item->fKind == mir::TItemKind::Func && item->fFunc && item->fFunc->fEntry)
                counts.push_back(item->fFunc->fInsnCount);
    return counts;
}

const TGameSource& VariedSource() {
    static const TGameSource source = [] {
        const TVariedSource varied = VariedGameSource(kSourceLines);
        TGameSource made;
        made.text = varied.text;
        made.classes = varied.classes;
        // Every class has a constructor at the least.
        made.functions = size_t(varied.classes);
        return made;
    }();
    return source;
}

void GameLoadCompile(benchmark::State& state, const TGameSource& source) {
    orvekrt::InstallPreludeUnits();
    benchclocks::TSpans registration, game, total, anchor;
    size_t functions = 0, instructions = 0;
    int64_t check = 0;
    // The first load of the process, before anything is warm.
    double firstWall = -1, firstCpu = -1;
    for (auto _ : state) {
        std::unique_ptr<TQuillmoran> dataSet = NewBenchGame(source.text);
        const TQulObjRef root = dataSet->GetGameObject();
        size_t firstModule = 0;
        total.Time([&] {
            registration.Time([&] {
                orvekrt::RegisterBuiltinTypes(dataSet.get());
                orvekrt::InstallClassGenerator();
            });
            firstModule = orvekgen::MirContext().Modules().size() - 1;
            game.Time(
                [&] { orvekrt::CompileGameScripts(orvekrt::GameCodeObjects(root), orvekrt::GameOrvekSource(root)); });
        });
        if (firstWall < 0) firstWall = total.wall, firstCpu = total.cpu;
        const std::vector<size_t> counts = GeneratedFunctions(firstModule);
        if (counts.size() < source.functions) {
            state.SkipWithError("the game source did not compile");
            break;
        }
        functions += counts.size();
        asmjit::JitRuntime runtime;
        anchor.Time([&] {
            for (size_t count : counts) {
                instructions += count;
                check += reinterpret_cast<int64_t (*)(int64_t, int64_t)>(AnchorFunction(runtime, count))(3, 5);
            }
        });
        orvekrt::ShutdownGameScripts();
        orvekrt::ReleaseCachedWrappers(*dataSet);
        orvekrt::SetClassGenerator(nullptr);
        orvekrt::ShutdownBuiltinTypes();
    }
    benchmark::DoNotOptimize(check);
    benchclocks::Publish(state, "registration", registration);
    benchclocks::Publish(state, "total", total);
    benchclocks::PublishRatio(state, "ratio_vs_asmjit", "game", game, "anchor", anchor);
    const double perRound = state.iterations() > 0 ? double(functions) / double(state.iterations()) : 0;
    state.counters["functions"] = perRound;
    state.counters["instructions_per_function"] = functions ? double(instructions) / double(functions) : 0;
    if (functions) {
        state.counters["per_function_us"] = game.wall * 1e6 / double(functions);
        state.counters["per_function_cpu_us"] = game.cpu * 1e6 / double(functions);
        state.counters["anchor_per_function_us"] = anchor.wall * 1e6 / double(functions);
        state.counters["anchor_per_function_cpu_us"] = anchor.cpu * 1e6 / double(functions);
    }
    state.counters["first_total_ms"] = firstWall * 1e3;
    state.counters["first_total_cpu_ms"] = firstCpu * 1e3;
    state.counters["source_lines"] = kSourceLines;
    state.counters["classes"] = source.classes;
}

void BM_GameLoadCompile(benchmark::State& state) { GameLoadCompile(state, GameSource()); }
void BM_GameLoadCompileVaried(benchmark::State& state) { GameLoadCompile(state, VariedSource()); }
BENCHMARK(BM_GameLoadCompile)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GameLoadCompileVaried)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
