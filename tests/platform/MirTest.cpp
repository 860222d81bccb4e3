// The intermediate form built by hand, generated to machine code and called
// through plain function pointers, with the interpreter as a second opinion.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/mir/Mir.h"

using namespace mir;

namespace {

// The default resolver: looks the name up among the symbols loaded into the process and gives null
// for an unknown one, on which the link fails.
void* Libc(const char* name) { return dlsym(RTLD_DEFAULT, name); }

// One context with one open module, and the steps every test takes.
class TMir {
public:
    // A module is open from the start, so items can be added at once. Its name appears in the link
    // error checked further down.
    TMir() { fCtx.NewModule("M0"); }

    // Makes the function the current one, on which Reg, Add, Put and Finish work, so one function
    // is finished before the next begins. Its arguments occupy registers 1, 2 and so on in order;
    // registers from Reg are numbered after them.
    TItem* Func(const std::string& name, std::vector<TType> results, std::vector<TVar> args) {
        return fCtx.NewFunc(name, results, args);
    }
    // Appends at the end of the current function, so the order of the calls is the order of the
    // code.
    void Add(TCode code, std::vector<TOp> ops) { fCtx.Append(fCtx.CurrentFunc(), fCtx.NewInsn(code, std::move(ops))); }
    // For instructions made beforehand, mainly labels: a branch can name a label before it has a
    // place, and Put gives it that place.
    void Put(TInsn* insn) { fCtx.Append(fCtx.CurrentFunc(), insn); }
    uint32_t Reg(TType type, const char* name = "t") { return fCtx.NewReg(fCtx.CurrentFunc(), type, name); }
    // A failed ASSERT returns from this helper only, so the calling test continues after it. The
    // same goes for Build.
    void Finish() { ASSERT_TRUE(fCtx.FinishFunc()) << fCtx.Error(); }

    // Finishes, loads and links the current module and generates every function in it.
    void Build(const TImportResolver& resolver = Libc) {
        // Taken while the module is still the current one, because LoadModule needs it after
        // FinishModule has closed it.
        TModule* module = fCtx.CurrentModule();
        ASSERT_TRUE(fCtx.FinishModule()) << fCtx.Error();
        ASSERT_TRUE(fCtx.LoadModule(module)) << fCtx.Error();
        // Linking comes before generating: a function whose import has no address cannot be
        // generated.
        ASSERT_TRUE(fCtx.Link(resolver)) << fCtx.Error();
        // Prototypes, imports, forwards and storage have no code of their own. Functions of
        // earlier modules were generated by their own Build.
        for (auto& item : module->fItems) {
            if (item->fKind == TItemKind::Func) {
                ASSERT_NE(fCtx.Generate(item.get()), nullptr) << fCtx.Error();
            }
        }
    }

    // Valid after Build. The cast is unchecked, so Fn must agree with the argument and result
    // types given to Func.
    template <typename Fn> Fn Entry(TItem* func) { return reinterpret_cast<Fn>(func->fFunc->fEntry); }

    // Each argument takes one 64-bit slot: integers and pointers by value, reals as their bit
    // patterns. The result comes back in the same form, or as 0 with a recorded failure if the
    // interpreter gives up.
    uint64_t Interpret(TItem* func, std::vector<uint64_t> args) {
        uint64_t result = 0;
        EXPECT_TRUE(fCtx.Interpret(func, args.data(), &result)) << fCtx.Error();
        return result;
    }

    TContext fCtx;
};

uint64_t Bits(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    return bits;
}

// A float occupies the low half of its slot and the upper half is zero: 1.5f gives 0x3fc00000.
uint64_t Bits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

double AsDouble(uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
}

}  // namespace

TEST(Mir, LoopAndArithmeticRunNativelyAndAgreeWithTheInterpreter) {
    // fact(n): r = 1; while (n > 1) { r = r * n; n = n - 1 } return r
    TMir m;
    // n arrives in register 1, which the loop also uses as its counter.
    TItem* fact = m.Func("fact", {TType::I64}, {{TType::I64, "n"}});
    const uint32_t r = m.Reg(TType::I64, "r");
    TInsn* loop = m.fCtx.NewLabel();
    TInsn* done = m.fCtx.NewLabel();
    m.Add(TCode::Mov, {RegOp(r), IntOp(1)});
    m.Put(loop);
    // Tested before the first multiplication, so 0 and 1 leave at once with r = 1. For n = 5, r
    // goes through 5, 20, 60 and 120 until n has come down to 1.
    m.Add(TCode::BLe, {LabelOp(done), RegOp(1), IntOp(1)});
    m.Add(TCode::Mul, {RegOp(r), RegOp(r), RegOp(1)});
    m.Add(TCode::Sub, {RegOp(1), RegOp(1), IntOp(1)});
    m.Add(TCode::Jmp, {LabelOp(loop)});
    m.Put(done);
    m.Put(m.fCtx.NewRet({RegOp(r)}));
    m.Finish();
    m.Build();
    auto native = m.Entry<int64_t (*)(int64_t)>(fact);
    // 20 is the largest n whose factorial still fits in an int64_t.
    for (int64_t n : {0, 1, 5, 20}) {
        int64_t want = 1;
        for (int64_t k = 2; k <= n; ++k) want *= k;
        EXPECT_EQ(native(n), want) << n;
        EXPECT_EQ(int64_t(m.Interpret(fact, {uint64_t(n)})), want) << n;
    }
}

TEST(Mir, ImportsReachLibcAndLibmByName) {
    TMir m;
    // A call needs two items: the prototype gives the types of arguments and result, the import
    // gives the address. One prototype could serve several imports.
    TItem* protoLen = m.fCtx.NewProto("proto_lp", {TType::I64}, {{TType::P, "v0"}});
    TItem* protoPow = m.fCtx.NewProto("proto_ddd", {TType::D}, {{TType::D, "v0"}, {TType::D, "v1"}});
    TItem* strlenItem = m.fCtx.NewImport("strlen");
    TItem* powItem = m.fCtx.NewImport("pow");
    // f(s, x) = strlen(s) + pow(x, 2) truncated
    TItem* f = m.Func("f", {TType::I64}, {{TType::P, "s"}, {TType::D, "x"}});
    const uint32_t len = m.Reg(TType::I64), sq = m.Reg(TType::D), whole = m.Reg(TType::I64);
    // The operands of a call are the prototype, the callee, the registers for the results and then
    // the arguments.
    m.Add(TCode::Call, {RefOp(protoLen), RefOp(strlenItem), RegOp(len), RegOp(1)});
    m.Add(TCode::Call, {RefOp(protoPow), RefOp(powItem), RegOp(sq), RegOp(2), DoubleOp(2.0)});
    // Converts toward zero; pow(3.0, 2.0) is 9.0 here, so nothing is lost.
    m.Add(TCode::D2I, {RegOp(whole), RegOp(sq)});
    m.Add(TCode::Add, {RegOp(len), RegOp(len), RegOp(whole)});
    m.Put(m.fCtx.NewRet({RegOp(len)}));
    m.Finish();
    m.Build();
    const char* text = "seven!!";
    EXPECT_EQ(m.Entry<int64_t (*)(const char*, double)>(f)(text, 3.0), 7 + 9);
    // The interpreter calls the same two library functions, with the pointer passed as a plain
    // integer slot.
    EXPECT_EQ(m.Interpret(f, {uint64_t(uintptr_t(text)), Bits(3.0)}), 16u);
}

