
// Generated from LuaParser.g4 by ANTLR 4.7.2


#include "LuaParserVisitor.h"

#include "LuaParser.h"


using namespace antlrcpp;
using namespace antlr4;

// Builds a recursive-descent parser for Lua on top of a token stream: each grammar rule below is
// one method that consumes tokens and returns a context node of the parse tree. The stream is not
// owned and must outlive the parser.
LuaParser::LuaParser(TokenStream *input) : Parser(input) {
  // The simulator works on static tables, so what one parser learns about a decision is reused by
  // later instances. The base class merely holds the pointer; this class allocates and frees it.
  _interpreter = new atn::ParserATNSimulator(this, _atn, _decisionToDFA, _sharedContextCache);
}

// Frees the simulator alone. The tree nodes belong to _tracker, a member of the base class, so
// they die with the parser: a tree must not be used after its parser is gone or has been reset.
LuaParser::~LuaParser() {
  delete _interpreter;
}

std::string LuaParser::getGrammarFileName() const {
  return "LuaParser.g4";
}

// The position of a name is its rule index, the value a context's getRuleIndex returns, so
// indexing this list with it gives the name of a node's rule.
const std::vector<std::string>& LuaParser::getRuleNames() const {
  return _ruleNames;
}

// Maps token types to the literal and symbolic names used in error messages; the same static
// object serves all instances.
dfa::Vocabulary& LuaParser::getVocabulary() const {
  return _vocabulary;
}


//----------------- ChunkContext ------------------------------------------------------------------

LuaParser::ChunkContext::ChunkContext(ParserRuleContext *parent, size_t invokingState)
  : ParserRuleContext(parent, invokingState) {
}

// Returns the block child, or null when the rule failed before reaching it. Accessors of this kind
// search the direct children by type on each call, so a loop should keep the result.
LuaParser::BlockContext* LuaParser::ChunkContext::block() {
  return getRuleContext<LuaParser::BlockContext>(0);
}

// The end of input is a leaf of the tree too. It can be null after a syntax error.
tree::TerminalNode* LuaParser::ChunkContext::EOF() {
  return getToken(LuaParser::EOF, 0);
}


// The constant is an index into _ruleNames, from 0 for chunk to 36 for string.
size_t LuaParser::ChunkContext::getRuleIndex() const {
  return LuaParser::RuleChunk;
}

// Double dispatch: a LuaParserVisitor gets the call made for this rule, another kind of visitor
// gets the generic walk over the children. The accept methods of the other contexts work the same
// way and differ only in the visit method they call.
antlrcpp::Any LuaParser::ChunkContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitChunk(this);
  else
    return visitor->visitChildren(this);
}

// Entry point for a whole source text: a block followed by the end of input. If block were called
// directly, trailing tokens would stay unread without an error; here they make the match of EOF
// fail. A node comes back even for a text with errors, so success has to be read from the error
// count or from a listener.
LuaParser::ChunkContext* LuaParser::chunk() {
  // The tracker owns the node. The parent and the current state are recorded so that leaving the
  // rule can restore both.
  ChunkContext *_localctx = _tracker.createInstance<ChunkContext>(_ctx, getState());
  // The second argument is the rule's start state, twice the rule index: 0 for chunk, 22 for exp,
  // 72 for string.
  enterRule(_localctx, 0, LuaParser::RuleChunk);

  // Runs on each way out of the method, a return as well as an exception that the catch below does
  // not take, so _ctx goes back to the parent and later nodes are attached in the right place.
  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    // The state must be set before each step: match, sync and the prediction use it to work out
    // which tokens are expected. The numbers are ATN states, so they fit only the table they were
    // produced with.
    setState(74);
    block();
    setState(75);
    // On a mismatch match asks the error strategy to recover in place; the default one can drop
    // one extra token or make up a missing one. Only if that fails does it throw.
    match(LuaParser::EOF);
   
  }
  catch (RecognitionException &e) {
    // Syntax errors end inside the rule that met them. The strategy reports the error, the
    // exception is kept in the node, and recover skips to a token that the callers can go on with.
    // A caller therefore gets a node that may lack children, and continues behind it.
    _errHandler->reportError(this, e);
    // Kept as an exception pointer because e itself ends with the handler; a non-null value marks
    // the node as incomplete.
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- BlockContext ------------------------------------------------------------------

LuaParser::BlockContext::BlockContext(ParserRuleContext *parent, size_t invokingState)
  : ParserRuleContext(parent, invokingState) {
}

// The direct statements in source order; statements of nested blocks are found through their own
// nodes. Empty for an empty block.
std::vector<LuaParser::StatContext *> LuaParser::BlockContext::stat() {
  return getRuleContexts<LuaParser::StatContext>();
}

// An index past the last statement gives null rather than an error.
LuaParser::StatContext* LuaParser::BlockContext::stat(size_t i) {
  return getRuleContext<LuaParser::StatContext>(i);
}

// Null unless the block ends in a return statement.
LuaParser::RetstatContext* LuaParser::BlockContext::retstat() {
  return getRuleContext<LuaParser::RetstatContext>(0);
}


size_t LuaParser::BlockContext::getRuleIndex() const {
  return LuaParser::RuleBlock;
}

antlrcpp::Any LuaParser::BlockContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitBlock(this);
  else
    return visitor->visitChildren(this);
}

// Zero or more statements and an optional final return. Nothing closes the block here: it stops at
// the first token that cannot start a statement, such as end, else, elseif, until or the end of
// input, and the calling rule checks that token.
LuaParser::BlockContext* LuaParser::block() {
  BlockContext *_localctx = _tracker.createInstance<BlockContext>(_ctx, getState());
  enterRule(_localctx, 2, LuaParser::RuleBlock);
  // Holds a token type as size_t. The end of input is the largest size_t value, which the mask
  // test below has to reject.
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(80);
    // In the default strategy sync checks that the next token can start the loop or follow it; it
    // may delete one stray token, or throw, before a wrong branch is chosen.
    _errHandler->sync(this);
    _la = _input->LA(1);
    // Set test by bit mask. The first half rejects types of 64 and above, for which the shift
    // would be undefined; the end of input fails there too. Then bit _la is tested: NAME is 56 and
    // passes, TEND is 5 and is not in the set, so end leaves the loop.
    while ((((_la & ~ 0x3fULL) == 0) &&
      ((1ULL << _la) & ((1ULL << LuaParser::TSEMI)
      | (1ULL << LuaParser::TBREAK)
      | (1ULL << LuaParser::TGOTO)
      | (1ULL << LuaParser::TDO)
      | (1ULL << LuaParser::TWHILE)
      | (1ULL << LuaParser::TREPEAT)
      | (1ULL << LuaParser::TIF)
      | (1ULL << LuaParser::TFOR)
      | (1ULL << LuaParser::TFUNCTION)
      | (1ULL << LuaParser::TLOCAL)
      | (1ULL << LuaParser::T2)
      | (1ULL << LuaParser::T7)
      | (1ULL << LuaParser::NAME))) != 0)) {
      setState(77);
      stat();
      // Back at the loop's decision state, so that sync judges the next token as a possible
      // further statement.
      setState(82);
      _errHandler->sync(this);
      _la = _input->LA(1);
    }
    setState(84);
    _errHandler->sync(this);

    _la = _input->LA(1);
    // Return is taken after the loop and at most once, so it can only be the last statement: in
    // return 1 x = 2 the block ends after the 1 and the caller meets x.
    if (_la == LuaParser::TRETURN) {
      setState(83);
      retstat();
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- StatContext ------------------------------------------------------------------

LuaParser::StatContext::StatContext(ParserRuleContext *parent, size_t invokingState)
  : ParserRuleContext(parent, invokingState) {
}


// Shared by the labelled statement classes below, which derive from StatContext. The rule index is
// the same for an if and a goto, so the class or the visitor method has to tell them apart.
size_t LuaParser::StatContext::getRuleIndex() const {
  return LuaParser::RuleStat;
}

// Takes over the parent, the invoking state and the token range from the generic node, so that a
// labelled node can replace it in the tree.
void LuaParser::StatContext::copyFrom(StatContext *ctx) {
  ParserRuleContext::copyFrom(ctx);
}

//----------------- EIfContext ------------------------------------------------------------------

tree::TerminalNode* LuaParser::EIfContext::TIF() {
  return getToken(LuaParser::TIF, 0);
}

// The conditions, first the one of if and then one for each elseif: exp(i) belongs to TTHEN(i) and
// block(i).
std::vector<LuaParser::ExpContext *> LuaParser::EIfContext::exp() {
  return getRuleContexts<LuaParser::ExpContext>();
}

LuaParser::ExpContext* LuaParser::EIfContext::exp(size_t i) {
  return getRuleContext<LuaParser::ExpContext>(i);
}

std::vector<tree::TerminalNode *> LuaParser::EIfContext::TTHEN() {
  return getTokens(LuaParser::TTHEN);
}

tree::TerminalNode* LuaParser::EIfContext::TTHEN(size_t i) {
  return getToken(LuaParser::TTHEN, i);
}

// One block for each condition and one more for else. In if a then b() elseif c then d() else e()
// end there are 2 conditions and 3 blocks.
std::vector<LuaParser::BlockContext *> LuaParser::EIfContext::block() {
  return getRuleContexts<LuaParser::BlockContext>();
}

LuaParser::BlockContext* LuaParser::EIfContext::block(size_t i) {
  return getRuleContext<LuaParser::BlockContext>(i);
}

tree::TerminalNode* LuaParser::EIfContext::TEND() {
  return getToken(LuaParser::TEND, 0);
}

// One entry fewer than there are conditions, since the first condition follows if.
std::vector<tree::TerminalNode *> LuaParser::EIfContext::TELSEIF() {
  return getTokens(LuaParser::TELSEIF);
}

tree::TerminalNode* LuaParser::EIfContext::TELSEIF(size_t i) {
  return getToken(LuaParser::TELSEIF, i);
}

// The direct test for an else branch; when it is null, the number of blocks equals the number of
// conditions.
tree::TerminalNode* LuaParser::EIfContext::TELSE() {
  return getToken(LuaParser::TELSE, 0);
}

// Built from the generic StatContext that stat created on entry. No tokens are read here; the
// children are added afterwards, while stat runs through the alternative.
LuaParser::EIfContext::EIfContext(StatContext *ctx) { copyFrom(ctx); }

antlrcpp::Any LuaParser::EIfContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitEIf(this);
  else
    return visitor->visitChildren(this);
}
//----------------- EForContext ------------------------------------------------------------------

tree::TerminalNode* LuaParser::EForContext::TFOR() {
  return getToken(LuaParser::TFOR, 0);
}

// The loop variable. Names inside the bounds are not found here, as they sit deeper under exp.
tree::TerminalNode* LuaParser::EForContext::NAME() {
  return getToken(LuaParser::NAME, 0);
}

tree::TerminalNode* LuaParser::EForContext::TEQ() {
  return getToken(LuaParser::TEQ, 0);
}

// Start, limit and, if given, step, in that order: for i = 1, 10, 2 yields 3 expressions, for i =
// 1, 10 yields 2.
std::vector<LuaParser::ExpContext *> LuaParser::EForContext::exp() {
  return getRuleContexts<LuaParser::ExpContext>();
}

LuaParser::ExpContext* LuaParser::EForContext::exp(size_t i) {
  return getRuleContext<LuaParser::ExpContext>(i);
}

// Two commas mean that a step is present.
std::vector<tree::TerminalNode *> LuaParser::EForContext::TCOMMA() {
  return getTokens(LuaParser::TCOMMA);
}

tree::TerminalNode* LuaParser::EForContext::TCOMMA(size_t i) {
  return getToken(LuaParser::TCOMMA, i);
}

tree::TerminalNode* LuaParser::EForContext::TDO() {
  return getToken(LuaParser::TDO, 0);
}

LuaParser::BlockContext* LuaParser::EForContext::block() {
  return getRuleContext<LuaParser::BlockContext>(0);
}

tree::TerminalNode* LuaParser::EForContext::TEND() {
  return getToken(LuaParser::TEND, 0);
}

LuaParser::EForContext::EForContext(StatContext *ctx) { copyFrom(ctx); }

antlrcpp::Any LuaParser::EForContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitEFor(this);
  else
    return visitor->visitChildren(this);
}
//----------------- EForInContext ------------------------------------------------------------------

tree::TerminalNode* LuaParser::EForInContext::TFOR() {
  return getToken(LuaParser::TFOR, 0);
}

// The loop variables, at least one in a tree without errors; their names are leaves of the
// NamelistContext.
LuaParser::NamelistContext* LuaParser::EForInContext::namelist() {
  return getRuleContext<LuaParser::NamelistContext>(0);
}

tree::TerminalNode* LuaParser::EForInContext::TIN() {
  return getToken(LuaParser::TIN, 0);
}

// The expressions after in, held in a node of their own; explist()->exp() reaches them.
LuaParser::ExplistContext* LuaParser::EForInContext::explist() {
  return getRuleContext<LuaParser::ExplistContext>(0);
}

tree::TerminalNode* LuaParser::EForInContext::TDO() {
  return getToken(LuaParser::TDO, 0);
}

LuaParser::BlockContext* LuaParser::EForInContext::block() {
  return getRuleContext<LuaParser::BlockContext>(0);
}

tree::TerminalNode* LuaParser::EForInContext::TEND() {
  return getToken(LuaParser::TEND, 0);
}

LuaParser::EForInContext::EForInContext(StatContext *ctx) { copyFrom(ctx); }

antlrcpp::Any LuaParser::EForInContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitEForIn(this);
  else
    return visitor->visitChildren(this);
}
//----------------- EAssignOrCallContext ------------------------------------------------------------------

std::vector<LuaParser::Var_Context *> LuaParser::EAssignOrCallContext::var_() {
  // For an assignment these are the targets; for a call there is one, the beginning of the called
  // expression.
  return getRuleContexts<LuaParser::Var_Context>();
}

LuaParser::Var_Context* LuaParser::EAssignOrCallContext::var_(size_t i) {
  return getRuleContext<LuaParser::Var_Context>(i);
}

// Tells the two forms apart: non-null for an assignment, null for a call.
tree::TerminalNode* LuaParser::EAssignOrCallContext::TEQ() {
  return getToken(LuaParser::TEQ, 0);
}

// The right-hand side, null for a call. Its length need not match the number of targets; the
// grammar accepts a, b = 1 and leaves the counts unchecked.
LuaParser::ExplistContext* LuaParser::EAssignOrCallContext::explist() {
  return getRuleContext<LuaParser::ExplistContext>(0);
}

std::vector<tree::TerminalNode *> LuaParser::EAssignOrCallContext::TCOMMA() {
  return getTokens(LuaParser::TCOMMA);
}

tree::TerminalNode* LuaParser::EAssignOrCallContext::TCOMMA(size_t i) {
  return getToken(LuaParser::TCOMMA, i);
}

// The call suffixes of a call statement, in order of application: f(1)(2) has 2. Empty for an
// assignment.
std::vector<LuaParser::NameAndArgsContext *> LuaParser::EAssignOrCallContext::nameAndArgs() {
  return getRuleContexts<LuaParser::NameAndArgsContext>();
}

LuaParser::NameAndArgsContext* LuaParser::EAssignOrCallContext::nameAndArgs(size_t i) {
  return getRuleContext<LuaParser::NameAndArgsContext>(i);
}

LuaParser::EAssignOrCallContext::EAssignOrCallContext(StatContext *ctx) { copyFrom(ctx); }

antlrcpp::Any LuaParser::EAssignOrCallContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitEAssignOrCall(this);
  else
    return visitor->visitChildren(this);
}
//----------------- EGotoContext ------------------------------------------------------------------

tree::TerminalNode* LuaParser::EGotoContext::TGOTO() {
  return getToken(LuaParser::TGOTO, 0);
}

// The target label's name; whether such a label exists is not checked by the parser.
tree::TerminalNode* LuaParser::EGotoContext::NAME() {
  return getToken(LuaParser::NAME, 0);
}

LuaParser::EGotoContext::EGotoContext(StatContext *ctx) { copyFrom(ctx); }

antlrcpp::Any LuaParser::EGotoContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitEGoto(this);
  else
    return visitor->visitChildren(this);
}
//----------------- EBreakContext ------------------------------------------------------------------

tree::TerminalNode* LuaParser::EBreakContext::TBREAK() {
  return getToken(LuaParser::TBREAK, 0);
}

// The grammar allows break wherever a statement can stand, so a break outside a loop parses
// without an error.
LuaParser::EBreakContext::EBreakContext(StatContext *ctx) { copyFrom(ctx); }

antlrcpp::Any LuaParser::EBreakContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitEBreak(this);
  else
    return visitor->visitChildren(this);
}
//----------------- EDoContext ------------------------------------------------------------------

tree::TerminalNode* LuaParser::EDoContext::TDO() {
  return getToken(LuaParser::TDO, 0);
}

// The statements between do and end; in a tree without errors the node exists even when there are
// none.
LuaParser::BlockContext* LuaParser::EDoContext::block() {
  return getRuleContext<LuaParser::BlockContext>(0);
}

tree::TerminalNode* LuaParser::EDoContext::TEND() {
  return getToken(LuaParser::TEND, 0);
}

LuaParser::EDoContext::EDoContext(StatContext *ctx) { copyFrom(ctx); }

antlrcpp::Any LuaParser::EDoContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitEDo(this);
  else
    return visitor->visitChildren(this);
}
//----------------- EFunccallContext ------------------------------------------------------------------

tree::TerminalNode* LuaParser::EFunccallContext::T7() {
  return getToken(LuaParser::T7, 0);
}

// The expression inside the leading parentheses. The arguments of the calls are found under
// nameAndArgs instead.
LuaParser::ExpContext* LuaParser::EFunccallContext::exp() {
  return getRuleContext<LuaParser::ExpContext>(0);
}

tree::TerminalNode* LuaParser::EFunccallContext::T8() {
  return getToken(LuaParser::T8, 0);
}

// At least one entry in a tree without errors, because (x) alone is not a statement.
std::vector<LuaParser::NameAndArgsContext *> LuaParser::EFunccallContext::nameAndArgs() {
  return getRuleContexts<LuaParser::NameAndArgsContext>();
}

LuaParser::NameAndArgsContext* LuaParser::EFunccallContext::nameAndArgs(size_t i) {
  return getRuleContext<LuaParser::NameAndArgsContext>(i);
}

LuaParser::EFunccallContext::EFunccallContext(StatContext *ctx) { copyFrom(ctx); }

antlrcpp::Any LuaParser::EFunccallContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitEFunccall(this);
  else
    return visitor->visitChildren(this);
}
//----------------- ELabelContext ------------------------------------------------------------------

LuaParser::LabelContext* LuaParser::ELabelContext::label() {
  // The single child of this node; the label's name is one level further down, in the
  // LabelContext.
  return getRuleContext<LuaParser::LabelContext>(0);
}

LuaParser::ELabelContext::ELabelContext(StatContext *ctx) { copyFrom(ctx); }

antlrcpp::Any LuaParser::ELabelContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitELabel(this);
  else
    return visitor->visitChildren(this);
}
//----------------- EWhileContext ------------------------------------------------------------------

tree::TerminalNode* LuaParser::EWhileContext::TWHILE() {
  return getToken(LuaParser::TWHILE, 0);
}

// The loop condition. It is the first expression child and comes before the block, while a repeat
// node has them the other way round.
LuaParser::ExpContext* LuaParser::EWhileContext::exp() {
  return getRuleContext<LuaParser::ExpContext>(0);
}

tree::TerminalNode* LuaParser::EWhileContext::TDO() {
  return getToken(LuaParser::TDO, 0);
}

LuaParser::BlockContext* LuaParser::EWhileContext::block() {
  return getRuleContext<LuaParser::BlockContext>(0);
}

tree::TerminalNode* LuaParser::EWhileContext::TEND() {
  return getToken(LuaParser::TEND, 0);
}

LuaParser::EWhileContext::EWhileContext(StatContext *ctx) { copyFrom(ctx); }

antlrcpp::Any LuaParser::EWhileContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitEWhile(this);
  else
    return visitor->visitChildren(this);
}
//----------------- EDefFuncContext ------------------------------------------------------------------

tree::TerminalNode* LuaParser::EDefFuncContext::TFUNCTION() {
  return getToken(LuaParser::TFUNCTION, 0);
}

// Holds the dotted path and an optional method name, unlike the local form, which has a plain
// NAME.
LuaParser::FuncnameContext* LuaParser::EDefFuncContext::funcname() {
  return getRuleContext<LuaParser::FuncnameContext>(0);
}

// Parameters and body together, the same node type that anonymous and local functions use.
LuaParser::FuncbodyContext* LuaParser::EDefFuncContext::funcbody() {
  return getRuleContext<LuaParser::FuncbodyContext>(0);
}

LuaParser::EDefFuncContext::EDefFuncContext(StatContext *ctx) { copyFrom(ctx); }

antlrcpp::Any LuaParser::EDefFuncContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitEDefFunc(this);
  else
    return visitor->visitChildren(this);
}
//----------------- EColonContext ------------------------------------------------------------------

tree::TerminalNode* LuaParser::EColonContext::TSEMI() {
  return getToken(LuaParser::TSEMI, 0);
}

// Despite the class name the token matched is the semicolon, TSEMI: an empty statement with
// nothing to evaluate.
LuaParser::EColonContext::EColonContext(StatContext *ctx) { copyFrom(ctx); }

antlrcpp::Any LuaParser::EColonContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitEColon(this);
  else
    return visitor->visitChildren(this);
}
//----------------- EDefLocalVarContext ------------------------------------------------------------------

tree::TerminalNode* LuaParser::EDefLocalVarContext::TLOCAL() {
  return getToken(LuaParser::TLOCAL, 0);
}

// The declared names together with their attributes; unlike the targets of an assignment they are
// plain identifiers and not Var_Context nodes.
LuaParser::AttnamelistContext* LuaParser::EDefLocalVarContext::attnamelist() {
  return getRuleContext<LuaParser::AttnamelistContext>(0);
}

