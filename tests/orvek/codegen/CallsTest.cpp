// Callees of every kind, calls with by-reference variables, and the creation
// of arrays and objects, run as generated code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "orvek/codegen/CodeGen.h"
#include "orvek/codegen/EmitContext.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/Types.h"

using namespace orvekgen;
using mir::TCode;
using mir::TOp;
using mir::TType;

namespace {

// The caller owns the class; the tests put it in a unique_ptr.
ClassDef* NewClass(const char* name) {
    auto* cls = new ClassDef();
    cls->name = InternName(std::string_view(name));
    return cls;
}

// One generated function f(a0..an) -> long with an emit context.
class TEmitted {
public:
    TEmitted(const std::string& name, size_t args) {
        std::vector<mir::TVar> vars;
        std::vector<int32_t> regs;
        for (size_t i = 0; i < args; ++i) {
            vars.push_back({TType::I64, "a" + std::to_string(i)});
            // Argument i sits in register i + 1, so a0 is register 1. The tests rely on this when
            // they write mir::RegOp(1) for the first argument.
            regs.push_back(int32_t(i + 1));
        }
        // Opens a function in the shared context that stays open until Build finishes it. Other
        // functions a test needs are therefore finished before a TEmitted is made.
        fItem = MirContext().NewFunc(name, {TType::I64}, vars);
        // Hand-made code: without the stack guard and quit checks it does not count.
        SetRuntimeGuards(false);
        fEmit.Attach(fItem, SharedTypes::Long(), regs, false, -1, &fQueue);
        // The switch is global, so it is turned on again as soon as Attach is done and does not
        // carry over into other tests.
        SetRuntimeGuards(true);
        fDef.reset(new FunctionDef());
        fEmit.fStatementDepth++;
    }

    // Ends the function with a return of result, compiles the module and gives the entry point.
    // The cast is unchecked, so Fn must match the I64 result and the number of arguments given to
    // the constructor. Nothing can be emitted into the function afterwards.
    template <typename Fn> Fn Build(TOp result) {
        fEmit.Append(TCode::Ret, {result});
        EXPECT_TRUE(MirContext().FinishFunc()) << MirContext().Error();
        // Ties the definition to the emitted item, so that its compiledCode can be read once the
        // module is finished.
        fQueue.AddFunction(fDef.get(), fItem);
        EXPECT_TRUE(fQueue.FinishModule());
        return reinterpret_cast<Fn>(fDef->compiledCode);
    }

    // Meant for differences: a test notes the count, emits something and compares.
    size_t Count() const { return fItem->fFunc->fInsnCount; }

    // Declared before fEmit, which holds a pointer to it, so the queue is destroyed after its
    // user.
    EmitQueue fQueue;
    EmitContext fEmit;
    mir::TItem* fItem;
    std::unique_ptr<FunctionDef> fDef;
};

// Every slot function adds its own constant, so the result tells which slot was called: 5 comes
// back as 2005 from slot 2 and as 3005 from slot 3.
int64_t SlotZero(void* self, int64_t x) { return x + 1000; }
int64_t SlotTwo(void* self, int64_t x) { return x + 2000; }
int64_t SlotThree(void* self, int64_t x) { return x + 3000; }
int64_t NativeDouble(int64_t x) { return x * 2; }

// Receivers point at element 1, so slot s is element s + 1. Slot 0 is SlotZero, slot 1 is null,
// slot 2 is SlotTwo and slot 3 is SlotThree. A call that is off by one lands on null or gives
// another constant.
void* gTable[] = {nullptr, reinterpret_cast<void*>(&SlotZero), nullptr, reinterpret_cast<void*>(&SlotTwo),
                  reinterpret_cast<void*>(&SlotThree)};

// The generated code reads this by offset: the table at 0, the count at 8, the function pointer at
// 16. The order and size of the fields must not change.
struct TReceiver {
    void** fTable = &gTable[1];
    uint64_t fCount = 1;
    int64_t (*fPointer)(int64_t) = &NativeDouble;
};

}  // namespace

