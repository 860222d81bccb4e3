/*
 * Turns input that reaches the game itself into actions: a click kind or key code is looked up in
 * the game's data object, and the action found is started through the control's running actions.
 * GameObjectOf supplies that object to both paths and gives an empty reference when the control
 * has no game, which makes the handlers return false. HandleGameKey tries the quick save and load
 * keys first and leaves the rest to StartKeyAction.
 */
#include "game/scene/GameInput.h"

#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/actions/Cutscenes.h"
#include "game/actions/RunningActions.h"
#include "game/control/GameControl.h"
#include "game/control/MouseInput.h"

namespace {

TQulObjRef GameObjectOf(TGameControl& control) {
    TQuillmoranGame* game = control.GetGame();
    return game ? game->GetGameObject() : TQulObjRef();
}

}  // namespace

TQulObjRef GlobalClickAction(const TQulObjRef& game, int32_t clickKind) {
    if (game.IsEmpty()) return TQulObjRef();
    switch (clickKind) {
    case kMouseLeftUp: return game.GetLink(NameId::GameLeftClickAction);
    case kMouseRightUp: return game.GetLink(NameId::GameRightClickAction);
    case kMouseLeftDoubleClick: return game.GetLink(NameId::GameLeftDblClickAction);
    case kMouseLeftHoldReleased: return game.GetLink(NameId::GameLeftHoldAction);
    case kMouseLeftHolding: return game.GetLink(NameId::GameLeftHoldingAction);
    case kMouseMiddleUp: return game.GetLink(NameId::GameMiddleClickAction);
    case kMouseWheelUp: return game.GetLink(NameId::GameMouseWheelUpAction);
    case kMouseWheelDown: return game.GetLink(NameId::GameMouseWheelDownAction);
    default: return TQulObjRef();
    }
}

bool StartGlobalClickAction(TGameControl& control, int32_t clickKind) {
    const TQulObjRef action = GlobalClickAction(GameObjectOf(control), clickKind);
    if (action.IsEmpty()) return false;
    // An action that is set but gets null from StartAction counts as not started, unlike in
    // StartKeyAction.
    return control.Actions().StartAction(action) != nullptr;
}

bool StartKeyAction(TGameControl& control, int32_t key) {
    // Key code 0 is no key; game actions that are not bound keep 0 there.
    if (key == 0) return false;
    const TQulObjRef game = GameObjectOf(control);
    if (game.IsEmpty()) return false;
    TObjectList actions;
    game.GetLinkList(NameId::GameActions, 1, actions);
    for (const TQulObjRef& action : actions) {
        if (action.IsEmpty() || action.GetInt(NameId::ActionExecutionType) != key) continue;
        // The result of StartAction is not looked at: the first action bound to the key takes it,
        // and later ones with the same key do not run.
        control.Actions().StartAction(action);
        return true;
    }
    return false;
}

bool HandleGameKey(TGameControl& control, int32_t key) {
    if (key == 0) return false;
    const TQulObjRef game = GameObjectOf(control);
    if (game.IsEmpty()) return false;
    // Save is tested before load and both before the bound actions, so an action sharing one of
    // these keys is not started.
    if (key == game.GetInt(NameId::GameSaveKey)) {
        control.SaveGame(true, TGameControl::kQuickSlot);
        return true;
    }
    if (key == game.GetInt(NameId::GameLoadKey)) {
        control.LoadSavegameSlot(TGameControl::kQuickSlot);
        return true;
    }
    return StartKeyAction(control, key);
}
