/*
 * Finds the button or character stored on an entity and passes the mouse event to its script
 * behaviours, one after another.
 */
#include "game/scene/MouseNotifications.h"

#include "game/scene/Button.h"
#include "game/scene/Character.h"
#include "game/services/ScriptBehaviour.h"

namespace {

template <class T> void Notify(int32_t code, TEntity entity, TPoint mouse) {
    T** owner = GetRegistry().Get<T*>(entity);
    // The component is itself a pointer, so a missing component and a stored null both end the
    // call.
    if (!owner || !*owner) return;
    for (auto& behaviour : (*owner)->GetBehaviours()) {
        TScriptBehaviour* b = behaviour.get();
        CallUnderScriptTrap([b, code, mouse] { b->MouseEvent(code, mouse); });
    }
}

}  // namespace

void NotifyButtonMouseEvent(int32_t code, TEntity entity, TPoint mouse) { Notify<TButton>(code, entity, mouse); }

void NotifyCharacterMouseEvent(int32_t code, TEntity entity, TPoint mouse) { Notify<TGCharacter>(code, entity, mouse); }
