// Runtime buttons and their component records, runtime items, and the mouse
// notifications of buttons and characters.
#include <gtest/gtest.h>

#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/QulObjRef.h"
#include "data/model/Sprite.h"
#include "game/scene/Animation.h"
#include "game/scene/Button.h"
#include "game/scene/Components.h"
#include "game/scene/ParticleComponents.h"
#include "render/particles/ParticleSystem.h"
#include "game/scene/Interface.h"
#include "game/scene/Item.h"
#include "game/scene/MouseNotifications.h"
#include "game/scene/ObjectComponents.h"
#include "game/scene/RunningAnimations.h"
#include "game/scene/SceneTestSupport.h"
#include "graphicslib/SubSystemGL.h"
#include "render/pictures/Picture.h"

using namespace scenetest;

namespace {

// Fixture that gives each test its own game with one visible interface, face, for the helpers to
// hang buttons, animation definitions and component records on. Tests write the data fields first,
// build a TButton, TItem or THInterface over them, then read the outcome from the entity's
// components in the registry or from calls caught by hooks. Component records take effect in
// ParseButtonBehaviour, which a test calls itself once the button exists and its hooks are
// installed.
class Buttons : public ::testing::Test {
protected:
    // Declared first, so it is set up before the game and the registry reference and torn down
    // after all of them. root is initialised from game and must stay below it.
    TEntityScope scope;
    TQuillmoranGame game;
    TQulObjRef root = game.GetGameObject();
    TQulObjRef face;
    TEntityRegistry& registry = GetRegistry();

