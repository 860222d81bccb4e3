// The demo played from its files (games/demo) with the mouse and keys: it
// starts in the hall with Quill (-sc Hall), the menu saves and loads there
// and its Back button returns to where the game was, the inventory stays
// out of the menu, the button labels show only in the menu, older savegames
// are a scroll away, the hall's doorway leads back to the garden, and a
// conversation hides behind the menu and comes back after it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "DemoPlayTest.h"
#include "base/Utf8.h"
#include "game/actions/DialogState.h"
#include "game/scene/Character.h"
#include "game/scene/Components.h"
#include "game/scene/SavegameSlots.h"

namespace {

class DemoMenu : public DemoPlayTest {
public:
    static std::string SceneName() {
        THScene* scene = GameControl->GetCurrentScene();
        return scene ? scene->GetDataObject().GetName().CStr() : "-";
    }
    static TGCharacter* Quill() { return GameControl->FindCharacter(Find(L"Quill", eCharacters)); }
    // Quill stands in the shown scene: his scene is the shown one and his
    // entity is drawn as one of its children.
    static bool QuillIn(const char* scene) {
        TGCharacter* quill = Quill();
        THScene* shown = GameControl->GetCurrentScene();
        if (!quill || !shown || SceneName() != scene) return false;
        const EParent* parent = GetRegistry().Get<EParent>(quill->GetEntity());
        return quill->GetLink(NameId::CharacterScene).Equals(shown->GetDataObject()) && parent &&
               parent->parent == shown->GetEntity() && GetRegistry().Has<ERenderable>(quill->GetEntity());
    }
    static bool InMenu() { return GameControl->GetCurrentScene() && GameControl->GetCurrentScene()->IsMenu(); }
    static TSavegameSlots& Slots() { return GameControl->GetCurrentScene()->GetSavegameSlots(); }
    static std::vector<int32_t> Savegames() {
        std::vector<int32_t> slots;
        ListSavegameSlots(false, slots);
        return slots;
    }
    static TQulObjRef GameLink(int32_t field) { return GameControl->GetGame()->GetGameObject().GetLink(field); }
    // The pixels of a rectangle of the last frame whose red exceeds their
    // blue by more than 100: gold text has many, white or light blue none.
    static int GoldPixels(const TRect& r) {
        const std::vector<uint8_t> rgba = FramePixels(r.x, r.y, r.width, r.height);
        int count = 0;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4) count += int(rgba[i]) - int(rgba[i + 2]) > 100;
        return count;
    }
};

