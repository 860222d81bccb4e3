#include "devtools/debuglink/LuaDebugger.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include <lua.hpp>

#include "base/DebugLink.h"
#include "base/Log.h"
#include "base/ByteText.h"
#include "base/Thread.h"
#include "base/Utf8.h"
#include "data/game/GameNames.h"
#include "data/model/QulObjRef.h"
#include "devtools/debuglink/DebugLinkSession.h"
#include "devtools/debuglink/Profiler.h"
#include "lua/LuaDebugHooks.h"
#include "lua/LuaHost.h"
#include "lua/ObjectPath.h"

std::vector<LuaExceptionRecord> LuaExceptions;

namespace {

const int32_t kStackCode = DebugLinkCode("LSTA");
const int32_t kBreakCode = DebugLinkCode("LBRK");
const int32_t kSourceCode = DebugLinkCode("LSRC");
const int32_t kValueCode = DebugLinkCode("LVAL");
const int32_t kContinueCode = DebugLinkCode("LCON");
const int32_t kStepIntoCode = DebugLinkCode("LSTP");
const int32_t kStepOverCode = DebugLinkCode("LSTO");
const int32_t kStepOutCode = DebugLinkCode("LRET");
const int32_t kSetCode = DebugLinkCode("LSET");
const int32_t kDeleteCode = DebugLinkCode("LDEL");
const int32_t kExitCode = DebugLinkCode("EXIT");

// The tool's commands are served every so many hook events during long Lua
// runs, so a pause or a console event does not wait for the frame's end.
const int32_t kEventsBetweenPolls = 10000;
// An expanded table stops taking entries once its text is this long.
const size_t kExpandedTableBytes = 100;
const size_t kMaxRecordedErrors = 1000;
// Longest error text a stop reports and an evaluation answers with.
const size_t kMaxErrorBytes = 300;

struct TDebuggerState {
    std::vector<TBreakpoint> breakpoints;
    std::unordered_map<int32_t, std::vector<int32_t>> breakpointLines;
    bool stepInto = false;
    bool stepOver = false;
    bool stepOut = false;
    // Set when the function being stepped out of returns: the next line of
    // any Lua function then stops, also one the engine calls afterwards.
    bool steppedOut = false;
    int32_t savedDepth = -1;
    int32_t savedLine = -1;
    int32_t currentLine = -1;
    std::string currentSource;
    int32_t hookEvents = 0;
};

TDebuggerState& State() {
    static TDebuggerState state;
    return state;
}

// Splits at ';'; a closing ';' makes no empty last field.
std::vector<std::string> SplitFields(const std::string& payload) {
    std::vector<std::string> fields;
    size_t at = 0;
    while (at < payload.size()) {
        const size_t end = payload.find(';', at);
        if (end == std::string::npos) {
            fields.push_back(payload.substr(at));
            break;
        }
        fields.push_back(payload.substr(at, end - at));
        at = end + 1;
    }
    return fields;
}

void RebuildBreakpointLines(TDebuggerState& state) {
    state.breakpointLines.clear();
    for (size_t i = 0; i < state.breakpoints.size(); ++i)
        state.breakpointLines[state.breakpoints[i].line].push_back(int32_t(i));
}

int32_t StackDepth(lua_State* L) {
    lua_Debug ar;
    int32_t levels = 0;
    while (lua_getstack(L, levels, &ar)) ++levels;
    return levels - 1;
}

void AppendText(std::string& out, const std::string& text) {
    out += std::to_string(text.size());
    out += ';';
    out += text;
    out += ';';
}

// One "name;type;value;" entry of an upvalue or local block; the value is on
// top of the stack and is popped.
void AppendVariable(std::string& block, lua_State* L, const char* name) {
    std::string value;
    FormatLuaValue(value, L, -1, true);
    AppendText(block, name);
    block += std::to_string(lua_type(L, -1));
    block += ';';
    AppendText(block, value);
    lua_pop(L, 1);
}

// "name value" of the value on top of the stack, which is popped.
std::string NamedValue(lua_State* L, const char* name) {
    std::string value;
    FormatLuaValue(value, L, -1, true);
    lua_pop(L, 1);
    return std::string(name) + " " + value;
}

void Stop(lua_State* L, lua_Debug* ar) { DebugLinkBreakLoop(L, ar, nullptr); }

void ReplaceLineFeeds(std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n')
            out += "<br/>";
        else
            out += c;
    }
    text.swap(out);
}