TEST(Mir, ThirtyTwoBitOperationsSignExtend) {
    struct TCase {
        TCode code;
        int64_t a, b, want;
    };
    // The codes ending in S work on the low 32 bits and sign-extend their result: AddS of
    // 0x7fffffff and 1 is INT32_MIN, while Add gives 0x80000000 as a positive number. Division
    // rounds toward zero and the remainder takes the sign of the dividend, so -7 by 2 is -3 with
    // -1 left over.
    const TCase cases[] = {
        {TCode::AddS, 0x7fffffff, 1, INT32_MIN},
        {TCode::SubS, INT32_MIN, 1, INT32_MAX},
        {TCode::MulS, 0x10000, 0x10000, 0},
        {TCode::MulS, 0x40000000, 2, INT32_MIN},
        {TCode::LShS, 1, 31, INT32_MIN},
        {TCode::RShS, 0x80000000, 4, int32_t(0xf8000000)},
        {TCode::URShS, -1, 28, 15},
        {TCode::DivS, -7, 2, -3},
        {TCode::ModS, -7, 2, -1},
        // The upper halves of the operands are ignored.
        {TCode::AddS, 0x100000005, 0x200000003, 8},
        {TCode::Add, 0x7fffffff, 1, 0x80000000},
        {TCode::URSh, -1, 60, 15},
        {TCode::RSh, INT64_MIN, 63, -1},
        {TCode::UDiv, -1, 2, INT64_MAX},
        {TCode::Mod, -9, 4, -1},
        {TCode::Xor, 0xf0, 0xff, 0x0f},
        {TCode::LtS, 0x80000000, 0, 1},  // negative as 32 bits
        {TCode::Lt, 0x80000000, 0, 0},
        {TCode::ULt, -1, 0, 0},
    };
    for (const TCase& c : cases) {
        // The second operand comes once from a register and once as a constant in the instruction.
        // Some constants, such as 0x200000003, do not fit in 32 bits.
        for (bool immediate : {false, true}) {
            TMir m;
            TItem* f = m.Func("op", {TType::I64}, {{TType::I64, "a"}, {TType::I64, "b"}});
            const uint32_t r = m.Reg(TType::I64);
            m.Add(c.code, {RegOp(r), RegOp(1), immediate ? IntOp(c.b) : RegOp(2)});
            m.Put(m.fCtx.NewRet({RegOp(r)}));
            m.Finish();
            m.Build();
            EXPECT_EQ(m.Entry<int64_t (*)(int64_t, int64_t)>(f)(c.a, c.b), c.want)
                << CodeName(c.code) << " " << c.a << ", " << c.b << (immediate ? " (immediate)" : "");
            EXPECT_EQ(int64_t(m.Interpret(f, {uint64_t(c.a), uint64_t(c.b)})), c.want) << CodeName(c.code);
        }
    }

    // An I32 argument and result: the upper bits the caller leaves are not read.
    TMir m;
    // Negates its argument in place, in register 1.
    TItem* f = m.Func("neg", {TType::I32}, {{TType::I32, "a"}});
    m.Add(TCode::NegS, {RegOp(1), RegOp(1)});
    m.Put(m.fCtx.NewRet({RegOp(1)}));
    m.Finish();
    m.Build();
    // Called through a type with a wider argument in order to leave garbage in the upper half.
    // Only the low 5 may count.
    EXPECT_EQ(m.Entry<int32_t (*)(int64_t)>(f)(0x1234567800000005), -5);
    // Negating INT32_MIN wraps back to itself. The mask is needed because the upper half of the
    // return register is not defined for a 32-bit result.
    EXPECT_EQ(m.Entry<int64_t (*)(int32_t)>(f)(INT32_MIN) & 0xffffffff, uint64_t(uint32_t(INT32_MIN)));
}

TEST(Mir, EveryCompareAndBranchKindTakesTheRightPath) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The last two pairs separate the widths: 0x100000000 is greater than 1, but its low half, 0,
    // is less; 0x1ffffffff differs from -1, but their low halves are equal.
    const std::vector<std::pair<int64_t, int64_t>> ints = {
        {1, 2}, {2, 1}, {3, 3}, {-1, 1}, {1, -1}, {INT64_MIN, INT64_MAX}, {0x100000000, 1}, {0x1ffffffff, -1}};
    const std::vector<std::pair<double, double>> reals = {{1, 2}, {2, 1}, {3, 3}, {-0.0, 0.0}, {nan, 1}, {1, nan}};
    // The expected answer in plain C++. The 32-bit kinds compare the low halves and the unsigned
    // kinds the same bits without a sign.
    auto intWant = [](TCode code, int64_t a, int64_t b) {
        const int32_t a32 = int32_t(uint32_t(a)), b32 = int32_t(uint32_t(b));
        switch (code) {
        case TCode::BT: return a != 0;
        case TCode::BF: return a == 0;
        case TCode::BEq: return a == b;
        case TCode::BEqS: return a32 == b32;
        case TCode::BNe: return a != b;
        case TCode::BNeS: return a32 != b32;
        case TCode::BLt: return a < b;
        case TCode::BLtS: return a32 < b32;
        case TCode::BLe: return a <= b;
        case TCode::BLeS: return a32 <= b32;
        case TCode::BGt: return a > b;
        case TCode::BGtS: return a32 > b32;
        case TCode::BGe: return a >= b;
        case TCode::BGeS: return a32 >= b32;
        case TCode::UBLt: return uint64_t(a) < uint64_t(b);
        case TCode::UBLe: return uint64_t(a) <= uint64_t(b);
        case TCode::UBGt: return uint64_t(a) > uint64_t(b);
        // Stands for UBGe, the last of the codes tried; a code added to the range below needs a
        // case of its own before this.
        default: return uint64_t(a) >= uint64_t(b);
        }
    };
    // The cases must stay in the order of the codes starting at DBEq and FBEq, because the loop
    // below forms each code by adding kind to the first. With a NaN on either side only kind 1,
    // not equal, holds.
    auto realWant = [](int kind, double a, double b) {
        switch (kind) {
        case 0: return a == b;
        case 1: return a != b;
        case 2: return a < b;
        case 3: return a <= b;
        case 4: return a > b;
        default: return a >= b;
        }
    };
    // f(a, b) = branch taken ? 1 : 0
    auto build = [](TMir& m, TCode code, TType type) {
        TItem* f = m.Func("branch", {TType::I64}, {{type, "a"}, {type, "b"}});
        TInsn* taken = m.fCtx.NewLabel();
        // These two test a single value, so b is passed but takes no part.
        if (code == TCode::BT || code == TCode::BF)
            m.Add(code, {LabelOp(taken), RegOp(1)});
        else
            m.Add(code, {LabelOp(taken), RegOp(1), RegOp(2)});
        m.Put(m.fCtx.NewRet({IntOp(0)}));
        // Placed behind the first return, so it is reached only by the branch; falling through
        // gives 0.
        m.Put(taken);
        m.Put(m.fCtx.NewRet({IntOp(1)}));
        m.Finish();
        m.Build();
        return f;
    };
    std::vector<TCode> intCodes = {TCode::BT, TCode::BF};
    // Counts on the integer compare-and-branch codes standing together in TCode from BEq to UBGe.
    for (int c = int(TCode::BEq); c <= int(TCode::UBGe); ++c) intCodes.push_back(TCode(c));
    for (TCode code : intCodes) {
        TMir m;
        TItem* f = build(m, code, TType::I64);
        for (auto [a, b] : ints) {
            const int64_t want = intWant(code, a, b);
            EXPECT_EQ(m.Entry<int64_t (*)(int64_t, int64_t)>(f)(a, b), want) << CodeName(code) << " " << a << " " << b;
            EXPECT_EQ(int64_t(m.Interpret(f, {uint64_t(a), uint64_t(b)})), want) << CodeName(code);
        }
    }
    for (int kind = 0; kind < 6; ++kind) {
        TMir md;
        TItem* fd = build(md, TCode(int(TCode::DBEq) + kind), TType::D);
        TMir mf;
        TItem* ff = build(mf, TCode(int(TCode::FBEq) + kind), TType::F);
        for (auto [a, b] : reals) {
            // One answer serves both widths: the numbers used are exact as floats too, and a NaN
            // stays a NaN when narrowed.
            const int64_t want = realWant(kind, a, b);
            EXPECT_EQ(md.Entry<int64_t (*)(double, double)>(fd)(a, b), want)
                << CodeName(TCode(int(TCode::DBEq) + kind)) << " " << a << " " << b;
            EXPECT_EQ(int64_t(md.Interpret(fd, {Bits(a), Bits(b)})), want);
            EXPECT_EQ(mf.Entry<int64_t (*)(float, float)>(ff)(float(a), float(b)), want)
                << CodeName(TCode(int(TCode::FBEq) + kind)) << " " << a << " " << b;
            EXPECT_EQ(int64_t(mf.Interpret(ff, {Bits(float(a)), Bits(float(b))})), want);
        }
    }
}

