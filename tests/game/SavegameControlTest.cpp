// The game control's savegame operations on the played demo: the quick save
// and load keys, loading into the running game, and savegames that must be
// refused without touching it.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <SDL.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "DemoGame.h"
#include "PlayerTestSupport.h"
#include "base/FileTestSupport.h"
#include "base/Utf8.h"
#include "data/files/ComposedFile.h"
#include "data/files/ContainerRegistry.h"
#include "data/files/XMLWriter.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/actions/SavegameFiles.h"
#include "game/control/GameInterfaces.h"
#include "game/control/ProjectGameLoader.h"
#include "game/control/SceneControl.h"
#include "game/scene/Button.h"
#include "game/scene/CharacterSetup.h"
#include "game/scene/Interface.h"
#include "game/scene/SavegameSlots.h"
#include "game/scene/Scene.h"
#include "game/texts/TextLanguages.h"
#include "game/texts/TextRuntime.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "lua/LuaGameHost.h"
#include "lua/LuaHost.h"
#include "lua/commands/ScriptCommands.h"
#include "render/Renderer.h"

namespace {

// The demo played as the program plays it: its loader, Lua, the texts,
// characters and interfaces.
class DemoSavegames : public PlayerTest {
public:
    TProjectGameLoader projectLoader;

    void SetUp() override {
        PlayerTest::SetUp();
        SetGameLoader(&projectLoader);
        InstallScriptCommands();
        InstallLuaScripting();
        InstallTextRuntime();
        InstallCharacterRuntime();
        InstallInterfaceRuntime();
        ASSERT_FALSE(WriteDemoGameAs(EDemoForm::kXml, temp.OS("program"), L"").empty());
    }
    void TearDown() override {
        GameStartHooks() = TGameStartHooks();
        SceneRuntimeHooks() = TSceneRuntimeHooks();
        InterfaceRuntimeHooks() = TInterfaceRuntimeHooks();
        ButtonRuntimeHooks() = TButtonRuntimeHooks();
        SetSavegameFolder(std::wstring());
        SetSavegameThumbnailWriter(nullptr);
        ResetTextLanguages();
        PlayerTest::TearDown();
    }

