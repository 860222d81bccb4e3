/*
 * Keeps the list of running actions and an index from data action id to list position, and moves
 * runs from start through ticks to removal. Starting appends a run and stopping only sets flags.
 * RunActions hands each run to the executor, and DeleteFinishedActions then compacts the list,
 * rebuilds the index and deletes the runs. Because a run leaves the list only there or in
 * ClearRunningActions, commands may start and stop actions in the middle of a pass. The hook
 * tables, command table and services here are what the executor looks up while it runs parts.
 */
#include "game/actions/RunningActions.h"

#include <algorithm>

#include "base/Format.h"
#include "base/Log.h"
#include "base/TraceFlags.h"
#include "base/Utf8.h"
#include "data/game/GameNames.h"
#include "data/model/Quillmoran.h"
#include "data/model/ScriptHooks.h"
#include "game/actions/ActionCommand.h"
#include "game/actions/ActionExecutor.h"
#include "game/actions/ActionServices.h"
#include "game/control/GameControl.h"
#include "game/control/ScriptHost.h"

namespace {

// The profiler category the runner opens one zone per action in.
constexpr int32_t kProfileActions = 4;

std::wstring NameOf(const TQulObjRef& object) { return object.GetName().ToWide(); }

// The level is exclusive: TraceAbove(1) needs LogLevel 2 or more, which matches the LogMessage(2,
// ...) calls it guards. Testing first also saves building the names when nothing is logged.
bool TraceAbove(int level) { return IsTraceOn(kTraceAction) && LogLevel > level; }

}  // namespace

// ---------------------------------------------------------------- TGAction

TGAction::TGAction(const TQulObjRef& activeObject, const TQulObjRef& dataAction)
    : active(activeObject),
      data(dataAction) {
    // FindRunningActionByName compares the active object's name, so the run has to carry the
    // action's name.
    active.SetName(data.GetName());
}

TGAction::~TGAction() {
    if (taskObject) ScriptHooks::Release(taskObject);
    taskObject = nullptr;
    // The reference is empty when LoadRunningActions has handed the active object to a newly
    // loaded run; deleting it here would take the object away from that run.
    if (!active.IsEmpty()) active.Delete();
}

// Compares the cache with the data in rising order of detail: is there a cache, does the stored
// link list have the same keys in the same sequence, and does each cached part still exist with
// the order it had.
bool TGAction::PartsChanged() const {
    if (!fParts) return true;
    const TQuillmoranObject* object = data.Get();
    // With the data action gone, an empty cached list counts as current, so GetParts does not
    // rebuild it on every call.
    if (!object || object->IsEmpty()) return !fParts->empty();
    const TLinkList& stored = object->GetLinkListValueOf(NameId::ActionActionParts);
    if (stored.size() != fPartKeys.size()) return true;
    for (size_t i = 0; i < stored.size(); ++i)
        if (stored[i].key != fPartKeys[i]) return true;
    // A move among siblings changes orders only; a deleted part is empty.
    for (size_t i = 0; i < fParts->size(); ++i) {
        const TQuillmoranObject* part = (*fParts)[i].Get();
        if (!part || part->IsEmpty() || part->GetOrder() != fPartOrders[i]) return true;
    }
    return false;
}

// A rebuild makes a new list and swaps the pointer instead of editing the old one. A caller that
// holds the earlier result can go on walking it while the parts change.
std::shared_ptr<const TObjectList> TGAction::GetParts() {
    if (!PartsChanged()) return fParts;
    auto parts = std::make_shared<TObjectList>();
    data.GetLinkList(NameId::ActionActionParts, 1, *parts);
    fPartKeys.clear();
    if (const TQuillmoranObject* object = data.Get(); object && !object->IsEmpty()) {
        // The keys are kept in stored sequence, not sorted, because PartsChanged compares them
        // with the stored list. Parts A (order 2) and B (order 1), stored as A, B, give the keys
        // A, B but the sorted list B, A with the orders 1, 2.
        for (const TLink& link : object->GetLinkListValueOf(NameId::ActionActionParts)) fPartKeys.push_back(link.key);
    }
    fPartOrders.clear();
    for (const TQulObjRef& part : *parts) fPartOrders.push_back(part.GetOrder());
    fParts = std::move(parts);
    return fParts;
}