namespace {

// Gives a different result from the generated function it replaces below, so the test can tell
// which of the two was called.
int32_t Thrice(int32_t value) { return value * 3; }

}  // namespace

TEST(Mir, AFunctionOfOneModuleCallsOneOfAnother) {
    TMir m;
    TItem* twice = m.Func("twice", {TType::I32}, {{TType::I32, "a"}});
    m.Add(TCode::AddS, {RegOp(1), RegOp(1), RegOp(1)});
    m.Put(m.fCtx.NewRet({RegOp(1)}));
    m.Finish();
    // The first module is finished, loaded and generated before the second one is opened, so its
    // function can be found by name.
    m.Build();

    m.fCtx.NewModule("M1");
    TItem* proto = m.fCtx.NewProto("proto_ii", {TType::I32}, {{TType::I32, "v0"}});
    // The import carries only a name; linking decides which function it stands for.
    TItem* import = m.fCtx.NewImport("twice");
    TItem* caller = m.Func("caller", {TType::I64}, {{TType::I64, "a"}});
    const uint32_t r = m.Reg(TType::I64);
    m.Add(TCode::Call, {RefOp(proto), RefOp(import), RegOp(r), RegOp(1)});
    m.Add(TCode::Add, {RegOp(r), RegOp(r), IntOp(1)});
    m.Put(m.fCtx.NewRet({RegOp(r)}));
    m.Finish();
    // The resolver is not asked for a name a loaded module defines.
    m.Build([](const char*) -> void* { return nullptr; });
    // The resolver answers null for the name, and the link falls back on the function of the
    // loaded module: 2 * 20 + 1 = 41.
    EXPECT_EQ(m.Entry<int64_t (*)(int64_t)>(caller)(20), 41);
    // The argument passes through an I32. Twice -0x40000001 wraps in 32 bits to 0x7ffffffe, which
    // is sign-extended before 1 is added in 64 bits.
    EXPECT_EQ(m.Entry<int64_t (*)(int64_t)>(caller)(-0x40000001), int64_t(int32_t(uint32_t(-0x80000002))) + 1);
    EXPECT_EQ(m.Interpret(caller, {20}), 41u);
    EXPECT_NE(twice->fFunc->fEntry, nullptr);

    // A name the resolver knows is its: a native registered under a
    // function's name wins over the module's function.
    m.fCtx.NewModule("M2");
    // The same prototype name as in the module before: names need to differ only within one
    // module.
    TItem* proto2 = m.fCtx.NewProto("proto_ii", {TType::I32}, {{TType::I32, "v0"}});
    TItem* import2 = m.fCtx.NewImport("twice");
    TItem* caller2 = m.Func("caller2", {TType::I64}, {{TType::I64, "a"}});
    m.Add(TCode::Call, {RefOp(proto2), RefOp(import2), RegOp(1), RegOp(1)});
    m.Put(m.fCtx.NewRet({RegOp(1)}));
    m.Finish();
    m.Build([](const char* name) -> void* {
        return std::strcmp(name, "twice") == 0 ? reinterpret_cast<void*>(&Thrice) : nullptr;
    });
    // 5 * 3 from the native; the module's own function would have given 10.
    EXPECT_EQ(m.Entry<int64_t (*)(int64_t)>(caller2)(5), 15);
}

TEST(Mir, ForwardsResolveToFunctionsAndStorageDefinedLater) {
    TMir m;
    TItem* proto = m.fCtx.NewProto("proto_l", {TType::I64}, {});
    // A forward lets code refer to an item by name before it is defined. Finishing the module
    // binds it, to a function here and to storage on the next line.
    TItem* later = m.fCtx.NewForward("later");
    TItem* cellForward = m.fCtx.NewForward("Counter::__s");
    // first() = later() + ++storage[8]
    TItem* first = m.Func("first", {TType::I64}, {});
    const uint32_t r = m.Reg(TType::I64), p = m.Reg(TType::I64), c = m.Reg(TType::I64);
    m.Add(TCode::Call, {RefOp(proto), RefOp(later), RegOp(r)});
    // Moving a reference into a register gives the address of the storage, which the memory
    // operands below use as their base.
    m.Add(TCode::Mov, {RegOp(p), RefOp(cellForward)});
    // The memory operand reads the 64-bit word 8 bytes past p; the next instruction writes the sum
    // back to the same place.
    m.Add(TCode::Add, {RegOp(c), MemOp(TType::I64, 8, p), IntOp(1)});
    m.Add(TCode::Mov, {MemOp(TType::I64, 8, p), RegOp(c)});
    m.Add(TCode::Add, {RegOp(r), RegOp(r), RegOp(c)});
    m.Put(m.fCtx.NewRet({RegOp(r)}));
    m.Finish();
    m.Func("later", {TType::I64}, {});
    m.Put(m.fCtx.NewRet({IntOp(100)}));
    m.Finish();
    // Defined after the function that uses it is already finished, and before Build closes the
    // module.
    TItem* storage = m.fCtx.NewBss("Counter::__s", 64);
    m.Build();
    auto fn = m.Entry<int64_t (*)()>(first);
    EXPECT_EQ(fn(), 101);
    EXPECT_EQ(fn(), 102);
    // The interpreter works on the same storage as the machine code, so it continues the count at
    // 3.
    EXPECT_EQ(m.Interpret(first, {}), 103u);
    int64_t stored;
    std::memcpy(&stored, storage->fBss.get() + 8, 8);
    EXPECT_EQ(stored, 3);
}