    void SetUp() override {
        game.CreateObject(face, eInterfaces, root, NameId::GameInterfaces, false);
        face.SetBool(NameId::InterfaceVisible, true, kSetSilentIfChanged);
    }
    // Hooks and the behaviour factory are global, and the ones tests install capture locals of the
    // test body by reference. Those locals are gone once the body returns, so leaving the hooks in
    // place would give the next test dangling references. Running animations are global too, and
    // some tests count them.
    void TearDown() override {
        ObjectRuntimeHooks() = TObjectRuntimeHooks();
        ButtonRuntimeHooks() = TButtonRuntimeHooks();
        SetComponentBehaviourFactory(nullptr);
        DeleteAllAnimations();
    }
    // Adds the data of a fully opaque, unscaled, unrotated button under face. No TButton exists
    // yet, so a test can still change fields or add records before building one.
    TQulObjRef AddButton(int32_t type, bool withArea = true) {
        TQulObjRef button;
        game.CreateObject(button, eButtons, face, NameId::InterfaceButtons, false);
        button.SetInt(NameId::ButtonType, type, kSetSilentIfChanged);
        button.SetInt(NameId::ButtonVisibility, 100, kSetSilentIfChanged);
        button.SetFloat(NameId::ButtonScaleX, 1.0f, kSetSilentIfChanged);
        button.SetFloat(NameId::ButtonScaleY, 1.0f, kSetSilentIfChanged);
        button.SetFloat(NameId::ButtonRotation, 0.0f, kSetSilentIfChanged);
        // A square of 10 by 10. With withArea false the polygon stays unset, and a button built on
        // that data gets no EInteractionArea.
        if (withArea)
            button.SetPointList(NameId::ButtonPolygon, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, kSetSilentIfChanged);
        return button;
    }
    // The field decides which list of the owner the definition joins. Joining a list does not make
    // it the owner's current animation; a test does that separately by setting the link field.
    TQulObjRef AddAnimation(const TQulObjRef& owner, int32_t field) {
        TQulObjRef definition;
        game.CreateObject(definition, eAnimations, owner, field, false);
        definition.SetSpriteList(NameId::AnimationSprites, TSpriteList(2), kSetSilentIfChanged);
        definition.SetInt(NameId::AnimationPause, 100, kSetSilentIfChanged);
        return definition;
    }
    // Settings refer to linked objects by number, so {'tx':0} goes with the single text passed in
    // links. Records keep the order in which they are added, which the ordering test depends on.
    TQulObjRef AddRecord(const TQulObjRef& button, int32_t type, const wchar_t* settings,
                         const TObjectList& links = {}) {
        TQulObjRef record;
        game.CreateObject(record, eComponents, button, NameId::ButtonComponents, false);
        record.SetInt(NameId::ComponentType, type, kSetSilentIfChanged);
        record.SetString(NameId::ComponentData, settings, kSetSilentIfChanged);
        if (!links.empty()) record.SetLinkList(NameId::ComponentLinks, links, false);
        return record;
    }
    // Follows the RColor pointer unchecked, so the button's entity must already carry that
    // component.
    float Alpha(const TButton& b) { return registry.Get<RColor>(b.GetEntity())->a; }
};

TEST_F(Buttons, VisibilityAndScaleFieldsReachTheEntity) {
    TQulObjRef data = AddButton(eButtonActionArea);
    TButton button(data, nullptr);
    // Visibility is a percentage turned into alpha and clamped to 0..1: 150 would be 1.5 and
    // becomes 1, -20 becomes 0, and 35 gives 0.35.
    const struct {
        int32_t visibility;
        float alpha;
    } cases[] = {{150, 1.0f}, {-20, 0.0f}, {35, 0.35f}};
    for (const auto& c : cases) {
        data.SetInt(NameId::ButtonVisibility, c.visibility);
        EXPECT_FLOAT_EQ(Alpha(button), c.alpha) << c.visibility;
    }
    // Listens to ScaleX while the test writes ButtonScale, so a count shows that the common scale
    // was copied to the axis field.
    FieldCounter counter(NameId::ButtonScaleX);
    data.AddChangeHandler(&counter);
    data.SetFloat(NameId::ButtonScale, 2.0f);
    EXPECT_FLOAT_EQ(data.GetFloat(NameId::ButtonScaleX), 2.0f);
    EXPECT_FLOAT_EQ(data.GetFloat(NameId::ButtonScaleY), 2.0f);
    ASSERT_NE(registry.Get<RTransforms>(button.GetEntity()), nullptr);
    EXPECT_FLOAT_EQ(registry.Get<RTransforms>(button.GetEntity())->scaleY, 2.0f);
    EXPECT_EQ(counter.count, 1);
    // Forces a notification although the value is still 2. ScaleX already holds 2, so copying it
    // again must not signal a second change there.
    data.SetFloat(NameId::ButtonScale, 2.0f, kSetAndNotify);
    EXPECT_EQ(counter.count, 1);
    // The counter is a local that dies before data does, so it has to be unhooked while it is
    // still alive.
    data.RemoveChangeHandler(&counter);
}

TEST_F(Buttons, ConditionAndValueDecideWhetherTheButtonShows) {
    TQulObjRef data = AddButton(eButtonCommand);
    TQulObjRef value;
    game.CreateObject(value, eValues, face, NameId::InterfaceValues, false);
    data.SetLink(NameId::ButtonValue, value, false);
    // Together with the 5 on the next line this makes the button show while the linked value is
    // below 5, as the loop further down checks.
    data.SetInt(NameId::ButtonValueOperator, 3, kSetSilentIfChanged);
    data.SetInt(NameId::ButtonValueInt, 5, kSetSilentIfChanged);
    value.SetInt(NameId::ValueInt, 7, kSetSilentIfChanged);
    // The interface builds its buttons from face, so the links and values above must be in place
    // first. The raw pointer taken from GetButtons is valid only as long as owner lives.
    THInterface owner(face);
    TButton* button = owner.GetButtons()[0].get();
    // The value starts at 7, so the button is hidden from the start, before any change is
    // signalled.
    EXPECT_FALSE(button->IsVisible());
    // The expected result flips at every step (4 shows, 5 hides, -1 shows, 9 hides), so a missed
    // update cannot pass unnoticed. The loop leaves the value at 9, which the condition checks
    // below rely on.
    for (int32_t v : {4, 5, -1, 9}) {
        value.SetInt(NameId::ValueInt, v);
        EXPECT_EQ(button->IsVisible(), v < 5) << v;
    }
    // A condition that holds shows the button whatever the value says.
    TQulObjRef condition;
    game.CreateObject(condition, eConditions, face, NameId::InterfaceConditions, false);
    condition.SetBool(NameId::ConditionIsVariable, true, kSetSilentIfChanged);
    condition.SetBool(NameId::ConditionValue, true, kSetSilentIfChanged);
    data.SetLink(NameId::ButtonCondition, condition, true);
    condition.SetBool(NameId::ConditionValue, false);
    // With the condition false the value decides again, and 9 is not below 5.
    EXPECT_FALSE(button->IsVisible());
    condition.SetBool(NameId::ConditionValue, true);
    EXPECT_TRUE(button->IsVisible());
}

TEST_F(Buttons, WithoutAnOutlineAButtonCannotBeHitAndWithoutPicturesDrawsNothing) {
    TButton bare(AddButton(eButtonActionArea, false), nullptr);
    // Neither an outline nor a picture is needed to count as visible; their absence only leaves
    // out the two components checked next.
    EXPECT_TRUE(bare.IsVisible());
    EXPECT_FALSE(registry.Has<EInteractionArea>(bare.GetEntity()));
    EXPECT_FALSE(registry.Has<ERenderable>(bare.GetEntity()));
}

TEST_F(Buttons, AnimationsStartOnceListOnceAndStopCompletely) {
    TQulObjRef data = AddButton(eButtonCommand);
    TQulObjRef own = AddAnimation(data, NameId::ButtonAnimations);
    TQulObjRef other = AddAnimation(data, NameId::ButtonAnimations);
    // Both definitions are in the button's list; this link picks which one becomes its own
    // animation.
    data.SetLink(NameId::ButtonAnimation, own, false);
    TButton button(data, nullptr);
    const TEntity e = button.GetEntity();
    ASSERT_NE(button.GetOwnAnimation(), nullptr);
    button.SetVisible(true);
    // Showing a button whose animation already runs must not start a second copy, so the global
    // list still holds exactly one.
    EXPECT_EQ(RunningAnimations().size(), 1u);
    EXPECT_EQ(registry.Get<RAnimation>(e)->animation, button.GetOwnAnimation());

    TGAnimation* further = ShowAnimation(other, e);
    registry.DispatchEvent(e, AnimationStartedEvent{further});
    // The same start is announced twice on purpose: the further list keeps one entry per
    // animation, and the button's own animation stays out of it.
    registry.DispatchEvent(e, AnimationStartedEvent{further});
    EXPECT_EQ(button.GetFurtherAnimations(), std::vector<TGAnimation*>{further});

    button.StopAnimations();
    EXPECT_EQ(button.GetOwnAnimation(), nullptr);
    EXPECT_FALSE(registry.Has<RAnimation>(e));
    EXPECT_FALSE(registry.Has<RAnimations>(e));
    // Checks ownership instead of an empty list, since what matters is that no running animation
    // still refers to this entity.
    for (TGAnimation* animation : RunningAnimations()) EXPECT_FALSE(animation->HasOwnerEntity(e));
}

TEST_F(Buttons, MoviesOpenWhenShownAndCloseWhenHidden) {
    TQulObjRef data = AddButton(eButtonActionArea);
    // Four backslashes in the source are two in the string, and the settings parser reads those as
    // one escaped backslash. The prefix qulpath: is dropped as well, so the hook receives
    // movies\intro.ogv.
    AddRecord(data, kComponentMovie, L"{'m':'qulpath:movies\\\\intro.ogv','o':{'x':3,'y':4},'s':2}");
    std::vector<std::wstring> opened;
    // The hook only records the file name and returns null, so no real movie is needed. Showing
    // and hiding must work without one.
    ObjectRuntimeHooks().openMovie = [&](const TObjectMovie& movie) {
        opened.push_back(movie.file);
        return static_cast<TMovie*>(nullptr);
    };
    TButton button(data, nullptr);
    ParseButtonBehaviour(button);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], L"movies\\intro.ogv");
    EXPECT_EQ(button.Movie().offset.x, 3);
    EXPECT_FLOAT_EQ(button.Movie().scale, 2.0f);
    button.SetVisible(true);  // already shown: not opened again
    EXPECT_EQ(opened.size(), 1u);
    button.SetVisible(false);
    // Hiding ended the first showing, so this opens the file again and the list holds two entries.
    button.SetVisible(true);
    EXPECT_EQ(opened, (std::vector<std::wstring>{L"movies\\intro.ogv", L"movies\\intro.ogv"}));
}

