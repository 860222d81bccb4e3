/*
 * Keeps one registry entity in step with an item's data object. The constructor fills the entity
 * with sprite, transform, colour and back-pointer components, subscribes to data changes and then
 * shows it; HandleDataEvent later carries changed look fields over to the entity. The shown state
 * lives in the registry as the EActive tag, while fAnimation mirrors the RAnimation component and
 * is changed both by SetShown and by the animation started and stopped events. Positions are
 * stored as centres and turned into a top-left corner from the size of whichever picture is drawn.
 */
#include "game/scene/Item.h"
#include "game/actions/CurrentObject.h"

#include <algorithm>

#include "data/game/GameNames.h"
#include "data/model/Sprite.h"
#include "game/scene/Animation.h"
#include "game/scene/Components.h"
#include "game/scene/EntityTransforms.h"
#include "game/scene/RunningAnimations.h"
#include "game/scene/SceneObject.h"
#include "render/pictures/Picture.h"

namespace {

// Clamps before dividing, so the alpha stays within 0 to 1: 25 gives 0.25, 150 gives 1.0 and -5
// gives 0.
float AlphaOf(int32_t percent) { return static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f; }

}  // namespace

TItem::TItem(const TQulObjRef& item, bool /*alwaysShowPicture*/) : fData(item) {
    TEntityRegistry& registry = GetRegistry();
    fEntity = registry.CreateEntity();
    const int kind = KindId<TItem>();
    // The callback is set for the component kind, not for this instance, so it captures nothing
    // and reaches its item through self.
    registry.SetKindCallback<AnimationStartedEvent>(kind, [](EComponent* self, const AnimationStartedEvent& e) {
        static_cast<TItem*>(self)->OnAnimationStarted(e.animation);
    });
    registry.SetKindCallback<AnimationStoppedEvent>(kind, [](EComponent* self, const AnimationStoppedEvent& e) {
        static_cast<TItem*>(self)->OnAnimationStopped(e.animation);
    });
    Register(kind);

    fPicture = std::make_unique<TPictureIO>(fData.GetLink(NameId::ObjectSprite).GetSprite(NameId::SpriteSprite), true);
    registry.Emplace<RSprite>(fEntity, RSprite{fPicture.get()});
    registry.Emplace<RTransform>(fEntity);
    registry.Emplace<RAlphaField>(fEntity, RAlphaField{NameId::ObjectVisibility});
    registry.Emplace<TQuillmoranObject*>(fEntity, fData.Get());
    registry.Emplace<TItem*>(fEntity, this);
    RColor colour;
    colour.a = AlphaOf(fData.GetInt(NameId::ObjectVisibility));
    registry.Emplace<RColor>(fEntity, colour);
    FadeEntityAlpha(fEntity, fData.GetInt(NameId::ObjectDestVisibility),
                    fData.GetInt(NameId::ObjectTimeToDestVisibility));
    if (!fData.IsEmpty()) fData.AddChangeHandler(static_cast<TEventHandlerInterface*>(this));
    TQulObjRef animation = fData.GetLink(NameId::ObjectAnimation);
    // Written before SetShown below, as that call may already start the animation.
    if (!animation.IsEmpty()) animation.SetInt(NameId::AnimationNumberOfLoops, 0);
    SetShown(true, true);
    fPosition = TPoint{0, 0};
    ApplyTransforms();
}

// The change handler is removed before the entity is destroyed, so no data change can reach an
// item without its entity. fAnimation is cleared before RemoveOwner, so a stop event arriving
// during that call matches nothing in OnAnimationStopped.
TItem::~TItem() {
    ForgetInteractionEntities();
    if (!fData.IsEmpty()) fData.RemoveChangeHandler(static_cast<TEventHandlerInterface*>(this));
    const TEntity entity = fEntity;
    GetRegistry().DestroyEntity(entity);
    TGAnimation* animation = fAnimation;
    fAnimation = nullptr;
    if (animation && FindAnimationByActiveObject(animation->GetActiveObject()) == animation)
        animation->RemoveOwner(entity);
    if (auto& clear = ObjectRuntimeHooks().clearCurrentCommandObject) clear();
}

void TItem::ApplyTransforms() {
    ApplyEntityTransforms(fData, fEntity, NameId::ObjectRotation, NameId::ObjectRotationCenter, NameId::ObjectScaleX,
                          NameId::ObjectScaleY, NameId::ObjectOffset, NameId::ObjectMatrixId, NameId::ObjectShaderSet,
                          nullptr);
}

bool TItem::IsShown() const { return GetRegistry().Has<EActive>(fEntity); }

// Clears the field and the component before giving up ownership. Without an animation it merely
// removes the component, which lets SetShown call it both when showing and when hiding.
void TItem::DropAnimation() {
    TGAnimation* animation = fAnimation;
    fAnimation = nullptr;
    GetRegistry().Remove<RAnimation>(fEntity);
    // An animation that ended meanwhile is gone from the running list.
    if (animation && FindAnimationByActiveObject(animation->GetActiveObject()) == animation)
        animation->RemoveOwner(fEntity);
}