TEST(Mir, ZeroedStorageIsZero) {
    TMir m;
    TItem* storage = m.fCtx.NewBss("blob", 4096);
    // sum of every 8-byte word
    TItem* sum = m.Func("sum", {TType::I64}, {});
    const uint32_t p = m.Reg(TType::I64), i = m.Reg(TType::I64), s = m.Reg(TType::I64);
    TInsn* loop = m.fCtx.NewLabel();
    m.Add(TCode::Mov, {RegOp(p), RefOp(storage)});
    m.Add(TCode::Mov, {RegOp(i), IntOp(0)});
    m.Add(TCode::Mov, {RegOp(s), IntOp(0)});
    m.Put(loop);
    // The words are combined with Or, so the result is zero only if each word is; an addition
    // could wrap round to zero. The operand addresses p + i * 8.
    m.Add(TCode::Or, {RegOp(s), RegOp(s), MemOp(TType::I64, 0, p, i, 8)});
    m.Add(TCode::Add, {RegOp(i), RegOp(i), IntOp(1)});
    // Tested at the end of the loop; 512 words of 8 bytes cover the 4096 exactly.
    m.Add(TCode::UBLt, {LabelOp(loop), RegOp(i), IntOp(512)});
    m.Put(m.fCtx.NewRet({RegOp(s)}));
    m.Finish();
    m.Build();
    EXPECT_EQ(m.Entry<int64_t (*)()>(sum)(), 0);
    // The last byte belongs to word 511, so a result other than zero also shows that the loop
    // reaches the end of the storage.
    storage->fBss[4095] = 1;
    EXPECT_NE(m.Entry<int64_t (*)()>(sum)(), 0);
}

namespace {

// Each position has a weight of its own, so that arguments with different values cannot change
// places without changing the sum.
float WeightedSum16(float a0, float a1, float a2, float a3, float a4, float a5, float a6, float a7, float a8, float a9,
                    float a10, float a11, float a12, float a13, float a14, float a15) {
    const float v[] = {a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15};
    float sum = 0;
    for (int i = 0; i < 16; ++i) sum += v[i] * float(i + 1);
    return sum;
}

}  // namespace

TEST(Mir, SixteenFloatArgumentsPassOnTheStackBothWays) {
    TMir m;
    std::vector<TVar> args;
    for (int i = 0; i < 16; ++i) args.push_back({TType::F, "v" + std::to_string(i)});
    // The name is only a label; the types and their number come from the list.
    TItem* proto = m.fCtx.NewProto("proto_ffffffffffffffffff", {TType::F}, args);
    TItem* native = m.fCtx.NewImport("WeightedSum16");
    // relay(a0..a15) = WeightedSum16(a15..a0) + a15 * 100
    TItem* relay = m.Func("relay", {TType::F}, args);
    const uint32_t r = m.Reg(TType::F), t = m.Reg(TType::F);
    std::vector<TOp> ops = {RefOp(proto), RefOp(native), RegOp(r)};
    // Passed on in reverse, so those that came in registers leave on the stack and the other way
    // round. An incoming argument must therefore be read before its place is overwritten.
    for (int i = 16; i >= 1; --i) ops.push_back(RegOp(uint32_t(i)));
    m.Add(TCode::Call, ops);
    // Reads the last incoming argument after the call, so it has to outlive the call.
    m.Add(TCode::FMul, {RegOp(t), RegOp(16), FloatOp(100)});
    m.Add(TCode::FAdd, {RegOp(r), RegOp(r), RegOp(t)});
    m.Put(m.fCtx.NewRet({RegOp(r)}));
    m.Finish();
    m.Build([](const char* name) -> void* {
        return std::strcmp(name, "WeightedSum16") == 0 ? reinterpret_cast<void*>(&WeightedSum16) : nullptr;
    });
    float v[16];
    // The values run from 1 to 8.5 in steps of a half. The reversed sum is 476, and with 8.5 * 100
    // added the answer is 1326, all exact in a float.
    for (int i = 0; i < 16; ++i) v[i] = float(i) * 0.5f + 1;
    const float want = WeightedSum16(v[15], v[14], v[13], v[12], v[11], v[10], v[9], v[8], v[7], v[6], v[5], v[4], v[3],
                                     v[2], v[1], v[0]) +
                       v[15] * 100;
    auto fn = m.Entry<decltype(&WeightedSum16)>(relay);
    EXPECT_FLOAT_EQ(
        fn(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13], v[14], v[15]), want);
    std::vector<uint64_t> slots;
    for (float x : v) slots.push_back(Bits(x));
    uint64_t result = m.Interpret(relay, slots);
    float got;
    // The float is in the low half of the result slot, so only that half is copied.
    uint32_t low = uint32_t(result);
    std::memcpy(&got, &low, 4);
    EXPECT_FLOAT_EQ(got, want);
}

namespace {

// Puts each argument on a scale of its own, so that a wrong slot or a wrongly extended value moves
// the result visibly.
double Mixed(int32_t i, int64_t l, float f, double d, const char* p, int8_t b, int32_t j, double e) {
    return double(i) * 1e6 + double(l) + double(f) * 10 + d + double(std::strlen(p)) * 1000 + double(b) * 0.25 +
           double(j) * 1e-3 + e;
}

// Weights 1 to 10 by position, for the same reason: two slots exchanged give another sum.
int64_t ManyInts(int32_t a, int64_t b, int8_t c, int32_t d, int32_t e, int64_t f, int32_t g, int8_t h, int32_t i,
                 int64_t j) {
    return a + b * 2 + c * 3 + d * 4 + e * 5 + f * 6 + g * 7 + h * 8 + int64_t(i) * 9 + j * 10;
}

}  // namespace

