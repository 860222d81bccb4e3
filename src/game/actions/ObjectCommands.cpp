// The action parts that show, hide, place and move scene objects and their
// animations, swap a character's interfaces, highlight command buttons and
// set the cursor.
#include "base/Easing.h"
#include "data/game/GameNames.h"
#include "data/model/Quillmoran.h"
#include "game/actions/ActionCommand.h"
#include "game/actions/ActionExecutor.h"
#include "game/control/CursorControl.h"
#include "game/control/GameControl.h"
#include "game/scene/AnimationOfObject.h"
#include "game/scene/Button.h"
#include "game/scene/Character.h"
#include "game/scene/Interface.h"
#include "game/scene/RunningAnimations.h"
#include "game/scene/Scene.h"
#include "game/actions/PartFields.h"

namespace {

bool IsOfTable(const TQulObjRef& object, int32_t table) { return !object.IsEmpty() && object->GetTableId() == table; }

// The active object of a running (or preloaded) animation; empty when none.
TQulObjRef ActiveAnimationObject(const TQulObjRef& definition) {
    TQulObjRef active;
    if (definition.IsEmpty()) return active;
    if (TQuillmoran* data = definition.GetDataSet())
        data->GetActiveObject(active, eActiveAnimations, definition->GetObjectKey());
    return active;
}

// ---------------------------------------------------------------- animations

void HideAnimationOrAction(const TQulObjRef& target) {
    if (IsOfTable(target, eAnimations)) {
        StopAnimationOfObject(target);
        return;
    }
    if (!IsOfTable(target, eCharacters)) return;
    TGameControl* control = GetGameControl();
    TGCharacter* character = control ? control->FindCharacter(target) : nullptr;
    if (character && character->IsPlayingActionAnimation()) character->StopAnimationOfKind(0);
}

void ShowHideAnimationCommand(TActionContext& c) {
    const TQulObjRef target = Link(c);
    if (Int(c) != 0) {
        HideAnimationOrAction(target);
        return;
    }
    if (c.skip) {
        c.SetStarted(false);
        return;
    }
    const bool waitForEnd = AltInt2(c) != 0;
    // A waiting part starts the animation once (a running one is left as it
    // is); on the next calls it only waits for the end.
    if (!waitForEnd || !c.IsStarted()) {
        StartAnimationOfObject(target, AltInt(c) == 1);
        if (waitForEnd) c.SetStarted(true);
    }
    if (!waitForEnd) return;
    if (IsAnimationRunning(target)) {
        c.wait = true;
        return;
    }
    c.SetStarted(false);
}

void WaitonAnimationCommand(TActionContext& c) {
    if (!c.skip && IsAnimationRunning(Link(c))) c.wait = true;
}

void PreloadUnloadAnimationCommand(TActionContext& c) {
    if (Int(c) != 0) {
        UnloadAnimation(Link(c));
    } else if (!c.skip) {
        PreloadAnimation(Link(c));
    }
}

// The animation a position part moves: the one named, or, for a part of a
// frame's action, the animation that owns the frame.
TQulObjRef PositionTarget(const TActionContext& c) {
    TQulObjRef definition = Link(c);
    if (definition.IsEmpty()) {
        const TQulObjRef frame = c.action.GetData().GetParent();
        if (IsOfTable(frame, eAnimationFrames)) definition = frame.GetParent();
    }
    return ActiveAnimationObject(definition);
}

void SetAnimationPositionCommand(TActionContext& c) {
    TQulObjRef active = PositionTarget(c);
    if (active.IsEmpty()) return;
    TPoint position = active.GetPoint(NameId::AnimationCurrentPosition);
    const TPoint by{Int(c), AltInt(c)};
    switch (AltInt2(c)) {
    case 0: position = by; break;
    case 1: position = TPoint{position.x + by.x, position.y + by.y}; break;
    case 2: position = TPoint{position.x - by.x, position.y - by.y}; break;
    default: break;
    }
    active.SetPoint(NameId::AnimationCurrentPosition, position);
}

void SetAnimationFrame(TActionContext& c, int32_t field) {
    TQulObjRef active = ActiveAnimationObject(Link(c));
    if (!active.IsEmpty()) active.SetInt(field, Int(c));
}

void SetFirstAnimationFrameCommand(TActionContext& c) { SetAnimationFrame(c, NameId::AnimationFirstFrame); }
void SetLastAnimationFrameCommand(TActionContext& c) { SetAnimationFrame(c, NameId::AnimationLastFrame); }

void ShowHideSnoopAnimationsCommand(TActionContext& c) {
    TGameControl* control = GetGameControl();
    TGScene* scene = control ? control->GetCurrentScene() : nullptr;
    if (!scene) return;
    const bool show = Int(c) == 0;
    // A skipped show leaves the snoop view as it is; a hide still fades.
    if (!show || !c.skip) scene->StartSnoop(show, AltInt(c));
    scene->UpdateSnoop(0);
}

// ---------------------------------------------------------------- moving objects

TTween LinearTween(double from, double to, int32_t ms) {
    TTween tween;
    tween.Init(from, to, ms, EaseInLinear, false, false);
    tween.value = from;
    return tween;
}

// Moves the object's offset from where it is to the end offset.
void TweenObjectOffset(const TQulObjRef& object, TPoint end, int32_t ms) {
    TGameControl* control = GetGameControl();
    if (!control || object.IsEmpty()) return;
    const TPoint offset = object.GetPoint(NameId::ObjectOffset);
    TObjectTween tween;
    tween.target = object;
    tween.fieldId = NameId::ObjectOffset;
    tween.first = LinearTween(offset.x, end.x, ms);
    tween.second = LinearTween(offset.y, end.y, ms);
    control->AddObjectTween(tween);
}

void MoveObjectCommand(TActionContext& c) {
    const TQulObjRef object = Link(c);
    if (object.IsEmpty()) return;
    const TPoint offset = object.GetPoint(NameId::ObjectOffset);
    TweenObjectOffset(object, TPoint{offset.x + Int(c), offset.y + AltInt(c)}, AltInt2(c));
}

void MoveObjectToCommand(TActionContext& c) {
    const TQulObjRef object = Link(c);
    if (object.IsEmpty()) return;
    // Position plus offset arrives at the point given.
    const TPoint position = object.GetPoint(NameId::ObjectPosition);
    TweenObjectOffset(object, TPoint{Int(c) - position.x, AltInt(c) - position.y}, AltInt2(c));
}

// ---------------------------------------------------------------- interfaces and cursor

void ChangeInterfaceCommand(TActionContext& c) {
    TGameControl* control = GetGameControl();
    TGCharacter* character = control ? control->GetActiveCharacter() : nullptr;
    if (!character) return;
    TQulObjRef replacement = Link(c);
    const TQulObjRef interfaceClass =
        replacement.IsEmpty() ? TQulObjRef() : replacement.GetLink(NameId::InterfaceInterfaceClass);
    TObjectList kept;
    int32_t scroll = -1;
    for (TGInterface* shown : character->GetInterfaces()) {
        const TQulObjRef& data = shown->GetDataObject();
        if (shown->HasInterfaceClass(interfaceClass)) {
            scroll = data.GetInt(NameId::InterfaceItemsScrollPosition);
            continue;
        }
        kept.push_back(data);
    }
    if (!replacement.IsEmpty()) {
        // The new interface takes over the scroll position of the one it
        // replaces.
        if (scroll >= 0) replacement.SetInt(NameId::InterfaceItemsScrollPosition, scroll);
        kept.push_back(replacement);
    }
    // The character and the game control's list follow the change.
    character->SetLinkList(NameId::CharacterInterfaces, kept, true);
    // An interface that was not in use had no items to scroll through and
    // clamped the position it was given: now that it holds the items it
    // gets it again.
    if (!replacement.IsEmpty() && scroll >= 0 && replacement.GetInt(NameId::InterfaceItemsScrollPosition) != scroll)
        replacement.SetInt(NameId::InterfaceItemsScrollPosition, scroll);
}

void SetActiveSpriteCommand(TActionContext& c) {
    TGameControl* control = GetGameControl();
    const TQulObjRef button = Link(c);
    const TEntity entity = control ? control->FindEntity(button) : kNoEntity;
    if (entity == kNoEntity) return;
    const bool active = Int(c) != 0;
    // The command in use stays highlighted.
    if (!active && button.GetParent().GetLink(NameId::InterfaceActiveCommand).Equals(button)) return;
    if (TButton** runtime = GetRegistry().Get<TButton*>(entity); runtime && *runtime) (*runtime)->SetActive(active);
}

void SetCursorCommand(TActionContext& c) {
    TGameControl* control = GetGameControl();
    TCursorControl* cursor = control ? control->GetCursorControl() : nullptr;
    if (!cursor) return;
    const TQulObjRef named = Link(c);
    if (!named.IsEmpty()) {
        cursor->UpdateCursor(named);
        return;
    }
    const TGScene* scene = control->GetCurrentScene();
    if (!scene) return;
    if (scene->IsMenu()) {
        cursor->UpdateCursor(scene->GetDataObject().GetLink(NameId::SceneCursor));
        return;
    }
    const TQulObjRef command = c.game.GetLink(NameId::GameActiveCommand);
    if (!command.IsEmpty()) cursor->UpdateCursor(command);
}

}  // namespace

void RegisterObjectCommands(TActionRunner& runner) {
    runner.RegisterCommand(ShowHideAnimation, ShowHideAnimationCommand);
    runner.RegisterCommand(WaitonAnimation, WaitonAnimationCommand);
    runner.RegisterCommand(PreloadUnloadAnimation, PreloadUnloadAnimationCommand);
    runner.RegisterCommand(SetAnimationPosition, SetAnimationPositionCommand);
    runner.RegisterCommand(SetFirstAnimationFrame, SetFirstAnimationFrameCommand);
    runner.RegisterCommand(SetLastAnimationFrame, SetLastAnimationFrameCommand);
    runner.RegisterCommand(ShowHideSnoopAnimations, ShowHideSnoopAnimationsCommand);
    runner.RegisterCommand(MoveObject, MoveObjectCommand);
    runner.RegisterCommand(MoveObjectTo, MoveObjectToCommand);
    runner.RegisterCommand(ChangeInterface, ChangeInterfaceCommand);
    runner.RegisterCommand(SetActiveSprite, SetActiveSpriteCommand);
    runner.RegisterCommand(SetCursor, SetCursorCommand);
}
