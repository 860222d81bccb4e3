/*
 * Steps through an action's parts from the index stored on its active object, and stops when a
 * part waits, a script pauses the action or the list ends. For each enabled part, ActionHook first
 * asks a registered hook, then settles whether an Else or else-if closes a branch that has run,
 * and then calls the command or, without one, a plugin. TActionContext lives for one call; what
 * must last until the next call is written to the active object. Commands steer the loop through
 * the context's wait, keepPosition and force flags, and SkipIfBranch moves the position for them
 * over branches not taken.
 */
#include "game/actions/ActionExecutor.h"

#include "base/Log.h"
#include "base/TraceFlags.h"
#include "data/game/GameNames.h"
#include "data/model/Quillmoran.h"
#include "game/actions/ActionCommand.h"
#include "game/control/ScriptHost.h"

namespace {

// True when a registered hook has done the part in place of its command.
// A compiled-script hook, when registered, is the only one asked.
bool HookDoesPart(TActionRunner& runner, const TQulObjRef& part, int32_t command) {
    // A hook that is missing, fails or leaves done at false makes this return false, and
    // ActionHook then runs the part in the normal way.
    TActionPartHooks& hooks = runner.PartHooks();
    if (TScriptObject* hook = hooks.FindScriptHook(command)) {
        bool done = false;
        TScriptObjectHost* scripts = runner.GetScriptObjectHost();
        return scripts && scripts->CallActionPartHook(hook, part, done) && done;
    }
    const std::string* function = hooks.FindLuaHook(command);
    TLuaScriptHost* lua = runner.GetLuaHost();
    if (!function || !lua) return false;
    lua->SetCurrentHook("ActionHook");
    bool done = false;
    return lua->CallActionPartHook(*function, part, done) && done;
}

// A number without a command of its own: a plugin part, else an error.
void RunPluginPart(TActionContext& c, int32_t command) {
    // Lua plugins are looked up before compiled-script ones, so a number registered with both goes
    // to Lua. The plugin's wish to wait counts when its call succeeds; with no host or a failed
    // call, wait is false and the action moves on to the next part.
    TActionPartHooks& hooks = c.runner.PartHooks();
    bool wait = false;
    int32_t reference = -1;
    if (hooks.FindLuaPlugin(command, reference)) {
        TLuaScriptHost* lua = c.runner.GetLuaHost();
        c.wait = lua && lua->CallActionPlugin(reference, c.Active(), c.Part(), wait) && wait;
        return;
    }
    if (TScriptObject* plugin = hooks.FindScriptPlugin(command)) {
        TScriptObjectHost* scripts = c.runner.GetScriptObjectHost();
        c.wait = scripts && scripts->CallActionPlugin(plugin, c.Active(), c.Part(), wait) && wait;
        return;
    }
    if (LogLevel >= 0) LogMessage(0, L"no plugin registered action part %d", command);
}

// An action that ends while it is the game's cutscene action gives the
// cursor and the interfaces back.
void EndUnterminatedCutscene(TActionContext& c) {
    const TQulObjRef cutscene = c.game.GetLink(NameId::GameCutsceneAction);
    // Another action may own the running cutscene, so nothing is reset unless the link names this
    // very action.
    if (cutscene.IsEmpty() || !cutscene.Equals(c.Active())) return;
    c.game.SetBool(NameId::GameHideCursor, false);
    c.game.SetBool(NameId::GameHideInterfaces, false);
    c.game.ClearLink(NameId::GameCutsceneAction, false);
    const std::wstring path = c.action.data.GetPathName(3);
    const wchar_t* format = L"A cutscene was started in action \"%s\" (data id: %ld) but was not terminated";
    // Tracing actions lowers the threshold: the message then appears from LogLevel 1, otherwise
    // from LogLevel 2.
    if (IsTraceOn(kTraceAction) && LogLevel > 0) {
        LogMessage(1, format, path.c_str(), c.action.GetDataId());
    } else if (LogLevel > 1) {
        LogMessage(2, format, path.c_str(), c.action.GetDataId());
    }
}

}  // namespace

// ---------------------------------------------------------------- the context

void TActionContext::SetIndex(int32_t value) {
    index = value;
    action.active.SetInt(NameId::ActionActionPartIndex, value, kSetNotifyIfChanged);
}

// Position and index move together. After the last of 3 parts both are 3, which a later call reads
// as the end.
void TActionContext::Advance() {
    ++position;
    SetIndex(index + 1);
}

// With 5 parts, JumpTo(4) selects the last one, while JumpTo(5) or JumpTo(-1) gives position 5 and
// index -1. A command that jumps must also set keepPosition, or ActionHook advances once more past
// the target.
void TActionContext::JumpTo(int32_t value) {
    if (value >= 0 && size_t(value) < parts.size()) {
        position = size_t(value);
        SetIndex(value);
    } else {
        position = parts.size();
        SetIndex(-1);
    }
}

bool TActionContext::IsStarted() const { return action.active.GetBool(NameId::ActionActionPartStarted); }

void TActionContext::SetStarted(bool started) {
    action.active.SetBool(NameId::ActionActionPartStarted, started, kSetNotifyIfChanged);
}

