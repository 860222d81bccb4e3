/*
 * Gives native code to core script members whose script side is declared elsewhere.
 * RegisterCoreBuiltins looks up classes, methods and globals by name and either appends new
 * members or fills in the code address of existing ones, so those tables must be filled before it
 * runs. Delayed calls pass through Schedule, which hands a counted reference to the installed
 * scheduler. InvokeScriptCallable is the way back into script code and reports whether a runtime
 * error occurred on the way.
 */
#include "orvek/runtime/CoreBuiltins.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <optional>
#include <string_view>

#include "orvek/runtime/ScriptErrors.h"
#include "orvek/runtime/StringCore.h"
#include "orvek/runtime/TextForms.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/ScriptObject.h"
#include "orvek/semantic/Types.h"

namespace orvekrt {

namespace {

// Borrowed from the host: nothing here deletes it, so the host must install null before its
// scheduler goes away.
TScriptScheduler* gScheduler = nullptr;

void SetText(OrvekString* result, const char* text) { StringInitChar(result, text); }

void DebugStack(OrvekString* result) { SetText(result, FormatStackTrace().c_str()); }

// Seconds since the first call in the process.
float GetTime() {
    using TClock = std::chrono::steady_clock;
    // Set by the first call, which therefore answers about 0. The steady clock keeps later answers
    // from jumping when the system time is changed.
    static const TClock::time_point start = TClock::now();
    // Whole milliseconds: 1234.9 ms is cut to 1234 and returned as 1.234.
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - start);
    return float(elapsed.count()) / 1000.0f;
}

OrvekString* EnumToString(OrvekString* result, int32_t value) {
    // The longest value, -2147483648, takes 11 characters and the terminator, so 16 bytes suffice.
    char text[16];
    std::snprintf(text, sizeof text, "%" PRId32, value);
    SetText(result, text);
    return result;
}

// The byte widens without a sign, so 200 gives "200" and not a negative number.
OrvekString* ByteToString(OrvekString* result, uint8_t value) { return EnumToString(result, value); }
// The byte's value through the script's format, as an int's is.
OrvekString* ByteToStringFormat(OrvekString* result, uint8_t value, const OrvekString* format) {
    return IntToStringFormat(result, value, format);
}

OrvekString* IntPtrToString(OrvekString* result, uint64_t value) {
    // Up to 16 hexadecimal digits and the terminator; 255 gives "ff", in lower case and without a
    // prefix.
    char text[24];
    std::snprintf(text, sizeof text, "%" PRIx64, value);
    SetText(result, text);
    return result;
}

// The low 32 bits of the whole object's count word (weak references above
// bit 15 included, as the word holds them).
int32_t Refcount(void* object) {
    // The lines below read through the pointer, so they rely on the raise not returning here.
    if (!object) RaiseNullCheckFail();
    auto* header = static_cast<ScriptObjectHeader*>(object);
    void** table = ScriptObjectTable(object);
    // The word before the function table points to the locator, whose offset tells how far this
    // pointer lies inside the whole object.
    auto* locator = table ? static_cast<ScriptObjectLocator*>(table[-1]) : nullptr;
    // An offset of 16, for example, moves the header 16 bytes back; 0, or 100 and above, leaves
    // the pointer as it is.
    if (locator && locator->offset > 0 && locator->offset < 100)
        header = reinterpret_cast<ScriptObjectHeader*>(static_cast<char*>(object) - locator->offset);
    return int32_t(uint32_t(header->count));
}

void Schedule(double milliseconds, void* object) {
    if (!object) return;
    // This reference belongs to the pending call. The scheduler takes it over; without a scheduler
    // it is given back below, so the count ends where it began.
    ScriptObjectAddRef(object);
    if (gScheduler)
        gScheduler->AddDelayedCall(milliseconds, object);
    else
        ScriptObjectRelease(object);
}

// The closure form takes the time first and the coroutine forms take the object first, as their
// script signatures do.
void SetDelay(float milliseconds, void* closure) { Schedule(milliseconds, closure); }
void Delay(void* coroutine, int32_t milliseconds) { Schedule(milliseconds, coroutine); }
void NextFrame(void* coroutine) { Schedule(0, coroutine); }

uint64_t InvokeEntry(void* object) {
    auto** table = *static_cast<void***>(object);
    // Slot 1 is the invoke operation of closures and coroutines alike, so one entry serves both.
    reinterpret_cast<void (*)(void*)>(table[1])(object);
    return 1;
}

ClassDef* Primitive(uint8_t kind) { return PrimitiveClassTable().Lookup(static_cast<int8_t>(kind)); }

FunctionDef* Find(ClassDef* cls, std::string_view name, size_t parameters) {
    if (!cls) return nullptr;
    // The argument list holds one entry more than the parameter count, hence the + 1. The count
    // includes the value the method is called on, and the first match wins.
    for (FunctionDef* f : cls->methods)
        if (NameOfId(f->name) == name && f->signature.args.size() == parameters + 1) return f;
    return nullptr;
}

template <typename T> void* Code(T* function) { return reinterpret_cast<void*>(function); }

}  // namespace

