// Lexing and parsing speed of Orvek on a generated unit of about 1 MB,
// reported as bytes per second: warm (the runtime's prediction caches filled
// by earlier parses in the process) and cold (the first text a fresh process
// parses). Source text to syntax trees (lex, parse, build) is measured on the
// same text against the parse alone, and binary unit writing and reading in
// bytes of source per second.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "orvek/OrvekParse.h"
#include "orvek/OrvekTokenArena.h"
#include "orvek/semantic/BinaryUnit.h"
#include "orvek/semantic/CompileContext.h"
#include "orvek/treebuilder/CompileSource.h"
#include "orvek/generated/OrvekLexer.h"

namespace {

// One class of typical script code; the index keeps names apart.
std::string ClassText(int index) {
    const std::string n = std::to_string(index);
    return "enum Mood" + n +
           " { Calm, Angry = 2, Sleepy = 0x10 }\n"
           "sealed class Actor" +
           n + " : Behaviour, IList<Item" + n +
           "> {\n"
           "  static outlet weak Scene scene" +
           n +
           ";\n"
           "  int count = 0, limit = 100;\n"
           "  string Name { get => \"actor " +
           n +
           "\"; }\n"
           "  float Speed { get; set; } = 1.5;\n"
           "  List<Item" +
           n +
           ">[] bags;\n"
           "  Actor" +
           n +
           "(int start) : Behaviour(start, \"x\") { count = start; }\n"
           "  override void OnClick(ref Point p, int button) {\n"
           "    var d = p.x * p.x + p.y * p.y;\n"
           "    if d > limit * 2 && button == 1 { Say(\"far: ${d|0.00} from $Name\"); }\n"
           "    else if button == 2 { count += 1; } else { return; }\n"
           "    for (int i = 0; i < count; i++) { bags[i % 3].Add(new Item" +
           n +
           "(i) { weight = i / 2 }); }\n"
           "    for item in bags[0] { total = total + item.weight ?? 0; }\n"
           "    switch count { case 1, 2: Log('a'); case 3: Log(@\"C:\\path\\file\"); break; default: Log(\"other\"); "
           "}\n"
           "    var handler = [weak self] (int x) => x + count;\n"
           "    var table = [\"a\": 1, \"b\": 2];\n"
           "    var list = [1, 2, 3, 4, 5];\n"
           "    while count > 0 { count--; }\n"
           "    do { count++; } while count < 10;\n"
           "    yield return x is Actor" +
           n +
           " a ? a.count : -1;\n"
           "  }\n"
           "  T Find<T>(string key) { return dict[key] as T; }\n"
           "}\n"
           "interface IList" +
           n +
           " { int Count(); string Label { get; set; } }\n"
           "extension Actor" +
           n + "Ext { void Shout() { Say(L\"HEY ${Name}!\"); } }\n";
}

const std::string& Unit() {
    static const std::string text = [] {
        std::string out;
        for (int i = 0; out.size() < (1u << 20); ++i) out += ClassText(i);
        return out;
    }();
    return text;
}

// The lexer as the parse drives it, with its tokens from an arena.
void BM_Lex(benchmark::State& state) {
    const std::string& text = Unit();
    OrvekTokenArena arena;
    for (auto _ : state) {
        arena.Reset();
        antlr4::ANTLRInputStream input(text);
        OrvekLexer lexer(&input);
        lexer.setTokenFactory(&arena);
        antlr4::CommonTokenStream tokens(&lexer);
        tokens.fill();
        benchmark::DoNotOptimize(tokens.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Lex)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LexAndParse(benchmark::State& state) {
    const std::string& text = Unit();
    OrvekParseOptions options;
    options.consoleErrors = false;
    for (auto _ : state) {
        OrvekParse parse(options);
        if (!parse.Parse(L"bench.oq", text)) {
            state.SkipWithError("the generated unit does not parse");
            break;
        }
        benchmark::DoNotOptimize(parse.Tree());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LexAndParse)->Unit(benchmark::kMillisecond)->MinTime(2.0);

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The child side of BM_ColdLexAndParse: parses the text in `path` once, as
// the first Orvek text of this process, and prints the CPU seconds the parse
// took.
int ColdParse(const char* path) {
    std::ifstream file(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (text.empty()) return 2;
    OrvekParseOptions options;
    options.consoleErrors = false;
    const double start = ProcessCpuSeconds();
    OrvekParse parse(options);
    const bool parsed = parse.Parse(L"bench.oq", text);
    std::printf("%.9f\n", ProcessCpuSeconds() - start);
    std::fflush(stdout);
    // Tearing the tree down is not part of a first parse.
    std::_Exit(parsed ? 0 : 1);
}

// Each iteration starts this executable again to parse the unit as its first
// text, with nothing of the runtime's caches built yet. The iteration time is
// the wall time of the whole child process (start, loading, static set-up,
// reading the file, lexing and parsing). As the warm benchmarks count CPU
// time, the counters do too, which holds on a loaded machine:
// `process_cpu_MBps` over the child's whole CPU time and `first_parse_MBps`
// over the CPU time of the parse alone, as the child measured it.
void BM_ColdLexAndParse(benchmark::State& state) {
    const std::string& text = Unit();
    char path[] = "/tmp/qm-orvek-cold-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        state.SkipWithError("cannot write the unit to a temporary file");
        if (fd >= 0) close(fd), unlink(path);
        return;
    }
    close(fd);
    char self[4096];
    const ssize_t selfLength = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (selfLength <= 0) {
        state.SkipWithError("cannot find this executable");
        unlink(path);
        return;
    }
    self[selfLength] = 0;
    char flag[] = "--cold-parse";
    char* argv[] = {self, flag, path, nullptr};
    double parseSeconds = 0;
    double processSeconds = 0;
    for (auto _ : state) {
        int out[2];
        if (pipe(out) != 0) {
            state.SkipWithError("pipe failed");
            break;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const auto start = std::chrono::steady_clock::now();
        pid_t child = 0;
        const int spawned = posix_spawn(&child, self, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        std::string reply;
        char buffer[64];
        for (ssize_t n; spawned == 0 && (n = read(out[0], buffer, sizeof(buffer))) > 0;)
            reply.append(buffer, static_cast<size_t>(n));
        close(out[0]);
        int status = 0;
        rusage usage{};
        if (spawned != 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            state.SkipWithError("the child process did not parse the unit");
            break;
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        parseSeconds += std::strtod(reply.c_str(), nullptr);
        processSeconds += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                          static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    }
    unlink(path);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    const double megabytes = static_cast<double>(state.iterations()) * static_cast<double>(text.size()) / 1e6;
    if (parseSeconds > 0) state.counters["first_parse_MBps"] = megabytes / parseSeconds;
    if (processSeconds > 0) state.counters["process_cpu_MBps"] = megabytes / processSeconds;
}
BENCHMARK(BM_ColdLexAndParse)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_SourceToTrees(benchmark::State& state) {
    const std::string& text = Unit();
    RegisterTypeKeywords();
    for (auto _ : state) {
        OrvekCompileContext context;
        CompileResult result;
        if (!CompileSourceText(text, L"bench.oq", context, result)) {
            state.SkipWithError("the generated unit does not build");
            break;
        }
        benchmark::DoNotOptimize(result.classes.data());
        result.DeleteAll();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_SourceToTrees)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The trees of the generated unit, built once.
struct BuiltUnit {
    CompileResult result;
    std::vector<const INode*> nodes;
    std::string unit;
    BuiltUnit() {
        RegisterTypeKeywords();
        OrvekCompileContext context;
        CompileSourceText(Unit(), L"bench.oq", context, result);
        for (const INode* n : result.extensions) nodes.push_back(n);
        for (const INode* n : result.classes) nodes.push_back(n);
        for (const INode* n : result.enums) nodes.push_back(n);
        WriteAstUnit(nodes, unit);
    }
};

const BuiltUnit& Built() {
    static const BuiltUnit built;
    return built;
}

void BM_UnitWrite(benchmark::State& state) {
    const BuiltUnit& built = Built();
    for (auto _ : state) {
        std::string unit;
        WriteAstUnit(built.nodes, unit);
        benchmark::DoNotOptimize(unit.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(built.unit.size()));
    state.counters["source_bytes"] = static_cast<double>(Unit().size());
}
BENCHMARK(BM_UnitWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_UnitRead(benchmark::State& state) {
    const BuiltUnit& built = Built();
    for (auto _ : state) {
        std::vector<INode*> nodes;
        if (!ReadAstUnit(built.unit, L"bench", nodes)) {
            state.SkipWithError("the unit does not read back");
            break;
        }
        for (INode* n : nodes) delete n;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(built.unit.size()));
}
BENCHMARK(BM_UnitRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

// The benchmarks' own main, so that BM_ColdLexAndParse can start this
// executable as its child.
int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--cold-parse") == 0) return ColdParse(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
