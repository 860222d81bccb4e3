/*
 * Turns ANTLR parse contexts into syntax nodes and definitions, with a visit override for each
 * grammar rule or labelled alternative and private helpers that give callers typed results instead
 * of an Any. Control enters through visit, which dispatches on the context's kind, and the chosen
 * method descends into the children in the same way, so parents are assembled from finished
 * children. The depth counter, the stop flag and the stop token are shared by the whole walk.
 * After the outermost call returns, check TooDeep before using the result, because a stopped walk
 * leaves it partial.
 */
#pragma once
// The tree builder: visits the parse tree of one Orvek text and builds the
// syntax trees and definitions. Run only on trees without syntax errors.
// Results travel as antlrcpp::Any holding an INode* (expressions, statements),
// a definition pointer, or a heap-allocated list or type that the reader takes
// over (the runtime's Any loses values that are not nothrow-copyable).
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "orvek/generated/OrvekParserVisitor.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/treebuilder/CompileResult.h"

class OrvekCompileContext;
// A forward declaration is enough here because the builder holds just a pointer to a vector of
// these; code that appends to or reads that vector must include the full type.
struct Diagnostic;

// The node a result holds, or null.
INode* NodeOfResult(const antlrcpp::Any& result);
// Appends the character that one escape sequence (backslash first) stands for.
void AppendEscape(std::string& text, const std::string& escape);
// Decimal, or hexadecimal after "0x"/"0X"; wraps in 32 bits.
int32_t ParseIntText(const std::string& text);

// How deep the builder walks the parse tree. Far deeper than a stored unit may
// nest (checking and running in memory take long flat chains), yet well within
// a thread's stack: a level costs the builder a few hundred bytes.
constexpr int kMaxParseTreeDepth = 16384;

// The generated base visitor declares its methods as pure virtual, so a rule or label added to the
// grammar makes this class abstract until an override for it is declared here. The walk state
// starts clear in a new builder and no public method resets it, so use one builder for one parse
// tree. Overrides should reach children through visit: the runtime's visitChildren and a direct
// accept call go around it and would escape the depth limit.
class OrvekTreeCreator : public OrvekParserVisitor {
public:
    // Integer literals that lose bits are logged as warnings and, with a
    // list, recorded there (apart from the compile's diagnostics, which must
    // stay empty for code to be generated).
    explicit OrvekTreeCreator(std::vector<Diagnostic>* warnings = nullptr) : warnings_(warnings) {}

    // statement, the context of the whole assignment, and target share the type
    // ParserRuleContext*, so the compiler accepts them swapped. Keep to the order: whole,
    // operator, value, target.
    INode* BuildAssignment(antlr4::ParserRuleContext* statement, OrvekParser::AssigntokenContext* op,
                           OrvekParser::ExpContext* value, antlr4::ParserRuleContext* target);
    // op is a plain rule context, so both OperatorUnaryPostStatContext and
    // OperatorUnaryPostContext fit. All three parameters have the same type, and a mix-up in their
    // order compiles without complaint.
    INode* BuildIncDecCall(antlr4::ParserRuleContext* statement, antlr4::ParserRuleContext* op,
                           antlr4::ParserRuleContext* operand);
    // One declaration can introduce several names, which a single returned node could not carry,
    // so the nodes go into the caller's list.
    void BuildVarDefNodes(OrvekParser::VariableContext* variable, NodeList& out);
    // Returns the type by value, so the caller has nothing to free. A type that travels inside an
    // Any is a heap object which its reader must take over.
    bpType BuildType(OrvekParser::TypeContext* type);

    // Every walk of the parse tree passes here. A long operator or call chain
    // nests the tree as deep as the chain is long without a single bracket,
    // so the walk stops at kMaxParseTreeDepth and leaves the rest unbuilt; the caller must then drop the result and
    // report TooDeepAt.
    antlrcpp::Any visit(antlr4::tree::ParseTree* tree) override;
    // Ask once the outermost visit has returned. This flag, and not a null check on TooDeepAt,
    // decides whether the tree may be used.
    bool TooDeep() const { return tooDeep_; }
    // The first token of the rule where the walk stopped, or null.
    antlr4::Token* TooDeepAt() const { return tooDeepAt_; }

