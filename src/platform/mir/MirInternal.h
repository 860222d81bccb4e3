#pragma once
// What the builder, the generator and the interpreter share.
#include "platform/mir/Mir.h"

#include <asmjit/x86.h>

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

namespace mir {

// asmjit's compiler takes at most this many arguments per call or function.
constexpr size_t kMaxArgs = 16;

// The operand classes of an instruction of fixed form (see TChecker).
const char* Pattern(TCode code);

// A linked item: a function of the form (called through its cell) or a plain
// address (storage or a native routine). Both empty for something unbound.
struct TTarget {
    const TItem* fFunc = nullptr;
    void* fAddress = nullptr;
};
TTarget Resolve(const TItem* item);

// The trap a function's cell holds until the function is generated.
void NotGenerated();

struct TContext::TImpl {
    asmjit::JitRuntime fRuntime;
    std::deque<void*> fCells;
    std::unordered_map<std::string, TItem*> fExported;
    std::vector<TModule*> fLoaded;
    // Foreign-call thunks by the prototype's letters.
    std::unordered_map<std::string, void*> fThunks;

    void** NewCell() {
        fCells.push_back(reinterpret_cast<void*>(&NotGenerated));
        return &fCells.back();
    }
};

}  // namespace mir
