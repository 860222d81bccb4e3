// A handler that fails every frame: its error passes the message handler,
// which tells a repeated error from a new one. A runaway recursion fails
// hundreds of thousands of levels deep, where Lua finds each level by
// walking the stack from the top.
#include <benchmark/benchmark.h>

#include "base/Log.h"
#include "data/game/QuillmoranGame.h"
#include "lua/LuaHost.h"

namespace {

void RunFailingHandler(benchmark::State& state, const char* code) {
    TQuillmoranGame game;
    TLuaHost::Create(&game, L"", L"");
    const int level = LogLevel.exchange(2);
    TLuaHost::RunString(code, "=bench");
    for (auto _ : state) benchmark::DoNotOptimize(TLuaHost::CallHookFunction("onFrame", {}, {}));
    LogLevel.store(level);
    TLuaHost::Destroy();
}

void BM_HandlerFailingNearTheTop(benchmark::State& state) {
    RunFailingHandler(state, "function onFrame() local t = nil; return t.x end");
}

void BM_HandlerOverflowingTheStack(benchmark::State& state) {
    RunFailingHandler(state, "local function deeper(n) return 1 + deeper(n + 1) end\n"
                             "function onFrame() local r = deeper(1) return r end");
}

}  // namespace

BENCHMARK(BM_HandlerFailingNearTheTop);
BENCHMARK(BM_HandlerOverflowingTheStack)->Unit(benchmark::kMillisecond);
