// What the corpus goldens do not show by themselves: the bytes of the type
// records, resolution's table choices and caching, defaults that source text
// cannot ask for, assignability, constructor calls and returns, "is" tests
// decided from the classes, weak slots.
#include <gtest/gtest.h>

#include "CheckTestSupport.h"
#include "orvek/semantic/Resolve.h"
#include "orvek/semantic/ScriptObject.h"
#include "orvek/semantic/TypeRecords.h"

namespace {

using orvektest::CheckedSource;

class Declarations : public CheckedSource {};

// The offsets add up as follows: IA's slot is at 16 and takes 8 bytes, the int x takes 4, so Base
// ends at 28. Derived puts IB's slot there, and 28 + 8 gives its size of 36.
TEST_F(Declarations, TypeRecordsListTheChainThenTheInterfaces) {
    Declare(R"(
interface IA { void F(); }
interface IB { void G(); }
class Base : IA { int x; void F() { } }
class Derived : Base, IB { void G() { } }
)");
    ASSERT_TRUE(Context().diagnostics.empty()) << Messages()[0];
    ClassDef* derived = Class("Derived");
    ClassDef* base = Class("Base");
    ASSERT_EQ(derived->interfaces.size(), 2u);  // the base's first
    EXPECT_EQ(derived->interfaces[0], Class("IA"));
    EXPECT_EQ(ClassDef::InterfaceOffset(Class("IA"), derived), 16) << "inherited at the base's offset";
    EXPECT_EQ(ClassDef::InterfaceOffset(Class("IB"), derived), 28) << "after the base's size";
    EXPECT_EQ(ClassDef::InterfaceOffset(derived, derived), 0);
    // The class itself gives 0 as well, so an offset of 0 alone doesn't tell whether an interface
    // is implemented.
    EXPECT_EQ(ClassDef::InterfaceOffset(Class("IB"), base), 0) << "not listed";
    EXPECT_EQ(derived->InstanceSize(), 36);

    auto* hierarchy = static_cast<OrvekHierarchyDescriptor*>(derived->hierarchyDescriptor);
    EXPECT_EQ(hierarchy->attributes, 1);
    EXPECT_EQ(hierarchy->baseCount, 5);  // Derived, Base, object, IA, IB
    // baseArray holds the address of a cell that in turn holds the array, so it is dereferenced
    // once before the cast.
    auto** array = static_cast<OrvekBaseClassDescriptor**>(*hierarchy->baseArray);
    // The order is part of the record: the class chain from the most derived up to object, then
    // the interfaces in the order of the interfaces list. The checks below rely on indices 0 to 2
    // being classes and 3 and 4 interfaces.
    const ClassDef* expected[] = {derived, base, GlobalClassTable().Lookup(kNameObject), Class("IA"), Class("IB")};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(array[i]->typeDescriptor, expected[i]->typeDescriptor) << i;
        EXPECT_EQ(array[i]->containedBases, i < 3 ? 1 : 0) << i;
        EXPECT_EQ(array[i]->pdisp, -1);
    }
    EXPECT_EQ(array[3]->mdisp, 16);
    EXPECT_EQ(array[4]->mdisp, 28);
    EXPECT_STREQ(static_cast<OrvekTypeDescriptor*>(derived->typeDescriptor)->name, "Derived");
    // One locator for the object itself at offset 0 and one for each interface slot, at 16 and 28.
    // They differ in index and offset but share the class and the hierarchy record.
    ASSERT_EQ(derived->nativeTypeRecords.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        auto* locator = static_cast<OrvekObjectLocator*>(derived->nativeTypeRecords[i]);
        EXPECT_EQ(locator->tableIndex, i);
        EXPECT_EQ(locator->offset, i == 0 ? 0 : i == 1 ? 16 : 28);
        EXPECT_EQ(locator->cls, derived);
        EXPECT_EQ(locator->hierarchyDescriptor, hierarchy);
    }
    // A built-in class gets its table block at once, its locator in word 0.
    ClassDef* object = GlobalClassTable().Lookup(kNameObject);
    ASSERT_EQ(object->tableBlocks.size(), 1u);
    EXPECT_EQ(static_cast<void**>(object->tableBlocks[0])[0], object->nativeTypeRecords[0]);
    // The type descriptor points past word 0 of the block, at the table proper. The locator is
    // thus found one word in front of the table address.
    EXPECT_EQ(static_cast<OrvekTypeDescriptor*>(object->typeDescriptor)->table,
              static_cast<void**>(object->tableBlocks[0]) + 1);
}

