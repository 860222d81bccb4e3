/*
 * Carries the player's events into Lua and brings the answers back. Most handler calls wrap their
 * arguments in TScriptValue objects and go through TLuaHost's call functions; the key handler and
 * the evaluation of action code work on the Lua stack directly. Definition scripts run from the
 * game's link list, with a shared list of keys that keeps early ones from running twice.
 * InstallLuaScripting ties this to the player's life by wrapping its hooks: the state has to exist
 * before scripts run, and the game control lets go of the script host before the state is
 * destroyed.
 */
#include "lua/LuaGameHost.h"
#include "lua/Downloads.h"
#include <lua.hpp>

#include <algorithm>
#include <vector>

#include "base/Log.h"
#include "base/StandardPaths.h"
#include "base/Utf8.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/Quillmoran.h"
#include "data/model/QulObjRef.h"
#include "game/control/GameControl.h"
#include "game/control/Player.h"
#include "game/control/ProjectGameLoader.h"
#include "lua/LuaDebugHooks.h"
#include "lua/LuaGraphicsTable.h"
#include "lua/LuaHost.h"
#include "lua/LuaObject.h"
#include "lua/LuaPlugins.h"
#include "lua/ScriptValue.h"
#include "lua/ScriptVariables.h"

namespace {

// The shared path for handlers whose return values are not wanted: the result list is empty. The
// arguments are pointers to the caller's locals, which must live until the call returns.
bool CallWithValues(const std::string& function, const std::vector<TScriptValue*>& arguments) {
    return TLuaHost::CallHookFunction(function.c_str(), arguments, {});
}

TScriptValue StringValue(const std::string& text) {
    TScriptValue value;
    value.SetString(UTF8StringToWide(text));
    return value;
}

std::string ScriptText(const TQulObjRef& script) {
    std::string text = script.GetRawString(NameId::ScriptScript).CStr();
    const std::string lineBreak = "<br/>";
    // Each five-character mark shrinks to one character, and the search goes on just behind it: in
    // "a<br/>b" the mark is found at 1 and the next search starts at 2, on the "b". Real line
    // breaks matter to Lua, since a "--" comment runs to the end of its line and would otherwise
    // swallow the code behind it.
    for (size_t at = text.find(lineBreak); at != std::string::npos; at = text.find(lineBreak, at + 1))
        text.replace(at, lineBreak.size(), "\n");
    return text;
}

// The globals that name the data set's own objects: a project load may
// have made them anew since the state was created.
void RefreshObjectGlobals(TQuillmoran& game) {
    // The state is not tested here; setUpGame does so before it calls.
    lua_State* L = TLuaHost::GetState();
    PushQulObjectRef(L, game.GetNullObject());
    lua_setglobal(L, "emptyObject");
    PushQulObjectRef(L, game.GetGameObject());
    lua_setglobal(L, "game");
}

// Until the script commands register the real registerEventHandler, the
// game's scripts can still hang a function on the game tick: this stand-in
// takes "mainLoop" handlers only and is set only when the global is missing.
int RegisterMainLoopOnly(lua_State* L) {
    const char* event = luaL_checkstring(L, 1);
    // The handler is given by its global name, as text, not as a function value.
    const char* function = luaL_checkstring(L, 2);
    if (std::string(event) != "mainLoop")
        return luaL_error(L, "registerEventHandler: only \"mainLoop\" handlers can be registered in this build");
    // Without a game control the registration is dropped and the script gets no error.
    if (TGameControl* control = GetGameControl()) control->RegisterMainLoopHandler(function);
    return 0;
}

void SetMainLoopRegistration(lua_State* L) {
    // lua_getglobal pushes a value even when the global is missing (nil), so the pop below is
    // needed in both cases.
    if (lua_getglobal(L, "registerEventHandler") == LUA_TNIL)
        lua_register(L, "registerEventHandler", RegisterMainLoopOnly);
    lua_pop(L, 1);
}

}  // namespace

void TLuaGameScriptHost::SetCurrentHook(const char* name) { LuaDebug::SetCurrentHook(name); }

bool TLuaGameScriptHost::CallMainLoopHandler(const std::string& function) { return CallWithValues(function, {}); }

bool TLuaGameScriptHost::CallMouseEventHandler(const std::string& function, int32_t mouseEvent, TPoint position) {
    TScriptValue event;
    event.SetInt(mouseEvent);
    TScriptValue where;
    where.SetPoint(position);
    return CallWithValues(function, {&event, &where});
}

