
// Generated from OrvekParser.g4 by ANTLR 4.7.2

#pragma once


#include "antlr4-runtime.h"
#include "OrvekParser.h"



/**
 * This class defines an abstract visitor for a parse tree
 * produced by OrvekParser.
 */
class  OrvekParserVisitor : public antlr4::tree::AbstractParseTreeVisitor {
public:

  /**
   * Visit parse trees produced by OrvekParser.
   */
    virtual antlrcpp::Any visitCompileUnit(OrvekParser::CompileUnitContext *context) = 0;

    // Only letter case separates this name from visitTypelist further down, and the two take
    // different context classes. The methods here are pure virtual, so a visitor that mixes the
    // two up leaves one without an override and cannot be instantiated.
    virtual antlrcpp::Any visitTypeList(OrvekParser::TypeListContext *context) = 0;

    virtual antlrcpp::Any visitTypes(OrvekParser::TypesContext *context) = 0;

    virtual antlrcpp::Any visitTypeEof(OrvekParser::TypeEofContext *context) = 0;

    // BlockEofContext and BlockContext are separate node classes, so an override of visitBlock is
    // not called for this node. Work that both need has to be shared explicitly, for instance by
    // visiting the child from here.
    virtual antlrcpp::Any visitBlockEof(OrvekParser::BlockEofContext *context) = 0;

    virtual antlrcpp::Any visitEnumDef(OrvekParser::EnumDefContext *context) = 0;

    virtual antlrcpp::Any visitEnumlist(OrvekParser::EnumlistContext *context) = 0;

    // The result travels up as an antlrcpp::Any. Whoever visits this node has to take out exactly
    // the type the override put in, because the compiler cannot check that the two sides agree and
    // a mismatch shows only at run time.
    virtual antlrcpp::Any visitEnumValue(OrvekParser::EnumValueContext *context) = 0;

    virtual antlrcpp::Any visitStructDef(OrvekParser::StructDefContext *context) = 0;

    virtual antlrcpp::Any visitClassDef(OrvekParser::ClassDefContext *context) = 0;

    virtual antlrcpp::Any visitInterfaceDef(OrvekParser::InterfaceDefContext *context) = 0;

    virtual antlrcpp::Any visitExtensionDef(OrvekParser::ExtensionDefContext *context) = 0;

    virtual antlrcpp::Any visitIfunction(OrvekParser::IfunctionContext *context) = 0;

    // Calls arrive through the node's accept, which casts the visitor to this class and calls the
    // method matching the node's own class. Code that holds only a base context pointer should
    // therefore call visit on it and not pick a method by hand.
    virtual antlrcpp::Any visitVariable(OrvekParser::VariableContext *context) = 0;

    virtual antlrcpp::Any visitVariableinner_var(OrvekParser::Variableinner_varContext *context) = 0;

    virtual antlrcpp::Any visitVariableinner_type(OrvekParser::Variableinner_typeContext *context) = 0;

    virtual antlrcpp::Any visitIclassfield(OrvekParser::IclassfieldContext *context) = 0;

    virtual antlrcpp::Any visitClassfield(OrvekParser::ClassfieldContext *context) = 0;

    virtual antlrcpp::Any visitSetvariable(OrvekParser::SetvariableContext *context) = 0;

    // The context pointer is borrowed. The parser that built the tree owns its nodes, so a visitor
    // that keeps contexts for a later pass must keep that parser alive as well.
    virtual antlrcpp::Any visitFunction(OrvekParser::FunctionContext *context) = 0;

    virtual antlrcpp::Any visitTplfunction(OrvekParser::TplfunctionContext *context) = 0;

    virtual antlrcpp::Any visitConstructor(OrvekParser::ConstructorContext *context) = 0;

    virtual antlrcpp::Any visitSubconstructor(OrvekParser::SubconstructorContext *context) = 0;

