// The game control's script host over the Lua host, the game's own scripts,
// and the demo game played headless with Lua running.
#include "LuaGameTestSupport.h"

#include <sys/stat.h>

#include <map>
#include <string>

#include "DemoGame.h"
#include "audio/movies/Movie.h"
#include "base/Utf8.h"
#include "data/files/ComposedFile.h"
#include "data/files/ContainerRegistry.h"
#include "data/files/ProjectWriting.h"
#include "data/files/XMLWriter.h"
#include "game/PlayerTestSupport.h"
#include "game/control/GameControl.h"
#include "game/control/GameInterfaces.h"
#include "game/control/PlayerSettings.h"
#include "game/control/ProjectGameLoader.h"
#include "game/control/SceneControl.h"
#include "game/scene/Button.h"
#include "game/scene/Character.h"
#include "game/scene/CharacterSetup.h"
#include "game/scene/Components.h"
#include "game/scene/Interface.h"
#include "game/scene/ParticleComponents.h"
#include "game/scene/Scene.h"
#include "game/scene/RunningAnimations.h"
#include "game/texts/Text.h"
#include "game/texts/TextLanguages.h"
#include "game/texts/TextRuntime.h"
#include "lua/LuaGameHost.h"
#include "lua/LuaGraphicsTable.h"
#include "render/Renderer.h"
#include "render/particles/ParticleSystem.h"
#include "lua/commands/ScriptCommands.h"
#include "lua/ScriptValue.h"

