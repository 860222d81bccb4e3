/*
 * Connects compiled script classes with the running engine, in both directions.
 * RegisterEngineNatives gives script classes the addresses of the functions here, and these reach
 * the engine through the game control, the entity registry and the data set. The other way,
 * TOrvekBehaviour forwards engine events to slots of a script object's function table, and the
 * draw lists do the same for closures. Calls into scripts go through TrapCall, so a script error
 * ends that call and not the engine's loop. Script objects kept here are held by a counted
 * reference, which ShutdownEngineNatives drops for the draw lists.
 */
#include "orvek/runtime/EngineNatives.h"

#include <SDL.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <string>
#include <vector>

#include "base/EngineGlobals.h"
#include "base/Log.h"
#include "base/Utf8.h"
#include "data/model/Curves.h"
#include "data/model/Quillmoran.h"
#include "data/model/ScriptHooks.h"
#include "game/control/GameControl.h"
#include "game/scene/Button.h"
#include "game/scene/Character.h"
#include "game/scene/Components.h"
#include "game/scene/EntityRegistry.h"
#include "game/scene/Interface.h"
#include "game/scene/ObjectComponents.h"
#include "game/scene/Scene.h"
#include "game/scene/SceneObject.h"
#include "game/services/ScriptBehaviour.h"
#include "game/texts/TextHooks.h"
#include "orvek/runtime/BindingTables.h"
#include "orvek/runtime/AnimationNatives.h"
#include "orvek/runtime/CoreBuiltins.h"
#include "orvek/runtime/FontNatives.h"
#include "orvek/runtime/MovieNatives.h"
#include "orvek/runtime/RuntimeNatives.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/runtime/StringCore.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/ScriptObject.h"
#include "orvek/semantic/Types.h"
#include "render/Renderer.h"

