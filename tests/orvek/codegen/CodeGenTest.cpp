// The process-wide side of code generation (names, prototypes, the symbol
// table, finishing modules) and the emit context's registers, frame slots and
// scope ends, on definitions built by the tests.
#include <gtest/gtest.h>

#include <cstring>

#include "orvek/codegen/CodeGen.h"
#include "orvek/codegen/EmitContext.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/Types.h"

using namespace orvekgen;
using mir::TCode;
using mir::TType;

namespace {

bpType Kind(uint8_t kind, bool ref = false) { return bpType(kind, ref); }

// A function of the class with the given kind and signature (parameters then result).
FunctionDef* NewFunction(ClassDef* owner, const char* name, int32_t kind, std::vector<bpType> signature) {
    auto* f = new FunctionDef(owner, kind);
    f->name = InternName(std::string_view(name));
    f->signature.kind = kTypeFuncPtr;
    f->signature.args = std::move(signature);
    return f;
}

ClassDef* NewClass(const char* name) {
    auto* cls = new ClassDef();
    cls->name = InternName(std::string_view(name));
    return cls;
}

size_t CountCode(const mir::TItem* function, TCode code) {
    size_t count = 0;
    for (const mir::TInsn* insn = function->fFunc->fFirst; insn; insn = insn->fNext) count += insn->fCode == code;
    return count;
}

}  // namespace

TEST(CodeGenNames, FunctionsClosuresAccessorsAndStorageFollowTheNamingRules) {
    std::unique_ptr<ClassDef> math(NewClass("Math"));
    const bpType i = SharedTypes::Int();
    struct TCase {
        const char* name;
        int32_t kind;
        std::vector<bpType> signature;
        const char* want;
    };
    const TCase cases[] = {
        {"Add", -1, {i, i, i}, "Math::Add(int,int,int)"},
        {"Add", 4, {Kind(kTypeInt, true), Kind(kTypeFloat), SharedTypes::Void()}, "Math::Add(int,float,void)"},
        {"ignored", 0, {bpType(math->name, false), i, bpType(math->name, false)}, "Math::.ctor(Math,int,Math)"},
        {"ignored", 1, {bpType(math->name, false), i, SharedTypes::Void()}, "Math::.dtor(Math,int,void)"},
        {"ignored", 2, {SharedTypes::Void()}, "Math::.sctor(void)"},
        {"ignored", 3, {SharedTypes::Void()}, "Math::.sdtor(void)"},
        {"Twice", -1, {}, "Math::Twice()"},
    };
    for (const TCase& c : cases) {
        std::unique_ptr<FunctionDef> f(NewFunction(math.get(), c.name, c.kind, c.signature));
        EXPECT_EQ(MangledFunctionName(*f), c.want);
    }

    FunctionNode closure;
    closure.type = bpType(uint8_t(kTypeClosure), Kind(kTypeInt, true), i);
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", unsigned(uint32_t(uintptr_t(&closure))));
    EXPECT_EQ(ClosureName(closure), std::string("fn:") + hex + ",Func<ref int,int>");

    FieldDef native;
    native.owner = math.get();
    native.name = InternName(std::string_view("Speed"));
    EXPECT_EQ(FieldAccessorName(native, false), "Math::F_Speed");
    EXPECT_EQ(FieldAccessorName(native, true), "Math::FSet_Speed");
    FieldDef ownerless;
    ownerless.name = native.name;
    std::snprintf(hex, sizeof hex, "%x", unsigned(uint32_t(uintptr_t(&ownerless))));
    EXPECT_EQ(FieldAccessorName(ownerless, false), std::string(hex) + "::F_Speed");
    FieldDef compiled;
    compiled.owner = math.get();
    compiled.name = native.name;
    compiled.getter = NewFunction(math.get(), "get_Speed", -1, {bpType(math->name, false), Kind(kTypeFloat)});
    EXPECT_EQ(FieldAccessorName(compiled, false), "Math::get_Speed(Math,float)");
    EXPECT_EQ(FieldAccessorName(compiled, true), "Math::FSet_Speed");

    EXPECT_EQ(StaticStorageName(*math), "Math::__s");
}

