// The executor: branches, jumps, waiting, the 10000-parts guard, disabled
// parts, hooks and plugin parts, the default path and the part-list cache.
#include <map>
#include <set>

#include "ActionTestSupport.h"
#include "base/FileTestSupport.h"
#include "data/edit/GameOperations.h"
#include "game/GameHarness.h"
#include "game/actions/ActionServices.h"
#include "game/control/ScriptHost.h"

namespace {

// A Lua host that answers action-part hooks and plugin parts from tables.
class TFakeLuaParts : public TActionLuaHostBase {
public:
    std::map<std::string, bool> hookAnswers;  // function -> answer
    std::map<int32_t, int> pluginWaits;       // reference -> how many calls answer true
    std::vector<std::string> calls;
    std::vector<int32_t> released;

    void ReleaseReference(int32_t reference) override { released.push_back(reference); }

    // The call is logged before the lookup, so a test can prove from the list that a hook was or
    // wasn't asked. A function missing from the table returns false and leaves result untouched,
    // which stands for a hook that gave no answer.
    bool CallActionPartHook(const std::string& function, const TQulObjRef& part, bool& result) override {
        calls.push_back("hook " + function);
        auto found = hookAnswers.find(function);
        if (found == hookAnswers.end()) return false;
        result = found->second;
        return true;
    }
    // A true result means the part isn't done and the action has to wait. The operator[] lookup
    // enters unknown references with 0, so they never wait. With a count of 2 the answers are
    // true, true, false, which makes three calls before the part is done.
    bool CallActionPlugin(int32_t reference, const TQulObjRef& active, const TQulObjRef&, bool& result) override {
        calls.push_back("plugin " + std::to_string(reference));
        int& waits = pluginWaits[reference];
        result = waits > 0;
        if (waits > 0) --waits;
        // An empty active object makes the call count as failed, so a test using this fake also
        // notices when the executor doesn't pass the running action along.
        return !active.IsEmpty();
    }
};

// A compiled-script runtime whose hooks, plugins and part functions are fakes;
// script objects are plain tags.
class TFakeScripts : public TScriptObjectHost {
public:
    std::map<TScriptObject*, bool> hookAnswers;
    std::map<int32_t, int> coroutineSteps;  // part id -> resumes that answer true
    std::map<int32_t, bool> conditions;     // part id -> IfOrvek answer
    std::vector<std::string> calls;

    void CallDelayed(TScriptObject*) override {}
    void CallWithValue(TScriptObject*, double) override {}
    // Unlike the Lua fake, this one reports every hook as answered. A hook without an entry gets
    // false from operator[], so its command still runs.
    bool CallActionPartHook(TScriptObject* hook, const TQulObjRef&, bool& result) override {
        calls.push_back("script hook");
        result = hookAnswers[hook];
        return true;
    }
    // The return value says whether the part has a condition function at all, and result carries
    // its answer. Parts missing from the map return false and leave result as the caller set it.
    bool EvaluateActionPartFunction(int32_t partId, bool& result) override {
        auto found = conditions.find(partId);
        if (found == conditions.end()) return false;
        result = found->second;
        return true;
    }
    // The handle is the address of the step counter inside the map. Map nodes don't move when
    // others are inserted, so it stays valid as long as the entry isn't erased. A null return
    // means the part has no function to run.
    TScriptObject* StartActionPartFunction(int32_t partId) override {
        calls.push_back("start " + std::to_string(partId));
        auto found = coroutineSteps.find(partId);
        return found == coroutineSteps.end() ? nullptr : reinterpret_cast<TScriptObject*>(&found->second);
    }
    // Works only on handles from StartActionPartFunction, because it casts them back to the
    // counter. A counter of 2 gives true, true, false, so the coroutine ends on the third resume.
    bool ResumeCoroutine(TScriptObject* coroutine) override {
        int& left = *reinterpret_cast<int*>(coroutine);
        calls.push_back("resume");
        return left-- > 0;
    }
};

// Answers of the runtimes the commands ask, set by the test.
class TFakeServices : public TActionServices {
public:
    int32_t language = -1;
    TQulObjRef current;
    std::set<int32_t> slots;
    bool ownerless = false;

