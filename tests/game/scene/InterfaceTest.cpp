// Runtime interfaces: building from data, shown state and fades, the item
// window and its scroll buttons, items kept in step with a list, the hit
// test, drawing with the action text, and following data changes.
#include <gtest/gtest.h>

#include "base/FileTestSupport.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/QulObjRef.h"
#include "data/model/Sprite.h"
#include "game/scene/Button.h"
#include "game/scene/Components.h"
#include "game/scene/EntityUpdate.h"
#include "game/scene/Interface.h"
#include "game/scene/Item.h"
#include "game/scene/ObjectComponents.h"
#include "game/scene/SceneObject.h"
#include "game/scene/SceneTestSupport.h"
#include "render/pictures/Picture.h"

using namespace scenetest;

namespace {

// Each test fills one interface's data with buttons, builds a THInterface over it, then changes
// the data or calls the interface and reads back entities, shown flags and alphas. The buttons
// have to exist before the THInterface is constructed, because buttons added later are only picked
// up after a change notice for InterfaceButtons. Items hang on the game instead and reach the
// interface through SyncItems. Set-up values are written with kSetSilentIfChanged, so that they
// stay as written; a plain SetInt or SetBool is the step under test.
class Interfaces : public ::testing::Test {
protected:
    // Declared first, so it is constructed before the game and the references below and destroyed
    // after them.
    TEntityScope scope;
    TManualClock clock;
    TQuillmoranGame game;
    // Initialised from game, so it has to stay declared below it.
    TQulObjRef root = game.GetGameObject();
    TQulObjRef data;

    void SetUp() override {
        game.CreateObject(data, eInterfaces, root, NameId::GameInterfaces, false);
        data.SetBool(NameId::InterfaceVisible, true, kSetSilentIfChanged);
    }
    // The hooks are global, and tests fill them with lambdas and pointers that refer to their own
    // locals. Those locals are gone once the test body ends, so a hook left in place would dangle
    // in the next test.
    void TearDown() override {
        ObjectRuntimeHooks() = TObjectRuntimeHooks();
        ButtonRuntimeHooks() = TButtonRuntimeHooks();
        InterfaceRuntimeHooks() = TInterfaceRuntimeHooks();
        SetComponentBehaviourFactory(nullptr);
    }

