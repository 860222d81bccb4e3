// The conversion rule, calls of function values and the overload searches,
// over classes that the declaration passes made from a small source.
#include <gtest/gtest.h>

#include <memory>

#include "CheckTestSupport.h"

namespace {

const char* const kClasses = R"(
interface IShape { }
class Base { void Take(Base b) { } void Take(Derived d) { } }
class Derived : Base, IShape { }
class Far : Derived { }
class Other { }
struct Vec { int x; }
struct Pair { int a; }
enum Mood { Calm }
enum Tone { Low }
)";

class Conversions : public orvektest::CheckedSource {
protected:
    void SetUp() override {
        CheckedSource::SetUp();
        Declare(kClasses);
        ASSERT_TRUE(Context().diagnostics.empty());
    }

    // The messages of one check, joined by "|"; "ok" when it converts.
    std::string Convert(const bpType& expected, const bpType& actual) {
        Context().diagnostics.clear();
        const bool quietResult = Context().CheckConversion(&expected, &actual, nullptr, true);
        EXPECT_TRUE(Context().diagnostics.empty()) << "a quiet check reported";
        const bool result = Context().CheckConversion(&expected, &actual, nullptr, false);
        EXPECT_EQ(result, quietResult);
        std::string out;
        for (const Diagnostic& d : Context().diagnostics) out += (out.empty() ? "" : "|") + d.message;
        if (result) {
            EXPECT_TRUE(out.empty()) << out;
            return "ok";
        }
        return out;
    }
};

struct Row {
    const char* expected;
    const char* actual;
    const char* result;  // "ok" or the messages joined by "|"
};