// ---------------------------------------------------------------- component records

TEST_F(Buttons, RecordsApplyInKindOrderAndBadOnesAreSkipped) {
    TQulObjRef data = AddButton(eButtonActionArea);
    TQulObjRef text;
    game.CreateObject(text, eTexts, data, NameId::ButtonName, false);
    // Added before the transform record although it must be applied after it; the hook below
    // checks that by reading the offset.
    AddRecord(data, kComponentText, L"{'tx':0,'a':2,'off':{'x':1,'y':2},'r':true}", {text});
    AddRecord(data, kComponentTransform, L"not json {");
    AddRecord(data, kComponentBody, L"{'st':true}");  // no bodies on buttons
    AddRecord(data, kComponentTransform, L"{'pos':{'x':10,'y':5}}");
    std::vector<std::string> order;
    ButtonRuntimeHooks().displayText = [&](TButton& b, const TQulObjRef& t, const TQulObjRef&, int32_t alignment,
                                           TPoint offset, bool flag) {
        order.push_back("text");
        EXPECT_TRUE(t.Equals(text));
        EXPECT_EQ(alignment, 2);
        EXPECT_EQ(offset, (TPoint{1, 2}));
        EXPECT_TRUE(flag);
        // The transform record, listed later, was applied first.
        EXPECT_EQ(b.GetDataObject().GetPoint(NameId::ButtonOffset), (TPoint{10, 5}));
    };
    // Non-zero values are planted so that the zeros expected after parsing prove the transform
    // record overwrites fields its settings leave out.
    data.SetFloat(NameId::ButtonRotation, 1.5f, kSetSilentIfChanged);
    data.SetPoint(NameId::ButtonRotationCenter, TPoint{7, 7}, kSetSilentIfChanged);
    TButton button(data, nullptr);
    ParseButtonBehaviour(button);
    // Also guards the checks inside the hook, which would pass silently if it were never called.
    // The malformed record has not stopped the others.
    EXPECT_EQ(order, std::vector<std::string>{"text"});
    EXPECT_EQ(data.GetPoint(NameId::ButtonRotationCenter), (TPoint{0, 0}));
    EXPECT_FLOAT_EQ(data.GetFloat(NameId::ButtonRotation), 0.0f);
    // No "sc": the scale becomes 0.
    EXPECT_FLOAT_EQ(data.GetFloat(NameId::ButtonScale), 0.0f);
    EXPECT_FLOAT_EQ(data.GetFloat(NameId::ButtonScaleX), 0.0f);
    EXPECT_FALSE(registry.Has<EPhysicsBody>(button.GetEntity()));
    // The stored text shows again on every layout.
    order.clear();
    // The hook's checks run again here, so the text must come back with the same alignment, offset
    // and flag.
    button.ShowText();
    EXPECT_EQ(order.size(), 1u);
}