    // A button of the type; with a width, a clickable rectangle.
    TQulObjRef AddButton(int32_t type, TRect area = TRect()) {
        TQulObjRef button;
        game.CreateObject(button, eButtons, data, NameId::InterfaceButtons, false);
        button.SetInt(NameId::ButtonType, type, kSetSilentIfChanged);
        // Full visibility, scale 1 and no rotation keep a button's polygon in plain interface
        // coordinates, so the expected hit points can be worked out by subtracting the interface's
        // position alone.
        button.SetInt(NameId::ButtonVisibility, 100, kSetSilentIfChanged);
        button.SetFloat(NameId::ButtonScaleX, 1.0f, kSetSilentIfChanged);
        button.SetFloat(NameId::ButtonScaleY, 1.0f, kSetSilentIfChanged);
        button.SetFloat(NameId::ButtonRotation, 0.0f, kSetSilentIfChanged);
        // The default TRect has no width and leaves the button without a polygon. TRect(20, 0, 40,
        // 40) gives the corners (20,0), (60,0), (60,40) and (0 + 20,40), clockwise on screen.
        if (area.width > 0)
            button.SetPointList(NameId::ButtonPolygon,
                                {{area.x, area.y},
                                 {area.x + area.width, area.y},
                                 {area.x + area.width, area.y + area.height},
                                 {area.x, area.y + area.height}},
                                kSetSilentIfChanged);
        return button;
    }
    // The item is linked to the game, not to the interface, so it appears in no interface until a
    // test passes it to SyncItems.
    TQulObjRef AddItem(const char* name) {
        TQulObjRef item;
        game.CreateObject(item, eObjects, root, NameId::GameItems, false);
        item->SetName(TCountedString(name));
        item.SetBool(NameId::ObjectIsItem, true, kSetSilentIfChanged);
        item.SetInt(NameId::ObjectVisibility, 100, kSetSilentIfChanged);
        item.SetFloat(NameId::ObjectScaleX, 1.0f, kSetSilentIfChanged);
        item.SetFloat(NameId::ObjectScaleY, 1.0f, kSetSilentIfChanged);
        item.SetFloat(NameId::ObjectRotation, 0.0f, kSetSilentIfChanged);
        return item;
    }
    // Creates new objects on each call. Tests that sync the same items twice keep the returned
    // list, since a second call would give other objects with the same names.
    TObjectList Items(int n) {
        TObjectList items;
        for (int i = 0; i < n; ++i) items.push_back(AddItem(("item" + std::to_string(i)).c_str()));
        return items;
    }
    // Three 40 x 40 slots side by side and the two scroll buttons.
    void AddInventoryButtons() {
        // Along x the scroll-up button covers 0 to 20, the slots 20 to 60, 60 to 100 and 100 to
        // 140, and scroll-down 140 to 160. The hit and centring tests rely on these numbers.
        AddButton(eButtonScrollUp, TRect(0, 0, 20, 40));
        for (int k = 0; k < 3; ++k) AddButton(eButtonPlaceholder, TRect(20 + 40 * k, 0, 40, 40));
        AddButton(eButtonScrollDown, TRect(140, 0, 20, 40));
    }
    // One flag per item in list order, not per slot: ten items over three slots give ten flags, at
    // most three of them true.
    static std::vector<bool> Shown(const TGInterface& i) {
        std::vector<bool> shown;
        for (const auto& item : i.GetItems()) shown.push_back(item->IsShown());
        return shown;
    }
    // Reads the colour without a null check, so the entity must already have an RColor.
    static float Alpha(TEntity e) { return GetRegistry().Get<RColor>(e)->a; }
};

// ---------------------------------------------------------------- build

TEST_F(Interfaces, BuildFilesButtonsOrdersThemAndPicksTheFirstCommand) {
    TQulObjRef area = AddButton(eButtonActionArea);
    TQulObjRef slot = AddButton(eButtonPlaceholder);
    TQulObjRef look = AddButton(eButtonCommand);
    TQulObjRef take = AddButton(eButtonCommandInGroup);
    AddButton(eButtonCommandGroup);
    TQulObjRef up = AddButton(eButtonScrollUp);
    TQulObjRef down = AddButton(eButtonScrollDown);
    THInterface i(data);

    // All seven buttons are in the general list. The typed lists hold only their own kinds: the
    // plain command and the command in a group count as command buttons, the group itself does
    // not.
    ASSERT_EQ(i.GetButtons().size(), 7u);
    ASSERT_EQ(i.GetActionAreas().size(), 1u);
    EXPECT_TRUE(i.GetActionAreas()[0]->GetDataObject().Equals(area));
    ASSERT_EQ(i.GetSlots().size(), 1u);
    EXPECT_TRUE(GetRegistry().Has<EPlaceholder>(i.GetSlots()[0]->GetEntity()));
    ASSERT_EQ(i.GetCommandButtons().size(), 2u);
    EXPECT_TRUE(i.GetScrollBackButton()->GetDataObject().Equals(up));
    EXPECT_TRUE(i.GetScrollForwardButton()->GetDataObject().Equals(down));
    // The first button has the highest order; every button is the
    // interface's child.
    for (size_t k = 0; k < 7; ++k) {
        const EParent* parent = GetRegistry().Get<EParent>(i.GetButtons()[k]->GetEntity());
        EXPECT_EQ(parent->parent, i.GetEntity());
        // With seven buttons the area, created first, gets order 6 and the scroll-down button,
        // created last, gets 0.
        EXPECT_FLOAT_EQ(parent->order, static_cast<float>(6 - k));
    }
    // No standard command: the first command button becomes the active one
    // and shows its active picture.
    EXPECT_TRUE(data.GetLink(NameId::InterfaceActiveCommand).Equals(look));
    ASSERT_NE(i.GetActiveCommandButton(), nullptr);
    EXPECT_TRUE(i.GetActiveCommandButton()->GetDataObject().Equals(look));
    EXPECT_EQ(GetRegistry().Get<RSprite>(i.GetActiveCommandButton()->GetEntity())->picture,
              i.GetActiveCommandButton()->GetActivePicture());
    EXPECT_EQ(i.FindObjectEntity(take), i.GetCommandButtons()[1]->GetEntity());
    EXPECT_EQ(i.FindObjectEntity(slot), i.GetSlots()[0]->GetEntity());
    // The root is a valid object but has no entity in this interface, so the lookup answers
    // kNoEntity.
    EXPECT_EQ(i.FindObjectEntity(root), kNoEntity);
}

TEST_F(Interfaces, StandardCommandWinsAndWithoutCommandsTheActiveCommandStays) {
    TQulObjRef first = AddButton(eButtonCommand);
    TQulObjRef second = AddButton(eButtonCommand);
    // The second button is chosen on purpose: falling back to the first command would give a
    // different result, so the checks below can tell the two rules apart.
    data.SetLink(NameId::InterfaceStandardCommand, second, false);
    {
        // Lives in its own block, so that this interface is gone before the next one is built.
        THInterface i(data);
        EXPECT_TRUE(data.GetLink(NameId::InterfaceActiveCommand).Equals(second));
        EXPECT_TRUE(i.GetActiveCommandButton()->GetDataObject().Equals(second));
    }
    TQulObjRef other;
    game.CreateObject(other, eInterfaces, root, NameId::GameInterfaces, false);
    TQulObjRef keep = first;
    // The linked command belongs to the first interface. The other interface has no buttons, so it
    // keeps the link as it is but finds no button of its own to mark as active.
    other.SetLink(NameId::InterfaceActiveCommand, keep, false);
    THInterface without(other);
    EXPECT_TRUE(other.GetLink(NameId::InterfaceActiveCommand).Equals(keep));
    EXPECT_EQ(without.GetActiveCommandButton(), nullptr);
}

// ---------------------------------------------------------------- shown state and fading

TEST_F(Interfaces, HidingDeactivatesChildrenAndAHiddenInterfaceIsNeverHit) {
    AddInventoryButtons();
    data.SetPointList(NameId::InterfaceBorder, {{0, 0}, {160, 0}, {160, 40}, {0, 40}}, kSetSilentIfChanged);
    THInterface i(data);
    i.SetBorder({{0, 0}, {160, 0}, {160, 40}, {0, 40}});
    i.SyncItems(Items(2));
    // Checks the hit before hiding, so that the later miss at the same point can only come from
    // the visible flag.
    EXPECT_TRUE(i.ContainsPoint(TPoint{10, 10}));

    data.SetBool(NameId::InterfaceVisible, false);
    EXPECT_FALSE(i.IsVisible());
    for (const auto& button : i.GetButtons()) EXPECT_FALSE(button->IsVisible());
    // Both items would fit into the three slots; they are off only because the interface is
    // hidden.
    EXPECT_EQ(Shown(i), (std::vector<bool>{false, false}));
    EXPECT_FALSE(i.ContainsPoint(TPoint{10, 10}));
    EXPECT_EQ(i.GetEntityAt(TPoint{30, 10}), kNoEntity);

    // The same value again changes nothing; shown again lays out anew.
    data.SetBool(NameId::InterfaceVisible, false, kSetAndNotify);
    // kSetAndNotify makes the handler run although the value is still false. A handler that
    // toggled instead of reading the value would show the slots here.
    EXPECT_FALSE(i.GetSlots()[0]->IsVisible());
    data.SetBool(NameId::InterfaceVisible, true);
    EXPECT_TRUE(i.GetSlots()[0]->IsVisible());
    // Showing the interface brings the items back without another SyncItems, so the item list has
    // to survive while it is hidden.
    EXPECT_EQ(Shown(i), (std::vector<bool>{true, true}));
}

TEST_F(Interfaces, OpacityFadesOnDrawnFramesOnly) {
    AddInventoryButtons();
    THInterface i(data);
    i.SyncItems(Items(1));
    // 50 is a percentage and 0 the fade time, so the opacity is 0.5 at once, without a drawn
    // frame.
    i.SetVisibility(50, 0);
    EXPECT_FLOAT_EQ(i.GetOpacity(), 0.5f);
    EXPECT_FLOAT_EQ(Alpha(i.GetSlots()[0]->GetEntity()), 0.5f);
    EXPECT_FLOAT_EQ(Alpha(i.GetItems()[0]->GetEntity()), 0.5f);

    // The time goes in first and silently; the write to the destination is what starts the fade,
    // and it needs the duration by then.
    data.SetInt(NameId::InterfaceTimeToDestVisibility, 1000, kSetSilentIfChanged);
    data.SetInt(NameId::InterfaceDestVisibility, 0);
    clock.now += 500;
    EXPECT_FLOAT_EQ(i.GetOpacity(), 0.5f);  // not drawn: not advanced
    i.Draw();
    // Half of the 1000 ms has passed on the way from 0.5 to 0: 0.5 - 0.5 * 500 / 1000 = 0.25.
    EXPECT_FLOAT_EQ(i.GetOpacity(), 0.25f);
    clock.now += 5000;
    // Reading the opacity does not advance the fade, however far the clock has moved.
    EXPECT_FLOAT_EQ(i.GetOpacity(), 0.25f);
    i.Draw();
    // 5500 ms have passed in all, well beyond the 1000 ms, and the opacity stops at the
    // destination instead of going below 0.
    EXPECT_FLOAT_EQ(i.GetOpacity(), 0.0f);
    EXPECT_FLOAT_EQ(Alpha(i.GetSlots()[2]->GetEntity()), 0.0f);

    // A button's own visibility and the fade both set the alpha: the last wins.
    TQulObjRef(i.GetSlots()[2]->GetDataObject()).SetInt(NameId::ButtonVisibility, 80);
    // 80 percent gives 0.8 even though the interface's opacity is 0: the two values are not
    // multiplied.
    EXPECT_FLOAT_EQ(Alpha(i.GetSlots()[2]->GetEntity()), 0.8f);
}

// ---------------------------------------------------------------- item window

TEST_F(Interfaces, ItemWindowAndScrollButtonsFollowTheScrollPosition) {
    AddInventoryButtons();
    THInterface i(data);
    EXPECT_EQ(i.GetSlotCount(), 3);
    const TObjectList items = Items(10);
    i.SyncItems(items);
    const struct {
        int32_t s;
        std::vector<int> shown;
        bool back, forward;
    } cases[] = {{0, {0, 1, 2}, false, true}, {7, {7, 8, 9}, true, false}, {4, {4, 5, 6}, true, true}};
    // With three slots and ten items, position s shows items s to s + 2. Back shows when s is
    // above 0, forward when s + 3 is below 10: at 7 the sum is 10, so forward goes away. The last
    // case leaves the position at 4, which the slot checks after the loop depend on.
    for (const auto& c : cases) {
        data.SetInt(NameId::InterfaceItemsScrollPosition, c.s);
        std::vector<bool> expected(10, false);
        for (int k : c.shown) expected[static_cast<size_t>(k)] = true;
        EXPECT_EQ(Shown(i), expected) << "s = " << c.s;
        EXPECT_EQ(i.GetScrollBackButton()->IsVisible(), c.back) << "s = " << c.s;
        EXPECT_EQ(i.GetScrollForwardButton()->IsVisible(), c.forward) << "s = " << c.s;
    }
    // An item scrolled out of the window has no slot.
    EXPECT_EQ(i.GetSlotOfItem(i.GetItems()[0]->GetEntity()), kNoEntity);
    // Item 5 less scroll position 4 gives slot index 1.
    EXPECT_EQ(i.GetSlotOfItem(i.GetItems()[5]->GetEntity()), i.GetSlots()[1]->GetEntity());

    // Two items in three slots: the last slot stays empty, nothing to scroll.
    data.SetInt(NameId::InterfaceItemsScrollPosition, 0);
    // Position 0 plus three slots already reaches past two items, so forward has to disappear as
    // the list shrinks.
    i.SyncItems(TObjectList(items.begin(), items.begin() + 2));
    EXPECT_EQ(Shown(i), (std::vector<bool>{true, true}));
    EXPECT_FALSE(i.GetScrollForwardButton()->IsVisible());
}

TEST_F(Interfaces, WithoutActiveSlotsNoItemShows) {
    TQulObjRef slot = AddButton(eButtonPlaceholder, TRect(0, 0, 40, 40));
    TQulObjRef never;
    game.CreateObject(never, eValues, data, NameId::InterfaceValues, false);
    // Ties the slot to a value that has to match the number 1 under operator 0. The new value does
    // not match yet, so the slot starts inactive.
    slot.SetLink(NameId::ButtonValue, never, false);
    slot.SetInt(NameId::ButtonValueOperator, 0, kSetSilentIfChanged);
    slot.SetInt(NameId::ButtonValueInt, 1, kSetSilentIfChanged);
    THInterface i(data);
    i.SyncItems(Items(2));
    // GetSlotCount counts only active slots; the placeholder exists but its condition is not met.
    EXPECT_EQ(i.GetSlotCount(), 0);
    EXPECT_EQ(Shown(i), (std::vector<bool>{false, false}));
    // The value reaches the number: the slot shows and takes the first item.
    never.SetInt(NameId::ValueInt, 1);
    // Writing the value is enough to lay the items out again, with no new SyncItems. One slot
    // takes one item, so the second stays hidden.
    EXPECT_EQ(i.GetSlotCount(), 1);
    EXPECT_EQ(Shown(i), (std::vector<bool>{true, false}));
}

TEST_F(Interfaces, SyncItemsReusesItemsAndPullsTheScrollPositionBack) {
    AddInventoryButtons();
    THInterface i(data);
    TObjectList items = Items(10);
    i.SyncItems(items);
    // Plain pointers, kept only to compare identity after the next sync. They stay usable because
    // an item whose data object is still in the list keeps its runtime object.
    std::vector<TItem*> before;
    for (const auto& item : i.GetItems()) before.push_back(item.get());
    TObjectList reversed(items.rbegin(), items.rend());
    i.SyncItems(reversed);
    // Reversing the list moves the item at 9 - k to k, so the runtime items follow their data
    // objects and not their old places.
    for (size_t k = 0; k < 10; ++k) EXPECT_EQ(i.GetItems()[k].get(), before[9 - k]);
    EXPECT_EQ(i.FindObjectEntity(items[0]), before[0]->GetEntity());

    // A position beyond the list goes back by whole steps until it is below the count: from 12
    // with step 3, ten items give 9 and four items give 3. Step 0 cannot move, so 12 stays and
    // nothing shows. An empty list ends at 0.
    const struct {
        int32_t step, count, start, end;
        bool anyShown;
    } cases[] = {{3, 10, 12, 9, true}, {3, 4, 12, 3, true}, {0, 10, 12, 12, false}, {3, 0, 5, 0, false}};
    for (const auto& c : cases) {
        data.SetInt(NameId::InterfaceScrollStepSize, c.step, kSetSilentIfChanged);
        // Written silently, because a notified write would be clamped at once and SyncItems would
        // never see a position past the end.
        data.SetInt(NameId::InterfaceItemsScrollPosition, c.start, kSetSilentIfChanged);
        i.SyncItems(TObjectList(items.begin(), items.begin() + c.count));
        EXPECT_EQ(data.GetInt(NameId::InterfaceItemsScrollPosition), c.end) << c.step << "/" << c.count;
        const std::vector<bool> shown = Shown(i);
        // Asks only whether some item shows, as a pulled-back window may be partly filled:
        // position 9 of ten items shows just one.
        EXPECT_EQ(std::count(shown.begin(), shown.end(), true) > 0, c.anyShown) << c.step << "/" << c.count;
    }
}

TEST_F(Interfaces, WrittenScrollPositionsAreClampedSilently) {
    AddInventoryButtons();
    THInterface i(data);
    i.SyncItems(Items(7));
    // Counts the notices for the scroll position, so that a corrected value announced a second
    // time would be noticed.
    FieldCounter counter(NameId::InterfaceItemsScrollPosition);
    data.AddChangeHandler(&counter);
    // The limits are 0 and the last item's index. With seven items 9 becomes 6, not 4, so the
    // window may run past the end of the list.
    const struct { int32_t written, stored; } cases[] = {{-3, 0}, {9, 6}, {4, 4}};
    for (const auto& c : cases) {
        counter.count = 0;
        data.SetInt(NameId::InterfaceItemsScrollPosition, c.written);
        EXPECT_EQ(data.GetInt(NameId::InterfaceItemsScrollPosition), c.stored);
        // One notice even for -3 and 9, where the interface writes the corrected value back. A
        // notifying correction would count 2 and call the handlers again from within a handler.
        EXPECT_EQ(counter.count, 1);
    }
    i.SyncItems({});
    data.SetInt(NameId::InterfaceItemsScrollPosition, 3);
    // With no items the last index would be -1; the lower limit wins and gives 0.
    EXPECT_EQ(data.GetInt(NameId::InterfaceItemsScrollPosition), 0);
    // The data object outlives this local counter, so the handler has to come off before the test
    // returns.
    data.RemoveChangeHandler(&counter);
}

// ---------------------------------------------------------------- hit test and drawing

TEST_F(Interfaces, EntityUnderTheMouseIsTheSlotsItemOrTheButton) {
    AddInventoryButtons();
    THInterface i(data);
    i.SetPosition(TPoint{100, 300});
    // The matrix and its inverse are written by hand and have to match the position set above; the
    // inverse takes a screen point back into interface coordinates.
    GetRegistry().Get<RTransform>(i.GetEntity())->matrix.MakeTranslation(100, 300);
    GetRegistry().Get<RTransform>(i.GetEntity())->inverse.MakeTranslation(-100, -300);
    i.SyncItems(Items(2));
    SortEntityTree();
    // The buttons and items take over the moved parent's transform here, after the tree has been
    // sorted. Without this step the points below would be tested against the old places.
    UpdateChildTransforms();
    // Less the interface's position, (130,310) is (30,10) in the first slot and (175,320) is
    // (75,20) in the second. The item is returned in preference to the slot it lies on.
    EXPECT_EQ(i.GetEntityAt(TPoint{130, 310}), i.GetItems()[0]->GetEntity());
    EXPECT_EQ(i.GetEntityAt(TPoint{175, 320}), i.GetItems()[1]->GetEntity());
    // The third slot shows no item: the slot itself is found.
    EXPECT_EQ(i.GetEntityAt(TPoint{215, 320}), i.GetSlots()[2]->GetEntity());
    // x = 145 is inside the scroll-forward button, but two items in three slots leave nothing to
    // scroll, and a hidden button is not hit.
    EXPECT_EQ(i.GetEntityAt(TPoint{245, 320}), kNoEntity);  // scroll-forward hidden
    // Local y is 50, below the 40-pixel-high row.
    EXPECT_EQ(i.GetEntityAt(TPoint{130, 350}), kNoEntity);
    data.SetBool(NameId::InterfaceVisible, false);
    EXPECT_EQ(i.GetEntityAt(TPoint{130, 310}), kNoEntity);
}

TEST_F(Interfaces, BorderPolygonsLimitHitsEvenOdd) {
    THInterface i(data);
    // The point (-10000, -10000) separates two polygons: a square from 0 to 100 and a smaller one
    // from 20 to 60 inside it, which acts as a hole. The separator does not count towards the
    // bounds.
    i.SetBorder({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {-10000, -10000}, {20, 20}, {60, 20}, {60, 60}, {20, 60}});
    EXPECT_EQ(i.GetWidth(), 101);  // the bounds count both edges
    EXPECT_TRUE(i.ContainsPoint(TPoint{10, 10}));
    EXPECT_FALSE(i.ContainsPoint(TPoint{40, 40}));  // inside both
    i.SetPosition(TPoint{50, 50});
    // The border moves with the position: (10,10) is now (-40,-40) and misses, while (60,60) is
    // (10,10) and hits.
    EXPECT_FALSE(i.ContainsPoint(TPoint{10, 10}));
    EXPECT_TRUE(i.ContainsPoint(TPoint{60, 60}));
}

// Records where texts are drawn.
class PlacedFonts : public TFixedFonts {
public:
    // One position per DrawText call, in the same order as the texts the base class records in
    // drawn.
    std::vector<TPoint> at;
    void DrawText(const TMatrix3& m, const std::wstring& text, int32_t alignment, TPoint position,
                  float alpha) override {
        TFixedFonts::DrawText(m, text, alignment, position, alpha);
        at.push_back(position);
    }
};

TEST_F(Interfaces, DrawCentresItemsOnSlotsAndTheActionText) {
    AddInventoryButtons();
    data.SetBool(NameId::InterfaceDrawActionText, true, kSetSilentIfChanged);
    // The text is centred in this rectangle: (201 - 51) / 2 = 75 pixels from the left edge at 100
    // gives x = 175, and y stays at the top, 20.
    data.SetRect(NameId::InterfaceActionTextRect, TRect(100, 20, 201, 30), kSetSilentIfChanged);
    PlacedFonts fonts;
    fonts.advance = 17;  // three characters: 51 pixels
    InterfaceRuntimeHooks().fonts = &fonts;
    InterfaceRuntimeHooks().actionText = [] { return std::wstring(L"key"); };
    TRecordingCanvas canvas;
    THInterface i(data);
    i.SyncItems(Items(2));
    i.Draw();
    // The centre of the first slot, which spans x 20 to 60 and y 0 to 40; the second slot's centre
    // is 40 pixels further right.
    EXPECT_EQ(i.GetItems()[0]->GetPosition(), (TPoint{40, 20}));
    EXPECT_EQ(i.GetItems()[1]->GetPosition(), (TPoint{80, 20}));
    // Each item draws just above its slot.
    const float slotOrder = GetRegistry().Get<EParent>(i.GetSlots()[1]->GetEntity())->order;
    // Button orders are whole numbers, so half a step puts the item above its own slot but still
    // below the next higher button.
    EXPECT_FLOAT_EQ(GetRegistry().Get<EParent>(i.GetItems()[1]->GetEntity())->order, slotOrder + 0.5f);
    ASSERT_EQ(fonts.drawn, (std::vector<std::wstring>{L"key"}));
    EXPECT_EQ(fonts.at[0], (TPoint{175, 20}));
}

// An interface with matrix id 0 draws its contents without the frame's scene
// matrix and hands the flag back as it found it; any other id keeps it.
TEST_F(Interfaces, MatrixIdZeroClearsTheSceneMatrixWhileTheInterfaceDraws) {
    data.SetBool(NameId::InterfaceDrawActionText, true, kSetSilentIfChanged);
    PlacedFonts fonts;
    InterfaceRuntimeHooks().fonts = &fonts;
    TRecordingCanvas canvas;
    bool during = false;
    // The action text is asked for in the middle of Draw, which makes this hook a probe for the
    // flag's value while the contents are drawn.
    InterfaceRuntimeHooks().actionText = [&] {
        during = canvas.sceneMatrix;
        return std::wstring(L"key");
    };
    // Id 0 switches the flag off for the contents whatever the frame had. The last case shows that
    // another id does not switch it on either; it keeps the frame's value.
    const struct {
        int32_t matrixId;
        bool frame, during;
    } cases[] = {{0, true, false}, {0, false, false}, {1, true, true}, {2, false, false}};
    THInterface i(data);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "matrix id " << c.matrixId << ", frame flag " << c.frame);
        data.SetInt(NameId::InterfaceMatrixId, c.matrixId, kSetSilentIfChanged);
        canvas.sceneMatrix = c.frame;
        // Starts from the opposite of the expected value, so the check fails if Draw never calls
        // the hook.
        during = !c.during;
        i.Draw();
        EXPECT_EQ(during, c.during);
        EXPECT_EQ(canvas.sceneMatrix, c.frame);
    }
}

