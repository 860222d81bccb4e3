/*
 * Carries the game from one scene to the next. Requests are only stored; Tick starts the stored
 * one when no fade is running. Carry then builds the new scene, makes it current and enters it.
 * With a fade the old scene stays in fLeaving, drawn before the new one, until EndTransition
 * leaves and deletes it; without one it is left at once. PrepareScene sets the scroll and holds or
 * resumes actions, animations, texts and the dialog between game and menu, using the last game
 * scene and scroll remembered here.
 */
#include "game/control/SceneControl.h"

#include <algorithm>

#include "base/Log.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/actions/DialogState.h"
#include "game/control/GameControl.h"
#include "game/scene/Character.h"
#include "game/scene/Animation.h"
#include "game/scene/Components.h"
#include "game/scene/RunningAnimations.h"
#include "game/scene/Scene.h"
#include "game/scene/SceneCanvas.h"
#include "game/scene/SceneDrawing.h"
#include "game/services/ScriptBehaviour.h"
#include "render/Renderer.h"
#include "render/pictures/Picture.h"

// Maps a fade effect to the kind drawn in its first phase. Effect 3 is kind 1 followed by kind 2,
// effect 7 is kind 12 followed by kind 11; the default case uses the effect's own number.
int32_t FadeKindFirstPhase(int32_t effect) {
    switch (effect) {
    case 1:
    case 3: return 1;
    case 7: return 12;
    default: return effect;
    }
}

// The answer -1 means that the effect has a single phase. Carry doubles the duration for any other
// answer and GetFadeStep splits it, so both must keep asking this function.
int32_t FadeKindSecondPhase(int32_t effect) {
    switch (effect) {
    case 2:
    case 3: return 2;
    case 7: return 11;
    default: return -1;
    }
}

TSceneControl::TSceneControl(TGameControl& control) : fControl(control) {}

TSceneControl::~TSceneControl() { DeleteScenes(); }

// Drops a waiting request and a running fade along with the scenes. Unlike LeaveAndDelete it does
// not call Leave, so neither scene gets its leaving step.
void TSceneControl::DeleteScenes() {
    fPending = false;
    fTransition = false;
    DestroyMovingCopy();
    if (fLeaving) {
        UnregisterSceneHandler(*fLeaving);
        fLeaving.reset();
    }
    if (fCurrent) {
        UnregisterSceneHandler(*fCurrent);
        // The control's pointer is cleared only when it still names this scene, and before the
        // scene is freed.
        if (fControl.GetCurrentScene() == fCurrent.get()) fControl.SetCurrentScene(nullptr);
        fCurrent.reset();
    }
}

// Only stores the request. A later request before the next change replaces it whole, including a
// character it carried; an empty scene leaves the waiting one alone.
void TSceneControl::RequestSceneChange(const TQulObjRef& scene, bool fade) {
    if (scene.IsEmpty()) return;
    fRequest = TRequest();
    fRequest.scene = scene;
    fRequest.fade = fade;
    fPending = true;
}

void TSceneControl::UpdateCharacterScene(const TQulObjRef& character, const TQulObjRef& scene, bool fade,
                                         TPoint position, int32_t direction) {
    if (scene.IsEmpty()) return;
    fRequest = TRequest();
    fRequest.scene = scene;
    fRequest.fade = fade;
    fRequest.withCharacter = true;
    fRequest.character = character;
    fRequest.position = position;
    fRequest.direction = direction;
    fPending = true;
}

// Sends the character to where the object stands, in the scene that is the object's parent. An
// object whose parent is not a scene changes nothing. Direction -1 turns the character opposite to
// the object's own direction, and an empty character means the game's current one.
void TSceneControl::ChangeSceneToObject(const TQulObjRef& character, const TQulObjRef& object, bool fade,
                                        int32_t direction) {
    if (object.IsEmpty()) return;
    // Items and other objects outside a scene belong to the game object.
    const TQulObjRef scene = object.GetParent();
    if (scene.IsEmpty() || scene.GetObjectKey().tableId != eScenes) return;
    if (direction == -1) direction = OppositeDirection(object.GetInt(NameId::ObjectDirection));
    TQulObjRef who = character;
    if (who.IsEmpty() && fControl.GetGame())
        who = fControl.GetGame()->GetGameObject().GetLink(NameId::GameCurrentCharacter);
    UpdateCharacterScene(who, scene, fade, object.GetPoint(NameId::ObjectPosition), direction);
}

