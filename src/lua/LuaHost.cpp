#include "lua/LuaHost.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "base/Format.h"
#include "base/Log.h"
#include "base/LogRepeats.h"
#include "base/Path.h"
#include "base/QuitRequest.h"
#include "base/Utf8.h"
#include "data/model/Quillmoran.h"
#include "data/model/QulObjRef.h"
#include "data/model/ScriptHooks.h"
#include "data/files/XMLNames.h"
#include "lua/LuaCurl.h"
#include "lua/LuaDownloads.h"
#include "lua/LuaDebugHooks.h"
#include "lua/LuaModules.h"
#include "lua/LuaTextScrollPane.h"
#include "lua/LuaParticles.h"
#include "game/scene/ParticleComponents.h"
#include "render/particles/ParticleSystem.h"
#include "lua/LuaObject.h"
#include "lua/LuaUtf8.h"
#include "lua/LuaValues.h"
#include "lua/commands/Command.h"
#include "lua/ScriptValue.h"

extern "C" {
int luaopen_lfs(lua_State* L);
int luaopen_rex_pcre2(lua_State* L);
}

namespace {

lua_State* gState = nullptr;
TQuillmoran* gDataSet = nullptr;
std::thread::id gMainThread;
std::unordered_set<std::wstring> gKnownGlobalNames;

// The handler hands the error value back, so that the host's own error line
// carries the message and not an empty text.
const char* const kDebugFuncText = "function debugfunc(err) debugerror(err) return err end";

// The data model reaches the bridge through these when objects change or go.
class TLuaObjectHooks : public ILuaObjectHooks {
public:
    void InvalidateObjectCache(const TLinkKey& key, int32_t fieldId) override { ::InvalidateObjectCache(key, fieldId); }
    void ReleaseLuaHandle(const TLinkKey& key, int32_t handle) override { ReleaseObjectScriptRef(key, handle); }
};
TLuaObjectHooks gObjectHooks;
ILuaObjectHooks* gReplacedObjectHooks = nullptr;

// Script conditions of the data model: one chunk, one boolean. The value is
// taken off the stack again, as conditions are evaluated again and again.
class TLuaConditionRunner : public IScriptConditionRunner {
public:
    bool RunCondition(const std::string& code, bool& result) override {
        lua_State* L = gState;
        if (!L || !TLuaHost::RunChunk(code, "condition")) return false;
        bool isBoolean = lua_isboolean(L, -1);
        if (isBoolean) result = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
        return isBoolean;
    }
};
TLuaConditionRunner gConditionRunner;
IScriptConditionRunner* gReplacedConditionRunner = nullptr;

bool LogErrors() { return LogLevel.load(std::memory_order_relaxed) >= 0; }

// A handler that fails every frame would fill the log with the same lines:
// each error text is logged the first time and counted after that; the
// counts are logged when the state goes.
class TRepeatedErrors {
public:
    // True the first time key is seen. Past the table's size new keys are
    // not remembered (and so always logged) rather than growing it.
    bool First(const std::string& key) { return fCounts.Count(key); }
    void LogAndClear() {
        for (const auto& [key, count] : fCounts.TakeRepeated())
            if (LogErrors())
                LogMessage(0, L"The Lua error '%s' was logged once and repeated %d more times",
                           UTF8StringToWide(key).c_str(), int32_t(std::min<int64_t>(count, INT32_MAX)));
    }

private:
    TLogRepeats fCounts;
};
TRepeatedErrors gRepeatedErrors;

// Lua's allocations count against a cap, so that a script that allocates
// without end fails with a Lua memory error instead of growing the player.
struct TLuaMemory {
    size_t used = 0;
    size_t limit = 0;
    bool reported = false;
};
TLuaMemory gMemory;
std::atomic<int64_t> gMemoryLimit{TLuaHost::kDefaultMemoryLimit};

void* LuaAllocate(void* context, void* block, size_t oldSize, size_t newSize) {
    auto* memory = static_cast<TLuaMemory*>(context);
    const size_t old = block ? oldSize : 0;
    if (newSize == 0) {
        std::free(block);
        memory->used -= std::min(old, memory->used);
        return nullptr;
    }
    if (newSize > old && (memory->used > memory->limit || newSize - old > memory->limit - memory->used)) {
        if (!memory->reported) {
            memory->reported = true;
            if (LogErrors())
                LogMessage(0, L"The Lua scripts reached their memory limit of %lld bytes; the allocation fails",
                           int64_t(memory->limit));
        }
        return nullptr;
    }
    void* moved = std::realloc(block, newSize);
    if (!moved) return nullptr;
    memory->used = memory->used - std::min(old, memory->used) + newSize;
    return moved;
}

// The text of an error value without running any script code.
std::string ErrorText(lua_State* L, int index) {
    int type = lua_type(L, index);
    if (type == LUA_TSTRING || type == LUA_TNUMBER) {
        size_t length = 0;
        lua_pushvalue(L, index);
        const char* text = lua_tolstring(L, -1, &length);
        std::string out(text, length);
        lua_pop(L, 1);
        return out;
    }
    if (type == LUA_TNIL || type == LUA_TNONE) return std::string();
    return std::string("(error object is a ") + lua_typename(L, type) + " value)";
}

// Lua's warnings, warn() of the scripts and the errors that finalizers
// (__gc) raise, which Lua can only report this way, go into the game's log:
// the state's own warning function writes them to the standard error, which
// no player sees. "@off" and "@on" switch them as in Lua; they start on, or an
// author's failing finalizer would leave no trace. A message repeated (a
// finalizer failing each frame) is logged once and counted.
struct TLuaWarnings {
    bool on = true;
    std::string pending;
};
TLuaWarnings gWarnings;

void LuaWarning(void* context, const char* piece, int toContinue) {
    auto* warnings = static_cast<TLuaWarnings*>(context);
    if (warnings->pending.empty() && !toContinue && piece[0] == '@') {
        if (std::strcmp(piece, "@off") == 0) warnings->on = false;
        if (std::strcmp(piece, "@on") == 0) warnings->on = true;
        return;
    }
    warnings->pending += piece;
    if (toContinue) return;
    const std::string message = std::move(warnings->pending);
    warnings->pending.clear();
    if (warnings->on && LogErrors() && gRepeatedErrors.First("warning: " + message))
        LogMessage(1, L"Lua warning: %s", UTF8StringToWide(message).c_str());
}

}  // namespace