    // After a syntax error the parser's recovery can leave a node without some of its children.
    // The accessors of the context then return null, so an override that may run on such a tree
    // has to test them before it dereferences.
    virtual antlrcpp::Any visitParamlist(OrvekParser::ParamlistContext *context) = 0;

    virtual antlrcpp::Any visitTplname(OrvekParser::TplnameContext *context) = 0;

    virtual antlrcpp::Any visitTplnamelist(OrvekParser::TplnamelistContext *context) = 0;

    virtual antlrcpp::Any visitNamelist(OrvekParser::NamelistContext *context) = 0;

    virtual antlrcpp::Any visitTypelist(OrvekParser::TypelistContext *context) = 0;

    virtual antlrcpp::Any visitParam(OrvekParser::ParamContext *context) = 0;

    virtual antlrcpp::Any visitArrs(OrvekParser::ArrsContext *context) = 0;

    virtual antlrcpp::Any visitType(OrvekParser::TypeContext *context) = 0;

    // Nothing below a node is visited unless the override asks for it. An implementation that
    // neither visits the children one by one nor calls visitChildren skips the whole subtree
    // without any error.
    virtual antlrcpp::Any visitBlock(OrvekParser::BlockContext *context) = 0;

    virtual antlrcpp::Any visitReturn(OrvekParser::ReturnContext *context) = 0;

    virtual antlrcpp::Any visitVardef(OrvekParser::VardefContext *context) = 0;

    virtual antlrcpp::Any visitOuterfunctioncall(OrvekParser::OuterfunctioncallContext *context) = 0;

    virtual antlrcpp::Any visitBreak(OrvekParser::BreakContext *context) = 0;

    virtual antlrcpp::Any visitContinue(OrvekParser::ContinueContext *context) = 0;

    virtual antlrcpp::Any visitDowhile(OrvekParser::DowhileContext *context) = 0;

    virtual antlrcpp::Any visitWhile(OrvekParser::WhileContext *context) = 0;

    // The inherited visitChildren walks the children from first to last without conditions. An
    // override that needs another order, or wants to do something between the parts, has to visit
    // the parts itself.
    virtual antlrcpp::Any visitIf(OrvekParser::IfContext *context) = 0;

    virtual antlrcpp::Any visitForeach(OrvekParser::ForeachContext *context) = 0;

    virtual antlrcpp::Any visitFor(OrvekParser::ForContext *context) = 0;

    virtual antlrcpp::Any visitSwitch(OrvekParser::SwitchContext *context) = 0;

    virtual antlrcpp::Any visitAssign(OrvekParser::AssignContext *context) = 0;

    // Four methods have similar names: this one, visitEUnaryPost, visitOperatorUnaryPostStat and
    // visitOperatorUnaryPost. Each takes its own context class, so handling one of them covers
    // none of the others.
    virtual antlrcpp::Any visitPostOp(OrvekParser::PostOpContext *context) = 0;

    virtual antlrcpp::Any visitElseif(OrvekParser::ElseifContext *context) = 0;

    virtual antlrcpp::Any visitT_case(OrvekParser::T_caseContext *context) = 0;

    virtual antlrcpp::Any visitDefault_case(OrvekParser::Default_caseContext *context) = 0;

    virtual antlrcpp::Any visitT_case_values(OrvekParser::T_case_valuesContext *context) = 0;

    virtual antlrcpp::Any visitT_case_value(OrvekParser::T_case_valueContext *context) = 0;

    virtual antlrcpp::Any visitAssigntoken(OrvekParser::AssigntokenContext *context) = 0;

    // With the inherited aggregateResult, visitChildren keeps just the last child's result. For
    // three children returning A, B and C the caller gets C, so an override that wants a list has
    // to collect the results itself.
    virtual antlrcpp::Any visitExplist(OrvekParser::ExplistContext *context) = 0;

    virtual antlrcpp::Any visitEOptional(OrvekParser::EOptionalContext *context) = 0;

    virtual antlrcpp::Any visitETernary(OrvekParser::ETernaryContext *context) = 0;

