/*
 * Turns the text of a script editor into tokens, a checked syntax tree, stored code, error marks
 * and colours. ParseAndHighlight drives it: it frees the previous result, has Analyse lex, parse,
 * build and check the text, then maps tokens to byte spans and to tree nodes before it stores,
 * marks and colours. The token index is the common key: spans, nodes, diagnostics and the
 * checker's tables are all looked up by it. InspectAt later answers queries for a position from
 * those same tables, so it describes the last text analysed and not edits made since.
 */
#include "langservices/OrvekLangInterface.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "base/Log.h"
#include "base/Utf8.h"
#include "gui/Container.h"
#include "gui/skin/CssSkin.h"
#include "gui/widgets/Tooltip.h"
#include "langservices/OrvekStoredCode.h"
#include "orvek/OrvekDeepStack.h"
#include "orvek/OrvekParse.h"
#include "orvek/generated/OrvekLexer.h"
#include "orvek/generated/OrvekParser.h"
#include "orvek/runtime/CompileDriver.h"
#include "orvek/runtime/TokenStream.h"
#include "orvek/runtime/UnitExport.h"
#include "orvek/semantic/BinaryUnit.h"
#include "orvek/semantic/CompileContext.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/treebuilder/CompileResult.h"
#include "orvek/treebuilder/ErrorListener.h"
#include "orvek/treebuilder/OrvekTreeCreator.h"

namespace {

// The lexer decodes the text into code points and throws on bytes that are
// not UTF-8. An editor may hold any bytes (a paste), so each byte of an
// invalid sequence is read as '?': the text keeps its length, and every
// position stays the editor's.
std::string ReadableText(const std::string& text) {
    std::string out = text;
    const char* begin = text.data();
    const char* end = begin + text.size();
    const char* p = begin;
    while (p < end) {
        const char* start = p;
        const unsigned char lead = static_cast<unsigned char>(*p++);
        if (lead < 0x80) continue;
        // DecodeUTF8Char moves p past what it reads, so a rejected sequence has to set p back to
        // start + 1. The bytes after the lead are then judged on their own. ED A0 80, an encoded
        // surrogate, becomes three '?' and still takes three bytes.
        const unsigned value = DecodeUTF8Char(lead, &p, end);
        if (value == kUTF8Invalid || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            out[size_t(start - begin)] = '?';
            p = start + 1;
        }
    }
    return out;
}

// These are raw token type numbers of the generated lexer, not named constants, so a grammar
// change that renumbers tokens means revising them. Types in the gaps, such as 70 or 86, go on to
// the later tests in Category.
bool IsKeywordType(size_t type) {
    return (type >= 45 && type <= 69) || (type >= 71 && type <= 74) || (type >= 78 && type <= 85) || type == 87;
}

bool IsStringType(size_t type) {
    switch (type) {
    case OrvekLexer::REGEX:
    case OrvekLexer::INTERPOLATED_REGULAR_STRING_START:
    case OrvekLexer::INTERPOLATED_VERBATIM_STRING_START:
    case OrvekLexer::ONECHAR_STRING:
    case OrvekLexer::REGULAR_CHAR_INSIDE:
    case OrvekLexer::VERBATIM_DOUBLE_QUOTE_INSIDE:
    case OrvekLexer::DOUBLE_QUOTE_INSIDE:
    case OrvekLexer::REGULAR_STRING_INSIDE:
    case OrvekLexer::VERBATIM_INSIDE_STRING: return true;
    default: return false;
    }
}

// Node kinds whose InspectAt text never names a type.
bool ShowsNoType(int32_t kind) {
    switch (kind) {
    case kNodeParam:
    case kNodeFunctionDef:
    case kNodeClassDef:
    case kNodeSwitch:
    case kNodeBlock:
    case kNodeBreak:
    case kNodeWhile:
    case kNodeBranch:
    case kNodeForeach:
    case kNodeFor:
    case kNodeAssign: return true;
    default: return false;
    }
}

// Classes of the unit that the stored code leaves out: closure scopes and
// coroutine machines the checker made, template instances, array classes,
// and the action-part class, whose block is stored instead.
bool IsStoredClass(const ClassDef* cls) {
    if (!cls || cls->name == kNameActionParts) return false;
    const char* name = NameOfId(cls->name);
    // The checker has already added its own classes to the unit when this is asked, so they can be
    // told apart just by these marks in their names.
    return !std::strstr(name, "ScopeNode") && !std::strstr(name, "oqStateMachine") && !std::strchr(name, '<') &&
           !std::strstr(name, "[]");
}

}  // namespace