// Null for a declaration without initial values, in which case explist is null too.
tree::TerminalNode* LuaParser::EDefLocalVarContext::TEQ() {
  return getToken(LuaParser::TEQ, 0);
}

LuaParser::ExplistContext* LuaParser::EDefLocalVarContext::explist() {
  return getRuleContext<LuaParser::ExplistContext>(0);
}

LuaParser::EDefLocalVarContext::EDefLocalVarContext(StatContext *ctx) { copyFrom(ctx); }

antlrcpp::Any LuaParser::EDefLocalVarContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitEDefLocalVar(this);
  else
    return visitor->visitChildren(this);
}
//----------------- EDefLocalFuncContext ------------------------------------------------------------------

tree::TerminalNode* LuaParser::EDefLocalFuncContext::TLOCAL() {
  return getToken(LuaParser::TLOCAL, 0);
}

tree::TerminalNode* LuaParser::EDefLocalFuncContext::TFUNCTION() {
  return getToken(LuaParser::TFUNCTION, 0);
}

// A single identifier: the grammar has no dots or colon after local function.
tree::TerminalNode* LuaParser::EDefLocalFuncContext::NAME() {
  return getToken(LuaParser::NAME, 0);
}

LuaParser::FuncbodyContext* LuaParser::EDefLocalFuncContext::funcbody() {
  return getRuleContext<LuaParser::FuncbodyContext>(0);
}

LuaParser::EDefLocalFuncContext::EDefLocalFuncContext(StatContext *ctx) { copyFrom(ctx); }

antlrcpp::Any LuaParser::EDefLocalFuncContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitEDefLocalFunc(this);
  else
    return visitor->visitChildren(this);
}
//----------------- ERepeatContext ------------------------------------------------------------------

tree::TerminalNode* LuaParser::ERepeatContext::TREPEAT() {
  return getToken(LuaParser::TREPEAT, 0);
}

// The body, which may be empty. Its end is marked by until and not by an end token.
LuaParser::BlockContext* LuaParser::ERepeatContext::block() {
  return getRuleContext<LuaParser::BlockContext>(0);
}

tree::TerminalNode* LuaParser::ERepeatContext::TUNTIL() {
  return getToken(LuaParser::TUNTIL, 0);
}

// The condition behind until; it closes the statement, so the last token of this node is the last
// token of the expression.
LuaParser::ExpContext* LuaParser::ERepeatContext::exp() {
  return getRuleContext<LuaParser::ExpContext>(0);
}

LuaParser::ERepeatContext::ERepeatContext(StatContext *ctx) { copyFrom(ctx); }

antlrcpp::Any LuaParser::ERepeatContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitERepeat(this);
  else
    return visitor->visitChildren(this);
}
// Parses one statement. The prediction picks one of 15 alternatives; each case then swaps the
// generic node for a class of its own, which is what lets visitors tell the statements apart. A
// failed prediction throws before the swap, so after an error the node may be a bare StatContext.
LuaParser::StatContext* LuaParser::stat() {
  StatContext *_localctx = _tracker.createInstance<StatContext>(_ctx, getState());
  enterRule(_localctx, 4, LuaParser::RuleStat);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    size_t alt;
    setState(187);
    _errHandler->sync(this);
    // One token is not enough for this decision: for opens cases 11 and 12, local opens 14 and 15,
    // and an opening parenthesis opens 2 and 3. The 10 is the decision's index in _decisionToDFA.
    switch (getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 10, _ctx)) {
    case 1: {
      // The new node copies parent and range from the old one; enterOuterAlt then puts it in the
      // old one's place among the parent's children. The order matters, because tokens matched
      // before that call would hang on the discarded node. The other cases repeat this pair of
      // steps.
      _localctx = dynamic_cast<StatContext *>(_tracker.createInstance<LuaParser::EColonContext>(_localctx));
      enterOuterAlt(_localctx, 1);
      setState(86);
      match(LuaParser::TSEMI);
      break;
    }

    case 2: {
      // Assignment or call. Both begin with var_, and the token after it decides: a comma or =
      // means assignment, a call suffix means call. For f(x).y = 1 var_ takes f(x).y and =
      // follows; for f(x) var_ takes just f, and (x) is left for the call.
      _localctx = dynamic_cast<StatContext *>(_tracker.createInstance<LuaParser::EAssignOrCallContext>(_localctx));
      enterOuterAlt(_localctx, 2);
      setState(87);
      var_();
      setState(102);
      _errHandler->sync(this);
      // A variable by itself fits neither group, so a statement consisting of just x is a syntax
      // error.
      switch (_input->LA(1)) {
        case LuaParser::TCOMMA:
        case LuaParser::TEQ: {
          setState(92);
          _errHandler->sync(this);
          _la = _input->LA(1);
          // Collects the further targets of a multiple assignment; a, b, c = 1 passes here twice.
          while (_la == LuaParser::TCOMMA) {
            setState(88);
            match(LuaParser::TCOMMA);
            setState(89);
            var_();
            setState(94);
            _errHandler->sync(this);
            _la = _input->LA(1);
          }
          setState(95);
          match(LuaParser::TEQ);
          setState(96);
          explist();
          break;
        }

        // A call can start with a colon, an opening parenthesis, a table or a string: o:m(), f(),
        // f{} and f"s".
        case LuaParser::T3:
        case LuaParser::T7:
        case LuaParser::T11:
        case LuaParser::NORMALSTRING:
        case LuaParser::CHARSTRING:
        case LuaParser::LONGSTRING: {
          setState(98); 
          _errHandler->sync(this);
          // Starts at 1 to force the first suffix, since at least one is required; from then on
          // the prediction sets it.
          alt = 1;
          do {
            switch (alt) {
              case 1: {
                    setState(97);
                    nameAndArgs();
                    break;
                  }

            default:
              // The loop test leaves on 2 and on the invalid number, and 1 is handled above, so
              // this stands for an answer that the decision does not have.
              throw NoViableAltException(this);
            }
            setState(100); 
            _errHandler->sync(this);
            // Alternative 1 takes another suffix, 2 ends the statement. If the input allows both,
            // the lower number wins, so a parenthesis after a call is read as a further call and
            // not as the start of the next statement: f(1) (g)(2) is one statement.
            alt = getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 3, _ctx);
          } while (alt != 2 && alt != atn::ATN::INVALID_ALT_NUMBER);
          break;
        }

      default:
        throw NoViableAltException(this);
      }
      break;
    }

    case 3: {
      // A call on a parenthesised expression, as in (f or g)(x). When an index follows, as in
      // (t).n = 1, the prediction chooses case 2 instead, because var_ may also begin with a
      // parenthesis.
      _localctx = dynamic_cast<StatContext *>(_tracker.createInstance<LuaParser::EFunccallContext>(_localctx));
      enterOuterAlt(_localctx, 3);
      setState(104);
      match(LuaParser::T7);
      setState(105);
      // Minimum 0 accepts operators of every level; the closing parenthesis ends the expression.
      exp(0);
      setState(106);
      match(LuaParser::T8);
      setState(108); 
      _errHandler->sync(this);
      // As in the call form of case 2, the first suffix is mandatory and the prediction decides
      // about the rest.
      alt = 1;
      do {
        switch (alt) {
          case 1: {
                setState(107);
                nameAndArgs();
                break;
              }

        default:
          throw NoViableAltException(this);
        }
        setState(110); 
        _errHandler->sync(this);
        alt = getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 5, _ctx);
      } while (alt != 2 && alt != atn::ATN::INVALID_ALT_NUMBER);
      break;
    }

    case 4: {
      _localctx = dynamic_cast<StatContext *>(_tracker.createInstance<LuaParser::ELabelContext>(_localctx));
      enterOuterAlt(_localctx, 4);
      setState(112);
      label();
      break;
    }

    case 5: {
      _localctx = dynamic_cast<StatContext *>(_tracker.createInstance<LuaParser::EBreakContext>(_localctx));
      enterOuterAlt(_localctx, 5);
      setState(113);
      match(LuaParser::TBREAK);
      break;
    }

    case 6: {
      _localctx = dynamic_cast<StatContext *>(_tracker.createInstance<LuaParser::EGotoContext>(_localctx));
      enterOuterAlt(_localctx, 6);
      setState(114);
      match(LuaParser::TGOTO);
      setState(115);
      match(LuaParser::NAME);
      break;
    }

    case 7: {
      // A nested block without a condition. Since stat calls block and block calls stat, each
      // level of nesting in the source costs native stack.
      _localctx = dynamic_cast<StatContext *>(_tracker.createInstance<LuaParser::EDoContext>(_localctx));
      enterOuterAlt(_localctx, 7);
      setState(116);
      match(LuaParser::TDO);
      setState(117);
      block();
      setState(118);
      match(LuaParser::TEND);
      break;
    }

    case 8: {
      // The condition runs up to do, a token that cannot continue an expression, so no further
      // separator is needed.
      _localctx = dynamic_cast<StatContext *>(_tracker.createInstance<LuaParser::EWhileContext>(_localctx));
      enterOuterAlt(_localctx, 8);
      setState(120);
      match(LuaParser::TWHILE);
      setState(121);
      exp(0);
      setState(122);
      match(LuaParser::TDO);
      setState(123);
      block();
      setState(124);
      match(LuaParser::TEND);
      break;
    }

    case 9: {
      // Closed by until and a condition instead of end, so the statement stops where the
      // expression does.
      _localctx = dynamic_cast<StatContext *>(_tracker.createInstance<LuaParser::ERepeatContext>(_localctx));
      enterOuterAlt(_localctx, 9);
      setState(126);
      match(LuaParser::TREPEAT);
      setState(127);
      block();
      setState(128);
      match(LuaParser::TUNTIL);
      setState(129);
      exp(0);
      break;
    }

    case 10: {
      // The if, elseif and else parts become children of one node, flat and in source order,
      // rather than nested if nodes.
      _localctx = dynamic_cast<StatContext *>(_tracker.createInstance<LuaParser::EIfContext>(_localctx));
      enterOuterAlt(_localctx, 10);
      setState(131);
      match(LuaParser::TIF);
      setState(132);
      exp(0);
      setState(133);
      match(LuaParser::TTHEN);
      setState(134);
      block();
      setState(142);
      _errHandler->sync(this);
      _la = _input->LA(1);
      // One pass per elseif. The first other token leaves the loop, after sync has checked that it
      // can follow here, as else and end can.
      while (_la == LuaParser::TELSEIF) {
        setState(135);
        match(LuaParser::TELSEIF);
        setState(136);
        exp(0);
        setState(137);
        match(LuaParser::TTHEN);
        setState(138);
        block();
        setState(144);
        _errHandler->sync(this);
        _la = _input->LA(1);
      }
      setState(147);
      _errHandler->sync(this);

      _la = _input->LA(1);
      // At most one else, and only behind the elseif parts; an elseif after it fails at the match
      // of end.
      if (_la == LuaParser::TELSE) {
        setState(145);
        match(LuaParser::TELSE);
        setState(146);
        block();
      }
      setState(149);
      match(LuaParser::TEND);
      break;
    }

    case 11: {
      // Numeric for. Start and limit are required, the step is not: for i = 1, 3 do goes from the
      // limit straight to do.
      _localctx = dynamic_cast<StatContext *>(_tracker.createInstance<LuaParser::EForContext>(_localctx));
      enterOuterAlt(_localctx, 11);
      setState(151);
      match(LuaParser::TFOR);
      setState(152);
      match(LuaParser::NAME);
      setState(153);
      match(LuaParser::TEQ);
      setState(154);
      exp(0);
      setState(155);
      match(LuaParser::TCOMMA);
      setState(156);
      exp(0);
      setState(159);
      _errHandler->sync(this);

      _la = _input->LA(1);
      // A second comma announces the step. When it is missing no default node is created, so the
      // tree has 2 expressions, not 3.
      if (_la == LuaParser::TCOMMA) {
        setState(157);
        match(LuaParser::TCOMMA);
        setState(158);
        exp(0);
      }
      setState(161);
      match(LuaParser::TDO);
      setState(162);
      block();
      setState(163);
      match(LuaParser::TEND);
      break;
    }

    case 12: {
      // Generic for: one or more names, in, one or more expressions. It shares the word for and a
      // first name with the numeric form; the token after the name, = on one side and a comma or
      // in on the other, decides between them.
      _localctx = dynamic_cast<StatContext *>(_tracker.createInstance<LuaParser::EForInContext>(_localctx));
      enterOuterAlt(_localctx, 12);
      setState(165);
      match(LuaParser::TFOR);
      setState(166);
      namelist();
      setState(167);
      match(LuaParser::TIN);
      setState(168);
      // A list and not a single expression, so for k, v in next, t do has 2 expressions here; do
      // ends the list.
      explist();
      setState(169);
      match(LuaParser::TDO);
      setState(170);
      block();
      setState(171);
      match(LuaParser::TEND);
      break;
    }

    case 13: {
      // Named function definition. The name may be a path such as a.b:c and is parsed by funcname;
      // funcbody begins at the opening parenthesis.
      _localctx = dynamic_cast<StatContext *>(_tracker.createInstance<LuaParser::EDefFuncContext>(_localctx));
      enterOuterAlt(_localctx, 13);
      setState(173);
      match(LuaParser::TFUNCTION);
      setState(174);
      funcname();
      setState(175);
      funcbody();
      break;
    }

    case 14: {
      // The prediction comes here when function follows local. The name is matched as a single
      // token, so a path such as local function a.b() fails at the dot.
      _localctx = dynamic_cast<StatContext *>(_tracker.createInstance<LuaParser::EDefLocalFuncContext>(_localctx));
      enterOuterAlt(_localctx, 14);
      setState(177);
      match(LuaParser::TLOCAL);
      setState(178);
      match(LuaParser::TFUNCTION);
      setState(179);
      match(LuaParser::NAME);
      setState(180);
      funcbody();
      break;
    }

    case 15: {
      // Local variables, with an optional attribute behind each name and optional initial values.
      _localctx = dynamic_cast<StatContext *>(_tracker.createInstance<LuaParser::EDefLocalVarContext>(_localctx));
      enterOuterAlt(_localctx, 15);
      setState(181);
      match(LuaParser::TLOCAL);
      setState(182);
      attnamelist();
      setState(185);
      _errHandler->sync(this);

      _la = _input->LA(1);
      // Without = the node simply has no explist child; the parser adds no nil values for the
      // names.
      if (_la == LuaParser::TEQ) {
        setState(183);
        match(LuaParser::TEQ);
        setState(184);
        explist();
      }
      break;
    }

    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- AttnamelistContext ------------------------------------------------------------------

LuaParser::AttnamelistContext::AttnamelistContext(ParserRuleContext *parent, size_t invokingState)
  : ParserRuleContext(parent, invokingState) {
}

// The declared names, paired by position with attrib: NAME(i) goes with attrib(i).
std::vector<tree::TerminalNode *> LuaParser::AttnamelistContext::NAME() {
  return getTokens(LuaParser::NAME);
}

tree::TerminalNode* LuaParser::AttnamelistContext::NAME(size_t i) {
  return getToken(LuaParser::NAME, i);
}

// One entry for each name, because the rule runs attrib even where no attribute is written; such
// an entry has no children.
std::vector<LuaParser::AttribContext *> LuaParser::AttnamelistContext::attrib() {
  return getRuleContexts<LuaParser::AttribContext>();
}

LuaParser::AttribContext* LuaParser::AttnamelistContext::attrib(size_t i) {
  return getRuleContext<LuaParser::AttribContext>(i);
}

std::vector<tree::TerminalNode *> LuaParser::AttnamelistContext::TCOMMA() {
  return getTokens(LuaParser::TCOMMA);
}

tree::TerminalNode* LuaParser::AttnamelistContext::TCOMMA(size_t i) {
  return getToken(LuaParser::TCOMMA, i);
}


size_t LuaParser::AttnamelistContext::getRuleIndex() const {
  return LuaParser::RuleAttnamelist;
}

antlrcpp::Any LuaParser::AttnamelistContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitAttnamelist(this);
  else
    return visitor->visitChildren(this);
}