namespace {

using testlua::TGameObjectsTest;

TEST_F(TGameObjectsTest, TheScriptHostCallsHandlersByName) {
    TLuaGameScriptHost& host = LuaGameScriptHost();
    // note joins its arguments with spaces and ends each entry with a semicolon, so the log shows
    // the arguments and the order of all calls in one string. The handler key answers true for
    // code 27, quietKey answers nothing and broken raises an error.
    Run("log = ''  function note(...) log = log .. table.concat({...}, ' ') .. ';' end "
        "function tick() note('tick') end "
        "function mouse(e, p) note('mouse', e, p.x, p.y) end "
        "function key(kind, c, code, mods) note('key', kind, c, code, mods) return code == 27 end "
        "function quietKey() end "
        "function engine(name, args) note('engine', name, args) end "
        "function area(what, a, c) note('area', what, a.name, c.name) end "
        "function started(a) note('started', a.name) end "
        "function broken() error('no') end");
    EXPECT_TRUE(host.CallMainLoopHandler("tick"));
    EXPECT_TRUE(host.CallMouseEventHandler("mouse", 4, TPoint{10, 20}));
    bool handled = false;
    // The return value tells whether the handler ran, and the last argument receives what it
    // answered. Code 27 makes key return true, so handled becomes true.
    EXPECT_TRUE(host.CallKeyEventHandler("key", 1, L"é", 27, 2, handled));
    EXPECT_TRUE(handled);
    // handled is still true from the call before. A handler that returns nothing must set it to
    // false and not leave the old value standing.
    EXPECT_TRUE(host.CallKeyEventHandler("quietKey", 1, L"", 13, 0, handled));
    EXPECT_FALSE(handled);
    EXPECT_TRUE(host.CallEngineEventHandler("engine", "AudioEvent", "(37,1)"));
    // The flag true arrives in the script as the word ENTER, followed by the area and the
    // character as objects with names.
    EXPECT_TRUE(host.CallActionAreaHandler("area", true, room, door));
    EXPECT_TRUE(host.CallObjectHandler("started", door));
    // A handler that raises an error answers false, and the error does not reach the caller.
    EXPECT_FALSE(host.CallObjectHandler("broken", door));
    EXPECT_EQ(Eval("log"),
              "tick;mouse 4 10 20;key 1 é 27 2;engine AudioEvent (37,1);area ENTER Room Door;started Door;");

    // Failures answer false and leave the stack as it was.
    EXPECT_FALSE(host.CallMainLoopHandler("broken"));
    EXPECT_FALSE(host.CallMainLoopHandler("missing"));
    EXPECT_FALSE(host.CallKeyEventHandler("broken", 1, L"", 0, 0, handled));
    // The stack must be empty after both the successful and the failed calls. A value left behind
    // by each call would pile up over a running game.
    EXPECT_EQ(lua_gettop(L), 0);

    // References, delayed code and tween targets.
    Run("function keep(v) seen = v return v < 1 end");
    // luaL_ref pops the function from the stack and stores it in the registry. The number it
    // returns is what the host takes to call the function later.
    lua_getglobal(L, "keep");
    const int32_t reference = luaL_ref(L, LUA_REGISTRYINDEX);
    // keep returns v < 1, so 0.5 answers true and 1.0 answers false. RunReference passes that
    // answer on as its own result.
    const double half = 0.5, whole = 1.0;
    EXPECT_TRUE(host.RunReference(reference, &half));
    EXPECT_FALSE(host.RunReference(reference, &whole));
    // The text "1.0" and not "1" shows that the script received a float.
    EXPECT_EQ(Eval("seen"), "1.0");
    host.ReleaseReference(reference);
    EXPECT_TRUE(host.RunString("later = 'ran'"));
    host.SetGlobalNumber("fade", 0.25);
    EXPECT_EQ(Eval("later .. ' ' .. fade"), "ran 0.25");
    // A value is left on the stack on purpose, so that ClearStack has something to remove.
    lua_pushinteger(L, 1);
    host.ClearStack();
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(TGameObjectsTest, AnimationHandlersGetTheActiveAnimation) {
    TGameControl control;
    // The control needs the script host before the animation is shown, because the started event
    // is sent to a Lua function found by name.
    control.SetLuaHost(&LuaGameScriptHost());
    Run("log = '' function started(a) log = log .. 'started ' .. a.name .. ';' end "
        "function stopped(a) log = log .. 'stopped ' .. a.name .. ';' end");
    SetSingleEventHandler(kEventAnimationStarted, L"started");
    SetSingleEventHandler(kEventAnimationStopped, L"stopped");
    // The animation gets two sprites before it is shown. If ShowAnimation still gives nothing, the
    // test stops, since there would be no animation to hide.
    key.SetSpriteList(NameId::AnimationSprites, TSpriteList(2), kSetSilentIfChanged);
    ASSERT_NE(ShowAnimation(key, kNoEntity), nullptr);
    HideAnimation(key);
    // Both handlers must run once, in this order, and each must receive the animation itself,
    // whose name is Key.
    EXPECT_EQ(Eval("log"), "started Key;stopped Key;");
    // The handler names and the shown animations are not held by the test's own objects, so they
    // are cleared here before the next test.
    ClearScriptHookNames();
    DeleteAllAnimations();
}

TEST_F(TGameObjectsTest, TheCharacterAnimationIndexHookAnswersForTheCharacterRuntime) {
    TGameControl control;
    control.SetLuaHost(&LuaGameScriptHost());
    Run("seen = '' function pick(c, kind, direction) seen = c.name .. ' ' .. kind .. ' ' .. direction "
        "if direction == 90 then return 3 end return -1 end");
    // The start value -7 is one that no hook in this test returns, so an expected 3 or -1 must
    // have been written by the call.
    int32_t index = -7;
    // Nothing registered: the engine chooses.
    EXPECT_FALSE(CharacterServices().CallAnimationIndexHook(key, 1, 90, index));
    // From here the hook named pick answers. For direction 90 it returns 3, and for any other
    // direction -1.
    SetHookFunction(kHookGetCharacterAnimationIndex, L"pick");
    ASSERT_TRUE(CharacterServices().CallAnimationIndexHook(key, 1, 90, index));
    EXPECT_EQ(index, 3);
    EXPECT_EQ(Eval("seen"), "Key 1 90");
    // The answer -1 still counts as an answer: the call returns true and index becomes -1. This
    // differs from the cases where no hook is set or its answer is not a number, which return
    // false.
    ASSERT_TRUE(CharacterServices().CallAnimationIndexHook(key, 3, 180, index));
    EXPECT_EQ(index, -1);
    // A hook answering something else than a number leaves the choice to the engine.
    Run("function pick() return 'north' end");
    EXPECT_FALSE(CharacterServices().CallAnimationIndexHook(key, 1, 90, index));
    ClearScriptHookNames();
    EXPECT_TRUE(GetCharacterAnimationIndexHook().empty());
}

TEST_F(TGameObjectsTest, TheScriptHostRunsActionParts) {
    TLuaGameScriptHost& host = LuaGameScriptHost();
    // Script parts see their action's active object as currentAction, and
    // only while they run.
    EXPECT_TRUE(host.RunActionCode("seen = currentAction.name", "(9,1)", door));
    EXPECT_EQ(Eval("seen .. ' ' .. tostring(currentAction)"), "Door nil");
    // The flag starts as false, so a true can only come from the condition that was evaluated.
    bool result = false;
    EXPECT_TRUE(host.EvaluateActionCode("return currentAction.name == 'Door'", "(9,2)", door, result));
    EXPECT_TRUE(result);
    // A condition must answer a boolean; the stack is left as it was found.
    EXPECT_FALSE(host.EvaluateActionCode("return 3", "(9,3)", door, result));
    EXPECT_FALSE(host.EvaluateActionCode("error('no')", "(9,4)", door, result));
    EXPECT_EQ(lua_gettop(L), 0);
    // Hooks take the part; plugin parts the active object and the part.
    Run("function hook(part) return part.name == 'Room' end "
        "function plugin(active, part) return active.name == 'Door' and part.name == 'Room' end");
    EXPECT_TRUE(host.CallActionPartHook("hook", room, result));
    EXPECT_TRUE(result);
    // A plugin is called through a registry reference and not by its global name, so the function
    // is stored the same way here.
    lua_getglobal(L, "plugin");
    const int32_t reference = luaL_ref(L, LUA_REGISTRYINDEX);
    // The hook before left true in the flag. It is reset so that the plugin has to set it again.
    result = false;
    EXPECT_TRUE(host.CallActionPlugin(reference, door, room, result));
    EXPECT_TRUE(result);
    host.ReleaseReference(reference);
    EXPECT_FALSE(host.CallActionPartHook("missing", room, result));
}

TEST_F(TGameObjectsTest, TextHooksGetTheirArgumentsAndAnswer) {
    TLuaGameScriptHost& host = LuaGameScriptHost();
    Run("function partText(t) return t.name .. '!' end "
        "function place(t) return t.name == 'Door' end "
        "function render(t, lines, widths, at, align, alpha) "
        "  seen = table.concat(lines, '|') .. ' ' .. widths[2] .. ' ' .. at.x .. ',' .. at.y .. ' ' .. align .. ' ' .. "
        "alpha "
        "  return true end "
        "function wrongType(t) return {} end");
    // A text hook hands its string back through the last argument as wide text. The return value
    // tells whether the hook gave a usable answer.
    std::wstring text;
    EXPECT_TRUE(host.CallTextTextHook("partText", door, text));
    EXPECT_EQ(text, L"Door!");
    // The hook runs but returns a table, which is no text, so the call counts as failed.
    EXPECT_FALSE(host.CallTextTextHook("wrongType", door, text));
    bool result = false;
    EXPECT_TRUE(host.CallTextPositionHook("place", door, result));
    EXPECT_TRUE(result);
    // The place hook is true for Door alone. For Room the call itself succeeds while the answer is
    // false, which keeps "the hook said no" apart from "the hook failed" two lines below.
    EXPECT_TRUE(host.CallTextPositionHook("place", room, result));
    EXPECT_FALSE(result);
    EXPECT_FALSE(host.CallTextPositionHook("wrongType", room, result));
    result = false;
    // The hook joins the lines to "one|two", then adds the second width 30, the position 5,6, the
    // alignment 2 and the alpha 0.5. A float holds 0.5 exactly, so it prints without extra digits.
    EXPECT_TRUE(host.CallTextRenderHook("render", door, {L"one", L"two"}, {30, 30}, TPoint{5, 6}, 2, 0.5f, result));
    EXPECT_TRUE(result);
    EXPECT_EQ(Eval("seen"), "one|two 30 5,6 2 0.5");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(TGameObjectsTest, TheGameRunsItsDefinitionScripts) {
    // Each script becomes a child of the game object in the link that holds the game's scripts.
    // Type and text are set as a loaded project would have them.
    auto script = [&](const char* name, int32_t type, const char* text) {
        TQulObjRef made = Child(fGame->GetGameObject(), eScripts, NameId::GameScriptLinks, name);
        made.SetInt(NameId::ScriptType, type);
        made.SetString(NameId::ScriptScript, UTF8ToWide(text));
        return made;
    };
    // The br tags must become line breaks before the text is run. If they did not, the Lua comment
    // would swallow the rest and lines would never be set.
    script("First", kScriptTypeDefinition, "order = 'first'<br/>-- a comment to the line's end<br/>lines = 2");
    script("Broken", kScriptTypeDefinition, "error('broken script')");
    // A script of the execution type is not run at this point. If it were, order would read
    // "executed, last" at the end.
    script("Later", kScriptTypeExecution, "order = 'executed'");
    script("Last", kScriptTypeDefinition, "order = order .. ', last'");
    // First and Last make the 2. Broken raises an error, so it is not counted, but it does not
    // keep Last from running.
    EXPECT_EQ(RunGameScripts(*fGame), 2);
    EXPECT_EQ(Eval("order .. ' ' .. lines"), "first, last 2");
    EXPECT_TRUE(fLog.Contains("The game script Broken ((30,1)) failed")) << fLog.Text();
}

TEST_F(TGameObjectsTest, TheStoreScriptsRunFirstAndOnlyOnce) {
    auto script = [&](const char* name, const char* text) {
        TQulObjRef made = Child(fGame->GetGameObject(), eScripts, NameId::GameScriptLinks, name);
        made.SetInt(NameId::ScriptType, kScriptTypeDefinition);
        made.SetString(NameId::ScriptScript, UTF8ToWide(text));
    };
    // Main is created before EOS, so the order "eos main" below comes from running EOS by name
    // first and not from the order of creation.
    script("Main", "order = (order or '') .. 'main '");
    script("EOS", "order = (order or '') .. 'eos '");
    EXPECT_EQ(RunGameScriptsNamed(*fGame, L"EOS"), 1);
    EXPECT_EQ(Eval("order"), "eos ");
    // EOS has already run, so this full run leaves it out and counts Main alone.
    EXPECT_EQ(RunGameScripts(*fGame), 1);
    EXPECT_EQ(Eval("order"), "eos main ");
    // Skipped once: a later full run (another game start) runs it again.
    EXPECT_EQ(RunGameScripts(*fGame), 2);
}

// The demo game played by the player with the program's loader and Lua.
class DemoWithLuaTest : public PlayerTest {
public:
    // The loader belongs to the fixture, because SetUp hands out its address and the tests ask it
    // for the start point after a game was loaded.
    TProjectGameLoader projectLoader;

    void SetUp() override {
        PlayerTest::SetUp();
        // The loader and the scripting are set after the base class has done its own set-up, so
        // that they are the ones in force when a test calls Run.
        SetGameLoader(&projectLoader);
        InstallLuaScripting();
    }
    void TearDown() override {
        // The start hooks go back to their empty state before the base class tears down, so
        // nothing from this test is called in the next.
        GameStartHooks() = TGameStartHooks();
        PlayerTest::TearDown();
    }
};

TEST_F(DemoWithLuaTest, TheDemoScriptMovesTheCloud) {
    // An empty result means the demo could not be written, and then there is nothing to play.
    ASSERT_FALSE(WriteDemoGameAs(EDemoForm::kXml, temp.OS("program"), L"").empty());
    std::vector<int32_t> positions;
    // The callback gets the number of the tick and keeps the game running while it returns true.
    // With n < 5 it is called for ticks 1 to 5, which gives the five positions checked below.
    EXPECT_EQ(Run({}, 0,
                  [&](uint32_t n) {
                      TQulObjRef cloud;
                      if (GameControl->GetGame()->FindObjectByName(L"Cloud", eObjects, cloud))
                          positions.push_back(cloud.GetPoint(NameId::ObjectOffset).x);
                      return n < 5;
                  }),
              kExitOk);
    // One pixel a tick away from where its animation stands.
    EXPECT_EQ(positions, (std::vector<int32_t>{1, 2, 3, 4, 5}));
    // The log is read after the run has ended, when the player has finished writing to it.
    const std::string log = ReadBytes(temp.OS("data/Quillmoran/Demo/messages.log"));
    EXPECT_NE(log.find("2 game scripts loaded"), std::string::npos) << log;
    EXPECT_NE(log.find("The cloud drifts to x=21"), std::string::npos) << log;
}

TEST_F(DemoWithLuaTest, ASavegameGivesTheScriptsTheirVariablesBack) {
    ASSERT_FALSE(WriteDemoGameAs(EDemoForm::kXml, temp.OS("program"), L"").empty());
    // Slot 3: the demo's state with two script variables, as a savegame
    // stores them.
    {
        // The game, the writer and the builder live in this block and are gone before the player
        // starts. The savegame file is all that passes to the run.
        TQuillmoranGame state;
        FillDemoGame(state);
        // Each variable is an object of its own: its name is the Lua name, and its value is kept
        // as text beside the types of key and value.
        auto variable = [&](const char* name, int32_t valueType, const wchar_t* value) {
            TQulObjRef saved;
            state.CreateObject(saved, eScriptVariables, TQulObjRef(), -1, false);
            saved.SetName(TCountedString(name));
            saved.SetInt(NameId::ScriptVariableKeyType, 4);
            saved.SetInt(NameId::ScriptVariableValueType, valueType);
            saved.SetString(NameId::ScriptVariableValue, value);
            saved.SetBool(NameId::ScriptVariableIsGlobalVar, true);
        };
        variable("visits", 3, L"7");
        // The value is the text of an object reference. It must come back as the object itself,
        // because the check below reads favourite.name and expects Cloud.
        variable("favourite", 7, L"(6,0)");
        TXMLStringWriter writer;
        ASSERT_TRUE(state.WriteSavegame(&writer));
        TComposedFileBuilder savegame;
        // A savegame is a container with the state's XML as an entry, so the text is packed first
        // and then written under the savegame password.
        savegame.Reset(-1, kContainerGame, 1);
        std::wstring key;
        ASSERT_TRUE(savegame.AddFile(writer.GetOutputBuffer(), L"qrn_savedata3.xml", key));
        // mkdir creates one level at a time, so the parents come first in the list.
        for (const char* folder : {"data/Quillmoran", "data/Quillmoran/Demo", "data/Quillmoran/Demo/Savegames"})
            mkdir(temp.OS(folder).c_str(), 0755);
        // The number in savegame03.dat is the slot that the run below asks for with -s 3.
        ASSERT_TRUE(BuildComposedFile(savegame, 0, temp.Engine("data/Quillmoran/Demo/Savegames/savegame03.dat"),
                                      kDefaultSavegamePassword));
    }
    std::string restored;
    EXPECT_EQ(Run({"-s", "3"}, 0,
                  [&](uint32_t n) {
                      // The expression is evaluated on each tick and the last result is kept. If
                      // the variables were not restored, joining nil would fail and the text could
                      // not be "7 Cloud".
                      restored = testlua::EvalToString(TLuaHost::GetState(), "visits .. ' ' .. favourite.name");
                      return n < 2;
                  }),
              kExitOk);
    EXPECT_EQ(restored, "7 Cloud");
}

// The welcome: Quill greets the player, then looks at the tree (a script
// part starts the tree's action) and says what it is.
TEST_F(DemoWithLuaTest, QuillGreetsThenSaysWhatTheTreeIs) {
    // The fixture has already installed the Lua scripting. The hooks are emptied and filled again,
    // because the script commands have to be in place before the Lua bridge is installed.
    PlayerHooks() = TPlayerHooks();
    GameStartHooks() = TGameStartHooks();
    InstallScriptCommands();
    InstallLuaScripting();
    InstallTextRuntime();
    ASSERT_FALSE(WriteDemoGameAs(EDemoForm::kXml, temp.OS("program"), L"").empty());
    std::vector<std::wstring> lines;
    EXPECT_EQ(Run({}, 0,
                  [&](uint32_t n) {
                      // There is no current text between two spoken lines, so the pointer may be
                      // null and then counts as an empty line.
                      TGText* text = GameControl->Texts().GetCurrentText();
                      const std::wstring line = text ? text->ActiveText.GetString(NameId::TextCurrentText) : L"";
                      // A line stays up for many ticks. It is stored when it differs from the last
                      // one stored, so each spoken line appears once.
                      if (!line.empty() && (lines.empty() || lines.back() != line)) lines.push_back(line);
                      // The run ends as soon as two lines were heard, or after 3000 ticks if the
                      // second never comes.
                      return n < 3000 && lines.size() < 2;
                  }),
              kExitOk);
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"Welcome to the garden!", L"What a fine old tree!"}));
}

