// Runtime errors of generated code: the messages and stack traces they log,
// the recovery points that answer 0, nesting limits and raises with no
// recovery point, and C++ objects of natives unwound on the way.
#include <gtest/gtest.h>

#include <cstring>

#include "base/FileTestSupport.h"
#include "orvek/codegen/CodeGen.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/Types.h"

using namespace orvekgen;
using namespace orvekrt;
using mir::TCode;
using mir::TType;

namespace {

// A class with static functions generated from hand-built code, each entered
// in the function-address table as class finalisation would.
class TScriptClass {
public:
    // Defs in fFunctions carry a raw pointer to this class, so fClass has to stay put for as long
    // as they are in use.
    explicit TScriptClass(const char* name) {
        fClass.reset(new ClassDef());
        fClass->name = InternName(std::string_view(name));
    }

    // f() -> long: body(ctx, f) appends the code before "ret 0"; returns the definition.
    template <typename Body> FunctionDef* Add(const char* name, Body&& body) {
        // The function is owned by fFunctions from a few lines further on, so the raw pointer
        // handed back is good only while this TScriptClass lives.
        auto* def = new FunctionDef(fClass.get(), -1);
        def->name = InternName(std::string_view(name));
        def->signature.kind = kTypeFuncPtr;
        // The single entry in args is the result type, not a parameter: a function without
        // parameters still has one entry here.
        def->signature.args = {SharedTypes::Long()};
        fFunctions.emplace_back(def);
        mir::TContext& ctx = MirContext();
        mir::TItem* item = ctx.NewFunc(MangledFunctionName(*def), {TType::I64}, {});
        body(ctx, item);
        // A body that already ends in its own Ret is left alone; an empty body, or one that ends
        // in another instruction, gets "ret 0" so that control cannot run off its end.
        if (!item->fFunc->fLast || item->fFunc->fLast->fCode != TCode::Ret)
            ctx.Append(item, ctx.NewRet({mir::IntOp(0)}));
        EXPECT_TRUE(ctx.FinishFunc()) << ctx.Error();
        // Nothing can be called yet: the item only waits in the queue, and Generate turns all of
        // them into machine code together.
        fQueue.AddFunction(def, item);
        return def;
    }

    // Call once, after the last Add and before any call into the class. Functions may therefore
    // refer to each other in any order among the Adds, since code for all of them is made here.
    void Generate() {
        // Taken as a copy before FinishModule, so the loop below has its pairs whatever that call
        // does with the queue's own list.
        std::vector<std::pair<FunctionDef*, mir::TItem*>> pending = fQueue.fFunctions;
        // A failed ASSERT leaves only Generate, not the test that called it; the test goes on with
        // no function records added.
        ASSERT_TRUE(fQueue.FinishModule());
        for (auto& [def, item] : pending) {
            const TCompiledCode* code = CompiledCodeOf(def);
            // The record ties a range of code addresses to its class and function, which is what
            // lets a trace print "Player::Tick+0x" for a bare return address.
            AddFunctionRecord({{}, fClass.get(), def, code->fCodeLength, code->fCodeStart});
        }
        // Sorting comes last, once every function of the class has its record in the table.
        SortFunctionAddressTable();
    }

    std::unique_ptr<ClassDef> fClass;
    std::vector<std::unique_ptr<FunctionDef>> fFunctions;
    EmitQueue fQueue;
};

// Appends r = call of the native (no arguments, 64-bit result).
uint32_t CallNative(mir::TContext& ctx, mir::TItem* f, const char* name, void* native) {
    // The result register is made first because it is also an operand of the call; the caller gets
    // its number back to compute with or return.
    const uint32_t r = ctx.NewReg(f, TType::I64, "r");
    ctx.Append(f,
               ctx.NewInsn(TCode::Call, {GetProto(TType::I64, {}, false), ImportNative(name, native), mir::RegOp(r)}));
    // Code appended after the call runs only if the native returns normally, which the tests use
    // to tell a raise from an ordinary answer.
    return r;
}

// Appends a call of the function defined earlier.
uint32_t CallScript(mir::TContext& ctx, mir::TItem* f, const FunctionDef* callee) {
    const uint32_t r = ctx.NewReg(f, TType::I64, "r");
    // The callee is named, not pointed to. Add built its item under the same MangledFunctionName,
    // and that equal name is what joins the two.
    mir::TItem* forward = ctx.NewForward(MangledFunctionName(*callee));
    ctx.Append(f, ctx.NewInsn(TCode::Call, {GetProto(TType::I64, {}, false), mir::RefOp(forward), mir::RegOp(r)}));
    return r;
}

// Ending a body with this keeps Add from appending its own "ret 0".
void Ret(mir::TContext& ctx, mir::TItem* f, mir::TOp value) { ctx.Append(f, ctx.NewRet({value})); }

// Has no return statement because the raise does not come back; the uint64_t result is there to
// fit the prototype CallNative uses.
uint64_t NullFail() { RaiseNullCheckFail(); }

uint64_t RangeFail() { RaiseRangeCheckFail(); }

// Carries the text from TakeTrace, which runs below generated code, out to the test that reads it.
std::string gTrace;

// Lower-case digits without padding, as in the trace lines: 26 gives "1a". Eight digits and the
// terminator fit well within the buffer.
std::string ToHex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", value);
    return text;
}

