// Start-up of compiled-script programs: qm_orvek_run started as a child
// process, as a person runs a script from the command line.
//
// BM_ScriptStart_Trivial: a Main that prints one line. Its counters come from
// the child (QM_ORVEK_RUN_TIMES): before_main_cpu_ms (loading the program and
// its shared libraries), registration_cpu_ms (the built-in types and the
// library units), compile_cpu_ms (checking and compiling the file), and
// first_statement_cpu_ms / first_statement_ms (the process's CPU time, and
// the wall time since the parent started it, when Main's first statement
// runs); process_cpu_ms is the whole child's CPU time (getrusage, every
// thread), process_ms its wall time.
//
// BM_ScriptStart_Strings_* and BM_ScriptStart_Tables_*: a string program
// (building, searching and cutting texts) and a table program (a map and a
// list filled and read), in Orvek and in Lua 5.4 doing the same work, each a
// whole child process: process_cpu_ms and process_ms.
//
// Run pinned, the figures as medians of five:
//   taskset -c 0,1 build/bench/bench_orvek --benchmark_filter=ScriptStart --benchmark_repetitions=5
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../BenchClocks.h"
#include "../BenchTemp.h"

extern char** environ;

namespace {

const char* kTrivialOrvek = R"(class Main {
    static void Main() { Debug.Print("hello"); }
}
)";

const char* kStringsOrvek = R"(class Main {
    static void Main() {
        int found = 0;
        int length = 0;
        for (int round = 0; round < 200; round++) {
            string text = "";
            for (int i = 0; i < 100; i++) { text += "item ${i} of ${round}; "; }
            length += text.Len;
            if (text.Contains("item 42 of")) { found++; }
            found += text.IndexOf("of ${round}");
            length += text.Substring(10, 20).Len;
        }
        Debug.Print("${found} ${length}");
    }
}
)";

const char* kStringsLua = R"(local found, length = 0, 0
for round = 0, 199 do
    local text = ""
    for i = 0, 99 do text = text .. "item " .. i .. " of " .. round .. "; " end
    length = length + #text
    if text:find("item 42 of", 1, true) then found = found + 1 end
    found = found + (text:find("of " .. round, 1, true) or 0) - 1
    length = length + #text:sub(11, 30)
end
print(found .. " " .. length)
)";

const char* kTablesOrvek = R"(class Main {
    static void Main() {
        Map<int, int> squares = new Map<int, int>();
        List<int> keys = new List<int>();
        for (int i = 0; i < 100000; i++) {
            squares[i * 7] = i * i;
            keys.Add(i * 7);
        }
        int sum = 0;
        for (int k = 0; k < keys.Len; k++) { sum = (sum + squares[keys[k]]) % 1000003; }
        Debug.Print("${squares.Len} ${sum}");
    }
}
)";

const char* kTablesLua = R"(local squares, keys, count = {}, {}, 0
for i = 0, 99999 do
    squares[i * 7] = i * i
    keys[#keys + 1] = i * 7
    count = count + 1
end
local sum = 0
for k = 1, #keys do sum = (sum + squares[keys[k]]) % 1000003 end
print(count .. " " .. sum)
)";

std::string WriteSource(const std::string& name, const char* text) {
    const std::string path = benchtemp::Folder() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

struct TChild {
    double wall = 0;
    double cpu = 0;
    int status = -1;
    std::string errors;
};

// Runs the program, its standard output thrown away and its standard error
// kept in a file.
TChild RunChild(const std::vector<std::string>& args, bool reportTimes) {
    const std::string errorPath = benchtemp::Folder() + "/child.err";
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    TChild child;
    rusage before{}, after{};
    getrusage(RUSAGE_CHILDREN, &before);
    const double wall0 = benchclocks::WallSeconds();
    if (reportTimes) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        env.push_back("QM_ORVEK_RUN_TIMES=" + std::to_string(int64_t(now.tv_sec) * 1000000000 + now.tv_nsec));
    }
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) waitpid(pid, &child.status, 0);
    posix_spawn_file_actions_destroy(&actions);
    child.wall = benchclocks::WallSeconds() - wall0;
    getrusage(RUSAGE_CHILDREN, &after);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    child.cpu = seconds(after.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_utime) - seconds(before.ru_stime);
    std::ifstream in(errorPath);
    child.errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return child;
}

// The "name=value" pairs of the child's times line.
std::map<std::string, double> ChildTimes(const std::string& errors) {
    std::map<std::string, double> times;
    const std::string mark = "qm_orvek_run times:";
    const size_t at = errors.find(mark);
    if (at == std::string::npos) return times;
    std::istringstream line(errors.substr(at + mark.size(), errors.find('\n', at) - at - mark.size()));
    for (std::string pair; line >> pair;)
        if (const size_t eq = pair.find('='); eq != std::string::npos)
            times[pair.substr(0, eq)] = std::atof(pair.c_str() + eq + 1);
    return times;
}

void RunProgram(benchmark::State& state, const std::vector<std::string>& args, bool reportTimes) {
    if (access(args[0].c_str(), X_OK) != 0) {
        state.SkipWithError("program not built or not installed");
        return;
    }
    double wall = 0, cpu = 0;
    std::map<std::string, double> sums;
    for (auto _ : state) {
        const TChild child = RunChild(args, reportTimes);
        if (child.status != 0) {
            state.SkipWithError(("the program failed: " + child.errors).c_str());
            return;
        }
        wall += child.wall;
        cpu += child.cpu;
        if (reportTimes) {
            const std::map<std::string, double> times = ChildTimes(child.errors);
            if (times.empty()) {
                state.SkipWithError("the child reported no times");
                return;
            }
            for (const auto& [name, value] : times) sums[name] += value;
        }
    }
    const double n = state.iterations() > 0 ? double(state.iterations()) : 1.0;
    state.counters["process_ms"] = wall * 1e3 / n;
    state.counters["process_cpu_ms"] = cpu * 1e3 / n;
    for (const auto& [name, sum] : sums) state.counters[name] = sum / n;
}

std::vector<std::string> Orvek(const char* name, const char* text) {
    return {QM_ORVEK_RUN_PATH, WriteSource(name, text)};
}

std::vector<std::string> Lua(const char* name, const char* text) {
    return {"/usr/bin/lua5.4", WriteSource(name, text)};
}

void BM_ScriptStart_Trivial(benchmark::State& s) { RunProgram(s, Orvek("trivial.orv", kTrivialOrvek), true); }
void BM_ScriptStart_Strings_Orvek(benchmark::State& s) { RunProgram(s, Orvek("strings.orv", kStringsOrvek), true); }
void BM_ScriptStart_Strings_Lua54(benchmark::State& s) { RunProgram(s, Lua("strings.lua", kStringsLua), false); }
void BM_ScriptStart_Tables_Orvek(benchmark::State& s) { RunProgram(s, Orvek("tables.orv", kTablesOrvek), true); }
void BM_ScriptStart_Tables_Lua54(benchmark::State& s) { RunProgram(s, Lua("tables.lua", kTablesLua), false); }

BENCHMARK(BM_ScriptStart_Trivial)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ScriptStart_Strings_Orvek)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ScriptStart_Strings_Lua54)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ScriptStart_Tables_Orvek)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ScriptStart_Tables_Lua54)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
