#pragma once
// The one Lua 5.4 state of the program and the data set it serves, with the
// functions that prepare it and run code in it. TLuaHost has no instances:
// it is the global state pointer, the data-set pointer and free functions
// over them. Everything runs on the main thread.
//
// Every engine call into Lua is protected: the global message handler
// `debugfunc` reports the error (to the developer tools' hooks and the log
// at info level, with a traceback) and the calling function logs its own
// error line and answers false. A hook or reference failing the same way
// again (a handler called every frame) is counted, not logged again. No Lua error unwinds into engine code, and
// every Run*/Call* function leaves the stack as it found it except where it
// says that it hands results to its caller.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <lua.hpp>

class TQuillmoran;
class TQulObjRef;
class TScriptValue;

class TLuaHost {
public:
    // Creates and prepares the state: the standard libraries (with the
    // engine's UTF-8 module as "utf8"), print, package.preload, the object
    // and sprite types, the field-name, table-id and enumeration globals,
    // emptyObject, game, DIVIDING_POINT, localAppDir, localResourcesDir,
    // debugerror and debugfunc; then collects the global names. An existing
    // state is closed first. False (logged) when no state can be made.
    static bool Create(TQuillmoran* dataSet, const std::wstring& userDataDir, const std::wstring& dataDir);
    // Logs how often each error logged once was repeated.
    static void Destroy();
    // The cap on the memory a state created from now on may take; an
    // allocation beyond it fails as a Lua memory error, logged once per
    // state. Values below 1 restore the default (1 GiB).
    static constexpr int64_t kDefaultMemoryLimit = int64_t(1) << 30;
    static void SetMemoryLimit(int64_t bytes);
    static int64_t GetMemoryLimit();
    static lua_State* GetState();
    static TQuillmoran* GetDataSet();
    // True on the thread that created the state.
    static bool IsMainThread();

    // Loads and runs a file (an engine path). False on a load or run error.
    static bool RunFile(const std::wstring& path);
    // Runs a chunk and drops its results. A named chunk runs under the
    // message handler and a profiler zone; an unnamed one is loaded as a
    // plain string and run without either. False on a load or run error.
    static bool RunString(const std::string& code, const std::string& chunkName = std::string());
    // On true all results of the chunk are on the stack, the first deepest.
    static bool RunStringWithResult(const std::string& code);
    // Runs a chunk for one value: true with exactly one value added on top
    // of the stack (nil when the chunk returned nothing); false with the
    // stack as it was when loading or running failed.
    static bool RunChunk(const std::string& code, const std::string& chunkName);
    // Calls the function held by a registry reference with the argumentCount
    // values the caller pushed (they are consumed). Answers the truth of the
    // last result, true when there is none, and false when the call failed;
    // every result is dropped.
    static bool RunReference(int32_t reference, int32_t argumentCount);
    // Calls a global function with typed arguments. Each result slot's kind
    // is set by the caller (TScriptValue::SetType) beforehand; a returned
    // value of another kind is refused with a logged message, the slot keeps
    // what the caller put there and the answer is false.
    static bool CallHookFunction(const char* name, const std::vector<TScriptValue*>& arguments,
                                 const std::vector<TScriptValue*>& results);
    // The same for a function held by a registry reference.
    static bool CallHookReference(int32_t reference, const std::vector<TScriptValue*>& arguments,
                                  const std::vector<TScriptValue*>& results);
    // A hook with the one object argument and no results.
    static bool CallHookWithObject(const char* name, const TQulObjRef& object);
    // Calls the function the caller pushed, under the argumentCount values
    // pushed after it (all are consumed), under the message handler and
    // without results. A failure is logged as a hook's, once per error text
    // like the hooks above; false then.
    static bool CallPushed(const char* name, int32_t argumentCount);
    // Logs the error value on top of the stack as the failure of the hook
    // function name (none: a referenced one), once per hook and error text;
    // repeats are counted and logged when the state goes.
    static void LogHookFailure(const char* name);

    // Stores the Lua globals as objects of the data set's ScriptVariables
    // table (lua/ScriptVariables.h). The stack is left as it was.
    static void SaveLuaState(TQuillmoran* dataSet);

    // A script that never returns must not hold the program: every
    // kInterruptInstructions instructions the running script asks, at most
    // every kInterruptPollMs, whether the program should end (the check
    // answers true); from then on each such hook raises the Lua error
    // "the game is ending" until the script has ended, so the engine gets
    // control back and ends normally. The check runs on the main thread only.
    // The count hook is set only while there is a check (a state without one
    // has no hook, as a plain interpreter's); a script that removed every
    // hook gets it back at the engine's next call into Lua.
    static constexpr int kInterruptInstructions = 10000;
    static constexpr int kInterruptPollMs = 20;
    static void SetInterruptCheck(std::function<bool()> check);
    // The developer tools' hook for call, return and line events (mask of
    // LUA_MASKCALL, LUA_MASKRET, LUA_MASKLINE); null removes it. It shares
    // the state's hook with the interrupt check, so setting one keeps the
    // other, and it survives a script's debug.sethook() as the check does.
    static void SetDebugHook(lua_Hook hook, int mask);
    // os.exit(code) hands the code (true 0, false 1, none 0) to the handler;
    // when it answers true the program ends itself in its own order and the
    // scripts stop as on a quit request. Without a handler, or when it
    // answers false, os.exit ends the process as the standard library does.
    static void SetExitHandler(std::function<bool(int32_t)> handler);
    // A call into Lua from the engine that has been running longer than this
    // is logged once, with its script and line (default 5 s; 0 or less never).
    static void SetLongRunSeconds(double seconds);
    static double GetLongRunSeconds();
};

// Marks one call of the engine into Lua, for the long-run warning: the
// outermost mark starts the clock and names what runs (kind and name, as
// "the hook" "onClick") as the running script (base/QuitRequest.h), which
// the running script's place is added to as the interrupt check sees it.
// Every entry of the host holds one.
class TLuaRunMark {
public:
    explicit TLuaRunMark(const char* kind, const std::string& name = std::string());
    ~TLuaRunMark();
    TLuaRunMark(const TLuaRunMark&) = delete;
    TLuaRunMark& operator=(const TLuaRunMark&) = delete;
};

// The names of the globals that exist once the host and the commands are set
// up; a savegame's dump of the Lua state leaves them out. CollectGlobalNames
// adds every current global name; nothing is ever removed.
void CollectGlobalNames();
bool IsKnownGlobalName(const std::wstring& name);

// A script's source as an error line shows it: its first kLoggedSourceLines
// lines (at most kLoggedSourceBytes bytes), and how much was left out.
constexpr int kLoggedSourceLines = 5;
constexpr size_t kLoggedSourceBytes = 400;
std::string ShortenedSource(const std::string& code);

// Sets the enumeration globals (floats) on the host's state.
void RegisterEnumGlobals(lua_State* L);

// The Lua global print: the tostring of every argument, tab-joined, logged at
// info level.
int LuaPrint(lua_State* L);
// The Lua global debugerror, called by debugfunc with the error value:
// reports it to the developer tools, then logs the message and a traceback
// at info level.
int LuaDebugError(lua_State* L);

// Opens the script libraries outside the standard set: the engine's curl
// binding as "curl" (lua/LuaCurl.h), LuaFileSystem as "lfs", and lrexlib's
// PCRE2 binding as "rex_pcre2" and also under the PCRE
// binding's name "rex_pcre". Each is a global and in package.loaded.
void RegisterLuaLibraries(lua_State* L);
