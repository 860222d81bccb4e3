#include "orvek/semantic/Builtins.h"

#include <memory>

#include "orvek/semantic/CompileContext.h"
#include "orvek/semantic/Nodes.h"

namespace {

// The generic array class outlives ShutdownOrvekRuntime's table sweep (the
// runtime keeps it as static storage); a new registration replaces it.
std::unique_ptr<ClassDef> gGenericArray;

ClassDef* NewBuiltinClass(const char* name) {
    auto* cls = new ClassDef();  // the empty range makes it native
    cls->name = InternName(MakeNameView(name));
    return cls;
}

// "pobject"'s Assign: stores the pointer in the slot without counting.
void PObjectAssign(void** slot, void* value) { *slot = value; }

// Whether a type names only shared classes, so an array class of it may be shared too.
bool IsSharedType(const bpType& type) {
    if (type.enumDef) return false;
    if (ClassDef* cls = type.classDef) {
        const bool shared = GlobalClassTable().Lookup(cls->name) == cls ||
                            PrimitiveClassTable().Lookup(static_cast<int8_t>(type.kind)) == cls ||
                            cls == GenericArrayClass || (cls->isArray && GlobalClassTable().Lookup(cls->name) == cls);
        if (!shared) return false;
    }
    for (const bpType& arg : type.args)
        if (!IsSharedType(arg)) return false;
    return true;
}

}  // namespace

ClassDef* EnumClass() { return PrimitiveClassTable().Lookup(static_cast<int8_t>(kTypeEnum)); }
ClassDef* IntPtrClass() { return PrimitiveClassTable().Lookup(static_cast<int8_t>(kTypeIntPtr)); }

void RegisterBuiltinTypes() {
    if (GlobalClassTable().Lookup(kNameObject)) return;
    RegisterTypeKeywords();
    OrvekCompileContext context;
    context.globalRegistration = 1;

    ClassDef* object = NewBuiltinClass("object");
    GlobalClassTable().GetOrInsert(kNameObject) = object;
    ClassDef* pobject = NewBuiltinClass("pobject");
    pobject->baseClass = object;
    GlobalClassTable().GetOrInsert(kNamePObject) = pobject;
    auto* assign = new FunctionDef("Assign", reinterpret_cast<void*>(&PObjectAssign), SharedTypes::Void(),
                                   {bpType(NameId(kNamePObject), true), bpType(NameId(kNamePObject), false)});
    assign->owner = pobject;
    assign->functionKind = -2;
    pobject->methods.push_back(assign);

    static const struct {
        uint8_t kind;
        const char* name;
    } primitives[] = {
        {kTypeAny, "any"},       {kTypeBool, "bool"},     {kTypeInt, "int"},       {kTypeChar, "char"},
        {kTypeFloat, "float"},   {kTypeDouble, "double"}, {kTypeLong, "long"},     {kTypeEnum, "enum"},
        {kTypeString, "string"}, {kTypeByte, "byte"},     {kTypeIntPtr, "IntPtr"},
    };
    std::vector<ClassDef*> registered{object, pobject};
    for (const auto& p : primitives) {
        ClassDef* cls = NewBuiltinClass(p.name);
        PrimitiveClassTable().GetOrInsert(static_cast<int8_t>(p.kind)) = cls;
        registered.push_back(cls);
    }

    gGenericArray.reset(NewBuiltinClass("Array"));
    gGenericArray->isArray = true;
    gGenericArray->baseClass = object;
    GenericArrayClass = gGenericArray.get();
    GlobalClassTable().GetOrInsert(gGenericArray->name) = gGenericArray.get();
    registered.push_back(gGenericArray.get());

    // Declared like every class, so their members, slots and type records exist.
    for (ClassDef* cls : registered) cls->ResolveBases(context);
}

void BuildEnumerableMembers(const bpType& element, OrvekCompileContext& context) {
    const NameId name = InternName(std::string_view(element.ToString(true) + "[]"));
    ClassDef* cls = GlobalClassTable().Lookup(name);
    if (!cls) cls = context.unitClasses.Lookup(name);
    if (cls) {
        // The element's class may be a newer definition of the same name.
        cls->elementType = element;
        return;
    }
    if (!GenericArrayClass) return;
    cls = new ClassDef();
    cls->name = name;
    cls->isArray = true;
    cls->elementType = element;
    cls->elementSize = element.SizeOf();
    cls->baseClass = GlobalClassTable().Lookup(kNameObject);
    if (context.globalRegistration || IsSharedType(element)) {
        GlobalClassTable().GetOrInsert(name) = cls;
    } else {
        context.unitClasses.GetOrInsert(name) = cls;
        context.madeClasses.push_back(cls);
    }
    cls->ResolveBases(context);
}
