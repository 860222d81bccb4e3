/*
 * Builds the MIR of one function and keeps account of every temporary, frame slot and reference
 * that still has to be released. Attach comes first; expressions then take storage from NewTemp
 * and MakeValueSlot, and EndStatement and EndBlock release what their scope held and make the
 * space reusable. Beside the values that need a release, the frame holds root entries naming the
 * value and its release routine, so that a runtime error can still release them. FinishFrameRecord
 * comes last: it scans the finished instructions, links the entries into a chain at entry and
 * unlinks them before each return.
 */
#include "orvek/codegen/EmitContext.h"

#include <algorithm>

#include "base/ScriptQuit.h"
#include "orvek/codegen/Bodies.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/ScriptObject.h"

namespace orvekgen {

using mir::TCode;
using mir::TOp;
using mir::TOpKind;
using mir::TType;

EmitContext::EmitContext() : fContext(&MirContext()) {}

void EmitContext::Attach(mir::TItem* function, const bpType& returnType, std::vector<int32_t> argumentRegs,
                         bool hasThis, int32_t stackReturnReg, EmitQueue* queue) {
    fFunction = function;
    fReturnType = returnType;
    fArgumentRegs = std::move(argumentRegs);
    fHasThis = hasThis;
    fStackReturnReg = stackReturnReg;
    fQueue = queue;
    // The parameters are already registers of the function, so counting goes on from them. The
    // guard is emitted straight away to stand ahead of the body's code.
    fRegisterCounter = int32_t(function->fFunc->fRegs.size());
    EmitStackGuard();
}

void EmitContext::Append(TCode code, std::vector<TOp> ops) {
    mir::TInsn* insn = fContext->NewInsn(code, std::move(ops));
    insn->fLine = fLine;
    fContext->Append(fFunction, insn);
}

int32_t EmitContext::NewTemp(TType type, const char* prefix, bool blockScoped) {
    // Block temporaries are marked one level further out than the current block. One made at block
    // depth 3 is marked 2, so the EndBlock that returns to depth 2 keeps it and the one that
    // returns to depth 1 frees it.
    const int32_t depth = blockScoped ? fBlockDepth - 1 : fStatementDepth;
    if (type == TType::I64) {
        // Any free pooled register will do, whatever the prefix, so the prefix shows up only in
        // the names of registers that are not I64.
        for (TPoolEntry& entry : fPool) {
            if (!entry.fFree) continue;
            entry.fFree = false;
            entry.fBlockScoped = blockScoped;
            entry.fDepth = depth;
            return entry.fReg;
        }
        // The counter is the number of the last register made, and putting it in the name keeps
        // names apart within the function.
        const int32_t reg = int32_t(fContext->NewReg(fFunction, TType::I64, "r" + std::to_string(fRegisterCounter)));
        fRegisterCounter = reg;
        fPool.push_back({reg, depth, blockScoped, false});
        return reg;
    }
    // Real registers are never pooled.
    const int32_t reg = int32_t(fContext->NewReg(fFunction, type, prefix + std::to_string(fRegisterCounter)));
    fRegisterCounter = reg;
    return reg;
}

// Hands out frame bytes, reusing freed ones where a run is long enough. The new entry is the last
// of fFrameSlots, which MakeValueSlot relies on to fill in its address register and root.
int32_t EmitContext::AllocFrameSlot(int32_t size, const TOp& release, bool statementScoped) {
    // Slots cover whole 4-byte units, so neighbours never share one.
    const int32_t n = (size + 3) & ~3;
    // The frame is made on first need, but its Alloca goes to the function's start: the code being
    // emitted may be in a branch or a loop, while the frame must exist once and on every path. The
    // size operand is rewritten as the frame grows.
    if (!fFrameMade) {
        fFrameReg = int32_t(fContext->NewReg(fFunction, TType::I64, "fp" + std::to_string(fRegisterCounter)));
        fRegisterCounter = fFrameReg;
        fFrameAlloc = fContext->NewInsn(TCode::Alloca, {mir::RegOp(uint32_t(fFrameReg)), mir::IntOp(n)});
        fContext->InsertBefore(fFunction, fFunction->fFunc->fFirst, fFrameAlloc);
        fFrameMade = true;
    }
    const int32_t units = n / 4;
    int32_t offset = -1;
    int32_t run = 0;
    // Searches from the top of the frame down, so a run is complete when its lowest unit is
    // reached. With 12 bytes wanted (3 units) and units 2 to 5 free, the run is long enough at
    // unit 3, but 3 is odd, so the slot starts at unit 2, offset 8.
    for (int32_t unit = fFrameSize / 4 - 1; unit >= 0 && units > 0; --unit) {
        if (!fFreeMap[size_t(unit)]) {
            run = 0;
            continue;
        }
        // Values of 8 bytes and more (pointers, strings, structs) start on
        // an 8-byte boundary, as the natives that receive them expect.
        if (++run >= units && (n < 8 || unit % 2 == 0)) {
            offset = unit * 4;
            break;
        }
    }
    if (offset >= 0) {
        for (int32_t unit = offset / 4; unit < offset / 4 + units; ++unit) fFreeMap[size_t(unit)] = false;
    } else {
        // Pads up to an 8-byte boundary and leaves the padding unit free for a small value. With a
        // frame of 12 bytes and 8 wanted, unit 3 becomes free padding, the slot starts at 16 and
        // the frame grows to 24.
        if (n >= 8 && fFrameSize % 8 != 0) {
            fFreeMap.push_back(true);
            fFrameSize += 4;
        }
        offset = fFrameSize;
        fFreeMap.insert(fFreeMap.end(), size_t(units), false);
        fFrameSize += n;
        fFrameAlloc->fOps[1] = mir::IntOp(fFrameSize);
    }
    fFrameSlots.push_back({offset, n, release, statementScoped ? fStatementDepth : fBlockDepth, -1, statementScoped});
    return offset;
}

// Gives the register an expression's result goes to. A destination from the caller is used as it
// is and nothing is tracked for it; a plain value gets a temporary; an aggregate gets frame
// storage, and the register then holds its address.
TOp EmitContext::MakeValueSlot(const bpType& type, int32_t destination, const char* prefix, bool noRelease,
                               bool blockScoped, bool weak) {
    if (type.kind == kTypeVoid) return TOp();
    if (destination >= 0) return mir::RegOp(uint32_t(destination));
    if (!type.IsInlineAggregate() || type.isRef) {
        const int32_t reg = NewTemp(RegMirType(type.kind, type.isRef), prefix ? prefix : "funcret", blockScoped);
        const bool counted = type.kind == kTypeClass || type.kind == kTypeArray || type.kind == kTypeClosure;
        // Tracked as not ready, because the register has no value yet. FinishFrameRecord adds the
        // store to the root after each instruction that writes the register.
        if (counted && !type.isRef && !noRelease)
            TrackPending({mir::RegOp(uint32_t(reg)), blockScoped ? fBlockDepth : fStatementDepth, !blockScoped, weak},
                         false);
        return mir::RegOp(uint32_t(reg));
    }
    const int32_t reg = NewTemp(TType::I64, prefix ? prefix : "stackret", blockScoped);
    // Only a register is made here, with no storage behind it and no release; the caller has to
    // put an address in it.
    if (noRelease) return mir::RegOp(uint32_t(reg));
    const TOp release = ReleaseRoutineOperand(type, false, false);
    const int32_t offset = AllocFrameSlot(type.SizeOf(), release, !blockScoped);
    Append(TCode::Add, {mir::RegOp(uint32_t(reg)), mir::RegOp(uint32_t(fFrameReg)), mir::IntOp(offset)});
    if (release.fKind != TOpKind::None) {
        TFrameSlot& slot = fFrameSlots.back();
        slot.fAddressReg = reg;
        // Zeroed before anything is built in it, so that a runtime error
        // before the value is whole releases an empty one.
        for (int32_t at = 0; at + 8 <= slot.fSize; at += 8)
            Append(TCode::Mov, {mir::MemOp(TType::I64, offset + at, uint32_t(fFrameReg)), mir::IntOp(0)});
        // Sizes are multiples of 4, so at most one half word is left over. A slot of 12 bytes gets
        // one 8-byte zero at 0 and a 4-byte zero at 12 - 4 = 8.
        if (slot.fSize % 8)
            Append(TCode::Mov, {mir::MemOp(TType::I32, offset + slot.fSize - 4, uint32_t(fFrameReg)), mir::IntOp(0)});
        int32_t root;
        // Root entries are lasting slots and their bytes never return to the free map, so the
        // entry of a closed slot is used again to keep the frame from growing with each temporary.
        if (fFreeSlotRoots.empty()) {
            root = NewRootEntry();
        } else {
            root = fFreeSlotRoots.back();
            fFreeSlotRoots.pop_back();
        }
        fFrameSlots.back().fRoot = root;
        StoreRoot(root, mir::RegOp(uint32_t(reg)), release);
    }
    return mir::RegOp(uint32_t(reg));
}

// Makes a value that lives as long as the function. It is set up at entry and tracked at depth 0,
// so the ends of inner blocks leave it alone and EndFunctionScope releases it.
TOp EmitContext::MakeFunctionValueSlot(const bpType& type, const char* prefix) {
    const bool aggregate = type.IsInlineAggregate() && !type.isRef;
    const TType regType = aggregate ? TType::I64 : RegMirType(type.kind, type.isRef);
    const int32_t reg = int32_t(fContext->NewReg(fFunction, regType, prefix + std::to_string(fRegisterCounter + 1)));
    fRegisterCounter = reg;
    const TOp value = mir::RegOp(uint32_t(reg));
    if (!aggregate) {
        TOp zero = mir::IntOp(0);
        TCode move = TCode::Mov;
        if (regType == TType::F) zero = mir::FloatOp(0), move = TCode::FMov;
        if (regType == TType::D) zero = mir::DoubleOp(0), move = TCode::DMov;
        // Set to zero at the very start, so the register is defined on every path, including those
        // that never assign it.
        fContext->InsertBefore(fFunction, fFunction->fFunc->fFirst, fContext->NewInsn(move, {value, zero}));
        const bool counted = type.kind == kTypeClass || type.kind == kTypeArray || type.kind == kTypeClosure;
        if (counted && !type.isRef) TrackPending({value, 0, false, false}, false);
        return value;
    }
    const TOp release = ReleaseRoutineOperand(type, false, false);
    const int32_t offset = NewLastingSlot((type.SizeOf() + 7) & ~7);
    // Made right after the frame: the storage is whole (empty) wherever
    // the function is.
    mir::TInsn* after = fFrameAlloc->fNext;
    // These go before the instruction that followed the Alloca, in the order they are made.
    // FinishFrameRecord later inserts its own entry code directly after the Alloca, hence ahead of
    // these, so its clearing of the entries does not wipe out the root stored here.
    auto atEntry = [&](TCode code, std::vector<TOp> ops) {
        fContext->InsertBefore(fFunction, after, fContext->NewInsn(code, std::move(ops)));
    };
    for (int32_t at = 0; at < type.SizeOf(); at += 8)
        atEntry(TCode::Mov, {mir::MemOp(TType::I64, offset + at, uint32_t(fFrameReg)), mir::IntOp(0)});
    atEntry(TCode::Add, {value, mir::RegOp(uint32_t(fFrameReg)), mir::IntOp(offset)});
    if (release.fKind != TOpKind::None) {
        fFrameSlots.push_back({offset, (type.SizeOf() + 7) & ~7, release, 0, reg, false});
        const int32_t root = NewRootEntry();
        fFrameSlots.back().fRoot = root;
        atEntry(TCode::Mov, {mir::MemOp(TType::I64, root + 8, uint32_t(fFrameReg)), release});
        atEntry(TCode::Mov, {mir::MemOp(TType::I64, root, uint32_t(fFrameReg)), value});
    }
    return value;
}

int32_t EmitContext::NewLastingSlot(int32_t size) {
    // Bytes a scope gave back may be reused by code that runs again later
    // (the next turn of a loop), so a lasting slot takes new ones.
    if (!fFrameMade) {
        // A slot taken and dropped at once is a way to get the frame made. Its 8 bytes stay in the
        // free map for later use.
        AllocFrameSlot(8, TOp(), false);
        FreeSlotBytes(fFrameSlots.back());
        fFrameSlots.pop_back();
    }
    if (fFrameSize % 8 != 0) {
        fFreeMap.push_back(true);
        fFrameSize += 4;
    }
    const int32_t offset = fFrameSize;
    fFreeMap.insert(fFreeMap.end(), size_t(size / 4), false);
    fFrameSize += size;
    fFrameAlloc->fOps[1] = mir::IntOp(fFrameSize);
    return offset;
}

int32_t EmitContext::NewRootEntry() {
    // An entry is 16 bytes: the value at 0 and its release routine at 8. A zero value marks the
    // entry as empty.
    const int32_t offset = NewLastingSlot(16);
    fRootEntries.push_back(offset);
    return offset;
}

int32_t EmitContext::RootOfRegister(uint32_t reg) const {
    for (const auto& [r, root] : fRegisterRoots)
        if (r == reg) return root;
    return -1;
}

void EmitContext::ClearRoot(int32_t root) {
    if (root < 0) return;
    // Only the value is cleared; the routine may stay, as an entry without a value is empty.
    Append(TCode::Mov, {mir::MemOp(TType::I64, root, uint32_t(fFrameReg)), mir::IntOp(0)});
}

void EmitContext::StoreRoot(int32_t root, const TOp& value, void* release) {
    // The routine's address is written into the code as a constant, so the code holds good only in
    // the process that generated it.
    StoreRoot(root, value, mir::IntOp(int64_t(reinterpret_cast<intptr_t>(release))));
}

void EmitContext::StoreRoot(int32_t root, const TOp& value, const TOp& release) {
    // The routine is stored before the value, so the entry never pairs a new value with an old
    // routine. An empty operand as value sets only the routine.
    Append(TCode::Mov, {mir::MemOp(TType::I64, root + 8, uint32_t(fFrameReg)), release});
    if (value.fKind != TOpKind::None) Append(TCode::Mov, {mir::MemOp(TType::I64, root, uint32_t(fFrameReg)), value});
}

// Notes that a value is owed a release and gives its register a root. The root belongs to the
// register and not to the value: a pooled register tracked a second time uses the same entry.
void EmitContext::TrackPending(const TPendingRelease& pending, bool ready) {
    fPendingReleases.push_back(pending);
    if (pending.fValue.fKind != TOpKind::Reg) return;
    const uint32_t reg = pending.fValue.fReg;
    int32_t root = RootOfRegister(reg);
    if (root < 0) {
        root = NewRootEntry();
        fRegisterRoots.push_back({reg, root});
    }
    void* release = pending.fWeak ? reinterpret_cast<void*>(&ScriptObjectWeakRelease)
                                  : reinterpret_cast<void*>(&orvekrt::ReleaseAbandonedObject);
    StoreRoot(root, ready ? pending.fValue : TOp(), release);
    // Remembers the place in the instruction list from which writes to this register must be
    // copied to its root. FinishFrameRecord replays these events, so they have to be recorded in
    // emission order.
    fRootEvents.push_back({fFunction->fFunc->fLast, reg, true});
}

namespace {

const EmitContext::TPendingRelease* PendingOf(const std::vector<EmitContext::TPendingRelease>& list, int32_t reg) {
    for (const EmitContext::TPendingRelease& pending : list)
        if (pending.fValue.fKind == TOpKind::Reg && int32_t(pending.fValue.fReg) == reg) return &pending;
    return nullptr;
}

}  // namespace

// While the value is kept in memory, the register may be out of date, so the root names the
// address and a routine that releases through it. RootBackInRegister undoes this once the register
// holds the value again. Both do nothing for a register with no pending release.
void EmitContext::RootThroughSlot(int32_t reg, int32_t addressReg) {
    const TPendingRelease* pending = PendingOf(fPendingReleases, reg);
    const int32_t root = RootOfRegister(uint32_t(reg));
    if (!pending || root < 0) return;
    StoreRoot(root, mir::RegOp(uint32_t(addressReg)),
              pending->fWeak ? reinterpret_cast<void*>(&orvekrt::ReleaseAbandonedWeakThrough)
                             : reinterpret_cast<void*>(&orvekrt::ReleaseAbandonedThrough));
}

void EmitContext::RootBackInRegister(int32_t reg) {
    const TPendingRelease* pending = PendingOf(fPendingReleases, reg);
    const int32_t root = RootOfRegister(uint32_t(reg));
    if (!pending || root < 0) return;
    StoreRoot(root, mir::RegOp(uint32_t(reg)),
              pending->fWeak ? reinterpret_cast<void*>(&ScriptObjectWeakRelease)
                             : reinterpret_cast<void*>(&orvekrt::ReleaseAbandonedObject));
}

// Gives up a release without emitting it, because something else now owns the reference. The root
// is cleared as well, or a later runtime error would release the object a second time.
void EmitContext::DropPending(size_t index) {
    const TOp value = fPendingReleases[index].fValue;
    fPendingReleases.erase(fPendingReleases.begin() + std::ptrdiff_t(index));
    if (value.fKind != TOpKind::Reg) return;
    ClearRoot(RootOfRegister(value.fReg));
    fRootEvents.push_back({fFunction->fFunc->fLast, value.fReg, false});
}

namespace {

bool IsBranchOrMarker(TCode code) {
    // The range test depends on the branch codes lying together in TCode, from Jmp to DBGe. Ret is
    // listed because its first operand is read, not written.
    return (code >= TCode::Jmp && code <= TCode::DBGe) || code == TCode::Ret || code == TCode::Label;
}

// The register the instruction writes, or 0.
uint32_t DefinedRegister(const mir::TInsn& insn) {
    // A call has its prototype at 0, the callee at 1 and, if the prototype has results, the result
    // at 2. Without the look at the prototype, the first argument of a void call would pass for a
    // written register.
    if (insn.fCode == TCode::Call) {
        const mir::TItem* proto = insn.fOps.empty() ? nullptr : insn.fOps[0].fItem;
        if (proto && proto->fProto && !proto->fProto->fResults.empty() && insn.fOps.size() > 2 &&
            insn.fOps[2].fKind == TOpKind::Reg)
            return insn.fOps[2].fReg;
        return 0;
    }
    // A store has a memory operand first and so defines no register.
    if (IsBranchOrMarker(insn.fCode) || insn.fOps.empty() || insn.fOps[0].fKind != TOpKind::Reg) return 0;
    return insn.fOps[0].fReg;
}

std::vector<std::vector<int32_t>>& FrameLayouts() {
    // Generated code points at these for as long as the process runs.
    static auto* layouts = new std::vector<std::vector<int32_t>>;
    return *layouts;
}

}  // namespace

void EmitContext::FinishFrameRecord() {
    // Goes first for two reasons: the cold blocks are needed even when there are no roots, and the
    // leaf test in them must not see the FrameChainHead call added below, which it would take for
    // a call into script.
    EmitColdBlocks();
    if (fRootEntries.empty()) return;
    mir::TFunc& func = *fFunction->fFunc;
    const uint32_t frame = uint32_t(fFrameReg);
    auto insertAfter = [&](mir::TInsn* at, mir::TInsn* insn) {
        if (at->fNext)
            fContext->InsertBefore(fFunction, at->fNext, insn);
        else
            fContext->Append(fFunction, insn);
        return insn;
    };
    // Each value a tracked register takes while its release is pending goes
    // to the register's entry too.
    std::vector<uint32_t> open;
    size_t event = 0;
    // Opens and closes registers as the walk passes the instruction each event was recorded after.
    // Events are taken strictly in order, so one whose instruction is never reached would hold up
    // all those behind it. A null instruction stands for the start of an empty function.
    auto applyEvents = [&](const mir::TInsn* after) {
        while (event < fRootEvents.size() && fRootEvents[event].fAfter == after) {
            const TRootEvent& e = fRootEvents[event++];
            auto it = std::find(open.begin(), open.end(), e.fReg);
            if (e.fOpen && it == open.end()) open.push_back(e.fReg);
            if (!e.fOpen && it != open.end()) open.erase(it);
        }
    };
    applyEvents(nullptr);
    for (mir::TInsn* insn = func.fFirst; insn;) {
        // Read before anything is inserted, so the walk steps over the stores it adds itself.
        mir::TInsn* next = insn->fNext;
        const uint32_t reg = DefinedRegister(*insn);
        if (reg && std::find(open.begin(), open.end(), reg) != open.end())
            insertAfter(insn, fContext->NewInsn(TCode::Mov,
                                                {mir::MemOp(TType::I64, RootOfRegister(reg), frame), mir::RegOp(reg)}));
        applyEvents(insn);
        insn = next;
    }
    // The record, and its layout: its own offset, the count, the entries.
    const int32_t record = NewLastingSlot(24);
    // With the record at offset 64 and entries at 16 and 32, the layout is {64, 2, 16, 32}. The
    // record is 24 bytes: the outer record at 0, the address of the chain head at 8 and the layout
    // at 16.
    std::vector<int32_t> layout{record, int32_t(fRootEntries.size())};
    layout.insert(layout.end(), fRootEntries.begin(), fRootEntries.end());
    FrameLayouts().push_back(std::move(layout));
    // The address stays good when the outer vector grows, since moving an inner vector keeps its
    // buffer. The inner vector itself must not change from here on.
    const int32_t* layoutAddress = FrameLayouts().back().data();
    auto newReg = [&](const char* name) {
        const int32_t reg = int32_t(fContext->NewReg(fFunction, TType::I64, name + std::to_string(fRegisterCounter)));
        fRegisterCounter = reg;
        return mir::RegOp(uint32_t(reg));
    };
    // At entry (after the frame is made): every entry empty, then linked.
    mir::TInsn* at = fFrameAlloc;
    // The frame's memory starts with unknown contents, and a walk over the chain would take them
    // for live values, so clearing comes before linking.
    for (int32_t entry : fRootEntries)
        at = insertAfter(at, fContext->NewInsn(TCode::Mov, {mir::MemOp(TType::I64, entry, frame), mir::IntOp(0)}));
    const TOp head = newReg("chain");
    const TOp outer = newReg("outer");
    const TOp self = newReg("record");
    at = insertAfter(
        at,
        fContext->NewInsn(TCode::Call,
                          {GetProto(TType::P, {}, false),
                           ImportNative("FrameChainHead", reinterpret_cast<void*>(&orvekrt::FrameChainHead)), head}));
    at = insertAfter(at, fContext->NewInsn(TCode::Add, {self, mir::RegOp(frame), mir::IntOp(record)}));
    at = insertAfter(at, fContext->NewInsn(TCode::Mov, {outer, mir::MemOp(TType::I64, 0, head.fReg)}));
    at = insertAfter(at, fContext->NewInsn(TCode::Mov, {mir::MemOp(TType::I64, record, frame), outer}));
    at = insertAfter(at, fContext->NewInsn(TCode::Mov, {mir::MemOp(TType::I64, record + 8, frame), head}));
    at = insertAfter(at,
                     fContext->NewInsn(TCode::Mov, {mir::MemOp(TType::I64, record + 16, frame),
                                                    mir::IntOp(int64_t(reinterpret_cast<intptr_t>(layoutAddress)))}));
    // The head is changed last, when the record is complete, so the chain never leads to a
    // half-filled record.
    at = insertAfter(at, fContext->NewInsn(TCode::Mov, {mir::MemOp(TType::I64, 0, head.fReg), self}));
    // At every return: unlinked.
    for (mir::TInsn* insn = at->fNext; insn; insn = insn->fNext) {
        if (insn->fCode != TCode::Ret) continue;
        const TOp h = newReg("chain");
        const TOp o = newReg("outer");
        fContext->InsertBefore(fFunction, insn,
                               fContext->NewInsn(TCode::Mov, {h, mir::MemOp(TType::I64, record + 8, frame)}));
        fContext->InsertBefore(fFunction, insn,
                               fContext->NewInsn(TCode::Mov, {o, mir::MemOp(TType::I64, record, frame)}));
        fContext->InsertBefore(fFunction, insn, fContext->NewInsn(TCode::Mov, {mir::MemOp(TType::I64, 0, h.fReg), o}));
    }
}

namespace {

// The memory type and move of a kind; false for kinds built in place.
bool MemoryOf(uint8_t kind, TType& type, TCode& move) {
    switch (kind) {
    case kTypeBool:
    case kTypeInt:
    case kTypeChar:
    case kTypeEnum: type = TType::I32, move = TCode::Mov; return true;
    case kTypeFloat: type = TType::F, move = TCode::FMov; return true;
    case kTypeDouble: type = TType::D, move = TCode::DMov; return true;
    case kTypeByte: type = TType::I8, move = TCode::Mov; return true;
    case kTypeLong:
    case kTypeClass:
    case kTypeArray:
    case kTypeFuncPtr:
    case kTypeMemFuncPtr:
    case kTypeClosure:
    case kTypeType:
    case kTypeIntPtr: type = TType::I64, move = TCode::Mov; return true;
    // Strings and structs end up here: they are handled by address, not moved through one
    // register.
    default: return false;
    }
}

}  // namespace

void EmitContext::LoadByKind(uint8_t kind, int32_t base, int64_t displacement, const TOp& destination, int32_t index,
                             uint8_t scale) {
    TType type;
    TCode move;
    // A kind with no single move emits nothing and leaves the destination as it was, so callers
    // have to deal with such kinds beforehand.
    if (!MemoryOf(kind, type, move)) return;
    Append(move, {destination, mir::MemOp(type, displacement, uint32_t(base), uint32_t(index), scale)});
}

void EmitContext::StoreByKind(uint8_t kind, int32_t base, int64_t displacement, const TOp& value) {
    TType type;
    TCode move;
    if (!MemoryOf(kind, type, move)) return;
    Append(move, {mir::MemOp(type, displacement, uint32_t(base)), value});
}

// Puts the address of a static field into a temporary: the start of the owner's static storage
// plus the field's offset.
int32_t EmitContext::StaticAddress(const VariableDef& field) {
    ClassDef* owner = field.owner;
    if (fQueue && owner) fQueue->GatherClass(owner);
    const int32_t tmp = NewTemp(TType::I64, "tmp", false);
    const std::string name = owner ? StaticStorageName(*owner) : std::string("::__s");
    mir::TItem* storage = owner ? StaticStorageOf(owner) : nullptr;
    TOp reference;
    // Storage that already exists in another module is reached by its real address. Otherwise the
    // name is a forward reference to be resolved within the current module.
    if (storage && storage->fModule != fContext->CurrentModule())
        reference = ImportNative(name, storage->fBss.get());
    else
        reference = mir::RefOp(fContext->NewForward(name));
    Append(TCode::Add, {mir::RegOp(uint32_t(tmp)), reference, mir::IntOp(field.offset)});
    return tmp;
}

// Gives the routine that releases a value of this type, or an empty operand if there is nothing to
// release, which callers test for. References own nothing, so counted kinds behind one are skipped
// unless includeRefs asks for them.
TOp EmitContext::ReleaseRoutineOperand(const bpType& type, bool includeRefs, bool weak) {
    switch (type.kind) {
    case kTypeString: return ImportNative("string::CleanUp", type.ReleaseFunction(false, false));
    case kTypeClass:
    case kTypeArray:
        if (type.isRef && !includeRefs) return TOp();
        if (weak) return ImportNative("StructWeakDeref", reinterpret_cast<void*>(&ScriptObjectWeakRelease));
        return ImportNative("StructDeref", reinterpret_cast<void*>(&ScriptObjectRelease));
    case kTypeStruct: {
        ClassDef* cls = type.classDef;
        if (!cls) return TOp();
        // A struct whose routine already exists is called by address, under a name such as
        // "Name::CleanUp".
        if (void* routine = cls->releaseRoutine)
            return ImportNative(std::string(NameOfId(cls->name)) + "::CleanUp", routine);
        // A script struct of this compile: its destructor's own code, which
        // is published only once the compile is finished.
        if (cls->isNative || !cls->destructor || !StructNeedsCleanUp(cls)) return TOp();
        return DirectCallee(*this, cls->destructor);
    }
    case kTypeClosure:
        if (type.isRef && !includeRefs) return TOp();
        return ImportNative("ScopeFuncDeref", reinterpret_cast<void*>(&ReleaseClosure));
    default: return TOp();
    }
}

// Finds the start of the whole object when the value points at an interface part inside it. The
// word before the part's table leads to a descriptor with the part's offset at 4: for a value of
// 0x1018 and an offset of 0x18 the result is 0x1000. The value must not be null, as it is read
// through at once.
void EmitContext::WholeObject(int32_t tmp, const TOp& value) {
    const TOp t = mir::RegOp(uint32_t(tmp));
    Append(TCode::Mov, {t, mir::MemOp(TType::I64, 0, value.fReg)});
    Append(TCode::Mov, {t, mir::MemOp(TType::I64, -8, uint32_t(tmp))});
    Append(TCode::Sub, {t, value, mir::MemOp(TType::I32, 4, uint32_t(tmp))});
}

// Only a release due at the end of the statement can be handed over. One that belongs to a block
// is still needed by the variable it was made for, so it gives -1, as does a value that is not
// tracked.
int32_t EmitContext::StatementRelease(const TOp& value) const {
    if (value.fKind != TOpKind::Reg) return -1;
    for (size_t i = 0; i < fPendingReleases.size(); ++i) {
        const TPendingRelease& pending = fPendingReleases[i];
        if (pending.fValue.fKind != TOpKind::Reg || pending.fValue.fReg != value.fReg) continue;
        return pending.fStatementScoped ? int32_t(i) : -1;
    }
    return -1;
}

// A temporary that already owns a reference passes it on: the release at the end of the statement
// is dropped instead of adding a count now and taking it off again a moment later.
void EmitContext::AddRef(const TOp& value, bool weak) {
    if (const int32_t pending = StatementRelease(value); pending >= 0) {
        DropPending(size_t(pending));
        return;
    }
    CountRef(value, weak);
}

void EmitContext::CountRef(const TOp& value, bool weak) {
    // A constant null has no count, so no code is made for it. Other nulls are skipped at run time
    // by the branch below.
    if (value.fKind == TOpKind::Int && value.fInt == 0) return;
    TOp object = value;
    if (value.fKind != TOpKind::Reg) {
        object = mir::RegOp(uint32_t(NewTemp(TType::I64, "incref", false)));
        Append(TCode::Mov, {object, value});
    }
    const int32_t t1 = NewTemp(TType::I64, "incref", false);
    const int32_t t2 = NewTemp(TType::I64, "refcount", false);
    mir::TInsn* skip = fContext->NewLabel();
    Append(TCode::BF, {mir::LabelOp(skip), object});
    WholeObject(t1, object);
    const TOp count = mir::MemOp(TType::I64, 8, uint32_t(t1));
    // Strong references are counted in the low 16 bits of the word at 8 and weak ones above them.
    // From 0x10001, a strong reference gives 0x10002 and a weak one 0x20001.
    Append(TCode::Add, {mir::RegOp(uint32_t(t2)), count, mir::IntOp(weak ? 0x10000 : 1)});
    Append(TCode::Mov, {count, mir::RegOp(uint32_t(t2))});
    fContext->Append(fFunction, skip);
}

// Turns a weak reference into null when its object has no strong references left. The register
// itself is changed, so the code that follows sees either a live object or null.
void EmitContext::EmitWeakRefCheck(const TOp& value) {
    if (value.fKind == TOpKind::Int && value.fInt == 0) return;
    if (value.fKind != TOpKind::Reg) return;
    const int32_t t1 = NewTemp(TType::I64, "incref", false);
    const int32_t t2 = NewTemp(TType::I64, "refcount", false);
    mir::TInsn* keep = fContext->NewLabel();
    Append(TCode::BF, {mir::LabelOp(keep), value});
    WholeObject(t1, value);
    // Keeps just the strong count: 0x20001 gives 1 and the value stays, 0x20000 gives 0 and the
    // value becomes null.
    Append(TCode::And, {mir::RegOp(uint32_t(t2)), mir::MemOp(TType::I64, 8, uint32_t(t1)), mir::IntOp(0xFFFF)});
    Append(TCode::BNe, {mir::LabelOp(keep), mir::RegOp(uint32_t(t2)), mir::IntOp(0)});
    Append(TCode::Mov, {value, mir::IntOp(0)});
    fContext->Append(fFunction, keep);
}

void EmitContext::EmitNullCheck(const TOp& value) {
    // The method's own object is the first argument and is not tested again on every use.
    if (fHasThis && !fArgumentRegs.empty() && value.fKind == TOpKind::Reg &&
        int32_t(value.fReg) == fArgumentRegs.front())
        return;
    mir::TInsn* ok = fContext->NewLabel();
    Append(TCode::BNe, {mir::LabelOp(ok), value, mir::IntOp(0)});
    // No jump follows the call, so the code counts on the routine raising an error and not
    // returning; otherwise control would run on into the use of the null value.
    Append(TCode::Call, {GetProto(TType::Undef, {}, false),
                         ImportNative("nullcheck_fail", reinterpret_cast<void*>(&orvekrt::RaiseNullCheckFail))});
    fContext->Append(fFunction, ok);
}

void EmitContext::EmitRangeCheck(const TOp& index, int32_t arrayReg) {
    mir::TInsn* ok = fContext->NewLabel();
    // The comparison is unsigned, so one branch covers both ends: -1 becomes the largest unsigned
    // number and fails just like an index equal to the length, which is read from offset 16 of the
    // array.
    Append(TCode::UBLt, {mir::LabelOp(ok), index, mir::MemOp(TType::I64, 16, uint32_t(arrayReg))});
    Append(TCode::Call, {GetProto(TType::Undef, {}, false),
                         ImportNative("rangecheck_fail", reinterpret_cast<void*>(&orvekrt::RaiseRangeCheckFail))});
    fContext->Append(fFunction, ok);
}

namespace {

void CallFail(EmitContext& emit, const char* name, void (*raiser)()) {
    emit.Append(TCode::Call, {GetProto(TType::Undef, {}, false), ImportNative(name, reinterpret_cast<void*>(raiser))});
}

}  // namespace

void EmitContext::EmitNonNegativeCheck(const TOp& value) {
    // A constant that is zero or more needs no test at run time. A negative constant still gets
    // the full check and fails when it is reached.
    if (value.fKind == TOpKind::Int && value.fInt >= 0) return;
    mir::TInsn* ok = fContext->NewLabel();
    Append(TCode::BGeS, {mir::LabelOp(ok), value, mir::IntOp(0)});
    CallFail(*this, "rangecheck_fail", &orvekrt::RaiseRangeCheckFail);
    fContext->Append(fFunction, ok);
}

void EmitContext::EmitStackGuard() {
    // Registers and labels belong to one function, so what an earlier function left here is
    // dropped even when guards are off.
    fQuitWordReg = -1;
    fColdQuit = fColdOverflow = fGuardResume = nullptr;
    if (!RuntimeGuards()) return;
    const orvekrt::TStackBand band = orvekrt::StackGuardBand();
    if (!band.fSize) return;
    fGuardFrame = int32_t(fContext->NewReg(fFunction, TType::I64, "frame"));
    fRegisterCounter = fGuardFrame;
    Append(TCode::StackAddr, {Reg(fGuardFrame)});
    // Below the band's top is rare on the main thread: the cold block tells
    // the band (refused) from another thread's stack lying lower (let go).
    fColdOverflow = fContext->NewLabel();
    fGuardResume = fContext->NewLabel();
    // With a band from 1000 to 1100, a frame at 1200 passes here with one compare. Frames at 1050
    // and at 900 both go to the cold block, which refuses the first and sends the second back to
    // the resume label.
    Append(TCode::UBLt, {mir::LabelOp(fColdOverflow), Reg(fGuardFrame), mir::IntOp(int64_t(band.fLow + band.fSize))});
    fContext->Append(fFunction, fGuardResume);
}

void EmitContext::EmitQuitCheck() {
    if (!RuntimeGuards()) return;
    // The first check may be inside a loop or a branch, so the load goes to the function's start,
    // where it runs ahead of every check that uses the register.
    if (fQuitWordReg < 0) {
        // The word's address is loaded once at the function's start, so
        // that each check is one compare with memory.
        fQuitWordReg = int32_t(fContext->NewReg(fFunction, TType::I64, "quitword"));
        fRegisterCounter = fQuitWordReg;
        mir::TInsn* load = fContext->NewInsn(
            TCode::Mov, {Reg(fQuitWordReg), mir::IntOp(int64_t(reinterpret_cast<intptr_t>(ScriptQuitWord())))});
        if (fFunction->fFunc->fFirst)
            fContext->InsertBefore(fFunction, fFunction->fFunc->fFirst, load);
        else
            fContext->Append(fFunction, load);
    }
    // All checks of the function share one cold label, so each costs a single branch not taken
    // while the word is zero.
    if (!fColdQuit) fColdQuit = fContext->NewLabel();
    Append(TCode::BNeS, {mir::LabelOp(fColdQuit), mir::MemOp(TType::I32, 0, uint32_t(fQuitWordReg)), mir::IntOp(0)});
}

namespace {

// Runtime routines a call of which never comes back into script code.
bool CallsNoScript(const mir::TInsn& call) {
    // Only a direct call of an imported routine can be recognised by name. A call through a
    // register may lead anywhere and counts as a call into script.
    if (call.fOps.size() < 2 || call.fOps[1].fKind != TOpKind::Ref || !call.fOps[1].fItem) return false;
    const mir::TItem& callee = *call.fOps[1].fItem;
    if (callee.fKind != mir::TItemKind::Import) return false;
    for (const char* name :
         {"nullcheck_fail", "rangecheck_fail", "stackoverflow_fail", "quit_fail", "operator new", "memset", "memcpy"})
        if (callee.fName == name) return true;
    return false;
}

}  // namespace

void EmitContext::EmitColdBlocks() {
    if (fColdOverflow) {
        // A function that calls no script code cannot be part of a
        // recursion: its guard goes (the two instructions become empty).
        bool leaf = true;
        // One call that may lead to script code is enough to keep the guard.
        for (mir::TInsn* insn = fFunction->fFunc->fFirst; insn && leaf; insn = insn->fNext)
            if (insn->fCode == TCode::Call && !CallsNoScript(*insn)) leaf = false;
        if (leaf) {
            for (mir::TInsn* insn = fFunction->fFunc->fFirst; insn; insn = insn->fNext) {
                const bool guard = (insn->fCode == TCode::StackAddr && insn->fOps[0].fReg == uint32_t(fGuardFrame)) ||
                                   (insn->fCode == TCode::UBLt && insn->fOps[0].fLabel == fColdOverflow);
                if (!guard) continue;
                // Turning the instructions into labels without operands takes them out of action
                // but leaves them in the list, so the root events that name an instruction as
                // their place still find it.
                insn->fCode = TCode::Label;
                insn->fOps.clear();
            }
            fColdOverflow = nullptr;
        }
    }
    // Stands after the body, out of the normal path. A frame below the band's low end jumps back
    // to the resume label; anything else here lies within the band and raises the overflow error.
    if (fColdOverflow) {
        fContext->Append(fFunction, fColdOverflow);
        Append(TCode::UBLt,
               {mir::LabelOp(fGuardResume), Reg(fGuardFrame), mir::IntOp(int64_t(orvekrt::StackGuardBand().fLow))});
        CallFail(*this, "stackoverflow_fail", &orvekrt::RaiseStackOverflow);
    }
    if (fColdQuit) {
        fContext->Append(fFunction, fColdQuit);
        CallFail(*this, "quit_fail", &orvekrt::RaiseQuitRequested);
    }
    fColdOverflow = fColdQuit = fGuardResume = nullptr;
}

// A register that a slot or a pending release still names must not go back to the pool: the
// release code reads it later, and a new owner would have overwritten it.
bool EmitContext::RegisterInUse(int32_t reg) const {
    for (const TFrameSlot& slot : fFrameSlots)
        if (slot.fAddressReg == reg) return true;
    for (const TPendingRelease& pending : fPendingReleases)
        if (pending.fValue.fKind == TOpKind::Reg && int32_t(pending.fValue.fReg) == reg) return true;
    return false;
}

void EmitContext::ReleaseSlot(const TFrameSlot& slot) {
    if (slot.fRelease.fKind == TOpKind::None) return;
    // Cleared first: a release that stops the script must not find it again.
    ClearRoot(slot.fRoot);
    // A slot may have no address register, in which case a temporary is borrowed and put back at
    // the end. The address is worked out afresh from the frame either way, so it does not depend
    // on what the register holds by now.
    int32_t reg = slot.fAddressReg;
    const bool borrowed = reg < 0;
    if (borrowed) reg = NewTemp(TType::I64, "r", false);
    Append(TCode::Add, {mir::RegOp(uint32_t(reg)), mir::RegOp(uint32_t(fFrameReg)), mir::IntOp(slot.fOffset)});
    Append(TCode::Call, {GetProto(TType::Undef, {TType::P}, false), slot.fRelease, mir::RegOp(uint32_t(reg))});
    if (borrowed) {
        for (TPoolEntry& entry : fPool)
            if (entry.fReg == reg) entry.fFree = true;
    }
}

void EmitContext::ReleasePending(const TPendingRelease& pending) {
    const TOp routine = pending.fWeak
                            ? ImportNative("StructWeakDeref", reinterpret_cast<void*>(&ScriptObjectWeakRelease))
                            : ImportNative("StructDeref", reinterpret_cast<void*>(&ScriptObjectRelease));
    // As with slots, the root is cleared ahead of the call, so an error raised during the release
    // cannot lead to a second one.
    if (pending.fValue.fKind == TOpKind::Reg) ClearRoot(RootOfRegister(pending.fValue.fReg));
    Append(TCode::Call, {GetProto(TType::Undef, {TType::P}, false), routine, pending.fValue});
}

void EmitContext::FreeSlotBytes(const TFrameSlot& slot) {
    // Marks bytes as reusable at generation time only; no code is emitted. It must follow the
    // release, which still needs the contents.
    for (int32_t unit = slot.fOffset / 4; unit < (slot.fOffset + slot.fSize) / 4; ++unit) fFreeMap[size_t(unit)] = true;
}

// Releases everything of one sort that lies deeper than the given depth and forgets it. Statement
// and block depths are counted separately, which is why the sort is compared as well as the depth.
void EmitContext::CloseScope(bool statementScoped, int32_t depth) {
    for (size_t i = 0; i < fFrameSlots.size();) {
        // Copied, because the entry is erased below while its offset and root are still needed.
        // After an erase the index stays put, as the next entry has moved into its place.
        const TFrameSlot slot = fFrameSlots[i];
        if (slot.fStatementScoped != statementScoped || slot.fDepth <= depth) {
            ++i;
            continue;
        }
        ReleaseSlot(slot);
        FreeSlotBytes(slot);
        if (slot.fRoot >= 0) fFreeSlotRoots.push_back(slot.fRoot);
        fFrameSlots.erase(fFrameSlots.begin() + std::ptrdiff_t(i));
    }
    for (size_t i = 0; i < fPendingReleases.size();) {
        const TPendingRelease pending = fPendingReleases[i];
        if (pending.fStatementScoped != statementScoped || pending.fDepth <= depth) {
            ++i;
            continue;
        }
        ReleasePending(pending);
        fPendingReleases.erase(fPendingReleases.begin() + std::ptrdiff_t(i));
        // From here on, writes to the register belong to some other value and must not be copied
        // to this root.
        if (pending.fValue.fKind == TOpKind::Reg)
            fRootEvents.push_back({fFunction->fFunc->fLast, pending.fValue.fReg, false});
    }
}

void EmitContext::EndStatement() {
    --fStatementDepth;
    // Registers with a release still to come are skipped and keep their value for CloseScope, so
    // it cannot borrow them either. They go back to the pool at a later EndStatement, as their
    // depth is still greater.
    for (TPoolEntry& entry : fPool)
        if (!entry.fBlockScoped && entry.fDepth > fStatementDepth && !RegisterInUse(entry.fReg)) entry.fFree = true;
    CloseScope(true, fStatementDepth);
}

void EmitContext::EndBlock() {
    --fBlockDepth;
    // Releasing comes first here, so the registers it has finished with can be freed in the loop
    // that follows.
    CloseScope(false, fBlockDepth);
    for (TPoolEntry& entry : fPool)
        if (entry.fBlockScoped && entry.fDepth > fBlockDepth && !RegisterInUse(entry.fReg)) entry.fFree = true;
}

// For leaving scopes early: the releases are emitted for this path only and nothing is removed
// from the lists, because the code after the jump is still inside those scopes and they will be
// closed in the normal way.
void EmitContext::ReleaseScopesBeyond(int32_t blockDepth, int32_t statementDepth) {
    auto beyond = [&](bool statementScoped, int32_t depth) {
        return statementScoped ? depth > statementDepth : depth > blockDepth;
    };
    for (const TFrameSlot& slot : fFrameSlots)
        if (beyond(slot.fStatementScoped, slot.fDepth)) ReleaseSlot(slot);
    for (const TPendingRelease& pending : fPendingReleases)
        if (beyond(pending.fStatementScoped, pending.fDepth)) ReleasePending(pending);
}

void EmitContext::EndFunctionScope() {
    // Every return point releases everything; the entries stay for the
    // other return points.
    for (const TFrameSlot& slot : fFrameSlots) ReleaseSlot(slot);
    // Slots go before pending references, the same order CloseScope uses.
    for (const TPendingRelease& pending : fPendingReleases) ReleasePending(pending);
}

}  // namespace orvekgen
