// Syntax-tree and definition nodes: every kind built, walked, printed and
// destroyed; returns, result types, instance nodes and member lookup.
#include <gtest/gtest.h>

#include "FrontEndTestSupport.h"
#include "orvek/semantic/BinaryUnit.h"
#include "orvek/semantic/CompileContext.h"
#include "orvek/semantic/Nodes.h"

namespace {

// Nodes are built by hand, mostly without a parser or checker, and asked for their kind, result
// type, return behaviour and children. This helper records the kind names in visiting order, so a
// walk can be compared with a plain list. Later tests look at what each definition constructor
// fills in, who deletes a method that two lists point to, and how members are looked up. The last
// test drives a compile context through diagnostics, scopes, jump targets and expected types in
// one sequence, so its counts build on the earlier steps.
std::vector<std::string> Walk(INode* root) {
    std::vector<std::string> seen;
    root->ForEachChild(nullptr, [&](INode*, INode* node) { seen.push_back(NodeKindName(node->kind)); });
    return seen;
}

TEST(NodesTest, EveryKindIsBuiltWalkedPrintedAndDestroyed) {
    for (int kind = 0; kind < kNodeKindCount; ++kind) {
        INode* node = CreateNodeOfKind(kind);
        ASSERT_NE(node, nullptr) << kind;
        EXPECT_EQ(node->kind, kind);
        EXPECT_EQ(node->range, SourceRange());
        (void)node->PrintSource(0);
        (void)node->ResultType();
        (void)node->AlwaysReturns();
        // A node built from its kind alone has no children, so the visitor sees at most the node
        // itself.
        int calls = 0;
        node->ForEachChild(nullptr, [&](INode*, INode*) { ++calls; });
        EXPECT_LE(calls, 1);
        delete node;
    }
    EXPECT_EQ(CreateNodeOfKind(46), nullptr);
    EXPECT_EQ(CreateNodeOfKind(100), nullptr);
    // Only the low byte selects the kind, so 256 + kNodeBlock builds a block, while 100 stays 100
    // and gives null.
    INode* wrapped = CreateNodeOfKind(256 + kNodeBlock);
    ASSERT_NE(wrapped, nullptr) << "the kind is taken modulo 256";
    EXPECT_EQ(wrapped->kind, kNodeBlock);
    delete wrapped;
}

TEST(NodesTest, StatementFlagsByKind) {
    // Exactly these kinds must be built with executable set. A new statement kind has to be added
    // here too, or the comparison below fails for it.
    const int statements[] = {kNodeVarDef, kNodeFunctionCall, kNodeSwitch, kNodeReturn, kNodeBlock,
                              kNodeBreak,  kNodeContinue,     kNodeWhile,  kNodeBranch, kNodeForeach,
                              kNodeFor,    kNodeAssign,       kNodeIs,     kNodeAs};
    for (int kind = 0; kind < kNodeKindCount; ++kind) {
        INode* node = CreateNodeOfKind(kind);
        const bool expected = std::find(std::begin(statements), std::end(statements), kind) != std::end(statements);
        EXPECT_EQ(node->executable, expected) << NodeKindName(kind);
        delete node;
    }
}

TEST(NodesTest, AlwaysReturns) {
    BlockNode empty;
    EXPECT_FALSE(empty.AlwaysReturns());
    BlockNode block;
    // The search passes over the break and the null entry and stops at the return, so the continue
    // behind it makes no difference.
    block.statements = {new BreakNode(false, {}), nullptr, new ReturnNode(nullptr, false, {}),
                        new ContinueNode(SourceRange())};
    EXPECT_TRUE(block.AlwaysReturns()) << "the third statement returns";
    auto* returning = new BlockNode();
    returning->statements.push_back(new ReturnNode(nullptr, true, {}));
    // The condition is the constant true, yet it is not evaluated: without an else the branch
    // counts as one that may fall through.
    BranchNode noElse(new BoolNode(true, {}), returning, nullptr, {});
    EXPECT_FALSE(noElse.AlwaysReturns());
    auto* returning2 = new BlockNode();
    returning2->statements.push_back(new ReturnNode(nullptr, false, {}));
    // Now both blocks return, which is what a branch needs in order to count as returning.
    noElse.elseBlock = returning2;
    EXPECT_TRUE(noElse.AlwaysReturns());
    ReturnNode bare(nullptr, false, {});
    EXPECT_TRUE(bare.AlwaysReturns());
    EXPECT_EQ(bare.ResultType().kind, kTypeVoid);
}

TEST(NodesTest, ResultTypes) {
    // In an unseeded registry the fixed ids read back as empty text. Interning any name first
    // makes sure the "wstring" comparison below has a name to print.
    InternName(MakeNameView("seed"));
    IntNode i(3, {});
    EXPECT_EQ(i.ResultType().kind, kTypeInt);
    i.asFloat = true;
    EXPECT_EQ(i.ResultType().kind, kTypeFloat);
    StringNode s("x", {});
    EXPECT_EQ(s.ResultType().kind, kTypeString);
    s.wide = true;
    EXPECT_EQ(s.ResultType().ToString(), "wstring");
    EXPECT_EQ(NullNode().ResultType().nameId, kNameNull);
    // A variable that has not been resolved has no type to report and answers void, as does a call
    // without a signature.
    VarNode unresolved(InternName(MakeNameView("x")), {}, 0);
    EXPECT_EQ(unresolved.ResultType().kind, kTypeVoid);
    FunctionCallNode call;
    EXPECT_EQ(call.ResultType().kind, kTypeVoid);
    // The return type is the last argument of a function signature: this one takes an int and
    // returns a double.
    call.signature = bpType(uint8_t(kTypeFuncPtr), SharedTypes::Int(), SharedTypes::Double());
    EXPECT_EQ(call.ResultType().kind, kTypeDouble);
    TernaryNode t;
    // The type is taken from the then value alone; the condition and the else value are not set
    // here.
    t.thenValue = new CharNode('a', {});
    EXPECT_EQ(t.ResultType().kind, kTypeChar);
}

TEST(NodesTest, InstanceNodeOfMemberAccess) {
    auto* object = new VarNode(InternName(MakeNameView("o")), {}, 0);
    // The trailing 1 marks a member access such as o.m; the printer tests use 0 for a[3].
    IndexNode access(object, new StringVarNode(InternName(MakeNameView("m")), {}), {}, 1);
    EXPECT_EQ(access.InstanceNode(), object);
    // Once the object stands for a type and not a value, there is no instance to pass on.
    object->type = bpType(uint8_t(kTypeType), "Foo", false);
    EXPECT_EQ(access.InstanceNode(), nullptr) << "a static access through a class name";
}

TEST(NodesTest, WalkOrderAndSkippedNodes) {
    auto* callee = new VarNode(InternName(MakeNameView("f")), SourceRange(1, 1), 0);
    // The null argument is skipped, and the callee is visited before the arguments.
    FunctionCallNode call(callee, {new IntNode(1, {}), nullptr, new BoolNode(true, {})}, SourceRange(0, 4));
    EXPECT_EQ(Walk(&call), (std::vector<std::string>{"FunctionCallNode", "VarNode", "IntNode", "BoolNode"}));
    // Without a callee the walk stops before the call itself, so even the root and its argument go
    // unreported.
    FunctionCallNode noCallee(nullptr, {new IntNode(1, {})}, {});
    EXPECT_TRUE(Walk(&noCallee).empty());
    // The member name spans 0 to 2, the same as the whole access, and only the object is reported
    // as a child.
    IndexNode synthetic(new VarNode(1, SourceRange(0, 0), 0), new StringVarNode(2, SourceRange(0, 2)),
                        SourceRange(0, 2), 1);
    EXPECT_EQ(Walk(&synthetic), (std::vector<std::string>{"IndexNode", "VarNode"}));
    AssignNode assign(new VarNode(1, {}, 0), new IntNode(2, {}), {});
    EXPECT_EQ(Walk(&assign), (std::vector<std::string>{"AssignNode", "IntNode", "VarNode"})) << "value first";
}

TEST(NodesTest, DefinitionConstructors) {
    ClassDef source(SourceRange(3, 9));
    EXPECT_FALSE(source.isNative);
    ClassDef native;
    EXPECT_TRUE(native.isNative);
    EXPECT_EQ(native.engineKind, -2);
    FunctionDef nativeFunction("GetTime", nullptr, SharedTypes::Double(), {});
    EXPECT_EQ(nativeFunction.signature.kind, kTypeFuncPtr);
    ASSERT_EQ(nativeFunction.signature.args.size(), 1u) << "just the return type";
    EXPECT_EQ(nativeFunction.virtualKind, 0);
    // The constructor takes the return type first, but the signature lists it last: void and then
    // int become MemFuncPtr<int,void>.
    FunctionDef callback("Render", SharedTypes::Void(), SharedTypes::Int());
    EXPECT_EQ(callback.virtualKind, 1);
    EXPECT_EQ(callback.signature.ToString(), "MemFuncPtr<int,void>");
    IFunctionDef iface("Count", SharedTypes::Int(), {SharedTypes::String()});
    EXPECT_EQ(iface.signature.args.size(), 1u) << "the declaration pass appends the return type";
    // The address 1 only has to differ from null and is not called. With a null second pointer the
    // property is expected to be read-only.
    FieldDef property("Width", SharedTypes::Int(), reinterpret_cast<void*>(1), nullptr, true);
    EXPECT_TRUE(property.isReadOnly);
    EXPECT_EQ(FunctionDef().virtualKind, 1);
}

// A function that counts how often it is destroyed.
class CountedFunction : public FunctionDef {
public:
    explicit CountedFunction(int& deaths) : FunctionDef(SourceRange(0, 0)), fDeaths(deaths) {}
    ~CountedFunction() override { ++fDeaths; }

private:
    // Held by reference, so the counter must outlive the function and can still be read after the
    // delete.
    int& fDeaths;
};

TEST(NodesTest, DestroyingAClassSparesTheMembersOfGeneratedOverloads) {
    int deaths = 0;
    auto* cls = new ClassDef(SourceRange(0, 1));
    auto* f = new CountedFunction(deaths);
    cls->methods.push_back(f);
    // f is now reachable both through methods and through this overload set. If both paths deleted
    // it, the second would work on freed memory.
    cls->generatedMembers.push_back(new OverloadNode(f));
    delete cls;
    EXPECT_EQ(deaths, 1) << "the method belongs to the class; its overload set only groups it";
}

TEST(NodesTest, FindMethodUsesTheMemberTableAndTheGenericArrayClass) {
    orvektest::RegisterTestBuiltins();
    ClassDef derived(SourceRange(0, 1));
    derived.name = InternName(MakeNameView("Derived"));
    FunctionDef inherited{SourceRange()};
    // The function lives on the stack, so this relies on the member table not owning what it
    // points to.
    derived.members.GetOrInsert(InternName(MakeNameView("Run"))) = &inherited;
    EXPECT_EQ(ClassDef::FindMethod(&derived, InternName(MakeNameView("Run")), nullptr), &inherited);
    EXPECT_EQ(ClassDef::FindMethod(&derived, InternName(MakeNameView("Walk")), nullptr), nullptr);
    EXPECT_EQ(ClassDef::FindMethod(nullptr, 1, nullptr), nullptr);
    // This class has no members of its own. The lookup for "int[]" ends at the generic array
    // class, which is why both calls below return the same node.
    ClassDef intArray;
    intArray.name = InternName(MakeNameView("int[]"));
    INode* len = ClassDef::FindMethod(&intArray, kNameLen, nullptr);
    ASSERT_NE(len, nullptr);
    EXPECT_EQ(ClassDef::FindMethod(GenericArrayClass, kNameLen, nullptr), len);
    EXPECT_EQ(ClassDef::FindMethod(GenericArrayClass, InternName(MakeNameView("Nope")), nullptr), nullptr);
}

TEST(NodesTest, JoinTypeNamesSkipsNulls) {
    // The null must not leave an empty slot, so the text has one separator and not two.
    NodeList nodes{new IntNode(1, {}), nullptr, new StringNode("s", {})};
    EXPECT_EQ(JoinTypeNames(nodes), "int, string");
    EXPECT_EQ(JoinTypeNames({}), "");
    // Joining only reads the nodes, so the list still has to be deleted here; the null entry is
    // accepted.
    DeleteNodes(nodes);
}

TEST(CompileContextTest, DiagnosticsScopesAndTargets) {
    OrvekCompileContext context;
    // Without a node there is no position to take, so the range starts at 0.
    context.Error(nullptr, "no node");
    ASSERT_EQ(context.diagnostics.size(), 1u);
    EXPECT_EQ(context.diagnostics[0].first, 0);
    EXPECT_EQ(context.diagnostics[0].severity, 1);
    IntNode at(1, SourceRange(4, 7));
    context.AddDiagnostic(&at, "unused variable");
    EXPECT_EQ(context.diagnostics[1].severity, 0);
    EXPECT_EQ(context.diagnostics[1].last, 7);
    context.PushScope(true);
    VarDefNode a, b;
    const NameId x = InternName(MakeNameView("x"));
    context.DefineSymbol(&a, x);
    context.DefineSymbol(&a, x);
    // Two diagnostics are stored by now, but the one from AddDiagnostic has severity 0 and is not
    // counted as an error.
    EXPECT_EQ(context.ErrorCount(), 1u) << "the same node twice is fine";
    context.DefineSymbol(&b, x);
    EXPECT_EQ(context.diagnostics.back().message, "x already defined");
    context.PushScope(false);
    context.DefineSymbol(&b, x);
    EXPECT_EQ(context.ErrorCount(), 2u) << "an inner level has its own table";
    context.PopScope();
    WhileNode loop;
    SwitchNode sw;
    BreakNode br;
    // The innermost statement is last. A break stops at the switch, while a continue passes over
    // it to the loop.
    context.statementStack = {&loop, &sw};
    EXPECT_EQ(context.FindBreakTarget(&br), &sw);
    EXPECT_EQ(context.FindContinueTarget(&br), &loop);
    FunctionNode closure;
    // A function is a boundary: the search must not reach the loop outside the closure, so it
    // reports an error and returns null.
    context.statementStack = {&loop, &closure};
    EXPECT_EQ(context.FindBreakTarget(&br), nullptr);
    EXPECT_EQ(context.diagnostics.back().message, "Can't break anything");
    ClassDef owner;
    context.classStack.push_back(&owner);
    context.AddClosure(&closure);
    EXPECT_EQ(owner.closures.size(), 1u);
    const bpType t = SharedTypes::Int();
    // The context keeps the address and not a copy, so t must stay alive until the matching pop.
    context.PushExpectedType(&t);
    EXPECT_EQ(context.expectedType, &t);
    context.PopExpectedType();
    EXPECT_EQ(context.expectedType, nullptr);
}

}  // namespace
