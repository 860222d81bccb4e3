/*
 * Starts, shares, advances and ends animations held in one owning list. An entry pairs a
 * definition with an active object created from it, whose active and preloaded flags decide
 * whether the entry plays and whether it survives its end. ShowAnimation, AddAnimation and
 * PreloadAnimation append entries; HideAnimation and RemoveOwner end them through
 * FinishRunningAnimation, while UpdateAnimations advances them and sweeps out those that ran to
 * their end. Ending an entry can delete it, so a TGAnimation pointer should not be kept across
 * these calls.
 */
#include "game/scene/RunningAnimations.h"

#include <algorithm>
#include <cstdarg>
#include <cwchar>

#include "base/Log.h"
#include "base/TraceFlags.h"
#include "base/Utf8.h"
#include "data/game/GameNames.h"
#include "data/model/Quillmoran.h"
#include "game/scene/AnimationModels.h"
#include "game/scene/SceneCanvas.h"
#include "render/pictures/Picture.h"

namespace {

// Owns its animations through raw pointers: whoever erases an entry must delete it too. Order
// matters, because the lookups return the first match.
std::vector<TGAnimation*> gRunning;

bool TraceOn() { return IsTraceOn(kTraceAnimation) && LogLevel >= 2; }

std::wstring NameOf(const TQulObjRef& object) {
    std::wstring name;
    FromUTF8(name, object.GetName().CStr());
    return name;
}

int32_t IdOf(const TQulObjRef& object) { return object.HasObject() ? object->GetObjectId() : -1; }

// "<format>" with the definition's name, the active id and the data id.
void TraceFull(const wchar_t* format, const TGAnimation& animation) {
    // Leaves before the name is converted, so tracing costs little when off. The format must take
    // one string and two integers, in that order.
    if (!TraceOn()) return;
    std::wstring name = NameOf(animation.GetDataObject());
    LogMessage(2, format, name.c_str(), IdOf(animation.GetActiveObject()), IdOf(animation.GetDataObject()));
}

// "<format>" with the definition's name and id.
void TraceShort(const wchar_t* format, const TQulObjRef& definition) {
    if (!TraceOn()) return;
    std::wstring name = NameOf(definition);
    LogMessage(2, format, name.c_str(), IdOf(definition));
}

bool HasFrames(const TQulObjRef& definition) {
    return definition.GetListCount(NameId::AnimationSprites) > 0 || DefinitionHasModel(definition);
}

// Gives the list's size when the animation is absent. Only pointer values are compared, so callers
// can ask about an animation that may already have been deleted.
size_t PositionOf(const TGAnimation* animation) {
    auto it = std::find(gRunning.begin(), gRunning.end(), animation);
    return static_cast<size_t>(it - gRunning.begin());
}

void CallStoppedHandler(const TGAnimation& animation) {
    const std::string& handler = GetAnimationHandlerName(false);
    if (!handler.empty()) AnimationServices().CallHandler("AnimationStoppedHook", handler, animation.GetActiveObject());
}

// Creates the active object and the animation; null without frames.
THAnimation* CreateAnimation(const TQulObjRef& definition) {
    if (definition.IsEmpty()) return nullptr;
    // Refused before the active object is created, so a definition without frames leaves no active
    // object behind.
    if (!HasFrames(definition)) {
        if (IsTraceOn(kTraceAnimation) && LogLevel >= 1) {
            std::wstring name = NameOf(definition);
            LogMessage(1, L"Animation has no frames: \"%s\" (Id: %d)", name.c_str(), IdOf(definition));
        }
        return nullptr;
    }
    TQulObjRef active;
    TQuillmoran* data = definition.GetDataSet();
    if (!data) return nullptr;
    // The active object is made under the definition's key and linked back to the definition
    // before the animation is built on the two. The caller owns the result and must put it in the
    // list.
    data->CreateActiveObject(active, eActiveAnimations, definition->GetObjectKey());
    active.SetLink(NameId::AnimationSavedObject, definition, false);
    return new THAnimation(active, definition);
}

}  // namespace

const std::vector<TGAnimation*>& RunningAnimations() { return gRunning; }

bool LowPriorityPictures(const TQulObjRef& definition) {
    TQulObjRef parent = definition.GetParent();
    return !parent.IsEmpty() && (parent->GetTableId() == eOutfits || parent->GetTableId() == eButtons);
}

size_t GetAnimationCount() { return gRunning.size(); }

bool IsAnimationActive(const TQulObjRef& definition) {
    TGAnimation* animation = FindRunningAnimation(definition);
    return animation && animation->IsActive();
}

