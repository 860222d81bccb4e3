// Generation throughput of the machine-code layer: functions of about 100
// operations built in the intermediate form, checked, linked and generated,
// against the anchor: the same x86 instruction stream written straight into
// asmjit's compiler and added to a JIT runtime, the least any generator on
// asmjit's compiler must do. Both sides run in the same process, one function
// each in turn, so the ratio holds on a busy machine.
#include <benchmark/benchmark.h>

#include <asmjit/x86.h>

#include "../BenchClocks.h"
#include "platform/mir/Mir.h"

namespace {

using namespace mir;

constexpr int kFunctionsPerRound = 16;
constexpr int kBlocks = 10;  // ten blocks of ten operations: about 100

// f(a, b): eight registers updated in turn by add, sub, xor, imul, shift and
// compare operations, each block ending in a conditional branch over one op.
TItem* BuildOurs(TContext& ctx, int index) {
    TItem* f = ctx.NewFunc("f" + std::to_string(index), {TType::I64}, {{TType::I64, "a"}, {TType::I64, "b"}});
    uint32_t r[8];
    for (uint32_t& reg : r) reg = ctx.NewReg(f, TType::I64, "r");
    auto add = [&](TCode code, std::vector<TOp> ops) { ctx.Append(f, ctx.NewInsn(code, std::move(ops))); };
    for (int k = 0; k < 8; ++k) add(TCode::Add, {RegOp(r[k]), RegOp(1 + (k & 1)), IntOp(k)});
    for (int block = 0; block < kBlocks; ++block) {
        TInsn* skip = ctx.NewLabel();
        for (int k = 0; k < 8; ++k) {
            const uint32_t d = r[k], s = r[(k + 3) & 7];
            switch ((block + k) % 6) {
            case 0: add(TCode::Add, {RegOp(d), RegOp(d), RegOp(s)}); break;
            case 1: add(TCode::Sub, {RegOp(d), RegOp(d), IntOp(block * 7 + k)}); break;
            case 2: add(TCode::Xor, {RegOp(d), RegOp(d), RegOp(s)}); break;
            case 3: add(TCode::Mul, {RegOp(d), RegOp(d), IntOp(3)}); break;
            case 4: add(TCode::URSh, {RegOp(d), RegOp(d), IntOp(1)}); break;
            default: add(TCode::AddS, {RegOp(d), RegOp(d), RegOp(s)}); break;
            }
        }
        add(TCode::BLt, {LabelOp(skip), RegOp(r[block & 7]), RegOp(r[(block + 1) & 7])});
        add(TCode::Add, {RegOp(r[0]), RegOp(r[0]), IntOp(1)});
        ctx.Append(f, skip);
    }
    for (int k = 1; k < 8; ++k) add(TCode::Add, {RegOp(r[0]), RegOp(r[0]), RegOp(r[k])});
    ctx.Append(f, ctx.NewRet({RegOp(r[0])}));
    return f;
}

// The instructions our lowering gives for the function above, written
// directly: the anchor.
void* BuildAnchor(asmjit::JitRuntime& runtime) {
    using namespace asmjit;
    CodeHolder code;
    code.init(runtime.environment());
    x86::Compiler cc(&code);
    FuncNode* node = cc.addFunc(FuncSignatureT<int64_t, int64_t, int64_t>(CallConvId::kHost));
    x86::Gp a = cc.newGpq(), b = cc.newGpq();
    node->setArg(0, a);
    node->setArg(1, b);
    x86::Gp r[8];
    for (x86::Gp& reg : r) reg = cc.newGpq();
    for (int k = 0; k < 8; ++k) {
        cc.mov(r[k], (k & 1) ? b : a);
        cc.add(r[k], k);
    }
    for (int block = 0; block < kBlocks; ++block) {
        Label skip = cc.newLabel();
        for (int k = 0; k < 8; ++k) {
            const x86::Gp d = r[k], s = r[(k + 3) & 7];
            switch ((block + k) % 6) {
            case 0: cc.add(d, s); break;
            case 1: cc.sub(d, block * 7 + k); break;
            case 2: cc.xor_(d, s); break;
            case 3: cc.imul(d, d, 3); break;
            case 4: cc.shr(d, 1); break;
            default:
                cc.add(d.r32(), s.r32());
                cc.movsxd(d, d.r32());
                break;
            }
        }
        cc.cmp(r[block & 7], r[(block + 1) & 7]);
        cc.jl(skip);
        cc.add(r[0], 1);
        cc.bind(skip);
    }
    for (int k = 1; k < 8; ++k) cc.add(r[0], r[k]);
    cc.ret(r[0]);
    cc.endFunc();
    cc.finalize();
    void* entry = nullptr;
    runtime.add(&entry, &code);
    return entry;
}

void BM_MirGenerateVsAsmjitCompiler(benchmark::State& state) {
    benchclocks::TSpans ours, anchor;
    int64_t check = 0;
    for (auto _ : state) {
        TContext ctx;
        asmjit::JitRuntime runtime;
        ours.Time([&] {
            TModule* module = ctx.NewModule("M0");
            std::vector<TItem*> funcs;
            for (int i = 0; i < kFunctionsPerRound; ++i) {
                funcs.push_back(BuildOurs(ctx, i));
                if (!ctx.FinishFunc()) state.SkipWithError(ctx.Error().c_str());
            }
            if (!ctx.FinishModule() || !ctx.LoadModule(module) || !ctx.Link(nullptr))
                state.SkipWithError(ctx.Error().c_str());
            for (TItem* f : funcs) {
                auto fn = reinterpret_cast<int64_t (*)(int64_t, int64_t)>(ctx.Generate(f));
                if (!fn)
                    state.SkipWithError(ctx.Error().c_str());
                else
                    check += fn(3, 5);
            }
        });
        anchor.Time([&] {
            for (int i = 0; i < kFunctionsPerRound; ++i)
                check -= reinterpret_cast<int64_t (*)(int64_t, int64_t)>(BuildAnchor(runtime))(3, 5);
        });
    }
    // The same code either way: every call's result cancels.
    if (check != 0) state.SkipWithError("the generated functions disagree with the anchor");
    benchmark::DoNotOptimize(check);
    benchclocks::PublishRatio(state, "ratio_vs_asmjit", "ours", ours, "asmjit", anchor);
    benchclocks::PublishItems(state, double(state.iterations()) * kFunctionsPerRound, ours);
}
BENCHMARK(BM_MirGenerateVsAsmjitCompiler)->Unit(benchmark::kMillisecond);

}  // namespace
