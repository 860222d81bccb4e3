// The game's start action: started and run at once when the game starts,
// run to its end first when the command line names the scene to begin in,
// and afterwards run by the game tick. The demo's start action counts the
// visits of its garden.
#include <gtest/gtest.h>

#include "DemoGame.h"
#include "game/GameHarness.h"
#include "game/PlayerTestSupport.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "base/FileTestSupport.h"
#include "base/StandardPaths.h"
#include "game/actions/ActionCommand.h"
#include "game/actions/SavegameFiles.h"
#include "game/control/ProjectGameLoader.h"

namespace {

TQulObjRef Find(TQuillmoranGame& game, const std::wstring& name, int32_t table) {
    TQulObjRef object;
    game.FindObjectByName(name, table, object);
    return object;
}

// The demo with two more parts in its start action: a pause of 3 s, then the
// visits are set to 42.
class StartActions : public ::testing::Test {
protected:
    TGameHarness h;
    TProjectGameLoader loader;
    TQulObjRef visits;

    void SetUp() override {
        TQuillmoranGame& game = *h.game.GetGame();
        FillDemoGame(game);
        visits = Find(game, L"Visits", eValues);
        const TQulObjRef welcome = game.GetGameObject().GetLink(NameId::GameStartAction);
        AddPart(welcome, MakePause, 3000, 0);
        AddPart(welcome, SetValue, 0, 42);
    }
    void TearDown() override { GameStartHooks() = TGameStartHooks(); }

    void AddPart(const TQulObjRef& action, int32_t command, int32_t i, int32_t alt) {
        TQulObjRef part;
        h.game.GetGame()->CreateObject(part, eActionParts, action, NameId::ActionActionParts, false);
        part.SetInt(NameId::ActionPartCommand, command);
        part.SetInt(NameId::ActionPartInt, i);
        part.SetInt(NameId::ActionPartAltInt, alt);
        if (command == SetValue) part.SetLink(NameId::ActionPartLink, visits, false);
    }
    int32_t Visits() const { return visits.GetInt(NameId::ValueInt); }
};

TEST_F(StartActions, TheStartActionRunsAtOnceAndThenWithTheTicks) {
    ASSERT_TRUE(loader.StartGame(TGameStart()));
    EXPECT_EQ(Visits(), 1);
    ASSERT_EQ(h.game.Actions().GetRunningActionList().size(), 1u);
    for (int i = 0; i < 60; ++i) h.RunFrames(1, 40);
    EXPECT_EQ(Visits(), 1);
    for (int i = 0; i < 20; ++i) h.RunFrames(1, 40);
    EXPECT_EQ(Visits(), 42);
    EXPECT_TRUE(h.game.Actions().GetRunningActionList().empty());
}

TEST_F(StartActions, ASceneFromTheCommandLineRunsTheActionsToTheirEndFirst) {
    std::vector<int32_t> seen;
    GameStartHooks().startGame = [&](const TGameStartPoint& start) {
        EXPECT_TRUE(start.sceneFromCommandLine);
        seen.push_back(Visits());
    };
    TGameStart start;
    start.scene = L"Garden";
    ASSERT_TRUE(loader.StartGame(start));
    EXPECT_EQ(seen, (std::vector<int32_t>{0}));
    EXPECT_EQ(Visits(), 42);
    EXPECT_TRUE(h.game.Actions().GetRunningActionList().empty());
}

TEST_F(StartActions, AStartActionThatNeverEndsDoesNotHoldTheStartForEver) {
    // A pause of 2^31 ms outlasts the rounds the start-up allows.
    const TQulObjRef welcome = h.game.GetGame()->GetGameObject().GetLink(NameId::GameStartAction);
    AddPart(welcome, MakePause, 0x7FFFFFFF, 0);
    TGameStart start;
    start.scene = L"Garden";
    ASSERT_TRUE(loader.StartGame(start));
    EXPECT_EQ(h.game.Actions().GetRunningActionList().size(), 1u);
}

TEST_F(StartActions, AGameStartedFromASavegameGoesOnWithItsRunningActions) {
    ScopedTempDir dir;
    TStandardPaths::SetUserFolderOverride(dir.Engine());
    SetSavegameFolder(TStandardPaths().GetSavegameDir());
    ASSERT_TRUE(loader.StartGame(TGameStart()));
    for (int i = 0; i < 10; ++i) h.RunFrames(1, 40);  // 400 ms into the pause
    // The loader of this test has read no settings: its savegame password is
    // the empty one.
    ASSERT_TRUE(SaveGameState(*h.game.GetGame(), h.game.Actions(), false, 1, L""));

    h.game.Actions().ClearRunningActions();
    visits.SetInt(NameId::ValueInt, 7);
    TGameStart start;
    start.savegame = L"1";
    ASSERT_TRUE(loader.StartGame(start));
    EXPECT_EQ(Visits(), 1);
    ASSERT_EQ(h.game.Actions().GetRunningActionList().size(), 1u);
    TGAction* welcome = h.game.Actions().GetRunningActionList()[0];
    // The butterfly let out, the lantern and Wren placed, counted, greeted,
    // looked at the tree: in the pause.
    EXPECT_EQ(welcome->active.GetInt(NameId::ActionActionPartIndex), 6);
    EXPECT_TRUE(welcome->active.GetBool(NameId::ActionTimerStarted));
    for (int i = 0; i < 80; ++i) h.RunFrames(1, 40);
    EXPECT_EQ(Visits(), 42);

    SetSavegameFolder(std::wstring());
    TStandardPaths::SetUserFolderOverride(L"");
}

// The demo as the program plays it: its start action has counted one visit.
class DemoStart : public PlayerTest {};

TEST_F(DemoStart, TheDemosStartActionCountsTheVisit) {
    ASSERT_FALSE(WriteDemoGameAs(EDemoForm::kXml, temp.OS("program"), L"").empty());
    TProjectGameLoader projectLoader;
    SetGameLoader(&projectLoader);
    int32_t visits = -1;
    EXPECT_EQ(Run({}, 2,
                  [&](uint32_t n) {
                      TQulObjRef value;
                      if (GameControl->GetGame()->FindObjectByName(L"Visits", eValues, value))
                          visits = value.GetInt(NameId::ValueInt);
                      return n < 2;
                  }),
              kExitOk);
    EXPECT_EQ(visits, 1);
}

}  // namespace
