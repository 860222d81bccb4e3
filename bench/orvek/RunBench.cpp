// Speed of generated Orvek code against the same programs in C compiled by
// g++ at -O0 and -O2 in the same run (loaded as shared objects): fib(30),
// summing 10^7 ints of an array, 10^7 virtual calls and 10^7 interface
// calls. The C anchors use a function pointer table, the plain code a person
// writes for a virtual call in C. Compile time is not included there.
//
// fib(32) with compile time: each iteration compiles a fresh source and runs
// it, against lua5.4 (and luajit -joff when installed) started on the same
// program, timed as a child process (wall, and the child's CPU time).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// Compiles one Orvek program twice, with and without runtime guards, and a matching C program at
// two optimisation levels, then times single functions of them through plain int(int) pointers.
// Programs() does all that set-up once, on first use, and keeps the pointers in tables; each run
// benchmark picks a table and an index and hands the pointer to Run. The array has to be filled
// before it is summed, so Programs() also calls Fill in every copy. The fib(32) benchmarks stand
// apart: they compile afresh in the timed part or start an interpreter as a child process.
extern char** environ;

#include "../BenchClocks.h"
#include "../BenchTemp.h"
#include "orvek/codegen/CodeGen.h"
#include "orvek/runtime/ClassGeneration.h"
#include "orvek/runtime/CompileDriver.h"
#include "orvek/runtime/Registration.h"
#include "orvek/semantic/Nodes.h"

namespace {

// Virtual and Interface feed each result into the next call, so the calls form a chain: 10^7 steps
// of 2 give 20,000,000 and 10^7 steps of 3 give 30,000,000, both within a 32-bit int. SumData
// ignores its argument and walks the array that Fill left in the static field.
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
    static int[] data;
    static int Fill(int n) {
        data = new int[](n);
        for (int i = 0; i < n; i++) { data[i] = i & 7; }
        return n;
    }
    static int SumData(int n) {
        int[] a = data;
        int s = 0;
        for (int i = 0; i < a.Len; i++) { s += a[i]; }
        return s;
    }
    static int Interface(int n) {
        IStep b = new Derived();
        int s = 0;
        for (int i = 0; i < n; i++) { s = b.Step(s); }
        return s;
    }
    static int Count(int n) {
        int s = 0;
        int i = 0;
        while (i < n) { s += i & 3; i++; }
        return s;
    }
}
)";

// The volatile pointer has to be read again for each call, which keeps g++ at -O2 from resolving
// the target and inlining Next. There is no counterpart here to Interface or Count, so those two
// have no C figure. SumData takes its length from the global that Fill sets and ignores n.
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
int* data; int length;
int Fill(int n) {
    data = (int*)__builtin_malloc(sizeof(int) * (unsigned long)n); length = n;
    for (int i = 0; i < n; i++) data[i] = i & 7;
    return n;
}
int SumData(int n) {
    int s = 0;
    for (int i = 0; i < length; i++) s += data[i];
    return s;
}
)";

// The class has a name of its own, as Programs() has already compiled a class Bench in this
// process.
const char* kFibOnly = R"(
class FibBench {
    static int Fib(int n) { if (n < 2) { return n; } return Fib(n - 1) + Fib(n - 2); }
}
)";

// The result is printed, so the interpreter has to compute it; RunLua sends that output to
// /dev/null.
const char* kLua = "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end\n"
                   "io.write(fib(32), '\\n')\n";

using TFn = int (*)(int);

// Fill stores i & 7, so the sum is 1,250,000 groups of 0 to 7, each worth 28: 35,000,000, which
// fits an int.
constexpr int kSumLength = 10000000;

// An entry stays null when its program could not be built or the function was not found, and Run
// then skips the benchmark. The results and their source texts are held together and live as long
// as the entries taken from them.
struct TPrograms {
    // The same program generated without the stack guards and the loops'
    // quit checks, to measure what they cost.
    TFn orvek[6] = {};
    // Indexed like orvek, in the order of kEntries, so the same index in both tables gives the
    // guarded and the unguarded form of one function.
    TFn bare[6] = {};
    CompileResult bareResult;
    std::string bareSource;
    // The C tables have an order of their own: 0 Fib, 1 Virtual, 2 Fill, 3 SumData. Index 3 is
    // therefore Fill in the Orvek tables but SumData here.
    TFn o0[4] = {};
    TFn o2[4] = {};
    CompileResult result;
    std::string source = kOrvek;
};