TEST_F(Declarations, ResolutionFixesKindsAndPlacesMadeClasses) {
    Declare(R"(
struct Vec { int x; }
class Item { }
enum Mood { Calm }
class Holder<T> { T value; }
)");
    EXPECT_EQ(Type("Vec").kind, kTypeStruct);
    // An enum type carries two definitions: its own in enumDef, and in classDef the one class that
    // EnumClass() returns.
    const bpType mood = Type("Mood");
    EXPECT_EQ(mood.kind, kTypeEnum);
    EXPECT_EQ(mood.enumDef, Context().unitEnums.Lookup(InternName(std::string_view("Mood"))));
    EXPECT_EQ(mood.classDef, EnumClass());
    // Arrays of shared types are shared; arrays of the units' classes belong to the run.
    const bpType ints = Type("int[]");
    ASSERT_NE(ints.classDef, nullptr);
    EXPECT_EQ(GlobalClassTable().Lookup(ints.classDef->name), ints.classDef);
    const bpType items = Type("Item[]");
    ASSERT_NE(items.classDef, nullptr);
    EXPECT_EQ(Context().unitClasses.Lookup(items.classDef->name), items.classDef);
    EXPECT_EQ(Type("Item[]").classDef, items.classDef) << "made once";
    // Only Item[] counts here. int[] went to the global table, and the second request for Item[]
    // found the class made by the first.
    EXPECT_EQ(Context().madeClasses.size(), 1u);
    // A closure class is made once, in the global table.
    const bpType closure = Type("Func<int,void>");
    ASSERT_NE(closure.classDef, nullptr);
    EXPECT_EQ(GlobalClassTable().Lookup(closure.classDef->name), closure.classDef);
    EXPECT_EQ(Type("Func<int,void>").classDef, closure.classDef);
    EXPECT_EQ(closure.classDef->baseClass, GlobalClassTable().Lookup(kNameObject));
}

TEST_F(Declarations, TemplateInstancesAreMadeOnceAndCountsChecked) {
    Declare("class Holder<T> { T value; }");
    int made = 0;
    // The hook captures the local counter by reference, so it has to be taken out again before
    // this test returns.
    TemplateInstantiation() = [&](ClassDef* templateClass, const std::vector<bpType>&, OrvekCompileContext&) {
        ++made;
        auto* instance = new ClassDef(templateClass->range);
        instance->name = InternName(std::string_view("Holder<int>"));
        return instance;
    };
    const bpType first = Type("Holder<int>");
    const bpType second = Type("Holder<int>");
    const bpType wrong = Type("Holder<int,int>");
    TemplateInstantiation() = nullptr;
    // Three types were asked for but the hook ran once: the second Holder<int> reuses the first
    // instance, and Holder<int,int> is refused on its argument count before an instance is made.
    EXPECT_EQ(made, 1);
    ASSERT_NE(first.classDef, nullptr);
    EXPECT_EQ(first.classDef, second.classDef);
    EXPECT_TRUE(first.classDef->basesResolved && first.classDef->fieldsResolved) << "declared when made";
    EXPECT_EQ(wrong.classDef, nullptr);
    // Emptied so that the comparison below sees only the message of the direct Resolve call, made
    // on a copy of the refused type.
    Context().diagnostics.clear();
    bpType counted = wrong;
    EXPECT_FALSE(counted.Resolve(Context(), nullptr));
    EXPECT_EQ(Messages(), std::vector<std::string>{"template arguments count mismatch"});
    EXPECT_EQ(made, 1);
}