TEST_F(DemoMenu, TheMenuSavesAndLoadsWhereThePlayerIsAndHidesWhatLiesUnderIt) {
    ScopedEnv offscreen("SDL_VIDEODRIVER", "offscreen");
    const std::string demo = std::string(QM_SOURCE_DIR) + "/games/demo/game.qzt";
    // The menu's areas and buttons; the inventory lies over the third area.
    const TPoint area0{100, 70}, area1{300, 70}, area2{500, 70}, area3{100, 210};
    const TPoint save{270, 320}, load{380, 320}, back{490, 320}, older{490, 180}, newer{490, 234};
    const TPoint overInventory{440, 40}, doorway{320, 350}, wren{580, 290};
    auto always = [] { return true; };
    auto click = [](TPoint at) { return [at] { DemoPlayTest::ClickDown(at.x, at.y); }; };
    auto release = [](TPoint at) { return [at] { DemoPlayTest::ClickUp(at.x, at.y); }; };
    auto menuShown = [] { return InMenu() && GameControl->Texts().GetObjectTextCount() == 5; };

    bool startedInHall = false, inventoryHitInHall = false, inventoryHitInMenu = true, labelsOnEntities = false;
    std::wstring savedName;
    // The frame where the inventory's corner lies, in the hall and in the menu.
    std::vector<uint8_t> inventoryInHall, inventoryInMenu;
    bool savedHall = false, loadedInHall = false, backInHall = false, labelsGone = false;
    // Saved from the menu opened in the hall, the slot names the hall as its scene.
    TLinkKey savedScene, hallScene;
    int32_t openedAt = -1, afterOlder = -1;
    int goldHighlight = 0;
    bool hiddenInMenu = false, optionsOffInMenu = false, clickPassedOptions = false, dialogBack = false;
    TRect highlighted;
    size_t savesBefore = 0;
    auto entityIsInterfaces = [](uint32_t e) {
        for (TGInterface* shown : GameControl->GetActiveInterfaces()) {
            if (e == shown->GetEntity()) return true;
            const EParent* parent = GetRegistry().Get<EParent>(e);
            if (parent && parent->parent == shown->GetEntity()) return true;
        }
        return false;
    };
    const std::vector<TDemoStep> steps = {
        {"the hall with Quill", [] { return QuillIn("Hall"); },
         [&] {
             startedInHall = true;
             inventoryHitInHall = entityIsInterfaces(GameControl->HitTest(overInventory));
             inventoryInHall = FramePixels(402, 12, 6, 6);
             Press(SDLK_m);
         }},
        {"the menu with its labels", menuShown,
         [&] {
             inventoryHitInMenu = entityIsInterfaces(GameControl->HitTest(overInventory));
             inventoryInMenu = FramePixels(402, 12, 6, 6);
             size_t onEntities = 0;
             GetRegistry().Each<RText>([&](TEntity) { ++onEntities; });
             labelsOnEntities = onEntities == 5;
             click(area0)();
         }},
        {"area 0 selected", always, release(area0)},
        {"save", always, click(save)},
        {"saved", always, release(save)},
        {"a savegame of the hall", [] { return Savegames().size() == 1; },
         [&] {
             // Its name is the scene's and the time.
             TSavegameInfo info;
             savedHall =
                 ReadSavegameInfo(SavegameFilePath(false, Savegames()[0]), GameControl->GetSavegamePassword(), info) &&
                 info.name.rfind(L"Hall ", 0) == 0;
             savedName = info.name;
             savedScene = info.scene;
             hallScene = Find(L"Hall", eScenes).GetObjectKey();
             click(area0)();
         }},
        {"select it", always, release(area0)},
        {"load", always, click(load)},
        {"loading", always, release(load)},
        {"back in the hall with Quill", [] { return QuillIn("Hall") && !GameControl->HasPendingLoad(); },
         [&] {
             loadedInHall = true;
             labelsGone = GameControl->Texts().GetObjectTextCount() == 0;
             Press(SDLK_m);
         }},
        {"the menu again", menuShown, click(back)},
        {"back", always, release(back)},
        // The greeting the savegame kept goes on; a click while it stands
        // would skip it rather than walk.
        {"the hall once more", [] { return QuillIn("Hall") && !GameControl->Texts().IsCurrentTextShown(); },
         [&] {
             backInHall = true;
             click(doorway)();
         }},
        {"to the doorway", always, release(doorway)},
        {"out in the garden", [] { return QuillIn("Garden"); }, click(wren)},
        {"talk to Wren", always, release(wren)},
        {"the chat", [] { return GameLink(NameId::GameDialog).GetName().CStr() == std::string("Chat"); },
         [&] {
             TDialogState& options = *GameControl->GetDialogState();
             highlighted = options.GetLineRect(0);
             MoveTo(TPoint{highlighted.x + 20, highlighted.y + highlighted.height / 2});
         }},
        {"an option lit", [] { return GameControl->GetDialogState()->GetDialogActiveOption() == 0; }, always},
        {"drawn lit", always,
         [&] {
             goldHighlight = GoldPixels(highlighted);
             Press(SDLK_m);
         }},
        {"the menu over the chat", menuShown,
         [&] {
             hiddenInMenu = GameLink(NameId::GameDialog).IsEmpty() &&
                            GameLink(NameId::GameHiddenDialog).GetName().CStr() == std::string("Chat");
             optionsOffInMenu = !GameControl->IsDialogRunning();
             // Where an option lay: the click is the menu's now.
             click(TPoint{highlighted.x + 20, highlighted.y + highlighted.height / 2})();
         }},
        {"clicked", always, release(TPoint{highlighted.x + 20, highlighted.y + highlighted.height / 2})},
        {"then back", always,
         [&] {
             clickPassedOptions = !Find(L"Who", eDialogParts).GetBool(NameId::DialogPartUsed);
             click(back)();
         }},
        {"out of the menu", always, release(back)},
        {"the chat again", [] { return !InMenu() && GameControl->IsDialogRunning(); },
         [&] {
             dialogBack = GameLink(NameId::GameDialog).GetName().CStr() == std::string("Chat") &&
                          GameLink(NameId::GameHiddenDialog).IsEmpty();
             Press(SDLK_m);
         }},
        // Three more savegames fill the page; "Newer" shows an empty page
        // where the fifth goes; the list then opens there, and "Older"
        // goes back to the first four.
        {"the menu for more savegames", menuShown, click(area1)},
        {"area 1", always, release(area1)},
        {"save 2", always, click(save)},
        {"saved 2", always, release(save)},
        {"two", [] { return Savegames().size() == 2; }, click(area2)},
        {"area 2", always, release(area2)},
        {"save 3", always, click(save)},
        {"saved 3", always, release(save)},
        {"three", [] { return Savegames().size() == 3; }, click(area3)},
        {"area 3", always, release(area3)},
        {"save 4", always, click(save)},
        {"saved 4", always, release(save)},
        {"four", [] { return Savegames().size() == 4; }, click(newer)},
        {"newer", always, release(newer)},
        {"an empty page", [] { return Slots().GetFirstVisible() == 4; }, click(area0)},
        {"area 0 of it", always, release(area0)},
        {"save 5", always, click(save)},
        {"saved 5", always, release(save)},
        {"five", [&] { return (savesBefore = Savegames().size()) == 5; }, click(back)},
        {"leave", always, release(back)},
        {"the game", [] { return !InMenu(); }, [] { Press(SDLK_m); }},
        {"the menu at its last page", menuShown,
         [&] {
             openedAt = Slots().GetFirstVisible();
             click(older)();
         }},
        {"older", always, release(older)},
        {"the first page", [] { return Slots().GetFirstVisible() == 0; },
         [&] { afterOlder = Slots().GetFirstVisible(); }},
    };
    std::string stuck;
    EXPECT_EQ(RunSteps({"-w", demo, "-sc", "Hall"}, steps, stuck), kExitOk);
    const std::string log = Log();
    ASSERT_EQ(stuck, "") << "waited in vain for: " << stuck << "\n" << log;

    EXPECT_TRUE(startedInHall);
    EXPECT_TRUE(inventoryHitInHall);
    // The game hides its interfaces in menus: the inventory takes no clicks
    // there.
    EXPECT_FALSE(inventoryHitInMenu);
    // Nor is it drawn there.
    EXPECT_FALSE(inventoryInHall.empty());
    EXPECT_NE(inventoryInMenu, inventoryInHall);
    EXPECT_TRUE(labelsOnEntities);
    // Saved from the menu, the savegame names the hall, and loading it plays
    // on there with Quill; the labels went with the menu.
    EXPECT_TRUE(savedHall) << ToUTF8(savedName);
    EXPECT_FALSE(hallScene.IsNone());
    EXPECT_EQ(savedScene, hallScene) << savedScene.id << "/" << savedScene.tableId;
    EXPECT_TRUE(loadedInHall);
    EXPECT_TRUE(labelsGone);
    EXPECT_TRUE(backInHall);
    // The lit option is drawn in gold.
    EXPECT_GT(goldHighlight, 10);
    EXPECT_TRUE(hiddenInMenu);
    EXPECT_TRUE(optionsOffInMenu);
    EXPECT_TRUE(clickPassedOptions);
    EXPECT_TRUE(dialogBack);
    EXPECT_EQ(savesBefore, 5u);
    EXPECT_EQ(openedAt, 4);
    EXPECT_EQ(afterOlder, 0);
}

}  // namespace
