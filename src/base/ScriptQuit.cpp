#include "base/ScriptQuit.h"

#include <csignal>

namespace {

// One aligned 32-bit word: the store from a signal handler and the loads of
// generated code are single instructions on it.
alignas(64) volatile std::sig_atomic_t gQuitWord = 0;
static_assert(sizeof(std::sig_atomic_t) == sizeof(int32_t), "the generated load reads 32 bits");

struct sigaction gPrevious[2];
constexpr int kSignals[2] = {SIGINT, SIGTERM};

void OnQuitSignal(int signal, siginfo_t* info, void* context) {
    gQuitWord = 1;
    for (int i = 0; i < 2; ++i) {
        if (kSignals[i] != signal) continue;
        const struct sigaction& previous = gPrevious[i];
        if (previous.sa_flags & SA_SIGINFO) {
            if (previous.sa_sigaction) previous.sa_sigaction(signal, info, context);
        } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN && previous.sa_handler) {
            previous.sa_handler(signal);
        } else if (previous.sa_handler == SIG_DFL) {
            // Nobody else listens: end the process as the default would.
            std::signal(signal, SIG_DFL);
            std::raise(signal);
        }
    }
}

}  // namespace

const volatile int32_t* ScriptQuitWord() { return reinterpret_cast<const volatile int32_t*>(&gQuitWord); }

void RequestScriptQuit() { gQuitWord = 1; }

void ClearScriptQuit() { gQuitWord = 0; }

bool ScriptQuitRequested() { return gQuitWord != 0; }

void WatchQuitSignals() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (int i = 0; i < 2; ++i) {
        struct sigaction action = {};
        action.sa_sigaction = &OnQuitSignal;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(kSignals[i], &action, &gPrevious[i]);
    }
}