TEST(CodeGenTypes, OrvekKindsMapToMachineTypesAndLetters) {
    struct TCase {
        uint8_t kind;
        bool ref;
        TType arg, reg;
    };
    const TCase cases[] = {
        {kTypeBool, false, TType::I8, TType::I64},
        {kTypeByte, false, TType::I8, TType::I64},
        {kTypeInt, false, TType::I32, TType::I64},
        {kTypeEnum, false, TType::I32, TType::I64},
        {kTypeFloat, false, TType::F, TType::F},
        {kTypeDouble, false, TType::D, TType::D},
        {kTypeLong, false, TType::I64, TType::I64},
        {kTypeString, false, TType::P, TType::I64},
        {kTypeRange, false, TType::P, TType::I64},
        {kTypeIntPtr, false, TType::P, TType::I64},
        {kTypeVoid, false, TType::Undef, TType::Undef},
        {kTypeReserved, false, TType::Undef, TType::Undef},
        {kTypeNoValue2, false, TType::Undef, TType::Undef},
        {kTypeFloat, true, TType::I64, TType::I64},
        {kTypeVoid, true, TType::I64, TType::I64},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(ArgMirType(c.kind, c.ref), c.arg) << int(c.kind) << " ref " << c.ref;
        EXPECT_EQ(RegMirType(c.kind, c.ref), c.reg) << int(c.kind) << " ref " << c.ref;
    }
    EXPECT_EQ(std::string() + MirTypeLetter(TType::I8) + MirTypeLetter(TType::I16) + MirTypeLetter(TType::I32) +
                  MirTypeLetter(TType::I64) + MirTypeLetter(TType::F) + MirTypeLetter(TType::D) +
                  MirTypeLetter(TType::P) + MirTypeLetter(TType::Undef),
              "bsilfdp_");
}

TEST(CodeGenPrototypes, OneItemPerShapeNamedByItsLetters) {
    const mir::TOp pi = GetProto(TType::Undef, {TType::P, TType::I32}, false);
    EXPECT_EQ(pi.fItem->fName, "proto_pi");
    EXPECT_EQ(GetProto(TType::Undef, {TType::P, TType::I32}, false).fItem, pi.fItem);
    const mir::TOp returned = GetProto(TType::Undef, {TType::P, TType::I32}, true);
    EXPECT_EQ(returned.fItem->fName, "proto_pi_s");
    EXPECT_NE(returned.fItem, pi.fItem);
    EXPECT_EQ(GetProto(TType::Undef, {}, false).fItem->fName, "proto_");
    EXPECT_EQ(GetProto(TType::D, {}, false).fItem->fName, "protod");
    const mir::TItem* v = GetProto(TType::I64, {TType::F, TType::D}, false).fItem;
    ASSERT_EQ(v->fProto->fArgs.size(), 2u);
    EXPECT_EQ(v->fProto->fArgs[1].fName, "v1");
    EXPECT_EQ(v->fProto->fResults, std::vector<TType>{TType::I64});

    // Signatures: an inline aggregate result goes through a leading stack-return
    // address; a closure adds its object after it.
    const bpType i = SharedTypes::Int();
    struct TCase {
        bpType signature;
        const char* want;
    };
    const TCase cases[] = {
        {bpType(uint8_t(kTypeFuncPtr), i, Kind(kTypeFloat), Kind(kTypeDouble)), "protodif"},
        {bpType(uint8_t(kTypeFuncPtr), i, SharedTypes::String()), "proto_pi_s"},
        {bpType(uint8_t(kTypeFuncPtr), i, Kind(kTypeString, true)), "protoli"},
        {bpType(uint8_t(kTypeClosure), Kind(kTypeBool), SharedTypes::Range()), "proto_ppb_s"},
        {bpType(uint8_t(kTypeClosure), SharedTypes::Void()), "proto_p"},
    };
    for (const TCase& c : cases) EXPECT_EQ(ProtoForSignature(c.signature).fItem->fName, c.want);
}

