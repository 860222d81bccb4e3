/*
 * Supplies a small set of built-in classes, compiles Orvek source against it and turns the
 * resulting definitions into text that compares equal from run to run. Build registers the
 * built-ins when needed; its result passes through Definitions to DumpNodes or Print, and both
 * hand their text to StableNames. The class tables, gRegistered and gArrayClass are shared by the
 * whole process. ResetFrontEnd empties them and clears the flag, so the next Build registers
 * again, but class pointers kept from before the reset are then dangling.
 */
#include "FrontEndTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>

#include "orvek/semantic/CompileContext.h"
#include "orvek/semantic/FrontEndSupport.h"
#include "orvek/semantic/TreeDump.h"
#include "orvek/treebuilder/CompileSource.h"

namespace orvektest {

namespace {

bool gRegistered = false;
// Kept apart from the table entry because ResetFrontEnd deletes this class itself, after the
// runtime has been shut down.
ClassDef* gArrayClass = nullptr;

// The process-wide tables outlive the tests; emptied at the end, what they
// hold is freed rather than left for the leak checker.
class FrontEndEnvironment : public ::testing::Environment {
public:
    void TearDown() override { ResetFrontEnd(); }
};
// Initialising this constant registers the environment before main runs. GoogleTest takes
// ownership of the object and calls TearDown after the tests.
const ::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new FrontEndEnvironment);

// Enters the function both in the method list and in the member map, which has one entry for a
// name. A second native of the same name would take over that entry, so names are kept unique
// within a class.
FunctionDef* Native(ClassDef* owner, const char* name, const bpType& result, std::vector<bpType> parameters) {
    auto* f = new FunctionDef(name, nullptr, result, parameters);
    f->owner = owner;
    f->functionKind = -2;
    owner->methods.push_back(f);
    owner->members.GetOrInsert(f->name) = f;
    return f;
}

// Only creates and names the class; the caller has to put it in the table where lookups will
// search for it.
ClassDef* NewClass(const char* name) {
    auto* cls = new ClassDef();
    cls->name = InternName(MakeNameView(name));
    return cls;
}

}  // namespace

void RegisterTestBuiltins() {
    if (gRegistered) return;
    gRegistered = true;
    RegisterTypeKeywords();
    ClassDef* object = NewClass("object");
    GlobalClassTable().GetOrInsert(kNameObject) = object;
    ClassDef* pobject = NewClass("pobject");
    pobject->baseClass = object;
    GlobalClassTable().GetOrInsert(kNamePObject) = pobject;
    static const char* const arithmetic[] = {"Add", "Sub", "Mul", "Div", "Mod", "Eq", "Neq", "Le", "Leq", "Ge", "Geq"};
    static const uint8_t numeric[] = {kTypeInt, kTypeFloat, kTypeDouble, kTypeLong, kTypeByte, kTypeChar};
    for (uint8_t kind : numeric) {
        const bpType self(kind, false);
        ClassDef* cls = NewClass(self.KindName().c_str());
        for (const char* op : arithmetic) Native(cls, op, self, {self, self});
        Native(cls, "Neg", self, {self});
        Native(cls, "ToString", SharedTypes::String(), {self});
        PrimitiveClassTable().GetOrInsert(static_cast<int8_t>(kind)) = cls;
    }
    ClassDef* boolean = NewClass("bool");
    for (const char* op : {"And", "Or", "Eq", "Neq"})
        Native(boolean, op, SharedTypes::Bool(), {SharedTypes::Bool(), SharedTypes::Bool()});
    Native(boolean, "Not", SharedTypes::Bool(), {SharedTypes::Bool()});
    PrimitiveClassTable().GetOrInsert(static_cast<int8_t>(kTypeBool)) = boolean;
    ClassDef* string = NewClass("string");
    Native(string, "Add", SharedTypes::String(), {SharedTypes::String(), SharedTypes::String()});
    Native(string, "Len", SharedTypes::Int(), {SharedTypes::String()});
    PrimitiveClassTable().GetOrInsert(static_cast<int8_t>(kTypeString)) = string;
    gArrayClass = NewClass("Array");
    gArrayClass->isArray = true;
    // The parameter list of a native starts with the receiver. Elements are typed Any, so this one
    // class does not depend on an element type.
    Native(gArrayClass, "Len", SharedTypes::Int(), {bpType(uint8_t(kTypeArray), false)});
    Native(gArrayClass, "Add", SharedTypes::Void(),
           {bpType(uint8_t(kTypeArray), false), bpType(uint8_t(kTypeAny), false)});
    Native(gArrayClass, "Index", bpType(uint8_t(kTypeAny), false),
           {bpType(uint8_t(kTypeArray), false), SharedTypes::Int()});
    GenericArrayClass = gArrayClass;
    GlobalClassTable().GetOrInsert(InternName(MakeNameView("Array"))) = gArrayClass;
    for (const char* name : {"Enumerable", "Enumerator", "Coroutine", "CoroutineVoid"}) {
        ClassDef* cls = NewClass(name);
        cls->baseClass = object;
        cls->templateParameters.push_back(InternName(MakeNameView("T")));
        GlobalClassTable().GetOrInsert(cls->name) = cls;
    }
    // These lookups, and those in the loop below, depend on the four classes having just been
    // entered.
    ClassDef* enumerable = GlobalClassTable().Lookup(kNameEnumerable);
    auto* getEnumerator = new FunctionDef("GetEnumerator", bpType(kNameEnumerator, false));
    getEnumerator->owner = enumerable;
    enumerable->methods.push_back(getEnumerator);
    enumerable->members.GetOrInsert(kNameGetEnumerator) = getEnumerator;
    for (NameId id : {NameId(kNameCoroutine), NameId(kNameCoroutineVoid), NameId(kNameEnumerator)}) {
        ClassDef* cls = GlobalClassTable().Lookup(id);
        auto* next = new FunctionDef(id == kNameEnumerator ? "MoveNext" : "Resume", SharedTypes::Bool());
        next->owner = cls;
        cls->methods.push_back(next);
        cls->members.GetOrInsert(next->name) = next;
    }
}

