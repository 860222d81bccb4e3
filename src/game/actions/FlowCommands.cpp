// The commands that steer an action rather than the scene: branch markers,
// jumps, ending the action, starting and waiting for other actions, pauses,
// the if-commands and their waiting twins, the game's values and conditions,
// and the parts that run script code.
#include <climits>

#include "base/Easing.h"
#include "base/Format.h"
#include "base/Log.h"
#include "base/TraceFlags.h"
#include "base/Utf8.h"
#include "base/WString.h"
#include "data/edit/GameOperations.h"
#include "data/game/GameNames.h"
#include "data/model/ScriptHooks.h"
#include "game/actions/ActionCommand.h"
#include "game/actions/ActionExecutor.h"
#include "game/actions/ActionServices.h"
#include "game/control/GameControl.h"
#include "game/control/ScriptHost.h"
#include "game/actions/PartFields.h"

namespace {

// ---------------------------------------------------------------- part fields

// ValueInt of the alternative link when it is set, else the alternative number.
int32_t Operand(const TActionContext& c) {
    const TQulObjRef other = AltLink(c);
    return other.IsEmpty() ? AltInt(c) : other.GetInt(NameId::ValueInt);
}

std::wstring NameOf(const TQulObjRef& object) { return object.GetName().ToWide(); }

// The chunk name of script code: the owning object's key.
std::string ChunkName(const TQulObjRef& object) {
    const TLinkKey key = object.GetObjectKey();
    return ToUTF8(Format(L"(%d,%d)", key.tableId, key.id));
}

// Script texts keep line breaks as markup.
std::string ScriptCode(std::wstring text) {
    ReplaceAll(text, L"<br/>", L"\n");
    return ToUTF8(text);
}

void SkipUnless(TActionContext& c, bool holds) {
    if (!holds) SkipIfBranch(c, false);
}

TQulObjRef CurrentCharacter(const TActionContext& c) { return c.game.GetLink(NameId::GameCurrentCharacter); }

// ---------------------------------------------------------------- flow

void NoOperation(TActionContext&) {}

void ExitActionCommand(TActionContext& c) {
    c.wait = true;
    c.action.finished = true;
    if (IsTraceOn(kTraceAction) && LogLevel > 1)
        LogMessage(2, L"Current action stopped: \"%s\" (active id: %d, data id: %d)", NameOf(c.Active()).c_str(),
                   c.action.GetActiveId(), c.action.GetDataId());
}

void GotoCommand(TActionContext& c) {
    // Relative from this part, or absolute counting parts from 1.
    const int64_t target = Int(c) == 0 ? int64_t(c.index) + AltInt(c) : int64_t(AltInt(c)) - 1;
    if (target >= 0 && target < int64_t(c.parts.size())) {
        c.JumpTo(int32_t(target));
        c.Active().SetInt(NameId::ActionContinueWaitForEndIfElse, 0);
        c.keepPosition = true;
    } else {
        c.JumpTo(-1);
        c.wait = true;
    }
}

void CallExitActionCommand(TActionContext& c) {
    const TQulObjRef called = Link(c);
    if (Int(c) != 0) {
        c.runner.StopAction(called, true);
        return;
    }
    const bool immediately = c.game.GetBool(NameId::GameExecuteCalledActionImmediately);
    if (AltInt2(c) == 0) {
        TGAction* started = c.runner.StartAction(called);
        if (started && (c.skip || immediately)) c.runner.ActionHook(*started, c.milliseconds, c.skip, c.skipState);
        return;
    }
    if (!c.IsStarted()) {
        TGAction* started = c.runner.StartAction(called);
        if (started && immediately) c.runner.ActionHook(*started, c.milliseconds, c.skip, c.skipState);
        c.SetStarted(true);
    }
    // The called action counts as running until it has been removed, at the
    // end of the tick it finished in.
    if (c.runner.IsActionRunning(called)) {
        c.wait = true;
        return;
    }
    c.SetStarted(false);
}

void MakePauseCommand(TActionContext& c) {
    if (c.skip) return;
    TQulObjRef& active = c.Active();
    if (!active.GetBool(NameId::ActionTimerStarted)) {
        active.SetBool(NameId::ActionTimerStarted, true);
        c.action.waitTime = 0;
        c.wait = true;
        return;
    }
    const int64_t waited = int64_t(c.action.waitTime) + c.milliseconds;
    c.action.waitTime = int32_t(waited > INT_MAX ? INT_MAX : waited);
    const TQulObjRef value = Link(c);
    int64_t duration = value.IsEmpty() ? Int(c) : value.GetInt(NameId::ValueInt);
    switch (AltInt(c)) {
    case 1: duration *= 1000; break;
    case 2: duration *= 60000; break;
    default: break;
    }
    if (duration < c.action.waitTime) {
        active.SetBool(NameId::ActionTimerStarted, false);
    } else {
        c.wait = true;
    }
}

// ---------------------------------------------------------------- if-commands

void IfValueCommand(TActionContext& c) {
    SkipUnless(c, CompareIntegers(Int(c), Link(c).GetInt(NameId::ValueInt), Operand(c)));
}

void IfCharacterCommand(TActionContext& c) { SkipUnless(c, Link(c).Equals(CurrentCharacter(c))); }

void IfCharacterOnSceneCommand(TActionContext& c) {
    const TQulObjRef character = c.runner.Services().FindCharacterOrActive(Link(c), c.game);
    TQulObjRef scene = AltLink(c);
    if (scene.IsEmpty()) scene = c.game.GetLink(NameId::GameCurrentScene);
    SkipUnless(c, !character.IsEmpty() && character.GetLink(NameId::CharacterScene).Equals(scene));
}

void IfLanguageCommand(TActionContext& c) {
    SkipUnless(c, Link(c).GetObjectKey().id == c.runner.Services().GetCurrentLanguageId(c.game));
}

void IfCommandCommand(TActionContext& c) { SkipUnless(c, Link(c).Equals(c.game.GetLink(NameId::GameActiveCommand))); }

void IfCurrentObjectCommand(TActionContext& c) {
    const TQulObjRef object = c.runner.Services().GetCurrentObject();
    const int32_t table = object.IsEmpty() ? -1 : object.GetObjectKey().tableId;
    bool holds = true;
    switch (Int(c)) {
    case 0: holds = !object.IsEmpty(); break;
    case 1: holds = object.IsEmpty(); break;
    case 2: holds = table == eObjects && !object.GetBool(NameId::ObjectIsItem); break;
    case 3: holds = table == eObjects && object.GetBool(NameId::ObjectIsItem); break;
    case 4: holds = table == eCharacters; break;
    default: break;
    }
    SkipUnless(c, holds);
}

void IfSavegameExistsCommand(TActionContext& c) {
    TActionServices& services = c.runner.Services();
    bool holds = true;
    switch (Int(c)) {
    case 0: holds = services.SavegameExists(-1); break;
    case 1: holds = services.SavegameExists(-2); break;
    case 2: holds = services.SavegameExists(-3); break;
    case 3: holds = services.SavegameExists(AltInt(c)); break;
    default: break;
    }
    SkipUnless(c, holds);
}

void IfConditionCommand(TActionContext& c) {
    const bool value = EvaluateConditionRef(Link(c));
    SkipUnless(c, Int(c) == 0 ? value : !value);
}

void IfCharacterIsAlignedToCommand(TActionContext& c) {
    TQulObjRef character = Link(c);
    if (character.IsEmpty()) character = CurrentCharacter(c);
    // Plain integers: no wrapping at 360.
    const int64_t d = character.GetInt(NameId::CharacterDirection);
    const int64_t at = Int(c);
    const int64_t tolerance = AltInt2(c);
    bool holds = true;
    switch (AltInt(c)) {
    case 0: holds = at - tolerance <= d && d <= at + tolerance; break;
    case 1: holds = at <= d && d <= at + tolerance; break;
    default: break;
    }
    SkipUnless(c, holds);
}

void IfCharacterHasItemCommand(TActionContext& c) {
    const TQulObjRef character = c.runner.Services().FindCharacterOrActive(Link(c), c.game);
    SkipUnless(c, CharacterHasItem(character, AltLink(c)));
}

void IfLuaCommand(TActionContext& c) {
    const std::wstring text = c.Part().GetString(NameId::ActionPartString);
    bool result = true;
    TLuaScriptHost* lua = c.runner.GetLuaHost();
    if (lua && lua->EvaluateActionCode(ScriptCode(text), ChunkName(c.Part()), c.Active(), result)) {
        SkipUnless(c, result);
        return;
    }
    // A chunk that failed or answered no boolean counts as true.
    if (LogLevel >= 0) LogMessage(0, L"Action part '%s' must return a boolean", text.c_str());
}

void IfOrvekCommand(TActionContext& c) {
    TScriptObjectHost* scripts = c.runner.GetScriptObjectHost();
    bool result = true;
    // Without such a function the condition holds.
    if (scripts && scripts->EvaluateActionPartFunction(c.Part().GetObjectKey().id, result)) SkipUnless(c, result);
}

// ---------------------------------------------------------------- values and conditions

void SetValueCommand(TActionContext& c) {
    TQulObjRef value = Link(c);
    if (value.IsEmpty()) {
        if (LogLevel > 0)
            LogMessage(1,
                       L"Value '%s' in 'Set value' action part of action '%s' (data id: %d) cannot be set because "
                       L"it is empty",
                       NameOf(value).c_str(), NameOf(c.action.data).c_str(), c.action.GetDataId());
        return;
    }
    const int64_t operand = Operand(c);
    const int64_t current = value.GetInt(NameId::ValueInt);
    int64_t result = current;
    switch (Int(c)) {
    case 0: result = operand; break;
    case 1: result = current + operand; break;
    case 2: result = current - operand; break;
    case 3: result = current * operand; break;
    case 4:
        if (operand == 0) {
            if (LogLevel > 0)
                LogMessage(1,
                           L"Value '%s' in 'Set value' action part of action '%s' (data id: %d) is not divided "
                           L"because the divisor is 0",
                           NameOf(value).c_str(), NameOf(c.action.data).c_str(), c.action.GetDataId());
            return;
        }
        result = current / operand;
        break;
    default: return;
    }
    // Integer values wrap as 32-bit numbers.
    value.SetInt(NameId::ValueInt, int32_t(uint32_t(uint64_t(result))));
}

void SetRandomValueCommand(TActionContext& c) { SetValueRandom(Link(c), Int(c), AltInt(c)); }

// The waiting twins remember the value at their first dispatch (kind 0);
// false when skipping, which gives the wait up.
bool StartWaiting(TActionContext& c, int32_t kind, int32_t current) {
    if (!c.IsStarted() && kind == 0) {
        c.Active().SetInt(NameId::ActionSavedValue, current);
        c.SetStarted(true);
    }
    if (!c.skip) return true;
    c.SetStarted(false);
    return false;
}

// Kind 0: wait while the value is the remembered one.
void WaitWhileUnchanged(TActionContext& c, int32_t current) {
    if (current == c.Active().GetInt(NameId::ActionSavedValue)) {
        c.wait = true;
    } else {
        c.SetStarted(false);
    }
}

void WaitonValueChangedCommand(TActionContext& c) {
    const int32_t v = Link(c).GetInt(NameId::ValueInt);
    const int32_t kind = Int(c);
    if (!StartWaiting(c, kind, v)) return;
    if (kind == 0) {
        WaitWhileUnchanged(c, v);
    } else if (kind >= 1 && kind <= 6 && !CompareIntegers(kind - 1, v, Operand(c))) {
        c.wait = true;
    }
}

void WaitonConditionChangedCommand(TActionContext& c) {
    const int32_t r = EvaluateConditionRef(Link(c)) ? 1 : 0;
    const int32_t kind = Int(c);
    if (!StartWaiting(c, kind, r)) return;
    switch (kind) {
    case 0: WaitWhileUnchanged(c, r); break;
    case 1: c.wait = r == 0; break;
    case 2: c.wait = r != 0; break;
    default: break;
    }
}

void TweenValueCommand(TActionContext& c) {
    const TQulObjRef value = Link(c);
    TGameControl* control = GetGameControl();
    if (value.IsEmpty() || !control) return;
    const TQulObjRef target = AltLink(c);
    const double to = target.IsEmpty() ? double(Int(c)) : double(target.GetFloat(NameId::ValueFloat));
    TObjectTween tween;
    tween.target = value;
    tween.fieldId = NameId::ValueFloat;
    tween.first.Init(value.GetFloat(NameId::ValueFloat), to, AltInt(c), EaseInOutLinear, false, false);
    control->AddObjectTween(tween);
}

void SetConditionCommand(TActionContext& c) {
    const TQulObjRef condition = Link(c);
    switch (Int(c)) {
    case 2: SetConditionValue(condition, !condition.GetBool(NameId::ConditionValue)); break;
    case 0: SetConditionValue(condition, true); break;
    default: SetConditionValue(condition, false); break;
    }
}

// ---------------------------------------------------------------- scripts

void CallScriptCommand(TActionContext& c) {
    const TQulObjRef script = Link(c);
    TLuaScriptHost* lua = c.runner.GetLuaHost();
    if (script.IsEmpty() || !lua) return;
    lua->RunActionCode(ScriptCode(script.GetString(NameId::ScriptScript)), ChunkName(script), c.Active());
}

void ExecuteScriptCommand(TActionContext& c) {
    TLuaScriptHost* lua = c.runner.GetLuaHost();
    if (!lua) return;
    lua->RunActionCode(ScriptCode(c.Part().GetString(NameId::ActionPartString)), ChunkName(c.Part()), c.Active());
}

void ExecOrvekCommand(TActionContext& c) {
    TScriptObjectHost* scripts = c.runner.GetScriptObjectHost();
    if (!scripts) return;
    if (!c.action.taskObject) {
        // A plain function has run and is done; a coroutine is stepped now.
        c.action.taskObject = scripts->StartActionPartFunction(c.Part().GetObjectKey().id);
        if (!c.action.taskObject) return;
    }
    if (scripts->ResumeCoroutine(c.action.taskObject)) {
        c.wait = true;
        return;
    }
    ScriptHooks::Release(c.action.taskObject);
    c.action.taskObject = nullptr;
}

void WaitonNarrationTextCommand(TActionContext& c) {
    if (!c.skip && c.runner.Services().HasOwnerlessText()) c.wait = true;
}

}  // namespace

