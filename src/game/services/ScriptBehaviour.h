#pragma once
// Calls from the engine into compiled script code. Every call runs under the
// script error trap: a script runtime error ends that one call, which then
// counts as having returned nothing (a bool result as false), and the engine
// goes on with the next receiver.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Geometry.h"

class b2Contact;

// Raised by script code (or its stand-ins) to unwind to the nearest trap.
struct TScriptTrapError {
    std::wstring message;
};

// Runs the call under the trap; false when a script error ended it (logged
// as an error with its message).
bool CallUnderScriptTrap(const std::function<void()>& call);

// A key or a controller's input as the game's behaviours hear it, in the
// scripts' own terms: the type is an EventType value, the modifiers are
// KeyMod bits, the character is UTF-8. The controller event is laid out as
// the scripts' ControllerEvent record and handed to them as it is.
struct TScriptKeyEvent {
    int32_t type = 0;
    int32_t keyCode = 0;
    std::string character;
    int32_t modifiers = 0;
};
struct TScriptControllerEvent {
    int32_t type = 0;
    float value = 0;
    int32_t axis = 0;
    int32_t device = 0;
    int32_t button = 0;
};

// The behaviour callbacks the scene runtime calls on an entity's script
// behaviour objects; the script runtime adapts its objects to this.
class TScriptBehaviour {
public:
    virtual ~TScriptBehaviour() = default;
    virtual void Awake() = 0;
    virtual void OnDestroy() = 0;
    virtual void FixedUpdate() = 0;
    virtual void Update(float seconds) = 0;
    virtual void Render() = 0;
    virtual bool MouseEvent(int32_t kind, TPoint position) = 0;
    // The same with the mouse button concerned (1 left, 2 middle, 3 right).
    virtual bool MouseEvent(int32_t kind, TPoint position, int32_t /*button*/) { return MouseEvent(kind, position); }
    virtual void OnContact(b2Contact* contact) = 0;
    virtual void OnContactEnd(b2Contact* contact) = 0;
    // What only the game's behaviours hear: keys, controllers and the
    // change of the current scene.
    virtual void KeyboardEvent(const TScriptKeyEvent& /*event*/) {}
    virtual void ControllerEvent(const TScriptControllerEvent& /*event*/) {}
    virtual void SceneChanged() {}
    // Whether the behaviour's class has a Render of its own: only then does
    // the scene drawing call it.
    virtual bool OverridesRender() const { return false; }
};

// An owner's behaviours, in the order they were attached.
using TScriptBehaviourList = std::vector<std::unique_ptr<TScriptBehaviour>>;

// Takes every picked behaviour out of the list, then, when asked, runs each
// one's OnDestroy under the trap before it goes: OnDestroy may attach or
// remove behaviours itself.
void RemoveScriptBehaviours(TScriptBehaviourList& list, const std::function<bool(const TScriptBehaviour&)>& picked,
                            bool runOnDestroy);
