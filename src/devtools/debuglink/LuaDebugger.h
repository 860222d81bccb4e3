#pragma once
// The source-level debugger of the game's Lua scripts, driven by the
// developer tool over the debug link: breakpoints by chunk name and line,
// pause, step into, over and out, the stack report with every level's
// upvalues and locals, evaluation of expressions, the text of scripts and
// action parts, and a stop on every Lua error. Everything here runs on the
// main thread, where all Lua code runs; while stopped the game is frozen.
#include <cstdint>
#include <string>
#include <vector>

struct lua_State;
struct lua_Debug;

struct TBreakpoint {
    int32_t line = 0;
    std::string file;  // compared byte for byte with the chunk's source name
};

struct LuaStackFrame {
    std::string source;
    int line = -1;
    std::string functionName;
    std::vector<std::string> upvalues;  // "name value"
    std::vector<std::string> locals;    // "name value"
};

struct LuaExceptionRecord {
    std::vector<LuaStackFrame> frames;  // innermost first
    std::string message;
    std::string hookName;
};

// Every Lua error of the run with its stack, the newest last; at most 1001.
extern std::vector<LuaExceptionRecord> LuaExceptions;

// The text of the value on top of L's stack (index must be -1), UTF-8; the
// stack is left as it was. Tables are expanded one level when expand is set.
void FormatLuaValue(std::string& out, lua_State* L, int index, bool expand);

// Breakpoints from an "LSET" payload ("file;line;" pairs) and the removal of
// the first matching one for each pair of an "LDEL" payload.
void AddBreakpoints(const std::string& payload);
void RemoveBreakpoints(const std::string& payload);
const std::vector<TBreakpoint>& Breakpoints();

// Stop at the next Lua call, return or line event ("LPAU").
void SetStepInto();

// The hook for call, return and line events; Lua profiling makes it run the
// profiler's sampling step and ignore line events.
void DebugLinkLineHook(lua_State* L, lua_Debug* ar);
// Installs DebugLinkLineHook on the Lua host's state.
void InstallDebugLinkLineHook();

// Reports the stop to the tool ("LSTA", "LBRK") and serves it until it lets
// the game go on. error is the Lua error that caused the stop, or null. Does
// nothing while the link is not connected.
void DebugLinkBreakLoop(lua_State* L, lua_Debug* scratch, const char* error);
// The stack report of L as the break loop sends it.
std::string BuildStackReport(lua_State* L, const char* error, int32_t& levels);

// A Lua error reached the host's message handler: stop (unless a profiler or
// the remote console is on), then record it.
void DebugLinkBreakOnError(lua_State* L, const char* error);
// Appends the error on top of L's stack, with the innermost
// kMaxRecordedFrames levels of the stack, to LuaExceptions.
constexpr int kMaxRecordedFrames = 100;
void RecordLuaException(lua_State* L);

// Forgets breakpoints, step state and recorded errors (a new run in tests).
void ResetLuaDebugger();
