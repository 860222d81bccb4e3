#pragma once
// The core built-ins that are not operators: the stack text of Debug, the
// global clock, the text forms of enum, byte and IntPtr values, object
// assignment and reference counts, and the delayed calls of Qul, Delay and
// NextFrame, which go to the scheduler the host installs (the game control's
// list of delayed calls).
#include <cstdint>
#include <vector>

#include "base/Easing.h"
#include "orvek/semantic/Types.h"

class ClassDef;
class FieldDef;
class FunctionDef;

namespace orvekrt {

class TScriptScheduler {
public:
    virtual ~TScriptScheduler() = default;
    // Calls the object's invoke operation once the time has run out; the
    // scheduler keeps the reference it is handed and lets go of it after the
    // call.
    virtual void AddDelayedCall(double milliseconds, void* object) = 0;
    // Starts a tween of the game control that calls the closure with each
    // value; the scheduler takes over the reference it is handed. A host
    // without tweens lets go of it at once.
    virtual void AddTween(const TTween& tween, void* closure);
    // The game object as scripts see it, with a reference for the caller;
    // null while no game runs.
    virtual void* GameObject() { return nullptr; }
    // Queues a created input event (a CreateEventType value) at the position,
    // with the two further numbers passed through; false when refused.
    virtual bool CreateEvent(int32_t /*kind*/, int32_t /*x*/, int32_t /*y*/, int32_t /*a*/, int32_t /*b*/) {
        return false;
    }
};

// The scheduler of the delayed calls, tweens, created events and the game
// object (null: delayed calls and tweens are dropped, releasing the reference
// at once; there is no game and no event is queued).
void SetScriptScheduler(TScriptScheduler* scheduler);
TScriptScheduler* ScriptScheduler();

// Calls the object's invoke operation (a closure's call, a coroutine's
// resume) under a recovery point: false after a runtime error.
bool InvokeScriptCallable(void* object);
// Calls a closure(float) (a tween's callback) with the value, the same way.
bool InvokeScriptCallableWithValue(void* closure, float value);

// Appends a native member (called on its value, or on the type when static).
FunctionDef* AddNativeMember(ClassDef* cls, const char* name, void* code, const bpType& result,
                             const std::vector<bpType>& parameters, bool isStatic);
// Appends a native property: accessors taking the object first unless it is
// static; read-only without a setter.
FieldDef* AddNativeProperty(ClassDef* cls, const char* name, const bpType& type, void* getter, void* setter,
                            bool isStatic = false);

void RegisterCoreBuiltins();
// Qul.Tween, Qul.CreateEvent, Qul.GetGame and Debug.Break.
void RegisterGameBuiltins();
// The built-in enumerations (Ease, EventType, CreateEventType...) in the
// system enum table.
void RegisterBuiltinEnums();
// EventHandler, IEventHandler and IIEventHandler, and the handler lists of Qul.
void RegisterEventHandlers();

}  // namespace orvekrt