TEST_F(Buttons, BehavioursAwakeAndAFailingUpdateDoesNotStopTheNext) {
    TQulObjRef data = AddButton(eButtonActionArea);
    AddRecord(data, kComponentBehaviour, L"{}");
    AddRecord(data, kComponentBehaviour, L"{}");
    std::vector<TFakeBehaviour*> made;
    // Ownership goes to the caller through the returned pointer, while made keeps raw pointers for
    // inspection. The emptiness test has to come before push_back, so that only the first
    // behaviour fails.
    SetComponentBehaviourFactory([&](const TQulObjRef&, const TQulObjRef&, TEntity) {
        auto behaviour = std::make_unique<TFakeBehaviour>();
        if (made.empty()) behaviour->failing = {"Awake", "Update", "MouseEvent"};
        made.push_back(behaviour.get());
        return std::unique_ptr<TScriptBehaviour>(std::move(behaviour));
    });
    auto button = std::make_unique<TButton>(data, nullptr);
    ParseButtonBehaviour(*button);
    ASSERT_EQ(button->GetBehaviours().size(), 2u);  // a failed Awake keeps the behaviour
    const TEntity e = button->GetEntity();
    registry.DispatchEvent(e, UpdateEvent{0.016f});
    NotifyButtonMouseEvent(1, e, TPoint{4, 5});
    EXPECT_EQ(made[1]->calls, (std::vector<std::string>{"Awake", "Update 0.016", "MouseEvent 1"}));
    // The failing behaviour logs all three calls too: an error in one call does not exclude it
    // from later ones.
    EXPECT_EQ(made[0]->calls, (std::vector<std::string>{"Awake", "Update 0.016", "MouseEvent 1"}));
    // Nothing but the button's own behaviours hears it.
    NotifyCharacterMouseEvent(0, e, TPoint{});
    EXPECT_EQ(made[1]->calls.size(), 3u);
    button.reset();
    // Only the size is looked at, because the raw pointers may no longer point to live behaviours
    // once the button is gone.
    EXPECT_EQ(made.size(), 2u);
}

