
// Generated from LuaParser.g4 by ANTLR 4.7.2

#pragma once


#include "antlr4-runtime.h"




class  LuaParser : public antlr4::Parser {
public:
  enum {
    TSEMI = 1, TBREAK = 2, TGOTO = 3, TDO = 4, TEND = 5, TWHILE = 6, TREPEAT = 7, 
    TUNTIL = 8, TIF = 9, TTHEN = 10, TELSEIF = 11, TELSE = 12, TFOR = 13, 
    TIN = 14, TFUNCTION = 15, TLOCAL = 16, TRETURN = 17, TNIL = 18, TFALSE = 19, 
    TTRUE = 20, TOR = 21, TAND = 22, TNOT = 23, TCOMMA = 24, T2 = 25, T3 = 26, 
    T4 = 27, T5 = 28, T6 = 29, T7 = 30, T8 = 31, T9 = 32, T10 = 33, T11 = 34, 
    T12 = 35, T13 = 36, T14 = 37, T15 = 38, T16 = 39, TEQ = 40, T17 = 41, 
    T18 = 42, T19 = 43, T20 = 44, T21 = 45, T22 = 46, T23 = 47, T24 = 48, 
    T25 = 49, T26 = 50, T28 = 51, T29 = 52, T30 = 53, T31 = 54, T32 = 55, 
    NAME = 56, NORMALSTRING = 57, CHARSTRING = 58, LONGSTRING = 59, INT = 60, 
    HEX = 61, FLOAT = 62, HEX_FLOAT = 63, COMMENT = 64, LINE_COMMENT = 65, 
    WS = 66, SHEBANG = 67
  };

  enum {
    RuleChunk = 0, RuleBlock = 1, RuleStat = 2, RuleAttnamelist = 3, RuleAttrib = 4, 
    RuleRetstat = 5, RuleLabel = 6, RuleFuncname = 7, RuleVarlist = 8, RuleNamelist = 9, 
    RuleExplist = 10, RuleExp = 11, RulePrefixexp = 12, RuleFunctioncall = 13, 
    RuleVarOrExp = 14, RuleVar_ = 15, RuleVarSuffix = 16, RuleNameAndArgs = 17, 
    RuleArgs = 18, RuleFunctiondef = 19, RuleFuncbody = 20, RuleParlist = 21, 
    RuleTableconstructor = 22, RuleFieldlist = 23, RuleField = 24, RuleFieldsep = 25, 
    RuleOperatorOr = 26, RuleOperatorAnd = 27, RuleOperatorComparison = 28, 
    RuleOperatorStrcat = 29, RuleOperatorAddSub = 30, RuleOperatorMulDivMod = 31, 
    RuleOperatorBitwise = 32, RuleOperatorUnary = 33, RuleOperatorPower = 34, 
    RuleNumber = 35, RuleString = 36
  };

  LuaParser(antlr4::TokenStream *input);
  ~LuaParser();

  virtual std::string getGrammarFileName() const override;
  virtual const antlr4::atn::ATN& getATN() const override { return _atn; };
  virtual const std::vector<std::string>& getTokenNames() const override { return _tokenNames; }; // deprecated: use vocabulary instead.
  virtual const std::vector<std::string>& getRuleNames() const override;
  virtual antlr4::dfa::Vocabulary& getVocabulary() const override;


  class ChunkContext;
  class BlockContext;
  class StatContext;
  class AttnamelistContext;
  class AttribContext;
  class RetstatContext;
  class LabelContext;
  class FuncnameContext;
  class VarlistContext;
  class NamelistContext;
  class ExplistContext;
  class ExpContext;
  class PrefixexpContext;
  class FunctioncallContext;
  class VarOrExpContext;
  class Var_Context;
  class VarSuffixContext;
  class NameAndArgsContext;
  class ArgsContext;
  class FunctiondefContext;
  class FuncbodyContext;
  class ParlistContext;
  class TableconstructorContext;
  class FieldlistContext;
  class FieldContext;
  class FieldsepContext;
  class OperatorOrContext;
  class OperatorAndContext;
  class OperatorComparisonContext;
  class OperatorStrcatContext;
  class OperatorAddSubContext;
  class OperatorMulDivModContext;
  class OperatorBitwiseContext;
  class OperatorUnaryContext;
  class OperatorPowerContext;
  class NumberContext;
  class StringContext; 