// The service is dereferenced to reach its editor while the base is built, so it must not be null.
AutocompleteData::AutocompleteData(OrvekLangInterface* owningService, float scale)
    : CompletionListData(owningService->GetEditor(), scale),
      service(owningService) {}

// The context and the unit are created here, so Diagnostics, FindClass and ReleaseTrees have
// something to work on before the first parse. The block flag picks the grammar rule to parse
// with; the part id and the boolean flag shape the method that Analyse wraps around a block.
OrvekLangInterface::OrvekLangInterface(ScriptEditor* servedEditor, bool block, int32_t partId, bool boolean)
    : editor(servedEditor),
      compileContext(std::make_unique<OrvekCompileContext>()),
      unit(std::make_unique<CompileResult>()),
      blockMode(block),
      boolResult(boolean),
      actionPartId(partId) {}

OrvekLangInterface::~OrvekLangInterface() {
    ReleaseTrees();
    callTipToken = -1;
    HideCallTip();
    completion.reset();
    // The editor is not owned here, so the hook is taken off it before this object goes away.
    if (editor) editor->keyHook = nullptr;
    ReleaseTokens();
}

// Without a current skin the colour is 0. InspectAt also uses the "scope" colour as the key by
// which it removes its earlier marks.
uint32_t OrvekLangInterface::Colour(const char* category) const {
    const CssSkin* skin = GetCurrentSkin();
    return skin ? uint32_t(skin->FindValue(category)) : 0;
}

void OrvekLangInterface::ReleaseTrees() {
    // The entries are nulled rather than erased, so TokenNode keeps answering null for old token
    // indexes instead of returning a deleted node.
    std::fill(tokenNodes.begin(), tokenNodes.end(), nullptr);
    parents.clear();
    // Extensions of the engine's own classes must not outlive the text.
    unit->WithdrawExtensions();
    unit->DeleteAll();
    unit->ReleaseLists();
    actionPartsClass = nullptr;
    // The checker's tables point into the trees just deleted.
    SourcePositionMap().Clear();
    TypeByNameToken().Clear();
}

void OrvekLangInterface::ReleaseTokens() {
    orvekrt::ReleaseTokenVector(tokens);
    // The null tells LogErrors and InspectAt that there are no tokens. Calling this again just
    // hands null to ReleaseTokenVector.
    tokens = nullptr;
}

// Drops the analysis but leaves tokenSpans and the editor's marks and colours as they were.
// TokenAtPosition can therefore still return an index afterwards, which is why InspectAt tests
// tokens for null before using it.
void OrvekLangInterface::Reset() {
    ReleaseTokens();
    compileContext->diagnostics.clear();
    ReleaseTrees();
}

// The reference points into the current compile context, which ParseAndHighlight replaces, so it
// must not be kept across a parse.
const std::vector<Diagnostic>& OrvekLangInterface::Diagnostics() const { return compileContext->diagnostics; }

// Accepts the -1 that TokenAtPosition returns for no token, and gives null for it.
INode* OrvekLangInterface::TokenNode(int32_t token) const {
    return token >= 0 && size_t(token) < tokenNodes.size() ? tokenNodes[size_t(token)] : nullptr;
}

// Null means either that the walk never met the node or that it was recorded without a parent.
INode* OrvekLangInterface::ParentOf(const INode* node) const {
    auto found = parents.find(node);
    return found == parents.end() ? nullptr : found->second;
}

ClassDef* OrvekLangInterface::FindClass(const std::string& name) const {
    for (ClassDef* cls : unit->classes)
        if (cls && name == NameOfId(cls->name)) return cls;
    return nullptr;
}

// Finds the first span that ends after the position, which needs the ends in ascending order. With
// spans 0-3 and 3-4, position 3 gives token 1, since an end is exclusive. A position in a gap
// between spans gives the token after the gap, so a caller that cares must compare the start as
// well.
int32_t OrvekLangInterface::TokenAtPosition(int64_t position) const {
    auto found = std::upper_bound(tokenSpans.begin(), tokenSpans.end(), position,
                                  [](int64_t at, const Span& span) { return at < span.end; });
    if (found == tokenSpans.end()) {
        // The end of the text belongs to the end-of-input token.
        if (!tokenSpans.empty() && position == tokenSpans.back().end && tokenSpans.back().start == position)
            return int32_t(tokenSpans.size() - 1);
        return -1;
    }
    return int32_t(found - tokenSpans.begin());
}

