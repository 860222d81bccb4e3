/*
 * Keeps an editor's colours, error underlines, symbol marks and popups in step with its Lua text.
 * ParseAndHighlight rebuilds everything: the tree, the byte span of each token, the resolved
 * names, then the marks and colour runs written into the editor. Position lookups, InspectAt and
 * UpdateCursorInfo work from those results, which are linked by token number: spans gives a
 * token's bytes, tokenNodes the innermost node covering it, and nodeMap the node it stands for.
 * The two node tables hold plain pointers into the tree under root, so they must be cleared
 * whenever root is deleted.
 */
#include "langservices/LuaLangInterface.h"

#include <algorithm>

#include "base/Thread.h"
#include "base/Utf8.h"
#include "gui/Container.h"
#include "gui/skin/CssSkin.h"
#include "gui/widgets/Tooltip.h"
#include "langservices/LuaFrontEnd.h"
#include "langservices/LuaResolve.h"
#include "langservices/LuaScopeTree.h"
#include "lua/LuaHost.h"

TMutex& KnownGlobalsMutex() {
    // Built on the first call, which C++ makes thread-safe. The one mutex serves every
    // known-globals table.
    static TMutex mutex;
    return mutex;
}

LuaLangInterface::LuaLangInterface(ScriptEditor* servedEditor, const LKnownGlobals* known, TQuillmoran* data,
                                   lua_State* state)
    : editor(servedEditor),
      knownGlobals(known),
      dataSet(data),
      lua(state) {}

// The engine's state is asked for each time: it is made again when a game
// starts, and an editor may outlive one state.
lua_State* LuaLangInterface::LuaState() const { return lua ? lua : TLuaHost::GetState(); }

LuaLangInterface::~LuaLangInterface() {
    std::fill(tokenNodes.begin(), tokenNodes.end(), nullptr);
    BaseContainer* guiRoot = GetGuiRoot();
    // A callTipToken of -1 means that no call tip is up. The GUI root has to be told about the
    // tooltip while that object is still alive.
    if (callTipToken != -1) {
        callTipToken = -1;
        if (guiRoot && tooltip) guiRoot->ForgetComponent(tooltip.get());
    }
    completion.reset();
    if (editor) editor->keyHook = nullptr;
    delete root;
    root = nullptr;
    nodeMap.clear();
}

// Gives 0 when there is no current skin.
uint32_t LuaLangInterface::Colour(const char* category) const {
    const CssSkin* skin = GetCurrentSkin();
    return skin ? uint32_t(skin->FindValue(category)) : 0;
}

size_t LuaLangInterface::TokenCount() const { return parse ? parse->Tokens().size() : 0; }

LNode* LuaLangInterface::TokenNode(int32_t token) const {
    return token >= 0 && size_t(token) < tokenNodes.size() ? tokenNodes[size_t(token)] : nullptr;
}

// The spans and character offsets stay as the last parse left them: a position still resolves to a
// token number, while TokenNode gives null and TokenRangeText an empty string.
void LuaLangInterface::Reset() {
    parse.reset();
    delete root;
    root = nullptr;
    nodeMap.clear();
    // Nothing may reach the released nodes until the next parse.
    std::fill(tokenNodes.begin(), tokenNodes.end(), nullptr);
}

// The positions are byte offsets of the editor's text: the lexer counts
// characters, so every character's offset is recorded as the input stream
// decodes it (a byte order mark is skipped, each invalid sequence is one
// character).
void LuaLangInterface::MapPositions(const std::string& text) { MapCharacterOffsets(text, charOffsets, &lineStarts); }

int64_t LuaLangInterface::OffsetOfLineColumn(size_t line, size_t column) const {
    if (line == 0 || line > lineStarts.size()) return int64_t(charOffsets.back());
    const size_t character = size_t(lineStarts[line - 1]) + column;
    return character < charOffsets.size() ? charOffsets[character] : charOffsets.back();
}