// True only while the request waits: ProcessSceneChange clears fPending before the change begins.
bool TSceneControl::IsChangingInto(const TQulObjRef& scene) const {
    return fPending && !scene.IsEmpty() && fRequest.scene.Equals(scene);
}

// The fade is ended before the request is looked at, so a change asked for during a fade starts in
// the same tick that ends it.
void TSceneControl::Tick(int32_t stepMs) {
    if (fTransition) {
        fTransitionElapsed += stepMs;
        if (fTransitionElapsed >= fTransitionDuration) EndTransition();
    }
    if (fPending && !fTransition) ProcessSceneChange();
}

void TSceneControl::ProcessSceneChange() {
    if (!fPending || fTransition) return;
    fPending = false;
    // The request is copied and cleared before Carry, so that one made while the new scene is
    // being entered is not wiped but waits for a later Tick.
    const TRequest request = fRequest;
    fRequest = TRequest();
    Carry(request);
}

void TSceneControl::LeaveAndDelete(std::unique_ptr<THScene>& scene) {
    if (!scene) return;
    UnregisterSceneHandler(*scene);
    scene->Leave();
    scene.reset();
}

// The old scene stays in fCurrent until the moving character has been copied and placed, then the
// two are swapped and the new one is entered. Without a fade the old scene's Leave comes before
// the new one's Enter; with a fade it comes only in EndTransition, after it.
void TSceneControl::Carry(const TRequest& request) {
    TQuillmoranGame* game = fControl.GetGame();
    if (!game || request.scene.IsEmpty()) return;
    TQulObjRef root = game->GetGameObject();

    // Where the old scene stood and what it was, for the new one's scrolling.
    fHasPrevious = fCurrent != nullptr;
    if (fCurrent) {
        fPreviousWasMenu = fCurrent->IsMenu();
        if (const RSceneScroll* scroll = GetRegistry().Get<RSceneScroll>(fCurrent->GetEntity()))
            fPreviousScroll = TPoint(int32_t(scroll->scrollX), int32_t(scroll->scrollY));
    }
    // Back from a menu into the game scene it interrupted: its scroll returns.
    if (fPreviousWasMenu && !request.scene.GetBool(NameId::SceneIsMenu) && request.scene.Equals(fLastGameScene) &&
        fPendingScroll == TPoint(-1, -1))
        fPendingScroll = fLastGameSceneScroll;

    const int32_t delay = root.GetInt(NameId::GameFadeDelay);
    // The first scene has nothing to fade from, and a delay of 0 or less turns fading off.
    const bool transition = request.fade && fCurrent && delay > 0;

    // A menu's savegames show the game as it was when the menu opened: that
    // frame is kept until the game goes on.
    if (TRenderer* renderer = GetRenderer()) {
        // A change from menu to menu matches neither branch, so the frame from before the first
        // menu is kept.
        const bool toMenu = request.scene.GetBool(NameId::SceneIsMenu);
        if (toMenu && fCurrent && !fCurrent->IsMenu())
            renderer->CaptureScreen(true);
        else if (!toMenu)
            renderer->ReleaseCapture(true);
    }
    auto scene = std::make_unique<THScene>();
    scene->SetDataObject(request.scene);
    RegisterSceneHandler(*scene, request.scene);
    root.SetLink(NameId::GameCurrentScene, request.scene, false);
    // The copy must be taken before PlaceCharacter: CopyMovingCharacter accepts only a character
    // whose parent is still the old scene.
    if (request.withCharacter) {
        // Only a transition shows the scene being left any longer.
        if (transition) CopyMovingCharacter(request.character);
        scene->PlaceCharacter(request.character, request.position, request.direction, request.scene);
    }

    std::unique_ptr<THScene> old = std::move(fCurrent);
    fCurrent = std::move(scene);
    fControl.SetCurrentScene(fCurrent.get());
    if (transition) {
        fLeaving = std::move(old);
        fTransition = true;
        fTransitionElapsed = 0;
        fFadeEffect = root.GetInt(NameId::GameFadeEffect);
        // The delay is the length of one phase: with a delay of 500, effect 1 lasts 500 ms and
        // effect 3 lasts 1000 ms.
        fTransitionDuration = FadeKindSecondPhase(fFadeEffect) == -1 ? delay : 2 * delay;
        fCurrent->CreateCharacterEntities();
    } else {
        LeaveAndDelete(old);
    }
    fCurrent->Enter();
    fCurrent->LoadAudioBuses();
    fCurrent->PlayBackgroundMusic();
    if (!transition) fCurrent->CreateCharacterEntities();
    // Up to here the flag told of the scene being left, which the scroll test above relies on; now
    // it tells of the one entered.
    fPreviousWasMenu = fCurrent->IsMenu();
    // The game's behaviours hear of it once the new scene stands, whatever
    // asked for the change.
    fControl.ForEachGameBehaviour([](TScriptBehaviour& b) { b.SceneChanged(); });
}