TEST_F(DemoWithLuaTest, TheScriptCommandsReplaceTheStandIn) {
    // The hooks are rebuilt with the script commands first, so that the real registerEventHandler
    // is the one the scripts find.
    PlayerHooks() = TPlayerHooks();
    GameStartHooks() = TGameStartHooks();
    InstallScriptCommands();
    InstallLuaScripting();
    ASSERT_FALSE(WriteDemoGameAs(EDemoForm::kXml, temp.OS("program"), L"").empty());
    std::string keyHandlers;
    EXPECT_EQ(Run({}, 0,
                  [&](uint32_t n) {
                      // The stand-in refuses every event but "mainLoop".
                      if (keyHandlers.empty() && TLuaHost::RunString("registerEventHandler('keyEvent', 'onKey')", "=t"))
                          keyHandlers = std::to_string(GameControl->GetHandlers().GetKeyEventHandlers().size());
                      return n < 2;
                  }),
              kExitOk);
    // The count is 1 if the real command added the handler to the game control. An empty string
    // would mean that the event was refused.
    EXPECT_EQ(keyHandlers, "1");
}

// The demo's script shades the bottom edge of every frame through its draw
// list. A probe drawn after it at the same place reads the layer there;
// once the entry is removed the same pixel shows no shade.
uint8_t gProbed[4] = {};
TEST_F(DemoWithLuaTest, TheDemoScriptDrawsItsOwnShadeEachFrame) {
    // The offscreen driver lets SDL render without a display, which the pixel read below needs.
    ScopedEnv offscreen("SDL_VIDEODRIVER", "offscreen");
    PlayerHooks() = TPlayerHooks();
    GameStartHooks() = TGameStartHooks();
    InstallScriptCommands();
    InstallLuaScripting();
    ASSERT_FALSE(WriteDemoGameAs(EDemoForm::kXml, temp.OS("program"), L"").empty());
    std::vector<std::string> entries;
    std::vector<uint8_t> shaded, plain;
    EXPECT_EQ(Run({"-w"}, 0,
                  [&](uint32_t n) {
                      lua_State* L = TLuaHost::GetState();
                      // The steps are two ticks apart so that frames are drawn in between: the
                      // probe is added at tick 2, its pixel is taken and the shade removed at tick
                      // 4, and the pixel without shade is taken at tick 6.
                      if (n == 2) {
                          // The plus sign turns the lambda into the plain function pointer that
                          // Lua expects. Such a lambda cannot capture, which is why the pixel goes
                          // into the global gProbed.
                          lua_register(
                              L, "probe", +[](lua_State*) -> int {
                                  TRenderer* renderer = GetRenderer();
                                  renderer->GetLayerTarget()->ReadPixelsRect(gProbed, 600, 0, 1, 1);
                                  return 0;
                              });
                          TLuaHost::RunString("graphics.addDrawFunc('probe()', 1)", "=t");
                      }
                      if (n == 4) {
                          // The list is copied before the shade is removed, so it shows both
                          // entries and that the probe comes after the shade.
                          entries = ScriptDrawList(1);
                          shaded.assign(gProbed, gProbed + 4);
                          TLuaHost::RunString("graphics.removeDrawFunc('demoDrawLawnShade()')", "=t");
                      }
                      if (n == 6) plain.assign(gProbed, gProbed + 4);
                      return n < 6;
                  }),
              kExitOk);
    EXPECT_EQ(entries, (std::vector<std::string>{"demoDrawLawnShade()", "probe()"}));
    // The sizes are checked with ASSERT because the lines below index into both vectors, which
    // stay empty if the run ended early.
    ASSERT_EQ(shaded.size(), 4u);
    ASSERT_EQ(plain.size(), 4u);
    // Over an opaque sky the shade darkens; over a clear layer it adds
    // coverage.
    const int shadedLight = shaded[0] + shaded[1] + shaded[2], plainLight = plain[0] + plain[1] + plain[2];
    // Either the alpha rises by more than 60, or the brightness falls below 70 percent. With a
    // plain sum of 300 the shaded sum must be under 210, since 10 times it must be less than 2100.
    // The second way needs a plain sum above 60, as a nearly black pixel cannot show darkening.
    // The casts to int make the bytes print as numbers and not as characters.
    EXPECT_TRUE(shaded[3] > plain[3] + 60 || (plainLight > 60 && shadedLight * 10 < plainLight * 7))
        << int(shaded[0]) << " " << int(shaded[1]) << " " << int(shaded[2]) << " " << int(shaded[3]) << " / "
        << int(plain[0]) << " " << int(plain[1]) << " " << int(plain[2]) << " " << int(plain[3]);
}

