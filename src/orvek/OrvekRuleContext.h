#pragma once

// Standard headers before the runtime's: its common header undefines EOF.
#include <cstddef>
#include <cstdio>
#include <new>

#include <antlr4-runtime.h>

class OrvekArena;

// The base of every rule context of the generated parser. A parse makes a
// context for about every token; while an OrvekContextArenaScope is active on
// the thread they are placed in its arena instead of one heap allocation
// each. Deleting one (the parser does, for all of its contexts) runs its
// destructor and leaves arena memory to the arena, so the arena must outlive
// the parser. Contexts made outside a scope come from the heap as usual.
class OrvekRuleContext : public antlr4::ParserRuleContext {
public:
    // Most contexts get one child and many two, one at a time; room for two
    // up front saves the vector's first regrowth, and takes the heap's
    // smallest block as room for one would. The contexts of labelled
    // alternatives are made by copying a context of their rule, which gets no
    // children: so room is made only by the copying constructor.
    OrvekRuleContext() { children.reserve(kChildrenReserved); }
    OrvekRuleContext(antlr4::ParserRuleContext* parent, size_t invokingState)
        : antlr4::ParserRuleContext(parent, invokingState) {}

    static void* operator new(std::size_t bytes);
    static void operator delete(void* place) noexcept;

private:
    static constexpr size_t kChildrenReserved = 2;
};

// A terminal node of the parse tree, placed like the rule contexts.
// OrvekBaseParser makes them.
class OrvekTerminalNode : public antlr4::tree::TerminalNodeImpl {
public:
    explicit OrvekTerminalNode(antlr4::Token* symbol) : antlr4::tree::TerminalNodeImpl(symbol) {}

    static void* operator new(std::size_t bytes);
    static void operator delete(void* place) noexcept;
};

// The base of the generated parser: the runtime's parser with the terminal
// nodes of the tree made as OrvekTerminalNodes.
class OrvekBaseParser : public antlr4::Parser {
public:
    explicit OrvekBaseParser(antlr4::TokenStream* input) : antlr4::Parser(input) {}
    ~OrvekBaseParser() override;

    antlr4::Token* consume() override;
    // The runtime's, with the parent context cast statically: every context
    // of this parser is a ParserRuleContext, and the runtime's dynamic cast
    // compared type names across libraries on every rule entered.
    void enterOuterAlt(antlr4::ParserRuleContext* localctx, size_t altNum) override;

    // Replaces the generated parser's prediction simulator with one that
    // walks the shared DFA itself while the DFA already holds the answer, and
    // leaves everything else (new DFA states, full context, predicates,
    // errors) to the runtime's. Call it once, after construction and before
    // parsing; the prediction mode is taken over.
    void UseCachedPrediction();

    // Makes room for `nodes` parse tree nodes in the list of nodes the parser
    // deletes with the tree, which otherwise regrows (and copies itself)
    // about twenty times on a large text.
    void ReserveTreeNodes(size_t nodes);

protected:
    void addContextToParseTree() override;

private:
    // The generated constructor's simulator once replaced; the generated
    // destructor deletes the current one.
    antlr4::atn::ATNSimulator* replaced_ = nullptr;
};

// Places the rule contexts and terminal nodes made on this thread in `arena`
// while it lives.
class OrvekContextArenaScope {
public:
    explicit OrvekContextArenaScope(OrvekArena& arena);
    ~OrvekContextArenaScope();
    OrvekContextArenaScope(const OrvekContextArenaScope&) = delete;
    OrvekContextArenaScope& operator=(const OrvekContextArenaScope&) = delete;

private:
    OrvekArena* previous_;
};
