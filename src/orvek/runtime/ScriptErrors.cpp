#include "orvek/runtime/ScriptErrors.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <csetjmp>
#include <mutex>
#include <new>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/Log.h"
#include "orvek/codegen/CodeGen.h"
#include "platform/mir/Mir.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/ScriptObject.h"

namespace orvekrt {

namespace {

struct TTrapState {
    int fDepth = -1;
    std::jmp_buf fBuffers[kMaxTrapDepth];
    const void* fScanStart = nullptr;
    // The trap depth at which each active native guard was entered.
    std::vector<int> fGuards;
    // The generated frames that hold references, innermost first, and the
    // chain as each recovery point found it.
    TFrameRecord* fFrames = nullptr;
    TFrameRecord* fFramesAt[kMaxTrapDepth] = {};
};

thread_local TTrapState tTrap;

std::vector<TFunctionRecord>& Table() {
    static std::vector<TFunctionRecord>* table = new std::vector<TFunctionRecord>;
    return *table;
}

const TFunctionRecord* RecordOf(uintptr_t address) {
    SortFunctionAddressTable();
    const std::vector<TFunctionRecord>& table = Table();
    if (table.empty()) return nullptr;
    auto it = std::lower_bound(table.begin(), table.end(), address,
                               [](const TFunctionRecord& r, uintptr_t a) { return uintptr_t(r.fStart) < a; });
    if (it == table.end() || uintptr_t(it->fStart) > address) {
        if (it == table.begin()) return nullptr;
        --it;
    }
    const uintptr_t start = uintptr_t(it->fStart);
    return start < address && address < start + it->fLength ? &*it : nullptr;
}

// The scan reads every word of the stack between two frames, redzones of
// instrumented builds included: the read itself is left uninstrumented.
__attribute__((no_sanitize("address"), noinline)) uintptr_t StackWord(const uintptr_t* at) { return *at; }

[[noreturn]] void Leave() {
    TTrapState& trap = tTrap;
    if (!trap.fGuards.empty() && trap.fGuards.back() == trap.fDepth) throw TScriptFailure("script failure");
    detail::JumpToTrap();
}

uint64_t gRuntimeErrors = 0;
std::string gLastRuntimeError;
TSourcePlaceTeller gPlaceTeller = nullptr;

// The errors logged lately, each with the repeats not yet counted in the log.
struct TRepeatedError {
    std::string fText;   // the message and the stack trace
    std::string fShort;  // the message and the innermost frame
    uint64_t fRepeats = 0;
    std::chrono::steady_clock::time_point fLogged;  // when a line last told of it
};
constexpr size_t kKeptErrors = 32;
// As much as the stack may grow by (8 MiB, the usual limit).
constexpr size_t kReserveBytes = size_t(8) << 20;
constexpr char kOutOfMemory[] = "out of memory";
// A repeat this long after the last line that told of its error is counted
// at once, so that one that comes now and then is seen when it comes.
constexpr std::chrono::seconds kRepeatCountInterval(10);
std::mutex gRepeatsLock;
std::vector<TRepeatedError> gRepeats;

void LogRepeats(const TRepeatedError& error) {
    if (error.fRepeats == 0 || LogLevel < 0) return;
    LogMessageUTF8Arg(
        0, L"%s", ("(the same error " + std::to_string(error.fRepeats) + " more times: " + error.fShort + ")").c_str());
}

void LogRuntimeErrorNow(const char* prefix, const char* message) {
    gLastRuntimeError = prefix;
    gLastRuntimeError += message ? message : "";
    int32_t line = -1;
    std::string innermost;
    std::vector<uintptr_t> addresses;
    std::string trace = FormatStackTrace(line, innermost, &addresses);
    // The same text from code compiled again is another error.
    std::string text = gLastRuntimeError + "\n" + trace;
    for (const uintptr_t address : addresses) text += std::to_string(address) + " ";
    std::lock_guard<std::mutex> lock(gRepeatsLock);
    const auto now = std::chrono::steady_clock::now();
    for (TRepeatedError& error : gRepeats) {
        if (error.fText != text) continue;
        if (++error.fRepeats >= kRepeatsPerCount || now - error.fLogged >= kRepeatCountInterval) {
            LogRepeats(error);
            error.fRepeats = 0;
            error.fLogged = now;
        }
        return;
    }
    if (gRepeats.size() >= kKeptErrors) {
        LogRepeats(gRepeats.front());
        gRepeats.erase(gRepeats.begin());
    }
    while (!innermost.empty() && innermost.back() == '\n') innermost.pop_back();
    gRepeats.push_back({text, gLastRuntimeError + (innermost.empty() ? "" : " at " + innermost), 0, now});
    LogMessageUTF8Arg(0, L"%s", gLastRuntimeError.c_str());
    LogMessageUTF8Arg(0, L"%s", trace.c_str());
    if (gPlaceTeller && line > 0) {
        const std::string place = gPlaceTeller(line);
        if (!place.empty()) LogMessageUTF8Arg(0, L"%s", place.c_str());
    }
}

// Address space kept back for when memory runs out (a script that allocates
// without end): given up then, so that the error's lines can be made and the
// stack can grow while the abandoned frames let go of what they hold (a long
// chain of objects releases recursively). Taken again by the next outermost
// script call.
std::atomic<void*> gReserve{std::malloc(kReserveBytes)};

void GiveUpReserve() { std::free(gReserve.exchange(nullptr)); }

void TakeReserve() {
    if (gReserve.load(std::memory_order_relaxed)) return;
    void* reserve = std::malloc(kReserveBytes);
    void* none = nullptr;
    if (!gReserve.compare_exchange_strong(none, reserve)) std::free(reserve);
}

// Logs the error unless it repeats one logged lately; returns before the
// jump, so that what it made is gone by then. No exception leaves it: the
// jump crosses generated code.
__attribute__((noinline)) void LogRuntimeError(const char* prefix, const char* message) {
    ++gRuntimeErrors;
    if (message && std::strcmp(message, kOutOfMemory) == 0) GiveUpReserve();
    try {
        LogRuntimeErrorNow(prefix, message);
        return;
    } catch (const std::bad_alloc&) {
    }
    GiveUpReserve();
    try {
        LogRuntimeErrorNow(prefix, message);
    } catch (const std::bad_alloc&) {
        std::fputs("Orvek: a runtime error could not be logged: no memory is left\n", stderr);
    }
}

// The message is kept where it outlives the jump: no C++ object of this
// frame or the caller's may be alive when Leave goes.
[[noreturn]] void Raise(const char* prefix, const char* message) {
    LogRuntimeError(prefix, message);
    Leave();
}

}  // namespace

namespace {

// Lets go of what the frames between here and the recovery point hold. A
// record stays linked until all its entries are done and each value is
// cleared before its release runs, so a release that raises again (a
// destructor) finds the rest and nothing twice.
void ReleaseAbandonedFrames(TTrapState& trap) {
    TFrameRecord* const stop = trap.fFramesAt[trap.fDepth];
    while (trap.fFrames && trap.fFrames != stop) {
        TFrameRecord* record = trap.fFrames;
        const int32_t* layout = record->fLayout;
        char* base = reinterpret_cast<char*>(record) - layout[0];
        for (int32_t i = 0; i < layout[1]; ++i) {
            auto* entry = reinterpret_cast<TFrameEntry*>(base + layout[2 + i]);
            void* value = entry->fValue;
            if (!value) continue;
            entry->fValue = nullptr;
            entry->fRelease(value);
        }
        if (trap.fFrames == record) trap.fFrames = record->fPrev;
    }
}

}  // namespace

TFrameRecord** FrameChainHead() { return &tTrap.fFrames; }

void ReleaseAbandonedObject(void* object) {
    if (!object) return;
    if (*static_cast<void**>(object) == nullptr) {
        std::free(object);
        return;
    }
    ScriptObjectRelease(object);
}

void ReleaseAbandonedThrough(void* slot) {
    void* object = *static_cast<void**>(slot);
    *static_cast<void**>(slot) = nullptr;
    ReleaseAbandonedObject(object);
}

void ReleaseAbandonedWeakThrough(void* slot) {
    void* object = *static_cast<void**>(slot);
    *static_cast<void**>(slot) = nullptr;
    if (object) ScriptObjectWeakRelease(object);
}

void detail::JumpToTrap() {
    TTrapState& trap = tTrap;
    if (trap.fDepth < 0 || trap.fDepth >= kMaxTrapDepth) {
        // No recovery point to return to: jumping would land in a frame that
        // has returned already.
        LogMessage(0, L"Orvek: a runtime error outside any script call; given to the caller");
        throw TScriptFailure("runtime error outside any script call");
    }
    ReleaseAbandonedFrames(trap);
    std::longjmp(trap.fBuffers[trap.fDepth], 1);
}

detail::TGuardMark::TGuardMark() { tTrap.fGuards.push_back(tTrap.fDepth); }

detail::TGuardMark::~TGuardMark() { tTrap.fGuards.pop_back(); }

uint64_t RuntimeErrorCount() { return gRuntimeErrors; }
std::string LastRuntimeError() { return gLastRuntimeError; }

void SetSourcePlaceTeller(TSourcePlaceTeller teller) { gPlaceTeller = teller; }

void FlushRepeatedRuntimeErrors() {
    std::lock_guard<std::mutex> lock(gRepeatsLock);
    for (const TRepeatedError& error : gRepeats) LogRepeats(error);
    gRepeats.clear();
}

void AddFunctionRecord(TFunctionRecord record) { Table().push_back(std::move(record)); }

// The records up to here are in order; those added since sit behind them,
// until a look-up or the end of a compile sorts them and merges them in.
static size_t gSortedRecords = 0;

void SortFunctionAddressTable() {
    std::vector<TFunctionRecord>& table = Table();
    if (gSortedRecords == table.size()) return;
    const auto before = [](const TFunctionRecord& a, const TFunctionRecord& b) {
        return uintptr_t(a.fStart) < uintptr_t(b.fStart);
    };
    const auto added = table.begin() + ptrdiff_t(gSortedRecords);
    std::stable_sort(added, table.end(), before);
    if (added != table.begin() && before(*added, *(added - 1)))
        std::inplace_merge(table.begin(), added, table.end(), before);
    gSortedRecords = table.size();
}

void SetFunctionLines(const void* codeStart, std::vector<std::pair<uint32_t, int32_t>> lines) {
    for (TFunctionRecord& record : Table())
        if (record.fStart == codeStart) record.fLines = lines;
}

size_t FunctionRecordCount() { return Table().size(); }

void RaiseFail(const char* message) { Raise("fail: ", message); }

void RaiseNullCheckFail() { Raise("nullcheck fail", nullptr); }

void RaiseRangeCheckFail() { Raise("rangecheck fail", nullptr); }

void RaiseStackOverflow() { Raise("fail: ", "stack overflow"); }

void RaiseQuitRequested() { Raise("fail: ", "the game is ending"); }

TStackBand StackGuardBand() {
    static const TStackBand band = [] {
        TStackBand found;
        pthread_attr_t attributes;
        if (pthread_getattr_np(pthread_self(), &attributes) != 0) return found;
        void* low = nullptr;
        size_t size = 0;
        if (pthread_attr_getstack(&attributes, &low, &size) == 0 && low && size >= (size_t(256) << 10)) {
            // A quarter of the stack, at most 1 MiB, stays for the raise
            // (its log line, the stack trace) once a frame enters the band.
            found.fLow = uintptr_t(low);
            found.fSize = std::min<uintptr_t>(size / 4, uintptr_t(1) << 20);
        }
        pthread_attr_destroy(&attributes);
        return found;
    }();
    return band;
}

std::string FormatStackTrace() {
    int32_t line = -1;
    std::string frame;
    return FormatStackTrace(line, frame);
}

__attribute__((noinline)) std::string FormatStackTrace(int32_t& innermostLine, std::string& innermostFrame,
                                                       std::vector<uintptr_t>* addresses) {
    std::string text;
    innermostLine = -1;
    innermostFrame.clear();
    if (!tTrap.fScanStart) return text;
    // Return addresses sit in aligned words.
    const uintptr_t* p = reinterpret_cast<const uintptr_t*>(uintptr_t(tTrap.fScanStart) & ~uintptr_t(7));
    volatile uintptr_t here = 0;
    const uintptr_t* end = const_cast<const uintptr_t*>(&here);
    std::vector<std::string> frames;
    size_t left = 0;
    for (; p > end; --p) {
        const uintptr_t address = StackWord(p);
        const TFunctionRecord* record = RecordOf(address);
        if (!record) continue;
        const uint32_t offset = uint32_t(address - uintptr_t(record->fStart));
        int32_t line = -1;
        uint32_t rest = 0;
        for (const auto& [at, sourceLine] : record->fLines) {
            if (at > offset) break;
            line = sourceLine;
            rest = offset - at;
        }
        const char* className = record->fClass ? NameOfId(record->fClass->name) : "";
        std::string name;
        if (record->fFunction && record->fFunction->kind == kNodeFunctionDef)
            name = std::string(className) + "::" + NameOfId(static_cast<const FunctionDef*>(record->fFunction)->name);
        else if (record->fFunction && record->fFunction->kind == kNodeFunction)
            name = std::string(className) + "::<anonymous>";
        char tail[64];
        std::snprintf(tail, sizeof tail, "+0x%x line %d+%x\n", offset, line, rest);
        // Library code (the prelude's) has no lines: the innermost frame
        // with one is where the script failed.
        if (line > 0 || innermostLine <= 0) innermostLine = line;
        innermostFrame = name + tail;
        if (addresses) addresses->push_back(address);
        if (frames.size() == kMaxTraceFrames / 2 + kMaxTraceFrames / 2) {
            // Deep: keep the innermost half as a ring after the outermost.
            frames[kMaxTraceFrames / 2 + (left++ % (kMaxTraceFrames / 2))] = name + tail;
        } else {
            frames.push_back(name + tail);
        }
    }
    const size_t half = kMaxTraceFrames / 2;
    for (size_t i = 0; i < frames.size(); ++i) {
        if (left && i == half) {
            text += "... " + std::to_string(left) + " more frames ...\n";
        }
        // The ring's oldest entry comes first.
        const size_t at = left && i >= half ? half + (left + (i - half)) % half : i;
        text += frames[at];
    }
    return text;
}

int TrapDepth() { return tTrap.fDepth; }

uint64_t TrapCall(uint64_t (*entry)(void* data), void* data) {
    TTrapState& trap = tTrap;
    if (trap.fDepth + 1 >= kMaxTrapDepth) {
        LogMessage(0, L"Orvek: script calls nested more than %d deep; call refused", kMaxTrapDepth);
        return 0;
    }
    if (trap.fDepth < 0) TakeReserve();
    const int depth = ++trap.fDepth;
    trap.fFramesAt[depth] = trap.fFrames;
    if (setjmp(trap.fBuffers[depth]) == 0) {
        volatile int marker = 0;
        trap.fScanStart = const_cast<const int*>(&marker);
        const uint64_t result = entry(data);
        --tTrap.fDepth;
        return result;
    }
    // Back from a raise: whatever the abandoned frames held is gone with them.
    TTrapState& back = tTrap;
    back.fDepth = depth - 1;
    back.fFrames = back.fFramesAt[depth];
    while (!back.fGuards.empty() && back.fGuards.back() >= depth) back.fGuards.pop_back();
    return 0;
}

namespace {

struct TCall {
    void* fEntry;
    void* fPointer;
    uint64_t fValue;
    int fForm;
};

uint64_t RunCall(void* data) {
    const TCall& call = *static_cast<const TCall*>(data);
    switch (call.fForm) {
    case 0: return reinterpret_cast<uint64_t (*)()>(call.fEntry)();
    case 1: return reinterpret_cast<uint64_t (*)(void*, uint64_t)>(call.fEntry)(call.fPointer, call.fValue), 0;
    case 2:
        return reinterpret_cast<uint64_t (*)(void*, uint32_t)>(call.fEntry)(call.fPointer, uint32_t(call.fValue)), 0;
    default: return reinterpret_cast<uint64_t (*)(void*, void*)>(call.fEntry)(nullptr, call.fPointer);
    }
}

uint64_t Call(void* entry, void* pointer, uint64_t value, int form) {
    if (!entry) {
        LogMessage(0, L"Orvek: a call of a function without compiled code; refused");
        return 0;
    }
    TCall call{entry, pointer, value, form};
    return TrapCall(&RunCall, &call);
}

void* AllocatingEntry(const FunctionDef& function) {
    const orvekgen::TCompiledCode* code = orvekgen::CompiledCodeOf(&function);
    return code ? code->fAllocatingEntry : nullptr;
}

}  // namespace

uint64_t CallStatic(const FunctionDef& function) { return Call(function.compiledCode, nullptr, 0, 0); }

uint64_t CallPtrU64(const FunctionDef& function, void* pointer, uint64_t value) {
    return Call(function.compiledCode, pointer, value, 1);
}

uint64_t CallPtrU32(const FunctionDef& function, void* pointer, uint32_t value) {
    return Call(function.compiledCode, pointer, value, 2);
}

uint64_t CallNoArgs(const FunctionDef& function) { return Call(AllocatingEntry(function), nullptr, 0, 0); }

uint64_t CallPtr(const FunctionDef& function, void* pointer) { return Call(AllocatingEntry(function), pointer, 0, 3); }

namespace {

struct TForeign {
    const mir::TFunc* fFunc;
    void* fEntry;
    const uint64_t* fArgs;
};

uint64_t RunForeign(void* data) {
    const TForeign& call = *static_cast<const TForeign*>(data);
    uint64_t result = 0;
    if (!orvekgen::MirContext().ForeignCall(call.fFunc->fResults, call.fFunc->fArgs, call.fEntry, call.fArgs, &result))
        LogMessageUTF8Arg(0, L"Orvek: %s", orvekgen::MirContext().Error().c_str());
    return result;
}

}  // namespace

uint64_t CallWithArgs(const FunctionDef& function, int count, const uint64_t* args) {
    const orvekgen::TCompiledCode* code = orvekgen::CompiledCodeOf(&function);
    if (!code || !code->fAllocatingEntry || !code->fAllocatingItem) {
        LogMessage(0, L"Orvek: a call of a constructor without compiled code; refused");
        return 0;
    }
    const mir::TFunc& func = *code->fAllocatingItem->fFunc;
    // A short argument array would be read past its end.
    if (count < 0 || size_t(count) != func.fArgs.size()) {
        LogMessage(0, L"Orvek: a constructor call with %d arguments where %d are taken; refused", count,
                   int(func.fArgs.size()));
        return 0;
    }
    TForeign call{&func, code->fAllocatingEntry, args};
    return TrapCall(&RunForeign, &call);
}

}  // namespace orvekrt