TEST(Mir, StackArgumentsKeepTheirOwnSlots) {
    // Four integers past the six argument registers, narrow ones among them,
    // both into a generated function and out of it to a native.
    TMir m;
    // The arguments a to f travel in registers and g to j on the stack, where an I8 and two I32
    // each take a full slot.
    const std::vector<TVar> args = {{TType::I32, "a"}, {TType::I64, "b"}, {TType::I8, "c"},  {TType::I32, "d"},
                                    {TType::I32, "e"}, {TType::I64, "f"}, {TType::I32, "g"}, {TType::I8, "h"},
                                    {TType::I32, "i"}, {TType::I64, "j"}};
    TItem* proto = m.fCtx.NewProto("proto_librriilibil", {TType::I64}, args);
    TItem* native = m.fCtx.NewImport("ManyInts");
    TItem* relay = m.Func("relay", {TType::I64}, args);
    const uint32_t r = m.Reg(TType::I64);
    std::vector<TOp> ops = {RefOp(proto), RefOp(native), RegOp(r)};
    for (uint32_t k = 1; k <= 10; ++k) ops.push_back(RegOp(k));
    m.Add(TCode::Call, ops);
    m.Add(TCode::Add, {RegOp(r), RegOp(r), RegOp(9)});  // the I32 on the stack, sign-extended
    m.Put(m.fCtx.NewRet({RegOp(r)}));
    m.Finish();
    // Answers each name with the same function, which is enough as the module has a single import.
    m.Build([](const char*) -> void* { return reinterpret_cast<void*>(&ManyInts); });
    // The weighted sum is 55. The relay then adds its ninth argument, -9, which makes 46; an
    // argument read without its sign would be off by 2^32.
    const int64_t want = ManyInts(-1, 2, -3, 4, -5, 6, -7, 8, -9, 10) - 9;
    EXPECT_EQ(m.Entry<decltype(&ManyInts)>(relay)(-1, 2, -3, 4, -5, 6, -7, 8, -9, 10), want);
    EXPECT_EQ(int64_t(m.Interpret(
                  relay, {uint64_t(-1), 2, uint64_t(-3), 4, uint64_t(-5), 6, uint64_t(-7), 8, uint64_t(-9), 10})),
              want);
}

TEST(Mir, ForeignCallPassesMixedSlots) {
    TMir m;
    // A foreign call needs just a prototype and an address, so nothing is finished, linked or
    // generated here. Integers and reals alternate, and each kind is counted separately when
    // registers are given out.
    TItem* proto = m.fCtx.NewProto("proto_dilfdpbid", {TType::D},
                                   {{TType::I32, "v0"},
                                    {TType::I64, "v1"},
                                    {TType::F, "v2"},
                                    {TType::D, "v3"},
                                    {TType::P, "v4"},
                                    {TType::I8, "v5"},
                                    {TType::I32, "v6"},
                                    {TType::D, "v7"}});
    const char* text = "abcd";
    // Upper garbage in the narrow slots must not reach the callee.
    const uint64_t args[] = {0xdead0000fffffffeull,     uint64_t(-5000000000ll), Bits(1.5f), Bits(0.125),
                             uint64_t(uintptr_t(text)), 0xffffff80ull,           7,          Bits(-2.0)};
    uint64_t result = 0;
    ASSERT_TRUE(m.fCtx.ForeignCall(proto, reinterpret_cast<void*>(&Mixed), args, &result)) << m.fCtx.Error();
    // The first slot's low half, 0xfffffffe, is -2, and the sixth's low byte, 0x80, is -128. These
    // are the values the direct call is given.
    EXPECT_DOUBLE_EQ(AsDouble(result), Mixed(-2, -5000000000ll, 1.5f, 0.125, text, -128, 7, -2.0));

    // An integer result comes back sign-extended.
    TItem* protoAbs = m.fCtx.NewProto("proto_ii", {TType::I32}, {{TType::I32, "v0"}});
    const uint64_t minusSeven = uint64_t(-7);
    // The cast chooses the int version among the overloads of abs, to agree with the prototype.
    ASSERT_TRUE(m.fCtx.ForeignCall(protoAbs, reinterpret_cast<void*>(static_cast<int (*)(int)>(&std::abs)), &minusSeven,
                                   &result));
    EXPECT_EQ(result, 7u);
}

namespace {

// Holds the address from the latest call only; each call overwrites it.
void* gReturnAddress = nullptr;

// Must stay a real call: inlined, it would have no return address of its own to record.
__attribute__((noinline)) int64_t RecordReturn(int64_t value) {
    gReturnAddress = __builtin_return_address(0);
    return value + 1;
}

}  // namespace

TEST(Mir, TheCodeRangeContainsTheReturnAddressesOfItsCalls) {
    TMir m;
    TItem* proto = m.fCtx.NewProto("proto_ll", {TType::I64}, {{TType::I64, "v0"}});
    TItem* record = m.fCtx.NewImport("RecordReturn");
    TItem* f = m.Func("f", {TType::I64}, {{TType::I64, "a"}});
    // Each call takes its argument from register 1 and puts its result back there, so three calls
    // turn 1 into 4. The address left over is that of the third.
    for (int i = 0; i < 3; ++i) m.Add(TCode::Call, {RefOp(proto), RefOp(record), RegOp(1), RegOp(1)});
    m.Put(m.fCtx.NewRet({RegOp(1)}));
    m.Finish();
    m.Build([](const char*) -> void* { return reinterpret_cast<void*>(&RecordReturn); });
    const TFunc& func = *f->fFunc;
    ASSERT_GT(func.fCodeLength, 0u);
    EXPECT_EQ(m.Entry<int64_t (*)(int64_t)>(f)(1), 4);
    const auto start = reinterpret_cast<uintptr_t>(func.fCodeStart);
    const auto ret = reinterpret_cast<uintptr_t>(gReturnAddress);
    // Strictly greater, since a return address follows a call instruction and so cannot be the
    // first byte. It is also below the end, because the function's own return still comes after
    // the last call.
    EXPECT_GT(ret, start);
    EXPECT_LT(ret, start + func.fCodeLength);
}

TEST(Mir, FrameAllocationSizeIsPatchedAndInsertedBeforeTheFirstInstruction) {
    TMir m;
    TItem* f = m.Func("frame", {TType::I64}, {{TType::I64, "a"}});
    // fp is used as a base below although nothing sets it yet; the instruction inserted at the end
    // does.
    const uint32_t s = m.Reg(TType::I64), fp = m.Reg(TType::I64, "fp");
    // Kept in a variable because it marks the place in front of which the frame is inserted.
    TInsn* first = m.fCtx.NewInsn(TCode::Mov, {RegOp(s), IntOp(0)});
    m.Put(first);
    // Fill 64 words with a, a+1, ... then sum them.
    const uint32_t i = m.Reg(TType::I64), v = m.Reg(TType::I64);
    TInsn* fill = m.fCtx.NewLabel();
    TInsn* add = m.fCtx.NewLabel();
    m.Add(TCode::Mov, {RegOp(i), IntOp(0)});
    m.Put(fill);
    m.Add(TCode::Add, {RegOp(v), RegOp(1), RegOp(i)});
    // Writes word i of the frame at fp + i * 8, so the loop needs 512 bytes behind fp.
    m.Add(TCode::Mov, {MemOp(TType::I64, 0, fp, i, 8), RegOp(v)});
    m.Add(TCode::Add, {RegOp(i), RegOp(i), IntOp(1)});
    m.Add(TCode::BLt, {LabelOp(fill), RegOp(i), IntOp(64)});
    // The counter starts again for the second loop, which reads the words back.
    m.Add(TCode::Mov, {RegOp(i), IntOp(0)});
    m.Put(add);
    m.Add(TCode::Add, {RegOp(s), RegOp(s), MemOp(TType::I64, 0, fp, i, 8)});
    m.Add(TCode::Add, {RegOp(i), RegOp(i), IntOp(1)});
    m.Add(TCode::BLt, {LabelOp(add), RegOp(i), IntOp(64)});
    m.Put(m.fCtx.NewRet({RegOp(s)}));
    // The frame is made last, in front of everything, and grows afterwards.
    TInsn* alloca = m.fCtx.NewInsn(TCode::Alloca, {RegOp(fp), IntOp(8)});
    // Unlike Append this takes the function and the instruction to go in front of. The frame must
    // come first, as the code after it relies on fp.
    m.fCtx.InsertBefore(f, first, alloca);
    // The operand is changed in place from 8 to 512 bytes. This has to happen before Finish; with
    // the first size the loop would write past its frame.
    alloca->fOps[1] = IntOp(64 * 8);
    m.Finish();
    m.Build();
    EXPECT_EQ(f->fFunc->fFirst, alloca);
    // 64 times 10 is 640, and 0 to 63 add up to 2016, which makes 2656.
    EXPECT_EQ(m.Entry<int64_t (*)(int64_t)>(f)(10), 64 * 10 + 63 * 64 / 2);
    EXPECT_EQ(m.Interpret(f, {10}), uint64_t(64 * 10 + 63 * 64 / 2));
}