// ---------------------------------------------------------------- part hooks

void TActionPartHooks::SetLuaHook(int32_t command, const std::string& function) {
    if (function.empty()) {
        fLuaHooks.erase(command);
    } else {
        fLuaHooks[command] = function;
    }
}

void TActionPartHooks::SetLuaPlugin(int32_t command, int32_t reference) {
    auto found = fLuaPlugins.find(command);
    if (found != fLuaPlugins.end()) {
        // Setting the reference that is already there must not release it, because it is stored
        // again below. With 7 stored, setting 7 keeps it, setting 9 releases 7 and stores 9, and
        // setting -1 releases 7 and leaves no entry.
        if (found->second != reference && fRunner.GetLuaHost()) fRunner.GetLuaHost()->ReleaseReference(found->second);
        fLuaPlugins.erase(found);
    }
    if (reference >= 0) fLuaPlugins[command] = reference;
}

namespace {

void SetScriptEntry(std::unordered_map<int32_t, TScriptObject*>& map, int32_t command, TScriptObject* object) {
    // The new reference is taken before the old one is released. If the same object is set again,
    // releasing first could drop its last reference and destroy it.
    if (object) ScriptHooks::AddRef(object);
    auto found = map.find(command);
    if (found != map.end()) {
        ScriptHooks::Release(found->second);
        map.erase(found);
    }
    if (object) map[command] = object;
}

}  // namespace

void TActionPartHooks::SetScriptHook(int32_t command, TScriptObject* object) {
    SetScriptEntry(fScriptHooks, command, object);
}

void TActionPartHooks::SetScriptPlugin(int32_t command, TScriptObject* object) {
    SetScriptEntry(fScriptPlugins, command, object);
}

// References are released through the runner's current Lua host, so this has to run while that
// host is still set; without one the entries are merely forgotten.
void TActionPartHooks::ClearLua() {
    fLuaHooks.clear();
    if (TLuaScriptHost* lua = fRunner.GetLuaHost()) {
        for (const auto& entry : fLuaPlugins) lua->ReleaseReference(entry.second);
    }
    fLuaPlugins.clear();
}

void TActionPartHooks::Clear() {
    ClearLua();
    // Gives back the one reference per entry that SetScriptEntry took.
    for (const auto& entry : fScriptHooks) ScriptHooks::Release(entry.second);
    for (const auto& entry : fScriptPlugins) ScriptHooks::Release(entry.second);
    fScriptHooks.clear();
    fScriptPlugins.clear();
}

// The answer points into the table. It stays valid while other entries come and go, but not once
// this command's entry is removed, and setting a new name changes the string behind it.
const std::string* TActionPartHooks::FindLuaHook(int32_t command) const {
    auto found = fLuaHooks.find(command);
    return found == fLuaHooks.end() ? nullptr : &found->second;
}

// The reference argument is left untouched when there is no entry, so callers go by the return
// value.
bool TActionPartHooks::FindLuaPlugin(int32_t command, int32_t& reference) const {
    auto found = fLuaPlugins.find(command);
    if (found == fLuaPlugins.end()) return false;
    reference = found->second;
    return true;
}

// The pointer comes without a reference of its own; it is the table's reference that keeps the
// object, so it holds only as long as the entry stands.
TScriptObject* TActionPartHooks::FindScriptHook(int32_t command) const {
    auto found = fScriptHooks.find(command);
    return found == fScriptHooks.end() ? nullptr : found->second;
}

TScriptObject* TActionPartHooks::FindScriptPlugin(int32_t command) const {
    auto found = fScriptPlugins.find(command);
    return found == fScriptPlugins.end() ? nullptr : found->second;
}

// ---------------------------------------------------------------- the runner