    // Grouping is settled before a visitor runs: an operand that binds tighter is already a child
    // node of its operator's context. Overrides can follow the nesting and need no precedence
    // rules of their own.
    virtual antlrcpp::Any visitEBitOr(OrvekParser::EBitOrContext *context) = 0;

    virtual antlrcpp::Any visitEBitShift(OrvekParser::EBitShiftContext *context) = 0;

    virtual antlrcpp::Any visitEUnaryPost(OrvekParser::EUnaryPostContext *context) = 0;

    virtual antlrcpp::Any visitEFuncDef(OrvekParser::EFuncDefContext *context) = 0;

    virtual antlrcpp::Any visitERange(OrvekParser::ERangeContext *context) = 0;

    virtual antlrcpp::Any visitENew(OrvekParser::ENewContext *context) = 0;

    virtual antlrcpp::Any visitEFuncCall(OrvekParser::EFuncCallContext *context) = 0;

    virtual antlrcpp::Any visitEAddSub(OrvekParser::EAddSubContext *context) = 0;

    virtual antlrcpp::Any visitEAnd(OrvekParser::EAndContext *context) = 0;

    virtual antlrcpp::Any visitEFalse(OrvekParser::EFalseContext *context) = 0;

    virtual antlrcpp::Any visitEBitXor(OrvekParser::EBitXorContext *context) = 0;

    // For a labelled alternative ANTLR generates a method per label and none for the rule itself.
    // The choice of method thus already tells which alternative matched, without looking at the
    // token text.
    virtual antlrcpp::Any visitETrue(OrvekParser::ETrueContext *context) = 0;

    virtual antlrcpp::Any visitEInt(OrvekParser::EIntContext *context) = 0;

    virtual antlrcpp::Any visitEDouble(OrvekParser::EDoubleContext *context) = 0;

    virtual antlrcpp::Any visitEOr(OrvekParser::EOrContext *context) = 0;

    virtual antlrcpp::Any visitEIs(OrvekParser::EIsContext *context) = 0;

    virtual antlrcpp::Any visitEMulDiv(OrvekParser::EMulDivContext *context) = 0;

    virtual antlrcpp::Any visitEUnary(OrvekParser::EUnaryContext *context) = 0;

    virtual antlrcpp::Any visitEAs(OrvekParser::EAsContext *context) = 0;

    virtual antlrcpp::Any visitENull(OrvekParser::ENullContext *context) = 0;

    virtual antlrcpp::Any visitERefFuncCall(OrvekParser::ERefFuncCallContext *context) = 0;

    virtual antlrcpp::Any visitEComp(OrvekParser::ECompContext *context) = 0;

    // A token visited as a child yields an empty Any by default. If a node's children are an
    // opening bracket, an expression and a closing bracket, visitChildren returns the empty result
    // of the closing bracket and the expression's value is lost.
    virtual antlrcpp::Any visitEBitAnd(OrvekParser::EBitAndContext *context) = 0;

    virtual antlrcpp::Any visitEInterpolatedVString(OrvekParser::EInterpolatedVStringContext *context) = 0;

    virtual antlrcpp::Any visitIndexNameOrVar(OrvekParser::IndexNameOrVarContext *context) = 0;

    virtual antlrcpp::Any visitERegex(OrvekParser::ERegexContext *context) = 0;

    virtual antlrcpp::Any visitETable(OrvekParser::ETableContext *context) = 0;

    virtual antlrcpp::Any visitFcall(OrvekParser::FcallContext *context) = 0;

    virtual antlrcpp::Any visitFdefault(OrvekParser::FdefaultContext *context) = 0;

    virtual antlrcpp::Any visitEOneChar(OrvekParser::EOneCharContext *context) = 0;

    virtual antlrcpp::Any visitFvar(OrvekParser::FvarContext *context) = 0;

    virtual antlrcpp::Any visitEArray(OrvekParser::EArrayContext *context) = 0;