void ResetFrontEnd() {
    // The shutdown comes first, while the array class still exists; then that class is deleted and
    // both pointers to it are cleared. The keywords are registered again at once because the names
    // were dropped too.
    ShutdownOrvekRuntime();
    delete gArrayClass;
    gArrayClass = nullptr;
    GenericArrayClass = nullptr;
    gRegistered = false;
    RegisterTypeKeywords();
}

CompileResult Build(const std::string& source, bool block) {
    RegisterTestBuiltins();
    OrvekCompileContext context;
    CompileResult result;
    const bool ok = CompileSourceText(source, L"test", context, result,
                                      block ? EOrvekEntryRule::BlockEof : EOrvekEntryRule::CompileUnit);
    // A failed compile is recorded with its source text, but the function still returns whatever
    // result there is.
    EXPECT_TRUE(ok) << source;
    return result;
}

std::vector<const INode*> Definitions(const CompileResult& result) {
    std::vector<const INode*> nodes;
    nodes.insert(nodes.end(), result.extensions.begin(), result.extensions.end());
    nodes.insert(nodes.end(), result.classes.begin(), result.classes.end());
    nodes.insert(nodes.end(), result.enums.begin(), result.enums.end());
    if (result.block) nodes.push_back(result.block);
    return nodes;
}

std::string StableNames(std::string text) {
    // "Class" and 1 to 8 lowercase hex digits as a whole word: an anonymous class.
    auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, 5, "Class") == 0 && (i == 0 || !word(text[i - 1]))) {
            size_t j = i + 5;
            // Reads up to nine digits, one more than allowed, so that a longer run is noticed and
            // left alone. "Class1a2b" becomes "Class#"; "Classes" stays, because the s after the
            // hex digit e continues the word; a bare "Class" has no digits and stays as well.
            while (j < text.size() && j - i - 5 < 9 &&
                   (std::isdigit(static_cast<unsigned char>(text[j])) || (text[j] >= 'a' && text[j] <= 'f')))
                ++j;
            if (j > i + 5 && j - i - 5 <= 8 && (j == text.size() || !word(text[j]))) {
                out += "Class#";
                i = j;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

std::string DumpNodes(const std::vector<const INode*>& nodes) {
    std::string out;
    for (const INode* node : nodes) out += DumpTree(node);
    return StableNames(out);
}

std::string Dump(const CompileResult& result) { return DumpNodes(Definitions(result)); }

std::string Print(const std::vector<const INode*>& nodes) {
    std::string out;
    for (const INode* node : nodes) out += node->PrintSource(0);
    return StableNames(out);
}

}  // namespace orvektest
