#pragma once
// The game control's own delayed calls and tweens as the scheduler of the
// compiled language's Qul.SetDelay, Delay, NextFrame and Qul.Tween. The game
// control runs what it keeps through its script-object host (OrvekGameHost.h)
// and counts it through the data model's script hooks (EngineObjects.h).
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
    // Into SDL's queue, as a player's own input would come.
    bool CreateEvent(int32_t kind, int32_t x, int32_t y, int32_t a, int32_t b) override;

private:
    TGameControl& fGame;
};

}  // namespace orvekrt