void SendSource(const std::string& payload) {
    TQulObjRef object;
    if (!ParseObjectIdPair(UTF8StringToWide(payload), object, false) || object.IsEmpty()) return;
    const int32_t field =
        object.GetObjectKey().tableId == eActionParts ? NameId::ActionPartString : NameId::ScriptScript;
    const TCountedString& raw = object.GetRawString(field);
    // The counted size takes in the closing zero byte.
    std::string text(raw.CStr());
    ReplaceLineFeeds(text);
    TDebugLink::Get().SendMessage(kSourceCode, std::move(text));
}

void SendValue(lua_State* L, const std::string& expression) {
    const std::string chunk = "return " + expression;
    const bool failed = luaL_loadstring(L, chunk.c_str()) != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK;
    std::string value;
    FormatLuaValue(value, L, -1, true);
    if (failed) value = CutUTF8Text(value, kMaxErrorBytes);
    lua_pop(L, 1);
    std::string reply;
    AppendText(reply, expression);
    AppendText(reply, value);
    TDebugLink::Get().SendMessage(kValueCode, std::move(reply));
}

}  // namespace

void FormatLuaValue(std::string& out, lua_State* L, int index, bool expand) {
    out.clear();
    char text[64];
    switch (lua_type(L, index)) {
    case LUA_TNIL: out = "nil"; break;
    case LUA_TBOOLEAN: out = lua_toboolean(L, index) ? "1" : "0"; break;
    case LUA_TLIGHTUSERDATA: out = "luserdata"; break;
    case LUA_TNUMBER:
        std::snprintf(text, sizeof text, "%f", double(lua_tonumber(L, index)));
        out = text;
        break;
    case LUA_TSTRING: {
        size_t length = 0;
        const char* s = lua_tolstring(L, index, &length);
        out.assign(s, length);
        break;
    }
    case LUA_TTABLE: {
        if (!expand) {
            out = "{...}";
            break;
        }
        out = "{";
        bool first = true;
        const int table = lua_absindex(L, index);
        lua_pushnil(L);
        while (lua_next(L, table) != 0) {
            // The walk goes on to the end; entries past the limit are left out.
            if (out.size() < kExpandedTableBytes) {
                if (!first) out += ',';
                first = false;
                switch (lua_type(L, -2)) {
                case LUA_TNUMBER: {
                    const double whole = std::trunc(double(lua_tonumber(L, -2)));
                    if (whole != 0) {
                        out += std::to_string(int64_t(whole));
                        out += '=';
                    }
                    break;
                }
                case LUA_TSTRING: {
                    size_t length = 0;
                    const char* key = lua_tolstring(L, -2, &length);
                    out.append(key, length);
                    out += '=';
                    break;
                }
                default: out += "<key>="; break;
                }
                std::string value;
                FormatLuaValue(value, L, -1, false);
                out += value;
            }
            lua_pop(L, 1);
        }
        out += '}';
        break;
    }
    case LUA_TFUNCTION: out = "function"; break;
    case LUA_TUSERDATA: out = "userdata"; break;
    case LUA_TTHREAD: out = "thread"; break;
    default: break;
    }
}

void AddBreakpoints(const std::string& payload) {
    TDebuggerState& state = State();
    const std::vector<std::string> fields = SplitFields(payload);
    for (size_t i = 0; i < fields.size(); i += 2) {
        TBreakpoint breakpoint;
        breakpoint.file = fields[i];
        breakpoint.line = i + 1 < fields.size() ? ParseDecimalInt(fields[i + 1].c_str()) : 0;
        state.breakpoints.push_back(breakpoint);
        state.breakpointLines[breakpoint.line].push_back(int32_t(state.breakpoints.size() - 1));
    }
}