TEST(CodeGenSymbols, HashBucketsMatchTheReferenceAndTheLastRegistrationWins) {
    // From a transcription of the hash outside the project (Python, 64-bit wrap).
    EXPECT_EQ(NameHash("StructDeref"), 0x1c7e1f9b0c479a1ull);
    EXPECT_EQ(NameHash("proto_pi"), 0x81a810c8f34e8235ull);
    EXPECT_EQ(NameHash("Math::Add(int,int,int)"), 0x58447f8fb62cf6a4ull);
    EXPECT_EQ(NameHash("\xc3\xa9t\xc3\xa9"), 0xec7239bcd59c01a6ull);  // bytes above 127 count as negative

    TNameTable<void*> table;
    int a = 0, b = 0;
    table.Enter("Native::Twice", &a);
    table.Enter("Native::Twice", &b);
    EXPECT_EQ(table.Find("Native::Twice"), &b);
    EXPECT_EQ(table.Size(), 1u);
    EXPECT_EQ(table.Find("Native::Twic"), nullptr);
}

namespace {

int64_t First(int64_t x) { return x + 1; }
int64_t Second(int64_t x) { return x + 2; }

// A function f(x) = Native(x) through an import of the name, entered twice.
mir::TItem* CallerOfNative(const std::string& functionName, const std::string& nativeName) {
    mir::TContext& ctx = MirContext();
    const mir::TOp proto = GetProto(TType::I64, {TType::I64}, false);
    ImportNative(nativeName, reinterpret_cast<void*>(&First));
    const mir::TOp callee = ImportNative(nativeName, reinterpret_cast<void*>(&Second));
    mir::TItem* f = ctx.NewFunc(functionName, {TType::I64}, {{TType::I64, "x"}});
    ctx.Append(f, ctx.NewInsn(TCode::Call, {proto, callee, mir::RegOp(1), mir::RegOp(1)}));
    ctx.Append(f, ctx.NewRet({mir::RegOp(1)}));
    EXPECT_TRUE(ctx.FinishFunc()) << ctx.Error();
    return f;
}

}  // namespace

TEST(CodeGenModules, FinishingAModuleGeneratesItsFunctionsAndOpensTheNext) {
    EmitQueue queue;
    const std::string before = CurrentModuleName();
    EXPECT_TRUE(queue.FinishModule());
    EXPECT_EQ(CurrentModuleName(), before) << "a compile that begins no function leaves the module open";

    std::unique_ptr<ClassDef> cls(NewClass("Counter"));
    std::unique_ptr<FunctionDef> ctor(NewFunction(cls.get(), "ignored", 0, {SharedTypes::Void()}));
    std::unique_ptr<FunctionDef> method(NewFunction(cls.get(), "Next", -1, {SharedTypes::Long()}));
    mir::TItem* own = CallerOfNative("Counter::.ctor(void)", "Native::Bump");
    mir::TItem* wrapper = CallerOfNative("Counter::.ctor(void)ccp", "Native::Bump");
    mir::TItem* next = CallerOfNative("Counter::Next(long)", "Native::Bump");
    queue.AddFunction(ctor.get(), own);
    queue.AddFunction(ctor.get(), wrapper);
    queue.AddFunction(method.get(), next);
    ASSERT_TRUE(queue.FinishModule());

    const int number = std::stoi(before.substr(1));
    EXPECT_EQ(CurrentModuleName(), "M" + std::to_string(number + 1));
    EXPECT_TRUE(queue.fFunctions.empty());
    const TCompiledCode* code = CompiledCodeOf(ctor.get());
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(ctor->compiledCode, own->fFunc->fEntry);
    EXPECT_EQ(code->fCodeStart, own->fFunc->fCodeStart) << "the constructor's own range is kept";
    EXPECT_EQ(code->fCodeLength, own->fFunc->fCodeLength);
    EXPECT_EQ(code->fAllocatingEntry, wrapper->fFunc->fEntry) << "the wrapper gives only its entry";
    EXPECT_NE(code->fAllocatingEntry, code->fEntry);
    // The native registered last under the name is the one linked.
    EXPECT_EQ(reinterpret_cast<int64_t (*)(int64_t)>(method->compiledCode)(40), 42);
}

