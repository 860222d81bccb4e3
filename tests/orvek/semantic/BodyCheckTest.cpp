// What the checking corpus cannot show of checked bodies: the flags and
// nodes that checking leaves behind, and statements the grammar cannot write.
#include <gtest/gtest.h>

#include <algorithm>

#include "CheckTestSupport.h"

namespace {

using orvektest::CheckedSource;

class BodyCheck : public CheckedSource {
protected:
    // The statements of the body of the class's only method.
    const NodeList& Statements(const char* className) {
        ClassDef* cls = Class(className);
        EXPECT_NE(cls, nullptr);
        EXPECT_EQ(cls->methods.size(), 1u);
        return static_cast<BlockNode*>(cls->methods.front()->body)->statements;
    }
    static INode* Initializer(INode* statement) {
        EXPECT_EQ(statement->kind, kNodeVarDef);
        return static_cast<VarDefNode*>(statement)->initializer;
    }
};

TEST_F(BodyCheck, DefaultsMakeTheirValues) {
    Declare(R"(
class Item { }
class C { void F() {
  byte b = default(byte);
  bool f = default(bool);
  long l = default(long);
  Item i = default(Item);
} }
)",
            true);
    ASSERT_TRUE(Context().diagnostics.empty()) << Messages()[0];
    const NodeList& statements = Statements("C");
    ASSERT_EQ(statements.size(), 4u);
    const int expectedKinds[] = {kNodeInt, kNodeBool, kNodeInt64, kNodeNull};
    for (size_t i = 0; i < statements.size(); ++i) {
        INode* initializer = Initializer(statements[i]);
        ASSERT_EQ(initializer->kind, kNodeDefault);
        INode* value = static_cast<DefaultNode*>(initializer)->value;
        ASSERT_NE(value, nullptr) << "statement " << i;
        EXPECT_EQ(value->kind, expectedKinds[i]) << "statement " << i;
    }
    EXPECT_EQ(static_cast<IntNode*>(static_cast<DefaultNode*>(Initializer(statements[0]))->value)->value, 0);
}

TEST_F(BodyCheck, IntLiteralsBecomeFloatsWhereFloatsAreExpected) {
    Declare(R"(
class C { void F() {
  float f = 1;
  int i = 2;
  float[] fs = [3, 4];
} }
)",
            true);
    ASSERT_TRUE(Context().diagnostics.empty()) << Messages()[0];
    const NodeList& statements = Statements("C");
    EXPECT_TRUE(static_cast<IntNode*>(Initializer(statements[0]))->asFloat);
    EXPECT_FALSE(static_cast<IntNode*>(Initializer(statements[1]))->asFloat);
    auto* array = static_cast<ArrayConstructor*>(Initializer(statements[2]));
    EXPECT_EQ(array->elementType.kind, kTypeFloat);
    for (INode* element : array->elements) EXPECT_TRUE(static_cast<IntNode*>(element)->asFloat);
}

TEST_F(BodyCheck, ConversionsToAndFromObjectBox) {
    Declare(R"(
class C { void F(int n, object o) {
  object boxed = n as object;
  int unboxed = o as int;
  bool tested = o is int;
} }
)",
            true);
    ASSERT_TRUE(Context().diagnostics.empty()) << Messages()[0];
    const NodeList& statements = Statements("C");
    auto* boxing = static_cast<AsNode*>(Initializer(statements[0]));
    EXPECT_TRUE(boxing->boxing);
    EXPECT_FALSE(boxing->unboxing);
    EXPECT_NE(boxing->boxDescriptor, nullptr);
    auto* unboxing = static_cast<AsNode*>(Initializer(statements[1]));
    EXPECT_TRUE(unboxing->unboxing);
    EXPECT_FALSE(unboxing->boxing);
    EXPECT_TRUE(static_cast<IsNode*>(Initializer(statements[2]))->unbox);
}

TEST_F(BodyCheck, ForeachPrefersTheEnumerator) {
    Declare(R"(
class Walker { bool MoveNext() { return false; } int Current { get { return 1; } } }
class Both {
  Walker GetEnumerator() { return new Walker(); }
  int Len() { return 0; }
  string Index(int i) { return ""; }
}
class C { void F(Both both) {
  for x in both { }
} }
)",
            true);
    ASSERT_TRUE(Context().diagnostics.empty()) << Messages()[0];
    auto* loop = static_cast<ForeachNode*>(Statements("C")[0]);
    EXPECT_EQ(loop->variableType.kind, kTypeInt);
    EXPECT_NE(loop->enumeratorMethod, nullptr);
    EXPECT_NE(loop->moveNextMethod, nullptr);
    EXPECT_NE(loop->currentMember, nullptr);
    EXPECT_EQ(loop->lenMethod, nullptr);
}

