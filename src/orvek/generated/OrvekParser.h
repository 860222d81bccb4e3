
// Generated from OrvekParser.g4 by ANTLR 4.7.2

#pragma once


#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "orvek/OrvekRuleContext.h"


#include "antlr4-runtime.h"




// Turns a token stream into a parse tree, one method per grammar rule and one nested context class
// per kind of node. A caller builds the parser over a token stream and calls an entry method such
// as compileUnit(). Each rule method creates its context, matches tokens, calls the methods of the
// rules it refers to, and returns the filled node. Results are then read through the typed
// accessors and labels or by a visitor passed to accept(). Prediction tables are static and shared
// by all instances, while nodes belong to the parser that made them. Changes belong in
// OrvekParser.g4, since regeneration overwrites this class.
class  OrvekParser : public OrvekBaseParser {
public:
  // Token types, numbered from 1 because ANTLR keeps 0 for an invalid type. The lexer feeding this
  // parser has to use the same numbering, or rules match the wrong tokens. The digits in a name
  // are not its value: T0 is 2, T7 is 14, and T11 follows directly as 15. WS, SHEBANG, COMMENT and
  // LINE_COMMENT have no accessor in any context below, so no rule expects them.
  enum {
    REGEX = 1, T0 = 2, T1 = 3, T2 = 4, T3 = 5, T4 = 6, T5 = 7, TAM = 8, 
    TASL = 9, TASR = 10, TABA = 11, TABO = 12, TAP = 13, T7 = 14, T11 = 15, 
    T12 = 16, T13 = 17, T14 = 18, TQIndex = 19, T15 = 20, T16 = 21, T17 = 22, 
    T18 = 23, T19 = 24, T20 = 25, T21 = 26, T22 = 27, T23 = 28, T24 = 29, 
    T25 = 30, T26 = 31, T27 = 32, T28 = 33, T29 = 34, T30 = 35, T31 = 36, 
    T32 = 37, T33 = 38, T34 = 39, T35 = 40, T36 = 41, T37 = 42, T38 = 43, 
    T39 = 44, T40 = 45, T41 = 46, T42 = 47, TAS = 48, T43 = 49, TCONT = 50, 
    T44 = 51, T45 = 52, T46 = 53, T47 = 54, T48 = 55, T50 = 56, T51 = 57, 
    T52 = 58, T53 = 59, T54 = 60, T55 = 61, T56 = 62, TENUM = 63, TCLASS = 64, 
    TSTRUCT = 65, TINTERFACE = 66, TOVERRIDE = 67, TUNOWNED = 68, TWEAK = 69, 
    TVIRTUAL = 70, TEXT = 71, TOUTLET = 72, TDO = 73, TVAR = 74, TRANGE = 75, 
    TRANGEL = 76, TRANGER = 77, TNEW = 78, TSWITCH = 79, TCASE = 80, TDEFAULT = 81, 
    TGET = 82, TSET = 83, TREF = 84, TSTATIC = 85, TARR = 86, TYIELD = 87, 
    TSEALED = 88, EXP_OPEN = 89, BLOCK_OPEN = 90, EXP_CLOSE = 91, BLOCK_CLOSE = 92, 
    NAME = 93, INT = 94, HEX = 95, FLOAT = 96, HEX_FLOAT = 97, WS = 98, 
    SHEBANG = 99, COMMENT = 100, LINE_COMMENT = 101, INTERPOLATED_REGULAR_WSTRING_START = 102, 
    INTERPOLATED_VERBATIM_WSTRING_START = 103, INTERPOLATED_REGULAR_STRING_START = 104, 
    INTERPOLATED_VERBATIM_STRING_START = 105, ONECHAR_STRING = 106, OPEN_BRACE_INSIDE = 107, 
    SIMPLE_NAME = 108, DOUBLE_DOLLAR = 109, REGULAR_CHAR_INSIDE = 110, VERBATIM_DOUBLE_QUOTE_INSIDE = 111, 
    DOUBLE_QUOTE_INSIDE = 112, REGULAR_STRING_INSIDE = 113, VERBATIM_INSIDE_STRING = 114, 
    CLOSE_BRACE_INSIDE = 115, FORMAT_STRING = 116, DOUBLE_CURLY_CLOSE_INSIDE = 117
  };

  // Rule numbers, counted from 0 in grammar order. They index the list given by getRuleNames(),
  // are returned by getRuleIndex(), and select the predicate function in sempred(). With 68 rules
  // the last one is 67. Inserting a rule in the grammar shifts the numbers after it, so they
  // should not be stored outside the program.
  enum {
    RuleCompileUnit = 0, RuleTypeList = 1, RuleTypes = 2, RuleTypeEof = 3, 
    RuleBlockEof = 4, RuleEnumDef = 5, RuleEnumlist = 6, RuleEnumValue = 7, 
    RuleStructDef = 8, RuleClassDef = 9, RuleInterfaceDef = 10, RuleExtensionDef = 11, 
    RuleIfunction = 12, RuleVariable = 13, RuleVariableinner_var = 14, RuleVariableinner_type = 15, 
    RuleIclassfield = 16, RuleClassfield = 17, RuleSetvariable = 18, RuleFunction = 19, 
    RuleTplfunction = 20, RuleConstructor = 21, RuleSubconstructor = 22, 
    RuleParamlist = 23, RuleTplname = 24, RuleTplnamelist = 25, RuleNamelist = 26, 
    RuleTypelist = 27, RuleParam = 28, RuleArrs = 29, RuleType = 30, RuleBlock = 31, 
    RuleStat = 32, RuleAssign = 33, RulePostOp = 34, RuleElseif = 35, RuleT_case = 36, 
    RuleDefault_case = 37, RuleT_case_values = 38, RuleT_case_value = 39, 
    RuleAssigntoken = 40, RuleExplist = 41, RuleExp = 42, RuleFunctioncallOrIndex = 43, 
    RuleFunctiondef = 44, RuleCapturelist = 45, RuleCapture = 46, RuleTableconstructor = 47, 
    RuleArrayconstructor = 48, RuleEntrylist = 49, RuleEntry = 50, RuleFieldlist = 51, 
    RuleField = 52, RuleOperatorComparison = 53, RuleOperatorAddSub = 54, 
    RuleOperatorMulDivMod = 55, RuleOperatorShift = 56, RuleOperatorUnary = 57, 
    RuleOperatorUnaryPostStat = 58, RuleOperatorUnaryPost = 59, RuleOperatorRange = 60, 
    RuleInterpolated_regular_string = 61, RuleInterpolated_verbatim_string = 62, 
    RuleInterpolated_regular_string_part = 63, RuleInterpolated_verbatim_string_part = 64, 
    RuleInterpolated_string_expression = 65, RuleT_int = 66, RuleT_double = 67
  };

  // Keeps the pointer to the token stream without taking ownership. The stream has to outlive both
  // the parser and any tree read afterwards, because the Token pointers in the contexts point to
  // tokens held by the stream's side.
  OrvekParser(antlr4::TokenStream *input);
  // Ends the life of the tree as well: the contexts returned by the rule methods are tracked and
  // freed by the parser, so no node pointer may be used after this, and callers must not delete
  // nodes themselves. Resetting the parser releases them too.
  ~OrvekParser();

  // Gives the grammar's file name as recorded at generation time; it is descriptive text, and the
  // grammar file is not opened at run time.
  virtual std::string getGrammarFileName() const override;
  // The transition network that adaptive prediction walks to choose between alternatives. It is
  // one static object for all parsers and is only usable once the static initializer at the end of
  // the class has run.
  virtual const antlr4::atn::ATN& getATN() const override { return _atn; };
  virtual const std::vector<std::string>& getTokenNames() const override { return _tokenNames; }; // deprecated: use vocabulary instead.
  // Position i holds the name of the rule with number i, so RuleExp (42) finds the name of the exp
  // rule. The runtime uses the list when it prints trees and rule stacks.
  virtual const std::vector<std::string>& getRuleNames() const override;
  // Maps a token type to its literal or symbolic name, which is how syntax error messages can show
  // a readable token instead of a number.
  virtual antlr4::dfa::Vocabulary& getVocabulary() const override;


  // These declarations are needed because contexts refer to each other before they are defined,
  // and sometimes in cycles: a type contains types, and a block holds statements that hold blocks.
  // The classes for labelled alternatives, such as DowhileContext, are missing here because no
  // accessor returns them by their own type.
  class CompileUnitContext;
  class TypeListContext;
  class TypesContext;
  class TypeEofContext;
  class BlockEofContext;
  class EnumDefContext;
  class EnumlistContext;
  class EnumValueContext;
  class StructDefContext;
  class ClassDefContext;
  class InterfaceDefContext;
  class ExtensionDefContext;
  class IfunctionContext;
  class VariableContext;
  class Variableinner_varContext;
  class Variableinner_typeContext;
  class IclassfieldContext;
  class ClassfieldContext;
  class SetvariableContext;
  class FunctionContext;
  class TplfunctionContext;
  class ConstructorContext;
  class SubconstructorContext;
  class ParamlistContext;
  class TplnameContext;
  class TplnamelistContext;
  class NamelistContext;
  class TypelistContext;
  class ParamContext;
  class ArrsContext;
  class TypeContext;
  class BlockContext;
  class StatContext;
  class AssignContext;
  class PostOpContext;
  class ElseifContext;
  class T_caseContext;
  class Default_caseContext;
  class T_case_valuesContext;
  class T_case_valueContext;
  class AssigntokenContext;
  class ExplistContext;
  class ExpContext;
  class FunctioncallOrIndexContext;
  class FunctiondefContext;
  class CapturelistContext;
  class CaptureContext;
  class TableconstructorContext;
  class ArrayconstructorContext;
  class EntrylistContext;
  class EntryContext;
  class FieldlistContext;
  class FieldContext;
  class OperatorComparisonContext;
  class OperatorAddSubContext;
  class OperatorMulDivModContext;
  class OperatorShiftContext;
  class OperatorUnaryContext;
  class OperatorUnaryPostStatContext;
  class OperatorUnaryPostContext;
  class OperatorRangeContext;
  class Interpolated_regular_stringContext;
  class Interpolated_verbatim_stringContext;
  class Interpolated_regular_string_partContext;
  class Interpolated_verbatim_string_partContext;
  class Interpolated_string_expressionContext;
  class T_intContext;
  class T_doubleContext; 

