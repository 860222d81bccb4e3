
// Generated from OrvekParser.g4 by ANTLR 4.7.2

#pragma once


#include "antlr4-runtime.h"
#include "OrvekParserVisitor.h"


/**
 * This class provides an empty implementation of OrvekParserVisitor, which can be
 * extended to create a visitor which only needs to handle a subset of the available methods.
 */
class  OrvekParserBaseVisitor : public OrvekParserVisitor {
public:

  // Returns whatever the runtime's visitChildren yields: it starts from an empty Any, calls accept
  // on each child from left to right, and replaces the running result with each child's return
  // value. The last child therefore wins, so children returning 1, 2 and 3 give 3, and a node with
  // no children gives an empty Any. Every method in the class uses this same body, and ctx must
  // not be null because its child list is read straight away.
  virtual antlrcpp::Any visitCompileUnit(OrvekParser::CompileUnitContext *ctx) override {
    return visitChildren(ctx);
  }

  // A separate hook from visitTypelist, which differs only in the case of one letter and takes
  // another context type. The override keyword makes the compiler reject a derived method that
  // pairs one name with the other's context.
  virtual antlrcpp::Any visitTypeList(OrvekParser::TypeListContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitTypes(OrvekParser::TypesContext *ctx) override {
    return visitChildren(ctx);
  }

  // Tokens count as children too, and the runtime's default visitTerminal returns an empty Any. If
  // the last child of a node is a token, such as an end-of-input marker, the value computed by an
  // earlier sibling is replaced by that empty Any. An override that needs the earlier value has to
  // visit that child itself and return its result.
  virtual antlrcpp::Any visitTypeEof(OrvekParser::TypeEofContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitBlockEof(OrvekParser::BlockEofContext *ctx) override {
    return visitChildren(ctx);
  }

  // Each child's accept calls back into the visitor through the virtual method for its own context
  // type. A derived class can therefore override a nested visit method and leave this one alone;
  // the default walk still reaches the override.
  virtual antlrcpp::Any visitEnumDef(OrvekParser::EnumDefContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitEnumlist(OrvekParser::EnumlistContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitEnumValue(OrvekParser::EnumValueContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitStructDef(OrvekParser::StructDefContext *ctx) override {
    return visitChildren(ctx);
  }

  // An override that handles only the node itself and never calls visitChildren(ctx), or visits
  // the children by hand, cuts off the whole subtree, so overrides for nested contexts do not run
  // for it.
  virtual antlrcpp::Any visitClassDef(OrvekParser::ClassDefContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitInterfaceDef(OrvekParser::InterfaceDefContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitExtensionDef(OrvekParser::ExtensionDefContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitIfunction(OrvekParser::IfunctionContext *ctx) override {
    return visitChildren(ctx);
  }

  // The context nodes belong to the parser that built the tree. A derived visitor may read ctx
  // during the walk, but a pointer kept for later is valid only as long as that parser keeps its
  // tree.
  virtual antlrcpp::Any visitVariable(OrvekParser::VariableContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitVariableinner_var(OrvekParser::Variableinner_varContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitVariableinner_type(OrvekParser::Variableinner_typeContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitIclassfield(OrvekParser::IclassfieldContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitClassfield(OrvekParser::ClassfieldContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitSetvariable(OrvekParser::SetvariableContext *ctx) override {
    return visitChildren(ctx);
  }

  // No scope or other state is opened or closed around the walk. A derived class that tracks
  // scopes has to set them up before calling visitChildren(ctx) and restore them afterwards,
  // including when a nested visit throws.
  virtual antlrcpp::Any visitFunction(OrvekParser::FunctionContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitTplfunction(OrvekParser::TplfunctionContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitConstructor(OrvekParser::ConstructorContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitSubconstructor(OrvekParser::SubconstructorContext *ctx) override {
    return visitChildren(ctx);
  }

  // Results of the children are not collected into a list: if three children return a, b and c,
  // only c comes back. A derived class that needs them all must loop over the children and store
  // each result, or override the runtime's aggregateResult, which would change the outcome of
  // every default method here.
  virtual antlrcpp::Any visitParamlist(OrvekParser::ParamlistContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitTplname(OrvekParser::TplnameContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitTplnamelist(OrvekParser::TplnamelistContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitNamelist(OrvekParser::NamelistContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitTypelist(OrvekParser::TypelistContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitParam(OrvekParser::ParamContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitArrs(OrvekParser::ArrsContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitType(OrvekParser::TypeContext *ctx) override {
    return visitChildren(ctx);
  }

  // Children run in source order, so side effects in derived overrides, such as emitted text or
  // declared names, happen in the order in which the code was written.
  virtual antlrcpp::Any visitBlock(OrvekParser::BlockContext *ctx) override {
    return visitChildren(ctx);
  }

  // Reaching this node does not end the walk. The default shouldVisitNextChild stays true, so
  // later siblings of the enclosing node are still visited.
  virtual antlrcpp::Any visitReturn(OrvekParser::ReturnContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitVardef(OrvekParser::VardefContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitOuterfunctioncall(OrvekParser::OuterfunctioncallContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitBreak(OrvekParser::BreakContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitContinue(OrvekParser::ContinueContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitDowhile(OrvekParser::DowhileContext *ctx) override {
    return visitChildren(ctx);
  }

  // The walk follows the syntax tree and not the program's control flow: each child is visited
  // once, however many times the loop would run.
  virtual antlrcpp::Any visitWhile(OrvekParser::WhileContext *ctx) override {
    return visitChildren(ctx);
  }

  // Every child is visited, with no test of a condition and no choice of branch. An interpreter
  // built on this class must override the method to pick one branch, whereas an analysis that has
  // to see all branches can keep the default.
  virtual antlrcpp::Any visitIf(OrvekParser::IfContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitForeach(OrvekParser::ForeachContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitFor(OrvekParser::ForContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitSwitch(OrvekParser::SwitchContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitAssign(OrvekParser::AssignContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitPostOp(OrvekParser::PostOpContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitElseif(OrvekParser::ElseifContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitT_case(OrvekParser::T_caseContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitDefault_case(OrvekParser::Default_caseContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitT_case_values(OrvekParser::T_case_valuesContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitT_case_value(OrvekParser::T_case_valueContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitAssigntoken(OrvekParser::AssigntokenContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitExplist(OrvekParser::ExplistContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitEOptional(OrvekParser::EOptionalContext *ctx) override {
    return visitChildren(ctx);
  }

  // A value returned from here is simply that of the last child, with no selection between
  // operands.
  virtual antlrcpp::Any visitETernary(OrvekParser::ETernaryContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitEBitOr(OrvekParser::EBitOrContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitEBitShift(OrvekParser::EBitShiftContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitEUnaryPost(OrvekParser::EUnaryPostContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitEFuncDef(OrvekParser::EFuncDefContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitERange(OrvekParser::ERangeContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitENew(OrvekParser::ENewContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitEFuncCall(OrvekParser::EFuncCallContext *ctx) override {
    return visitChildren(ctx);
  }

  // Nothing is computed from the operands. If the children are an operand returning 3, an operator
  // and an operand returning 4, the default returns 4 and not 7, so a derived class must combine
  // the values itself.
  virtual antlrcpp::Any visitEAddSub(OrvekParser::EAddSubContext *ctx) override {
    return visitChildren(ctx);
  }

  // There is no short-circuiting: later operands are visited whatever an earlier one returned.
  virtual antlrcpp::Any visitEAnd(OrvekParser::EAndContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitEFalse(OrvekParser::EFalseContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitEBitXor(OrvekParser::EBitXorContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitETrue(OrvekParser::ETrueContext *ctx) override {
    return visitChildren(ctx);
  }

  // The text of a literal is not converted to a number. With only token children the result is an
  // empty Any, and asking that for a concrete type with as<T>() throws std::bad_cast, so callers
  // should check isNull() or is<T>() first.
  virtual antlrcpp::Any visitEInt(OrvekParser::EIntContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitEDouble(OrvekParser::EDoubleContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitEOr(OrvekParser::EOrContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitEIs(OrvekParser::EIsContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitEMulDiv(OrvekParser::EMulDivContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitEUnary(OrvekParser::EUnaryContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitEAs(OrvekParser::EAsContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitENull(OrvekParser::ENullContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitERefFuncCall(OrvekParser::ERefFuncCallContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitEComp(OrvekParser::ECompContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitEBitAnd(OrvekParser::EBitAndContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitEInterpolatedVString(OrvekParser::EInterpolatedVStringContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitIndexNameOrVar(OrvekParser::IndexNameOrVarContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitERegex(OrvekParser::ERegexContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitETable(OrvekParser::ETableContext *ctx) override {
    return visitChildren(ctx);
  }

  // In an override, generated accessors for an optional child return null when the child is
  // absent, which can also happen after a syntax error that the parser recovered from. Test them
  // before use; visitChildren avoids the question because it walks only the children that exist.
  virtual antlrcpp::Any visitFcall(OrvekParser::FcallContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitFdefault(OrvekParser::FdefaultContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitEOneChar(OrvekParser::EOneCharContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitFvar(OrvekParser::FvarContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitEArray(OrvekParser::EArrayContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitFexp(OrvekParser::FexpContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitEOptChain(OrvekParser::EOptChainContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitEInterpolatedString(OrvekParser::EInterpolatedStringContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitIndexExp(OrvekParser::IndexExpContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitFunctiondef(OrvekParser::FunctiondefContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitCapturelist(OrvekParser::CapturelistContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitCapture(OrvekParser::CaptureContext *ctx) override {
    return visitChildren(ctx);
  }

  // Recursion follows the nesting of the tree, so deeply nested source uses a matching depth of
  // native call stack.
  virtual antlrcpp::Any visitTableconstructor(OrvekParser::TableconstructorContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitArrayconstructor(OrvekParser::ArrayconstructorContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitEntrylist(OrvekParser::EntrylistContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitEntry(OrvekParser::EntryContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitFieldlist(OrvekParser::FieldlistContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitField(OrvekParser::FieldContext *ctx) override {
    return visitChildren(ctx);
  }

  // An operator token's text is not passed up by default, since a token visit yields an empty Any.
  // A parent that needs to know which operator was matched must read it from the context or rely
  // on an override here.
  virtual antlrcpp::Any visitOperatorComparison(OrvekParser::OperatorComparisonContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitOperatorAddSub(OrvekParser::OperatorAddSubContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitOperatorMulDivMod(OrvekParser::OperatorMulDivModContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitOperatorShift(OrvekParser::OperatorShiftContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitOperatorUnary(OrvekParser::OperatorUnaryContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitOperatorUnaryPostStat(OrvekParser::OperatorUnaryPostStatContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitOperatorUnaryPost(OrvekParser::OperatorUnaryPostContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitOperatorRange(OrvekParser::OperatorRangeContext *ctx) override {
    return visitChildren(ctx);
  }

  // Parts are walked in order but not joined: a derived class that wants the whole string has to
  // append the result of each part as it visits it.
  virtual antlrcpp::Any visitInterpolated_regular_string(OrvekParser::Interpolated_regular_stringContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitInterpolated_verbatim_string(OrvekParser::Interpolated_verbatim_stringContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitInterpolated_regular_string_part(OrvekParser::Interpolated_regular_string_partContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitInterpolated_verbatim_string_part(OrvekParser::Interpolated_verbatim_string_partContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitInterpolated_string_expression(OrvekParser::Interpolated_string_expressionContext *ctx) override {
    return visitChildren(ctx);
  }

  // Returning an explicit value from an override here also changes what default methods above it
  // return, as long as this node is the last child at each level on the way up.
  virtual antlrcpp::Any visitT_int(OrvekParser::T_intContext *ctx) override {
    return visitChildren(ctx);
  }

  virtual antlrcpp::Any visitT_double(OrvekParser::T_doubleContext *ctx) override {
    return visitChildren(ctx);
  }


};

