// The savegame slots of a menu scene: where the list opens, scrolling, the
// areas the mouse finds and selects, and the slot a save into an empty area
// makes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/FileTestSupport.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/actions/SavegameFiles.h"
#include "game/scene/SavegameSlots.h"

namespace {

// Each test gets its own folder, game and menu scene. Members are destroyed in reverse order, so
// the slots go before the menu and game they were built from.
class SavegameSlots : public ::testing::Test {
protected:
    ScopedTempDir dir;
    TQuillmoranGame game;
    TQulObjRef menu;
    TSavegameSlots slots;
    // Four areas in a row, 100 x 50 each, 10 apart.
    const std::vector<TRect> areas{TRect(0, 0, 100, 50), TRect(110, 0, 100, 50), TRect(220, 0, 100, 50),
                                   TRect(330, 0, 100, 50)};

    // The savegame folder is set globally and not on the slots object, so it must point at the
    // temporary folder before anything is built, and TearDown clears it again for the tests that
    // follow.
    void SetUp() override {
        SetSavegameFolder(dir.Engine(""));
        game.CreateObject(menu, eScenes, game.GetGameObject(), NameId::GameSceneLinks, false);
        menu.SetBool(NameId::SceneIsMenu, true);
        menu.SetRectList(NameId::SceneSavegameAreas, TRectList(areas.begin(), areas.end()));
    }
    void TearDown() override { SetSavegameFolder(std::wstring()); }

    // Savegame files for the slots 0 .. count - 1 (their contents do not
    // matter to the list).
    void Files(int32_t count) {
        for (int32_t slot = 0; slot < count; ++slot) WriteBytes(dir.OS() + "/" + Name(slot), "x");
    }
    static std::string Name(int32_t slot) {
        return (slot < 10 ? "savegame0" : "savegame") + std::to_string(slot) + ".dat";
    }
    // Building reads the step and the areas from the menu, so the step is written first. A
    // repeated call rebuilds the list and works out its opening position anew.
    void Build(int32_t step) {
        menu.SetInt(NameId::SceneSavegameScrollStep, step);
        slots.BuildSavegameSlots(menu, &game);
    }
    std::vector<int32_t> Loaded() const {
        std::vector<int32_t> loaded;
        for (const auto& slot : slots.GetSlots())
            if (slot->IsLoaded()) loaded.push_back(slot->GetSlot());
        return loaded;
    }
    int32_t SlotIn(int32_t area) const {
        const TMSavegame* found = slots.FindSavegameAt(areas[size_t(area)].GetCentre());
        return found ? found->GetSlot() : -1;
    }
};

TEST_F(SavegameSlots, TheListOpensAtItsLastPage) {
    Files(10);
    // With ten slots and four areas, the list opens at the smallest multiple of the step from
    // which the areas reach the last slot: step 1 gives 10 - 4 = 6, while step 4 passes over 4 (4
    // + 4 = 8 is short of 10) and gives 8. A step of 0 leaves the list at its start.
    const struct {
        int32_t step, first;
        std::vector<int32_t> shown;
    } cases[] = {
        {1, 6, {6, 7, 8, 9}},
        {4, 8, {8, 9, -1, -1}},
        {-4, 8, {8, 9, -1, -1}},  // the step's size counts, not its sign
        {0, 0, {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        Build(c.step);
        EXPECT_EQ(slots.GetFirstVisible(), c.first);
        std::vector<int32_t> shown;
        for (int32_t area = 0; area < 4; ++area) shown.push_back(SlotIn(area));
        EXPECT_EQ(shown, c.shown);
        std::vector<int32_t> loaded;
        for (int32_t slot : c.shown)
            if (slot >= 0) loaded.push_back(slot);
        EXPECT_EQ(Loaded(), loaded);
    }
    // Outside every area nothing is found.
    EXPECT_EQ(slots.FindSavegameAt(TPoint{105, 20}), nullptr);
}

TEST_F(SavegameSlots, ScrollingStopsAtTheStartAndKeepsItsPlacePastTheEnd) {
    Files(10);
    Build(2);
    EXPECT_EQ(slots.GetFirstVisible(), 6);
    slots.ScrollSavegames(false);
    EXPECT_EQ(slots.GetFirstVisible(), 8);
    // Exactly the number of slots: allowed, and no slot shows.
    slots.ScrollSavegames(false);
    EXPECT_EQ(slots.GetFirstVisible(), 10);
    EXPECT_EQ(SlotIn(0), -1);
    EXPECT_TRUE(Loaded().empty());
    // From 10 a further step would give 12, past the ten slots, so the position is kept.
    slots.ScrollSavegames(false);
    EXPECT_EQ(slots.GetFirstVisible(), 10);
    // Five steps of 2 lead from 10 back to 0; the other two must leave it there and not go
    // negative.
    for (int i = 0; i < 7; ++i) slots.ScrollSavegames(true);
    EXPECT_EQ(slots.GetFirstVisible(), 0);
    EXPECT_EQ(Loaded(), (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST_F(SavegameSlots, TheMouseSelectsAndASaveIntoAnEmptyAreaMakesTheNextSlot) {
    Files(8);
    Build(1);
    EXPECT_EQ(slots.GetFirstVisible(), 4);
    EXPECT_EQ(slots.GetSelectedSavegame(true), nullptr);  // nothing selected yet
    slots.HighlightSavegameAt(areas[2].GetCentre());
    // Area 2 of a list that opens at 4 shows slot 4 + 2 = 6.
    EXPECT_EQ(slots.GetSelectedIndex(), 6);
    slots.HighlightSavegameAt(TPoint{105, 20});  // between areas: unchanged
    EXPECT_EQ(slots.GetSelectedIndex(), 6);
    ASSERT_NE(slots.GetSelectedSavegame(false), nullptr);
    EXPECT_EQ(slots.GetSelectedSavegame(false)->GetSlot(), 6);

    // Index 8 is one past the eight slots. Asking with false finds nothing there; asking with true
    // appends a slot with that number, and the list grows to nine.
    slots.SetSelectedSavegame(8);
    EXPECT_EQ(slots.GetSelectedSavegame(false), nullptr);
    TMSavegame* made = slots.GetSelectedSavegame(true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetSlot(), 8);
    EXPECT_EQ(slots.GetSlots().size(), 9u);

    // Deleting the selected slot takes it out of the list.
    slots.SetSelectedSavegame(2);
    slots.DeleteSelectedSavegame();
    ASSERT_EQ(slots.GetSlots().size(), 8u);
    // The later slots move up one index but keep their numbers, so index and slot number differ
    // from here on: index 2 now holds slot 3.
    EXPECT_EQ(slots.GetSlots()[2]->GetSlot(), 3);
    slots.SetSelectedSavegame(20);
    slots.DeleteSelectedSavegame();
    EXPECT_EQ(slots.GetSlots().size(), 8u);
}

// The two causes are tried apart: first areas without files, then files without areas.
TEST_F(SavegameSlots, AMenuWithoutAreasOrSavegamesBuildsNoSlots) {
    Build(1);
    EXPECT_TRUE(slots.GetSlots().empty());
    Files(3);
    menu.SetRectList(NameId::SceneSavegameAreas, TRectList());
    Build(1);
    EXPECT_TRUE(slots.GetSlots().empty());
    EXPECT_EQ(slots.FindSavegameAt(TPoint{1, 1}), nullptr);
}

}  // namespace