TEST(Mir, MachineCodeAndInterpreterAgreeOnATableOfCases) {
    // Each function takes (a, b) as I64 and x as D; the table names the
    // instruction sequence through a builder.
    using TBuild = void (*)(TMir&, uint32_t r, uint32_t d);
    // The table holds no expected results: machine code and interpreter are compared with each
    // other. A builder finds a, b and x in registers 1, 2 and 3, must leave its answer in r and
    // may use d as it likes.
    struct TCase {
        const char* name;
        TBuild build;
    };
    const TCase cases[] = {
        {"mem-narrow",
         [](TMir& m, uint32_t r, uint32_t d) {
             // Storage can be added to the module while a function is still being built.
             TItem* cell = m.fCtx.NewBss("cell", 16);
             const uint32_t p = m.Reg(TType::I64);
             m.Add(TCode::Mov, {RegOp(p), RefOp(cell)});
             // Keeps only the low byte: of 300, which is 0x12c, that is 0x2c. The I32 lies at
             // offset 4, so the two cells do not overlap.
             m.Add(TCode::Mov, {MemOp(TType::I8, 0, p), RegOp(1)});
             m.Add(TCode::Mov, {MemOp(TType::I32, 4, p), RegOp(2)});
             // Both sources are in memory, which one x86 instruction cannot take, so the generator
             // has to load at least one of them first.
             m.Add(TCode::Add, {RegOp(r), MemOp(TType::I8, 0, p), MemOp(TType::I32, 4, p)});
         }},
        {"conversions",
         [](TMir& m, uint32_t r, uint32_t d) {
             const uint32_t f = m.Reg(TType::F), e = m.Reg(TType::D);
             m.Add(TCode::D2F, {RegOp(f), RegOp(3)});
             m.Add(TCode::FMul, {RegOp(f), RegOp(f), FloatOp(3)});
             m.Add(TCode::F2D, {RegOp(e), RegOp(f)});
             m.Add(TCode::I2D, {RegOp(d), RegOp(1)});
             // The destination is also the second source and must be read before it is written.
             // With a = 5 and x = 0.25 this gives 0.75 - 5 = -4.25; negated and cut to an integer,
             // r is 4.
             m.Add(TCode::DSub, {RegOp(d), RegOp(e), RegOp(d)});
             m.Add(TCode::DNeg, {RegOp(d), RegOp(d)});
             m.Add(TCode::D2I, {RegOp(r), RegOp(d)});
         }},
        {"extends",
         [](TMir& m, uint32_t r, uint32_t d) {
             const uint32_t t = m.Reg(TType::I64);
             // Mixes signed and unsigned widening so that a wrong kind shows in the sum. For a =
             // -1 and b = 65535 the Xor gives -65536, the 32-bit a counts as 4294967295 and the
             // 16-bit b as -1, so r is 4295032830.
             m.Add(TCode::Ext8, {RegOp(r), RegOp(1)});
             m.Add(TCode::UExt16, {RegOp(t), RegOp(2)});
             m.Add(TCode::Xor, {RegOp(r), RegOp(r), RegOp(t)});
             m.Add(TCode::UExt32, {RegOp(t), RegOp(1)});
             m.Add(TCode::Sub, {RegOp(r), RegOp(t), RegOp(r)});
             m.Add(TCode::Ext16, {RegOp(t), RegOp(2)});
             m.Add(TCode::Add, {RegOp(r), RegOp(r), RegOp(t)});
         }},
        {"compares",
         [](TMir& m, uint32_t r, uint32_t d) {
             const uint32_t t = m.Reg(TType::I64);
             // Collects five comparisons as bits 0 to 4 of r. For a = 5, b = 3 and x = 0.25 the
             // signed test is 0 and the next three are 1, which makes 2 + 4 + 8 = 14.
             m.Add(TCode::Lt, {RegOp(r), RegOp(1), RegOp(2)});
             m.Add(TCode::UGe, {RegOp(t), RegOp(1), RegOp(2)});
             m.Add(TCode::LShS, {RegOp(t), RegOp(t), IntOp(1)});
             m.Add(TCode::Or, {RegOp(r), RegOp(r), RegOp(t)});
             m.Add(TCode::GtS, {RegOp(t), RegOp(1), IntOp(-3)});
             m.Add(TCode::LSh, {RegOp(t), RegOp(t), IntOp(2)});
             m.Add(TCode::Or, {RegOp(r), RegOp(r), RegOp(t)});
             m.Add(TCode::DLe, {RegOp(t), RegOp(3), DoubleOp(0.5)});
             m.Add(TCode::LSh, {RegOp(t), RegOp(t), IntOp(3)});
             m.Add(TCode::Or, {RegOp(r), RegOp(r), RegOp(t)});
             // Compares x with itself, which is true only for a NaN; none is among the inputs, so
             // this bit stays 0.
             m.Add(TCode::DNe, {RegOp(t), RegOp(3), RegOp(3)});
             m.Add(TCode::LSh, {RegOp(t), RegOp(t), IntOp(4)});
             m.Add(TCode::Or, {RegOp(r), RegOp(r), RegOp(t)});
         }},
        {"divide-by-register-shift",
         [](TMir& m, uint32_t r, uint32_t d) {
             const uint32_t t = m.Reg(TType::I64), n = m.Reg(TType::I64);
             TInsn* skip = m.fCtx.NewLabel();
             m.Add(TCode::Mov, {RegOp(r), RegOp(1)});
             // Jumps over both divisions when b is 0, because an integer division by zero stops
             // the process. The first pair of inputs takes this way.
             m.Add(TCode::BEq, {LabelOp(skip), RegOp(2), IntOp(0)});
             m.Add(TCode::Div, {RegOp(r), RegOp(1), RegOp(2)});
             m.Add(TCode::UMod, {RegOp(t), RegOp(1), RegOp(2)});
             m.Add(TCode::Add, {RegOp(r), RegOp(r), RegOp(t)});
             m.Put(skip);
             // Limits the count to 0 to 15, within range for the 64-bit and the 32-bit shift
             // alike; b = -4 becomes 12.
             m.Add(TCode::And, {RegOp(n), RegOp(2), IntOp(15)});
             m.Add(TCode::RSh, {RegOp(t), RegOp(1), RegOp(n)});
             m.Add(TCode::Sub, {RegOp(r), RegOp(r), RegOp(t)});
             m.Add(TCode::URShS, {RegOp(t), RegOp(1), RegOp(n)});
             m.Add(TCode::Mul, {RegOp(r), RegOp(r), RegOp(t)});
         }},
        {"destination-is-the-address-of-a-later-operand",
         [](TMir& m, uint32_t r, uint32_t d) {
             TItem* cell = m.fCtx.NewBss("words", 32);
             const uint32_t p = m.Reg(TType::I64);
             m.Add(TCode::Mov, {RegOp(p), RefOp(cell)});
             // Word 1 holds b, and the four bytes at offset 16 hold the low half of a.
             m.Add(TCode::Mov, {MemOp(TType::I64, 8, p), RegOp(2)});
             m.Add(TCode::Mov, {MemOp(TType::I32, 16, p), RegOp(1)});
             // p := a - [p + 8]; then r := p * [cell + 16] read through a
             // register that the result overwrites.
             m.Add(TCode::Sub, {RegOp(p), RegOp(1), MemOp(TType::I64, 8, p)});
             // p now holds the difference and no longer the address, so the address is fetched
             // again into another register.
             const uint32_t q = m.Reg(TType::I64);
             m.Add(TCode::Mov, {RegOp(q), RefOp(cell)});
             // q is the base of the memory operand and the destination, so the load has to come
             // first. For a = 5 and b = 3, p is 2, q becomes 2 * 5 = 10 and r is 12.
             m.Add(TCode::MulS, {RegOp(q), RegOp(p), MemOp(TType::I32, 16, q)});
             m.Add(TCode::Add, {RegOp(r), RegOp(p), RegOp(q)});
         }},
        {"big-constants",
         [](TMir& m, uint32_t r, uint32_t d) {
             // This constant and the next need more than 32 bits, which x86-64 cannot encode in an
             // Add or Xor, so they must reach the operation through a register.
             m.Add(TCode::Add, {RegOp(r), RegOp(1), IntOp(0x123456789abcll)});
             m.Add(TCode::Xor, {RegOp(r), RegOp(r), IntOp(-0x7edcba9876543210ll)});
             // For b = 65535 the product exceeds 64 bits, and both sides have to keep the same low
             // part.
             m.Add(TCode::Mul, {RegOp(r), RegOp(r), RegOp(2)});
         }},
    };
    // Zeros, mixed signs, the ends of the 32-bit range, and 65535, which is -1 when read as a
    // signed 16-bit number.
    const std::vector<std::tuple<int64_t, int64_t, double>> inputs = {
        {0, 0, 0.0}, {5, 3, 0.25}, {-7, 2, -1.5}, {300, -4, 2.75}, {INT32_MAX, INT32_MIN, 1e9}, {-1, 65535, 0.5}};
    for (const TCase& c : cases) {
        TMir m;
        TItem* f = m.Func(c.name, {TType::I64}, {{TType::I64, "a"}, {TType::I64, "b"}, {TType::D, "x"}});
        const uint32_t r = m.Reg(TType::I64, "r"), d = m.Reg(TType::D, "d");
        // The builder appends only the body; the return of r below is common to all cases.
        c.build(m, r, d);
        m.Put(m.fCtx.NewRet({RegOp(r)}));
        m.Finish();
        m.Build();
        auto native = m.Entry<int64_t (*)(int64_t, int64_t, double)>(f);
        for (auto [a, b, x] : inputs)
            EXPECT_EQ(native(a, b, x), int64_t(m.Interpret(f, {uint64_t(a), uint64_t(b), Bits(x)})))
                << c.name << " " << a << " " << b << " " << x;
    }
}