void RemoveBreakpoints(const std::string& payload) {
    TDebuggerState& state = State();
    const std::vector<std::string> fields = SplitFields(payload);
    for (size_t i = 0; i < fields.size(); i += 2) {
        const int32_t line = i + 1 < fields.size() ? ParseDecimalInt(fields[i + 1].c_str()) : 0;
        for (auto it = state.breakpoints.begin(); it != state.breakpoints.end(); ++it) {
            if (it->line == line && it->file == fields[i]) {
                state.breakpoints.erase(it);
                break;
            }
        }
        RebuildBreakpointLines(state);
    }
}

const std::vector<TBreakpoint>& Breakpoints() { return State().breakpoints; }

void SetStepInto() { State().stepInto = true; }

void DebugLinkLineHook(lua_State* L, lua_Debug* ar) {
    TDebuggerState& state = State();
    if (++state.hookEvents > kEventsBetweenPolls) {
        state.hookEvents = 0;
        DebugLinkPollCommands();
    }
    if (ar->event == LUA_HOOKCALL || ar->event == LUA_HOOKRET) {
        // Only the source is needed here; a function's name costs a search
        // of its caller's code on every call and return.
        if (!lua_getinfo(L, "S", ar)) return;
        if (ar->what && std::strcmp(ar->what, "C") != 0) state.currentSource = ar->source ? ar->source : "";
        if (state.stepOut && ar->event == LUA_HOOKRET && StackDepth(L) <= state.savedDepth) state.steppedOut = true;
        if (state.stepInto) Stop(L, ar);
        if (LuaProfilingOn()) ProfilerLuaSample(L, ar);
        return;
    }
    if (ar->event != LUA_HOOKLINE || LuaProfilingOn()) return;
    state.currentLine = ar->currentline;
    if (state.stepInto) {
        Stop(L, ar);
        return;
    }
    if (state.stepOver) {
        const int32_t depth = StackDepth(L);
        if (depth < state.savedDepth || (depth == state.savedDepth && state.currentLine != state.savedLine))
            Stop(L, ar);
        return;
    }
    if (state.stepOut && (state.steppedOut || StackDepth(L) < state.savedDepth)) {
        Stop(L, ar);
        return;
    }
    auto found = state.breakpointLines.find(state.currentLine);
    if (found == state.breakpointLines.end()) return;
    // A copy: the tool may change the breakpoints while the game is stopped.
    const std::vector<int32_t> indices = found->second;
    for (int32_t index : indices) {
        if (size_t(index) >= state.breakpoints.size()) continue;
        if (state.breakpoints[size_t(index)].file == state.currentSource) Stop(L, ar);
    }
}

void InstallDebugLinkLineHook() {
    TLuaHost::SetDebugHook(DebugLinkLineHook, LUA_MASKCALL | LUA_MASKRET | LUA_MASKLINE);
}

std::string BuildStackReport(lua_State* L, const char* error, int32_t& levels) {
    std::string report;
    // Lua quotes the offending text in a syntax error whole (an unclosed
    // string of 100 KB makes a message as long).
    if (error)
        AppendText(report, CutUTF8Text(error, kMaxErrorBytes));
    else
        report += "0;;";
    levels = 0;
    lua_Debug ar;
    for (int level = 0; lua_getstack(L, level, &ar); ++level) {
        if (!lua_getinfo(L, "lnS", &ar)) break;
        AppendText(report, ar.source ? ar.source : "");
        AppendText(report, ar.name ? ar.name : "");
        report += std::to_string(ar.currentline);
        report += ';';
        // The locals first: at the innermost level every value pushed here
        // would be listed as one more "(temporary)".
        std::string locals;
        for (int n = 1;; ++n) {
            const char* name = lua_getlocal(L, &ar, n);
            if (!name) break;
            AppendVariable(locals, L, name);
        }
        lua_getinfo(L, "f", &ar);
        std::string upvalues;
        for (int n = 1;; ++n) {
            const char* name = lua_getupvalue(L, -1, n);
            if (!name) break;
            AppendVariable(upvalues, L, name);
        }
        AppendText(report, upvalues);
        AppendText(report, locals);
        lua_pop(L, 1);
        ++levels;
    }
    const std::string hook = LuaDebug::GetCurrentHook();
    if (!hook.empty()) {
        AppendText(report, "#" + hook);
        report += "0;;-1;0;;0;;";
    }
    return report;
}

