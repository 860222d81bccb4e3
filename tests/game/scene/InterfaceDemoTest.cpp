// The game control with the demo's inventory: created at game start for the
// active character, placed, kept in step with Quill's items, asked first
// when the mouse moves, and told about a new language.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "../GameHarness.h"
#include "DemoGame.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/control/GameInterfaces.h"
#include "game/scene/Button.h"
#include "game/scene/Character.h"
#include "game/scene/Components.h"
#include "game/scene/Interface.h"
#include "game/scene/Item.h"
#include "game/scene/RunningAnimations.h"
#include "game/scene/SceneTestSupport.h"

namespace {

// The demo's pictures are found relative to the game's folder.
class InDemoFolder {
public:
    InDemoFolder() {
        char here[4096];
        if (getcwd(here, sizeof here)) fBefore = here;
        EXPECT_EQ(chdir((std::string(QM_SOURCE_DIR) + "/games/demo").c_str()), 0);
    }
    ~InDemoFolder() {
        if (!fBefore.empty() && chdir(fBefore.c_str()) != 0) ADD_FAILURE() << "cannot return to " << fBefore;
    }

private:
    std::string fBefore;
};

class DemoInventory : public ::testing::Test {
protected:
    InDemoFolder folder;
    scenetest::TEntityScope scope;
    TGameHarness h;
    TQulObjRef root, inventory, key, apple, quill;

    void SetUp() override {
        h.game.SetGameResolution(640, 360);
        FillDemoGame(*h.game.GetGame());
        root = h.game.GetGame()->GetGameObject();
        root.FindLinkedByName(L"Key", NameId::GameItems, key);
        root.FindLinkedByName(L"Apple", NameId::GameItems, apple);
        root.FindLinkedByName(L"Inventory", NameId::GameInterfaces, inventory);
        ASSERT_FALSE(inventory.IsEmpty());
        h.game.InitCharacters();
        quill = h.game.GetActiveCharacter()->GetDataObject();
        // Both items, as once Quill has picked up the key from the lawn.
        quill.SetLinkList(NameId::CharacterItems, TObjectList{key, apple}, true);
    }
    void TearDown() override {
        h.game.ClearInterfaces();
        ButtonRuntimeHooks() = TButtonRuntimeHooks();
        InterfaceRuntimeHooks() = TInterfaceRuntimeHooks();
        DeleteAllAnimations();
    }
    TGInterface& Inventory() { return *h.game.GetActiveInterfaces().at(0); }
};

TEST_F(DemoInventory, TheActiveCharactersInterfaceShowsItsItemsWhereTheMouseFindsThem) {
    InstallInterfaceRuntime();
    h.game.InitInterfaces();
    ASSERT_EQ(h.game.GetAllInterfaces().size(), 1u);
    ASSERT_EQ(h.game.GetActiveInterfaces().size(), 1u);
    TGInterface& face = Inventory();
    EXPECT_EQ(face.GetPosition(), (TPoint{400, 10}));
    EXPECT_EQ(inventory.GetPoint(NameId::InterfacePosition), (TPoint{400, 10}));
    ASSERT_EQ(face.GetItems().size(), 2u);
    EXPECT_TRUE(face.GetItems()[1]->GetDataObject().Equals(apple));

    h.game.SetMousePosition(TPoint{440, 40});
    EXPECT_EQ(h.game.GetEntityUnderMouse(), face.GetItems()[0]->GetEntity());
    h.game.SetMousePosition(TPoint{585, 40});
    EXPECT_EQ(h.game.GetEntityUnderMouse(), face.GetSlots()[2]->GetEntity());
    h.game.SetMousePosition(TPoint{300, 200});
    EXPECT_EQ(h.game.GetEntityUnderMouse(), kNoEntity);

    // Quill gives the key away: the apple moves to the first slot, the same
    // runtime item as before.
    TItem* appleItem = face.GetItems()[1].get();
    quill.SetLinkList(NameId::CharacterItems, TObjectList{apple}, true);
    ASSERT_EQ(face.GetItems().size(), 1u);
    EXPECT_EQ(face.GetItems()[0].get(), appleItem);
    h.game.SetMousePosition(TPoint{440, 40});
    EXPECT_EQ(h.game.GetEntityUnderMouse(), appleItem->GetEntity());

    // A new active command reaches the active character and the game.
    const TQulObjRef command = face.GetSlots()[0]->GetDataObject();
    inventory.SetLink(NameId::InterfaceActiveCommand, command, true);
    EXPECT_TRUE(quill.GetLink(NameId::CharacterActiveCommand).Equals(command));
    EXPECT_TRUE(root.GetLink(NameId::GameActiveCommand).Equals(command));

    // Hidden, the inventory is no longer hit.
    inventory.SetBool(NameId::InterfaceVisible, false);
    h.game.SetMousePosition(TPoint{441, 40});
    EXPECT_EQ(h.game.GetEntityUnderMouse(), kNoEntity);
}

TEST_F(DemoInventory, ANewLanguageShowsTheActionAreaTextsAgain) {
    TQulObjRef area;
    h.game.GetGame()->CreateObject(area, eButtons, inventory, NameId::InterfaceButtons, false);
    area.SetInt(NameId::ButtonType, eButtonActionArea, kSetSilentIfChanged);
    h.game.InitInterfaces();
    int shown = 0;
    ButtonRuntimeHooks().displayText = [&](TButton&, const TQulObjRef&, const TQulObjRef&, int32_t, TPoint, bool) {
        ++shown;
    };
    ASSERT_EQ(Inventory().GetActionAreas().size(), 1u);
    Inventory().GetActionAreas()[0]->Text().text = area;
    TQulObjRef german;
    root.FindLinkedByName(L"Deutsch", NameId::GameLanguages, german);
    root.SetLink(NameId::GameStandardLanguage, german, true);
    EXPECT_EQ(shown, 1);
}

}  // namespace