TEST(Mir, MalformedCodeIsRefusedNamingTheFunctionAndInstruction) {
    struct TCase {
        const char* name;
        void (*build)(TMir&);
        const char* message;
    };
    // The messages are compared whole, so their wording is part of what is tested. Instructions
    // and operands are counted from 0.
    const TCase cases[] = {
        {"undefined label",
         [](TMir& m) {
             // A label made but never placed in the function.
             static TInsn neverPlaced;
             // The label is static because the operand keeps its address, and FinishFunc looks at
             // it after this builder has returned.
             m.Add(TCode::Jmp, {LabelOp(&neverPlaced)});
         },
         "function 'bad', instruction 0 (jmp): operand 0: undefined label"},
        {"undefined register",
         [](TMir& m) {
             m.Add(TCode::Add, {RegOp(1), RegOp(1), RegOp(9)});
         },
         "function 'bad', instruction 0 (add): operand 2: undefined register 9"},
        {"register zero",
         [](TMir& m) {
             // Register 0 as the base means that there is none, so it is the index, register 7,
             // that is reported.
             m.Add(TCode::Mov, {MemOp(TType::I64, 0, 0, 7), IntOp(1)});
         },
         "function 'bad', instruction 0 (mov): operand 0: undefined register 7"},
        {"operand count",
         [](TMir& m) {
             // A valid instruction in front, so that the error has to name number 1 and not simply
             // the first.
             m.Add(TCode::Mov, {RegOp(1), RegOp(1)});
             m.Add(TCode::Add, {RegOp(1), RegOp(1)});
         },
         "function 'bad', instruction 1 (add): 2 operands where 3 are expected"},
        {"float into integer",
         [](TMir& m) {
             m.Add(TCode::Add, {RegOp(1), RegOp(1), FloatOp(1)});
         },
         "function 'bad', instruction 0 (add): operand 2: a float is not allowed here"},
        {"integer register as double",
         [](TMir& m) {
             // The first two operands have the right type, which leaves the I64 argument in
             // register 1 as the one at fault.
             const uint32_t d = m.Reg(TType::D);
             m.Add(TCode::DAdd, {RegOp(d), RegOp(d), RegOp(1)});
         },
         "function 'bad', instruction 0 (dadd): operand 2: the register 1 has the wrong type"},
        {"immediate destination",
         [](TMir& m) {
             m.Add(TCode::Mov, {IntOp(1), RegOp(1)});
         },
         "function 'bad', instruction 0 (mov): operand 0: an integer is not allowed here"},
        {"call argument count",
         [](TMir& m) {
             // Needed are the prototype, the callee, one result and one argument. The call below
             // gives three operands and so lacks the last.
             TItem* proto = m.fCtx.NewProto("proto_ll", {TType::I64}, {{TType::I64, "v0"}});
             m.Add(TCode::Call, {RefOp(proto), RegOp(1), RegOp(1)});
         },
         "function 'bad', instruction 0 (call): 3 operands where the prototype 'proto_ll' needs 4"},
        {"call without prototype",
         [](TMir& m) {
             m.Add(TCode::Call, {RegOp(1), RegOp(1)});
         },
         "function 'bad', instruction 0 (call): operand 0: a prototype is expected"},
        {"return value missing", [](TMir& m) { m.Put(m.fCtx.NewRet()); },
         "function 'bad', instruction 0 (ret): returns 0 values, the function has 1"},
        {"variable frame size",
         [](TMir& m) {
             m.Add(TCode::Alloca, {RegOp(1), RegOp(1)});
         },
         "function 'bad', instruction 0 (alloca): the size must be a constant"},
    };
    for (const TCase& c : cases) {
        TMir m;
        TItem* f = m.Func("bad", {TType::I64}, {{TType::I64, "a"}});
        c.build(m);
        EXPECT_FALSE(m.fCtx.FinishFunc()) << c.name;
        EXPECT_EQ(m.fCtx.Error(), c.message) << c.name;
        // Nothing unchecked is generated.
        EXPECT_FALSE(f->fFunc->fFinished);
        // A module that contains a refused function cannot be finished either, so its code does
        // not get as far as loading.
        EXPECT_FALSE(m.fCtx.FinishModule()) << c.name;
    }

    // A forward never defined is named with the instruction that uses it.
    TMir m;
    TItem* proto = m.fCtx.NewProto("proto_l", {TType::I64}, {});
    TItem* missing = m.fCtx.NewForward("missing");
    m.Func("user", {TType::I64}, {});
    const uint32_t r = m.Reg(TType::I64);
    // Puts the call at number 1, so the message has to give the position of the use.
    m.Add(TCode::Mov, {RegOp(r), IntOp(0)});
    m.Add(TCode::Call, {RefOp(proto), RefOp(missing), RegOp(r)});
    m.Put(m.fCtx.NewRet({RegOp(r)}));
    // The function alone passes, since the forward could still be defined later; only the end of
    // the module settles it.
    m.Finish();
    EXPECT_FALSE(m.fCtx.FinishModule());
    EXPECT_EQ(m.fCtx.Error(), "function 'user', instruction 1 (call): forward 'missing' is never defined");

    // An import nobody can resolve fails the link, and its users are not generated.
    TMir u;
    TItem* protoU = u.fCtx.NewProto("proto_l", {TType::I64}, {});
    TItem* nowhere = u.fCtx.NewImport("no_such_routine_anywhere");
    TItem* user = u.Func("user", {TType::I64}, {});
    const uint32_t ru = u.Reg(TType::I64);
    u.Add(TCode::Call, {RefOp(protoU), RefOp(nowhere), RegOp(ru)});
    u.Put(u.fCtx.NewRet({RegOp(ru)}));
    u.Finish();
    // The steps are taken one by one because Build would treat the failing link as a failed test.
    TModule* module = u.fCtx.CurrentModule();
    // Finishing and loading do not need the import's address, so both succeed and only the link
    // fails.
    ASSERT_TRUE(u.fCtx.FinishModule());
    ASSERT_TRUE(u.fCtx.LoadModule(module));
    EXPECT_FALSE(u.fCtx.Link(Libc));
    EXPECT_EQ(u.fCtx.Error(), "module 'M0': import 'no_such_routine_anywhere' cannot be resolved");
    EXPECT_EQ(u.fCtx.Generate(user), nullptr);
}