TEST_F(Declarations, DefaultBasesAndSelfListedInterfaces) {
    Declare("class Plain { }");
    OrvekCompileContext& context = Context();
    auto pointerObject = std::make_unique<ClassDef>(SourceRange(0, 0));
    pointerObject->name = InternName(std::string_view("Handle"));
    pointerObject->isStruct = true;  // no "object" default, so "pobject" applies
    pointerObject->isPointerObject = true;
    pointerObject->ResolveBases(context);
    EXPECT_EQ(pointerObject->baseClass, GlobalClassTable().Lookup(kNamePObject));
    // Made without a source range, unlike the class above, which is what marks it as built-in
    // here: it gets neither a default base nor constructors.
    auto native = std::make_unique<ClassDef>();
    native->name = InternName(std::string_view("Native"));
    native->ResolveBases(context);
    EXPECT_EQ(native->baseClass, nullptr);
    EXPECT_EQ(native->constructors, nullptr) << "built-in classes get no implicit members";
    // An interface that lists itself (a stored unit can say so) is refused, not followed.
    auto iface = std::make_unique<ClassDef>(SourceRange(0, 0));
    iface->name = InternName(std::string_view("ISelf"));
    iface->isInterface = true;
    // The base is listed by name, so the class must be in the unit table for that name to lead
    // back to itself. The table keeps a plain pointer to an object that iface owns; the entry is
    // removed at the end, before iface is destroyed.
    context.unitClasses.GetOrInsert(iface->name) = iface.get();
    iface->bases.emplace_back(iface->name, false);
    context.diagnostics.clear();
    iface->ResolveBases(context);
    EXPECT_TRUE(iface->interfaces.empty());
    EXPECT_EQ(Messages(), std::vector<std::string>{"class can't be derived from itself"});
    context.unitClasses.Remove(iface->name);
}

TEST_F(Declarations, SignaturesOfGeneratedMembers) {
    Declare(R"(
struct Point { int x; int y; }
class Unit { static int count; int Health { get; set; } = 5; int Armor { get; } static void Make() { } }
)");
    ClassDef* point = Class("Point");
    ASSERT_EQ(point->constructors->members.size(), 2u);
    FunctionDef* memberwise = point->constructors->members[1];
    // The text lists the receiver first and the result last: Point, one int for x, one for y, then
    // void. Constructor 1 is the memberwise one and has an initializer for each of the two fields.
    EXPECT_EQ(memberwise->ParamListText(), "(Point,int,int,void)");
    EXPECT_EQ(memberwise->parameters[0]->type.isRef, 1) << "a struct constructor's this is a reference";
    ASSERT_EQ(memberwise->initializers.size(), 2u);
    EXPECT_STREQ(NameOfId(memberwise->initializers[1].field), "y");
    FunctionDef* assign = static_cast<FunctionDef*>(ClassDef::FindMethod(point, kNameAssign, nullptr));
    ASSERT_NE(assign, nullptr);
    ASSERT_NE(assign->body, nullptr);
    EXPECT_EQ(static_cast<BlockNode*>(assign->body)->statements.size(), 2u) << "one assignment per field";
    EXPECT_EQ(static_cast<FunctionDef*>(ClassDef::FindMethod(point, kNameClone, nullptr))->functionKind, 4);

    ClassDef* unit = Class("Unit");
    // Signatures also start with the receiver and end with the result, so the constructor reads as
    // taking a Unit and giving a Unit, and the destructor as taking a Unit and an int and giving
    // void. The static initializer has no receiver, hence FuncPtr.
    EXPECT_EQ(unit->constructors->members[0]->signature.ToString(), "MemFuncPtr<Unit,Unit>");
    EXPECT_EQ(unit->destructor->signature.ToString(), "MemFuncPtr<Unit,int,void>");
    ASSERT_NE(unit->staticInitializer, nullptr);
    EXPECT_EQ(unit->staticInitializer->signature.ToString(), "FuncPtr<void>");
    EXPECT_EQ(unit->staticFinalizer->functionKind, 3);
    FunctionDef* make =
        static_cast<FunctionDef*>(ClassDef::FindMethod(unit, InternName(std::string_view("Make")), nullptr));
    EXPECT_EQ(make->signature.kind, kTypeFuncPtr) << "a static method gets no receiver";
    // Despite its name, FindMethod also finds properties; the accessors are then reached through
    // the FieldDef and are named after the property.
    FieldDef* health =
        static_cast<FieldDef*>(ClassDef::FindMethod(unit, InternName(std::string_view("Health")), nullptr));
    ASSERT_NE(health->setter, nullptr);
    EXPECT_STREQ(NameOfId(health->getter->name), "Health_get");
    EXPECT_STREQ(NameOfId(health->setter->name), "Health_set");
    EXPECT_EQ(health->setter->parameters.back()->name, kNameNewValue);
    EXPECT_EQ(health->defaultValue, nullptr) << "the default moved to the backing field";
    // Only the start of the backing field's name is fixed, so it is searched by prefix; rfind with
    // position 0 is a starts-with test. The underscore after Health keeps out a property whose
    // name merely begins with Health.
    VariableDef* backing = nullptr;
    for (VariableDef* field : unit->fields)
        if (field->isBackingField && std::string(NameOfId(field->name)).rfind("_backing_Health_", 0) == 0)
            backing = field;
    ASSERT_NE(backing, nullptr);
    ASSERT_NE(backing->initializer, nullptr);
    EXPECT_EQ(backing->initializer->kind, kNodeInt);
    FieldDef* armor =
        static_cast<FieldDef*>(ClassDef::FindMethod(unit, InternName(std::string_view("Armor")), nullptr));
    EXPECT_EQ(armor->setter, nullptr) << "read-only: no setter";
}