  // Root node for a whole source text. As in the other contexts, the accessors store nothing: each
  // call searches the children list for nodes of the wanted kind. A tree changed through its
  // children is therefore seen at once, and repeated calls in a loop repeat the search.
  class  CompileUnitContext : public OrvekRuleContext {
  public:
    // Called by the rule method with the context that is current at that moment and the parser
    // state it came from. The pair lets the runtime rebuild the call stack during prediction and
    // error recovery, so a node built by hand needs sensible values too.
    CompileUnitContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    // Returns the matching Rule constant, which lets generic code identify a node without a cast.
    virtual size_t getRuleIndex() const override;
    // Usable as a method name only because the ANTLR runtime header undefines the EOF macro that
    // <cstdio> brings in. The node is null if the parse failed before the end of input was
    // matched.
    antlr4::tree::TerminalNode *EOF();
    // Builds a new vector of the direct children of this kind on each call. Definitions are
    // grouped by kind here, so the order between, say, an enum and a class is lost; walk the
    // children list when source order across kinds matters.
    std::vector<EnumDefContext *> enumDef();
    // Counts only children of this kind, from 0, and returns null when i is past the last one. In
    // a unit holding a class, an enum and another enum, enumDef(1) is the third definition.
    EnumDefContext* enumDef(size_t i);
    std::vector<InterfaceDefContext *> interfaceDef();
    InterfaceDefContext* interfaceDef(size_t i);
    std::vector<ClassDefContext *> classDef();
    ClassDefContext* classDef(size_t i);
    std::vector<ExtensionDefContext *> extensionDef();
    ExtensionDefContext* extensionDef(size_t i);
    std::vector<StructDefContext *> structDef();
    StructDefContext* structDef(size_t i);

    // Dispatches to the visitor method for this rule when the visitor is of this grammar's visitor
    // type, and otherwise falls back to visiting the children. The contexts declare no enterRule
    // or exitRule overrides, so per-rule processing goes through visitors.
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  // Entry point for a complete source. Since the rule also matches EOF, leftover text after the
  // last definition is reported as a syntax error instead of being silently ignored. Parsing
  // starts at the stream's current position, so a second call without a reset does not reread the
  // input.
  CompileUnitContext* compileUnit();

  // Differs from TypelistContext only by the capital L, and the two are separate rules. This one
  // is a wrapper that also matches a NAME, parentheses and EOF. Its type() lists the direct type
  // children only; types that sit inside typelist() are found through that child and do not appear
  // here.
  class  TypeListContext : public OrvekRuleContext {
  public:
    TypeListContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *NAME();
    antlr4::tree::TerminalNode *EXP_OPEN();
    antlr4::tree::TerminalNode *EXP_CLOSE();
    antlr4::tree::TerminalNode *EOF();
    antlr4::tree::TerminalNode *T37();
    antlr4::tree::TerminalNode *T20();
    TypelistContext *typelist();
    antlr4::tree::TerminalNode *T21();
    std::vector<TypeContext *> type();
    TypeContext* type(size_t i);
    std::vector<antlr4::tree::TerminalNode *> T36();
    antlr4::tree::TerminalNode* T36(size_t i);

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  // Starts the wrapper rule that runs to EOF. Calling typelist() by mistake still compiles if the
  // result is held with auto, but it accepts a bare list and does not check for trailing input.
  TypeListContext* typeList();

  // A typelist that must reach the end of input, for parsing a list of types from a standalone
  // string.
  class  TypesContext : public OrvekRuleContext {
  public:
    TypesContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    TypelistContext *typelist();
    antlr4::tree::TerminalNode *EOF();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  // Entry point for standalone text. The useful content is one level down, in the typelist() child
  // of the result.
  TypesContext* types();

  // Wraps a single type together with EOF, so that a string with a valid type followed by extra
  // tokens is an error. Calling type() directly would stop after the type and leave the rest
  // unread.
  class  TypeEofContext : public OrvekRuleContext {
  public:
    TypeEofContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    TypeContext *type();
    antlr4::tree::TerminalNode *EOF();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  TypeEofContext* typeEof();

  // Wraps a block with EOF for parsing a bare sequence of statements. Neither this context nor
  // BlockContext has brace accessors, so the text carries no enclosing braces of its own.
  class  BlockEofContext : public OrvekRuleContext {
  public:
    BlockEofContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    BlockContext *block();
    antlr4::tree::TerminalNode *EOF();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  // Starts at statement level, which suits code fragments that are not inside any class;
  // compileUnit() accepts only definitions at its top.
  BlockEofContext* blockEof();

  class  EnumDefContext : public OrvekRuleContext {
  public:
    // A label: the rule method stores the matched token here while parsing. It concerns the same
    // source text as NAME(), but it is a Token, where NAME() gives the tree node wrapping that
    // token. It stays null if parsing broke off before the name.
    antlr4::Token *name = nullptr;;
    // Points to the same node that enumlist() finds, so it is an alias in the tree and not a
    // second child.
    OrvekParser::EnumlistContext *values = nullptr;;
    EnumDefContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *TENUM();
    antlr4::tree::TerminalNode *BLOCK_OPEN();
    antlr4::tree::TerminalNode *BLOCK_CLOSE();
    antlr4::tree::TerminalNode *NAME();
    EnumlistContext *enumlist();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  EnumDefContext* enumDef();

  // The T36 tokens between the values are children as well, so positions in the children list and
  // in enumValue() differ. With three values and a T36 between each, the values are children 0, 2
  // and 4 but enumValue(0), enumValue(1) and enumValue(2).
  class  EnumlistContext : public OrvekRuleContext {
  public:
    EnumlistContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    std::vector<EnumValueContext *> enumValue();
    EnumValueContext* enumValue(size_t i);
    std::vector<antlr4::tree::TerminalNode *> T36();
    antlr4::tree::TerminalNode* T36(size_t i);

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  EnumlistContext* enumlist();

  // One enumerator. T34() and t_int() are null when no explicit value was written, and the
  // numbering then has to come from the code that reads the tree. An explicit value is a t_int,
  // hence an INT or HEX token, and not a general exp.
  class  EnumValueContext : public OrvekRuleContext {
  public:
    antlr4::Token *name = nullptr;;
    EnumValueContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *NAME();
    antlr4::tree::TerminalNode *T34();
    T_intContext *t_int();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  EnumValueContext* enumValue();

  // A struct body holds variables only: there are no accessors for functions, constructors or
  // classfields, so a struct with a method does not fit this rule.
  class  StructDefContext : public OrvekRuleContext {
  public:
    antlr4::Token *name = nullptr;;
    // Null for a struct without template parameters; check it before asking for its names. T20()
    // and T21() are the tokens that go with the list.
    OrvekParser::NamelistContext *tplParams = nullptr;;
    StructDefContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *TSTRUCT();
    antlr4::tree::TerminalNode *BLOCK_OPEN();
    antlr4::tree::TerminalNode *BLOCK_CLOSE();
    antlr4::tree::TerminalNode *NAME();
    antlr4::tree::TerminalNode *T20();
    antlr4::tree::TerminalNode *T21();
    std::vector<VariableContext *> variable();
    VariableContext* variable(size_t i);
    std::vector<antlr4::tree::TerminalNode *> T3();
    antlr4::tree::TerminalNode* T3(size_t i);
    NamelistContext *namelist();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  StructDefContext* structDef();

  // The richest definition node. Members are sorted into five separate lists by kind, and each
  // list keeps source order only within itself. Code that depends on declaration order across
  // kinds, such as mixing variables and classfields during initialization, has to walk the
  // children.
  class  ClassDefContext : public OrvekRuleContext {
  public:
    // Modifier labels like this one work as flags: the token is set when the keyword was written
    // and null when it was not. The token also gives the line and column for a message about the
    // modifier.
    antlr4::Token *isSealed = nullptr;;
    antlr4::Token *name = nullptr;;
    // These are declared parameter names, a namelist of plain NAME tokens, in contrast to bases,
    // whose entries can carry type arguments.
    OrvekParser::NamelistContext *tplParams = nullptr;;
    // Null when no base is given. The rule makes no difference between a base class and an
    // interface; both are tplname entries in one list, so telling them apart is left to later
    // stages that know the definitions.
    OrvekParser::TplnamelistContext *bases = nullptr;;
    ClassDefContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *TCLASS();
    antlr4::tree::TerminalNode *BLOCK_OPEN();
    antlr4::tree::TerminalNode *BLOCK_CLOSE();
    antlr4::tree::TerminalNode *NAME();
    antlr4::tree::TerminalNode *T20();
    antlr4::tree::TerminalNode *T21();
    antlr4::tree::TerminalNode *T35();
    // Each variable node can declare several names, so the number of entries here is not the
    // number of fields. T3() lists the terminators that follow them directly in the class body.
    std::vector<VariableContext *> variable();
    VariableContext* variable(size_t i);
    std::vector<antlr4::tree::TerminalNode *> T3();
    antlr4::tree::TerminalNode* T3(size_t i);
    std::vector<ClassfieldContext *> classfield();
    ClassfieldContext* classfield(size_t i);
    std::vector<FunctionContext *> function();
    FunctionContext* function(size_t i);
    std::vector<ConstructorContext *> constructor();
    ConstructorContext* constructor(size_t i);
    std::vector<TplfunctionContext *> tplfunction();
    TplfunctionContext* tplfunction(size_t i);
    antlr4::tree::TerminalNode *TSEALED();
    NamelistContext *namelist();
    TplnamelistContext *tplnamelist();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  ClassDefContext* classDef();

  // Has its own member rules, ifunction and iclassfield, instead of the ones used by classes. Code
  // that collects members from classes and interfaces therefore has to handle two sets of context
  // types.
  class  InterfaceDefContext : public OrvekRuleContext {
  public:
    antlr4::Token *name = nullptr;;
    OrvekParser::NamelistContext *tplParams = nullptr;;
    InterfaceDefContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *TINTERFACE();
    antlr4::tree::TerminalNode *BLOCK_OPEN();
    antlr4::tree::TerminalNode *BLOCK_CLOSE();
    antlr4::tree::TerminalNode *NAME();
    antlr4::tree::TerminalNode *T20();
    antlr4::tree::TerminalNode *T21();
    std::vector<IfunctionContext *> ifunction();
    IfunctionContext* ifunction(size_t i);
    std::vector<IclassfieldContext *> iclassfield();
    IclassfieldContext* iclassfield(size_t i);
    NamelistContext *namelist();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  InterfaceDefContext* interfaceDef();