TEST(CodeGenModules, VersionMismatchIsReported) {
    EXPECT_TRUE(MirVersionMatches(0.1, 0.1));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(MirVersionMatches(0.1, 0.2));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "mir.h header has version 0.1 different from used mir code version 0.2 -- good bye!\n");
}

namespace {

// An emit context over a fresh function f(a) of the current module.
// A function with hand-made code; without the stack guard and quit checks,
// whose code is not what these tests count.
struct TEmitFixture {
    TEmitFixture(const char* name, std::vector<mir::TVar> args = {{TType::I64, "a"}}) {
        function = MirContext().NewFunc(name, {TType::I64}, args);
        std::vector<int32_t> regs;
        for (size_t i = 0; i < args.size(); ++i) regs.push_back(int32_t(i + 1));
        SetRuntimeGuards(false);
        emit.Attach(function, SharedTypes::Long(), regs, false, -1, &queue);
        SetRuntimeGuards(true);
    }
    EmitQueue queue;
    EmitContext emit;
    mir::TItem* function = nullptr;
};

std::vector<int64_t> gCleaned;

void CleanUpRecorder(void* value) {
    int64_t first;
    std::memcpy(&first, value, 8);
    gCleaned.push_back(first);
}

// A struct whose clean-up records the value's first word.
ClassDef* RecordedStruct(const char* name, int32_t size) {
    ClassDef* cls = NewClass(name);
    cls->isStruct = true;
    cls->valueSize = size;
    cls->releaseRoutine = reinterpret_cast<void*>(&CleanUpRecorder);
    return cls;
}

bpType StructType(ClassDef* cls) {
    bpType type(uint8_t(kTypeStruct), cls->name, false);
    type.classDef = cls;
    return type;
}

}  // namespace

TEST(EmitContextFrame, AFunctionWithoutSlotsHasNoFrame) {
    TEmitFixture fx("NoFrame::f()");
    fx.emit.fStatementDepth++;
    fx.emit.NewTemp(TType::I64, "tmp", false);
    fx.emit.EndStatement();
    fx.emit.Append(TCode::Ret, {mir::RegOp(1)});
    EXPECT_FALSE(fx.emit.fFrameMade);
    EXPECT_EQ(fx.emit.fFrameReg, -1);
    EXPECT_EQ(CountCode(fx.function, TCode::Alloca), 0u);
    for (const mir::TVar& reg : fx.function->fFunc->fRegs) EXPECT_NE(reg.fName.rfind("fp", 0), 0u);
    // Nothing to release after a runtime error: no record, no cost.
    const size_t before = fx.function->fFunc->fInsnCount;
    fx.emit.FinishFrameRecord();
    EXPECT_EQ(fx.function->fFunc->fInsnCount, before);
    EXPECT_TRUE(MirContext().FinishFunc()) << MirContext().Error();
}

namespace {

int64_t (*gStopping)(int64_t) = nullptr;
uint64_t RunStopping(void*) { return uint64_t(gStopping(100)); }

}  // namespace