TQulObjRef FindActiveAnimationById(int32_t definitionId) {
    // Instances and inactive preloaded entries match as well, unlike in FindRunningAnimation,
    // which skips instances.
    for (TGAnimation* animation : gRunning)
        if (IdOf(animation->GetDataObject()) == definitionId) return animation->GetActiveObject();
    return TQulObjRef();
}

TQulObjRef FindActiveAnimationByName(const std::wstring& name) {
    for (TGAnimation* animation : gRunning)
        if (NameOf(animation->GetActiveObject()) == name) return animation->GetActiveObject();
    return TQulObjRef();
}

void ListActiveAnimations(TObjectList& list) {
    list.clear();
    // Inactive preloaded entries are included; there is no check for playing.
    for (TGAnimation* animation : gRunning) list.push_back(animation->GetActiveObject());
}

TGAnimation* FindRunningAnimation(const TQulObjRef& definition) {
    // Skipping instances means that a definition running only as independent copies counts as not
    // running, so ShowAnimation starts a shared one beside them. An entry found here may be
    // inactive: preloaded, or ended and not yet swept.
    if (definition.IsEmpty()) return nullptr;
    for (TGAnimation* animation : gRunning)
        if (!animation->IsInstance() && animation->GetDataObject().Equals(definition)) return animation;
    return nullptr;
}

TGAnimation* FindAnimationByActiveObject(const TQulObjRef& active) {
    for (TGAnimation* animation : gRunning)
        if (animation->GetActiveObject().Equals(active)) return animation;
    return nullptr;
}

TGAnimation* ShowAnimation(const TQulObjRef& definition, TEntity entity, bool reverse, float size, int32_t startFrame) {
    // Three cases follow: no shared entry creates one, an inactive preloaded entry is restarted,
    // and an active entry only gains the owner. In the last case reverse, size and startFrame have
    // no effect.
    if (definition.IsEmpty()) return nullptr;
    TGAnimation* animation = FindRunningAnimation(definition);
    if (!animation) {
        THAnimation* created = CreateAnimation(definition);
        if (!created) return nullptr;
        created->StartAndNotify(reverse, size);
        created->QueuePictures(LowPriorityPictures(definition));
        created->SetFrame(startFrame);
        // Listed only once started; the entity becomes an owner after that.
        gRunning.push_back(created);
        TraceFull(L"Animation added: \"%s\" (active id: %d, data id: %d)", *created);
        if (entity != kNoEntity) created->AddOwnerEntity(entity);
        return created;
    }
    if (animation->IsPreloaded()) {
        if (!animation->IsActive()) {
            TraceFull(L"Showing preloaded animation: \"%s\" (active id: %d, data id: %d)", *animation);
            animation->StartAndNotify(reverse, size);
            animation->SetFrame(startFrame);
        } else {
            TraceFull(L"Preloaded animation is already running: \"%s\" (active id: %d, data id: %d)", *animation);
        }
    } else {
        // Ended and waiting for the sweep.
        if (!animation->IsActive()) return nullptr;
        TraceFull(L"Animation is already running: \"%s\" (active id: %d, data id: %d)", *animation);
    }
    // The check keeps an entity from being entered twice when it shows the same animation
    // repeatedly.
    if (entity != kNoEntity && !animation->HasOwnerEntity(entity)) animation->AddOwnerEntity(entity);
    return animation;
}

TGAnimation* AddAnimation(const TQulObjRef& definition, bool reverse, float size) {
    // No lookup comes first, so two calls with one definition give two entries. An empty
    // definition is turned away in CreateAnimation.
    THAnimation* created = CreateAnimation(definition);
    if (!created) return nullptr;
    created->StartAndNotify(reverse, size);
    created->QueuePictures(true);
    created->Update(false);
    // Marks the copy so that FindRunningAnimation passes over it; hiding or unloading by
    // definition therefore doesn't reach it.
    created->SetInstance(true);
    gRunning.push_back(created);
    TraceFull(L"Animation added: \"%s\" (active id: %d, data id: %d)", *created);
    return created;
}

