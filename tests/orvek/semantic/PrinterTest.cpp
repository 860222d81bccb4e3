// The source printer's layout and its lossy spots.
#include <gtest/gtest.h>

#include "FrontEndTestSupport.h"
#include "orvek/semantic/Nodes.h"

namespace {

// Small trees are built by hand and their printed text is compared character by character, so
// spaces, line ends and blank lines all count. This shorthand interns a name to get the id that
// nodes store. PrintSource takes the indentation as a number of spaces, and nested bodies add two
// more. The printed text does not carry everything in the tree, so equal text does not prove equal
// nodes.
NameId N(const char* name) { return InternName(MakeNameView(name)); }

TEST(PrinterTest, StatementsOfABlock) {
    BlockNode block;
    block.statements.push_back(new AssignNode(new VarNode(N("x"), {}, 0), new IntNode(1, {}), {}));
    // The semicolon and the line end come from the block; an assignment printed alone has neither.
    EXPECT_EQ(block.PrintSource(4), "    x = 1;\n");
    BlockNode empty;
    EXPECT_EQ(empty.PrintSource(4), "");
}

TEST(PrinterTest, BranchLoopsAndSwitch) {
    auto* thenBlock = new BlockNode();
    thenBlock->statements.push_back(new ReturnNode(new IntNode(1, {}), false, {}));
    auto* elseBlock = new BlockNode();
    elseBlock->statements.push_back(new BreakNode(true, {}));
    BlockNode block;
    block.statements.push_back(new BranchNode(new VarNode(N("c"), {}, 0), thenBlock, elseBlock, {}));
    // The branch starts at 2 spaces and its bodies at 2 + 2 = 4. The flag that differs between
    // break nodes does not show in the text.
    EXPECT_EQ(block.PrintSource(2), "  if (c)\n  {\n    return 1;\n  }\n  else\n  {\n    break;\n  }\n");

    auto* body = new BlockNode();
    body->statements.push_back(new ContinueNode(SourceRange()));
    ForNode loop({new VarDefNode(new bpType(SharedTypes::Int()), N("i"), new IntNode(0, {}), {}, 0)}, nullptr, nullptr,
                 body, {});
    // The missing condition and step leave their places empty but keep the separators. The for
    // body is followed by a blank line, unlike the while body below.
    EXPECT_EQ(loop.PrintSource(0), "for (int i = 0; ; )\n{\n  continue;\n\n}\n");
    ForeachNode each;
    each.variable = N("x");
    each.collection = new VarNode(N("xs"), {}, 0);
    each.body = new BlockNode();
    EXPECT_EQ(each.PrintSource(0), "for x in xs\n{\n\n}\n");
    WhileNode doWhile(new BoolNode(true, {}), new BlockNode(), {}, true);
    // The do-while flag is not printed, so the text is that of a plain while loop.
    EXPECT_EQ(doWhile.PrintSource(0), "while (true)\n{\n}\n");

    SwitchNode sw;
    sw.value = new VarNode(N("v"), {}, 0);
    // The null value is skipped without a stray comma, giving "case 1, 2:".
    sw.caseValues.push_back({new IntNode(1, {}), nullptr, new IntNode(2, {})});
    auto* caseBody = new BlockNode();
    caseBody->statements.push_back(new BreakNode(false, {}));
    sw.caseBodies.push_back(caseBody);
    sw.defaultBody = new BlockNode();
    EXPECT_EQ(sw.PrintSource(0), "switch (v)\n{\ncase 1, 2:\n  break;\n}\n");
}

TEST(PrinterTest, Literals) {
    EXPECT_EQ(IntNode(-5, {}).PrintSource(0), "-5");
    EXPECT_EQ(DoubleNode(0.5, {}).PrintSource(0), "0.5");
    EXPECT_EQ(Int64Node(1LL << 40, {}).PrintSource(0), "1099511627776");
    // 0x1F600 is cut to 0xF600, whose UTF-8 form is the three bytes EF 98 80.
    EXPECT_EQ(CharNode(0x1F600, {}).PrintSource(0), "'\xEF\x98\x80'") << "only the low 16 bits";
    StringNode s("a", {});
    s.parts.push_back(new VarNode(N("x"), {}, 0));
    s.parts.push_back(new StringNode("b\"\\", {}));
    // Formats are not printed: the part with "0.0" comes out as plain ${x}.
    s.formats = {"0.0", ""};
    EXPECT_EQ(s.PrintSource(0), "\"a${x}b\"\\\"");
    EXPECT_EQ(MapConstructor().PrintSource(0), "[]");
    EXPECT_EQ(ArrayConstructor().PrintSource(0), "[]");
}

TEST(PrinterTest, ExpressionsAndDefinitions) {
    IndexNode local(new LocalNode(), new StringVarNode(N("x"), {}), {}, 1);
    // The local node prints as nothing, which leaves only the dot and the name.
    EXPECT_EQ(local.PrintSource(0), ".x");
    IndexNode index(new VarNode(N("a"), {}, 0), new IntNode(3, {}), {}, 0);
    EXPECT_EQ(index.PrintSource(0), "a[3]");
    AssignNode noTarget(nullptr, new IntNode(1, {}), {});
    EXPECT_EQ(noTarget.PrintSource(0), "<null> = 1");
    ClassDef cls(SourceRange(0, 1));
    cls.name = N("C");
    cls.bases = {bpType(N("A"), false), bpType(N("IB"), false)};
    EXPECT_EQ(cls.PrintSource(0), "class C : AIB\n{\n\n}\n");
    FunctionDef unresolved{SourceRange()};
    unresolved.name = N("f");
    EXPECT_EQ(unresolved.PrintSource(2), "  void f() {}\n") << "no signature yet: void";
}

}  // namespace
