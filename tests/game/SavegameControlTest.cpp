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
#include "DemoPlayTest.h"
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

class DemoSavegames : public DemoPlayTest {};

// The callback gets a step number that rises while the demo runs, and each stage acts in one step
// and looks at the result in a later one. The order is: picture and F5 at 10, change the state at
// 11, picture and F9 at 14, read the state at 15, last picture at 18.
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
                      // The quick save asked for at step 10 has to be written by now. If the
                      // change made here got into the savegame, loading it would give back 42
                      // visits and no key, and the test would fail.
                      case 11:
                          // Quill has picked up the key and visited again.
                          KeyLies().SetBool(NameId::ConditionValue, false);
                          Find(L"Visits", eValues).SetInt(NameId::ValueInt, 42);
                          // Kept as a bare address to compare with at step 15. It must not be
                          // dereferenced, since the load is expected to replace the scene it
                          // points to.
                          sceneBefore = GameControl->GetCurrentScene();
                          break;
                      case 14:
                          // Taken three steps after the change, so that frames drawn from the
                          // changed state lie in between.
                          changed = KeyPixels();
                          visitsChanged = Visits();
                          keyGone = !KeyLies().GetBool(NameId::ConditionValue);
                          Press(SDLK_F9);
                          break;
                      case 15:
                          visitsLoaded = Visits();
                          keyBack = KeyLies().GetBool(NameId::ConditionValue);
                          // Both halves are needed: without the null check, a load that left the
                          // game with no scene would count as a rebuilt one.
                          sceneRebuilt = GameControl->GetCurrentScene() != nullptr &&
                                         GameControl->GetCurrentScene() != sceneBefore;
                          break;
                      case 18: loaded = KeyPixels(); break;
                      default: break;
                      }
                      // The answer decides whether the run goes on. Step 18 still takes its
                      // picture before the false ends it, so a later stage needs this bound raised
                      // as well.
                      return n < 18;
                  }),
              kExitOk);
    const std::string log = Log();
    EXPECT_TRUE(FileExists(QuickSlot())) << log;
    EXPECT_EQ(visitsChanged, 42);
    EXPECT_TRUE(keyGone);
    // The count was 1 when F5 was pressed and 42 when F9 was, so 1 can only come out of the
    // savegame.
    EXPECT_EQ(visitsLoaded, 1) << log;
    EXPECT_TRUE(keyBack) << log;
    EXPECT_TRUE(sceneRebuilt);
    // A picture of 40 by 40 pixels with four bytes each has 6400 bytes. The check stops the test
    // if the first capture failed, before the pictures are compared.
    ASSERT_EQ(saved.size(), 40u * 40u * 4u);
    // The key vanished from the lawn and is drawn again after the load.
    EXPECT_NE(saved, changed);
    EXPECT_EQ(saved, loaded);
    EXPECT_NE(log.find("Loaded the savegame"), std::string::npos) << log;
    // Checking the savegame before the load reads its state into a fresh
    // data set, which holds none of the game's objects: nothing to report.
    EXPECT_EQ(log.find("The savegame state names object"), std::string::npos) << log;
}

