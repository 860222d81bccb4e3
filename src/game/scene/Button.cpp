/*
 * Runs a button of an interface as an entity in the registry. The constructor fills the entity
 * with components, loads both pictures, shows the button if its condition holds and subscribes to
 * its data; later data changes arrive in HandleDataEvent, and animation and update events through
 * the kind callbacks. Visibility is kept as a tag on the entity, not in the button. Components
 * hold raw pointers to pictures and shader that the button owns, so these must outlive the
 * components or be detached first. Animations belong to the running list, and StillRunning is
 * asked before they are released.
 */
#include "game/scene/Button.h"
#include "game/actions/CurrentObject.h"

#include <algorithm>

#include "data/game/GameNames.h"
#include "data/model/Sprite.h"
#include "game/scene/Animation.h"
#include "game/scene/Components.h"
#include "game/scene/EntityTransforms.h"
#include "game/scene/Interface.h"
#include "game/scene/ObjectActivity.h"
#include "game/scene/RunningAnimations.h"
#include "game/scene/SceneObject.h"
#include "game/services/ScriptBehaviour.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "render/pictures/Picture.h"

namespace {

TButtonRuntimeHooks gButtonHooks;

// The component is cast without a check, so this may only serve callbacks registered for the
// button kind. Each behaviour's call gets a script trap of its own.
template <class E> void ForBehaviours(EComponent* owner, void (*call)(TScriptBehaviour&, const E&), const E& event) {
    for (auto& behaviour : static_cast<TButton*>(owner)->GetBehaviours()) {
        TScriptBehaviour* b = behaviour.get();
        CallUnderScriptTrap([&] { call(*b, event); });
    }
}

// Turns percent into 0 … 1, clamping first: 50 gives 0.5 and 150 gives 1.
float AlphaOf(int32_t percent) { return static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f; }

// The animation is still in the running list (not ended and swept meanwhile).
bool StillRunning(TGAnimation* animation) {
    return animation && FindAnimationByActiveObject(animation->GetActiveObject()) == animation;
}

}  // namespace

TButtonRuntimeHooks& ButtonRuntimeHooks() { return gButtonHooks; }

TButton::TButton(const TQulObjRef& data, TGInterface* owner) : fData(data), fInterface(owner) {
    TEntityRegistry& registry = GetRegistry();
    fEntity = registry.CreateEntity();
    const int kind = KindId<TButton>();
    // Callbacks are keyed by kind and capture nothing; the button concerned comes in as self. They
    // are set before Register adds this button.
    registry.SetKindCallback<AnimationStoppedEvent>(kind, [](EComponent* self, const AnimationStoppedEvent& e) {
        static_cast<TButton*>(self)->OnAnimationStopped(e.animation);
    });
    registry.SetKindCallback<AnimationStartedEvent>(kind, [](EComponent* self, const AnimationStartedEvent& e) {
        static_cast<TButton*>(self)->OnAnimationStarted(e.animation);
    });
    registry.SetKindCallback<FixedUpdateEvent>(kind, [](EComponent* self, const FixedUpdateEvent& e) {
        ForBehaviours<FixedUpdateEvent>(
            self, [](TScriptBehaviour& b, const FixedUpdateEvent&) { b.FixedUpdate(); }, e);
    });
    registry.SetKindCallback<UpdateEvent>(kind, [](EComponent* self, const UpdateEvent& e) {
        ForBehaviours<UpdateEvent>(
            self, [](TScriptBehaviour& b, const UpdateEvent& u) { b.Update(u.step); }, e);
    });
    Register(kind);

    registry.Emplace<RColor>(fEntity, RColor{1, 1, 1, 1});
    registry.Emplace<TQuillmoranObject*>(fEntity, fData.Get());
    registry.Emplace<TButton*>(fEntity, this);
    registry.Emplace<RTransform>(fEntity);
    registry.Emplace<RAlphaField>(fEntity, RAlphaField{NameId::ButtonVisibility});
    TPointList polygon;
    fData.GetPointList(NameId::ButtonPolygon, polygon);
    SetEntityPolygon(fEntity, fData, polygon);
    // Has to precede RSprite, which takes a picture's address, and SetVisible, which uses both
    // pictures without a null check.
    LoadPictures();
    ApplyTransforms();
    registry.Emplace<RSprite>(fEntity, RSprite{fInactivePicture.get()});
    // The entity carries no EActive tag yet, so a failed condition returns at once and the button
    // simply starts out hidden.
    SetVisible(CheckCondition());
    if (!fData.IsEmpty()) fData.AddChangeHandler(static_cast<TEventHandlerInterface*>(this));
    WatchSprites();
    RegisterConditionHandlers(fData, this, kButtonActivityFields, fWatched);
    // Replaces the full opacity given above by the stored visibility; later changes come through
    // HandleDataEvent.
    if (RColor* colour = registry.Get<RColor>(fEntity)) colour->a = AlphaOf(fData.GetInt(NameId::ButtonVisibility));
}