  // Adds functions to something named elsewhere. Only function and tplfunction members are
  // possible here, so an extension cannot contribute variables, classfields or constructors.
  class  ExtensionDefContext : public OrvekRuleContext {
  public:
    antlr4::Token *name = nullptr;;
    OrvekParser::NamelistContext *tplParams = nullptr;;
    ExtensionDefContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    // In spite of its name this is a keyword token: it stands here where TCLASS, TSTRUCT and
    // TINTERFACE stand in the sibling definitions.
    antlr4::tree::TerminalNode *TEXT();
    antlr4::tree::TerminalNode *BLOCK_OPEN();
    antlr4::tree::TerminalNode *BLOCK_CLOSE();
    antlr4::tree::TerminalNode *NAME();
    antlr4::tree::TerminalNode *T20();
    antlr4::tree::TerminalNode *T21();
    std::vector<TplfunctionContext *> tplfunction();
    TplfunctionContext* tplfunction(size_t i);
    std::vector<FunctionContext *> function();
    FunctionContext* function(size_t i);
    NamelistContext *namelist();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  ExtensionDefContext* extensionDef();

  // A signature without a body: it closes with T3 and has no block() accessor, which is what
  // separates it from FunctionContext.
  class  IfunctionContext : public OrvekRuleContext {
  public:
    // Same node as type(). The parameter types are not reachable through type() because they are
    // children of the ParamContext nodes further down.
    OrvekParser::TypeContext *retType = nullptr;;
    antlr4::Token *name = nullptr;;
    IfunctionContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *EXP_OPEN();
    ParamlistContext *paramlist();
    antlr4::tree::TerminalNode *EXP_CLOSE();
    antlr4::tree::TerminalNode *T3();
    TypeContext *type();
    antlr4::tree::TerminalNode *NAME();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  IfunctionContext* ifunction();

  // Covers two forms of declaration. With TVAR the names are variableinner_var entries, and with
  // an explicit type() they are variableinner_type entries. Test TVAR() or type() first and then
  // read the matching list; type() is null in the TVAR form, so the type has to come from the
  // initializer.
  class  VariableContext : public OrvekRuleContext {
  public:
    // The modifiers are attached to the whole declaration, so with several names after one type a
    // single isStatic applies to each of them. The rule records the modifiers without saying where
    // they make sense, which leaves checks such as a static local variable to the reader of the
    // tree.
    antlr4::Token *isStatic = nullptr;;
    antlr4::Token *isOutlet = nullptr;;
    antlr4::Token *isUnowned = nullptr;;
    antlr4::Token *isWeak = nullptr;;
    VariableContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    TypeContext *type();
    std::vector<Variableinner_typeContext *> variableinner_type();
    Variableinner_typeContext* variableinner_type(size_t i);
    antlr4::tree::TerminalNode *TVAR();
    std::vector<Variableinner_varContext *> variableinner_var();
    Variableinner_varContext* variableinner_var(size_t i);
    antlr4::tree::TerminalNode *TSTATIC();
    antlr4::tree::TerminalNode *TOUTLET();
    antlr4::tree::TerminalNode *TUNOWNED();
    antlr4::tree::TerminalNode *TWEAK();
    std::vector<antlr4::tree::TerminalNode *> T36();
    antlr4::tree::TerminalNode* T36(size_t i);

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  VariableContext* variable();

  // One name in a TVAR declaration. It has an exp() as its only initializer form, with no
  // constructor-argument form like its typed counterpart, since there is no written type whose
  // constructor could be called.
  class  Variableinner_varContext : public OrvekRuleContext {
  public:
    Variableinner_varContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *NAME();
    antlr4::tree::TerminalNode *T34();
    ExpContext *exp();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  Variableinner_varContext* variableinner_var();

  // One name in a typed declaration, with two ways to initialize: an exp() after T34, or arguments
  // between parentheses. Use T34() and EXP_OPEN() to tell them apart. An empty argument list can
  // leave explist() null although the parentheses are there, so explist() alone does not prove
  // that no constructor call was written.
  class  Variableinner_typeContext : public OrvekRuleContext {
  public:
    Variableinner_typeContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *NAME();
    antlr4::tree::TerminalNode *T34();
    ExpContext *exp();
    antlr4::tree::TerminalNode *EXP_OPEN();
    ExplistContext *explist();
    antlr4::tree::TerminalNode *EXP_CLOSE();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  Variableinner_typeContext* variableinner_type();

  // Property signature in an interface, naming accessors without bodies.
  class  IclassfieldContext : public OrvekRuleContext {
  public:
    // Null when the property is read-only. There is no label for the getter because TGET has no
    // conditional counterpart to distinguish here; the setter is the part callers test for.
    antlr4::Token *setter = nullptr;;
    IclassfieldContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    TypeContext *type();
    antlr4::tree::TerminalNode *NAME();
    antlr4::tree::TerminalNode *BLOCK_OPEN();
    antlr4::tree::TerminalNode *TGET();
    // A list because the getter and the setter each bring their own terminator.
    std::vector<antlr4::tree::TerminalNode *> T3();
    antlr4::tree::TerminalNode* T3(size_t i);
    antlr4::tree::TerminalNode *BLOCK_CLOSE();
    antlr4::tree::TerminalNode *TSET();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  IclassfieldContext* iclassfield();

  // A class property in one of several shapes, told apart by which labels are set: exprBody for
  // the short form after T17, getExp or getBlock for a getter with a body, setter with or without
  // setBlock, and init for an initial value. Check the labels and not the child lists, whose
  // positions shift with the shape.
  class  ClassfieldContext : public OrvekRuleContext {
  public:
    antlr4::Token *isVirtual = nullptr;;
    antlr4::Token *isOverride = nullptr;;
    antlr4::Token *isStatic = nullptr;;
    // Shares the exp() list with getExp and init. When init is the only expression it is exp(0),
    // but when getExp is present too they occupy two positions, so an index alone cannot say which
    // role an expression plays.
    OrvekParser::ExpContext *exprBody = nullptr;;
    OrvekParser::ExpContext *getExp = nullptr;;
    // Shares the block() list with setBlock. In a property where only the setter has a block,
    // block(0) is setBlock, so reading block(0) as the getter would be wrong.
    OrvekParser::BlockContext *getBlock = nullptr;;
    // Says that a setter was declared at all. If it is set while setBlock is null, the setter was
    // written without a body.
    antlr4::Token *setter = nullptr;;
    OrvekParser::BlockContext *setBlock = nullptr;;
    OrvekParser::ExpContext *init = nullptr;;
    ClassfieldContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    TypeContext *type();
    antlr4::tree::TerminalNode *NAME();
    antlr4::tree::TerminalNode *T17();
    std::vector<antlr4::tree::TerminalNode *> T3();
    antlr4::tree::TerminalNode* T3(size_t i);
    // A list because the property's own braces and those of an accessor body can appear in the
    // same node; BLOCK_OPEN(0) is the first brace in source order.
    std::vector<antlr4::tree::TerminalNode *> BLOCK_OPEN();
    antlr4::tree::TerminalNode* BLOCK_OPEN(size_t i);
    antlr4::tree::TerminalNode *TGET();
    std::vector<antlr4::tree::TerminalNode *> BLOCK_CLOSE();
    antlr4::tree::TerminalNode* BLOCK_CLOSE(size_t i);
    std::vector<ExpContext *> exp();
    ExpContext* exp(size_t i);
    antlr4::tree::TerminalNode *TVIRTUAL();
    antlr4::tree::TerminalNode *TOVERRIDE();
    antlr4::tree::TerminalNode *TSTATIC();
    std::vector<BlockContext *> block();
    BlockContext* block(size_t i);
    antlr4::tree::TerminalNode *T34();
    antlr4::tree::TerminalNode *TSET();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  ClassfieldContext* classfield();

  // A NAME, T34 and an expression. In the contexts shown it is used by ENewContext for members set
  // while an object is created.
  class  SetvariableContext : public OrvekRuleContext {
  public:
    SetvariableContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *NAME();
    antlr4::tree::TerminalNode *T34();
    ExpContext *exp();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  SetvariableContext* setvariable();

  // A function with a body, used for members of classes and extensions and for the functions
  // inside an ENewContext. The braces belong to this node and the statements to block(), which
  // exists even for an empty body, with an empty stat() list.
  class  FunctionContext : public OrvekRuleContext {
  public:
    antlr4::Token *isVirtual = nullptr;;
    antlr4::Token *isOverride = nullptr;;
    antlr4::Token *isStatic = nullptr;;
    // Concerns the function as a whole. TypeContext has an isRef label of its own, so code looking
    // for a reference result should know which of the two the parser filled.
    antlr4::Token *isRef = nullptr;;
    OrvekParser::TypeContext *retType = nullptr;;
    antlr4::Token *name = nullptr;;
    FunctionContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *EXP_OPEN();
    ParamlistContext *paramlist();
    antlr4::tree::TerminalNode *EXP_CLOSE();
    antlr4::tree::TerminalNode *BLOCK_OPEN();
    BlockContext *block();
    antlr4::tree::TerminalNode *BLOCK_CLOSE();
    TypeContext *type();
    antlr4::tree::TerminalNode *NAME();
    antlr4::tree::TerminalNode *TVIRTUAL();
    antlr4::tree::TerminalNode *TOVERRIDE();
    antlr4::tree::TerminalNode *TSTATIC();
    antlr4::tree::TerminalNode *TREF();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  FunctionContext* function();

  // The form with template parameters between T20 and T21. It has isStatic but no labels for
  // virtual or override, so a function with template parameters cannot carry those modifiers.
  class  TplfunctionContext : public OrvekRuleContext {
  public:
    antlr4::Token *isStatic = nullptr;;
    OrvekParser::TypeContext *retType = nullptr;;
    antlr4::Token *name = nullptr;;
    OrvekParser::NamelistContext *tplParams = nullptr;;
    TplfunctionContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *T20();
    antlr4::tree::TerminalNode *T21();
    antlr4::tree::TerminalNode *EXP_OPEN();
    ParamlistContext *paramlist();
    antlr4::tree::TerminalNode *EXP_CLOSE();
    antlr4::tree::TerminalNode *BLOCK_OPEN();
    BlockContext *block();
    antlr4::tree::TerminalNode *BLOCK_CLOSE();
    TypeContext *type();
    antlr4::tree::TerminalNode *NAME();
    NamelistContext *namelist();
    antlr4::tree::TerminalNode *TSTATIC();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  TplfunctionContext* tplfunction();

