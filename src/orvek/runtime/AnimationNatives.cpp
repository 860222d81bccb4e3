/*
 * Gives script classes native members that act on the running game. Each native receives the
 * script wrapper, takes the engine reference out of it through Ref, and looks up the live action,
 * animation, character or entity anew at each call, so no pointer into the scene is kept here.
 * When the lookup finds nothing, a native does nothing or returns an empty result.
 * RegisterAnimationMembers publishes the functions as untyped addresses together with type codes,
 * and those codes have to describe the C++ signatures exactly.
 */
#include "orvek/runtime/AnimationNatives.h"

#include <new>

#include "game/control/GameControl.h"
#include "game/scene/Animation.h"
#include "game/scene/AnimationOfObject.h"
#include "game/scene/Character.h"
#include "game/scene/RunningAnimations.h"
#include "orvek/runtime/BindingTables.h"
#include "orvek/runtime/CoreBuiltins.h"
#include "orvek/runtime/EngineObjects.h"
#include "orvek/runtime/ValueTypes.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Nodes.h"
#include "render/pictures/Picture.h"

namespace orvekrt {

namespace {

// The cast drops the function's type, so the compiler can no longer compare it with the types
// given at registration. Changing a native's parameters or result means changing its entry in
// RegisterAnimationMembers too.
template <typename F> void* Code(F* function) { return reinterpret_cast<void*>(function); }

const TQulObjRef& Ref(const QulObj* wrapper) { return WrappedReference(wrapper); }

// These are compared with the tableId of an object's key in CurrentPicture, to choose the way of
// searching.
constexpr int32_t kAnimationsTable = 9, kActiveAnimationsTable = 26;

// Null while there is no game control, so each caller tests the result before using it.
TActionRunner* Actions() {
    TGameControl* control = GetGameControl();
    return control ? &control->Actions() : nullptr;
}

// ---- Action

void ActionStart(QulObj* self) {
    if (Actions() && !Ref(self).IsEmpty()) StartAction(Ref(self));
}
// The running instance of the action (found by its data object) ends; it
// leaves the running-action table with the tick's finished actions.
void ActionStop(QulObj* self) {
    if (TActionRunner* actions = Actions()) actions->StopAction(Ref(self), true);
}
// Scripts get a wrapper of the running instance's active object, not of the action they asked
// about. An action that is not running yields null.
QulObj* ActionActive(QulObj* self) {
    TActionRunner* actions = Actions();
    TGAction* running = actions && !Ref(self).IsEmpty() ? actions->FindRunningAction(Ref(self)) : nullptr;
    return running ? GetScriptWrapper(running->GetActive()) : nullptr;
}
// The question is put by the id of the object key alone; the key's table plays no part.
bool ActionRunning(QulObj* self) {
    TActionRunner* actions = Actions();
    return actions && !Ref(self).IsEmpty() && actions->IsActionRunningById(Ref(self).GetObjectKey().id);
}

// ---- Animation: the reversed flag is not passed on, as the engine's own
// binding does.
void AnimationStart(QulObj* self) {
    if (!Ref(self).IsEmpty()) StartAnimationOfObject(Ref(self), false);
}
void AnimationStartReversed(QulObj* self, bool) { AnimationStart(self); }
void AnimationStop(QulObj* self) {
    if (!Ref(self).IsEmpty()) StopAnimationOfObject(Ref(self));
}

// ---- ActiveAnimation: the running animation's current picture, looked up
// at each call (animations come and go with the scene).

// A character's current animation may be a running animation's object or
// the definition it runs.
TPictureIO* CurrentPicture(QulObj* self) {
    const TQulObjRef& object = Ref(self);
    if (object.IsEmpty()) return nullptr;
    // An object of table 26 is searched as the active object itself and one of table 9 as the
    // definition being run. A key from another table, say 3, finds no animation and so gives a
    // null picture.
    const int32_t table = object.GetObjectKey().tableId;
    TGAnimation* animation = table == kActiveAnimationsTable ? FindAnimationByActiveObject(object)
                             : table == kAnimationsTable     ? FindRunningAnimation(object)
                                                             : nullptr;
    return animation ? animation->GetPicture() : nullptr;
}
// The natives here that return a struct take the result's storage first and the receiver second,
// and return that storage.
OrvekPoint* ActiveSize(OrvekPoint* out, QulObj* self) {
    TPictureIO* picture = CurrentPicture(self);
    *out = picture ? OrvekPoint{int32_t(picture->GetWidth()), int32_t(picture->GetHeight())} : OrvekPoint{0, 0};
    return out;
}
// The first packed part: the picture without its transparent border.
OrvekRect* ActiveInnerSize(OrvekRect* out, QulObj* self) {
    *out = OrvekRect{0, 0, 0, 0};
    TPictureIO* picture = CurrentPicture(self);
    const TSpriteHandleRef handle = picture ? picture->GetSpriteHandle() : TSpriteHandleRef();
    if (!handle || handle->parts.empty()) return out;
    // The part stores two corners while a rectangle stores a corner and a size: corners (4, 6) and
    // (20, 30) become x 4, y 6, width 16, height 24.
    const TSpritePartHandle& part = *handle->parts.front();
    *out = OrvekRect{part.srcX0, part.srcY0, part.srcX1 - part.srcX0, part.srcY1 - part.srcY0};
    return out;
}
TSprite* ActiveSprite(TSprite* out, QulObj* self) {
    TPictureIO* picture = CurrentPicture(self);
    // The storage behind out holds no sprite yet, so one is constructed in place; an assignment
    // would treat the raw bytes as an existing sprite. Without a picture a default sprite is still
    // built, so the caller receives a constructed object either way.
    if (picture)
        new (out) TSprite(static_cast<const TSprite&>(*picture));
    else
        new (out) TSprite();
    return out;
}

// ---- Character

TGCharacter* RunningCharacter(QulObj* self) {
    TGameControl* control = GetGameControl();
    return control && !Ref(self).IsEmpty() ? control->FindCharacterOrActive(Ref(self)) : nullptr;
}
QulObj* CharacterAnimation(QulObj* self) {
    TGCharacter* character = RunningCharacter(self);
    return GetScriptWrapper(character ? character->GetCurrentAnimationObject() : TQulObjRef());
}
// Where the character's texts stand: over the middle of its current frame.
OrvekPoint* CharacterTextPosition(OrvekPoint* out, QulObj* self) {
    TGCharacter* character = RunningCharacter(self);
    // Half the width is added to the left edge and y stays the rectangle's own: x 100 and width 51
    // give x 125, the odd pixel being dropped.
    const TRect rect = character ? character->GetAnimationRect() : TRect();
    *out = OrvekPoint{rect.x + (rect.width >> 1), rect.y};
    return out;
}

// ---- Object

int32_t ObjectEntity(QulObj* self) {
    TGameControl* control = GetGameControl();
    // The engine's unsigned marker for no entity is turned into -1, which a script can test as an
    // ordinary int.
    const uint32_t entity = control && !Ref(self).IsEmpty() ? control->FindEntity(Ref(self)) : kNoEntity;
    return entity == kNoEntity ? -1 : int32_t(entity);
}

}  // namespace

// A class that is not in the global table is skipped together with its members, and the others are
// still filled.
void RegisterAnimationMembers() {
    auto cls = [](const char* name) { return GlobalClassTable().Lookup(InternName(std::string_view(name))); };
    const bpType none = NativeTypeCode(kCodeVoid);
    if (ClassDef* action = cls("Action")) {
        const bpType self = NativeTypeCode(kCodeAction);
        AddNativeMember(action, "Start", Code(&ActionStart), none, {self}, false);
        AddNativeMember(action, "Stop", Code(&ActionStop), none, {self}, false);
        AddNativeMember(action, "GetActiveAction", Code(&ActionActive), NativeTypeCode(kCodeActiveAction), {self},
                        false);
        AddNativeProperty(action, "IsRunning", NativeTypeCode(kCodeBool), Code(&ActionRunning), nullptr);
    }
    if (ClassDef* animation = cls("Animation")) {
        const bpType self = NativeTypeCode(kCodeAnimation);
        AddNativeMember(animation, "Start", Code(&AnimationStart), none, {self}, false);
        // The two Start overloads differ only by the bool parameter, so each needs a C++ function
        // with the matching parameter list.
        AddNativeMember(animation, "Start", Code(&AnimationStartReversed), none, {self, NativeTypeCode(kCodeBool)},
                        false);
        AddNativeMember(animation, "Stop", Code(&AnimationStop), none, {self}, false);
    }
    if (ClassDef* active = cls("ActiveAnimation")) {
        const bpType self = NativeTypeCode(kCodeActiveAnimation);
        // The storage pointer that these three natives take first is not listed as a parameter;
        // only the receiver is, and the struct result type accounts for the rest.
        AddNativeMember(active, "GetSize", Code(&ActiveSize), NativeTypeCode(kCodePoint), {self}, false);
        AddNativeMember(active, "GetInnerSize", Code(&ActiveInnerSize), NativeTypeCode(kCodeRect), {self}, false);
        AddNativeMember(active, "GetCurrentSprite", Code(&ActiveSprite), NativeTypeCode(kCodeSprite), {self}, false);
    }
    if (ClassDef* character = cls("Character")) {
        AddNativeProperty(character, "CurrentAnimation", NativeTypeCode(kCodeActiveAnimation),
                          Code(&CharacterAnimation), nullptr);
        AddNativeProperty(character, "TextPosition", NativeTypeCode(kCodePoint), Code(&CharacterTextPosition), nullptr);
    }
    if (ClassDef* object = cls("Object"))
        AddNativeMember(object, "GetEntity", Code(&ObjectEntity), NativeTypeCode(kCodeInt),
                        {NativeTypeCode(kCodeObject)}, false);
}

}  // namespace orvekrt
