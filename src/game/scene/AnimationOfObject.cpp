/*
 * Starts, stops and queries animations by their data object, taking one of two paths.
 * OutfitCharacter looks at the animation's parent: an outfit sends the call to the runtime
 * character, anything else to the list of running animations. An animation started here is marked
 * as started by the user.
 */
#include "game/scene/AnimationOfObject.h"

#include "data/game/GameNames.h"
#include "game/control/GameControl.h"
#include "game/scene/Animation.h"
#include "game/scene/Character.h"
#include "game/scene/EntityRegistry.h"
#include "game/scene/RunningAnimations.h"

namespace {

bool IsOfTable(const TQulObjRef& object, int32_t table) { return !object.IsEmpty() && object->GetTableId() == table; }

// The runtime character whose outfit holds the animation; null when the
// animation is no outfit animation or nobody plays it.
TGCharacter* OutfitCharacter(const TQulObjRef& animation, bool& isOutfit) {
    const TQulObjRef outfit = animation.GetParent();
    // Set before the early return, so that callers can tell an outfit animation without a runtime
    // character from one that belongs to no outfit.
    isOutfit = IsOfTable(outfit, eOutfits);
    TGameControl* control = GetGameControl();
    if (!isOutfit || !control) return nullptr;
    return control->FindCharacterOrActive(outfit.GetParent());
}

bool PlaysAsActionAnimation(const TGCharacter& character, const TQulObjRef& animation) {
    if (!character.IsPlayingActionAnimation()) return false;
    const TGAnimation* current = character.GetCurrentAnimation();
    // The running copy links back to its definition, and that link is compared.
    return current && current->GetActiveObject().GetLink(NameId::AnimationSavedObject).Equals(animation);
}

}  // namespace

TGAnimation* StartAnimationOfObject(const TQulObjRef& animation, bool reverse) {
    if (!IsOfTable(animation, eAnimations)) return nullptr;
    bool isOutfit = false;
    TGCharacter* character = OutfitCharacter(animation, isOutfit);
    TGAnimation* started = nullptr;
    if (isOutfit) {
        if (character) started = character->SetAnimation(animation, kAnimAction, reverse, -1);
    } else {
        // Returns before the mark below is set, so a running animation keeps the one it has.
        if (IsAnimationActive(animation)) return FindRunningAnimation(animation);
        TGameControl* control = GetGameControl();
        const TEntity entity = control ? control->FindEntity(animation.GetParent()) : kNoEntity;
        started = ShowAnimation(animation, entity, reverse, 100.0f, -1);
        // The entity hears only of a real start; a button, for example, takes the animation over
        // in OnAnimationStarted.
        if (started && entity != kNoEntity) GetRegistry().DispatchEvent(entity, AnimationStartedEvent{started});
    }
    if (started) started->SetStartedByUser(true);
    return started;
}

void StopAnimationOfObject(const TQulObjRef& animation) {
    if (animation.IsEmpty()) return;
    bool isOutfit = false;
    TGCharacter* character = OutfitCharacter(animation, isOutfit);
    if (!isOutfit) {
        HideAnimation(animation);
        return;
    }
    // Without this check, stopping one animation would cut off a different action animation of the
    // same character.
    if (!character || !PlaysAsActionAnimation(*character, animation)) return;
    character->StopAnimationOfKind(0);
    character->ApplyWalkState();
}

bool IsAnimationRunning(const TQulObjRef& object) {
    if (IsOfTable(object, eAnimations)) return IsAnimationActive(object);
    if (IsOfTable(object, eCharacters)) {
        TGameControl* control = GetGameControl();
        TGCharacter* character = control ? control->FindCharacter(object) : nullptr;
        return character && character->IsPlayingActionAnimation();
    }
    return false;
}
