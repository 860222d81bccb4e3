/*
 * Passes debugger and profiler events on to the one installed hooks object and drops them while
 * there is none, though the current hook's name is kept either way.
 */
#include "lua/LuaDebugHooks.h"

namespace {
// Lua runs on the main thread only, so the hooks need no lock.
ILuaDebugHooks* gHooks = nullptr;
// The caller's pointer, not a copy: the text must stay valid until another name is set.
const char* gCurrentHook = "";
}  // namespace

// Null uninstalls; the caller can restore the returned hooks later. New hooks are not told the
// name already current.
ILuaDebugHooks* SetLuaDebugHooks(ILuaDebugHooks* hooks) {
    ILuaDebugHooks* old = gHooks;
    gHooks = hooks;
    return old;
}

namespace LuaDebug {

void BreakOnError(lua_State* L, const char* message) {
    if (gHooks) gHooks->BreakOnError(L, message);
}

void SetCurrentHook(const char* name) {
    gCurrentHook = name ? name : "";
    if (gHooks) gHooks->SetCurrentHook(gCurrentHook);
}

const char* GetCurrentHook() { return gCurrentHook; }

void ProfilerBeginZone(int32_t kind, const char* name, int32_t thread) {
    if (gHooks) gHooks->ProfilerBeginZone(kind, name ? name : "", thread);
}

void ProfilerEndZone(int32_t kind, int32_t thread) {
    if (gHooks) gHooks->ProfilerEndZone(kind, thread);
}

void ProfilerCloseSample() {
    if (gHooks) gHooks->ProfilerCloseSample();
}

}  // namespace LuaDebug
