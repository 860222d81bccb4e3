// What closure lowering leaves on the nodes beyond the corpus's printed
// classes: capture slots and modes, the creation node, the lowered
// function's parameters, and function values that stay plain.
#include <gtest/gtest.h>

#include "CheckTestSupport.h"

namespace {

using orvektest::CheckedSource;

// Checks lowered closures through the nodes they leave behind. A test first declares a source with
// body checking on, since that run does the lowering, then picks a closure out of a method by the
// position of its statement and follows its links to the scope class, the lowered function and the
// creation node.
class Closures : public CheckedSource {
protected:
    // The initialiser of the n-th statement of the class's only method.
    INode* Initializer(const char* className, size_t n) {
        ClassDef* cls = Class(className);
        EXPECT_NE(cls, nullptr);
        // The casts here are unchecked: the class needs a method with a block body, and n counts
        // from zero, so in the first test 0 is label and 1 is f.
        auto* body = static_cast<BlockNode*>(cls->methods.front()->body);
        EXPECT_GT(body->statements.size(), n);
        EXPECT_EQ(body->statements[n]->kind, kNodeVarDef);
        return static_cast<VarDefNode*>(body->statements[n])->initializer;
    }
};

TEST_F(Closures, CapturesBecomeFieldsConstructorArgumentsAndLoweredParameters) {
    Declare(R"(
class C {
  int total;
  void F(int start) {
    string label = "n";
    Func<int, string> f = [start, unowned label, weak this] (int x) => label;
  }
}
)",
            true);
    // The message is evaluated only when the assertion fails, so indexing the first entry never
    // meets an empty list.
    ASSERT_TRUE(Context().diagnostics.empty()) << Messages()[0];
    INode* value = Initializer("C", 1);
    ASSERT_EQ(value->kind, kNodeFunction);
    auto* closure = static_cast<FunctionNode*>(value);
    EXPECT_EQ(closure->type.kind, kTypeClosure);
    EXPECT_EQ(closure->type.ToString(), "Func<int,string>");
    EXPECT_EQ(closure->body, nullptr) << "the body moved to the lowered function";
    ASSERT_NE(closure->inner, nullptr);
    ASSERT_NE(closure->closureClass, nullptr);

    // Slots: the closure's parameters first, then one per capture.
    ASSERT_EQ(closure->captures.size(), 3u);
    // Slot 0 belongs to x, the closure's one parameter, so start, label and this take slots 1, 2
    // and 3.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(closure->captures[i]->parameterSlot, int32_t(1 + i));
    EXPECT_EQ(closure->captures[0]->type.kind, kTypeInt) << "a parameter";
    EXPECT_EQ(closure->captures[1]->type.kind, kTypeString) << "a local";
    EXPECT_NE(closure->captures[1]->declaration, nullptr);

    ClassDef* scope = closure->closureClass;
    ASSERT_EQ(scope->fields.size(), 3u);
    const char* names[] = {"start", "label", "_this"};
    // In capture list order: start is written plainly (0), label is unowned (1) and this is weak
    // (2).
    const int32_t modes[] = {0, 1, 2};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_STREQ(NameOfId(scope->fields[i]->name), names[i]);
        EXPECT_EQ(scope->fields[i]->referenceMode, modes[i]) << names[i];
    }
    // The lowered function keeps the captured variables' own names, "this" included.
    ASSERT_EQ(closure->inner->parameters.size(), 4u);
    // Index 3 is the last capture: x, start and label come before it.
    EXPECT_STREQ(NameOfId(closure->inner->parameters[3]->name), "this");
    EXPECT_TRUE(closure->inner->isInner);
    // Reads as x, start, label and this, with the return type last.
    EXPECT_EQ(closure->inner->type.ToString(), "FuncPtr<int,int,string,C,string>");

    ASSERT_NE(closure->creation, nullptr);
    auto* creation = static_cast<NewNode*>(closure->creation);
    EXPECT_EQ(creation->type.classDef, scope);
    ASSERT_EQ(creation->arguments.size(), 3u);
    // Constructor arguments follow the capture order too, so the third one passes this.
    EXPECT_EQ(static_cast<VarNode*>(creation->arguments[2])->name, kNameThis);
    EXPECT_EQ(Context().unitClasses.Lookup(scope->name), scope);
    EXPECT_EQ(scope->closures.size(), 1u) << "the lowered function is emitted with the scope class";
}

TEST_F(Closures, FunctionValuesStayPlainAndReturnTypesFollowTheFirstReturn) {
    Declare(R"(
class C {
  void F() {
    FuncPtr<int, int> p = (int x) => x + 1;
    Func<int, void> quiet = (int x) { };
    Func<int, int> first = (int x) { return x; };
  }
}
)",
            true);
    ASSERT_TRUE(Context().diagnostics.empty()) << Messages()[0];
    auto* plain = static_cast<FunctionNode*>(Initializer("C", 0));
    EXPECT_EQ(plain->type.ToString(), "FuncPtr<int,int>");
    EXPECT_EQ(plain->closureClass, nullptr);
    EXPECT_NE(plain->body, nullptr);
    // A plain function is listed with the class that contains it, whereas the lowered one above is
    // listed with its scope class.
    EXPECT_EQ(Class("C")->closures.front(), plain);

    auto* quiet = static_cast<FunctionNode*>(Initializer("C", 1));
    // With no return statement in the body, the return type is void.
    EXPECT_EQ(quiet->returnType.kind, kTypeVoid);
    EXPECT_EQ(quiet->type.ToString(), "Func<int,void>");
    auto* first = static_cast<FunctionNode*>(Initializer("C", 2));
    EXPECT_EQ(first->returnType.kind, kTypeInt);
    EXPECT_NE(quiet->closureClass, first->closureClass) << "one scope class per closure";
}

}  // namespace
