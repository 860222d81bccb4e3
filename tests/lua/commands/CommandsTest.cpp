/*
 * Runs Lua snippets through the registered script commands and checks what they leave behind in
 * C++: handler lists, hook names, SDL's event queue, tweens, animations, actions and the log. A
 * test calls Run or Eval, or ErrorOf for a call that must raise, and then reads the state through
 * control, fGame or a free function such as GetHookFunction. Tweens are driven by Tick with a
 * given number of milliseconds, so the expected values are exact fractions of the duration and do
 * not depend on real time. The log collects text over a whole test, which is why some checks count
 * matches or compare it with an earlier copy.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "CommandTestSupport.h"
#include "base/Easing.h"
#include "data/model/FieldValues.h"
#include "data/model/Sprite.h"
#include "game/scene/Animation.h"
#include "game/scene/RunningAnimations.h"
#include "game/texts/TextHooks.h"
#include "lua/commands/ArgSyntax.h"
#include "base/LogRepeats.h"
#include "lua/commands/Command.h"

namespace {

using testlua::TCommandsTest;

// A data set attached to the commands and detached again must not stay the
// one object paths are read in (it may be gone before the next attach).
TEST_F(TCommandsTest, DetachingLeavesObjectPathsToTheHostsDataSet) {
    // The path is built from the door's own key, so no id is fixed here. A door with table 4 and
    // id 7 would give "(4,7)".
    const std::wstring doorPath =
        L"(" + std::to_wstring(door.GetObjectKey().tableId) + L"," + std::to_wstring(door.GetObjectKey().id) + L")";
    // SetUp has already attached fGame, so this attach replaces it. After the detach the commands
    // hold neither game, and the door can only be found through the data set of the host.
    TQuillmoranGame other;
    AttachScripting(&other);
    DetachScripting();
    TQulObjRef found;
    ASSERT_TRUE(ParseObjectIdPair(doorPath, found, false));
    EXPECT_TRUE(found.Equals(door));
    // Puts back the attachment made in SetUp, so that TearDown detaches from the same state as in
    // the other tests.
    AttachScripting(fGame.get());
}

// Equal counts together with a successful Find for each definition show that the registry has
// neither a missing nor a surplus record.
TEST_F(TCommandsTest, EveryCommandIsAGlobalWithOneRecordInOrder) {
    const auto& definitions = CommandDefinitions();
    // 13 is a lower bound, so new commands do not break the test. It has to be an ASSERT, because
    // with an empty table the loop below would pass without checking anything.
    ASSERT_GE(definitions.size(), 13u);
    EXPECT_EQ(CommandRegistry().Count(), definitions.size());
    for (const TCommandDefinition& command : definitions) {
        // lua_getglobal pushes a value even for an unknown name (nil), so the pop below keeps the
        // stack balanced in both cases.
        lua_getglobal(L, command.name);
        EXPECT_TRUE(lua_iscfunction(L, -1)) << command.name;
        lua_pop(L, 1);
        EXPECT_NE(CommandRegistry().Find(command.name), nullptr) << command.name;
    }
    // Only the two ends of the order are pinned. A command registered before getTime or after
    // createEvent changes these expectations.
    const auto& names = CommandRegistry().Names();
    EXPECT_EQ(names.front(), "getObject");
    EXPECT_EQ(names[1], "getTime");
    EXPECT_EQ(names.back(), "createEvent");
}

// A call can fail at two levels: arguments that do not fit the syntax give "Invalid syntax", while
// arguments that fit but are refused by the command give "Failed to execute". In both cases the
// test looks for the reason in the log, not in the Lua error.
TEST_F(TCommandsTest, CallRoadErrorsAndResults) {
    // The number 1 is refused as an event name, although Lua itself would readily convert a number
    // to a string.
    const std::string syntax = ErrorOf("registerEventHandler(1, {})");
    EXPECT_NE(syntax.find("Invalid syntax for command registerEventHandler"), std::string::npos) << syntax;
    EXPECT_TRUE(fLog.Contains("Wrong argument type for Argument #1 (expected string)"));

    const std::string failed = ErrorOf("registerEventHandler('noSuchEvent', 'f')");
    EXPECT_NE(failed.find("Failed to execute command registerEventHandler"), std::string::npos) << failed;
    EXPECT_TRUE(fLog.Contains("Unsupported event 'noSuchEvent'."));

    // A command without a result returns nothing even after one that had one.
    EXPECT_EQ(Eval("select('#', getTime())"), "1");
    // select('#') counts the values returned, so it tells no result from a nil result: a command
    // that pushed nil would give 1 here.
    EXPECT_EQ(Eval("select('#', registerEventHandler('mainLoop', 'tick'))"), "0");

    // A global without a record only logs.
    CommandRegistry().Clear();
    // Clear drops the records but leaves the Lua globals, so getTime is still callable and finds
    // no record. This has to come at the end of the test, since later commands would find none
    // either.
    EXPECT_EQ(Eval("select('#', getTime())"), "0");
    EXPECT_TRUE(fLog.Contains("No syntax defined for command getTime"));
    // The calls above ended in a syntax error, a refusal, a normal return and a missing record.
    // None of them may leave an entry in the queue.
    EXPECT_EQ(CommandQueue()->Count(), 0u);
}

TEST_F(TCommandsTest, ACommandsRepeatedWarningIsCountedNotRepeated) {
    // Empties the counts first, so that warnings held back earlier do not affect the numbers
    // below.
    CommandLogRepeats().LogAndClear();
    // Each refused call raises a Lua error, and pcall catches it so that the loop reaches 1000.
    // The last call gives a different text, which must be written although the first one is being
    // held back.
    Run("for i = 1, 1000 do pcall(createEvent, 'noSuchEvent') end pcall(createEvent, 'otherEvent')");
    auto count = [&](const std::string& part) {
        size_t n = 0;
        for (size_t at = fLog.Text().find(part); at != std::string::npos; at = fLog.Text().find(part, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("Unsupported event 'noSuchEvent'."), 1u) << fLog.Text();
    EXPECT_EQ(count("Unsupported event 'otherEvent'."), 1u);
    // Outside a command nothing is held back.
    LogMessage(1, L"Unsupported event 'noSuchEvent'.");
    // One match comes from the command and one from LogMessage. This must be counted before
    // LogAndClear, because the summary it writes quotes the warning and would be a third match.
    EXPECT_EQ(count("Unsupported event 'noSuchEvent'."), 2u);
    CommandLogRepeats().LogAndClear();
    // 1000 calls less the one that was written leaves 999.
    EXPECT_TRUE(fLog.Contains("The warning 'Unsupported event 'noSuchEvent'.' was repeated 999 more times"))
        << fLog.Text();
}

// Events come in two sorts: some keep a list of handlers, such as mainLoop and mouseEvent, and
// others keep a single name, such as textStarted, where a new registration replaces the old one.
TEST_F(TCommandsTest, EventHandlerLists) {
    Run("registerEventHandler('mainLoop', 'tick') registerEventHandler('mainLoop', 'tick')");
    EXPECT_EQ(control->GetHandlers().GetMainLoopHandlers(), std::vector<std::string>{"tick"});

    Run("registerEventHandler('mouseEvent', 'all')");
    // A name already in the list keeps its first entry: 'first' stays on {3} and the {4} has no
    // effect, as the size of 3 and mouse[1] show below.
    Run("registerEventHandler('mouseEvent', 'first', {3}) registerEventHandler('mouseEvent', 'first', {4})");
    Run("registerEventHandler('mouseEvent', 'wheel', {eEvtMouseWheelUp})");
    const auto& mouse = control->GetHandlers().GetMouseEventHandlers();
    ASSERT_EQ(mouse.size(), 3u);
    // Without flags a mouse handler is entered for all 18 event numbers, from 1 to 18.
    EXPECT_EQ(mouse[0].events.size(), 18u);
    EXPECT_EQ(mouse[0].events.front(), 1);
    EXPECT_EQ(mouse[0].events.back(), 18);
    EXPECT_EQ(mouse[1].events, std::vector<int32_t>{3});
    EXPECT_EQ(mouse[2].events, std::vector<int32_t>{12});

    EXPECT_NE(ErrorOf("registerEventHandler('mainLoop', 'other', {1})").find("Failed to execute command"),
              std::string::npos);
    EXPECT_TRUE(fLog.Contains("The parameter \"eventFlags\" cannot be specified for the event 'mainLoop'."));
    // The refused call must not have added 'other', so only 'tick' is left.
    EXPECT_EQ(control->GetHandlers().GetMainLoopHandlers().size(), 1u);

    Run("registerEventHandler('keyEvent', 'keys') registerEventHandler('engineEvent', 'engine')"
        " registerEventHandler('actionArea', 'area')");
    EXPECT_EQ(control->GetHandlers().GetKeyEventHandlers().size(), 1u);
    EXPECT_EQ(control->GetHandlers().GetEngineEventHandlers().size(), 1u);
    EXPECT_EQ(control->GetHandlers().GetActionAreaHandlers().size(), 1u);

    Run("registerEventHandler('textStarted', 'a') registerEventHandler('textStarted', 'b')");
    // 'b' has replaced 'a', as this event holds one name.
    EXPECT_EQ(GetSingleEventHandler(kEventTextStarted), L"b");
    // So does the text runtime.
    EXPECT_EQ(GetTextStartedHandler(), "b");
    Run("registerEventHandler('animationStopped', 'stopped')");
    EXPECT_EQ(GetSingleEventHandler(kEventAnimationStopped), L"stopped");
    // The animation runtime hears the name it calls.
    EXPECT_EQ(GetAnimationHandlerName(false), "stopped");
    // Clearing must reach the animation runtime as well as the names kept by the commands.
    // TearDown relies on this to keep names from leaking into the next test.
    ClearScriptHookNames();
    EXPECT_EQ(GetAnimationHandlerName(false), "");

    Run("unregisterEventHandler('mainLoop', 'tick') unregisterEventHandler('mainLoop', 'neverThere')");
    EXPECT_TRUE(control->GetHandlers().GetMainLoopHandlers().empty());
    Run("unregisterEventHandler('mouseEvent', 'all')");
    EXPECT_EQ(control->GetHandlers().GetMouseEventHandlers().size(), 2u);
    // unregisterEventHandler refuses textStarted as an event, although registerEventHandler
    // accepts it.
    EXPECT_NE(ErrorOf("unregisterEventHandler('textStarted', 'b')").find("Failed to execute command"),
              std::string::npos);
}

// A hook holds one function name, so 't2' replaces 't1'. The name is checked on both sides, as the
// wide string of the commands and as the narrow one the text runtime reads.
TEST_F(TCommandsTest, HookFunctions) {
    Run("registerHookFunction('getCharacterAnimationIndex', 'walk') registerHookFunction('textText', 't1')"
        " registerHookFunction('textText', 't2')");
    EXPECT_EQ(GetHookFunction(kHookGetCharacterAnimationIndex), L"walk");
    EXPECT_EQ(GetHookFunction(kHookTextText), L"t2");
    EXPECT_EQ(GetTextHookName(kTextTextHook), "t2");
    ClearScriptHookNames();
    EXPECT_EQ(GetTextHookName(kTextTextHook), "");
    EXPECT_NE(ErrorOf("registerHookFunction('getWalkAnimationIndex', 'walk')").find("Failed to execute command"),
              std::string::npos);
    EXPECT_TRUE(fLog.Contains("Unsupported hook 'getWalkAnimationIndex'."));
}

// Adds SDL's event subsystem to the fixture, so that events made by createEvent can be read back
// from the real queue.
class TCreateEventTest : public TCommandsTest {
protected:
    void SetUp() override {
        TCommandsTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // Starting the subsystem or an earlier test may have left events behind, and Take would
        // pick those up instead of the ones pushed here.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        // The handler is set through a free function and would outlive the test, while the lambda
        // in SticksGoToTheController refers to a local vector that is gone by now.
        SetControllerStickHandler(nullptr);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        TCommandsTest::TearDown();
    }
    // The one event of the type that waits in SDL's queue.
    SDL_Event Take(uint32_t type) {
        // Zeroed so that the callers compare with defined values when no event was waiting.
        SDL_Event event{};
        SDL_PumpEvents();
        // Giving the same type as lower and upper bound leaves events of other types in the queue.
        // At most one event is taken, so a second of this type would stay queued.
        EXPECT_EQ(SDL_PeepEvents(&event, 1, SDL_GETEVENT, type, type), 1);
        return event;
    }
};

TEST_F(TCreateEventTest, PushedEventsReadBack) {
    // For a key event the two numbers after the point are the key symbol and the modifiers. The
    // scancode is not derived from the symbol and stays 0.
    EXPECT_EQ(Eval("createEvent('eEvtKeyDown', {x=0, y=0}, 13, 0)"), "true");
    SDL_Event key = Take(SDL_KEYDOWN);
    EXPECT_EQ(key.key.keysym.sym, 13);
    EXPECT_EQ(key.key.keysym.mod, 0);
    EXPECT_EQ(key.key.keysym.scancode, 0);

    Run("createEvent('eEvtMouseWheelDown') createEvent('eEvtMouseWheelUp')");
    SDL_Event wheel[2];
    SDL_PumpEvents();
    // Both directions share one SDL type, so the two events are taken together in the order they
    // were pushed and differ only in the sign of y.
    ASSERT_EQ(SDL_PeepEvents(wheel, 2, SDL_GETEVENT, SDL_MOUSEWHEEL, SDL_MOUSEWHEEL), 2);
    EXPECT_EQ(wheel[0].wheel.y, -1);
    EXPECT_EQ(wheel[1].wheel.y, 1);

    Run("createEvent('eEvtMouseRightButtonUp')");
    SDL_Event button = Take(SDL_MOUSEBUTTONUP);
    EXPECT_EQ(button.button.button, SDL_BUTTON_RIGHT);
    EXPECT_EQ(button.button.clicks, 1);

    // The axis value travels in the x of the point, followed by the axis and the controller.
    // -32768 is the lowest value SDL's 16-bit field can hold and must arrive unclipped.
    Run("createEvent('eEvtControllerAxis', {x=-32768, y=5}, 2, 7)");
    SDL_Event axis = Take(SDL_CONTROLLERAXISMOTION);
    EXPECT_EQ(axis.caxis.value, -32768);
    EXPECT_EQ(axis.caxis.axis, 2);
    EXPECT_EQ(axis.caxis.which, 7);

    Run("createEvent('eEvtControllerKeyDown', {x=0, y=0}, 3, 1)");
    SDL_Event pad = Take(SDL_CONTROLLERBUTTONDOWN);
    EXPECT_EQ(pad.cbutton.button, 3);
    EXPECT_EQ(pad.cbutton.which, 1);

    EXPECT_FALSE(PushCreatedEvent(15, TPoint{}, 0, 0));
    EXPECT_NE(ErrorOf("createEvent('eEvtMouseMove')").find("Failed to execute command createEvent"), std::string::npos);
}

TEST_F(TCreateEventTest, SticksGoToTheController) {
    std::vector<std::string> calls;
    // Each call is flattened to stick:x,y:deadZone:acceleration. The mouse move arrives as stick 0
    // and the character move as stick 1, and the acceleration left out in the second call arrives
    // as 0.
    SetControllerStickHandler([&](int32_t stick, TPoint p, int32_t deadZone, int32_t acceleration) {
        calls.push_back(std::to_string(stick) + ":" + std::to_string(p.x) + "," + std::to_string(p.y) + ":" +
                        std::to_string(deadZone) + ":" + std::to_string(acceleration));
    });
    EXPECT_EQ(Eval("createEvent('eEvtControllerAxisMouseMove', {x=100, y=-3}, 19, 9)"), "true");
    EXPECT_EQ(Eval("createEvent('eEvtControllerAxisCharacterMove', {x=4, y=5}, 25)"), "true");
    EXPECT_EQ(calls, (std::vector<std::string>{"0:100,-3:19:9", "1:4,5:25:0"}));
}

TEST_F(TCommandsTest, NamedTweens) {
    Run("q = 0 startTween('q', 0, 10, 100, easeLinearInOut)");
    Tick(50);
    // Half of 100 ms takes the value from 0 to 5. The ".0" shows that the global now holds a Lua
    // float, although it was set to an integer.
    EXPECT_EQ(Eval("q"), "5.0");
    // A second tween on the same target replaces the first.
    Run("startTween('q', 100, 200, 100, easeLinearInOut)");
    EXPECT_EQ(control->Tweens().GetNamedTweens().size(), 1u);
    Tick(50);
    EXPECT_EQ(Eval("q"), "150.0");

    // With a duration of 0 the first step already gives the end value. The target may be a path
    // into a table, and the field v need not exist beforehand.
    Run("t = {} startTween('t.v', 0, 1, 0, easeLinearIn)");
    Tick(16);
    EXPECT_EQ(Eval("t.v"), "1.0");

    // easeNoneIn holds the start value until the time is up and then jumps. Starting from -1 shows
    // that 0.0 at half time was really written by the tween.
    Run("n = -1 startTween('n', 0, 8, 100, easeNoneIn)");
    Tick(50);
    EXPECT_EQ(Eval("n"), "0.0");
    Tick(50);
    EXPECT_EQ(Eval("n"), "8.0");

    EXPECT_NE(ErrorOf("startTween('q', 0, 1, 10, 33)").find("Failed to execute command startTween"), std::string::npos);
    EXPECT_TRUE(fLog.Contains("Unsupported property '33'."));

    Run("r = 0 startTween('r', 0, 10, 100, easeLinearInOut, true, true)");
    // Ten ticks make 500 ms, five times the duration. The earlier tweens have ended by then, so
    // the one left is 'r'.
    for (int i = 0; i < 10; ++i) Tick(50);
    EXPECT_EQ(control->Tweens().GetNamedTweens().size(), 1u) << "a looping tween never finishes";
}

TEST_F(TCommandsTest, ObjectTweens) {
    door.SetPoint(NameId::ObjectPosition, TPoint{0, 0});
    Run("startObjectTween(Objects.Door, QObjectPosition, {x=0, y=0}, {x=100, y=50}, 100, easeLinearInOut)");
    Tick(50);
    EXPECT_EQ(door.GetPoint(NameId::ObjectPosition), (TPoint{50, 25}));

    // The numeric tween and GetInt below both rest on this field being an integer.
    ASSERT_EQ(door.GetFieldType(NameId::ObjectDirection), kFieldInt);
    Run("startObjectTween('Scenes[Room].SceneObjects[Door]', QObjectDirection, 0, 90, 100, easeLinearIn)");
    Tick(100);
    EXPECT_EQ(door.GetInt(NameId::ObjectDirection), 90);

    // An empty object animates nothing.
    const size_t before = control->Tweens().GetObjectTweens().size();
    // The false keeps getObject from logging the unknown scene, and the call then passes an empty
    // object on.
    Run("startObjectTween(getObject('Scenes[Nowhere]', false), QObjectDirection, 0, 9, 100, easeLinearIn)");
    EXPECT_EQ(control->Tweens().GetObjectTweens().size(), before);
}

TEST_F(TCommandsTest, ObjectMethodTo) {
    door.SetPoint(NameId::ObjectPosition, TPoint{10, 10});
    door.SetInt(NameId::ObjectDirection, 0);
    // Each field in the table gets its own tween, starting from the current value. At 50 of 100 ms
    // x has gone from 10 to 15, y from 10 to 20 and the direction from 0 to 20.
    Run("Objects.Door:to(100, {Position = {x=20, y=30}, Direction = 40})");
    EXPECT_EQ(control->Tweens().GetObjectTweens().size(), 2u);
    Tick(50);
    EXPECT_EQ(door.GetPoint(NameId::ObjectPosition), (TPoint{15, 20}));
    EXPECT_EQ(door.GetInt(NameId::ObjectDirection), 20);

    // A second to on the same field replaces the first; easing 21 loops.
    Run("Objects.Door:to(1000, {Direction = 0}, 21, true)");
    // The position tween is only half done and still counts, so replacing the direction tween
    // leaves two. The replacement stands at the back of the list, which the checks below rely on.
    EXPECT_EQ(control->Tweens().GetObjectTweens().size(), 2u);
    EXPECT_EQ(control->Tweens().GetObjectTweens().back().first.ease, GetEaseFunction(kEaseQuadIn));
    EXPECT_TRUE(control->Tweens().GetObjectTweens().back().first.loop);
    Run("Objects.Door:to(10, {Direction = 5}, 40)");
    // Number 40 ends up as linear in-out here instead of being refused, as startTween refuses 33.
    EXPECT_EQ(control->Tweens().GetObjectTweens().back().first.ease, GetEaseFunction(kEaseLinearInOut));

    // Mismatched targets are skipped silently; a malformed one is logged.
    const size_t before = control->Tweens().GetObjectTweens().size();
    Run("Objects.Door:to(10, {Direction = {x=1, y=2}, Name = 3})");
    EXPECT_EQ(control->Tweens().GetObjectTweens().size(), before);
    Run("Objects.Door:to(10, {Position = true})");
    EXPECT_TRUE(fLog.Contains("QulObjTo: An option has not the format string=integer/string=point"));

    // {10} is a list, so its key is the integer 1, and that key is looked up as a field name.
    EXPECT_NE(ErrorOf("Objects.Door:to(10, {10})").find("QulObjTo: field 1 not found"), std::string::npos);
    EXPECT_NE(ErrorOf("emptyObject:to(10, {Direction = 1})").find("QulObjTo: object is empty"), std::string::npos);
    EXPECT_NE(ErrorOf("Objects.Door:to(1.5, {Direction = 1})"), "");
}

TEST_F(TCommandsTest, GetObjectTimeAndProperty) {
    EXPECT_EQ(Eval("getObject('Scenes[Room].SceneObjects[Door]'):getName()"), "Door");
    // An object path may also be a pair of table id and object id, and (-1,0) stands for the game
    // itself.
    EXPECT_EQ(Eval("getObject('(-1,0)') == game"), "true");
    EXPECT_EQ(Eval("getObject('Scenes[Rom]'):isEmpty()"), "true");
    EXPECT_TRUE(fLog.Contains("Rom"));
    const std::string before = fLog.Text();
    // Another misspelling than above is used on purpose: a repeated warning about 'Rom' could be
    // held back as a repeat, and the unchanged log would then prove nothing about the false
    // argument.
    EXPECT_EQ(Eval("getObject('Scenes[Rum]', false):isEmpty()"), "true");
    EXPECT_EQ(fLog.Text(), before);

    EXPECT_EQ(Eval("math.type(getTime())"), "integer");
    // Lua evaluates the left side of 'and' first, so the second getTime reads the clock after the
    // reset.
    EXPECT_EQ(Eval("getTime({flags=1, reset=true}) >= 0 and getTime() < 1000"), "true");

    EXPECT_EQ(Eval("getProperty('platform')"), "win");
    EXPECT_EQ(Eval("getProperty('steam_initialized')"), "false");
    EXPECT_EQ(Eval("getProperty('eos_ready')"), "false");
    EXPECT_EQ(Eval("type(getProperty('system_language'))"), "string");
    EXPECT_EQ(Eval("getProperty('display_resolution').width ~= nil"), "true");
    // Property names are matched with their case, so 'Platform' is not 'platform'.
    EXPECT_NE(ErrorOf("getProperty('Platform')").find("Failed to execute command getProperty"), std::string::npos);
    EXPECT_TRUE(fLog.Contains("Unsupported property 'Platform'."));
}

TEST_F(TCommandsTest, AnimationCommandsStartAndStopTheRuntimeAnimation) {
    // Not an animation: nothing starts.
    EXPECT_EQ(Eval("startAnimation(Objects.Chest):isEmpty()"), "true");
    TSpriteList frames(2);
    key.SetSpriteList(NameId::AnimationSprites, frames, kSetSilentIfChanged);
    key.SetInt(NameId::AnimationPause, 100, kSetSilentIfChanged);
    // The single quotes belong to the value, so the path can be spliced into the snippets as a Lua
    // string literal.
    const std::string path = "'Scenes[Room].SceneObjects[Chest].ObjectAnimations[Key]'";
    Run("active = startAnimation(" + path + ", true)");
    EXPECT_EQ(Eval("active:isEmpty()"), "false");
    ASSERT_TRUE(IsAnimationActive(key));
    const TQulObjRef active = FindRunningAnimation(key)->GetActiveObject();
    EXPECT_TRUE(active.GetBool(NameId::AnimationStartedByUser));
    // A running animation is answered, not started again.
    EXPECT_EQ(Eval("startAnimation(getObject(" + path + ")) == active"), "true");
    EXPECT_EQ(RunningAnimations().size(), 1u);

    // An object that is no animation and an empty path are both passed over, and the running
    // animation is left alone.
    Run("stopAnimation(Objects.Chest) stopAnimation('')");
    EXPECT_TRUE(IsAnimationActive(key));
    // The path names the data object, and that is enough to stop its animation. stopAction differs
    // here, as it needs the active object.
    Run("stopAnimation(" + path + ")");
    EXPECT_FALSE(IsAnimationActive(key));
    // The running animations are not part of the fixture and TearDown does not empty them, so the
    // test does it itself.
    DeleteAllAnimations();
}

TEST_F(TCommandsTest, ActionCommands) {
    TQulObjRef action = Child(fGame->GetGameObject(), eActions, NameId::GameActions, "Open");
    EXPECT_EQ(Eval("startAction(''):isEmpty()"), "true");
    Run("active = startAction('Actions[Open]')");
    EXPECT_EQ(Eval("active:isEmpty()"), "false");
    EXPECT_EQ(Eval("startAction(getObject('Actions[Open]')) == active"), "true");
    EXPECT_EQ(control->Actions().GetRunningActionList().size(), 1u);
    // The pointer stays usable below because stopAction only marks the action as finished, and
    // nothing steps the actions in between.
    TGAction* running = control->Actions().GetRunningActionList()[0];
    // The data object is not the active object: nothing stops.
    Run("stopAction('Actions[Open]')");
    EXPECT_FALSE(running->finished);
    Run("stopAction(active)");
    EXPECT_TRUE(running->finished);

    TQulObjRef other = Child(fGame->GetGameObject(), eActions, NameId::GameActions, "Locked");
    other.SetBool(NameId::ActionDisabled, true);
    // A disabled action does not start, and the script gets an empty object rather than an error.
    EXPECT_EQ(Eval("startAction('Actions[Locked]'):isEmpty()"), "true");
}

TEST_F(TCommandsTest, ReferenceListsEveryCommand) {
    const std::wstring html = CommandReferenceHtml();
    for (const std::string& name : CommandRegistry().Names()) {
        // Widening byte by byte is enough as long as command names are plain ASCII.
        const std::wstring wide(name.begin(), name.end());
        EXPECT_NE(html.find(L"<h2 id=\"" + wide + L"\">"), std::wstring::npos) << name;
        EXPECT_NE(html.find(L"<pre class=\"command-syntax\">" + wide + L"("), std::wstring::npos) << name;
    }
    // mkstemp replaces the six X in place and creates the file. Only the unique name is needed, so
    // the descriptor is closed before the reference is written.
    char path[] = "/tmp/qm-commandsXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(WriteCommandReference(UTF8ToWide(path)));
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The text is already in memory, so the file is removed before the checks and a failing one
    // does not leave it behind.
    std::remove(path);
    EXPECT_NE(text.str().find("<pre class=\"command-syntax\">startObjectTween(target, targetfield, from, to, "
                              "duration, easing type [, repeat, reverse repeat])</pre>"),
              std::string::npos);
    EXPECT_NE(text.str().find("createEvent"), std::string::npos);
}

}  // namespace
