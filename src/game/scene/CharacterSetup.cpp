#include "game/scene/CharacterSetup.h"

#include "data/game/GameNames.h"
#include "game/control/GameControl.h"
#include "game/control/SceneControl.h"
#include "game/control/Player.h"
#include "game/control/ProjectGameLoader.h"
#include "game/scene/Character.h"

bool WalkActiveCharacterTo(TGameControl& control, TPoint position) {
    TGCharacter* character = control.GetActiveCharacter();
    if (!character || !character->IsInCurrentScene()) return false;
    const TPoint target{position.x + CharacterServices().GetSceneScrollX(), position.y};
    character->SetPoint(NameId::CharacterDestination, target, kSetAndNotify);
    return true;
}

void InstallClickToWalk(TGameControl& control) {
    if (control.Hooks().click) return;
    control.Hooks().click = [&control](int32_t kind, TPoint position) {
        if (kind == kMouseLeftUp) WalkActiveCharacterTo(control, position);
    };
}

void EnterStartScene(TGameControl& control, const TGameStartPoint& start) {
    TSceneControl& scenes = control.SceneControl();
    TGCharacter* character = control.FindCharacter(start.character);
    if (character) control.SetActiveCharacterObject(character);
    if (start.scene.IsEmpty()) return;
    const TQulObjRef startScene = character ? character->GetLink(NameId::CharacterStartScene) : TQulObjRef();
    if (character && !start.fromSavegame && (startScene.IsEmpty() || startScene.Equals(start.scene))) {
        scenes.UpdateCharacterScene(start.character, start.scene, false,
                                    character->GetPoint(NameId::CharacterStartPos), -1);
    } else {
        scenes.RequestSceneChange(start.scene, false);
    }
    // The start action runs right after: its scene must stand.
    scenes.ProcessSceneChange();
}

void InstallCharacterRuntime() {
    auto servicesBefore = PlayerHooks().startServices;
    PlayerHooks().startServices = [servicesBefore](TGameControl& control, const TPlayerSettings& settings) {
        if (servicesBefore) servicesBefore(control, settings);
        InstallClickToWalk(control);
    };
    auto setUpBefore = GameStartHooks().setUpGame;
    GameStartHooks().setUpGame = [setUpBefore](TQuillmoranGame& game) {
        if (setUpBefore && !setUpBefore(game)) return false;
        if (TGameControl* control = GetGameControl()) control->InitCharacters();
        return true;
    };
    auto startBefore = GameStartHooks().startGame;
    GameStartHooks().startGame = [startBefore](const TGameStartPoint& start) {
        if (startBefore) startBefore(start);
        if (TGameControl* control = GetGameControl()) EnterStartScene(*control, start);
    };
    auto restoreBefore = GameStartHooks().restoreSavegame;
    GameStartHooks().restoreSavegame = [restoreBefore](TQuillmoranGame& game) {
        if (restoreBefore) restoreBefore(game);
        if (TGameControl* control = GetGameControl())
            for (const auto& character : control->GetCharacters()) character->RestoreState();
    };
}