// A device that makes fake shaders; installed while it lives.
class TFakeShaderDevice : public TGraphicsSubSystemGL {
public:
    std::vector<TShader*> made;
    TFakeShaderDevice() { SetGraphicsSubSystem(this); }
    // Unregisters the device so that the global pointer does not outlive it.
    ~TFakeShaderDevice() override { SetGraphicsSubSystem(nullptr); }
    TShader* CreateShader() override {
        made.push_back(new TFakeShader());
        return made.back();
    }
};

TEST_F(Buttons, OnlyTheFirstShaderRecordMakesTheButtonsShader) {
    // Declared before the button, so the button is destroyed while the device is still installed.
    TFakeShaderDevice device;
    TQulObjRef program;
    game.CreateObject(program, eShaders, root, NameId::GameShaderLinks, false);
    TQulObjRef data = AddButton(eButtonActionArea);
    AddRecord(data, kComponentShader, L"{'sh':0}", {program});
    AddRecord(data, kComponentShader, L"{'sh':0}", {program});
    TButton button(data, nullptr);
    ParseButtonBehaviour(button);
    // One shader made in total means the second record is ignored outright, not built and then
    // swapped in.
    ASSERT_EQ(device.made.size(), 1u);
    EXPECT_EQ(button.GetShader(), device.made[0]);
}

// ---------------------------------------------------------------- items

class Items : public Buttons {
protected:
    // Builds item data with a sprite child. A null picture leaves the sprite without a path, which
    // gives an item with nothing to draw unless it has an animation.
    TQulObjRef MakeItem(const wchar_t* picture) {
        TQulObjRef item, sprite;
        game.CreateObject(item, eObjects, root, NameId::GameItems, false);
        item.SetBool(NameId::ObjectIsItem, true, kSetSilentIfChanged);
        item.SetInt(NameId::ObjectVisibility, 100, kSetSilentIfChanged);
        item.SetFloat(NameId::ObjectScaleX, 1.0f, kSetSilentIfChanged);
        item.SetFloat(NameId::ObjectScaleY, 1.0f, kSetSilentIfChanged);
        item.SetFloat(NameId::ObjectRotation, 0.0f, kSetSilentIfChanged);
        game.CreateObject(sprite, eSprites, item, NameId::ObjectSprite, false);
        TSprite still;
        if (picture) still.SetPath(TCountedString::FromWide(picture));
        sprite.SetSprite(NameId::SpriteSprite, still, kSetSilentIfChanged);
        return item;
    }
};