void PreloadAnimation(const TQulObjRef& definition) {
    if (definition.IsEmpty()) return;
    if (TGAnimation* found = FindRunningAnimation(definition)) {
        TraceShort(L"Already existing animation preloaded: \"%s\" (Id: %d)", definition);
        // An entry already in the list is only flagged and goes on as it was; from now on it stays
        // listed when it ends.
        TQulObjRef(found->GetActiveObject()).SetBool(NameId::AnimationPreloaded, true, kSetSilentIfChanged);
        return;
    }
    TraceShort(L"Animation preloaded: \"%s\" (id: %d)", definition);
    TQuillmoran* data = definition.GetDataSet();
    if (!data) return;
    TQulObjRef active;
    data->CreateActiveObject(active, eActiveAnimations, definition->GetObjectKey());
    active.SetLink(NameId::AnimationSavedObject, definition, false);
    auto* animation = new TGAnimation(active, definition);
    // Both flags are set before the entry is listed: without the preloaded one, the sweep in
    // UpdateAnimations would delete this inactive entry on its next run.
    active.SetBool(NameId::AnimationPreloaded, true, kSetSilentIfChanged);
    active.SetBool(NameId::AnimationActive, false, kSetSilentIfChanged);
    animation->QueuePictures(true);
    gRunning.push_back(animation);
}

void UnloadAnimation(const TQulObjRef& definition) {
    if (definition.IsEmpty()) return;
    TGAnimation* found = FindRunningAnimation(definition);
    if (!found) {
        TraceShort(L"Animation could not be unloaded because it is not preloaded: \"%s\" (id: %d)", definition);
        return;
    }
    // An entry that was shown without being preloaded is left running.
    if (!found->IsPreloaded()) return;
    TraceShort(L"Animation unloaded: \"%s\" (id: %d)", definition);
    // Erased before it is deleted, so the list holds no dangling pointer while the destructor
    // runs. This path calls neither the stopped handler nor NotifyOwnersStopped.
    gRunning.erase(gRunning.begin() + static_cast<std::ptrdiff_t>(PositionOf(found)));
    delete found;
}

void HideAnimation(const TQulObjRef& definition) {
    TGAnimation* found = FindRunningAnimation(definition);
    if (found) {
        // Ends the animation for all its owners at once; RemoveOwner is the way to withdraw a
        // single entity.
        FinishRunningAnimation(PositionOf(found));
        return;
    }
    TraceShort(L"Cannot hide animation \"%s\" (Id: %d) because it is not running.", definition);
}

void TGAnimation::RemoveOwner(TEntity entity) {
    size_t position = PositionOf(this);
    if (position >= gRunning.size()) {
        TraceShort(L"Cannot hide animation \"%s\" (id: %d) because it is not running.", fDefinition);
        return;
    }
    TakeOwnerEntity(entity);
    // With owners A and B, removing A only leaves a trace and removing B ends the animation.
    // Finishing may delete this object, so no member may be used after that call.
    if (fOwnerEntities.empty())
        FinishRunningAnimation(position);
    else
        TraceShort(L"Animation \"%s\" (id: %d) not hidden because there are still other owners of this animation.",
                   fDefinition);
}

void FinishRunningAnimation(size_t position) {
    if (position >= gRunning.size()) return;
    TGAnimation* animation = gRunning[position];
    // Cleared before the handler is called, so the handler already finds the animation inactive.
    TQulObjRef(animation->GetActiveObject()).SetBool(NameId::AnimationActive, false, kSetSilentIfChanged);
    CallStoppedHandler(*animation);
    // The handler may have changed the list.
    position = PositionOf(animation);
    // No longer listed means the handler's work has removed the animation; the pointer must not be
    // followed any more.
    if (position >= gRunning.size()) return;
    if (animation->IsPreloaded()) {
        TraceShort(L"Preloaded animation hidden: \"%s\" (Id: %d)", animation->GetDataObject());
        animation->NotifyOwnersStopped();
        return;
    }
    TraceFull(L"Animation removed: \"%s\" (active id: %d, data id: %d)", *animation);
    // Owners are told while the animation still exists; erasing and deleting come last.
    animation->NotifyOwnersStopped();
    gRunning.erase(gRunning.begin() + static_cast<std::ptrdiff_t>(position));
    delete animation;
}

