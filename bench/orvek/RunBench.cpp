// Speed of generated Orvek code against the same programs in C compiled by
// g++ at -O0 and -O2 in the same run (loaded as shared objects): fib(30),
// 10^7 virtual calls and 10^7 interface calls. The C anchors use a function
// pointer table, the plain code a person writes for a virtual call in C.
// Compile time is not included here.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "../BenchClocks.h"
#include "orvek/runtime/ClassGeneration.h"
#include "orvek/runtime/CompileDriver.h"
#include "orvek/runtime/Registration.h"
#include "orvek/semantic/Nodes.h"

namespace {

const char* kOrvek = R"(
interface IStep { int Step(int x); }
class Base { virtual int Next(int x) { return x + 1; } }
class Derived : Base, IStep {
    override int Next(int x) { return x + 2; }
    int Step(int x) { return x + 3; }
}
class Bench {
    static int Fib(int n) { if (n < 2) { return n; } return Fib(n - 1) + Fib(n - 2); }
    static int Virtual(int n) {
        Base b = new Derived();
        int s = 0;
        for (int i = 0; i < n; i++) { s = b.Next(s); }
        return s;
    }
    static int Interface(int n) {
        IStep b = new Derived();
        int s = 0;
        for (int i = 0; i < n; i++) { s = b.Step(s); }
        return s;
    }
}
)";

const char* kC = R"(
int Fib(int n) { return n < 2 ? n : Fib(n - 1) + Fib(n - 2); }
struct Obj; typedef int (*Method)(struct Obj*, int);
struct Obj { Method* table; };
static int Next(struct Obj* o, int x) { return x + 2; }
static Method table[] = { Next };
struct Obj* volatile theObject;
int Virtual(int n) {
    struct Obj o = { table }; theObject = &o;
    int s = 0;
    for (int i = 0; i < n; i++) s = theObject->table[0](theObject, s);
    return s;
}
)";

using TFn = int (*)(int);

struct TPrograms {
    TFn orvek[3] = {};
    TFn o0[2] = {};
    TFn o2[2] = {};
    CompileResult result;
    std::string source = kOrvek;
};

TFn LoadC(const std::string& level, const char* name) {
    static std::string dir;
    if (dir.empty()) {
        char pattern[] = "/tmp/orvekbenchXXXXXX";
        if (!mkdtemp(pattern)) return nullptr;
        dir = pattern;
        std::ofstream(dir + "/anchor.c") << kC;
    }
    const std::string so = dir + "/anchor" + level + ".so";
    if (access(so.c_str(), F_OK) != 0) {
        const std::string build = "gcc -x c -shared -fPIC -" + level + " -o " + so + " " + dir + "/anchor.c";
        if (std::system(build.c_str()) != 0) return nullptr;
    }
    void* handle = dlopen(so.c_str(), RTLD_NOW | RTLD_LOCAL);
    return handle ? reinterpret_cast<TFn>(dlsym(handle, name)) : nullptr;
}

TPrograms& Programs() {
    static TPrograms* programs = [] {
        auto* p = new TPrograms;
        orvekrt::RegisterBuiltinTypes();
        orvekrt::InstallClassGenerator();
        OrvekCompileContext context;
        p->result = orvekrt::CompileSource(p->source, context);
        if (context.diagnostics.empty() && orvekrt::CompileUnits(p->result, p->source))
            for (ClassDef* cls : p->result.classes)
                for (FunctionDef* f : cls->methods) {
                    const std::string name = NameOfId(f->name);
                    if (name == "Fib") p->orvek[0] = reinterpret_cast<TFn>(f->compiledCode);
                    if (name == "Virtual") p->orvek[1] = reinterpret_cast<TFn>(f->compiledCode);
                    if (name == "Interface") p->orvek[2] = reinterpret_cast<TFn>(f->compiledCode);
                }
        p->o0[0] = LoadC("O0", "Fib");
        p->o0[1] = LoadC("O0", "Virtual");
        p->o2[0] = LoadC("O2", "Fib");
        p->o2[1] = LoadC("O2", "Virtual");
        return p;
    }();
    return *programs;
}

void Run(benchmark::State& state, TFn fn, int argument) {
    if (!fn) {
        state.SkipWithError("program not available");
        return;
    }
    benchclocks::TSpans spans;
    for (auto _ : state) spans.Time([&] { benchmark::DoNotOptimize(fn(argument)); });
    benchclocks::Publish(state, "run", spans);
}

void BM_Fib30_Orvek(benchmark::State& s) { Run(s, Programs().orvek[0], 30); }
void BM_Fib30_C_O0(benchmark::State& s) { Run(s, Programs().o0[0], 30); }
void BM_Fib30_C_O2(benchmark::State& s) { Run(s, Programs().o2[0], 30); }
void BM_VirtualCalls1e7_Orvek(benchmark::State& s) { Run(s, Programs().orvek[1], 10000000); }
void BM_InterfaceCalls1e7_Orvek(benchmark::State& s) { Run(s, Programs().orvek[2], 10000000); }
void BM_VirtualCalls1e7_C_O0(benchmark::State& s) { Run(s, Programs().o0[1], 10000000); }
void BM_VirtualCalls1e7_C_O2(benchmark::State& s) { Run(s, Programs().o2[1], 10000000); }

BENCHMARK(BM_Fib30_Orvek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fib30_C_O0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fib30_C_O2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VirtualCalls1e7_Orvek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InterfaceCalls1e7_Orvek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VirtualCalls1e7_C_O0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VirtualCalls1e7_C_O2)->Unit(benchmark::kMillisecond);

}  // namespace
