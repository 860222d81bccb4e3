// Parse-tree contexts as the tree builder reads them: label fields, child
// accessors, rule indexes and the visitor dispatch.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "orvek/OrvekParse.h"
#include "orvek/OrvekTestUtil.h"
#include "orvek/generated/OrvekParser.h"
#include "orvek/generated/OrvekParserBaseVisitor.h"

namespace {

// Parses a text and keeps it for the test's lifetime.
class Parsed {
public:
    // A failed parse is only recorded, not reported, so each test asserts Ok() before it touches
    // the tree. The contexts are reached through parse_, so pointers to them must not be used
    // after this object is gone.
    explicit Parsed(const std::string& text, EOrvekEntryRule entry = EOrvekEntryRule::BlockEof) {
        OrvekParseOptions options;
        options.entry = entry;
        options.consoleErrors = false;
        parse_ = std::make_unique<OrvekParse>(options);
        ok_ = parse_->Parse(L"test", text);
    }
    bool Ok() const { return ok_; }
    OrvekParse& Parse() { return *parse_; }
    // The first statement of a statement document.
    template <class T> T* Statement(size_t index = 0) {
        // Gives null if the text was parsed with another entry rule or if the statement is of a
        // kind other than T, so a test can check the kind by checking the pointer.
        auto* root = parse_->TreeAs<OrvekParser::BlockEofContext>();
        return root ? dynamic_cast<T*>(root->block()->stat(index)) : nullptr;
    }
    // The value of the assignment statement «_ = value;».
    template <class T> T* Value() {
        // Looks at the first statement only; tests with several assignments fetch the later ones
        // through Statement(index).
        auto* statement = Statement<OrvekParser::OuterfunctioncallContext>();
        return statement ? dynamic_cast<T*>(statement->value) : nullptr;
    }

private:
    std::unique_ptr<OrvekParse> parse_;
    bool ok_ = false;
};

TEST(OrvekContexts, ClassLabels) {
    Parsed p("class A { } sealed class B<T> : C { }", EOrvekEntryRule::CompileUnit);
    ASSERT_TRUE(p.Ok());
    auto* unit = p.Parse().TreeAs<OrvekParser::CompileUnitContext>();
    OrvekParser::ClassDefContext* a = unit->classDef(0);
    // Optional parts that are missing from the text show up as null labels, not as empty contexts.
    EXPECT_EQ(a->isSealed, nullptr);
    EXPECT_EQ(a->tplParams, nullptr);
    EXPECT_EQ(a->bases, nullptr);
    ASSERT_NE(a->name, nullptr);
    EXPECT_EQ(a->name->getText(), "A");
    OrvekParser::ClassDefContext* b = unit->classDef(1);
    ASSERT_NE(b->isSealed, nullptr);
    ASSERT_NE(b->tplParams, nullptr);
    // The parameter's NAME belongs to the nested tplParams context, apart from the class's own
    // name label.
    EXPECT_EQ(b->tplParams->NAME(0)->getText(), "T");
    ASSERT_NE(b->bases, nullptr);
    EXPECT_EQ(b->bases->tplname(0)->NAME()->getText(), "C");
    ASSERT_NE(unit->EOF(), nullptr);
    EXPECT_EQ(unit->getRuleIndex(), 0u);
}

TEST(OrvekContexts, IfBranches) {
    Parsed p("if a { } if a { } else if b { f(); } else if c { } else { g(); }");
    ASSERT_TRUE(p.Ok());
    auto* plain = p.Statement<OrvekParser::IfContext>(0);
    ASSERT_NE(plain, nullptr);
    // Without an else, the label is null while the list of else-if parts is empty but still
    // usable.
    EXPECT_EQ(plain->elseBody, nullptr);
    EXPECT_TRUE(plain->elseif().empty());
    auto* chain = p.Statement<OrvekParser::IfContext>(1);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(orvektest::ShapeText(chain->condition), "a");
    ASSERT_EQ(chain->elseif().size(), 2u);
    EXPECT_EQ(orvektest::ShapeText(chain->elseif(0)->condition), "b");
    EXPECT_EQ(chain->elseif(0)->body->stat().size(), 1u);
    EXPECT_EQ(orvektest::ShapeText(chain->elseif(1)->condition), "c");
    ASSERT_NE(chain->elseBody, nullptr);
    EXPECT_EQ(chain->elseBody->stat().size(), 1u);
    // Three blocks, of which the labels name two.
    EXPECT_EQ(chain->block().size(), 2u);
    // Only the braces around the first body and the else body count here. The two else-if parts
    // are contexts of their own and hold their own bodies.
    EXPECT_EQ(chain->BLOCK_OPEN().size(), 2u);
}

TEST(OrvekContexts, SwitchLastCase) {
    Parsed p("switch v { case 1: f(); case 2: g(); default: h(); } switch v { default: h(); }");
    ASSERT_TRUE(p.Ok());
    auto* both = p.Statement<OrvekParser::SwitchContext>(0);
    ASSERT_NE(both, nullptr);
    ASSERT_EQ(both->t_case().size(), 2u);
    // The label ends up on the last case, here case 2, and does not move on to the default branch.
    EXPECT_EQ(both->lastCase, both->t_case(1));
    EXPECT_NE(both->default_case(), nullptr);
    EXPECT_EQ(orvektest::ShapeText(both->value), "v");
    auto* onlyDefault = p.Statement<OrvekParser::SwitchContext>(1);
    ASSERT_NE(onlyDefault, nullptr);
    // With no case at all the label stays null, so a reader must test it before use.
    EXPECT_EQ(onlyDefault->lastCase, nullptr);
}

TEST(OrvekContexts, EmptyForHead) {
    Parsed p("for (;;) { }");
    ASSERT_TRUE(p.Ok());
    auto* loop = p.Statement<OrvekParser::ForContext>();
    ASSERT_NE(loop, nullptr);
    // Each part of the loop head may be absent. A null condition is how the tree shows a loop
    // without a test.
    EXPECT_EQ(loop->condition, nullptr);
    EXPECT_EQ(loop->variable(), nullptr);
    EXPECT_EQ(loop->exp(), nullptr);
    EXPECT_EQ(loop->assign(), nullptr);
    EXPECT_EQ(loop->postOp(), nullptr);
    EXPECT_EQ(loop->functioncallOrIndex(), nullptr);
    // T3 is the semicolon; both are present even when everything around them is left out.
    EXPECT_EQ(loop->T3().size(), 2u);
}

TEST(OrvekContexts, ForHeadParts) {
    Parsed p("for (int i = 0; i < n; i++) { } for (; ; i += 2) { } for (; ; next()) { }");
    ASSERT_TRUE(p.Ok());
    auto* counted = p.Statement<OrvekParser::ForContext>(0);
    ASSERT_NE(counted->variable(), nullptr);
    EXPECT_EQ(orvektest::ShapeText(counted->condition), "(i < n)");
    // The step of a loop is found under one of three accessors, depending on its form: postOp for
    // i++, assign for i += 2 and functioncallOrIndex for next(). Code that reads the step has to
    // try each of them.
    ASSERT_NE(counted->postOp(), nullptr);
    EXPECT_EQ(orvektest::ShapeText(counted->postOp()->target), "i");
    EXPECT_NE(p.Statement<OrvekParser::ForContext>(1)->assign(), nullptr);
    EXPECT_NE(p.Statement<OrvekParser::ForContext>(2)->functioncallOrIndex(), nullptr);
}

TEST(OrvekContexts, IsAndNewLabels) {
    Parsed p("_ = [x is T, x is T t, new T, new { a = 1 }];");
    ASSERT_TRUE(p.Ok());
    // An array literal is not a direct alternative of the value: it sits inside a call context,
    // then an array context, whose constructor holds the list of entries.
    auto* array = p.Value<OrvekParser::EFuncCallContext>();
    ASSERT_NE(array, nullptr);
    auto* literal = dynamic_cast<OrvekParser::EArrayContext*>(array->functioncallOrIndex());
    ASSERT_NE(literal, nullptr);
    std::vector<OrvekParser::EntryContext*> entries = literal->arrayconstructor()->entrylist()->entry();
    ASSERT_EQ(entries.size(), 4u);
    auto* isPlain = dynamic_cast<OrvekParser::EIsContext*>(entries[0]->exp());
    auto* isNamed = dynamic_cast<OrvekParser::EIsContext*>(entries[1]->exp());
    auto* newTyped = dynamic_cast<OrvekParser::ENewContext*>(entries[2]->exp());
    auto* newBraced = dynamic_cast<OrvekParser::ENewContext*>(entries[3]->exp());
    // Checked together before any of them is used, since a failed cast gives null.
    ASSERT_TRUE(isPlain && isNamed && newTyped && newBraced);
    EXPECT_EQ(isPlain->name, nullptr);
    // The T of «x is T» is not counted here because it lies in the nested target context; the
    // accessor sees direct children only.
    EXPECT_EQ(isPlain->NAME(), nullptr);
    ASSERT_NE(isNamed->name, nullptr);
    EXPECT_EQ(isNamed->name->getText(), "t");
    EXPECT_EQ(isNamed->target->NAME()->getText(), "T");
    ASSERT_NE(newTyped->newType, nullptr);
    // The form with braces alone has no type label, and its one assignment is found under
    // setvariable.
    EXPECT_EQ(newBraced->newType, nullptr);
    EXPECT_EQ(newBraced->setvariable().size(), 1u);
}

TEST(OrvekContexts, BinaryOperandsAndAccessors) {
    Parsed p("_ = a + b * c;");
    ASSERT_TRUE(p.Ok());
    auto* sum = p.Value<OrvekParser::EAddSubContext>();
    ASSERT_NE(sum, nullptr);
    // Even a bare name such as a is wrapped in a call context, so there is no plain variable kind
    // to look for at this level.
    auto* left = dynamic_cast<OrvekParser::EFuncCallContext*>(sum->left);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(orvektest::ShapeText(left), "a");
    ASSERT_NE(sum->op, nullptr);
    EXPECT_EQ(sum->op->getText(), "+");
    // Multiplication binds tighter, so b * c as a whole is the right operand of the sum.
    auto* product = dynamic_cast<OrvekParser::EMulDivContext*>(sum->right);
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(orvektest::ShapeText(product->left), "b");
    EXPECT_EQ(orvektest::ShapeText(product->right), "c");
    // The list accessor returns both operands, left first.
    ASSERT_EQ(sum->exp().size(), 2u);
    EXPECT_EQ(sum->exp(0), sum->left);
    EXPECT_EQ(sum->exp(1), sum->right);
    // An index past the end gives null instead of failing.
    EXPECT_EQ(sum->exp(2), nullptr);
    EXPECT_EQ(sum->operatorAddSub(), sum->op);
    EXPECT_EQ(sum->getRuleIndex(), 42u);
}

TEST(OrvekContexts, TernaryOperandsInOrder) {
    Parsed p("_ = a ? b : c;");
    ASSERT_TRUE(p.Ok());
    auto* ternary = p.Value<OrvekParser::ETernaryContext>();
    ASSERT_NE(ternary, nullptr);
    ASSERT_EQ(ternary->exp().size(), 3u);
    // The positions follow the source text, so condition, true branch and false branch are
    // children 0, 1 and 2 of the list.
    EXPECT_EQ(ternary->exp(0), ternary->condition);
    EXPECT_EQ(ternary->exp(1), ternary->whenTrue);
    EXPECT_EQ(ternary->exp(2), ternary->whenFalse);
    EXPECT_NE(ternary->T14(), nullptr);
    EXPECT_NE(ternary->T35(), nullptr);
}

TEST(OrvekContexts, UnaryAndMemberAccess) {
    Parsed p("_ = -x; _ = a.b;");
    ASSERT_TRUE(p.Ok());
    auto* negation = p.Value<OrvekParser::EUnaryContext>();
    ASSERT_NE(negation, nullptr);
    EXPECT_EQ(orvektest::ShapeText(negation->operand), "x");
    // The operator is a child context of its own and stands before the operand.
    EXPECT_EQ(negation->children[0], negation->operatorUnary());
    // The member access is the second statement, which Value() does not reach, so the cast is made
    // by hand.
    auto* second = p.Statement<OrvekParser::OuterfunctioncallContext>(1);
    auto* call = dynamic_cast<OrvekParser::EFuncCallContext*>(second->value);
    ASSERT_NE(call, nullptr);
    auto* member = dynamic_cast<OrvekParser::IndexNameOrVarContext*>(call->functioncallOrIndex());
    ASSERT_NE(member, nullptr);
    // The label names the part after the dot. What stands before it, here the variable a, is the
    // nested first child; in a longer chain the outermost context therefore holds the last name.
    EXPECT_EQ(member->name->getText(), "b");
    EXPECT_NE(dynamic_cast<OrvekParser::FvarContext*>(member->children[0]), nullptr);
    EXPECT_EQ(member->functioncallOrIndex(), member->children[0]);
    EXPECT_EQ(member->getRuleIndex(), 43u);
}

TEST(OrvekContexts, TypeArgumentsBelongToTheirOwnContexts) {
    Parsed p("Map<K, V[]>", EOrvekEntryRule::TypeEof);
    ASSERT_TRUE(p.Ok());
    OrvekParser::TypeContext* type = p.Parse().TreeAs<OrvekParser::TypeEofContext>()->type();
    // The two arguments K and V[] are contexts nested in Map's own. The brackets belong to V
    // alone, so the outer list of array parts is empty while type(1) has one.
    ASSERT_EQ(type->type().size(), 2u);
    EXPECT_TRUE(type->arrs().empty());
    EXPECT_EQ(type->type(1)->arrs().size(), 1u);
    EXPECT_EQ(type->isRef, nullptr);
}

TEST(OrvekContexts, ListAccessorsOfTokens) {
    Parsed p("class A<T, U> { int f() { _ = a >> b; _ = a << b; } }", EOrvekEntryRule::CompileUnit);
    ASSERT_TRUE(p.Ok());
    OrvekParser::ClassDefContext* a = p.Parse().TreeAs<OrvekParser::CompileUnitContext>()->classDef(0);
    EXPECT_EQ(a->tplParams->NAME().size(), 2u);
    EXPECT_EQ(a->tplParams->T36().size(), 1u);
    OrvekParser::BlockContext* body = a->function(0)->block();
    // Each shift is the value of an assignment statement inside the method's body, so two casts
    // lead to it.
    auto* right = dynamic_cast<OrvekParser::EBitShiftContext*>(
        dynamic_cast<OrvekParser::OuterfunctioncallContext*>(body->stat(0))->value);
    auto* left = dynamic_cast<OrvekParser::EBitShiftContext*>(
        dynamic_cast<OrvekParser::OuterfunctioncallContext*>(body->stat(1))->value);
    ASSERT_TRUE(right && left);
    // A right shift arrives as two separate T21 tokens, a left shift as a single T7. Code that
    // tells the direction must look at which of the two is present.
    EXPECT_EQ(right->op->T21().size(), 2u);
    EXPECT_EQ(right->op->T7(), nullptr);
    EXPECT_NE(left->op->T7(), nullptr);
    EXPECT_TRUE(left->op->T21().empty());
}

TEST(OrvekContexts, NewBodyKeepsMembersApartAndInOrder) {
    Parsed p("_ = new T { int a; void f() { } int b; void g() { } };");
    ASSERT_TRUE(p.Ok());
    auto* created = p.Value<OrvekParser::ENewContext>();
    ASSERT_NE(created, nullptr);
    // Members a, f, b, g come back as two lists, a and b in one and f and g in the other. Each
    // keeps the source order, but the order between a variable and a function cannot be read from
    // the lists.
    ASSERT_EQ(created->variable().size(), 2u);
    ASSERT_EQ(created->function().size(), 2u);
    EXPECT_EQ(created->function(0)->name->getText(), "f");
    EXPECT_EQ(created->function(1)->name->getText(), "g");
}

TEST(OrvekContexts, ForeachExpressionIsAnExpContext) {
    Parsed p("for x in items() { }");
    ASSERT_TRUE(p.Ok());
    auto* loop = p.Statement<OrvekParser::ForeachContext>();
    ASSERT_NE(loop, nullptr);
    // The accessor returns the common base of the expression kinds; a cast is needed to learn
    // which kind it is.
    OrvekParser::ExpContext* sequence = loop->exp();
    EXPECT_NE(dynamic_cast<OrvekParser::EFuncCallContext*>(sequence), nullptr);
    EXPECT_EQ(loop->NAME()->getText(), "x");
    EXPECT_EQ(loop->getRuleIndex(), 32u);
}

TEST(OrvekContexts, RuleIndexes) {
    Parsed types("f<T>(int)", EOrvekEntryRule::TypeList);
    ASSERT_TRUE(types.Ok());
    auto* signature = types.Parse().TreeAs<OrvekParser::TypeListContext>();
    EXPECT_EQ(signature->getRuleIndex(), 1u);
    // The entry rule and the list it wraps are separate rules with separate indexes.
    EXPECT_EQ(signature->typelist()->getRuleIndex(), 27u);
    Parsed numbers("_ = 1.5;");
    ASSERT_TRUE(numbers.Ok());
    EXPECT_EQ(numbers.Value<OrvekParser::EDoubleContext>()->t_double()->getRuleIndex(), 67u);
    // The same index as for the foreach loop in the test above: the labelled kinds of statement
    // are alternatives of one rule and share its index, so the index cannot tell them apart.
    EXPECT_EQ(numbers.Statement<OrvekParser::OuterfunctioncallContext>()->getRuleIndex(), 32u);
}

// Counts the visits of sums and leaves every other context to visitChildren.
// Results are plain values: the runtime's Any drops values that are not
// nothrow-copyable (std::string among them) when visitChildren copies them.
class SumVisitor : public OrvekParserBaseVisitor {
public:
    // Does not go on to visitChildren, so sums nested inside this one are not visited: a + b + c
    // would count 1, not 2.
    antlrcpp::Any visitEAddSub(OrvekParser::EAddSubContext* context) override {
        ++sums;
        last = context;
        return 42;
    }
    int sums = 0;
    OrvekParser::EAddSubContext* last = nullptr;
};

// A visitor of the runtime that knows nothing of Orvek.
class ForeignVisitor : public antlr4::tree::AbstractParseTreeVisitor {
public:
    // The stored value has the type returned by getType(), which the test has to name exactly when
    // it unpacks the result as size_t.
    antlrcpp::Any visitTerminal(antlr4::tree::TerminalNode* node) override { return node->getSymbol()->getType(); }
};

TEST(OrvekContexts, AcceptDispatchesToTheVisitOperation) {
    Parsed p("_ = a + b;");
    ASSERT_TRUE(p.Ok());
    auto* sum = p.Value<OrvekParser::EAddSubContext>();
    ASSERT_NE(sum, nullptr);
    SumVisitor visitor;
    // The context picks visitEAddSub by itself; the 42 that comes back shows that the visitor's
    // result is passed through unchanged.
    antlrcpp::Any result = sum->accept(&visitor);
    EXPECT_EQ(visitor.sums, 1);
    EXPECT_EQ(visitor.last, sum);
    EXPECT_EQ(result.as<int>(), 42);

    // Any other visitor gets visitChildren: the result of the last child, b.
    ForeignVisitor foreign;
    // The children are a, the operator and b. Each result replaces the one before, which leaves
    // the token type of b.
    EXPECT_EQ(sum->accept(&foreign).as<size_t>(), OrvekParser::NAME);
}

// Builds by hand the moment when the parser replaces a general statement context with that of a
// chosen alternative. An error found before the choice hangs on the general context and would be
// lost with it if it were not moved.
TEST(OrvekContexts, CopyFromMovesErrorNodesToTheAlternative) {
    antlr4::CommonToken start(OrvekParser::NAME, "s");
    antlr4::CommonToken bad(OrvekParser::T3, ";");
    // No parent and an arbitrary state of 7, a value that can be recognised after the copy.
    OrvekParser::StatContext generic(nullptr, 7);
    generic.start = &start;
    // The nodes live on the stack and refer to the tokens above, so the tokens are declared first
    // and outlive them.
    antlr4::tree::ErrorNodeImpl error(&bad);
    generic.addChild(&error);
    error.setParent(&generic);
    antlr4::tree::TerminalNodeImpl plain(&start);
    generic.addChild(&plain);
    plain.setParent(&generic);

    // Constructing the alternative from the general context does the copying; the checks below
    // look at both sides of it.
    OrvekParser::ReturnContext alternative(&generic);
    EXPECT_EQ(alternative.isYield, nullptr);
    EXPECT_EQ(alternative.start, &start);
    EXPECT_EQ(alternative.invokingState, 7);
    // Only the error node moves. The ordinary child stays behind, because this step leaves other
    // children alone.
    ASSERT_EQ(alternative.children.size(), 1u);
    EXPECT_EQ(alternative.children[0], &error);
    // The node's parent must follow the move, or walking upwards from the error would end in the
    // replaced context.
    EXPECT_EQ(error.parent, &alternative);
    // The error node is also taken out of the old list, so it never has two owners in the tree.
    ASSERT_EQ(generic.children.size(), 1u);
    EXPECT_EQ(generic.children[0], &plain);
    // An error node counts for its token type.
    EXPECT_EQ(alternative.T3(), &error);
}

}  // namespace