// The trace is formatted while the calling script function is still on the stack. The answer 1
// differs from the 0 of a recovered failure, so the test can tell that the call went through.
uint64_t TakeTrace() {
    gTrace = FormatStackTrace();
    return 1;
}

}  // namespace

// Tick calls Update, which calls the failing native, so the raise has to leave two generated
// frames before the recovery point of CallStatic answers.
TEST(ScriptErrors, ChecksLogTheirMessageAndAStackTraceAndTheCallAnswersZero) {
    TScriptClass player("Player");
    FunctionDef* update = player.Add("Update", [](mir::TContext& ctx, mir::TItem* f) {
        const uint32_t r = CallNative(ctx, f, "nullcheck_fail", reinterpret_cast<void*>(&NullFail));
        Ret(ctx, f, mir::RegOp(r));
    });
    FunctionDef* tick = player.Add("Tick", [&](mir::TContext& ctx, mir::TItem* f) {
        const uint32_t r = CallScript(ctx, f, update);
        // The added 1 tells two outcomes apart: if Tick were resumed with 0 from its callee it
        // would answer 1, while leaving Tick altogether answers 0.
        ctx.Append(f, ctx.NewInsn(TCode::Add, {mir::RegOp(r), mir::RegOp(r), mir::IntOp(1)}));
        Ret(ctx, f, mir::RegOp(r));
    });
    FunctionDef* range = player.Add("Index", [](mir::TContext& ctx, mir::TItem* f) {
        Ret(ctx, f, mir::RegOp(CallNative(ctx, f, "rangecheck_fail", reinterpret_cast<void*>(&RangeFail))));
    });
    player.Generate();

    LogCapture log;
    EXPECT_EQ(CallStatic(*tick), 0u);
    // A depth of -1 means that no recovery point is active, so the raise has taken its own one
    // down.
    EXPECT_EQ(TrapDepth(), -1);
    const std::string text = log.Text();
    EXPECT_NE(text.find("nullcheck fail"), std::string::npos) << text;
    EXPECT_NE(text.find("Player::Update+0x"), std::string::npos) << text;
    EXPECT_NE(text.find("Player::Tick+0x"), std::string::npos) << text;
    EXPECT_NE(text.find(" line -1+0"), std::string::npos) << text;
    EXPECT_LT(text.find("Player::Tick+0x"), text.find("Player::Update+0x")) << "from the recovery point inwards";

    // A second failure after the first shows that the recovery point can be set up again, this
    // time with another message and a single script frame.
    EXPECT_EQ(CallStatic(*range), 0u);
    EXPECT_TRUE(log.Contains("rangecheck fail"));
    EXPECT_TRUE(log.Contains("Player::Index+0x"));
}