TEST_F(Declarations, Assignability) {
    Declare("struct Vec { int x; } class Box { Vec v; int Count { get; } }");
    OrvekCompileContext& context = Context();
    context.diagnostics.clear();
    VarNode parameter(InternName(std::string_view("p")), {}, 0);
    // A parameter passed by value can't be written, while the same parameter as a reference can.
    // Only the type changes between the two checks.
    parameter.type = SharedTypes::Int();
    EXPECT_FALSE(parameter.CheckAssignable(context, false));
    parameter.type = SharedTypes::Int().AsRef();
    EXPECT_TRUE(parameter.CheckAssignable(context, false));

    ClassDef* vec = Class("Vec");
    INode* x = ClassDef::FindMethod(vec, InternName(std::string_view("x")), nullptr);
    // A field of a struct-typed local is written through the local; of a call's result it is no l-value.
    IndexNode ofLocal(Value(Type("Vec")), new StringVarNode(InternName(std::string_view("x")), {}), {}, 1);
    // The nodes are built by hand and not resolved, so target, which resolution would otherwise
    // supply, is set directly to the member under test.
    ofLocal.target = x;
    EXPECT_TRUE(ofLocal.CheckAssignable(context, false));
    auto* call = new FunctionCallNode(nullptr, {}, {});
    // The call's result type comes from its signature, here a function returning the struct Vec.
    // Writing x would change a temporary copy, so it is refused although the same field of a local
    // is accepted.
    call->signature = bpType(uint8_t(kTypeFuncPtr), Type("Vec"));
    IndexNode ofCall(call, new StringVarNode(InternName(std::string_view("x")), {}), {}, 1);
    ofCall.target = x;
    EXPECT_FALSE(ofCall.CheckAssignable(context, false));
    // A read-only property; a write through an index without a setter.
    ClassDef* box = Class("Box");
    IndexNode property(Value(Type("Box")), new StringVarNode(InternName(std::string_view("Count")), {}), {}, 1);
    property.target = ClassDef::FindMethod(box, InternName(std::string_view("Count")), nullptr);
    EXPECT_FALSE(property.CheckAssignable(context, false));
    FunctionDef getter(SourceRange{});
    IndexNode indexed(Value(Type("Box")), Value(SharedTypes::Int()), {}, 0);
    indexed.target = &getter;
    EXPECT_FALSE(indexed.CheckAssignable(context, false));
    EXPECT_FALSE(indexed.CheckAssignable(context, true));
    // Five checks fail but there are four messages: the two calls on the indexed node, which
    // differ only in the flag, leave a single message between them.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"value is not changable", "left is no l-value", "field is readonly",
                                                    "type Box has no Newindex function"}));
}

