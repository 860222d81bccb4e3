#pragma once
#include <cstdint>

struct lua_State;

// What the Lua bridge asks of the developer tools: the debugger's break on a
// Lua error, the name of the engine hook that is calling Lua, and the
// profiler's zones around each call. The developer tools register one
// implementation at start-up; with nothing registered every call does
// nothing (a Lua error is still logged by the bridge itself).
class ILuaDebugHooks {
public:
    virtual ~ILuaDebugHooks() = default;
    // A Lua error reached the message handler: enter the debugger's break
    // loop and record it in the console's error list. The error value is at
    // stack index 1 of L; message is its text (or null when it has none).
    virtual void BreakOnError(lua_State* L, const char* message) {}
    // The name of the engine hook now calling Lua; "" clears it. The pointer
    // is to a string that outlives the call.
    virtual void SetCurrentHook(const char* name) {}
    virtual void ProfilerBeginZone(int32_t kind, const char* name, int32_t thread) {}
    virtual void ProfilerEndZone(int32_t kind, int32_t thread) {}
    virtual void ProfilerCloseSample() {}
};

// Installs the hooks (null removes them) and answers the ones replaced.
ILuaDebugHooks* SetLuaDebugHooks(ILuaDebugHooks* hooks);

namespace LuaDebug {
void BreakOnError(lua_State* L, const char* message);
void SetCurrentHook(const char* name);
// The name the last SetCurrentHook gave ("" at first).
const char* GetCurrentHook();
void ProfilerBeginZone(int32_t kind, const char* name, int32_t thread);
void ProfilerEndZone(int32_t kind, int32_t thread);
void ProfilerCloseSample();
}  // namespace LuaDebug
