#pragma once
// Runtime errors of compiled Orvek code. A failed null or range check, or a
// native's explicit failure, logs its message and a stack trace of the script
// functions on the stack, then leaves the script: control returns to the
// innermost recovery point (the trap every call into compiled code is made
// under), whose call answers 0 while the code around it goes on.
//
// Generated code has no unwind tables, so no C++ exception may cross it: the
// checks jump straight back to the recovery point (only generated frames lie
// between). A native that holds C++ objects runs its body under NativeGuard:
// a raise inside it throws up to the guard, the objects' destructors run, and
// the guard then jumps on. Recovery points nest at most kMaxTrapDepth deep;
// a call past that is logged and refused (answers 0 without running), and a
// raise with no recovery point is logged and thrown as TScriptFailure to the
// C++ caller instead of jumping to a frame that has already returned. The
// trap state belongs to each thread.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class ClassDef;
class FunctionDef;
class INode;

namespace orvekrt {

constexpr int kMaxTrapDepth = 10;

struct TScriptFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One generated function or closure: where its machine code lies and the
// class that recorded it. Line entries {code offset, source line} ascend.
struct TFunctionRecord {
    std::vector<std::pair<uint32_t, int32_t>> fLines;
    const ClassDef* fClass = nullptr;
    const INode* fFunction = nullptr;  // a FunctionDef or a closure's FunctionNode
    uint32_t fLength = 0;
    const void* fStart = nullptr;
};

void AddFunctionRecord(TFunctionRecord record);
// Orders the table by code start: the records added since the last call
// (a look-up orders them too).
void SortFunctionAddressTable();
size_t FunctionRecordCount();
// Gives the record of the code starting there its line table.
void SetFunctionLines(const void* codeStart, std::vector<std::pair<uint32_t, int32_t>> lines);

// How many runtime errors were raised in the process, and the message of the
// last one ("rangecheck fail", "fail: ..."), for callers that report them.
uint64_t RuntimeErrorCount();
std::string LastRuntimeError();

// Tells where a source line of the compiled text lies (which script, which
// of its lines), as one log line; empty when it cannot. A runtime error logs
// it for the innermost frame's line after its stack trace. Null: none.
using TSourcePlaceTeller = std::string (*)(int32_t line);
void SetSourcePlaceTeller(TSourcePlaceTeller teller);

// A code that fails the same way again and again (a per-frame callback) logs
// the error once; then one line counts its repeats, after kRepeatsPerCount
// of them or at the first repeat 10 s after the last line about it, and
// FlushRepeatedRuntimeErrors counts those not yet counted and forgets the
// errors (the runtime's shutdown calls it). A different error (message or
// stack) is always logged.
constexpr uint64_t kRepeatsPerCount = 600;
void FlushRepeatedRuntimeErrors();

[[noreturn]] void RaiseFail(const char* message);
[[noreturn]] void RaiseNullCheckFail();
[[noreturn]] void RaiseRangeCheckFail();
// A recursion that reached the end of the machine stack: "fail: stack overflow".
[[noreturn]] void RaiseStackOverflow();
// A loop stopped because the game is ending: "fail: the game is ending".
[[noreturn]] void RaiseQuitRequested();

// The lowest part of the stack of the thread that generates code (the main
// thread): a generated function whose frame lies in [fLow, fLow + fSize)
// raises RaiseStackOverflow, leaving the rest of the stack to the raise.
// fSize is 0 when the stack's bounds are unknown (no guard is generated).
struct TStackBand {
    uintptr_t fLow = 0;
    uintptr_t fSize = 0;
};
TStackBand StackGuardBand();

// Every word between the innermost recovery point and here that is a return
// address into generated code, as "Class::Name+0x1a line -1+0" lines. A
// trace deeper than kMaxTraceFrames keeps its outermost and innermost halves
// with a line counting the frames left out between them.
constexpr size_t kMaxTraceFrames = 64;
std::string FormatStackTrace();
// The same, with the source line of the innermost frame that has one (-1
// for none), the innermost frame's own line of the trace and the return
// addresses of the frames (which tell code compiled again from the same text
// apart).
std::string FormatStackTrace(int32_t& innermostLine, std::string& innermostFrame,
                             std::vector<uintptr_t>* addresses = nullptr);

// -1 when no recovery point is active.
int TrapDepth();

// A generated frame that holds references links one of these into its
// thread's chain for as long as it runs, so that a runtime error, which
// abandons the frame, still lets go of what the frame holds. The layout
// lists the record's own offset in the frame, the number of entries, then
// each entry's offset; an entry is a value word (0: nothing held) and the
// routine that releases it.
struct TFrameRecord {
    TFrameRecord* fPrev;
    TFrameRecord** fHead;
    const int32_t* fLayout;
};
struct TFrameEntry {
    void* fValue;
    void (*fRelease)(void* value);
};
// The head of the calling thread's chain, for generated code to link into.
TFrameRecord** FrameChainHead();
// The release a frame entry gives a strong object reference: an object whose
// constructor stopped before it wrote the header (zero-filled memory) is
// only freed.
void ReleaseAbandonedObject(void* object);
// The same for the reference a frame slot holds (a variable passed by
// reference lives there during the call), strong or weak.
void ReleaseAbandonedThrough(void* slot);
void ReleaseAbandonedWeakThrough(void* slot);

// Calls entry(data) under a recovery point: its result, or 0 after a runtime
// error or when the nesting limit refuses the call.
uint64_t TrapCall(uint64_t (*entry)(void* data), void* data);

namespace detail {
struct TGuardMark {
    TGuardMark();
    ~TGuardMark();
};
[[noreturn]] void JumpToTrap();
}  // namespace detail

// Runs a native's body so that a raise inside it unwinds its C++ objects
// before leaving the script.
template <typename Body> auto NativeGuard(Body&& body) -> decltype(body()) {
    {
        detail::TGuardMark mark;
        try {
            return body();
        } catch (const TScriptFailure&) {
        }
    }
    detail::JumpToTrap();
}

// The calls into compiled code, each under a recovery point.
uint64_t CallStatic(const FunctionDef& function);
uint64_t CallPtrU64(const FunctionDef& function, void* pointer, uint64_t value);
uint64_t CallPtrU32(const FunctionDef& function, void* pointer, uint32_t value);
uint64_t CallNoArgs(const FunctionDef& function);
uint64_t CallPtr(const FunctionDef& function, void* pointer);
// count arguments, one 8-byte slot each, converted by the allocating
// wrapper's argument types; a count other than the wrapper's is refused.
uint64_t CallWithArgs(const FunctionDef& function, int count, const uint64_t* args);

}  // namespace orvekrt