TEST(ScriptErrors, TraceLinesGiveOffsetsAndSourceLines) {
    TScriptClass player("Walker");
    FunctionDef* walk = player.Add("Walk", [](mir::TContext& ctx, mir::TItem* f) {
        Ret(ctx, f, mir::RegOp(CallNative(ctx, f, "TakeTrace", reinterpret_cast<void*>(&TakeTrace))));
    });
    player.Generate();
    const TCompiledCode* code = CompiledCodeOf(walk);

    gTrace.clear();
    EXPECT_EQ(CallStatic(*walk), 1u);
    // Find the return address's offset in the trace, then give the record a
    // line table around it and trace again.
    const size_t at = gTrace.find("Walker::Walk+0x");
    ASSERT_NE(at, std::string::npos) << gTrace;
    // "Walker::Walk+0x" is 15 characters long, so the hex digits start at at + 15; the parse stops
    // at the space before "line".
    const unsigned offset = unsigned(std::stoul(gTrace.substr(at + 15), nullptr, 16));
    // Comparing the whole rest of the text also fixes that Walk's line is the last one in the
    // trace.
    EXPECT_EQ(gTrace.substr(at), "Walker::Walk+0x" + ToHex(offset) + " line -1+0\n");

    SetFunctionLines(code->fCodeStart, {{0, 10}, {offset - 2, 12}, {offset + 1, 13}});
    // The machine code has not changed, so the return address has the same offset as in the first
    // run and only the line part differs.
    EXPECT_EQ(CallStatic(*walk), 1u);
    EXPECT_NE(gTrace.find("Walker::Walk+0x" + ToHex(offset) + " line 12+2\n"), std::string::npos) << gTrace;
}

namespace {

// Must be set before Outer is called, since CallInnerPlusFive dereferences it.
const FunctionDef* gInner = nullptr;

// A native that calls back into script code under its own recovery point.
uint64_t CallInnerPlusFive() { return CallStatic(*gInner) + 5; }

// Counts the Nest calls that really ran; a refused TrapCall does not reach the increment.
int gDepthReached = 0;

// There is no end condition of its own: the recursion stops when TrapCall refuses another level
// and answers 0. The innermost Nest then returns 1, the one above it 2, and so on outwards.
uint64_t Nest(void* data) {
    ++gDepthReached;
    return TrapCall(&Nest, data) + 1;
}

int gDestroyed = 0;

// Counting in the destructor makes visible whether, and how often, a native's local was destroyed
// while a raise passed through.
struct TCounted {
    ~TCounted() { ++gDestroyed; }
};

uint64_t GuardedFail() {
    // The lambda states its result type because it has no return statement to deduce one from.
    // Both locals need their destructors run, although the raise leaves from the middle of their
    // scope.
    return NativeGuard([]() -> uint64_t {
        TCounted held;
        std::string text = "boom";
        RaiseFail(text.c_str());
    });
}

}  // namespace

TEST(ScriptErrors, ARaiseTwoFramesDeepEndsOnlyTheInnerCall) {
    // outer() = native() + 100; native() = CallStatic(inner) + 5;
    // inner() = middle() + 1; middle() fails its null check.
    TScriptClass cls("Nested");
    FunctionDef* middle = cls.Add("Middle", [](mir::TContext& ctx, mir::TItem* f) {
        Ret(ctx, f, mir::RegOp(CallNative(ctx, f, "nullcheck_fail", reinterpret_cast<void*>(&NullFail))));
    });
    FunctionDef* inner = cls.Add("Inner", [&](mir::TContext& ctx, mir::TItem* f) {
        const uint32_t r = CallScript(ctx, f, middle);
        ctx.Append(f, ctx.NewInsn(TCode::Add, {mir::RegOp(r), mir::RegOp(r), mir::IntOp(1)}));
        Ret(ctx, f, mir::RegOp(r));
    });
    FunctionDef* outer = cls.Add("Outer", [](mir::TContext& ctx, mir::TItem* f) {
        const uint32_t r = CallNative(ctx, f, "CallInnerPlusFive", reinterpret_cast<void*>(&CallInnerPlusFive));
        ctx.Append(f, ctx.NewInsn(TCode::Add, {mir::RegOp(r), mir::RegOp(r), mir::IntOp(100)}));
        Ret(ctx, f, mir::RegOp(r));
    });
    cls.Generate();
    // Set after Generate, when Inner has code, and read only when the native runs.
    gInner = inner;
    LogCapture log;
    // Inner answers 0, the native adds 5 and Outer adds 100. Had only Middle been ended, Inner
    // would have gone on to add its 1 and the sum would be 106.
    EXPECT_EQ(CallStatic(*outer), 105u);
    EXPECT_EQ(TrapDepth(), -1);
    EXPECT_TRUE(log.Contains("nullcheck fail"));
    EXPECT_TRUE(log.Contains("Nested::Middle+0x"));
}

