// What the debug link's instruments cost the game while nobody looks:
// profiler zones with profiling off (callers open them unconditionally), and
// Lua code running under the debugger's hook with no breakpoint and no step.
// Each beside its anchor: the plain code without the instrument.
#include <benchmark/benchmark.h>

#include <atomic>
#include <string>

#include <lua.hpp>

#include "../BenchClocks.h"
#include "devtools/debuglink/LuaDebugger.h"
#include "devtools/debuglink/Profiler.h"

namespace {

const std::string kZoneName = "Animations";

void BM_ZonesProfilingOff(benchmark::State& state) {
    ResetProfiler();
    benchclocks::TSpans spans;
    for (auto _ : state) {
        spans.Time([] {
            for (int i = 0; i < 1000; ++i) {
                ProfilerBeginZone(4, kZoneName, -1);
                ProfilerEndZone(4, -1);
            }
        });
    }
    benchclocks::Publish(state, "zones", spans);
    state.SetItemsProcessed(state.iterations() * 1000);
}

// The anchor: the same loop testing a flag of its own twice.
void BM_ZonesAnchorFlagTest(benchmark::State& state) {
    static std::atomic<bool> on{false};
    benchclocks::TSpans spans;
    int64_t opened = 0;
    for (auto _ : state) {
        spans.Time([&] {
            for (int i = 0; i < 1000; ++i) {
                if (on.load(std::memory_order_relaxed)) ++opened;
                if (on.load(std::memory_order_relaxed)) --opened;
                benchmark::ClobberMemory();
            }
        });
    }
    benchmark::DoNotOptimize(opened);
    benchclocks::Publish(state, "zones", spans);
    state.SetItemsProcessed(state.iterations() * 1000);
}

const char kLuaLoop[] = "local function add(a, b) return a + b end\n"
                        "local s = 0\n"
                        "for i = 1, 10000 do\n"
                        "  s = add(s, i)\n"
                        "end\n";

void RunLua(benchmark::State& state, bool hooked) {
    ResetLuaDebugger();
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    if (hooked) lua_sethook(L, DebugLinkLineHook, LUA_MASKCALL | LUA_MASKRET | LUA_MASKLINE, 0);
    // A breakpoint elsewhere: the hook looks its line up on every line.
    AddBreakpoints("other;3;");
    benchclocks::TSpans spans;
    for (auto _ : state) {
        spans.Time([&] {
            luaL_loadbuffer(L, kLuaLoop, sizeof kLuaLoop - 1, "bench");
            lua_pcall(L, 0, 0, 0);
        });
    }
    lua_close(L);
    ResetLuaDebugger();
    benchclocks::Publish(state, "lua", spans);
    state.SetItemsProcessed(state.iterations() * 10000);
}

void BM_LuaUnderTheDebuggerHook(benchmark::State& state) { RunLua(state, true); }
void BM_LuaAnchorWithoutHook(benchmark::State& state) { RunLua(state, false); }

// An error raised 40,000 calls deep reaching the error recorder, as a
// runaway recursion's error does: the recorder keeps the innermost frames,
// so this costs about what an error near the top costs (the anchor).
const char kDeepError[] = "local function down(n) if n == 0 then error('deep') end return 1 + down(n - 1) end\n"
                          "down(...)\n";

void RecordErrorAtDepth(benchmark::State& state, lua_Integer depth) {
    ResetLuaDebugger();
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    benchclocks::TSpans spans;
    for (auto _ : state) {
        spans.Time([&] {
            lua_pushcfunction(L, [](lua_State* inner) -> int {
                DebugLinkBreakOnError(inner, lua_tostring(inner, -1));
                return 1;
            });
            luaL_loadbuffer(L, kDeepError, sizeof kDeepError - 1, "bench");
            lua_pushinteger(L, depth);
            lua_pcall(L, 1, 0, 1);
            lua_settop(L, 0);
        });
        ResetLuaDebugger();
    }
    lua_close(L);
    benchclocks::Publish(state, "error", spans);
}

void BM_ErrorRecordedAtDepth40000(benchmark::State& state) { RecordErrorAtDepth(state, 40000); }
void BM_ErrorRecordedAnchorAtDepth10(benchmark::State& state) { RecordErrorAtDepth(state, 10); }

}  // namespace

BENCHMARK(BM_ZonesProfilingOff);
BENCHMARK(BM_ZonesAnchorFlagTest);
BENCHMARK(BM_LuaUnderTheDebuggerHook);
BENCHMARK(BM_LuaAnchorWithoutHook);
BENCHMARK(BM_ErrorRecordedAtDepth40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ErrorRecordedAnchorAtDepth10)->Unit(benchmark::kMillisecond);