void UpdateAnimations(int32_t ms) {
    // Runs by index and reads the size afresh on each pass, because an action or handler may
    // append animations; iterators could be invalidated by that. Appended entries get this tick
    // too.
    for (size_t i = 0; i < gRunning.size(); ++i) {
        TGAnimation* animation = gRunning[i];
        // Time spent held, paused or inactive is not added, so an animation continues where it
        // stopped instead of jumping ahead.
        if (animation->IsHeld() || animation->IsPaused() || !animation->IsActive()) continue;
        animation->AddElapsed(ms);
        animation->Update(false);
        // It was active before Update, so the lines below run only in the tick in which it ends.
        if (animation->IsActive()) continue;
        if (animation->IsPreloaded()) animation->NotifyOwnersStopped();
        TQulObjRef action = animation->GetDataObject().GetLink(NameId::AnimationAction);
        if (!action.IsEmpty()) AnimationServices().StartAction(action);
        CallStoppedHandler(*animation);
    }
    std::vector<TGAnimation*> swept;
    // Takes out entries that are neither active nor preloaded, keeping the order of the rest. From
    // A active, B ended and C preloaded but inactive, A and C remain. The ended ones leave the
    // list before they are deleted, so destructors run against a list without them.
    auto keep = std::stable_partition(gRunning.begin(), gRunning.end(),
                                      [](TGAnimation* a) { return a->IsActive() || a->IsPreloaded(); });
    swept.assign(keep, gRunning.end());
    gRunning.erase(keep, gRunning.end());
    for (TGAnimation* animation : swept) delete animation;
}

void AttachEntityToRunningAnimations(TEntity entity) {
    TQuillmoranObject** data = GetRegistry().Get<TQuillmoranObject*>(entity);
    // The entity may have no data object, or a null one; then there is nothing to match.
    if (!data || !*data) return;
    for (TGAnimation* animation : gRunning) {
        // Matches by object identity: the animation's owner must be the very object the entity
        // stands for.
        if (!animation->IsActive() || animation->GetOwner().Get() != *data) continue;
        if (animation->HasOwnerEntity(entity)) continue;
        animation->AddOwnerEntity(entity);
        // Gives an entity that joins late the start event for an animation already playing.
        // Entities that are owners already are skipped above, so calling this again doesn't repeat
        // the event.
        GetRegistry().DispatchEvent(entity, AnimationStartedEvent{animation});
    }
}

namespace {

bool BelongsToMenuScene(const TGAnimation& animation) {
    // Goes two levels up from the definition, to the parent of its parent. Anything whose
    // grandparent is not a scene, or is a scene without the menu flag, doesn't belong to a menu.
    TQulObjRef scene = animation.GetDataObject().GetParent().GetParent();
    return !scene.IsEmpty() && scene->GetTableId() == eScenes && scene.GetBool(NameId::SceneIsMenu);
}

}  // namespace

void HoldAnimationsForMenu() {
    if (TraceOn()) LogMessage(2, L"The following animations are stopped because changing from scene to a menu:");
    for (TGAnimation* animation : gRunning) {
        // The menu's own animations keep playing; the others are skipped by UpdateAnimations until
        // ResumeAnimationsAfterMenu releases them.
        if (BelongsToMenuScene(*animation)) continue;
        animation->SetHeld(true);
        TraceFull(L"\"%s\" (active id: %d, data id: %d)", *animation);
    }
    if (TraceOn()) LogMessage(2, L"---end of stopped animations---");
}

void ResumeAnimationsAfterMenu() {
    if (TraceOn()) LogMessage(2, L"The following animations are continued because changing from menu to a scene:");
    for (TGAnimation* animation : gRunning) {
        // Only held entries are released and traced; pausing is a separate state and is not
        // touched here.
        if (!animation->IsHeld()) continue;
        animation->SetHeld(false);
        TraceFull(L"\"%s\" (active id: %d, data id: %d)", *animation);
    }
    if (TraceOn()) LogMessage(2, L"---end of continued animations---");
}

void DeleteAllAnimations() {
    std::vector<TGAnimation*> all;
    // Emptied by the swap before deleting, so a destructor that looks at the list finds no
    // half-deleted entries. No stopped handler is called from here.
    all.swap(gRunning);
    for (TGAnimation* animation : all) delete animation;
}

void AdoptRunningAnimation(TGAnimation* animation) { gRunning.push_back(animation); }

int64_t GetAnimationsMemoryUsage() {
    int64_t total = 0;
    // Sums per entry, so independent copies of one definition are counted separately.
    for (const TGAnimation* animation : gRunning) total += animation->GetGraphicsMemory();
    return total;
}

void DrawAnimationOnCanvas(TGAnimation& animation, const TMatrix3& transform, float alpha, uint32_t colour) {
    if (TSceneCanvas* canvas = GetSceneCanvas()) animation.Draw(*canvas, transform, alpha, colour, -1, nullptr);
}

void SetSkeletonAttachment(TGAnimation& animation, const std::string& slot, const std::string& attachment) {
    if (TSkeletonInstance* skeleton = animation.GetSkeleton()) skeleton->SetAttachment(slot, attachment);
}