// The runtimes a played scene needs besides the scripts; they go again with
// the test.
struct TSceneRuntimes {
    // As a local of the test body, the object installs the runtimes before the game starts and
    // takes them out when the test ends, also when an ASSERT leaves it early.
    TSceneRuntimes() {
        InstallTextRuntime();
        InstallCharacterRuntime();
        InstallInterfaceRuntime();
    }
    ~TSceneRuntimes() {
        // Assigning fresh objects drops every function that was installed in these hooks, so later
        // tests start without a scene, interface or button runtime.
        SceneRuntimeHooks() = TSceneRuntimeHooks();
        InterfaceRuntimeHooks() = TInterfaceRuntimeHooks();
        ButtonRuntimeHooks() = TButtonRuntimeHooks();
        ResetTextLanguages();
    }
};

// In the running demo the graphics table answers for the garden's smoke
// animation and for Quill, and moves the scene's scroll position.
TEST_F(DemoWithLuaTest, AnimationsAndCharactersAnswerTheGraphicsTable) {
    ScopedEnv offscreen("SDL_VIDEODRIVER", "offscreen");
    PlayerHooks() = TPlayerHooks();
    GameStartHooks() = TGameStartHooks();
    InstallScriptCommands();
    InstallLuaScripting();
    TSceneRuntimes runtimes;
    ASSERT_FALSE(WriteDemoGameAs(EDemoForm::kXml, temp.OS("program"), L"").empty());
    // The answers are kept under the text of their expression, so the lookups below must repeat
    // that text exactly. A lookup with a different text would find an empty string.
    std::map<std::string, std::string> answers;
    std::string textPosition;
    TParticleSystem* particles = nullptr;
    int32_t maximum = 0;
    EXPECT_EQ(
        Run({"-w"}, 0,
            [&](uint32_t n) {
                // The first 19 ticks let the scene get going. Everything is then asked within tick
                // 20, and the run ends there.
                if (n != 20) return n < 20;
                lua_State* L = TLuaHost::GetState();
                // smoke and quill are globals because each expression below is evaluated as a
                // separate piece of Lua and could not see a local.
                TLuaHost::RunString("smoke = Scenes['Garden'].Objects['Smoke'].Animations['Rising']\n"
                                    "quill = Characters['Quill']",
                                    "=t");
                // select('#', ...) counts the returned values, so "0" means that nothing at all
                // was returned, which differs from one nil. The scroll expression sets the
                // position and reads it back in one go.
                for (const char* expression :
                     {"graphics.getCurrentSpritePath(smoke)", "graphics.getAnimationSize(smoke).x",
                      "graphics.getAnimationInnerSize(smoke).width > 0", "graphics.getCurrentAnimation(smoke) == smoke",
                      "graphics.getCurrentAnimation(quill).tableId == 9",
                      "select('#', graphics.getParticles(Scenes['Garden'].Objects['Smoke']))",
                      "(function() graphics.setScrollPosition(3, 0) "
                      "return table.concat({graphics.getScrollPosition()}, ',') end)()"})
                    answers[expression] = testlua::EvalToString(L, expression);
                // An object that carries particles hands scripts one value for them.
                InstallParticleAndTileMapHooks();
                TQulObjRef smoke;
                if (GameControl->GetGame()->FindObjectByName(L"Smoke", eObjects, smoke)) {
                    const TEntity entity = GameControl->GetCurrentScene()->FindObjectEntity(smoke);
                    if (entity != kNoEntity) {
                        particles = new TParticleSystem;
                        GetRegistry().Emplace<RParticles>(entity, RParticles{particles});
                        // The script sets maximum through one value and then asks for the
                        // particles again. rawequal shows that the second call hands out the very
                        // same value.
                        answers["same"] =
                            testlua::EvalToString(L, "(function() local s = Scenes['Garden'].Objects['Smoke'] "
                                                     "local p = graphics.getParticles(s) p.maximum = 7 "
                                                     "return rawequal(p, graphics.getParticles(s)) end)()");
                        // The field is copied during the run. After the run the pointer is
                        // compared with null and not followed.
                        maximum = particles->maximum;
                    }
                }
                TQulObjRef quill;
                TGCharacter* character = GameControl->GetGame()->FindObjectByName(L"Quill", eCharacters, quill)
                                             ? GameControl->FindCharacterOrActive(quill)
                                             : nullptr;
                // Without the character the run ends with textPosition still empty, and the search
                // for the equals sign below then fails the test.
                if (!character) return false;
                const TRect rect = character->GetAnimationRect();
                // The script's answer and the expected position are joined in the same tick,
                // because the character's rectangle can change with its animation. The expected
                // point is the middle of the upper edge: x 100 and width 41 give 100 + 20, written
                // "120.0".
                textPosition = testlua::EvalToString(L, "graphics.getCharacterTextPosition(quill).x .. ',' .. "
                                                        "graphics.getCharacterTextPosition(quill).y") +
                               "=" + std::to_string(rect.x + (rect.width >> 1)) + ".0," + std::to_string(rect.y) + ".0";
                return false;
            }),
        kExitOk);
    // rfind with start 0 can match at the very beginning only, so a result of 0 means the path
    // starts with this text.
    EXPECT_EQ(answers["graphics.getCurrentSpritePath(smoke)"].rfind("pictures\\smoke", 0), 0u)
        << answers["graphics.getCurrentSpritePath(smoke)"];
    // The smoke's pictures are 40 pixels wide.
    EXPECT_EQ(answers["graphics.getAnimationSize(smoke).x"], "40.0");
    EXPECT_EQ(answers["graphics.getAnimationInnerSize(smoke).width > 0"], "true");
    EXPECT_EQ(answers["graphics.getCurrentAnimation(smoke) == smoke"], "true");
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(answers["same"], "true");
    EXPECT_EQ(maximum, 7);
    EXPECT_EQ(answers["graphics.getCurrentAnimation(quill).tableId == 9"], "true");
    EXPECT_EQ(answers["select('#', graphics.getParticles(Scenes['Garden'].Objects['Smoke']))"], "0");
    EXPECT_EQ(
        answers["(function() graphics.setScrollPosition(3, 0) return table.concat({graphics.getScrollPosition()}, "
                "',') end)()"],
        "3.0,0.0");
    const size_t equals = textPosition.find('=');
    ASSERT_NE(equals, std::string::npos);
    // The part before the equals sign is what the script got, and the part after it is what the
    // character's rectangle says.
    EXPECT_EQ(textPosition.substr(0, equals), textPosition.substr(equals + 1));
}

