// Binary syntax-tree units: golden bytes, older versions, damaged units and
// the stored-code text form.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>

#include "FrontEndTestSupport.h"
#include "base/Hash.h"
#include "orvek/semantic/BinaryUnit.h"
#include "orvek/semantic/TreeDump.h"

namespace {

// Takes ints so that values such as 0xFF can be listed without a narrowing error; the cast keeps
// the low eight bits of each.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

// Lowest byte first, whatever the host's byte order: 1000 becomes E8 03 00 00 and -1 becomes four
// FF bytes.
std::string Int32Bytes(int32_t v) { return Bytes({v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, (v >> 24) & 0xFF}); }

// A text is its length in four bytes followed by its characters, with no terminator: "Old" is 03
// 00 00 00 4F 6C 64.
std::string TextBytes(const std::string& text) { return Int32Bytes(static_cast<int32_t>(text.size())) + text; }

// For units that must be readable. A failure is recorded but doesn't stop the test, so callers
// assert the number of nodes before they index. The nodes belong to the caller, who passes them to
// Free.
std::vector<INode*> Read(const std::string& unit) {
    std::vector<INode*> nodes;
    std::string error;
    EXPECT_TRUE(ReadAstUnit(unit, L"test", nodes, &error)) << error;
    return nodes;
}

// Clears the vector after deleting, so the same variable can take the next unit without keeping
// dead pointers.
void Free(std::vector<INode*>& nodes) {
    for (INode* n : nodes) delete n;
    nodes.clear();
}

TEST(BinaryUnitTest, GoldenEnumUnit) {
    auto* e = new EnumDef();
    e->name = InternName(MakeNameView("E"));
    e->AddEntry("A", 0);
    e->AddEntry("B", 1);
    std::string unit;
    ASSERT_TRUE(WriteAstUnit({e}, unit));
    // The parts are a five-byte header (FF and the version 6), the kind 0x2A, two range words of
    // -1, the name "E" with its length, a four-byte entry count, and for each entry its name and
    // four-byte value: 5 + 1 + 8 + 5 + 4 + 2 * 9 = 41.
    const std::string golden =
        Bytes({0xFF, 6, 0, 0, 0, 0x2A, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0,    0, 0, 0x45, 2, 0,
               0,    0, 1, 0, 0, 0,    0x41, 0,    0,    0,    0,    1,    0,    0,    0, 0x42, 1, 0, 0,    0});
    EXPECT_EQ(unit, golden);
    EXPECT_EQ(unit.size(), 41u);
    delete e;
    std::vector<INode*> nodes = Read(golden);
    ASSERT_EQ(nodes.size(), 1u);
    auto* read = static_cast<EnumDef*>(nodes[0]);
    ASSERT_EQ(read->entries.size(), 2u);
    EXPECT_EQ(read->entries[1].name, "B");
    EXPECT_EQ(read->entries[1].valueNode->value, 1);
    // An entry is stored as name and value only, so the value node made on reading has the default
    // range.
    EXPECT_EQ(read->entries[1].valueNode->range, SourceRange());
    Free(nodes);
}

TEST(BinaryUnitTest, EmptyBlockHeaderOnlyAndMissingChildren) {
    BlockNode block;
    std::string unit;
    ASSERT_TRUE(WriteAstUnit({&block}, unit));
    // Past the header stand the kind, eight range bytes and the statement count, which takes a
    // single byte here, unlike the entry count of an enum.
    EXPECT_EQ(unit.substr(5), Bytes({22, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0}));
    // A header with no records behind it is a valid unit without nodes, not a damaged one.
    std::vector<INode*> none = Read(Bytes({0xFF, 6, 0, 0, 0}));
    EXPECT_TRUE(none.empty());
    ReturnNode bare(nullptr, false, {});
    VarDefNode var;
    std::string a, b;
    WriteAstUnit({&bare}, a);
    // Header, then kind and two range words (9 bytes), then the missing value and the yield flag.
    // The fields of the first record therefore start at byte 14, the offset used in the checks
    // below.
    EXPECT_EQ(a.size(), 5u + 9 + 1 + 1) << "a missing child is the byte 100";
    EXPECT_EQ(static_cast<uint8_t>(a[14]), kAstNullMarker);
    WriteAstUnit({&var}, b);
    EXPECT_EQ(b.substr(14, 7), std::string(7, '\0')) << "a missing type is seven zero bytes";
}

TEST(BinaryUnitTest, VersionsZeroToSixAndAbove) {
    // Version 0 (no header): a class with no range words, no sealed or struct
    // flag, its bases as names and no interface properties; strings not wide.
    const std::string method = Bytes({4}) + Int32Bytes(-1) + TextBytes("F") + Bytes({1, 0, 0, 0, 0, 0}) +
                               Bytes({0, 0}) + Int32Bytes(0) + Bytes({0}) + Bytes({22, 1, 9}) + TextBytes("s") +
                               Bytes({0, 0});
    // The last of the five bytes after the name is the method count, so the method record follows
    // directly. The four bytes of 100 are missing children, and the 2 counts the base names.
    const std::string cls = Bytes({8}) + TextBytes("Old") + Bytes({1, 0, 0, 0, 1}) + method +
                            Bytes({100, 100, 100, 100}) + Bytes({2}) + TextBytes("Base") + TextBytes("IFace") +
                            Bytes({0});
    std::vector<INode*> nodes = Read(cls);
    ASSERT_EQ(nodes.size(), 1u);
    // AstUnitVersion is global and keeps the version of the last unit read. Here the first byte is
    // a kind and not 0xFF, which makes the unit version 0.
    EXPECT_EQ(AstUnitVersion, 0);
    auto* c = static_cast<ClassDef*>(nodes[0]);
    EXPECT_FALSE(c->isNative);
    EXPECT_TRUE(c->isInterface);
    ASSERT_EQ(c->bases.size(), 2u);
    EXPECT_EQ(c->bases[1].ToString(), "IFace");
    ASSERT_EQ(c->methods.size(), 1u);
    EXPECT_EQ(c->methods[0]->virtualKind, 1) << "the old virtual flag";
    auto* body = static_cast<BlockNode*>(c->methods[0]->body);
    ASSERT_EQ(body->statements.size(), 1u);
    EXPECT_FALSE(static_cast<StringNode*>(body->statements[0])->wide);
    Free(nodes);

    // The same class written now reads back alike in versions 6 and 7.
    CompileResult result = orvektest::Build("sealed class New : Base { void F() { s = L\"w\"; } }");
    std::string unit;
    ASSERT_TRUE(WriteAstUnit({result.classes[0]}, unit));
    const std::string dump = DumpTree(result.classes[0]);
    // Only the four version bytes after 0xFF are replaced. Versions above 6 are read with the
    // layout of version 6, and AstUnitVersion then says 6 and not the number in the header.
    for (int version : {6, 7, 1000}) {
        std::string copy = unit;
        copy.replace(1, 4, Int32Bytes(version));
        nodes = Read(copy);
        EXPECT_EQ(AstUnitVersion, 6);
        ASSERT_EQ(nodes.size(), 1u);
        EXPECT_EQ(DumpTree(nodes[0]), dump) << version;
        EXPECT_NE(nodes[0]->range.start, -1);
        Free(nodes);
    }
    // The written tree still belongs to the compile result and is released apart from the nodes
    // that were read back.
    result.DeleteAll();
}

// Most rows come in pairs on either side of the version that adds a field. The string record, for
// example, gains its wide byte in version 1: {9} then the text before, {9, 1} then the text from
// there on. A layout change needs a new version and a new pair, or older units would be read out
// of step.
TEST(BinaryUnitTest, FieldsOfEachVersionTakeTheirDefaultsBefore) {
    auto header = [](int version) { return Bytes({0xFF}) + Int32Bytes(version); };
    // Child records for the index nodes below. They carry no range words, because every row uses a
    // version under 6.
    const std::string var = Bytes({15}) + TextBytes("o") + Bytes({0});
    const std::string member = Bytes({45}) + TextBytes("m");
    const struct {
        int version;
        std::string record;
        std::function<void(INode*)> check;
    } cases[] = {
        {0, Bytes({9}) + TextBytes("s") + Bytes({0, 0}),
         [](INode* n) { EXPECT_FALSE(static_cast<StringNode*>(n)->wide); }},
        {1, Bytes({9, 1}) + TextBytes("s") + Bytes({0, 0}),
         [](INode* n) { EXPECT_TRUE(static_cast<StringNode*>(n)->wide); }},
        {1, Bytes({8}) + TextBytes("C") + Bytes({0, 0, 0, 0, 0, 100, 100, 100, 100, 0, 0}),
         [](INode* n) { EXPECT_FALSE(static_cast<ClassDef*>(n)->isStruct); }},
        {2, Bytes({8}) + TextBytes("C") + Bytes({1, 0, 0, 0, 0, 0, 100, 100, 100, 100, 0, 0}),
         [](INode* n) { EXPECT_TRUE(static_cast<ClassDef*>(n)->isStruct); }},
        {2, Bytes({0}) + var + member + Bytes({1}) + Int32Bytes(0),
         [](INode* n) { EXPECT_FALSE(static_cast<IndexNode*>(n)->isRef); }},
        {3, Bytes({0}) + var + member + Bytes({1}) + Int32Bytes(0) + Bytes({1}),
         [](INode* n) {
             // The one byte that version 3 adds at the end of the record sets both flags.
             EXPECT_TRUE(static_cast<IndexNode*>(n)->isRef);
             EXPECT_TRUE(static_cast<IndexNode*>(n)->byRef);
         }},
        {3, Bytes({21, 100}), [](INode* n) { EXPECT_FALSE(static_cast<ReturnNode*>(n)->isYield); }},
        {4, Bytes({21, 100, 1}), [](INode* n) { EXPECT_TRUE(static_cast<ReturnNode*>(n)->isYield); }},
        {4, Bytes({23, 1}), [](INode* n) { EXPECT_TRUE(static_cast<BreakNode*>(n)->isYield); }},
        {3, Bytes({37, 100}), [](INode* n) { EXPECT_TRUE(static_cast<NewClassNode*>(n)->arguments.empty()); }},
        {4, Bytes({37, 100, 1, 28}), [](INode* n) { EXPECT_EQ(static_cast<NewClassNode*>(n)->arguments.size(), 1u); }},
        {4, Bytes({40}) + TextBytes("X") + Bytes({0}),
         [](INode* n) { EXPECT_TRUE(static_cast<ExtensionDef*>(n)->templateParameterNames.empty()); }},
        {5, Bytes({40}) + TextBytes("X") + Bytes({1}) + TextBytes("T") + Bytes({0}),
         [](INode* n) { EXPECT_EQ(static_cast<ExtensionDef*>(n)->templateParameterNames.size(), 1u); }},
        {4,
         Bytes({4}) + Int32Bytes(-1) + TextBytes("F") + Bytes({0, 1, 0, 0, 0, 0}) + Bytes({0, 0, 0, 0, 0, 0, 0, 100}),
         [](INode* n) { EXPECT_EQ(static_cast<FunctionDef*>(n)->virtualKind, 2) << "override"; }},
        {5,
         Bytes({4}) + Int32Bytes(-1) + TextBytes("F") + Int32Bytes(3) + Bytes({0, 0, 0, 0}) +
             Bytes({0, 0, 0, 0, 0, 0, 0, 100}),
         [](INode* n) { EXPECT_EQ(static_cast<FunctionDef*>(n)->virtualKind, 3) << "abstract"; }},
    };
    for (const auto& c : cases) {
        std::vector<INode*> nodes = Read(header(c.version) + c.record);
        // This also checks the field widths: a field read too short would leave bytes behind for
        // another record, and one read too long would run past the end.
        ASSERT_EQ(nodes.size(), 1u) << "version " << c.version;
        EXPECT_EQ(AstUnitVersion, c.version);
        EXPECT_EQ(nodes[0]->range, SourceRange()) << "no range words before version 6";
        c.check(nodes[0]);
        Free(nodes);
    }
}

TEST(BinaryUnitTest, ShortUnitsAreHeaderless) {
    // A unit under 5 bytes is read from its first byte with the version as it was.
    AstUnitVersion = 0;
    // With version 0 in force a record has no range words, so each byte is a whole record. Under
    // version 6 the first would already need eight more bytes, which is why the global is set
    // beforehand.
    std::vector<INode*> nodes = Read(Bytes({28, 24, 28}));
    EXPECT_EQ(nodes.size(), 3u) << "three records of kinds without fields";
    Free(nodes);
    nodes = Read(Bytes({200, 28}));
    // The missing node takes up its byte but gets no place in the list; only the record of kind 28
    // is returned.
    EXPECT_EQ(nodes.size(), 1u) << "a kind above 45 reads as a missing node";
    Free(nodes);
}

TEST(BinaryUnitTest, NamesAreStoredAsText) {
    // Name id 0 stands for the empty text, so it is written as a length of zero and comes back as
    // id 0. Since the unit holds the text and not the id, it doesn't depend on how names were
    // numbered when it was written.
    VarNode empty(0, {}, 0);
    std::string unit;
    WriteAstUnit({&empty}, unit);
    EXPECT_EQ(unit.substr(14, 4), std::string(4, '\0'));
    std::vector<INode*> nodes = Read(unit);
    EXPECT_EQ(static_cast<VarNode*>(nodes[0])->name, 0);
    Free(nodes);
}

TEST(BinaryUnitTest, WrittenFormsOfCheckedTrees) {
    // A lowered coroutine writes the body it had; a backing field is never stored.
    auto* cls = new ClassDef(SourceRange(0, 1));
    // The function has an empty body and a bodyCopy with one yield return. The statement found
    // after reading shows that the writer took bodyCopy.
    auto* f = new FunctionDef(SourceRange(0, 0));
    f->body = new BlockNode();
    auto* original = new BlockNode();
    original->statements.push_back(new ReturnNode(nullptr, true, {}));
    f->bodyCopy = original;
    cls->methods.push_back(f);
    // One marked field and one plain field go in, so a count of one shows that just the marked one
    // was left out.
    auto* backing = new VariableDef(SourceRange());
    backing->isBackingField = true;
    cls->fields.push_back(backing);
    cls->fields.push_back(new VariableDef(SourceRange()));
    std::string unit;
    ASSERT_TRUE(WriteAstUnit({cls}, unit));
    std::vector<INode*> nodes = Read(unit);
    auto* read = static_cast<ClassDef*>(nodes[0]);
    EXPECT_EQ(read->fields.size(), 1u);
    auto* body = static_cast<BlockNode*>(read->methods[0]->body);
    ASSERT_EQ(body->statements.size(), 1u);
    EXPECT_TRUE(static_cast<ReturnNode*>(body->statements[0])->isYield);
    auto* var = new VarDefNode();
    std::string varUnit;
    WriteAstUnit({var}, varUnit);
    std::vector<INode*> vars = Read(varUnit);
    ASSERT_NE(static_cast<VarDefNode*>(vars[0])->type, nullptr) << "a var declaration reads back with an empty type";
    // The seven zero bytes of a missing type are read as a type object of kind void. The null
    // pointer is not restored, so code that runs on read trees can't use null to recognise a var
    // declaration.
    EXPECT_EQ(static_cast<VarDefNode*>(vars[0])->type->kind, kTypeVoid);
    Free(vars);
    delete var;
    Free(nodes);
    delete cls;
}

TEST(BinaryUnitTest, ListsLongerThan255EntriesFailByName) {
    BlockNode block;
    // One more than the single count byte can hold. Without the check 256 would be stored as 0,
    // and the statements behind it would be read as something else.
    for (int i = 0; i < 256; ++i) block.statements.push_back(new BreakNode(false, {}));
    std::string unit = "untouched", error;
    EXPECT_FALSE(WriteAstUnit({&block}, unit, &error));
    // A refused write leaves the output string as it was, so a caller can keep its previous unit.
    EXPECT_EQ(unit, "untouched");
    EXPECT_NE(error.find("statements of BlockNode"), std::string::npos) << error;
    EXPECT_NE(error.find("256"), std::string::npos);
    // The list holds plain pointers, so the node is deleted before its entry is dropped. The 255
    // statements that remain are the largest list that can be written.
    delete block.statements.back();
    block.statements.pop_back();
    EXPECT_TRUE(WriteAstUnit({&block}, unit, &error));
}

TEST(BinaryUnitTest, DamagedUnitsAreRejectedWhole) {
    CompileResult result = orvektest::Build(
        "class A : B { int x = 1; string S { get; set; } void F(int a) { var s = \"t${a|x}\"; for (;;) { } } }\n"
        "enum E { X, Y }");
    std::string unit;
    ASSERT_TRUE(WriteAstUnit({result.classes[0], result.enums[0]}, unit));
    // Every cut that ends inside a record damages the unit; none reads half.
    for (size_t cut = 6; cut < unit.size(); ++cut) {
        std::vector<INode*> nodes;
        std::string error;
        const bool ok = ReadAstUnit(unit.substr(0, cut), L"cut", nodes, &error);
        if (ok) {
            Free(nodes);
            continue;
        }
        EXPECT_TRUE(nodes.empty());
        // Comparing rfind at position 0 with 0 means that the message starts with this text; the
        // byte offset and the reason follow it.
        EXPECT_EQ(error.rfind("damaged Orvek unit at byte ", 0), 0u) << error;
    }
    std::vector<INode*> nodes;
    std::string error;
    // The names of a damaged unit do not stay behind.
    const size_t names = NameCount();
    // The first record is whole and brings in a new name. The second ends after one byte of its
    // four-byte text length, so the damage is found only after the name has been interned.
    const std::string fresh = Bytes({0xFF, 6, 0, 0, 0, 45, 0, 0, 0, 0, 0, 0, 0, 0}) + TextBytes("neverSeenBefore") +
                              Bytes({45, 0, 0, 0, 0, 0, 0, 0, 0, 9});
    EXPECT_FALSE(ReadAstUnit(fresh, L"t", nodes, &error));
    EXPECT_EQ(NameCount(), names);
    // Ids are given out in order, so the next new name must get the id the forgotten one had. A
    // matching count alone wouldn't show that the number is free again.
    EXPECT_EQ(InternName(MakeNameView("zzAfterForget")), static_cast<NameId>(names));
    // A text length that runs past the end.
    EXPECT_FALSE(
        ReadAstUnit(Bytes({0xFF, 6, 0, 0, 0, 45, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0}), L"t", nodes, &error));
    // The length 65535 is reported at the place where it starts, byte 14 (5 for the header, 9 for
    // kind and range), and not at the text behind it.
    EXPECT_EQ(error, "damaged Orvek unit at byte 14 (text runs past the end)");
    // A negative text length.
    EXPECT_FALSE(ReadAstUnit(Bytes({0xFF, 6, 0, 0, 0, 45, 0, 0, 0, 0, 0, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}), L"t", nodes,
                             &error));
    // A count that the bytes left cannot satisfy.
    EXPECT_FALSE(ReadAstUnit(Bytes({0xFF, 6, 0, 0, 0, 22, 0, 0, 0, 0, 0, 0, 0, 0, 200, 24}), L"t", nodes, &error));
    // A child of the wrong kind where a definition of one kind belongs.
    EXPECT_FALSE(ReadAstUnit(Bytes({0xFF, 6, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 1, 24, 0, 0, 0, 0, 0, 0, 0, 0}), L"t",
                             nodes, &error));
    // Kind 24 can be read as a record by itself, as the short units show, but not as an entry of
    // this list. Accepting it would lead to a cast to the wrong node type.
    EXPECT_NE(error.find("unexpected node kind"), std::string::npos);
    // An unknown type kind.
    EXPECT_FALSE(
        ReadAstUnit(Bytes({0xFF, 6, 0, 0, 0, 43, 0, 0, 0, 0, 0, 0, 0, 0, 99, 0, 0, 0, 0, 0, 0}), L"t", nodes, &error));
    // The same vector went through all the refusals, so no failed read has left a node in it.
    EXPECT_TRUE(nodes.empty());
    result.DeleteAll();
}

TEST(BinaryUnitTest, MutatedUnitsReadWholeOrNotAtAll) {
    CompileResult result = orvektest::Build(
        "class A<T> : B { int x = 1; T F(ref int a) { for x in [1 : 2] { yield return a ?? \"t${a|x}\"; } } }\n"
        "extension E { void G() { var f = [w] (int q) => new C() { int z; }; } }");
    std::string unit;
    ASSERT_TRUE(WriteAstUnit(orvektest::Definitions(result), unit));
    // The fixed seed makes each run try the same mutations, so a failing round can be repeated.
    std::mt19937 random(1234);
    for (int round = 0; round < 3000; ++round) {
        std::string mutated = unit;
        const int flips = 1 + static_cast<int>(random() % 4);
        // Positions start at 5 to leave the header alone, which keeps the rounds on the version 6
        // layout. Two flips may hit the same byte, and a flip may write the value already there.
        for (int i = 0; i < flips; ++i) mutated[5 + random() % (mutated.size() - 5)] = static_cast<char>(random());
        std::vector<INode*> nodes;
        std::string error;
        if (ReadAstUnit(mutated, L"mutated", nodes, &error)) {
            // Printing and dumping walk the accepted tree, so a child that is missing or of the
            // wrong kind shows up here and not in some later user of the tree.
            for (INode* node : nodes) {
                (void)node->PrintSource(0);
                (void)DumpTree(node);
            }
            Free(nodes);
        } else {
            EXPECT_TRUE(nodes.empty());
        }
    }
    result.DeleteAll();
}

TEST(BinaryUnitTest, AnAutomaticPropertyReadsWithoutTheAccessorsAUnitCarries) {
    // A written property with a getter, marked automatic afterwards: its
    // name, then the virtual, override, static and automatic bytes.
    CompileResult result = orvektest::Build("class C { int q { get { return 1; } } }");
    std::string unit;
    ASSERT_TRUE(WriteAstUnit(orvektest::Definitions(result), unit));
    // The test goes on with the bytes alone, so the compiled tree can be released already.
    result.DeleteAll();
    const std::string marks = TextBytes("q") + Bytes({0, 0, 0, 0});
    const size_t at = unit.find(marks);
    ASSERT_NE(at, std::string::npos);
    // The search text is nine bytes long, five for the name and four flags, so the automatic flag
    // is at offset 8 from its start.
    unit[at + marks.size() - 1] = 1;

    std::vector<INode*> nodes = Read(unit);
    ASSERT_EQ(nodes.size(), 1u);
    ASSERT_EQ(nodes[0]->kind, kNodeClassDef);
    const auto* cls = static_cast<const ClassDef*>(nodes[0]);
    ASSERT_EQ(cls->properties.size(), 1u);
    EXPECT_TRUE(cls->properties[0]->isAutomatic);
    // The getter's record is still among the bytes. The reader has to step over it to stay in line
    // with what follows, yet it doesn't keep the getter in the tree.
    EXPECT_EQ(cls->properties[0]->getter, nullptr);
    // Written again, it reads back to the same tree.
    std::string again;
    ASSERT_TRUE(WriteAstUnit(std::vector<const INode*>(nodes.begin(), nodes.end()), again));
    std::vector<INode*> reread = Read(again);
    ASSERT_EQ(reread.size(), 1u);
    // The second unit is written without the getter, so the trees are compared and not the bytes.
    EXPECT_EQ(DumpTree(reread[0]), DumpTree(nodes[0]));
    Free(reread);
    Free(nodes);
}

TEST(BinaryUnitTest, NestingIsLimited) {
    std::string deep = Bytes({0xFF, 6, 0, 0, 0});
    // The chain never ends in a value, so it is damaged in any case. The ten records beyond the
    // limit make sure that the depth is reported before the bytes run out.
    for (int i = 0; i < kMaxAstDepth + 10; ++i)
        deep += Bytes({21, 0, 0, 0, 0, 0, 0, 0, 0});  // a return whose value is the next return
    std::vector<INode*> nodes;
    std::string error;
    EXPECT_FALSE(ReadAstUnit(deep, L"deep", nodes, &error));
    EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
}

TEST(BinaryUnitTest, TheWriterRefusesTheNestingTheReaderRefuses) {
    // A return whose value is the next return, depth records deep.
    auto chain = [](int depth) {
        // Starting from null gives the innermost return no value, and each turn wraps the chain
        // once more, so depth is exactly the number of nodes. The unique_ptr owns the outermost
        // one.
        INode* node = nullptr;
        for (int i = 0; i < depth; ++i) node = new ReturnNode(node, false, {});
        return std::unique_ptr<INode>(node);
    };
    std::string unit, error;
    // Exactly at the limit the unit must be written and also read back. If the two sides counted
    // depth differently, the writer could produce units that the reader refuses.
    const auto deepest = chain(kMaxAstDepth);
    ASSERT_TRUE(WriteAstUnit({deepest.get()}, unit, &error)) << error;
    std::vector<INode*> nodes = Read(unit);
    EXPECT_EQ(nodes.size(), 1u);
    Free(nodes);

    unit = "untouched";
    const auto tooDeep = chain(kMaxAstDepth + 1);
    EXPECT_FALSE(WriteAstUnit({tooDeep.get()}, unit, &error));
    EXPECT_EQ(error, "nodes nested too deeply");
    EXPECT_EQ(unit, "untouched");
}

TEST(BinaryUnitTest, StoredCodeText) {
    CompileResult result = orvektest::Build("x = 1;", true);
    std::string unit;
    ASSERT_TRUE(WriteAstUnit({result.block}, unit));
    // The text form is '#' followed by Base64. Decoded, it starts with the unit's length in four
    // bytes, and the compressed data comes after it; the damaged copies below rely on this.
    const std::string text = EncodeStoredCode(unit);
    EXPECT_EQ(text[0], '#');
    std::string back, error;
    ASSERT_TRUE(DecodeStoredCode(text, back, &error)) << error;
    EXPECT_EQ(back, unit);
    EXPECT_FALSE(DecodeStoredCode("x" + text.substr(1), back, &error));
    // The marker with nothing behind it leaves no room even for the length.
    EXPECT_FALSE(DecodeStoredCode("#", back, &error));
    std::string packed = Base64Decode(text.substr(1));
    packed[0] = static_cast<char>(packed[0] + 1);  // the stated length no longer matches
    EXPECT_FALSE(
        DecodeStoredCode("#" + Base64Encode(packed.data(), static_cast<int32_t>(packed.size())), back, &error));
    EXPECT_EQ(error, "decompressing code failed");
    // This is the highest byte of the length, so the stated size becomes at least 0x7F000000, over
    // two billion bytes.
    packed[3] = 0x7F;  // a length far above the limit
    EXPECT_FALSE(
        DecodeStoredCode("#" + Base64Encode(packed.data(), static_cast<int32_t>(packed.size())), back, &error));
    packed = packed.substr(0, 4) + "garbage";
    EXPECT_FALSE(
        DecodeStoredCode("#" + Base64Encode(packed.data(), static_cast<int32_t>(packed.size())), back, &error));
    result.DeleteAll();
}

}  // namespace
