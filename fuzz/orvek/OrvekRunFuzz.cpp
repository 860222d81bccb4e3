// Fuzz target for the player's Orvek runtime: any source text, well typed or
// not, is checked, compiled and its static Main() run as the player runs game
// code (the library units and built-in types registered), and nothing may
// crash. Each input is bounded: a watchdog asks the script to end after a
// second (loops stop at the quit request through the runtime-error path; a
// recursion ends at the stack guard), and the script's allocations are capped.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "base/Log.h"
#include "base/ScriptQuit.h"
#include "orvek/codegen/CodeGen.h"
#include "orvek/runtime/ClassGeneration.h"
#include "orvek/runtime/CompileDriver.h"
#include "orvek/runtime/PreludeUnits.h"
#include "orvek/runtime/Registration.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/runtime/TokenStream.h"
#include "orvek/semantic/Nodes.h"

namespace {

constexpr auto kRunLimit = std::chrono::milliseconds(1000);
constexpr int64_t kAllocationLimit = int64_t(64) << 20;

// Asks the running script to end once its time is up.
class TWatchdog {
public:
    TWatchdog() : fThread([this] { Watch(); }) {}
    ~TWatchdog() {
        {
            std::lock_guard<std::mutex> lock(fMutex);
            fStop = true;
        }
        fWake.notify_all();
        fThread.join();
    }
    void Arm() {
        std::lock_guard<std::mutex> lock(fMutex);
        fDeadline = std::chrono::steady_clock::now() + kRunLimit;
        fArmed = true;
        fWake.notify_all();
    }
    void Disarm() {
        std::lock_guard<std::mutex> lock(fMutex);
        fArmed = false;
    }

private:
    void Watch() {
        std::unique_lock<std::mutex> lock(fMutex);
        while (!fStop) {
            if (!fArmed) {
                fWake.wait(lock);
                continue;
            }
            if (fWake.wait_until(lock, fDeadline) == std::cv_status::timeout && fArmed &&
                std::chrono::steady_clock::now() >= fDeadline) {
                RequestScriptQuit();
                fArmed = false;
            }
        }
    }
    std::mutex fMutex;
    std::condition_variable fWake;
    bool fStop = false;
    bool fArmed = false;
    std::chrono::steady_clock::time_point fDeadline;
    std::thread fThread;
};

void IgnorePrint(const char*) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogLevel(-1);
    orvekgen::SetScriptAllocationLimit(kAllocationLimit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TWatchdog* watchdog = new TWatchdog;
    const std::string text(reinterpret_cast<const char*>(data), size);
    ClearScriptQuit();
    orvekrt::InstallPreludeUnits();
    orvekrt::RegisterBuiltinTypes();
    orvekrt::InstallClassGenerator();
    orvekrt::SetDebugPrintSink(&IgnorePrint);
    watchdog->Arm();
    OrvekCompileContext context;
    CompileResult result = orvekrt::CompileSource(text, context);
    if (context.diagnostics.empty() && orvekrt::CompileUnits(result, text))
        if (FunctionDef* main = orvekrt::StaticMainOf(result)) orvekrt::CallStatic(*main);
    watchdog->Disarm();
    ClearScriptQuit();
    result.DeleteAll();
    orvekrt::ReleaseTokenVector(result.tokens);
    orvekrt::SetDebugPrintSink(nullptr);
    orvekrt::SetClassGenerator(nullptr);
    orvekrt::ShutdownBuiltinTypes();
    return 0;
}
