// Lua parts of actions on the real Lua host, through the player's script
// host: script parts with currentAction, IfLua and its stack, action-part
// hooks, and plugin parts that wait on a coroutine.
#include <lua.hpp>

#include "ActionTestSupport.h"
#include "base/FileTestSupport.h"
#include "game/control/ScriptHost.h"
#include "lua/LuaGameHost.h"
#include "lua/LuaHost.h"
#include "lua/LuaObject.h"
#include "lua/ScriptValue.h"

namespace {

// Runs action parts written in Lua against a real Lua state and checks what they leave behind in
// globals, data values and the log. SetUp creates the Lua host and hands its script host to the
// action runner; each test then builds an action, starts it and drives it with Tick. Test body and
// scripts share one Lua state, so a global set by a script can be read back through GlobalString.
class LuaActionParts : public ActionTest {
protected:
    TLuaGameScriptHost& lua = LuaGameScriptHost();

    void SetUp() override {
        ActionTest::SetUp();
        ASSERT_TRUE(TLuaHost::Create(&game, L"", L""));
        runner.SetScriptHosts(&lua, nullptr);
    }
    void TearDown() override {
        // Hooks go first, while the Lua state still exists: a plugin is held by a reference into
        // that state's registry.
        runner.PartHooks().Clear();
        runner.SetScriptHosts(nullptr, nullptr);
        ActionTest::TearDown();
        TLuaHost::Destroy();
    }
    lua_State* L() { return TLuaHost::GetState(); }
    std::string GlobalString(const char* name) {
        lua_getglobal(L(), name);
        const char* text = lua_tostring(L(), -1);
        // lua_tostring yields null for nil, so an unset global reads as "(nil)". The copy is made
        // before the pop because the pointer is only good while the value is on the stack.
        std::string value = text ? text : "(nil)";
        lua_pop(L(), 1);
        return value;
    }
};

TEST_F(LuaActionParts, ScriptPartsRunWithCurrentActionSetAndLineBreakMarkup) {
    TQulObjRef script = Create(eScripts, game.GetGameObject(), NameId::GameScriptLinks, L"Script");
    script.SetString(NameId::ScriptScript, L"seen = type(currentAction)<br/>count = (count or 0) + 1");
    TQulObjRef action = NewAction(L"Scripted");
    Part(action, {CallScript, 0, 0, 0, script});
    // Adding to count without a fallback works only if the linked script ran first: that one makes
    // it 1, this one 11.
    TQulObjRef inline_ = Part(action, {ExecuteScript, 0, 0, 0, {}, {}, L"count = count + 10<br/>after = 'done'"});
    Part(action, {ExecuteScript, 0, 0, 0, {}, {}, L"error('broken part')"});
    LogCapture log;
    runner.StartAction(action);
    Tick();
    EXPECT_EQ(GlobalString("seen"), "userdata");
    EXPECT_EQ(GlobalString("count"), "11");
    EXPECT_EQ(GlobalString("after"), "done");
    EXPECT_EQ(GlobalString("currentAction"), "(nil)");
    // The failing part is reported under its own key as chunk name, and the
    // action went on past it.
    const TLinkKey key = inline_.GetObjectKey();
    EXPECT_TRUE(log.Contains("broken part"));
    EXPECT_TRUE(log.Contains("(" + std::to_string(key.tableId) + ","));
    EXPECT_TRUE(runner.GetRunningActionList().empty());
}

TEST_F(LuaActionParts, IfLuaBranchesOnABooleanAndOtherwiseLogsAndEntersWithTheStackRestored) {
    TQulObjRef r = Value(L"r", 0);
    lua_pushinteger(L(), 77);  // something already on the stack stays there alone
    const int height = lua_gettop(L());
    LogCapture log;
    runner.StartAction(Action(L"Lua", {
                                          {IfLua, 0, 0, 0, {}, {}, L"return currentAction ~= nil"},
                                          Add(r, 1),
                                          {Endif},
                                          {IfLua, 0, 0, 0, {}, {}, L"return false"},
                                          Add(r, 2),
                                          {Else},
                                          Add(r, 4),
                                          {Endif},
                                          {IfLua, 0, 0, 0, {}, {}, L"x = 3"},
                                          Add(r, 8),
                                          {Endif},
                                          {IfLua, 0, 0, 0, {}, {}, L"return 'yes'"},
                                          Add(r, 16),
                                          {Endif},
                                          {IfLua, 0, 0, 0, {}, {}, L"return ("},
                                          Add(r, 32),
                                          {Endif},
                                      }));
    Tick();
    // Each Add has its own power of two, so the sum names the branches taken: 61 lacks only the 2
    // behind "return false". The string 'yes' is truthy in Lua but no boolean, and "return (" does
    // not even compile; both still enter.
    EXPECT_EQ(r.GetInt(NameId::ValueInt), 1 + 4 + 8 + 16 + 32);
    EXPECT_TRUE(log.Contains("Action part 'x = 3' must return a boolean"));
    EXPECT_TRUE(log.Contains("Action part 'return 'yes'' must return a boolean"));
    EXPECT_TRUE(log.Contains("Action part 'return (' must return a boolean"));
    EXPECT_EQ(lua_gettop(L()), height);
    EXPECT_EQ(lua_tointeger(L(), -1), 77);
}

TEST_F(LuaActionParts, HooksAndCoroutinePluginPartsRunInLua) {
    // co stays alive as an upvalue of stepping. Two resumes stop at a yield and return true, which
    // means wait; the third runs to the end and returns false.
    ASSERT_TRUE(TLuaHost::RunString(R"(
        hooked = 0
        function skipPauses(part) hooked = hooked + 1; return true end
        function notMine(part) return false end
        local co = coroutine.create(function() coroutine.yield(); coroutine.yield() end)
        function stepping(active, part)
            coroutine.resume(co)
            return coroutine.status(co) ~= "dead"
        end
    )"));
    runner.PartHooks().SetLuaHook(MakePause, "skipPauses");
    runner.PartHooks().SetLuaHook(SetValue, "notMine");
    lua_getglobal(L(), "stepping");
    // luaL_ref takes the function off the stack, so no pop is needed.
    runner.PartHooks().SetLuaPlugin(500, luaL_ref(L(), LUA_REGISTRYINDEX));

    TQulObjRef v = Value(L"v", 0);
    // The hook returning true skips the pause of 100000, which would otherwise hold back the first
    // Add.
    runner.StartAction(Action(L"Plugged", {Pause(100000), Add(v, 1), {500}, Add(v, 10)}));
    Tick();
    EXPECT_EQ(GlobalString("hooked"), "1");
    EXPECT_EQ(v.GetInt(NameId::ValueInt), 1);
    Tick();  // the coroutine yields twice: the part waits two calls
    EXPECT_EQ(v.GetInt(NameId::ValueInt), 1);
    // The third call ends the coroutine, and the Add behind it runs in the same tick: 1 + 10 = 11.
    Tick();
    EXPECT_EQ(v.GetInt(NameId::ValueInt), 11);
}

}  // namespace