// The return value and handled answer different questions: the first says whether the handler ran
// without error, the second whether it claimed the key.
bool TLuaGameScriptHost::CallKeyEventHandler(const std::string& function, int32_t eventType,
                                             const std::wstring& character, int32_t keyCode, int32_t modifiers,
                                             bool& handled) {
    // Set before the early returns, so a failed call reads as a key not handled.
    handled = false;
    lua_State* L = TLuaHost::GetState();
    if (!L) return false;
    // The handler's one result decides; a handler that returns nothing
    // leaves the key to the engine.
    const int base = lua_gettop(L);
    TLuaRunMark run("the key handler", function);
    // Zero tells lua_pcall to use no message handler. When debugfunc is a function, it stays on
    // the stack below the handler and its arguments, and its absolute index is passed.
    int messageHandler = 0;
    if (lua_getglobal(L, "debugfunc") == LUA_TFUNCTION)
        messageHandler = lua_gettop(L);
    else
        lua_pop(L, 1);
    // A name with no global behind it pushes nil; the call then fails and takes the same path as
    // an error inside the handler.
    lua_getglobal(L, function.c_str());
    lua_pushinteger(L, eventType);
    lua_pushstring(L, ToUTF8(character).c_str());
    lua_pushinteger(L, keyCode);
    lua_pushinteger(L, modifiers);
    if (lua_pcall(L, 4, 1, messageHandler) != LUA_OK) {
        // Held keys repeat: a failing handler is logged once, then counted.
        TLuaHost::LogHookFailure(function.c_str());
        // Removes the error value and, if it was pushed, debugfunc, so repeated failures do not
        // grow the stack.
        lua_settop(L, base);
        return false;
    }
    // Lua's own truth rule applies: only nil and false leave the key to the engine, while 0 or an
    // empty string counts as handled.
    handled = lua_toboolean(L, -1) != 0;
    lua_settop(L, base);
    return true;
}

bool TLuaGameScriptHost::CallEngineEventHandler(const std::string& function, const std::string& event,
                                                const std::string& arguments) {
    TScriptValue name = StringValue(event);
    TScriptValue text = StringValue(arguments);
    return CallWithValues(function, {&name, &text});
}

bool TLuaGameScriptHost::CallActionAreaHandler(const std::string& function, bool entered, const TQulObjRef& actionArea,
                                               const TQulObjRef& character) {
    TScriptValue kind = StringValue(entered ? "ENTER" : "LEAVE");
    TScriptValue area;
    area.SetLink(actionArea);
    TScriptValue who;
    who.SetLink(character);
    return CallWithValues(function, {&kind, &area, &who});
}

bool TLuaGameScriptHost::CallObjectHandler(const std::string& function, const TQulObjRef& object) {
    TScriptValue argument;
    argument.SetLink(object);
    return CallWithValues(function, {&argument});
}

bool TLuaGameScriptHost::CallCharacterAnimationIndexHook(const std::string& function, const TQulObjRef& character,
                                                         int32_t kind, int32_t direction, int32_t& index) {
    TScriptValue who, animationKind, newDirection, answer;
    who.SetLink(character);
    animationKind.SetInt(kind);
    newDirection.SetInt(direction);
    // The expected type is set on the answer before the call. The caller's index is written only
    // after a successful call, so on false it keeps its old value; the other hooks with an answer
    // work the same way.
    answer.SetType(kScriptInt);
    if (!TLuaHost::CallHookFunction(function.c_str(), {&who, &animationKind, &newDirection}, {&answer})) return false;
    index = answer.GetInt();
    return true;
}

// Empties the whole stack, whoever pushed the values. It must not run between a saved stack height
// and its restoring, as in EvaluateActionCode: setting the old height again would then fill the
// gap with nil.
void TLuaGameScriptHost::ClearStack() {
    if (lua_State* L = TLuaHost::GetState()) lua_settop(L, 0);
}

// A null value means a call without arguments. Otherwise the number is already on the stack when
// TLuaHost::RunReference is told to take one argument.
bool TLuaGameScriptHost::RunReference(int32_t reference, const double* value) {
    lua_State* L = TLuaHost::GetState();
    if (!L) return false;
    if (value) lua_pushnumber(L, *value);
    return TLuaHost::RunReference(reference, value ? 1 : 0);
}