    // The return type hides what each override stores, and Any matches the stored type exactly,
    // without converting between base and derived pointers. A node stored under its concrete
    // pointer type therefore can't be read back as INode*; convert it to INode* before returning
    // it.
    antlrcpp::Any visitCompileUnit(OrvekParser::CompileUnitContext* context) override;
    // Differs from visitTypelist further down by the case of one letter. The two take different
    // context classes and belong to different grammar rules.
    antlrcpp::Any visitTypeList(OrvekParser::TypeListContext* context) override;
    antlrcpp::Any visitTypes(OrvekParser::TypesContext* context) override;
    antlrcpp::Any visitTypeEof(OrvekParser::TypeEofContext* context) override;
    antlrcpp::Any visitBlockEof(OrvekParser::BlockEofContext* context) override;
    antlrcpp::Any visitEnumDef(OrvekParser::EnumDefContext* context) override;
    antlrcpp::Any visitEnumlist(OrvekParser::EnumlistContext* context) override;
    antlrcpp::Any visitEnumValue(OrvekParser::EnumValueContext* context) override;
    antlrcpp::Any visitStructDef(OrvekParser::StructDefContext* context) override;
    antlrcpp::Any visitClassDef(OrvekParser::ClassDefContext* context) override;
    antlrcpp::Any visitInterfaceDef(OrvekParser::InterfaceDefContext* context) override;
    antlrcpp::Any visitExtensionDef(OrvekParser::ExtensionDefContext* context) override;
    antlrcpp::Any visitIfunction(OrvekParser::IfunctionContext* context) override;
    // BuildVarDefNodes, ForEachDeclared and Variables take this same context. Choose among them by
    // what is needed: syntax nodes, the names with their initial values, or definitions.
    antlrcpp::Any visitVariable(OrvekParser::VariableContext* context) override;
    antlrcpp::Any visitVariableinner_var(OrvekParser::Variableinner_varContext* context) override;
    antlrcpp::Any visitVariableinner_type(OrvekParser::Variableinner_typeContext* context) override;
    antlrcpp::Any visitIclassfield(OrvekParser::IclassfieldContext* context) override;
    antlrcpp::Any visitClassfield(OrvekParser::ClassfieldContext* context) override;
    antlrcpp::Any visitSetvariable(OrvekParser::SetvariableContext* context) override;
    antlrcpp::Any visitFunction(OrvekParser::FunctionContext* context) override;
    antlrcpp::Any visitTplfunction(OrvekParser::TplfunctionContext* context) override;
    antlrcpp::Any visitConstructor(OrvekParser::ConstructorContext* context) override;
    antlrcpp::Any visitSubconstructor(OrvekParser::SubconstructorContext* context) override;
    // Where a result is a heap-allocated list, copying the Any copies just the pointer. Such a
    // result must be taken over exactly once: left unread it leaks, and two readers would both
    // free it.
    antlrcpp::Any visitParamlist(OrvekParser::ParamlistContext* context) override;
    antlrcpp::Any visitTplname(OrvekParser::TplnameContext* context) override;
    antlrcpp::Any visitTplnamelist(OrvekParser::TplnamelistContext* context) override;
    antlrcpp::Any visitNamelist(OrvekParser::NamelistContext* context) override;
    antlrcpp::Any visitTypelist(OrvekParser::TypelistContext* context) override;
    antlrcpp::Any visitParam(OrvekParser::ParamContext* context) override;
    antlrcpp::Any visitArrs(OrvekParser::ArrsContext* context) override;
    antlrcpp::Any visitType(OrvekParser::TypeContext* context) override;
    antlrcpp::Any visitBlock(OrvekParser::BlockContext* context) override;
    antlrcpp::Any visitReturn(OrvekParser::ReturnContext* context) override;
    antlrcpp::Any visitVardef(OrvekParser::VardefContext* context) override;
    antlrcpp::Any visitOuterfunctioncall(OrvekParser::OuterfunctioncallContext* context) override;
    antlrcpp::Any visitBreak(OrvekParser::BreakContext* context) override;
    antlrcpp::Any visitContinue(OrvekParser::ContinueContext* context) override;
    antlrcpp::Any visitDowhile(OrvekParser::DowhileContext* context) override;
    antlrcpp::Any visitWhile(OrvekParser::WhileContext* context) override;
    antlrcpp::Any visitIf(OrvekParser::IfContext* context) override;
    antlrcpp::Any visitForeach(OrvekParser::ForeachContext* context) override;
    antlrcpp::Any visitFor(OrvekParser::ForContext* context) override;
    antlrcpp::Any visitSwitch(OrvekParser::SwitchContext* context) override;
    antlrcpp::Any visitAssign(OrvekParser::AssignContext* context) override;
    antlrcpp::Any visitPostOp(OrvekParser::PostOpContext* context) override;
    antlrcpp::Any visitElseif(OrvekParser::ElseifContext* context) override;
    antlrcpp::Any visitT_case(OrvekParser::T_caseContext* context) override;
    antlrcpp::Any visitDefault_case(OrvekParser::Default_caseContext* context) override;
    antlrcpp::Any visitT_case_values(OrvekParser::T_case_valuesContext* context) override;
    antlrcpp::Any visitT_case_value(OrvekParser::T_case_valueContext* context) override;
    antlrcpp::Any visitAssigntoken(OrvekParser::AssigntokenContext* context) override;
    antlrcpp::Any visitExplist(OrvekParser::ExplistContext* context) override;
    // There is no visitExp, because ANTLR gives a rule with labelled alternatives one method per
    // label. Code holding an ExpContext* has to call visit, which lets the context's own accept
    // pick the right method.
    antlrcpp::Any visitEOptional(OrvekParser::EOptionalContext* context) override;
    antlrcpp::Any visitETernary(OrvekParser::ETernaryContext* context) override;
    antlrcpp::Any visitEBitOr(OrvekParser::EBitOrContext* context) override;
    antlrcpp::Any visitEBitShift(OrvekParser::EBitShiftContext* context) override;
    antlrcpp::Any visitEUnaryPost(OrvekParser::EUnaryPostContext* context) override;
    antlrcpp::Any visitEFuncDef(OrvekParser::EFuncDefContext* context) override;
    antlrcpp::Any visitERange(OrvekParser::ERangeContext* context) override;
    antlrcpp::Any visitENew(OrvekParser::ENewContext* context) override;
    antlrcpp::Any visitEFuncCall(OrvekParser::EFuncCallContext* context) override;
    antlrcpp::Any visitEAddSub(OrvekParser::EAddSubContext* context) override;
    antlrcpp::Any visitEAnd(OrvekParser::EAndContext* context) override;
    antlrcpp::Any visitEFalse(OrvekParser::EFalseContext* context) override;
    antlrcpp::Any visitEBitXor(OrvekParser::EBitXorContext* context) override;
    antlrcpp::Any visitETrue(OrvekParser::ETrueContext* context) override;
    antlrcpp::Any visitEInt(OrvekParser::EIntContext* context) override;
    antlrcpp::Any visitEDouble(OrvekParser::EDoubleContext* context) override;
    antlrcpp::Any visitEOr(OrvekParser::EOrContext* context) override;
    antlrcpp::Any visitEIs(OrvekParser::EIsContext* context) override;
    antlrcpp::Any visitEMulDiv(OrvekParser::EMulDivContext* context) override;
    antlrcpp::Any visitEUnary(OrvekParser::EUnaryContext* context) override;
    antlrcpp::Any visitEAs(OrvekParser::EAsContext* context) override;
    antlrcpp::Any visitENull(OrvekParser::ENullContext* context) override;
    antlrcpp::Any visitERefFuncCall(OrvekParser::ERefFuncCallContext* context) override;
    antlrcpp::Any visitEComp(OrvekParser::ECompContext* context) override;
    antlrcpp::Any visitEBitAnd(OrvekParser::EBitAndContext* context) override;
    antlrcpp::Any visitEInterpolatedVString(OrvekParser::EInterpolatedVStringContext* context) override;
    antlrcpp::Any visitIndexNameOrVar(OrvekParser::IndexNameOrVarContext* context) override;
    antlrcpp::Any visitERegex(OrvekParser::ERegexContext* context) override;
    antlrcpp::Any visitETable(OrvekParser::ETableContext* context) override;
    antlrcpp::Any visitFcall(OrvekParser::FcallContext* context) override;
    antlrcpp::Any visitFdefault(OrvekParser::FdefaultContext* context) override;
    antlrcpp::Any visitEOneChar(OrvekParser::EOneCharContext* context) override;
    antlrcpp::Any visitFvar(OrvekParser::FvarContext* context) override;
    antlrcpp::Any visitEArray(OrvekParser::EArrayContext* context) override;
    antlrcpp::Any visitFexp(OrvekParser::FexpContext* context) override;
    antlrcpp::Any visitEOptChain(OrvekParser::EOptChainContext* context) override;
    antlrcpp::Any visitEInterpolatedString(OrvekParser::EInterpolatedStringContext* context) override;
    antlrcpp::Any visitIndexExp(OrvekParser::IndexExpContext* context) override;
    antlrcpp::Any visitFunctiondef(OrvekParser::FunctiondefContext* context) override;
    antlrcpp::Any visitCapturelist(OrvekParser::CapturelistContext* context) override;
    antlrcpp::Any visitCapture(OrvekParser::CaptureContext* context) override;
    antlrcpp::Any visitTableconstructor(OrvekParser::TableconstructorContext* context) override;
    antlrcpp::Any visitArrayconstructor(OrvekParser::ArrayconstructorContext* context) override;
    antlrcpp::Any visitEntrylist(OrvekParser::EntrylistContext* context) override;
    antlrcpp::Any visitEntry(OrvekParser::EntryContext* context) override;
    antlrcpp::Any visitFieldlist(OrvekParser::FieldlistContext* context) override;
    antlrcpp::Any visitField(OrvekParser::FieldContext* context) override;
    antlrcpp::Any visitOperatorComparison(OrvekParser::OperatorComparisonContext* context) override;
    antlrcpp::Any visitOperatorAddSub(OrvekParser::OperatorAddSubContext* context) override;
    antlrcpp::Any visitOperatorMulDivMod(OrvekParser::OperatorMulDivModContext* context) override;
    antlrcpp::Any visitOperatorShift(OrvekParser::OperatorShiftContext* context) override;
    antlrcpp::Any visitOperatorUnary(OrvekParser::OperatorUnaryContext* context) override;
    antlrcpp::Any visitOperatorUnaryPostStat(OrvekParser::OperatorUnaryPostStatContext* context) override;
    antlrcpp::Any visitOperatorUnaryPost(OrvekParser::OperatorUnaryPostContext* context) override;
    antlrcpp::Any visitOperatorRange(OrvekParser::OperatorRangeContext* context) override;
    // Regular and verbatim strings have separate context classes, so each needs its own overrides,
    // for the string and for its parts. StringOf takes the parts of either through their common
    // base class.
    antlrcpp::Any visitInterpolated_regular_string(OrvekParser::Interpolated_regular_stringContext* context) override;
    antlrcpp::Any visitInterpolated_verbatim_string(OrvekParser::Interpolated_verbatim_stringContext* context) override;
    antlrcpp::Any
    visitInterpolated_regular_string_part(OrvekParser::Interpolated_regular_string_partContext* context) override;
    antlrcpp::Any
    visitInterpolated_verbatim_string_part(OrvekParser::Interpolated_verbatim_string_partContext* context) override;
    antlrcpp::Any
    visitInterpolated_string_expression(OrvekParser::Interpolated_string_expressionContext* context) override;
    // ParseIntText keeps the low 32 bits: 4294967297 (2^32 + 1) becomes 1, and 0x80000000 becomes
    // -2147483648.
    antlrcpp::Any visitT_int(OrvekParser::T_intContext* context) override;
    antlrcpp::Any visitT_double(OrvekParser::T_doubleContext* context) override;

private:
    // NodeOfResult yields null for a result without a node, so code that builds on child nodes has
    // to reckon with null, above all once the walk has stopped and left children unbuilt.
    INode* Node(antlr4::tree::ParseTree* context);
    // A generated accessor returns null for an optional child that the text leaves out, so list
    // can be null wherever the calling rule makes it optional.
    NodeList Nodes(OrvekParser::ExplistContext* list);
    std::vector<bpParam*> Params(OrvekParser::ParamlistContext* list);
    // Expresses an operator as a call of the named method on the left operand. For a + b, whole
    // spans the full expression, left is a, and arguments holds the node of b. The arguments must
    // be built before this call, whereas left is passed as a parse context.
    INode* OperatorCall(antlr4::ParserRuleContext* whole, OrvekParser::ExpContext* left, const char* method,
                        NodeList arguments);
    // Takes both operands as parse contexts. In a left-associative chain such as a + b + c, left
    // is the nested a + b and right is c, so the depth grows along the left side. Swapping the two
    // compiles, but turns a - b into b - a.
    INode* BinaryCall(antlr4::ParserRuleContext* whole, OrvekParser::ExpContext* left, OrvekParser::ExpContext* right,
                      const char* method);
    // A vector of a specific part context does not convert to a vector of the base pointer, so
    // callers copy the pointers into a new one. The base type no longer shows which kind of string
    // the parts came from, which is why verbatim is passed separately.
    INode* StringOf(antlr4::ParserRuleContext* whole, antlr4::tree::TerminalNode* wideStart,
                    const std::vector<antlr4::ParserRuleContext*>& parts, bool verbatim);
    // Changes the caller's list in place, so a count or copy taken earlier no longer matches. Call
    // it before the list is handed to a definition.
    void AddThis(std::vector<bpParam*>& parameters, const bpType& self);
    using DeclaredCallback = std::function<void(NameId name, INode* init, bool typed, int32_t referenceMode)>;
    // Each declared name of a variable declaration with its built initial value.
    void ForEachDeclared(OrvekParser::VariableContext* variable, const DeclaredCallback& declare);
    // Returns a list because one declaration may name several variables.
    std::vector<VariableDef*> Variables(OrvekParser::VariableContext* variable);
    // The arguments are still parse contexts, and each may be a named type with arguments of its
    // own, so building one type can recurse into others.
    bpType NamedType(antlr4::tree::TerminalNode* name, const std::vector<OrvekParser::TypeContext*>& arguments);
    // Returns the definition under its own pointer type, sparing the caller an exact-type read
    // from an Any.
    FunctionDef* Function(OrvekParser::FunctionContext* function);

    // Not owned, and null unless the caller passed a list, so test it before appending. The vector
    // must outlive the walk. A literal such as 4294967297, which wraps to 1, is the kind of loss
    // recorded here.
    std::vector<Diagnostic>* warnings_;
    // Measures nesting, not the number of nodes seen, so it must come down again whenever a visit
    // ends; otherwise a long run of siblings would reach kMaxParseTreeDepth as if nested. The
    // limit also bounds stack use: at 256 bytes a level, 16384 levels take 4 MiB, so larger locals
    // in a visit method count against it.
    int depth_ = 0;
    bool tooDeep_ = false;
    // Borrowed from the token stream, which owns its tokens, so read it while that stream is
    // alive.
    antlr4::Token* tooDeepAt_ = nullptr;
};
