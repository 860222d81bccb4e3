/*
 * Fills the global tables with the built-in classes, their member signatures and the native
 * globals, and makes array classes on demand. RegisterBuiltinTypes does the first part in a fixed
 * order: keywords, object and pobject, the primitive classes, their rows and the globals, then the
 * generic array, and at the end ResolveBases over the classes it registered. Rows are short
 * signature texts that AddRow parses through RowType into FunctionDefs. BuildEnumerableMembers
 * makes a new array class once GenericArrayClass is set, and asks IsSharedType whether it belongs
 * in the global table or in the tables of one compilation.
 */
#include "orvek/semantic/Builtins.h"

#include <memory>

#include "orvek/semantic/CompileContext.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/ScriptObject.h"

// Whether a type names only shared classes, so an array class of it may be shared too.
bool IsSharedType(const bpType& type) {
    if (type.enumDef) return false;
    if (ClassDef* cls = type.classDef) {
        // Compares the definition itself, not just its name: a unit's class that has the name of a
        // global one is a different pointer and so is not shared.
        const bool shared = GlobalClassTable().Lookup(cls->name) == cls ||
                            PrimitiveClassTable().Lookup(static_cast<int8_t>(type.kind)) == cls ||
                            cls == GenericArrayClass || (cls->isArray && GlobalClassTable().Lookup(cls->name) == cls);
        if (!shared) return false;
    }
    // One unshared argument anywhere in the nesting is enough: an array of arrays of a unit's
    // class is as unshared as that class.
    for (const bpType& arg : type.args)
        if (!IsSharedType(arg)) return false;
    return true;
}