TActionRunner::TActionRunner()
    : fDefaultServices(std::make_unique<TActionServices>()),
      fServices(fDefaultServices.get()),
      fPartHooks(*this) {
    // One slot for each number from 0 to MaxActionpartCommand inclusive, hence the + 1.
    // RegisterCommand writes by index without growing the table, so the table needs its full size
    // before the families register. A null slot means no command.
    fCommands.assign(size_t(MaxActionpartCommand) + 1, nullptr);
    RegisterFlowCommands(*this);
    RegisterTextCommands(*this);
    RegisterInteractionCommands(*this);
    RegisterObjectCommands(*this);
    RegisterCutsceneCommands(*this);
    RegisterSceneCommands(*this);
    RegisterGameCommands(*this);
}

TActionRunner::~TActionRunner() {
    ClearRunningActions();
    // Empties the tables while the whole runner still exists; the member's own destructor clears
    // again later and finds nothing left to release.
    fPartHooks.Clear();
}

void TActionRunner::SetScriptHosts(TLuaScriptHost* lua, TScriptObjectHost* scripts) {
    fLua = lua;
    fScripts = scripts;
}

// The pointer always has a target, so Services() can dereference it without a test. Services
// passed in stay owned by the caller and must outlive their use here.
void TActionRunner::SetServices(TActionServices* services) { fServices = services ? services : fDefaultServices.get(); }

// Registering a number again replaces the earlier function, and a null function empties the slot.
bool TActionRunner::RegisterCommand(int32_t command, TActionCommandFn function) {
    if (command < 0 || command > MaxActionpartCommand) return false;
    fCommands[size_t(command)] = function;
    return true;
}

TActionCommandFn TActionRunner::FindCommand(int32_t command) const {
    if (command < 0 || command > MaxActionpartCommand) return nullptr;
    return fCommands[size_t(command)];
}

// The checks run from cheapest to costliest, and the active object is created last, so a refused
// start leaves nothing behind in the data set.
TGAction* TActionRunner::StartAction(const TQulObjRef& data) {
    const TLinkKey key = data.GetObjectKey();
    if (data.IsEmpty()) {
        if (TraceAbove(0))
            LogMessage(1, L"Action not added because it is empty: \"%s\" (data id: %d)", NameOf(data).c_str(), key.id);
        return nullptr;
    }
    // Runs are indexed by the action's id: an object of another table (a
    // script's mistake) would answer for the action that shares its id.
    if (key.tableId != eActions) {
        if (LogLevel > 0)
            LogMessage(1, L"Action not added because \"%s\" (table %d, id %d) is no action", NameOf(data).c_str(),
                       key.tableId, key.id);
        return nullptr;
    }
    // This comes before the lookup of a running one, so an action that was disabled while it runs
    // answers null here, although its run goes on.
    if (data.GetBool(NameId::ActionDisabled)) return nullptr;
    // The index still holds a finished run until DeleteFinishedActions, so such a run is answered
    // too.
    if (TGAction* running = FindRunningAction(data)) {
        if (TraceAbove(1))
            LogMessage(2, L"Action not added because it is already running: \"%s\" (data id: %d)", NameOf(data).c_str(),
                       key.id);
        return running;
    }
    // The reference stays empty both when there is no data set and when creation fails, so the one
    // test below covers both.
    TQulObjRef active;
    if (TQuillmoran* dataSet = data.GetDataSet()) dataSet->CreateActiveObject(active, eActiveActions, key);
    if (active.IsEmpty()) {
        if (LogLevel >= 0)
            LogMessage(0, L"StartAction: no run of \"%s\" (data id: %d) can be created", NameOf(data).c_str(), key.id);
        return nullptr;
    }
    if (TraceAbove(1))
        LogMessage(2, L"Action added: \"%s\" (active id: %d, data id: %d)", NameOf(data).c_str(),
                   active.GetObjectKey().id, key.id);
    auto* action = new TGAction(active, data);
    fActions.push_back(action);
    // The entry is the position just filled: the third run in the list is stored as 2.
    fIndex.Get(uint32_t(key.id)) = int32_t(fActions.size() - 1);
    return action;
}