TEST_F(Conversions, Matrix) {
    static const Row rows[] = {
        // null converts to what holds a reference, nothing else
        {"object", "@null", "ok"},
        {"Base", "@null", "ok"},
        {"int[]", "@null", "ok"},
        {"Func<int,void>", "@null", "ok"},
        {"IntPtr", "@null", "ok"},
        {"string", "@null", "unexpected type object, expected string"},
        {"int", "@null", "unexpected type object, expected int"},
        // numbers: only char to int
        {"int", "char", "ok"},
        {"char", "int", "unexpected type int, expected char"},
        {"float", "int", "unexpected type int, expected float"},
        {"long", "int", "unexpected type int, expected long"},
        {"double", "float", "unexpected type float, expected double"},
        {"int", "int", "ok"},
        // enums and structs are not compared by name, and do not mix with numbers
        {"int", "Mood", "unexpected type Mood, expected int"},
        {"Mood", "int", "unexpected type int, expected Mood"},
        {"Mood", "Tone", "ok"},
        {"Vec", "Pair", "ok"},
        // boxing is written with "as"
        {"object", "int", "unexpected type int, expected object"},
        {"object", "Vec", "unexpected type Vec, expected object"},
        // reference flags must agree
        {"ref int", "int", "unexpected type int, expected ref int"},
        {"int", "ref int", "unexpected type ref int, expected int"},
        // any takes only any
        {"any", "any", "ok"},
        {"any", "int", "unexpected type int, expected any"},
        {"any", "Base", "unexpected type Base, expected any"},
        // arrays: to object, to the generic array class, by element kind only
        {"object", "int[]", "ok"},
        {"@Array", "int[]", "ok"},
        {"Base[]", "Other[]", "ok"},
        {"int[]", "float[]", "unexpected array type float[], expected int[]"},
        // function values
        {"IntPtr", "FuncPtr<int,void>", "ok"},
        {"object", "Func<int,void>", "ok"},
        {"FuncPtr<int,void>", "Func<int,void>", "unexpected type Func<int,void>, expected FuncPtr<int,void>"},
        {"Func<int,void>", "FuncPtr<int,void>", "unexpected type FuncPtr<int,void>, expected Func<int,void>"},
        {"FuncPtr<int,void>", "FuncPtr<int,int,void>",
         "unexpected type FuncPtr<int,int,void>, expected FuncPtr<int,void>"},
        {"Func<int,void>", "Func<float,void>", "unexpected type float, expected int"},
        // classes: up the chain and to interfaces, never down or across
        {"Base", "Derived", "ok"},
        {"Base", "Far", "ok"},
        {"IShape", "Far", "ok"},
        {"object", "Far", "ok"},
        {"Derived", "Base", "can't convert object Base to expected Derived"},
        {"Base", "Other", "can't convert object Other to expected Base"},
        {"IShape", "Base", "can't convert object Base to expected IShape"},
        // template instances: every argument pair, then the class
        {"List<float>", "List<int>",
         "unexpected type int, expected float|can't convert object List<int> to expected List<float>"},
        {"List<int>", "List<int>", "ok"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Convert(Type(row.expected), Type(row.actual)), row.result)
            << "expected " << row.expected << ", actual " << row.actual;
}

TEST_F(Conversions, BaseWithTypeArgumentsOnlyWhenDirect) {
    // List<int> <- IntList <- FarList, made by hand: instances come from
    // template instantiation, which these passes do not make.
    auto instance = std::make_unique<ClassDef>();
    instance->name = InternName(std::string_view("List<int>"));
    auto intList = std::make_unique<ClassDef>();
    intList->name = InternName(std::string_view("IntList"));
    intList->baseClass = instance.get();
    auto farList = std::make_unique<ClassDef>();
    farList->name = InternName(std::string_view("FarList"));
    farList->baseClass = intList.get();
    bpType expected(InternName(std::string_view("List")), false);
    expected.args.push_back(SharedTypes::Int());
    expected.classDef = instance.get();
    bpType direct(intList->name, false);
    direct.classDef = intList.get();
    bpType distant(farList->name, false);
    distant.classDef = farList.get();
    EXPECT_EQ(Convert(expected, direct), "ok");
    EXPECT_EQ(Convert(expected, distant), "can't convert object FarList to expected List<int>");
}

TEST_F(Conversions, CallsOfFunctionValues) {
    NodeList args{Value(SharedTypes::Int()), Value(SharedTypes::String())};
    const bpType function = Type("Func<int,string,void>");
    EXPECT_TRUE(Context().CheckCall(function, args, nullptr, false));
    EXPECT_FALSE(Context().CheckCall(SharedTypes::Int(), args, nullptr, false));
    EXPECT_FALSE(Context().CheckCall(Type("Func<int,void>"), args, nullptr, false));
    EXPECT_FALSE(Context().CheckCall(Type("Func<int,int,void>"), args, nullptr, false));
    std::vector<std::string> messages;
    for (const Diagnostic& d : Context().diagnostics) messages.push_back(d.message);
    EXPECT_EQ(messages, (std::vector<std::string>{"tried call on non-function type",
                                                  "parameter count mismatch, expected 1, got 2",
                                                  "unexpected type string, expected int"}));
    DeleteNodes(args);
}

TEST_F(Conversions, OverloadSearches) {
    ClassDef* base = Class("Base");
    ASSERT_NE(base, nullptr);
    INode* entry = ClassDef::FindMethod(base, InternName(std::string_view("Take")), &Context());
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->kind, kNodeOverload);
    auto* set = static_cast<OverloadNode*>(entry);
    ASSERT_EQ(set->members.size(), 2u);
    FunctionDef* takeDerived = set->members[0];  // the later declaration stands first
    FunctionDef* takeBase = set->members[1];
    EXPECT_EQ(takeDerived->signature.ToString(), "MemFuncPtr<Base,Derived,void>");
    set->AddFunction(takeBase);
    EXPECT_EQ(set->members.size(), 2u) << "a member is not added twice";

    auto local = [&](const char* text) { return Value(Type(text)); };
    // Both accept a Far: the one standing first wins; only one accepts a Base.
    NodeList far{local("Base"), local("Far")};
    NodeList plain{local("Base"), local("Base")};
    NodeList other{local("Base"), local("Other")};
    EXPECT_EQ(set->FindForCall(far), takeDerived);
    EXPECT_EQ(set->FindForCall(plain), takeBase);
    EXPECT_EQ(set->FindForCall(other), nullptr);
    EXPECT_EQ(set->FindBySignature(takeBase->signature), takeBase);
    EXPECT_EQ(set->FindExact(takeDerived->signature), takeDerived);
    NodeList exact{local("Base"), local("Derived")};
    EXPECT_EQ(set->FindByArgumentNodes(exact), takeDerived);
    EXPECT_EQ(set->FindByArgumentNodes(far), nullptr) << "argument nodes must match exactly";
    for (NodeList* list : {&far, &plain, &other, &exact}) DeleteNodes(*list);
}

}  // namespace