// One or more names, each followed by a call of attrib. For local a, b <const> the node has 2 NAME
// leaves, 1 comma and 2 attrib nodes, the first of them empty.
LuaParser::AttnamelistContext* LuaParser::attnamelist() {
  AttnamelistContext *_localctx = _tracker.createInstance<AttnamelistContext>(_ctx, getState());
  enterRule(_localctx, 6, LuaParser::RuleAttnamelist);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(189);
    match(LuaParser::NAME);
    setState(190);
    attrib();
    setState(196);
    _errHandler->sync(this);
    _la = _input->LA(1);
    // A comma must be followed by another name; a trailing comma is an error at the match of NAME.
    while (_la == LuaParser::TCOMMA) {
      setState(191);
      match(LuaParser::TCOMMA);
      setState(192);
      match(LuaParser::NAME);
      setState(193);
      attrib();
      setState(198);
      _errHandler->sync(this);
      _la = _input->LA(1);
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- AttribContext ------------------------------------------------------------------

LuaParser::AttribContext::AttribContext(ParserRuleContext *parent, size_t invokingState)
  : ParserRuleContext(parent, invokingState) {
}

// Null when no attribute was written, which is the test for an empty node.
tree::TerminalNode* LuaParser::AttribContext::T17() {
  return getToken(LuaParser::T17, 0);
}

// The word between the angle brackets. The rule accepts any identifier; the parser keeps no list
// of valid attributes.
tree::TerminalNode* LuaParser::AttribContext::NAME() {
  return getToken(LuaParser::NAME, 0);
}

tree::TerminalNode* LuaParser::AttribContext::T18() {
  return getToken(LuaParser::T18, 0);
}


size_t LuaParser::AttribContext::getRuleIndex() const {
  return LuaParser::RuleAttrib;
}

antlrcpp::Any LuaParser::AttribContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitAttrib(this);
  else
    return visitor->visitChildren(this);
}

// Optional attribute, as in <const>. It succeeds without consuming a token when the next one is
// not the opening bracket, so attnamelist can run it after each name without looking ahead itself.
LuaParser::AttribContext* LuaParser::attrib() {
  AttribContext *_localctx = _tracker.createInstance<AttribContext>(_ctx, getState());
  enterRule(_localctx, 8, LuaParser::RuleAttrib);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(202);
    _errHandler->sync(this);

    _la = _input->LA(1);
    // T17 is the less-than token, the same type the comparison operator uses; its place after a
    // declared name gives it the other meaning.
    if (_la == LuaParser::T17) {
      setState(199);
      match(LuaParser::T17);
      setState(200);
      match(LuaParser::NAME);
      setState(201);
      match(LuaParser::T18);
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- RetstatContext ------------------------------------------------------------------

LuaParser::RetstatContext::RetstatContext(ParserRuleContext *parent, size_t invokingState)
  : ParserRuleContext(parent, invokingState) {
}

tree::TerminalNode* LuaParser::RetstatContext::TRETURN() {
  return getToken(LuaParser::TRETURN, 0);
}

// Null for a bare return.
LuaParser::ExplistContext* LuaParser::RetstatContext::explist() {
  return getRuleContext<LuaParser::ExplistContext>(0);
}

// The optional closing semicolon belongs to this node and does not become an empty statement.
tree::TerminalNode* LuaParser::RetstatContext::TSEMI() {
  return getToken(LuaParser::TSEMI, 0);
}


size_t LuaParser::RetstatContext::getRuleIndex() const {
  return LuaParser::RuleRetstat;
}

antlrcpp::Any LuaParser::RetstatContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitRetstat(this);
  else
    return visitor->visitChildren(this);
}

// Each part behind the keyword is optional, so return, return; and return a, b; are all complete.
LuaParser::RetstatContext* LuaParser::retstat() {
  RetstatContext *_localctx = _tracker.createInstance<RetstatContext>(_ctx, getState());
  enterRule(_localctx, 10, LuaParser::RuleRetstat);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(204);
    match(LuaParser::TRETURN);
    setState(206);
    _errHandler->sync(this);

    _la = _input->LA(1);
    // The tokens that can begin an expression. If one of them comes next the list is parsed: in
    // return end the next token is end, bit 5, which is not in the set, so no ExplistContext is
    // made. A new kind of expression start would have to be added to this set as well as to exp,
    // args and tableconstructor.
    if ((((_la & ~ 0x3fULL) == 0) &&
      ((1ULL << _la) & ((1ULL << LuaParser::TFUNCTION)
      | (1ULL << LuaParser::TNIL)
      | (1ULL << LuaParser::TFALSE)
      | (1ULL << LuaParser::TTRUE)
      | (1ULL << LuaParser::TNOT)
      | (1ULL << LuaParser::T4)
      | (1ULL << LuaParser::T7)
      | (1ULL << LuaParser::T11)
      | (1ULL << LuaParser::T20)
      | (1ULL << LuaParser::T30)
      | (1ULL << LuaParser::T31)
      | (1ULL << LuaParser::NAME)
      | (1ULL << LuaParser::NORMALSTRING)
      | (1ULL << LuaParser::CHARSTRING)
      | (1ULL << LuaParser::LONGSTRING)
      | (1ULL << LuaParser::INT)
      | (1ULL << LuaParser::HEX)
      | (1ULL << LuaParser::FLOAT)
      | (1ULL << LuaParser::HEX_FLOAT))) != 0)) {
      setState(205);
      explist();
    }
    setState(209);
    _errHandler->sync(this);

    _la = _input->LA(1);
    // Takes just one semicolon. The block is over after it, so a second one is an error for the
    // caller.
    if (_la == LuaParser::TSEMI) {
      setState(208);
      match(LuaParser::TSEMI);
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- LabelContext ------------------------------------------------------------------

LuaParser::LabelContext::LabelContext(ParserRuleContext *parent, size_t invokingState)
  : ParserRuleContext(parent, invokingState) {
}

// The same token type opens and closes a label, so a complete node has 2 of them.
std::vector<tree::TerminalNode *> LuaParser::LabelContext::T2() {
  return getTokens(LuaParser::T2);
}

tree::TerminalNode* LuaParser::LabelContext::T2(size_t i) {
  return getToken(LuaParser::T2, i);
}

tree::TerminalNode* LuaParser::LabelContext::NAME() {
  return getToken(LuaParser::NAME, 0);
}


size_t LuaParser::LabelContext::getRuleIndex() const {
  return LuaParser::RuleLabel;
}

antlrcpp::Any LuaParser::LabelContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitLabel(this);
  else
    return visitor->visitChildren(this);
}

// A label is a name between two double colons. There is no choice to make, so the method needs
// neither a prediction nor a lookahead variable.
LuaParser::LabelContext* LuaParser::label() {
  LabelContext *_localctx = _tracker.createInstance<LabelContext>(_ctx, getState());
  enterRule(_localctx, 12, LuaParser::RuleLabel);

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(211);
    match(LuaParser::T2);
    setState(212);
    match(LuaParser::NAME);
    setState(213);
    match(LuaParser::T2);
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- FuncnameContext ------------------------------------------------------------------

LuaParser::FuncnameContext::FuncnameContext(ParserRuleContext *parent, size_t invokingState)
  : ParserRuleContext(parent, invokingState) {
}

// The parts of the path; with a colon present the last one is the method name. For a.b:c these are
// a, b and c.
std::vector<tree::TerminalNode *> LuaParser::FuncnameContext::NAME() {
  return getTokens(LuaParser::NAME);
}

tree::TerminalNode* LuaParser::FuncnameContext::NAME(size_t i) {
  return getToken(LuaParser::NAME, i);
}

// The dots of the path; the colon has an accessor of its own.
std::vector<tree::TerminalNode *> LuaParser::FuncnameContext::T6() {
  return getTokens(LuaParser::T6);
}

tree::TerminalNode* LuaParser::FuncnameContext::T6(size_t i) {
  return getToken(LuaParser::T6, i);
}

// Non-null for the method form. The tree has no entry for an implicit first parameter; the
// parameter list holds just the written ones.
tree::TerminalNode* LuaParser::FuncnameContext::T3() {
  return getToken(LuaParser::T3, 0);
}


size_t LuaParser::FuncnameContext::getRuleIndex() const {
  return LuaParser::RuleFuncname;
}

antlrcpp::Any LuaParser::FuncnameContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitFuncname(this);
  else
    return visitor->visitChildren(this);
}

// A name, any number of .name parts, then at most one :name. Indexing with brackets is not part of
// this rule, so function t[1]() is a syntax error.
LuaParser::FuncnameContext* LuaParser::funcname() {
  FuncnameContext *_localctx = _tracker.createInstance<FuncnameContext>(_ctx, getState());
  enterRule(_localctx, 14, LuaParser::RuleFuncname);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(215);
    match(LuaParser::NAME);
    setState(220);
    _errHandler->sync(this);
    _la = _input->LA(1);
    // Traced for a.b.c:d: the loop runs twice, for .b and for .c, then meets the colon and stops.
    while (_la == LuaParser::T6) {
      setState(216);
      match(LuaParser::T6);
      setState(217);
      match(LuaParser::NAME);
      setState(222);
      _errHandler->sync(this);
      _la = _input->LA(1);
    }
    setState(225);
    _errHandler->sync(this);

    _la = _input->LA(1);
    // The colon part comes last. A dot after it is left for funcbody, which expects an opening
    // parenthesis and reports an error.
    if (_la == LuaParser::T3) {
      setState(223);
      match(LuaParser::T3);
      setState(224);
      match(LuaParser::NAME);
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- VarlistContext ------------------------------------------------------------------

LuaParser::VarlistContext::VarlistContext(ParserRuleContext *parent, size_t invokingState)
  : ParserRuleContext(parent, invokingState) {
}

// The variables in source order, one more than there are commas in a tree without errors.
std::vector<LuaParser::Var_Context *> LuaParser::VarlistContext::var_() {
  return getRuleContexts<LuaParser::Var_Context>();
}

LuaParser::Var_Context* LuaParser::VarlistContext::var_(size_t i) {
  return getRuleContext<LuaParser::Var_Context>(i);
}

std::vector<tree::TerminalNode *> LuaParser::VarlistContext::TCOMMA() {
  return getTokens(LuaParser::TCOMMA);
}

tree::TerminalNode* LuaParser::VarlistContext::TCOMMA(size_t i) {
  return getToken(LuaParser::TCOMMA, i);
}


size_t LuaParser::VarlistContext::getRuleIndex() const {
  return LuaParser::RuleVarlist;
}

antlrcpp::Any LuaParser::VarlistContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitVarlist(this);
  else
    return visitor->visitChildren(this);
}

// One or more variables separated by commas. Each is a var_, so it ends in a name, a field or an
// index and not in a call.
LuaParser::VarlistContext* LuaParser::varlist() {
  VarlistContext *_localctx = _tracker.createInstance<VarlistContext>(_ctx, getState());
  enterRule(_localctx, 16, LuaParser::RuleVarlist);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(227);
    var_();
    setState(232);
    _errHandler->sync(this);
    _la = _input->LA(1);
    // One token decides, because a comma here can only lead to another variable; the list cannot
    // end in one.
    while (_la == LuaParser::TCOMMA) {
      setState(228);
      match(LuaParser::TCOMMA);
      setState(229);
      var_();
      setState(234);
      _errHandler->sync(this);
      _la = _input->LA(1);
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- NamelistContext ------------------------------------------------------------------

LuaParser::NamelistContext::NamelistContext(ParserRuleContext *parent, size_t invokingState)
  : ParserRuleContext(parent, invokingState) {
}

// The names in order, at least one when no error occurred. A closing ... is not among them but
// belongs to ParlistContext.
std::vector<tree::TerminalNode *> LuaParser::NamelistContext::NAME() {
  return getTokens(LuaParser::NAME);
}

tree::TerminalNode* LuaParser::NamelistContext::NAME(size_t i) {
  return getToken(LuaParser::NAME, i);
}

std::vector<tree::TerminalNode *> LuaParser::NamelistContext::TCOMMA() {
  return getTokens(LuaParser::TCOMMA);
}

tree::TerminalNode* LuaParser::NamelistContext::TCOMMA(size_t i) {
  return getToken(LuaParser::TCOMMA, i);
}


size_t LuaParser::NamelistContext::getRuleIndex() const {
  return LuaParser::RuleNamelist;
}

antlrcpp::Any LuaParser::NamelistContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitNamelist(this);
  else
    return visitor->visitChildren(this);
}

// One or more names separated by commas, used for the variables of the generic for and for
// function parameters. It has to leave a comma unread when ... follows, so the loop uses a
// prediction rather than a plain test for a comma.
LuaParser::NamelistContext* LuaParser::namelist() {
  NamelistContext *_localctx = _tracker.createInstance<NamelistContext>(_ctx, getState());
  enterRule(_localctx, 18, LuaParser::RuleNamelist);

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    size_t alt;
    enterOuterAlt(_localctx, 1);
    setState(235);
    match(LuaParser::NAME);
    setState(240);
    _errHandler->sync(this);
    // Looks past the comma. With a, b, ... the first comma is followed by a name and gives 1; the
    // second is followed by ... and gives 2, so the loop ends with that comma still in the stream
    // for parlist.
    alt = getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 18, _ctx);
    // 2 is the exit branch. The invalid number ends the loop as well, so it cannot go round
    // without consuming anything.
    while (alt != 2 && alt != atn::ATN::INVALID_ALT_NUMBER) {
      if (alt == 1) {
        setState(236);
        match(LuaParser::TCOMMA);
        setState(237);
        match(LuaParser::NAME); 
      }
      setState(242);
      _errHandler->sync(this);
      alt = getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 18, _ctx);
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- ExplistContext ------------------------------------------------------------------

LuaParser::ExplistContext::ExplistContext(ParserRuleContext *parent, size_t invokingState)
  : ParserRuleContext(parent, invokingState) {
}

// The listed expressions; operands inside them belong to nested nodes and are not counted.
std::vector<LuaParser::ExpContext *> LuaParser::ExplistContext::exp() {
  return getRuleContexts<LuaParser::ExpContext>();
}

LuaParser::ExpContext* LuaParser::ExplistContext::exp(size_t i) {
  return getRuleContext<LuaParser::ExpContext>(i);
}

std::vector<tree::TerminalNode *> LuaParser::ExplistContext::TCOMMA() {
  return getTokens(LuaParser::TCOMMA);
}

tree::TerminalNode* LuaParser::ExplistContext::TCOMMA(size_t i) {
  return getToken(LuaParser::TCOMMA, i);
}


size_t LuaParser::ExplistContext::getRuleIndex() const {
  return LuaParser::RuleExplist;
}

antlrcpp::Any LuaParser::ExplistContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitExplist(this);
  else
    return visitor->visitChildren(this);
}

// One or more expressions separated by commas, used for assigned values, return values, call
// arguments and the generic for. One token of lookahead is enough, since within this rule a comma
// has to be followed by another expression.
LuaParser::ExplistContext* LuaParser::explist() {
  ExplistContext *_localctx = _tracker.createInstance<ExplistContext>(_ctx, getState());
  enterRule(_localctx, 20, LuaParser::RuleExplist);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(243);
    // Minimum 0 lets each element use every operator; the comma is no operator and ends the
    // element.
    exp(0);
    setState(248);
    _errHandler->sync(this);
    _la = _input->LA(1);
    while (_la == LuaParser::TCOMMA) {
      setState(244);
      match(LuaParser::TCOMMA);
      setState(245);
      exp(0);
      setState(250);
      _errHandler->sync(this);
      _la = _input->LA(1);
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- ExpContext ------------------------------------------------------------------

LuaParser::ExpContext::ExpContext(ParserRuleContext *parent, size_t invokingState)
  : ParserRuleContext(parent, invokingState) {
}

// One context class covers all forms of an expression, because the alternatives of this rule have
// no classes of their own. The form is found by testing which accessor is non-null.
tree::TerminalNode* LuaParser::ExpContext::TNIL() {
  return getToken(LuaParser::TNIL, 0);
}

tree::TerminalNode* LuaParser::ExpContext::TFALSE() {
  return getToken(LuaParser::TFALSE, 0);
}

tree::TerminalNode* LuaParser::ExpContext::TTRUE() {
  return getToken(LuaParser::TTRUE, 0);
}

LuaParser::NumberContext* LuaParser::ExpContext::number() {
  return getRuleContext<LuaParser::NumberContext>(0);
}

LuaParser::StringContext* LuaParser::ExpContext::string() {
  return getRuleContext<LuaParser::StringContext>(0);
}

// The ... token used as a value. Whether the enclosing function takes variable arguments is not
// checked here.
tree::TerminalNode* LuaParser::ExpContext::T4() {
  return getToken(LuaParser::T4, 0);
}

LuaParser::FunctiondefContext* LuaParser::ExpContext::functiondef() {
  return getRuleContext<LuaParser::FunctiondefContext>(0);
}

// Names, indexing, calls and parenthesised expressions all arrive as this child.
LuaParser::PrefixexpContext* LuaParser::ExpContext::prefixexp() {
  return getRuleContext<LuaParser::PrefixexpContext>(0);
}

LuaParser::TableconstructorContext* LuaParser::ExpContext::tableconstructor() {
  return getRuleContext<LuaParser::TableconstructorContext>(0);
}

// Non-null for a prefix operator; exp(0) is then its operand and there is no exp(1).
LuaParser::OperatorUnaryContext* LuaParser::ExpContext::operatorUnary() {
  return getRuleContext<LuaParser::OperatorUnaryContext>(0);
}

// The operands: none for a literal, one behind a prefix operator, two around a binary operator,
// the left one first.
std::vector<LuaParser::ExpContext *> LuaParser::ExpContext::exp() {
  return getRuleContexts<LuaParser::ExpContext>();
}

LuaParser::ExpContext* LuaParser::ExpContext::exp(size_t i) {
  return getRuleContext<LuaParser::ExpContext>(i);
}

// Of the binary operator accessors from here on at most one is non-null, and the leaf below it
// holds the token that was written.
LuaParser::OperatorPowerContext* LuaParser::ExpContext::operatorPower() {
  return getRuleContext<LuaParser::OperatorPowerContext>(0);
}

LuaParser::OperatorMulDivModContext* LuaParser::ExpContext::operatorMulDivMod() {
  return getRuleContext<LuaParser::OperatorMulDivModContext>(0);
}

LuaParser::OperatorAddSubContext* LuaParser::ExpContext::operatorAddSub() {
  return getRuleContext<LuaParser::OperatorAddSubContext>(0);
}

LuaParser::OperatorStrcatContext* LuaParser::ExpContext::operatorStrcat() {
  return getRuleContext<LuaParser::OperatorStrcatContext>(0);
}

LuaParser::OperatorComparisonContext* LuaParser::ExpContext::operatorComparison() {
  return getRuleContext<LuaParser::OperatorComparisonContext>(0);
}

LuaParser::OperatorAndContext* LuaParser::ExpContext::operatorAnd() {
  return getRuleContext<LuaParser::OperatorAndContext>(0);
}

LuaParser::OperatorOrContext* LuaParser::ExpContext::operatorOr() {
  return getRuleContext<LuaParser::OperatorOrContext>(0);
}

// Covers &, |, <<, >> and the binary ~ in one rule, and so at one level.
LuaParser::OperatorBitwiseContext* LuaParser::ExpContext::operatorBitwise() {
  return getRuleContext<LuaParser::OperatorBitwiseContext>(0);
}


size_t LuaParser::ExpContext::getRuleIndex() const {
  return LuaParser::RuleExp;
}

antlrcpp::Any LuaParser::ExpContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitExp(this);
  else
    return visitor->visitChildren(this);
}


// Parses an expression with no lower limit on the operators, for callers that start at this rule.
LuaParser::ExpContext* LuaParser::exp() {
   return exp(0);
}

// Precedence climbing. The method reads one operand, then keeps taking binary operators whose
// level is at least precedence, each time making the tree so far the left child of a new node. For
// a + b * c the plus calls exp(7), and the star, level 7, is taken inside it: a + (b * c). For a *
// b + c the star calls exp(8), the plus, level 6, is refused there, and the outer call takes it:
// (a * b) + c.
LuaParser::ExpContext* LuaParser::exp(int precedence) {
  // Saved now, because _ctx moves to newer nodes in the loop and the finished expression has to be
  // attached to this parent.
  ParserRuleContext *parentContext = _ctx;
  size_t parentState = getState();
  LuaParser::ExpContext *_localctx = _tracker.createInstance<ExpContext>(_ctx, parentState);
  LuaParser::ExpContext *previousContext = _localctx;
  (void)previousContext; // Silence compiler, in case the context is not used by generated code.
  // The start state again, twice the rule index 11; it has a name because pushNewRecursionContext
  // needs it too.
  size_t startState = 22;
  // Besides entering the rule this pushes precedence on a stack; precpred compares a level with
  // the top of that stack.
  enterRecursionRule(_localctx, 22, LuaParser::RuleExp, precedence);

    

  // Not exitRule as in the other rules: several nodes may have been stacked up, and this call pops
  // the precedence and attaches the outermost node to the parent.
  auto onExit = finally([=] {
    unrollRecursionContexts(parentContext);
  });
  try {
    size_t alt;
    enterOuterAlt(_localctx, 1);
    setState(264);
    _errHandler->sync(this);
    // The operand is chosen by its first token alone, since no two groups share one.
    switch (_input->LA(1)) {
      case LuaParser::TNIL: {
        setState(252);
        match(LuaParser::TNIL);
        break;
      }

      case LuaParser::TFALSE: {
        setState(253);
        match(LuaParser::TFALSE);
        break;
      }

      case LuaParser::TTRUE: {
        setState(254);
        match(LuaParser::TTRUE);
        break;
      }

      // The number spellings share one child rule; the token type is kept in its leaf.
      case LuaParser::INT:
      case LuaParser::HEX:
      case LuaParser::FLOAT:
      case LuaParser::HEX_FLOAT: {
        setState(255);
        number();
        break;
      }

      case LuaParser::NORMALSTRING:
      case LuaParser::CHARSTRING:
      case LuaParser::LONGSTRING: {
        setState(256);
        string();
        break;
      }

      case LuaParser::T4: {
        setState(257);
        match(LuaParser::T4);
        break;
      }

      // An anonymous function; the keyword is matched inside functiondef, not here.
      case LuaParser::TFUNCTION: {
        setState(258);
        functiondef();
        break;
      }

      // A name or an opening parenthesis starts a variable, a call or a parenthesised expression,
      // which prefixexp sorts out.
      case LuaParser::T7:
      case LuaParser::NAME: {
        setState(259);
        prefixexp();
        break;
      }

      case LuaParser::T11: {
        setState(260);
        tableconstructor();
        break;
      }

      // The prefix operators not, -, # and ~. The minus and the tilde are binary operators as
      // well; here, where an operand is due, they can only be prefix.
      case LuaParser::TNOT:
      case LuaParser::T20:
      case LuaParser::T30:
      case LuaParser::T31: {
        setState(261);
        operatorUnary();
        setState(262);
        // 8 sits between power, 9, and multiplication, 7. So -x^2 becomes -(x^2), while -x * y
        // becomes (-x) * y and not a == b becomes (not a) == b.
        exp(8);
        break;
      }

    default:
      // A token that cannot begin an expression, for example the second plus in a + + b, ends as
      // an error in this node.
      throw NoViableAltException(this);
    }
    // The operand is complete; its last token is recorded before it may become the left child of a
    // larger node.
    _ctx->stop = _input->LT(-1);
    setState(300);
    _errHandler->sync(this);
    // 1 means that a binary operator of a permitted level follows, 2 that the expression ends
    // here. The prediction takes the precedence stack into account.
    alt = getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 22, _ctx);
    while (alt != 2 && alt != atn::ATN::INVALID_ALT_NUMBER) {
      if (alt == 1) {
        // Listeners attached to the running parse hear that the left operand is finished before it
        // gets a new parent.
        if (!_parseListeners.empty())
          triggerExitRuleEvent();
        // The left operand so far; the node created below adopts it.
        previousContext = _localctx;
        setState(298);
        _errHandler->sync(this);
        // Selects the operator group. Each case has the same steps: new node, adopt the left side,
        // check the level, operator rule, right operand. The cases differ in the level checked and
        // in the minimum passed on for the right side: the same number makes a group
        // right-associative, one more makes it left-associative.
        switch (getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 21, _ctx)) {
        case 1: {
          // Created with the saved parent and state, as though the whole expression so far had
          // been entered from the original caller.
          _localctx = _tracker.createInstance<ExpContext>(parentContext, parentState);
          // Makes the node in _ctx the first child of the new one and lets the new one begin at
          // the same token. The tree grows upwards here, while the other rules grow it downwards.
          pushNewRecursionContext(_localctx, startState, RuleExp);
          setState(266);

          // Refuses an operator whose level is below what this call accepts. The prediction
          // applies the same limit, so a failure here means that the two did not agree on the
          // input.
          if (!(precpred(_ctx, 9))) throw FailedPredicateException(this, "precpred(_ctx, 9)");
          setState(267);
          operatorPower();
          setState(268);
          // The right operand has minimum 9, the level of power itself, so a second ^ is taken by
          // the inner call: 2 ^ 3 ^ 2 is 2 ^ (3 ^ 2). A prefix operator is still allowed there, as
          // in 2 ^ -3, since operands are not subject to the minimum.
          exp(9);
          break;
        }

        case 2: {
          _localctx = _tracker.createInstance<ExpContext>(parentContext, parentState);
          pushNewRecursionContext(_localctx, startState, RuleExp);
          setState(270);

          if (!(precpred(_ctx, 7))) throw FailedPredicateException(this, "precpred(_ctx, 7)");
          setState(271);
          operatorMulDivMod();
          setState(272);
          // One above its own level 7, so an operator of the same group is refused inside: a / b *
          // c is (a / b) * c.
          exp(8);
          break;
        }

        case 3: {
          _localctx = _tracker.createInstance<ExpContext>(parentContext, parentState);
          pushNewRecursionContext(_localctx, startState, RuleExp);
          setState(274);

          if (!(precpred(_ctx, 6))) throw FailedPredicateException(this, "precpred(_ctx, 6)");
          setState(275);
          operatorAddSub();
          setState(276);
          // Minimum 7 keeps a - b - c as (a - b) - c and still lets the inner call take b * c in a
          // - b * c.
          exp(7);
          break;
        }

        case 4: {
          _localctx = _tracker.createInstance<ExpContext>(parentContext, parentState);
          pushNewRecursionContext(_localctx, startState, RuleExp);
          setState(278);

          if (!(precpred(_ctx, 5))) throw FailedPredicateException(this, "precpred(_ctx, 5)");
          setState(279);
          operatorStrcat();
          setState(280);
          // Minimum 5 equals the level of .. itself, so joining is right-associative: a .. b .. c
          // is a .. (b .. c).
          exp(5);
          break;
        }

        case 5: {
          _localctx = _tracker.createInstance<ExpContext>(parentContext, parentState);
          pushNewRecursionContext(_localctx, startState, RuleExp);
          setState(282);

          if (!(precpred(_ctx, 4))) throw FailedPredicateException(this, "precpred(_ctx, 4)");
          setState(283);
          operatorComparison();
          setState(284);
          // Minimum 5 is one above comparison, 4. So a < b < c parses as (a < b) < c, and a .. b <
          // c .. d groups as (a .. b) < (c .. d).
          exp(5);
          break;
        }

        case 6: {
          _localctx = _tracker.createInstance<ExpContext>(parentContext, parentState);
          pushNewRecursionContext(_localctx, startState, RuleExp);
          setState(286);

          if (!(precpred(_ctx, 3))) throw FailedPredicateException(this, "precpred(_ctx, 3)");
          setState(287);
          operatorAnd();
          setState(288);
          // Comparisons, level 4, are taken inside, so a == b and c == d is (a == b) and (c == d).
          exp(4);
          break;
        }

        case 7: {
          _localctx = _tracker.createInstance<ExpContext>(parentContext, parentState);
          pushNewRecursionContext(_localctx, startState, RuleExp);
          setState(290);

          if (!(precpred(_ctx, 2))) throw FailedPredicateException(this, "precpred(_ctx, 2)");
          setState(291);
          operatorOr();
          setState(292);
          // Minimum 3 admits and on the right: a or b and c is a or (b and c).
          exp(3);
          break;
        }

        case 8: {
          _localctx = _tracker.createInstance<ExpContext>(parentContext, parentState);
          pushNewRecursionContext(_localctx, startState, RuleExp);
          setState(294);

          if (!(precpred(_ctx, 1))) throw FailedPredicateException(this, "precpred(_ctx, 1)");
          setState(295);
          operatorBitwise();
          setState(296);
          // Level 1 is the lowest in this rule, so the bitwise operators bind more loosely than
          // the others: a + 1 & b is (a + 1) & b, and a == b & c is (a == b) & c. Code that
          // evaluates the tree inherits this grouping.
          exp(2);
          break;
        }

        } 
      }
      setState(302);
      _errHandler->sync(this);
      // Asked again after each wrap; the same call thus takes any number of operators in a row, as
      // in a + b + c, without a deeper recursion on the left side.
      alt = getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 22, _ctx);
    }
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }
  // This may be a different node from the one created on entry: it is the outermost wrapper.
  return _localctx;
}

//----------------- PrefixexpContext ------------------------------------------------------------------

LuaParser::PrefixexpContext::PrefixexpContext(ParserRuleContext *parent, size_t invokingState)
  : ParserRuleContext(parent, invokingState) {
}

// The start of the chain, a variable or a parenthesised expression; calls at the end of the chain
// are siblings of this node, not children.
LuaParser::VarOrExpContext* LuaParser::PrefixexpContext::varOrExp() {
  return getRuleContext<LuaParser::VarOrExpContext>(0);
}

// The trailing calls in order. The list is empty when the expression does not end in a call, as in
// x or (x) or f(1).y.
std::vector<LuaParser::NameAndArgsContext *> LuaParser::PrefixexpContext::nameAndArgs() {
  return getRuleContexts<LuaParser::NameAndArgsContext>();
}

LuaParser::NameAndArgsContext* LuaParser::PrefixexpContext::nameAndArgs(size_t i) {
  return getRuleContext<LuaParser::NameAndArgsContext>(i);
}


size_t LuaParser::PrefixexpContext::getRuleIndex() const {
  return LuaParser::RulePrefixexp;
}

antlrcpp::Any LuaParser::PrefixexpContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitPrefixexp(this);
  else
    return visitor->visitChildren(this);
}

// A variable or parenthesised expression followed by any number of calls. Calls in the middle of a
// chain are part of var_ instead: in f(1).g(2) var_ covers f(1).g, and just (2) is a child here.
LuaParser::PrefixexpContext* LuaParser::prefixexp() {
  PrefixexpContext *_localctx = _tracker.createInstance<PrefixexpContext>(_ctx, getState());
  enterRule(_localctx, 24, LuaParser::RulePrefixexp);

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    size_t alt;
    enterOuterAlt(_localctx, 1);
    setState(303);
    varOrExp();
    setState(307);
    _errHandler->sync(this);
    // As with statements, another call suffix is taken whenever one can follow, so f(1)(2) yields
    // 2 children.
    alt = getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 23, _ctx);
    while (alt != 2 && alt != atn::ATN::INVALID_ALT_NUMBER) {
      if (alt == 1) {
        setState(304);
        nameAndArgs(); 
      }
      setState(309);
      _errHandler->sync(this);
      alt = getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 23, _ctx);
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- FunctioncallContext ------------------------------------------------------------------

LuaParser::FunctioncallContext::FunctioncallContext(ParserRuleContext *parent, size_t invokingState)
  : ParserRuleContext(parent, invokingState) {
}

LuaParser::VarOrExpContext* LuaParser::FunctioncallContext::varOrExp() {
  return getRuleContext<LuaParser::VarOrExpContext>(0);
}

std::vector<LuaParser::NameAndArgsContext *> LuaParser::FunctioncallContext::nameAndArgs() {
  return getRuleContexts<LuaParser::NameAndArgsContext>();
}

LuaParser::NameAndArgsContext* LuaParser::FunctioncallContext::nameAndArgs(size_t i) {
  return getRuleContext<LuaParser::NameAndArgsContext>(i);
}


size_t LuaParser::FunctioncallContext::getRuleIndex() const {
  return LuaParser::RuleFunctioncall;
}

antlrcpp::Any LuaParser::FunctioncallContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitFunctioncall(this);
  else
    return visitor->visitChildren(this);
}

