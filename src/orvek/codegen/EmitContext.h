#pragma once
// The state of emitting one function: the value the last expression left,
// registers (64-bit temporaries pooled and reused at statement and block
// ends), the frame of inline aggregates (strings, structs, ranges) as one
// stack allocation whose size follows the largest extent used, and what must
// be released when a statement, a block or the function ends.
#include <cstdint>
#include <string>
#include <vector>

#include "orvek/codegen/CodeGen.h"
#include "orvek/semantic/Types.h"

class FieldDef;
class INode;
class VariableDef;

namespace orvekgen {

class EmitContext {
public:
    struct TFrameSlot {
        int32_t fOffset = 0;
        int32_t fSize = 0;
        mir::TOp fRelease;  // kind None when the content needs no release
        int32_t fDepth = 0;
        int32_t fAddressReg = -1;
        bool fStatementScoped = false;
        int32_t fRoot = -1;  // its entry in the frame record, -1 for none
    };
    struct TPendingRelease {
        mir::TOp fValue;
        int32_t fDepth = 0;
        bool fStatementScoped = false;
        bool fWeak = false;
    };
    struct TPoolEntry {
        int32_t fReg = 0;
        int32_t fDepth = 0;
        bool fBlockScoped = false;
        bool fFree = false;
    };

    // The first context of the process starts the kit.
    EmitContext();

    // Binds the context to a function of the form whose arguments are its
    // first registers (what beginning a function body does).
    void Attach(mir::TItem* function, const bpType& returnType, std::vector<int32_t> argumentRegs, bool hasThis,
                int32_t stackReturnReg, EmitQueue* queue);

    int32_t NewTemp(mir::TType type, const char* prefix, bool blockScoped);
    int32_t AllocFrameSlot(int32_t size, const mir::TOp& release, bool statementScoped);
    mir::TOp MakeValueSlot(const bpType& type, int32_t destination, const char* prefix, bool noRelease,
                           bool blockScoped, bool weak);
    // A variable that lives as long as the function: its register, made at
    // the function's entry (null, zero, or for a text or struct its zeroed
    // frame storage) and released at every return (a counted or aggregate
    // value; a runtime error releases it too).
    mir::TOp MakeFunctionValueSlot(const bpType& type, const char* prefix);
    // An index register (0 for none) is scaled by 1, 2, 4 or 8.
    void LoadByKind(uint8_t kind, int32_t base, int64_t displacement, const mir::TOp& destination, int32_t index = 0,
                    uint8_t scale = 1);
    void StoreByKind(uint8_t kind, int32_t base, int64_t displacement, const mir::TOp& value);
    int32_t StaticAddress(const VariableDef& field);

    // A counted register joins the releases due at its scope's end. From
    // here on each value written to it is also written to the register's
    // entry in the frame record, which a runtime error releases; a value
    // already in the register (ready) is written at once.
    void TrackPending(const TPendingRelease& pending, bool ready);
    // The pending release at index is taken over by another holder.
    void DropPending(size_t index);
    // While a counted register variable lives in a frame slot for a call
    // that takes it by reference, its entry releases what the slot holds
    // (the callee may have replaced it); afterwards the register again.
    void RootThroughSlot(int32_t reg, int32_t addressReg);
    void RootBackInRegister(int32_t reg);
    // Once the body is emitted: when the frame holds releasable values,
    // links its record into the thread's chain at entry and out at every
    // return, and writes each tracked register's values to its entry.
    void FinishFrameRecord();

    void EndStatement();
    void EndBlock();
    void EndFunctionScope();
    // Releases what the scopes deeper than these depths hold, keeping the
    // entries for the scopes' own ends (a jump out of them: break, continue).
    void ReleaseScopesBeyond(int32_t blockDepth, int32_t statementDepth);

    // The release routine for values of the type, or an empty operand.
    mir::TOp ReleaseRoutineOperand(const bpType& type, bool includeRefs, bool weak);

    // Reference counting and checks of generated code. A counted object
    // starts with its table pointer (whose slot -1 holds the record giving
    // the table's offset in the whole object) and a 64-bit count word: strong
    // references in the low 16 bits, each weak one adding 0x10000.
    //
    // Adds a strong or weak reference, or takes over the value's pending
    // release of this statement; nothing for the null constant.
    void AddRef(const mir::TOp& value, bool weak);
    // Adds the count itself, never taking a pending release over.
    void CountRef(const mir::TOp& value, bool weak);
    // The index of the value's pending release of this statement, or -1.
    int32_t StatementRelease(const mir::TOp& value) const;
    // Turns a weak reference whose object has no strong reference into null.
    void EmitWeakRefCheck(const mir::TOp& value);
    // Stops the script with "nullcheck fail" on null (never for the receiver).
    void EmitNullCheck(const mir::TOp& value);
    // Stops the script with "rangecheck fail" unless index < length, compared
    // unsigned so that a negative index fails too.
    void EmitRangeCheck(const mir::TOp& index, int32_t arrayReg);
    // Stops the script with a range check failure unless the int value is 0 or more.
    void EmitNonNegativeCheck(const mir::TOp& value);
    // At a function's start: a recursion about to run out of machine stack
    // stops as a runtime error instead.
    void EmitStackGuard();
    // On a loop's back edge: once the game should end, the loop stops as a
    // runtime error (one load and one branch while it need not).
    void EmitQuitCheck();

    void Append(mir::TCode code, std::vector<mir::TOp> ops);