std::string ShortenedSource(const std::string& code) {
    size_t end = 0;
    int lines = 0;
    while (end < code.size() && lines < kLoggedSourceLines && end < kLoggedSourceBytes) {
        const size_t next = code.find('\n', end);
        end = next == std::string::npos ? code.size() : next + 1;
        ++lines;
    }
    if (end >= code.size()) return code;
    if (end > kLoggedSourceBytes) end = kLoggedSourceBytes;
    // Never a piece of a UTF-8 sequence.
    while (end > 0 && (static_cast<unsigned char>(code[end]) & 0xC0) == 0x80) --end;
    size_t more = 0;
    for (size_t i = end; i < code.size(); ++i) more += code[i] == '\n';
    std::string shown = code.substr(0, end);
    if (!shown.empty() && shown.back() == '\n') shown.pop_back();
    return shown + "\n... (" + std::to_string(code.size() - end) + " more bytes, " + std::to_string(more) +
           " more lines)";
}

namespace {

// Code that runs every frame (the scripts' draw lists) and fails the same
// way each time is logged once, like a failing handler; of a long source
// only its first lines.
void LogStringFailure(lua_State* L, const std::string& code) {
    if (!LogErrors()) return;
    const std::string text = ErrorText(L, -1);
    if (!gRepeatedErrors.First("(string): " + text + "\n" + code)) return;
    std::wstring message = UTF8StringToWide(text);
    LogMessage(0, L"Failed to run string in Lua: %s", message.c_str());
    std::wstring content = UTF8StringToWide(ShortenedSource(code));
    LogMessage(0, L"String content: %s", content.c_str());
}

// Pushes debugfunc and answers its index, or pushes nothing and answers 0
// when it is not defined (its definition failed), so that lua_pcall runs
// without a handler rather than with a nil one.
int PushHandler(lua_State* L) {
    if (lua_getglobal(L, "debugfunc") != LUA_TFUNCTION) {
        lua_pop(L, 1);
        return 0;
    }
    return lua_gettop(L);
}

// Takes the handler out without disturbing the values above it.
void RemoveHandler(lua_State* L, int handler) {
    if (handler == 0) return;
    lua_rotate(L, handler, -1);
    lua_pop(L, 1);
}

class TProfilerZone {
public:
    explicit TProfilerZone(const char* name) { LuaDebug::ProfilerBeginZone(2, name, -1); }
    ~TProfilerZone() { LuaDebug::ProfilerEndZone(2, -1); }
    TProfilerZone(const TProfilerZone&) = delete;
    TProfilerZone& operator=(const TProfilerZone&) = delete;
};

// ---------------------------------------------------------------- interrupts

using TSteadyClock = std::chrono::steady_clock;
std::function<bool()> gInterruptCheck;
bool gInterrupted = false;
TSteadyClock::time_point gLastPoll;
double gLongRunSeconds = 5.0;
int gRunDepth = 0;
TSteadyClock::time_point gRunStarted;
bool gLongRunLogged = false;
std::string gRunWhat;

[[noreturn]] void RaiseInterrupt(lua_State* L);

// The developer tools' hook for call, return and line events; it shares the
// state's one hook slot with the interrupt check's count events.
lua_Hook gDebugHook = nullptr;
int gDebugMask = 0;

void InterruptHook(lua_State* L, lua_Debug* ar);

// A script's own hook (debug.sethook), per thread: the standard library's
// hook function and the events and count the script asked for. The thread
// keeps the engine's hook, which hands the script's events on, so that a
// script cannot take the interrupt check away by setting or clearing hooks.
struct TScriptHook {
    lua_Hook hook = nullptr;
    int mask = 0;
    int count = 0;
    int counted = 0;
};
std::unordered_map<lua_State*, TScriptHook> gScriptHooks;

int EventMask(int event) {
    switch (event) {
    case LUA_HOOKCALL:
    case LUA_HOOKTAILCALL: return LUA_MASKCALL;
    case LUA_HOOKRET: return LUA_MASKRET;
    case LUA_HOOKLINE: return LUA_MASKLINE;
    default: return LUA_MASKCOUNT;
    }
}

void HostHook(lua_State* L, lua_Debug* ar) {
    const int event = EventMask(ar->event);
    if (event == LUA_MASKCOUNT)
        InterruptHook(L, ar);
    else if (gDebugHook && (gDebugMask & event) != 0)
        gDebugHook(L, ar);
    const auto script = gScriptHooks.find(L);
    if (script == gScriptHooks.end() || (script->second.mask & event) == 0) return;
    if (event == LUA_MASKCOUNT) {
        // The count events come at the smaller of the two counts.
        script->second.counted += lua_gethookcount(L);
        if (script->second.counted < script->second.count) return;
        script->second.counted = 0;
    }
    script->second.hook(L, ar);
}

// Sets a thread's hook for what is wanted now: count events every count
// instructions while there is an interrupt check (or the interrupt is being
// raised), the debug hook's events and the script's own. Nothing wanted: no
// hook, as a plain interpreter's; only the script's: its hook as it set it.
void ApplyHook(lua_State* L, int count) {
    const int engine = (gDebugHook ? gDebugMask : 0) | (gInterruptCheck || gInterrupted ? LUA_MASKCOUNT : 0);
    const auto script = gScriptHooks.find(L);
    const TScriptHook* own = script == gScriptHooks.end() ? nullptr : &script->second;
    if (engine == 0 && own) {
        lua_sethook(L, own->hook, own->mask, own->count);
        return;
    }
    int mask = engine;
    if (own) {
        mask |= own->mask;
        if ((own->mask & LUA_MASKCOUNT) != 0 && own->count > 0)
            count = (engine & LUA_MASKCOUNT) != 0 ? std::min(count, own->count) : own->count;
    }
    if (mask == 0)
        lua_sethook(L, nullptr, 0, 0);
    else
        lua_sethook(L, HostHook, mask, count);
}

int CurrentHookCount() { return gInterrupted ? 1 : TLuaHost::kInterruptInstructions; }

// The thread a debug library function is about, as the library reads it.
lua_State* HookThread(lua_State* L, int& arg) {
    if (lua_isthread(L, 1)) {
        arg = 1;
        return lua_tothread(L, 1);
    }
    arg = 0;
    return L;
}

// The debug library's own hook function, which calls the Lua function a
// script set (found at the wrapping); the library keeps those functions by
// thread in this registry table.
lua_Hook gLibraryHook = nullptr;
const char* const kHookTable = "_HOOKKEY";

// debug.sethook as the library does it (the same arguments and errors, the
// same registry table, no extra call frame for a hook to see), except that
// the hook goes into the engine's own rather than replacing it.
int LuaSetHook(lua_State* L) {
    int arg = 0;
    lua_State* thread = HookThread(L, arg);
    int mask = 0, count = 0;
    if (lua_isnoneornil(L, arg + 1)) {
        lua_settop(L, arg + 1);
    } else {
        const char* events = luaL_checkstring(L, arg + 2);
        luaL_checktype(L, arg + 1, LUA_TFUNCTION);
        count = static_cast<int>(luaL_optinteger(L, arg + 3, 0));
        if (std::strchr(events, 'c')) mask |= LUA_MASKCALL;
        if (std::strchr(events, 'r')) mask |= LUA_MASKRET;
        if (std::strchr(events, 'l')) mask |= LUA_MASKLINE;
        if (count > 0) mask |= LUA_MASKCOUNT;
    }
    if (!luaL_getsubtable(L, LUA_REGISTRYINDEX, kHookTable)) {
        lua_pushliteral(L, "k");
        lua_setfield(L, -2, "__mode");
        lua_pushvalue(L, -1);
        lua_setmetatable(L, -2);
    }
    if (thread != L && !lua_checkstack(thread, 1)) return luaL_error(L, "stack overflow");
    lua_pushthread(thread);
    lua_xmove(thread, L, 1);
    lua_pushvalue(L, arg + 1);
    lua_rawset(L, -3);
    if (mask == 0 || !gLibraryHook)
        gScriptHooks.erase(thread);
    else
        gScriptHooks[thread] = TScriptHook{gLibraryHook, mask, count, 0};
    ApplyHook(thread, CurrentHookCount());
    return 0;
}

// The events of a hook mask as debug.sethook takes them ("crl").
void PushHookEvents(lua_State* L, int mask) {
    std::string events;
    if (mask & LUA_MASKCALL) events += 'c';
    if (mask & LUA_MASKRET) events += 'r';
    if (mask & LUA_MASKLINE) events += 'l';
    lua_pushstring(L, events.c_str());
}

// debug.gethook answers what the script set, never the engine's hook.
int LuaGetHook(lua_State* L) {
    int arg = 0;
    lua_State* thread = HookThread(L, arg);
    const auto script = gScriptHooks.find(thread);
    if (script == gScriptHooks.end()) {
        if (lua_gethook(thread) == HostHook) {
            luaL_pushfail(L);
            return 1;
        }
        if (lua_gethook(thread) == nullptr) {
            luaL_pushfail(L);
            return 1;
        }
        lua_pushliteral(L, "external hook");
        PushHookEvents(L, lua_gethookmask(thread));
        lua_pushinteger(L, lua_gethookcount(thread));
        return 3;
    }
    lua_getfield(L, LUA_REGISTRYINDEX, kHookTable);
    if (lua_istable(L, -1)) {
        lua_pushthread(thread);
        lua_xmove(thread, L, 1);
        lua_rawget(L, -2);
    } else {
        lua_pushnil(L);
    }
    lua_remove(L, -2);
    PushHookEvents(L, script->second.mask);
    lua_pushinteger(L, script->second.count);
    return 3;
}

void WrapDebugHooks(lua_State* L) {
    if (lua_getglobal(L, "debug") == LUA_TTABLE) {
        // The library's hook function, learnt by letting it set one.
        if (!gLibraryHook) {
            if (lua_getfield(L, -1, "sethook") == LUA_TFUNCTION) {
                lua_pushvalue(L, -1);
                luaL_loadstring(L, "return");
                lua_pushliteral(L, "l");
                if (lua_pcall(L, 2, 0, 0) == LUA_OK)
                    gLibraryHook = lua_gethook(L);
                else
                    lua_pop(L, 1);
                if (lua_pcall(L, 0, 0, 0) != LUA_OK) lua_pop(L, 1);
            } else {
                lua_pop(L, 1);
            }
        }
        lua_pushcfunction(L, LuaSetHook);
        lua_setfield(L, -2, "sethook");
        lua_pushcfunction(L, LuaGetHook);
        lua_setfield(L, -2, "gethook");
    }
    lua_pop(L, 1);
    ApplyHook(L, CurrentHookCount());
}

void InterruptHook(lua_State* L, lua_Debug* ar) {
    if (ar->event != LUA_HOOKCOUNT) return;
    const TSteadyClock::time_point now = TSteadyClock::now();
    if (!gInterrupted && now - gLastPoll >= std::chrono::milliseconds(TLuaHost::kInterruptPollMs)) {
        gLastPoll = now;
        if (gInterruptCheck && TLuaHost::IsMainThread() && gInterruptCheck()) gInterrupted = true;
        const bool place = gRunDepth > 0 && TLuaHost::IsMainThread() && lua_getinfo(L, "Sl", ar) != 0;
        if (place) SetRunningScript(gRunWhat + ", " + ar->short_src + " line " + std::to_string(ar->currentline));
        if (gRunDepth > 0 && !gLongRunLogged && gLongRunSeconds > 0 &&
            std::chrono::duration<double>(now - gRunStarted).count() > gLongRunSeconds) {
            gLongRunLogged = true;
            if (LogErrors() && place)
                LogMessage(0, L"A Lua script has been running for more than %d ms: %s line %d",
                           static_cast<int32_t>(gLongRunSeconds * 1000.0), UTF8ToWide(ar->short_src).c_str(),
                           ar->currentline);
        }
    }
    if (gInterrupted) RaiseInterrupt(L);
}

[[noreturn]] void RaiseInterrupt(lua_State* L) {
    // From now on every instruction asks: a loop that catches the error
    // with pcall meets it again at its own next instruction.
    ApplyHook(L, 1);
    if (gState && gState != L) ApplyHook(gState, 1);
    luaL_error(L, "the game is ending");
    std::abort();  // luaL_error does not return
}

std::function<bool(int32_t)> gExitHandler;

// os.exit: with an exit handler the program ends in its normal order (the
// frame ends, settings are written, the renderer and fonts go in turn);
// ending the process from inside a script would run the program's teardown
// under the running frame.
int LuaExit(lua_State* L) {
    int32_t code = EXIT_SUCCESS;
    if (lua_isboolean(L, 1))
        code = lua_toboolean(L, 1) ? EXIT_SUCCESS : EXIT_FAILURE;
    else
        code = static_cast<int32_t>(luaL_optinteger(L, 1, EXIT_SUCCESS));
    if (gExitHandler && TLuaHost::IsMainThread() && gExitHandler(code)) {
        gInterrupted = true;
        RaiseInterrupt(L);
    }
    // No program to end in order: the standard library's own exit.
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

void ReplaceOsExit(lua_State* L) {
    if (lua_getglobal(L, "os") == LUA_TTABLE) {
        lua_getfield(L, -1, "exit");
        lua_pushcclosure(L, LuaExit, 1);
        lua_setfield(L, -2, "exit");
    }
    lua_pop(L, 1);
}

// Only with a check there is anything to ask; without one the state has no
// hook, as a plain interpreter's.
void InstallInterruptHook() {
    if (gState && (gInterruptCheck || gDebugHook)) ApplyHook(gState, TLuaHost::kInterruptInstructions);
}

int LuaPanic(lua_State* L) {
    std::wstring message = UTF8StringToWide(ErrorText(L, -1));
    LogMessage(0, L"Unprotected error in Lua: %s", message.c_str());
    return 0;
}

void OpenStandardLibraries(lua_State* L) {
    // luaL_openlibs' set, with the engine's UTF-8 module as "utf8".
    const luaL_Reg libraries[] = {
        {LUA_GNAME, luaopen_base},        {LUA_LOADLIBNAME, luaopen_package}, {LUA_COLIBNAME, luaopen_coroutine},
        {LUA_TABLIBNAME, luaopen_table},  {LUA_IOLIBNAME, luaopen_io},        {LUA_OSLIBNAME, luaopen_os},
        {LUA_STRLIBNAME, luaopen_string}, {LUA_MATHLIBNAME, luaopen_math},    {LUA_UTF8LIBNAME, OpenUtf8Library},
        {LUA_DBLIBNAME, luaopen_debug},
    };
    for (const luaL_Reg& library : libraries) {
        luaL_requiref(L, library.name, library.func, 1);
        lua_pop(L, 1);
    }
}

void SetFieldNameGlobals(lua_State* L) {
    for (int32_t id = 101; id <= 951; ++id) {
        const char* name = GetXMLName(id);
        if (!name || !*name) continue;
        lua_pushnumber(L, static_cast<lua_Number>(id));
        lua_setglobal(L, (std::string("Q") + name).c_str());
    }
}

void SetTableIdGlobals(lua_State* L, const TQuillmoran& dataSet) {
    for (int32_t tableId = -1; tableId <= 43; ++tableId) {
        const std::string& name = dataSet.GetTableShortName(tableId, true);
        if (name.empty()) continue;
        lua_pushinteger(L, tableId);
        lua_setglobal(L, name.c_str());
    }
}

void SetFolderGlobal(lua_State* L, const char* global, const std::wstring& folder) {
    if (folder.empty()) return;
    lua_pushstring(L, ToUTF8(folder).c_str());
    lua_setglobal(L, global);
}

// Pushes a hook argument as its Lua form; false for a kind hooks cannot take.
bool PushHookArgument(lua_State* L, const TScriptValue& value) {
    switch (value.GetType()) {
    case kScriptBool: lua_pushboolean(L, value.GetBool()); return true;
    case kScriptInt: lua_pushinteger(L, value.GetInt()); return true;
    case kScriptFloat: lua_pushnumber(L, static_cast<lua_Number>(value.GetFloat())); return true;
    case kScriptPoint: PushPointTable(L, value.GetPoint()); return true;
    case kScriptRect: PushRectTable(L, value.GetRect()); return true;
    case kScriptString:
    case kScriptPath: lua_pushstring(L, ToUTF8(value.GetString()).c_str()); return true;
    case kScriptLink: PushQulObjectRef(L, value.GetLink()); return true;
    case kScriptIntList: PushIntListTable(L, value.GetIntList()); return true;
    case kScriptFloatList: PushFloatListTable(L, value.GetFloatList()); return true;
    case kScriptStringList: PushStringListTable(L, value.GetStringList()); return true;
    default: return false;
    }
}

struct THookResultContext {
    const std::vector<TScriptValue*>* results;
    const char* name;  // null for a referenced hook
    bool ok;
};

void LogResultRefused(const THookResultContext& context, int32_t kind, int slot) {
    if (!LogErrors()) return;
    const wchar_t* what = nullptr;
    switch (kind) {
    case kScriptBool: what = L"a boolean value"; break;
    case kScriptInt:
    case kScriptFloat: what = L"a number value"; break;
    case kScriptPoint: what = L"a table (with x,y values)"; break;
    case kScriptRect: what = L"a table (with x,y,width,height values)"; break;
    case kScriptString:
    case kScriptPath: what = L"a string value"; break;
    case kScriptLink: what = L"a quillmoran object"; break;
    default: return;
    }
    std::wstring function = context.name ? L"Function '" + UTF8ToWide(context.name) + L"'" : L"Function";
    if (context.results->size() > 1)
        LogMessage(0, L"%s must return %s as %d. return value", function.c_str(), what, slot);
    else
        LogMessage(0, L"%s must return %s", function.c_str(), what);
}

// Runs under lua_pcall: the context at index 1, the returned values after
// it. Reading a table may run a script's __index, which may raise.
int ReadHookResults(lua_State* L) {
    auto* context = static_cast<THookResultContext*>(lua_touserdata(L, 1));
    const std::vector<TScriptValue*>& results = *context->results;
    for (size_t k = 0; k < results.size(); ++k) {
        TScriptValue* slot = results[k];
        int index = static_cast<int>(k) + 2;
        int32_t kind = slot ? slot->GetType() : kScriptNone;
        bool accepted = true;
        switch (kind) {
        case kScriptBool:
            accepted = lua_isboolean(L, index);
            if (accepted) slot->SetBool(lua_toboolean(L, index) != 0);
            break;
        case kScriptInt:
            accepted = lua_isnumber(L, index);
            if (accepted) {
                lua_Integer v = lua_tointegerx(L, index, nullptr);
                slot->SetInt(static_cast<int32_t>(v));
            }
            break;
        case kScriptFloat:
            accepted = lua_isnumber(L, index);
            if (accepted) slot->SetFloat(lua_tonumberx(L, index, nullptr));
            break;
        case kScriptPoint: {
            TPoint point = slot->GetPoint();
            accepted = ReadPointTable(L, index, point);
            if (accepted) slot->SetPoint(point);
            break;
        }
        case kScriptRect: {
            TRect rect = slot->GetRect();
            accepted = ReadRectTable(L, index, rect);
            if (accepted) slot->SetRect(rect);
            break;
        }
        case kScriptString:
        case kScriptPath:
            accepted = lua_isstring(L, index);
            if (accepted) {
                lua_pushvalue(L, index);
                std::wstring text = UTF8ToWide(lua_tostring(L, -1));
                lua_pop(L, 1);
                if (kind == kScriptString)
                    slot->SetString(text);
                else
                    slot->SetPath(text);
            }
            break;
        case kScriptLink: {
            auto* block = static_cast<TQulObjectUserdata*>(luaL_testudata(L, index, kQulObjectTypeName));
            accepted = block != nullptr;
            if (accepted) slot->SetLinkObject(block->object);
            break;
        }
        default:
            // A slot kind that hooks cannot return: a failure without a message.
            context->ok = false;
            continue;
        }
        if (!accepted) {
            context->ok = false;
            LogResultRefused(*context, kind, static_cast<int>(k) + 1);
        }
    }
    return 0;
}

// Shared road of CallHookFunction and CallHookReference. The function is
// pushed by pushFunction; name is null for a referenced hook.
template <typename PushFunction>
bool CallHook(const char* name, PushFunction pushFunction, const std::vector<TScriptValue*>& arguments,
              const std::vector<TScriptValue*>& results) {
    lua_State* L = gState;
    if (!L) return false;
    const int base = lua_gettop(L);
    const int argumentCount = static_cast<int>(arguments.size());
    const int resultCount = static_cast<int>(results.size());
    TProfilerZone zone(name ? name : "");
    TLuaRunMark run("the hook", name ? name : "");
    if (!lua_checkstack(L, argumentCount + resultCount + 8)) {
        if (LogErrors())
            LogMessage(0, L"Failed to execute hook function '%s': too many arguments",
                       UTF8ToWide(name ? name : "").c_str());
        return false;
    }
    int handler = PushHandler(L);
    pushFunction(L);
    for (int i = 0; i < argumentCount; ++i) {
        if (!arguments[i] || !PushHookArgument(L, *arguments[i])) {
            if (LogErrors()) {
                std::wstring hook = name ? UTF8ToWide(name) : std::wstring(L"(reference)");
                LogMessage(0, L"Failed to execute hook function '%s': argument %d cannot be passed to Lua",
                           hook.c_str(), i + 1);
            }
            lua_settop(L, base);
            return false;
        }
    }
    if (lua_pcall(L, argumentCount, resultCount, handler) != LUA_OK) {
        TLuaHost::LogHookFailure(name);
        lua_settop(L, base);
        LuaDebug::ProfilerCloseSample();
        return false;
    }
    LuaDebug::ProfilerCloseSample();

    bool ok = true;
    if (resultCount > 0) {
        THookResultContext context{&results, name, true};
        int first = lua_gettop(L) - resultCount + 1;
        lua_pushcfunction(L, ReadHookResults);
        lua_pushlightuserdata(L, &context);
        for (int k = 0; k < resultCount; ++k) lua_pushvalue(L, first + k);
        if (lua_pcall(L, resultCount + 1, 0, 0) != LUA_OK) {
            if (LogErrors()) {
                std::wstring message = UTF8StringToWide(ErrorText(L, -1));
                std::wstring hook = name ? UTF8ToWide(name) : std::wstring(L"(reference)");
                LogMessage(0, L"Failed to execute hook function '%s': %s", hook.c_str(), message.c_str());
            }
            lua_pop(L, 1);
            context.ok = false;
        }
        ok = context.ok;
    }
    lua_settop(L, base);
    LuaDebug::SetCurrentHook("");
    return ok;
}

}  // namespace

bool TLuaHost::Create(TQuillmoran* dataSet, const std::wstring& userDataDir, const std::wstring& dataDir) {
    if (gState) Destroy();
    lua_State* L = luaL_newstate();
    if (!L) {
        LogMessage(0, L"TLuaHost::Create: the Lua state could not be created");
        return false;
    }
    // The standard allocator is realloc and free as well: the blocks made so
    // far move over to the counting one.
    gMemory = TLuaMemory{};
    gMemory.limit = size_t(gMemoryLimit.load(std::memory_order_relaxed));
    gMemory.used = size_t(lua_gc(L, LUA_GCCOUNT)) * 1024 + size_t(lua_gc(L, LUA_GCCOUNTB));
    lua_setallocf(L, LuaAllocate, &gMemory);
    lua_atpanic(L, LuaPanic);
    gWarnings = TLuaWarnings{};
    lua_setwarnf(L, LuaWarning, &gWarnings);
    gInterrupted = false;
    gState = L;
    InstallInterruptHook();
    gMainThread = std::this_thread::get_id();
    gKnownGlobalNames.clear();

    OpenStandardLibraries(L);
    ReplaceOsExit(L);
    WrapDebugHooks(L);
    lua_register(L, "print", LuaPrint);
    FillPackagePreload(L);

    gDataSet = dataSet;
    gReplacedObjectHooks = SetLuaObjectHooks(&gObjectHooks);
    gReplacedConditionRunner = SetScriptConditionRunner(&gConditionRunner);
    RegisterQulObjectType(L);
    RegisterSpriteType(L);
    RegisterTextScrollPaneType(L);
    RegisterParticlesType(L);
    SetParticleSystemMaker([](const std::string& settings) { return ParticleSystemFromText(gState, settings); });
    SetParticlesReferenceRelease([](int32_t reference) { ReleaseParticlesReference(gState, reference); });

    SetFieldNameGlobals(L);
    if (dataSet) SetTableIdGlobals(L, *dataSet);
    RegisterEnumGlobals(L);
    if (dataSet) {
        PushQulObjectRef(L, dataSet->GetNullObject());
        lua_setglobal(L, "emptyObject");
        PushQulObjectRef(L, dataSet->GetGameObject());
        lua_setglobal(L, "game");
    }
    PushPointTable(L, TPoint(-10000, -10000));
    lua_setglobal(L, "DIVIDING_POINT");
    SetFolderGlobal(L, "localAppDir", userDataDir);
    SetFolderGlobal(L, "localResourcesDir", dataDir);

    lua_register(L, "debugerror", LuaDebugError);
    if (luaL_loadstring(L, kDebugFuncText) == LUA_OK) lua_pcall(L, 0, 0, 0);
    lua_settop(L, 0);

    CollectGlobalNames();
    return true;
}

void TLuaHost::Destroy() {
    if (!gState) return;
    // The finalizers run here, where no hook reaches them.
    SetRunningScript("the finalizers (__gc) as the Lua state closes");
    lua_close(gState);
    SetRunningScript(std::string());
    gState = nullptr;
    gScriptHooks.clear();
    SetParticleSystemMaker(nullptr);
    SetParticlesReferenceRelease(nullptr);
    gRepeatedErrors.LogAndClear();
    CommandLogRepeats().LogAndClear();
    gDataSet = nullptr;
    ILuaObjectHooks* replaced = gReplacedObjectHooks;
    gReplacedObjectHooks = nullptr;
    SetLuaObjectHooks(replaced);
    IScriptConditionRunner* replacedRunner = gReplacedConditionRunner;
    gReplacedConditionRunner = nullptr;
    SetScriptConditionRunner(replacedRunner);
}

lua_State* TLuaHost::GetState() { return gState; }

void TLuaHost::SetMemoryLimit(int64_t bytes) {
    gMemoryLimit.store(bytes > 0 ? bytes : kDefaultMemoryLimit, std::memory_order_relaxed);
}

int64_t TLuaHost::GetMemoryLimit() { return gMemoryLimit.load(std::memory_order_relaxed); }

TQuillmoran* TLuaHost::GetDataSet() { return gDataSet; }

bool TLuaHost::IsMainThread() { return std::this_thread::get_id() == gMainThread; }

bool TLuaHost::RunFile(const std::wstring& path) {
    lua_State* L = gState;
    if (!L) return false;
    const int base = lua_gettop(L);
    TLuaRunMark run("the file", WideToUTF8(path));
    int handler = PushHandler(L);
    int status = luaL_loadfilex(L, MakeOSPath(path).c_str(), nullptr);
    if (status == LUA_OK) status = lua_pcall(L, 0, 0, handler);
    if (status != LUA_OK && LogErrors()) {
        std::wstring message = UTF8StringToWide(ErrorText(L, -1));
        LogMessage(0, L"Failed to load and run file '%s' in Lua: %s", path.c_str(), message.c_str());
    }
    lua_settop(L, base);
    return status == LUA_OK;
}

bool TLuaHost::RunString(const std::string& code, const std::string& chunkName) {
    lua_State* L = gState;
    if (!L) return false;
    const int base = lua_gettop(L);
    TLuaRunMark run("the chunk", chunkName.empty() ? std::string("(string)") : chunkName);
    int status;
    if (chunkName.empty()) {
        status = luaL_loadstring(L, code.c_str());
        if (status == LUA_OK) status = lua_pcall(L, 0, LUA_MULTRET, 0);
        if (status != LUA_OK) LogStringFailure(L, code);
    } else {
        TProfilerZone zone(chunkName.c_str());
        int handler = PushHandler(L);
        status = luaL_loadbufferx(L, code.data(), code.size(), chunkName.c_str(), nullptr);
        if (status == LUA_OK) status = lua_pcall(L, 0, 0, handler);
        if (status != LUA_OK) LogStringFailure(L, code);
    }
    // Results nobody asked for would pile up on the stack call after call.
    lua_settop(L, base);
    LuaDebug::ProfilerCloseSample();
    return status == LUA_OK;
}

bool TLuaHost::RunStringWithResult(const std::string& code) {
    lua_State* L = gState;
    if (!L) return false;
    const int base = lua_gettop(L);
    int handler = PushHandler(L);
    TProfilerZone zone("");
    TLuaRunMark run("a chunk");
    int status = luaL_loadstring(L, code.c_str());
    if (status == LUA_OK) status = lua_pcall(L, 0, LUA_MULTRET, handler);
    LuaDebug::ProfilerCloseSample();
    if (status != LUA_OK) {
        LogStringFailure(L, code);
        lua_settop(L, base);
        return false;
    }
    RemoveHandler(L, handler);
    return true;
}

bool TLuaHost::RunChunk(const std::string& code, const std::string& chunkName) {
    lua_State* L = gState;
    if (!L) return false;
    const int base = lua_gettop(L);
    TProfilerZone zone(chunkName.c_str());
    TLuaRunMark run("the chunk", chunkName);
    int handler = PushHandler(L);
    int status = luaL_loadbufferx(L, code.data(), code.size(), chunkName.c_str(), nullptr);
    if (status == LUA_OK) status = lua_pcall(L, 0, 1, handler);
    LuaDebug::ProfilerCloseSample();
    if (status != LUA_OK) {
        LogStringFailure(L, code);
        lua_settop(L, base);
        return false;
    }
    RemoveHandler(L, handler);
    return true;
}

bool TLuaHost::RunReference(int32_t reference, int32_t argumentCount) {
    lua_State* L = gState;
    if (!L) return false;
    const int base = lua_gettop(L) - argumentCount;
    if (argumentCount < 0 || base < 0) return false;
    TProfilerZone zone("");
    TLuaRunMark run("a handler");
    int handler = PushHandler(L);
    int functionIndex = base + 1;
    if (handler != 0) {
        lua_rotate(L, base + 1, 1);
        handler = base + 1;
        functionIndex = base + 2;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, reference);
    lua_rotate(L, functionIndex, 1);
    int status = lua_pcall(L, argumentCount, LUA_MULTRET, handler);
    bool result = status == LUA_OK;
    if (!result && LogErrors()) {
        const std::string text = ErrorText(L, -1);
        if (gRepeatedErrors.First("(reference): " + text))
            LogMessage(0, L"Failed to run reference in Lua: %s", UTF8StringToWide(text).c_str());
    }
    LuaDebug::ProfilerCloseSample();
    if (result && lua_gettop(L) > functionIndex - 1) result = lua_toboolean(L, -1) != 0;
    lua_settop(L, base);
    return result;
}

bool TLuaHost::CallHookFunction(const char* name, const std::vector<TScriptValue*>& arguments,
                                const std::vector<TScriptValue*>& results) {
    const char* hook = name ? name : "";
    return CallHook(
        hook, [hook](lua_State* L) { lua_getglobal(L, hook); }, arguments, results);
}

bool TLuaHost::CallHookReference(int32_t reference, const std::vector<TScriptValue*>& arguments,
                                 const std::vector<TScriptValue*>& results) {
    return CallHook(
        nullptr, [reference](lua_State* L) { lua_rawgeti(L, LUA_REGISTRYINDEX, reference); }, arguments, results);
}

bool TLuaHost::CallHookWithObject(const char* name, const TQulObjRef& object) {
    TScriptValue argument;
    argument.SetLink(object);
    return CallHookFunction(name, {&argument}, {});
}

void TLuaHost::LogHookFailure(const char* name) {
    lua_State* L = gState;
    if (!L || !LogErrors()) return;
    const std::string text = ErrorText(L, -1);
    if (!gRepeatedErrors.First(std::string(name ? name : "(reference)") + ": " + text)) return;
    const std::wstring message = UTF8StringToWide(text);
    if (name)
        LogMessage(0, L"Failed to execute hook function '%s': %s", UTF8ToWide(name).c_str(), message.c_str());
    else
        LogMessage(0, L"Failed to execute ref hook function: %s", message.c_str());
}

bool TLuaHost::CallPushed(const char* name, int32_t argumentCount) {
    lua_State* L = gState;
    if (!L) return false;
    const int function = lua_gettop(L) - argumentCount;
    const int base = function - 1;
    TProfilerZone zone(name);
    TLuaRunMark run("the hook", name ? name : "");
    const int handler = PushHandler(L);
    if (handler) lua_insert(L, function);
    const bool ok = lua_pcall(L, argumentCount, 0, handler ? function : 0) == LUA_OK;
    if (!ok) LogHookFailure(name);
    lua_settop(L, base);
    LuaDebug::ProfilerCloseSample();
    return ok;
}

void TLuaHost::SetInterruptCheck(std::function<bool()> check) {
    gInterruptCheck = std::move(check);
    gInterrupted = false;
    if (gState && lua_gethook(gState) == HostHook) ApplyHook(gState, TLuaHost::kInterruptInstructions);
    InstallInterruptHook();
    gLastPoll = TSteadyClock::time_point();
}

void TLuaHost::SetDebugHook(lua_Hook hook, int mask) {
    gDebugHook = hook;
    gDebugMask = mask & (LUA_MASKCALL | LUA_MASKRET | LUA_MASKLINE);
    if (gState) ApplyHook(gState, TLuaHost::kInterruptInstructions);
}

void TLuaHost::SetExitHandler(std::function<bool(int32_t)> handler) { gExitHandler = std::move(handler); }

void TLuaHost::SetLongRunSeconds(double seconds) { gLongRunSeconds = seconds; }

double TLuaHost::GetLongRunSeconds() { return gLongRunSeconds; }

TLuaRunMark::TLuaRunMark(const char* kind, const std::string& name) {
    if (gRunDepth++ == 0) {
        gRunStarted = TSteadyClock::now();
        gLongRunLogged = false;
        gRunWhat = name.empty() ? std::string(kind) : std::string(kind) + " " + name;
        SetRunningScript(gRunWhat);
        // A script that took every hook away (debug.sethook()) gets ours back.
        if (gState && !lua_gethook(gState)) InstallInterruptHook();
    }
}

TLuaRunMark::~TLuaRunMark() {
    if (--gRunDepth == 0) {
        SetRunningScript(std::string());
        // A Lua error that unwound through a command skipped its end.
        SetThreadLogRepeats(nullptr);
    }
}

void CollectGlobalNames() {
    lua_State* L = gState;
    if (!L) return;
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        // Only string keys: converting a number key in place would confuse
        // lua_next.
        if (lua_type(L, -2) == LUA_TSTRING) gKnownGlobalNames.insert(UTF8ToWide(lua_tostring(L, -2)));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

bool IsKnownGlobalName(const std::wstring& name) { return gKnownGlobalNames.count(name) != 0; }

int LuaPrint(lua_State* L) {
    int n = lua_gettop(L);
    lua_getglobal(L, "tostring");
    std::string text;
    for (int i = 1; i <= n; ++i) {
        lua_pushvalue(L, -1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        size_t length = 0;
        const char* piece = lua_tolstring(L, -1, &length);
        if (!piece) return luaL_error(L, "'tostring' must return a string to 'print'");
        if (i > 1) text += '\t';
        text.append(piece, length);
        lua_pop(L, 1);
    }
    if (LogLevel.load(std::memory_order_relaxed) > 1) LogMessage(2, L"%s", UTF8StringToWide(text).c_str());
    return 0;
}

namespace {

// Past this depth a stack is deep (see LuaDebugError).
constexpr int kShallowStackLevels = 1000;

// Lua's traceback of the running code, from the caller of the message
// handler out.
std::string Traceback(lua_State* L) {
    luaL_traceback(L, L, nullptr, 1);
    const char* text = lua_tostring(L, -1);
    std::string traceback = text ? text : "";
    lua_pop(L, 1);
    return traceback;
}

// The innermost frames of a deep stack, each as "source:line".
std::string InnermostFrames(lua_State* L) {
    std::string frames = "stack traceback:";
    lua_Debug ar;
    for (int level = 1; level <= 22 && lua_getstack(L, level, &ar); ++level) {
        if (!lua_getinfo(L, "Sl", &ar)) break;
        frames += "\n\t";
        frames += ar.short_src;
        frames += ':';
        frames += std::to_string(ar.currentline);
    }
    return frames + "\n\t...";
}

}  // namespace

int LuaDebugError(lua_State* L) {
    std::string message;
    if (lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER)
        message = ErrorText(L, 1);
    else if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING)
        message = lua_tostring(L, -1);
    else
        message = ErrorText(L, 1);
    LuaDebug::BreakOnError(L, message.c_str());
    if (LogLevel.load(std::memory_order_relaxed) > 1) {
        // The same message from the same call chain is one fault. Lua finds
        // a level by walking the stack from the top, so the traceback of a
        // runaway recursion takes a second: a deep chain is told apart by
        // its innermost frames, and traced whole only when it is logged.
        lua_Debug ar;
        const bool deep = lua_getstack(L, kShallowStackLevels, &ar) != 0;
        std::string traceback = deep ? InnermostFrames(L) : Traceback(L);
        if (gRepeatedErrors.First(message + "\n" + traceback)) {
            if (deep) traceback = Traceback(L);
            LogMessage(2, L"%s", UTF8StringToWide(message).c_str());
            LogMessage(2, L"%s", UTF8ToWide(traceback.c_str()).c_str());
        }
    }
    return 0;
}

namespace {

// The regular expression library frees a compiled expression in its
// finalizer and its methods go on using the freed memory: a script calling
// the finalizer itself (getmetatable(r).__gc(r)) and then the expression
// crashed the player. Only the collector frees it now; it runs finalizers with
// its steps stopped, which lua_gc answers with -1, and a script's own call
// does nothing.
int CollectedRegexOnly(lua_State* L) {
    if (lua_gc(L, LUA_GCISRUNNING) != -1) return 0;
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 0);
    return 0;
}

void GuardRegexFinalizer(lua_State* L, int module) {
    static_assert(LUA_VERSION_RELEASE_NUM >= 50404, "finalizers run with the collector's steps stopped from 5.4.4 on");
    const int top = lua_gettop(L);
    if (lua_getfield(L, module, "new") == LUA_TFUNCTION) {
        lua_pushliteral(L, ".");
        if (lua_pcall(L, 1, 1, 0) == LUA_OK && lua_getmetatable(L, -1) &&
            lua_getfield(L, -1, "__gc") == LUA_TFUNCTION) {
            lua_pushcclosure(L, CollectedRegexOnly, 1);
            lua_setfield(L, -2, "__gc");
        }
    }
    lua_settop(L, top);
}

}  // namespace

void RegisterLuaLibraries(lua_State* L) {
    RegisterLuaCurl(L);
    RegisterLuaDownloads(L);
    luaL_requiref(L, "lfs", luaopen_lfs, 1);
    lua_pop(L, 1);
    luaL_requiref(L, "rex_pcre2", luaopen_rex_pcre2, 1);
    GuardRegexFinalizer(L, lua_gettop(L));
    // Scripts written for the PCRE binding find the same module under its name.
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    lua_pushvalue(L, -2);
    lua_setfield(L, -2, "rex_pcre");
    lua_pop(L, 1);
    lua_setglobal(L, "rex_pcre");
}
