#pragma once
// The game control's own delayed calls and tweens as the scheduler of the
// compiled language's Qul.SetDelay, Delay, NextFrame and Qul.Tween; and what
// the game control needs to run and hold what it keeps: a delayed object's
// invoke operation (a closure's call, a coroutine's resume), a tween
// callback with each value, and the counting of the objects.
#include "data/model/ScriptHooks.h"
#include "game/control/ScriptHost.h"
#include "orvek/runtime/CoreBuiltins.h"

class TGameControl;

namespace orvekrt {

class TGameScheduler : public TScriptScheduler {
public:
    explicit TGameScheduler(TGameControl& game) : fGame(game) {}
    // The game control counts the object for the wait itself (through the
    // data model's script hooks); the reference handed over goes at once.
    // With no hooks installed it is kept instead (and never let go).
    void AddDelayedCall(double milliseconds, void* object) override;
    // The game control takes the callback's reference over.
    void AddTween(const TTween& tween, void* closure) override;

private:
    TGameControl& fGame;
};

// The delayed-call and tween part of the game control's script-object host.
// Each call runs under a recovery point; a runtime error, logged with its
// stack trace by then, leaves as TScriptRuntimeError, so that the game control
// drops the tween or the call.
class TScriptCallableHost : public TScriptObjectHost {
public:
    void CallDelayed(TScriptObject* object) override;
    void CallWithValue(TScriptObject* object, double value) override;
};

// The data model's counting of the script objects it and the game control
// hold, on the objects' own count words. Change handlers (listeners of data
// objects) are run by the engine object bridge, which completes this class.
class TScriptObjectCounting : public IScriptObjectHooks {
public:
    void AddRef(TScriptObject* object) override;
    void Release(TScriptObject* object) override;
};

}  // namespace orvekrt
