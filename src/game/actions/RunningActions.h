#pragma once
// Running actions. Starting an action (a row of the Actions table) never
// changes the action itself: it creates an active object in ActiveActions
// that carries the run state (current part, waiting flags, pause time), and a
// TGAction that joins the one list of running actions. The runner owns that
// list: it starts and stops actions, runs them once per tick in start order,
// removes finished ones, suspends them while a menu scene is shown, keeps
// them across savegames and reports them to the developer console. What an
// action does on one run is the executor's (ActionExecutor.h).
//
// Everything here runs on the main thread; the list and its index have no
// lock. Actions may be started while the runner walks the list (they run
// later in the same pass); removal happens only in DeleteFinishedActions.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/HashMap.h"
#include "data/model/QulObjRef.h"

class TActionRunner;
class TActionServices;
class TLuaScriptHost;
class TScriptObjectHost;
class TQuillmoran;
struct TScriptObject;
struct TSkipState;
struct TActionContext;

// One running action.
class TGAction {
public:
    // The active object's name becomes the data action's name.
    TGAction(const TQulObjRef& active, const TQulObjRef& data);
    // Deletes the active object from its data set and lets go of a script
    // task still held.
    virtual ~TGAction();
    TGAction(const TGAction&) = delete;
    TGAction& operator=(const TGAction&) = delete;

    const TQulObjRef& GetActive() const { return active; }
    const TQulObjRef& GetData() const { return data; }
    int32_t GetDataId() const { return data.GetObjectKey().id; }
    int32_t GetActiveId() const { return active.GetObjectKey().id; }

    // The scripts' pause switch.
    void SetPausedByScript(bool paused) { pausedByScript = paused; }
    bool IsActiveObject(const TQulObjRef& object) const { return active.Equals(object); }

    // The data action's parts sorted by their order. The sorted list is
    // kept and made again only when the action's part list or a part's order
    // has changed (or a part went), so a run costs no sort.
    std::shared_ptr<const TObjectList> GetParts();

    TQulObjRef active;
    bool dialogStopped = false;           // a StopDialog part ended the game's dialog action
    bool pausedByScript = false;          // the executor does nothing while set
    bool suspended = false;               // frozen: by a change to a menu scene, or stopped
    bool finished = false;                // removed by the next DeleteFinishedActions
    bool executing = false;               // the executor is inside this action now
    bool changingScene = false;           // a scene change it started is still in progress
    int32_t waitTime = 0;                 // milliseconds a running MakePause has counted
    TScriptObject* taskObject = nullptr;  // the coroutine of a working ExecOrvek part
    TQulObjRef data;

private:
    bool PartsChanged() const;

    std::shared_ptr<const TObjectList> fParts;
    std::vector<TLinkKey> fPartKeys;   // the stored link list the cache was made from
    std::vector<int32_t> fPartOrders;  // the sorted parts' orders then
};

// What one part list entry of the action-part hook and plugin tables holds.
// The Lua entries name a global function or hold a registry reference; the
// compiled-script entries hold one reference of a script object.
class TActionPartHooks {
public:
    explicit TActionPartHooks(TActionRunner& runner) : fRunner(runner) {}
    ~TActionPartHooks() { Clear(); }
    TActionPartHooks(const TActionPartHooks&) = delete;
    TActionPartHooks& operator=(const TActionPartHooks&) = delete;

    // An empty name removes the entry.
    void SetLuaHook(int32_t command, const std::string& function);
    // A reference below 0 removes the entry; a replaced reference is released.
    void SetLuaPlugin(int32_t command, int32_t reference);
    // Null removes the entry. The table takes one reference of the object.
    void SetScriptHook(int32_t command, TScriptObject* object);
    void SetScriptPlugin(int32_t command, TScriptObject* object);
    void Clear();
    // The Lua entries alone (their references released), before the Lua
    // state they belong to goes.
    void ClearLua();

    const std::string* FindLuaHook(int32_t command) const;
    bool FindLuaPlugin(int32_t command, int32_t& reference) const;
    TScriptObject* FindScriptHook(int32_t command) const;
    TScriptObject* FindScriptPlugin(int32_t command) const;
    // True when no table holds anything (the executor then looks no further).
    bool IsEmpty() const {
        return fLuaHooks.empty() && fLuaPlugins.empty() && fScriptHooks.empty() && fScriptPlugins.empty();
    }

private:
    TActionRunner& fRunner;
    std::unordered_map<int32_t, std::string> fLuaHooks;
    std::unordered_map<int32_t, int32_t> fLuaPlugins;
    std::unordered_map<int32_t, TScriptObject*> fScriptHooks;
    std::unordered_map<int32_t, TScriptObject*> fScriptPlugins;
};

// One command of the executor; it reads the part and moves the context.
using TActionCommandFn = void (*)(TActionContext& context);