TEST_F(Items, VisibilityClampsAndScaleCopies) {
    TQulObjRef data = MakeItem(L"pictures\\key.png");
    TItem item(data, true);
    EXPECT_TRUE(registry.Has<ERenderable>(item.GetEntity()));
    for (const auto& [visibility, alpha] : {std::pair{150, 1.0f}, std::pair{-20, 0.0f}, std::pair{60, 0.6f}}) {
        data.SetInt(NameId::ObjectVisibility, visibility);
        EXPECT_FLOAT_EQ(registry.Get<RColor>(item.GetEntity())->a, alpha) << visibility;
    }
    data.SetFloat(NameId::ObjectScale, 3.0f);
    EXPECT_FLOAT_EQ(registry.Get<RTransforms>(item.GetEntity())->scaleX, 3.0f);
}

TEST_F(Items, PicturelessItemsDrawOnlyTheirOwnAnimation) {
    TQulObjRef data = MakeItem(nullptr);
    {
        // Each cursor lives in its own block, so it is gone before the data changes and the next
        // one is built from the new links.
        TItem cursor(data, false);
        EXPECT_TRUE(cursor.IsShown());
        EXPECT_FALSE(registry.Has<ERenderable>(cursor.GetEntity()));
    }
    // An animation the item does not list: still the picture only.
    TQulObjRef foreign = AddAnimation(face, NameId::InterfaceButtons);
    data.SetLink(NameId::ObjectAnimation, foreign, false);
    {
        TItem cursor(data, false);
        EXPECT_EQ(cursor.GetAnimation(), nullptr);
        EXPECT_FALSE(registry.Has<ERenderable>(cursor.GetEntity()));
    }
    TQulObjRef spin = AddAnimation(data, NameId::ObjectAnimations);
    data.SetLink(NameId::ObjectAnimation, spin, false);
    TItem cursor(data, false);
    ASSERT_NE(cursor.GetAnimation(), nullptr);
    EXPECT_TRUE(registry.Has<ERenderable>(cursor.GetEntity()));
    EXPECT_EQ(spin.GetInt(NameId::AnimationNumberOfLoops), 0);
    // Hiding drops the animation from both the item and its entity; showing the item again has to
    // provide one anew.
    cursor.SetShown(false, false);
    EXPECT_EQ(cursor.GetAnimation(), nullptr);
    EXPECT_FALSE(registry.Has<RAnimation>(cursor.GetEntity()));
    cursor.SetShown(true, true);
    EXPECT_NE(cursor.GetAnimation(), nullptr);
}

}  // namespace

TEST_F(Buttons, AParticleRecordGivesTheButtonItsContainersOneSystem) {
    SetParticleSystemMaker([](const std::string& settings) {
        auto system = std::make_unique<TParticleSystem>();
        // The settings text becomes the maximum, which tells the systems apart: 7 comes from
        // sparks, 8 would come from its child.
        system->maximum = std::atoi(settings.c_str());
        return system;
    });
    TQulObjRef sparks, child;
    game.CreateObject(sparks, eParticleContainers, root, NameId::GameParticleContainerLinks, false);
    game.CreateObject(child, eParticleContainers, sparks, NameId::ParticleContainerSubParticles, false);
    sparks.SetString(NameId::ParticleContainerSettings, L"7", kSetSilentIfChanged);
    child.SetString(NameId::ParticleContainerSettings, L"8", kSetSilentIfChanged);
    TQulObjRef data = AddButton(eButtonActionArea);
    AddRecord(data, kComponentParticles, L"{'pt':0}", {sparks});
    TButton button(data, nullptr);
    ParseButtonBehaviour(button);
    const RParticles* particles = registry.Get<RParticles>(button.GetEntity());
    ASSERT_TRUE(particles && particles->system);
    EXPECT_EQ(particles->system->maximum, 7);
    // The child container exists in the data but must not be turned into a system below the
    // button's own.
    EXPECT_TRUE(particles->system->children.empty());
    // This maker is global and TearDown does not reset it, so the test clears it itself.
    SetParticleSystemMaker(nullptr);
}