// Lua may hand out a freed reference number again, so the caller must forget it after this. With
// no state there is nothing to free, as the registry went with it.
void TLuaGameScriptHost::ReleaseReference(int32_t reference) {
    if (lua_State* L = TLuaHost::GetState()) luaL_unref(L, LUA_REGISTRYINDEX, reference);
}

void TLuaGameScriptHost::RunDrawFunctions(int32_t position) { RunScriptDrawList(position); }

// Lua shows a chunk name that begins with "=" as it stands, without the sign, so messages name the
// source as (engine).
bool TLuaGameScriptHost::RunString(const std::string& code) { return TLuaHost::RunString(code, "=(engine)"); }

void TLuaGameScriptHost::SetGlobalNumber(const std::string& name, double value) {
    if (lua_State* L = TLuaHost::GetState()) {
        lua_pushnumber(L, value);
        lua_setglobal(L, name.c_str());
    }
}

void TLuaGameScriptHost::StoreScriptVariables() { SaveScriptVariables(); }

// The leading :: picks the free function; without it the method would call itself without end.
void TLuaGameScriptHost::RestoreScriptVariables() { ::RestoreScriptVariables(); }

namespace {

// The global currentAction names the running action's active object while
// its code runs.
void SetCurrentAction(const TQulObjRef& active) {
    lua_State* L = TLuaHost::GetState();
    // An empty reference sets the global to nil, so scripts can test currentAction directly. The
    // callers make sure that a state exists.
    if (active.IsEmpty()) {
        lua_pushnil(L);
    } else {
        PushQulObjectRef(L, active);
    }
    lua_setglobal(L, "currentAction");
}

}  // namespace

bool TLuaGameScriptHost::RunActionCode(const std::string& code, const std::string& chunkName,
                                       const TQulObjRef& activeObject) {
    if (!TLuaHost::GetState()) return false;
    SetCurrentAction(activeObject);
    const bool ran = TLuaHost::RunString(code, chunkName);
    // Runs whether the code succeeded or failed, so later code does not find a finished action in
    // currentAction.
    SetCurrentAction(TQulObjRef());
    return ran;
}

// True only when the chunk ran and its last value is a boolean. A chunk that returns 1 or nothing
// gives false and leaves result alone, so the caller can tell "no answer" from the answer false.
bool TLuaGameScriptHost::EvaluateActionCode(const std::string& code, const std::string& chunkName,
                                            const TQulObjRef& activeObject, bool& result) {
    lua_State* L = TLuaHost::GetState();
    if (!L) return false;
    const int height = lua_gettop(L);
    SetCurrentAction(activeObject);
    const bool ran = TLuaHost::RunChunk(code, chunkName);
    // The height test keeps a value that was on the stack before from being taken for the chunk's
    // result.
    const bool isBool = ran && lua_gettop(L) > height && lua_isboolean(L, -1);
    if (isBool) result = lua_toboolean(L, -1) != 0;
    // Drops whatever the chunk left, however many values; the boolean has to be read before this.
    lua_settop(L, height);
    SetCurrentAction(TQulObjRef());
    return isBool;
}

bool TLuaGameScriptHost::CallActionPartHook(const std::string& function, const TQulObjRef& part, bool& result) {
    TScriptValue argument, answer;
    argument.SetLink(part);
    answer.SetType(kScriptBool);
    if (!TLuaHost::CallHookFunction(function.c_str(), {&argument}, {&answer})) return false;
    result = answer.GetBool();
    return true;
}

// Like CallActionPartHook, but the function is found by its registry reference instead of a global
// name, and it gets the active object ahead of the part.
bool TLuaGameScriptHost::CallActionPlugin(int32_t reference, const TQulObjRef& activeObject, const TQulObjRef& part,
                                          bool& result) {
    TScriptValue first, second, answer;
    first.SetLink(activeObject);
    second.SetLink(part);
    answer.SetType(kScriptBool);
    if (!TLuaHost::CallHookReference(reference, {&first, &second}, {&answer})) return false;
    result = answer.GetBool();
    return true;
}

bool TLuaGameScriptHost::CallActionTextHook(const std::string& function, TPoint mouse, const std::wstring& text,
                                            std::wstring& result) {
    TScriptValue where, built, answer;
    where.SetPoint(mouse);
    built.SetString(text);
    answer.SetType(kScriptString);
    if (!TLuaHost::CallHookFunction(function.c_str(), {&where, &built}, {&answer})) return false;
    result = answer.GetString();
    return true;
}