// Only sets flags. The call may come from a command of the very action it stops, while RunActions
// walks the list, so the run stays in place until DeleteFinishedActions.
void TActionRunner::StopAction(const TQulObjRef& object, bool byData) {
    const TLinkKey key = object.GetObjectKey();
    for (TGAction* action : fActions) {
        // Passing over finished runs lets the search reach a live run of the same action behind an
        // old one, as can happen after a load.
        if (action->finished) continue;
        const TQulObjRef& mine = byData ? action->data : action->active;
        if (mine.GetObjectKey() != key) continue;
        action->suspended = true;
        action->finished = true;
        if (TraceAbove(1))
            LogMessage(2, L"Action stopped: \"%s\" (active id: %d, data id: %d)", NameOf(action->active).c_str(),
                       action->GetActiveId(), action->GetDataId());
        return;
    }
    if (TraceAbove(1))
        LogMessage(2, L"Action was not stopped because it is not running: \"%s\" (data id: %d)", NameOf(object).c_str(),
                   key.id);
}

// Walks by index, because a start during the pass may reallocate the vector and would invalidate
// iterators. The TGAction objects do not move when that happens. One skip state is shared by all
// actions of the pass.
void TActionRunner::RunActions(int32_t milliseconds, bool skip) {
    TGameControl* control = GetGameControl();
    TSkipState skipState;
    // The size is read again for every step: actions started meanwhile run
    // in this pass too.
    for (size_t i = 0; i < fActions.size(); ++i) {
        TGAction* action = fActions[i];
        // Decided once before the run, so a profiler that is hooked in by the action itself gets
        // no end without a begin.
        const bool profiled = control && control->Hooks().profilerBegin;
        if (profiled) control->Hooks().profilerBegin(kProfileActions, ToUTF8(NameOf(action->active)).c_str());
        ActionHook(*action, milliseconds, skip, &skipState);
        if (profiled && control->Hooks().profilerEnd) control->Hooks().profilerEnd(kProfileActions);
    }
}

// Compacts the list in place and keeps the start order. From A, B (finished), C the loop writes A
// to 0 and C to 1, and the resize to 2 drops the leftover slot.
void TActionRunner::DeleteFinishedActions() {
    std::vector<TGAction*> removed;
    size_t kept = 0;
    for (TGAction* action : fActions) {
        // A finished action that the executor is still inside stays listed and goes in a later
        // call; deleting it now would pull the object from under the running code.
        if (action->finished && !action->executing) {
            removed.push_back(action);
        } else {
            fActions[kept++] = action;
        }
    }
    fActions.resize(kept);
    // A removal shifts the positions behind it, so the index is made anew. The counts also differ
    // when two runs share a data id, since they share one entry.
    if (!removed.empty() || fActions.size() != fIndex.Count()) RebuildIndex();
    // Deleted after the list is consistent: deleting an active object may
    // reach code that looks at the running actions.
    for (TGAction* action : removed) delete action;
}

// If two runs have the same data id, the later one in the list wins, as it does when runs are
// added.
void TActionRunner::RebuildIndex() {
    fIndex.Clear();
    for (size_t i = 0; i < fActions.size(); ++i) fIndex.Get(uint32_t(fActions[i]->GetDataId())) = int32_t(i);
}

// The list is emptied before the first delete, so code reached from a destructor finds no running
// actions instead of half-deleted ones. Unlike DeleteFinishedActions, this does not spare an
// action that is executing.
void TActionRunner::ClearRunningActions() {
    std::vector<TGAction*> actions;
    actions.swap(fActions);
    fIndex.Clear();
    for (TGAction* action : actions) delete action;
}

// The loop ends on an empty list, so finished runs have to be removed in every round. The cap ends
// it when an action waits for something that never comes: a step of 20 and 50 rounds play at most
// 1000 milliseconds.
bool TActionRunner::RunActionsToEnd(int32_t milliseconds, int32_t maxRounds) {
    for (int32_t round = 0; round < maxRounds && !fActions.empty(); ++round) {
        RunActions(milliseconds, false);
        DeleteFinishedActions();
    }
    return fActions.empty();
}

void TActionRunner::StopActionsOnMenuChange() {
    const bool trace = TraceAbove(1);
    if (trace) LogMessage(2, L"The following actions are stopped because changing from scene to a menu:");
    for (TGAction* action : fActions) {
        // The action that is carrying out the scene change has to keep running, or it would freeze
        // halfway through its own change.
        if (action->finished || action->changingScene) continue;
        action->suspended = true;
        if (trace)
            LogMessage(2, L"\"%s\" (active id: %d, data id: %d)", NameOf(action->data).c_str(), action->GetActiveId(),
                       action->GetDataId());
    }
    if (trace) LogMessage(2, L"---end of stopped actions---");
}