namespace orvekrt {

namespace {

template <typename F> void* Code(F* function) { return reinterpret_cast<void*>(function); }

// Gives the reference inside the wrapper, not a copy, so it must not be used after the wrapper is
// gone.
const TQulObjRef& Ref(const QulObj* wrapper) { return WrappedReference(wrapper); }

std::wstring Wide(const OrvekString* text) {
    std::wstring wide;
    FromUTF8(wide, StringText(text));
    return wide;
}

// ---- calls into script objects, each under its own recovery point

struct TSlotCall {
    void* object;
    // Index into the object's function table, where 0 is the destructor.
    int32_t slot;
    int32_t kind;  // 0 no argument, 1 a float, 2 an address
    float number;
    const void* address;
};

// TrapCall takes a function with a single data pointer, so the object, slot and argument travel in
// a TSlotCall.
uint64_t CallSlotEntry(void* data) {
    auto* c = static_cast<TSlotCall*>(data);
    void** table = *static_cast<void***>(c->object);
    // The cast has to match the parameters of the script method: common 64-bit calling conventions
    // pass a float and an address in different registers. Whatever the method returns is not read.
    switch (c->kind) {
    case 1: reinterpret_cast<void (*)(void*, float)>(table[c->slot])(c->object, c->number); break;
    case 2: reinterpret_cast<void (*)(void*, const void*)>(table[c->slot])(c->object, c->address); break;
    default: reinterpret_cast<void (*)(void*)>(table[c->slot])(c->object); break;
    }
    return 1;
}

// TrapCall's answer is dropped, so the caller can't tell a finished call from one that ended in a
// script error.
void CallSlot(void* object, int32_t slot) {
    TSlotCall call{object, slot, 0, 0.0f, nullptr};
    TrapCall(&CallSlotEntry, &call);
}
void CallSlotFloat(void* object, int32_t slot, float value) {
    TSlotCall call{object, slot, 1, value, nullptr};
    TrapCall(&CallSlotEntry, &call);
}
void CallSlotAddress(void* object, int32_t slot, const void* address) {
    TSlotCall call{object, slot, 2, 0.0f, address};
    TrapCall(&CallSlotEntry, &call);
}

// A closure's call (the slot after its destructor) with one object.
void CallClosureWith(void* closure, void* argument) { CallSlotAddress(closure, 1, argument); }

// ---- behaviours

struct TBehaviourSlots {
    // Table slots of one behaviour kind; -1 marks an event that the kind does not have.
    int32_t awake, destroy, fixedUpdate, update, render, mouse, contact, contactEnd;
    // The defaults let the shorter lists in SlotsOf leave these three out.
    int32_t keyboard = -1, controller = -1, sceneChanged = -1;
};

// The numbers must follow the method order of the script base classes, which differs by kind: slot
// 3 is FixedUpdate for an object but the mouse event for a scene. Slots 7 and 8 are the contact
// calls of an object and the keyboard and controller calls of the game. A wrong number would call
// another method with unsuitable arguments.
TBehaviourSlots SlotsOf(EBehaviourKind kind) {
    switch (kind) {
    case EBehaviourKind::Game: return {1, 2, 3, 4, 5, 6, -1, -1, 7, 8, 9};
    case EBehaviourKind::Object: return {1, 2, 3, 4, 5, 6, 7, 8};
    case EBehaviourKind::Character: return {1, 2, 7, 6, 5, 4, -1, -1};
    case EBehaviourKind::Scene: return {1, 2, 6, 5, 4, 3, -1, -1};
    case EBehaviourKind::Button:
    case EBehaviourKind::Interface: return {1, 2, 6, 5, 4, 3, -1, -1};
    }
    // Reached just for a value outside the enumeration.
    return {1, 2, 3, 4, 5, 6, -1, -1};
}

// The name under which BehaviourDefaultInstance finds the unmodified base class; OverridesRender
// compares against it.
const char* ClassNameOf(EBehaviourKind kind) {
    switch (kind) {
    case EBehaviourKind::Game: return "GameBehaviour";
    case EBehaviourKind::Object: return "ObjectBehaviour";
    case EBehaviourKind::Character: return "CharacterBehaviour";
    case EBehaviourKind::Scene: return "SceneBehaviour";
    case EBehaviourKind::Button: return "ButtonBehaviour";
    case EBehaviourKind::Interface: return "InterfaceBehaviour";
    }
    return "ObjectBehaviour";
}

// Scripts read this record through its address, so the order and size of its fields are fixed.
struct TMouseEventValue {
    int32_t type;
    int32_t x, y;
    int32_t button;
};

// The script's KeyEvent and ControllerEvent records.
struct __attribute__((packed)) TKeyEventValue {
    // Packed, so that no hidden gaps appear and the script's offsets hold.
    int32_t type;
    int32_t keyCode;
    OrvekString character;
    int32_t modifiers;
    int32_t padding;
};
// The four integers take 16 bytes, which leaves 32 for the string; a string of another size would
// move the fields after it.
static_assert(sizeof(TKeyEventValue) == 48, "a KeyEvent is 48 bytes");
// The engine's controller event is laid out as the script's record.
static_assert(sizeof(TScriptControllerEvent) == 20 && offsetof(TScriptControllerEvent, value) == 4 &&
                  offsetof(TScriptControllerEvent, button) == 16,
              "a ControllerEvent is 20 bytes");

class TOrvekBehaviour : public TScriptBehaviour {
public:
    // The reference taken here keeps the script object alive as long as this wrapper exists, even
    // if the script lets go of it.
    TOrvekBehaviour(void* object, EBehaviourKind kind) : fObject(object), fKind(kind), fSlots(SlotsOf(kind)) {
        ScriptObjectAddRef(object);
    }
    // Releases the object without calling OnDestroy; that call is a separate step for the owner of
    // the wrapper.
    ~TOrvekBehaviour() override { ScriptObjectRelease(fObject); }
    void Awake() override { CallSlot(fObject, fSlots.awake); }
    void OnDestroy() override { CallSlot(fObject, fSlots.destroy); }
    void FixedUpdate() override { CallSlot(fObject, fSlots.fixedUpdate); }
    void Update(float seconds) override { CallSlotFloat(fObject, fSlots.update, seconds); }
    void Render() override { CallSlot(fObject, fSlots.render); }
    // Callers that know no button report button 0.
    bool MouseEvent(int32_t kind, TPoint position) override { return MouseEvent(kind, position, 0); }
    bool MouseEvent(int32_t kind, TPoint position, int32_t button) override {
        // Lives on the stack for the duration of the call, so a script must not keep its address.
        const TMouseEventValue event{kind, position.x, position.y, button};
        CallSlotAddress(fObject, fSlots.mouse, &event);
        // The script's answer is not read, so a script behaviour never reports the event as
        // handled.
        return false;
    }
    void KeyboardEvent(const TScriptKeyEvent& key) override {
        // Tested before the string is made, as just the game kind has a keyboard slot.
        if (fSlots.keyboard < 0) return;
        TKeyEventValue event{key.type, key.keyCode, {}, key.modifiers, 0};
        StringInitChar(&event.character, key.character.c_str());
        CallSlotAddress(fObject, fSlots.keyboard, &event);
        // StringInitChar made the text for this one call. CallSlotAddress returns after a script
        // error too, so the clean-up is reached in that case as well.
        OrvekStringCleanUp(&event.character);
    }
    void ControllerEvent(const TScriptControllerEvent& pad) override {
        if (fSlots.controller < 0) return;
        // The engine's record is passed on as it is, which the size and offset checks above make
        // possible.
        CallSlotAddress(fObject, fSlots.controller, &pad);
    }
    void SceneChanged() override {
        if (fSlots.sceneChanged > 0) CallSlot(fObject, fSlots.sceneChanged);
    }
    void OnContact(b2Contact* contact) override {
        // Kinds without a contact slot hold -1 and ignore the contact.
        if (fSlots.contact > 0) CallSlotAddress(fObject, fSlots.contact, contact);
    }
    void OnContactEnd(b2Contact* contact) override {
        if (fSlots.contactEnd > 0) CallSlotAddress(fObject, fSlots.contactEnd, contact);
    }
    // The class's own Render differs from the default body.
    bool OverridesRender() const override {
        // Compares one table entry of this object with the same entry of the base class. When the
        // class did not override Render, both hold the same address. Without a default instance
        // the answer is false.
        auto* defaults = static_cast<ScriptObjectHeader*>(BehaviourDefaultInstance(ClassNameOf(fKind)));
        void** table = *static_cast<void***>(fObject);
        return defaults && table[fSlots.render] != defaults->table[fSlots.render];
    }
    // Hands out the pointer without adding a reference.
    void* Object() const { return fObject; }

private:
    void* fObject;
    EBehaviourKind fKind;
    TBehaviourSlots fSlots;
};

// ---- the compiled draw lists (positions -1, 0, 1) and the current entry

std::vector<void*> gDrawLists[3];
// Set before each draw call so that the form of RemoveDrawFunc without parameters knows which
// function is meant. No reference is held for it.
void* gCurrentDrawFunction = nullptr;

std::vector<void*>* DrawList(int32_t position) {
    // Scripts pass any number, so a position outside the three lists gives null and the callers
    // ignore it.
    if (position < -1 || position > 1) return nullptr;
    return &gDrawLists[position + 1];
}

void AddDrawFunc(void* function, int32_t position) {
    std::vector<void*>* list = DrawList(position);
    // A function already in this list is not added again, yet it may stand in several lists, with
    // one reference for each.
    if (!list || !function || std::find(list->begin(), list->end(), function) != list->end()) return;
    ScriptObjectAddRef(function);
    list->push_back(function);
}

// Removes the function from all three lists and gives back one reference per entry, to match
// AddDrawFunc.
void RemoveDrawFunc(void* function) {
    if (!function) return;
    for (int32_t position : {1, 0, -1}) {
        std::vector<void*>& list = *DrawList(position);
        for (auto entry = list.begin(); entry != list.end();) {
            if (*entry != function) {
                ++entry;
                continue;
            }
            // erase returns the entry that follows, so the loop must not advance a second time.
            entry = list.erase(entry);
            ScriptObjectRelease(function);
        }
    }
}

// Before the first draw call the current function is null, and RemoveDrawFunc then does nothing.
void RemoveCurrentDrawFunc() { RemoveDrawFunc(gCurrentDrawFunction); }

// ---- System

void RegisterActionPartHook(int32_t command, void* callback) {
    TGameControl* control = GetGameControl();
    // Without a running game the registration is dropped, not remembered for later.
    if (!control) return;
    control->Actions().PartHooks().SetScriptHook(command, static_cast<TScriptObject*>(callback));
}

OrvekPoint* GetCursorPos(OrvekPoint* out) {
    TGameControl* control = GetGameControl();
    // With no game running, the position is 0, 0.
    const TPoint p = control ? control->GetMousePosition() : TPoint{};
    *out = {p.x, p.y};
    return out;
}

// Converts game coordinates to window coordinates. With a game width of 800, a viewport 1600 wide
// and starting at 100, x = 400 becomes 400 / 800 * 1600 + 100 = 900.
void SetCursorPos(const OrvekPoint* p) {
    TGameControl* control = GetGameControl();
    TRenderer* renderer = GetRenderer();
    if (!control || !renderer) return;
    int32_t gw = 0, gh = 0;
    control->GetGameResolution(gw, gh);
    // The resolution is the divisor below, so an unset one ends the call.
    if (gw <= 0 || gh <= 0) return;
    const TRect& view = renderer->GetViewport();
    const int32_t x = int32_t(double(p->x) / gw * view.width) + view.x;
    const int32_t y = int32_t(double(p->y) / gh * view.height) + view.y;
    if (MainWindow) SDL_WarpMouseInWindow(MainWindow, x, y);
    // The motion event is queued explicitly as well, so the new position reaches the event queue
    // even when there is no window to move the pointer in.
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    SDL_PushEvent(&event);
}

// ---- Editor, as the player has it

void EditorMessage(const OrvekString* title, const OrvekString* message) {
    // A negative log level turns the message off before any text is built.
    if (LogLevel < 0) return;
    const std::string line = std::string(StringText(title)) + ": " + StringText(message);
    LogMessageUTF8Arg(0, L"%s", line.c_str());
}
// This call and the next have empty bodies, so a script that makes them runs on here without any
// effect.
void EditorRegisterActionPart(const OrvekString*, void*) {}
void EditorTranslation(int32_t, const OrvekString*, const OrvekString*) {}

// ---- Curve

OrvekPoint* CurveAt(OrvekPoint* out, QulObj* self, double t) {
    // The parameter arrives as double but the curve works with float, so t loses precision beyond
    // about seven digits.
    const TPoint p = GetCurve(Ref(self)).PointAt(float(t));
    *out = {p.x, p.y};
    return out;
}
double CurveDirection(QulObj* self, double t) { return GetCurve(Ref(self)).DirectionAt(float(t)); }
OrvekVec2* CurveDerivate(OrvekVec2* out, QulObj* self, double t) {
    const TFloatPair d = GetCurve(Ref(self)).DerivativeAt(float(t));
    *out = {d.x, d.y};
    return out;
}

// ---- b2Body

QulObj* BodyObject(b2Body* body) {
    if (!body) return nullptr;
    // The body's user data holds the entity number itself, not a pointer to an object.
    const auto entity = static_cast<TEntity>(body->GetUserData().pointer);
    TQuillmoranObject* const* object = GetRegistry().Get<TQuillmoranObject*>(entity);
    // Two cases give null: the entity has no such component, or the component holds a null
    // pointer.
    if (!object || !*object) return nullptr;
    TQulObjRef reference(*object);
    // Bodies may belong to other kinds of data object; the property is typed Object, so those
    // answer null.
    if (reference.GetObjectKey().tableId != kObjectsTable) return nullptr;
    return GetScriptWrapper(reference);
}

// ---- ObjectBehaviour.GetBehaviours

// A scene object keeps itself on its entity (not as a kind object).
TObject* SceneObjectOf(TEntity entity) {
    TObject** object = GetRegistry().Get<TObject*>(entity);
    return object ? *object : nullptr;
}

// Calls the callback once for each behaviour of the entity's object that has a script object;
// BehaviourObject answers null for behaviours of other classes, and these are left out.
void CallBehavioursOf(TEntity entity, void* callback) {
    TObject* object = SceneObjectOf(entity);
    if (!object) return;
    std::vector<void*> behaviours;
    for (const auto& behaviour : object->GetBehaviours())
        if (behaviour)
            if (void* script = BehaviourObject(*behaviour)) behaviours.push_back(script);
    for (void* script : behaviours) CallClosureWith(callback, script);
}

void GetBehaviours(void* callback) {
    if (!callback) return;
    // The entities are listed before the first callback, because a callback may attach behaviours
    // and thereby change the tags that Each is walking.
    std::vector<TEntity> entities;
    GetRegistry().Each<TObjectBehaviour>([&](TEntity e) { entities.push_back(e); });
    for (TEntity e : entities) CallBehavioursOf(e, callback);
}

void GetBehavioursOf(int32_t id, void* callback) {
    // The number comes from a script and may name an entity that no longer exists, so it is
    // checked before use.
    if (!callback || !GetRegistry().IsAlive(TEntity(id))) return;
    CallBehavioursOf(TEntity(id), callback);
}

// ---- the callback interfaces: one method each, no body of their own

const NativeParam kListenerSlot[] = {
    {"this", kCodeQuillmoranListener}, {"field", kCodeQulField}, {"ptr", kCodeQulObjPtr}, {}};
// Names in the same order as the parameter records above; both lists must change together. The
// empty record ends the parameter list.
const char* const kListenerNames[] = {"this", "field", "ptr"};
const NativeParam kTextSlot[] = {{"this", kCodeTextTextHook}, {"text", kCodeActiveText}, {}};
const char* const kTextNames[] = {"this", "text"};
// The parameters after this and text describe one piece of text to be drawn: its strings, widths,
// point, alignment and alpha.
const NativeParam kRenderSlot[] = {{"this", kCodeTextRenderHook}, {"text", kCodeActiveText},
                                   {"strs", kCodeStringArray},    {"widths", kCodeIntArray},
                                   {"point", kCodePoint},         {"alignment", kCodeTextAlignment},
                                   {"alpha", kCodeFloat},         {}};
const char* const kRenderNames[] = {"this", "text", "strs", "widths", "point", "alignment", "alpha"};
// The row without a name ends the table.
const NativeFunctionRecord kListenerRows[] = {{"OnEvent", 0, 0, kCodeVoid, kListenerSlot, 1, kListenerNames, 0},
                                              {nullptr, 0, 0, 0, nullptr, 0, nullptr, 0}};
const NativeFunctionRecord kTextRows[] = {{"TextText", 0, 0, kCodeVoid, kTextSlot, 1, kTextNames, 0},
                                          {nullptr, 0, 0, 0, nullptr, 0, nullptr, 0}};
// Unlike the other two callbacks, this one returns a bool.
const NativeFunctionRecord kRenderRows[] = {{"TextRender", 0, 0, kCodeBool, kRenderSlot, 1, kRenderNames, 0},
                                            {nullptr, 0, 0, 0, nullptr, 0, nullptr, 0}};

// ---- text hook lists: the value names its list

const char kTextTextTag = 0;
// The contents of the two tags are not read; what counts is that separate objects have separate
// addresses, which tells the two lists apart.
const char kTextRenderTag = 0;

}  // namespace

// Fills in the method table of the three callback interfaces and leaves other descriptors
// untouched. The tables are static, so the descriptor can keep the pointer.
void AttachEngineCallbacks(BuiltinTypeDescriptor& d) {
    const std::string_view name = d.name;
    if (name == "QuillmoranListener") d.methods = kListenerRows;
    if (name == "TextTextHook") d.methods = kTextRows;
    if (name == "TextRenderHook") d.methods = kRenderRows;
}

// Null in gives null out, so a caller that may hold null has to test the result.
std::unique_ptr<TScriptBehaviour> WrapBehaviour(void* behaviour, EBehaviourKind kind) {
    if (!behaviour) return nullptr;
    return std::make_unique<TOrvekBehaviour>(behaviour, kind);
}

void* BehaviourObject(const TScriptBehaviour& behaviour) {
    // Behaviours of another class fail this cast and give null, which lets callers filter mixed
    // lists.
    auto* own = dynamic_cast<const TOrvekBehaviour*>(&behaviour);
    return own ? own->Object() : nullptr;
}

// Calls the closures of one list in the order in which they were added. A function added during
// the run is not in the copy, so its first call comes with the next run.
void RunScriptDrawFunctions(int32_t position) {
    std::vector<void*>* list = DrawList(position);
    if (!list) return;
    // A copy: a function may remove itself or add another.
    const std::vector<void*> functions = *list;
    for (void* function : functions) {
        // An earlier function of this run may have removed this one; the live list decides. The
        // pointer is just compared here, not followed.
        if (std::find(list->begin(), list->end(), function) == list->end()) continue;
        // Keeps the closure alive while it runs: if it removes itself, the list's reference is
        // already gone before its code has finished.
        ScriptObjectAddRef(function);
        gCurrentDrawFunction = function;
        // Slot 1 is the closure's call, after the destructor in slot 0.
        CallSlot(function, 1);
        ScriptObjectRelease(function);
    }
}

// Adds native members to classes that must already be in the global table; a class that is missing
// there is skipped. Members are appended without a check for equal ones, so this is meant to run
// once for a set of classes. The parameter list of an instance method begins with the object
// itself, that of a static one does not.
void RegisterEngineNatives() {
    auto cls = [](const char* name) { return GlobalClassTable().Lookup(InternName(std::string_view(name))); };
    const bpType none = SharedTypes::Void();
    const bpType number = SharedTypes::Int();
    const bpType text = SharedTypes::String();
    const bpType point = NativeTypeCode(kCodePoint);
    if (ClassDef* system = cls("System")) {
        bpType hook(kTypeClosure, false);
        // The last entry of a closure's args is its result: this one takes an ActionPart and
        // returns a bool.
        hook.args = {bpType(InternName(std::string_view("ActionPart")), false), SharedTypes::Bool()};
        AddNativeMember(system, "RegisterActionPartHook", Code(&RegisterActionPartHook), none,
                        {bpType(kTypeEnum, "ActionCommand", false), hook}, true);
        // Built by hand with a getter and a setter, hence not read-only. The false at the end goes
        // with a static property, whose accessors take no object.
        auto* cursor = new FieldDef("CursorPos", point, Code(&GetCursorPos), Code(&SetCursorPos), false);
        cursor->owner = system;
        cursor->isStatic = true;
        system->properties.push_back(cursor);
    }
    if (ClassDef* graphics = cls("Graphics")) {
        bpType scope(kTypeClosure, false);
        scope.args = {none};
        AddNativeMember(graphics, "AddDrawFunc", Code(&AddDrawFunc), none, {scope, number}, true);
        AddNativeMember(graphics, "RemoveDrawFunc", Code(&RemoveDrawFunc), none, {scope}, true);
        // The overload without parameters removes the function that is being drawn.
        AddNativeMember(graphics, "RemoveDrawFunc", Code(&RemoveCurrentDrawFunc), none, {}, true);
    }
    if (ClassDef* editor = cls("Editor")) {
        AddNativeMember(editor, "Message", Code(&EditorMessage), none, {text, text}, true);
        AddNativeMember(editor, "RegisterActionPart", Code(&EditorRegisterActionPart), none,
                        {text, bpType(InternName(std::string_view("Action")), false)}, true);
        AddNativeMember(editor, "Translation", Code(&EditorTranslation), none, {number, text, text}, true);
    }
    if (ClassDef* curve = cls("Curve")) {
        const bpType self(curve->name, false);
        const bpType real = SharedTypes::Double();
        AddNativeMember(curve, "CurveAt", Code(&CurveAt), point, {self, real}, false);
        AddNativeMember(curve, "CurveDirection", Code(&CurveDirection), real, {self, real}, false);
        AddNativeMember(curve, "CurveDerivate", Code(&CurveDerivate), NativeTypeCode(kCodeVec2), {self, real}, false);
    }
    if (ClassDef* body = cls("b2Body")) {
        auto* object = new FieldDef("Object", bpType(InternName(std::string_view("Object")), false), Code(&BodyObject),
                                    nullptr, true);
        object->owner = body;
        object->isReadOnly = true;
        body->properties.push_back(object);
    }
    RegisterMovieMembers();
    RegisterAnimationMembers();
    RegisterFontMembers();
    if (ClassDef* behaviour = cls("ObjectBehaviour")) {
        bpType callback(kTypeClosure, false);
        callback.args = {bpType(behaviour->name, false), none};
        AddNativeMember(behaviour, "GetBehaviours", Code(&GetBehaviours), none, {callback}, true);
        // Same name with a number in front: this overload visits a single entity instead of all
        // that carry the tag.
        AddNativeMember(behaviour, "GetBehaviours", Code(&GetBehavioursOf), none, {number, callback}, true);
    }
}

// Empties both hook lists from the front. The loops end because each removal takes an entry out of
// the list that is tested again.
void ReleaseCompiledTextHooks() {
    while (!TextTextHookList().empty()) RemoveTextTextHook(TextTextHookList().front());
    while (!TextRenderHookList().empty()) RemoveTextRenderHook(TextRenderHookList().front());
}

void ShutdownEngineNatives() {
    for (std::vector<void*>& list : gDrawLists) {
        std::vector<void*> held;
        // The list is emptied before the first release. Releasing can run a destructor, and one
        // that reaches RemoveDrawFunc then finds an empty list and not the one being walked.
        held.swap(list);
        for (void* function : held) ScriptObjectRelease(function);
    }
    gCurrentDrawFunction = nullptr;
}

namespace engine {

int32_t EntityId(QulObj* self) {
    TGameControl* control = GetGameControl();
    // The number -1 stands for each case without an entity: no game, an empty reference, or an
    // object that is not in the scene.
    if (!control || Ref(self).IsEmpty()) return -1;
    const uint32_t entity = control->FindEntity(Ref(self));
    return entity == kNoEntity ? -1 : int32_t(entity);
}

namespace {

// Starts a tween for a field of one or two numbers. The game control receives the tween and
// applies it over time.
void AddFieldTween(const TQulObjRef& object, int32_t field, double fromX, double toX, double fromY, double toY,
                   float seconds, int32_t ease) {
    TGameControl* control = GetGameControl();
    if (!control || object.IsEmpty()) return;
    TObjectTween tween;
    tween.target = object;
    tween.fieldId = field;
    // Scripts give seconds and tweens count milliseconds: 1.5 becomes 1500.
    const double duration = double(seconds) * 1000.0;
    tween.first.Init(fromX, toX, duration, GetEaseFunction(ease), false, false);
    // Fields with one number pass 0 and 0 for the second part, which then gets no duration, so
    // that just the first part determines how long the tween runs.
    tween.second.Init(fromY, toY, fromY == toY && fromY == 0 ? 0.0 : duration, GetEaseFunction(ease), false, false);
    control->AddObjectTween(tween);
}

}  // namespace

void ToPoint(QulObj* self, int32_t field, const OrvekPoint* value, float seconds, int32_t ease) {
    // The start is the field's value at the moment of the call, so a tween begun while another is
    // running starts from wherever that one has got to.
    const TPoint from = Ref(self).GetPoint(field);
    AddFieldTween(Ref(self), field, from.x, value->x, from.y, value->y, seconds, ease);
}
void ToInt(QulObj* self, int32_t field, int32_t value, float seconds, int32_t ease) {
    AddFieldTween(Ref(self), field, Ref(self).GetInt(field), value, 0, 0, seconds, ease);
}
void ToFloat(QulObj* self, int32_t field, float value, float seconds, int32_t ease) {
    AddFieldTween(Ref(self), field, Ref(self).GetFloat(field), value, 0, 0, seconds, ease);
}

// A null listener is ignored, here and when removing.
void AddListener(QulObj* self, void* listener) {
    if (listener) TQulObjRef(Ref(self)).AddChangeHandler(static_cast<TScriptObject*>(listener), true);
}
void RemoveListener(QulObj* self, void* listener) {
    if (listener) TQulObjRef(Ref(self)).RemoveChangeHandler(static_cast<TScriptObject*>(listener));
}

// Clones the object and what hangs under it as temporary data. NativeGuard surrounds the engine
// work; without a data set the wrapper is made from an empty reference.
QulObj* Duplicate(QulObj* self, const OrvekString* name) {
    return NativeGuard([&]() -> QulObj* {
        TQulObjRef copy;
        if (TQuillmoran* dataSet = EngineDataSet())
            dataSet->CloneTemporaryTree(copy, Ref(self), TQulObjRef(), -1, TCountedString::FromWide(Wide(name)));
        return GetScriptWrapper(copy);
    });
}

// Makes a child object in the given field of self. The table for the new object comes from the
// field's description, so the field must exist in the parent's type group and link to a definite
// table.
QulObj* Create(QulObj* self, int32_t field, const OrvekString* name) {
    const TQulObjRef& parent = Ref(self);
    TQuillmoran* dataSet = EngineDataSet();
    TTypeGroup* group = parent.HasObject() ? parent->GetTypeGroup() : nullptr;
    const TDataField* description = group ? group->FindField(field) : nullptr;
    if (!description || description->GetLinkTable() == -2 || !dataSet) {
        char message[64];
        // The fixed text and the longest number, 11 characters, need 49 bytes with the terminator.
        std::snprintf(message, sizeof(message), "don't know which table the field %d has", field);
        // The code below uses description and dataSet without testing them, so it depends on the
        // raise not returning.
        RaiseFail(message);
    }
    return NativeGuard([&] {
        TQulObjRef made;
        dataSet->CreateObject(made, description->GetLinkTable(), parent, field, true);
        const std::wstring wide = Wide(name);
        // An empty name leaves the object with whatever name it was created with.
        if (!made.IsEmpty() && !wide.empty()) made.SetName(TCountedString::FromWide(wide));
        // The mark is what permits Remove to delete the object later.
        made.SetTemporary(true);
        return GetScriptWrapper(made);
    });
}

void Remove(QulObj* self) {
    const TQulObjRef& object = Ref(self);
    // The empty test has to come first, since the second test follows the reference. Objects that
    // are not temporary are refused with a log line, not with a script error.
    if (object.IsEmpty() || !object->IsTemporary()) {
        if (LogLevel >= 0) LogMessage(0, L"%s", L"can't remove an object which is not temporary");
        return;
    }
    if (TQuillmoran* dataSet = EngineDataSet()) dataSet->DeleteObjectTree(object.Get(), true);
}

// The first parameter is the list value of the script's expression. It is not needed, because each
// list has its own add and remove function.
void TextTextHookAdd(void* const*, void* hook) { AddTextTextHook(static_cast<TScriptObject*>(hook)); }
void TextRenderHookAdd(void* const*, void* hook) { AddTextRenderHook(static_cast<TScriptObject*>(hook)); }
void TextTextHookRemove(void* const*, void* hook) {
    auto* object = static_cast<TScriptObject*>(hook);
    // A reference to the live list, so each search sees the previous removal; a hook that was
    // added twice is removed twice.
    const auto& list = TextTextHookList();
    while (std::find(list.begin(), list.end(), object) != list.end()) RemoveTextTextHook(object);
}
void TextRenderHookRemove(void* const*, void* hook) {
    auto* object = static_cast<TScriptObject*>(hook);
    const auto& list = TextRenderHookList();
    while (std::find(list.begin(), list.end(), object) != list.end()) RemoveTextRenderHook(object);
}
// Writes the tag's address as the list value. The const is cast away to fit the script's pointer
// slot, and the tag is never written.
void** TextTextHookListValue(void** out) {
    *out = const_cast<char*>(&kTextTextTag);
    return out;
}
void** TextRenderHookListValue(void** out) {
    *out = const_cast<char*>(&kTextRenderTag);
    return out;
}

namespace {

// What a script attaches a behaviour to: the game, the current scene, or
// the runtime object of an entity-owned owner (the registry keeps each on
// its entity).
template <class T> T* OwnerOn(uint32_t entity) {
    // The registry stores a pointer as the component, so a missing component and a null pointer
    // both answer null.
    T** found = GetRegistry().Get<T*>(entity);
    return found ? *found : nullptr;
}

// At most one member is set. If none is, the owner can't take a behaviour at the moment and the
// callers do nothing.
struct TBehaviourOwner {
    bool game = false;
    TGScene* scene = nullptr;
    TObject* object = nullptr;
    TButton* button = nullptr;
    TGCharacter* character = nullptr;
    TGInterface* face = nullptr;
};

TBehaviourOwner FindBehaviourOwner(TGameControl& control, const TQulObjRef& owner) {
    TBehaviourOwner found;
    TQuillmoran* dataSet = owner.GetDataSet();
    // The game object is tested first, as it is recognised by identity and needs no entity.
    if (dataSet && owner.Equals(dataSet->GetGameObject())) {
        found.game = true;
        return found;
    }
    const int32_t table = owner.GetObjectKey().tableId;
    if (table == kScenesTable) {
        // Only the current scene takes behaviours.
        THScene* current = control.GetCurrentScene();
        // Any other scene leaves the result empty, so attaching to it has no effect.
        if (current && current->GetDataObject().Equals(owner)) found.scene = current;
        return found;
    }
    const uint32_t entity = control.FindEntity(owner);
    if (entity == kNoEntity) return found;
    // The table of the data object decides which pointer type is looked up on the entity; the four
    // tests exclude one another.
    if (table == kObjectsTable) found.object = OwnerOn<TObject>(entity);
    if (table == kButtonsTable) found.button = OwnerOn<TButton>(entity);
    if (table == kCharactersTable) found.character = OwnerOn<TGCharacter>(entity);
    if (table == kInterfacesTable) found.face = OwnerOn<TGInterface>(entity);
    return found;
}

}  // namespace

// Every owner but a scene wakes its behaviour before it joins.
void AttachBehaviour(QulObj* owner, void* behaviour) {
    TGameControl* control = GetGameControl();
    // A call without a behaviour, a running game or an owner is ignored without an error.
    if (!behaviour || !control || Ref(owner).IsEmpty()) return;
    const TBehaviourOwner found = FindBehaviourOwner(*control, Ref(owner));
    // Wraps the script object and calls its Awake before handing over the wrapper. The wrapper
    // holds its own reference, so the script object stays alive during the call.
    auto awake = [](EBehaviourKind kind, void* script) {
        std::unique_ptr<TScriptBehaviour> wrapped = WrapBehaviour(script, kind);
        wrapped->Awake();
        return wrapped;
    };
    if (found.game) {
        control->AddGameBehaviour(awake(EBehaviourKind::Game, behaviour));
    } else if (found.scene) {
        // Awake is not called at this point for a scene; the wrapper goes straight to the scene.
        found.scene->AddBehaviour(WrapBehaviour(behaviour, EBehaviourKind::Scene));
    } else if (found.object) {
        std::unique_ptr<TScriptBehaviour> wrapped = awake(EBehaviourKind::Object, behaviour);
        // Asked before the wrapper is moved away, as the pointer is empty afterwards.
        const bool renders = wrapped->OverridesRender();
        found.object->AddBehaviour(std::move(wrapped));
        TEntityRegistry& registry = GetRegistry();
        // Entities get the render tag just when the behaviour has a Render of its own, so the
        // default body doesn't mark them.
        if (renders) registry.AddTag<RObjBehRender>(found.object->GetEntity());
        // GetBehaviours finds its entities by this tag; an object without it would not be visited.
        registry.AddTag<TObjectBehaviour>(found.object->GetEntity());
    } else if (found.button) {
        found.button->AddBehaviour(awake(EBehaviourKind::Button, behaviour));
    } else if (found.character) {
        found.character->AddBehaviour(awake(EBehaviourKind::Character, behaviour));
    } else if (found.face) {
        found.face->AddBehaviour(awake(EBehaviourKind::Interface, behaviour));
    }
}

void RemoveBehaviour(QulObj* owner, void* behaviour) {
    TGameControl* control = GetGameControl();
    if (!behaviour || !control || Ref(owner).IsEmpty()) return;
    const TBehaviourOwner found = FindBehaviourOwner(*control, Ref(owner));
    // Matches by the identity of the script object, so two behaviours of the same class are told
    // apart. Behaviours that wrap no Orvek object answer null and do not match.
    const auto picked = [behaviour](const TScriptBehaviour& b) { return BehaviourObject(b) == behaviour; };
    if (found.game) control->RemoveGameBehaviours(picked);
    if (found.scene) found.scene->RemoveBehaviours(picked);
    if (found.object) found.object->RemoveBehaviours(picked);
    if (found.button) found.button->RemoveBehaviours(picked);
    if (found.character) found.character->RemoveBehaviours(picked);
    if (found.face) found.face->RemoveBehaviours(picked);
}

}  // namespace engine

namespace {

const char* const kBehaviourNames[] = {"GameBehaviour",  "ObjectBehaviour", "CharacterBehaviour",
                                       "SceneBehaviour", "ButtonBehaviour", "InterfaceBehaviour"};

// The object is allocated by the caller; a script class's constructor
// writes its own table over the one set here.
void* Construct(void* self, QulObj* owner, const char* className) {
    // Shared by all behaviour constructors. The base table is set just when the object has none,
    // so a table that is already there is kept.
    auto* header = static_cast<ScriptObjectHeader*>(self);
    if (!header->table)
        if (auto* defaults = static_cast<ScriptObjectHeader*>(BehaviourDefaultInstance(className)))
            header->table = defaults->table;
    // The new object starts with a single reference, which belongs to whoever created it.
    header->count = 1;
    *reinterpret_cast<void**>(static_cast<char*>(self) + 16) = owner;
    // The owner is stored at offset 16 and held by a reference; DestroyBehaviour reads the same
    // offset and releases it.
    ScriptObjectAddRef(owner);
    return self;
}

// One function per class, because generated code calls a plain address and passes no class name.
template <size_t I> void* ConstructBehaviour(void* self, QulObj* owner) {
    return Construct(self, owner, kBehaviourNames[I]);
}

void* ConstructObjectBehaviour(void* self, QulObj* owner, int32_t id) {
    // The entity number follows the owner pointer: 16 + 8 = 24.
    Construct(self, owner, "ObjectBehaviour");
    *reinterpret_cast<int32_t*>(static_cast<char*>(self) + 24) = id;
    return self;
}

}  // namespace

// Gives the constructor's address for a base class. The one for ObjectBehaviour takes an
// additional number, so a caller must use the signature that goes with the name. A name that is
// not listed gets the constructor of InterfaceBehaviour.
void* BehaviourConstructor(const char* className) {
    const std::string name = className;
    if (name == "ObjectBehaviour") return Code(&ConstructObjectBehaviour);
    if (name == "GameBehaviour") return Code(&ConstructBehaviour<0>);
    if (name == "CharacterBehaviour") return Code(&ConstructBehaviour<2>);
    if (name == "SceneBehaviour") return Code(&ConstructBehaviour<3>);
    if (name == "ButtonBehaviour") return Code(&ConstructBehaviour<4>);
    return Code(&ConstructBehaviour<5>);
}

namespace {

// Lets the owner go, then the default destructor puts the class's table back
// (and frees when asked).
template <size_t I> void DestroyBehaviour(void* self, int32_t flags) {
    auto** owner = reinterpret_cast<void**>(static_cast<char*>(self) + 16);
    // The field is cleared before the release, so nothing that runs because of the release finds
    // the old owner through this object.
    void* held = *owner;
    *owner = nullptr;
    ScriptObjectRelease(held);
    auto* defaults = static_cast<ScriptObjectHeader*>(BehaviourDefaultInstance(kBehaviourNames[I]));
    // Slot 0 of the base table is the destructor. It comes last, as it may free the memory that
    // holds the owner field.
    reinterpret_cast<ScriptDestructor>(defaults->table[0])(self, flags);
}

}  // namespace

// Uses the same numbers as BehaviourConstructor, with 1 for ObjectBehaviour, and also falls back
// to InterfaceBehaviour.
void* BehaviourDestructor(const char* className) {
    const std::string name = className;
    if (name == "ObjectBehaviour") return Code(&DestroyBehaviour<1>);
    if (name == "GameBehaviour") return Code(&DestroyBehaviour<0>);
    if (name == "CharacterBehaviour") return Code(&DestroyBehaviour<2>);
    if (name == "SceneBehaviour") return Code(&DestroyBehaviour<3>);
    if (name == "ButtonBehaviour") return Code(&DestroyBehaviour<4>);
    return Code(&DestroyBehaviour<5>);
}

}  // namespace orvekrt