TEST(ScriptErrors, RecoveryPointsNestOnlyToTheirLimit) {
    LogCapture log;
    // The counter is shared by the whole process, so it starts from zero here even when tests are
    // repeated.
    gDepthReached = 0;
    // Ten levels run, each adding one to what the level below answers; the
    // eleventh is refused and answers 0.
    EXPECT_EQ(TrapCall(&Nest, nullptr), uint64_t(kMaxTrapDepth));
    EXPECT_EQ(gDepthReached, kMaxTrapDepth);
    EXPECT_EQ(TrapDepth(), -1);
    EXPECT_TRUE(log.Contains("script calls nested more than 10 deep; call refused"));
}

TEST(ScriptErrors, ARaiseWithoutRecoveryPointGoesToTheCppCaller) {
    LogCapture log;
    // With no script call to end, the failure travels as a C++ exception, but the message is
    // logged all the same, as the next checks show.
    EXPECT_THROW(RaiseFail("no trap here"), TScriptFailure);
    EXPECT_TRUE(log.Contains("fail: no trap here"));
    EXPECT_TRUE(log.Contains("outside any script call"));
    EXPECT_EQ(TrapDepth(), -1);
}

TEST(ScriptErrors, ANativesObjectsAreDestroyedWhenItRaises) {
    TScriptClass cls("Guarded");
    FunctionDef* run = cls.Add("Run", [](mir::TContext& ctx, mir::TItem* f) {
        const uint32_t r = CallNative(ctx, f, "GuardedFail", reinterpret_cast<void*>(&GuardedFail));
        // Tells a raise from a normal return again: the add is skipped, so the call answers 0 and
        // not 1.
        ctx.Append(f, ctx.NewInsn(TCode::Add, {mir::RegOp(r), mir::RegOp(r), mir::IntOp(1)}));
        Ret(ctx, f, mir::RegOp(r));
    });
    cls.Generate();
    LogCapture log;
    gDestroyed = 0;
    EXPECT_EQ(CallStatic(*run), 0u);
    // Exactly one: a destructor that was skipped would leave 0, one that ran twice would give 2.
    EXPECT_EQ(gDestroyed, 1);
    EXPECT_TRUE(log.Contains("fail: boom"));
    EXPECT_TRUE(log.Contains("Guarded::Run+0x"));
    EXPECT_EQ(TrapDepth(), -1);
    // And again: nothing stale is left behind.
    EXPECT_EQ(CallStatic(*run), 0u);
    EXPECT_EQ(gDestroyed, 2);
}

namespace {

// A constructor of the class with its own code and an allocating wrapper
// taking the given arguments; build(ctx, wrapper) writes the wrapper's body.
template <typename Build> FunctionDef* Constructor(TScriptClass& cls, std::vector<mir::TVar> args, Build&& build) {
    auto* def = new FunctionDef(cls.fClass.get(), 0);
    def->signature = bpType(uint8_t(kTypeFuncPtr), SharedTypes::Long());
    // Added before the name is built, so size() already counts this function: the first
    // constructor gets the suffix 1, the second 2. This keeps names apart when the mangled parts
    // are equal.
    cls.fFunctions.emplace_back(def);
    mir::TContext& ctx = MirContext();
    const std::string name = MangledFunctionName(*def) + std::to_string(cls.fFunctions.size());
    mir::TItem* own = ctx.NewFunc(name, {TType::I64}, args);
    // The constructor's own code answers -1, a value no test expects, so a call that entered it in
    // place of the wrapper would show.
    ctx.Append(own, ctx.NewRet({mir::IntOp(-1)}));
    EXPECT_TRUE(ctx.FinishFunc());
    mir::TItem* wrapper = ctx.NewFunc(name + "ccp", {TType::I64}, args);
    build(ctx, wrapper);
    EXPECT_TRUE(ctx.FinishFunc()) << ctx.Error();
    cls.fQueue.AddFunction(def, own);
    // Both items are queued under one definition, the own code first and the wrapper after it.
    cls.fQueue.AddFunction(def, wrapper);
    return def;
}

}  // namespace