TEST(EmitContextFrame, ARuntimeErrorReleasesTheValuesOfTheFramesItLeaves) {
    // A struct value is built, then the function stops the script before its
    // statement ends: the trap cleans the value up once, and the thread's
    // chain of frame records is as the recovery point found it.
    std::unique_ptr<ClassDef> pair(RecordedStruct("PairStop", 16));
    const bpType type = StructType(pair.get());

    TEmitFixture fx("Frames::stop(long)");
    fx.emit.fStatementDepth++;
    const mir::TOp slot = fx.emit.MakeValueSlot(type, -1, nullptr, false, false, false);
    fx.emit.Append(TCode::Add, {mir::MemOp(TType::I64, 0, slot.fReg), mir::RegOp(1), mir::IntOp(7)});
    fx.emit.Append(TCode::Call,
                   {GetProto(TType::Undef, {}, false),
                    ImportNative("rangecheck_fail", reinterpret_cast<void*>(&orvekrt::RaiseRangeCheckFail))});
    fx.emit.EndStatement();
    fx.emit.Append(TCode::Ret, {mir::RegOp(1)});
    fx.emit.FinishFrameRecord();
    EXPECT_EQ(CountCode(fx.function, TCode::Call), 3u) << "the chain head, the raise and the statement's clean-up";
    ASSERT_TRUE(MirContext().FinishFunc()) << MirContext().Error();
    std::unique_ptr<FunctionDef> def(NewFunction(pair.get(), "stop", -1, {SharedTypes::Long()}));
    fx.queue.AddFunction(def.get(), fx.function);
    ASSERT_TRUE(fx.queue.FinishModule());

    gCleaned.clear();
    gStopping = reinterpret_cast<int64_t (*)(int64_t)>(def->compiledCode);
    orvekrt::TFrameRecord* const outer = *orvekrt::FrameChainHead();
    EXPECT_EQ(orvekrt::TrapCall(&RunStopping, nullptr), 0u);
    EXPECT_EQ(gCleaned, std::vector<int64_t>{107});
    EXPECT_EQ(*orvekrt::FrameChainHead(), outer);
    gStopping = nullptr;
}

TEST(EmitContextFrame, StatementSlotsAreReusedAndReleasedAtTheirStatementEnd) {
    // Two statements each build a 32-byte struct value; the second reuses the
    // first one's bytes, and each is cleaned up when its statement ends.
    std::unique_ptr<ClassDef> pair(RecordedStruct("Pair32", 32));
    const bpType type = StructType(pair.get());

    TEmitFixture fx("Frames::f(long,long)");
    std::vector<int32_t> offsets;
    for (int64_t value : {11, 22}) {
        fx.emit.fStatementDepth++;
        const mir::TOp slot = fx.emit.MakeValueSlot(type, -1, nullptr, false, false, false);
        ASSERT_EQ(slot.fKind, mir::TOpKind::Reg);
        offsets.push_back(fx.emit.fFrameSlots.back().fOffset);
        fx.emit.Append(TCode::Add, {mir::MemOp(TType::I64, 0, slot.fReg), mir::RegOp(1), mir::IntOp(value)});
        fx.emit.EndStatement();
        EXPECT_TRUE(fx.emit.fFrameSlots.empty());
    }
    EXPECT_EQ(offsets[0], offsets[1]);
    // The two values and the one frame-record entry they share in turn.
    EXPECT_EQ(fx.emit.fFrameSize, 48);
    ASSERT_NE(fx.emit.fFrameAlloc, nullptr);
    EXPECT_EQ(fx.function->fFunc->fFirst, fx.emit.fFrameAlloc);
    EXPECT_EQ(fx.emit.fFrameAlloc->fOps[1].fInt, 48);
    fx.emit.Append(TCode::Ret, {mir::RegOp(1)});
    ASSERT_TRUE(MirContext().FinishFunc()) << MirContext().Error();
    std::unique_ptr<FunctionDef> def(NewFunction(pair.get(), "f", -1, {SharedTypes::Long()}));
    fx.queue.AddFunction(def.get(), fx.function);
    ASSERT_TRUE(fx.queue.FinishModule());
    gCleaned.clear();
    EXPECT_EQ(reinterpret_cast<int64_t (*)(int64_t)>(def->compiledCode)(100), 100);
    EXPECT_EQ(gCleaned, (std::vector<int64_t>{111, 122}));
}