void TSceneControl::CopyMovingCharacter(const TQulObjRef& data) {
    DestroyMovingCopy();
    TGCharacter* character = fControl.FindCharacterOrActive(data);
    if (!character || !fCurrent) return;
    TEntityRegistry& registry = GetRegistry();
    const TEntity source = character->GetEntity();
    const EParent* parent = registry.Get<EParent>(source);
    if (!parent || parent->parent != fCurrent->GetEntity() || !registry.Has<ERenderable>(source)) return;
    // A copy: creating the copy's entity may grow the pool the pointer
    // points into.
    const EParent standing = *parent;
    // A copy of the animation it shows now, held at the frame it shows and
    // pinned where it stands now: the character's own animation follows
    // the character into the new scene.
    const RAnimation* shown = registry.Get<RAnimation>(source);
    TGAnimation* animation = shown ? shown->animation : nullptr;
    if (!animation || !animation->HasContent()) return;
    const TQulObjRef active = animation->GetActiveObject();
    const float size = active.GetFloat(NameId::AnimationSize);
    const TPoint at = active.GetPoint(NameId::AnimationCurrentPosition);
    TGAnimation* still = AddAnimation(animation->GetDataObject(), false, size);
    if (!still) return;
    still->SetFrame(animation->GetCurrentFrame());
    still->SetPaused(true);
    still->SetPosition(at, size);
    const TEntity copy = registry.CreateEntity();
    still->AddOwnerEntity(copy);
    fMovingCopyAnimation = still;
    // With the old scene as its parent, the copy is drawn along with that scene's entities in
    // DrawLeaving.
    registry.Emplace<EParent>(copy, standing);
    registry.AddTag<ERenderable>(copy);
    if (registry.Has<EActive>(source)) registry.AddTag<EActive>(copy);
    if (const RTransform* transform = registry.Get<RTransform>(source)) registry.Emplace<RTransform>(copy, *transform);
    if (const RColor* colour = registry.Get<RColor>(source)) registry.Emplace<RColor>(copy, *colour);
    registry.Emplace<RAnimation>(copy, RAnimation{still});
    registry.Emplace<ROverridePos>(copy, ROverridePos{at.x, at.y, size});
    // Drawn as the character is: under its tint or the light where it
    // stands.
    if (registry.Has<RLightmapAffected>(source)) {
        registry.AddTag<RLightmapAffected>(copy);
        registry.Emplace<RStandIn>(copy, RStandIn{character->GetDataObject().Get()});
        if (const EWalkPosition* walk = registry.Get<EWalkPosition>(source))
            registry.Emplace<EWalkPosition>(copy, *walk);
    }
    fMovingCopy = copy;
}