// playObjectMovie puts a movie on the garden's smoke with the settings in
// the movie's order (additive, scale, offset, loop); a second call replaces
// it, dropping the first one's end function unrun; the scene drawing plays
// it and, at its end, runs the function once, which starts the next movie
// on the object: that one stays.
// Anything but a scene object gets no movie.
TEST_F(DemoWithLuaTest, PlayObjectMoviePlaysOnTheObjectAndRunsItsFunctionAtTheEnd) {
    ScopedEnv offscreen("SDL_VIDEODRIVER", "offscreen");
    // The dummy driver lets the movie's sound run on a machine without an audio device.
    ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
    PlayerHooks() = TPlayerHooks();
    GameStartHooks() = TGameStartHooks();
    InstallScriptCommands();
    InstallLuaScripting();
    TSceneRuntimes runtimes;
    ASSERT_FALSE(WriteDemoGameAs(EDemoForm::kXml, temp.OS("program"), L"").empty());
    // Movies switched off (option nv) do not stop a script's movie.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"-w"}, {"-w", "-nv"}}) {
        SCOPED_TRACE(args.size() == 1 ? "movies on" : "movies switched off");
        TEntity smoke = kNoEntity, quill = kNoEntity;
        // The records are copies taken during the run, because the second call replaces the first
        // record and the game is gone when the checks are made.
        RMovie first{}, second{};
        // Each flag starts as the opposite of what is expected, so a record that was never read
        // fails the check.
        bool firstBlend = false, firstLoop = true, secondBlend = true;
        size_t listed = 0;
        std::string endedAtStart, endedAtEnd;
        bool chained = false, quillHasNone = false, switchedOff = false;
        uint32_t startedAt = 0, endedAt = 0;
        EXPECT_EQ(
            Run(args, 0,
                [&](uint32_t n) {
                    lua_State* L = TLuaHost::GetState();
                    if (n < 20) return true;
                    if (n == 20) {
                        TQulObjRef object, character;
                        // If either object is missing the run ends at once. smoke then still holds
                        // kNoEntity, which the first ASSERT after the run catches.
                        if (!GameControl->GetGame()->FindObjectByName(L"Smoke", eObjects, object) ||
                            !GameControl->GetGame()->FindObjectByName(L"Quill", eCharacters, character))
                            return false;
                        smoke = GameControl->FindEntity(object);
                        quill = GameControl->FindEntity(character);
                        switchedOff = GameControl->AreMoviesSwitchedOff();
                        TLuaHost::RunString(
                            "ended = '' local s = Scenes['Garden'].Objects['Smoke'] "
                            "graphics.playObjectMovie(s, 'movies/intro.mkv', true, 0.5, {x = 10, y = 20}, false, "
                            "function() ended = ended .. 'first;' end)",
                            "=t");
                        // Blend and loop are asked here, while the first movie still exists. After
                        // the next call the copied pointer may not be followed any more.
                        if (const RMovie* record = GetRegistry().Get<RMovie>(smoke); record && record->movie) {
                            first = *record;
                            firstBlend = record->movie->HasBlend();
                            firstLoop = record->movie->IsLooping();
                        }
                        // This offset has no y, which must then count as 0. The end function
                        // starts a third movie with x = 1, a value that neither of the first two
                        // uses, so that one can be recognised later. The last call aims at a
                        // character, which must not get a movie.
                        TLuaHost::RunString(
                            "local s = Scenes['Garden'].Objects['Smoke'] "
                            "graphics.playObjectMovie(s, 'movies/intro.mkv', false, 1.5, {x = -4}, false, "
                            "function() ended = ended .. 'second;' "
                            "  graphics.playObjectMovie(s, 'movies/intro.mkv', false, 1, {x = 1}, false) end) "
                            "graphics.playObjectMovie(Characters['Quill'], 'movies/intro.mkv', false, 1, {}, false)",
                            "=t");
                        if (const RMovie* record = GetRegistry().Get<RMovie>(smoke); record && record->movie) {
                            second = *record;
                            secondBlend = record->movie->HasBlend();
                        }
                        quillHasNone = !GetRegistry().Has<RMovie>(quill);
                        // Two calls on the smoke and one on Quill must leave a single open movie:
                        // the replaced one is closed and the refused one was never opened.
                        listed = OpenedMovies().size();
                        endedAtStart = testlua::EvalToString(L, "ended");
                        startedAt = n;
                        return true;
                    }
                    endedAtEnd = testlua::EvalToString(L, "ended");
                    // The end function has not run while ended is empty. The wait is limited to
                    // 1000 ticks, so a movie that never ends fails the test instead of blocking
                    // it.
                    if (endedAtEnd.empty()) return n < startedAt + 1000;
                    endedAt = n;
                    // The end function started the next movie on the smoke:
                    // the drawing that ran it keeps the new one.
                    const RMovie* record = GetRegistry().Get<RMovie>(smoke);
                    // The movie on the smoke must be the third one, known by x = 1, with a player
                    // of its own. The list size of 1 shows that the finished second movie was
                    // closed.
                    chained = record && record->movie && record->movie->player && record->x == 1.0f &&
                              OpenedMovies().size() == 1;
                    return false;
                }),
            kExitOk);
        ASSERT_NE(smoke, kNoEntity);
        // The run with two arguments is the one with -nv. The check makes sure that movies really
        // were off there, or that pass would prove nothing.
        EXPECT_EQ(switchedOff, args.size() == 2);
        // The pointer is compared with null and not followed, since this movie was replaced long
        // before.
        ASSERT_NE(first.movie, nullptr);
        EXPECT_TRUE(firstBlend);
        EXPECT_FALSE(firstLoop);
        EXPECT_FLOAT_EQ(first.x, 10);
        EXPECT_FLOAT_EQ(first.y, 20);
        EXPECT_FLOAT_EQ(first.scale, 0.5f);
        ASSERT_NE(second.movie, nullptr);
        EXPECT_FALSE(secondBlend);
        EXPECT_FLOAT_EQ(second.x, -4);
        EXPECT_FLOAT_EQ(second.y, 0);
        EXPECT_FLOAT_EQ(second.scale, 1.5f);
        EXPECT_TRUE(quillHasNone);
        EXPECT_EQ(listed, 1u);
        EXPECT_EQ(endedAtStart, "");
        EXPECT_TRUE(chained);
        // The end must come more than 10 ticks after the start, which shows that the movie was
        // played and not ended at once.
        EXPECT_GT(endedAt, startedAt + 10);
        // "first;" is missing because the replaced movie's function was dropped, and a single
        // "second;" shows that its own function ran once.
        EXPECT_EQ(endedAtEnd, "second;");
        // The third movie was still open when the run stopped, so ending the game has to close it.
        // The second pass also relies on starting with an empty list.
        EXPECT_TRUE(OpenedMovies().empty());
    }
}