// ---------------------------------------------------------------- data changes

TEST_F(Interfaces, ButtonsAddedOrRemovedAtRunTimeLeaveNoStaleEntries) {
    TQulObjRef look = AddButton(eButtonCommand);
    TQulObjRef slot = AddButton(eButtonPlaceholder, TRect(0, 0, 40, 40));
    TQulObjRef area = AddButton(eButtonActionArea);
    THInterface i(data);
    ASSERT_NE(i.GetActiveCommandButton(), nullptr);

    data.UnlinkFrom(NameId::InterfaceButtons, look.GetObjectKey(), true);
    data.UnlinkFrom(NameId::InterfaceButtons, slot.GetObjectKey(), true);
    ASSERT_EQ(i.GetButtons().size(), 1u);
    EXPECT_TRUE(i.GetCommandButtons().empty());
    EXPECT_TRUE(i.GetSlots().empty());
    // The removed command was the active one. The interface has to drop its pointer along with the
    // button, or it would point to a deleted object.
    EXPECT_EQ(i.GetActiveCommandButton(), nullptr);
    EXPECT_EQ(i.FindObjectEntity(look), kNoEntity);
    EXPECT_EQ(i.FindObjectEntity(area), i.GetButtons()[0]->GetEntity());

    // A duplicated action area and, against the rule, a command: both are
    // made; the command is logged.
    LogCapture log;
    TQulObjRef copy = AddButton(eButtonActionArea);
    TQulObjRef command = AddButton(eButtonCommand);
    // AddButton creates the objects without a notice, so the interface learns of both here, in a
    // single change.
    data.NotifyChange(NameId::InterfaceButtons);
    EXPECT_TRUE(log.Contains("only action areas can be created/duplicated"));
    ASSERT_EQ(i.GetButtons().size(), 3u);
    // The late command is filed as an action area too: the original area, the copy and the command
    // make three.
    EXPECT_EQ(i.GetActionAreas().size(), 3u);
    for (const TQulObjRef& object : {area, copy, command}) {
        const TEntity e = i.FindObjectEntity(object);
        ASSERT_NE(e, kNoEntity);
        // Follows the entity back to its button and on to the data object, which proves that the
        // lookup holds no entry left over from a removed button.
        EXPECT_EQ((*GetRegistry().Get<TButton*>(e))->GetDataObject().Get(), object.Get());
        EXPECT_EQ(GetRegistry().Get<EParent>(e)->parent, i.GetEntity());
    }
}