// May be called with no copy standing. The animation pointer is only compared with the running
// ones until it is found there, because it may already dangle.
void TSceneControl::DestroyMovingCopy() {
    // The copy's animation may have gone with the running animations
    // (a game cleared) before the copy.
    const std::vector<TGAnimation*>& running = RunningAnimations();
    if (fMovingCopyAnimation && std::find(running.begin(), running.end(), fMovingCopyAnimation) != running.end())
        fMovingCopyAnimation->RemoveOwner(fMovingCopy);
    fMovingCopyAnimation = nullptr;
    if (fMovingCopy != kNoEntity) GetRegistry().DestroyEntity(fMovingCopy);
    fMovingCopy = kNoEntity;
}

// The copy hangs under the leaving scene's entity, so it goes before that scene does.
void TSceneControl::EndTransition() {
    fTransition = false;
    DestroyMovingCopy();
    LeaveAndDelete(fLeaving);
    if (fCurrent) fCurrent->CreateCharacterEntities();
}

// Tells which fade kind to draw now and how far it is, from 0 to 1; outside a transition the
// default step is returned. With effect 3 and a delay of 500 the duration is 1000 and a phase 500:
// at 250 ms it is kind 1 at 0.5, at 750 ms kind 2 at 0.5.
TFadeStep TSceneControl::GetFadeStep() const {
    TFadeStep step;
    if (!fTransition || fTransitionDuration <= 0) return step;
    const int32_t second = FadeKindSecondPhase(fFadeEffect);
    const int32_t phase = second == -1 ? fTransitionDuration : fTransitionDuration / 2;
    if (fTransitionElapsed < phase || second == -1) {
        step.kind = FadeKindFirstPhase(fFadeEffect);
        step.progress = std::min(1.0f, float(fTransitionElapsed) / float(phase));
    } else {
        step.kind = second;
        step.progress = std::min(1.0f, float(fTransitionElapsed - phase) / float(phase));
    }
    return step;
}

// Entering a menu from the game holds what runs, and returning resumes the same things; a change
// between two menus touches none of it. Each step of the first branch has its counterpart in the
// second, so a change to one needs the other.
void TSceneControl::PrepareScene(TGScene& scene, RSceneScroll& scroll) {
    // The scroll of a menu is not remembered, so it cannot overwrite the place the game returns
    // to.
    if (fHasPrevious && !fPreviousWasMenu) fLastGameSceneScroll = fPreviousScroll;
    const bool menu = scene.IsMenu();
    if (menu && !fPreviousWasMenu && fHasPrevious) {
        fControl.Actions().StopActionsOnMenuChange();
        HoldAnimationsForMenu();
        if (SceneRuntimeHooks().menuTexts) SceneRuntimeHooks().menuTexts(true);
        HideDialogForMenu();
        // The menu opens at the scroll the game scene had.
        fPendingScroll = fLastGameSceneScroll;
    } else if (!menu && fPreviousWasMenu && fHasPrevious) {
        fControl.Actions().ContinueActionsOnSceneChange();
        ResumeAnimationsAfterMenu();
        if (SceneRuntimeHooks().menuTexts) SceneRuntimeHooks().menuTexts(false);
        ShowDialogHiddenForMenu();
        fLastGameScene = scene.GetDataObject();
    } else if (!menu) {
        fLastGameScene = scene.GetDataObject();
    }
    // The point (-1, -1) stands for no scroll waiting; then the view follows the active character.
    if (fPendingScroll == TPoint(-1, -1)) {
        UpdateScrollPosition();
    } else {
        // Keeps the view inside the area: with an area from 0 to 800 and a view of 320, a waiting
        // 600 becomes 480. In an area smaller than the view the outer max wins and the view starts
        // at the area's edge.
        scroll.scrollX = float(
            std::max(scroll.areaX, std::min(fPendingScroll.x, scroll.areaX + scroll.areaWidth - scroll.viewWidth)));
        scroll.scrollY = float(
            std::max(scroll.areaY, std::min(fPendingScroll.y, scroll.areaY + scroll.areaHeight - scroll.viewHeight)));
        // A waiting scroll serves one scene only.
        fPendingScroll = TPoint(-1, -1);
    }
}