void RegisterFlowCommands(TActionRunner& runner) {
    struct TEntry {
        int32_t command;
        TActionCommandFn function;
    };
    static const TEntry kCommands[] = {
        {Else, NoOperation},
        {Endif, NoOperation},
        {CommentAp, NoOperation},
        {ExitAction, ExitActionCommand},
        {Goto, GotoCommand},
        {CallExitAction, CallExitActionCommand},
        {MakePause, MakePauseCommand},
        {IfValue, IfValueCommand},
        {IfCharacter, IfCharacterCommand},
        {IfCharacterOnScene, IfCharacterOnSceneCommand},
        {IfLanguage, IfLanguageCommand},
        {IfCommand, IfCommandCommand},
        {IfCurrentObject, IfCurrentObjectCommand},
        {IfSavegameExists, IfSavegameExistsCommand},
        {IfCondition, IfConditionCommand},
        {IfCharacterIsAlignedTo, IfCharacterIsAlignedToCommand},
        {IfCharacterHasItem, IfCharacterHasItemCommand},
        {IfLua, IfLuaCommand},
        {IfOrvek, IfOrvekCommand},
        {SetValue, SetValueCommand},
        {SetRandomValue, SetRandomValueCommand},
        {WaitonValueChanged, WaitonValueChangedCommand},
        {TweenValue, TweenValueCommand},
        {SetCondition, SetConditionCommand},
        {WaitonConditionChanged, WaitonConditionChangedCommand},
        {CallScript, CallScriptCommand},
        {ExecuteScript, ExecuteScriptCommand},
        {ExecOrvek, ExecOrvekCommand},
        {WaitonNarrationText, WaitonNarrationTextCommand},
    };
    for (const TEntry& entry : kCommands) runner.RegisterCommand(entry.command, entry.function);
}
