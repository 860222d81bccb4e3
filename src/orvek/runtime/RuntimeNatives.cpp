/*
 * Supplies the native side of the built-in behaviour classes, the physics definition records, the
 * configuration records, and the text and sprite types. The code has two halves that must agree:
 * the C++ functions, and constant tables that describe them by name, address, result and
 * parameters. AttachRuntimeNatives joins them to a type by looking up the descriptor's name and
 * writing the matching tables into it. Behaviours also get a static native object table and a
 * default instance, whose slot order has to match their method rows. The event handler calls stand
 * apart and walk a closure list handed in by the caller.
 */
#include "orvek/runtime/RuntimeNatives.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_joint.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "orvek/runtime/BindingTables.h"
#include "orvek/runtime/RecordNatives.h"
#include "orvek/semantic/ScriptObject.h"

namespace orvekrt {

// ---- Physics definition records -------------------------------------------------

static_assert(sizeof(b2FixtureDef) == 40 && sizeof(b2BodyDef) == 64 && sizeof(b2Filter) == 6 &&
                  sizeof(b2JointDef) == 40 && sizeof(b2Transform) == 16,
              "the physics records keep the sizes scripts reserve for them");

// Zero-filled rather than left as the caller's storage held it.
void B2TransformInit(void* out) { std::memset(out, 0, sizeof(b2Transform)); }
void UserdataInit(void* out) { std::memset(out, 0, 8); }
// Placement new runs the Box2D constructor on storage the caller owns, so the record starts with
// the library's defaults rather than zeros; a b2Filter, for instance, collides with everything.
// The storage must be large enough and aligned for the type. Whatever it held before is
// overwritten without being released.
void B2FixtureDefInit(void* out) { new (out) b2FixtureDef(); }
void B2BodyDefInit(void* out) { new (out) b2BodyDef(); }
void B2FilterInit(void* out) { new (out) b2Filter(); }
void B2JointDefInit(void* out) { new (out) b2JointDef(); }
// Builds the whole record in a local first and then copies it over, so every member the three
// assignments don't name gets its initial value from def{} and not from the caller's storage. The
// caller must provide sizeof(OrvekMouseJointDef) bytes.
void B2MouseJointDefInit(void* out) {
    OrvekMouseJointDef def{};
    def.type = e_mouseJoint;
    def.frequencyHz = 5.0f;
    def.dampingRatio = 0.7f;
    std::memcpy(out, &def, sizeof(def));
}

// ---- Configuration records -----------------------------------------------------------

namespace {

// One overload per configuration record hands its text member to f, which lets ConfigAssign and
// ConfigCleanUp be written once for all of them. The member is PointLabel in APConfigIntegers and
// Text in the others. A record that gained a second text would need a second f call here, or that
// text would be neither kept apart on assignment nor released.
template <typename F> void ForEachText(APConfigLink& r, F f) { f(r.Text); }
template <typename F> void ForEachText(APConfigIntegers& r, F f) { f(r.PointLabel); }
template <typename F> void ForEachText(APConfigInteger& r, F f) { f(r.Text); }
template <typename F> void ForEachText(APConfigLinkP& r, F f) { f(r.Text); }
template <typename F> void ForEachText(APConfigLinkS& r, F f) { f(r.Text); }

}  // namespace

// The binding row declares Init as a function without parameters that yields the record, while the
// code takes the address of the result storage and returns that same address. Both the parameter
// and the returned pointer are therefore part of the contract. The storage is treated as raw: a
// text it already held is not released.
template <typename R> R* ConfigInit(R* out) {
    std::memset(static_cast<void*>(out), 0, sizeof(R));
    return out;
}

// Example: a.Text uses storage A and b.Text uses storage B. The block copy makes a.Text name B;
// source then remembers B, text goes back to A, and StringAssign copies the characters from B into
// A. Afterwards each record can be cleaned up on its own. This works only while an OrvekString
// copies as a plain value, with no storage management of its own in its copy or destructor.
template <typename R> void ConfigAssign(R* a, const R* b) {
    // Without this return, source and text would name the same storage by the time StringAssign
    // runs.
    if (a == b) return;
    // Scalars and the array pointer are copied as they are; each text of a
    // keeps its own storage and gets a copy of b's bytes.
    std::vector<OrvekString> own;
    // Has to happen before the block copy, which overwrites the only reference to a's own text
    // storage.
    ForEachText(*a, [&](OrvekString& text) { own.push_back(text); });
    std::memcpy(static_cast<void*>(a), b, sizeof(R));
    // The index pairs each text with its saved value, which holds because both walks go through
    // ForEachText and so visit the members in the same order.
    size_t i = 0;
    ForEachText(*a, [&](OrvekString& text) {
        // Copied out before the next line replaces text, since b's value would otherwise be gone
        // from a when StringAssign needs it.
        const OrvekString source = text;
        text = own[i++];
        StringAssign(&text, &source);
    });
}

// Releases the texts and nothing else. The Options array of APConfigInteger and APConfigLinkS is
// left alone, in step with ConfigAssign, after which two records hold the same array pointer.
template <typename R> void ConfigCleanUp(R* a) {
    ForEachText(*a, [](OrvekString& text) { OrvekStringCleanUp(&text); });
}

// The template bodies exist only in this source file, so other sources can link only to the types
// instantiated here. A new configuration record needs a ForEachText overload, these three
// instantiations, its rows and fields, and an entry in kRecordTables.
template APConfigLink* ConfigInit(APConfigLink*);
template APConfigIntegers* ConfigInit(APConfigIntegers*);
template APConfigInteger* ConfigInit(APConfigInteger*);
template APConfigLinkP* ConfigInit(APConfigLinkP*);
template APConfigLinkS* ConfigInit(APConfigLinkS*);
template void ConfigAssign(APConfigLink*, const APConfigLink*);
template void ConfigAssign(APConfigIntegers*, const APConfigIntegers*);
template void ConfigAssign(APConfigInteger*, const APConfigInteger*);
template void ConfigAssign(APConfigLinkP*, const APConfigLinkP*);
template void ConfigAssign(APConfigLinkS*, const APConfigLinkS*);
template void ConfigCleanUp(APConfigLink*);
template void ConfigCleanUp(APConfigIntegers*);
template void ConfigCleanUp(APConfigInteger*);
template void ConfigCleanUp(APConfigLinkP*);
template void ConfigCleanUp(APConfigLinkS*);

// ---- Event handlers ----------------------------------------------------------------------

namespace {

// Each closure in turn; the count is taken once, and the list is read again
// before each call, so a handler that changes the list never makes the walk
// read freed storage.
template <typename... A> void CallEach(TEventHandlerList* list, A... arguments) {
    // A null list and a list whose storage was never set both count as having no handlers.
    if (!list || !list->begin) return;
    const size_t count = size_t(list->end - list->begin);
    // Both limits matter. If a call grows a list of 3 to 4, the walk still ends after index 2; if
    // a call shrinks it to 1, the size test ends the walk at i = 1. The begin test covers a
    // handler that leaves the list without storage.
    for (size_t i = 0; i < count && list->begin && i < size_t(list->end - list->begin); ++i) {
        void* closure = list->begin[i];
        if (!closure) continue;
        // A closure's first word points to its function table, and entry 1 is the function to
        // call, with the closure itself as first argument. The cast is unchecked, so the argument
        // types given to CallEach must be exactly those the closure's function takes.
        void** table = *static_cast<void***>(closure);
        reinterpret_cast<void (*)(void*, A...)>(table[1])(closure, arguments...);
    }
}

}  // namespace

// These wrappers fix the argument types CallEach deduces, so a handler is called with exactly
// zero, one or two int32_t values after its closure.
void EventHandlerCall(TEventHandlerList* list) { CallEach(list); }
void IEventHandlerCall(TEventHandlerList* list, int32_t a) { CallEach(list, a); }
void IIEventHandlerCall(TEventHandlerList* list, int32_t a, int32_t b) { CallEach(list, a, b); }

// ---- Behaviours -------------------------------------------------------------------------

namespace {

// The default bodies: every slot does nothing, a plugin's Load reports false.
void DoNothing(void*) {}
void DoNothingFloat(void*, float) {}
void DoNothingWith(void*, const void*) {}
// Leaves the buffer untouched, so a caller that reads it after the default FillBuffer sees what it
// put there itself.
void DoNothingFill(void*, void*, int32_t) {}
bool LoadNothing(void*) { return false; }

// One native class per behaviour type: a table (the locator word, the
// deleting destructor, the default bodies) and the default instance.
constexpr size_t kMaxSlots = 10;
// The table has room for the locator word, the destructor and up to kMaxSlots bodies. The longest,
// GameBehaviour, fills 11 of the 12 entries with its 9 bodies; entries an initializer leaves out
// are null. A class with more than 10 bodies needs a larger kMaxSlots.
struct TBehaviourClass {
    const char* name;
    void* table[kMaxSlots + 2];
    ScriptObjectHeader instance;
};

// Declared ahead because the class array takes the address of each instantiation, while the body
// needs TableOf, which reads that array.
template <size_t I> void DestroyBehaviour(void* object, int flag);

#define QM_SLOT(F) reinterpret_cast<void*>(&F)
// A class's position is used in two more places: as the argument of its DestroyBehaviour and as
// the index into kBehaviourRows. Inserting or moving a class means changing all three together.
// Within a table, the bodies must follow the order of the class's rows and have matching
// signatures.
TBehaviourClass gBehaviourClasses[] = {
    {"GameBehaviour",
     {nullptr, QM_SLOT(DestroyBehaviour<0>), QM_SLOT(DoNothing), QM_SLOT(DoNothing), QM_SLOT(DoNothing),
      QM_SLOT(DoNothingFloat), QM_SLOT(DoNothing), QM_SLOT(DoNothingWith), QM_SLOT(DoNothingWith),
      QM_SLOT(DoNothingWith), QM_SLOT(DoNothing)},
     {}},
    {"ObjectBehaviour",
     {nullptr, QM_SLOT(DestroyBehaviour<1>), QM_SLOT(DoNothing), QM_SLOT(DoNothing), QM_SLOT(DoNothing),
      QM_SLOT(DoNothingFloat), QM_SLOT(DoNothing), QM_SLOT(DoNothingWith), QM_SLOT(DoNothingWith),
      QM_SLOT(DoNothingWith)},
     {}},
    {"CharacterBehaviour",
     {nullptr, QM_SLOT(DestroyBehaviour<2>), QM_SLOT(DoNothing), QM_SLOT(DoNothing), QM_SLOT(DoNothing),
      QM_SLOT(DoNothingWith), QM_SLOT(DoNothing), QM_SLOT(DoNothingFloat), QM_SLOT(DoNothing)},
     {}},
    {"SceneBehaviour",
     {nullptr, QM_SLOT(DestroyBehaviour<3>), QM_SLOT(DoNothing), QM_SLOT(DoNothing), QM_SLOT(DoNothingWith),
      QM_SLOT(DoNothing), QM_SLOT(DoNothingFloat), QM_SLOT(DoNothing)},
     {}},
    {"ButtonBehaviour",
     {nullptr, QM_SLOT(DestroyBehaviour<4>), QM_SLOT(DoNothing), QM_SLOT(DoNothing), QM_SLOT(DoNothingWith),
      QM_SLOT(DoNothing), QM_SLOT(DoNothingFloat), QM_SLOT(DoNothing)},
     {}},
    {"InterfaceBehaviour",
     {nullptr, QM_SLOT(DestroyBehaviour<5>), QM_SLOT(DoNothing), QM_SLOT(DoNothing), QM_SLOT(DoNothingWith),
      QM_SLOT(DoNothing), QM_SLOT(DoNothingFloat), QM_SLOT(DoNothing)},
     {}},
    {"AudioSource", {nullptr, QM_SLOT(DestroyBehaviour<6>), QM_SLOT(DoNothingFill)}, {}},
    {"EditorPlugin", {nullptr, QM_SLOT(DestroyBehaviour<7>), QM_SLOT(LoadNothing), QM_SLOT(DoNothing)}, {}},
};
#undef QM_SLOT

// Skips the locator word, so an object's table pointer lands on the destructor as slot 0 and the
// first body is slot 1. The locator stays reachable just before it.
void** TableOf(size_t index) { return gBehaviourClasses[index].table + 1; }

// Puts back the class's own table (a derived script class's table goes with
// the derived part) and frees the object when asked to.
template <size_t I> void DestroyBehaviour(void* object, int flag) {
    // Only bit 0 of flag asks for the memory to be freed, and the object must then have come from
    // the malloc family. The default instances live in static storage, so they must never be
    // destroyed with that bit set.
    static_cast<ScriptObjectHeader*>(object)->table = TableOf(I);
    if (flag & 1) std::free(object);
}

// The virtual rows, in slot order; each takes the behaviour first.
#define QM_V(NAME, CODE, RESULT, P)                                                                                    \
    { NAME, 0, reinterpret_cast<uint64_t>(&CODE), RESULT, P, 1, nullptr, 0 }
// Makes three parameter lists from one name: kGame gives kGame (this), kGameDelta (this, delta)
// and kGameMouse (this, e). The empty last entry of each list marks its end, because a row stores
// only a pointer to the list.
#define QM_THIS(N, T)                                                                                                  \
    const NativeParam N[] = {{"this", T}, {}};                                                                         \
    const NativeParam N##Delta[] = {{"this", T}, {"delta", kCodeFloat}, {}};                                           \
    const NativeParam N##Mouse[] = {{"this", T}, {"e", kCodeMouseEvent}, {}};
QM_THIS(kGame, kCodeGameBehaviour)
QM_THIS(kObject, kCodeObjectBehaviour)
QM_THIS(kCharacter, kCodeCharacterBehaviour)
QM_THIS(kScene, kCodeSceneBehaviour)
QM_THIS(kButton, kCodeButtonBehaviour)
QM_THIS(kInterface, kCodeInterfaceBehaviour)
QM_THIS(kPlugin, kCodeEditorPlugin)
#undef QM_THIS
const NativeParam kGameKey[] = {{"this", kCodeGameBehaviour}, {"e", kCodeKeyEvent}, {}};
const NativeParam kGameController[] = {{"this", kCodeGameBehaviour}, {"e", kCodeControllerEvent}, {}};
const NativeParam kObjectContact[] = {{"this", kCodeObjectBehaviour}, {"contact", kCodeB2Contact}, {}};
// Mirrors the signature of DoNothingFill: the object, the buffer, then a 32-bit count.
const NativeParam kAudioFill[] = {{"this", kCodeAudioSource}, {"buffer", kCodeFloatArray}, {"count", kCodeInt}, {}};
// Closes every row array. AttachRuntimeNatives passes on only a pointer to the first row, with no
// length, so the null name is what shows where the rows stop.
constexpr NativeFunctionRecord kEnd{nullptr, 0, 0, 0, nullptr, 0, nullptr, 0};

// Row i describes the body at table[i + 2] of the same class. Update is row 3, and its default,
// DoNothingFloat, stands at table[5]. Swapping two rows without swapping the table entries would
// pair a name with the wrong slot, and possibly with a different signature.
const NativeFunctionRecord kGameRows[] = {
    QM_V("Awake", DoNothing, kCodeVoid, kGame),
    QM_V("OnDestroy", DoNothing, kCodeVoid, kGame),
    QM_V("FixedUpdate", DoNothing, kCodeVoid, kGame),
    QM_V("Update", DoNothingFloat, kCodeVoid, kGameDelta),
    QM_V("Render", DoNothing, kCodeVoid, kGame),
    QM_V("MouseEvent", DoNothingWith, kCodeVoid, kGameMouse),
    QM_V("KeyboardEvent", DoNothingWith, kCodeVoid, kGameKey),
    QM_V("ControllerEvent", DoNothingWith, kCodeVoid, kGameController),
    QM_V("SceneChanged", DoNothing, kCodeVoid, kGame),
    kEnd,
};
// The first six rows run in the same order as the game rows; the two contact rows then take the
// places where those have the keyboard and controller events.
const NativeFunctionRecord kObjectRows[] = {
    QM_V("Awake", DoNothing, kCodeVoid, kObject),
    QM_V("OnDestroy", DoNothing, kCodeVoid, kObject),
    QM_V("FixedUpdate", DoNothing, kCodeVoid, kObject),
    QM_V("Update", DoNothingFloat, kCodeVoid, kObjectDelta),
    QM_V("Render", DoNothing, kCodeVoid, kObject),
    QM_V("MouseEvent", DoNothingWith, kCodeVoid, kObjectMouse),
    QM_V("OnContact", DoNothingWith, kCodeVoid, kObjectContact),
    QM_V("OnContactEnd", DoNothingWith, kCodeVoid, kObjectContact),
    kEnd,
};
// The order differs from the object rows: MouseEvent is row 3 and Update is row 5, so the float
// body sits at table[7]. Rows can't be copied between behaviours without checking the table.
const NativeFunctionRecord kCharacterRows[] = {
    QM_V("Awake", DoNothing, kCodeVoid, kCharacter),
    QM_V("OnDestroy", DoNothing, kCodeVoid, kCharacter),
    QM_V("OnStateChange", DoNothing, kCodeVoid, kCharacter),
    QM_V("MouseEvent", DoNothingWith, kCodeVoid, kCharacterMouse),
    QM_V("Render", DoNothing, kCodeVoid, kCharacter),
    QM_V("Update", DoNothingFloat, kCodeVoid, kCharacterDelta),
    QM_V("FixedUpdate", DoNothing, kCodeVoid, kCharacter),
    kEnd,
};
// MouseEvent is row 2 here, directly after the begin and end rows, which puts its body at
// table[4].
const NativeFunctionRecord kSceneRows[] = {
    QM_V("BeginScene", DoNothing, kCodeVoid, kScene),
    QM_V("EndScene", DoNothing, kCodeVoid, kScene),
    QM_V("MouseEvent", DoNothingWith, kCodeVoid, kSceneMouse),
    QM_V("Render", DoNothing, kCodeVoid, kScene),
    QM_V("Update", DoNothingFloat, kCodeVoid, kSceneDelta),
    QM_V("FixedUpdate", DoNothing, kCodeVoid, kScene),
    kEnd,
};
// Pastes Mouse and Delta onto P, so QM_THIS must already have been expanded for the same name.
#define QM_WIDGET_ROWS(N, P)                                                                                           \
    const NativeFunctionRecord N[] = {                                                                                 \
        QM_V("Awake", DoNothing, kCodeVoid, P),                                                                        \
        QM_V("OnDestroy", DoNothing, kCodeVoid, P),                                                                    \
        QM_V("MouseEvent", DoNothingWith, kCodeVoid, P##Mouse),                                                        \
        QM_V("Render", DoNothing, kCodeVoid, P),                                                                       \
        QM_V("Update", DoNothingFloat, kCodeVoid, P##Delta),                                                           \
        QM_V("FixedUpdate", DoNothing, kCodeVoid, P),                                                                  \
        kEnd,                                                                                                          \
    };
QM_WIDGET_ROWS(kButtonRows, kButton)
QM_WIDGET_ROWS(kInterfaceRows, kInterface)
#undef QM_WIDGET_ROWS
const NativeFunctionRecord kAudioRows[] = {
    QM_V("FillBuffer", DoNothingFill, kCodeVoid, kAudioFill),
    kEnd,
};
// Differs from the other behaviours in two ways: Load returns a bool, and Update takes no delta.
const NativeFunctionRecord kPluginRows[] = {
    QM_V("Load", LoadNothing, kCodeBool, kPlugin),
    QM_V("Update", DoNothing, kCodeVoid, kPlugin),
    kEnd,
};
#undef QM_V

// Runs parallel to gBehaviourClasses. AttachRuntimeNatives indexes it with a position in that
// array, so it needs the same number of entries in the same order.
const NativeFunctionRecord* const kBehaviourRows[] = {kGameRows,   kObjectRows,    kCharacterRows, kSceneRows,
                                                      kButtonRows, kInterfaceRows, kAudioRows,     kPluginRows};

// ---- Rows of the physics definitions and configuration records ------------------------------

#define QM_ROW(NAME, CODE, RESULT, P, ON_TYPE)                                                                         \
    { NAME, 1, reinterpret_cast<uint64_t>(&CODE), RESULT, P, 0, nullptr, ON_TYPE }

// Unlike the configuration records, these types have Init as their only row, and it receives the
// storage as an explicit self parameter and returns nothing.
#define QM_DEFINITION(N, CODE, T)                                                                                      \
    const NativeParam N##Self[] = {{"self", T}, {}};                                                                   \
    const NativeFunctionRecord N[] = {QM_ROW("Init", CODE, kCodeVoid, N##Self, 0), kEnd};
QM_DEFINITION(kTransformRows, B2TransformInit, kCodeB2Transform)
QM_DEFINITION(kFixtureDefRows, B2FixtureDefInit, kCodeB2FixtureDef)
QM_DEFINITION(kBodyDefRows, B2BodyDefInit, kCodeB2BodyDef)
QM_DEFINITION(kFilterRows, B2FilterInit, kCodeB2Filter)
QM_DEFINITION(kUserdataRows, UserdataInit, kCodeUserdata)
QM_DEFINITION(kJointDefRows, B2JointDefInit, kCodeB2JointDef)
QM_DEFINITION(kMouseJointDefRows, B2MouseJointDefInit, kCodeB2MouseJointDef)
#undef QM_DEFINITION

#define QM_CONFIG(N, R, T)                                                                                             \
    const NativeParam N##Pair[] = {{"a", T}, {"b", T}, {}};                                                            \
    const NativeParam N##One[] = {{"a", T}, {}};                                                                       \
    const NativeFunctionRecord N[] = {                                                                                 \
        QM_ROW("Init", ConfigInit<R>, T, kNoParams, 1),                                                                \
        QM_ROW("Assign", ConfigAssign<R>, kCodeVoid, N##Pair, 1),                                                      \
        QM_ROW("CleanUp", ConfigCleanUp<R>, kCodeVoid, N##One, 1),                                                     \
        kEnd,                                                                                                          \
    };
const NativeParam kNoParams[] = {{}};
// Each use makes the Init, Assign and CleanUp rows of one record and picks the template
// instantiations by its second argument. kNoParams may follow the macro's definition because the
// name is looked up only where the macro is expanded.
QM_CONFIG(kLinkRows, APConfigLink, kCodeAPConfigLink)
QM_CONFIG(kIntegersRows, APConfigIntegers, kCodeAPConfigIntegers)
QM_CONFIG(kIntegerRows, APConfigInteger, kCodeAPConfigInteger)
QM_CONFIG(kLinkPRows, APConfigLinkP, kCodeAPConfigLinkP)
QM_CONFIG(kLinkSRows, APConfigLinkS, kCodeAPConfigLinkS)
#undef QM_CONFIG
#undef QM_ROW

const NativeFieldRecord kLinkFields[] = {
    {"Text", kCodeString, 0}, {"Use", kCodeBool, 32}, {"Control", kCodeInt, 36}, {nullptr, 0, 0}};
// The numbers are byte offsets into the record, so a change to its members must be repeated here.
// A text takes 32 bytes: PointLabel starts at 8, which puts PointDialog at 40.
const NativeFieldRecord kIntegersFields[] = {{"Use", kCodeInt, 0},
                                             {"UseInt3", kCodeBool, 4},
                                             {"PointLabel", kCodeString, 8},
                                             {"PointDialog", kCodeInt, 40},
                                             {nullptr, 0, 0}};
const NativeFieldRecord kIntegerFields[] = {
    {"Text", kCodeString, 0}, {"Control", kCodeInt, 32},         {"Min", kCodeInt, 36}, {"Max", kCodeInt, 40},
    {"Val", kCodeInt, 44},    {"Options", kCodeStringArray, 48}, {nullptr, 0, 0}};
const NativeFieldRecord kLinkPFields[] = {
    {"Text", kCodeString, 0}, {"Use", kCodeBool, 32}, {"Filter", kCodeInt, 36}, {nullptr, 0, 0}};
// Use is an int at 32 and ends at 36, but Options starts at 40 because a pointer needs 8-byte
// alignment. In APConfigInteger the ints end at 48, which is already aligned, so no gap appears
// there.
const NativeFieldRecord kLinkSFields[] = {
    {"Text", kCodeString, 0}, {"Use", kCodeInt, 32}, {"Options", kCodeStringArray, 40}, {nullptr, 0, 0}};

// ---- text records and sprites ---------------------------------------------------------------

#define QM_ROW(NAME, CODE, RESULT, P)                                                                                  \
    { NAME, 1, reinterpret_cast<uint64_t>(&CODE), RESULT, P, 0, nullptr, 0 }
// Assign takes its target through the reference type, whereas Clone takes both sides as the plain
// type. The names built here, such as kTextOne and kTextAssign, are the ones the rows below refer
// to.
#define QM_VALUE_ROWS(N, T, REF)                                                                                       \
    const NativeParam N##One[] = {{"s", T}, {}};                                                                       \
    const NativeParam N##Assign[] = {{"a", REF}, {"b", T}, {}};                                                        \
    const NativeParam N##Clone[] = {{"to", T}, {"i", T}, {}};
QM_VALUE_ROWS(kText, kCodeText, kCodeRefText)
QM_VALUE_ROWS(kSprite, kCodeSprite, kCodeRefSprite)
#undef QM_VALUE_ROWS
const NativeParam kSpritePath[] = {{"i", kCodeSprite}, {"path", kCodeString}, {}};

// CleanUp, Assign and Clone are bound twice: here under their names, and again in kRecordTables as
// the descriptor's destroy, assign and copy functions. Replacing one means changing both places.
const NativeFunctionRecord kTextRows[] = {
    QM_ROW("CleanUp", TextRecordCleanUp, kCodeVoid, kTextOne),
    QM_ROW("Init", TextRecordInit, kCodeVoid, kTextOne),
    QM_ROW("Assign", TextRecordAssign, kCodeVoid, kTextAssign),
    QM_ROW("Clone", TextRecordClone, kCodeVoid, kTextClone),
    QM_ROW("ToString", TextRecordToString, kCodeString, kTextOne),
    kEnd,
};
const NativeFunctionRecord kSpriteRows[] = {
    QM_ROW("CleanUp", SpriteCleanUp, kCodeVoid, kSpriteOne),
    QM_ROW("Init", SpriteInit, kCodeVoid, kSpriteOne),
    QM_ROW("Assign", SpriteAssign, kCodeVoid, kSpriteAssign),
    QM_ROW("Clone", SpriteClone, kCodeVoid, kSpriteClone),
    QM_ROW("ToString", SpriteToString, kCodeString, kSpriteOne),
    QM_ROW("GetPath", SpriteGetPath, kCodeString, kSpriteOne),
    QM_ROW("SetPath", SpriteSetPath, kCodeVoid, kSpritePath),
    kEnd,
};
#undef QM_ROW

// Null doesn't mean the same in every member. A null fields pointer is written to the descriptor
// as it is, while a null cleanUp, assign or copy leaves the descriptor's own value standing.
struct TRecordTable {
    const char* name;
    const NativeFunctionRecord* methods;
    const NativeFieldRecord* fields;
    void* cleanUp;
    void* assign;
    void* copy = nullptr;
};
#define QM_R(F) reinterpret_cast<void*>(&F)
// Entries are found by exact, case-sensitive name. The physics records have no cleanUp or assign
// entry, and the configuration records leave copy at its null default, so the descriptor keeps its
// own settings there.
const TRecordTable kRecordTables[] = {
    {"b2Transform", kTransformRows, nullptr, nullptr, nullptr},
    {"b2FixtureDef", kFixtureDefRows, nullptr, nullptr, nullptr},
    {"b2BodyDef", kBodyDefRows, nullptr, nullptr, nullptr},
    {"b2Filter", kFilterRows, nullptr, nullptr, nullptr},
    {"userdata", kUserdataRows, nullptr, nullptr, nullptr},
    {"b2JointDef", kJointDefRows, nullptr, nullptr, nullptr},
    {"b2MouseJointDef", kMouseJointDefRows, nullptr, nullptr, nullptr},
    {"APConfigLink", kLinkRows, kLinkFields, QM_R(ConfigCleanUp<APConfigLink>), QM_R(ConfigAssign<APConfigLink>)},
    {"APConfigIntegers", kIntegersRows, kIntegersFields, QM_R(ConfigCleanUp<APConfigIntegers>),
     QM_R(ConfigAssign<APConfigIntegers>)},
    {"APConfigInteger", kIntegerRows, kIntegerFields, QM_R(ConfigCleanUp<APConfigInteger>),
     QM_R(ConfigAssign<APConfigInteger>)},
    {"APConfigLinkP", kLinkPRows, kLinkPFields, QM_R(ConfigCleanUp<APConfigLinkP>), QM_R(ConfigAssign<APConfigLinkP>)},
    {"APConfigLinkS", kLinkSRows, kLinkSFields, QM_R(ConfigCleanUp<APConfigLinkS>), QM_R(ConfigAssign<APConfigLinkS>)},
    {"text", kTextRows, nullptr, QM_R(TextRecordCleanUp), QM_R(TextRecordAssign), QM_R(TextRecordClone)},
    {"sprite", kSpriteRows, nullptr, QM_R(SpriteCleanUp), QM_R(SpriteAssign), QM_R(SpriteClone)},
};
#undef QM_R

}  // namespace

// Returns a pointer into static storage, so the caller doesn't own it and repeated calls for one
// name give the same address. The name must not be null, because strcmp reads it.
void* BehaviourDefaultInstance(const char* name) {
    for (TBehaviourClass& cls : gBehaviourClasses)
        if (std::strcmp(cls.name, name) == 0) {
            // The instance starts out zeroed, and its table pointer is set only here, so it has to
            // be obtained through this function before use. Each call writes the table and a count
            // of 1 again.
            cls.instance.table = cls.table + 1;
            cls.instance.count = 1;
            return &cls.instance;
        }
    // Reached for any name that isn't one of the behaviour classes.
    return nullptr;
}

// Both lists are searched, and a descriptor whose name is in neither comes back unchanged. Call it
// after the descriptor's own values are filled in, since a match overwrites them.
void AttachRuntimeNatives(BuiltinTypeDescriptor& d) {
    for (size_t i = 0; i < std::size(gBehaviourClasses); ++i)
        if (std::strcmp(gBehaviourClasses[i].name, d.name) == 0) {
            d.methods = kBehaviourRows[i];
            // The lookup by name finds the same entry as index i, and it also prepares the
            // instance's table and count.
            d.defaultInstance = BehaviourDefaultInstance(d.name);
        }
    for (const TRecordTable& table : kRecordTables)
        if (std::strcmp(table.name, d.name) == 0) {
            // Methods and fields are replaced without a test, so for the physics, text and sprite
            // types any earlier fields pointer becomes null.
            d.methods = table.methods;
            d.fields = table.fields;
            if (table.cleanUp) d.destroy = table.cleanUp;
            if (table.assign) d.assign = table.assign;
            if (table.copy) d.copy = table.copy;
        }
}

}  // namespace orvekrt