TEST(EmitContextRegisters, IntegerTemporariesAreRecycledRealOnesNever) {
    TEmitFixture fx("Regs::f(long)");
    fx.emit.fStatementDepth++;
    const int32_t first = fx.emit.NewTemp(TType::I64, "tmp", false);
    const int32_t f1 = fx.emit.NewTemp(TType::F, "flt", false);
    fx.emit.EndStatement();
    fx.emit.fStatementDepth++;
    EXPECT_EQ(fx.emit.NewTemp(TType::I64, "tmp", false), first);
    const int32_t f2 = fx.emit.NewTemp(TType::F, "flt", false);
    EXPECT_NE(f2, f1);
    EXPECT_EQ(fx.function->fFunc->fRegs[size_t(f2 - 1)].fName, "flt" + std::to_string(f2 - 1));
    // Still taken within the statement.
    EXPECT_NE(fx.emit.NewTemp(TType::I64, "tmp", false), first);
    fx.emit.EndStatement();

    // A temporary that is the address register of a block-scoped slot stays
    // taken past its statement while the slot lives.
    const bpType text = SharedTypes::String();
    fx.emit.fBlockDepth++;
    fx.emit.fStatementDepth++;
    const mir::TOp slot = fx.emit.MakeValueSlot(text, -1, nullptr, false, true, false);
    EXPECT_EQ(int32_t(slot.fReg), first) << "a free pooled register serves the slot";
    fx.emit.EndStatement();
    fx.emit.fStatementDepth++;
    EXPECT_NE(fx.emit.NewTemp(TType::I64, "tmp", false), int32_t(slot.fReg));
    fx.emit.EndStatement();
    ASSERT_EQ(fx.emit.fFrameSlots.size(), 1u);
    EXPECT_EQ(fx.emit.fFrameSlots[0].fAddressReg, int32_t(slot.fReg));
    const size_t callsBefore = CountCode(fx.function, TCode::Call);
    fx.emit.EndBlock();
    EXPECT_TRUE(fx.emit.fFrameSlots.empty());
    EXPECT_EQ(CountCode(fx.function, TCode::Call), callsBefore + 1) << "the string is cleaned up at the block end";
    // Later statements get pooled registers back instead of new ones.
    const size_t registers = fx.function->fFunc->fRegs.size();
    fx.emit.fStatementDepth++;
    fx.emit.NewTemp(TType::I64, "tmp", false);
    EXPECT_EQ(fx.function->fFunc->fRegs.size(), registers);
    fx.emit.EndStatement();
    fx.emit.Append(TCode::Ret, {mir::RegOp(1)});
    EXPECT_TRUE(MirContext().FinishFunc()) << MirContext().Error();
}