// The lexing, parsing, building and checking of one text; on a deep stack,
// since building and checking recurse once for every level of nesting.
void OrvekLangInterface::Analyse(const std::string& text) {
    std::string listenerText = text;
    // Declared outside the try block so that the handler can report through it and hasError can be
    // read afterwards.
    ErrorListener listener(listenerText, compileContext.get());
    try {
        antlr4::ANTLRInputStream input(text);
        OrvekLexer lexer(&input);
        lexer.removeErrorListeners();
        lexer.addErrorListener(&listener);
        tokens = orvekrt::LexAll(lexer);
        const size_t maxNesting = OrvekParseOptions().maxNesting;
        // Nesting is measured on the tokens because the parser itself recurses with it. When the
        // limit is passed nothing is parsed and the unit stays empty, but the tokens remain and
        // the text can still be coloured.
        if (antlr4::Token* deep = FindTooDeepNesting(*tokens, maxNesting)) {
            listener.syntaxError(nullptr, deep, deep->getLine(), deep->getCharPositionInLine(),
                                 TooDeepNestingMessage(maxNesting), nullptr);
        } else {
            orvekrt::TTokenStream stream(&lexer, tokens);
            OrvekParser parser(&stream);
            // SLL prediction is faster because it ignores the full calling context. A grammar rule
            // that needs that context to choose its alternative could be reported as a syntax
            // error here, as there is no second attempt in LL mode.
            parser.getInterpreter<antlr4::atn::ParserATNSimulator>()->setPredictionMode(
                antlr4::atn::PredictionMode::SLL);
            parser.removeErrorListeners();
            parser.addErrorListener(&listener);
            antlr4::ParserRuleContext* tree = nullptr;
            if (blockMode)
                tree = parser.blockEof();
            else
                tree = parser.compileUnit();
            // What parsed is built and checked all the same; a syntax error
            // only keeps the stored code from being written.
            OrvekTreeCreator builder;
            antlrcpp::Any built = builder.visit(tree);
            std::unique_ptr<CompileResult> owned(built.is<CompileResult*>() ? built.as<CompileResult*>() : nullptr);
            if (builder.TooDeep()) {
                // The unique_ptr frees just the CompileResult, not the nodes it lists, so a
                // refused tree has to be deleted explicitly.
                if (owned) owned->DeleteAll();
                owned.reset();
                antlr4::Token* at = builder.TooDeepAt();
                listener.syntaxError(nullptr, at, at ? at->getLine() : 1, at ? at->getCharPositionInLine() : 0,
                                     "nodes nested too deeply", nullptr);
            }
            // Copies the lists of node pointers; from here the nodes belong to unit, and
            // ReleaseTrees deletes them.
            if (owned) *unit = *owned;
        }
    } catch (const std::exception& e) {
        listener.syntaxError(nullptr, nullptr, 1, 0, e.what(), nullptr);
    }
    // Read before CheckUnit runs, so it covers what the listener reported and not what the checker
    // finds. The severity loop below relies on the same order: run after the check, it would turn
    // the checker's errors into warnings too.
    syntaxError = listener.hasError;
    // Syntax errors are marked as warnings; the listener has logged them.
    for (Diagnostic& d : compileContext->diagnostics) d.severity = 0;
    // If lexing threw there is no vector yet; an empty one lets the later steps dereference tokens
    // without a test.
    if (!tokens) tokens = new orvekrt::TokenVector();

    // A bare block is wrapped in a static method of a made-up class so that it can be checked like
    // other code. Part id 12 gives the method name "__ap12", and the return type is bool or void
    // according to boolResult.
    if (blockMode && unit->block) {
        auto* cls = new ClassDef(SourceRange());
        cls->name = kNameActionParts;
        auto* method = new FunctionDef(SourceRange(unit->block->range));
        char name[32];
        std::snprintf(name, sizeof name, "__ap%d", int(actionPartId));
        method->name = InternName(std::string_view(name));
        // The method gets a clone because unit->block itself is still needed for the export below
        // and is deleted at the end.
        method->body = unit->block->Clone(TypeSubstitution{});
        method->isStatic = true;
        method->returnType = bpType(uint8_t(boolResult ? kTypeBool : kTypeVoid), false);
        method->owner = cls;
        cls->methods.push_back(method);
        unit->classes.push_back(cls);
        actionPartsClass = cls;
    }
    orvekrt::CheckUnit(*unit, *compileContext);

    storedUnit.clear();
    if (!syntaxError) {
        // Borrowed pointers in the order they are exported: extensions, classes, enums, then the
        // block. The unit keeps ownership.
        std::vector<const INode*> nodes;
        for (const ExtensionDef* extension : unit->extensions)
            if (extension) nodes.push_back(extension);
        for (const ClassDef* cls : unit->classes)
            if (IsStoredClass(cls)) nodes.push_back(cls);
        for (const EnumDef* e : unit->enums)
            if (e) nodes.push_back(e);
        if (unit->block) nodes.push_back(unit->block);
        std::string error;
        if (!WriteAstUnit(nodes, storedUnit, &error)) {
            // An empty storedUnit makes StoreCode return early, so a failed export leaves the
            // earlier stored code in place.
            storedUnit.clear();
            if (LogLevel >= 0) LogMessageUTF8Arg(0, L"Orvek unit export: %s", error.c_str());
        }
    }
    // The action-part method holds its own copy of the block.
    delete unit->block;
    unit->block = nullptr;
}