    // Calls and creation.
    //
    // What a call of the definition (a function, a function-pointer
    // variable, a property, an interface method or property) names: a
    // table slot read through the receiver for virtual and interface
    // members, the function itself (or a forward under its name), or an
    // import of a native. Empty for anything else.
    mir::TOp CalleeOperand(INode* definition, int32_t receiverReg);
    // The getter's or setter's callee into the value operand.
    void AccessorOperand(const FieldDef& property, int32_t receiverReg, bool setter);
    // Operands: [prototype slot, callee, result?, receiver, stack return?, arguments...].
    void EmitCallBySignature(const bpType& signature, std::vector<mir::TOp> operands, bool nativeCallee = false);
    void EmitCall(const mir::TOp& proto, std::vector<mir::TOp> operands);
    // Moves the class reference in the value operand to the target interface
    // it implements (null stays null).
    void ToInterface(const bpType& source, const bpType* target, bool copy);
    // The type's default in the value operand, or built at the destination.
    void EmitDefaultValue(const bpType& type, int32_t destination);
    // new T[count]: header, zeroed elements, aggregates built in place.
    void EmitNewArray(ClassDef* arrayClass, const mir::TOp& count, int32_t destination);
    // new C(arguments) with the constructor overload resolution chose; the
    // arguments are already emitted.
    void EmitNewObject(ClassDef* cls, FunctionDef* constructor, const std::vector<mir::TOp>& arguments,
                       int32_t destination, bool useReceiver, const bpType* expected);

    // A register variable passed to a ref parameter lives in a frame slot
    // during the call and is read back afterwards.
    struct TRefWriteBack {
        int32_t fAddressReg = -1;
        int32_t fOffset = 0;
        int32_t fVariableReg = -1;
        uint8_t fKind = 0;
    };
    std::vector<TRefWriteBack> fRefWriteBacks;

    // The loops being emitted, innermost last: where break and continue go.
    struct TLoop {
        const INode* fNode = nullptr;
        mir::TInsn* fExit = nullptr;
        mir::TInsn* fContinue = nullptr;
        int32_t fBlockDepth = 0;
        int32_t fStatementDepth = 0;
    };
    std::vector<TLoop> fLoops;

    // Scope depths, raised by the block and branch emitters.
    int32_t fBlockDepth = 0;
    int32_t fStatementDepth = 0;

    mir::TContext* fContext = nullptr;
    // The tokens the statements' lines are read from (null: no lines), and
    // the line the instructions appended now are made for.
    const TUnitTokens* fTokens = nullptr;
    int32_t fLine = 0;
    // The function's code starts on the line of its first token.
    void StartLines(const TUnitTokens* tokens, int32_t firstToken) {
        fTokens = tokens;
        fLine = TokenLine(tokens, firstToken);
    }
    mir::TOp fValue;
    bool fFresh = false;
    mir::TItem* fFunction = nullptr;
    int32_t fRegisterCounter = 0;
    int32_t fFrameSize = 0;
    bool fFrameMade = false;
    int32_t fFrameReg = -1;
    // Holds the quit word's address from the function's start, so that each
    // back edge's check is one compare with memory (-1 without the guards).
    int32_t fQuitWordReg = -1;
    // The function's out-of-line raises of the guards, placed after its code
    // (EmitColdBlocks) so that the checks fall through while all is well.
    mir::TInsn* fColdQuit = nullptr;
    mir::TInsn* fColdOverflow = nullptr;
    mir::TInsn* fGuardResume = nullptr;
    int32_t fGuardFrame = -1;
    void EmitColdBlocks();
    mir::TInsn* fFrameAlloc = nullptr;
    int32_t fStackReturnReg = -1;
    bool fHasThis = false;
    std::vector<int32_t> fArgumentRegs;
    EmitQueue* fQueue = nullptr;
    std::vector<TFrameSlot> fFrameSlots;
    std::vector<TPendingRelease> fPendingReleases;
    std::vector<bool> fFreeMap;  // one per 4 bytes of frame; true = free
    bpType fReturnType;
    std::vector<TPoolEntry> fPool;

private:
    void ReloadRefVariables(const std::vector<mir::TOp>& operands);
    // tmp := the whole object of the (non-null) reference in value.
    void WholeObject(int32_t tmp, const mir::TOp& value);
    bool RegisterInUse(int32_t reg) const;
    void ReleaseSlot(const TFrameSlot& slot);
    // A record entry (16 bytes of the frame, kept for the whole function).
    int32_t NewLastingSlot(int32_t size);
    int32_t NewRootEntry();
    int32_t RootOfRegister(uint32_t reg) const;
    void ClearRoot(int32_t root);
    void StoreRoot(int32_t root, const mir::TOp& value, void* release);
    void StoreRoot(int32_t root, const mir::TOp& value, const mir::TOp& release);
    struct TRootEvent {
        mir::TInsn* fAfter = nullptr;
        uint32_t fReg = 0;
        bool fOpen = false;
    };
    std::vector<std::pair<uint32_t, int32_t>> fRegisterRoots;
    std::vector<int32_t> fRootEntries;
    std::vector<int32_t> fFreeSlotRoots;
    std::vector<TRootEvent> fRootEvents;
    void ReleasePending(const TPendingRelease& pending);
    void FreeSlotBytes(const TFrameSlot& slot);
    // Releases and removes the slots and pending releases of that scope kind
    // deeper than depth.
    void CloseScope(bool statementScoped, int32_t depth);
};

// The operand of a virtual register.
inline mir::TOp Reg(int32_t reg) { return mir::RegOp(uint32_t(reg)); }

// Places the label at the end of the function being built.
inline void Place(EmitContext& emit, mir::TInsn* label) { emit.fContext->Append(emit.fFunction, label); }

}  // namespace orvekgen
