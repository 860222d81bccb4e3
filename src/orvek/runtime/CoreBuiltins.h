#pragma once
// The core built-ins that are not operators: the stack text of Debug, the
// global clock, the text forms of enum, byte and IntPtr values, object
// assignment and reference counts, and the delayed calls of Qul, Delay and
// NextFrame, which go to the scheduler the host installs (the game control's
// list of delayed calls).
#include <cstdint>
#include <vector>

#include "orvek/semantic/Types.h"

class ClassDef;
class FunctionDef;

namespace orvekrt {

class TScriptScheduler {
public:
    virtual ~TScriptScheduler() = default;
    // Calls the object's invoke operation once the time has run out; the
    // scheduler keeps the reference it is handed and lets go of it after the
    // call.
    virtual void AddDelayedCall(double milliseconds, void* object) = 0;
};

// The scheduler of the delayed calls (null: they are dropped, releasing the
// reference at once).
void SetScriptScheduler(TScriptScheduler* scheduler);

// Calls the object's invoke operation (a closure's call, a coroutine's
// resume) under a recovery point: false after a runtime error.
bool InvokeScriptCallable(void* object);

// Appends a native member (called on its value, or on the type when static).
FunctionDef* AddNativeMember(ClassDef* cls, const char* name, void* code, const bpType& result,
                             const std::vector<bpType>& parameters, bool isStatic);

void RegisterCoreBuiltins();
// EventHandler, IEventHandler and IIEventHandler, and the handler lists of Qul.
void RegisterEventHandlers();

}  // namespace orvekrt
