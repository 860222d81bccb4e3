#include "orvek/runtime/Registration.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <utility>

#include "base/Log.h"
#include "base/Utf8.h"
#include "orvek/codegen/CodeGen.h"
#include "orvek/runtime/ArrayEnumerators.h"
#include "orvek/runtime/ArrayNatives.h"
#include "orvek/runtime/BindingTables.h"
#include "orvek/runtime/CompileDriver.h"
#include "orvek/runtime/CoreBuiltins.h"
#include "orvek/runtime/LibraryBindings.h"
#include "orvek/runtime/EngineNatives.h"
#include "orvek/runtime/EngineObjects.h"
#include "orvek/runtime/LoadedClasses.h"
#include "orvek/runtime/PreludeUnits.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/runtime/SortNatives.h"
#include "orvek/runtime/StringCore.h"
#include "orvek/runtime/TableClasses.h"
#include "orvek/semantic/Builtins.h"
#include "orvek/semantic/FrontEndSupport.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/Types.h"

namespace orvekrt {

namespace {

// ---- Natives that are not written yet ---------------------------------------
//
// Each gets a routine of its own, so the error names the member the script
// called instead of crashing on a missing address.

constexpr size_t kNotWrittenSlots = 512;
// The index of a name is the number of its slot. Bind has already handed out addresses by that
// index, so names may only be appended until the whole list is cleared.
std::vector<std::string> gNotWrittenNames;

[[noreturn]] void RaiseNotWritten(size_t slot) {
    // A plain buffer: the raise does not come back to free anything.
    char message[160];
    // snprintf cuts a long name to the buffer. A slot without a name, such as the shared one with
    // number 512, is reported as "a member".
    std::snprintf(message, sizeof message, "native %s is not available yet",
                  slot < gNotWrittenNames.size() ? gNotWrittenNames[slot].c_str() : "a member");
    RaiseFail(message);
}

// Each number makes a separate function with its own address, and that address is how
// NotWrittenNativeName finds the member again.
template <size_t I> uint64_t NotWrittenSlot() { RaiseNotWritten(I); }
[[noreturn]] uint64_t SharedNotWritten() { RaiseNotWritten(kNotWrittenSlots); }

using TSlot = uint64_t (*)();
// Expands to one table entry per number, 0 to 511, in order, and is built once on first use.
template <size_t... I> const TSlot* MakeSlots(std::index_sequence<I...>) {
    static const TSlot slots[] = {&NotWrittenSlot<I>...};
    return slots;
}
const TSlot* Slots() { return MakeSlots(std::make_index_sequence<kNotWrittenSlots>()); }

// The code a row's entry becomes: itself, or a named stand-in.
void* Bind(void* code, const std::string& member) {
    // A real routine passes through unchanged; only the marker address takes a slot.
    if (code != NotWritten()) return code;
    // Once all 512 slots are taken, further members share one routine, so their error can no
    // longer name them.
    if (gNotWrittenNames.size() >= kNotWrittenSlots) return reinterpret_cast<void*>(&SharedNotWritten);
    gNotWrittenNames.push_back(member);
    return reinterpret_cast<void*>(Slots()[gNotWrittenNames.size() - 1]);
}

// ---- Registration state -------------------------------------------------------

// The generic array class is not deleted with the registries (the array
// classes keep it); a new registration replaces it.
std::unique_ptr<ClassDef> gGenericArray;
std::vector<Diagnostic> gDiagnostics;

bpType Code(int32_t code) { return NativeTypeCode(code); }

// Stores the bare pointer and neither retains the new value nor releases the old one.
void PObjectAssign(void** slot, void* value) { *slot = value; }

ClassDef* NewClass(const char* name) {
    auto* cls = new ClassDef();  // the empty range makes it native
    cls->name = InternName(MakeNameView(name));
    return cls;
}

// Registers under the name, or by kind for the primitive type names.
void Enter(ClassDef* cls) {
    // Set by the lookup when the name is a primitive type's. In either table an entry already
    // under the same key is replaced.
    uint8_t kind = 0;
    if (LookupBuiltinTypeKind(cls->name, kind))
        PrimitiveClassTable().GetOrInsert(static_cast<int8_t>(kind)) = cls;
    else
        GlobalClassTable().GetOrInsert(cls->name) = cls;
}

// Sets the owner but puts the function in no list; the caller must add it to the class.
FunctionDef* NativeFunction(ClassDef* cls, const char* name, void* code, const bpType& result,
                            const std::vector<bpType>& parameters) {
    auto* function = new FunctionDef(name, code, result, parameters);
    function->owner = cls;
    return function;
}

std::string Lower(std::string text) {
    // Goes through unsigned char because tolower is undefined for negative values other than EOF.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The behaviour classes' link to their engine object: a field "obj" (and
// "ID" for objects), a native constructor taking the object and a native
// destructor.
void AddBehaviourMembers(ClassDef* cls, const BuiltinTypeDescriptor& d) {
    const std::string base = d.base;
    const bpType self(cls->name, false);
    const bpType baseType(InternName(MakeNameView(d.base)), false);
    // After the header: the owner's wrapper, typed as the owner's class so
    // that a behaviour reaches its object's fields.
    cls->fields.push_back(new VariableDef("obj", new bpType(baseType), 16));
    FunctionDef* constructor;
    void* code = BehaviourConstructor(d.name);
    // Behaviours of an object also carry an ID, and their constructor takes it as a third argument
    // after self and the object.
    if (base == "Object") {
        cls->fields.push_back(new VariableDef("ID", new bpType(Code(kCodeInt)), 24));
        constructor = NativeFunction(cls, "", code, self, {self, baseType, Code(kCodeInt)});
        constructor->parameters.push_back(new bpParam(InternName(MakeNameView("object")), baseType, {}));
        constructor->parameters.push_back(new bpParam(InternName(MakeNameView("id")), Code(kCodeInt), {}));
    } else {
        constructor = NativeFunction(cls, "", code, self, {self, baseType});
        // The parameter is named after the base in lower case, so base "Scene" gives "scene". The
        // lowered string is a temporary that lives to the end of this statement, long enough for
        // InternName to read it through the view.
        constructor->parameters.push_back(new bpParam(InternName(std::string_view(Lower(base))), baseType, {}));
    }
    constructor->functionKind = -2;
    cls->constructors->AddFunction(constructor);
    cls->destructor = NativeFunction(cls, "", BehaviourDestructor(d.name), Code(kCodeVoid), {self, Code(kCodeInt)});
    cls->destructor->functionKind = -2;
}

// Plugins and audio sources: a native constructor without arguments, the
// shared native destructor, and "object" as their base.
void AddNativeObjectMembers(ClassDef* cls, const BuiltinTypeDescriptor& d) {
    const bpType self(cls->name, false);
    FunctionDef* constructor =
        NativeFunction(cls, "", Bind(NotWritten(), std::string(d.name) + "::.ctor"), self, {self});
    constructor->functionKind = -2;
    cls->constructors->AddFunction(constructor);
    cls->destructor = NativeFunction(cls, "", Bind(NotWritten(), std::string(d.name) + "::.dtor"), Code(kCodeVoid),
                                     {self, Code(kCodeInt)});
    cls->destructor->functionKind = -2;
    cls->bases.push_back(bpType(NameId(kNameObject), false));
}

// Reads rows up to the one without a name. A virtual row in a descriptor without a default
// instance becomes an interface method with no code; any other row becomes a native function,
// placed among the constructors when it is called "Init" and among the methods otherwise.
void AddMethods(ClassDef* cls, const BuiltinTypeDescriptor& d) {
    // Position in the default instance's method table. It starts at 1, and each virtual row
    // registered below takes the next entry, so the rows must stand in the order of that table.
    size_t virtualBody = 1;
    for (const NativeFunctionRecord* row = d.methods; row && row->name; ++row) {
        std::vector<bpType> parameters;
        for (const NativeParam* p = row->params; p && p->name; ++p) parameters.push_back(Code(p->type));
        const size_t count = parameters.size();
        if (row->isVirtual && !d.defaultInstance) {
            // A callback interface: its methods are slots the script fills.
            cls->isInterface = true;
            cls->destructorFirst = d.callbackInterface != 0;
            if (count > 7) continue;
            auto* method = new IFunctionDef(row->name, Code(row->result), parameters);
            // Signatures end with the result, as the implementing method's do.
            method->signature.args.push_back(Code(row->result));
            if (row->paramNames)
                for (size_t i = 0; i < count; ++i)
                    method->parameters.push_back(
                        new bpParam(InternName(MakeNameView(row->paramNames[i])), parameters[i], {}));
            cls->interfaceMethods.push_back(method);
            continue;
        }
        // Natives take at most seven parameters, or exactly sixteen.
        if (count > 7 && count != 16) continue;
        const std::string member = std::string(d.name) + "::" + row->name;
        // An intrinsic row's code is a number carried in the pointer as it stands, while any other
        // row's code goes through Bind.
        void* code = IsIntrinsicCode(row->code) ? reinterpret_cast<void*>(static_cast<uintptr_t>(row->code))
                                                : Bind(reinterpret_cast<void*>(row->code), member);
        FunctionDef* function = NativeFunction(cls, row->name, code, Code(row->result), parameters);
        const bool isConstructor = std::string_view(row->name) == "Init";
        if (isConstructor && count >= 1 && function->returnType.kind == kTypeVoid) {
            // Init(self, args...) -> void constructs self: the constructor (args...) -> self.
            bpType self = function->signature.args.front();
            // For Init(self, int, float) the list is self, int, float, void. Dropping the last and
            // the first and then appending self leaves int, float, self, with the result at the
            // end as in other signatures.
            function->signature.args.pop_back();
            function->signature.args.erase(function->signature.args.begin());
            function->signature.args.push_back(self);
            function->returnType = self;
            parameters.erase(parameters.begin());
        }
        if (row->isVirtual) {
            // The first word of the default instance points to its method table, so the body
            // registered is the one that instance would run.
            void** table = *static_cast<void***>(d.defaultInstance);
            function->nativeCode = table[virtualBody++];
            function->virtualKind = 1;
        }
        if (row->paramNames)
            for (size_t i = 0; i < count; ++i)
                function->parameters.push_back(
                    new bpParam(InternName(MakeNameView(row->paramNames[i])), Code(row->params[i].type), {}));
        // Members take the value or object they are called on first; a row
        // marked as the type's own is called on the type's name.
        function->functionKind = -2;
        function->isStatic = row->onType != 0;
        if (isConstructor) {
            // Replaces the -2 set above, so constructors made from rows differ in kind from those
            // that AddBehaviourMembers and AddNativeObjectMembers add.
            function->functionKind = 0;
            cls->constructors->AddFunction(function);
        } else {
            cls->methods.push_back(function);
        }
    }
}

void AddProperties(ClassDef* cls, const BuiltinTypeDescriptor& d) {
    for (const NativePropertyRecord* row = d.properties; row && row->name; ++row) {
        const std::string member = std::string(d.name) + "::" + row->name;
        auto* property = new FieldDef(row->name, Code(row->type), Bind(row->getter, member),
                                      row->setter ? Bind(row->setter, member + "=") : nullptr, row->receiver != 0);
        property->owner = cls;
        property->isReadOnly = row->setter == nullptr;
        property->isStatic = row->isStatic != 0;
        cls->properties.push_back(property);
    }
}

void AddFields(ClassDef* cls, const BuiltinTypeDescriptor& d) {
    // The offset comes straight from the row, so it must match the layout of the native value.
    for (const NativeFieldRecord* row = d.fields; row && row->name; ++row)
        cls->fields.push_back(new VariableDef(row->name, new bpType(Code(row->type)), row->offset));
}

}  // namespace

ClassDef* RegisterDescriptor(const BuiltinTypeDescriptor& d) {
    ClassDef* cls = NewClass(d.name);
    Enter(cls);
    // Must exist before the member steps below, which add constructors to it without testing for
    // null.
    cls->constructors = new OverloadNode();
    const std::string name = d.name;
    // A positive size makes the class a value type. Release, clone and assign routines are set
    // only where the descriptor has them and otherwise keep the default of ClassDef.
    if (d.valueSize > 0) {
        cls->valueSize = d.valueSize;
        cls->isStruct = true;
        if (d.destroy) cls->releaseRoutine = Bind(d.destroy, name + "::CleanUp");
        if (d.copy) cls->cloneRoutine = Bind(d.copy, name + "::Copy");
        if (d.assign) cls->assignRoutine = Bind(d.assign, name + "::Assign");
    }
    if (d.handle) cls->isPointerObject = true;
    if (d.base) {
        const std::string base = d.base;
        // These bases are the engine owners a behaviour is attached to; such a class gets its link
        // members as well as the base.
        if (base == "Object" || base == "Game" || base == "Scene" || base == "Button" || base == "Character" ||
            base == "Interface") {
            AddBehaviourMembers(cls, d);
            cls->bases.push_back(ClassTypeFromName(base));
        } else if (name == "EditorPlugin" || base == "AudioSource") {
            // The descriptor's base is not entered in this case, as the call itself adds "object"
            // as the base.
            AddNativeObjectMembers(cls, d);
        } else {
            cls->bases.push_back(ClassTypeFromName(base));
        }
    }
    AddMethods(cls, d);
    AddProperties(cls, d);
    AddFields(cls, d);
    return cls;
}

namespace {

// "any", "enum", "byte" and "IntPtr" by kind; the roots "object" and "pobject".
void RegisterRootClasses() {
    for (const auto& [kind, name] : {std::pair<uint8_t, const char*>{kTypeAny, "any"},
                                     {kTypeEnum, "enum"},
                                     {kTypeByte, "byte"},
                                     {kTypeIntPtr, "IntPtr"}}) {
        ClassDef* cls = NewClass(name);
        // Entered directly by kind, without the name lookup that Enter does.
        PrimitiveClassTable().GetOrInsert(static_cast<int8_t>(kind)) = cls;
    }
    ClassDef* byteClass = PrimitiveClassTable().Lookup(static_cast<int8_t>(kTypeByte));
    // Makes two overloads, one taking the byte alone and one taking a format string as well.
    for (bool format : {false, true}) {
        std::vector<bpType> parameters{Code(kCodeByte)};
        if (format) parameters.push_back(Code(kCodeString));
        FunctionDef* f =
            NativeFunction(byteClass, "ToString", Bind(NotWritten(), "byte::ToString"), Code(kCodeString), parameters);
        f->functionKind = -2;
        byteClass->methods.push_back(f);
    }

    ClassDef* object = NewClass("object");
    GlobalClassTable().GetOrInsert(kNameObject) = object;
    ClassDef* pobject = NewClass("pobject");
    pobject->baseClass = object;
    GlobalClassTable().GetOrInsert(kNamePObject) = pobject;
    // The first parameter is the variable to be changed, passed by reference to match the pointer
    // to a slot that PObjectAssign takes; the second is the new value.
    FunctionDef* assign = NativeFunction(pobject, "Assign", reinterpret_cast<void*>(&PObjectAssign), Code(kCodeVoid),
                                         {bpType(NameId(kNamePObject), true), bpType(NameId(kNamePObject), false)});
    assign->functionKind = -2;
    pobject->methods.push_back(assign);
    FunctionDef* counted = NativeFunction(object, "Assign", Bind(NotWritten(), "object::Assign"), Code(kCodeVoid),
                                          {bpType(NameId(kNameObject), true), bpType(NameId(kNameObject), false)});
    counted->functionKind = -2;
    object->methods.push_back(counted);
}

void RegisterGenericArray() {
    // Frees the array class of an earlier registration, so the global pointer and the table entry
    // are both set anew below.
    gGenericArray.reset(NewClass("Array"));
    gGenericArray->isArray = true;
    gGenericArray->baseClass = GlobalClassTable().Lookup(kNameObject);
    GenericArrayClass = gGenericArray.get();
    GlobalClassTable().GetOrInsert(gGenericArray->name) = gGenericArray.get();
}

[[noreturn]] void RangeCheckFail() { RaiseRangeCheckFail(); }

void AddGlobal(const char* name, const bpType& type, void* code, bool isCoroutine) {
    NativeGlobal*& entry = NativeGlobalTable().GetOrInsert(InternName(MakeNameView(name)));
    // Registering a name again frees the old entry and puts the new one in its place.
    delete entry;
    entry = new NativeGlobal{type, code, isCoroutine};
}

// ShutdownBuiltinTypes leaves this alone, so a sink stays in place across registrations until it
// is set again.
TDebugPrintSink gDebugPrintSink = nullptr;

void DebugPrint(const OrvekString* text) {
    const char* line = text && text->text ? text->text : "";
    // A sink takes the line instead of the log and gets it whatever the log level is. A null text
    // arrives as an empty line.
    if (gDebugPrintSink) return gDebugPrintSink(line);
    if (LogLevel >= 2) LogMessageUTF8Arg(2, L"%s", line);
}

// The static class Debug.
void RegisterDebug() {
    ClassDef* debug = NewClass("Debug");
    FunctionDef* print =
        NativeFunction(debug, "Print", reinterpret_cast<void*>(&DebugPrint), Code(kCodeVoid), {Code(kCodeString)});
    // Lets scripts call Print on the class name, without an instance.
    print->isStatic = true;
    debug->methods.push_back(print);
    Enter(debug);
}

void RegisterGlobals() {
    const bpType object(NameId(kNameObject), false);
    AddGlobal("GetTime", bpType(kTypeFuncPtr, Code(kCodeFloat)), Bind(NotWritten(), "GetTime"), false);
    AddGlobal("rangecheck_fail", bpType(kTypeFuncPtr, Code(kCodeVoid)), reinterpret_cast<void*>(&RangeCheckFail),
              false);
    // The last type in the list is the result, so Delay takes an object and an int and returns
    // nothing. The final true marks it as a coroutine, as for NextFrame.
    AddGlobal("Delay", bpType(kTypeFuncPtr, object, Code(kCodeInt), Code(kCodeVoid)), Bind(NotWritten(), "Delay"),
              true);
    AddGlobal("NextFrame", bpType(kTypeFuncPtr, object, Code(kCodeVoid)), Bind(NotWritten(), "NextFrame"), true);
}

// System classes first, then the primitive ones (a class in both once).
std::vector<ClassDef*> Registered() {
    // The result is a snapshot, so a pass can add classes to the tables while its caller loops
    // over the list.
    std::vector<ClassDef*> classes;
    auto collect = [&](auto&, ClassDef*& cls) {
        if (cls && std::find(classes.begin(), classes.end(), cls) == classes.end()) classes.push_back(cls);
    };
    GlobalClassTable().ForEach(collect);
    PrimitiveClassTable().ForEach(collect);
    return classes;
}

// Natives are never checked as bodies are, so the value types their
// signatures name get their classes here: code generation sizes the storage
// of a value (a constructor's result, an argument built in place) by them.
void BindValueClass(bpType& type) {
    // Fills only an empty link, so a class bound earlier is kept. A name the table does not know
    // leaves the link null.
    if (type.kind == kTypeStruct && !type.classDef) type.classDef = GlobalClassTable().Lookup(type.nameId);
    // Goes down through nested type arguments, so a value type inside an array or function type is
    // bound as well.
    for (bpType& argument : type.args) BindValueClass(argument);
}

void BindNativeValueClasses(ClassDef* cls) {
    std::vector<FunctionDef*> functions(cls->methods.begin(), cls->methods.end());
    if (cls->constructors)
        functions.insert(functions.end(), cls->constructors->members.begin(), cls->constructors->members.end());
    for (FunctionDef* f : functions) {
        // Functions without native code are left alone here.
        if (!f || !f->nativeCode) continue;
        BindValueClass(f->signature);
        BindValueClass(f->returnType);
        for (bpParam* parameter : f->parameters)
            if (parameter) BindValueClass(parameter->type);
    }
}

}  // namespace

// Registers the built-in types without a data set, which leaves out the script object hooks and
// the engine classes.
void RegisterBuiltinTypes() { RegisterBuiltinTypes(nullptr); }

void RegisterBuiltinTypes(TQuillmoran* dataSet) {
    // The root class serves as the mark of a finished registration, so calling again changes
    // nothing, not even when a data set is given this time.
    if (GlobalClassTable().Lookup(kNameObject)) return;
    RegisterTypeKeywords();
    gNotWrittenNames.clear();
    gDiagnostics.clear();
    BuildNativeTypeCodes();
    RegisterBuiltinEnums();
    for (const BuiltinTypeDescriptor& d : BuiltinTypeDescriptors()) RegisterDescriptor(d);
    BindStringCore();
    RegisterGenericArray();
    RegisterRootClasses();
    RegisterGlobals();
    RegisterDebug();
    RegisterCoreMembers();
    RegisterCoreBuiltins();
    RegisterGameBuiltins();
    SetArrayMembersHook(&AddArrayEnumeratorMember);
    RegisterEventHandlers();
    RegisterSortNatives();
    RegisterLibraryMembers();
    if (dataSet) {
        InstallScriptObjectHooks();
        RegisterEngineClasses(*dataSet);
    }

    OrvekCompileContext context;
    context.globalRegistration = 1;
    bpType objects(kTypeArray, bpType(NameId(kNameObject), false));
    objects.Resolve(context, nullptr);

    for (ClassDef* cls : Registered()) BindNativeValueClasses(cls);
    // Each pass covers all classes before the next one starts, so bases are resolved everywhere
    // before any fields are, whatever the table order. Registered() is called afresh for each pass
    // and so picks up classes that an earlier pass added.
    for (ClassDef* cls : Registered()) cls->ResolveBases(context);
    for (ClassDef* cls : Registered()) cls->ResolveFields(context);
    context.phase = 1;
    for (ClassDef* cls : Registered()) cls->Resolve(context);
    if (TClassGenerator generate = ClassGenerator()) {
        // Collected first, so that generating code may change the table without disturbing the
        // walk. Classes held only in the primitive table are not generated here.
        std::vector<ClassDef*> system;
        GlobalClassTable().ForEach([&](const int16_t&, ClassDef*& cls) {
            if (cls) system.push_back(cls);
        });
        for (ClassDef* cls : system) generate(cls, nullptr);
    }
    // Holds the messages of the passes above only; the prelude units run with contexts of their
    // own and report through PreludeDiagnostics.
    gDiagnostics = context.diagnostics;
    LoadPreludeUnits();
    // Comes after the prelude units, so their classes are already in the table when the engine
    // classes are finished.
    if (dataSet) FinishEngineClasses(*dataSet);
    // Expected until the engine's table classes are registered, so only at
    // the detail level, each message once.
    if (LogLevel >= 3) {
        // Only the log leaves out repeats; RegistrationDiagnostics still returns each message as
        // often as it was met.
        std::vector<std::string> logged;
        for (const Diagnostic& d : gDiagnostics) {
            if (std::find(logged.begin(), logged.end(), d.message) != logged.end()) continue;
            logged.push_back(d.message);
            LogMessageUTF8Arg(3, L"Orvek built-in registration: %s", d.message.c_str());
        }
    }
}

void ShutdownBuiltinTypes() {
    // The code the errors were met in goes now.
    FlushRepeatedRuntimeErrors();
    UnloadLoadedClasses();
    ShutdownEngineNatives();
    ShutdownEngineClasses();
    RemoveScriptObjectHooks();
    SetArrayMembersHook(nullptr);
    ShutdownOrvekRuntime();
    ShutdownPreludeUnits();
    orvekgen::ForgetCompiledDefinitions();
    // Cleared before the class is freed on the next line, so the global pointer never refers to a
    // deleted class.
    GenericArrayClass = nullptr;
    gGenericArray.reset();
    gNotWrittenNames.clear();
    gDiagnostics.clear();
    ForgetStaticInitializers();
}

void SetDebugPrintSink(TDebugPrintSink sink) { gDebugPrintSink = sink; }

const std::vector<Diagnostic>& RegistrationDiagnostics() { return gDiagnostics; }

std::string NotWrittenNativeName(const void* code) {
    for (size_t i = 0; i < gNotWrittenNames.size(); ++i)
        if (reinterpret_cast<const void*>(Slots()[i]) == code) return gNotWrittenNames[i];
    return std::string();
}

}  // namespace orvekrt