FunctionDef* AddNativeMember(ClassDef* cls, const char* name, void* code, const bpType& result,
                             const std::vector<bpType>& parameters, bool isStatic) {
    auto* f = new FunctionDef(name, code, result, parameters);
    f->owner = cls;
    f->functionKind = -2;
    f->isStatic = isStatic;
    // Nothing checks for an equal member, so overloads share a name and registering twice adds the
    // member twice.
    cls->methods.push_back(f);
    return f;
}

FieldDef* AddNativeProperty(ClassDef* cls, const char* name, const bpType& type, void* getter, void* setter,
                            bool isStatic) {
    auto* property = new FieldDef(name, type, getter, setter, !isStatic);
    property->owner = cls;
    property->isReadOnly = setter == nullptr;
    property->isStatic = isStatic;
    cls->properties.push_back(property);
    return property;
}

void SetScriptScheduler(TScriptScheduler* scheduler) { gScheduler = scheduler; }
TScriptScheduler* ScriptScheduler() { return gScheduler; }

bool InvokeScriptCallable(void* object) {
    if (!object) return false;
    // The counter is compared instead of reading TrapCall's answer: any rise during the call makes
    // the result false.
    const uint64_t errors = RuntimeErrorCount();
    TrapCall(&InvokeEntry, object);
    return RuntimeErrorCount() == errors;
}

void RegisterCoreBuiltins() {
    const bpType text = SharedTypes::String();
    const bpType object(NameId(kNameObject), false);
    // As with the other lookups here, a class that is not in the table is passed over silently.
    if (ClassDef* debug = GlobalClassTable().Lookup(InternName(std::string_view("Debug")))) {
        auto* stack = new FieldDef("Stack", text, Code(&DebugStack), nullptr, false);
        stack->owner = debug;
        stack->isStatic = true;
        stack->isReadOnly = true;
        debug->properties.push_back(stack);
    }
    if (ClassDef* enumClass = Primitive(kTypeEnum))
        AddNativeMember(enumClass, "ToString", Code(&EnumToString), text, {bpType(kTypeEnum, false)}, false);
    if (ClassDef* intPtr = Primitive(kTypeIntPtr))
        AddNativeMember(intPtr, "ToString", Code(&IntPtrToString), text, {bpType(kTypeIntPtr, false)}, false);
    // These methods exist already and just receive their code: the count 1 picks the form with the
    // byte alone, 2 the one with a format.
    if (FunctionDef* f = Find(Primitive(kTypeByte), "ToString", 1)) f->nativeCode = Code(&ByteToString);
    if (FunctionDef* f = Find(Primitive(kTypeByte), "ToString", 2)) f->nativeCode = Code(&ByteToStringFormat);
    if (ClassDef* root = GlobalClassTable().Lookup(kNameObject)) {
        if (FunctionDef* assign = Find(root, "Assign", 2)) assign->nativeCode = Code(&SetScriptObjectRef);
        AddNativeMember(root, "ToString", Code(&ObjectToString), text, {object}, false);
        auto* count = new FieldDef("Refcount", SharedTypes::Int(), Code(&Refcount), nullptr, true);
        count->owner = root;
        count->isReadOnly = true;
        root->properties.push_back(count);
    }
    if (ClassDef* qul = GlobalClassTable().Lookup(InternName(std::string_view("Qul")))) {
        bpType callable(kTypeClosure, false);
        callable.args.push_back(SharedTypes::Void());
        AddNativeMember(qul, "SetDelay", Code(&SetDelay), SharedTypes::Void(), {SharedTypes::Float(), callable}, true);
    }
    const auto global = [](const char* name, void* code) {
        if (NativeGlobal* entry = NativeGlobalTable().Lookup(InternName(std::string_view(name)))) entry->code = code;
    };
    global("GetTime", Code(&GetTime));
    global("Delay", Code(&Delay));
    global("NextFrame", Code(&NextFrame));
}

}  // namespace orvekrt