void TItem::SetShown(bool show, bool withAnimation) {
    // A repeated call changes nothing, not even the animation: SetShown(true, true) on an item
    // already shown without one starts none. RestartAnimation therefore hides the item first.
    if (show == IsShown()) return;
    TEntityRegistry& registry = GetRegistry();
    if (!show) {
        registry.Remove<ERenderable>(fEntity);
        registry.Remove<EActive>(fEntity);
        DropAnimation();
        fPicture->ReleaseSpriteHandle();
        return;
    }
    // Without a path there is nothing to draw but the animation.
    if (!fPicture->IsPathEmpty()) registry.AddTag<ERenderable>(fEntity);
    registry.AddTag<EActive>(fEntity);
    DropAnimation();
    if (!withAnimation) return;
    fAnimation = ShowWantedObjectAnimation(fData, fEntity);
}

void TItem::RestartAnimation() {
    if (!IsShown() || fData.GetLink(NameId::ObjectAnimation).IsEmpty() || fAnimation) return;
    SetShown(false, false);
    SetShown(true, true);
}

TPictureIO* TItem::DrawnPicture() const {
    // An animation that is held but not active does not count; the item's own picture is used
    // then.
    if (fAnimation && fAnimation->IsActive()) return fAnimation->GetPicture();
    return fPicture.get();
}

void TItem::SetPosition(TPoint point) {
    // Stored even when there is no picture to place, so GetPosition reports the requested point in
    // that case too.
    fPosition = point;
    TPictureIO* picture = DrawnPicture();
    if (!picture) return;
    picture->Prepare(0);
    // The size is read after Prepare. The casts keep the arithmetic signed, so a corner may lie
    // left of or above the origin: x 10 with a width of 50 gives 10 - 25 = -15. Odd sizes round
    // down, a width of 51 moving the corner by 25.
    const TPoint topLeft{point.x - static_cast<int32_t>(picture->GetWidth()) / 2,
                         point.y - static_cast<int32_t>(picture->GetHeight()) / 2};
    if (fAnimation) fAnimation->SetPosition(topLeft, -1.0f);
    picture->SetPosition(topLeft);
}

void TItem::GetCenter(TPoint& out) const {
    out = fPosition;
    if (const TPictureIO* picture = DrawnPicture()) out.x += static_cast<int32_t>(picture->GetWidth()) / 2;
}

void TItem::HandleDataEvent(int32_t fieldId) {
    switch (fieldId) {
    case NameId::ObjectVisibility:
        if (RColor* colour = GetRegistry().Get<RColor>(fEntity))
            colour->a = AlphaOf(fData.GetInt(NameId::ObjectVisibility));
        break;
    case NameId::ObjectDestVisibility:
        // The duration is read at this moment and a change of the duration field alone is not
        // handled, so the duration has to be written before the destination.
        FadeEntityAlpha(fEntity, fData.GetInt(NameId::ObjectDestVisibility),
                        fData.GetInt(NameId::ObjectTimeToDestVisibility));
        break;
    case NameId::ObjectOffset:
    case NameId::ObjectRotation:
    case NameId::ObjectRotationCenter:
    case NameId::ObjectShaderSet:
    case NameId::ObjectMatrixId:
    case NameId::ObjectScaleX:
    case NameId::ObjectScaleY: ApplyTransforms(); break;
    case NameId::ObjectScale: {
        const float scale = fData.GetFloat(NameId::ObjectScale);
        // The uniform scale is not applied here: it is copied to both axis fields, whose own
        // change notifications come back to this switch and reach ApplyTransforms.
        fData.SetFloat(NameId::ObjectScaleX, scale, kSetNotifyIfChanged);
        fData.SetFloat(NameId::ObjectScaleY, scale, kSetNotifyIfChanged);
        break;
    }
    default: break;
    }
}

void TItem::OnAnimationStarted(TGAnimation* animation) {
    // Started events can concern other animations, so the one whose data object is this item's
    // linked animation is picked out.
    if (!animation || !animation->GetDataObject().Equals(fData.GetLink(NameId::ObjectAnimation))) return;
    // Ownership of a replaced animation is given up first; a repeated event for the same animation
    // skips this, or the item would drop the one it is about to keep.
    if (fAnimation && fAnimation != animation &&
        FindAnimationByActiveObject(fAnimation->GetActiveObject()) == fAnimation)
        fAnimation->RemoveOwner(fEntity);
    fAnimation = animation;
    TEntityRegistry& registry = GetRegistry();
    registry.Emplace<RAnimation>(fEntity, RAnimation{animation});
    // An item whose picture has no path did not get this tag in SetShown, so the animation has to
    // bring it.
    registry.AddTag<ERenderable>(fEntity);
}

void TItem::OnAnimationStopped(TGAnimation* animation) {
    // A late stop of an animation already replaced must not clear its successor. After a matching
    // stop DrawnPicture falls back to the item's own picture.
    if (!animation || animation != fAnimation) return;
    fAnimation = nullptr;
    GetRegistry().Remove<RAnimation>(fEntity);
}