TEST(Calls, CalleesOfEveryKind) {
    std::unique_ptr<ClassDef> cls(NewClass("Callees"));
    const bpType l = SharedTypes::Long();

    // A compiled function not emitted yet: a forward under its name, and
    // recorded for this compile.
    FunctionDef later(cls.get(), -1);
    later.name = InternName(std::string_view("Later"));
    later.signature = bpType(uint8_t(kTypeFuncPtr), l, l);
    {
        // The name lists two longs for a function with one parameter, since the result type is
        // part of it too.
        mir::TItem* item = MirContext().NewFunc("Callees::Later(long,long)", {TType::I64}, {{TType::I64, "x"}});
        MirContext().Append(item, MirContext().NewRet({mir::RegOp(1)}));
        ASSERT_TRUE(MirContext().FinishFunc());
        TEmitted f("Callees::probe1()", 0);
        const TOp callee = f.fEmit.CalleeOperand(&later, -1);
        EXPECT_EQ(callee.fItem->fKind, mir::TItemKind::Forward);
        EXPECT_EQ(callee.fItem->fName, "Callees::Later(long,long)");
        EXPECT_EQ(f.fQueue.fGatheredFunctions, std::vector<FunctionDef*>{&later});
        // Once begun, its own function of the form is named.
        SetMirFunction(&later, item);
        EXPECT_EQ(f.fEmit.CalleeOperand(&later, -1).fItem, item);
        // The probe refers to Later, so Later is queued as well and the finished module holds its
        // code. The probe is built to see that this links; it is not run.
        f.fQueue.AddFunction(&later, item);
        f.Build<int64_t (*)()>(mir::IntOp(0));
    }

    // Natives through imports under their names (twice is harmless); a
    // virtual method, an interface method and a function-pointer field
    // through the receiver; each called with 5.
    FunctionDef native("Twice", reinterpret_cast<void*>(&NativeDouble), l, {l});
    // The owner supplies the "Callees::" part of the name that the last check looks up.
    native.owner = cls.get();
    FunctionDef virt(cls.get(), -1);
    virt.name = InternName(std::string_view("Virt"));
    virt.virtualKind = 1;
    virt.slot = 2;
    IFunctionDef iface;
    iface.slot = 3;
    VariableDef pointerField;
    pointerField.type = new bpType(uint8_t(kTypeFuncPtr), l, l);
    // The offset of fPointer in TReceiver.
    pointerField.offset = 16;

    // The flag method says whether the receiver is passed as the first argument, and want is the
    // answer to 5.
    struct TCase {
        INode* definition;
        bool method;
        int64_t want;
    };
    const TCase cases[] = {
        {&native, false, 10}, {&native, false, 10},       {&virt, true, 2005},
        {&iface, true, 3005}, {&pointerField, false, 10},
    };
    // Numbers the probes from 2 to 6, since 1 is taken above and each generated function needs a
    // name of its own.
    int index = 0;
    for (const TCase& c : cases) {
        TEmitted f("Callees::probe" + std::to_string(2 + index++) + "(long)", 1);
        // Register 1 holds the receiver, from which the table or the pointer field is read. A
        // function-pointer field needs it here to find the callee, though the receiver is not an
        // argument of that call.
        const TOp callee = f.fEmit.CalleeOperand(c.definition, 1);
        ASSERT_NE(callee.fKind, mir::TOpKind::None);
        const int32_t r = f.fEmit.NewTemp(TType::I64, "r", false);
        if (c.method)
            f.fEmit.EmitCall(GetProto(TType::I64, {TType::P, TType::I64}, false),
                             {TOp(), callee, mir::RegOp(uint32_t(r)), mir::RegOp(1), mir::IntOp(5)});
        else
            f.fEmit.EmitCall(GetProto(TType::I64, {TType::I64}, false),
                             {TOp(), callee, mir::RegOp(uint32_t(r)), mir::IntOp(5)});
        auto fn = f.Build<int64_t (*)(TReceiver*)>(mir::RegOp(uint32_t(r)));
        TReceiver receiver;
        EXPECT_EQ(fn(&receiver), c.want) << index;
    }
    EXPECT_EQ(RuntimeSymbolTable().Find("Callees::Twice(long,long)"), reinterpret_cast<void*>(&NativeDouble));
}

TEST(Calls, AVirtualPropertysSetterFollowsItsGetter) {
    std::unique_ptr<ClassDef> cls(NewClass("Props"));
    FieldDef property;
    property.owner = cls.get();
    property.name = InternName(std::string_view("Level"));
    property.isVirtual = true;
    // The setter is expected in the slot after the getter's. With the argument 1, slot 2 gives
    // 2001 and slot 3 gives 3001.
    property.slot = 2;
    for (bool setter : {false, true}) {
        TEmitted f(std::string("Props::probe") + (setter ? "Set" : "Get") + "(long)", 1);
        f.fEmit.AccessorOperand(property, 1, setter);
        // AccessorOperand leaves its answer in fValue, which is copied before more code is
        // emitted.
        const TOp callee = f.fEmit.fValue;
        const int32_t r = f.fEmit.NewTemp(TType::I64, "r", false);
        f.fEmit.EmitCall(GetProto(TType::I64, {TType::P, TType::I64}, false),
                         {TOp(), callee, mir::RegOp(uint32_t(r)), mir::RegOp(1), mir::IntOp(1)});
        TReceiver receiver;
        EXPECT_EQ(f.Build<int64_t (*)(TReceiver*)>(mir::RegOp(uint32_t(r)))(&receiver), setter ? 3001 : 2001);
    }
}