void DebugLinkBreakLoop(lua_State* L, lua_Debug*, const char* error) {
    TDebugLink& link = TDebugLink::Get();
    if (!link.IsConnected()) return;
    // A player on its way out stops no more: its scripts are being ended.
    if (DebugLinkQuitRequested()) return;
    TMutexLocker lock(LinkExchangeMutex());
    TDebuggerState& state = State();
    int32_t levels = 0;
    link.SendMessage(kStackCode, BuildStackReport(L, error, levels));
    state.stepInto = state.stepOver = state.stepOut = state.steppedOut = false;
    link.SendCode(kBreakCode);
    // A link dropped for a malformed message cannot let the game go on: it
    // goes on by itself then.
    const auto silence = std::chrono::milliseconds(DebugLinkSilentStopLimit());
    auto heard = std::chrono::steady_clock::now();
    while (link.IsConnected()) {
        std::string payload;
        const int32_t code = link.ReceiveMessage(payload);
        if (code == -1) {
            // Neither a quit nor a tool that has gone quiet keeps the game
            // stopped: it goes on as after "LCON".
            if (DebugLinkQuitRequested()) break;
            if (std::chrono::steady_clock::now() - heard >= silence) {
                if (LogLevel >= 0)
                    LogMessage(0, L"Debug link: the debugger tool said nothing for %d s; the game goes on",
                               int32_t(silence.count() / 1000));
                break;
            }
            link.WaitForData(10);
            continue;
        }
        heard = std::chrono::steady_clock::now();
        if (code == kExitCode) DebugLinkExit();
        if (code == kContinueCode) break;
        if (code == kStepIntoCode) {
            state.stepInto = true;
            break;
        }
        if (code == kStepOverCode) {
            state.savedDepth = levels - 1;
            state.savedLine = state.currentLine;
            state.stepOver = true;
            break;
        }
        if (code == kStepOutCode) {
            state.savedDepth = levels - 1;
            state.stepOut = true;
            break;
        }
        if (code == kSetCode)
            AddBreakpoints(payload);
        else if (code == kDeleteCode)
            RemoveBreakpoints(payload);
        else if (code == kSourceCode)
            SendSource(payload);
        else if (code == kValueCode)
            SendValue(L, payload);
    }
}

void DebugLinkBreakOnError(lua_State* L, const char* error) {
    if (ProfilingMode() == EProfiling::kOff && !RemoteConsoleOn()) {
        lua_Debug scratch{};
        DebugLinkBreakLoop(L, &scratch, error);
    }
    RecordLuaException(L);
}

void RecordLuaException(lua_State* L) {
    while (LuaExceptions.size() > kMaxRecordedErrors) LuaExceptions.erase(LuaExceptions.begin());
    LuaExceptions.emplace_back();
    LuaExceptionRecord& record = LuaExceptions.back();
    if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
        size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        record.message = CutUTF8Text(std::string(text, length), kMaxErrorBytes);
    }
    // Finding a level walks the stack from the top, so the record is kept
    // to the innermost frames: an error deep in a runaway recursion costs
    // as little as one near the top.
    lua_Debug ar;
    for (int level = 0; level < kMaxRecordedFrames && lua_getstack(L, level, &ar); ++level) {
        record.frames.emplace_back();
        LuaStackFrame& frame = record.frames.back();
        if (!lua_getinfo(L, "lnS", &ar)) break;
        frame.source = ar.source ? ar.source : "";
        frame.line = ar.currentline;
        if (ar.name) frame.functionName = ar.name;
        for (int n = 1;; ++n) {
            const char* name = lua_getlocal(L, &ar, n);
            if (!name) break;
            frame.locals.push_back(NamedValue(L, name));
        }
        lua_getinfo(L, "f", &ar);
        for (int n = 1;; ++n) {
            const char* name = lua_getupvalue(L, -1, n);
            if (!name) break;
            frame.upvalues.push_back(NamedValue(L, name));
        }
        lua_pop(L, 1);
    }
    record.hookName = LuaDebug::GetCurrentHook();
}

void ResetLuaDebugger() {
    State() = TDebuggerState();
    LuaExceptions.clear();
}
