// Plugins' Lua scripts on the real Lua host: registerActionPart and the
// executor running a plugin's part through its number.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <filesystem>
#include <string>

#include "DemoGame.h"
#include "LuaTestSupport.h"
#include "base/FileTestSupport.h"
#include "data/files/BinaryProject.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/CountedString.h"
#include "data/model/QulObjRef.h"
#include "game/actions/ActionCommand.h"
#include "game/PlayerTestSupport.h"
#include "game/control/GameControl.h"
#include "game/control/ProjectGameLoader.h"
#include "lua/LuaGameHost.h"
#include "lua/LuaHost.h"
#include "lua/LuaPlugins.h"

namespace {

// Fixture with a game, a Lua host on top of it and a temporary directory for plugin folders. A
// test writes plugins with Plugin, loads them and runs their scripts, then starts an action and
// steps it with Tick, reading script globals back through Eval.
class LuaPluginsTest : public ::testing::Test {
protected:
    ScopedTempDir temp;
    TGameControl control;
    // Bound to the game that control owns. Members are initialised in declaration order, so
    // control has to stay above this line.
    TQuillmoranGame& game = *control.GetGame();
    lua_State* L = nullptr;

    void SetUp() override {
        // The host comes first: GetState below needs a created state, and the plugin functions are
        // registered into it.
        ASSERT_TRUE(TLuaHost::Create(&game, L"", L""));
        L = TLuaHost::GetState();
        RegisterPluginFunctions(L);
        control.SetLuaHost(&LuaGameScriptHost());
        TQulObjRef scene = Create(eScenes, game.GetGameObject(), NameId::GameSceneLinks, L"Room");
        game.GetGameObject().SetLink(NameId::GameCurrentScene, scene, false);
    }
    // Running actions and the Lua part hooks go while the Lua state still exists, because a hook
    // is kept as a reference number that means nothing without its state. Destroy therefore stays
    // last.
    void TearDown() override {
        control.Actions().ClearRunningActions();
        control.Actions().PartHooks().ClearLua();
        control.SetLuaHost(nullptr);
        TLuaHost::Destroy();
    }
    TQulObjRef Create(int32_t table, const TQulObjRef& parent, int32_t field, const std::wstring& name) {
        TQulObjRef object;
        game.CreateObject(object, table, parent, field, false);
        object.SetName(TCountedString::FromWide(name));
        return object;
    }
    // A plugin needs both halves: the folder on disk with config.ini and controller.lua, and an
    // active plugin object in the game that names the folder. The folder name is widened char by
    // char, so it must be plain ASCII.
    void Plugin(const std::string& folder, const std::string& description, const std::string& script) {
        std::filesystem::create_directories(temp.OS("plugins/" + folder));
        WriteBytes(temp.OS("plugins/" + folder + "/config.ini"), description);
        WriteBytes(temp.OS("plugins/" + folder + "/controller.lua"), script);
        TQulObjRef plugin = Create(ePlugins, game.GetGameObject(), NameId::GamePlugins, L"p");
        plugin.SetBool(NameId::PluginActive, true);
        plugin.SetPath(NameId::PluginDirectory, std::wstring(folder.begin(), folder.end()));
    }
    TQulObjRef Action(const std::wstring& name, const std::vector<int32_t>& commands) {
        TQulObjRef action = Create(eActions, game.GetGameObject(), NameId::GameActions, name);
        for (int32_t command : commands) {
            // The name is computed before Create runs, so the count excludes the new part: the
            // first part is part0, the third part2.
            TQulObjRef part = Create(eActionParts, action, NameId::ActionActionParts,
                                     L"part" + std::to_wstring(action.GetListCount(NameId::ActionActionParts)));
            part.SetInt(NameId::ActionPartCommand, command);
        }
        return action;
    }
    // Finished actions leave the running list only through DeleteFinishedActions, so a test that
    // checks the list needs both calls.
    void Tick() {
        control.Actions().RunActions(16, false);
        control.Actions().DeleteFinishedActions();
    }
    std::string Eval(const std::string& expression) { return testlua::EvalToString(L, expression); }
};

TEST_F(LuaPluginsTest, ATestPluginsActionPartRunsThroughItsNumber) {
    // The script registers names only; the numbers 500 and 501 come from the ActionParts line.
    // With gusts starting at 2, the first Gust call leaves 1 and answers true, the second leaves 0
    // and answers false.
    Plugin("Weather", "Name=Weather\nActionParts=SetWeather:500, Gust:501\n", R"(
        weather = ''
        registerActionPart('SetWeather', function(active, part)
            weather = weather .. active.name .. ':' .. part.name .. ';'
            return false
        end)
        local gusts = 2
        registerActionPart('Gust', function(active, part)
            gusts = gusts - 1
            weather = weather .. 'gust;'
            return gusts > 0
        end)
        nobody = registerActionPart('Nobody', function() return true end)
    )");
    // The part is registered before the script raises its error, so the plugin itself loads but
    // its script counts as failed: two plugins below, one script run.
    Plugin("Broken", "ActionParts=Broken:510\n", "registerActionPart('Broken', function() return true end) error('x')");
    testdata::TLogCapture log;
    ASSERT_EQ(control.LoadPlugins(game, temp.Engine()), 2);
    EXPECT_EQ(RunPluginScripts(control), 1);
    EXPECT_TRUE(log.Contains("The script of plugin 'Broken'"));
    // The script stored the answer of registerActionPart in this global; no ActionParts line lists
    // that name, so the answer is false.
    EXPECT_EQ(Eval("nobody"), "false");
    EXPECT_TRUE(log.Contains("no loaded plugin has an action part named 'Nobody'"));

    // 502 has neither a command nor a plugin part: logged and passed over.
    control.Actions().StartAction(Action(L"Storm", {500, 501, 500, 502}));
    Tick();
    // The gust answered true: the action waits on it until the next tick.
    EXPECT_EQ(Eval("weather"), "Storm:part0;gust;");
    EXPECT_EQ(control.Actions().GetRunningActionList().size(), 1u);
    Tick();
    // The second tick resumes at the waiting part1 instead of starting over, so part0 appears
    // once. Gust now answers false, and part2 runs in the same tick.
    EXPECT_EQ(Eval("weather"), "Storm:part0;gust;gust;Storm:part2;");
    EXPECT_TRUE(log.Contains("no plugin registered action part 502"));
    EXPECT_TRUE(control.Actions().GetRunningActionList().empty());
}

// The demo game with one active plugin beside it, played by the player.
class PluginPlayTest : public PlayerTest {
public:
    // Its address is handed to SetGameLoader, so it is a member and not a local of SetUp.
    TProjectGameLoader projectLoader;