// ---------------------------------------------------------------- branches

void SkipIfBranch(TActionContext& c, bool wholeChain) {
    // Steps off the part that opened the branch, so that it isn't counted as a nested If.
    // keepPosition then stops ActionHook from stepping past the part found here.
    c.Advance();
    c.keepPosition = true;
    // Depth 1 is the chain being skipped. For If, If, Endif, Else, Endif, starting at part 0, the
    // inner If raises the depth to 2, its Endif lowers it to 1, and the search stops at the Else,
    // part 3. With wholeChain it goes on to part 4.
    int32_t depth = 1;
    for (; !c.AtEnd(); c.Advance()) {
        const TQulObjRef& part = c.Part();
        if (part.GetBool(NameId::ActionPartDisabled)) continue;
        const int32_t command = part.GetInt(NameId::ActionPartCommand);
        const bool isIf = IsIfCommand(command);
        if (command == Else || (isIf && IsElseIfPart(command, part.GetInt(NameId::ActionPartAltInt2)))) {
            // The next branch of this chain: it is entered (an else) or
            // evaluated (an else-if) unless the whole chain is being left.
            if (depth == 1 && !wholeChain) {
                // Without force, ActionHook would take this part for the end of a branch that has
                // run and leave the chain.
                c.force = true;
                return;
            }
        } else if (isIf) {
            ++depth;
        } else if (command == Endif) {
            // The position stays on the Endif, which ActionHook then handles as the next part.
            if (depth == 1) return;
            --depth;
        }
    }
}

// ---------------------------------------------------------------- the executor

void TActionRunner::ActionHook(TGAction& action, int32_t milliseconds, bool skip, TSkipState* skipState) {
    if (action.pausedByScript) return;
    // The list is held for the whole call: a part may change the action's
    // parts, which the next call then sees.
    const std::shared_ptr<const TObjectList> parts = action.GetParts();
    TActionContext c(*this, action, *parts);
    if (TQuillmoran* dataSet = action.data.GetDataSet()) c.game = dataSet->GetGameObject();
    c.milliseconds = milliseconds;
    c.skip = skip;
    c.skipState = skipState;

    const int32_t stored = action.active.GetInt(NameId::ActionActionPartIndex);
    // Clean-up comes before the checks below, so it also reaches an action that is suspended,
    // finished or executing. The index is set for it, but the position is not yet.
    if (skip && stored >= 0 && fSkipCleanup) {
        c.index = stored;
        fSkipCleanup(c);
    }
    if (action.suspended || action.finished || action.executing) return;
    // Guards against re-entry when a part leads back into this action's hook. The flag is cleared
    // at the bottom, so the loop must be left by break, not by return.
    action.executing = true;

    const int32_t count = int32_t(parts->size());
    if (stored < 0) {
        c.position = 0;
        c.SetIndex(0);
    } else {
        // The list may have shrunk since the last call: index 5 with 3 parts gives position 3, and
        // the action finishes without running a part.
        c.position = stored >= count ? parts->size() : size_t(stored);
        c.index = stored;
    }

    while (!c.AtEnd()) {
        const TQulObjRef& part = c.Part();
        const int32_t command = part.GetInt(NameId::ActionPartCommand);
        c.keepPosition = false;
        if (part.GetBool(NameId::ActionPartDisabled)) {
            c.Advance();
            continue;
        }
        // Hooks are asked before the branch logic, so they can also stand in for an If or Else.
        // Parts done by a hook don't add to the count below.
        if (!fPartHooks.IsEmpty() && HookDoesPart(*this, part, command)) {
            c.Advance();
            continue;
        }
        const bool isIf = IsIfCommand(command);
        if (!c.force && (command == Else || (isIf && IsElseIfPart(command, part.GetInt(NameId::ActionPartAltInt2))))) {
            // The branch before this part has run: leave the whole chain.
            SkipIfBranch(c, true);
        } else {
            // Force covers a single dispatch; the next Else reached after a branch has run must
            // end the chain again.
            c.force = false;
            if (TActionCommandFn function = FindCommand(command)) {
                function(c);
            } else {
                RunPluginPart(c, command);
            }
        }
        if (c.count >= kMaxPartsWithoutPause) {
            if (LogLevel >= 1)
                LogMessage(1,
                           L"Action \"%s\" (active id: %d, data id: %d) has executed more than 10000 action parts "
                           L"without a pause. Action is probably in an endless loop. Execution of action is stopped.",
                           action.active.GetName().ToWide().c_str(), action.GetActiveId(), action.GetDataId());
            // Waiting leaves the loop, and finished keeps later calls from resuming the action.
            c.wait = true;
            action.finished = true;
        }
        ++c.count;
        // Leaving before Advance keeps the stored index on the waiting part. The pause check comes
        // after Advance, so a part that has completed isn't repeated on resuming.
        if (c.wait) break;
        if (!c.keepPosition) c.Advance();
        if (action.pausedByScript) break;
    }
    if (c.AtEnd()) action.finished = true;
    // The game reference is empty when the action has no data set. A command may also have set
    // finished before the end of the list.
    if (action.finished && !c.game.IsEmpty()) EndUnterminatedCutscene(c);
    action.executing = false;
}