  class  ChunkContext : public antlr4::ParserRuleContext {
  public:
    ChunkContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    BlockContext *block();
    antlr4::tree::TerminalNode *EOF();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  ChunkContext* chunk();

  class  BlockContext : public antlr4::ParserRuleContext {
  public:
    BlockContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    std::vector<StatContext *> stat();
    StatContext* stat(size_t i);
    RetstatContext *retstat();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  BlockContext* block();

  class  StatContext : public antlr4::ParserRuleContext {
  public:
    StatContext(antlr4::ParserRuleContext *parent, size_t invokingState);
   
    StatContext() = default;
    void copyFrom(StatContext *context);
    using antlr4::ParserRuleContext::copyFrom;

    virtual size_t getRuleIndex() const override;

   
  };

  class  EIfContext : public StatContext {
  public:
    EIfContext(StatContext *ctx);

    antlr4::tree::TerminalNode *TIF();
    std::vector<ExpContext *> exp();
    ExpContext* exp(size_t i);
    std::vector<antlr4::tree::TerminalNode *> TTHEN();
    antlr4::tree::TerminalNode* TTHEN(size_t i);
    std::vector<BlockContext *> block();
    BlockContext* block(size_t i);
    antlr4::tree::TerminalNode *TEND();
    std::vector<antlr4::tree::TerminalNode *> TELSEIF();
    antlr4::tree::TerminalNode* TELSEIF(size_t i);
    antlr4::tree::TerminalNode *TELSE();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  class  EForContext : public StatContext {
  public:
    EForContext(StatContext *ctx);

    antlr4::tree::TerminalNode *TFOR();
    antlr4::tree::TerminalNode *NAME();
    antlr4::tree::TerminalNode *TEQ();
    std::vector<ExpContext *> exp();
    ExpContext* exp(size_t i);
    std::vector<antlr4::tree::TerminalNode *> TCOMMA();
    antlr4::tree::TerminalNode* TCOMMA(size_t i);
    antlr4::tree::TerminalNode *TDO();
    BlockContext *block();
    antlr4::tree::TerminalNode *TEND();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  class  EForInContext : public StatContext {
  public:
    EForInContext(StatContext *ctx);

    antlr4::tree::TerminalNode *TFOR();
    NamelistContext *namelist();
    antlr4::tree::TerminalNode *TIN();
    ExplistContext *explist();
    antlr4::tree::TerminalNode *TDO();
    BlockContext *block();
    antlr4::tree::TerminalNode *TEND();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  class  EAssignOrCallContext : public StatContext {
  public:
    EAssignOrCallContext(StatContext *ctx);

    std::vector<Var_Context *> var_();
    Var_Context* var_(size_t i);
    antlr4::tree::TerminalNode *TEQ();
    ExplistContext *explist();
    std::vector<antlr4::tree::TerminalNode *> TCOMMA();
    antlr4::tree::TerminalNode* TCOMMA(size_t i);
    std::vector<NameAndArgsContext *> nameAndArgs();
    NameAndArgsContext* nameAndArgs(size_t i);
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  class  EGotoContext : public StatContext {
  public:
    EGotoContext(StatContext *ctx);

    antlr4::tree::TerminalNode *TGOTO();
    antlr4::tree::TerminalNode *NAME();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  class  EBreakContext : public StatContext {
  public:
    EBreakContext(StatContext *ctx);

    antlr4::tree::TerminalNode *TBREAK();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  class  EDoContext : public StatContext {
  public:
    EDoContext(StatContext *ctx);

    antlr4::tree::TerminalNode *TDO();
    BlockContext *block();
    antlr4::tree::TerminalNode *TEND();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  class  EFunccallContext : public StatContext {
  public:
    EFunccallContext(StatContext *ctx);

    antlr4::tree::TerminalNode *T7();
    ExpContext *exp();
    antlr4::tree::TerminalNode *T8();
    std::vector<NameAndArgsContext *> nameAndArgs();
    NameAndArgsContext* nameAndArgs(size_t i);
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  class  ELabelContext : public StatContext {
  public:
    ELabelContext(StatContext *ctx);

    LabelContext *label();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  class  EWhileContext : public StatContext {
  public:
    EWhileContext(StatContext *ctx);

    antlr4::tree::TerminalNode *TWHILE();
    ExpContext *exp();
    antlr4::tree::TerminalNode *TDO();
    BlockContext *block();
    antlr4::tree::TerminalNode *TEND();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  class  EDefFuncContext : public StatContext {
  public:
    EDefFuncContext(StatContext *ctx);

    antlr4::tree::TerminalNode *TFUNCTION();
    FuncnameContext *funcname();
    FuncbodyContext *funcbody();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  class  EColonContext : public StatContext {
  public:
    EColonContext(StatContext *ctx);

    antlr4::tree::TerminalNode *TSEMI();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  class  EDefLocalVarContext : public StatContext {
  public:
    EDefLocalVarContext(StatContext *ctx);

    antlr4::tree::TerminalNode *TLOCAL();
    AttnamelistContext *attnamelist();
    antlr4::tree::TerminalNode *TEQ();
    ExplistContext *explist();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  class  EDefLocalFuncContext : public StatContext {
  public:
    EDefLocalFuncContext(StatContext *ctx);

    antlr4::tree::TerminalNode *TLOCAL();
    antlr4::tree::TerminalNode *TFUNCTION();
    antlr4::tree::TerminalNode *NAME();
    FuncbodyContext *funcbody();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  class  ERepeatContext : public StatContext {
  public:
    ERepeatContext(StatContext *ctx);

    antlr4::tree::TerminalNode *TREPEAT();
    BlockContext *block();
    antlr4::tree::TerminalNode *TUNTIL();
    ExpContext *exp();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  StatContext* stat();

  class  AttnamelistContext : public antlr4::ParserRuleContext {
  public:
    AttnamelistContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    std::vector<antlr4::tree::TerminalNode *> NAME();
    antlr4::tree::TerminalNode* NAME(size_t i);
    std::vector<AttribContext *> attrib();
    AttribContext* attrib(size_t i);
    std::vector<antlr4::tree::TerminalNode *> TCOMMA();
    antlr4::tree::TerminalNode* TCOMMA(size_t i);

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  AttnamelistContext* attnamelist();

  class  AttribContext : public antlr4::ParserRuleContext {
  public:
    AttribContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *T17();
    antlr4::tree::TerminalNode *NAME();
    antlr4::tree::TerminalNode *T18();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  AttribContext* attrib();

  class  RetstatContext : public antlr4::ParserRuleContext {
  public:
    RetstatContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *TRETURN();
    ExplistContext *explist();
    antlr4::tree::TerminalNode *TSEMI();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  RetstatContext* retstat();

  class  LabelContext : public antlr4::ParserRuleContext {
  public:
    LabelContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    std::vector<antlr4::tree::TerminalNode *> T2();
    antlr4::tree::TerminalNode* T2(size_t i);
    antlr4::tree::TerminalNode *NAME();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  LabelContext* label();

  class  FuncnameContext : public antlr4::ParserRuleContext {
  public:
    FuncnameContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    std::vector<antlr4::tree::TerminalNode *> NAME();
    antlr4::tree::TerminalNode* NAME(size_t i);
    std::vector<antlr4::tree::TerminalNode *> T6();
    antlr4::tree::TerminalNode* T6(size_t i);
    antlr4::tree::TerminalNode *T3();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  FuncnameContext* funcname();

  class  VarlistContext : public antlr4::ParserRuleContext {
  public:
    VarlistContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    std::vector<Var_Context *> var_();
    Var_Context* var_(size_t i);
    std::vector<antlr4::tree::TerminalNode *> TCOMMA();
    antlr4::tree::TerminalNode* TCOMMA(size_t i);

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  VarlistContext* varlist();

  class  NamelistContext : public antlr4::ParserRuleContext {
  public:
    NamelistContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    std::vector<antlr4::tree::TerminalNode *> NAME();
    antlr4::tree::TerminalNode* NAME(size_t i);
    std::vector<antlr4::tree::TerminalNode *> TCOMMA();
    antlr4::tree::TerminalNode* TCOMMA(size_t i);

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  NamelistContext* namelist();

  class  ExplistContext : public antlr4::ParserRuleContext {
  public:
    ExplistContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    std::vector<ExpContext *> exp();
    ExpContext* exp(size_t i);
    std::vector<antlr4::tree::TerminalNode *> TCOMMA();
    antlr4::tree::TerminalNode* TCOMMA(size_t i);

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  ExplistContext* explist();

  class  ExpContext : public antlr4::ParserRuleContext {
  public:
    ExpContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *TNIL();
    antlr4::tree::TerminalNode *TFALSE();
    antlr4::tree::TerminalNode *TTRUE();
    NumberContext *number();
    StringContext *string();
    antlr4::tree::TerminalNode *T4();
    FunctiondefContext *functiondef();
    PrefixexpContext *prefixexp();
    TableconstructorContext *tableconstructor();
    OperatorUnaryContext *operatorUnary();
    std::vector<ExpContext *> exp();
    ExpContext* exp(size_t i);
    OperatorPowerContext *operatorPower();
    OperatorMulDivModContext *operatorMulDivMod();
    OperatorAddSubContext *operatorAddSub();
    OperatorStrcatContext *operatorStrcat();
    OperatorComparisonContext *operatorComparison();
    OperatorAndContext *operatorAnd();
    OperatorOrContext *operatorOr();
    OperatorBitwiseContext *operatorBitwise();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  ExpContext* exp();
  ExpContext* exp(int precedence);
  class  PrefixexpContext : public antlr4::ParserRuleContext {
  public:
    PrefixexpContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    VarOrExpContext *varOrExp();
    std::vector<NameAndArgsContext *> nameAndArgs();
    NameAndArgsContext* nameAndArgs(size_t i);

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  PrefixexpContext* prefixexp();

  class  FunctioncallContext : public antlr4::ParserRuleContext {
  public:
    FunctioncallContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    VarOrExpContext *varOrExp();
    std::vector<NameAndArgsContext *> nameAndArgs();
    NameAndArgsContext* nameAndArgs(size_t i);

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  FunctioncallContext* functioncall();

  class  VarOrExpContext : public antlr4::ParserRuleContext {
  public:
    VarOrExpContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    Var_Context *var_();
    antlr4::tree::TerminalNode *T7();
    ExpContext *exp();
    antlr4::tree::TerminalNode *T8();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  VarOrExpContext* varOrExp();

  class  Var_Context : public antlr4::ParserRuleContext {
  public:
    Var_Context(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *NAME();
    antlr4::tree::TerminalNode *T7();
    ExpContext *exp();
    antlr4::tree::TerminalNode *T8();
    std::vector<VarSuffixContext *> varSuffix();
    VarSuffixContext* varSuffix(size_t i);

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  Var_Context* var_();

  class  VarSuffixContext : public antlr4::ParserRuleContext {
  public:
    VarSuffixContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *T9();
    ExpContext *exp();
    antlr4::tree::TerminalNode *T10();
    antlr4::tree::TerminalNode *T6();
    antlr4::tree::TerminalNode *NAME();
    std::vector<NameAndArgsContext *> nameAndArgs();
    NameAndArgsContext* nameAndArgs(size_t i);

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  VarSuffixContext* varSuffix();

  class  NameAndArgsContext : public antlr4::ParserRuleContext {
  public:
    NameAndArgsContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    ArgsContext *args();
    antlr4::tree::TerminalNode *T3();
    antlr4::tree::TerminalNode *NAME();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  NameAndArgsContext* nameAndArgs();

  class  ArgsContext : public antlr4::ParserRuleContext {
  public:
    ArgsContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *T7();
    antlr4::tree::TerminalNode *T8();
    ExplistContext *explist();
    TableconstructorContext *tableconstructor();
    StringContext *string();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  ArgsContext* args();

  class  FunctiondefContext : public antlr4::ParserRuleContext {
  public:
    FunctiondefContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *TFUNCTION();
    FuncbodyContext *funcbody();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  FunctiondefContext* functiondef();

  class  FuncbodyContext : public antlr4::ParserRuleContext {
  public:
    FuncbodyContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *T7();
    antlr4::tree::TerminalNode *T8();
    BlockContext *block();
    antlr4::tree::TerminalNode *TEND();
    ParlistContext *parlist();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  FuncbodyContext* funcbody();

  class  ParlistContext : public antlr4::ParserRuleContext {
  public:
    ParlistContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    NamelistContext *namelist();
    antlr4::tree::TerminalNode *TCOMMA();
    antlr4::tree::TerminalNode *T4();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  ParlistContext* parlist();

  class  TableconstructorContext : public antlr4::ParserRuleContext {
  public:
    TableconstructorContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *T11();
    antlr4::tree::TerminalNode *T12();
    FieldlistContext *fieldlist();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  TableconstructorContext* tableconstructor();

  class  FieldlistContext : public antlr4::ParserRuleContext {
  public:
    FieldlistContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    std::vector<FieldContext *> field();
    FieldContext* field(size_t i);
    std::vector<FieldsepContext *> fieldsep();
    FieldsepContext* fieldsep(size_t i);

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  FieldlistContext* fieldlist();

  class  FieldContext : public antlr4::ParserRuleContext {
  public:
    FieldContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *T9();
    std::vector<ExpContext *> exp();
    ExpContext* exp(size_t i);
    antlr4::tree::TerminalNode *T10();
    antlr4::tree::TerminalNode *TEQ();
    antlr4::tree::TerminalNode *NAME();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  FieldContext* field();

  class  FieldsepContext : public antlr4::ParserRuleContext {
  public:
    FieldsepContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *TCOMMA();
    antlr4::tree::TerminalNode *TSEMI();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  FieldsepContext* fieldsep();

  class  OperatorOrContext : public antlr4::ParserRuleContext {
  public:
    OperatorOrContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *TOR();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  OperatorOrContext* operatorOr();

  class  OperatorAndContext : public antlr4::ParserRuleContext {
  public:
    OperatorAndContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *TAND();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  OperatorAndContext* operatorAnd();

  class  OperatorComparisonContext : public antlr4::ParserRuleContext {
  public:
    OperatorComparisonContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *T17();
    antlr4::tree::TerminalNode *T18();
    antlr4::tree::TerminalNode *T13();
    antlr4::tree::TerminalNode *T14();
    antlr4::tree::TerminalNode *T15();
    antlr4::tree::TerminalNode *T16();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  OperatorComparisonContext* operatorComparison();

  class  OperatorStrcatContext : public antlr4::ParserRuleContext {
  public:
    OperatorStrcatContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *T5();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  OperatorStrcatContext* operatorStrcat();

  class  OperatorAddSubContext : public antlr4::ParserRuleContext {
  public:
    OperatorAddSubContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *T19();
    antlr4::tree::TerminalNode *T20();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  OperatorAddSubContext* operatorAddSub();

  class  OperatorMulDivModContext : public antlr4::ParserRuleContext {
  public:
    OperatorMulDivModContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *T21();
    antlr4::tree::TerminalNode *T22();
    antlr4::tree::TerminalNode *T23();
    antlr4::tree::TerminalNode *T24();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  OperatorMulDivModContext* operatorMulDivMod();

  class  OperatorBitwiseContext : public antlr4::ParserRuleContext {
  public:
    OperatorBitwiseContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *T25();
    antlr4::tree::TerminalNode *T26();
    antlr4::tree::TerminalNode *T31();
    antlr4::tree::TerminalNode *T28();
    antlr4::tree::TerminalNode *T29();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  OperatorBitwiseContext* operatorBitwise();

  class  OperatorUnaryContext : public antlr4::ParserRuleContext {
  public:
    OperatorUnaryContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *TNOT();
    antlr4::tree::TerminalNode *T30();
    antlr4::tree::TerminalNode *T20();
    antlr4::tree::TerminalNode *T31();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  OperatorUnaryContext* operatorUnary();

  class  OperatorPowerContext : public antlr4::ParserRuleContext {
  public:
    OperatorPowerContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *T32();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  OperatorPowerContext* operatorPower();

  class  NumberContext : public antlr4::ParserRuleContext {
  public:
    NumberContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *INT();
    antlr4::tree::TerminalNode *HEX();
    antlr4::tree::TerminalNode *FLOAT();
    antlr4::tree::TerminalNode *HEX_FLOAT();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  NumberContext* number();

  class  StringContext : public antlr4::ParserRuleContext {
  public:
    StringContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *NORMALSTRING();
    antlr4::tree::TerminalNode *CHARSTRING();
    antlr4::tree::TerminalNode *LONGSTRING();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  StringContext* string();


  virtual bool sempred(antlr4::RuleContext *_localctx, size_t ruleIndex, size_t predicateIndex) override;
  bool expSempred(ExpContext *_localctx, size_t predicateIndex);

private:
  static std::vector<antlr4::dfa::DFA> _decisionToDFA;
  static antlr4::atn::PredictionContextCache _sharedContextCache;
  static std::vector<std::string> _ruleNames;
  static std::vector<std::string> _tokenNames;

  static std::vector<std::string> _literalNames;
  static std::vector<std::string> _symbolicNames;
  static antlr4::dfa::Vocabulary _vocabulary;
  static antlr4::atn::ATN _atn;
  static std::vector<uint16_t> _serializedATN;


  struct Initializer {
    Initializer();
  };
  static Initializer _init;
};