// Byte offsets of the characters the lexer counts (a byte order mark is
// skipped, as the input stream drops it).
void OrvekLangInterface::MapPositions(const std::string& text) {
    // Token indexes count characters while the editor counts bytes. In "é = 1" the é takes two
    // bytes, so the offsets are 0, 2, 3, 4, 5, 6 and the "=", character 2, gets the span 3-4.
    MapCharacterOffsets(text, charOffsets);
    tokenSpans.clear();
    for (antlr4::Token* token : *tokens) {
        if (token->getType() == antlr4::Token::EOF) {
            // The end-of-input token gets an empty span at the end of the text. Like the other
            // tokens it adds exactly one entry, which keeps tokenSpans[i] matched to token i.
            tokenSpans.push_back({int64_t(text.size()), int64_t(text.size())});
            continue;
        }
        // Indexes past the table are clamped to its last entry, and the end is never put before
        // the start, so a token that covers no characters gets an empty span.
        const size_t first = std::min(token->getStartIndex(), charOffsets.size() - 1);
        const size_t last = std::min(token->getStopIndex() + 1, charOffsets.size() - 1);
        tokenSpans.push_back({charOffsets[first], std::max(charOffsets[last], charOffsets[first])});
    }
}

// Every token gets the innermost node that covers it: the walk reaches a node
// before its children, so the deeper node writes last.
void OrvekLangInterface::MapTokenNodes() {
    tokenNodes.assign(tokens->size(), nullptr);
    parents.clear();
    // Members the checker made (a default constructor, a destructor) carry
    // the whole class's range: they take no token from the class. Nor does a
    // node take one from a narrower node.
    const NodeCallback visit = [this](INode* parent, INode* node) {
        // Recorded before the early returns, so that ParentOf also works for nodes that take no
        // tokens.
        parents[node] = parent;
        if (node->range.start < 0) return;
        if (parent && parent->kind == kNodeClassDef && node->kind != kNodeClassDef && node->range == parent->range)
            return;
        const int32_t width = node->range.stop - node->range.start;
        for (int32_t i = node->range.start; i <= node->range.stop && size_t(i) < tokenNodes.size(); ++i) {
            INode*& entry = tokenNodes[size_t(i)];
            // A node covering tokens 3 to 9 has width 6; its child at token 5 has width 0 and
            // replaces it there. On equal width the later, deeper node wins.
            if (!entry || entry->range.stop - entry->range.start >= width) entry = node;
        }
    };
    for (ClassDef* cls : unit->classes) {
        // The action-part class is exempt from both tests: it is made here with a default range,
        // but its body comes from the text.
        if (!cls || (cls != actionPartsClass && std::strchr(NameOfId(cls->name), '<'))) continue;
        // Classes the checker made belong to no text.
        if (cls != actionPartsClass && cls->range.start < 0) continue;
        cls->ForEachChild(nullptr, visit);
    }
}

void OrvekLangInterface::StoreCode() {
    // On each early return the object keeps the code it had. Errors from the checker do not stop
    // the storing; just syntax errors do.
    if (!targetObject || syntaxError || storedUnit.empty()) return;
    std::string packed;
    // A failed compression keeps the code stored before.
    if (!orvekrt::PackStoredUnit(storedUnit, packed)) return;
    WriteStoredCode(*targetObject, "#" + packed);
}