    int32_t GetCurrentLanguageId(const TQulObjRef&) override { return language; }
    TQulObjRef GetCurrentObject() override { return current; }
    bool SavegameExists(int32_t slot) override { return slots.count(slot) > 0; }
    bool HasOwnerlessText() override { return ownerless; }
};

// Each case runs a one-branch action against a world set up once, so a case must not change that
// world. The fake services sit on the stack while the runner keeps a pointer to them, hence the
// reset at the end of the test.
TEST_F(ActionTest, IfCommandsAskTheOtherRuntimesThroughTheServices) {
    TFakeServices services;
    runner.SetServices(&services);
    TQulObjRef gameObject = game.GetGameObject();
    TQulObjRef german = Create(eLanguages, gameObject, NameId::GameLanguages, L"Deutsch");
    TQulObjRef english = Create(eLanguages, gameObject, NameId::GameLanguages, L"English");
    services.language = german.GetObjectKey().id;
    TQulObjRef look = Create(eButtons, TQulObjRef(), -1, L"Look");
    gameObject.SetLink(NameId::GameActiveCommand, look, false);
    TQulObjRef hero = Create(eCharacters, gameObject, NameId::GameCharacterLinks, L"Hero");
    // The current character matters for the item case with an empty character link: it holds
    // because the executor falls back to this hero, who carries the key.
    gameObject.SetLink(NameId::GameCurrentCharacter, hero, false);
    TQulObjRef key = Create(eObjects, scene, NameId::SceneObjects, L"Key");
    key.SetBool(NameId::ObjectIsItem, true);
    TQulObjRef coin = Create(eObjects, scene, NameId::SceneObjects, L"Coin");
    CharacterAddItem(hero, key, false);
    services.current = key;
    // With 3 in the first field, the second field names the slot: 4 is in the set and 5 is not. Of
    // the other choices, 0 and 2 find a savegame here and 1 finds none.
    services.slots = {-1, -3, 4};

    struct Case {
        TPartFields test;
        bool holds;
    };
    // The fields after the command are the int, the second int, the third int, the link and the
    // second link. The item cases therefore leave the character link empty or set it to hero, and
    // pass the item as the second link.
    const Case cases[] = {
        {{IfLanguage, 0, 0, 0, german}, true},
        {{IfLanguage, 0, 0, 0, english}, false},
        {{IfCommand, 0, 0, 0, look}, true},
        {{IfCommand, 0, 0, 0, TQulObjRef()}, false},
        {{IfCurrentObject, 0}, true},
        {{IfCurrentObject, 1}, false},
        {{IfCurrentObject, 2}, false},
        {{IfCurrentObject, 3}, true},
        {{IfCurrentObject, 4}, false},
        {{IfCurrentObject, 5}, true},
        {{IfSavegameExists, 0}, true},
        {{IfSavegameExists, 1}, false},
        {{IfSavegameExists, 2}, true},
        {{IfSavegameExists, 3, 4}, true},
        {{IfSavegameExists, 3, 5}, false},
        {{IfCharacterHasItem, 0, 0, 0, TQulObjRef(), key}, true},
        {{IfCharacterHasItem, 0, 0, 0, hero, coin}, false},
    };
    // A fresh value and a fresh action for each case keep results apart: the value ends at 1 if
    // the branch ran and at 0 if it was skipped.
    for (const Case& c : cases) {
        TQulObjRef r = Value(L"r", 0);
        runner.StartAction(Action(L"If", {c.test, Add(r, 1), {Endif}}));
        Tick();
        EXPECT_EQ(r.GetInt(NameId::ValueInt), c.holds ? 1 : 0) << c.test.command << " " << c.test.i;
    }

    // Narration: the part waits while an ownerless speech text runs.
    TQulObjRef r = Value(L"r", 0);
    services.ownerless = true;
    runner.StartAction(Action(L"Narration", {{WaitonNarrationText}, Add(r, 1)}));
    Tick();
    EXPECT_EQ(r.GetInt(NameId::ValueInt), 0);
    services.ownerless = false;
    Tick();
    EXPECT_EQ(r.GetInt(NameId::ValueInt), 1);
    // Detaches the fake before it goes out of scope, as the runner belongs to the fixture and
    // outlives it.
    runner.SetServices(nullptr);
}

// None of the waits could end by itself here: the pause is 100 seconds, the value never changes,
// the condition stays false and the ownerless text keeps running. One single call must still bring
// the action to its end.
TEST_F(ActionTest, InSkipModeWaitingPartsGiveUpAndCalledActionsRunAtOnce) {
    TFakeServices services;
    services.ownerless = true;
    runner.SetServices(&services);
    TQulObjRef order = Value(L"order", 0);
    TQulObjRef still = Value(L"still", 3);
    TQulObjRef never = Condition(L"never", false);
    TQulObjRef called = Action(L"Called", Digit(order, 2));
    TGAction* run = runner.StartAction(Action(L"Skipped", {
                                                              Pause(100000),
                                                              {WaitonValueChanged, 0, 0, 0, still},
                                                              {WaitonConditionChanged, 1, 0, 0, never},
                                                              {WaitonNarrationText},
                                                              {CallExitAction, 0, 0, 0, called},
                                                              Digit(order, 1)[0],
                                                              Digit(order, 1)[1],
                                                          }));
    TSkipState state;
    // Calling the hook directly leaves out the removal of finished actions that a tick performs,
    // so run can still be read in the checks below.
    runner.ActionHook(*run, 0, true, &state);
    // The called action wrote its 2 first and the caller then appended 1: 0 * 10 + 2 = 2, then 2 *
    // 10 + 1 = 21. Had the called action only been queued, the result would be 12. The game's
    // option for immediate calls isn't set, so the skip mode alone causes this order.
    EXPECT_EQ(order.GetInt(NameId::ValueInt), 21);
    EXPECT_TRUE(run->finished);
    // The started mark must not survive a wait that was given up, or the next part could be taken
    // for one already in progress.
    EXPECT_FALSE(run->active.GetBool(NameId::ActionActionPartStarted));
    runner.SetServices(nullptr);
}

// Uses the whole game harness instead of the action fixture, because the tween goes on after its
// action has ended and needs game frames to advance it. The part is therefore filled in field by
// field.
TEST(TweenValue, TweensTheFloatOfAValueThroughTheGameControl) {
    TGameHarness h;
    TQuillmoranGame& game = *h.game.GetGame();
    TQulObjRef value, target, action, part;
    game.CreateObject(value, eValues, TQulObjRef(), -1, false);
    game.CreateObject(target, eValues, TQulObjRef(), -1, false);
    target.SetFloat(NameId::ValueFloat, 100.0f);
    game.CreateObject(action, eActions, game.GetGameObject(), NameId::GameActions, false);
    game.CreateObject(part, eActionParts, action, NameId::ActionActionParts, false);
    part.SetInt(NameId::ActionPartCommand, TweenValue);
    part.SetInt(NameId::ActionPartAltInt, 200);
    part.SetLink(NameId::ActionPartLink, value, false);
    part.SetLink(NameId::ActionPartAltLink, target, false);
    h.game.Actions().StartAction(action);
    h.RunFrames(1, 16);  // starts the tween; the action does not wait
    // The empty list proves that the tween doesn't depend on the running action: everything after
    // this point happens without it.
    EXPECT_TRUE(h.game.Actions().GetRunningActionList().empty());
    h.RunFrames(1, 100);
    const float halfway = value.GetFloat(NameId::ValueFloat);
    // The tween takes 200 ms and about half of that has passed, so the value should be near the
    // middle. The wide bounds leave room for whether the starting frame's 16 ms count and for the
    // shape of the curve.
    EXPECT_GT(halfway, 20.0f);
    EXPECT_LT(halfway, 80.0f);
    // Another 500 ms is far past the end of the tween, so the value must rest exactly on the
    // target and not run beyond it.
    for (int i = 0; i < 5; ++i) h.RunFrames(1, 100);
    EXPECT_FLOAT_EQ(value.GetFloat(NameId::ValueFloat), 100.0f);
    // The int of the value follows its float, so parts that read the int see the tweened number
    // too.
    EXPECT_EQ(value.GetInt(NameId::ValueInt), 100);
}

// A failed if looks for the next else, else-if or endif of its own level, and a branch that has
// run leaves the chain at the next else or else-if. The final +10 shows that execution goes on
// behind the endif in each case.
TEST_F(ActionTest, IfElseIfElseChainsRunExactlyOneBranchAndNestedIfsDoNotEndASkip) {
    // if v == 1: r = 1 (with a nested if that must not end the skip)
    // else if v == 2: r = 2; else if v == 2 again: r = 9 (never: the chain is left)
    // else: r = 3; endif; r += 10
    struct Case {
        int32_t v;
        int32_t r;
    };
    for (const Case& c : {Case{1, 11}, Case{2, 12}, Case{3, 13}}) {
        TQulObjRef v = Value(L"v", c.v);
        TQulObjRef r = Value(L"r", 0);
        // For v = 2 the first if fails, and the search must pass the nested if with its else and
        // endif. If the nested else ended the search, r would become 5 and the result 15 instead
        // of 12. The second test for 2 is reached from a branch that ran, so it leaves the chain;
        // taking it would give 19.
        TQulObjRef action = Action(L"Chain", {
                                                 {IfValue, 0, 1, 0, v},
                                                 {IfValue, 0, 1, 0, v},
                                                 Set(r, 1),
                                                 {Else},
                                                 Set(r, 5),
                                                 {Endif},
                                                 {IfValue, 0, 2, 1, v},  // else-if
                                                 Set(r, 2),
                                                 {IfValue, 0, 2, 1, v},  // else-if
                                                 Set(r, 9),
                                                 {Else},
                                                 Set(r, 3),
                                                 {Endif},
                                                 Add(r, 10),
                                             });
        runner.StartAction(action);
        Tick();
        EXPECT_EQ(r.GetInt(NameId::ValueInt), c.r) << "v = " << c.v;
    }
}

TEST_F(ActionTest, IfValueComparesLikeTheTableSays) {
    struct Case {
        int32_t kind;
        int32_t v, c;
        bool holds;
    };
    // The pairs of equal numbers tell strict comparisons from inclusive ones: kinds 2 and 4 hold
    // for 3 and 3, kinds 3 and 5 don't. A kind outside the table, here 9, counts as holding.
    const Case cases[] = {{0, 3, 3, true}, {0, 3, 4, false}, {1, 3, 4, true},  {2, 3, 3, true}, {3, 3, 3, false},
                          {3, 2, 3, true}, {4, 3, 3, true},  {5, 3, 3, false}, {5, 4, 3, true}, {9, 0, 1, true}};
    for (const Case& c : cases) {
        TQulObjRef v = Value(L"v", c.v);
        TQulObjRef other = Value(L"c", c.c);
        TQulObjRef r = Value(L"r", 0);
        // Against a constant and against another value.
        runner.StartAction(Action(L"Const", {{IfValue, c.kind, c.c, 0, v}, Add(r, 1), {Endif}}));
        // The constant is 0 here, so a comparison that ignored the linked value would show up:
        // with kind 0 and 3 against 3 it would compare 3 with 0 and fail.
        runner.StartAction(Action(L"Linked", {{IfValue, c.kind, 0, 0, v, other}, Add(r, 1), {Endif}}));
        Tick();
        // Both actions add to the same value within one tick, so only 0 or 2 is right. A 1 would
        // mean that the constant and the linked form disagree.
        EXPECT_EQ(r.GetInt(NameId::ValueInt), c.holds ? 2 : 0) << c.kind << " " << c.v << " " << c.c;
    }
}

TEST_F(ActionTest, IfCharacterIsAlignedToComparesPlainDegreesAndIsNeverAnElseIf) {
    TQulObjRef character = Create(eCharacters, game.GetGameObject(), NameId::GameCharacterLinks, L"Hero");
    game.GetGameObject().SetLink(NameId::GameCurrentCharacter, character, false);
    struct Case {
        int32_t direction, at, mode, tolerance;
        bool holds;
    };
    // Directions 5 and 350 are 15 degrees apart on the circle, but the plain difference is 345, so
    // a tolerance of 20 isn't enough. Mode 1 rejects 85 against 90 although it lies within the
    // tolerance of 10, and the unknown mode 7 holds regardless of the angles.
    const Case cases[] = {{5, 350, 0, 20, false},
                          {355, 350, 0, 20, true},
                          {100, 90, 1, 10, true},
                          {85, 90, 1, 10, false},
                          {0, 90, 7, 0, true}};
    for (const Case& c : cases) {
        character.SetInt(NameId::CharacterDirection, c.direction);
        TQulObjRef r = Value(L"r", 0);
        // A tolerance of 1 does not make the part an else-if.
        runner.StartAction(Action(L"Aligned", {{IfCharacterIsAlignedTo, c.at, c.mode, c.tolerance},
                                               Add(r, 1),
                                               {Endif},
                                               {IfCharacterIsAlignedTo, 0, 7, 1},
                                               Add(r, 10),
                                               {Endif}}));
        Tick();
        // The 10 comes from the second if, whose third int is 1, the mark of an else-if in
        // IfValue. If it were read that way here, the part would be taken for the end of a branch
        // that ran, its body would be skipped and the 10 would be missing.
        EXPECT_EQ(r.GetInt(NameId::ValueInt), (c.holds ? 1 : 0) + 10) << c.direction << " " << c.at;
    }
}

// Every branch adds its own power of two, so the sum tells exactly which branches ran, and a
// single tick covers all the tests.
TEST_F(ActionTest, ConditionsValuesAndCharacterTestsReadTheGameData) {
    TQulObjRef hero = Create(eCharacters, game.GetGameObject(), NameId::GameCharacterLinks, L"Hero");
    TQulObjRef other = Create(eCharacters, game.GetGameObject(), NameId::GameCharacterLinks, L"Other");
    game.GetGameObject().SetLink(NameId::GameCurrentCharacter, hero, false);
    hero.SetLink(NameId::CharacterScene, scene, false);
    TQulObjRef yes = Condition(L"yes", true);
    TQulObjRef r = Value(L"r", 0);
    runner.StartAction(Action(L"Tests", {
                                            {IfCondition, 0, 0, 0, yes},
                                            Add(r, 1),
                                            {Endif},
                                            {IfCondition, 1, 0, 0, yes},
                                            Add(r, 2),
                                            {Endif},
                                            {IfCharacter, 0, 0, 0, hero},
                                            Add(r, 4),
                                            {Endif},
                                            {IfCharacter, 0, 0, 0, other},
                                            Add(r, 8),
                                            {Endif},
                                            {IfCharacterOnScene, 0, 0, 0, TQulObjRef()},
                                            Add(r, 16),
                                            {Endif},
                                            {IfCharacterOnScene, 0, 0, 0, other},
                                            Add(r, 32),
                                            {Endif},
                                            {SetCondition, 2, 0, 0, yes},
                                            {IfCondition, 0, 0, 0, yes},
                                            Add(r, 64),
                                            {Endif},
                                            {SetRandomValue, 5, 5, 0, Value(L"dice", 0)},
                                        }));
    Tick();
    // The 2 is missing because an int of 1 reverses the condition test, 8 because other isn't the
    // current character, and 32 because other has no scene. The empty link in the scene test
    // stands for the current character, which gives the 16. SetCondition turned the condition
    // false before its second test, so 64 is missing too.
    EXPECT_EQ(r.GetInt(NameId::ValueInt), 1 + 4 + 16);
    EXPECT_FALSE(yes.GetBool(NameId::ConditionValue));
}

TEST_F(ActionTest, SetValueCalculatesWarnsOnEmptyLinksAndLeavesTheValueOnDivisionByZero) {
    struct Case {
        int32_t op, start, operand, result;
    };
    // Division cuts towards zero, so -7 / 2 is -3, and the unknown operation 9 leaves the value
    // alone. The last two rows pin down results that don't fit an int32: the sum wraps to
    // INT32_MIN, and INT32_MIN / -1 stays INT32_MIN. Plain signed arithmetic would be undefined
    // for both, so the executor needs its own handling there.
    const Case cases[] = {{0, 7, 3, 3},
                          {1, 7, 3, 10},
                          {2, 7, 3, 4},
                          {3, 7, 3, 21},
                          {4, 7, 2, 3},
                          {4, -7, 2, -3},
                          {9, 7, 3, 7},
                          {1, INT32_MAX, 1, INT32_MIN},
                          {4, INT32_MIN, -1, INT32_MIN}};
    for (const Case& c : cases) {
        TQulObjRef v = Value(L"v", c.start);
        TQulObjRef operand = Value(L"o", c.operand);
        TQulObjRef w = Value(L"w", c.start);
        // The first part takes the operand as a constant, the second from a linked value. In the
        // second the constant stays 0, so for operation 4 the divisor must come from the link, or
        // the division would be refused.
        runner.StartAction(Action(L"Calc", {{SetValue, c.op, c.operand, 0, v}, {SetValue, c.op, 0, 0, w, operand}}));
        Tick();
        EXPECT_EQ(v.GetInt(NameId::ValueInt), c.result) << c.op << " " << c.start << " " << c.operand;
        EXPECT_EQ(w.GetInt(NameId::ValueInt), c.result) << c.op << " " << c.start << " " << c.operand;
    }
    // Capturing starts only after the table, so the messages checked below come from the action
    // Divide.
    LogCapture log;
    TQulObjRef v = Value(L"v", 8);
    TQulObjRef after = Value(L"after", 0);
    // The second part has no link at all. Neither it nor the division by 0 may stop the action,
    // which the +1 on the last value proves.
    runner.StartAction(Action(L"Divide", {{SetValue, 4, 0, 0, v}, {SetValue}, Add(after, 1)}));
    Tick();
    EXPECT_EQ(v.GetInt(NameId::ValueInt), 8);
    EXPECT_EQ(after.GetInt(NameId::ValueInt), 1);
    // The messages are matched in pieces because the data id in the middle is only known at run
    // time.
    EXPECT_TRUE(log.Contains("Value 'v' in 'Set value' action part of action 'Divide' (data id: "));
    EXPECT_TRUE(log.Contains("is not divided because the divisor is 0"));
    EXPECT_TRUE(log.Contains("Value '' in 'Set value' action part of action 'Divide' (data id: "));
    EXPECT_TRUE(log.Contains(") cannot be set because it is empty"));
}

// The tick that reaches a pause only starts its timer, and its own milliseconds don't count. The
// pause ends when the time waited is greater than the duration, so even a pause of 0 costs one
// more tick.
TEST_F(ActionTest, PausesWaitTheirDurationPlusTheFirstTickAndCountInUnits) {
    TQulObjRef v = Value(L"v", 0);
    TGAction* zero = runner.StartAction(Action(L"Zero", {Pause(0), Add(v, 1)}));
    Tick(16);
    EXPECT_EQ(v.GetInt(NameId::ValueInt), 0);
    EXPECT_EQ(IndexOf(zero), 0);
    EXPECT_TRUE(zero->active.GetBool(NameId::ActionTimerStarted));
    Tick(16);
    EXPECT_EQ(v.GetInt(NameId::ValueInt), 1);

    // One second, given in seconds and read from a value.
    TQulObjRef seconds = Value(L"seconds", 1);
    runner.StartAction(Action(L"Second", {{MakePause, 0, 1, 0, seconds}, Add(v, 10)}));
    Tick(16);
    for (int i = 0; i < 9; ++i) Tick(100);  // 900 ms counted
    Tick(100);                              // 1000: not yet less than the time waited
    EXPECT_EQ(v.GetInt(NameId::ValueInt), 1);
    // With this tick 1001 ms have been counted, which is more than 1000, so the pause is over and
    // the 10 is added in the same tick.
    Tick(1);
    EXPECT_EQ(v.GetInt(NameId::ValueInt), 11);
}

TEST_F(ActionTest, GotoJumpsRelativeOrAbsoluteAndEndsTheActionOutsideItsParts) {
    TQulObjRef v = Value(L"v", 0);
    // Absolute 1 restarts the action: the pause makes one round per tick.
    TGAction* loop = runner.StartAction(Action(L"Loop", {Add(v, 1), Pause(0), {Goto, 1, 1}}));
    // The first tick adds 1 and starts the pause. Each later tick finds the pause over (16 > 0),
    // jumps back, adds 1 and stops at the pause again, so four ticks give 4.
    for (int i = 0; i < 4; ++i) Tick(16);
    EXPECT_EQ(v.GetInt(NameId::ValueInt), 4);
    EXPECT_FALSE(loop->finished);
    // The loop never ends by itself and must be stopped, or it would run on during the cases
    // below. The tick after it removes the action, so loop must not be used from there on.
    runner.StopAction(loop->data, true);
    Tick();

    struct Case {
        int32_t mode, offset;
        int32_t result;
    };
    // Relative +2 skips one part; relative -5 and absolute 0 or 9 end it.
    for (const Case& c : {Case{0, 2, 100}, Case{0, -5, 0}, Case{1, 0, 0}, Case{1, 9, 0}}) {
        TQulObjRef w = Value(L"w", 0);
        // Parts count from 1. From part 1, relative +2 lands on part 3, so only the 100 is added.
        // Absolute 0 lies before the first part and 9 behind the third, so both end the action
        // with the value still 0.
        TQulObjRef action = Action(L"Jump", {{Goto, c.mode, c.offset}, Add(w, 1), Add(w, 100)});
        TGAction* run = runner.StartAction(action);
        // Running and deleting are separate calls here, because run->finished has to be read
        // before the finished action is deleted.
        runner.RunActions(16, false);
        EXPECT_EQ(w.GetInt(NameId::ValueInt), c.result) << c.mode << " " << c.offset;
        EXPECT_TRUE(run->finished);
        runner.DeleteFinishedActions();
    }
}

TEST_F(ActionTest, AnEndlessLoopStopsAfter10001PartsWithTheWarning) {
    LogCapture log;
    // A relative jump by 0 lands on the same part again, the shortest possible endless loop.
    TQulObjRef action = Action(L"Spin", {{Goto, 0, 0}});
    TGAction* run = runner.StartAction(action);
    // The id is read now because the run is deleted before the warning is checked.
    const int32_t activeId = run->GetActiveId();
    runner.RunActions(16, false);
    EXPECT_TRUE(run->finished);
    runner.DeleteFinishedActions();
    EXPECT_FALSE(runner.IsActionRunning(action));
    EXPECT_TRUE(log.Contains("Action \"Spin\" (active id: " + std::to_string(activeId) +
                             ", data id: " + std::to_string(action.GetObjectKey().id) +
                             ") has executed more than 10000 action parts without a pause. Action is probably in "
                             "an endless loop. Execution of action is stopped."));

    // 10000 parts in one run are allowed; the guard counts dispatched parts
    // only (not disabled ones).
    TQulObjRef v = Value(L"v", 0);
    std::vector<TPartFields> parts(10000, Add(v, 1));
    TQulObjRef many = Action(L"Many", parts);
    // This part would be number 10001. If disabled parts counted, the guard would stop the action
    // and log its warning; if it ran, the value would be far above 10000.
    TQulObjRef off = Part(many, Add(v, 1000000));
    off.SetBool(NameId::ActionPartDisabled, true);
    TGAction* manyRun = runner.StartAction(many);
    // The log already holds the warning about the first action, so the test compares the whole
    // text before and after instead of searching for the message.
    const std::string before = log.Text();
    runner.RunActions(16, false);
    EXPECT_EQ(v.GetInt(NameId::ValueInt), 10000);
    EXPECT_TRUE(manyRun->finished);
    EXPECT_EQ(log.Text(), before);
}

TEST_F(ActionTest, CallExitActionStartsStopsAndWaitsUntilTheCalledActionIsRemoved) {
    TQulObjRef order = Value(L"order", 0);
    TQulObjRef called = Action(L"Called", Digit(order, 2));
    // Start and wait: the called action finishes in its first run, but counts
    // as running until the end of the tick, so the caller goes on next tick.
    TGAction* caller = runner.StartAction(Action(
        L"Caller", Digit(order, 1) + std::vector<TPartFields>{{CallExitAction, 0, 0, 1, called}} + Digit(order, 3)));
    Tick();
    // The caller wrote 1 and the called action, started during this tick, still ran in it and
    // appended 2. The 3 is missing because the caller is waiting.
    EXPECT_EQ(order.GetInt(NameId::ValueInt), 12);
    EXPECT_TRUE(caller->active.GetBool(NameId::ActionActionPartStarted));
    Tick();
    EXPECT_EQ(order.GetInt(NameId::ValueInt), 123);
    EXPECT_TRUE(runner.GetRunningActionList().empty());

    // With the game's option the called action runs at once, inside the part.
    game.GetGameObject().SetBool(NameId::GameExecuteCalledActionImmediately, true);
    order.SetInt(NameId::ValueInt, 0);
    TQulObjRef late = Action(L"Late", Digit(order, 5));
    // Now runs the called action inside its first part, giving 2, then appends its own 4, and Late
    // appends 5. If the called action were merely queued, the 4 would come before the 2.
    runner.StartAction(Action(L"Now", std::vector<TPartFields>{{CallExitAction, 0, 0, 0, called}} + Digit(order, 4)));
    runner.StartAction(late);
    Tick();
    EXPECT_EQ(order.GetInt(NameId::ValueInt), 245);

    // Int not 0 stops the called action.
    TQulObjRef long_ = Action(L"Long", {Pause(1000)});
    runner.StartAction(long_);
    // Both actions run in the same tick: Long starts its pause of a second, then this one stops
    // it, and by the end of the tick it has left the list.
    runner.StartAction(Action(L"Stopper", {{CallExitAction, 1, 0, 0, long_}}));
    Tick();
    EXPECT_FALSE(runner.IsActionRunning(long_));
}

TEST_F(ActionTest, WaitingCommandsResumeWhenValuesAndConditionsChange) {
    TQulObjRef v = Value(L"v", 5);
    TQulObjRef done = Value(L"done", 0);
    TQulObjRef flag = Condition(L"flag", false);
    // On its first run the part stores the current number, 5, in the active action and then waits
    // until the value differs from it. This saved number is what the check of ActionSavedValue
    // reads.
    TGAction* changed = runner.StartAction(Action(L"Changed", {{WaitonValueChanged, 0, 0, 0, v}, Add(done, 1)}));
    runner.StartAction(Action(L"Reaches", {{WaitonValueChanged, 5, 7, 0, v}, Add(done, 10)}));       // until v >= 7
    runner.StartAction(Action(L"Flag", {{WaitonConditionChanged, 1, 0, 0, flag}, Add(done, 100)}));  // while false
    Tick();
    EXPECT_EQ(done.GetInt(NameId::ValueInt), 0);
    EXPECT_TRUE(changed->active.GetBool(NameId::ActionActionPartStarted));
    EXPECT_EQ(changed->active.GetInt(NameId::ActionSavedValue), 5);
    v.SetInt(NameId::ValueInt, 6);
    Tick();
    // The three actions add 1, 10 and 100, so the sum shows which of them resumed. At 6 only the
    // first does, as 6 differs from 5 but hasn't reached 7.
    EXPECT_EQ(done.GetInt(NameId::ValueInt), 1);
    v.SetInt(NameId::ValueInt, 7);
    SetConditionValue(flag, true);
    Tick();
    EXPECT_EQ(done.GetInt(NameId::ValueInt), 111);
}

TEST_F(ActionTest, ExitActionEndsTheRunAndAnUnknownCommandIsLoggedAndPassedOver) {
    LogCapture log;
    TQulObjRef v = Value(L"v", 0);
    // Neither 3 nor 200 has a command or a registered plugin, so both are logged and the next part
    // follows in the same tick. The 100 behind ExitAction must never be added.
    TGAction* run = runner.StartAction(Action(L"Exit", {{3}, {200}, Add(v, 1), {ExitAction}, Add(v, 100)}));
    Tick();
    EXPECT_EQ(v.GetInt(NameId::ValueInt), 1);
    EXPECT_TRUE(log.Contains("no plugin registered action part 3"));
    EXPECT_TRUE(log.Contains("no plugin registered action part 200"));
    (void)run;
    EXPECT_TRUE(runner.GetRunningActionList().empty());
}

// For each part the hooks are asked first, the compiled-script hook before the Lua one. A true
// answer means the part is already done, a false one lets the command run. Plugin parts read the
// answer the other way round: true keeps the action waiting on the part.
TEST_F(ActionTest, HooksDoPartsBeforeTheirCommandsAndPluginPartsMakeTheActionWait) {
    TFakeLuaParts lua;
    TFakeScripts scripts;
    runner.SetScriptHosts(&lua, &scripts);
    TQulObjRef v = Value(L"v", 0);
    // A Lua hook that answers true for pauses: the pause is done at once, and
    // does not count.
    runner.PartHooks().SetLuaHook(MakePause, "noPause");
    lua.hookAnswers["noPause"] = true;
    // A compiled-script hook for SetValue answering false: the command runs,
    // and the Lua hook of the same number is never asked.
    TScriptObject* hook = reinterpret_cast<TScriptObject*>(&scripts);
    // The handle is only a tag: the fake uses it as a map key and never looks at what it points
    // to.
    runner.PartHooks().SetScriptHook(SetValue, hook);
    runner.PartHooks().SetLuaHook(SetValue, "never");
    scripts.hookAnswers[hook] = false;
    // A plugin part for number 42 that is not done for two calls.
    runner.PartHooks().SetLuaPlugin(42, 7);
    lua.pluginWaits[7] = 2;

    // In the first tick the hook does away with the pause of 5 seconds, 1 is added and the plugin
    // part at index 2 makes the action wait. The plugin answers true again in the second tick and
    // false in the third, so the 10 arrives only then.
    TGAction* run = runner.StartAction(Action(L"Hooked", {Pause(5000), Add(v, 1), {42}, Add(v, 10)}));
    Tick();
    EXPECT_EQ(v.GetInt(NameId::ValueInt), 1);
    EXPECT_EQ(IndexOf(run), 2);
    Tick();
    EXPECT_EQ(v.GetInt(NameId::ValueInt), 1);
    Tick();
    EXPECT_EQ(v.GetInt(NameId::ValueInt), 11);
    // The pause hook was asked once and the name "never" doesn't appear, so the Lua hook for
    // SetValue stayed unasked. The script hook was asked twice, once for each addition.
    EXPECT_EQ(lua.calls, (std::vector<std::string>{"hook noPause", "plugin 7", "plugin 7", "plugin 7"}));
    EXPECT_EQ(scripts.calls.size(), 2u);

    // An empty name removes a hook; a replaced plugin reference is released.
    runner.PartHooks().SetLuaHook(MakePause, "");
    EXPECT_EQ(runner.PartHooks().FindLuaHook(MakePause), nullptr);
    runner.PartHooks().SetLuaPlugin(42, 8);
    EXPECT_EQ(lua.released, (std::vector<int32_t>{7}));
    runner.PartHooks().SetScriptHook(SetValue, nullptr);
    // Clearing gives back the reference still held, 8. It has to happen while the Lua fake is
    // still set as host, because the release is recorded there.
    runner.PartHooks().Clear();
    EXPECT_EQ(lua.released, (std::vector<int32_t>{7, 8}));
    runner.SetScriptHosts(nullptr, nullptr);
}

TEST_F(ActionTest, CompiledScriptPartsBranchAndWaitForTheirCoroutines) {
    TFakeScripts scripts;
    runner.SetScriptHosts(nullptr, &scripts);
    TQulObjRef v = Value(L"v", 0);
    // The parts are added one at a time because the fakes find their answers by part id, and the
    // ids exist only once the parts do.
    TQulObjRef action = NewAction(L"Orvek");
    TQulObjRef cond = Part(action, {IfOrvek});
    Part(action, Add(v, 1));
    Part(action, {Endif});
    // This part gets no entry in the conditions, so the host reports no answer for it. The branch
    // is taken all the same, which is where the 10 comes from.
    TQulObjRef missing = Part(action, {IfOrvek});
    Part(action, Add(v, 10));
    Part(action, {Endif});
    TQulObjRef task = Part(action, {ExecOrvek});
    TQulObjRef plain = Part(action, {ExecOrvek});
    Part(action, Add(v, 100));
    scripts.conditions[cond.GetObjectKey().id] = false;
    // The entry has to exist before the action runs, as the coroutine handle points at this very
    // counter.
    scripts.coroutineSteps[task.GetObjectKey().id] = 2;  // yields twice
    TGAction* run = runner.StartAction(action);
    Tick();
    EXPECT_EQ(v.GetInt(NameId::ValueInt), 10);
    // The run keeps the coroutine here while it waits, so the following ticks resume it instead of
    // starting the function again.
    EXPECT_NE(run->taskObject, nullptr);
    Tick();
    EXPECT_EQ(v.GetInt(NameId::ValueInt), 10);
    Tick();
    EXPECT_EQ(v.GetInt(NameId::ValueInt), 110);
    // One start and three resumes, one for each tick, the third ending the coroutine. The other
    // part starts in that same third tick, has no coroutine to wait for and lets the action go on
    // to add 100.
    EXPECT_EQ(scripts.calls,
              (std::vector<std::string>{"start " + std::to_string(task.GetObjectKey().id), "resume", "resume", "resume",
                                        "start " + std::to_string(plain.GetObjectKey().id)}));
    runner.SetScriptHosts(nullptr, nullptr);
}

TEST_F(ActionTest, AnActionEndingInsideItsCutsceneGivesBackCursorAndInterfaces) {
    SetLogLevel(2);
    LogCapture log;
    TQulObjRef gameObject = game.GetGameObject();
    TGAction* run = runner.StartAction(Action(L"Cut", {Add(Value(L"v", 0), 1)}));
    // The cutscene is marked by hand: the link names the active action, not its data, as the
    // action that owns the cutscene. The action has no part that would end it, so the cleanup must
    // come from the end of the action itself.
    gameObject.SetLink(NameId::GameCutsceneAction, run->active, false);
    gameObject.SetBool(NameId::GameHideCursor, true);
    gameObject.SetBool(NameId::GameHideInterfaces, true);
    Tick();
    EXPECT_FALSE(gameObject.GetBool(NameId::GameHideCursor));
    EXPECT_FALSE(gameObject.GetBool(NameId::GameHideInterfaces));
    // The link has to be emptied as well, or the game would still point to an action that is no
    // longer running.
    EXPECT_TRUE(gameObject.GetLink(NameId::GameCutsceneAction).IsEmpty());
    EXPECT_TRUE(log.Contains("A cutscene was started in action \"Cut\" (data id: "));
    EXPECT_TRUE(log.Contains(") but was not terminated"));
}

TEST_F(ActionTest, ThePartListIsSortedOnceAndMadeAgainOnlyWhenItChanges) {
    TQulObjRef v = Value(L"v", 0);
    TQulObjRef action = Action(L"Parts", Digit(v, 1));
    TGAction* run = runner.StartAction(action);
    // The test holds on to each list while it compares pointers. Without that, a new list could be
    // allocated at the address of a freed one and look unchanged.
    const std::shared_ptr<const TObjectList> first = run->GetParts();
    EXPECT_EQ(run->GetParts(), first);
    // A new part, a move among the parts and a deleted part each make a new list.
    TQulObjRef added = Part(action, Set(v, 7));
    const std::shared_ptr<const TObjectList> second = run->GetParts();
    ASSERT_NE(second, first);
    ASSERT_EQ(second->size(), 3u);
    added.Move(2);  // to the front
    const std::shared_ptr<const TObjectList> third = run->GetParts();
    ASSERT_NE(third, second);
    EXPECT_TRUE((*third)[0].Equals(added));
    EXPECT_EQ(run->GetParts(), third);
    Tick();
    // The moved part sets 7 first, then the two digit parts make 7 * 10 + 1 = 71. With the old
    // order the value would end at 7, so the run really used the new list.
    EXPECT_EQ(v.GetInt(NameId::ValueInt), 71);
}

}  // namespace