TEST_F(Interfaces, ActiveCommandChangesReachTheButtonsAndTheGame) {
    TQulObjRef look = AddButton(eButtonCommand);
    TQulObjRef take = AddButton(eButtonCommand);
    THInterface i(data);
    // Without a standard command the first button, look, was active after the build, so this write
    // has to change the pictures of both buttons.
    data.SetLink(NameId::InterfaceActiveCommand, take, true);
    EXPECT_TRUE(i.GetActiveCommandButton()->GetDataObject().Equals(take));
    EXPECT_EQ(GetRegistry().Get<RSprite>(i.GetCommandButtons()[0]->GetEntity())->picture,
              i.GetCommandButtons()[0]->GetInactivePicture());
    EXPECT_EQ(GetRegistry().Get<RSprite>(i.GetCommandButtons()[1]->GetEntity())->picture,
              i.GetCommandButtons()[1]->GetActivePicture());
}

TEST_F(Interfaces, LanguageUpdateShowsTheActionAreaTextsAgain) {
    TQulObjRef area = AddButton(eButtonActionArea);
    AddButton(eButtonCommand);
    std::vector<const TButton*> shown;
    ButtonRuntimeHooks().displayText = [&](TButton& button, const TQulObjRef&, const TQulObjRef&, int32_t, TPoint,
                                           bool) { shown.push_back(&button); };
    THInterface i(data);
    i.GetActionAreas()[0]->Text().text = area;  // any object stands for the text
    // Drops whatever was shown during the build, so that the count below covers UpdateButtons
    // alone.
    shown.clear();
    i.UpdateButtons();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], i.GetActionAreas()[0]);
}