// Returns a function of the C program built at the given level, or null if the folder, the build,
// the load or the lookup fails. The source is written once, and each level is built on its first
// request: "O0" gives the option -O0 and the file anchorO0.so, which later calls find and reuse.
TFn LoadC(const std::string& level, const char* name) {
    static std::string dir;
    if (dir.empty()) {
        dir = benchtemp::NewFolder("orvek");
        if (dir.empty()) return nullptr;
        std::ofstream(dir + "/anchor.c") << kC;
    }
    const std::string so = dir + "/anchor" + level + ".so";
    if (access(so.c_str(), F_OK) != 0) {
        const std::string build = "gcc -x c -shared -fPIC -" + level + " -o " + so + " " + dir + "/anchor.c";
        if (std::system(build.c_str()) != 0) return nullptr;
    }
    // RTLD_NOW binds the symbols at load time, so no timed call pays for lazy binding, and
    // RTLD_LOCAL keeps the equal names of the two levels apart. Loading the same file again gives
    // the same library, so Fill and SumData of one level share their globals. The handle is never
    // closed, which keeps the returned pointers valid.
    void* handle = dlopen(so.c_str(), RTLD_NOW | RTLD_LOCAL);
    return handle ? reinterpret_cast<TFn>(dlsym(handle, name)) : nullptr;
}

// Compiles the source and takes its entries, in the order of kEntries.
const char* const kEntries[6] = {"Fib", "Virtual", "Interface", "Fill", "SumData", "Count"};

// Leaves the entries untouched if there are diagnostics or the units do not compile. Methods are
// matched by name alone, whatever their class, so a name in kEntries must occur only once in the
// program; with two matches the later one would win.
void CompileEntries(std::string& source, CompileResult& result, TFn* entries) {
    OrvekCompileContext context;
    result = orvekrt::CompileSource(source, context);
    if (!context.diagnostics.empty() || !orvekrt::CompileUnits(result, source)) return;
    for (ClassDef* cls : result.classes)
        for (FunctionDef* f : cls->methods)
            for (int i = 0; i < 6; ++i)
                if (NameOfId(f->name) == std::string(kEntries[i])) entries[i] = reinterpret_cast<TFn>(f->compiledCode);
}

// The program with every class renamed (a second copy in the same process).
std::string Renamed(std::string text) {
    // Only class names change. Method names such as Fib stay, so CompileEntries finds the entries
    // of the copy by the same list.
    for (const char* name : {"IStep", "Base", "Derived", "Bench"}) {
        const std::string from = name, to = from + "Bare";
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
            // A match counts only as a whole word: "Base b" becomes "BaseBare b", while a longer
            // identifier containing the name is left alone. Reading the character after a match at
            // the very end is valid, as a std::string gives a null character at its size.
            const bool word = (at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1]))) &&
                              !std::isalnum(static_cast<unsigned char>(text[at + from.size()]));
            if (word) text.replace(at, from.size(), to);
        }
    }
    return text;
}

// The static is initialised once, however often the library calls a benchmark function. The object
// is never deleted, so the entries stay usable until the process ends.
TPrograms& Programs() {
    static TPrograms* programs = [] {
        auto* p = new TPrograms;
        // The built-in types and the class generator are set up before the first compile, and the
        // later compiles in this process rely on the same registration.
        orvekrt::RegisterBuiltinTypes();
        orvekrt::InstallClassGenerator();
        CompileEntries(p->source, p->result, p->orvek);
        p->bareSource = Renamed(p->source);
        // The switch is global, so it is off just for the second copy and on again before anything
        // else compiles; BM_Fib32WithCompile_Orvek thus measures guarded code.
        orvekgen::SetRuntimeGuards(false);
        CompileEntries(p->bareSource, p->bareResult, p->bare);
        orvekgen::SetRuntimeGuards(true);
        // Index 3 is Fill. The renamed copy has its own class and so its own static array, which
        // needs filling too.
        if (p->orvek[3]) p->orvek[3](kSumLength);
        if (p->bare[3]) p->bare[3](kSumLength);
        p->o0[0] = LoadC("O0", "Fib");
        p->o0[1] = LoadC("O0", "Virtual");
        p->o2[0] = LoadC("O2", "Fib");
        p->o2[1] = LoadC("O2", "Virtual");
        // Each level is a separate library with its own data and length, so Fill runs once in
        // each.
        for (TFn* c : {p->o0, p->o2}) {
            c[2] = LoadC(c == p->o0 ? "O0" : "O2", "Fill");
            c[3] = LoadC(c == p->o0 ? "O0" : "O2", "SumData");
            if (c[2]) c[2](kSumLength);
        }
        return p;
    }();
    return *programs;
}

