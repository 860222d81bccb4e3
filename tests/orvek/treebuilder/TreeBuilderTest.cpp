// The tree builder's rules that the corpus goldens do not pin down by
// themselves: type texts and entry rules, literal decoding, warnings.
#include <gtest/gtest.h>

#include "orvek/OrvekParse.h"
#include "orvek/generated/OrvekParser.h"
#include "orvek/semantic/CompileContext.h"
#include "orvek/semantic/FrontEndTestSupport.h"
#include "orvek/treebuilder/CompileSource.h"
#include "orvek/treebuilder/OrvekTreeCreator.h"

namespace {

// Parses a type text with one of the type entry rules and builds it.
template <class T> std::unique_ptr<T> BuildTypeText(const std::string& text, EOrvekEntryRule rule) {
    orvektest::RegisterTestBuiltins();
    OrvekParseOptions options;
    options.entry = rule;
    // A parse failure shows up through the check below and not on the console.
    options.consoleErrors = false;
    OrvekParse parse(options);
    EXPECT_TRUE(parse.Parse(L"type", text)) << text;
    OrvekTreeCreator builder;
    antlrcpp::Any result = parse.Tree()->accept(&builder);
    EXPECT_TRUE(result.is<T*>());
    // The visitor hands out a raw pointer, which the unique_ptr takes over. What it points to
    // depends on the entry rule, so T has to match the rule; on a mismatch the result is null,
    // because as<T*> is not tried on another type.
    return std::unique_ptr<T>(result.is<T*>() ? result.as<T*>() : nullptr);
}

// Returns a copy, since the built type is deleted when this statement ends.
bpType TypeOf(const std::string& text) { return *BuildTypeText<bpType>(text, EOrvekEntryRule::TypeEof); }

TEST(TreeBuilderTypes, WrittenTypes) {
    EXPECT_EQ(TypeOf("void").kind, kTypeVoid);
    EXPECT_EQ(TypeOf("void").nameId, 0);
    const bpType foo = TypeOf("Foo");
    EXPECT_EQ(foo.kind, kTypeClass);
    EXPECT_STREQ(NameOfId(foo.nameId), "Foo");
    // Class with a single argument becomes the type value of that class: it takes over the
    // argument's name and keeps no arguments. A bare Class, or Class with two arguments, stays an
    // ordinary class type, as the checks below show.
    const bpType value = TypeOf("Class<Foo>");
    EXPECT_EQ(value.kind, kTypeType);
    EXPECT_STREQ(NameOfId(value.nameId), "Foo");
    EXPECT_TRUE(value.args.empty());
    EXPECT_EQ(TypeOf("Class").kind, kTypeClass);
    EXPECT_EQ(TypeOf("Class<A,B>").ToString(), "Class<A,B>");
    EXPECT_EQ(TypeOf("Foo[][]").ToString(), "Foo[][]");
    // The outer array's element is again an array, so Foo[][] nests as an array of Foo[].
    EXPECT_EQ(TypeOf("Foo[][]").args[0].kind, kTypeArray);
    const bpType refArray = TypeOf("ref int[]");
    EXPECT_EQ(refArray.isRef, 1);
    // The ref applies to the array as a whole and is not passed on to the element.
    EXPECT_EQ(refArray.args[0].isRef, 0);
    EXPECT_EQ(TypeOf("Array<int>"), TypeOf("int[]"));
    EXPECT_EQ(TypeOf("Map<string,int>").ToString(), "Map<string,int>");
}

TEST(TreeBuilderTypes, TypeListsAndSignatures) {
    // This rule yields a vector of types, while the TypeList rule below yields one function
    // pointer type.
    auto list = BuildTypeText<std::vector<bpType>>("int, float", EOrvekEntryRule::Types);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[1].kind, kTypeFloat);
    auto call = BuildTypeText<bpType>(".Call(int, string)", EOrvekEntryRule::TypeList);
    EXPECT_EQ(call->kind, kTypeFuncPtr);
    EXPECT_STREQ(NameOfId(call->nameId), "Call");
    // The arguments hold the two parameter types only, with no entry for a return type. The
    // leading dot is not part of the name.
    EXPECT_EQ(call->args.size(), 2u);
    auto add = BuildTypeText<bpType>("Add<int,Foo[]>(int)", EOrvekEntryRule::TypeList);
    // The type arguments of the call stay in the name's text and do not join args.
    EXPECT_STREQ(NameOfId(add->nameId), "Add<int,Foo[]>");
}

TEST(TreeBuilderTypes, NamedTypesAreRecordedByToken) {
    CompileResult result = orvektest::Build("class A { Foo f; int[] g; }");
    // Tokens: class A { Foo ...; "Foo" is token 6 after hidden blanks.
    bool foundFoo = false, foundInt = false;
    // With blanks counted, Foo is token 6 and int is token 11, so 20 indexes cover both members
    // without fixing which token of int[] carries the record.
    for (int32_t i = 0; i < 20; ++i)
        if (const bpType* t = TypeByNameToken().Find(i)) {
            foundFoo |= t->ToString() == "Foo";
            foundInt |= t->ToString() == "int[]";
        }
    EXPECT_TRUE(foundFoo);
    EXPECT_TRUE(foundInt);
    result.DeleteAll();
}

