#pragma once
// The player's script commands: Lua globals backed by TCommand classes with
// one syntax record each in the command registry, and what they need of the
// runtime that is reached through small interfaces.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "data/model/QulObjRef.h"
#include "game/control/CreatedEvents.h"

struct lua_State;
class TTextFile;

// ---- registration
// One command: its Lua entry, and the builder that fills its syntax record.
struct TCommandDefinition {
    const char* name;
    int (*entry)(lua_State*);
    void (*build)(class TArgSyntax&);
    const wchar_t* group;
};

// The commands in registration order: getObject and getTime, then the
// player's commands in their fixed order. Commands built later take their
// place in this one list.
const std::vector<TCommandDefinition>& CommandDefinitions();

// Sets the Lua global and registers the record; a refused registration is
// only logged and the global stays.
void RegisterCommand(lua_State* L, const TCommandDefinition& command);
// getObject and getTime.
void RegisterObjectCommands(lua_State* L);
// Every other command of the list, then the object method `to`.
void RegisterPlayerCommands(lua_State* L);

// Registers the commands whenever the player starts scripting (installed
// before InstallLuaScripting, so the commands exist before the game's
// scripts run), and ends the command layer when scripting stops.
void InstallScriptCommands();

// The command reference: one HTML page with every registered command's
// syntax, description, argument, flag and return documentation and examples.
bool WriteCommandReference(const std::wstring& path);
std::wstring CommandReferenceHtml();

// ---- handlers and hooks kept by name for the runtimes that call them
enum TSingleEventKind : int32_t {
    kEventAnimationStarted,
    kEventAnimationStopped,
    kEventTextStarted,
    kEventTextStopped,
    kSingleEventCount
};
enum THookKind : int32_t {
    kHookSetTextPosition,
    kHookGetActionText,
    kHookGetCharacterAnimationIndex,
    kHookTextRender,
    kHookTextText,
    kHookCount
};
// The Lua function names the animation and text runtimes call (empty: none).
// A new registration replaces the old name.
const std::wstring& GetSingleEventHandler(TSingleEventKind kind);
void SetSingleEventHandler(TSingleEventKind kind, const std::wstring& name);
const std::wstring& GetHookFunction(THookKind kind);
void SetHookFunction(THookKind kind, const std::wstring& name);
void ClearScriptHookNames();

// ---- created input events: game/control/CreatedEvents.h

// ---- obj:to
// The object method `to` (duration, {Field = target, ...}, easing, loop,
// pingpong).
int StartObjectFieldTweens(lua_State* L);