    static TQulObjRef Find(const wchar_t* name, int32_t table) {
        TQulObjRef found;
        GameControl->GetGame()->FindObjectByName(name, table, found);
        return found;
    }
    static int32_t Visits() { return Find(L"Visits", eValues).GetInt(NameId::ValueInt); }
    static TQulObjRef KeyLies() { return Find(L"Key on the lawn", eConditions); }
    // A left click at a point of the 640 x 360 window, over two frames: the
    // mouse goes there and presses (first), then lets go (second).
    static void ClickDown(int x, int y) {
        SDL_Event move{};
        move.type = SDL_MOUSEMOTION;
        move.motion.x = x;
        move.motion.y = y;
        SDL_PushEvent(&move);
        SDL_Event down{};
        down.type = SDL_MOUSEBUTTONDOWN;
        down.button.button = SDL_BUTTON_LEFT;
        down.button.x = x;
        down.button.y = y;
        SDL_PushEvent(&down);
    }
    static void ClickUp(int x, int y) {
        SDL_Event up{};
        up.type = SDL_MOUSEBUTTONUP;
        up.button.button = SDL_BUTTON_LEFT;
        up.button.x = x;
        up.button.y = y;
        SDL_PushEvent(&up);
    }
    static void Press(SDL_Keycode key) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        SDL_PushEvent(&event);
    }
    // The last frame drawn, around the key on the lawn (the offscreen
    // window keeps what was presented).
    static std::vector<uint8_t> KeyPixels() {
        std::vector<uint8_t> rgba(40 * 40 * 4);
        if (!GetRenderer()) return {};
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The window is 360 pixels high; the key lies at (180..220, 298..338).
        glReadPixels(180, 360 - 338, 40, 40, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }
    static std::string LuaGlobal(const char* name) {
        lua_State* L = TLuaHost::GetState();
        lua_getglobal(L, name);
        const char* text = lua_tostring(L, -1);
        std::string value = text ? text : "";
        lua_pop(L, 1);
        return value;
    }
    std::string Log() const { return ReadBytes(temp.OS("data/Quillmoran/Demo/messages.log")); }
    std::wstring QuickSlot() const { return temp.Engine("data/Quillmoran/Demo/Savegames/bookmark100.dat"); }
};

TEST_F(DemoSavegames, F5SavesF9LoadsTheSavedStateBackIntoTheRunningGame) {
    ScopedEnv offscreen("SDL_VIDEODRIVER", "offscreen");
    std::vector<uint8_t> saved, changed, loaded;
    int32_t visitsChanged = 0, visitsLoaded = 0;
    bool keyGone = false, keyBack = false, sceneRebuilt = false;
    const void* sceneBefore = nullptr;
    EXPECT_EQ(Run({"-w"}, 0,
                  [&](uint32_t n) {
                      KeepLoadedLibraries();
                      switch (n) {
                      case 10:
                          saved = KeyPixels();
                          Press(SDLK_F5);
                          break;
                      case 11:
                          // Quill has picked up the key and visited again.
                          KeyLies().SetBool(NameId::ConditionValue, false);
                          Find(L"Visits", eValues).SetInt(NameId::ValueInt, 42);
                          sceneBefore = GameControl->GetCurrentScene();
                          break;
                      case 14:
                          changed = KeyPixels();
                          visitsChanged = Visits();
                          keyGone = !KeyLies().GetBool(NameId::ConditionValue);
                          Press(SDLK_F9);
                          break;
                      case 15:
                          visitsLoaded = Visits();
                          keyBack = KeyLies().GetBool(NameId::ConditionValue);
                          sceneRebuilt = GameControl->GetCurrentScene() != nullptr &&
                                         GameControl->GetCurrentScene() != sceneBefore;
                          break;
                      case 18: loaded = KeyPixels(); break;
                      default: break;
                      }
                      return n < 18;
                  }),
              kExitOk);
    const std::string log = Log();
    EXPECT_TRUE(FileExists(QuickSlot())) << log;
    EXPECT_EQ(visitsChanged, 42);
    EXPECT_TRUE(keyGone);
    EXPECT_EQ(visitsLoaded, 1) << log;
    EXPECT_TRUE(keyBack) << log;
    EXPECT_TRUE(sceneRebuilt);
    ASSERT_EQ(saved.size(), 40u * 40u * 4u);
    // The key vanished from the lawn and is drawn again after the load.
    EXPECT_NE(saved, changed);
    EXPECT_EQ(saved, loaded);
    EXPECT_NE(log.find("Loaded the savegame"), std::string::npos) << log;
}

// The demo's menu: M opens it, a click selects the first area, "Save" saves
// there with a thumbnail of the garden, "Back" returns; after the garden
// changed, the menu lists the savegame, which "Load" brings back.
TEST_F(DemoSavegames, TheMenuSavesIntoASlotWithAThumbnailAndLoadsItBack) {
    ScopedEnv offscreen("SDL_VIDEODRIVER", "offscreen");
    const std::string folder = temp.OS("data/Quillmoran/Demo/Savegames");
    std::vector<uint8_t> before, after;
    std::vector<std::string> scenes;
    int32_t visitsChanged = 0, visitsLoaded = 0;
    size_t listed = 0;
    bool keyBack = false;
    auto scene = [] {
        const THScene* shown = GameControl->GetCurrentScene();
        return shown ? ToUTF8(shown->GetDataObject().GetName().ToWide()) : std::string("-");
    };
    const TPoint area{116, 74}, save{278, 320}, load{388, 320}, back{498, 320};
    EXPECT_EQ(Run({"-w"}, 0,
                  [&](uint32_t n) {
                      KeepLoadedLibraries();
                      switch (n) {
                      case 15: before = KeyPixels(); break;
                      case 20: Press(SDLK_m); break;
                      case 30:
                          scenes.push_back(scene());
                          ClickDown(area.x, area.y);
                          break;
                      case 31: ClickUp(area.x, area.y); break;
                      case 60: ClickDown(save.x, save.y); break;
                      case 61: ClickUp(save.x, save.y); break;
                      case 90: ClickDown(back.x, back.y); break;
                      case 91: ClickUp(back.x, back.y); break;
                      case 100:
                          scenes.push_back(scene());
                          KeyLies().SetBool(NameId::ConditionValue, false);
                          Find(L"Visits", eValues).SetInt(NameId::ValueInt, 42);
                          visitsChanged = Visits();
                          break;
                      case 110: Press(SDLK_m); break;
                      case 120:
                          scenes.push_back(scene());
                          if (THScene* menu = GameControl->GetCurrentScene())
                              listed = menu->GetSavegameSlots().GetSlots().size();
                          ClickDown(area.x, area.y);
                          break;
                      case 121: ClickUp(area.x, area.y); break;
                      case 150: ClickDown(load.x, load.y); break;
                      case 151: ClickUp(load.x, load.y); break;
                      case 155:
                          visitsLoaded = Visits();
                          keyBack = KeyLies().GetBool(NameId::ConditionValue);
                          ClickDown(back.x, back.y);
                          break;
                      case 156: ClickUp(back.x, back.y); break;
                      case 180:
                          scenes.push_back(scene());
                          after = KeyPixels();
                          break;
                      default: break;
                      }
                      return n < 180;
                  }),
              kExitOk);
    const std::string log = Log();
    EXPECT_EQ(scenes, (std::vector<std::string>{"Menu", "Garden", "Menu", "Garden"})) << log;
    EXPECT_EQ(listed, 1u);
    EXPECT_EQ(visitsChanged, 42);
    EXPECT_EQ(visitsLoaded, 1) << log;
    EXPECT_TRUE(keyBack);
    ASSERT_EQ(before.size(), 40u * 40u * 4u);
    EXPECT_EQ(before, after);

    // The savegame holds its state and a thumbnail that a WebP decoder reads.
    TComposedFile file;
    ASSERT_TRUE(file.Open(temp.Engine("data/Quillmoran/Demo/Savegames/savegame00.dat"), kDefaultSavegamePassword))
        << log;
    ASSERT_EQ(file.GetEntryCount(), 2);
    EXPECT_EQ(file.GetEntryKey(1), L"qrn_savepic0.webp#g#-01#00001#");
    TMemoryBuffer picture;
    ASSERT_TRUE(file.ReadEntry(1, picture));
    const std::string webp = temp.OS("thumbnail.webp");
    WriteBytes(webp, std::string(reinterpret_cast<const char*>(picture.GetData()), size_t(picture.GetLength())));
    const std::string ppm = temp.OS("thumbnail.ppm");
    ASSERT_EQ(std::system(("dwebp -quiet '" + webp + "' -ppm -o '" + ppm + "'").c_str()), 0);
    const std::string decoded = ReadBytes(ppm);
    EXPECT_EQ(decoded.rfind("P6\n192 108\n255\n", 0), 0u) << decoded.substr(0, 20);
    // The garden, not a black frame: the sky is blue.
    const size_t header = std::string("P6\n192 108\n255\n").size();
    ASSERT_GT(decoded.size(), header + 3 * 192 * 5);
    const unsigned char* top = reinterpret_cast<const unsigned char*>(decoded.data()) + header + 3 * (192 * 4 + 96);
    EXPECT_GT(int(top[2]), int(top[0])) << int(top[0]) << " " << int(top[1]) << " " << int(top[2]);
}

// A savegame the running game must not take: its load fails, queues the
// failure event and leaves the game as it was.
TEST_F(DemoSavegames, AForeignCorruptOrMissingSavegameLeavesTheRunningGameUnchanged) {
    ScopedTempDir other;
    const std::wstring folder = temp.Engine("data/Quillmoran/Demo/Savegames");
    // A demo state naming a game file elsewhere, and one naming another game.
    auto stateNaming = [&](const wchar_t* gameFile, int32_t slot) {
        TQuillmoranGame state;
        FillDemoGame(state);
        state.GetGameObject().SetPath(NameId::GameComposedFile, gameFile);
        TXMLStringWriter writer;
        ASSERT_TRUE(state.WriteSavegame(&writer));
        TComposedFileBuilder savegame;
        savegame.Reset(-1, kContainerGame, 1);
        std::wstring key;
        ASSERT_TRUE(savegame.AddFile(writer.GetOutputBuffer(), SavegameStateEntryName(slot), key));
        ASSERT_TRUE(BuildComposedFile(savegame, 0, SavegameFilePath(true, slot), kDefaultSavegamePassword));
    };
    const struct {
        const char* what;
        int32_t slot;
        const char* logged;
    } cases[] = {
        {"outside the game's folder", 1, "outside the game's folder; it is refused"},
        {"another game", 2, "belongs to the game file other.qzt"},
        {"corrupt", 3, "cannot be read"},
        {"missing", 4, "bookmark04.dat does not exist"},
    };
    std::vector<std::string> events;
    std::vector<int32_t> visitsAfter;
    EXPECT_EQ(Run({}, 0,
                  [&](uint32_t n) {
                      if (n == 2) {
                          for (const char* made : {"data/Quillmoran/Demo/Savegames"})
                              mkdir(temp.OS(made).c_str(), 0755);
                          SetSavegameFolder(folder);
                          stateNaming(L"..\\..\\elsewhere\\game.qzt", 1);
                          stateNaming(L"other.qzt", 2);
                          WriteBytes(temp.OS("data/Quillmoran/Demo/Savegames/bookmark03.dat"), "QUL5 not really");
                          Find(L"Visits", eValues).SetInt(NameId::ValueInt, 42);
                          GameControl->RegisterEngineEventHandler(L"onEvent");
                          TLuaHost::RunString("seen = '' function onEvent(name) seen = seen .. name .. ';' end", "=t");
                      }
                      if (n >= 3 && n < 3 + 4) {
                          GameControl->LoadSavegameSlot(cases[n - 3].slot);
                      }
                      if (n >= 4 && n <= 7) visitsAfter.push_back(Visits());
                      if (n == 8) events.push_back(LuaGlobal("seen"));
                      return n < 8;
                  }),
              kExitOk);
    const std::string log = Log();
    for (const auto& c : cases) EXPECT_NE(log.find(c.logged), std::string::npos) << c.what << "\n" << log;
    EXPECT_EQ(visitsAfter, (std::vector<int32_t>{42, 42, 42, 42}));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], "LoadingSavegameFailed;LoadingSavegameFailed;LoadingSavegameFailed;LoadingSavegameFailed;");
}

}  // namespace
