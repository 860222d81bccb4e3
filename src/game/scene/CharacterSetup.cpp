#include "game/scene/CharacterSetup.h"

#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/actions/CurrentObject.h"
#include "game/actions/RunningActions.h"
#include "game/control/GameControl.h"
#include "game/control/SceneControl.h"
#include "game/control/ProjectGameLoader.h"
#include "game/scene/Character.h"
#include "game/scene/GameInput.h"
#include "game/scene/SavegameSlots.h"
#include "game/scene/Scene.h"
#include "game/texts/TextRuntime.h"

bool WalkActiveCharacterTo(TGameControl& control, TPoint position) {
    TGCharacter* character = control.GetActiveCharacter();
    if (!character || !character->IsInCurrentScene()) return false;
    const TPoint target{position.x + CharacterServices().GetSceneScrollX(), position.y};
    character->SetPoint(NameId::CharacterDestination, target, kSetAndNotify);
    return true;
}

void HandleGameClick(TGameControl& control, int32_t clickKind, TPoint position) {
    // In a menu scene a click first selects the savegame slot under it; a
    // click soon after another (on a button, say) comes as a double click
    // and selects all the same.
    THScene* shown = control.GetCurrentScene();
    if (shown && shown->IsMenu() && (clickKind == kMouseLeftUp || clickKind == kMouseLeftDoubleClick))
        shown->GetSavegameSlots().HighlightSavegameAt(position);
    // The game's own action for the click goes first; the command in use is
    // applied after it all the same.
    StartGlobalClickAction(control, clickKind);
    // A press and its release both name the same button: the command runs
    // once per click, on the release.
    if (clickKind == kMouseLeftDown || clickKind == kMouseRightDown || clickKind == kMouseMiddleDown) return;
    const int32_t kind = MouseButtonOfClickKind(clickKind);
    if (kind == kInteractNone) return;
    TCurrentObjectInfo& state = control.CurrentObject();
    if (kind == kInteractLeftClick && (state.HasNoCurrentObject() || state.IsWalkableObjectClick())) {
        WalkActiveCharacterTo(control, position);
        return;
    }
    state.ExecuteCommandOnCurrentObject(kind);
}

void EnterStartScene(TGameControl& control, const TGameStartPoint& start) {
    TSceneControl& scenes = control.SceneControl();
    TGCharacter* character = control.FindCharacter(start.character);
    if (character) {
        control.SetActiveCharacterObject(character);
        // The actions and scripts name the active character by this link.
        if (TQuillmoranGame* game = control.GetGame())
            game->GetGameObject().SetLink(NameId::GameCurrentCharacter, character->GetDataObject(), true);
    }
    if (start.scene.IsEmpty()) return;
    const TQulObjRef startScene = character ? character->GetLink(NameId::CharacterStartScene) : TQulObjRef();
    const TPoint startPosition = character ? character->GetPoint(NameId::CharacterStartPos) : TPoint();
    if (character && !start.fromSavegame && (startScene.IsEmpty() || startScene.Equals(start.scene))) {
        scenes.UpdateCharacterScene(start.character, start.scene, false, startPosition, -1);
    } else if (character && !start.fromSavegame && start.sceneFromCommandLine) {
        // The scene asked for on the command line is played with the
        // character in it: at the scene's first object (the scene's own
        // placing rule, position -1, -1), or at its start position when no
        // object lies inside the scene.
        TObjectList objects;
        start.scene.GetLinkList(NameId::SceneObjects, 1, objects);
        const TPoint first = objects.empty() ? TPoint() : objects.front().GetPoint(NameId::ObjectPosition);
        const TPoint at = first.x > 0 && first.y > 0 ? TPoint(-1, -1) : startPosition;
        scenes.UpdateCharacterScene(start.character, start.scene, false, at, -1);
    } else {
        scenes.RequestSceneChange(start.scene, false);
    }
    // The start action runs right after: its scene must stand.
    scenes.ProcessSceneChange();
}

void InstallCharacterRuntime() {
    auto setUpBefore = GameStartHooks().setUpGame;
    GameStartHooks().setUpGame = [setUpBefore](TQuillmoranGame& game) {
        if (setUpBefore && !setUpBefore(game)) return false;
        if (TGameControl* control = GetGameControl()) control->InitCharacters();
        return true;
    };
    auto startBefore = GameStartHooks().startGame;
    GameStartHooks().startGame = [startBefore](const TGameStartPoint& start) {
        if (startBefore) startBefore(start);
        TGameControl* control = GetGameControl();
        if (!control) return;
        EnterStartScene(*control, start);
        if (start.fromSavegame) {
            // The saved target is found among the entities of the scene just built.
            control->CurrentObject().RestoreSavedObject();
            // A savegame written in a menu holds the labels of the menu's
            // buttons: they belong to the menu, not to the game.
            if (THScene* shown = control->GetCurrentScene())
                control->Texts().StopMenuObjectTexts(shown->GetDataObject());
        }
    };
    auto restoreBefore = GameStartHooks().restoreSavegame;
    GameStartHooks().restoreSavegame = [restoreBefore](TQuillmoranGame& game) {
        if (restoreBefore) restoreBefore(game);
        if (TGameControl* control = GetGameControl())
            for (const auto& character : control->GetCharacters()) character->RestoreState();
    };
}
