#include "orvek/runtime/GameScheduler.h"

#include "game/control/CreatedEvents.h"
#include "game/control/GameControl.h"
#include "orvek/semantic/ScriptObject.h"

namespace orvekrt {

void TGameScheduler::AddDelayedCall(double milliseconds, void* object) {
    const uint64_t before = static_cast<ScriptObjectHeader*>(object)->count;
    fGame.AddDelayedCall(milliseconds, static_cast<TScriptObject*>(object));
    // Without counting hooks the list holds the object uncounted: the
    // reference handed over then stays, so that the object lives for the call.
    if (static_cast<ScriptObjectHeader*>(object)->count != before) ScriptObjectRelease(object);
}

void TGameScheduler::AddTween(const TTween& tween, void* closure) {
    fGame.AddNamedTween(tween, static_cast<TScriptObject*>(closure));
}

bool TGameScheduler::CreateEvent(int32_t kind, int32_t x, int32_t y, int32_t a, int32_t b) {
    return PushCreatedEvent(kind, TPoint(x, y), a, b);
}

}  // namespace orvekrt
