// The list of running actions: starting once, the order of a tick, stopping,
// menu suspension, the script pause switch and the lookups.
#include "ActionTestSupport.h"
#include "base/FileTestSupport.h"

namespace {

// A second start hands back the existing run instead of making another. An empty reference, a
// disabled action and an object that is not an action each give null and leave the list at its one
// run.
TEST_F(ActionTest, StartingTwiceGivesTheSameRunAndEmptyOrDisabledActionsAreRefused) {
    TQulObjRef action = Action(L"Greet", {Pause(100)});
    // Without this switch the lines checked below are not logged, whatever the log level.
    TraceFlags = kTraceAction;
    SetLogLevel(2);
    LogCapture log;
    TGAction* first = runner.StartAction(action);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(runner.StartAction(action), first);
    EXPECT_EQ(runner.GetRunningActionList().size(), 1u);
    // The run lives on an active object named after the action.
    EXPECT_EQ(first->active.GetObjectKey().tableId, eActiveActions);
    EXPECT_TRUE(first->active.GetName().EqualsWide(L"Greet"));
    EXPECT_TRUE(first->active.GetLink(NameId::ActionSavedObject).Equals(action));
    EXPECT_TRUE(log.Contains("Action added: \"Greet\" (active id: " + std::to_string(first->GetActiveId()) +
                             ", data id: " + std::to_string(action.GetObjectKey().id) + ")"));
    EXPECT_TRUE(log.Contains("Action not added because it is already running: \"Greet\""));

    // An empty reference has neither name nor key, so the message shows an empty name and the id
    // -1.
    EXPECT_EQ(runner.StartAction(TQulObjRef()), nullptr);
    EXPECT_TRUE(log.Contains("Action not added because it is empty: \"\" (data id: -1)"));
    TQulObjRef disabled = Action(L"Off", {});
    disabled.SetBool(NameId::ActionDisabled, true);
    EXPECT_EQ(runner.StartAction(disabled), nullptr);
    // The scene is a filled object of another table, and the message names that table.
    EXPECT_EQ(runner.StartAction(scene), nullptr);
    EXPECT_TRUE(log.Contains("Action not added because \"Room\" (table 4, id "));
    EXPECT_EQ(runner.GetRunningActionList().size(), 1u);
}

// Level 3 is above the 2 used where these lines are expected, so the silence comes from the
// missing switch and not from the level. One start succeeds and one is refused, to cover both
// kinds of message.
TEST_F(ActionTest, TraceLinesNeedTheActionTraceSwitch) {
    SetLogLevel(3);
    LogCapture log;
    runner.StartAction(Action(L"Quiet", {Pause(10)}));
    runner.StartAction(TQulObjRef());
    EXPECT_EQ(log.Text(), "");
}

// Each Digit part appends its figure to the value, so 1234 is the order of execution: First writes
// 1 and appends Late, Second writes 2 and appends Fourth, then Late writes 3 and Fourth 4. A pass
// that fixed its length at the start would leave 12.
TEST_F(ActionTest, ActionsRunInStartOrderAndThoseStartedDuringThePassRunInIt) {
    TQulObjRef order = Value(L"order", 0);
    TQulObjRef late = Action(L"Late", Digit(order, 3));
    TQulObjRef second = Action(L"Second", Digit(order, 2));
    // The first starts the third (appended after the second) and then the
    // second starts a fourth action: all run in the same tick.
    TQulObjRef first = Action(L"First", Digit(order, 1) + std::vector<TPartFields>{{CallExitAction, 0, 0, 0, late}});
    TQulObjRef fourth = Action(L"Fourth", Digit(order, 4));
    // This goes behind the digit part Second already has, so the 2 is written before Fourth is
    // started.
    Part(second, {CallExitAction, 0, 0, 0, fourth});
    runner.StartAction(first);
    runner.StartAction(second);
    Tick();
    EXPECT_EQ(order.GetInt(NameId::ValueInt), 1234);
    EXPECT_TRUE(runner.GetRunningActionList().empty());
}

// RunActions and DeleteFinishedActions are called one by one instead of through Tick, to see the
// state between them: the run is finished but still counts as running.
TEST_F(ActionTest, AnActionWithoutPartsFinishesInItsFirstRunAndIsRemovedAtTheEndOfTheTick) {
    TQulObjRef action = Action(L"Nothing", {});
    TGAction* run = runner.StartAction(action);
    runner.RunActions(16, false);
    EXPECT_TRUE(run->finished);
    EXPECT_TRUE(runner.IsActionRunning(action));  // until removed
    runner.DeleteFinishedActions();
    EXPECT_FALSE(runner.IsActionRunning(action));
    // Removing the run takes its active object out of the game's table too.
    EXPECT_EQ(game.GetObjectCount(eActiveActions), 0);
}

TEST_F(ActionTest, StopActionStopsTheFirstMatchByActiveOrDataObject) {
    TQulObjRef a = Action(L"A", {Pause(1000)});
    TQulObjRef b = Action(L"B", {Pause(1000)});
    TGAction* runA = runner.StartAction(a);
    TGAction* runB = runner.StartAction(b);
    TraceFlags = kTraceAction;
    SetLogLevel(2);
    LogCapture log;
    // The flag says which object is passed: true for the action's data object, false for the run's
    // active object as in the second call.
    runner.StopAction(b, true);
    EXPECT_TRUE(runB->finished && runB->suspended);
    runner.StopAction(runA->active, false);
    EXPECT_TRUE(runA->finished);
    EXPECT_TRUE(log.Contains("Action stopped: \"B\""));
    // Stopping only marks a run, so it has to be removed before A counts as not running.
    runner.DeleteFinishedActions();
    runner.StopAction(a, true);
    EXPECT_TRUE(log.Contains("Action was not stopped because it is not running: \"A\" (data id: " +
                             std::to_string(a.GetObjectKey().id) + ")"));
}

TEST_F(ActionTest, ActionsStoppedOrPausedFromTheirOwnPartsEndTheRunAsSaid) {
    // A part that stops its own action does not end the run: the parts go on
    // until one waits. The pause switch stops the run after the current part.
    TQulObjRef v = Value(L"v", 0);
    runner.RegisterCommand(CommentAp, [](TActionContext& c) { c.runner.StopAction(c.action.data, true); });
    // v gains 1 twice after the stop, then the pause ends the pass. The last part, which would
    // make it 102, is not reached because the run is removed at the end of the tick.
    TQulObjRef stopped = Action(L"Stopped", {{CommentAp}, Add(v, 1), Add(v, 1), Pause(100), Add(v, 100)});
    runner.StartAction(stopped);
    Tick();
    EXPECT_EQ(v.GetInt(NameId::ValueInt), 2);
    EXPECT_FALSE(runner.IsActionRunning(stopped));

    TQulObjRef w = Value(L"w", 0);
    TQulObjRef paused = Action(L"Paused", {{CommentAp}, Add(w, 1), Add(w, 1)});
    // This replaces the stopping handler for the same command, so it has to wait until the first
    // action has run.
    runner.RegisterCommand(CommentAp, [](TActionContext& c) { c.action.SetPausedByScript(true); });
    TGAction* pausedRun = runner.StartAction(paused);
    Tick();
    EXPECT_EQ(w.GetInt(NameId::ValueInt), 0);
    // The run has already moved past the pausing part, so resuming goes on with the first Add and
    // does not pause again.
    EXPECT_EQ(IndexOf(pausedRun), 1);
    Tick();
    EXPECT_EQ(w.GetInt(NameId::ValueInt), 0);  // paused: nothing happens
    pausedRun->SetPausedByScript(false);
    Tick();
    EXPECT_EQ(w.GetInt(NameId::ValueInt), 2);
}

// The steps 1, 10 and 100 tell the three actions apart in one sum: 110 means that Changer and Menu
// ran and Waiting did not, and 111 that Waiting followed after it was resumed.
TEST_F(ActionTest, AMenuSuspendsRunningActionsExceptTheSceneChangerAndTheWayBackResumesThem) {
    TQulObjRef v = Value(L"v", 0);
    TGAction* waiting = runner.StartAction(Action(L"Waiting", {Pause(50), Add(v, 1)}));
    TGAction* changer = runner.StartAction(Action(L"Changer", {Pause(50), Add(v, 10)}));
    changer->changingScene = true;
    Tick(16);  // both start their pauses
    TraceFlags = kTraceAction;
    SetLogLevel(2);
    LogCapture log;
    runner.StopActionsOnMenuChange();
    EXPECT_TRUE(waiting->suspended);
    EXPECT_FALSE(changer->suspended);
    EXPECT_TRUE(log.Contains("The following actions are stopped because changing from scene to a menu:"));
    EXPECT_TRUE(log.Contains("\"Waiting\" (active id: "));
    EXPECT_TRUE(log.Contains("---end of stopped actions---"));

    // The menu's own action runs; the suspended pause does not count.
    runner.StartAction(Action(L"Menu", {Add(v, 100)}));
    Tick(100);
    // By now 200 ms have passed, four times Waiting's pause, so only its suspension can have kept
    // it from going on.
    Tick(100);
    EXPECT_EQ(v.GetInt(NameId::ValueInt), 110);
    runner.ContinueActionsOnSceneChange();
    EXPECT_TRUE(log.Contains("---end of continued actions---"));
    EXPECT_FALSE(waiting->suspended);
    Tick(100);
    EXPECT_EQ(v.GetInt(NameId::ValueInt), 111);
}

TEST_F(ActionTest, LookupsFindRunsByDataActionActiveIdAndName) {
    TQulObjRef a = Action(L"Alpha", {Pause(1000)});
    TQulObjRef b = Action(L"Beta", {Pause(1000)});
    TGAction* runA = runner.StartAction(a);
    TGAction* runB = runner.StartAction(b);
    EXPECT_TRUE(runner.FindActiveObjectOfAction(b).Equals(runB->active));
    EXPECT_TRUE(runner.FindRunningActionById(runA->GetActiveId()).Equals(runA->active));
    EXPECT_TRUE(runner.FindRunningActionByName(L"Beta").Equals(runB->active));
    EXPECT_TRUE(runner.FindRunningActionByName(L"Gamma").IsEmpty());
    EXPECT_EQ(runner.FindByActiveObject(runB->active), runB);
    TObjectList active;
    runner.GetRunningActiveObjects(active);
    ASSERT_EQ(active.size(), 2u);
    EXPECT_TRUE(runB->IsActiveObject(active[1]));

    // Positions in the index follow removals.
    runner.StopAction(a, true);
    runner.DeleteFinishedActions();
    // Beta moves from the second place to the first when Alpha is removed. A lookup that kept the
    // old position would miss it.
    EXPECT_EQ(runner.FindRunningAction(b), runB);
    EXPECT_FALSE(runner.IsActionRunning(a));
}

// The table holds one expected code for each kind from 0 to 13, and the loop bound has to match
// its length. A kind outside that range gives 0.
TEST(MouseButtons, ClickKindsGiveTheirButtonCodes) {
    const int32_t expected[14] = {0, 0, 3, 1, 1, 4, 0, 0, 2, 2, 7, 7, 8, 9};
    for (int32_t kind = 0; kind < 14; ++kind) EXPECT_EQ(MouseButtonOfClickKind(kind), expected[kind]) << kind;
    EXPECT_EQ(MouseButtonOfClickKind(99), 0);
}

}  // namespace