void OrvekLangInterface::LogErrors(const std::string& text) const {
    // The level is tested first so that no reports are built when they would not be logged.
    if (LogLevel < 2 || !tokens) return;
    for (const std::string& report : orvekrt::DiagnosticReports(compileContext->diagnostics, *tokens, text)) {
        std::wstring wide;
        FromUTF8(wide, report.c_str());
        // The report goes in as an argument, not as the format, since quoted script text may
        // contain percent signs.
        LogMessage(2, L"%s", wide.c_str());
    }
}

void OrvekLangInterface::MarkDiagnostics() {
    std::vector<AnnotationSpan>& marks = editor->annotationSpans;
    marks.clear();
    const int64_t count = int64_t(tokenSpans.size());
    if (count == 0) return;
    for (const Diagnostic& d : compileContext->diagnostics) {
        // Token indexes without a span are skipped; negative ones pass and are handled below.
        if (d.first >= count || d.last >= count) continue;
        // An error at the end of the input marks the last token before it.
        auto at = [&](int32_t index) -> const Span& {
            // A negative index stands for the end of the input. With five tokens, the last being
            // end of input, both -1 and 4 step back to token 3. If end of input is the sole token,
            // its empty span is used.
            size_t i = size_t(index < 0 ? count - 1 : index);
            if (i + 1 == size_t(count) && i > 0) --i;
            return tokenSpans[i];
        };
        const Span& first = at(d.first);
        const Span& last = at(d.last);
        const int64_t start = first.start;
        // Keeps the mark from having a negative length if the last token lies before the first.
        const int64_t end = std::max(start, last.end);
        AnnotationSpan mark{uint64_t(start), uint64_t(end), Colour(d.severity == 1 ? "error" : "warning"), 1,
                            d.message};
        // The insertion point keeps the marks sorted by start; among equal starts the newer one
        // goes in front.
        auto before =
            std::find_if(marks.begin(), marks.end(), [&](const AnnotationSpan& m) { return m.start >= mark.start; });
        // One mark per exact span: the first diagnostic for it keeps its message and colour.
        if (std::any_of(marks.begin(), marks.end(),
                        [&](const AnnotationSpan& m) { return m.start == mark.start && m.end == mark.end; }))
            continue;
        marks.insert(before, mark);
    }
}

// Decides by token type first; just names go on to the checker's tables, so this is meaningful
// once CheckUnit has filled them.
const char* OrvekLangInterface::Category(size_t i) const {
    const size_t type = (*tokens)[i]->getType();
    if (IsStringType(type)) return "string";
    if (IsKeywordType(type)) return "keyword";
    // A range test, so it depends on the lexer numbering its numeric tokens consecutively from INT
    // to HEX_FLOAT.
    if (type >= OrvekLexer::INT && type <= OrvekLexer::HEX_FLOAT) return "knownglobal";
    if (type == OrvekLexer::COMMENT || type == OrvekLexer::LINE_COMMENT) return "comment";
    if (type != OrvekLexer::NAME && type != OrvekLexer::SIMPLE_NAME) return "foreground";
    const char* category = "foreground";
    if (INode* const* found = SourcePositionMap().Find(int32_t(i)); found && *found && (*found)->kind == kNodeVar) {
        const auto* use = static_cast<const VarNode*>(*found);
        // A use tied to a local definition is "knownglobal", and one without a local but with a
        // type is "field". A void type leaves the name in the foreground colour.
        if (use->local)
            category = "knownglobal";
        else if (use->type.kind != kTypeVoid)
            category = "field";
    }
    // Comes after the variable lookup so that a name recorded as a type overrides it. Classes,
    // arrays and function-like types share the "field" colour, and other types get "keyword".
    if (const bpType* type = TypeByNameToken().Find(int32_t(i))) {
        const uint8_t kind = type->kind;
        category = kind == kTypeClass || kind == kTypeArray || kind == kTypeFuncPtr || kind == kTypeMemFuncPtr ||
                           kind == kTypeClosure
                       ? "field"
                       : "keyword";
    }
    return category;
}