// The hook receives only the text object. The text parameter is purely an output, and its old
// content is not passed to Lua.
bool TLuaGameScriptHost::CallTextTextHook(const std::string& function, const TQulObjRef& activeText,
                                          std::wstring& text) {
    TScriptValue argument, answer;
    argument.SetLink(activeText);
    answer.SetType(kScriptString);
    if (!TLuaHost::CallHookFunction(function.c_str(), {&argument}, {&answer})) return false;
    text = answer.GetString();
    return true;
}

bool TLuaGameScriptHost::CallTextPositionHook(const std::string& function, const TQulObjRef& activeText, bool& result) {
    TScriptValue argument, answer;
    argument.SetLink(activeText);
    answer.SetType(kScriptBool);
    if (!TLuaHost::CallHookFunction(function.c_str(), {&argument}, {&answer})) return false;
    result = answer.GetBool();
    return true;
}

bool TLuaGameScriptHost::CallTextRenderHook(const std::string& function, const TQulObjRef& activeText,
                                            const std::vector<std::wstring>& lines, const std::vector<int32_t>& widths,
                                            TPoint position, int32_t alignment, float alpha, bool& result) {
    TScriptValue object, lineList, widthList, point, align, opacity, answer;
    object.SetLink(activeText);
    // The lines are converted one by one and handed over as one list, with the widths as a second
    // list in the caller's order.
    TStringList strings;
    for (const std::wstring& line : lines) strings.push_back(TCountedString::FromWide(line));
    lineList.SetStringList(strings);
    widthList.SetIntList(TIntList(widths.begin(), widths.end()));
    point.SetPoint(position);
    align.SetInt(alignment);
    opacity.SetFloat(alpha);
    answer.SetType(kScriptBool);
    if (!TLuaHost::CallHookFunction(function.c_str(), {&object, &lineList, &widthList, &point, &align, &opacity},
                                    {&answer}))
        return false;
    result = answer.GetBool();
    return true;
}

// Built at the first call and the same object from then on; stopScripting compares its address to
// see whether the control still uses it. It has no fields of its own, as the Lua state belongs to
// TLuaHost.
TLuaGameScriptHost& LuaGameScriptHost() {
    static TLuaGameScriptHost host;
    return host;
}

namespace {
// The scripts RunGameScriptsNamed ran, which the full run then skips once.
std::vector<TLinkKey> gRunEarly;

// A null name asks for the full run, which skips the keys noted in gRunEarly; a given name runs
// only the scripts of that name and notes them. Without a Lua state it answers 0 and leaves the
// list as it was.
int32_t RunDefinitionScripts(TQuillmoran& game, const std::wstring* name) {
    if (!TLuaHost::GetState()) return 0;
    TObjectList scripts;
    game.GetGameObject().GetLinkList(NameId::GameScriptLinks, 0, scripts);
    int32_t ran = 0;
    for (const TQulObjRef& script : scripts) {
        if (script.IsEmpty() || script.GetInt(NameId::ScriptType) != kScriptTypeDefinition) continue;
        const TLinkKey key = script.GetObjectKey();
        if (name) {
            if (script.GetName().ToWide() != *name) continue;
            // Noted before the script runs, so one that fails early is not tried again in the full
            // run.
            gRunEarly.push_back(key);
        } else if (std::find(gRunEarly.begin(), gRunEarly.end(), key) != gRunEarly.end()) {
            continue;
        }
        const std::string chunk = "(" + std::to_string(key.tableId) + "," + std::to_string(key.id) + ")";
        if (TLuaHost::RunString(ScriptText(script), chunk))
            ++ran;
        else if (LogLevel >= 0)
            LogMessage(0, L"The game script %s (%s) failed; the game goes on without it",
                       script.GetName().ToWide().c_str(), UTF8ToWide(chunk.c_str()).c_str());
    }
    // The skip holds for one full run only. If (30,2) ran early, this run passes over it, and the
    // next full run without an early one executes it again.
    if (!name) gRunEarly.clear();
    return ran;
}
}  // namespace

int32_t RunGameScripts(TQuillmoran& game) { return RunDefinitionScripts(game, nullptr); }

int32_t RunGameScriptsNamed(TQuillmoran& game, const std::wstring& name) { return RunDefinitionScripts(game, &name); }