TEST(Mir, FunctionsGeneratedTogetherKeepTheirOwnEntriesAndCodeRanges) {
    // inc(a) = a + 1, triple(a) = a * 3, both(a) = triple(inc(a)): one
    // Generate for the three, one block of code with a range for each.
    TMir m;
    TItem* proto = m.fCtx.NewProto("proto_ll", {TType::I64}, {{TType::I64, "v0"}});
    TItem* incForward = m.fCtx.NewForward("inc");
    TItem* tripleForward = m.fCtx.NewForward("triple");
    TItem* inc = m.Func("inc", {TType::I64}, {{TType::I64, "a"}});
    m.Add(TCode::Add, {RegOp(1), RegOp(1), IntOp(1)});
    m.Put(m.fCtx.NewRet({RegOp(1)}));
    m.Finish();
    TItem* triple = m.Func("triple", {TType::I64}, {{TType::I64, "a"}});
    m.Add(TCode::Mul, {RegOp(1), RegOp(1), IntOp(3)});
    m.Put(m.fCtx.NewRet({RegOp(1)}));
    m.Finish();
    TItem* both = m.Func("both", {TType::I64}, {{TType::I64, "a"}});
    const uint32_t r = m.Reg(TType::I64);
    m.Add(TCode::Call, {RefOp(proto), RefOp(incForward), RegOp(r), RegOp(1)});
    m.Add(TCode::Call, {RefOp(proto), RefOp(tripleForward), RegOp(r), RegOp(r)});
    m.Put(m.fCtx.NewRet({RegOp(r)}));
    m.Finish();
    // Build would generate the functions one at a time, so the steps up to the link are written
    // out here.
    TModule* module = m.fCtx.CurrentModule();
    ASSERT_TRUE(m.fCtx.FinishModule()) << m.fCtx.Error();
    ASSERT_TRUE(m.fCtx.LoadModule(module)) << m.fCtx.Error();
    ASSERT_TRUE(m.fCtx.Link(Libc)) << m.fCtx.Error();
    // The caller stands first, before the two functions it calls, so calls within the group must
    // work whatever the order.
    ASSERT_TRUE(m.fCtx.Generate(std::vector<TItem*>{both, inc, triple})) << m.fCtx.Error();

    EXPECT_EQ(m.Entry<int64_t (*)(int64_t)>(inc)(4), 5);
    EXPECT_EQ(m.Entry<int64_t (*)(int64_t)>(triple)(4), 12);
    // (4 + 1) * 3 = 15; the two calls in the wrong order would give 13.
    EXPECT_EQ(m.Entry<int64_t (*)(int64_t)>(both)(4), 15);
    // Must list the functions in the order given to Generate, because neighbours are compared
    // below.
    std::vector<const TFunc*> funcs{&*both->fFunc, &*inc->fFunc, &*triple->fFunc};
    for (size_t i = 0; i < funcs.size(); ++i) {
        EXPECT_EQ(funcs[i]->fCodeStart, funcs[i]->fEntry);
        EXPECT_GT(funcs[i]->fCodeLength, 0u);
        // The last range has no successor. Between two others a gap is allowed, but no overlap.
        if (i + 1 < funcs.size()) {
            // In the order given, each range ending where the next may start.
            EXPECT_LE(static_cast<const uint8_t*>(funcs[i]->fCodeStart) + funcs[i]->fCodeLength,
                      static_cast<const uint8_t*>(funcs[i + 1]->fCodeStart));
        }
    }
    // Generating them again keeps the code made.
    void* first = inc->fFunc->fEntry;
    // Addresses already handed out, and the calls compiled into the third function, depend on the
    // old code staying where it is.
    ASSERT_TRUE(m.fCtx.Generate(std::vector<TItem*>{inc, triple})) << m.fCtx.Error();
    EXPECT_EQ(inc->fFunc->fEntry, first);
    EXPECT_EQ(m.fCtx.Generate(inc), first);
}
