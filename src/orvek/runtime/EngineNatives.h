#pragma once
// The natives of the engine classes that reach the running game: field
// tweens, temporary objects, change listeners, the text hook lists,
// behaviours and their attachment, action-part hooks, the cursor, the
// compiled draw lists, curves and the editor's services as the player has
// them.
#include <cstdint>
#include <memory>

#include "orvek/runtime/EngineObjects.h"
#include "orvek/runtime/ValueTypes.h"

class TScriptBehaviour;

namespace orvekrt {

// The kinds of behaviour, by their base class: their slots differ.
enum class EBehaviourKind { Game, Object, Character, Scene, Button, Interface };

// The engine's side of a script behaviour object (one reference held): the
// scene runtime calls its slots each tick, each under a recovery point.
std::unique_ptr<TScriptBehaviour> WrapBehaviour(void* behaviour, EBehaviourKind kind);
// The script object a wrapper made by WrapBehaviour holds (null otherwise).
void* BehaviourObject(const TScriptBehaviour& behaviour);

// Gives the descriptors of the callback interfaces the engine calls (the
// text hooks, the change listener) their one method, entry 0 of the table a
// script class fills.
struct BuiltinTypeDescriptor;
void AttachEngineCallbacks(BuiltinTypeDescriptor& d);

// Adds the members of the descriptor classes that the engine natives
// implement (System, Graphics, Editor, Curve, b2Body, ObjectBehaviour).
void RegisterEngineNatives();
// Releases what the natives hold (the draw lists, the action-part hooks).
void ShutdownEngineNatives();
// Takes every compiled text hook off the text runtime's lists.
void ReleaseCompiledTextHooks();

// Runs the compiled draw functions of one place in the frame (-1, 0, 1).
void RunScriptDrawFunctions(int32_t position);

namespace engine {
int32_t EntityId(QulObj* self);
void ToPoint(QulObj* self, int32_t field, const OrvekPoint* value, float seconds, int32_t ease);
void ToInt(QulObj* self, int32_t field, int32_t value, float seconds, int32_t ease);
void ToFloat(QulObj* self, int32_t field, float value, float seconds, int32_t ease);
void AddListener(QulObj* self, void* listener);
void RemoveListener(QulObj* self, void* listener);
QulObj* Duplicate(QulObj* self, const OrvekString* name);
QulObj* Create(QulObj* self, int32_t field, const OrvekString* name);
void Remove(QulObj* self);

void TextTextHookAdd(void* const* list, void* hook);
void TextTextHookRemove(void* const* list, void* hook);
void TextRenderHookAdd(void* const* list, void* hook);
void TextRenderHookRemove(void* const* list, void* hook);
void** TextTextHookListValue(void** out);
void** TextRenderHookListValue(void** out);

void AttachBehaviour(QulObj* owner, void* behaviour);
void RemoveBehaviour(QulObj* owner, void* behaviour);

}  // namespace engine

// The constructor native of a behaviour class (its owner's wrapper, and the
// id for ObjectBehaviour) and its destructor (the default table's first
// slot, which lets the owner go).
void* BehaviourConstructor(const char* className);
void* BehaviourDestructor(const char* className);

}  // namespace orvekrt