void TActionRunner::ContinueActionsOnSceneChange() {
    const bool trace = TraceAbove(1);
    if (trace) LogMessage(2, L"The following actions are continued because changing from menu to a scene:");
    for (TGAction* action : fActions) {
        // StopAction sets suspended and finished together; testing finished keeps a stopped action
        // from being woken here. The scripts' own pause switch is not touched.
        if (!action->suspended || action->finished) continue;
        action->suspended = false;
        if (trace)
            LogMessage(2, L"\"%s\" (active id: %d, data id: %d)", NameOf(action->data).c_str(), action->GetActiveId(),
                       action->GetDataId());
    }
    if (trace) LogMessage(2, L"---end of continued actions---");
}

// ---------------------------------------------------------------- lookups

TGAction* TActionRunner::FindRunningAction(const TQulObjRef& data) const {
    // The index knows only ids, not tables, so a reference to another table's object with the same
    // id would find this run too; StartAction checks the table before it asks.
    if (data.IsEmpty()) return nullptr;
    auto found = fIndex.Find(uint32_t(data.GetObjectKey().id));
    if (found == fIndex.end()) return nullptr;
    const int32_t position = found.GetValue();
    // A position outside the list counts as not running instead of being read.
    if (position < 0 || size_t(position) >= fActions.size()) return nullptr;
    return fActions[size_t(position)];
}

bool TActionRunner::IsActionRunning(const TQulObjRef& data) const {
    return !data.IsEmpty() && IsActionRunningById(data.GetObjectKey().id);
}

// Answers from the index alone, so a finished run still counts as running until it is removed.
bool TActionRunner::IsActionRunningById(int32_t dataId) const { return fIndex.Contains(uint32_t(dataId)); }

TQulObjRef TActionRunner::FindActiveObjectOfAction(const TQulObjRef& data) const {
    TGAction* action = FindRunningAction(data);
    return action ? action->active : TQulObjRef();
}

// The index covers data ids only, so an active id needs a walk through the list.
TQulObjRef TActionRunner::FindRunningActionById(int32_t activeId) const {
    for (TGAction* action : fActions)
        if (!action->active.IsEmpty() && action->GetActiveId() == activeId) return action->active;
    return TQulObjRef();
}

// The name is converted once, ahead of the walk; among runs with the same name the one started
// first is answered.
TQulObjRef TActionRunner::FindRunningActionByName(const std::wstring& name) const {
    const std::string wanted = ToUTF8(name);
    for (TGAction* action : fActions)
        if (!action->active.IsEmpty() && action->active.GetName().EqualsCString(wanted.c_str())) return action->active;
    return TQulObjRef();
}

void TActionRunner::GetRunningActiveObjects(TObjectList& out) const {
    for (TGAction* action : fActions) AppendObjRef(out, action->active, false);
}

TGAction* TActionRunner::FindByActiveObject(const TQulObjRef& active) const {
    // A run whose active object was handed over holds an empty reference; refusing an empty
    // argument keeps the two from being matched.
    if (active.IsEmpty()) return nullptr;
    for (TGAction* action : fActions)
        if (action->IsActiveObject(active)) return action;
    return nullptr;
}

// ---------------------------------------------------------------- savegames

void TActionRunner::PrepareActionsForSave() {
    for (TGAction* action : fActions) {
        // Finished runs that await removal are marked temporary and live ones are unmarked, so the
        // flag is set afresh for every save.
        if (action->finished && !action->active.IsEmpty()) {
            action->active.SetTemporary(true);
            continue;
        }
        // The counted wait lives in the TGAction, which is not saved, so it goes into the active
        // object. A suspended pause that has counted 700 milliseconds stores 700, and
        // LoadRunningActions puts it back into waitTime.
        if (action->suspended && action->active.GetBool(NameId::ActionTimerStarted))
            action->active.SetInt(NameId::ActionPauseTime, action->waitTime);
        action->active.SetTemporary(false);
    }
}

