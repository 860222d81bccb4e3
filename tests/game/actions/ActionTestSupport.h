/*
 * Builds a small game in memory for tests that run actions: SetUp makes a scene and sets it as the
 * current one, and the helpers hang actions, parts, values and conditions under the game or that
 * scene. A test describes parts as plain field sets, joins such lists with +, turns them into an
 * action and drives the runner with Tick. TearDown empties the runner, clears the trace flags and
 * restores the log level, since both settings are global and would carry over to the next test.
 */
#pragma once
// A game data set with actions, parts, values and conditions built in code,
// and a runner to run them; the tick is RunActions then DeleteFinishedActions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Log.h"
#include "base/TraceFlags.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/CountedString.h"
#include "data/model/QulObjRef.h"
#include "game/actions/ActionCommand.h"
#include "game/actions/ActionExecutor.h"
#include "game/actions/RunningActions.h"
#include "game/control/ScriptHost.h"

// A Lua host that takes no handlers; the action-part tests override the
// action-part calls.
class TActionLuaHostBase : public TLuaScriptHost {
public:
    bool CallMainLoopHandler(const std::string&) override { return false; }
    bool CallMouseEventHandler(const std::string&, int32_t, TPoint) override { return false; }
    bool CallKeyEventHandler(const std::string&, int32_t, const std::wstring&, int32_t, int32_t, bool&) override {
        return false;
    }
    bool CallEngineEventHandler(const std::string&, const std::string&, const std::string&) override { return false; }
    bool CallActionAreaHandler(const std::string&, bool, const TQulObjRef&, const TQulObjRef&) override {
        return false;
    }
    void ClearStack() override {}
    bool RunReference(int32_t, const double*) override { return false; }
    void ReleaseReference(int32_t) override {}
    bool RunString(const std::string&) override { return false; }
    void SetGlobalNumber(const std::string&, double) override {}
};

// The order of the fields matters: the helpers below fill them by position, so {SetValue, 1, 5, 0,
// value} means command, i, alt, alt2 and link. Fields left out keep their defaults.
struct TPartFields {
    int32_t command = 0;
    int32_t i = 0;
    int32_t alt = 0;
    int32_t alt2 = 0;
    TQulObjRef link;
    TQulObjRef altLink;
    std::wstring text;
};

class ActionTest : public ::testing::Test {
protected:
    TQuillmoranGame game;
    TActionRunner runner;
    TQulObjRef scene;
    // Read while the fixture is constructed, before SetUp or a test body can change the level.
    int savedLogLevel = LogLevel;

    void SetUp() override {
        scene = Create(eScenes, game.GetGameObject(), NameId::GameSceneLinks, L"Room");
        game.GetGameObject().SetLink(NameId::GameCurrentScene, scene, false);
    }
    void TearDown() override {
        runner.ClearRunningActions();
        TraceFlags = 0;
        SetLogLevel(savedLogLevel);
    }

    TQulObjRef Create(int32_t table, const TQulObjRef& parent, int32_t field, const std::wstring& name) {
        TQulObjRef object;
        game.CreateObject(object, table, parent, field, false);
        object.SetName(TCountedString::FromWide(name));
        return object;
    }
    TQulObjRef NewAction(const std::wstring& name) {
        return Create(eActions, game.GetGameObject(), NameId::GameActions, name);
    }
    TQulObjRef Part(const TQulObjRef& action, const TPartFields& fields) {
        // The count is taken before the part is created, so the first part of a new action is
        // named part0 and the next part1.
        TQulObjRef part = Create(eActionParts, action, NameId::ActionActionParts,
                                 L"part" + std::to_wstring(action.GetListCount(NameId::ActionActionParts)));
        part.SetInt(NameId::ActionPartCommand, fields.command);
        part.SetInt(NameId::ActionPartInt, fields.i);
        part.SetInt(NameId::ActionPartAltInt, fields.alt);
        part.SetInt(NameId::ActionPartAltInt2, fields.alt2);
        // Empty links and an empty text are not written, so the part keeps what its creation gave
        // those fields.
        if (!fields.link.IsEmpty()) part.SetLink(NameId::ActionPartLink, fields.link, false);
        if (!fields.altLink.IsEmpty()) part.SetLink(NameId::ActionPartAltLink, fields.altLink, false);
        if (!fields.text.empty()) part.SetString(NameId::ActionPartString, fields.text);
        return part;
    }
    // An action of the given parts.
    TQulObjRef Action(const std::wstring& name, const std::vector<TPartFields>& parts) {
        TQulObjRef action = NewAction(name);
        for (const TPartFields& fields : parts) Part(action, fields);
        return action;
    }
    TQulObjRef Value(const std::wstring& name, int32_t value) {
        // Hangs under the scene, so it can be called only after SetUp has made one.
        TQulObjRef object = Create(eValues, scene, NameId::SceneValues, name);
        object.SetInt(NameId::ValueInt, value);
        return object;
    }
    TQulObjRef Condition(const std::wstring& name, bool value) {
        TQulObjRef object = Create(eConditions, scene, NameId::SceneConditions, name);
        object.SetBool(NameId::ConditionIsVariable, true);
        object.SetBool(NameId::ConditionValue, value);
        return object;
    }

    // Parts that are handy in many tests.
    static TPartFields Set(const TQulObjRef& value, int32_t to) { return {SetValue, 0, to, 0, value}; }
    static TPartFields Add(const TQulObjRef& value, int32_t n) { return {SetValue, 1, n, 0, value}; }
    // value = value * 10 + digit: the order in which parts ran.
    static std::vector<TPartFields> Digit(const TQulObjRef& value, int32_t digit) {
        // Int picks the operation of SetValue: 3 multiplies by AltInt, 1 adds it. From 0, digit 1
        // and then digit 2 give 0 * 10 + 1 = 1 and 1 * 10 + 2 = 12. A digit 0 that runs first
        // leaves no trace.
        return {{SetValue, 3, 10, 0, value}, {SetValue, 1, digit, 0, value}};
    }
    // The time goes into Int; AltInt stays 0.
    static TPartFields Pause(int32_t ms) { return {MakePause, ms, 0}; }

    void Tick(int32_t ms = 16) {
        runner.RunActions(ms, false);
        runner.DeleteFinishedActions();
    }
    static int32_t IndexOf(const TGAction* action) { return action->active.GetInt(NameId::ActionActionPartIndex); }
};

// The left list is taken by value and extended, so the caller's lists stay unchanged and Digit(v,
// 1) + Digit(v, 2) yields four parts in that order.
inline std::vector<TPartFields> operator+(std::vector<TPartFields> a, const std::vector<TPartFields>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