namespace {

void Increment(int64_t* value) { *value += 1; }

}  // namespace

TEST(Calls, AByReferenceRegisterVariableIsReloadedAfterItsCallOnly) {
    // v = 5 lives in a register; it is passed by reference through a frame slot.
    TEmitted f("Refs::f()", 0);
    EmitContext& e = f.fEmit;
    const int32_t v = e.NewTemp(TType::I64, "v", true);
    e.Append(TCode::Mov, {mir::RegOp(uint32_t(v)), mir::IntOp(5)});
    const int32_t offset = e.AllocFrameSlot(8, TOp(), false);
    // The callee works on memory, so the 5 is copied to the frame slot first, and the address
    // passed is the frame register plus the slot's offset.
    e.StoreByKind(kTypeLong, e.fFrameReg, offset, mir::RegOp(uint32_t(v)));
    const int32_t address = e.NewTemp(TType::I64, "adr", true);
    e.Append(TCode::Add, {mir::RegOp(uint32_t(address)), mir::RegOp(uint32_t(e.fFrameReg)), mir::IntOp(offset)});
    // Asks for the slot to be loaded back into v after the next call. EmitCall uses up the entry,
    // so the second call below adds one instruction and no reload.
    e.fRefWriteBacks.push_back({address, offset, v, kTypeLong});
    const TOp proto = GetProto(TType::Undef, {TType::P}, false);
    const TOp increment = ImportNative("Refs::Increment", reinterpret_cast<void*>(&Increment));
    const size_t before = f.Count();
    e.EmitCall(proto, {TOp(), increment, mir::RegOp(uint32_t(address))});
    EXPECT_EQ(f.Count(), before + 2) << "the call and the reload";
    EXPECT_TRUE(e.fRefWriteBacks.empty());
    e.EmitCall(proto, {TOp(), increment, mir::RegOp(uint32_t(address))});
    EXPECT_EQ(f.Count(), before + 3) << "no reload after the second call";
    // v saw the first increment only; the slot both.
    const int32_t sum = e.NewTemp(TType::I64, "sum", false);
    e.LoadByKind(kTypeLong, e.fFrameReg, offset, mir::RegOp(uint32_t(sum)));
    e.Append(TCode::Mul, {mir::RegOp(uint32_t(sum)), mir::RegOp(uint32_t(sum)), mir::IntOp(100)});
    e.Append(TCode::Add, {mir::RegOp(uint32_t(sum)), mir::RegOp(uint32_t(sum)), mir::RegOp(uint32_t(v))});
    // The slot goes from 5 to 6 to 7, while v is reloaded as 6 after the first call and then left
    // alone. Multiplying the slot by 100 keeps both values visible in one result, 706.
    EXPECT_EQ(f.Build<int64_t (*)()>(mir::RegOp(uint32_t(sum)))(), 7 * 100 + 6);
}

namespace {

// Sizes asked of RecordingAllocate. It is a global because generated code calls the allocator as a
// plain function; tests clear it before the run they check.
std::vector<int64_t> gAllocations;

void* RecordingAllocate(int64_t size) {
    gAllocations.push_back(size);
    // Garbage that the creation must overwrite.
    void* memory = std::malloc(size_t(size));
    std::memset(memory, 0xAB, size_t(size));
    return memory;
}

}  // namespace

TEST(Calls, ArraysAreCreatedZeroedWithTheirHeader) {
    std::unique_ptr<ClassDef> arrayClass(NewClass("int[]"));
    arrayClass->isArray = true;
    arrayClass->elementType = SharedTypes::Int();
    arrayClass->elementSize = 4;
    void** block = static_cast<void**>(std::calloc(3, sizeof(void*)));
    // The array's table pointer is expected to be block + 1, past a leading element, as with
    // gTable above.
    arrayClass->tableBlocks.push_back(block);

    TEmitted f("Arrays::make(long)", 1);
    const int32_t destination = f.fEmit.NewTemp(TType::I64, "arr", true);
    f.fEmit.EmitNewArray(arrayClass.get(), mir::RegOp(1), destination);
    EXPECT_TRUE(f.fEmit.fFresh);
    EXPECT_EQ(int32_t(f.fEmit.fValue.fReg), destination);
    // The test's allocator replaces the routine for this module's link.
    RuntimeSymbolTable().Enter("operator new", reinterpret_cast<void*>(&RecordingAllocate));
    auto make = f.Build<int64_t* (*)(int64_t)>(mir::RegOp(uint32_t(destination)));
    // Restored for later modules. The function just built was linked in Build and keeps calling
    // the recording allocator, as the sizes checked below show.
    RuntimeSymbolTable().Enter("operator new", reinterpret_cast<void*>(&ScriptAllocate));

    for (int64_t n : {0, 3}) {
        gAllocations.clear();
        int64_t* array = make(n);
        // The header is three words of 8 bytes and an int takes 4, so n = 0 asks for 24 bytes and
        // n = 3 for 36. An empty array still gets its header.
        EXPECT_EQ(gAllocations, std::vector<int64_t>{24 + 4 * n});
        EXPECT_EQ(reinterpret_cast<void*>(array[0]), static_cast<void*>(block + 1));
        EXPECT_EQ(array[1], 1);
        EXPECT_EQ(array[2], n);
        // Elements start at byte 24, after the table pointer, the count and the length. The
        // allocator filled them with 0xAB, so zeros here were written by the generated code.
        for (int64_t i = 0; i < n; ++i) EXPECT_EQ(reinterpret_cast<int32_t*>(array + 3)[i], 0);
        std::free(array);
    }
}