TEST(TreeBuilderLiterals, IntegerTextsAndEscapes) {
    EXPECT_EQ(ParseIntText("0x1F"), 31);
    EXPECT_EQ(ParseIntText("0X1f"), 31);
    EXPECT_EQ(ParseIntText("42"), 42);
    // 4294967297 is 2^32 + 1; only the low 32 bits are kept, which leaves 1.
    EXPECT_EQ(ParseIntText("4294967297"), 1);
    // Digits right after the backslash are decimal, so \65 is "A" just as \x41 is. An unknown
    // letter stands for itself, and a backslash before a line break gives the line break. U+110000
    // lies past the last code point, U+10FFFF, and becomes the replacement character U+FFFD.
    const struct {
        const char* escape;
        const char* text;
    } escapes[] = {{"\\x41", "A"},
                   {"\\u{41}", "A"},
                   {"\\65", "A"},
                   {"\\z", "z"},
                   {"\\n", "\n"},
                   {"\\\n", "\n"},
                   {"\\\\", "\\"},
                   {"\\u{1F600}", "\xF0\x9F\x98\x80"},
                   {"\\u{110000}", "\xEF\xBF\xBD"}};
    for (const auto& e : escapes) {
        std::string out;
        AppendEscape(out, e.escape);
        EXPECT_EQ(out, e.text) << e.escape;
    }
}

TEST(TreeBuilderLiterals, OverflowingIntegersWarn) {
    orvektest::RegisterTestBuiltins();
    OrvekCompileContext context;
    CompileResult result;
    // Warnings are collected apart from the context's diagnostics, which must stay empty for a
    // text that builds.
    std::vector<Diagnostic> warnings;
    // A decimal int must fit an int (2147483648 only negated); a hexadecimal
    // one holds any 32 bits.
    ASSERT_TRUE(CompileSourceText("v = [2147483647, -2147483648, 0xFFFFFFFF, 4294967295L, "
                                  "2147483648, 4294967295, 4294967296, 0xFFFFFFFFF, 18446744073709551616L, "
                                  "-2147483649, 1 - 2147483648];",
                                  L"t", context, result, EOrvekEntryRule::BlockEof, &warnings));
    EXPECT_TRUE(context.diagnostics.empty()) << "warnings must not stop code generation";
    std::vector<std::string> messages;
    for (const Diagnostic& d : warnings) {
        EXPECT_EQ(d.severity, 0);
        messages.push_back(d.message);
    }
    // The first four literals fit and draw nothing. A message quotes the literal without its sign,
    // so -2147483649 is reported as 2147483649. In the last element the minus is a subtraction and
    // not a negation, so 2147483648 overflows there although -2147483648 is accepted.
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "integer literal 2147483648 overflows", "integer literal 4294967295 overflows",
                            "integer literal 4294967296 overflows", "integer literal 0xFFFFFFFFF overflows",
                            "integer literal 18446744073709551616L overflows", "integer literal 2147483649 overflows",
                            "integer literal 2147483648 overflows"}));
    EXPECT_GT(warnings[0].first, 0);
    result.DeleteAll();
}

TEST(TreeBuilderDeclarations, EmptyUnitAndStatementText) {
    CompileResult empty = orvektest::Build("");
    EXPECT_TRUE(empty.Empty());
    // An empty statement text still gives a block node, with no statements in it, whereas an empty
    // unit gives nothing at all.
    CompileResult block = orvektest::Build("", true);
    ASSERT_NE(block.block, nullptr);
    EXPECT_EQ(block.block->kind, kNodeBlock);
    EXPECT_TRUE(static_cast<BlockNode*>(block.block)->statements.empty());
    block.DeleteAll();
}

TEST(TreeBuilderDeclarations, AnonymousClassesGetDistinctNames) {
    CompileResult result = orvektest::Build("a = new A() { int x; }; b = new A() { int y; };", true);
    auto* block = static_cast<BlockNode*>(result.block);
    ASSERT_EQ(block->statements.size(), 2u);
    auto nameOf = [&](size_t i) {
        // These casts are unchecked: they hold because each statement in the text assigns a new
        // expression that has a class body.
        auto* assign = static_cast<AssignNode*>(block->statements[i]);
        return std::string(NameOfId(static_cast<NewClassNode*>(assign->value)->classDef->name));
    };
    // The name is generated and starts with "Class", not with the base class's name A.
    EXPECT_EQ(nameOf(0).rfind("Class", 0), 0u);
    // Both bodies extend A but declare different fields, so one shared name would mix up two
    // classes.
    EXPECT_NE(nameOf(0), nameOf(1));
    result.DeleteAll();
}

TEST(TreeBuilderDeclarations, RangesOfDefinitions) {
    CompileResult result = orvektest::Build("enum E { A }\nextension X { void F() { } }\nclass C { void M() { } }");
    // Enums and extensions leave range at its default; an extension records its place in
    // declarationRange instead. A start of -1 means that no place was set.
    EXPECT_EQ(result.enums[0]->range, SourceRange());
    EXPECT_EQ(result.extensions[0]->range, SourceRange());
    EXPECT_NE(result.extensions[0]->declarationRange.start, -1);
    EXPECT_NE(result.classes[0]->range.start, -1);
    EXPECT_EQ(result.classes[0]->methods[0]->parameters[0]->range, SourceRange()) << "the implicit this";
    // A class without a written constructor still has this object, only with no members in it.
    EXPECT_NE(result.classes[0]->constructors, nullptr);
    EXPECT_TRUE(result.classes[0]->constructors->members.empty());
    result.DeleteAll();
}

}  // namespace