TEST_F(BodyCheck, InterpolatedValuesAreConvertedWithToString) {
    Declare(R"(
class C { void F(int n, string s) {
  string t = "a ${n} b ${s} c ${s|x2}";
} }
)",
            true);
    ASSERT_TRUE(Context().diagnostics.empty()) << Messages()[0];
    auto* text = static_cast<StringNode*>(Initializer(Statements("C")[0]));
    EXPECT_TRUE(text->resolved);
    // Literal pieces and a plain string value stay; an int, and a string with
    // a format, become ToString calls, the format passed as "%" + format.
    // The leading text is the node's own; the parts follow it.
    const std::vector<bool> converted = {true, false, false, false, true};
    ASSERT_EQ(text->parts.size(), converted.size());
    EXPECT_EQ(text->converted, converted);
    for (size_t i = 0; i < text->parts.size(); ++i) {
        INode* part = text->parts[i];
        if (!converted[i]) {
            EXPECT_NE(part->kind, kNodeFunctionCall) << i;
            continue;
        }
        ASSERT_EQ(part->kind, kNodeFunctionCall) << i;
        auto* call = static_cast<FunctionCallNode*>(part);
        ASSERT_EQ(call->callee->kind, kNodeIndex);
        auto* access = static_cast<IndexNode*>(call->callee);
        EXPECT_EQ(access->mode, 1);
        ASSERT_EQ(access->object->kind, kNodeVar);
        EXPECT_EQ(std::string(NameOfId(static_cast<StringVarNode*>(access->member)->name)), "ToString");
        if (i == 4) {
            ASSERT_EQ(call->arguments.size(), 1u);
            EXPECT_EQ(static_cast<StringNode*>(call->arguments[0])->text, "%x2");
        } else {
            EXPECT_TRUE(call->arguments.empty());
        }
    }
}

// What names, member accesses and calls reach: the rewrites of bare names,
// the overload a call takes and the two halves of an index write.
TEST_F(BodyCheck, NamesCallsAndIndexWritesReachTheirMembers) {
    Declare(R"(
class Animal { }
class Dog : Animal { }
class Grid {
  int Index(int i) { return i; }
  void Newindex(int i, int value) { }
}
class C {
  int count;
  static int shared;
  string Take(Animal a) { return ""; }
  int Take(Dog d) { return 1; }
  void F(Dog dog, Grid grid) {
    count = shared;
    var taken = Take(dog);
    grid[1] = 2;
  }
}
)",
            true);
    ASSERT_TRUE(Context().diagnostics.empty()) << Messages()[0];
    const NodeList& statements = static_cast<BlockNode*>(Class("C")->methods.back()->body)->statements;
    auto* assign = static_cast<AssignNode*>(statements[0]);
    auto rewritten = [](INode* node) {
        EXPECT_EQ(node->kind, kNodeVar);
        auto* access = static_cast<IndexNode*>(static_cast<VarNode*>(node)->replacement);
        EXPECT_NE(access, nullptr);
        return std::string(NameOfId(static_cast<VarNode*>(access->object)->name));
    };
    EXPECT_EQ(rewritten(assign->target), "this");
    EXPECT_EQ(rewritten(assign->value), "C");
    // Both overloads accept a Dog; the later declaration is taken.
    auto* call = static_cast<FunctionCallNode*>(Initializer(statements[1]));
    EXPECT_EQ(call->ResultType().kind, kTypeInt);
    ASSERT_EQ(call->callee->kind, kNodeIndex);
    EXPECT_NE(call->originalCallee, nullptr) << "the bare name stays beside its rewrite";
    auto* chosen = static_cast<FunctionDef*>(static_cast<IndexNode*>(call->callee)->target);
    EXPECT_EQ(chosen->signature.args[1].nameId, InternName(std::string_view("Dog")));
    auto* write = static_cast<IndexNode*>(static_cast<AssignNode*>(statements[2])->target);
    ASSERT_NE(write->target, nullptr);
    EXPECT_EQ(static_cast<FunctionDef*>(write->target)->name, kNameNewindex);
}

// Statements built by hand: the grammar writes no bare expression statement,
// and a failing loop head must not leave its scope behind.
TEST_F(BodyCheck, BlockReportsNonStatementsAndForRestoresScopes) {
    Declare("class C { }");
    BlockNode block;
    block.statements.push_back(new IntNode(1, {}));
    block.statements.push_back(new BreakNode(false, {}));
    block.statements.push_back(new ReturnNode(nullptr, false, {}));
    EXPECT_TRUE(block.Resolve(Context()));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"statement is not executable", "Can't break anything",
                                                    "Can't return anything"}));

    const size_t scopes = Context().symbolTables.size();
    ForNode loop;
    loop.init.push_back(new ArrayConstructor());  // an empty literal without expected type fails
    EXPECT_FALSE(loop.Resolve(Context()));
    EXPECT_EQ(Context().symbolTables.size(), scopes);
    EXPECT_TRUE(Context().statementStack.empty());
}

// Deep nesting meets the parser's depth limit, the checker's bound or checks;
// it never exhausts the stack. An operator chain is as deep as it is long,
// and every operator is a call of a method of its left operand.
TEST_F(BodyCheck, DeepNestingIsBoundedNotAStackOverflow) {
    auto chain = [](int length, const char* op) {
        std::string text = "1";
        for (int i = 0; i < length; ++i) text += op;
        return text;
    };
    Declare("class C { void F() { int x = " + chain(10000, " + 1") + "; } void G(bool b) { int y = b ? 1 : \"s\"; } }",
            true);
    // The method after the chain shows that checking went on.
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"expression is nested too deeply", "unexpected type string, expected int"}));
    std::string parentheses = "1";
    for (int i = 0; i < 10000; ++i) parentheses = "(" + parentheses + ")";
    {
        // As deep as this the parser refuses the text with a diagnostic.
        CheckedUnits units;
        EXPECT_FALSE(
            units.Build({UnitText{L"deep", "class C { void F() { int x = " + parentheses + "; } }", 1}}, true));
        EXPECT_FALSE(units.Context().diagnostics.empty());
    }
    // Below the bound a chain checks clean.
    Declare("class C { void F() { int x = " + chain(900, " * 2") + "; } }", true);
    EXPECT_TRUE(Context().diagnostics.empty());
}

}  // namespace