TEST_F(Declarations, ConstructorCalls) {
    Declare("class Pos { int x; Pos(int a) { } Pos(string s, float f) { } }");
    OrvekCompileContext& context = Context();
    context.diagnostics.clear();
    ClassDef* pos = Class("Pos");
    std::vector<FieldInitializer> none;
    NodeList byInt{Value(SharedTypes::Int())};
    EXPECT_EQ(ClassDef::CheckConstructorCall(pos, context, byInt, none, nullptr), pos->constructors->members[0]);
    // A bool doesn't convert to the int of the first constructor and the second one takes two
    // arguments, so no candidate is left and the result is null.
    NodeList byBool{Value(SharedTypes::Bool())};
    EXPECT_EQ(ClassDef::CheckConstructorCall(pos, context, byBool, none, nullptr), nullptr);
    std::vector<FieldInitializer> inits;
    inits.push_back({InternName(std::string_view("x")), Value(SharedTypes::Int())});
    inits.push_back({InternName(std::string_view("nope")), Value(SharedTypes::Int())});
    ClassDef::CheckConstructorCall(pos, context, byInt, inits, nullptr);
    // A known field has its value replaced by an assignment node in the caller's list. The unknown
    // name is reported and its value stays the node that was passed in.
    EXPECT_EQ(inits[0].value->kind, kNodeAssign) << "wrapped in an assignment";
    EXPECT_EQ(inits[1].value->kind, kNodeLocal);
    INode* wrapped = inits[0].value;
    ClassDef::CheckConstructorCall(pos, context, byInt, inits, nullptr);
    EXPECT_EQ(inits[0].value, wrapped) << "a second check reuses the wrapping";
    // Array classes take exactly a size.
    ClassDef* ints = Type("int[]").classDef;
    ASSERT_NE(ints, nullptr);
    NodeList nothing;
    ClassDef::CheckConstructorCall(ints, context, nothing, none, nullptr);
    // This one call gives the last two messages: first the refused initializers, then the bool
    // where the size should be an int. The call before it fails on the missing size.
    ClassDef::CheckConstructorCall(ints, context, byBool, inits, nullptr);
    // "can't resolve name" appears twice because both checks with the initializer list meet the
    // unknown field "nope"; wrapping x only once does not silence the second report.
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "no overloaded constructor found\ngot bool\ncandidates are:\n"
                              "MemFuncPtr<Pos,int,Pos>, MemFuncPtr<Pos,string,float,Pos>",
                              "can't resolve name", "can't resolve name", "can only take size as argument",
                              "array can't have values, use [ ... , ... ]", "unexpected type bool, expected int"}));
    // The argument and initializer nodes still belong to the test. The pointers are read only now,
    // after the checks, so what is deleted for x is the assignment put in its place.
    for (FieldInitializer& init : inits) delete init.value;
    for (NodeList* list : {&byInt, &byBool}) DeleteNodes(*list);
}

TEST_F(Declarations, Returns) {
    Declare("class C { }");
    OrvekCompileContext& context = Context();
    context.diagnostics.clear();
    ReturnNode node;
    // The test has put no function on the statement stack yet, so there is nothing to return from.
    EXPECT_FALSE(context.CheckReturn(&node, SharedTypes::Int(), false));
    FunctionDef inferred{SourceRange{}};
    inferred.returnType = bpType(uint8_t(kTypeUnknown), false);
    // CheckReturn judges by the function on top of the stack. The later pushes therefore change
    // which return type counts, without removing the functions below.
    context.statementStack.push_back(&inferred);
    EXPECT_TRUE(context.CheckReturn(&node, SharedTypes::Int(), false));
    EXPECT_EQ(inferred.returnType.kind, kTypeInt) << "the first return fixes it";
    EXPECT_FALSE(context.CheckReturn(&node, SharedTypes::String(), false));
    FunctionDef coroutine{SourceRange{}};
    coroutine.returnType = bpType(NameId(kNameCoroutine), false);
    coroutine.returnType.args.push_back(SharedTypes::Int());
    context.statementStack.push_back(&coroutine);
    // The last argument tells a yield from a return: int matches the coroutine's type argument
    // when yielded, but a plain return is compared with Coroutine<int> as a whole.
    EXPECT_TRUE(context.CheckReturn(&node, SharedTypes::Int(), true)) << "a coroutine of int yields ints";
    EXPECT_FALSE(context.CheckReturn(&node, SharedTypes::Int(), false)) << "a value returned is the coroutine";
    FunctionNode closure{SourceRange{}};
    context.statementStack.push_back(&closure);
    // A closure has no declared type, so its first return fixes it as float. The int that follows
    // is then refused; it is not converted to float.
    EXPECT_TRUE(context.CheckReturn(&node, SharedTypes::Float(), false));
    EXPECT_TRUE(closure.returnTypeKnown);
    EXPECT_FALSE(context.CheckReturn(&node, SharedTypes::Int(), false));
    // The stack holds addresses of locals of this test, so it is emptied before they go out of
    // scope.
    context.statementStack.clear();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Can't return anything", "unexpected type string, expected int",
                                                    "unexpected type int, expected Coroutine<int>",
                                                    "unexpected type int, expected float"}));
}