// Accepts what prefixexp accepts except for the form without a trailing call, so x is refused and
// x() is accepted.
LuaParser::FunctioncallContext* LuaParser::functioncall() {
  FunctioncallContext *_localctx = _tracker.createInstance<FunctioncallContext>(_ctx, getState());
  enterRule(_localctx, 26, LuaParser::RuleFunctioncall);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(310);
    varOrExp();
    setState(312); 
    _errHandler->sync(this);
    _la = _input->LA(1);
    // The body runs before the test, so the first suffix is required. The set in the test lists
    // the tokens that can open a call: colon, parenthesis, brace and the three string types.
    do {
      setState(311);
      nameAndArgs();
      setState(314); 
      _errHandler->sync(this);
      _la = _input->LA(1);
    } while ((((_la & ~ 0x3fULL) == 0) &&
      ((1ULL << _la) & ((1ULL << LuaParser::T3)
      | (1ULL << LuaParser::T7)
      | (1ULL << LuaParser::T11)
      | (1ULL << LuaParser::NORMALSTRING)
      | (1ULL << LuaParser::CHARSTRING)
      | (1ULL << LuaParser::LONGSTRING))) != 0));
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- VarOrExpContext ------------------------------------------------------------------

LuaParser::VarOrExpContext::VarOrExpContext(ParserRuleContext *parent, size_t invokingState)
  : ParserRuleContext(parent, invokingState) {
}

// Null when the parenthesised form was used.
LuaParser::Var_Context* LuaParser::VarOrExpContext::var_() {
  return getRuleContext<LuaParser::Var_Context>(0);
}

tree::TerminalNode* LuaParser::VarOrExpContext::T7() {
  return getToken(LuaParser::T7, 0);
}

// Set for the parenthesised form alone; parentheses followed by an index are part of var_ and not
// seen here.
LuaParser::ExpContext* LuaParser::VarOrExpContext::exp() {
  return getRuleContext<LuaParser::ExpContext>(0);
}

tree::TerminalNode* LuaParser::VarOrExpContext::T8() {
  return getToken(LuaParser::T8, 0);
}


size_t LuaParser::VarOrExpContext::getRuleIndex() const {
  return LuaParser::RuleVarOrExp;
}

antlrcpp::Any LuaParser::VarOrExpContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitVarOrExp(this);
  else
    return visitor->visitChildren(this);
}

// The parentheses stay visible in the tree through this rule, so a reader of the tree can tell
// (f()) from f(), which matters in Lua because parentheses cut a result list down to one value.
LuaParser::VarOrExpContext* LuaParser::varOrExp() {
  VarOrExpContext *_localctx = _tracker.createInstance<VarOrExpContext>(_ctx, getState());
  enterRule(_localctx, 28, LuaParser::RuleVarOrExp);

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    setState(321);
    _errHandler->sync(this);
    // Both alternatives may begin with a parenthesis, so the prediction has to read past the
    // closing one: (a).b is a variable and gives 1, (a) + 1 gives 2.
    switch (getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 25, _ctx)) {
    case 1: {
      enterOuterAlt(_localctx, 1);
      setState(316);
      var_();
      break;
    }

    case 2: {
      enterOuterAlt(_localctx, 2);
      setState(317);
      match(LuaParser::T7);
      setState(318);
      exp(0);
      setState(319);
      match(LuaParser::T8);
      break;
    }

    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- Var_Context ------------------------------------------------------------------

LuaParser::Var_Context::Var_Context(ParserRuleContext *parent, size_t invokingState)
  : ParserRuleContext(parent, invokingState) {
}

// The base variable's name, or null if the base is a parenthesised expression. Field names after
// dots are not returned here; they sit in the VarSuffixContext nodes.
tree::TerminalNode* LuaParser::Var_Context::NAME() {
  return getToken(LuaParser::NAME, 0);
}

tree::TerminalNode* LuaParser::Var_Context::T7() {
  return getToken(LuaParser::T7, 0);
}

// The base expression of the parenthesised form. Index expressions are found under varSuffix.
LuaParser::ExpContext* LuaParser::Var_Context::exp() {
  return getRuleContext<LuaParser::ExpContext>(0);
}

tree::TerminalNode* LuaParser::Var_Context::T8() {
  return getToken(LuaParser::T8, 0);
}

// The steps from the base to the variable, left to right; for a.b[1] there are 2, for a plain name
// none.
std::vector<LuaParser::VarSuffixContext *> LuaParser::Var_Context::varSuffix() {
  return getRuleContexts<LuaParser::VarSuffixContext>();
}

LuaParser::VarSuffixContext* LuaParser::Var_Context::varSuffix(size_t i) {
  return getRuleContext<LuaParser::VarSuffixContext>(i);
}


size_t LuaParser::Var_Context::getRuleIndex() const {
  return LuaParser::RuleVar_;
}

antlrcpp::Any LuaParser::Var_Context::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitVar_(this);
  else
    return visitor->visitChildren(this);
}

// Something that can be assigned to: a name, or a chain that ends in a field or an index. A chain
// may contain calls but cannot end in one, because varSuffix has to close with .name or [exp].
LuaParser::Var_Context* LuaParser::var_() {
  Var_Context *_localctx = _tracker.createInstance<Var_Context>(_ctx, getState());
  enterRule(_localctx, 30, LuaParser::RuleVar_);

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    size_t alt;
    enterOuterAlt(_localctx, 1);
    setState(329);
    _errHandler->sync(this);
    switch (_input->LA(1)) {
      case LuaParser::NAME: {
        setState(323);
        match(LuaParser::NAME);
        break;
      }

      // (x) alone is not a variable, hence the mandatory suffix in this branch: (x).y passes, (x)
      // does not.
      case LuaParser::T7: {
        setState(324);
        match(LuaParser::T7);
        setState(325);
        exp(0);
        setState(326);
        match(LuaParser::T8);
        setState(327);
        varSuffix();
        break;
      }

    default:
      throw NoViableAltException(this);
    }
    setState(334);
    _errHandler->sync(this);
    // The lookahead can be long. After f in f(a, b).c the arguments could belong to a suffix or to
    // the caller; the dot behind the closing parenthesis shows that the suffix is right. For f(a,
    // b) alone the answer is 2 and the caller reads the arguments.
    alt = getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 27, _ctx);
    while (alt != 2 && alt != atn::ATN::INVALID_ALT_NUMBER) {
      if (alt == 1) {
        setState(331);
        varSuffix(); 
      }
      setState(336);
      _errHandler->sync(this);
      alt = getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 27, _ctx);
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- VarSuffixContext ------------------------------------------------------------------

LuaParser::VarSuffixContext::VarSuffixContext(ParserRuleContext *parent, size_t invokingState)
  : ParserRuleContext(parent, invokingState) {
}

// Non-null for the bracket form; exp is then the index expression.
tree::TerminalNode* LuaParser::VarSuffixContext::T9() {
  return getToken(LuaParser::T9, 0);
}

LuaParser::ExpContext* LuaParser::VarSuffixContext::exp() {
  return getRuleContext<LuaParser::ExpContext>(0);
}

tree::TerminalNode* LuaParser::VarSuffixContext::T10() {
  return getToken(LuaParser::T10, 0);
}

// Non-null for the dot form, with the field in NAME.
tree::TerminalNode* LuaParser::VarSuffixContext::T6() {
  return getToken(LuaParser::T6, 0);
}

// Null in the bracket form even if the index is a name, as in t[k], because k lies under exp.
tree::TerminalNode* LuaParser::VarSuffixContext::NAME() {
  return getToken(LuaParser::NAME, 0);
}

// Calls made before the access: in f(1)(2).x the suffix holds both calls and then .x.
std::vector<LuaParser::NameAndArgsContext *> LuaParser::VarSuffixContext::nameAndArgs() {
  return getRuleContexts<LuaParser::NameAndArgsContext>();
}

LuaParser::NameAndArgsContext* LuaParser::VarSuffixContext::nameAndArgs(size_t i) {
  return getRuleContext<LuaParser::NameAndArgsContext>(i);
}


size_t LuaParser::VarSuffixContext::getRuleIndex() const {
  return LuaParser::RuleVarSuffix;
}

antlrcpp::Any LuaParser::VarSuffixContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitVarSuffix(this);
  else
    return visitor->visitChildren(this);
}