void TSceneControl::HideDialogForMenu() {
    TQuillmoranGame* game = fControl.GetGame();
    if (!game) return;
    // The options would lie over the menu and take its clicks: they go, and
    // come back when the game goes on.
    TQulObjRef root = game->GetGameObject();
    const TQulObjRef dialog = root.GetLink(NameId::GameDialog);
    // Written also when no dialog runs, so that one hidden earlier cannot come back after this
    // menu.
    root.SetLink(NameId::GameHiddenDialog, dialog, true);
    if (!dialog.IsEmpty()) EndDialog();
}

void TSceneControl::ShowDialogHiddenForMenu() {
    TQuillmoranGame* game = fControl.GetGame();
    if (!game) return;
    TQulObjRef root = game->GetGameObject();
    const TQulObjRef hidden = root.GetLink(NameId::GameHiddenDialog);
    if (hidden.IsEmpty()) return;
    ShowDialogOptions(hidden);
    // Cleared once shown, so that the dialog is not brought back a second time.
    root.SetLink(NameId::GameHiddenDialog, TQulObjRef(), true);
}

// Centres the view on the active character, within the scene's area. The scroll stays as it is
// when that character stands in another scene.
void TSceneControl::UpdateScrollPosition() {
    if (!fCurrent) return;
    RSceneScroll* scroll = GetRegistry().Get<RSceneScroll>(fCurrent->GetEntity());
    TGCharacter* active = fControl.GetActiveCharacter();
    if (!scroll || !active || !active->GetLink(NameId::CharacterScene).Equals(fCurrent->GetDataObject())) return;
    const TPoint at = active->GetPosition();
    auto follow = [](int32_t position, int32_t view, int32_t areaStart, int32_t areaSize) {
        // With a view of 320 in an area from 0 to 800, position 500 gives 340, position 100 gives
        // -60 and so 0, and position 780 gives 620 and so 480.
        const int32_t wanted = position - view / 2;
        return float(std::max(areaStart, std::min(wanted, areaStart + areaSize - view)));
    };
    scroll->scrollX = follow(at.x, scroll->viewWidth, scroll->areaX, scroll->areaWidth);
    scroll->scrollY = follow(at.y, scroll->viewHeight, scroll->areaY, scroll->areaHeight);
}

float TSceneControl::GetScrollX() const {
    if (!fCurrent) return 0;
    const RSceneScroll* scroll = GetRegistry().Get<RSceneScroll>(fCurrent->GetEntity());
    return scroll ? scroll->scrollX : 0;
}

namespace {

// Every Render call goes through a trap of its own rather than one around the whole loop.
void RenderBehaviours(TGScene& scene) {
    for (const auto& behaviour : scene.GetBehaviours()) {
        TScriptBehaviour* b = behaviour.get();
        CallUnderScriptTrap([b] { b->Render(); });
    }
}

}  // namespace

void TSceneControl::DrawLeaving(TSceneCanvas& canvas) {
    if (!fLeaving || !fTransition) return;
    DrawSceneEntities(canvas, fLeaving->GetEntity());
    RenderBehaviours(*fLeaving);
}

// Later calls draw over earlier ones, so the behaviours come last, on top of the scene's entities
// and the snoop animations.
void TSceneControl::DrawCurrent(TSceneCanvas& canvas) {
    if (!fCurrent) return;
    DrawSceneEntities(canvas, fCurrent->GetEntity());
    DrawSnoopAnimations(canvas);
    RenderBehaviours(*fCurrent);
}

// The scene being left is drawn first, so the new one lies over it.
void TSceneControl::Draw(TSceneCanvas& canvas) {
    DrawLeaving(canvas);
    DrawCurrent(canvas);
}

// Takes a kind as GetFadeStep gives it, not an effect. Effect 7 therefore has no case of its own:
// it arrives as 12 and then 11, which are both listed.
bool UsesTransitionLayers(int32_t kind) {
    switch (kind) {
    case 4:
    case 5:
    case 6:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12: return true;
    default: return false;
    }
}
