// Reference counting and checks as generated code performs them, on objects
// laid out as script objects, with every free of the process counted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "base/FileTestSupport.h"
#include "orvek/codegen/CodeGen.h"
#include "orvek/codegen/EmitContext.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/ScriptObject.h"
#include "orvek/semantic/Types.h"

// The counting allocator: the test executable is linked with every free
// going through here (see CMakeLists.txt).
extern "C" void __real_free(void* pointer);
namespace {
void* gWatched = nullptr;
int gWatchedFrees = 0;
}  // namespace
void (*gOrvekFreeObserver)(void* pointer) = nullptr;
extern "C" void __wrap_free(void* pointer) {
    if (pointer && pointer == gWatched) ++gWatchedFrees;
    if (pointer && gOrvekFreeObserver) gOrvekFreeObserver(pointer);
    __real_free(pointer);
}

using namespace orvekgen;
using mir::TCode;
using mir::TOp;
using mir::TType;

namespace {

// An object with a primary table and an interface table at byte 24, as the
// runtime lays out script objects.
struct TObject {
    void** fTable;
    uint64_t fCount;
    int64_t fPayload;
    void** fInterfaceTable;
};

int gDestructions = 0;

void Destroy(void* object, int freeMemory) { ++gDestructions; }

ScriptObjectLocator gPrimaryLocator{0, 0, 0};
ScriptObjectLocator gInterfaceLocator{0, 24, 1};
void* gPrimaryTable[] = {&gPrimaryLocator, reinterpret_cast<void*>(&Destroy)};
void* gInterfaceTable[] = {&gInterfaceLocator, nullptr};

TObject* NewObject() {
    auto* object = static_cast<TObject*>(std::malloc(sizeof(TObject)));
    object->fTable = &gPrimaryTable[1];
    object->fCount = 1;
    object->fPayload = 0;
    object->fInterfaceTable = &gInterfaceTable[1];
    return object;
}

// One generated function with an emit context; Build() makes it callable.
class TEmitted {
public:
    TEmitted(const char* name, size_t args, bool hasThis = false) {
        std::vector<mir::TVar> vars;
        std::vector<int32_t> regs;
        for (size_t i = 0; i < args; ++i) {
            vars.push_back({TType::P, "a" + std::to_string(i)});
            regs.push_back(int32_t(i + 1));
        }
        fItem = MirContext().NewFunc(std::string("RefCount::") + name, {TType::I64}, vars);
        // Hand-made code: without the stack guard and quit checks it does not count.
        SetRuntimeGuards(false);
        fEmit.Attach(fItem, SharedTypes::Long(), regs, hasThis, -1, &fQueue);
        SetRuntimeGuards(true);
        fDef.reset(new FunctionDef());
    }

    template <typename Fn> Fn Build(TOp result = mir::IntOp(0)) {
        fEmit.Append(TCode::Ret, {result});
        EXPECT_TRUE(MirContext().FinishFunc()) << MirContext().Error();
        fQueue.AddFunction(fDef.get(), fItem);
        EXPECT_TRUE(fQueue.FinishModule());
        return reinterpret_cast<Fn>(fDef->compiledCode);
    }

    size_t Count() const { return fItem->fFunc->fInsnCount; }
    // The instructions apart from writes of the frame record's entries.
    size_t Work() const {
        size_t n = 0;
        for (const mir::TInsn* insn = fItem->fFunc->fFirst; insn; insn = insn->fNext)
            if (!(insn->fCode == TCode::Mov && insn->fOps[0].fKind == mir::TOpKind::Mem &&
                  int32_t(insn->fOps[0].fBase) == fEmit.fFrameReg))
                ++n;
        return n;
    }

    EmitQueue fQueue;
    EmitContext fEmit;
    mir::TItem* fItem;
    std::unique_ptr<FunctionDef> fDef;
};

// A class-typed value of this statement whose release comes at its end.
void ReleaseAtStatementEnd(EmitContext& emit, uint32_t from, bool weak) {
    emit.fStatementDepth++;
    bpType cls(uint8_t(kTypeClass), "RefCounted", false);
    const TOp value = emit.MakeValueSlot(cls, -1, nullptr, false, false, weak);
    emit.Append(TCode::Mov, {value, mir::RegOp(from)});
    emit.EndStatement();
}

struct TTrapArgs {
    uint64_t (*fn)(void*, int64_t);
    void* a;
    int64_t b;
};

uint64_t RunTrapped(void* data) {
    auto* args = static_cast<TTrapArgs*>(data);
    return args->fn(args->a, args->b);
}

uint64_t Trapped(uint64_t (*fn)(void*, int64_t), void* a, int64_t b) {
    TTrapArgs args{fn, a, b};
    return orvekrt::TrapCall(&RunTrapped, &args);
}

}  // namespace