TEST_F(Declarations, LinesCountAcrossUnits) {
    CheckedUnits units;
    const std::vector<UnitText> texts = SplitUnits(L"units", "class A { }\n// unit\nclass B : Nowhere { }\n");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].firstLine, 2);
    // An unknown base class doesn't make Build fail; it only leaves a diagnostic. The syntax error
    // further down does make it return false.
    ASSERT_TRUE(units.Build(texts));
    ASSERT_EQ(units.Context().diagnostics.size(), 1u);
    EXPECT_EQ(units.LineOf(units.Context().diagnostics[0].first), 3);
    // Syntax errors of a later unit land on their own lines too.
    CheckedUnits broken;
    EXPECT_FALSE(broken.Build(SplitUnits(L"units", "class A { }\n// unit\nclass B {\n  int ;\n}\n")));
    ASSERT_FALSE(broken.Context().diagnostics.empty());
    EXPECT_EQ(broken.LineOf(broken.Context().diagnostics[0].first), 4);
}

}  // namespace

namespace {

TEST_F(Declarations, IsTestsDecidedFromTheClasses) {
    Declare("interface I { } class Base { } class Derived : Base, I { } class Other { }");
    struct Case {
        const char* operand;
        const char* tested;
        int decision;  // -1 left to run time, else the result
    } cases[] = {
        {"Derived", "Base", 1}, {"Derived", "I", 1},  {"Derived", "Derived", 1}, {"Base", "Derived", -1},
        {"I", "Derived", -1},   {"Base", "Other", 0}, {"int", "Base", 0},        {"Class<Base>", "Derived", 0},
    };
    for (const Case& c : cases) {
        IsNode node;
        node.initializer = Value(Type(c.operand));
        node.type = new bpType(Type(c.tested));
        bool result = true;
        const bool decided = node.TryDecideStatically(result);
        // result has a meaning only when the test was decided; an undecided one is mapped to -1 so
        // that one comparison covers the three outcomes.
        EXPECT_EQ(decided ? int(result) : -1, c.decision) << c.operand << " is " << c.tested;
    }
}

TEST(WeakSlots, AssignKeepsCountsAndFreesTheLastReference) {
    // An object whose table has a locator with offset 0 in front of it.
    static ScriptObjectLocator locator{0, 0, 0};
    static void* table[2] = {&locator, nullptr};
    auto* object = static_cast<ScriptObjectHeader*>(std::malloc(sizeof(ScriptObjectHeader)));
    // The object's table pointer skips element 0, so the locator sits one word before the table,
    // the layout that the type records of real classes have too.
    object->table = &table[1];
    object->count = 1;  // one strong reference
    void* slot = nullptr;
    ObjectAssignWeak(&slot, object);
    // One counter holds both kinds of reference: strong ones count as 1, weak ones as
    // kWeakReferenceUnit. Storing the same object again must leave the sum as it is.
    EXPECT_EQ(object->count, 1 + kWeakReferenceUnit);
    ObjectAssignWeak(&slot, object);
    EXPECT_EQ(object->count, 1 + kWeakReferenceUnit) << "the same object twice";
    // Leaves exactly one weak unit in the counter. Clearing the slot takes that to 0 and frees the
    // memory, so afterwards only the slot may be looked at, not the object.
    object->count -= 1;                // the strong reference goes; the destructor already ran
    ObjectAssignWeak(&slot, nullptr);  // frees the object (the leak checker sees it)
    EXPECT_EQ(slot, nullptr);
}

}  // namespace