void InstallLuaScripting() {
    TPlayerHooks& player = PlayerHooks();
    // The earlier hook is copied out before the member is overwritten, and the lambda captures it
    // by value because this local ends with the function. The other hooks below are chained in the
    // same way.
    auto startBefore = player.startScripting;
    player.startScripting = [startBefore](const TPlayerSettings& settings) {
        TGameControl* control = GetGameControl();
        if (!control) return false;
        TStandardPaths paths;
        // Megabytes to bytes: 64 becomes 67108864. The widening comes before the shift, so 4096 MB
        // does not overflow 32 bits.
        TLuaHost::SetMemoryLimit(int64_t(settings.scriptMemoryMB) << 20);
        if (!TLuaHost::Create(control->GetGame(), paths.GetUserDataDir(), paths.GetDataDir(false))) return false;
        // A script that never returns still lets the player end.
        TLuaHost::SetInterruptCheck([] {
            // The control is looked up at every check instead of being captured, so the callback
            // holds no pointer that could outlive it. With no control the answer is false.
            TGameControl* running = GetGameControl();
            return running && running->PollQuitRequest();
        });
        TLuaHost::SetLongRunSeconds(settings.scriptWarnSeconds);
        // The result tells the host whether a game control took the exit request.
        TLuaHost::SetExitHandler([](int32_t code) {
            TGameControl* running = GetGameControl();
            if (!running) return false;
            running->RequestExit(code);
            return true;
        });
        // Hooks installed before (the script commands) find the state made.
        if (startBefore && !startBefore(settings)) return false;
        RegisterLuaLibraries(TLuaHost::GetState());
        RegisterPluginFunctions(TLuaHost::GetState());
        // Has to come after the earlier hook and the libraries: a registerEventHandler they define
        // is then found and kept.
        SetMainLoopRegistration(TLuaHost::GetState());
        CollectGlobalNames();
        control->SetLuaHost(&LuaGameScriptHost());
        InstallDownloads(*control);
        return true;
    };
    auto stopBefore = player.stopScripting;
    player.stopScripting = [stopBefore] {
        // Earlier hooks go first, while the Lua state still exists for their own clean-up.
        if (stopBefore) stopBefore();
        if (TGameControl* control = GetGameControl()) {
            // The plugin functions live in the state about to go.
            control->Actions().PartHooks().ClearLua();
            // Only this host is taken out; a different one set on the control stays.
            if (control->GetLuaHost() == &LuaGameScriptHost()) control->SetLuaHost(nullptr);
        }
        // Comes after the control has dropped its plugin functions and the host, since both lead
        // into this state.
        TLuaHost::Destroy();
        TLuaHost::SetInterruptCheck(nullptr);
        TLuaHost::SetExitHandler(nullptr);
        TLuaHost::SetMemoryLimit(0);
    };
    auto namedBefore = player.runNamedScripts;
    player.runNamedScripts = [namedBefore](const std::wstring& name) {
        if (namedBefore) namedBefore(name);
        TGameControl* control = GetGameControl();
        // Does nothing unless the control, its data set and the Lua state all exist, because this
        // can be asked for before the game is set up.
        if (control && control->GetGame() && TLuaHost::GetState()) RunGameScriptsNamed(*control->GetGame(), name);
    };

    TGameStartHooks& start = GameStartHooks();
    auto setUpBefore = start.setUpGame;
    start.setUpGame = [setUpBefore](TQuillmoranGame& game) {
        // A refusal by the earlier hook ends the set-up before any script runs.
        if (setUpBefore && !setUpBefore(game)) return false;
        // Without a Lua state the scripts are skipped and the set-up still succeeds.
        if (TLuaHost::GetState()) {
            // Must precede the scripts, which may read "game" and "emptyObject" as soon as they
            // run.
            RefreshObjectGlobals(game);
            const int32_t ran = RunGameScripts(game);
            if (LogLevel > 1) LogMessage(2, L"%d game scripts loaded", ran);
            TGameControl* control = GetGameControl();
            const TPlayer* player = GetPlayer();
            // Plugins come after the game's own scripts, so their scripts find the globals those
            // defined. When none load, no plugin script is run.
            if (control && player && control->LoadPlugins(game, player->GetGameFile().folder) > 0) {
                const int32_t scripts = RunPluginScripts(*control);
                if (LogLevel > 1) LogMessage(2, L"%d plugin scripts loaded", scripts);
            }
        }
        return true;
    };
    auto restoreBefore = start.restoreSavegame;
    start.restoreSavegame = [restoreBefore](TQuillmoranGame& game) {
        // The earlier hook runs first, so the script variables are written back after its part of
        // the restore.
        if (restoreBefore) restoreBefore(game);
        LuaGameScriptHost().RestoreScriptVariables();
    };
}