// The caller's Programs() is evaluated as an argument, before the loop, so set-up never enters the
// figures. A null function ends the benchmark with an error instead of a call.
void Run(benchmark::State& state, TFn fn, int argument) {
    if (!fn) {
        state.SkipWithError("program not available");
        return;
    }
    benchclocks::TSpans spans;
    for (auto _ : state) spans.Time([&] { benchmark::DoNotOptimize(fn(argument)); });
    benchclocks::Publish(state, "run", spans);
}

// Fib(30) makes 2,692,537 calls in all, so this is mostly the cost of a call and its return.
void BM_Fib30_Orvek(benchmark::State& s) { Run(s, Programs().orvek[0], 30); }
void BM_Fib30_C_O0(benchmark::State& s) { Run(s, Programs().o0[0], 30); }
void BM_Fib30_C_O2(benchmark::State& s) { Run(s, Programs().o2[0], 30); }
void BM_VirtualCalls1e7_Orvek(benchmark::State& s) { Run(s, Programs().orvek[1], 10000000); }
void BM_InterfaceCalls1e7_Orvek(benchmark::State& s) { Run(s, Programs().orvek[2], 10000000); }
void BM_VirtualCalls1e7_C_O0(benchmark::State& s) { Run(s, Programs().o0[1], 10000000); }
void BM_VirtualCalls1e7_C_O2(benchmark::State& s) { Run(s, Programs().o2[1], 10000000); }

// Index 4 is SumData, which ignores its argument; the length is that of the array filled in
// Programs().
void BM_SumArray1e7_Orvek(benchmark::State& s) { Run(s, Programs().orvek[4], 0); }

// What the stack guard (fib's calls) and the back-edge quit checks (the
// loops) cost: the same code generated without them.
void BM_Guards_Fib30_Orvek(benchmark::State& s) { Run(s, Programs().orvek[0], 30); }
void BM_Guards_Fib30_Unguarded(benchmark::State& s) { Run(s, Programs().bare[0], 30); }
// Count adds i & 3, so 10^8 rounds sum to 25,000,000 times 6, or 150,000,000, still within an int.
void BM_Guards_CountLoop1e8_Orvek(benchmark::State& s) { Run(s, Programs().orvek[5], 100000000); }
void BM_Guards_CountLoop1e8_Unguarded(benchmark::State& s) { Run(s, Programs().bare[5], 100000000); }
void BM_Guards_SumArray1e7_Orvek(benchmark::State& s) { Run(s, Programs().orvek[4], 0); }
void BM_Guards_SumArray1e7_Unguarded(benchmark::State& s) { Run(s, Programs().bare[4], 0); }
void BM_Guards_VirtualCalls1e7_Orvek(benchmark::State& s) { Run(s, Programs().orvek[1], 10000000); }
void BM_Guards_VirtualCalls1e7_Unguarded(benchmark::State& s) { Run(s, Programs().bare[1], 10000000); }
void BM_Guards_InterfaceCalls1e7_Orvek(benchmark::State& s) { Run(s, Programs().orvek[2], 10000000); }
void BM_Guards_InterfaceCalls1e7_Unguarded(benchmark::State& s) { Run(s, Programs().bare[2], 10000000); }

BENCHMARK(BM_Guards_Fib30_Orvek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Guards_Fib30_Unguarded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Guards_CountLoop1e8_Orvek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Guards_CountLoop1e8_Unguarded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Guards_SumArray1e7_Orvek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Guards_SumArray1e7_Unguarded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Guards_VirtualCalls1e7_Orvek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Guards_VirtualCalls1e7_Unguarded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Guards_InterfaceCalls1e7_Orvek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Guards_InterfaceCalls1e7_Unguarded)->Unit(benchmark::kMillisecond);
void BM_SumArray1e7_C_O0(benchmark::State& s) { Run(s, Programs().o0[3], 0); }
void BM_SumArray1e7_C_O2(benchmark::State& s) { Run(s, Programs().o2[3], 0); }