const char* LuaLangInterface::NameCategory(int32_t token) const {
    auto found = nodeMap.find(token);
    if (found == nodeMap.end() || !found->second) return "foreground";
    const LNode* node = found->second;
    switch (node->kind) {
    case kLuaVarDef: return static_cast<const LVarDefNode*>(node)->isLocal ? "foreground" : "knownglobal";
    case kLuaVar: {
        const auto* use = static_cast<const LVarNode*>(node);
        // An upvalue is flagged as local too, so this test has to come before the next one.
        if (use->isUpvalue) return "upvalue";
        if (use->isLocal) return "foreground";
        return use->isKnown ? "knownglobal" : "unknown";
    }
    case kLuaIndex: return "field";
    default: return "foreground";
    }
}

void LuaLangInterface::ParseAndHighlight() {
    const std::string& text = editor->GetText();
    // Releasing the previous tree first: the token nodes point into it.
    std::fill(tokenNodes.begin(), tokenNodes.end(), nullptr);
    delete root;
    root = nullptr;
    parse = std::make_unique<LuaFrontEnd>(text);
    LuaParser::ChunkContext* chunk = parse->Parse();
    // Lexing is already done at this point, so the tokens can be coloured even when there is no
    // tree. An empty scope then takes its place, and the steps below need no null check for root.
    root = chunk ? BuildLuaScopeTree(chunk) : new LScopeNode(SourceRange());
    nodeMap.clear();
    editor->MarkWordOccurrences(std::string());
    editor->RemoveLineIcon(std::string());
    // The spans and error positions below are converted through these tables, so they must match
    // the new text first.
    MapPositions(text);

    const std::vector<antlr4::Token*>& tokens = parse->Tokens();
    spans.clear();
    for (antlr4::Token* token : tokens) {
        // The end-of-input token gets no span: spans is one entry shorter than tokens, and both
        // share the same indexes.
        if (token->getType() == antlr4::Token::EOF) break;
        // The stop index is inclusive, so one is added to get an exclusive end. In x="é" the
        // string covers characters 2 to 4; the offsets are 0, 1, 2, 3, 5, 6, so its span is bytes
        // 2 to 6. The last offset is the text's length, which makes it the limit for both lookups.
        const size_t first = std::min(token->getStartIndex(), charOffsets.size() - 1);
        const size_t last = std::min(token->getStopIndex() + 1, charOffsets.size() - 1);
        spans.push_back({charOffsets[first], std::max(charOffsets[last], charOffsets[first])});
    }

    tokenNodes.assign(tokens.size(), nullptr);
    LuaResolveService service;
    service.tokenNodes = &tokenNodes;
    service.nodeMap = &nodeMap;
    if (knownGlobals)
        service.knownGlobals = [this](const std::string& name) {
            // Held for this single lookup only, not for the whole resolution.
            TMutexLocker lock(KnownGlobalsMutex());
            return knownGlobals->count(name) != 0;
        };
    // A null state is accepted; the resolver then leaves out its live lookup.
    service.lua = LuaState();
    // Has to run before the colouring, because NameCategory reads the nodeMap entries and the
    // flags set here.
    ResolveLuaScopes(&service, root);

    // Syntax errors: one underline each, in order of their start.
    std::vector<AnnotationSpan>& marks = editor->annotationSpans;
    marks.clear();
    const int64_t textEnd = int64_t(text.size());
    for (const LuaSyntaxError& error : parse->Errors()) {
        int64_t start, end;
        // The end-of-input token fails this test: with five tokens there are four spans, so an
        // error at token 4 goes on to the next branch and is marked from the fourth token onward.
        if (error.token >= 0 && size_t(error.token) < spans.size()) {
            start = spans[size_t(error.token)].start;
            end = spans[size_t(error.token)].end;
        } else if (error.kind == LuaSyntaxError::EKind::Parser) {
            // At the end of the input: from the last token to the end of the text.
            start = spans.empty() ? 0 : spans.back().start;
            end = textEnd;
        } else {
            // Lexer errors and refusals carry only a line and a column; they get a mark of one
            // byte, or an empty one at the end of the text.
            start = OffsetOfLineColumn(error.line, error.column);
            end = std::min<int64_t>(start + 1, textEnd);
        }
        AnnotationSpan mark{uint64_t(start), uint64_t(std::max(start, end)), Colour("warning"), 1, error.message};
        auto at =
            std::find_if(marks.begin(), marks.end(), [&](const AnnotationSpan& m) { return m.start >= mark.start; });
        // A second error on exactly the same bytes is dropped, so the first message stays.
        if (at != marks.end() && at->start == mark.start && at->end == mark.end) continue;
        marks.insert(at, mark);
    }

    // Token colours.
    std::vector<ColorSpan>& runs = editor->colourSpans;
    runs.clear();
    for (size_t i = 0; i < spans.size(); ++i) {
        const size_t type = tokens[i]->getType();
        const char* category = "foreground";
        // The range tests rely on the generated lexer numbering related token types next to each
        // other; a grammar change that renumbers them must be followed here. Names are the one
        // kind whose colour depends on the resolved tree.
        if (type >= 1 && type <= 55)
            category = "keyword";
        else if (type == LuaLexer::NAME)
            category = NameCategory(int32_t(i));
        else if (type >= LuaLexer::NORMALSTRING && type <= LuaLexer::LONGSTRING)
            category = "string";
        else if (type >= LuaLexer::INT && type <= LuaLexer::HEX_FLOAT)
            category = "knownglobal";
        else if (type == LuaLexer::COMMENT || type == LuaLexer::LINE_COMMENT)
            category = "comment";
        runs.push_back({uint64_t(spans[i].start), uint64_t(spans[i].end), Colour(category), -1, 0});
    }
}