    void SetUp() override {
        PlayerTest::SetUp();
        SetGameLoader(&projectLoader);
        InstallLuaScripting();
    }
    void TearDown() override {
        // The start hooks live outside the fixture. Without this reset, hooks set during the test
        // would still be there for the next one in the same process.
        GameStartHooks() = TGameStartHooks();
        PlayerTest::TearDown();
    }
};

TEST_F(PluginPlayTest, ThePlayerRunsTheScriptOfTheGamesActivePlugin) {
    std::vector<TDemoFile> files;
    ASSERT_TRUE(BuildDemoGame(files));
    files.erase(files.begin());  // the XML project: the binary one with the plugin stands in for it
    TQuillmoranGame game;
    FillDemoGame(game);
    TQulObjRef plugin;
    game.CreateObject(plugin, ePlugins, game.GetGameObject(), NameId::GamePlugins, false);
    plugin.SetBool(NameId::PluginActive, true);
    plugin.SetPath(NameId::PluginDirectory, L"Waves");
    ASSERT_TRUE(WriteBinaryProject(&game, temp.Engine("program/game.qzb"), nullptr, false, nullptr));
    ASSERT_TRUE(WriteDemoFiles(files, temp.OS("program")));
    std::filesystem::create_directories(temp.OS("program/plugins/Waves"));
    WriteBytes(temp.OS("program/plugins/Waves/config.ini"), "Name=Waves\nActionParts=Wave:600\n");
    WriteBytes(temp.OS("program/plugins/Waves/controller.lua"),
               "print('Wave registered: ' .. tostring(registerActionPart('Wave', function() return false end)))");

    bool registered = false;
    EXPECT_EQ(Run({temp.OS("program/game.qzb")}, 0,
                  [&](uint32_t n) {
                      int32_t reference = -1;
                      // Looked up while the game is running, through the player's own GameControl.
                      // The result is latched: once part 600 has been found, later calls skip the
                      // lookup.
                      registered = registered || GameControl->Actions().PartHooks().FindLuaPlugin(600, reference);
                      return n < 2;
                  }),
              kExitOk);
    EXPECT_TRUE(registered);
    // Read only after Run has returned. The script's print output is expected in the same log as
    // the loader's messages.
    const std::string log = ReadBytes(temp.OS("data/Quillmoran/Demo/messages.log"));
    EXPECT_NE(log.find("Plugin 'Waves' loaded with 1 action parts"), std::string::npos) << log;
    EXPECT_NE(log.find("Wave registered: true"), std::string::npos) << log;
    EXPECT_NE(log.find("1 plugin scripts loaded"), std::string::npos) << log;
}

}  // namespace