// Compiles the program from its text and runs Fib(32).
void BM_Fib32WithCompile_Orvek(benchmark::State& state) {
    // Called for its side effect: registration is done before the timed part, which then holds
    // only this program's own compile.
    Programs();
    benchclocks::TSpans spans;
    int answer = 0;
    for (auto _ : state)
        spans.Time([&] {
            std::string source = kFibOnly;
            OrvekCompileContext context;
            CompileResult result = orvekrt::CompileSource(source, context);
            TFn fib = nullptr;
            if (context.diagnostics.empty() && orvekrt::CompileUnits(result, source))
                for (ClassDef* cls : result.classes)
                    for (FunctionDef* f : cls->methods)
                        if (std::string(NameOfId(f->name)) == "Fib") fib = reinterpret_cast<TFn>(f->compiledCode);
            // The function runs before the trees it was taken from are deleted. Minus one marks a
            // failed compile, which the check after the loop reports.
            answer = fib ? fib(32) : -1;
            // Clean-up lies inside the timed span, so the figure covers compiling, running and
            // freeing.
            result.DeleteAll();
            orvekrt::ReleaseTokenVector(result.tokens);
        });
    // fib(32) is 2178309. Only the last iteration's answer is checked.
    if (answer != 2178309) state.SkipWithError("wrong fib(32)");
    benchclocks::Publish(state, "run", spans);
}

// A child process running the Lua program: wall time and the child's CPU.
void RunLua(benchmark::State& state, const char* interpreter, const char* option) {
    const std::string path = std::string("/usr/bin/") + interpreter;
    if (access(path.c_str(), X_OK) != 0) {
        state.SkipWithError("interpreter not installed");
        return;
    }
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        rusage before{}, after{};
        // RUSAGE_CHILDREN adds up all children waited for so far, which can include the gcc
        // builds, so the child's own time is the difference of two readings. The second must come
        // after waitpid, as a child counts only once it has been waited for.
        getrusage(RUSAGE_CHILDREN, &before);
        const double wall0 = benchclocks::WallSeconds();
        std::vector<const char*> argv{path.c_str()};
        if (option) argv.push_back(option);
        argv.push_back("-e");
        argv.push_back(kLua);
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        // Stays at -1 if the spawn fails, so the one test for non-zero covers a failed start, a
        // non-zero exit code and a death by signal.
        int status = -1;
        if (posix_spawn(&pid, path.c_str(), &actions, nullptr, const_cast<char**>(argv.data()), environ) == 0)
            waitpid(pid, &status, 0);
        posix_spawn_file_actions_destroy(&actions);
        wall += benchclocks::WallSeconds() - wall0;
        getrusage(RUSAGE_CHILDREN, &after);
        auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
        cpu += seconds(after.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_utime) - seconds(before.ru_stime);
        if (status != 0) {
            state.SkipWithError("interpreter failed");
            return;
        }
    }
    // Avoids a division by zero when no iteration was completed.
    const double n = state.iterations() > 0 ? double(state.iterations()) : 1.0;
    state.counters["run_ms"] = wall * 1e3 / n;
    state.counters["run_cpu_ms"] = cpu * 1e3 / n;
}

void BM_Fib32WithCompile_Lua54(benchmark::State& s) { RunLua(s, "lua5.4", nullptr); }
void BM_Fib32WithCompile_LuaJitOff(benchmark::State& s) { RunLua(s, "luajit", "-joff"); }

// The library runs benchmarks in the order they are registered, so the guard pairs above come
// first, and the first benchmark that runs pays for Programs() outside its timed loop.
BENCHMARK(BM_SumArray1e7_Orvek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SumArray1e7_C_O0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SumArray1e7_C_O2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fib32WithCompile_Orvek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fib32WithCompile_Lua54)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fib32WithCompile_LuaJitOff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fib30_Orvek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fib30_C_O0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fib30_C_O2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VirtualCalls1e7_Orvek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InterfaceCalls1e7_Orvek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VirtualCalls1e7_C_O0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VirtualCalls1e7_C_O2)->Unit(benchmark::kMillisecond);

}  // namespace
