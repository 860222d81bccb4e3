#pragma once
// Starting and ending a game in a test the way the player does: the runtime
// characters, the start scene entered with its character; at the end the
// running actions, texts, interfaces, scenes and animations go again.
#include <gtest/gtest.h>

#include <string>

#include "../GameHarness.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/CountedString.h"
#include "data/model/QulObjRef.h"
#include "game/actions/RunningActions.h"
#include "game/control/GameControl.h"
#include "game/control/ProjectGameLoader.h"
#include "game/control/SceneControl.h"
#include "game/scene/Character.h"
#include "game/scene/CharacterSetup.h"
#include "game/scene/RunningAnimations.h"
#include "game/scene/SceneTestSupport.h"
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

// A game of 640 x 360 on the harness, built in code, started and ended the
// way the player does.
class RuntimeGameTest : public ::testing::Test {
protected:
    scenetest::TEntityScope scope;
    TGameHarness h;
    TQuillmoranGame* game = nullptr;
    TQulObjRef root, room;

    TQulObjRef Create(int32_t table, const TQulObjRef& parent, int32_t field, const std::wstring& name) {
        TQulObjRef object;
        game->CreateObject(object, table, parent, field, false);
        object.SetName(TCountedString::FromWide(name));
        return object;
    }
    // A floor over the lower part of the view.
    TQulObjRef Floor(const TQulObjRef& scene, const std::wstring& name) {
        TQulObjRef floor = Create(eWaySystems, scene, NameId::SceneWaySystems, name);
        floor.SetPointList(NameId::WaySystemBorder, {{0, 200}, {640, 200}, {640, 360}, {0, 360}});
        return floor;
    }
    // The game with its first scene, "Room".
    void MakeGameWithRoom() {
        h.game.SetGameResolution(640, 360);
        game = h.game.GetGame();
        root = game->GetGameObject();
        room = Create(eScenes, root, NameId::GameSceneLinks, L"Room");
        root.SetLink(NameId::GameFirstScene, room, false);
    }
};