namespace {

// The generic array class outlives ShutdownOrvekRuntime's table sweep (the
// runtime keeps it as static storage); a new registration replaces it.
std::unique_ptr<ClassDef> gGenericArray;

// The class is not entered in a table here. The caller does that, and must also add its members
// before ResolveBases runs on it.
ClassDef* NewBuiltinClass(const char* name) {
    auto* cls = new ClassDef();  // the empty range makes it native
    cls->name = InternName(MakeNameView(name));
    return cls;
}

// "pobject"'s Assign: stores the pointer in the slot without counting.
void PObjectAssign(void** slot, void* value) { *slot = value; }

// The member rows of the built-in kinds carry this address until the runtime's
// registration, which gives every row its intrinsic code or native routine,
// takes the place of this one; checking only needs their signatures.
void CheckedOnlyRow() {}

// A written type of a row: a kind keyword, "ref " in front, "[]" behind.
bpType RowType(std::string_view text) {
    // The prefix is taken off before the suffix is looked at, so "ref int[]" becomes a reference
    // to an array of int and not an array of int references.
    bool ref = false;
    if (text.substr(0, 4) == "ref ") {
        ref = true;
        text.remove_prefix(4);
    }
    if (text.size() > 2 && text.substr(text.size() - 2) == "[]") {
        bpType element = RowType(text.substr(0, text.size() - 2));
        bpType array(kTypeArray, element);
        array.isRef = ref;
        return array;
    }
    uint8_t kind = kTypeVoid;
    // The text must be exactly a keyword, without stray spaces, and RegisterTypeKeywords has to
    // have run before rows are parsed.
    LookupBuiltinTypeKind(InternName(text), kind);
    bpType type(kind, ref);
    return type;
}

// One member of a built-in kind: "Add int(int,int)" is the method Add taking
// two ints and answering an int. The first parameter is the value the member
// is called on.
void AddRow(ClassDef* cls, std::string_view row, bool isStatic = false) {
    // The first space ends the name and the first parenthesis ends the result. In "Add
    // int(int,int)" they are at 3 and 7, which gives the name "Add", the result "int" (3
    // characters from 4) and the list "int,int" (7 characters from 8). The row must end with its
    // closing parenthesis, as the last character is dropped unseen.
    const size_t space = row.find(' ');
    const size_t open = row.find('(');
    const std::string name(row.substr(0, space));
    const bpType result = RowType(row.substr(space + 1, open - space - 1));
    std::vector<bpType> parameters;
    std::string_view list = row.substr(open + 1, row.size() - open - 2);
    while (!list.empty()) {
        // The last parameter has no comma after it: substr then takes all that remains and the
        // list becomes empty, which ends the loop. An empty list gives no parameters. Spaces after
        // a comma are not skipped, so rows are written without them.
        const size_t comma = list.find(',');
        parameters.push_back(RowType(list.substr(0, comma)));
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    auto* function = new FunctionDef(name.c_str(), reinterpret_cast<void*>(&CheckedOnlyRow), result, parameters);
    function->owner = cls;
    function->functionKind = -2;
    function->isStatic = isStatic;
    cls->methods.push_back(function);
}

// A constructor of a built-in kind without parameters: what default(T) and
// "new T()" of a string or a range make.
void AddEmptyConstructor(ClassDef* cls, const bpType& result) {
    auto* constructor = new FunctionDef("Init", reinterpret_cast<void*>(&CheckedOnlyRow), result, {});
    constructor->owner = cls;
    constructor->functionKind = 0;
    // The overload node is made with the first constructor; a class that already has one gets a
    // further overload in the same node.
    if (!cls->constructors) cls->constructors = new OverloadNode();
    cls->constructors->AddFunction(constructor);
}

// The static flag is passed inverted to the FieldDef constructor and also stored directly, so the
// two have to stay in step. Like the rows, the property carries the placeholder address.
void AddProperty(ClassDef* cls, const char* name, const bpType& type, bool isStatic) {
    auto* property = new FieldDef(name, type, reinterpret_cast<void*>(&CheckedOnlyRow), nullptr, !isStatic);
    property->owner = cls;
    property->isStatic = isStatic;
    cls->properties.push_back(property);
}

// Builds the text that AddRow parses: Row("Add", "int", "int,int") gives "Add int(int,int)".
std::string Row(const char* name, const std::string& result, const std::string& parameters) {
    return std::string(name) + " " + result + "(" + parameters + ")";
}

// The operators of the numeric kinds, in the order of their tables.
void AddNumericRows(ClassDef* cls, const std::string& t, bool integer, bool refCompound) {
    // Decides whether compound assignments take their target by reference: int gets "AddAssign
    // void(ref int,int)", long gets "AddAssign void(long,long)". Inc and Dec do not follow this
    // flag and take a reference for both integer kinds.
    const std::string target = refCompound ? "ref " + t : t;
    std::vector<const char*> compound = {"AddAssign", "SubAssign", "MulAssign", "DivAssign"};
    if (integer) compound.insert(compound.end(), {"BorAssign", "BandAssign", "ShlAssign", "ShrAssign", "XorAssign"});
    // Goes in last so that it follows the bit and shift forms: an integer kind has ten compound
    // rows with ModAssign as the tenth, a floating kind has five with it as the fifth.
    compound.push_back("ModAssign");
    for (const char* name : compound) AddRow(cls, Row(name, "void", target + "," + t));
    for (const char* name : {"Add", "Sub", "Mul", "Div", "Mod"}) AddRow(cls, Row(name, t, t + "," + t));
    for (const char* name : {"Ge", "Le", "Geq", "Leq", "Eq", "Neq"}) AddRow(cls, Row(name, "bool", t + "," + t));
    if (integer) {
        AddRow(cls, Row("Bor", t, t + "," + t));
        AddRow(cls, Row("Band", t, t + "," + t));
        AddRow(cls, Row("Bnot", t, t));
    }
    AddRow(cls, Row("Neg", t, t));
    if (integer) {
        for (const char* name : {"Shl", "Shr", "Xor"}) AddRow(cls, Row(name, t, t + "," + t));
        AddRow(cls, Row("Inc", "void", "ref " + t));
        AddRow(cls, Row("Dec", "void", "ref " + t));
    }
    AddRow(cls, Row("ToString", "string", t));
    if (t != "double") AddRow(cls, Row("ToString", "string", t + ",string"));
    // Static, so its string is an ordinary argument and not the value it is called on, unlike the
    // rows above it.
    AddRow(cls, Row("Parse", t, "string"), true);
}

// The looked-up classes are used without a null check, so the primitive classes must be in their
// table before this runs. ResolveBases must come after it, since it works on the member lists
// filled here.
void AddPrimitiveRows() {
    auto primitive = [](uint8_t kind) { return PrimitiveClassTable().Lookup(static_cast<int8_t>(kind)); };
    AddNumericRows(primitive(kTypeInt), "int", true, true);
    AddNumericRows(primitive(kTypeLong), "long", true, false);
    AddNumericRows(primitive(kTypeFloat), "float", false, true);
    AddNumericRows(primitive(kTypeDouble), "double", false, false);
    AddProperty(primitive(kTypeInt), "MaxValue", SharedTypes::Int(), true);
    AddProperty(primitive(kTypeInt), "MinValue", SharedTypes::Int(), true);
    AddProperty(primitive(kTypeLong), "MaxValue", SharedTypes::Long(), true);
    AddProperty(primitive(kTypeLong), "MinValue", SharedTypes::Long(), true);
    AddProperty(primitive(kTypeFloat), "Bits", SharedTypes::Int(), false);

    ClassDef* boolean = primitive(kTypeBool);
    for (const char* row : {"And bool(bool,bool)", "Or bool(bool,bool)", "Not bool(bool)", "Xor bool(bool,bool)",
                            "Eq bool(bool,bool)", "Neq bool(bool,bool)", "ToString string(bool)"})
        AddRow(boolean, row);
    ClassDef* character = primitive(kTypeChar);
    for (const char* row : {"Add char(char,char)", "Sub char(char,char)", "Eq bool(char,char)", "Neq bool(char,char)",
                            "ToString string(char)"})
        AddRow(character, row);
    AddProperty(character, "Int", SharedTypes::Int(), false);
    ClassDef* byteClass = primitive(kTypeByte);
    AddRow(byteClass, "ToString string(byte)");
    AddRow(byteClass, "ToString string(byte,string)");

    AddEmptyConstructor(primitive(kTypeRange), SharedTypes::Range());
    ClassDef* text = primitive(kTypeString);
    AddEmptyConstructor(text, SharedTypes::String());
    // Rows that share a name are overloads told apart by their parameters: Index with an int
    // answers a char, with a range a string. Insert, Remove, Trim and Resize answer void, so a
    // call to them has no value to use, whereas Reverse, Substring and Replace answer a string.
    for (const char* row : {
             "ToCharArray char[](string)",
             "Clone string(string)",
             "Assign void(ref string,string)",
             "AddAssign void(ref string,string)",
             "AddAssign void(string,char)",
             "Add string(string,string)",
             "Add string(string,char)",
             "Eq bool(string,string)",
             "Neq bool(string,string)",
             "Index char(string,int)",
             "Newindex void(ref string,int,char)",
             "Index string(string,range)",
             "Newindex void(ref string,range,string)",
             "Reverse string(string)",
             "Substring string(string,int,int)",
             "Contains bool(string,string)",
             "IndexOf int(string,string)",
             "IndexOf int(string,string,int)",
             "LastIndexOf int(string,string)",
             "LastIndexOf int(string,string,int)",
             "StartsWith bool(string,string)",
             "EndsWith bool(string,string)",
             "Insert void(string,int,string)",
             "Remove void(string,int,int)",
             "Replace string(string,string,string)",
             "Trim void(string)",
             "Split string[](string,string)",
             "Le bool(string,string)",
             "Leq bool(string,string)",
             "Ge bool(string,string)",
             "Geq bool(string,string)",
             "Resize void(string,int)",
             "ToString string(string)",
             "ToString string(string,string)",
         })
        AddRow(text, row);
    AddRow(text, "FromHexString string(string)", true);
    AddRow(text, "FromBase64 string(string)", true);
    AddRow(text, "Join string(string,string[])", true);
    AddProperty(text, "Len", SharedTypes::Int(), false);
    AddProperty(text, "Range", SharedTypes::Range(), false);
}

void AddGlobal(const char* name, const bpType& type, bool isCoroutine) {
    // The entry is a reference to the table's slot, so assigning to it updates the table. An
    // earlier global of the same name is deleted first, which means a NativeGlobal pointer must
    // not be kept across a second registration of its name.
    NativeGlobal*& entry = NativeGlobalTable().GetOrInsert(InternName(MakeNameView(name)));
    delete entry;
    entry = new NativeGlobal{type, reinterpret_cast<void*>(&CheckedOnlyRow), isCoroutine};
}

// The engine functions that scripts call by a global name.
void AddGlobals() {
    const bpType object(NameId(kNameObject), false);
    AddGlobal("GetTime", bpType(kTypeFuncPtr, SharedTypes::Float()), false);
    AddGlobal("rangecheck_fail", bpType(kTypeFuncPtr, SharedTypes::Void()), false);
    AddGlobal("Delay", bpType(kTypeFuncPtr, object, SharedTypes::Int(), SharedTypes::Void()), true);
    AddGlobal("NextFrame", bpType(kTypeFuncPtr, object, SharedTypes::Void()), true);
}

}  // namespace

// Null until RegisterBuiltinTypes has filled the primitive table, as is IntPtrClass.
ClassDef* EnumClass() { return PrimitiveClassTable().Lookup(static_cast<int8_t>(kTypeEnum)); }
ClassDef* IntPtrClass() { return PrimitiveClassTable().Lookup(static_cast<int8_t>(kTypeIntPtr)); }

void RegisterBuiltinTypes() {
    // The object class serves as the mark that registration is done, so a repeated call changes
    // nothing. Once the global table has been emptied, the next call registers everything again.
    if (GlobalClassTable().Lookup(kNameObject)) return;
    RegisterTypeKeywords();
    OrvekCompileContext context;
    // Makes BuildEnumerableMembers put the array classes it creates with this context in the
    // global table, whatever their element. The context is local and ends with this call, while
    // those classes have to stay.
    context.globalRegistration = 1;

    ClassDef* object = NewBuiltinClass("object");
    GlobalClassTable().GetOrInsert(kNameObject) = object;
    ClassDef* pobject = NewBuiltinClass("pobject");
    pobject->baseClass = object;
    GlobalClassTable().GetOrInsert(kNamePObject) = pobject;
    // The parameters, a reference to pobject and a pobject, match the void** and void* of
    // PObjectAssign. Its own Assign is needed because the base class object has a counting one.
    auto* assign = new FunctionDef("Assign", reinterpret_cast<void*>(&PObjectAssign), SharedTypes::Void(),
                                   {bpType(NameId(kNamePObject), true), bpType(NameId(kNamePObject), false)});
    assign->owner = pobject;
    assign->functionKind = -2;
    pobject->methods.push_back(assign);
    // Assigning an object reference counts it; the runtime's registration
    // gives the routine, checking needs the member.
    auto* counted = new FunctionDef("Assign", reinterpret_cast<void*>(&CheckedOnlyRow), SharedTypes::Void(),
                                    {bpType(NameId(kNameObject), true), bpType(NameId(kNameObject), false)});
    counted->owner = object;
    counted->functionKind = -2;
    object->methods.push_back(counted);

    static const struct {
        uint8_t kind;
        const char* name;
    } primitives[] = {
        {kTypeAny, "any"},       {kTypeBool, "bool"},     {kTypeInt, "int"},       {kTypeChar, "char"},
        {kTypeFloat, "float"},   {kTypeDouble, "double"}, {kTypeLong, "long"},     {kTypeEnum, "enum"},
        {kTypeString, "string"}, {kTypeByte, "byte"},     {kTypeIntPtr, "IntPtr"}, {kTypeRange, "range"},
    };
    // Holds object ahead of the classes that derive from it, since the ResolveBases loop at the
    // end goes through this list in order.
    std::vector<ClassDef*> registered{object, pobject};
    for (const auto& p : primitives) {
        ClassDef* cls = NewBuiltinClass(p.name);
        PrimitiveClassTable().GetOrInsert(static_cast<int8_t>(p.kind)) = cls;
        registered.push_back(cls);
    }

    AddPrimitiveRows();
    AddGlobals();

    // Frees the generic array of an earlier registration, so GenericArrayClass and the table entry
    // are both pointed at the new class below. They borrow the pointer; gGenericArray owns it.
    gGenericArray.reset(NewBuiltinClass("Array"));
    gGenericArray->isArray = true;
    gGenericArray->baseClass = object;
    GenericArrayClass = gGenericArray.get();
    GlobalClassTable().GetOrInsert(gGenericArray->name) = gGenericArray.get();
    registered.push_back(gGenericArray.get());

    // Declared like every class, so their members, slots and type records exist.
    for (ClassDef* cls : registered) cls->ResolveBases(context);
}

namespace {
TArrayMembersHook gArrayMembersHook = nullptr;
}

// There is one hook at a time, and null turns it off. Array classes built earlier get the new
// hook's members when BuildEnumerableMembers is next asked for them.
void SetArrayMembersHook(TArrayMembersHook hook) { gArrayMembersHook = hook; }

// Finds or makes the array class of an element type, keyed by the element's text plus "[]". The
// global table is searched before the unit's. A class that exists is refreshed and handed to the
// hook again, so the hook must cope with a class it has already filled.
void BuildEnumerableMembers(const bpType& element, OrvekCompileContext& context) {
    const NameId name = InternName(std::string_view(element.ToString(true) + "[]"));
    ClassDef* cls = GlobalClassTable().Lookup(name);
    if (!cls) cls = context.unitClasses.Lookup(name);
    if (cls) {
        // The element's class may be a newer definition of the same name,
        // of another size (0 until a struct is laid out: its size is then
        // taken from the struct).
        cls->elementType = element;
        cls->elementSize = element.SizeOf();
        if (gArrayMembersHook) gArrayMembersHook(cls, context);
        return;
    }
    // Without the generic array class nothing is made and no error is reported, so registration
    // has to come before the first new array type.
    if (!GenericArrayClass) return;
    cls = new ClassDef();
    cls->name = name;
    cls->isArray = true;
    cls->elementType = element;
    cls->elementSize = element.SizeOf();
    cls->baseClass = GlobalClassTable().Lookup(kNameObject);
    // A class whose element belongs to one unit must not reach the global table, where later
    // compilations would find it. It goes to unitClasses, which CheckBodies sweeps for unresolved
    // classes, and to madeClasses.
    if (context.globalRegistration || IsSharedType(element)) {
        GlobalClassTable().GetOrInsert(name) = cls;
    } else {
        context.unitClasses.GetOrInsert(name) = cls;
        context.madeClasses.push_back(cls);
    }
    // Set, like the table entry above, before ResolveBases: the class is then complete when it is
    // declared, and a request for the same array type made meanwhile finds this class and does not
    // build a second one.
    cls->destructor = new FunctionDef("", reinterpret_cast<void*>(&ReleaseArrayObject), SharedTypes::Void(),
                                      {bpType(kTypeArray, element), SharedTypes::Int()});
    cls->destructor->owner = cls;
    cls->destructor->functionKind = 1;
    cls->ResolveBases(context);
    if (gArrayMembersHook) gArrayMembersHook(cls, context);
}