TEST_F(Interfaces, BehavioursOfTheInterfaceAndItsActionAreasAreCreatedOnLoad) {
    TQulObjRef area = AddButton(eButtonActionArea);
    TQulObjRef command = AddButton(eButtonCommand);
    for (const TQulObjRef& owner : {data, area, command}) {
        TQulObjRef record;
        // Components are linked through a different field on an interface than on a button, so the
        // owner decides which one to use.
        const int32_t field = owner.Equals(data) ? NameId::InterfaceComponents : NameId::ButtonComponents;
        game.CreateObject(record, eComponents, owner, field, false);
        record.SetInt(NameId::ComponentType, kComponentBehaviour, kSetSilentIfChanged);
        record.SetString(NameId::ComponentData, L"{}", kSetSilentIfChanged);
    }
    std::vector<TFakeBehaviour*> made;
    SetComponentBehaviourFactory([&](const TQulObjRef&, const TQulObjRef&, TEntity) {
        auto behaviour = std::make_unique<TFakeBehaviour>();
        // The pointer is noted before ownership moves to the caller. It is valid only while the
        // interface that holds the behaviour lives.
        made.push_back(behaviour.get());
        return std::unique_ptr<TScriptBehaviour>(std::move(behaviour));
    });
    THInterface i(data);
    // Three records exist at this point, one for each owner, so a count of two below means that
    // one was passed over.
    i.LoadComponents();
    // The interface's and the action area's; a command button reads none.
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->calls, (std::vector<std::string>{"Awake"}));
    EXPECT_EQ(i.GetBehaviours().size(), 1u);
    EXPECT_EQ(i.GetActionAreas()[0]->GetBehaviours().size(), 1u);
    EXPECT_TRUE(i.GetCommandButtons()[0]->GetBehaviours().empty());
}