    virtual antlrcpp::Any visitFexp(OrvekParser::FexpContext *context) = 0;

    virtual antlrcpp::Any visitEOptChain(OrvekParser::EOptChainContext *context) = 0;

    // This takes a context class different from that of visitInterpolated_regular_string below,
    // just as visitEInterpolatedVString differs from visitInterpolated_verbatim_string. Each needs
    // its own override.
    virtual antlrcpp::Any visitEInterpolatedString(OrvekParser::EInterpolatedStringContext *context) = 0;

    virtual antlrcpp::Any visitIndexExp(OrvekParser::IndexExpContext *context) = 0;

    virtual antlrcpp::Any visitFunctiondef(OrvekParser::FunctiondefContext *context) = 0;

    virtual antlrcpp::Any visitCapturelist(OrvekParser::CapturelistContext *context) = 0;

    virtual antlrcpp::Any visitCapture(OrvekParser::CaptureContext *context) = 0;

    virtual antlrcpp::Any visitTableconstructor(OrvekParser::TableconstructorContext *context) = 0;

    virtual antlrcpp::Any visitArrayconstructor(OrvekParser::ArrayconstructorContext *context) = 0;

    virtual antlrcpp::Any visitEntrylist(OrvekParser::EntrylistContext *context) = 0;

    virtual antlrcpp::Any visitEntry(OrvekParser::EntryContext *context) = 0;

    virtual antlrcpp::Any visitFieldlist(OrvekParser::FieldlistContext *context) = 0;

    virtual antlrcpp::Any visitField(OrvekParser::FieldContext *context) = 0;

    // Renaming a rule or label in the grammar renames both the method and its context class when
    // the parser is generated again. Marking implementations with override turns such a change
    // into a compile error at the old function.
    virtual antlrcpp::Any visitOperatorComparison(OrvekParser::OperatorComparisonContext *context) = 0;

    virtual antlrcpp::Any visitOperatorAddSub(OrvekParser::OperatorAddSubContext *context) = 0;

    virtual antlrcpp::Any visitOperatorMulDivMod(OrvekParser::OperatorMulDivModContext *context) = 0;

    virtual antlrcpp::Any visitOperatorShift(OrvekParser::OperatorShiftContext *context) = 0;

    virtual antlrcpp::Any visitOperatorUnary(OrvekParser::OperatorUnaryContext *context) = 0;

    virtual antlrcpp::Any visitOperatorUnaryPostStat(OrvekParser::OperatorUnaryPostStatContext *context) = 0;

    virtual antlrcpp::Any visitOperatorUnaryPost(OrvekParser::OperatorUnaryPostContext *context) = 0;

    virtual antlrcpp::Any visitOperatorRange(OrvekParser::OperatorRangeContext *context) = 0;

    virtual antlrcpp::Any visitInterpolated_regular_string(OrvekParser::Interpolated_regular_stringContext *context) = 0;

    virtual antlrcpp::Any visitInterpolated_verbatim_string(OrvekParser::Interpolated_verbatim_stringContext *context) = 0;

    virtual antlrcpp::Any visitInterpolated_regular_string_part(OrvekParser::Interpolated_regular_string_partContext *context) = 0;

    virtual antlrcpp::Any visitInterpolated_verbatim_string_part(OrvekParser::Interpolated_verbatim_string_partContext *context) = 0;

    virtual antlrcpp::Any visitInterpolated_string_expression(OrvekParser::Interpolated_string_expressionContext *context) = 0;

    virtual antlrcpp::Any visitT_int(OrvekParser::T_intContext *context) = 0;

    // Changes belong in the grammar or in a derived visitor, because the next ANTLR run overwrites
    // this header. A rule or label added there adds another pure method, which every concrete
    // visitor must then implement before it compiles where it is created.
    virtual antlrcpp::Any visitT_double(OrvekParser::T_doubleContext *context) = 0;


};