  // Serves both constructors and destructors. The labels tell them apart: exactly one of name and
  // dtorName is expected to be set, while NAME() returns the identifier in either case and so
  // cannot show which it is.
  class  ConstructorContext : public OrvekRuleContext {
  public:
    antlr4::Token *name = nullptr;;
    // Set for a destructor, the form that goes with the T1 token. Test this before treating the
    // node as a constructor.
    antlr4::Token *dtorName = nullptr;;
    antlr4::Token *isStatic = nullptr;;
    ConstructorContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *BLOCK_OPEN();
    BlockContext *block();
    antlr4::tree::TerminalNode *BLOCK_CLOSE();
    antlr4::tree::TerminalNode *EXP_OPEN();
    ParamlistContext *paramlist();
    antlr4::tree::TerminalNode *EXP_CLOSE();
    antlr4::tree::TerminalNode *T1();
    antlr4::tree::TerminalNode *NAME();
    antlr4::tree::TerminalNode *TSTATIC();
    antlr4::tree::TerminalNode *T35();
    // Initializer calls that follow T35, separated by T36. The vector is empty when there are
    // none, and T35() is then null.
    std::vector<SubconstructorContext *> subconstructor();
    SubconstructorContext* subconstructor(size_t i);
    std::vector<antlr4::tree::TerminalNode *> T36();
    antlr4::tree::TerminalNode* T36(size_t i);

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  ConstructorContext* constructor();

  // One call in a constructor's initializer list: a NAME and its arguments.
  class  SubconstructorContext : public OrvekRuleContext {
  public:
    antlr4::Token *name = nullptr;;
    // Can be null for a call with nothing between the parentheses. Treat that as zero arguments
    // instead of reading through the pointer.
    OrvekParser::ExplistContext *args = nullptr;;
    SubconstructorContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *EXP_OPEN();
    antlr4::tree::TerminalNode *EXP_CLOSE();
    antlr4::tree::TerminalNode *NAME();
    ExplistContext *explist();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  SubconstructorContext* subconstructor();

  // Parameters in declaration order. With no parameters param() gives an empty vector, so a loop
  // over it needs no special case.
  class  ParamlistContext : public OrvekRuleContext {
  public:
    ParamlistContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    std::vector<ParamContext *> param();
    ParamContext* param(size_t i);
    std::vector<antlr4::tree::TerminalNode *> T36();
    antlr4::tree::TerminalNode* T36(size_t i);

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  ParamlistContext* paramlist();

  // A name with optional type arguments, used for base lists. It resembles TypeContext but has
  // neither arrs() nor TREF(), so an array or a reference cannot be named as a base.
  class  TplnameContext : public OrvekRuleContext {
  public:
    TplnameContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *NAME();
    antlr4::tree::TerminalNode *T20();
    // Direct arguments only. For a name with two arguments, the second of which has an argument of
    // its own, this vector has 2 entries and the inner one is found through type(1).
    std::vector<TypeContext *> type();
    TypeContext* type(size_t i);
    antlr4::tree::TerminalNode *T21();
    std::vector<antlr4::tree::TerminalNode *> T36();
    antlr4::tree::TerminalNode* T36(size_t i);

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  TplnameContext* tplname();

  // Separated list of tplname nodes; the only use among the contexts here is as the bases of a
  // class.
  class  TplnamelistContext : public OrvekRuleContext {
  public:
    TplnamelistContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    std::vector<TplnameContext *> tplname();
    TplnameContext* tplname(size_t i);
    std::vector<antlr4::tree::TerminalNode *> T36();
    antlr4::tree::TerminalNode* T36(size_t i);

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  TplnamelistContext* tplnamelist();

  // Plain identifiers. Unlike the other lists its items are terminals with no context of their
  // own, so the text is read directly from each NAME(i).
  class  NamelistContext : public OrvekRuleContext {
  public:
    NamelistContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    std::vector<antlr4::tree::TerminalNode *> NAME();
    antlr4::tree::TerminalNode* NAME(size_t i);
    std::vector<antlr4::tree::TerminalNode *> T36();
    antlr4::tree::TerminalNode* T36(size_t i);

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  NamelistContext* namelist();

  // A bare list of types with no brackets of its own. Whoever refers to it matches the brackets,
  // as IndexNameOrVarContext does with T20 and T21, or the end of input, as TypesContext does.
  class  TypelistContext : public OrvekRuleContext {
  public:
    TypelistContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    std::vector<TypeContext *> type();
    TypeContext* type(size_t i);
    std::vector<antlr4::tree::TerminalNode *> T36();
    antlr4::tree::TerminalNode* T36(size_t i);

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  TypelistContext* typelist();

  // One parameter. isRef here belongs to the parameter; the type() child has its own isRef label,
  // so a reference may be recorded in one or the other and both deserve a look.
  class  ParamContext : public OrvekRuleContext {
  public:
    antlr4::Token *isRef = nullptr;;
    ParamContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    TypeContext *type();
    antlr4::tree::TerminalNode *NAME();
    antlr4::tree::TerminalNode *TREF();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  ParamContext* param();

  // A single TARR suffix. Giving each suffix its own node lets TypeContext count them.
  class  ArrsContext : public OrvekRuleContext {
  public:
    ArrsContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *TARR();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  ArrsContext* arrs();

  // Recursive: a named type whose arguments are types again. The size of arrs() is the number of
  // array suffixes, so two entries mean an array of arrays. A full type name is rebuilt by
  // recursing through type(), then adding the suffixes.
  class  TypeContext : public OrvekRuleContext {
  public:
    antlr4::Token *isRef = nullptr;;
    TypeContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *NAME();
    antlr4::tree::TerminalNode *T20();
    std::vector<TypeContext *> type();
    TypeContext* type(size_t i);
    antlr4::tree::TerminalNode *T21();
    std::vector<ArrsContext *> arrs();
    ArrsContext* arrs(size_t i);
    antlr4::tree::TerminalNode *TREF();
    std::vector<antlr4::tree::TerminalNode *> T36();
    antlr4::tree::TerminalNode* T36(size_t i);

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  TypeContext* type();

  // Statements in order. The stat() entries have the static type StatContext, and the concrete
  // statement is found by a visitor or a dynamic_cast.
  class  BlockContext : public OrvekRuleContext {
  public:
    BlockContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    std::vector<StatContext *> stat();
    StatContext* stat(size_t i);

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  BlockContext* block();

  // Base of the statement alternatives. The rule method starts with a plain StatContext and swaps
  // it for a subclass such as IfContext once it has predicted which alternative follows. If
  // prediction fails on a syntax error the plain object stays in the tree, so code that casts must
  // expect a node matching no subclass.
  class  StatContext : public OrvekRuleContext {
  public:
    StatContext(antlr4::ParserRuleContext *parent, size_t invokingState);
   
    // Needed by the subclasses: their constructors build the base empty and then take over the
    // position in the tree with copyFrom().
    StatContext() = default;
    // Copies parent, invoking state and token bounds from the provisional node, so the replacement
    // stands at the same place in the tree. Declaring this overload hides the inherited one, which
    // the using declaration below brings back.
    void copyFrom(StatContext *context);
    using antlr4::ParserRuleContext::copyFrom;

    // No subclass overrides this, so each statement kind reports RuleStat. The rule number cannot
    // separate a loop from a return; use the class or a visitor for that.
    virtual size_t getRuleIndex() const override;

   
  };

  // Loop whose condition follows the block, so exp() comes after block() in the children. T44 is
  // the keyword it shares with WhileContext, while TDO marks this form.
  class  DowhileContext : public StatContext {
  public:
    DowhileContext(StatContext *ctx);

    antlr4::tree::TerminalNode *TDO();
    antlr4::tree::TerminalNode *BLOCK_OPEN();
    BlockContext *block();
    antlr4::tree::TerminalNode *BLOCK_CLOSE();
    antlr4::tree::TerminalNode *T44();
    ExpContext *exp();
    antlr4::tree::TerminalNode *T3();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  // Starts with T50 like ForContext. The parser tells them apart by what follows: a NAME and T55
  // here, an EXP_OPEN there. The NAME is the loop variable and has no type child, so its type has
  // to be worked out from exp().
  class  ForeachContext : public StatContext {
  public:
    ForeachContext(StatContext *ctx);