void TActionRunner::LoadRunningActions(TQuillmoran& dataSet) {
    // The old runs are only marked, since one of them may be executing this very load;
    // DeleteFinishedActions removes them afterwards.
    for (TGAction* action : fActions) action->finished = true;
    TObjectList stored;
    dataSet.GetTableObjects(eActiveActions, stored, false);
    for (const TQulObjRef& object : stored) {
        if (object.IsEmpty()) continue;
        // A savegame is outside input: its run must name an action.
        const TQulObjRef data = object.GetLink(NameId::ActionSavedObject);
        if (data.IsEmpty() || data.GetObjectKey().tableId != eActions) {
            if (TraceAbove(0))
                LogMessage(1, L"Failed to load action: \"%s\" (active id: %d). Could not find original action.",
                           NameOf(object).c_str(), object.GetObjectKey().id);
            continue;
        }
        // A run that is still in the list (its state was not replaced by a
        // load) hands its active object over instead of deleting it later.
        for (TGAction* old : fActions)
            if (old->IsActiveObject(object)) old->active.Reset();
        auto* action = new TGAction(object, data);
        action->suspended = false;
        action->waitTime = object.GetInt(NameId::ActionPauseTime);
        action->finished = false;
        fActions.push_back(action);
        // Overwrites the entry of an old run of the same action, so lookups find the loaded one at
        // once. Behind three old runs the first loaded one gets position 3, and it becomes 0 when
        // those are removed and the index is rebuilt.
        fIndex.Get(uint32_t(action->GetDataId())) = int32_t(fActions.size() - 1);
        if (TraceAbove(1))
            LogMessage(2, L"Action loaded: \"%s\" (active id: %d, data id: %d)", NameOf(data).c_str(),
                       object.GetObjectKey().id, action->GetDataId());
    }
}

void TActionRunner::DumpRunningActions(std::vector<std::wstring>& out) const {
    if (fActions.empty()) {
        out.push_back(L"No actions running");
        return;
    }
    out.push_back(L"Running Actions:");
    for (TGAction* action : fActions) {
        out.push_back(Format(L"Action \"%s\" (active id: %d, data id: %d)", NameOf(action->active).c_str(),
                             action->GetActiveId(), action->GetDataId()));
        // Holding the shared pointer keeps this list in place while the lines are built.
        const std::shared_ptr<const TObjectList> parts = action->GetParts();
        const int32_t index = action->active.GetInt(NameId::ActionActionPartIndex);
        const int32_t count = int32_t(parts->size());
        // Before its first run (-1) or past its last part the action has no
        // current part: the line names none.
        TQulObjRef part;
        if (index >= 0 && index < count) part = (*parts)[size_t(index)];
        // The stored index counts from 0 and the report from 1: index 0 of 5 parts prints 1/5, an
        // action before its first run (-1) prints 0/5, and one past its end (5) prints 6/5.
        out.push_back(Format(L"Current action part: \"%s\" (id: %d, nr: %d/%d)", NameOf(part).c_str(),
                             part.GetObjectKey().id, index + 1, count));
        out.push_back(std::wstring());
    }
}

// ---------------------------------------------------------------- free functions

TActionRunner* GetActionRunner() {
    TGameControl* control = GetGameControl();
    return control ? &control->Actions() : nullptr;
}

// Null can mean that no game control exists or that the runner refused the action; the caller
// cannot tell which.
TGAction* StartAction(const TQulObjRef& data) {
    TActionRunner* runner = GetActionRunner();
    return runner ? runner->StartAction(data) : nullptr;
}

// Both scales use the same small numbers with different meanings: kind 3 answers 1, while kind 2
// answers 3. A code that has been converted must therefore not be passed through again.
int32_t MouseButtonOfClickKind(int32_t clickKind) {
    switch (clickKind) {
    case 3:
    case 4: return 1;
    case 8:
    case 9: return 2;
    case 2: return 3;
    case 5: return 4;
    case 10:
    case 11: return 7;
    case 12: return 8;
    case 13: return 9;
    default: return 0;
    }
}