TEST_F(Interfaces, AFailingBehaviourUpdateIsTrappedAndTheNextOneStillRuns) {
    for (int k = 0; k < 2; ++k) {
        TQulObjRef record;
        game.CreateObject(record, eComponents, data, NameId::InterfaceComponents, false);
        record.SetInt(NameId::ComponentType, kComponentBehaviour, kSetSilentIfChanged);
        record.SetString(NameId::ComponentData, L"{}", kSetSilentIfChanged);
    }
    std::vector<TFakeBehaviour*> made;
    SetComponentBehaviourFactory([&](const TQulObjRef&, const TQulObjRef&, TEntity) {
        auto behaviour = std::make_unique<TFakeBehaviour>();
        // The list is still empty only for the first behaviour, so that one fails and the second
        // does not. Awake is left out of the failing calls, so both load normally.
        if (made.empty()) behaviour->failing = {"Update", "FixedUpdate"};
        made.push_back(behaviour.get());
        return std::unique_ptr<TScriptBehaviour>(std::move(behaviour));
    });
    THInterface i(data);
    i.LoadComponents();
    LogCapture log;
    // The failing behaviour comes first in the list, so the second gets its update only if the
    // error is caught for each behaviour and not around the whole loop.
    EXPECT_NO_THROW(GetRegistry().DispatchEvent(i.GetEntity(), UpdateEvent{0.5f}));
    EXPECT_NO_THROW(GetRegistry().DispatchEvent(i.GetEntity(), FixedUpdateEvent{}));
    // The second behaviour has both events, which also shows that the earlier failure did not stop
    // the later FixedUpdate.
    EXPECT_EQ(made[1]->calls, (std::vector<std::string>{"Awake", "Update 0.5", "FixedUpdate"}));
    EXPECT_TRUE(log.Contains("attempt to call a nil value"));
}

}  // namespace
