// The built-in registration from the binding tables: where each descriptor's
// class is found, what its rows became, the type codes, the natives of the
// primitive kinds, and natives not written yet failing with a named error.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "orvek/runtime/BindingTables.h"
#include "orvek/runtime/RuntimeTestSupport.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/semantic/FrontEndSupport.h"
#include "orvek/semantic/Nodes.h"
#include "platform/mir/Mir.h"

namespace {

using namespace orvekrt;

// Checks the class tables that built-in registration fills, mostly by looking a class up, by kind
// or by interned name, and then comparing the function rows, properties, bases and storage facts
// found on it. The fixture's helpers form a chain: a class lookup feeds a row lookup, whose native
// code is then read as a number, compared as an address, called through a cast pointer or run in
// the machine-code interpreter. One test registers two descriptors of its own to see how single
// row shapes are turned into constructors, virtuals and interface methods. Expected counts are
// written as literals, so adding a descriptor or a behaviour field means changing them here too.
class Registration : public orvektest::RegisteredRuntime {
protected:
    // The kind is unsigned but the table is searched with a signed byte, so a kind of 128 or more
    // would be looked up under a negative key.
    static ClassDef* Primitive(uint8_t kind) { return PrimitiveClassTable().Lookup(static_cast<int8_t>(kind)); }
    // Gives null for a name without a class, so tests that read the class's members need the name
    // to be registered.
    static ClassDef* System(const char* name) { return GlobalClassTable().Lookup(InternName(MakeNameView(name))); }
    // The rows of a class by name, in registration order.
    static std::vector<FunctionDef*> Rows(ClassDef* cls, const char* name) {
        // Overloads share a name, so there can be several rows. The order holds within each list:
        // methods come first, then constructors, whatever their order in the binding rows.
        std::vector<FunctionDef*> rows;
        const NameId id = InternName(MakeNameView(name));
        for (FunctionDef* f : cls->methods)
            if (f->name == id) rows.push_back(f);
        // A class without constructors has no group here at all, so the pointer is tested before
        // its members are read.
        if (cls->constructors)
            for (FunctionDef* f : cls->constructors->members)
                if (f->name == id) rows.push_back(f);
        return rows;
    }
    // Returns the first overload only; use Rows where the others matter. A missing row is recorded
    // as a failure without ending the test, and null comes back, so a caller that dereferences the
    // result at once crashes after the message.
    static FunctionDef* Row(ClassDef* cls, const char* name) {
        std::vector<FunctionDef*> rows = Rows(cls, name);
        EXPECT_FALSE(rows.empty()) << name;
        return rows.empty() ? nullptr : rows.front();
    }
    // The nativeCode field holds either a function address or, for an intrinsic row, a small
    // instruction number stored in the pointer. This reads it as the number, and nothing here
    // tells the two apart.
    static uint64_t CodeOf(const FunctionDef* f) { return reinterpret_cast<uint64_t>(f->nativeCode); }
    // Like Row, reports a missing name without stopping the test and returns null. Static and
    // instance properties are in the same list.
    static FieldDef* Property(ClassDef* cls, const char* name) {
        for (FieldDef* p : cls->properties)
            if (p->name == InternName(MakeNameView(name))) return p;
        ADD_FAILURE() << name;
        return nullptr;
    }
};

TEST_F(Registration, EveryDescriptorHasItsClass) {
    const std::vector<BuiltinTypeDescriptor>& descriptors = BuiltinTypeDescriptors();
    // A fatal check, because the later count of 82 builds on this total.
    ASSERT_EQ(descriptors.size(), 90u);
    const std::set<std::string> primitives = {"string", "char", "int", "long", "float", "double", "bool", "range"};
    size_t system = 0;
    for (const BuiltinTypeDescriptor& d : descriptors) {
        const NameId name = InternName(MakeNameView(d.name));
        uint8_t kind = 0;
        if (primitives.count(d.name)) {
            // Found by kind, not by name.
            ASSERT_TRUE(LookupBuiltinTypeKind(name, kind)) << d.name;
            ASSERT_NE(Primitive(kind), nullptr) << d.name;
            EXPECT_EQ(Primitive(kind)->name, name);
            // A primitive must not be reachable by name as well; its class lives in the kind table
            // alone.
            EXPECT_EQ(GlobalClassTable().Lookup(name), nullptr) << d.name;
        } else {
            ASSERT_NE(GlobalClassTable().Lookup(name), nullptr) << d.name;
            ++system;
        }
    }
    // 90 descriptors less the 8 primitive names leaves 82. A primitive missing from the
    // descriptors would be counted on the other side and show up here.
    EXPECT_EQ(system, 82u);
    // Checked apart from the loop, which reaches a kind only through a descriptor's name.
    for (uint8_t kind : {kTypeAny, kTypeEnum, kTypeByte, kTypeIntPtr}) EXPECT_NE(Primitive(kind), nullptr);
    EXPECT_EQ(GlobalClassTable().Lookup(kNameObject)->name, NameId(kNameObject));
    EXPECT_EQ(GlobalClassTable().Lookup(kNamePObject)->baseClass, GlobalClassTable().Lookup(kNameObject));
    // Compares pointers: the global for generic arrays has to be the very class in the table, not
    // a second one of the same name.
    EXPECT_EQ(System("Array"), GenericArrayClass);
    // Free functions are registered in a table of their own, outside any class.
    for (const char* global : {"GetTime", "rangecheck_fail", "Delay", "NextFrame"})
        EXPECT_NE(NativeGlobalTable().Lookup(InternName(MakeNameView(global))), nullptr) << global;
    EXPECT_TRUE(NativeGlobalTable().Lookup(InternName(MakeNameView("Delay")))->isCoroutine);
}

TEST_F(Registration, DescriptorRowsSetStorageBasesAndHandles) {
    const struct {
        const char* name;
        int32_t size;
        bool isStruct;
    } values[] = {{"vec2", 8, true},
                  {"mat4", 64, true},
                  {"text", 40, true},
                  {"b2Filter", 6, true},
                  {"APConfigInteger", 56, true},
                  {"DateTime", 48, true}};
    for (const auto& v : values) {
        // The null check that follows is fatal because the size and struct flag are read straight
        // from the class.
        ClassDef* cls = System(v.name);
        ASSERT_NE(cls, nullptr) << v.name;
        EXPECT_EQ(cls->valueSize, v.size) << v.name;
        EXPECT_EQ(cls->isStruct, v.isStruct) << v.name;
    }
    // vec2 names only an assign routine, point a copy and an assign one.
    EXPECT_NE(System("vec2")->assignRoutine, nullptr);
    // A routine the descriptor does not name stays null, and for these values that is the expected
    // state.
    EXPECT_EQ(System("vec2")->cloneRoutine, nullptr);
    EXPECT_EQ(System("vec2")->releaseRoutine, nullptr);
    EXPECT_NE(System("point")->cloneRoutine, nullptr);
    EXPECT_EQ(System("point")->releaseRoutine, nullptr);

    EXPECT_TRUE(System("b2Body")->isPointerObject);
    // The first test shows that this base itself derives from the plain object class, so b2Body is
    // two steps below it while Regex is one.
    EXPECT_EQ(System("b2Body")->baseClass, GlobalClassTable().Lookup(kNamePObject));
    EXPECT_EQ(System("Regex")->baseClass, GlobalClassTable().Lookup(kNameObject));
    EXPECT_EQ(System("ObjectBehaviour")->baseClass, System("Object"));

    // Behaviours hold their engine object and are made from it.
    ClassDef* behaviour = System("ObjectBehaviour");
    // The sizes are asserted before the entries are indexed; the order of the fields is part of
    // what is checked.
    ASSERT_EQ(behaviour->fields.size(), 2u);
    EXPECT_EQ(std::string(NameOfId(behaviour->fields[0]->name)), "obj");
    EXPECT_EQ(std::string(NameOfId(behaviour->fields[1]->name)), "ID");
    ASSERT_EQ(behaviour->constructors->members.size(), 1u);
    const FunctionDef* make = behaviour->constructors->members[0];
    ASSERT_EQ(make->parameters.size(), 2u);
    EXPECT_EQ(std::string(NameOfId(make->parameters[0]->name)), "object");
    EXPECT_EQ(std::string(NameOfId(make->parameters[1]->name)), "id");
    ASSERT_NE(behaviour->destructor, nullptr);
    EXPECT_EQ(System("EditorPlugin")->baseClass, GlobalClassTable().Lookup(kNameObject));
    EXPECT_EQ(System("AudioSource")->baseClass, GlobalClassTable().Lookup(kNameObject));
}

TEST_F(Registration, PrimitiveOperatorsAreIntrinsics) {
    ClassDef* integer = Primitive(kTypeInt);
    FunctionDef* add = Row(integer, "Add");
    ASSERT_NE(add, nullptr);
    // For an operator row the native code is the instruction number itself, not an address that
    // could be called.
    EXPECT_EQ(CodeOf(add), static_cast<uint64_t>(mir::TCode::AddS));
    EXPECT_EQ(add->returnType.kind, kTypeInt);
    // A signature lists the parameter types and then the return type as its last entry, so a
    // function of two parameters has three entries. The other size checks in these tests count the
    // same way.
    ASSERT_EQ(add->signature.args.size(), 3u);  // (int, int) -> int
    EXPECT_EQ(add->signature.args[0].kind, kTypeInt);
    EXPECT_EQ(add->signature.args[2].kind, kTypeInt);
    // The compound form shares the instruction of the plain one. Only its signature tells them
    // apart: no result, and a first argument taken by reference, through which the sum gets back
    // to the variable.
    FunctionDef* addAssign = Row(integer, "AddAssign");
    EXPECT_EQ(CodeOf(addAssign), CodeOf(add));
    EXPECT_EQ(addAssign->returnType.kind, kTypeVoid);
    EXPECT_TRUE(addAssign->signature.args[0].isRef);
    // long's compound assignments take their target by reference as well.
    EXPECT_TRUE(Row(Primitive(kTypeLong), "AddAssign")->signature.args[0].isRef);
    EXPECT_TRUE(Row(Primitive(kTypeLong), "Inc")->signature.args[0].isRef);
    EXPECT_TRUE(Row(Primitive(kTypeDouble), "MulAssign")->signature.args[0].isRef);

    // These operations carry the runtime's own intrinsic numbers, where Add above carries an
    // instruction code of the machine-code layer.
    const struct {
        uint8_t kind;
        const char* name;
        uint64_t code;
    } ownCodes[] = {
        {kTypeInt, "Bnot", kIntrinsicIntComplement},
        {kTypeInt, "Inc", kIntrinsicIntIncrement},
        {kTypeInt, "Dec", kIntrinsicIntDecrement},
        {kTypeBool, "And", kIntrinsicBoolAnd},
        {kTypeBool, "Or", kIntrinsicBoolOr},
        {kTypeBool, "Not", kIntrinsicBoolNot},
        {kTypeLong, "Inc", kIntrinsicLongIncrement},
        {kTypeLong, "Dec", kIntrinsicLongDecrement},
        {kTypeLong, "Bnot", kIntrinsicLongComplement},
        {kTypeFloat, "Mod", kIntrinsicFloatRemainder},
        {kTypeDouble, "Mod", kIntrinsicDoubleRemainder},
    };
    for (const auto& s : ownCodes) EXPECT_EQ(CodeOf(Row(Primitive(s.kind), s.name)), s.code) << s.name;

    // Conversions are constructors; "Init2" is an ordinary member.
    ClassDef* single = Primitive(kTypeFloat);
    // Three conversions to float, each with one parameter, hence the two signature entries checked
    // in the loop.
    ASSERT_EQ(single->constructors->members.size(), 3u);
    EXPECT_EQ(Rows(single, "Init2").size(), 1u);
    for (const FunctionDef* f : single->constructors->members) {
        EXPECT_EQ(f->signature.args.size(), 2u);  // (a) -> float
        EXPECT_EQ(f->returnType.kind, kTypeFloat);
    }
    for (const FunctionDef* f : Primitive(kTypeInt)->constructors->members) {
        // All conversions to int are constructors of one class, so the one from long is picked out
        // by the kind of its first argument.
        if (f->signature.args[0].kind == kTypeLong) {
            EXPECT_EQ(CodeOf(f), kIntrinsicIntFromLong);
        }
    }

    // Parse belongs to the type; Add is called on a value.
    EXPECT_TRUE(Row(integer, "Parse")->isStatic);
    EXPECT_FALSE(add->isStatic);
    EXPECT_TRUE(Property(integer, "MaxValue")->isStatic);
}

TEST_F(Registration, TypeCodesAreTheSharedTypes) {
    EXPECT_EQ(NativeTypeCode(kCodeString).kind, kTypeString);
    EXPECT_EQ(NativeTypeCode(kCodeRefInt).kind, kTypeInt);
    EXPECT_TRUE(NativeTypeCode(kCodeRefInt).isRef);
    // An array type keeps its element type as its first argument. The whole element type is
    // compared, not just its kind.
    const bpType& wideArray = NativeTypeCode(kCodeWStringArray);
    ASSERT_EQ(wideArray.kind, kTypeArray);
    EXPECT_EQ(wideArray.args.at(0), NativeTypeCode(kCodeWString));
    const bpType& regexAction = NativeTypeCode(kCodeRegexAction);  // closure(Regex) -> void
    ASSERT_EQ(regexAction.kind, kTypeClosure);
    // Closure types are laid out like signatures: parameters first, return type last. One
    // parameter and void make two entries.
    ASSERT_EQ(regexAction.args.size(), 2u);
    EXPECT_EQ(std::string(NameOfId(regexAction.args[0].nameId)), "Regex");
    EXPECT_EQ(regexAction.args[1].kind, kTypeVoid);
    EXPECT_EQ(NativeTypeCode(kCodeB2Body).kind, kTypeIntPtr);
    EXPECT_EQ(NativeTypeCode(kCodeEase).kind, kTypeEnum);
    // DateTime is a value its natives build in the caller's storage.
    EXPECT_EQ(NativeTypeCode(kCodeDateTime).kind, kTypeStruct);
    EXPECT_EQ(NativeTypeCode(kCodeVec3).kind, kTypeStruct);
    EXPECT_EQ(NativeTypeCode(kCodeAPConfigLinkS).kind, kTypeStruct);
    EXPECT_EQ(std::string(NameOfId(NativeTypeCode(120).nameId)), "APConfigLinkS");
    const bpType& handler = NativeTypeCode(kCodeActionPartHandler);  // closure(ActiveAction, ActionPart) -> bool
    ASSERT_EQ(handler.args.size(), 3u);
    EXPECT_EQ(handler.args[2].kind, kTypeBool);
    // A code equal to the count is already out of range, and the lookup throws for it.
    EXPECT_THROW(NativeTypeCode(kNativeTypeCodeCount), std::out_of_range);
}

TEST_F(Registration, PrimitiveNativesFollowTheCallingContract) {
    ClassDef* character = Primitive(kTypeChar);
    // A native that returns a string takes the caller's storage as a hidden first argument and
    // returns that same pointer, which the loop checks along with the text.
    auto toString = reinterpret_cast<OrvekString* (*)(OrvekString*, int32_t)>(Row(character, "ToString")->nativeCode);
    // The code is cut to 16 bits and written as UTF-8. 233 is 0xE9 and becomes C3 A9; 0x10041
    // keeps only 0x41 and gives "A"; 0xD800 is a lone surrogate, which has no UTF-8 form, and
    // gives an empty string.
    const struct {
        int32_t code;
        const char* text;
    } cases[] = {{65, "A"}, {233, "\xC3\xA9"}, {0x20AC, "\xE2\x82\xAC"}, {0x10041, "A"}, {0xD800, ""}};
    for (const auto& c : cases) {
        OrvekString s;
        EXPECT_EQ(toString(&s, c.code), &s);
        // An empty result may have a null text pointer, and building a std::string from null is
        // undefined, so the empty literal takes its place with length 0.
        EXPECT_EQ(std::string(s.text ? s.text : "", s.length), c.text) << c.code;
        // Each string is released before the next case makes a new one.
        OrvekStringCleanUp(&s);
    }
    auto add = reinterpret_cast<int32_t (*)(int32_t, int32_t)>(Row(character, "Add")->nativeCode);
    EXPECT_EQ(add(0x7FFFFFFF, 1), static_cast<int32_t>(0x80000000u));  // wraps
    // The getter of an instance property receives the value as its argument, while the static ones
    // below take none.
    auto bits = reinterpret_cast<int32_t (*)(float)>(Property(Primitive(kTypeFloat), "Bits")->nativeGetter);
    // The float's bit pattern, not a conversion: 1.0 has sign 0, exponent field 127 and fraction
    // 0, so 127 * 2^23 = 1065353216.
    EXPECT_EQ(bits(1.0f), 1065353216);
    auto intMin = reinterpret_cast<int32_t (*)()>(Property(Primitive(kTypeInt), "MinValue")->nativeGetter);
    EXPECT_EQ(intMin(), INT32_MIN);
    auto longMax = reinterpret_cast<int64_t (*)()>(Property(Primitive(kTypeLong), "MaxValue")->nativeGetter);
    EXPECT_EQ(longMax(), INT64_MAX);
}

// The test compares only the addresses of these two functions and never calls them. Their
// differing results also keep a linker that folds identical functions from giving both one
// address.
int32_t FirstBody() { return 1; }
int32_t SecondBody() { return 2; }

TEST_F(Registration, DescriptorProcedureShapesConstructorsVirtualsAndInterfaces) {
    // Parameter lists have no count; an empty entry ends them. Being static, the lists outlive the
    // test, so a pointer that the registered class keeps into them stays valid.
    static const NativeParam kSelfText[] = {{"self", kCodePath}, {"s", kCodeString}, {}};
    static const char* const kSelfTextNames[] = {"self", "s"};
    static const NativeParam kTwoFloats[] = {{"x", kCodeFloat}, {"y", kCodeFloat}, {}};
    static const NativeParam kThis[] = {{"this", kCodeRootObject}, {}};
    // One entry longer than the parameters they hold. Static storage starts zeroed, so the last
    // entry, which the loops leave alone, is the empty one that ends the list.
    static NativeParam eight[9], sixteen[17];
    for (int i = 0; i < 8; ++i) eight[i] = {"a", kCodeInt};
    for (int i = 0; i < 16; ++i) sixteen[i] = {"a", kCodeInt};
    const uint64_t stub = reinterpret_cast<uint64_t>(NotWritten());
    // A row with a null name ends the table. The 1 after the parameter list marks First and Second
    // as the virtual rows.
    static const NativeFunctionRecord kRows[] = {
        {"Init", 1, stub, kCodeVoid, kSelfText, 0, kSelfTextNames, 0},
        {"Init", 1, stub, kCodeVec2, kTwoFloats, 0, nullptr, 0},
        {"First", 0, stub, kCodeInt, kThis, 1, nullptr, 0},
        {"Second", 0, stub, kCodeInt, kThis, 1, nullptr, 0},
        {"Eight", 1, stub, kCodeVoid, eight, 0, nullptr, 0},
        {"Sixteen", 1, stub, kCodeVoid, sixteen, 0, nullptr, 0},
        {nullptr, 0, 0, 0, nullptr, 0, nullptr, 0},
    };
    // A native object: its first word is its table, entry 0 the destructor.
    static void* table[] = {nullptr, reinterpret_cast<void*>(&FirstBody), reinterpret_cast<void*>(&SecondBody)};
    // The object is this variable itself: the descriptor gets its address, and the one word stored
    // there is the address of the table. Reading entry 1 through it gives FirstBody, entry 2
    // SecondBody.
    static void* instance = table;
    BuiltinTypeDescriptor probe{"ProbeBehaviour", 0,       nullptr, nullptr,   nullptr, kRows,
                                nullptr,          nullptr, nullptr, &instance, 0,       0};
    ClassDef* cls = RegisterDescriptor(probe);
    ASSERT_EQ(System("ProbeBehaviour"), cls);
    // Both rows named Init became constructors. The order of the two is not relied on; the loop
    // tells them apart by return type.
    ASSERT_EQ(cls->constructors->members.size(), 2u);
    for (const FunctionDef* f : cls->constructors->members) {
        EXPECT_EQ(f->functionKind, 0);
        if (f->returnType.kind == kTypeStruct && std::string(NameOfId(f->returnType.nameId)) == "path") {
            // Init(path self, string s) -> void constructs: (string) -> path.
            ASSERT_EQ(f->signature.args.size(), 2u);
            // The self parameter leaves the signature and its type becomes the result, so (path,
            // string) -> void turns into string and path. The parameter names are not shortened to
            // match, so there are still two.
            EXPECT_EQ(f->signature.args[0].kind, kTypeString);
            ASSERT_EQ(f->parameters.size(), 2u);  // the names as the row lists them
        } else {
            // A factory-style Init keeps its signature: (float, float) -> vec2.
            ASSERT_EQ(f->signature.args.size(), 3u);
            EXPECT_EQ(std::string(NameOfId(f->returnType.nameId)), "vec2");
        }
    }
    // The virtual rows take the default bodies from entry 1 on, in row order.
    EXPECT_EQ(Row(cls, "First")->nativeCode, reinterpret_cast<void*>(&FirstBody));
    // Second is the fourth row but only the second virtual one, and only virtual rows count: it
    // takes entry 2, not 4.
    EXPECT_EQ(Row(cls, "Second")->nativeCode, reinterpret_cast<void*>(&SecondBody));
    EXPECT_EQ(Row(cls, "Second")->virtualKind, 1);
    EXPECT_EQ(Row(cls, "Second")->functionKind, -2);
    EXPECT_TRUE(Rows(cls, "Eight").empty());  // natives take at most seven parameters, or sixteen
    // Sixteen parameters and the return type.
    EXPECT_EQ(Row(cls, "Sixteen")->signature.args.size(), 17u);
    EXPECT_FALSE(cls->isInterface);

    // A virtual row without a default instance makes the class an interface.
    static const NativeFunctionRecord kCallbackRows[] = {
        {"Plain", 1, stub, kCodeInt, kTwoFloats, 0, nullptr, 0},
        {"Report", 0, stub, kCodeBool, kThis, 1, nullptr, 0},
        {nullptr, 0, 0, 0, nullptr, 0, nullptr, 0},
    };
    // Null stands where the probe above passed its instance, so there are no default bodies to
    // take and Report remains for others to implement.
    BuiltinTypeDescriptor callback{"ProbeCallback", 0,       nullptr, nullptr, nullptr, kCallbackRows,
                                   nullptr,         nullptr, nullptr, nullptr, 0,       1};
    ClassDef* iface = RegisterDescriptor(callback);
    EXPECT_TRUE(iface->isInterface);
    EXPECT_TRUE(iface->destructorFirst);
    // Only the virtual row becomes an interface method; Plain is still found among the class's
    // ordinary rows.
    ASSERT_EQ(iface->interfaceMethods.size(), 1u);
    EXPECT_EQ(std::string(NameOfId(iface->interfaceMethods[0]->name)), "Report");
    EXPECT_EQ(Rows(iface, "Plain").size(), 1u);
}

// Turns the data pointer back into a function and calls it with no arguments, whatever its row
// declares. That suits a native that fails before it reads any, and not one that does real work.
uint64_t CallNative(void* data) { return reinterpret_cast<uint64_t (*)()>(data)(); }

TEST_F(Registration, NativesNotWrittenYetFailWithTheirName) {
    // Whichever row still waits for its native (the behaviours' engine side,
    // for one) names itself; a written one is no stand-in.
    void* waiting = nullptr;
    std::string name;
    GlobalClassTable().ForEach([&](const int16_t&, ClassDef*& cls) {
        // The walk over the table cannot be broken off from inside, so once a native is found the
        // remaining classes are passed over here.
        if (!cls || waiting) return;
        // Copied into one list so that constructors are searched in the same way as methods.
        std::vector<FunctionDef*> rows(cls->methods.begin(), cls->methods.end());
        if (cls->constructors)
            rows.insert(rows.end(), cls->constructors->members.begin(), cls->constructors->members.end());
        for (FunctionDef* f : rows)
            if (f && !NotWrittenNativeName(f->nativeCode).empty()) {
                // Code and name are taken together, since the message checked at the end must
                // carry the name of exactly the native that is called.
                waiting = f->nativeCode;
                name = NotWrittenNativeName(f->nativeCode);
                return;
            }
    });
    // The test needs at least one native that is still waiting. When the last one is written, this
    // check fails and the test has to change.
    ASSERT_NE(waiting, nullptr);
    EXPECT_NE(name.find("::"), std::string::npos) << name;
    // A written native has no such name, and the answer is empty. The next line shows that the
    // same holds for a storage routine.
    EXPECT_EQ(NotWrittenNativeName(Row(System("mat4"), "Ortho")->nativeCode), "");
    EXPECT_EQ(NotWrittenNativeName(System("wstring")->releaseRoutine), "");
    // Has to exist before the call, or the error's message would not be captured.
    orvektest::RuntimeLog log;
    // The call ends in a script error, which the trap catches, and the result is then 0.
    EXPECT_EQ(TrapCall(&CallNative, waiting), 0u);
    EXPECT_NE(log.Text().find("fail: native " + name + " is not available yet"), std::string::npos) << log.Text();
}

// Passes with no diagnostics at all; those that exist must each mention one of the three names.
TEST_F(Registration, ResolvesEverythingButTheTableClassesBehavioursNeed) {
    // "Game", "Button" and "Interface" come with the engine object classes.
    for (const Diagnostic& d : RegistrationDiagnostics())
        EXPECT_TRUE(d.message.find("Game") != std::string::npos || d.message.find("Button") != std::string::npos ||
                    d.message.find("Interface") != std::string::npos)
            << d.message;
    // Array classes that are registered are found under the element's name with the brackets.
    EXPECT_NE(System("object[]"), nullptr);
}

// The instruction codes of the integer rows, run through the machine-code
// layer's interpreter, against the operations the rows stand for.
TEST_F(Registration, IntegerRowCodesComputeTheirOperations) {
    using Op = int64_t (*)(int64_t, int64_t);
    // Each operation gives the expected result for both widths. The 32-bit arithmetic works on
    // unsigned values, where overflow wraps, and then extends the sign: 2147483647 + 1 gives
    // -2147483648, while the 64-bit form gives 2147483648. Mind the names: Le and Ge are the
    // strict comparisons, Leq and Geq include equality, so the pair (5, 5) yields 0 for Le and 1
    // for Leq.
    const struct {
        const char* name;
        Op op32;
        Op op64;
    } rows[] = {
        {"Add", [](int64_t a, int64_t b) { return int64_t(int32_t(uint32_t(a) + uint32_t(b))); },
         [](int64_t a, int64_t b) { return int64_t(uint64_t(a) + uint64_t(b)); }},
        {"Sub", [](int64_t a, int64_t b) { return int64_t(int32_t(uint32_t(a) - uint32_t(b))); },
         [](int64_t a, int64_t b) { return int64_t(uint64_t(a) - uint64_t(b)); }},
        {"Mul", [](int64_t a, int64_t b) { return int64_t(int32_t(uint32_t(a) * uint32_t(b))); },
         [](int64_t a, int64_t b) { return int64_t(uint64_t(a) * uint64_t(b)); }},
        {"Div", [](int64_t a, int64_t b) { return int64_t(int32_t(a) / int32_t(b)); },
         [](int64_t a, int64_t b) { return a / b; }},
        {"Mod", [](int64_t a, int64_t b) { return int64_t(int32_t(a) % int32_t(b)); },
         [](int64_t a, int64_t b) { return a % b; }},
        // The processor takes a shift count modulo the width.
        {"Shr", [](int64_t a, int64_t b) { return int64_t(int32_t(a) >> (b & 31)); },
         [](int64_t a, int64_t b) { return a >> (b & 63); }},
        {"Shl", [](int64_t a, int64_t b) { return int64_t(int32_t(uint32_t(a) << (b & 31))); },
         [](int64_t a, int64_t b) { return int64_t(uint64_t(a) << (b & 63)); }},
        {"Band", [](int64_t a, int64_t b) { return a & b; }, [](int64_t a, int64_t b) { return a & b; }},
        {"Bor", [](int64_t a, int64_t b) { return a | b; }, [](int64_t a, int64_t b) { return a | b; }},
        {"Xor", [](int64_t a, int64_t b) { return a ^ b; }, [](int64_t a, int64_t b) { return a ^ b; }},
        {"Le", [](int64_t a, int64_t b) { return int64_t(a < b); },
         [](int64_t a, int64_t b) { return int64_t(a < b); }},
        {"Leq", [](int64_t a, int64_t b) { return int64_t(a <= b); },
         [](int64_t a, int64_t b) { return int64_t(a <= b); }},
        {"Ge", [](int64_t a, int64_t b) { return int64_t(a > b); },
         [](int64_t a, int64_t b) { return int64_t(a > b); }},
        {"Geq", [](int64_t a, int64_t b) { return int64_t(a >= b); },
         [](int64_t a, int64_t b) { return int64_t(a >= b); }},
        {"Eq", [](int64_t a, int64_t b) { return int64_t(a == b); },
         [](int64_t a, int64_t b) { return int64_t(a == b); }},
        {"Neq", [](int64_t a, int64_t b) { return int64_t(a != b); },
         [](int64_t a, int64_t b) { return int64_t(a != b); }},
    };
    // Every pair goes through every row, Div and Mod included, so a new one must not have a zero
    // second operand or divide the lowest value by -1. It must also fit in an int, because some of
    // the 32-bit operations above work on the full values. The negative pairs pin down rounding
    // and sign: -7 / 3 is -2 with remainder -1, and -8 shifted right by 1 is -4.
    const std::pair<int64_t, int64_t> operands[] = {{-8, 1}, {-7, 3}, {7, -3}, {2147483647, 1}, {5, 5}, {-1, 31}};
    int functions = 0;
    for (const bool wide : {false, true}) {
        ClassDef* cls = Primitive(wide ? kTypeLong : kTypeInt);
        for (const auto& row : rows) {
            const uint64_t code = CodeOf(Row(cls, row.name));
            // A row holding an address instead of an instruction number stops here, before the
            // number is used as a code.
            ASSERT_LT(code, 1000u) << row.name;
            // A fresh context for each row and width, so the module name can be the same every
            // time.
            mir::TContext mir;
            mir.NewModule("M0");
            const std::string name = std::string(row.name) + (wide ? "64" : "32");
            mir::TItem* f = mir.NewFunc(name, {mir::TType::I64}, {{mir::TType::I64, "a"}, {mir::TType::I64, "b"}});
            // The parameters a and b already hold registers 1 and 2, which the instruction below
            // names directly; the result gets a register of its own.
            const uint32_t r = mir.NewReg(f, mir::TType::I64, "r");
            mir.Append(f, mir.NewInsn(static_cast<mir::TCode>(code), {mir::RegOp(r), mir::RegOp(1), mir::RegOp(2)}));
            mir.Append(f, mir.NewRet({mir::RegOp(r)}));
            ASSERT_TRUE(mir.FinishFunc()) << mir.Error();
            // Fetched while the module is still open, because loading needs it after FinishModule.
            mir::TModule* module = mir.CurrentModule();
            ASSERT_TRUE(mir.FinishModule()) << mir.Error();
            ASSERT_TRUE(mir.LoadModule(module)) << mir.Error();
            // The function refers to nothing outside its module, so the resolver has no name to
            // supply.
            ASSERT_TRUE(mir.Link([](const char*) -> void* { return nullptr; })) << mir.Error();
            for (const auto& [a, b] : operands) {
                uint64_t args[2] = {static_cast<uint64_t>(a), static_cast<uint64_t>(b)};
                uint64_t result = 0;
                ASSERT_TRUE(mir.Interpret(f, args, &result)) << mir.Error();
                const int64_t want = wide ? row.op64(a, b) : row.op32(a, b);
                // The whole 64-bit result is compared even for int rows, so a 32-bit instruction
                // has to leave its result sign-extended.
                EXPECT_EQ(static_cast<int64_t>(result), want) << name << "(" << a << ", " << b << ")";
            }
            ++functions;
        }
    }
    // 16 rows in two widths. It confirms that each of them was built and run.
    EXPECT_EQ(functions, 32);
}

}  // namespace