int32_t LuaLangInterface::TokenAtPosition(int64_t position) const {
    // Finds the first span that ends after the position. With spans 0-3 and 4-5, position 2 gives
    // token 0, position 3 gives token 1 and position 5 gives -1. The exact variant rejects token 1
    // for position 3, since that token starts at 4.
    auto found = std::upper_bound(spans.begin(), spans.end(), position,
                                  [](int64_t at, const Span& span) { return at < span.end; });
    return found == spans.end() ? -1 : int32_t(found - spans.begin());
}

int32_t LuaLangInterface::TokenAtPositionExact(int64_t position) const {
    const int32_t token = TokenAtPosition(position);
    return token >= 0 && spans[size_t(token)].start <= position ? token : -1;
}

// The last token is included. Texts are joined without the white space between them, so "a . b"
// comes out as "a.b", while comments within the range are kept.
std::string LuaLangInterface::TokenRangeText(int32_t first, int32_t last) const {
    std::string out;
    if (first < 0 || !parse) return out;
    const auto& tokens = parse->Tokens();
    for (int32_t i = first; i <= last && size_t(i) < tokens.size(); ++i)
        if (tokens[size_t(i)]->getType() != antlr4::Token::EOF) out += tokens[size_t(i)]->getText();
    return out;
}

void LuaLangInterface::Mark(int32_t first, int32_t last, uint32_t colour) {
    // Nodes without tokens have -1 in their range, and end of input has no span; neither is
    // marked.
    if (first < 0 || last < 0 || size_t(first) >= spans.size() || size_t(last) >= spans.size()) return;
    AddOccurrenceMark(editor, spans[size_t(first)].start, spans[size_t(last)].end, colour);
}