TButton::~TButton() {
    ForgetInteractionEntities();
    // The shader record's program goes with the button.
    GetRegistry().Remove<TShader*>(fEntity);
    fShader.reset();
    for (auto& behaviour : fBehaviours) {
        // Scripts get OnDestroy while the button's entity and data are still there; only
        // afterwards are the behaviours freed.
        TScriptBehaviour* b = behaviour.get();
        CallUnderScriptTrap([b] { b->OnDestroy(); });
    }
    fBehaviours.clear();
    if (!fData.IsEmpty()) fData.RemoveChangeHandler(static_cast<TEventHandlerInterface*>(this));
    UnwatchSprites();
    ReleaseConditionHandlers(fData, this, kButtonActivityFields, fWatched);
    // Once the entity is destroyed, its id serves only as a key for taking the button off its
    // animations.
    const TEntity entity = fEntity;
    GetRegistry().DestroyEntity(entity);
    StopOwnAnimation();
    if (auto& clear = ObjectRuntimeHooks().clearCurrentCommandObject) clear();
    std::vector<TGAnimation*> further;
    // Emptying the member first keeps the loop valid: OnAnimationStopped erases from
    // fFurtherAnimations.
    further.swap(fFurtherAnimations);
    for (TGAnimation* animation : further) {
        if (!StillRunning(animation)) continue;
        animation->RemoveEntity(entity);
        // Asked again because removing the entity may already have ended the animation.
        if (StillRunning(animation)) animation->RemoveOwner(entity);
    }
}

int32_t TButton::GetType() const { return fData.GetInt(NameId::ButtonType); }

// The tag is the only record of visibility; SetVisible compares against it and changes it.
bool TButton::IsVisible() const { return GetRegistry().Has<EActive>(fEntity); }

void TButton::ApplyTransforms() {
    ApplyEntityTransforms(fData, fEntity, NameId::ButtonRotation, NameId::ButtonRotationCenter, NameId::ButtonScaleX,
                          NameId::ButtonScaleY, NameId::ButtonOffset, NameId::ButtonMatrixId, NameId::ButtonShaderSet,
                          fShader.get());
}

void TButton::SetShader(std::unique_ptr<TShader> shader) {
    // The entity's record is a raw pointer, so it goes before the assignment frees the old shader.
    // ApplyTransforms passes on the new one.
    if (fShader) GetRegistry().Remove<TShader*>(fEntity);
    fShader = std::move(shader);
}

// The picture objects are created once and afterwards only refilled, because RSprite keeps
// pointing at them. Replacing them would leave that pointer dangling.
void TButton::LoadPictures() {
    const TSprite active = fData.GetLink(NameId::ButtonActiveSprite).GetSprite(NameId::SpriteSprite);
    const TSprite inactive = fData.GetLink(NameId::ButtonInactiveSprite).GetSprite(NameId::SpriteSprite);
    if (!fActivePicture)
        fActivePicture = std::make_unique<TPictureIO>(active, true);
    else
        fActivePicture->CopyFrom(active);
    if (!fInactivePicture)
        fInactivePicture = std::make_unique<TPictureIO>(inactive, true);
    else
        fInactivePicture->CopyFrom(inactive);
}

// Remembers the sprite objects themselves: when a link changes, the data already names the new
// sprite, and the handler could no longer be taken off the old one.
void TButton::WatchSprites() {
    UnwatchSprites();
    fWatchedActiveSprite = fData.GetLink(NameId::ButtonActiveSprite);
    fWatchedInactiveSprite = fData.GetLink(NameId::ButtonInactiveSprite);
    if (!fWatchedInactiveSprite.IsEmpty())
        fWatchedInactiveSprite.AddChangeHandler(static_cast<TEventHandlerInterface*>(this));
    // One sprite used for both states gets a single handler. UnwatchSprites makes the same
    // comparison, so additions and removals match.
    if (!fWatchedActiveSprite.IsEmpty() && !fWatchedActiveSprite.Equals(fWatchedInactiveSprite))
        fWatchedActiveSprite.AddChangeHandler(static_cast<TEventHandlerInterface*>(this));
}