TEST(Calls, ObjectsAreAllocatedAndConstructedAndFunctionTypesYieldNull) {
    std::unique_ptr<ClassDef> cls(NewClass("Box"));
    cls->isNative = false;
    VariableDef* field = new VariableDef();
    field->type = new bpType(SharedTypes::Long());
    // The long at offset 16 ends at byte 24, which is the instance size expected at the end.
    field->offset = 16;
    cls->fields.push_back(field);
    const bpType boxType(cls->name, false);
    // Box(long v): [this + 8] = 1 (the count), [this + 16] = v; answers this.
    FunctionDef* ctor = new FunctionDef(cls.get(), 0);
    ctor->signature = bpType(uint8_t(kTypeMemFuncPtr), boxType, SharedTypes::Long(), boxType);
    cls->constructors = new OverloadNode(ctor);
    mir::TContext& ctx = MirContext();
    // Here "this" is register 1 and v is register 2. The item takes the constructor's mangled name
    // and is finished before the function under test is opened.
    mir::TItem* ctorItem = ctx.NewFunc(MangledFunctionName(*ctor), {TType::P}, {{TType::P, "this"}, {TType::I64, "v"}});
    ctx.Append(ctorItem, ctx.NewInsn(TCode::Mov, {mir::MemOp(TType::I64, 8, 1), mir::IntOp(1)}));
    ctx.Append(ctorItem, ctx.NewInsn(TCode::Mov, {mir::MemOp(TType::I64, 16, 1), mir::RegOp(2)}));
    ctx.Append(ctorItem, ctx.NewRet({mir::RegOp(1)}));
    ASSERT_TRUE(ctx.FinishFunc());
    // Done before EmitNewObject, so that the call to the constructor names this item.
    SetMirFunction(ctor, ctorItem);

    TEmitted f("Boxes::make(long)", 1);
    f.fQueue.AddFunction(ctor, ctorItem);
    const int32_t destination = f.fEmit.NewTemp(TType::I64, "obj", true);
    f.fEmit.EmitNewObject(cls.get(), ctor, {mir::RegOp(1)}, destination, false, nullptr);
    EXPECT_EQ(int32_t(f.fEmit.fValue.fReg), destination);
    EXPECT_TRUE(f.fEmit.fPendingReleases.empty()) << "the destination owns the new object";

    const bpType function(uint8_t(kTypeFuncPtr), SharedTypes::Void());
    // With a function type given, the result is the constant 0. This is emitted into the same
    // function as the Box, and the run below records a single allocation, so the call allocates
    // nothing.
    f.fEmit.EmitNewObject(cls.get(), ctor, {}, -1, false, &function);
    EXPECT_EQ(f.fEmit.fValue.fKind, mir::TOpKind::Int);
    EXPECT_EQ(f.fEmit.fValue.fInt, 0);

    // Objects use the zeroed allocator, a different symbol from the one for arrays. It has to be
    // replaced before Build, which links the module.
    RuntimeSymbolTable().Enter("operator new zeroed", reinterpret_cast<void*>(&RecordingAllocate));
    auto make = f.Build<int64_t* (*)(int64_t)>(mir::RegOp(uint32_t(destination)));
    RuntimeSymbolTable().Enter("operator new zeroed", reinterpret_cast<void*>(&ScriptAllocateZeroed));
    gAllocations.clear();
    int64_t* box = make(77);
    EXPECT_EQ(gAllocations, std::vector<int64_t>{cls->InstanceSize()});
    EXPECT_EQ(cls->InstanceSize(), 24);
    // The memory came filled with 0xAB, so the 1 and the 77 show that the constructor ran on the
    // new object and got the argument.
    EXPECT_EQ(box[1], 1);
    EXPECT_EQ(box[2], 77);
    std::free(box);
}