// A script program on the garden's smoke: the scene asks its object
// callback before drawing the smoke, and the renderer hands the smoke's
// picture to its draw callback instead of drawing it.
TEST_F(DemoWithLuaTest, AProgramsCallbacksRunForTheObjectsThatUseIt) {
    ScopedEnv offscreen("SDL_VIDEODRIVER", "offscreen");
    PlayerHooks() = TPlayerHooks();
    GameStartHooks() = TGameStartHooks();
    InstallScriptCommands();
    InstallLuaScripting();
    TSceneRuntimes runtimes;
    ASSERT_FALSE(WriteDemoGameAs(EDemoForm::kXml, temp.OS("program"), L"").empty());
    std::string counts;
    EXPECT_EQ(
        Run({"-w"}, 0,
            [&](uint32_t n) {
                // The script sets both callbacks before it gives the program to the smoke, so the
                // first frame drawn with the program already finds them. onQuad counts a call when
                // width and height are above 1, so an empty picture would not pass.
                if (n == 10)
                    TLuaHost::RunString(
                        "objects, quads = '', 0\n"
                        "function onObject(o) objects = objects .. o.name .. ';' end\n"
                        "function onQuad(v, w, h) if w > 1 and h > 1 then quads = quads + 1 end end\n"
                        "local n = shaderCompile('attribute vec2 position; attribute vec2 uv; uniform mat4 mvp_mat; "
                        "varying vec2 v; void main() { v = uv; gl_Position = mvp_mat * vec4(position, 0.0, 1.0); "
                        "}', 'uniform sampler2D texel; varying vec2 v; "
                        "void main() { gl_FragColor = texture2D(texel, v); }')\n"
                        "graphics.shaderCallback(n, 'onObject')\ngraphics.shaderDrawCallback(n, 'onQuad')\n"
                        "Scenes['Garden'].Objects['Smoke'].ShaderSet = n",
                        "=t");
                // "Smoke;" has 6 characters, so the first 12 hold two calls. They show that the
                // object callback ran for more than one frame and that the smoke was the object
                // asked for.
                if (n == 14)
                    counts =
                        testlua::EvalToString(TLuaHost::GetState(), "objects:sub(1, 12) .. ' ' .. tostring(quads > 0)");
                return n < 14;
            }),
        kExitOk);
    EXPECT_EQ(counts, "Smoke;Smoke; true");
}