class TActionRunner {
public:
    TActionRunner();
    ~TActionRunner();
    TActionRunner(const TActionRunner&) = delete;
    TActionRunner& operator=(const TActionRunner&) = delete;

    // The Lua bridge and the compiled-script runtime that script parts, part
    // hooks and plugin parts run through; null: such parts do nothing.
    void SetScriptHosts(TLuaScriptHost* lua, TScriptObjectHost* scripts);
    TLuaScriptHost* GetLuaHost() const { return fLua; }
    TScriptObjectHost* GetScriptObjectHost() const { return fScripts; }
    // What the commands ask of the rest of the game (null: the defaults).
    void SetServices(TActionServices* services);
    TActionServices& Services() const { return *fServices; }
    TActionPartHooks& PartHooks() { return fPartHooks; }

    // ---- starting and stopping
    // Starts a data action; answers its run, the run already going on for it,
    // or null for an empty or disabled action.
    TGAction* StartAction(const TQulObjRef& data);
    // Stops the first running action whose active object (byData false) or
    // data action (byData true) is the object.
    void StopAction(const TQulObjRef& object, bool byData);

    // ---- the tick
    // Runs every running action once, in start order; actions started
    // meanwhile run in the same pass.
    void RunActions(int32_t milliseconds, bool skip);
    // Removes the finished actions that are not executing.
    void DeleteFinishedActions();
    // Deletes every running action (at the end of the game control).
    void ClearRunningActions();
    // The start-up with a scene named on the command line: runs the actions
    // with the step, removing finished ones, until none runs or maxRounds
    // rounds have passed. Answers whether none runs any more.
    bool RunActionsToEnd(int32_t milliseconds, int32_t maxRounds);

    // ---- menu scenes
    void StopActionsOnMenuChange();
    void ContinueActionsOnSceneChange();

    // ---- lookups
    const std::vector<TGAction*>& GetRunningActionList() const { return fActions; }
    bool IsActionRunning(const TQulObjRef& data) const;
    bool IsActionRunningById(int32_t dataId) const;
    TGAction* FindRunningAction(const TQulObjRef& data) const;
    TQulObjRef FindActiveObjectOfAction(const TQulObjRef& data) const;
    TQulObjRef FindRunningActionById(int32_t activeId) const;
    TQulObjRef FindRunningActionByName(const std::wstring& name) const;
    void GetRunningActiveObjects(TObjectList& out) const;
    // The action whose active object this is, or null.
    TGAction* FindByActiveObject(const TQulObjRef& active) const;

    // ---- savegames
    // Before the state is written: which active objects the savegame keeps.
    void PrepareActionsForSave();
    // After a savegame's state was loaded: every running action finishes and
    // the runs stored in the data set's ActiveActions take their place.
    void LoadRunningActions(TQuillmoran& dataSet);
    // The console's report of the running actions.
    void DumpRunningActions(std::vector<std::wstring>& out) const;

    // ---- the executor (ActionExecutor.cpp)
    // Runs the parts of one action from its current part until one waits,
    // the list ends or the action is paused, stopped or stopped by the guard.
    void ActionHook(TGAction& action, int32_t milliseconds, bool skip, TSkipState* skipState);
    // A command of the executor; another family of commands registers its
    // own here. Numbers outside 0..MaxActionpartCommand are refused.
    bool RegisterCommand(int32_t command, TActionCommandFn function);
    TActionCommandFn FindCommand(int32_t command) const;
    // The skip mode's clean-up pass, run before a skipped action's parts.
    using TSkipCleanup = void (*)(TActionContext& context);
    void SetSkipCleanup(TSkipCleanup cleanup) { fSkipCleanup = cleanup; }

    // The most parts one run of an action may dispatch without a pause.
    static constexpr int32_t kMaxPartsWithoutPause = 10000;

private:
    void RebuildIndex();
    void DeleteAt(size_t position);

    std::vector<TGAction*> fActions;
    TIntHashMap fIndex{256};
    TLuaScriptHost* fLua = nullptr;
    TScriptObjectHost* fScripts = nullptr;
    std::unique_ptr<TActionServices> fDefaultServices;
    TActionServices* fServices = nullptr;
    TActionPartHooks fPartHooks;
    std::vector<TActionCommandFn> fCommands;
    TSkipCleanup fSkipCleanup = nullptr;
};

// The running game's runner (the game control's); null without a game control.
TActionRunner* GetActionRunner();
// StartAction on the running game's runner; null without one.
TGAction* StartAction(const TQulObjRef& data);

// The integer code that the click handling passes with a clicked object for
// a click kind: left 1, right 2, double 3, long press 4, middle 7, wheel up 8,
// wheel down 9, 0 for the rest.
int32_t MouseButtonOfClickKind(int32_t clickKind);