// The demo's menu: M opens it, a click selects the first area, "Save" saves
// there with a thumbnail of the garden, "Back" returns; after the garden
// changed, the menu lists the savegame, which "Load" brings back.
TEST_F(DemoSavegames, TheMenuSavesIntoASlotWithAThumbnailAndLoadsItBack) {
    ScopedEnv offscreen("SDL_VIDEODRIVER", "offscreen");
    const std::string folder = temp.OS("data/Quillmoran/Demo/Savegames");
    std::vector<uint8_t> before, after, emptyArea, shownArea, emptyName, shownName;
    std::vector<std::string> scenes;
    int32_t visitsChanged = 0, visitsLoaded = 0;
    size_t listed = 0;
    bool keyBack = false;
    // Gives the name of the current scene, or "-" when there is none, so that a lost scene shows
    // up as a readable difference in the list instead of a crash inside the run.
    auto scene = [] {
        const THScene* shown = GameControl->GetCurrentScene();
        return shown ? ToUTF8(shown->GetDataObject().GetName().ToWide()) : std::string("-");
    };
    // Click points in the coordinates that FramePixels uses. The area's picture starts at 20,20
    // and measures 192 by 108, so its middle is 20 + 96 = 116 and 20 + 54 = 74.
    const TPoint area{116, 74}, save{278, 320}, load{388, 320}, back{498, 320};
    // Clicks are spread over two steps, button down in one and up in the next, and the steps left
    // free after them give the menu time to react and the scenes time to change. Moving a stage
    // closer to the one before it can make the test read a scene that is not there yet.
    EXPECT_EQ(Run({"-w"}, 0,
                  [&](uint32_t n) {
                      KeepLoadedLibraries();
                      switch (n) {
                      case 15: before = KeyPixels(); break;
                      case 20: Press(SDLK_m); break;
                      case 30:
                          scenes.push_back(scene());
                          // The area while it is still empty, as the reference for step 120. The
                          // area ends at row 20 + 108 = 128, and the strip with the name starts
                          // just below it, at 131.
                          emptyArea = FramePixels(20, 20, 192, 108);
                          emptyName = FramePixels(20, 131, 192, 22);
                          ClickDown(area.x, area.y);
                          break;
                      case 31: ClickUp(area.x, area.y); break;
                      case 60: ClickDown(save.x, save.y); break;
                      case 61: ClickUp(save.x, save.y); break;
                      case 90: ClickDown(back.x, back.y); break;
                      case 91: ClickUp(back.x, back.y); break;
                      // Back in the garden, and the savegame is written: what changes here is not
                      // in it, so the load has something to undo.
                      case 100:
                          scenes.push_back(scene());
                          KeyLies().SetBool(NameId::ConditionValue, false);
                          Find(L"Visits", eValues).SetInt(NameId::ValueInt, 42);
                          visitsChanged = Visits();
                          break;
                      case 110: Press(SDLK_m); break;
                      case 120:
                          scenes.push_back(scene());
                          // Without a scene the count stays 0 and the check for one listed
                          // savegame fails after the run, instead of a null pointer being followed
                          // here.
                          if (THScene* menu = GameControl->GetCurrentScene())
                              listed = menu->GetSavegameSlots().GetSlots().size();
                          shownArea = FramePixels(20, 20, 192, 108);
                          shownName = FramePixels(20, 131, 192, 22);
                          // The area is selected again on this second visit to the menu, because
                          // "Load" works on the selected one.
                          ClickDown(area.x, area.y);
                          break;
                      case 121: ClickUp(area.x, area.y); break;
                      case 150: ClickDown(load.x, load.y); break;
                      case 151: ClickUp(load.x, load.y); break;
                      // The values are read while the menu is still open, four steps after "Load"
                      // was released and before "Back" returns to the garden, so they show what
                      // the load itself restored.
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
    // One name from each of the steps 30, 100, 120 and 180, so a click that missed its button
    // shows up as a wrong name at its place in the list.
    EXPECT_EQ(scenes, (std::vector<std::string>{"Menu", "Garden", "Menu", "Garden"})) << log;
    EXPECT_EQ(log.find("The savegame state names object"), std::string::npos) << log;
    EXPECT_EQ(listed, 1u);
    EXPECT_EQ(visitsChanged, 42);
    EXPECT_EQ(visitsLoaded, 1) << log;
    EXPECT_TRUE(keyBack);
    ASSERT_EQ(before.size(), 40u * 40u * 4u);
    EXPECT_EQ(before, after);

    // The menu shows the savegame in its first area: the thumbnail (the
    // garden's blue sky at its top, where the empty area showed the menu's
    // dark picture) and the name below it.
    ASSERT_EQ(shownArea.size(), 192u * 108u * 4u);
    // With equal sizes, one index picks the same pixel in both pictures.
    ASSERT_EQ(emptyArea.size(), shownArea.size());
    // Rows come from the bottom: the area's top row is the last one.
    const uint8_t* sky = &shownArea[(107 * 192 + 96) * 4];
    // Row 107 is the last of 108 and column 96 the middle of 192: (107 * 192 + 96) * 4 = 82560,
    // the first byte of that pixel. Byte 2 is its blue part.
    const uint8_t* dark = &emptyArea[(107 * 192 + 96) * 4];
    EXPECT_GT(int(sky[2]), 200) << int(sky[0]) << " " << int(sky[1]) << " " << int(sky[2]);
    EXPECT_LT(int(dark[2]), 120) << int(dark[0]) << " " << int(dark[1]) << " " << int(dark[2]);
    ASSERT_EQ(emptyName.size(), shownName.size());
    // Counts the pixels whose red and green together moved by more than 60. A pixel that differs
    // by 40 in red and 25 in green counts with 65, while slight differences in shade do not. The
    // strip has 192 * 22 = 4224 pixels, of which the written name must change more than 100.
    size_t changed = 0;
    for (size_t i = 0; i < shownName.size(); i += 4)
        if (std::abs(int(shownName[i]) - int(emptyName[i])) + std::abs(int(shownName[i + 1]) - int(emptyName[i + 1])) >
            60)
            ++changed;
    EXPECT_GT(changed, 100u) << "pixels of the name strip that changed";

    // The savegame holds its state and a thumbnail that a WebP decoder reads.
    TComposedFile file;
    // The file is opened by its engine path, while the plain file functions further down take the
    // path of the operating system. A failure ends the test here, as everything below reads from
    // this file.
    ASSERT_TRUE(file.Open(temp.Engine("data/Quillmoran/Demo/Savegames/savegame00.dat"), kDefaultSavegamePassword))
        << log;
    // Entry 0 is the state and entry 1 the thumbnail, which is why the picture is read with index
    // 1 below.
    ASSERT_EQ(file.GetEntryCount(), 2);
    EXPECT_EQ(file.GetEntryKey(1), L"qrn_savepic0.webp#g#-01#00001#");
    TMemoryBuffer picture;
    ASSERT_TRUE(file.ReadEntry(1, picture));
    const std::string webp = temp.OS("thumbnail.webp");
    WriteBytes(webp, std::string(reinterpret_cast<const char*>(picture.GetData()), size_t(picture.GetLength())));
    const std::string ppm = temp.OS("thumbnail.ppm");
    // The decoder is the command line tool dwebp, which must be installed where the test runs. If
    // it is not found the status is not 0 and the test ends here. Both paths are quoted because a
    // temporary folder may contain spaces.
    ASSERT_EQ(std::system(("dwebp -quiet '" + webp + "' -ppm -o '" + ppm + "'").c_str()), 0);
    const std::string decoded = ReadBytes(ppm);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the file begins with the header of a binary PPM of 192 by 108 pixels.
    EXPECT_EQ(decoded.rfind("P6\n192 108\n255\n", 0), 0u) << decoded.substr(0, 20);
    // The garden, not a black frame: the sky is blue.
    const size_t header = std::string("P6\n192 108\n255\n").size();
    // Five full rows of three bytes per pixel, 2880 bytes, must follow the header, so that the
    // pixel read next, in row 4, is inside the buffer.
    ASSERT_GT(decoded.size(), header + 3 * 192 * 5);
    // PPM rows run from the top, unlike those of the frame pixels above. Row 4, column 96 starts 3
    // * (768 + 96) = 2592 bytes after the header.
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
        // The savegame is complete and readable apart from the game file it names, so a refusal
        // comes from that name and not from a broken file.
        TQuillmoranGame state;
        FillDemoGame(state);
        state.GetGameObject().SetPath(NameId::GameComposedFile, gameFile);
        TXMLStringWriter writer;
        // A failing ASSERT returns from this lambda only and the run goes on. The savegame is then
        // not built, and the log check for that slot fails too.
        ASSERT_TRUE(state.WriteSavegame(&writer));
        TComposedFileBuilder savegame;
        savegame.Reset(-1, kContainerGame, 1);
        std::wstring key;
        ASSERT_TRUE(savegame.AddFile(writer.GetOutputBuffer(), SavegameStateEntryName(slot), key));
        ASSERT_TRUE(BuildComposedFile(savegame, 0, SavegameFilePath(true, slot), kDefaultSavegamePassword));
    };
    // One row for each load: a label for the failure message, the slot, and the text the log must
    // contain. The texts differ, so each refusal is shown to have its own reason. Slot 4 is never
    // written.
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
                      // Everything is prepared in one step before the first load. The directory
                      // has to exist before files go into it, and the savegame folder is set
                      // before stateNaming runs, because SavegameFilePath is given just a flag and
                      // a slot.
                      if (n == 2) {
                          for (const char* made : {"data/Quillmoran/Demo/Savegames"})
                              mkdir(temp.OS(made).c_str(), 0755);
                          SetSavegameFolder(folder);
                          stateNaming(L"..\\..\\elsewhere\\game.qzt", 1);
                          stateNaming(L"other.qzt", 2);
                          WriteBytes(temp.OS("data/Quillmoran/Demo/Savegames/bookmark03.dat"), "QUL5 not really");
                          // A marker: a load that went through or stopped halfway would replace
                          // the 42.
                          Find(L"Visits", eValues).SetInt(NameId::ValueInt, 42);
                          GameControl->RegisterEngineEventHandler(L"onEvent");
                          // The handler adds each event name and a semicolon to the global "seen",
                          // which keeps both the number of events and their order.
                          TLuaHost::RunString("seen = '' function onEvent(name) seen = seen .. name .. ';' end", "=t");
                      }
                      // Steps 3 to 6 load the cases 0 to 3, one per step, so step 3 tries slot 1
                      // and step 6 slot 4.
                      if (n >= 3 && n < 3 + 4) {
                          GameControl->LoadSavegameSlot(cases[n - 3].slot);
                      }
                      // The count is read from one step after the first load until one step after
                      // the last, which gives four values, one for each load.
                      if (n >= 4 && n <= 7) visitsAfter.push_back(Visits());
                      // The last load ran at step 6. Reading at 8 leaves time for its queued event
                      // to reach the Lua handler.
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