TEST_F(DemoWithLuaTest, AnEarlierScriptingHookRegistersIntoTheNewState) {
    // The script commands install their registration before the Lua bridge
    // does; their registerEventHandler is the one the game's scripts call.
    PlayerHooks() = TPlayerHooks();
    GameStartHooks() = TGameStartHooks();
    // The string is static because the function given to Lua is a plain pointer and cannot capture
    // a local. It is cleared next, as a static keeps its text when the test runs again in the same
    // process.
    static std::string registered;
    registered.clear();
    // The hook is set before InstallLuaScripting, which must keep it and call it once the new
    // state exists. If the state were missing, the hook would answer false and register nothing.
    PlayerHooks().startScripting = [](const TPlayerSettings&) {
        lua_State* L = TLuaHost::GetState();
        if (!L) return false;
        lua_register(
            L, "registerEventHandler", +[](lua_State* state) -> int {
                registered += std::string(luaL_checkstring(state, 1)) + " " + luaL_checkstring(state, 2);
                return 0;
            });
        return true;
    };
    InstallLuaScripting();
    ASSERT_FALSE(WriteDemoGameAs(EDemoForm::kXml, temp.OS("program"), L"").empty());
    EXPECT_EQ(Run({}, 2), kExitOk);
    // The entries are joined without a separator, so a second registration would make the string
    // longer and fail the check.
    EXPECT_EQ(registered, "mainLoop demoMainLoop");
}

}  // namespace

namespace {

// The demo's project text with the game starting in the hall; empty when it
// cannot be written.
std::string DemoStartingInTheHall() {
    // The demo is built in memory, its first scene is linked to the hall, and the result is
    // written as text. A game started from that text can be told from the demo by its start scene.
    TQuillmoranGame game;
    FillDemoGame(game);
    TQulObjRef hall;
    if (!game.FindObjectByName(L"Hall", eScenes, hall)) return std::string();
    game.GetGameObject().SetLink(NameId::GameFirstScene, hall, false);
    TXMLStringWriter writer;
    // Writing the elements and finishing the writer must both succeed before the buffer is read,
    // otherwise the text could be incomplete.
    if (!WriteProjectElements(&game, &writer, nullptr) || !writer.Finish()) return std::string();
    return std::string(reinterpret_cast<const char*>(writer.GetOutputBuffer().GetData()),
                       size_t(writer.GetOutputBuffer().GetLength()));
}

}  // namespace