TEST(CallingCompiledCode, EachCallFormPassesItsArgumentsAndAnswersAsItShould) {
    TScriptClass cls("Entry");
    // (int a, double b, pointer p) -> a + trunc(b) + [p]
    FunctionDef* mixed =
        Constructor(cls, {{TType::I32, "a"}, {TType::D, "b"}, {TType::P, "p"}}, [](mir::TContext& ctx, mir::TItem* f) {
            // Parameters occupy registers 1, 2 and 3 in their order, which is why a, b and p
            // appear below as plain numbers; t comes after them.
            const uint32_t t = ctx.NewReg(f, TType::I64, "t");
            ctx.Append(f, ctx.NewInsn(TCode::D2I, {mir::RegOp(t), mir::RegOp(2)}));
            ctx.Append(f, ctx.NewInsn(TCode::Add, {mir::RegOp(t), mir::RegOp(t), mir::RegOp(1)}));
            // Reads eight bytes at displacement 0 from the address in register 3, the pointer p.
            ctx.Append(f, ctx.NewInsn(TCode::Add, {mir::RegOp(t), mir::RegOp(t), mir::MemOp(TType::I64, 0, 3)}));
            ctx.Append(f, ctx.NewRet({mir::RegOp(t)}));
        });
    // (0, pointer p) -> [p] * 2
    FunctionDef* withPointer =
        Constructor(cls, {{TType::P, "zero"}, {TType::P, "p"}}, [](mir::TContext& ctx, mir::TItem* f) {
            const uint32_t t = ctx.NewReg(f, TType::I64, "t");
            ctx.Append(f, ctx.NewInsn(TCode::Mul, {mir::RegOp(t), mir::MemOp(TType::I64, 0, 2), mir::IntOp(2)}));
            // Adds the first argument, which should be zero; if anything else were passed there,
            // the sum would move away from 2000.
            ctx.Append(f, ctx.NewInsn(TCode::Add, {mir::RegOp(t), mir::RegOp(t), mir::RegOp(1)}));
            ctx.Append(f, ctx.NewRet({mir::RegOp(t)}));
        });
    // () -> fails its null check
    FunctionDef* failing = Constructor(cls, {}, [](mir::TContext& ctx, mir::TItem* f) {
        Ret(ctx, f, mir::RegOp(CallNative(ctx, f, "nullcheck_fail", reinterpret_cast<void*>(&NullFail))));
    });
    // (pointer, long) -> stores the long, answers 99
    FunctionDef* store = cls.Add("Store", [](mir::TContext& ctx, mir::TItem* f) { Ret(ctx, f, mir::IntOp(99)); });
    cls.Generate();

    int64_t cell = 1000;
    double b = 2.75;
    uint64_t bBits;
    // Argument slots are 64-bit integers, so the double goes in by its bit pattern; a conversion
    // would pass 2 and lose the fraction.
    std::memcpy(&bBits, &b, 8);
    // The upper half of the first slot is filled with ones on purpose: a is a 32-bit parameter, so
    // only the low 5 may count.
    const uint64_t args[] = {0xffffffff00000005ull, bBits, uint64_t(uintptr_t(&cell))};
    // 2.75 is cut to 2 and the cell holds 1000, which makes 1007.
    EXPECT_EQ(CallWithArgs(*mixed, 3, args), 5u + 2u + 1000u);
    LogCapture log;
    // The same arguments with a count that does not match the signature: the code is not entered.
    EXPECT_EQ(CallWithArgs(*mixed, 2, args), 0u);
    EXPECT_TRUE(log.Contains("with 2 arguments where 3 are taken; refused"));
    // CallPtr supplies the leading zero itself and the cell's address as second argument: 1000 * 2
    // + 0.
    EXPECT_EQ(CallPtr(*withPointer, &cell), 2000u);
    EXPECT_EQ(CallNoArgs(*failing), 0u);
    EXPECT_TRUE(log.Contains("nullcheck fail"));
    EXPECT_EQ(CallStatic(*store), 99u);
    // The code answers 99, as the CallStatic above shows, yet this form gives 0.
    EXPECT_EQ(CallPtrU64(*store, &cell, 5), 0u) << "the code's result is not passed back";
    EXPECT_EQ(CallPtrU32(*store, &cell, 5), 0u);
    EXPECT_EQ(CallNoArgs(*store), 0u) << "no allocating wrapper: refused";
    EXPECT_EQ(TrapDepth(), -1);
}