TEST(RefCounting, StrongAndWeakSequencesFreeEachObjectOnce) {
    // add(obj, itf, none): strong on the object, strong through the
    // interface, weak on the object, and the null constant and a null
    // register counted as nothing.
    TEmitted add("Add", 3);
    add.fEmit.fStatementDepth++;
    add.fEmit.AddRef(mir::RegOp(1), false);
    add.fEmit.AddRef(mir::RegOp(2), false);
    add.fEmit.AddRef(mir::RegOp(1), true);
    const size_t before = add.Count();
    add.fEmit.AddRef(mir::IntOp(0), false);
    EXPECT_EQ(add.Count(), before) << "nothing is emitted for the null constant";
    add.fEmit.AddRef(mir::RegOp(3), false);
    add.fEmit.EndStatement();
    auto addFn = add.Build<void (*)(void*, void*, void*)>();

    TEmitted release("Release", 1);
    ReleaseAtStatementEnd(release.fEmit, 1, false);
    auto releaseFn = release.Build<void (*)(void*)>();

    TEmitted weakRelease("WeakRelease", 1);
    ReleaseAtStatementEnd(weakRelease.fEmit, 1, true);
    auto weakReleaseFn = weakRelease.Build<void (*)(void*)>();

    TEmitted read("ReadWeak", 1);
    read.fEmit.fStatementDepth++;
    read.fEmit.EmitWeakRefCheck(mir::RegOp(1));
    read.fEmit.EndStatement();
    auto readFn = read.Build<void* (*)(void*)>(mir::RegOp(1));

    TObject* object = NewObject();
    void* interface = &object->fInterfaceTable;
    gWatched = object;
    gWatchedFrees = 0;
    gDestructions = 0;

    addFn(object, interface, nullptr);
    EXPECT_EQ(object->fCount, 0x10003u);
    EXPECT_EQ(readFn(object), object);
    EXPECT_EQ(readFn(nullptr), nullptr);

    releaseFn(object);
    releaseFn(interface);
    EXPECT_EQ(object->fCount, 0x10001u);
    EXPECT_EQ(gDestructions, 0);
    releaseFn(object);
    EXPECT_EQ(gDestructions, 1) << "the last strong reference destroys";
    EXPECT_EQ(gWatchedFrees, 0) << "a weak reference keeps the memory";
    EXPECT_EQ(object->fCount, 0x10000u);
    EXPECT_EQ(readFn(object), nullptr) << "a weak reference without strong ones reads as null";

    weakReleaseFn(object);
    EXPECT_EQ(gWatchedFrees, 1);
    EXPECT_EQ(gDestructions, 1);
    gWatched = nullptr;
}

TEST(RefCounting, AStatementValueStoredElsewhereIsTakenOverNotCounted) {
    TEmitted f("TakeOver", 1);
    f.fEmit.fStatementDepth++;
    bpType cls(uint8_t(kTypeClass), "RefCounted", false);
    const TOp value = f.fEmit.MakeValueSlot(cls, -1, nullptr, false, false, false);
    ASSERT_EQ(f.fEmit.fPendingReleases.size(), 1u);
    const size_t before = f.Work();
    f.fEmit.AddRef(value, false);
    EXPECT_EQ(f.Work(), before);
    EXPECT_TRUE(f.fEmit.fPendingReleases.empty());
    f.fEmit.EndStatement();
    EXPECT_EQ(f.Work(), before) << "and no release at the statement end";
    f.Build<void (*)(void*)>();
}

TEST(RefCounting, NullChecksSpareTheReceiverAndStopOtherwise) {
    // f(this, x): check this, check a copy of this, check x; answer 7.
    TEmitted f("Checked", 2, true);
    f.fEmit.fStatementDepth++;
    const size_t before = f.Count();
    f.fEmit.EmitNullCheck(mir::RegOp(1));
    EXPECT_EQ(f.Count(), before) << "the receiver is never null";
    const int32_t copy = f.fEmit.NewTemp(TType::I64, "tmp", false);
    f.fEmit.Append(TCode::Mov, {mir::RegOp(uint32_t(copy)), mir::RegOp(1)});
    const size_t copied = f.Count();
    f.fEmit.EmitNullCheck(mir::RegOp(uint32_t(copy)));
    EXPECT_GT(f.Count(), copied);
    f.fEmit.EmitNullCheck(mir::RegOp(2));
    f.fEmit.EndStatement();
    auto fn = f.Build<uint64_t (*)(void*, int64_t)>(mir::IntOp(7));

    LogCapture log;
    int self = 0;
    EXPECT_EQ(Trapped(fn, &self, 1), 7u);
    EXPECT_FALSE(log.Contains("nullcheck fail"));
    EXPECT_EQ(Trapped(fn, &self, 0), 0u);
    EXPECT_TRUE(log.Contains("nullcheck fail"));
}

TEST(RefCounting, RangeChecksCompareUnsignedAgainstTheLength) {
    TEmitted f("Ranged", 2);
    f.fEmit.fStatementDepth++;
    f.fEmit.EmitRangeCheck(mir::RegOp(2), 1);
    f.fEmit.EndStatement();
    auto fn = f.Build<uint64_t (*)(void*, int64_t)>(mir::IntOp(1));

    struct {
        void* table;
        uint64_t count;
        int64_t length;
        int32_t elements[3];
    } array{nullptr, 1, 3, {1, 2, 3}};
    const struct {
        int64_t index;
        uint64_t want;
    } cases[] = {{0, 1}, {2, 1}, {3, 0}, {-1, 0}, {INT64_MIN, 0}};
    for (auto c : cases) {
        // Each case's failure is logged whole, not counted as a repeat.
        orvekrt::FlushRepeatedRuntimeErrors();
        LogCapture log;
        EXPECT_EQ(Trapped(fn, &array, c.index), c.want) << c.index;
        EXPECT_EQ(log.Contains("rangecheck fail"), c.want == 0) << c.index;
    }
}