// Any number of calls, then one field or index access that must be present. The calls and the
// access are children of the same node, so evaluation order is child order.
LuaParser::VarSuffixContext* LuaParser::varSuffix() {
  VarSuffixContext *_localctx = _tracker.createInstance<VarSuffixContext>(_ctx, getState());
  enterRule(_localctx, 32, LuaParser::RuleVarSuffix);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(340);
    _errHandler->sync(this);
    _la = _input->LA(1);
    // The tokens that can open a call. The access itself begins with a bracket or a dot, which are
    // not in the set, so one token decides between another call and the access.
    while ((((_la & ~ 0x3fULL) == 0) &&
      ((1ULL << _la) & ((1ULL << LuaParser::T3)
      | (1ULL << LuaParser::T7)
      | (1ULL << LuaParser::T11)
      | (1ULL << LuaParser::NORMALSTRING)
      | (1ULL << LuaParser::CHARSTRING)
      | (1ULL << LuaParser::LONGSTRING))) != 0)) {
      setState(337);
      nameAndArgs();
      setState(342);
      _errHandler->sync(this);
      _la = _input->LA(1);
    }
    setState(349);
    _errHandler->sync(this);
    // The two forms of access. An expression as key needs brackets; a dot takes a plain
    // identifier.
    switch (_input->LA(1)) {
      case LuaParser::T9: {
        setState(343);
        match(LuaParser::T9);
        setState(344);
        exp(0);
        setState(345);
        match(LuaParser::T10);
        break;
      }

      case LuaParser::T6: {
        setState(347);
        match(LuaParser::T6);
        setState(348);
        match(LuaParser::NAME);
        break;
      }

    default:
      // Calls without an access behind them do not form a suffix. var_ keeps such input away by
      // predicting before it calls this method.
      throw NoViableAltException(this);
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- NameAndArgsContext ------------------------------------------------------------------

LuaParser::NameAndArgsContext::NameAndArgsContext(ParserRuleContext *parent, size_t invokingState)
  : ParserRuleContext(parent, invokingState) {
}

// Set in each tree without errors; the method part before it is optional.
LuaParser::ArgsContext* LuaParser::NameAndArgsContext::args() {
  return getRuleContext<LuaParser::ArgsContext>(0);
}

// Non-null for a method call such as o:m(1); NAME then holds m.
tree::TerminalNode* LuaParser::NameAndArgsContext::T3() {
  return getToken(LuaParser::T3, 0);
}

tree::TerminalNode* LuaParser::NameAndArgsContext::NAME() {
  return getToken(LuaParser::NAME, 0);
}


size_t LuaParser::NameAndArgsContext::getRuleIndex() const {
  return LuaParser::RuleNameAndArgs;
}

antlrcpp::Any LuaParser::NameAndArgsContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitNameAndArgs(this);
  else
    return visitor->visitChildren(this);
}

// One call: an optional :name and the arguments. The object or function called is not in this node
// but stands before it in the parent.
LuaParser::NameAndArgsContext* LuaParser::nameAndArgs() {
  NameAndArgsContext *_localctx = _tracker.createInstance<NameAndArgsContext>(_ctx, getState());
  enterRule(_localctx, 34, LuaParser::RuleNameAndArgs);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(353);
    _errHandler->sync(this);

    _la = _input->LA(1);
    // After a colon both the name and the arguments are required, so o:m without arguments is an
    // error.
    if (_la == LuaParser::T3) {
      setState(351);
      match(LuaParser::T3);
      setState(352);
      match(LuaParser::NAME);
    }
    setState(355);
    args();
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- ArgsContext ------------------------------------------------------------------

LuaParser::ArgsContext::ArgsContext(ParserRuleContext *parent, size_t invokingState)
  : ParserRuleContext(parent, invokingState) {
}

// Null in the two short forms, f{} and f"text".
tree::TerminalNode* LuaParser::ArgsContext::T7() {
  return getToken(LuaParser::T7, 0);
}

tree::TerminalNode* LuaParser::ArgsContext::T8() {
  return getToken(LuaParser::T8, 0);
}

// Null for f() and for the short forms as well; T7 tells those apart.
LuaParser::ExplistContext* LuaParser::ArgsContext::explist() {
  return getRuleContext<LuaParser::ExplistContext>(0);
}

LuaParser::TableconstructorContext* LuaParser::ArgsContext::tableconstructor() {
  return getRuleContext<LuaParser::TableconstructorContext>(0);
}

LuaParser::StringContext* LuaParser::ArgsContext::string() {
  return getRuleContext<LuaParser::StringContext>(0);
}


size_t LuaParser::ArgsContext::getRuleIndex() const {
  return LuaParser::RuleArgs;
}

antlrcpp::Any LuaParser::ArgsContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitArgs(this);
  else
    return visitor->visitChildren(this);
}

// The arguments of one call in one of three forms: a list in parentheses, a single table, or a
// single string literal. The first token settles which, so no prediction is needed.
LuaParser::ArgsContext* LuaParser::args() {
  ArgsContext *_localctx = _tracker.createInstance<ArgsContext>(_ctx, getState());
  enterRule(_localctx, 36, LuaParser::RuleArgs);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    setState(364);
    _errHandler->sync(this);
    switch (_input->LA(1)) {
      case LuaParser::T7: {
        enterOuterAlt(_localctx, 1);
        setState(357);
        match(LuaParser::T7);
        setState(359);
        _errHandler->sync(this);

        _la = _input->LA(1);
        // An empty pair of parentheses is allowed: in f() the next token is T8, number 31, which
        // is not in the set, so explist is skipped. Calling it regardless would be an error, since
        // explist insists on an expression.
        if ((((_la & ~ 0x3fULL) == 0) &&
          ((1ULL << _la) & ((1ULL << LuaParser::TFUNCTION)
          | (1ULL << LuaParser::TNIL)
          | (1ULL << LuaParser::TFALSE)
          | (1ULL << LuaParser::TTRUE)
          | (1ULL << LuaParser::TNOT)
          | (1ULL << LuaParser::T4)
          | (1ULL << LuaParser::T7)
          | (1ULL << LuaParser::T11)
          | (1ULL << LuaParser::T20)
          | (1ULL << LuaParser::T30)
          | (1ULL << LuaParser::T31)
          | (1ULL << LuaParser::NAME)
          | (1ULL << LuaParser::NORMALSTRING)
          | (1ULL << LuaParser::CHARSTRING)
          | (1ULL << LuaParser::LONGSTRING)
          | (1ULL << LuaParser::INT)
          | (1ULL << LuaParser::HEX)
          | (1ULL << LuaParser::FLOAT)
          | (1ULL << LuaParser::HEX_FLOAT))) != 0)) {
          setState(358);
          explist();
        }
        setState(361);
        match(LuaParser::T8);
        break;
      }

      // The brace is only looked at here; tableconstructor matches it itself.
      case LuaParser::T11: {
        enterOuterAlt(_localctx, 2);
        setState(362);
        tableconstructor();
        break;
      }

      // The three string types lead to one rule; the kind of literal can be read from its leaf.
      case LuaParser::NORMALSTRING:
      case LuaParser::CHARSTRING:
      case LuaParser::LONGSTRING: {
        enterOuterAlt(_localctx, 3);
        setState(363);
        string();
        break;
      }

    default:
      throw NoViableAltException(this);
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- FunctiondefContext ------------------------------------------------------------------

LuaParser::FunctiondefContext::FunctiondefContext(ParserRuleContext *parent, size_t invokingState)
  : ParserRuleContext(parent, invokingState) {
}

tree::TerminalNode* LuaParser::FunctiondefContext::TFUNCTION() {
  return getToken(LuaParser::TFUNCTION, 0);
}

// The same node type as in the named definitions, so code that handles parameters and bodies can
// serve all three forms.
LuaParser::FuncbodyContext* LuaParser::FunctiondefContext::funcbody() {
  return getRuleContext<LuaParser::FuncbodyContext>(0);
}


size_t LuaParser::FunctiondefContext::getRuleIndex() const {
  return LuaParser::RuleFunctiondef;
}

antlrcpp::Any LuaParser::FunctiondefContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitFunctiondef(this);
  else
    return visitor->visitChildren(this);
}

// A function used as a value. It has no name child; a name, if there is one, belongs to the
// surrounding assignment or table field.
LuaParser::FunctiondefContext* LuaParser::functiondef() {
  FunctiondefContext *_localctx = _tracker.createInstance<FunctiondefContext>(_ctx, getState());
  enterRule(_localctx, 38, LuaParser::RuleFunctiondef);

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(366);
    match(LuaParser::TFUNCTION);
    setState(367);
    funcbody();
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- FuncbodyContext ------------------------------------------------------------------

LuaParser::FuncbodyContext::FuncbodyContext(ParserRuleContext *parent, size_t invokingState)
  : ParserRuleContext(parent, invokingState) {
}

tree::TerminalNode* LuaParser::FuncbodyContext::T7() {
  return getToken(LuaParser::T7, 0);
}

tree::TerminalNode* LuaParser::FuncbodyContext::T8() {
  return getToken(LuaParser::T8, 0);
}

// Set even for an empty body when no error occurred; the block node then has no children.
LuaParser::BlockContext* LuaParser::FuncbodyContext::block() {
  return getRuleContext<LuaParser::BlockContext>(0);
}

tree::TerminalNode* LuaParser::FuncbodyContext::TEND() {
  return getToken(LuaParser::TEND, 0);
}

// Null for an empty parameter list.
LuaParser::ParlistContext* LuaParser::FuncbodyContext::parlist() {
  return getRuleContext<LuaParser::ParlistContext>(0);
}


size_t LuaParser::FuncbodyContext::getRuleIndex() const {
  return LuaParser::RuleFuncbody;
}

antlrcpp::Any LuaParser::FuncbodyContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitFuncbody(this);
  else
    return visitor->visitChildren(this);
}

// Reads from the opening parenthesis of the parameters to end, common to the three ways of
// defining a function. The caller has already consumed function and the name, if there is one.
LuaParser::FuncbodyContext* LuaParser::funcbody() {
  FuncbodyContext *_localctx = _tracker.createInstance<FuncbodyContext>(_ctx, getState());
  enterRule(_localctx, 40, LuaParser::RuleFuncbody);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(369);
    match(LuaParser::T7);
    setState(371);
    _errHandler->sync(this);

    _la = _input->LA(1);
    // Parameters begin with a name or with ...; otherwise the closing parenthesis has to come
    // next.
    if (_la == LuaParser::T4

    || _la == LuaParser::NAME) {
      setState(370);
      parlist();
    }
    setState(373);
    match(LuaParser::T8);
    setState(374);
    block();
    setState(375);
    // The end that closes the function. Ends of inner statements were consumed by their own cases
    // in stat, so a missing one inside shows up here or further out.
    match(LuaParser::TEND);
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- ParlistContext ------------------------------------------------------------------

LuaParser::ParlistContext::ParlistContext(ParserRuleContext *parent, size_t invokingState)
  : ParserRuleContext(parent, invokingState) {
}

// Null for a function whose only parameter is the ... token.
LuaParser::NamelistContext* LuaParser::ParlistContext::namelist() {
  return getRuleContext<LuaParser::NamelistContext>(0);
}

// The comma before ... is the one returned here; those between names belong to NamelistContext.
tree::TerminalNode* LuaParser::ParlistContext::TCOMMA() {
  return getToken(LuaParser::TCOMMA, 0);
}

// Non-null for a function with variable arguments, whether or not names come first.
tree::TerminalNode* LuaParser::ParlistContext::T4() {
  return getToken(LuaParser::T4, 0);
}


size_t LuaParser::ParlistContext::getRuleIndex() const {
  return LuaParser::RuleParlist;
}

antlrcpp::Any LuaParser::ParlistContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitParlist(this);
  else
    return visitor->visitChildren(this);
}

// Names with an optional closing ..., or ... alone. Nothing can follow it, so function(..., a) is
// an error at the closing parenthesis that funcbody expects.
LuaParser::ParlistContext* LuaParser::parlist() {
  ParlistContext *_localctx = _tracker.createInstance<ParlistContext>(_ctx, getState());
  enterRule(_localctx, 42, LuaParser::RuleParlist);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    setState(383);
    _errHandler->sync(this);
    switch (_input->LA(1)) {
      case LuaParser::NAME: {
        enterOuterAlt(_localctx, 1);
        setState(377);
        namelist();
        setState(380);
        _errHandler->sync(this);

        _la = _input->LA(1);
        // namelist leaves a comma unread when no further name belongs to it, so a comma found here
        // has to be the one in front of the ... token.
        if (_la == LuaParser::TCOMMA) {
          setState(378);
          match(LuaParser::TCOMMA);
          setState(379);
          match(LuaParser::T4);
        }
        break;
      }

      case LuaParser::T4: {
        enterOuterAlt(_localctx, 2);
        setState(382);
        match(LuaParser::T4);
        break;
      }

    default:
      throw NoViableAltException(this);
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- TableconstructorContext ------------------------------------------------------------------

LuaParser::TableconstructorContext::TableconstructorContext(ParserRuleContext *parent, size_t invokingState)
  : ParserRuleContext(parent, invokingState) {
}

tree::TerminalNode* LuaParser::TableconstructorContext::T11() {
  return getToken(LuaParser::T11, 0);
}

tree::TerminalNode* LuaParser::TableconstructorContext::T12() {
  return getToken(LuaParser::T12, 0);
}

// Null for an empty table.
LuaParser::FieldlistContext* LuaParser::TableconstructorContext::fieldlist() {
  return getRuleContext<LuaParser::FieldlistContext>(0);
}


size_t LuaParser::TableconstructorContext::getRuleIndex() const {
  return LuaParser::RuleTableconstructor;
}

antlrcpp::Any LuaParser::TableconstructorContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitTableconstructor(this);
  else
    return visitor->visitChildren(this);
}

// A table literal in braces. Tables nest by way of field and exp, each level matching its own pair
// of braces.
LuaParser::TableconstructorContext* LuaParser::tableconstructor() {
  TableconstructorContext *_localctx = _tracker.createInstance<TableconstructorContext>(_ctx, getState());
  enterRule(_localctx, 44, LuaParser::RuleTableconstructor);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(385);
    match(LuaParser::T11);
    setState(387);
    _errHandler->sync(this);

    _la = _input->LA(1);
    // The expression starts plus T9, the opening bracket, bit 32: a field may begin with a key as
    // in {[1] = 2}, while an ordinary expression cannot begin that way. For {} the next token is
    // T12, bit 35, and fieldlist is skipped.
    if ((((_la & ~ 0x3fULL) == 0) &&
      ((1ULL << _la) & ((1ULL << LuaParser::TFUNCTION)
      | (1ULL << LuaParser::TNIL)
      | (1ULL << LuaParser::TFALSE)
      | (1ULL << LuaParser::TTRUE)
      | (1ULL << LuaParser::TNOT)
      | (1ULL << LuaParser::T4)
      | (1ULL << LuaParser::T7)
      | (1ULL << LuaParser::T9)
      | (1ULL << LuaParser::T11)
      | (1ULL << LuaParser::T20)
      | (1ULL << LuaParser::T30)
      | (1ULL << LuaParser::T31)
      | (1ULL << LuaParser::NAME)
      | (1ULL << LuaParser::NORMALSTRING)
      | (1ULL << LuaParser::CHARSTRING)
      | (1ULL << LuaParser::LONGSTRING)
      | (1ULL << LuaParser::INT)
      | (1ULL << LuaParser::HEX)
      | (1ULL << LuaParser::FLOAT)
      | (1ULL << LuaParser::HEX_FLOAT))) != 0)) {
      setState(386);
      fieldlist();
    }
    setState(389);
    match(LuaParser::T12);
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- FieldlistContext ------------------------------------------------------------------

LuaParser::FieldlistContext::FieldlistContext(ParserRuleContext *parent, size_t invokingState)
  : ParserRuleContext(parent, invokingState) {
}

// The fields in source order; the separators have their own accessor.
std::vector<LuaParser::FieldContext *> LuaParser::FieldlistContext::field() {
  return getRuleContexts<LuaParser::FieldContext>();
}

LuaParser::FieldContext* LuaParser::FieldlistContext::field(size_t i) {
  return getRuleContext<LuaParser::FieldContext>(i);
}

// Either one fewer than the fields or the same number, the latter when a separator ends the list.
std::vector<LuaParser::FieldsepContext *> LuaParser::FieldlistContext::fieldsep() {
  return getRuleContexts<LuaParser::FieldsepContext>();
}

LuaParser::FieldsepContext* LuaParser::FieldlistContext::fieldsep(size_t i) {
  return getRuleContext<LuaParser::FieldsepContext>(i);
}


size_t LuaParser::FieldlistContext::getRuleIndex() const {
  return LuaParser::RuleFieldlist;
}

antlrcpp::Any LuaParser::FieldlistContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitFieldlist(this);
  else
    return visitor->visitChildren(this);
}

// Fields with a separator between them and an optional one at the end. Commas and semicolons may
// be mixed, as each separator is parsed on its own.
LuaParser::FieldlistContext* LuaParser::fieldlist() {
  FieldlistContext *_localctx = _tracker.createInstance<FieldlistContext>(_ctx, getState());
  enterRule(_localctx, 46, LuaParser::RuleFieldlist);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    size_t alt;
    enterOuterAlt(_localctx, 1);
    setState(391);
    field();
    setState(397);
    _errHandler->sync(this);
    // A separator may lead to another field or close the list, so the prediction looks at the
    // token behind it. In {1, 2,} the first comma gives 1, the second gives 2 and stays in the
    // stream.
    alt = getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 37, _ctx);
    while (alt != 2 && alt != atn::ATN::INVALID_ALT_NUMBER) {
      if (alt == 1) {
        setState(392);
        fieldsep();
        setState(393);
        field(); 
      }
      setState(399);
      _errHandler->sync(this);
      alt = getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 37, _ctx);
    }
    setState(401);
    _errHandler->sync(this);

    _la = _input->LA(1);
    // Picks up that last separator. Two in a row are an error, since tableconstructor then expects
    // the closing brace.
    if (_la == LuaParser::TSEMI

    || _la == LuaParser::TCOMMA) {
      setState(400);
      fieldsep();
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- FieldContext ------------------------------------------------------------------

LuaParser::FieldContext::FieldContext(ParserRuleContext *parent, size_t invokingState)
  : ParserRuleContext(parent, invokingState) {
}

// Set for the form with a computed key, [key] = value.
tree::TerminalNode* LuaParser::FieldContext::T9() {
  return getToken(LuaParser::T9, 0);
}

// Two for a computed key, key first and value second; one for the other forms. The last entry is
// the value in each form.
std::vector<LuaParser::ExpContext *> LuaParser::FieldContext::exp() {
  return getRuleContexts<LuaParser::ExpContext>();
}

LuaParser::ExpContext* LuaParser::FieldContext::exp(size_t i) {
  return getRuleContext<LuaParser::ExpContext>(i);
}

tree::TerminalNode* LuaParser::FieldContext::T10() {
  return getToken(LuaParser::T10, 0);
}

// Null for a positional field, set for both keyed forms.
tree::TerminalNode* LuaParser::FieldContext::TEQ() {
  return getToken(LuaParser::TEQ, 0);
}

// The key of the name = value form. For {x} it is null, because x is then part of an expression.
tree::TerminalNode* LuaParser::FieldContext::NAME() {
  return getToken(LuaParser::NAME, 0);
}


size_t LuaParser::FieldContext::getRuleIndex() const {
  return LuaParser::RuleField;
}

antlrcpp::Any LuaParser::FieldContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitField(this);
  else
    return visitor->visitChildren(this);
}

// One table entry: [key] = value, name = value or a bare value.
LuaParser::FieldContext* LuaParser::field() {
  FieldContext *_localctx = _tracker.createInstance<FieldContext>(_ctx, getState());
  enterRule(_localctx, 48, LuaParser::RuleField);

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    setState(413);
    _errHandler->sync(this);
    // A name may be a key or the start of a value. {x = 1} has TEQ behind the name and gives 2; {x
    // == 1} has T16 there and gives 3.
    switch (getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 39, _ctx)) {
    case 1: {
      enterOuterAlt(_localctx, 1);
      setState(403);
      match(LuaParser::T9);
      setState(404);
      exp(0);
      setState(405);
      match(LuaParser::T10);
      setState(406);
      match(LuaParser::TEQ);
      setState(407);
      exp(0);
      break;
    }

    case 2: {
      enterOuterAlt(_localctx, 2);
      setState(409);
      match(LuaParser::NAME);
      setState(410);
      match(LuaParser::TEQ);
      setState(411);
      exp(0);
      break;
    }

    // A bare value. No index is stored with it; a reader of the tree has to count the positional
    // fields.
    case 3: {
      enterOuterAlt(_localctx, 3);
      setState(412);
      exp(0);
      break;
    }

    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- FieldsepContext ------------------------------------------------------------------

LuaParser::FieldsepContext::FieldsepContext(ParserRuleContext *parent, size_t invokingState)
  : ParserRuleContext(parent, invokingState) {
}

// In an intact node one of the two accessors is non-null and the other is null.
tree::TerminalNode* LuaParser::FieldsepContext::TCOMMA() {
  return getToken(LuaParser::TCOMMA, 0);
}

tree::TerminalNode* LuaParser::FieldsepContext::TSEMI() {
  return getToken(LuaParser::TSEMI, 0);
}


size_t LuaParser::FieldsepContext::getRuleIndex() const {
  return LuaParser::RuleFieldsep;
}

antlrcpp::Any LuaParser::FieldsepContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitFieldsep(this);
  else
    return visitor->visitChildren(this);
}

// A comma or a semicolon. There is one node per separator, so the tree keeps which character was
// used.
LuaParser::FieldsepContext* LuaParser::fieldsep() {
  FieldsepContext *_localctx = _tracker.createInstance<FieldsepContext>(_ctx, getState());
  enterRule(_localctx, 50, LuaParser::RuleFieldsep);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(415);
    _la = _input->LA(1);
    // The set is tested by hand, because match takes a single type. An end of input is neither of
    // the two and goes to the recovery branch.
    if (!(_la == LuaParser::TSEMI

    || _la == LuaParser::TCOMMA)) {
    // Wrong token: the default strategy drops it if the one behind it fits, or carries on as if
    // the missing token were there, and throws if neither works.
    _errHandler->recoverInline(this);
    }
    else {
      // A successful match ends the strategy's recovery mode, so that later errors are reported
      // again. It has to be signalled here because this path does not go through match, and
      // consume then adds the leaf to the tree.
      _errHandler->reportMatch(this);
      consume();
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- OperatorOrContext ------------------------------------------------------------------

LuaParser::OperatorOrContext::OperatorOrContext(ParserRuleContext *parent, size_t invokingState)
  : ParserRuleContext(parent, invokingState) {
}

tree::TerminalNode* LuaParser::OperatorOrContext::TOR() {
  return getToken(LuaParser::TOR, 0);
}


size_t LuaParser::OperatorOrContext::getRuleIndex() const {
  return LuaParser::RuleOperatorOr;
}

antlrcpp::Any LuaParser::OperatorOrContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitOperatorOr(this);
  else
    return visitor->visitChildren(this);
}

// Operators are rules of their own, so exp has a child that names the group and visitors get a
// method for each. The level of or is not set here but in exp, where it is 2.
LuaParser::OperatorOrContext* LuaParser::operatorOr() {
  OperatorOrContext *_localctx = _tracker.createInstance<OperatorOrContext>(_ctx, getState());
  enterRule(_localctx, 52, LuaParser::RuleOperatorOr);

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(417);
    match(LuaParser::TOR);
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- OperatorAndContext ------------------------------------------------------------------

LuaParser::OperatorAndContext::OperatorAndContext(ParserRuleContext *parent, size_t invokingState)
  : ParserRuleContext(parent, invokingState) {
}

tree::TerminalNode* LuaParser::OperatorAndContext::TAND() {
  return getToken(LuaParser::TAND, 0);
}


size_t LuaParser::OperatorAndContext::getRuleIndex() const {
  return LuaParser::RuleOperatorAnd;
}

antlrcpp::Any LuaParser::OperatorAndContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitOperatorAnd(this);
  else
    return visitor->visitChildren(this);
}

// Matches the word and; its level in exp is 3, one above or.
LuaParser::OperatorAndContext* LuaParser::operatorAnd() {
  OperatorAndContext *_localctx = _tracker.createInstance<OperatorAndContext>(_ctx, getState());
  enterRule(_localctx, 54, LuaParser::RuleOperatorAnd);

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(419);
    match(LuaParser::TAND);
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- OperatorComparisonContext ------------------------------------------------------------------

LuaParser::OperatorComparisonContext::OperatorComparisonContext(ParserRuleContext *parent, size_t invokingState)
  : ParserRuleContext(parent, invokingState) {
}

// One accessor for each operator; the one that is non-null tells which comparison was written.
tree::TerminalNode* LuaParser::OperatorComparisonContext::T17() {
  return getToken(LuaParser::T17, 0);
}

tree::TerminalNode* LuaParser::OperatorComparisonContext::T18() {
  return getToken(LuaParser::T18, 0);
}

tree::TerminalNode* LuaParser::OperatorComparisonContext::T13() {
  return getToken(LuaParser::T13, 0);
}

tree::TerminalNode* LuaParser::OperatorComparisonContext::T14() {
  return getToken(LuaParser::T14, 0);
}

tree::TerminalNode* LuaParser::OperatorComparisonContext::T15() {
  return getToken(LuaParser::T15, 0);
}

tree::TerminalNode* LuaParser::OperatorComparisonContext::T16() {
  return getToken(LuaParser::T16, 0);
}


size_t LuaParser::OperatorComparisonContext::getRuleIndex() const {
  return LuaParser::RuleOperatorComparison;
}

antlrcpp::Any LuaParser::OperatorComparisonContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitOperatorComparison(this);
  else
    return visitor->visitChildren(this);
}

// One of <, >, <=, >=, ~= and ==, all of level 4 in exp. Equality and ordering share the level, so
// a < b == c is (a < b) == c.
LuaParser::OperatorComparisonContext* LuaParser::operatorComparison() {
  OperatorComparisonContext *_localctx = _tracker.createInstance<OperatorComparisonContext>(_ctx, getState());
  enterRule(_localctx, 56, LuaParser::RuleOperatorComparison);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(421);
    _la = _input->LA(1);
    // T13 to T18 are the numbers 36 to 39, 41 and 42. Number 40 lies between them and is TEQ, the
    // assignment sign, which is left out, so a = b inside an expression is not taken as a
    // comparison.
    if (!((((_la & ~ 0x3fULL) == 0) &&
      ((1ULL << _la) & ((1ULL << LuaParser::T13)
      | (1ULL << LuaParser::T14)
      | (1ULL << LuaParser::T15)
      | (1ULL << LuaParser::T16)
      | (1ULL << LuaParser::T17)
      | (1ULL << LuaParser::T18))) != 0))) {
    _errHandler->recoverInline(this);
    }
    else {
      _errHandler->reportMatch(this);
      consume();
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- OperatorStrcatContext ------------------------------------------------------------------

LuaParser::OperatorStrcatContext::OperatorStrcatContext(ParserRuleContext *parent, size_t invokingState)
  : ParserRuleContext(parent, invokingState) {
}

// T5 is the two-dot token, not to be confused with T6, a single dot, or T4, three dots.
tree::TerminalNode* LuaParser::OperatorStrcatContext::T5() {
  return getToken(LuaParser::T5, 0);
}


size_t LuaParser::OperatorStrcatContext::getRuleIndex() const {
  return LuaParser::RuleOperatorStrcat;
}

antlrcpp::Any LuaParser::OperatorStrcatContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitOperatorStrcat(this);
  else
    return visitor->visitChildren(this);
}

// Matches .. for exp, where it has level 5 and, together with power, is one of the two
// right-associative groups.
LuaParser::OperatorStrcatContext* LuaParser::operatorStrcat() {
  OperatorStrcatContext *_localctx = _tracker.createInstance<OperatorStrcatContext>(_ctx, getState());
  enterRule(_localctx, 58, LuaParser::RuleOperatorStrcat);

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(423);
    match(LuaParser::T5);
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- OperatorAddSubContext ------------------------------------------------------------------

LuaParser::OperatorAddSubContext::OperatorAddSubContext(ParserRuleContext *parent, size_t invokingState)
  : ParserRuleContext(parent, invokingState) {
}

tree::TerminalNode* LuaParser::OperatorAddSubContext::T19() {
  return getToken(LuaParser::T19, 0);
}

// The same token type serves the prefix minus, whose node is an OperatorUnaryContext.
tree::TerminalNode* LuaParser::OperatorAddSubContext::T20() {
  return getToken(LuaParser::T20, 0);
}


size_t LuaParser::OperatorAddSubContext::getRuleIndex() const {
  return LuaParser::RuleOperatorAddSub;
}

antlrcpp::Any LuaParser::OperatorAddSubContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitOperatorAddSub(this);
  else
    return visitor->visitChildren(this);
}

// Plus or minus between two operands, level 6 in exp. Which of them it was can be read from the
// accessor that is non-null.
LuaParser::OperatorAddSubContext* LuaParser::operatorAddSub() {
  OperatorAddSubContext *_localctx = _tracker.createInstance<OperatorAddSubContext>(_ctx, getState());
  enterRule(_localctx, 60, LuaParser::RuleOperatorAddSub);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(425);
    _la = _input->LA(1);
    // Two types are compared directly rather than through a bit mask; the effect is the same, and
    // no range check is needed because nothing is shifted.
    if (!(_la == LuaParser::T19

    || _la == LuaParser::T20)) {
    _errHandler->recoverInline(this);
    }
    else {
      _errHandler->reportMatch(this);
      consume();
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- OperatorMulDivModContext ------------------------------------------------------------------

LuaParser::OperatorMulDivModContext::OperatorMulDivModContext(ParserRuleContext *parent, size_t invokingState)
  : ParserRuleContext(parent, invokingState) {
}

tree::TerminalNode* LuaParser::OperatorMulDivModContext::T21() {
  return getToken(LuaParser::T21, 0);
}

tree::TerminalNode* LuaParser::OperatorMulDivModContext::T22() {
  return getToken(LuaParser::T22, 0);
}

tree::TerminalNode* LuaParser::OperatorMulDivModContext::T23() {
  return getToken(LuaParser::T23, 0);
}

// T24 is the double slash, the floor division of Lua; T22 is the plain slash.
tree::TerminalNode* LuaParser::OperatorMulDivModContext::T24() {
  return getToken(LuaParser::T24, 0);
}


size_t LuaParser::OperatorMulDivModContext::getRuleIndex() const {
  return LuaParser::RuleOperatorMulDivMod;
}

antlrcpp::Any LuaParser::OperatorMulDivModContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitOperatorMulDivMod(this);
  else
    return visitor->visitChildren(this);
}

// One of *, /, % and //, level 7 in exp, so these bind tighter than + and looser than a prefix
// operator.
LuaParser::OperatorMulDivModContext* LuaParser::operatorMulDivMod() {
  OperatorMulDivModContext *_localctx = _tracker.createInstance<OperatorMulDivModContext>(_ctx, getState());
  enterRule(_localctx, 62, LuaParser::RuleOperatorMulDivMod);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(427);
    _la = _input->LA(1);
    // T21 to T24 are 45 to 48, one unbroken run of bits.
    if (!((((_la & ~ 0x3fULL) == 0) &&
      ((1ULL << _la) & ((1ULL << LuaParser::T21)
      | (1ULL << LuaParser::T22)
      | (1ULL << LuaParser::T23)
      | (1ULL << LuaParser::T24))) != 0))) {
    _errHandler->recoverInline(this);
    }
    else {
      _errHandler->reportMatch(this);
      consume();
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- OperatorBitwiseContext ------------------------------------------------------------------

LuaParser::OperatorBitwiseContext::OperatorBitwiseContext(ParserRuleContext *parent, size_t invokingState)
  : ParserRuleContext(parent, invokingState) {
}

tree::TerminalNode* LuaParser::OperatorBitwiseContext::T25() {
  return getToken(LuaParser::T25, 0);
}

tree::TerminalNode* LuaParser::OperatorBitwiseContext::T26() {
  return getToken(LuaParser::T26, 0);
}

// T31 is the tilde, which as a prefix operator appears in OperatorUnaryContext instead. The sign
// ~= is a token of its own, T15.
tree::TerminalNode* LuaParser::OperatorBitwiseContext::T31() {
  return getToken(LuaParser::T31, 0);
}

tree::TerminalNode* LuaParser::OperatorBitwiseContext::T28() {
  return getToken(LuaParser::T28, 0);
}

tree::TerminalNode* LuaParser::OperatorBitwiseContext::T29() {
  return getToken(LuaParser::T29, 0);
}


size_t LuaParser::OperatorBitwiseContext::getRuleIndex() const {
  return LuaParser::RuleOperatorBitwise;
}

antlrcpp::Any LuaParser::OperatorBitwiseContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitOperatorBitwise(this);
  else
    return visitor->visitChildren(this);
}

// One of &, |, ~, << and >>. They share level 1 in exp, so they group strictly from the left: a |
// b & c is (a | b) & c.
LuaParser::OperatorBitwiseContext* LuaParser::operatorBitwise() {
  OperatorBitwiseContext *_localctx = _tracker.createInstance<OperatorBitwiseContext>(_ctx, getState());
  enterRule(_localctx, 64, LuaParser::RuleOperatorBitwise);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(429);
    _la = _input->LA(1);
    // The numbers are 49 to 52 and 54. The gap at 53 is T30, the length sign, which is a prefix
    // operator and cannot stand between two operands.
    if (!((((_la & ~ 0x3fULL) == 0) &&
      ((1ULL << _la) & ((1ULL << LuaParser::T25)
      | (1ULL << LuaParser::T26)
      | (1ULL << LuaParser::T28)
      | (1ULL << LuaParser::T29)
      | (1ULL << LuaParser::T31))) != 0))) {
    _errHandler->recoverInline(this);
    }
    else {
      _errHandler->reportMatch(this);
      consume();
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- OperatorUnaryContext ------------------------------------------------------------------

LuaParser::OperatorUnaryContext::OperatorUnaryContext(ParserRuleContext *parent, size_t invokingState)
  : ParserRuleContext(parent, invokingState) {
}

tree::TerminalNode* LuaParser::OperatorUnaryContext::TNOT() {
  return getToken(LuaParser::TNOT, 0);
}

// T30 is the length operator #.
tree::TerminalNode* LuaParser::OperatorUnaryContext::T30() {
  return getToken(LuaParser::T30, 0);
}

// Set for a negation; a subtraction has its minus in OperatorAddSubContext.
tree::TerminalNode* LuaParser::OperatorUnaryContext::T20() {
  return getToken(LuaParser::T20, 0);
}

tree::TerminalNode* LuaParser::OperatorUnaryContext::T31() {
  return getToken(LuaParser::T31, 0);
}


size_t LuaParser::OperatorUnaryContext::getRuleIndex() const {
  return LuaParser::RuleOperatorUnary;
}

antlrcpp::Any LuaParser::OperatorUnaryContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitOperatorUnary(this);
  else
    return visitor->visitChildren(this);
}

// Reads the operator sign alone; exp parses the operand afterwards with exp(8). For not not a the
// inner not is found by that second call, so the nodes nest to the right.
LuaParser::OperatorUnaryContext* LuaParser::operatorUnary() {
  OperatorUnaryContext *_localctx = _tracker.createInstance<OperatorUnaryContext>(_ctx, getState());
  enterRule(_localctx, 66, LuaParser::RuleOperatorUnary);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(431);
    _la = _input->LA(1);
    // exp calls this method after seeing one of these same four types, so the recovery branch
    // matters for a direct call of the rule.
    if (!((((_la & ~ 0x3fULL) == 0) &&
      ((1ULL << _la) & ((1ULL << LuaParser::TNOT)
      | (1ULL << LuaParser::T20)
      | (1ULL << LuaParser::T30)
      | (1ULL << LuaParser::T31))) != 0))) {
    _errHandler->recoverInline(this);
    }
    else {
      _errHandler->reportMatch(this);
      consume();
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- OperatorPowerContext ------------------------------------------------------------------

LuaParser::OperatorPowerContext::OperatorPowerContext(ParserRuleContext *parent, size_t invokingState)
  : ParserRuleContext(parent, invokingState) {
}

tree::TerminalNode* LuaParser::OperatorPowerContext::T32() {
  return getToken(LuaParser::T32, 0);
}


size_t LuaParser::OperatorPowerContext::getRuleIndex() const {
  return LuaParser::RuleOperatorPower;
}

antlrcpp::Any LuaParser::OperatorPowerContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitOperatorPower(this);
  else
    return visitor->visitChildren(this);
}

// Matches ^, the tightest binary operator, level 9 in exp.
LuaParser::OperatorPowerContext* LuaParser::operatorPower() {
  OperatorPowerContext *_localctx = _tracker.createInstance<OperatorPowerContext>(_ctx, getState());
  enterRule(_localctx, 68, LuaParser::RuleOperatorPower);

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(433);
    match(LuaParser::T32);
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- NumberContext ------------------------------------------------------------------

LuaParser::NumberContext::NumberContext(ParserRuleContext *parent, size_t invokingState)
  : ParserRuleContext(parent, invokingState) {
}

// The four accessors exclude each other: the one that is non-null gives the spelling, decimal or
// hexadecimal, integer or float.
tree::TerminalNode* LuaParser::NumberContext::INT() {
  return getToken(LuaParser::INT, 0);
}

tree::TerminalNode* LuaParser::NumberContext::HEX() {
  return getToken(LuaParser::HEX, 0);
}

tree::TerminalNode* LuaParser::NumberContext::FLOAT() {
  return getToken(LuaParser::FLOAT, 0);
}

tree::TerminalNode* LuaParser::NumberContext::HEX_FLOAT() {
  return getToken(LuaParser::HEX_FLOAT, 0);
}


size_t LuaParser::NumberContext::getRuleIndex() const {
  return LuaParser::RuleNumber;
}

antlrcpp::Any LuaParser::NumberContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitNumber(this);
  else
    return visitor->visitChildren(this);
}

// One numeric literal of any of the four token kinds. The parser does not convert it, so a value
// too large for a number type causes no syntax error; the text stays in the leaf.
LuaParser::NumberContext* LuaParser::number() {
  NumberContext *_localctx = _tracker.createInstance<NumberContext>(_ctx, getState());
  enterRule(_localctx, 70, LuaParser::RuleNumber);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(435);
    _la = _input->LA(1);
    // The types are 60 to 63. HEX_FLOAT, 63, is the highest type that fits the 64-bit mask, so a
    // type numbered behind it would need a second test.
    if (!((((_la & ~ 0x3fULL) == 0) &&
      ((1ULL << _la) & ((1ULL << LuaParser::INT)
      | (1ULL << LuaParser::HEX)
      | (1ULL << LuaParser::FLOAT)
      | (1ULL << LuaParser::HEX_FLOAT))) != 0))) {
    _errHandler->recoverInline(this);
    }
    else {
      _errHandler->reportMatch(this);
      consume();
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- StringContext ------------------------------------------------------------------

LuaParser::StringContext::StringContext(ParserRuleContext *parent, size_t invokingState)
  : ParserRuleContext(parent, invokingState) {
}

// The leaf holds the literal as the lexer delivered it; the parser neither strips delimiters nor
// decodes escapes.
tree::TerminalNode* LuaParser::StringContext::NORMALSTRING() {
  return getToken(LuaParser::NORMALSTRING, 0);
}

tree::TerminalNode* LuaParser::StringContext::CHARSTRING() {
  return getToken(LuaParser::CHARSTRING, 0);
}

tree::TerminalNode* LuaParser::StringContext::LONGSTRING() {
  return getToken(LuaParser::LONGSTRING, 0);
}


size_t LuaParser::StringContext::getRuleIndex() const {
  return LuaParser::RuleString;
}

antlrcpp::Any LuaParser::StringContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<LuaParserVisitor*>(visitor))
    return parserVisitor->visitString(this);
  else
    return visitor->visitChildren(this);
}

// One string literal of any kind. It is called both from exp, as a value, and from args, as the
// single argument in f"s".
LuaParser::StringContext* LuaParser::string() {
  StringContext *_localctx = _tracker.createInstance<StringContext>(_ctx, getState());
  enterRule(_localctx, 72, LuaParser::RuleString);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(437);
    _la = _input->LA(1);
    // The set is 57 to 59, directly behind NAME, 56.
    if (!((((_la & ~ 0x3fULL) == 0) &&
      ((1ULL << _la) & ((1ULL << LuaParser::NORMALSTRING)
      | (1ULL << LuaParser::CHARSTRING)
      | (1ULL << LuaParser::LONGSTRING))) != 0))) {
    _errHandler->recoverInline(this);
    }
    else {
      _errHandler->reportMatch(this);
      consume();
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

// Lets the runtime evaluate a predicate by rule and number. Rule 11 is exp, the one rule here with
// predicates; for the others the answer is true, which means no restriction.
bool LuaParser::sempred(RuleContext *context, size_t ruleIndex, size_t predicateIndex) {
  switch (ruleIndex) {
    case 11: return expSempred(dynamic_cast<ExpContext *>(context), predicateIndex);

  default:
    break;
  }
  return true;
}

// The predicate number is the case number in exp minus 1, and the levels have to stay equal to the
// ones tested there: number 0 is power with 9, number 7 the bitwise group with 1. precpred reads
// the precedence stack, so the answer depends on the innermost exp call that is running.
bool LuaParser::expSempred(ExpContext *_localctx, size_t predicateIndex) {
  switch (predicateIndex) {
    // No entry has level 8: that number is the minimum for the operand of a prefix operator, and
    // no binary operator stands at it.
    case 0: return precpred(_ctx, 9);
    case 1: return precpred(_ctx, 7);
    case 2: return precpred(_ctx, 6);
    case 3: return precpred(_ctx, 5);
    case 4: return precpred(_ctx, 4);
    case 5: return precpred(_ctx, 3);
    case 6: return precpred(_ctx, 2);
    case 7: return precpred(_ctx, 1);

  default:
    break;
  }
  return true;
}

// Static vars and initialization.
std::vector<dfa::DFA> LuaParser::_decisionToDFA;
// This cache and the DFAs above grow while parsing and are shared by the parsers of this class, so
// what they hold stays in memory after a parser is gone.
atn::PredictionContextCache LuaParser::_sharedContextCache;

// We own the ATN which in turn owns the ATN states.
atn::ATN LuaParser::_atn;
// Filled in the Initializer constructor below. The static members are constructed from top to
// bottom, so each one that constructor uses has to stand before _init.
std::vector<uint16_t> LuaParser::_serializedATN;

// The order is the rule index: exp stands at 11, string at 36. Doubled, the index gives the start
// state passed on entering the rule.
std::vector<std::string> LuaParser::_ruleNames = {
  "chunk", "block", "stat", "attnamelist", "attrib", "retstat", "label", 
  "funcname", "varlist", "namelist", "explist", "exp", "prefixexp", "functioncall", 
  "varOrExp", "var_", "varSuffix", "nameAndArgs", "args", "functiondef", 
  "funcbody", "parlist", "tableconstructor", "fieldlist", "field", "fieldsep", 
  "operatorOr", "operatorAnd", "operatorComparison", "operatorStrcat", "operatorAddSub", 
  "operatorMulDivMod", "operatorBitwise", "operatorUnary", "operatorPower", 
  "number", "string"
};

// Indexed by token type, up to 55 for the power sign. From NAME, 56, on the types have no fixed
// text and are covered by the symbolic names. This is also the place to look up which sign a T
// number stands for: T7 is type 30, the opening parenthesis.
std::vector<std::string> LuaParser::_literalNames = {
  "", "';'", "'break'", "'goto'", "'do'", "'end'", "'while'", "'repeat'", 
  "'until'", "'if'", "'then'", "'elseif'", "'else'", "'for'", "'in'", "'function'", 
  "'local'", "'return'", "'nil'", "'false'", "'true'", "'or'", "'and'", 
  "'not'", "','", "'::'", "':'", "'...'", "'..'", "'.'", "'('", "')'", "'['", 
  "']'", "'{'", "'}'", "'<='", "'>='", "'~='", "'=='", "'='", "'<'", "'>'", 
  "'+'", "'-'", "'*'", "'/'", "'%'", "'//'", "'&'", "'|'", "'<<'", "'>>'", 
  "'#'", "'~'", "'^'"
};

// Indexed by token type as well, so the order has to match the numbers in LuaLexer's enum: T2 is
// 25, NAME 56, SHEBANG 67. T26 is followed directly by T28, so from there on a T number and its
// type differ by 23 instead of 24.
std::vector<std::string> LuaParser::_symbolicNames = {
  "", "TSEMI", "TBREAK", "TGOTO", "TDO", "TEND", "TWHILE", "TREPEAT", "TUNTIL", 
  "TIF", "TTHEN", "TELSEIF", "TELSE", "TFOR", "TIN", "TFUNCTION", "TLOCAL", 
  "TRETURN", "TNIL", "TFALSE", "TTRUE", "TOR", "TAND", "TNOT", "TCOMMA", 
  "T2", "T3", "T4", "T5", "T6", "T7", "T8", "T9", "T10", "T11", "T12", "T13", 
  "T14", "T15", "T16", "TEQ", "T17", "T18", "T19", "T20", "T21", "T22", 
  "T23", "T24", "T25", "T26", "T28", "T29", "T30", "T31", "T32", "NAME", 
  "NORMALSTRING", "CHARSTRING", "LONGSTRING", "INT", "HEX", "FLOAT", "HEX_FLOAT", 
  "COMMENT", "LINE_COMMENT", "WS", "SHEBANG"
};

// Takes its names from both lists during construction, so it has to be defined after them.
dfa::Vocabulary LuaParser::_vocabulary(_literalNames, _symbolicNames);

// Starts empty and is filled by the Initializer, one entry per symbolic name.
std::vector<std::string> LuaParser::_tokenNames;

// Runs once, through _init, during static initialisation. It builds the token name list, then
// unpacks the ATN and prepares one DFA per decision. A parser constructed before that, say by a
// static object of another source file, would find empty tables.
LuaParser::Initializer::Initializer() {
	for (size_t i = 0; i < _symbolicNames.size(); ++i) {
		// The literal text goes first, the symbolic name second. Type 1 becomes the quoted
		// semicolon; type 56 lies past the end of the literal list and becomes NAME; a type with
		// neither gets the placeholder below.
		std::string name = _vocabulary.getLiteralName(i);
		if (name.empty()) {
			name = _vocabulary.getSymbolicName(i);
		}

		if (name.empty()) {
			_tokenNames.push_back("<INVALID>");
		} else {
      _tokenNames.push_back(name);
    }
	}

  // The grammar as a packed state machine, read by the deserializer below. The state and decision
  // numbers in the rule methods refer to it, so table and methods belong together: changing one by
  // hand breaks the match between predicted and parsed input.
  _serializedATN = {
    0x3, 0x608b, 0xa72a, 0x8133, 0xb9ed, 0x417c, 0x3be7, 0x7786, 0x5964, 
    0x3, 0x45, 0x1ba, 0x4, 0x2, 0x9, 0x2, 0x4, 0x3, 0x9, 0x3, 0x4, 0x4, 
    0x9, 0x4, 0x4, 0x5, 0x9, 0x5, 0x4, 0x6, 0x9, 0x6, 0x4, 0x7, 0x9, 0x7, 
    0x4, 0x8, 0x9, 0x8, 0x4, 0x9, 0x9, 0x9, 0x4, 0xa, 0x9, 0xa, 0x4, 0xb, 
    0x9, 0xb, 0x4, 0xc, 0x9, 0xc, 0x4, 0xd, 0x9, 0xd, 0x4, 0xe, 0x9, 0xe, 
    0x4, 0xf, 0x9, 0xf, 0x4, 0x10, 0x9, 0x10, 0x4, 0x11, 0x9, 0x11, 0x4, 
    0x12, 0x9, 0x12, 0x4, 0x13, 0x9, 0x13, 0x4, 0x14, 0x9, 0x14, 0x4, 0x15, 
    0x9, 0x15, 0x4, 0x16, 0x9, 0x16, 0x4, 0x17, 0x9, 0x17, 0x4, 0x18, 0x9, 
    0x18, 0x4, 0x19, 0x9, 0x19, 0x4, 0x1a, 0x9, 0x1a, 0x4, 0x1b, 0x9, 0x1b, 
    0x4, 0x1c, 0x9, 0x1c, 0x4, 0x1d, 0x9, 0x1d, 0x4, 0x1e, 0x9, 0x1e, 0x4, 
    0x1f, 0x9, 0x1f, 0x4, 0x20, 0x9, 0x20, 0x4, 0x21, 0x9, 0x21, 0x4, 0x22, 
    0x9, 0x22, 0x4, 0x23, 0x9, 0x23, 0x4, 0x24, 0x9, 0x24, 0x4, 0x25, 0x9, 
    0x25, 0x4, 0x26, 0x9, 0x26, 0x3, 0x2, 0x3, 0x2, 0x3, 0x2, 0x3, 0x3, 
    0x7, 0x3, 0x51, 0xa, 0x3, 0xc, 0x3, 0xe, 0x3, 0x54, 0xb, 0x3, 0x3, 0x3, 
    0x5, 0x3, 0x57, 0xa, 0x3, 0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 0x7, 
    0x4, 0x5d, 0xa, 0x4, 0xc, 0x4, 0xe, 0x4, 0x60, 0xb, 0x4, 0x3, 0x4, 0x3, 
    0x4, 0x3, 0x4, 0x6, 0x4, 0x65, 0xa, 0x4, 0xd, 0x4, 0xe, 0x4, 0x66, 0x5, 
    0x4, 0x69, 0xa, 0x4, 0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 0x6, 0x4, 
    0x6f, 0xa, 0x4, 0xd, 0x4, 0xe, 0x4, 0x70, 0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 
    0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 
    0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 
    0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 
    0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 0x7, 0x4, 0x8f, 0xa, 0x4, 0xc, 
    0x4, 0xe, 0x4, 0x92, 0xb, 0x4, 0x3, 0x4, 0x3, 0x4, 0x5, 0x4, 0x96, 0xa, 
    0x4, 0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 0x3, 
    0x4, 0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 0x5, 0x4, 0xa2, 0xa, 0x4, 0x3, 0x4, 
    0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 
    0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 
    0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 
    0x3, 0x4, 0x3, 0x4, 0x5, 0x4, 0xbc, 0xa, 0x4, 0x5, 0x4, 0xbe, 0xa, 0x4, 
    0x3, 0x5, 0x3, 0x5, 0x3, 0x5, 0x3, 0x5, 0x3, 0x5, 0x7, 0x5, 0xc5, 0xa, 
    0x5, 0xc, 0x5, 0xe, 0x5, 0xc8, 0xb, 0x5, 0x3, 0x6, 0x3, 0x6, 0x3, 0x6, 
    0x5, 0x6, 0xcd, 0xa, 0x6, 0x3, 0x7, 0x3, 0x7, 0x5, 0x7, 0xd1, 0xa, 0x7, 
    0x3, 0x7, 0x5, 0x7, 0xd4, 0xa, 0x7, 0x3, 0x8, 0x3, 0x8, 0x3, 0x8, 0x3, 
    0x8, 0x3, 0x9, 0x3, 0x9, 0x3, 0x9, 0x7, 0x9, 0xdd, 0xa, 0x9, 0xc, 0x9, 
    0xe, 0x9, 0xe0, 0xb, 0x9, 0x3, 0x9, 0x3, 0x9, 0x5, 0x9, 0xe4, 0xa, 0x9, 
    0x3, 0xa, 0x3, 0xa, 0x3, 0xa, 0x7, 0xa, 0xe9, 0xa, 0xa, 0xc, 0xa, 0xe, 
    0xa, 0xec, 0xb, 0xa, 0x3, 0xb, 0x3, 0xb, 0x3, 0xb, 0x7, 0xb, 0xf1, 0xa, 
    0xb, 0xc, 0xb, 0xe, 0xb, 0xf4, 0xb, 0xb, 0x3, 0xc, 0x3, 0xc, 0x3, 0xc, 
    0x7, 0xc, 0xf9, 0xa, 0xc, 0xc, 0xc, 0xe, 0xc, 0xfc, 0xb, 0xc, 0x3, 0xd, 
    0x3, 0xd, 0x3, 0xd, 0x3, 0xd, 0x3, 0xd, 0x3, 0xd, 0x3, 0xd, 0x3, 0xd, 
    0x3, 0xd, 0x3, 0xd, 0x3, 0xd, 0x3, 0xd, 0x3, 0xd, 0x5, 0xd, 0x10b, 0xa, 
    0xd, 0x3, 0xd, 0x3, 0xd, 0x3, 0xd, 0x3, 0xd, 0x3, 0xd, 0x3, 0xd, 0x3, 
    0xd, 0x3, 0xd, 0x3, 0xd, 0x3, 0xd, 0x3, 0xd, 0x3, 0xd, 0x3, 0xd, 0x3, 
    0xd, 0x3, 0xd, 0x3, 0xd, 0x3, 0xd, 0x3, 0xd, 0x3, 0xd, 0x3, 0xd, 0x3, 
    0xd, 0x3, 0xd, 0x3, 0xd, 0x3, 0xd, 0x3, 0xd, 0x3, 0xd, 0x3, 0xd, 0x3, 
    0xd, 0x3, 0xd, 0x3, 0xd, 0x3, 0xd, 0x3, 0xd, 0x7, 0xd, 0x12d, 0xa, 0xd, 
    0xc, 0xd, 0xe, 0xd, 0x130, 0xb, 0xd, 0x3, 0xe, 0x3, 0xe, 0x7, 0xe, 0x134, 
    0xa, 0xe, 0xc, 0xe, 0xe, 0xe, 0x137, 0xb, 0xe, 0x3, 0xf, 0x3, 0xf, 0x6, 
    0xf, 0x13b, 0xa, 0xf, 0xd, 0xf, 0xe, 0xf, 0x13c, 0x3, 0x10, 0x3, 0x10, 
    0x3, 0x10, 0x3, 0x10, 0x3, 0x10, 0x5, 0x10, 0x144, 0xa, 0x10, 0x3, 0x11, 
    0x3, 0x11, 0x3, 0x11, 0x3, 0x11, 0x3, 0x11, 0x3, 0x11, 0x5, 0x11, 0x14c, 
    0xa, 0x11, 0x3, 0x11, 0x7, 0x11, 0x14f, 0xa, 0x11, 0xc, 0x11, 0xe, 0x11, 
    0x152, 0xb, 0x11, 0x3, 0x12, 0x7, 0x12, 0x155, 0xa, 0x12, 0xc, 0x12, 
    0xe, 0x12, 0x158, 0xb, 0x12, 0x3, 0x12, 0x3, 0x12, 0x3, 0x12, 0x3, 0x12, 
    0x3, 0x12, 0x3, 0x12, 0x5, 0x12, 0x160, 0xa, 0x12, 0x3, 0x13, 0x3, 0x13, 
    0x5, 0x13, 0x164, 0xa, 0x13, 0x3, 0x13, 0x3, 0x13, 0x3, 0x14, 0x3, 0x14, 
    0x5, 0x14, 0x16a, 0xa, 0x14, 0x3, 0x14, 0x3, 0x14, 0x3, 0x14, 0x5, 0x14, 
    0x16f, 0xa, 0x14, 0x3, 0x15, 0x3, 0x15, 0x3, 0x15, 0x3, 0x16, 0x3, 0x16, 
    0x5, 0x16, 0x176, 0xa, 0x16, 0x3, 0x16, 0x3, 0x16, 0x3, 0x16, 0x3, 0x16, 
    0x3, 0x17, 0x3, 0x17, 0x3, 0x17, 0x5, 0x17, 0x17f, 0xa, 0x17, 0x3, 0x17, 
    0x5, 0x17, 0x182, 0xa, 0x17, 0x3, 0x18, 0x3, 0x18, 0x5, 0x18, 0x186, 
    0xa, 0x18, 0x3, 0x18, 0x3, 0x18, 0x3, 0x19, 0x3, 0x19, 0x3, 0x19, 0x3, 
    0x19, 0x7, 0x19, 0x18e, 0xa, 0x19, 0xc, 0x19, 0xe, 0x19, 0x191, 0xb, 
    0x19, 0x3, 0x19, 0x5, 0x19, 0x194, 0xa, 0x19, 0x3, 0x1a, 0x3, 0x1a, 
    0x3, 0x1a, 0x3, 0x1a, 0x3, 0x1a, 0x3, 0x1a, 0x3, 0x1a, 0x3, 0x1a, 0x3, 
    0x1a, 0x3, 0x1a, 0x5, 0x1a, 0x1a0, 0xa, 0x1a, 0x3, 0x1b, 0x3, 0x1b, 
    0x3, 0x1c, 0x3, 0x1c, 0x3, 0x1d, 0x3, 0x1d, 0x3, 0x1e, 0x3, 0x1e, 0x3, 
    0x1f, 0x3, 0x1f, 0x3, 0x20, 0x3, 0x20, 0x3, 0x21, 0x3, 0x21, 0x3, 0x22, 
    0x3, 0x22, 0x3, 0x23, 0x3, 0x23, 0x3, 0x24, 0x3, 0x24, 0x3, 0x25, 0x3, 
    0x25, 0x3, 0x26, 0x3, 0x26, 0x3, 0x26, 0x2, 0x3, 0x18, 0x27, 0x2, 0x4, 
    0x6, 0x8, 0xa, 0xc, 0xe, 0x10, 0x12, 0x14, 0x16, 0x18, 0x1a, 0x1c, 0x1e, 
    0x20, 0x22, 0x24, 0x26, 0x28, 0x2a, 0x2c, 0x2e, 0x30, 0x32, 0x34, 0x36, 
    0x38, 0x3a, 0x3c, 0x3e, 0x40, 0x42, 0x44, 0x46, 0x48, 0x4a, 0x2, 0xa, 
    0x4, 0x2, 0x3, 0x3, 0x1a, 0x1a, 0x4, 0x2, 0x26, 0x29, 0x2b, 0x2c, 0x3, 
    0x2, 0x2d, 0x2e, 0x3, 0x2, 0x2f, 0x32, 0x4, 0x2, 0x33, 0x36, 0x38, 0x38, 
    0x5, 0x2, 0x19, 0x19, 0x2e, 0x2e, 0x37, 0x38, 0x3, 0x2, 0x3e, 0x41, 
    0x3, 0x2, 0x3b, 0x3d, 0x2, 0x1d9, 0x2, 0x4c, 0x3, 0x2, 0x2, 0x2, 0x4, 
    0x52, 0x3, 0x2, 0x2, 0x2, 0x6, 0xbd, 0x3, 0x2, 0x2, 0x2, 0x8, 0xbf, 
    0x3, 0x2, 0x2, 0x2, 0xa, 0xcc, 0x3, 0x2, 0x2, 0x2, 0xc, 0xce, 0x3, 0x2, 
    0x2, 0x2, 0xe, 0xd5, 0x3, 0x2, 0x2, 0x2, 0x10, 0xd9, 0x3, 0x2, 0x2, 
    0x2, 0x12, 0xe5, 0x3, 0x2, 0x2, 0x2, 0x14, 0xed, 0x3, 0x2, 0x2, 0x2, 
    0x16, 0xf5, 0x3, 0x2, 0x2, 0x2, 0x18, 0x10a, 0x3, 0x2, 0x2, 0x2, 0x1a, 
    0x131, 0x3, 0x2, 0x2, 0x2, 0x1c, 0x138, 0x3, 0x2, 0x2, 0x2, 0x1e, 0x143, 
    0x3, 0x2, 0x2, 0x2, 0x20, 0x14b, 0x3, 0x2, 0x2, 0x2, 0x22, 0x156, 0x3, 
    0x2, 0x2, 0x2, 0x24, 0x163, 0x3, 0x2, 0x2, 0x2, 0x26, 0x16e, 0x3, 0x2, 
    0x2, 0x2, 0x28, 0x170, 0x3, 0x2, 0x2, 0x2, 0x2a, 0x173, 0x3, 0x2, 0x2, 
    0x2, 0x2c, 0x181, 0x3, 0x2, 0x2, 0x2, 0x2e, 0x183, 0x3, 0x2, 0x2, 0x2, 
    0x30, 0x189, 0x3, 0x2, 0x2, 0x2, 0x32, 0x19f, 0x3, 0x2, 0x2, 0x2, 0x34, 
    0x1a1, 0x3, 0x2, 0x2, 0x2, 0x36, 0x1a3, 0x3, 0x2, 0x2, 0x2, 0x38, 0x1a5, 
    0x3, 0x2, 0x2, 0x2, 0x3a, 0x1a7, 0x3, 0x2, 0x2, 0x2, 0x3c, 0x1a9, 0x3, 
    0x2, 0x2, 0x2, 0x3e, 0x1ab, 0x3, 0x2, 0x2, 0x2, 0x40, 0x1ad, 0x3, 0x2, 
    0x2, 0x2, 0x42, 0x1af, 0x3, 0x2, 0x2, 0x2, 0x44, 0x1b1, 0x3, 0x2, 0x2, 
    0x2, 0x46, 0x1b3, 0x3, 0x2, 0x2, 0x2, 0x48, 0x1b5, 0x3, 0x2, 0x2, 0x2, 
    0x4a, 0x1b7, 0x3, 0x2, 0x2, 0x2, 0x4c, 0x4d, 0x5, 0x4, 0x3, 0x2, 0x4d, 
    0x4e, 0x7, 0x2, 0x2, 0x3, 0x4e, 0x3, 0x3, 0x2, 0x2, 0x2, 0x4f, 0x51, 
    0x5, 0x6, 0x4, 0x2, 0x50, 0x4f, 0x3, 0x2, 0x2, 0x2, 0x51, 0x54, 0x3, 
    0x2, 0x2, 0x2, 0x52, 0x50, 0x3, 0x2, 0x2, 0x2, 0x52, 0x53, 0x3, 0x2, 
    0x2, 0x2, 0x53, 0x56, 0x3, 0x2, 0x2, 0x2, 0x54, 0x52, 0x3, 0x2, 0x2, 
    0x2, 0x55, 0x57, 0x5, 0xc, 0x7, 0x2, 0x56, 0x55, 0x3, 0x2, 0x2, 0x2, 
    0x56, 0x57, 0x3, 0x2, 0x2, 0x2, 0x57, 0x5, 0x3, 0x2, 0x2, 0x2, 0x58, 
    0xbe, 0x7, 0x3, 0x2, 0x2, 0x59, 0x68, 0x5, 0x20, 0x11, 0x2, 0x5a, 0x5b, 
    0x7, 0x1a, 0x2, 0x2, 0x5b, 0x5d, 0x5, 0x20, 0x11, 0x2, 0x5c, 0x5a, 0x3, 
    0x2, 0x2, 0x2, 0x5d, 0x60, 0x3, 0x2, 0x2, 0x2, 0x5e, 0x5c, 0x3, 0x2, 
    0x2, 0x2, 0x5e, 0x5f, 0x3, 0x2, 0x2, 0x2, 0x5f, 0x61, 0x3, 0x2, 0x2, 
    0x2, 0x60, 0x5e, 0x3, 0x2, 0x2, 0x2, 0x61, 0x62, 0x7, 0x2a, 0x2, 0x2, 
    0x62, 0x69, 0x5, 0x16, 0xc, 0x2, 0x63, 0x65, 0x5, 0x24, 0x13, 0x2, 0x64, 
    0x63, 0x3, 0x2, 0x2, 0x2, 0x65, 0x66, 0x3, 0x2, 0x2, 0x2, 0x66, 0x64, 
    0x3, 0x2, 0x2, 0x2, 0x66, 0x67, 0x3, 0x2, 0x2, 0x2, 0x67, 0x69, 0x3, 
    0x2, 0x2, 0x2, 0x68, 0x5e, 0x3, 0x2, 0x2, 0x2, 0x68, 0x64, 0x3, 0x2, 
    0x2, 0x2, 0x69, 0xbe, 0x3, 0x2, 0x2, 0x2, 0x6a, 0x6b, 0x7, 0x20, 0x2, 
    0x2, 0x6b, 0x6c, 0x5, 0x18, 0xd, 0x2, 0x6c, 0x6e, 0x7, 0x21, 0x2, 0x2, 
    0x6d, 0x6f, 0x5, 0x24, 0x13, 0x2, 0x6e, 0x6d, 0x3, 0x2, 0x2, 0x2, 0x6f, 
    0x70, 0x3, 0x2, 0x2, 0x2, 0x70, 0x6e, 0x3, 0x2, 0x2, 0x2, 0x70, 0x71, 
    0x3, 0x2, 0x2, 0x2, 0x71, 0xbe, 0x3, 0x2, 0x2, 0x2, 0x72, 0xbe, 0x5, 
    0xe, 0x8, 0x2, 0x73, 0xbe, 0x7, 0x4, 0x2, 0x2, 0x74, 0x75, 0x7, 0x5, 
    0x2, 0x2, 0x75, 0xbe, 0x7, 0x3a, 0x2, 0x2, 0x76, 0x77, 0x7, 0x6, 0x2, 
    0x2, 0x77, 0x78, 0x5, 0x4, 0x3, 0x2, 0x78, 0x79, 0x7, 0x7, 0x2, 0x2, 
    0x79, 0xbe, 0x3, 0x2, 0x2, 0x2, 0x7a, 0x7b, 0x7, 0x8, 0x2, 0x2, 0x7b, 
    0x7c, 0x5, 0x18, 0xd, 0x2, 0x7c, 0x7d, 0x7, 0x6, 0x2, 0x2, 0x7d, 0x7e, 
    0x5, 0x4, 0x3, 0x2, 0x7e, 0x7f, 0x7, 0x7, 0x2, 0x2, 0x7f, 0xbe, 0x3, 
    0x2, 0x2, 0x2, 0x80, 0x81, 0x7, 0x9, 0x2, 0x2, 0x81, 0x82, 0x5, 0x4, 
    0x3, 0x2, 0x82, 0x83, 0x7, 0xa, 0x2, 0x2, 0x83, 0x84, 0x5, 0x18, 0xd, 
    0x2, 0x84, 0xbe, 0x3, 0x2, 0x2, 0x2, 0x85, 0x86, 0x7, 0xb, 0x2, 0x2, 
    0x86, 0x87, 0x5, 0x18, 0xd, 0x2, 0x87, 0x88, 0x7, 0xc, 0x2, 0x2, 0x88, 
    0x90, 0x5, 0x4, 0x3, 0x2, 0x89, 0x8a, 0x7, 0xd, 0x2, 0x2, 0x8a, 0x8b, 
    0x5, 0x18, 0xd, 0x2, 0x8b, 0x8c, 0x7, 0xc, 0x2, 0x2, 0x8c, 0x8d, 0x5, 
    0x4, 0x3, 0x2, 0x8d, 0x8f, 0x3, 0x2, 0x2, 0x2, 0x8e, 0x89, 0x3, 0x2, 
    0x2, 0x2, 0x8f, 0x92, 0x3, 0x2, 0x2, 0x2, 0x90, 0x8e, 0x3, 0x2, 0x2, 
    0x2, 0x90, 0x91, 0x3, 0x2, 0x2, 0x2, 0x91, 0x95, 0x3, 0x2, 0x2, 0x2, 
    0x92, 0x90, 0x3, 0x2, 0x2, 0x2, 0x93, 0x94, 0x7, 0xe, 0x2, 0x2, 0x94, 
    0x96, 0x5, 0x4, 0x3, 0x2, 0x95, 0x93, 0x3, 0x2, 0x2, 0x2, 0x95, 0x96, 
    0x3, 0x2, 0x2, 0x2, 0x96, 0x97, 0x3, 0x2, 0x2, 0x2, 0x97, 0x98, 0x7, 
    0x7, 0x2, 0x2, 0x98, 0xbe, 0x3, 0x2, 0x2, 0x2, 0x99, 0x9a, 0x7, 0xf, 
    0x2, 0x2, 0x9a, 0x9b, 0x7, 0x3a, 0x2, 0x2, 0x9b, 0x9c, 0x7, 0x2a, 0x2, 
    0x2, 0x9c, 0x9d, 0x5, 0x18, 0xd, 0x2, 0x9d, 0x9e, 0x7, 0x1a, 0x2, 0x2, 
    0x9e, 0xa1, 0x5, 0x18, 0xd, 0x2, 0x9f, 0xa0, 0x7, 0x1a, 0x2, 0x2, 0xa0, 
    0xa2, 0x5, 0x18, 0xd, 0x2, 0xa1, 0x9f, 0x3, 0x2, 0x2, 0x2, 0xa1, 0xa2, 
    0x3, 0x2, 0x2, 0x2, 0xa2, 0xa3, 0x3, 0x2, 0x2, 0x2, 0xa3, 0xa4, 0x7, 
    0x6, 0x2, 0x2, 0xa4, 0xa5, 0x5, 0x4, 0x3, 0x2, 0xa5, 0xa6, 0x7, 0x7, 
    0x2, 0x2, 0xa6, 0xbe, 0x3, 0x2, 0x2, 0x2, 0xa7, 0xa8, 0x7, 0xf, 0x2, 
    0x2, 0xa8, 0xa9, 0x5, 0x14, 0xb, 0x2, 0xa9, 0xaa, 0x7, 0x10, 0x2, 0x2, 
    0xaa, 0xab, 0x5, 0x16, 0xc, 0x2, 0xab, 0xac, 0x7, 0x6, 0x2, 0x2, 0xac, 
    0xad, 0x5, 0x4, 0x3, 0x2, 0xad, 0xae, 0x7, 0x7, 0x2, 0x2, 0xae, 0xbe, 
    0x3, 0x2, 0x2, 0x2, 0xaf, 0xb0, 0x7, 0x11, 0x2, 0x2, 0xb0, 0xb1, 0x5, 
    0x10, 0x9, 0x2, 0xb1, 0xb2, 0x5, 0x2a, 0x16, 0x2, 0xb2, 0xbe, 0x3, 0x2, 
    0x2, 0x2, 0xb3, 0xb4, 0x7, 0x12, 0x2, 0x2, 0xb4, 0xb5, 0x7, 0x11, 0x2, 
    0x2, 0xb5, 0xb6, 0x7, 0x3a, 0x2, 0x2, 0xb6, 0xbe, 0x5, 0x2a, 0x16, 0x2, 
    0xb7, 0xb8, 0x7, 0x12, 0x2, 0x2, 0xb8, 0xbb, 0x5, 0x8, 0x5, 0x2, 0xb9, 
    0xba, 0x7, 0x2a, 0x2, 0x2, 0xba, 0xbc, 0x5, 0x16, 0xc, 0x2, 0xbb, 0xb9, 
    0x3, 0x2, 0x2, 0x2, 0xbb, 0xbc, 0x3, 0x2, 0x2, 0x2, 0xbc, 0xbe, 0x3, 
    0x2, 0x2, 0x2, 0xbd, 0x58, 0x3, 0x2, 0x2, 0x2, 0xbd, 0x59, 0x3, 0x2, 
    0x2, 0x2, 0xbd, 0x6a, 0x3, 0x2, 0x2, 0x2, 0xbd, 0x72, 0x3, 0x2, 0x2, 
    0x2, 0xbd, 0x73, 0x3, 0x2, 0x2, 0x2, 0xbd, 0x74, 0x3, 0x2, 0x2, 0x2, 
    0xbd, 0x76, 0x3, 0x2, 0x2, 0x2, 0xbd, 0x7a, 0x3, 0x2, 0x2, 0x2, 0xbd, 
    0x80, 0x3, 0x2, 0x2, 0x2, 0xbd, 0x85, 0x3, 0x2, 0x2, 0x2, 0xbd, 0x99, 
    0x3, 0x2, 0x2, 0x2, 0xbd, 0xa7, 0x3, 0x2, 0x2, 0x2, 0xbd, 0xaf, 0x3, 
    0x2, 0x2, 0x2, 0xbd, 0xb3, 0x3, 0x2, 0x2, 0x2, 0xbd, 0xb7, 0x3, 0x2, 
    0x2, 0x2, 0xbe, 0x7, 0x3, 0x2, 0x2, 0x2, 0xbf, 0xc0, 0x7, 0x3a, 0x2, 
    0x2, 0xc0, 0xc6, 0x5, 0xa, 0x6, 0x2, 0xc1, 0xc2, 0x7, 0x1a, 0x2, 0x2, 
    0xc2, 0xc3, 0x7, 0x3a, 0x2, 0x2, 0xc3, 0xc5, 0x5, 0xa, 0x6, 0x2, 0xc4, 
    0xc1, 0x3, 0x2, 0x2, 0x2, 0xc5, 0xc8, 0x3, 0x2, 0x2, 0x2, 0xc6, 0xc4, 
    0x3, 0x2, 0x2, 0x2, 0xc6, 0xc7, 0x3, 0x2, 0x2, 0x2, 0xc7, 0x9, 0x3, 
    0x2, 0x2, 0x2, 0xc8, 0xc6, 0x3, 0x2, 0x2, 0x2, 0xc9, 0xca, 0x7, 0x2b, 
    0x2, 0x2, 0xca, 0xcb, 0x7, 0x3a, 0x2, 0x2, 0xcb, 0xcd, 0x7, 0x2c, 0x2, 
    0x2, 0xcc, 0xc9, 0x3, 0x2, 0x2, 0x2, 0xcc, 0xcd, 0x3, 0x2, 0x2, 0x2, 
    0xcd, 0xb, 0x3, 0x2, 0x2, 0x2, 0xce, 0xd0, 0x7, 0x13, 0x2, 0x2, 0xcf, 
    0xd1, 0x5, 0x16, 0xc, 0x2, 0xd0, 0xcf, 0x3, 0x2, 0x2, 0x2, 0xd0, 0xd1, 
    0x3, 0x2, 0x2, 0x2, 0xd1, 0xd3, 0x3, 0x2, 0x2, 0x2, 0xd2, 0xd4, 0x7, 
    0x3, 0x2, 0x2, 0xd3, 0xd2, 0x3, 0x2, 0x2, 0x2, 0xd3, 0xd4, 0x3, 0x2, 
    0x2, 0x2, 0xd4, 0xd, 0x3, 0x2, 0x2, 0x2, 0xd5, 0xd6, 0x7, 0x1b, 0x2, 
    0x2, 0xd6, 0xd7, 0x7, 0x3a, 0x2, 0x2, 0xd7, 0xd8, 0x7, 0x1b, 0x2, 0x2, 
    0xd8, 0xf, 0x3, 0x2, 0x2, 0x2, 0xd9, 0xde, 0x7, 0x3a, 0x2, 0x2, 0xda, 
    0xdb, 0x7, 0x1f, 0x2, 0x2, 0xdb, 0xdd, 0x7, 0x3a, 0x2, 0x2, 0xdc, 0xda, 
    0x3, 0x2, 0x2, 0x2, 0xdd, 0xe0, 0x3, 0x2, 0x2, 0x2, 0xde, 0xdc, 0x3, 
    0x2, 0x2, 0x2, 0xde, 0xdf, 0x3, 0x2, 0x2, 0x2, 0xdf, 0xe3, 0x3, 0x2, 
    0x2, 0x2, 0xe0, 0xde, 0x3, 0x2, 0x2, 0x2, 0xe1, 0xe2, 0x7, 0x1c, 0x2, 
    0x2, 0xe2, 0xe4, 0x7, 0x3a, 0x2, 0x2, 0xe3, 0xe1, 0x3, 0x2, 0x2, 0x2, 
    0xe3, 0xe4, 0x3, 0x2, 0x2, 0x2, 0xe4, 0x11, 0x3, 0x2, 0x2, 0x2, 0xe5, 
    0xea, 0x5, 0x20, 0x11, 0x2, 0xe6, 0xe7, 0x7, 0x1a, 0x2, 0x2, 0xe7, 0xe9, 
    0x5, 0x20, 0x11, 0x2, 0xe8, 0xe6, 0x3, 0x2, 0x2, 0x2, 0xe9, 0xec, 0x3, 
    0x2, 0x2, 0x2, 0xea, 0xe8, 0x3, 0x2, 0x2, 0x2, 0xea, 0xeb, 0x3, 0x2, 
    0x2, 0x2, 0xeb, 0x13, 0x3, 0x2, 0x2, 0x2, 0xec, 0xea, 0x3, 0x2, 0x2, 
    0x2, 0xed, 0xf2, 0x7, 0x3a, 0x2, 0x2, 0xee, 0xef, 0x7, 0x1a, 0x2, 0x2, 
    0xef, 0xf1, 0x7, 0x3a, 0x2, 0x2, 0xf0, 0xee, 0x3, 0x2, 0x2, 0x2, 0xf1, 
    0xf4, 0x3, 0x2, 0x2, 0x2, 0xf2, 0xf0, 0x3, 0x2, 0x2, 0x2, 0xf2, 0xf3, 
    0x3, 0x2, 0x2, 0x2, 0xf3, 0x15, 0x3, 0x2, 0x2, 0x2, 0xf4, 0xf2, 0x3, 
    0x2, 0x2, 0x2, 0xf5, 0xfa, 0x5, 0x18, 0xd, 0x2, 0xf6, 0xf7, 0x7, 0x1a, 
    0x2, 0x2, 0xf7, 0xf9, 0x5, 0x18, 0xd, 0x2, 0xf8, 0xf6, 0x3, 0x2, 0x2, 
    0x2, 0xf9, 0xfc, 0x3, 0x2, 0x2, 0x2, 0xfa, 0xf8, 0x3, 0x2, 0x2, 0x2, 
    0xfa, 0xfb, 0x3, 0x2, 0x2, 0x2, 0xfb, 0x17, 0x3, 0x2, 0x2, 0x2, 0xfc, 
    0xfa, 0x3, 0x2, 0x2, 0x2, 0xfd, 0xfe, 0x8, 0xd, 0x1, 0x2, 0xfe, 0x10b, 
    0x7, 0x14, 0x2, 0x2, 0xff, 0x10b, 0x7, 0x15, 0x2, 0x2, 0x100, 0x10b, 
    0x7, 0x16, 0x2, 0x2, 0x101, 0x10b, 0x5, 0x48, 0x25, 0x2, 0x102, 0x10b, 
    0x5, 0x4a, 0x26, 0x2, 0x103, 0x10b, 0x7, 0x1d, 0x2, 0x2, 0x104, 0x10b, 
    0x5, 0x28, 0x15, 0x2, 0x105, 0x10b, 0x5, 0x1a, 0xe, 0x2, 0x106, 0x10b, 
    0x5, 0x2e, 0x18, 0x2, 0x107, 0x108, 0x5, 0x44, 0x23, 0x2, 0x108, 0x109, 
    0x5, 0x18, 0xd, 0xa, 0x109, 0x10b, 0x3, 0x2, 0x2, 0x2, 0x10a, 0xfd, 
    0x3, 0x2, 0x2, 0x2, 0x10a, 0xff, 0x3, 0x2, 0x2, 0x2, 0x10a, 0x100, 0x3, 
    0x2, 0x2, 0x2, 0x10a, 0x101, 0x3, 0x2, 0x2, 0x2, 0x10a, 0x102, 0x3, 
    0x2, 0x2, 0x2, 0x10a, 0x103, 0x3, 0x2, 0x2, 0x2, 0x10a, 0x104, 0x3, 
    0x2, 0x2, 0x2, 0x10a, 0x105, 0x3, 0x2, 0x2, 0x2, 0x10a, 0x106, 0x3, 
    0x2, 0x2, 0x2, 0x10a, 0x107, 0x3, 0x2, 0x2, 0x2, 0x10b, 0x12e, 0x3, 
    0x2, 0x2, 0x2, 0x10c, 0x10d, 0xc, 0xb, 0x2, 0x2, 0x10d, 0x10e, 0x5, 
    0x46, 0x24, 0x2, 0x10e, 0x10f, 0x5, 0x18, 0xd, 0xb, 0x10f, 0x12d, 0x3, 
    0x2, 0x2, 0x2, 0x110, 0x111, 0xc, 0x9, 0x2, 0x2, 0x111, 0x112, 0x5, 
    0x40, 0x21, 0x2, 0x112, 0x113, 0x5, 0x18, 0xd, 0xa, 0x113, 0x12d, 0x3, 
    0x2, 0x2, 0x2, 0x114, 0x115, 0xc, 0x8, 0x2, 0x2, 0x115, 0x116, 0x5, 
    0x3e, 0x20, 0x2, 0x116, 0x117, 0x5, 0x18, 0xd, 0x9, 0x117, 0x12d, 0x3, 
    0x2, 0x2, 0x2, 0x118, 0x119, 0xc, 0x7, 0x2, 0x2, 0x119, 0x11a, 0x5, 
    0x3c, 0x1f, 0x2, 0x11a, 0x11b, 0x5, 0x18, 0xd, 0x7, 0x11b, 0x12d, 0x3, 
    0x2, 0x2, 0x2, 0x11c, 0x11d, 0xc, 0x6, 0x2, 0x2, 0x11d, 0x11e, 0x5, 
    0x3a, 0x1e, 0x2, 0x11e, 0x11f, 0x5, 0x18, 0xd, 0x7, 0x11f, 0x12d, 0x3, 
    0x2, 0x2, 0x2, 0x120, 0x121, 0xc, 0x5, 0x2, 0x2, 0x121, 0x122, 0x5, 
    0x38, 0x1d, 0x2, 0x122, 0x123, 0x5, 0x18, 0xd, 0x6, 0x123, 0x12d, 0x3, 
    0x2, 0x2, 0x2, 0x124, 0x125, 0xc, 0x4, 0x2, 0x2, 0x125, 0x126, 0x5, 
    0x36, 0x1c, 0x2, 0x126, 0x127, 0x5, 0x18, 0xd, 0x5, 0x127, 0x12d, 0x3, 
    0x2, 0x2, 0x2, 0x128, 0x129, 0xc, 0x3, 0x2, 0x2, 0x129, 0x12a, 0x5, 
    0x42, 0x22, 0x2, 0x12a, 0x12b, 0x5, 0x18, 0xd, 0x4, 0x12b, 0x12d, 0x3, 
    0x2, 0x2, 0x2, 0x12c, 0x10c, 0x3, 0x2, 0x2, 0x2, 0x12c, 0x110, 0x3, 
    0x2, 0x2, 0x2, 0x12c, 0x114, 0x3, 0x2, 0x2, 0x2, 0x12c, 0x118, 0x3, 
    0x2, 0x2, 0x2, 0x12c, 0x11c, 0x3, 0x2, 0x2, 0x2, 0x12c, 0x120, 0x3, 
    0x2, 0x2, 0x2, 0x12c, 0x124, 0x3, 0x2, 0x2, 0x2, 0x12c, 0x128, 0x3, 
    0x2, 0x2, 0x2, 0x12d, 0x130, 0x3, 0x2, 0x2, 0x2, 0x12e, 0x12c, 0x3, 
    0x2, 0x2, 0x2, 0x12e, 0x12f, 0x3, 0x2, 0x2, 0x2, 0x12f, 0x19, 0x3, 0x2, 
    0x2, 0x2, 0x130, 0x12e, 0x3, 0x2, 0x2, 0x2, 0x131, 0x135, 0x5, 0x1e, 
    0x10, 0x2, 0x132, 0x134, 0x5, 0x24, 0x13, 0x2, 0x133, 0x132, 0x3, 0x2, 
    0x2, 0x2, 0x134, 0x137, 0x3, 0x2, 0x2, 0x2, 0x135, 0x133, 0x3, 0x2, 
    0x2, 0x2, 0x135, 0x136, 0x3, 0x2, 0x2, 0x2, 0x136, 0x1b, 0x3, 0x2, 0x2, 
    0x2, 0x137, 0x135, 0x3, 0x2, 0x2, 0x2, 0x138, 0x13a, 0x5, 0x1e, 0x10, 
    0x2, 0x139, 0x13b, 0x5, 0x24, 0x13, 0x2, 0x13a, 0x139, 0x3, 0x2, 0x2, 
    0x2, 0x13b, 0x13c, 0x3, 0x2, 0x2, 0x2, 0x13c, 0x13a, 0x3, 0x2, 0x2, 
    0x2, 0x13c, 0x13d, 0x3, 0x2, 0x2, 0x2, 0x13d, 0x1d, 0x3, 0x2, 0x2, 0x2, 
    0x13e, 0x144, 0x5, 0x20, 0x11, 0x2, 0x13f, 0x140, 0x7, 0x20, 0x2, 0x2, 
    0x140, 0x141, 0x5, 0x18, 0xd, 0x2, 0x141, 0x142, 0x7, 0x21, 0x2, 0x2, 
    0x142, 0x144, 0x3, 0x2, 0x2, 0x2, 0x143, 0x13e, 0x3, 0x2, 0x2, 0x2, 
    0x143, 0x13f, 0x3, 0x2, 0x2, 0x2, 0x144, 0x1f, 0x3, 0x2, 0x2, 0x2, 0x145, 
    0x14c, 0x7, 0x3a, 0x2, 0x2, 0x146, 0x147, 0x7, 0x20, 0x2, 0x2, 0x147, 
    0x148, 0x5, 0x18, 0xd, 0x2, 0x148, 0x149, 0x7, 0x21, 0x2, 0x2, 0x149, 
    0x14a, 0x5, 0x22, 0x12, 0x2, 0x14a, 0x14c, 0x3, 0x2, 0x2, 0x2, 0x14b, 
    0x145, 0x3, 0x2, 0x2, 0x2, 0x14b, 0x146, 0x3, 0x2, 0x2, 0x2, 0x14c, 
    0x150, 0x3, 0x2, 0x2, 0x2, 0x14d, 0x14f, 0x5, 0x22, 0x12, 0x2, 0x14e, 
    0x14d, 0x3, 0x2, 0x2, 0x2, 0x14f, 0x152, 0x3, 0x2, 0x2, 0x2, 0x150, 
    0x14e, 0x3, 0x2, 0x2, 0x2, 0x150, 0x151, 0x3, 0x2, 0x2, 0x2, 0x151, 
    0x21, 0x3, 0x2, 0x2, 0x2, 0x152, 0x150, 0x3, 0x2, 0x2, 0x2, 0x153, 0x155, 
    0x5, 0x24, 0x13, 0x2, 0x154, 0x153, 0x3, 0x2, 0x2, 0x2, 0x155, 0x158, 
    0x3, 0x2, 0x2, 0x2, 0x156, 0x154, 0x3, 0x2, 0x2, 0x2, 0x156, 0x157, 
    0x3, 0x2, 0x2, 0x2, 0x157, 0x15f, 0x3, 0x2, 0x2, 0x2, 0x158, 0x156, 
    0x3, 0x2, 0x2, 0x2, 0x159, 0x15a, 0x7, 0x22, 0x2, 0x2, 0x15a, 0x15b, 
    0x5, 0x18, 0xd, 0x2, 0x15b, 0x15c, 0x7, 0x23, 0x2, 0x2, 0x15c, 0x160, 
    0x3, 0x2, 0x2, 0x2, 0x15d, 0x15e, 0x7, 0x1f, 0x2, 0x2, 0x15e, 0x160, 
    0x7, 0x3a, 0x2, 0x2, 0x15f, 0x159, 0x3, 0x2, 0x2, 0x2, 0x15f, 0x15d, 
    0x3, 0x2, 0x2, 0x2, 0x160, 0x23, 0x3, 0x2, 0x2, 0x2, 0x161, 0x162, 0x7, 
    0x1c, 0x2, 0x2, 0x162, 0x164, 0x7, 0x3a, 0x2, 0x2, 0x163, 0x161, 0x3, 
    0x2, 0x2, 0x2, 0x163, 0x164, 0x3, 0x2, 0x2, 0x2, 0x164, 0x165, 0x3, 
    0x2, 0x2, 0x2, 0x165, 0x166, 0x5, 0x26, 0x14, 0x2, 0x166, 0x25, 0x3, 
    0x2, 0x2, 0x2, 0x167, 0x169, 0x7, 0x20, 0x2, 0x2, 0x168, 0x16a, 0x5, 
    0x16, 0xc, 0x2, 0x169, 0x168, 0x3, 0x2, 0x2, 0x2, 0x169, 0x16a, 0x3, 
    0x2, 0x2, 0x2, 0x16a, 0x16b, 0x3, 0x2, 0x2, 0x2, 0x16b, 0x16f, 0x7, 
    0x21, 0x2, 0x2, 0x16c, 0x16f, 0x5, 0x2e, 0x18, 0x2, 0x16d, 0x16f, 0x5, 
    0x4a, 0x26, 0x2, 0x16e, 0x167, 0x3, 0x2, 0x2, 0x2, 0x16e, 0x16c, 0x3, 
    0x2, 0x2, 0x2, 0x16e, 0x16d, 0x3, 0x2, 0x2, 0x2, 0x16f, 0x27, 0x3, 0x2, 
    0x2, 0x2, 0x170, 0x171, 0x7, 0x11, 0x2, 0x2, 0x171, 0x172, 0x5, 0x2a, 
    0x16, 0x2, 0x172, 0x29, 0x3, 0x2, 0x2, 0x2, 0x173, 0x175, 0x7, 0x20, 
    0x2, 0x2, 0x174, 0x176, 0x5, 0x2c, 0x17, 0x2, 0x175, 0x174, 0x3, 0x2, 
    0x2, 0x2, 0x175, 0x176, 0x3, 0x2, 0x2, 0x2, 0x176, 0x177, 0x3, 0x2, 
    0x2, 0x2, 0x177, 0x178, 0x7, 0x21, 0x2, 0x2, 0x178, 0x179, 0x5, 0x4, 
    0x3, 0x2, 0x179, 0x17a, 0x7, 0x7, 0x2, 0x2, 0x17a, 0x2b, 0x3, 0x2, 0x2, 
    0x2, 0x17b, 0x17e, 0x5, 0x14, 0xb, 0x2, 0x17c, 0x17d, 0x7, 0x1a, 0x2, 
    0x2, 0x17d, 0x17f, 0x7, 0x1d, 0x2, 0x2, 0x17e, 0x17c, 0x3, 0x2, 0x2, 
    0x2, 0x17e, 0x17f, 0x3, 0x2, 0x2, 0x2, 0x17f, 0x182, 0x3, 0x2, 0x2, 
    0x2, 0x180, 0x182, 0x7, 0x1d, 0x2, 0x2, 0x181, 0x17b, 0x3, 0x2, 0x2, 
    0x2, 0x181, 0x180, 0x3, 0x2, 0x2, 0x2, 0x182, 0x2d, 0x3, 0x2, 0x2, 0x2, 
    0x183, 0x185, 0x7, 0x24, 0x2, 0x2, 0x184, 0x186, 0x5, 0x30, 0x19, 0x2, 
    0x185, 0x184, 0x3, 0x2, 0x2, 0x2, 0x185, 0x186, 0x3, 0x2, 0x2, 0x2, 
    0x186, 0x187, 0x3, 0x2, 0x2, 0x2, 0x187, 0x188, 0x7, 0x25, 0x2, 0x2, 
    0x188, 0x2f, 0x3, 0x2, 0x2, 0x2, 0x189, 0x18f, 0x5, 0x32, 0x1a, 0x2, 
    0x18a, 0x18b, 0x5, 0x34, 0x1b, 0x2, 0x18b, 0x18c, 0x5, 0x32, 0x1a, 0x2, 
    0x18c, 0x18e, 0x3, 0x2, 0x2, 0x2, 0x18d, 0x18a, 0x3, 0x2, 0x2, 0x2, 
    0x18e, 0x191, 0x3, 0x2, 0x2, 0x2, 0x18f, 0x18d, 0x3, 0x2, 0x2, 0x2, 
    0x18f, 0x190, 0x3, 0x2, 0x2, 0x2, 0x190, 0x193, 0x3, 0x2, 0x2, 0x2, 
    0x191, 0x18f, 0x3, 0x2, 0x2, 0x2, 0x192, 0x194, 0x5, 0x34, 0x1b, 0x2, 
    0x193, 0x192, 0x3, 0x2, 0x2, 0x2, 0x193, 0x194, 0x3, 0x2, 0x2, 0x2, 
    0x194, 0x31, 0x3, 0x2, 0x2, 0x2, 0x195, 0x196, 0x7, 0x22, 0x2, 0x2, 
    0x196, 0x197, 0x5, 0x18, 0xd, 0x2, 0x197, 0x198, 0x7, 0x23, 0x2, 0x2, 
    0x198, 0x199, 0x7, 0x2a, 0x2, 0x2, 0x199, 0x19a, 0x5, 0x18, 0xd, 0x2, 
    0x19a, 0x1a0, 0x3, 0x2, 0x2, 0x2, 0x19b, 0x19c, 0x7, 0x3a, 0x2, 0x2, 
    0x19c, 0x19d, 0x7, 0x2a, 0x2, 0x2, 0x19d, 0x1a0, 0x5, 0x18, 0xd, 0x2, 
    0x19e, 0x1a0, 0x5, 0x18, 0xd, 0x2, 0x19f, 0x195, 0x3, 0x2, 0x2, 0x2, 
    0x19f, 0x19b, 0x3, 0x2, 0x2, 0x2, 0x19f, 0x19e, 0x3, 0x2, 0x2, 0x2, 
    0x1a0, 0x33, 0x3, 0x2, 0x2, 0x2, 0x1a1, 0x1a2, 0x9, 0x2, 0x2, 0x2, 0x1a2, 
    0x35, 0x3, 0x2, 0x2, 0x2, 0x1a3, 0x1a4, 0x7, 0x17, 0x2, 0x2, 0x1a4, 
    0x37, 0x3, 0x2, 0x2, 0x2, 0x1a5, 0x1a6, 0x7, 0x18, 0x2, 0x2, 0x1a6, 
    0x39, 0x3, 0x2, 0x2, 0x2, 0x1a7, 0x1a8, 0x9, 0x3, 0x2, 0x2, 0x1a8, 0x3b, 
    0x3, 0x2, 0x2, 0x2, 0x1a9, 0x1aa, 0x7, 0x1e, 0x2, 0x2, 0x1aa, 0x3d, 
    0x3, 0x2, 0x2, 0x2, 0x1ab, 0x1ac, 0x9, 0x4, 0x2, 0x2, 0x1ac, 0x3f, 0x3, 
    0x2, 0x2, 0x2, 0x1ad, 0x1ae, 0x9, 0x5, 0x2, 0x2, 0x1ae, 0x41, 0x3, 0x2, 
    0x2, 0x2, 0x1af, 0x1b0, 0x9, 0x6, 0x2, 0x2, 0x1b0, 0x43, 0x3, 0x2, 0x2, 
    0x2, 0x1b1, 0x1b2, 0x9, 0x7, 0x2, 0x2, 0x1b2, 0x45, 0x3, 0x2, 0x2, 0x2, 
    0x1b3, 0x1b4, 0x7, 0x39, 0x2, 0x2, 0x1b4, 0x47, 0x3, 0x2, 0x2, 0x2, 
    0x1b5, 0x1b6, 0x9, 0x8, 0x2, 0x2, 0x1b6, 0x49, 0x3, 0x2, 0x2, 0x2, 0x1b7, 
    0x1b8, 0x9, 0x9, 0x2, 0x2, 0x1b8, 0x4b, 0x3, 0x2, 0x2, 0x2, 0x2a, 0x52, 
    0x56, 0x5e, 0x66, 0x68, 0x70, 0x90, 0x95, 0xa1, 0xbb, 0xbd, 0xc6, 0xcc, 
    0xd0, 0xd3, 0xde, 0xe3, 0xea, 0xf2, 0xfa, 0x10a, 0x12c, 0x12e, 0x135, 
    0x13c, 0x143, 0x14b, 0x150, 0x156, 0x15f, 0x163, 0x169, 0x16e, 0x175, 
    0x17e, 0x181, 0x185, 0x18f, 0x193, 0x19f, 
  };

  atn::ATNDeserializer deserializer;
  // Stored in the static object before the decisions are read from it; the simulators and the DFAs
  // refer to this object, so it has to stay in place while parsers exist.
  _atn = deserializer.deserialize(_serializedATN);

  size_t count = _atn.getNumberOfDecisions();
  // One allocation for the whole list, so no DFA is moved while the loop fills it.
  _decisionToDFA.reserve(count);
  for (size_t i = 0; i < count; i++) { 
    // The position in the vector is the decision number, the second argument of adaptivePredict:
    // entry 10 serves the choice of a statement, entry 22 the operator loop in exp.
    _decisionToDFA.emplace_back(_atn.getDecisionState(i), i);
  }
}

// Has to stay the last definition: its constructor uses the static members above, which must have
// been constructed by then.
LuaParser::Initializer LuaParser::_init;