void TButton::UnwatchSprites() {
    if (!fWatchedInactiveSprite.IsEmpty())
        fWatchedInactiveSprite.RemoveChangeHandler(static_cast<TEventHandlerInterface*>(this));
    if (!fWatchedActiveSprite.IsEmpty() && !fWatchedActiveSprite.Equals(fWatchedInactiveSprite))
        fWatchedActiveSprite.RemoveChangeHandler(static_cast<TEventHandlerInterface*>(this));
    // Reset only after both removals, since the comparison above needs both references.
    fWatchedActiveSprite.Reset();
    fWatchedInactiveSprite.Reset();
}

bool TButton::CheckCondition() const { return ObjectIsActive(fData, kButtonActivityFields); }

void TButton::StopOwnAnimation() {
    TGAnimation* animation = fOwnAnimation;
    // Cleared before the owner is removed, so a stop event raised by that no longer matches in
    // OnAnimationStopped. Callers therefore remove the RAnimation component themselves.
    fOwnAnimation = nullptr;
    if (StillRunning(animation)) animation->RemoveOwner(fEntity);
}

void TButton::SetVisible(bool show) {
    TEntityRegistry& registry = GetRegistry();
    // Asking for the present state does nothing; in particular it does not restart an animation.
    if (show == registry.Has<EActive>(fEntity)) return;
    StopOwnAnimation();
    registry.Remove<RAnimation>(fEntity);
    if (show) {
        // Comes before the test below, which counts an opened movie as something to draw.
        CreateMovie();
        if (!fActivePicture->IsPathEmpty() || !fInactivePicture->IsPathEmpty() || registry.Has<RMovie>(fEntity))
            registry.AddTag<ERenderable>(fEntity);
        // Set before the animation starts, so IsVisible already answers true for anything that
        // start sets off.
        registry.AddTag<EActive>(fEntity);
        const TQulObjRef animation = fData.GetLink(NameId::ButtonAnimation);
        if (!animation.IsEmpty()) {
            fOwnAnimation = ShowAnimation(animation, fEntity, false, 100.0f);
            if (fOwnAnimation)
                registry.Emplace<RAnimation>(fEntity, RAnimation{fOwnAnimation});
            else
                registry.Remove<RAnimation>(fEntity);
            // A linked animation makes the button renderable even when it did not start and there
            // is no picture.
            registry.AddTag<ERenderable>(fEntity);
        }
        return;
    }
    registry.Remove<RMovie>(fEntity);
    registry.Remove<ERenderable>(fEntity);
    registry.Remove<EActive>(fEntity);
    // Only the sprite handles are let go; the picture objects stay, and with them the pointer in
    // RSprite.
    fActivePicture->ReleaseSpriteHandle();
    fInactivePicture->ReleaseSpriteHandle();
}

// Switches between the two pictures. This has nothing to do with the EActive tag, which stands for
// visibility.
void TButton::SetActive(bool active) {
    if (RSprite* sprite = GetRegistry().Get<RSprite>(fEntity))
        sprite->picture = active ? fActivePicture.get() : fInactivePicture.get();
}

void TButton::ShowText() {
    if (fText.text.IsEmpty() || !gButtonHooks.displayText) return;
    gButtonHooks.displayText(*this, fText.text, fText.font, fText.alignment, fText.offset, fText.flag);
}

// Ends the button's own and further animations but leaves it visible. The own one stays off until
// Refresh or the next showing.
void TButton::StopAnimations() {
    StopOwnAnimation();
    std::vector<TGAnimation*> further;
    further.swap(fFurtherAnimations);
    for (TGAnimation* animation : further)
        if (StillRunning(animation)) animation->RemoveOwner(fEntity);
    // Drops whatever was added to the list while the loop was releasing animations.
    fFurtherAnimations.clear();
    GetRegistry().Remove<RAnimation>(fEntity);
    GetRegistry().Remove<RAnimations>(fEntity);
}

// Restarts the linked animation of a visible button when none is held any more. Hiding first is
// needed because SetVisible ignores an unchanged state; a movie is opened anew along the way.
void TButton::Refresh() {
    if (!IsVisible() || fData.GetLink(NameId::ButtonAnimation).IsEmpty() || fOwnAnimation) return;
    SetVisible(false);
    SetVisible(true);
}