TEST(EmitContextStatics, StorageOfAnEarlierModuleIsImportedOfThisOneForwarded) {
    std::unique_ptr<ClassDef> early(NewClass("EarlyStatics"));
    std::unique_ptr<ClassDef> late(NewClass("LateStatics"));
    VariableDef earlyField, lateField;
    earlyField.owner = early.get();
    earlyField.offset = 8;
    lateField.owner = late.get();
    lateField.offset = 4;

    // The early class's storage is made and finished in a module of its own.
    mir::TItem* storage = MakeStaticStorage(early.get(), 16);
    std::memset(storage->fBss.get(), 0, 16);
    storage->fBss[8] = 7;
    {
        TEmitFixture fx("EarlyStatics::.sctor(void)");
        fx.emit.Append(TCode::Ret, {mir::IntOp(0)});
        ASSERT_TRUE(MirContext().FinishFunc());
        std::unique_ptr<FunctionDef> sctor(NewFunction(early.get(), "ignored", 2, {SharedTypes::Void()}));
        fx.queue.AddFunction(sctor.get(), fx.function);
        ASSERT_TRUE(fx.queue.FinishModule());
    }

    TEmitFixture fx("Statics::f(long)");
    fx.emit.fStatementDepth++;
    const int32_t a = fx.emit.StaticAddress(earlyField);
    const int32_t b = fx.emit.StaticAddress(lateField);
    const mir::TInsn* addB = fx.function->fFunc->fLast;
    const mir::TInsn* addA = addB->fPrev;
    EXPECT_EQ(addA->fOps[1].fItem->fKind, mir::TItemKind::Import);
    EXPECT_EQ(addA->fOps[1].fItem->fName, "EarlyStatics::__s");
    EXPECT_EQ(RuntimeSymbolTable().Find("EarlyStatics::__s"), storage->fBss.get());
    EXPECT_EQ(addB->fOps[1].fItem->fKind, mir::TItemKind::Forward);
    EXPECT_EQ(addB->fOps[1].fItem->fName, "LateStatics::__s");
    EXPECT_EQ(fx.queue.fGatheredClasses, (std::vector<ClassDef*>{early.get(), late.get()}));
    // f returns early.field + (late.field's address - late storage)
    mir::TItem* lateStorage = MakeStaticStorage(late.get(), 8);
    const int32_t r = fx.emit.NewTemp(TType::I64, "tmp", false);
    fx.emit.LoadByKind(kTypeByte, a, 0, mir::RegOp(uint32_t(r)));
    fx.emit.StoreByKind(kTypeInt, b, 0, mir::RegOp(uint32_t(r)));
    fx.emit.LoadByKind(kTypeInt, b, 0, mir::RegOp(1));
    fx.emit.EndStatement();
    fx.emit.Append(TCode::Ret, {mir::RegOp(1)});
    ASSERT_TRUE(MirContext().FinishFunc()) << MirContext().Error();
    std::unique_ptr<FunctionDef> def(NewFunction(late.get(), "f", -1, {SharedTypes::Long()}));
    fx.queue.AddFunction(def.get(), fx.function);
    ASSERT_TRUE(fx.queue.FinishModule());
    EXPECT_EQ(reinterpret_cast<int64_t (*)(int64_t)>(def->compiledCode)(0), 7);
    int32_t stored;
    std::memcpy(&stored, lateStorage->fBss.get() + 4, 4);
    EXPECT_EQ(stored, 7);
}

TEST(EmitContextFrame, WideSlotsStartOnEightByteBoundaries) {
    // A 4-byte spill first, then values of 8 and 32 bytes, then a wide one in
    // the bytes a narrow one gave back: the natives that receive the wide
    // ones read them as aligned structures.
    TEmitFixture fx("Aligned::f(long)");
    fx.emit.fStatementDepth++;
    const int32_t narrow = fx.emit.AllocFrameSlot(4, mir::TOp(), true);
    const int32_t pointer = fx.emit.AllocFrameSlot(8, mir::TOp(), true);
    const int32_t text = fx.emit.AllocFrameSlot(32, mir::TOp(), true);
    EXPECT_EQ(narrow, 0);
    EXPECT_EQ(pointer % 8, 0);
    EXPECT_EQ(text % 8, 0);
    fx.emit.EndStatement();
    fx.emit.fStatementDepth++;
    fx.emit.AllocFrameSlot(4, mir::TOp(), true);
    EXPECT_EQ(fx.emit.AllocFrameSlot(8, mir::TOp(), true) % 8, 0);
    EXPECT_EQ(fx.emit.AllocFrameSlot(16, mir::TOp(), true) % 8, 0);
    fx.emit.EndStatement();
    fx.emit.Append(TCode::Ret, {mir::RegOp(1)});
    EXPECT_TRUE(MirContext().FinishFunc()) << MirContext().Error();
}
