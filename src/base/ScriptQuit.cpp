#include "base/ScriptQuit.h"

#include <csignal>

namespace {

// One aligned 32-bit word: the store from a signal handler and the loads of
// generated code are single instructions on it.
alignas(64) volatile std::sig_atomic_t gQuitWord = 0;
static_assert(sizeof(std::sig_atomic_t) == sizeof(int32_t), "the generated load reads 32 bits");

}  // namespace

const volatile int32_t* ScriptQuitWord() { return reinterpret_cast<const volatile int32_t*>(&gQuitWord); }

void RequestScriptQuit() { gQuitWord = 1; }

void ClearScriptQuit() { gQuitWord = 0; }

bool ScriptQuitRequested() { return gQuitWord != 0; }
