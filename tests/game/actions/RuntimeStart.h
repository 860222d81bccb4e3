#pragma once
// Starting and ending a game in a test the way the player does: the runtime
// characters, the start scene entered with its character; at the end the
// running actions, texts, interfaces, scenes and animations go again.
#include <gtest/gtest.h>

#include "data/model/QulObjRef.h"
#include "game/actions/RunningActions.h"
#include "game/control/GameControl.h"
#include "game/control/ProjectGameLoader.h"
#include "game/control/SceneControl.h"
#include "game/scene/Character.h"
#include "game/scene/CharacterSetup.h"
#include "game/scene/RunningAnimations.h"
#include "game/texts/TextRuntime.h"

// The active runtime character after the start, or null; a start that
// leaves no current scene is a test failure.
inline TGCharacter* StartGameIn(TGameControl& game, const TQulObjRef& scene, const TQulObjRef& character) {
    game.InitCharacters();
    TGameStartPoint start;
    start.scene = scene;
    start.character = character;
    EnterStartScene(game, start);
    EXPECT_NE(game.GetCurrentScene(), nullptr);
    return game.GetActiveCharacter();
}

inline void EndGame(TGameControl& game) {
    game.Texts().Clear();
    game.Actions().ClearRunningActions();
    game.ClearInterfaces();
    game.SceneControl().DeleteScenes();
    DeleteAllAnimations();
}
