// The built-in enumerations and the members of Qul and Debug that reach the
// game: tweens, created input events, the game object and the debugger break.
// The game is reached through the host's scheduler, so the runtime runs (and
// is tested) without one.
#include <memory>
#include <string_view>

#include "orvek/runtime/BindingTables.h"
#include "orvek/runtime/CoreBuiltins.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/runtime/ValueTypes.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/ScriptObject.h"
#include "orvek/semantic/Types.h"
#include "platform/DebuggerBreak.h"

namespace orvekrt {

// Whoever implements AddTween takes over one reference to the closure. This default keeps no
// tween, so it gives the reference back at once; otherwise the closure Tween counted would never
// be freed.
void TScriptScheduler::AddTween(const TTween&, void* closure) { ScriptObjectRelease(closure); }

namespace {

struct TEnumItem {
    const char* name;
    int32_t value;
};

// The numbers follow Box2D's own b2BodyType, in which static is 0, kinematic 1 and dynamic 2.
const TEnumItem kB2BodyTypeItems[] = {
    {"StaticBody", 0},
    {"KinematicBody", 1},
    {"DynamicBody", 2},
};

const TEnumItem kB2JointTypeItems[] = {
    {"Unknown", 0}, {"Revolute", 1}, {"Prismatic", 2}, {"Distance", 3}, {"Pulley", 4}, {"Mouse", 5},
    {"Gear", 6},    {"Wheel", 7},    {"Weld", 8},      {"Friction", 9}, {"Rope", 10},  {"Motor", 11},
};

const TEnumItem kB2ShapeTypeItems[] = {
    {"Circle", 0},
    {"Edge", 1},
    {"Poly", 2},
    {"Chain", 3},
};

const TEnumItem kTextAlignmentItems[] = {
    {"Left", 0},
    {"Center", 1},
    {"Right", 2},
};

// These numbers are not interchangeable with those of CreateEventType, even where names match:
// WheelUp is 6 and WheelDown 7 here, while there WheelDown is 6 and WheelUp 7.
const TEnumItem kEventTypeItems[] = {
    {"MouseOver", 0},
    {"MouseOut", 1},
    {"MouseMove", 2},
    {"MouseDown", 3},
    {"MouseUp", 4},
    {"MouseDouble", 5},
    {"WheelUp", 6},
    {"WheelDown", 7},
    {"KeyChar", 8},
    {"KeyDown", 9},
    {"KeyUp", 10},
    {"ControllerDown", 11},
    {"ControllerUp", 12},
    {"ControllerAxis", 13},
    {"TouchDown", 14},
    {"TouchUp", 15},
    {"TouchMove", 16},
    {"MultiGesture", 17},
    {"DollarGesture", 18},
    {"TextInput", 19},
    {"ControllerConnected", 20},
    {"ControllerDisconnected", 21},
};

// Tween's neighbour CreateEvent hands these values to the scheduler unchanged as the kind, so a
// renumbering here must be matched by whatever the scheduler does with them.
const TEnumItem kCreateEventTypeItems[] = {
    {"LButtonDown", 0},        {"LButtonUp", 1},         {"MButtonDown", 2},     {"MButtonUp", 3},
    {"RButtonDown", 4},        {"RButtonUp", 5},         {"WheelDown", 6},       {"WheelUp", 7},
    {"AxisMouseMove", 8},      {"AxisCharacterMove", 9}, {"KeyboardDown", 10},   {"KeyboardUp", 11},
    {"ControllerKeyDown", 12}, {"ControllerKeyUp", 13},  {"ControllerAxis", 14},
};

// Each value is a separate bit, so modifiers can be combined: Ctrl with Shift is 2 + 4 = 6.
const TEnumItem kKeyModItems[] = {
    {"Alt", 1},
    {"Ctrl", 2},
    {"Shift", 4},
};

// The gaps in the numbering are meaningful: entries are matched by value and not by position, so a
// new one must not shift the others. IfOrvek at 171 is the same number GameScripts.cpp compares a
// part's command with to decide whether its stored code returns a bool. The closing entry, 174, is
// one above the last command.
const TEnumItem kActionCommandItems[] = {
    {"Empty", 0},
    {"Else", 5},
    {"Endif", 6},
    {"ChangeScene", 10},
    {"ChangeMusic", 11},
    {"ChangeCharacter", 12},
    {"StartDialog", 13},
    {"StopDialog", 14},
    {"ExitAction", 16},
    {"ShowHideAnimation", 19},
    {"WaitonAnimation", 22},
    {"ShowText", 23},
    {"PlaySound", 24},
    {"MakePause", 30},
    {"CharacterGoto", 31},
    {"WaitonCharacter", 32},
    {"SetCommand", 45},
    {"ShowScene", 46},
    {"CharacterGotoXy", 47},
    {"ScrollScene", 48},
    {"ScrollSceneXy", 49},
    {"SetCharacterToObject", 50},
    {"ChangeOutfit", 51},
    {"ChangeCommentset", 52},
    {"ChangeLanguage", 53},
    {"ShowCharacter", 54},
    {"QuitGame", 55},
    {"ShowHideInterface", 56},
    {"AlignCharacter", 58},
    {"SetMusic", 59},
    {"SetScrollcharacter", 60},
    {"ShowCharacteranimation", 61},
    {"PlayVideo", 66},
    {"IfValue", 69},
    {"SetValue", 70},
    {"ShowTextXy", 71},
    {"PlayLoopedSound", 72},
    {"StopSound", 73},
    {"ChangeSoundSettings", 77},
    {"Goto", 78},
    {"IfCharacter", 79},
    {"RemoveAllItemsFromCharacter", 80},
    {"GiveAllItemsToCharacter", 81},
    {"SetCharacterspeed", 82},
    {"SetRandomValue", 83},
    {"IfCharacterOnScene", 84},
    {"FollowCharacter", 85},
    {"StopFollow", 86},
    {"StopCharacter", 87},
    {"ChangeWalkingsound", 88},
    {"ChangeFont", 89},
    {"ChangeInterface", 90},
    {"ChangeInventory", 91},
    {"IfLanguage", 92},
    {"SetCursor", 94},
    {"IfCommand", 95},
    {"CharacterGotoXyp", 96},
    {"CharacterGotoP", 97},
    {"HideCharacter", 98},
    {"SaveObject", 99},
    {"ExecSavedobject", 100},
    {"IfCurrentObject", 103},
    {"SetActiveSprite", 105},
    {"ClearSavedobject", 106},
    {"SkipCurrentText", 107},
    {"SetFadeEffect", 110},
    {"FadeObject", 111},
    {"FadeInterface", 112},
    {"SetLightmap", 114},
    {"SetBrightness", 115},
    {"FadeCharacter", 116},
    {"SetPickupItem", 117},
    {"DeleteSavegame", 121},
    {"IfBookmarkExists", 122},
    {"IfSavegameExists", 123},
    {"SetCharacteranimIndex", 124},
    {"WaitonSound", 125},
    {"SetHorizontalScrollableArea", 126},
    {"SetVerticalScrollableArea", 127},
    {"SetTextOutput", 131},
    {"SetCharacterToPosition", 132},
    {"ChangeWaysystem", 133},
    {"SetFirstAnimationFrame", 134},
    {"SetLastAnimationFrame", 135},
    {"SetTextSpeed", 136},
    {"CallScript", 137},
    {"ExecuteScript", 138},
    {"SetCondition", 139},
    {"IfCondition", 140},
    {"ShowHideCursor", 141},
    {"ShowHideInterfaces", 142},
    {"StartStopEarthquake", 143},
    {"BeginEndCutscene", 144},
    {"LoadSaveBookmark", 145},
    {"LoadSaveGame", 146},
    {"SetVolume", 147},
    {"CallExitAction", 148},
    {"PreloadUnloadAnimation", 149},
    {"AddRemoveItem", 150},
    {"ScrollSavegames", 151},
    {"SetAnimationPosition", 152},
    {"ShowHideSnoopAnimations", 153},
    {"PreloadUnloadCharacter", 154},
    {"ShowObjectText", 155},
    {"HideObjectText", 156},
    {"WaitonCharacterText", 157},
    {"MoveObject", 158},
    {"MoveObjectTo", 159},
    {"IfCharacterIsAlignedTo", 160},
    {"IfCharacterHasItem", 161},
    {"FadeToColor", 162},
    {"IfLua", 163},
    {"WaitonValueChanged", 164},
    {"WaitonConditionChanged", 165},
    {"FadeSound", 166},
    {"TweenValue", 167},
    {"SetOutputBus", 168},
    {"FadeBus", 169},
    {"CommentAp", 170},
    {"IfOrvek", 171},
    {"ExecOrvek", 172},
    {"WaitonNarrationText", 173},
    {"MaxActionpartCommand", 174},
};

// Values run without gaps in groups of three, In, Out, InOut, so CubicOut, second of the fourth
// group, is 3 * 3 + 1 = 10. Tween passes the number straight to GetEaseFunction, so the order here
// has to agree with that function.
const TEnumItem kEaseItems[] = {
    {"BackIn", 0},      {"BackOut", 1},     {"BackInOut", 2},    {"BounceIn", 3},    {"BounceOut", 4},
    {"BounceInOut", 5}, {"CircIn", 6},      {"CircOut", 7},      {"CircInOut", 8},   {"CubicIn", 9},
    {"CubicOut", 10},   {"CubicInOut", 11}, {"ElasticIn", 12},   {"ElasticOut", 13}, {"ElasticInOut", 14},
    {"LinearIn", 15},   {"LinearOut", 16},  {"LinearInOut", 17}, {"NoneIn", 18},     {"NoneOut", 19},
    {"NoneInOut", 20},  {"QuadIn", 21},     {"QuadOut", 22},     {"QuadInOut", 23},  {"QuartIn", 24},
    {"QuartOut", 25},   {"QuartInOut", 26}, {"QuintIn", 27},     {"QuintOut", 28},   {"QuintInOut", 29},
    {"SineIn", 30},     {"SineOut", 31},    {"SineInOut", 32},
};

// Builds the definition completely before it goes into the table. The array length N is deduced
// from the table passed in, so entries can be added above without a count to maintain.
template <size_t N> void AddEnum(const char* name, const TEnumItem (&items)[N]) {
    auto* e = new EnumDef();
    e->name = InternName(std::string_view(name));
    for (const TEnumItem& item : items) e->AddEntry(item.name, item.value);
    // The slot is held by reference, so the assignment below writes into the table itself. A
    // definition left from an earlier registration is deleted first, which makes registering twice
    // harmless to memory but leaves older pointers to that enumeration dangling; a new slot holds
    // null, and deleting null does nothing.
    EnumDef*& slot = SystemEnumTable().GetOrInsert(e->name);
    delete slot;
    slot = e;
}

void Tween(float seconds, float from, float to, int32_t ease, void* closure) {
    // Without a callback nobody would receive the values, so no tween is made.
    if (!closure) return;
    TTween tween;
    // Scripts give seconds and the tween wants milliseconds: 1.5 becomes 1500.0. The widening to
    // double comes before the multiplication, so the product isn't rounded to float.
    tween.Init(from, to, double(seconds) * 1000.0, GetEaseFunction(ease), false, false);
    // The script's own reference may end when this call returns, so one more is taken for the
    // tween. It is passed on to AddTween, or released right here when there is no scheduler; every
    // path must do exactly one of the two.
    ScriptObjectAddRef(closure);
    if (TScriptScheduler* scheduler = ScriptScheduler())
        scheduler->AddTween(tween, closure);
    else
        ScriptObjectRelease(closure);
}

// The two shorter forms below end up here. A null position counts as (0, 0), and without a
// scheduler the event is dropped silently. The scheduler's result isn't passed on to the script.
void CreateEventAt(int32_t kind, const OrvekPoint* position, int32_t a, int32_t b) {
    if (TScriptScheduler* scheduler = ScriptScheduler())
        scheduler->CreateEvent(kind, position ? position->x : 0, position ? position->y : 0, a, b);
}
void CreateEvent(int32_t kind) { CreateEventAt(kind, nullptr, 0, 0); }
void CreateEventPoint(int32_t kind, const OrvekPoint* position) { CreateEventAt(kind, position, 0, 0); }

void* GetGame() {
    TScriptScheduler* scheduler = ScriptScheduler();
    return scheduler ? scheduler->GameObject() : nullptr;
}

void Break() { platform::BreakIntoDebugger(); }

// TrapCall passes a single untyped pointer to its function, so the closure and its argument travel
// together in this struct. It sits on the caller's stack and is valid only during the call.
struct TValueCall {
    void* closure;
    float value;
};

// A closure starts with a pointer to its function table, and entry 1 is the function to call. It
// receives the closure itself as first argument, which gives it access to what it captured, and
// then the float. The signature must match the callback type declared in RegisterGameBuiltins.
uint64_t InvokeWithValue(void* data) {
    auto* call = static_cast<TValueCall*>(data);
    auto** table = *static_cast<void***>(call->closure);
    reinterpret_cast<void (*)(void*, float)>(table[1])(call->closure, call->value);
    return 1;
}

// Erases the function's type for the binding table. Nothing checks the signature after this, so
// the type lists passed to AddNativeMember have to mirror the C++ parameters exactly.
template <typename T> void* Code(T* function) { return reinterpret_cast<void*>(function); }

ClassDef* SystemClass(const char* name) { return GlobalClassTable().Lookup(InternName(std::string_view(name))); }

}  // namespace

// Success is judged by the error counter, not by a return value: if it stood at 5 before the call
// and 6 after, the result is false. A null closure is false too, without a call. No reference is
// taken or released, so the caller must keep the closure alive.
bool InvokeScriptCallableWithValue(void* closure, float value) {
    if (!closure) return false;
    const uint64_t errors = RuntimeErrorCount();
    TValueCall call{closure, value};
    TrapCall(&InvokeWithValue, &call);
    return RuntimeErrorCount() == errors;
}

// CreateEventType has to be known under exactly this name, since RegisterGameBuiltins refers to it
// by its text.
void RegisterBuiltinEnums() {
    AddEnum("b2BodyType", kB2BodyTypeItems);
    AddEnum("b2JointType", kB2JointTypeItems);
    AddEnum("b2ShapeType", kB2ShapeTypeItems);
    AddEnum("TextAlignment", kTextAlignmentItems);
    AddEnum("EventType", kEventTypeItems);
    AddEnum("CreateEventType", kCreateEventTypeItems);
    AddEnum("KeyMod", kKeyModItems);
    AddEnum("ActionCommand", kActionCommandItems);
    AddEnum("Ease", kEaseItems);
}

void RegisterGameBuiltins() {
    const bpType none = SharedTypes::Void();
    const bpType number = SharedTypes::Int();
    // A class that isn't in the global table is skipped with its members, so the system classes
    // must be declared before this runs.
    if (ClassDef* qul = SystemClass("Qul")) {
        bpType callback(kTypeClosure, false);
        // A float and void, in agreement with the void call taking a float that InvokeWithValue
        // makes.
        callback.args = {SharedTypes::Float(), none};
        const bpType real = SharedTypes::Float();
        AddNativeMember(qul, "Tween", Code(&Tween), none, {real, real, real, NativeTypeCode(kCodeEase), callback},
                        true);
        const bpType kind(kTypeEnum, "CreateEventType", false);
        const bpType& point = NativeTypeCode(kCodePoint);
        // Three overloads share one script name and differ only in their parameter lists; each is
        // bound to its own C++ function, because the compiled call passes just the arguments of
        // the chosen form.
        AddNativeMember(qul, "CreateEvent", Code(&CreateEvent), none, {kind}, true);
        AddNativeMember(qul, "CreateEvent", Code(&CreateEventPoint), none, {kind, point}, true);
        AddNativeMember(qul, "CreateEvent", Code(&CreateEventAt), none, {kind, point, number, number}, true);
        AddNativeMember(qul, "GetGame", Code(&GetGame), ClassTypeFromName("Game"), {}, true);
    }
    if (ClassDef* debug = SystemClass("Debug")) AddNativeMember(debug, "Break", Code(&Break), none, {}, true);
}

}  // namespace orvekrt