// The running demo hands over to a second game beside it. A missing and a
// corrupt game file are refused and the demo plays on with its own state.
TEST_F(DemoWithLuaTest, ReplaceGameLoadsAnotherGameFileInPlaceOfTheRunningOne) {
    PlayerHooks() = TPlayerHooks();
    GameStartHooks() = TGameStartHooks();
    InstallScriptCommands();
    InstallLuaScripting();
    ASSERT_FALSE(WriteDemoGameAs(EDemoForm::kXml, temp.OS("program"), L"").empty());
    const std::string second = DemoStartingInTheHall();
    ASSERT_FALSE(second.empty());
    WriteGame("second.qzt", second);
    // The text breaks off inside the Game tag, so the file exists and can be opened but cannot be
    // read as a project.
    WriteGame("broken.qzt", "<?xml version=\"1.0\"?>\n<QuillmoranAdventure version=\"207\">\n<Game");
    // Where the loader last started a game.
    auto sceneName = [&] {
        const TQulObjRef& scene = projectLoader.GetStartPoint().scene;
        return scene.IsEmpty() ? std::wstring(L"(none)") : scene.GetName().ToWide();
    };
    auto hasObject = [](const wchar_t* name) {
        TQulObjRef object;
        return GameControl->GetGame()->FindObjectByName(name, eObjects, object);
    };
    std::vector<std::string> refusals;
    std::wstring before, after;
    bool renamedKept = false, renamedGone = false, cloudBack = false;
    EXPECT_EQ(Run({}, 0,
                  [&](uint32_t n) {
                      lua_State* L = TLuaHost::GetState();
                      if (n == 2) {
                          TQulObjRef cloud;
                          GameControl->GetGame()->FindObjectByName(L"Cloud", eObjects, cloud);
                          // Renaming the cloud marks the running game. The name Drifted exists in
                          // no file, so it is there as long as this game's own state is, and a
                          // newly loaded game has Cloud again.
                          cloud.SetName(TCountedString("Drifted"));
                          // select(2, pcall(...)) drops the false and keeps the error message,
                          // which is stored and compared after the run.
                          for (const char* file : {"missing.qzt", "broken.qzt", "../program"})
                              refusals.push_back(testlua::EvalToString(
                                  L, std::string("select(2, pcall(replaceGame, '") + file + "'))"));
                          // The scene and the renamed object are read after the three refusals and
                          // before the call that succeeds, so they show that the refusals changed
                          // nothing.
                          before = sceneName();
                          renamedKept = hasObject(L"Drifted");
                          EXPECT_EQ(testlua::EvalToString(L, "tostring(pcall(replaceGame, 'second.qzt'))"), "true");
                      }
                      // The checks wait until tick 6, which gives the player time to hand over
                      // after the accepted call at tick 2.
                      if (n == 6) {
                          after = sceneName();
                          renamedGone = !hasObject(L"Drifted");
                          cloudBack = hasObject(L"Cloud");
                      }
                      return n < 6;
                  }),
              kExitOk);
    for (const std::string& refusal : refusals)
        EXPECT_NE(refusal.find("Failed to execute command"), std::string::npos) << refusal;
    EXPECT_EQ(before, L"Garden");
    EXPECT_TRUE(renamedKept);
    EXPECT_EQ(after, L"Hall");
    EXPECT_TRUE(renamedGone);
    EXPECT_TRUE(cloudBack);
    const std::string log = ReadBytes(temp.OS("data/Quillmoran/Demo/messages.log"));
    // The wording is matched exactly as the program logs it, so a change to that message has to be
    // made here too.
    EXPECT_NE(log.find("game file does not exists"), std::string::npos) << log;
    EXPECT_NE(log.find("broken.qzt cannot be loaded"), std::string::npos) << log;
}

// A game packed into a container replaces the running one, and hands over
// in turn: the container is registered while its game runs and goes with it.
// A container that does not open, or whose project is broken, is refused
// before the running game is touched.
TEST_F(DemoWithLuaTest, ReplaceGameTakesContainersAndLeavesNoneBehind) {
    PlayerHooks() = TPlayerHooks();
    GameStartHooks() = TGameStartHooks();
    InstallScriptCommands();
    InstallLuaScripting();
    ASSERT_FALSE(WriteDemoGameAs(EDemoForm::kXml, temp.OS("program"), L"").empty());
    // The project goes into the container under the given entry name, and the container is written
    // beside the demo. An ASSERT inside a lambda leaves the lambda alone, which is why it has to
    // return nothing.
    auto pack = [&](const char* container, const wchar_t* entry, const std::string& project) {
        TComposedFileBuilder builder;
        builder.Reset(0, kContainerGame, 1);
        std::wstring key;
        ASSERT_TRUE(builder.AddFile(project.data(), project.size(), entry, key));
        ASSERT_TRUE(BuildComposedFile(builder, 0, UTF8ToWide(temp.OS(std::string("program/") + container).c_str()),
                                      kDefaultContainerPassword));
    };
    const std::string hallFirst = DemoStartingInTheHall();
    ASSERT_FALSE(hallFirst.empty());
    // The entry has the container's name with the extension of a project file. broken.qul follows
    // the same rule, so the difference lies in the project text.
    pack("episode.qul", L"episode.qzt", hallFirst);
    pack("broken.qul", L"broken.qzt", "<?xml version=\"1.0\"?>\n<QuillmoranAdventure version=\"207\">\n<Game");
    // This file is no container past its first letters, so it fails on opening, while broken.qul
    // opens and fails on its project.
    WriteGame("garbage.qul", "QUL5 these bytes are no container header at all");
    auto sceneName = [&] {
        const TQulObjRef& scene = projectLoader.GetStartPoint().scene;
        return scene.IsEmpty() ? std::wstring(L"(none)") : scene.GetName().ToWide();
    };
    std::vector<std::string> refusals;
    std::wstring first, episode, back;
    // A count is never -1, so a tick that was not reached shows up as a failed check and is not
    // mistaken for an empty registry.
    int registeredBefore = -1, registeredInEpisode = -1, registeredBack = -1;
    EXPECT_EQ(Run({}, 0,
                  [&](uint32_t n) {
                      lua_State* L = TLuaHost::GetState();
                      if (n == 2) {
                          for (const char* file : {"garbage.qul", "broken.qul"})
                              refusals.push_back(testlua::EvalToString(
                                  L, std::string("select(2, pcall(replaceGame, '") + file + "'))"));
                          first = sceneName();
                          // The count is taken after both refusals. broken.qul could be opened, so
                          // a 0 here shows that its registration was taken back.
                          registeredBefore = GetRegisteredContainerCount();
                          EXPECT_EQ(testlua::EvalToString(L, "tostring(pcall(replaceGame, 'episode.qul'))"), "true");
                      }
                      if (n == 4) {
                          episode = sceneName();
                          registeredInEpisode = GetRegisteredContainerCount();
                          // The demo's own project file is loaded from within the packed game, so
                          // the hand-over goes from a container back to a plain file.
                          EXPECT_EQ(testlua::EvalToString(L, "tostring(pcall(replaceGame, 'game.qzt'))"), "true");
                      }
                      if (n == 6) {
                          back = sceneName();
                          registeredBack = GetRegisteredContainerCount();
                      }
                      return n < 6;
                  }),
              kExitOk);
    for (const std::string& refusal : refusals)
        EXPECT_NE(refusal.find("Failed to execute command"), std::string::npos) << refusal;
    EXPECT_EQ(first, L"Garden");
    EXPECT_EQ(registeredBefore, 0);
    EXPECT_EQ(episode, L"Hall");
    // The counts over the run are 0, 1 and 0: the container is registered while its game plays and
    // is gone after the next hand-over.
    EXPECT_EQ(registeredInEpisode, 1);
    EXPECT_EQ(back, L"Garden");
    EXPECT_EQ(registeredBack, 0);
    const std::string log = ReadBytes(temp.OS("data/Quillmoran/Demo/messages.log"));
    EXPECT_NE(log.find("garbage.qul cannot be loaded"), std::string::npos) << log;
    EXPECT_NE(log.find("broken.qul cannot be loaded"), std::string::npos) << log;
}
