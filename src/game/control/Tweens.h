#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/Easing.h"
#include "data/model/QulObjRef.h"

class TLuaScriptHost;
class TScriptObjectHost;
struct TScriptObject;

// A tween whose value goes to a Lua variable, or to an assignment chunk when
// the target is a longer path ("player.x").
struct TNamedTween {
    TTween tween;
    std::string target;
    bool removed = false;
};

// A tween whose value is passed to a Lua function held by a registry reference.
struct TFunctionTween {
    TTween tween;
    int32_t reference = -1;
    bool removed = false;
};

// A tween of one field of a data object: an int or float field takes the
// first tween's value, a point field (first, second). For a number field the
// second tween idles.
struct TObjectTween {
    TQulObjRef target;
    int32_t fieldId = -1;
    TTween first;
    TTween second;
    bool removed = false;
};

struct TDelayedCode {
    double remaining = 0;
    std::string code;
    bool removed = false;
};

struct TDelayedFunction {
    double remaining = 0;
    int32_t reference = -1;
    bool removed = false;
};

// A tween or delayed call of the compiled-script runtime; the list owns one
// reference of the object.
struct TScriptTween {
    TTween tween;
    TScriptObject* callback = nullptr;
    bool removed = false;
};

struct TScriptDelay {
    double remaining = 0;
    TScriptObject* object = nullptr;
    bool removed = false;
};

// The tweens and delayed calls owned by the game control, stepped once per
// tick. Callbacks (and the change handlers a field tween sets off) may add
// entries, or replace tweens, while a step runs: entries are only marked while
// stepping and swept afterwards, and entries added meanwhile wait for the next
// step.
class TTweenRunner {
public:
    TTweenRunner() = default;
    ~TTweenRunner();
    TTweenRunner(const TTweenRunner&) = delete;
    TTweenRunner& operator=(const TTweenRunner&) = delete;

    void SetHosts(TLuaScriptHost* lua, TScriptObjectHost* objects) {
        fLua = lua;
        fObjects = objects;
    }

    // Replaces every named tween of the same target.
    void StartTween(const TTween& tween, const std::string& target);
    void AddFunctionTween(const TTween& tween, int32_t reference);
    // Nothing for an empty target; otherwise replaces every tween of the same
    // object and field.
    void AddObjectTween(const TObjectTween& tween);
    void AddDelayedCode(double milliseconds, const std::string& code);
    void AddDelayedFunction(double milliseconds, int32_t reference);
    // Takes over the caller's reference of the callback.
    void AddNamedTween(const TTween& tween, TScriptObject* callback);
    // Adds one reference of the object for the wait.
    void AddDelayedCall(double milliseconds, TScriptObject* object);

    // Advances every tween and delay by the step: the tweens first (Lua
    // functions, Lua variables, object fields, script callbacks), then the
    // delays whose time has run out, each list in the order it was filled.
    void Step(int32_t stepMs);

    // Drops everything, releasing the references held.
    void Clear();

    const std::vector<TNamedTween>& GetNamedTweens() const { return fNamed; }
    const std::vector<TFunctionTween>& GetFunctionTweens() const { return fFunctions; }
    const std::vector<TObjectTween>& GetObjectTweens() const { return fObjectTweens; }
    const std::vector<TDelayedCode>& GetDelayedCode() const { return fDelayedCode; }
    const std::vector<TDelayedFunction>& GetDelayedFunctions() const { return fDelayedFunctions; }
    const std::vector<TScriptTween>& GetScriptTweens() const { return fScriptTweens; }
    const std::vector<TScriptDelay>& GetScriptDelays() const { return fScriptDelays; }

private:
    void StepLuaTweens(float step);
    void StepObjectTweens(float step);
    void StepScriptTweens(float step);
    void StepDelays(int32_t stepMs);
    void Sweep();

    TLuaScriptHost* fLua = nullptr;
    TScriptObjectHost* fObjects = nullptr;
    std::vector<TNamedTween> fNamed;
    std::vector<TFunctionTween> fFunctions;
    std::vector<TObjectTween> fObjectTweens;
    std::vector<TDelayedCode> fDelayedCode;
    std::vector<TDelayedFunction> fDelayedFunctions;
    std::vector<TScriptTween> fScriptTweens;
    std::vector<TScriptDelay> fScriptDelays;
    bool fStepping = false;
};

// The Lua chunk that assigns a tween value to a target path.
std::string FormatTweenAssignment(const std::string& target, double value);