void OrvekLangInterface::ParseAndHighlight() {
    // All later steps use this one string, so the offsets computed from it agree with one another
    // and, as the length is unchanged, with the editor.
    const std::string text = ReadableText(editor->GetText());
    compileContext = std::make_unique<OrvekCompileContext>();
    ReleaseTokens();
    ReleaseTrees();
    syntaxError = false;
    editor->MarkWordOccurrences(std::string());
    RunOnOrvekDeepStack([&] { Analyse(text); });

    // The spans must be ready before MarkDiagnostics and the colouring, which index them by token.
    MapPositions(text);
    MapTokenNodes();
    StoreCode();
    LogErrors(text);
    MarkDiagnostics();
    // Called on each parse, also with no diagnostics, when it receives an empty string and the
    // receiver can drop older messages.
    if (diagnosticsCallback) {
        std::string all;
        for (const Diagnostic& d : compileContext->diagnostics) all += d.message + "\n";
        diagnosticsCallback(all);
    }
    std::vector<ColorSpan>& runs = editor->colourSpans;
    runs.clear();
    for (size_t i = 0; i < tokens->size(); ++i) {
        if ((*tokens)[i]->getType() == antlr4::Token::EOF) continue;
        runs.push_back({uint64_t(tokenSpans[i].start), uint64_t(tokenSpans[i].end), Colour(Category(i)), -1, 0});
    }
}

void OrvekLangInterface::AddScopeMark(int32_t first, int32_t last, uint32_t colour) {
    // Takes an inclusive range of token indexes. Nodes without a place in the text have a negative
    // start and are ignored, as are ranges that run past the known spans.
    if (first < 0 || last < first || size_t(last) >= tokenSpans.size()) return;
    AddOccurrenceMark(editor, tokenSpans[size_t(first)].start, tokenSpans[size_t(last)].end, colour);
}

// Builds a line that starts with the position and the token index, so position 12 in token 3
// begins "12 3", followed by what the checker knows of the name and the innermost node. It also
// has a visible effect: the old scope marks go first, even when the answer is empty.
std::string OrvekLangInterface::InspectAt(int64_t position) {
    const uint32_t scope = Colour("scope");
    RemoveOccurrenceMarks(editor, scope);
    const int32_t token = TokenAtPosition(position);
    // The start test rejects a position in a gap, for which TokenAtPosition returned the following
    // token.
    if (token < 0 || tokenSpans[size_t(token)].start > position || !tokens ||
        (*tokens)[size_t(token)]->getType() == antlr4::Token::EOF)
        return std::string();
    std::string nodeText;
    if (INode* node = TokenNode(token)) {
        nodeText = NodeKindName(node->kind);
        const INode* parent = ParentOf(node);
        const bpType* type = nullptr;
        // For a string name inside an index expression the parent's type is shown, which is the
        // type of the indexing result.
        if (node->kind == kNodeStringVar && parent && parent->kind == kNodeIndex)
            type = &parent->ResultType();
        else if (!ShowsNoType(node->kind))
            type = &node->ResultType();
        if (type) nodeText += " -> " + type->ToString();
    }
    char head[48];
    std::snprintf(head, sizeof head, "%lld %d", static_cast<long long>(position), int(token));
    if (INode* const* found = SourcePositionMap().Find(token); found && *found && (*found)->kind == kNodeVar) {
        const auto* use = static_cast<const VarNode*>(*found);
        if (use->local &&
            (use->local->kind == kNodeVarDef || use->local->kind == kNodeIs || use->local->kind == kNodeAs)) {
            // The cast holds for all three kinds just as long as the nodes for "is" and "as"
            // derive from VarDefNode.
            const auto* definition = static_cast<const VarDefNode*>(use->local);
            for (const VarNode* other : definition->users) AddScopeMark(other->range.start, other->range.stop, scope);
            AddScopeMark(definition->range.start, definition->range.stop, scope);
            const bpType& type = definition->ResultType();
            // A definition with neither a written nor a found type gives no text, but its uses
            // have been marked by then.
            if (type.kind == kTypeVoid && !definition->type) return std::string();
            return std::string(head) + " Var: " + type.ToString() + " " + NameOfId(definition->name) + " " + nodeText;
        }
        if (!use->local && use->type.kind != kTypeVoid)
            return std::string(head) + " Arg: " + use->type.ToString() + " " + NameOfId(use->name) + " " + nodeText;
    }
    if (const bpType* type = TypeByNameToken().Find(token))
        return std::string(head) + " Type: " + type->ToString() + " " + nodeText;
    return std::string(head) + " " + nodeText;
}