std::string LuaLangInterface::InspectAt(int64_t position) {
    const uint32_t colour = Colour("scope");
    // The colour identifies the marks of the previous call, so they go even when nothing is found
    // at the new position.
    RemoveOccurrenceMarks(editor, colour);
    const int32_t token = TokenAtPositionExact(position);
    if (token < 0) return std::string();
    auto found = nodeMap.find(token);
    if (found == nodeMap.end() || !found->second) return std::string();
    LNode* node = found->second;
    auto markNode = [&](const LNode* n) { Mark(n->range.start, n->range.stop, colour); };
    switch (node->kind) {
    case kLuaBlock:
        for (const SourceRange& keyword : static_cast<LBlock*>(node)->keywords)
            Mark(keyword.start, keyword.stop, colour);
        return std::string();
    case kLuaVarDef: {
        auto* def = static_cast<LVarDefNode*>(node);
        for (const LVarNode* use : def->uses) markNode(use);
        markNode(def);
        return def->name;
    }
    case kLuaVar: {
        auto* use = static_cast<LVarNode*>(node);
        // Resolution links a use to a local definition or to a global entry, never to both, so at
        // most one of these two blocks marks anything.
        if (use->definition) {
            for (const LVarNode* other : use->definition->uses) markNode(other);
            markNode(use->definition);
        }
        if (use->global) {
            for (const LVarNode* read : use->global->reads) markNode(read);
            for (const LVarNode* write : use->global->writes) markNode(write);
        }
        return use->name;
    }
    case kLuaIndex: {
        auto* index = static_cast<LIndexNode*>(node);
        if (index->field)
            for (const LIndexNode* reference : index->field->references) markNode(reference);
        // The path is built from the right: for a.b.c inspected at c it grows from "c" to "b.c" to
        // "a.b.c". An object that is neither a name nor an index, such as a call, ends the walk,
        // and f().x gives just "x".
        std::string path = index->key;
        for (const LNode* object = index->object; object;) {
            if (object->kind == kLuaIndex) {
                const auto* inner = static_cast<const LIndexNode*>(object);
                path = inner->key + "." + path;
                object = inner->object;
            } else {
                if (object->kind == kLuaVar || object->kind == kLuaVarDef)
                    path = static_cast<const LVarNode*>(object)->name + "." + path;
                break;
            }
        }
        return path;
    }
    default: return std::string();
    }
}

void LuaLangInterface::UpdateCursorInfo() {
    BaseContainer* guiRoot = GetGuiRoot();
    const int64_t caret = int64_t(editor->carets.empty() ? 0 : editor->carets[0].caret);
    // The call tip is checked before the popup, as it can be up without one. It closes once the
    // caret leaves the node's tokens or the node is gone after a reset.
    if (callTipToken != -1) {
        const LNode* node = TokenNode(callTipToken);
        if (size_t(callTipToken) >= spans.size() || !node || node->range.start < 0 ||
            size_t(node->range.stop) >= spans.size() || caret < spans[size_t(node->range.start)].start ||
            caret > spans[size_t(node->range.stop)].end) {
            callTipToken = -1;
            if (guiRoot && tooltip) guiRoot->ForgetComponent(tooltip.get());
        }
    }
    if (!IsPopupShown()) return;
    if (completionToken < 0 || size_t(completionToken) >= spans.size()) {
        HidePopup();
        return;
    }
    const Span span = spans[size_t(completionToken)];
    // A caret equal to the end is still inside, so the list stays open right behind the word's
    // last character.
    if (caret < span.start || caret > span.end) {
        HidePopup();
        return;
    }
    std::string word;
    // In mode 1 the word is the name or key held by the node; otherwise it is the token's own
    // text.
    if (completionMode == 1) {
        const LNode* node = TokenNode(completionToken);
        if (!node) return;
        if (node->kind == kLuaVar || node->kind == kLuaVarDef)
            word = static_cast<const LVarNode*>(node)->name;
        else if (node->kind == kLuaIndex)
            word = static_cast<const LIndexNode*>(node)->key;
        else {
            HidePopup();
            return;
        }
    } else {
        const std::string& text = editor->GetText();
        // The span dates from the last parse; clamping keeps substr from throwing if the text is
        // shorter by now.
        const size_t from = std::min<size_t>(size_t(span.start), text.size());
        word = text.substr(from, std::min<size_t>(size_t(span.end), text.size()) - from);
    }
    if (completion) completion->SelectPrefix(word);
}