    antlr4::tree::TerminalNode *T50();
    antlr4::tree::TerminalNode *NAME();
    antlr4::tree::TerminalNode *T55();
    ExpContext *exp();
    antlr4::tree::TerminalNode *BLOCK_OPEN();
    BlockContext *block();
    antlr4::tree::TerminalNode *BLOCK_CLOSE();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  class  BreakContext : public StatContext {
  public:
    BreakContext(StatContext *ctx);

    // Set when TYIELD was written in front. It changes the meaning of the same node class, so code
    // handling a break must look at it first.
    antlr4::Token *isYield = nullptr;
    antlr4::tree::TerminalNode *T43();
    antlr4::tree::TerminalNode *T3();
    antlr4::tree::TerminalNode *TYIELD();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  // A variable declaration used as a statement. The T3 terminator is matched here and not in
  // VariableContext, which lets ForContext and class bodies reuse the same rule.
  class  VardefContext : public StatContext {
  public:
    VardefContext(StatContext *ctx);

    VariableContext *variable();
    antlr4::tree::TerminalNode *T3();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  // Statement that starts with a call, index or name. With op it is a postfix step, with
  // assigntoken() and value an assignment, and with neither a plain expression evaluated for its
  // effect. An assignment's left side can be any functioncallOrIndex, including a call result, so
  // whether it can be assigned to is not decided by the grammar.
  class  OuterfunctioncallContext : public StatContext {
  public:
    OuterfunctioncallContext(StatContext *ctx);

    OrvekParser::OperatorUnaryPostStatContext *op = nullptr;
    OrvekParser::ExpContext *value = nullptr;
    FunctioncallOrIndexContext *functioncallOrIndex();
    antlr4::tree::TerminalNode *T3();
    AssigntokenContext *assigntoken();
    OperatorUnaryPostStatContext *operatorUnaryPostStat();
    ExpContext *exp();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  class  ContinueContext : public StatContext {
  public:
    ContinueContext(StatContext *ctx);

    antlr4::tree::TerminalNode *TCONT();
    antlr4::tree::TerminalNode *T3();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  // Loop with clauses between parentheses, separated by T3 tokens. The clauses appear as different
  // child types, and only the condition has a label. To decide whether a child belongs to the
  // setup or to the step, compare its position with that of the T3 tokens.
  class  ForContext : public StatContext {
  public:
    ForContext(StatContext *ctx);

    // Null when the condition was left out, which a consumer has to handle as a case of its own.
    OrvekParser::ExpContext *condition = nullptr;
    antlr4::tree::TerminalNode *T50();
    antlr4::tree::TerminalNode *EXP_OPEN();
    std::vector<antlr4::tree::TerminalNode *> T3();
    antlr4::tree::TerminalNode* T3(size_t i);
    antlr4::tree::TerminalNode *EXP_CLOSE();
    antlr4::tree::TerminalNode *BLOCK_OPEN();
    BlockContext *block();
    antlr4::tree::TerminalNode *BLOCK_CLOSE();
    VariableContext *variable();
    AssignContext *assign();
    PostOpContext *postOp();
    FunctioncallOrIndexContext *functioncallOrIndex();
    ExpContext *exp();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  // Condition before the block, in contrast to DowhileContext; a visitor that walks children in
  // order meets them in that order.
  class  WhileContext : public StatContext {
  public:
    WhileContext(StatContext *ctx);

    antlr4::tree::TerminalNode *T44();
    ExpContext *exp();
    antlr4::tree::TerminalNode *BLOCK_OPEN();
    BlockContext *block();
    antlr4::tree::TerminalNode *BLOCK_CLOSE();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  // Holds the first condition and body itself, while each further condition lives in its own
  // ElseifContext. That is why exp() is a single node and block() has at most the body and the
  // else body.
  class  IfContext : public StatContext {
  public:
    IfContext(StatContext *ctx);

    OrvekParser::ExpContext *condition = nullptr;
    OrvekParser::BlockContext *body = nullptr;
    // Null without a final else. When present it is block(1), because the bodies of elseif()
    // entries are inside their own nodes and are not counted.
    OrvekParser::BlockContext *elseBody = nullptr;
    antlr4::tree::TerminalNode *T47();
    std::vector<antlr4::tree::TerminalNode *> BLOCK_OPEN();
    antlr4::tree::TerminalNode* BLOCK_OPEN(size_t i);
    std::vector<antlr4::tree::TerminalNode *> BLOCK_CLOSE();
    antlr4::tree::TerminalNode* BLOCK_CLOSE(size_t i);
    ExpContext *exp();
    std::vector<BlockContext *> block();
    BlockContext* block(size_t i);
    std::vector<ElseifContext *> elseif();
    ElseifContext* elseif(size_t i);
    // The token of the final else only. The T48 of an else-if belongs to ElseifContext, so this
    // stays null for a chain that ends without an else.
    antlr4::tree::TerminalNode *T48();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  // The exp() is null for a return with no value.
  class  ReturnContext : public StatContext {
  public:
    ReturnContext(StatContext *ctx);

    // Marks the yielding form, the same convention as in BreakContext.
    antlr4::Token *isYield = nullptr;
    antlr4::tree::TerminalNode *T56();
    antlr4::tree::TerminalNode *T3();
    ExpContext *exp();
    antlr4::tree::TerminalNode *TYIELD();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  class  SwitchContext : public StatContext {
  public:
    SwitchContext(StatContext *ctx);

    OrvekParser::ExpContext *value = nullptr;
    // Refers to a node that t_case() lists as well. Handling lastCase in addition to looping over
    // t_case() would process that case twice.
    OrvekParser::T_caseContext *lastCase = nullptr;
    antlr4::tree::TerminalNode *TSWITCH();
    antlr4::tree::TerminalNode *BLOCK_OPEN();
    antlr4::tree::TerminalNode *BLOCK_CLOSE();
    ExpContext *exp();
    // Null when the switch has no default. It is a separate rule, so a loop over t_case() does not
    // reach it.
    Default_caseContext *default_case();
    std::vector<T_caseContext *> t_case();
    T_caseContext* t_case(size_t i);
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  // Chooses the alternative by looking ahead and returns one of the subclasses above through a
  // base pointer.
  StatContext* stat();

  // An assignment without terminator, for use inside a for header. At statement level the same
  // three parts appear directly in OuterfunctioncallContext, so code that handles assignments has
  // to cover both places.
  class  AssignContext : public OrvekRuleContext {
  public:
    AssignContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    FunctioncallOrIndexContext *functioncallOrIndex();
    AssigntokenContext *assigntoken();
    ExpContext *exp();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  AssignContext* assign();

  // A postfix step without terminator, the counterpart of AssignContext for T24 and T26 in a for
  // header.
  class  PostOpContext : public OrvekRuleContext {
  public:
    // Same node as functioncallOrIndex(): the thing being changed.
    OrvekParser::FunctioncallOrIndexContext *target = nullptr;;
    PostOpContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    OperatorUnaryPostStatContext *operatorUnaryPostStat();
    FunctioncallOrIndexContext *functioncallOrIndex();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  PostOpContext* postOp();

  // One else-if link with its own condition, body and braces. The order of links in
  // IfContext::elseif() is the order in which the conditions were written.
  class  ElseifContext : public OrvekRuleContext {
  public:
    OrvekParser::ExpContext *condition = nullptr;;
    OrvekParser::BlockContext *body = nullptr;;
    ElseifContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *T48();
    antlr4::tree::TerminalNode *T47();
    antlr4::tree::TerminalNode *BLOCK_OPEN();
    antlr4::tree::TerminalNode *BLOCK_CLOSE();
    ExpContext *exp();
    BlockContext *block();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  ElseifContext* elseif();

  // Statements hang directly under the case with no BlockContext and no braces. Code that opens a
  // scope per block must not assume that a case has one.
  class  T_caseContext : public OrvekRuleContext {
  public:
    T_caseContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *TCASE();
    T_case_valuesContext *t_case_values();
    antlr4::tree::TerminalNode *T35();
    std::vector<StatContext *> stat();
    StatContext* stat(size_t i);

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  T_caseContext* t_case();

  // Same shape as T_caseContext without values.
  class  Default_caseContext : public OrvekRuleContext {
  public:
    Default_caseContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *TDEFAULT();
    antlr4::tree::TerminalNode *T35();
    std::vector<StatContext *> stat();
    StatContext* stat(size_t i);

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  Default_caseContext* default_case();

  // Allows several values for one case body. A value list of three gives one T_caseContext and not
  // three.
  class  T_case_valuesContext : public OrvekRuleContext {
  public:
    T_case_valuesContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    std::vector<T_case_valueContext *> t_case_value();
    T_case_valueContext* t_case_value(size_t i);
    std::vector<antlr4::tree::TerminalNode *> T36();
    antlr4::tree::TerminalNode* T36(size_t i);

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  T_case_valuesContext* t_case_values();

  // One of a few fixed forms: an integer, a floating number, a regular string, a one-character
  // string, or a member name after T37. Arbitrary expressions and verbatim strings are not
  // accepted. A regular string can still contain interpolated parts, so a check for a constant
  // value is up to the consumer.
  class  T_case_valueContext : public OrvekRuleContext {
  public:
    // Tells the two NAME tokens apart. If typeName is null, NAME(0) is the member and not the
    // type, so the labels are more reliable than positions.
    antlr4::Token *typeName = nullptr;;
    antlr4::Token *memberName = nullptr;;
    T_case_valueContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    T_intContext *t_int();
    T_doubleContext *t_double();
    Interpolated_regular_stringContext *interpolated_regular_string();
    antlr4::tree::TerminalNode *ONECHAR_STRING();
    antlr4::tree::TerminalNode *T37();
    std::vector<antlr4::tree::TerminalNode *> NAME();
    antlr4::tree::TerminalNode* NAME(size_t i);

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  T_case_valueContext* t_case_value();

  // A choice of one token: after a clean parse one accessor is non-null and the others are null.
  // T34 also occurs in OperatorComparisonContext, so the same token means assignment here and
  // comparison inside an expression.
  class  AssigntokenContext : public OrvekRuleContext {
  public:
    AssigntokenContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *TAM();
    antlr4::tree::TerminalNode *TASL();
    antlr4::tree::TerminalNode *TASR();
    antlr4::tree::TerminalNode *TABA();
    antlr4::tree::TerminalNode *TABO();
    antlr4::tree::TerminalNode *TAP();
    antlr4::tree::TerminalNode *T30();
    antlr4::tree::TerminalNode *T31();
    antlr4::tree::TerminalNode *T32();
    antlr4::tree::TerminalNode *T33();
    antlr4::tree::TerminalNode *T34();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  AssigntokenContext* assigntoken();

  // Expressions in order, used for call and constructor arguments. Callers that allow an empty
  // list may have no ExplistContext at all, so test the pointer before asking for its size.
  class  ExplistContext : public OrvekRuleContext {
  public:
    ExplistContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    std::vector<ExpContext *> exp();
    ExpContext* exp(size_t i);
    std::vector<antlr4::tree::TerminalNode *> T36();
    antlr4::tree::TerminalNode* T36(size_t i);

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  ExplistContext* explist();

  // Base of the expression alternatives, with the same provisional-node scheme as StatContext.
  // Operators become nested nodes, so precedence is already expressed by the shape of the tree:
  // the operator that binds weakest is the outermost node.
  class  ExpContext : public OrvekRuleContext {
  public:
    ExpContext(antlr4::ParserRuleContext *parent, size_t invokingState);
   
    ExpContext() = default;
    void copyFrom(ExpContext *context);
    using antlr4::ParserRuleContext::copyFrom;

    virtual size_t getRuleIndex() const override;

   
  };

  // For binary nodes like this, left is exp(0) and right is exp(1). The labels stay valid names
  // for the roles even where the parser replaced the left operand by a larger node.
  class  EOptionalContext : public ExpContext {
  public:
    EOptionalContext(ExpContext *ctx);

    OrvekParser::ExpContext *left = nullptr;
    OrvekParser::ExpContext *right = nullptr;
    antlr4::tree::TerminalNode *T13();
    std::vector<ExpContext *> exp();
    ExpContext* exp(size_t i);
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  // Three expressions in source order: condition is exp(0), whenTrue is exp(1) and whenFalse is
  // exp(2).
  class  ETernaryContext : public ExpContext {
  public:
    ETernaryContext(ExpContext *ctx);

    OrvekParser::ExpContext *condition = nullptr;
    OrvekParser::ExpContext *whenTrue = nullptr;
    OrvekParser::ExpContext *whenFalse = nullptr;
    antlr4::tree::TerminalNode *T14();
    antlr4::tree::TerminalNode *T35();
    std::vector<ExpContext *> exp();
    ExpContext* exp(size_t i);
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  // T5 is also a child of Interpolated_string_expressionContext. A bare T5 in an interpolated part
  // can therefore be either an operator within an exp or a separator belonging to that outer node.
  class  EBitOrContext : public ExpContext {
  public:
    EBitOrContext(ExpContext *ctx);

    OrvekParser::ExpContext *left = nullptr;
    OrvekParser::ExpContext *right = nullptr;
    antlr4::tree::TerminalNode *T5();
    std::vector<ExpContext *> exp();
    ExpContext* exp(size_t i);
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  // The operator sits in its own node because one form of it consists of more than one token; see
  // OperatorShiftContext.
  class  EBitShiftContext : public ExpContext {
  public:
    EBitShiftContext(ExpContext *ctx);

    OrvekParser::ExpContext *left = nullptr;
    OrvekParser::OperatorShiftContext *op = nullptr;
    OrvekParser::ExpContext *right = nullptr;
    std::vector<ExpContext *> exp();
    ExpContext* exp(size_t i);
    OperatorShiftContext *operatorShift();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  // Operand followed by a range token, leaving the upper side open. Together with ERangeContext
  // and the prefix form in EUnaryContext it covers the three ways a range can be written.
  class  EUnaryPostContext : public ExpContext {
  public:
    EUnaryPostContext(ExpContext *ctx);

    OrvekParser::ExpContext *operand = nullptr;
    OperatorUnaryPostContext *operatorUnaryPost();
    ExpContext *exp();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  // Lets a function literal stand wherever an expression is allowed, for instance as a call
  // argument.
  class  EFuncDefContext : public ExpContext {
  public:
    EFuncDefContext(ExpContext *ctx);

    FunctiondefContext *functiondef();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  class  ERangeContext : public ExpContext {
  public:
    ERangeContext(ExpContext *ctx);

    OrvekParser::ExpContext *left = nullptr;
    OrvekParser::OperatorRangeContext *op = nullptr;
    OrvekParser::ExpContext *right = nullptr;
    std::vector<ExpContext *> exp();
    ExpContext* exp(size_t i);
    OperatorRangeContext *operatorRange();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  // Object creation in several forms. Arguments go between parentheses; in braces there are either
  // setvariable entries separated by T36, or variable and function members. Parentheses, explist()
  // and braces can each be absent in one form or another, so test every pointer before use.
  class  ENewContext : public ExpContext {
  public:
    ENewContext(ExpContext *ctx);

    OrvekParser::TypeContext *newType = nullptr;
    antlr4::tree::TerminalNode *TNEW();
    antlr4::tree::TerminalNode *EXP_OPEN();
    antlr4::tree::TerminalNode *EXP_CLOSE();
    antlr4::tree::TerminalNode *BLOCK_OPEN();
    antlr4::tree::TerminalNode *BLOCK_CLOSE();
    TypeContext *type();
    // Members to set on the new object. Entries here mean the initializer form, while entries in
    // variable() or function() mean that the braces hold new member declarations.
    std::vector<SetvariableContext *> setvariable();
    SetvariableContext* setvariable(size_t i);
    ExplistContext *explist();
    std::vector<antlr4::tree::TerminalNode *> T36();
    antlr4::tree::TerminalNode* T36(size_t i);
    std::vector<VariableContext *> variable();
    VariableContext* variable(size_t i);
    std::vector<antlr4::tree::TerminalNode *> T3();
    antlr4::tree::TerminalNode* T3(size_t i);
    std::vector<FunctionContext *> function();
    FunctionContext* function(size_t i);
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  // Bridge to the functioncallOrIndex rule. Names, calls, member access, strings and parenthesized
  // expressions all arrive in an expression through this node, so a simple variable is an
  // EFuncCallContext around an FvarContext.
  class  EFuncCallContext : public ExpContext {
  public:
    EFuncCallContext(ExpContext *ctx);

    FunctioncallOrIndexContext *functioncallOrIndex();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  class  EAddSubContext : public ExpContext {
  public:
    EAddSubContext(ExpContext *ctx);

    OrvekParser::ExpContext *left = nullptr;
    OrvekParser::OperatorAddSubContext *op = nullptr;
    OrvekParser::ExpContext *right = nullptr;
    std::vector<ExpContext *> exp();
    ExpContext* exp(size_t i);
    OperatorAddSubContext *operatorAddSub();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  class  EAndContext : public ExpContext {
  public:
    EAndContext(ExpContext *ctx);

    OrvekParser::ExpContext *left = nullptr;
    OrvekParser::ExpContext *right = nullptr;
    antlr4::tree::TerminalNode *T12();
    std::vector<ExpContext *> exp();
    ExpContext* exp(size_t i);
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  class  EFalseContext : public ExpContext {
  public:
    EFalseContext(ExpContext *ctx);

    antlr4::tree::TerminalNode *T53();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  class  EBitXorContext : public ExpContext {
  public:
    EBitXorContext(ExpContext *ctx);

    OrvekParser::ExpContext *left = nullptr;
    OrvekParser::ExpContext *right = nullptr;
    antlr4::tree::TerminalNode *T0();
    std::vector<ExpContext *> exp();
    ExpContext* exp(size_t i);
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  class  ETrueContext : public ExpContext {
  public:
    ETrueContext(ExpContext *ctx);

    antlr4::tree::TerminalNode *T54();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  // Adds a level around T_intContext so that number parsing can be shared with enum values and
  // case values.
  class  EIntContext : public ExpContext {
  public:
    EIntContext(ExpContext *ctx);

    T_intContext *t_int();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  class  EDoubleContext : public ExpContext {
  public:
    EDoubleContext(ExpContext *ctx);

    T_doubleContext *t_double();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  class  EOrContext : public ExpContext {
  public:
    EOrContext(ExpContext *ctx);

    OrvekParser::ExpContext *left = nullptr;
    OrvekParser::ExpContext *right = nullptr;
    antlr4::tree::TerminalNode *T11();
    std::vector<ExpContext *> exp();
    ExpContext* exp(size_t i);
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  // Type test. The name is optional in the tree: when set, it introduces an identifier along with
  // the test.
  class  EIsContext : public ExpContext {
  public:
    EIsContext(ExpContext *ctx);

    OrvekParser::ExpContext *left = nullptr;
    // Same node as type().
    OrvekParser::TypeContext *target = nullptr;
    antlr4::Token *name = nullptr;
    antlr4::tree::TerminalNode *T42();
    ExpContext *exp();
    TypeContext *type();
    antlr4::tree::TerminalNode *NAME();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  class  EMulDivContext : public ExpContext {
  public:
    EMulDivContext(ExpContext *ctx);

    OrvekParser::ExpContext *left = nullptr;
    OrvekParser::OperatorMulDivModContext *op = nullptr;
    OrvekParser::ExpContext *right = nullptr;
    std::vector<ExpContext *> exp();
    ExpContext* exp(size_t i);
    OperatorMulDivModContext *operatorMulDivMod();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  // Operator before its operand. Besides the ordinary prefix operators it also covers a range with
  // no lower side, because OperatorUnaryContext includes the three range tokens. Check for those
  // first when evaluating.
  class  EUnaryContext : public ExpContext {
  public:
    EUnaryContext(ExpContext *ctx);

    OrvekParser::ExpContext *operand = nullptr;
    OperatorUnaryContext *operatorUnary();
    ExpContext *exp();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  // Cast with the same three labels as EIsContext but its own keyword, TAS.
  class  EAsContext : public ExpContext {
  public:
    EAsContext(ExpContext *ctx);

    OrvekParser::ExpContext *left = nullptr;
    OrvekParser::TypeContext *target = nullptr;
    antlr4::Token *name = nullptr;
    antlr4::tree::TerminalNode *TAS();
    ExpContext *exp();
    TypeContext *type();
    antlr4::tree::TerminalNode *NAME();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  class  ENullContext : public ExpContext {
  public:
    ENullContext(ExpContext *ctx);

    antlr4::tree::TerminalNode *T52();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  // A TREF in front of a call or index chain. Only functioncallOrIndex can follow, so the result
  // of an arithmetic expression cannot be taken by reference unless it is in parentheses.
  class  ERefFuncCallContext : public ExpContext {
  public:
    ERefFuncCallContext(ExpContext *ctx);

    antlr4::tree::TerminalNode *TREF();
    FunctioncallOrIndexContext *functioncallOrIndex();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  // Unlike the arithmetic nodes this one has no op label; get the operator through
  // operatorComparison().
  class  ECompContext : public ExpContext {
  public:
    ECompContext(ExpContext *ctx);

    OrvekParser::ExpContext *left = nullptr;
    OrvekParser::ExpContext *right = nullptr;
    OperatorComparisonContext *operatorComparison();
    std::vector<ExpContext *> exp();
    ExpContext* exp(size_t i);
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  class  EBitAndContext : public ExpContext {
  public:
    EBitAndContext(ExpContext *ctx);

    OrvekParser::ExpContext *left = nullptr;
    OrvekParser::ExpContext *right = nullptr;
    antlr4::tree::TerminalNode *T4();
    std::vector<ExpContext *> exp();
    ExpContext* exp(size_t i);
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  // Starts at precedence 0, the lowest level, so any operator is accepted. Callers outside the
  // rule use this overload.
  ExpContext* exp();
  // Parses a first operand and then keeps wrapping it in operator nodes as long as the next
  // operator's level is at least the given precedence. For a left-associative level p the right
  // operand is read with p + 1, so a second operator of level p ends it and the tree grows to the
  // left.
  ExpContext* exp(int precedence);
  // Base for primary expressions and the chains built on them. A chain nests from the inside out:
  // for a name followed by a member access and then a call, the outermost node is the
  // FcallContext, its child the IndexNameOrVarContext, and the innermost the FvarContext.
  // Evaluating it means recursing into functioncallOrIndex() first.
  class  FunctioncallOrIndexContext : public OrvekRuleContext {
  public:
    FunctioncallOrIndexContext(antlr4::ParserRuleContext *parent, size_t invokingState);
   
    FunctioncallOrIndexContext() = default;
    // Same takeover of parent and bounds as in StatContext. In a left-recursive rule it matters
    // more, because the node built so far becomes the child of a new one of the same rule.
    void copyFrom(FunctioncallOrIndexContext *context);
    using antlr4::ParserRuleContext::copyFrom;

    virtual size_t getRuleIndex() const override;

   
  };

  class  EInterpolatedVStringContext : public FunctioncallOrIndexContext {
  public:
    EInterpolatedVStringContext(FunctioncallOrIndexContext *ctx);

    Interpolated_verbatim_stringContext *interpolated_verbatim_string();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  // Member access by name. T20, typelist() and T21 are present when explicit type arguments follow
  // the name, and null otherwise.
  class  IndexNameOrVarContext : public FunctioncallOrIndexContext {
  public:
    IndexNameOrVarContext(FunctioncallOrIndexContext *ctx);

    antlr4::Token *name = nullptr;
    FunctioncallOrIndexContext *functioncallOrIndex();
    antlr4::tree::TerminalNode *T37();
    antlr4::tree::TerminalNode *NAME();
    antlr4::tree::TerminalNode *T20();
    TypelistContext *typelist();
    antlr4::tree::TerminalNode *T21();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  // The pattern is a single token, so this parser does not look inside it; delimiters are still
  // part of the token text.
  class  ERegexContext : public FunctioncallOrIndexContext {
  public:
    ERegexContext(FunctioncallOrIndexContext *ctx);

    antlr4::tree::TerminalNode *REGEX();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  class  ETableContext : public FunctioncallOrIndexContext {
  public:
    ETableContext(FunctioncallOrIndexContext *ctx);

    TableconstructorContext *tableconstructor();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  // Calls whatever functioncallOrIndex() yields, so the callee may itself be a call or an index.
  // explist() is null for a call without arguments.
  class  FcallContext : public FunctioncallOrIndexContext {
  public:
    FcallContext(FunctioncallOrIndexContext *ctx);

    FunctioncallOrIndexContext *functioncallOrIndex();
    antlr4::tree::TerminalNode *EXP_OPEN();
    antlr4::tree::TerminalNode *EXP_CLOSE();
    ExplistContext *explist();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  // TDEFAULT used as a value. The same token opens a Default_caseContext, and position in the
  // input decides which rule takes it.
  class  FdefaultContext : public FunctioncallOrIndexContext {
  public:
    FdefaultContext(FunctioncallOrIndexContext *ctx);

    antlr4::tree::TerminalNode *TDEFAULT();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  class  EOneCharContext : public FunctioncallOrIndexContext {
  public:
    EOneCharContext(FunctioncallOrIndexContext *ctx);

    antlr4::tree::TerminalNode *ONECHAR_STRING();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  // Bare identifier and the usual start of a chain. The grammar does not know whether it names a
  // variable, a type or a function.
  class  FvarContext : public FunctioncallOrIndexContext {
  public:
    FvarContext(FunctioncallOrIndexContext *ctx);

    antlr4::Token *name = nullptr;
    antlr4::tree::TerminalNode *NAME();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  class  EArrayContext : public FunctioncallOrIndexContext {
  public:
    EArrayContext(FunctioncallOrIndexContext *ctx);

    ArrayconstructorContext *arrayconstructor();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  // Parenthesized expression. The parentheses remain as a node, so code that regenerates source
  // can keep them, and code that inspects operands may have to look through them.
  class  FexpContext : public FunctioncallOrIndexContext {
  public:
    FexpContext(FunctioncallOrIndexContext *ctx);

    antlr4::tree::TerminalNode *EXP_OPEN();
    ExpContext *exp();
    antlr4::tree::TerminalNode *EXP_CLOSE();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  // Member access with TQIndex in place of T37. It has no typelist(), so explicit type arguments
  // are not possible in this form.
  class  EOptChainContext : public FunctioncallOrIndexContext {
  public:
    EOptChainContext(FunctioncallOrIndexContext *ctx);

    antlr4::Token *name = nullptr;
    FunctioncallOrIndexContext *functioncallOrIndex();
    antlr4::tree::TerminalNode *TQIndex();
    antlr4::tree::TerminalNode *NAME();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  class  EInterpolatedStringContext : public FunctioncallOrIndexContext {
  public:
    EInterpolatedStringContext(FunctioncallOrIndexContext *ctx);

    Interpolated_regular_stringContext *interpolated_regular_string();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  // Index with one expression between T38 and T39. Since T38 also opens array and table
  // constructors, it is the chain to its left that makes it an index.
  class  IndexExpContext : public FunctioncallOrIndexContext {
  public:
    IndexExpContext(FunctioncallOrIndexContext *ctx);

    FunctioncallOrIndexContext *functioncallOrIndex();
    antlr4::tree::TerminalNode *T38();
    ExpContext *exp();
    antlr4::tree::TerminalNode *T39();
    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
  };

  // Forwards to the overload below with precedence 0.
  FunctioncallOrIndexContext* functioncallOrIndex();
  // Reads one primary and then loops over the suffixes, each time making the node so far the child
  // of the new one. The precedence check through functioncallOrIndexSempred() decides whether the
  // loop goes on.
  FunctioncallOrIndexContext* functioncallOrIndex(int precedence);
  // Function literal. Parameters come either as a single NAME or as a parenthesized paramlist(),
  // and the body is either an exp() or a block() in braces. Decide both questions separately by
  // testing for null. For the bare NAME form paramlist() is null, and the parameter has no written
  // type.
  class  FunctiondefContext : public OrvekRuleContext {
  public:
    FunctiondefContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *NAME();
    antlr4::tree::TerminalNode *T17();
    antlr4::tree::TerminalNode *BLOCK_OPEN();
    BlockContext *block();
    antlr4::tree::TerminalNode *BLOCK_CLOSE();
    antlr4::tree::TerminalNode *T38();
    // Null when no capture list was written between T38 and T39.
    CapturelistContext *capturelist();
    antlr4::tree::TerminalNode *T39();
    ExpContext *exp();
    antlr4::tree::TerminalNode *EXP_OPEN();
    ParamlistContext *paramlist();
    antlr4::tree::TerminalNode *EXP_CLOSE();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  FunctiondefContext* functiondef();

  // Ordered captures, each with its own modifiers.
  class  CapturelistContext : public OrvekRuleContext {
  public:
    CapturelistContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    std::vector<CaptureContext *> capture();
    CaptureContext* capture(size_t i);
    std::vector<antlr4::tree::TerminalNode *> T36();
    antlr4::tree::TerminalNode* T36(size_t i);

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  CapturelistContext* capturelist();

  // One captured name. With both labels null it is an ordinary capture; isUnowned and isWeak mark
  // the other two kinds.
  class  CaptureContext : public OrvekRuleContext {
  public:
    antlr4::Token *isUnowned = nullptr;;
    antlr4::Token *isWeak = nullptr;;
    CaptureContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *NAME();
    // May stand before the name. It is the same token type that OperatorUnaryContext uses, and it
    // has no label here, so look at T28() itself.
    antlr4::tree::TerminalNode *T28();
    antlr4::tree::TerminalNode *TUNOWNED();
    antlr4::tree::TerminalNode *TWEAK();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  CaptureContext* capture();

  // Keyed literal between T38 and T39. The T35() found here is a direct child of this node and not
  // the one inside each field, which belongs to FieldContext; it is null when the table is written
  // with fields only.
  class  TableconstructorContext : public OrvekRuleContext {
  public:
    TableconstructorContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *T38();
    FieldlistContext *fieldlist();
    antlr4::tree::TerminalNode *T39();
    antlr4::tree::TerminalNode *T35();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  TableconstructorContext* tableconstructor();

  // Literal without keys. It shares its opening T38 with the table form, and the parser has to
  // look further ahead, to whether a T35 follows, to choose. Either entrylist() or TARR() can be
  // null.
  class  ArrayconstructorContext : public OrvekRuleContext {
  public:
    ArrayconstructorContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *T38();
    EntrylistContext *entrylist();
    antlr4::tree::TerminalNode *T39();
    antlr4::tree::TerminalNode *TARR();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  ArrayconstructorContext* arrayconstructor();

  // Elements in index order: entry(0) is the first element.
  class  EntrylistContext : public OrvekRuleContext {
  public:
    EntrylistContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    std::vector<EntryContext *> entry();
    EntryContext* entry(size_t i);
    std::vector<antlr4::tree::TerminalNode *> T36();
    antlr4::tree::TerminalNode* T36(size_t i);

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  EntrylistContext* entrylist();

  // Wraps a single expression, which gives visitors a hook per element.
  class  EntryContext : public OrvekRuleContext {
  public:
    EntryContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    ExpContext *exp();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  EntryContext* entry();

  // Key and value pairs in source order. Equal keys are kept as separate entries, so dealing with
  // duplicates falls to the consumer.
  class  FieldlistContext : public OrvekRuleContext {
  public:
    FieldlistContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    std::vector<FieldContext *> field();
    FieldContext* field(size_t i);
    std::vector<antlr4::tree::TerminalNode *> T36();
    antlr4::tree::TerminalNode* T36(size_t i);

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  FieldlistContext* fieldlist();

  class  FieldContext : public OrvekRuleContext {
  public:
    // Is exp(0), with value being exp(1), on either side of T35. The key is a full expression and
    // not just a name.
    OrvekParser::ExpContext *key = nullptr;;
    OrvekParser::ExpContext *value = nullptr;;
    FieldContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *T35();
    std::vector<ExpContext *> exp();
    ExpContext* exp(size_t i);

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  FieldContext* field();

  // One token selects the comparison. T20 and T21 also bracket type arguments, so after a name the
  // parser needs lookahead to decide between a comparison and a list of types.
  class  OperatorComparisonContext : public OrvekRuleContext {
  public:
    OperatorComparisonContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *T15();
    antlr4::tree::TerminalNode *T16();
    antlr4::tree::TerminalNode *T18();
    antlr4::tree::TerminalNode *T19();
    antlr4::tree::TerminalNode *T20();
    antlr4::tree::TerminalNode *T21();
    antlr4::tree::TerminalNode *T34();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  OperatorComparisonContext* operatorComparison();

  // T23 is also a prefix operator in OperatorUnaryContext; whether an operand precedes it decides
  // which rule matches.
  class  OperatorAddSubContext : public OrvekRuleContext {
  public:
    OperatorAddSubContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *T23();
    antlr4::tree::TerminalNode *T25();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  OperatorAddSubContext* operatorAddSub();

  // Three operators at one precedence level; which accessor is non-null tells which one was
  // written.
  class  OperatorMulDivModContext : public OrvekRuleContext {
  public:
    OperatorMulDivModContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *T2();
    antlr4::tree::TerminalNode *T22();
    antlr4::tree::TerminalNode *T27();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  OperatorMulDivModContext* operatorMulDivMod();

  // T7 is a token of its own, but the other shift is composed of T21 tokens. T21 also closes type
  // arguments, and nested arguments end with several in a row; one combined token would swallow
  // two of those closers. Test T7() first, and take a non-empty T21() list as the other direction.
  class  OperatorShiftContext : public OrvekRuleContext {
  public:
    OperatorShiftContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *T7();
    std::vector<antlr4::tree::TerminalNode *> T21();
    antlr4::tree::TerminalNode* T21(size_t i);

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  OperatorShiftContext* operatorShift();

  // Prefix operators, including the three range tokens.
  class  OperatorUnaryContext : public OrvekRuleContext {
  public:
    OperatorUnaryContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *T1();
    antlr4::tree::TerminalNode *T23();
    antlr4::tree::TerminalNode *T28();
    antlr4::tree::TerminalNode *T29();
    antlr4::tree::TerminalNode *TRANGE();
    antlr4::tree::TerminalNode *TRANGEL();
    antlr4::tree::TerminalNode *TRANGER();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  OperatorUnaryContext* operatorUnary();

  // T24 and T26 occur in statements and for headers only. No expression context refers to this
  // rule, so such a step cannot be nested inside a larger expression and has no result to use.
  class  OperatorUnaryPostStatContext : public OrvekRuleContext {
  public:
    OperatorUnaryPostStatContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *T24();
    antlr4::tree::TerminalNode *T26();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  OperatorUnaryPostStatContext* operatorUnaryPostStat();

  // Accepts the range tokens as a suffix. The same tokens serve as prefix and as infix in two
  // other rules, so the kind of range follows from the enclosing node and not from the token.
  class  OperatorUnaryPostContext : public OrvekRuleContext {
  public:
    OperatorUnaryPostContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *TRANGE();
    antlr4::tree::TerminalNode *TRANGEL();
    antlr4::tree::TerminalNode *TRANGER();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  OperatorUnaryPostContext* operatorUnaryPost();

  // TRANGE, TRANGEL and TRANGER are distinct operators; a consumer should branch on all three
  // here, and again in the prefix and suffix rules, to keep them consistent.
  class  OperatorRangeContext : public OrvekRuleContext {
  public:
    OperatorRangeContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *TRANGE();
    antlr4::tree::TerminalNode *TRANGEL();
    antlr4::tree::TerminalNode *TRANGER();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  OperatorRangeContext* operatorRange();

  // A string is a start token, any number of parts and a closing DOUBLE_QUOTE_INSIDE. Two start
  // tokens are possible, and the one present has to be checked when the wide form matters. An
  // empty string has no parts, so the vector is empty while the node exists.
  class  Interpolated_regular_stringContext : public OrvekRuleContext {
  public:
    Interpolated_regular_stringContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *DOUBLE_QUOTE_INSIDE();
    antlr4::tree::TerminalNode *INTERPOLATED_REGULAR_WSTRING_START();
    antlr4::tree::TerminalNode *INTERPOLATED_REGULAR_STRING_START();
    std::vector<Interpolated_regular_string_partContext *> interpolated_regular_string_part();
    Interpolated_regular_string_partContext* interpolated_regular_string_part(size_t i);

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  Interpolated_regular_stringContext* interpolated_regular_string();

  // Same layout as the regular form with its own start tokens and part rule. Both forms end in the
  // same closing token, so the start token is what identifies the kind.
  class  Interpolated_verbatim_stringContext : public OrvekRuleContext {
  public:
    Interpolated_verbatim_stringContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *DOUBLE_QUOTE_INSIDE();
    antlr4::tree::TerminalNode *INTERPOLATED_VERBATIM_WSTRING_START();
    antlr4::tree::TerminalNode *INTERPOLATED_VERBATIM_STRING_START();
    std::vector<Interpolated_verbatim_string_partContext *> interpolated_verbatim_string_part();
    Interpolated_verbatim_string_partContext* interpolated_verbatim_string_part(size_t i);

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  Interpolated_verbatim_stringContext* interpolated_verbatim_string();

  // One piece of a string: either literal text, an escaped form or an embedded expression. One
  // accessor is non-null per part, and the string's value comes from joining the parts in order.
  class  Interpolated_regular_string_partContext : public OrvekRuleContext {
  public:
    Interpolated_regular_string_partContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    Interpolated_string_expressionContext *interpolated_string_expression();
    antlr4::tree::TerminalNode *SIMPLE_NAME();
    antlr4::tree::TerminalNode *DOUBLE_DOLLAR();
    antlr4::tree::TerminalNode *REGULAR_CHAR_INSIDE();
    antlr4::tree::TerminalNode *REGULAR_STRING_INSIDE();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  Interpolated_regular_string_partContext* interpolated_regular_string_part();

  // Differs from the regular part in its text tokens, including VERBATIM_DOUBLE_QUOTE_INSIDE for a
  // quote within the text. Escapes have to be resolved by token type, so the two part rules should
  // not share one conversion blindly.
  class  Interpolated_verbatim_string_partContext : public OrvekRuleContext {
  public:
    Interpolated_verbatim_string_partContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    Interpolated_string_expressionContext *interpolated_string_expression();
    antlr4::tree::TerminalNode *SIMPLE_NAME();
    antlr4::tree::TerminalNode *DOUBLE_DOLLAR();
    antlr4::tree::TerminalNode *VERBATIM_DOUBLE_QUOTE_INSIDE();
    antlr4::tree::TerminalNode *VERBATIM_INSIDE_STRING();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  Interpolated_verbatim_string_partContext* interpolated_verbatim_string_part();

  // Contents of an embedded expression: exp(0) comes first, further ones follow after T36. T5() is
  // non-null when a format section follows.
  class  Interpolated_string_expressionContext : public OrvekRuleContext {
  public:
    Interpolated_string_expressionContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    std::vector<ExpContext *> exp();
    ExpContext* exp(size_t i);
    std::vector<antlr4::tree::TerminalNode *> T36();
    antlr4::tree::TerminalNode* T36(size_t i);
    antlr4::tree::TerminalNode *T5();
    // The format may arrive in several tokens, so join them in order instead of reading the first
    // one only.
    std::vector<antlr4::tree::TerminalNode *> FORMAT_STRING();
    antlr4::tree::TerminalNode* FORMAT_STRING(size_t i);

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  Interpolated_string_expressionContext* interpolated_string_expression();

  // Either INT or HEX is set. The text is unconverted, so base and range checks happen when the
  // number is read from the token.
  class  T_intContext : public OrvekRuleContext {
  public:
    T_intContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *INT();
    antlr4::tree::TerminalNode *HEX();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  T_intContext* t_int();

  // Either FLOAT or HEX_FLOAT is set, again as raw text.
  class  T_doubleContext : public OrvekRuleContext {
  public:
    T_doubleContext(antlr4::ParserRuleContext *parent, size_t invokingState);
    virtual size_t getRuleIndex() const override;
    antlr4::tree::TerminalNode *FLOAT();
    antlr4::tree::TerminalNode *HEX_FLOAT();

    virtual antlrcpp::Any accept(antlr4::tree::ParseTreeVisitor *visitor) override;
   
  };

  T_doubleContext* t_double();


  // Called by the runtime during prediction and parsing whenever a rule has a predicate. It
  // dispatches on ruleIndex: 42 goes to expSempred() and 43 to functioncallOrIndexSempred(), the
  // two left-recursive rules. For other rules it answers true.
  virtual bool sempred(antlr4::RuleContext *_localctx, size_t ruleIndex, size_t predicateIndex) override;
  // The predicate number picks an operator alternative, whose level is compared with the
  // precedence on top of the parser's stack. A false result ends the operator loop in exp(int),
  // which is what gives operators their binding strength.
  bool expSempred(ExpContext *_localctx, size_t predicateIndex);
  // Does the same for the suffix loop, so calls, indexes and member accesses attach to the nearest
  // chain.
  bool functioncallOrIndexSempred(FunctioncallOrIndexContext *_localctx, size_t predicateIndex);

private:
  // One automaton per decision point, filled lazily while parsing. Since it is shared, the first
  // input is slower and later parsers profit from what was learned. The vector must keep its size
  // and place once parsers exist, because their simulators refer to it.
  static std::vector<antlr4::dfa::DFA> _decisionToDFA;
  // Lets equal prediction contexts share one object across parsers, which keeps the cached
  // automata small.
  static antlr4::atn::PredictionContextCache _sharedContextCache;
  static std::vector<std::string> _ruleNames;
  // Derived from the vocabulary during static setup: the literal name if there is one, else the
  // symbolic name, else a placeholder for an invalid entry.
  static std::vector<std::string> _tokenNames;

  // Indexed by token type, with an empty entry where a token has no fixed text, such as NAME.
  // Entry 0 stands for the invalid type, which keeps index and type equal.
  static std::vector<std::string> _literalNames;
  static std::vector<std::string> _symbolicNames;
  // Built from the two name lists, so those have to be initialized before it.
  static antlr4::dfa::Vocabulary _vocabulary;
  // Filled by the Initializer from _serializedATN; until then it is an empty network and no parser
  // can predict with it.
  static antlr4::atn::ATN _atn;
  // The network in serialized form. It encodes the token and rule numbers of the enums above, so
  // the data and the enums must come from the same generator run, matched to the runtime version
  // that decodes them.
  static std::vector<uint16_t> _serializedATN;


  // Exists only for the side effect of its constructor, which runs once at program start.
  struct Initializer {
    // Decodes the serialized network, sizes the automaton list by the number of decisions and
    // fills the token names. A second run would replace tables that live parsers refer to.
    Initializer();
  };
  // Its definition has to come after those of the other static members, since statics in one
  // source file are initialized in order of definition. Between source files the order is not
  // fixed, so a parser should not be created by the initializer of a global object elsewhere.
  static Initializer _init;
};

