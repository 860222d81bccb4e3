/*
 * Holds the process-wide hook pointers and forwards the data model's calls to whichever are set.
 * Each installer swaps its pointer and returns the old one without deleting it, so ownership stays
 * outside and a caller can restore the earlier hooks.
 */
#include "data/model/ScriptHooks.h"

#include <atomic>

#include "base/Utf8.h"
#include "data/model/DataLog.h"

namespace {

// Objects may be released on any thread, so the last release (which drops
// the Lua handle and the cached wrapper) can read these from any thread.
std::atomic<ILuaObjectHooks*> gLuaHooks{nullptr};
std::atomic<IScriptObjectHooks*> gScriptHooks{nullptr};
// Conditions are evaluated on the main thread, like the Lua state they run in.
IScriptConditionRunner* gConditionRunner = nullptr;
// Per thread, because an exception unwinds only the stack of the thread that threw it.
thread_local int gRecoveryDepth = 0;

}  // namespace

TRecoveryPoint::TRecoveryPoint() { ++gRecoveryDepth; }
TRecoveryPoint::~TRecoveryPoint() { --gRecoveryDepth; }
int TRecoveryPoint::Depth() { return gRecoveryDepth; }

ILuaObjectHooks* SetLuaObjectHooks(ILuaObjectHooks* hooks) { return gLuaHooks.exchange(hooks); }

IScriptObjectHooks* SetScriptObjectHooks(IScriptObjectHooks* hooks) { return gScriptHooks.exchange(hooks); }

IScriptConditionRunner* SetScriptConditionRunner(IScriptConditionRunner* runner) {
    IScriptConditionRunner* old = gConditionRunner;
    gConditionRunner = runner;
    return old;
}

namespace ScriptHooks {

void InvalidateObjectCache(const TLinkKey& key, int32_t fieldId) {
    // A single load serves both the test and the call, so a swap to null cannot slip in between.
    // Replaced hooks must still outlive calls already running.
    if (ILuaObjectHooks* h = gLuaHooks.load()) h->InvalidateObjectCache(key, fieldId);
}

void ReleaseLuaHandle(const TLinkKey& key, int32_t handle) {
    if (ILuaObjectHooks* h = gLuaHooks.load()) h->ReleaseLuaHandle(key, handle);
}

void AddRef(TScriptObject* object) {
    if (!object) return;
    if (IScriptObjectHooks* h = gScriptHooks.load()) h->AddRef(object);
}

void Release(TScriptObject* object) {
    if (!object) return;
    if (IScriptObjectHooks* h = gScriptHooks.load()) h->Release(object);
}

bool CallChangeHandler(TScriptObject* handler, int32_t fieldId, TQuillmoranObject* object) {
    IScriptObjectHooks* h = gScriptHooks.load();
    // Having nothing to call counts as success; false is kept for a handler that failed.
    if (!h || !handler) return true;
    // Its destructor lowers the depth on every way out, including exceptions not caught below.
    TRecoveryPoint point;
    try {
        h->CallChangeHandler(handler, fieldId, object);
        return true;
    } catch (const TScriptRuntimeError& e) {
        if (LogAdmits(0)) {
            std::wstring what;
            FromUTF8(what, e.what());
            LogMessage(0, L"Script change handler failed (field %d): %s", fieldId, what.c_str());
        }
        return false;
    }
}

bool HasConditionRunner() { return gConditionRunner != nullptr; }

bool RunCondition(const std::string& code, bool& result) {
    // Without a runner, result stays unchanged.
    return gConditionRunner && gConditionRunner->RunCondition(code, result);
}

}  // namespace ScriptHooks