void TButton::CreateMovie() {
    if (fMovie.file.empty()) return;
    const std::wstring scheme = L"qulpath:";
    // The path keeps its prefix only until the first opening.
    if (fMovie.file.compare(0, scheme.size(), scheme) == 0) fMovie.file.erase(0, scheme.size());
    TMovie* movie = OpenSceneMovie(fMovie);
    // A movie that cannot be opened leaves the button without RMovie, and it falls back to its
    // pictures or animation.
    if (!movie) return;
    TEntityRegistry& registry = GetRegistry();
    registry.Emplace<RMovie>(
        fEntity, RMovie{movie, static_cast<float>(fMovie.offset.x), static_cast<float>(fMovie.offset.y), fMovie.scale});
    registry.AddTag<ERenderable>(fEntity);
}

void TButton::AddBehaviour(std::unique_ptr<TScriptBehaviour> behaviour) {
    if (behaviour) fBehaviours.push_back(std::move(behaviour));
}

void TButton::RemoveBehaviours(const std::function<bool(const TScriptBehaviour&)>& picked) {
    RemoveScriptBehaviours(fBehaviours, picked, true);
}

void TButton::OnAnimationStarted(TGAnimation* animation) {
    TakeStartedAnimation(fEntity, animation, fData.GetLink(NameId::ButtonAnimation), fOwnAnimation, fFurtherAnimations,
                         [this] { StopOwnAnimation(); });
}

void TButton::OnAnimationStopped(TGAnimation* animation) {
    TEntityRegistry& registry = GetRegistry();
    // The null test keeps a null event from matching an empty fOwnAnimation.
    if (animation && animation == fOwnAnimation) {
        fOwnAnimation = nullptr;
        registry.Remove<RAnimation>(fEntity);
    }
    fFurtherAnimations.erase(std::remove(fFurtherAnimations.begin(), fFurtherAnimations.end(), animation),
                             fFurtherAnimations.end());
    // The component stays as long as at least one further animation is left.
    if (fFurtherAnimations.empty()) registry.Remove<RAnimations>(fEntity);
}

// Receives changes from the button's own data as well as from the sprites and condition objects it
// watches, which is why fields of other tables appear here.
void TButton::HandleDataEvent(int32_t fieldId, TQuillmoranObject* previous) {
    switch (fieldId) {
    case NameId::ConditionValue:
    case NameId::ValueInt:
    case NameId::ButtonValueInt:
    case NameId::ButtonValueOperator:
        // A changed condition value does not switch this button directly; the whole interface is
        // laid out again.
        if (fInterface) fInterface->Layout(true);
        break;
    case NameId::ButtonCondition: RegisterConditionHandlers(fData, this, kButtonActivityFields, fWatched); break;
    case NameId::ButtonValue: {
        // The handler moves from the former value object to the new one, so the old object no
        // longer reports here.
        if (previous) TQulObjRef(previous).RemoveChangeHandler(static_cast<TEventHandlerInterface*>(this));
        TQulObjRef value = fData.GetLink(NameId::ButtonValue);
        if (!value.IsEmpty()) value.AddChangeHandler(static_cast<TEventHandlerInterface*>(this));
        break;
    }
    case NameId::ButtonActiveSprite:
    case NameId::ButtonInactiveSprite:
        // The remembered sprite objects lose the handler in WatchSprites.
        [[fallthrough]];
    case NameId::SpriteSprite:
        // Watching comes along with loading, since the event may mean another sprite object and
        // not just new content in the same one.
        WatchSprites();
        LoadPictures();
        break;
    case NameId::ButtonPolygon: {
        TPointList polygon;
        fData.GetPointList(NameId::ButtonPolygon, polygon);
        SetEntityPolygon(fEntity, fData, polygon);
        break;
    }
    case NameId::ButtonRotation:
    case NameId::ButtonRotationCenter:
    case NameId::ButtonShaderSet:
    case NameId::ButtonMatrixId:
    case NameId::ButtonScaleX:
    case NameId::ButtonScaleY:
    case NameId::ButtonOffset: ApplyTransforms(); break;
    case NameId::ButtonScale: {
        const float scale = fData.GetFloat(NameId::ButtonScale);
        // Both axes take the common scale. Each one that really changes notifies and comes back
        // here as its own event, which applies the transforms.
        fData.SetFloat(NameId::ButtonScaleX, scale, kSetNotifyIfChanged);
        fData.SetFloat(NameId::ButtonScaleY, scale, kSetNotifyIfChanged);
        break;
    }
    case NameId::ButtonVisibility:
        if (RColor* colour = GetRegistry().Get<RColor>(fEntity))
            colour->a = AlphaOf(fData.GetInt(NameId::ButtonVisibility));
        break;
    default: break;
    }
}
