/*
 * Runs the shared fade of the snoop animations as a small state machine. Start sets the fade's
 * direction, its start and target opacity and its duration, and on a show gives the entities their
 * animations. Update then moves the opacity by the elapsed time and writes it to every RSnoop in
 * the registry, which is what keeps them in step. When the target is reached, it turns a fade-in
 * into the shown state, or removes the objects' animations and goes idle.
 */
#include "game/scene/SnoopView.h"

#include "data/game/GameNames.h"
#include "game/scene/Animation.h"
#include "game/scene/Character.h"
#include "game/scene/Components.h"
#include "game/scene/RunningAnimations.h"
#include "game/scene/SceneObject.h"

namespace {

// Starts the snoop animation for the entity and gives it RSnoop at (x, y).
void ShowSnoop(TEntity entity, const TQulObjRef& animation, TPoint at) {
    TEntityRegistry& registry = GetRegistry();
    // An RSnoop already there means the animation is running, so a show during a fade-out does not
    // start it twice. If none could be started, no RSnoop is added and the next show tries again.
    if (animation.IsEmpty() || registry.Has<RSnoop>(entity)) return;
    TGAnimation* running = ShowAnimation(animation, entity, false, 100.0f);
    if (running) registry.Emplace<RSnoop>(entity, RSnoop{0, at.x, at.y, running});
}

}  // namespace

void TSnoopView::Start(const std::vector<TObject*>& objects, const std::vector<TGCharacter*>& characters, bool show,
                       int32_t ms) {
    const float progress = fDuration > 0 ? static_cast<float>(fElapsed) / static_cast<float>(fDuration) : 1.0f;
    const bool unfinished = fElapsed < fDuration;
    if (!show) {
        if (fState == kSnoopIdle || fState == kSnoopFadingOut) return;
        fStartAlpha = 1;
        fTargetAlpha = 0;
        // Hiding with ms 1000 after 400 of 1000 ms of a fade-in gives progress 0.4: the fade-out
        // starts at opacity 0.4 and takes 400 ms.
        if (fState == kSnoopFadingIn && unfinished) {
            fStartAlpha = progress;
            ms = static_cast<int32_t>(static_cast<float>(ms) * progress);
        }
        fDuration = ms;
        fState = kSnoopFadingOut;
        fElapsed = 0;
        return;
    }
    if (fState == kSnoopFadingIn || fState == kSnoopShown) return;
    fStartAlpha = 0;
    fTargetAlpha = 1;
    if (fState == kSnoopFadingOut && unfinished) {
        fStartAlpha = 1 - progress;
        ms = static_cast<int32_t>(static_cast<float>(ms) * progress);
    }
    fDuration = ms;
    fState = kSnoopFadingIn;
    fElapsed = 0;
    for (TObject* object : objects) {
        const TQulObjRef& data = object->GetDataObject();
        ShowSnoop(object->GetEntity(), data.GetLink(NameId::ObjectSnoopAnimation),
                  data.GetPoint(NameId::ObjectSnoopAnimationPos));
    }
    for (TGCharacter* character : characters) {
        // The animation is centred on the character: x 100, width 60 and offset 5 give 135.
        const TRect rect = character->GetAnimationRect();
        const TPoint offset = character->GetPoint(NameId::CharacterSnoopAnimationOffsetPos);
        ShowSnoop(character->GetEntity(), character->GetLink(NameId::CharacterSnoopAnimation),
                  TPoint{rect.GetX() + rect.GetWidth() / 2 + offset.x, rect.GetY() + rect.GetHeight() / 2 + offset.y});
    }
}

void TSnoopView::Update(const std::vector<TObject*>& objects, int32_t ms) {
    TEntityRegistry& registry = GetRegistry();
    if (fAlpha != fTargetAlpha) {
        fElapsed += ms;
        // The target is assumed and replaced only while time is left, so the last step lands on it
        // exactly and a zero duration never divides. A fade-out from 1, 250 of 1000 ms in, gives
        // 0.25 * (0 - 1) + 1 = 0.75.
        fAlpha = fTargetAlpha;
        if (fDuration != 0 && fElapsed < fDuration)
            fAlpha = static_cast<float>(fElapsed) / static_cast<float>(fDuration) * (fTargetAlpha - fStartAlpha) +
                     fStartAlpha;
        registry.Each<RSnoop>([&](TEntity e) { registry.Get<RSnoop>(e)->alpha = fAlpha; });
    }
    if (fAlpha != fTargetAlpha) return;
    if (fState == kSnoopFadingOut) {
        for (TObject* object : objects) {
            const TEntity entity = object->GetEntity();
            RSnoop* snoop = registry.Get<RSnoop>(entity);
            if (!snoop) continue;
            // Read before Remove, which ends the component it is stored in.
            TGAnimation* animation = snoop->animation;
            registry.Remove<RSnoop>(entity);
            // The entity lets go of the animation; the last owner gone ends it.
            if (animation) animation->RemoveOwner(entity);
        }
        fState = kSnoopIdle;
    } else if (fState == kSnoopFadingIn) {
        fState = kSnoopShown;
    }
}
