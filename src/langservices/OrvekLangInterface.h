#pragma once
// The language service of the Orvek script editors. On every refresh it runs
// the compiler's own front end on the whole text (lexer, parser, tree builder,
// declaration and checking passes) in a compile context of its own, colours
// every token by its type and by what the checker found for names, marks and
// logs the diagnostics, and, when a data object is set and the text has no
// syntax error, stores the unit's trees into that object as stored code. It
// completes words and members, shows call tips, indents, and writes override
// and interface-implementation stubs.
//
// A text is either a compile unit (classes, interfaces, enums, extensions) or,
// in block mode, the statements of one stored action part, which become the
// static method "__ap<id>" of the class "__ActionPartsOQ".
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gui/widgets/LangInterface.h"
#include "gui/widgets/ScriptEditor.h"
#include "langservices/CompletionList.h"

class ClassDef;
class EnumDef;
class Event;
class INode;
class OrvekCompileContext;
class TQuillmoranObject;
class Tooltip;
struct CompileResult;
struct Diagnostic;
namespace antlr4 {
class Token;
}

class OrvekLangInterface;

// The Orvek service's completion list.
class AutocompleteData : public CompletionListData {
public:
    AutocompleteData(OrvekLangInterface* service, float scale);

    OrvekLangInterface* service = nullptr;
};

class OrvekLangInterface : public LangInterface, public CompletionHost {
public:
    OrvekLangInterface(ScriptEditor* editor, bool blockMode = false, int32_t actionPartId = 0, bool boolResult = false);
    ~OrvekLangInterface() override;

    std::string InspectAt(int64_t position) override;
    void Reset() override;
    void ParseAndHighlight() override;
    void OnHotkey() override {}
    void OnMouseReleased() override {}
    void Autocomplete(int32_t character) override;
    // The data object (a TQuillmoranObject) whose stored code the text is.
    void SetContext(void* value) override { targetObject = static_cast<TQuillmoranObject*>(value); }
    void UpdateCursorInfo() override;

    // Called after every analysis with the text of all diagnostics, each
    // followed by a line break.
    std::function<void(const std::string&)> diagnosticsCallback;

    // The token holding a position, the one after it when the position lies
    // between tokens, -1 past the last one.
    int32_t TokenAtPosition(int64_t position) const;
    size_t TokenCount() const { return tokens ? tokens->size() : 0; }
    // The innermost tree node that covers the token, or null.
    INode* TokenNode(int32_t token) const;
    // The node a walk of the trees found above the node, or null.
    INode* ParentOf(const INode* node) const;
    const std::vector<Diagnostic>& Diagnostics() const;
    // The classes of the last analysis, by name id.
    ClassDef* FindClass(const std::string& name) const;
    bool HadSyntaxError() const { return syntaxError; }

    bool KeyHook(Event& event) override;
    void AcceptSelected();
    bool IsCallTipShown() const { return callTipToken != -1; }
    ScriptEditor* GetEditor() const { return editor; }

private:
    struct Span {
        int64_t start = 0, end = 0;  // bytes, end exclusive
    };
    void Analyse(const std::string& text);
    void ReleaseTrees();
    void ReleaseTokens();
    void MapPositions(const std::string& text);
    void MapTokenNodes();
    void StoreCode();
    void LogErrors(const std::string& text) const;
    void MarkDiagnostics();
    const char* Category(size_t token) const;
    uint32_t Colour(const char* category) const;
    void AddScopeMark(int32_t first, int32_t last, uint32_t colour);

    void EnsurePopup();
    void MemberCompletion(int32_t character);
    void WordCompletion();
    void CallTip();
    void Unindent();
    void ShowItems(std::vector<LCompletionItem> entries);
    void ScopeItems(INode* node, std::vector<LCompletionItem>& entries) const;
    // The override or implementation stub of the row, and where the caret
    // goes in it (the empty line of the body).
    std::string StubText(const LCompletionItem& item, int64_t& caretAt) const;
    void HideCallTip();

    ScriptEditor* editor;
    TQuillmoranObject* targetObject = nullptr;
    std::unique_ptr<OrvekCompileContext> compileContext;
    // The definitions of the last analysis (the classes the checker made on
    // the way among them) and, in block mode, the class holding the block.
    std::unique_ptr<CompileResult> unit;
    ClassDef* actionPartsClass = nullptr;
    // The lexer's tokens of the text, the end-of-input token last; owned.
    std::vector<antlr4::Token*>* tokens = nullptr;
    std::vector<Span> tokenSpans;
    std::vector<INode*> tokenNodes;
    std::unordered_map<const INode*, INode*> parents;
    // The binary unit of a text without syntax errors, made before the
    // top-level block is let go.
    std::string storedUnit;
    bool syntaxError = false;
    // Byte offset of every character the lexer saw, then the text's length.
    std::vector<int64_t> charOffsets;

    std::string prefix;
    // The tooltip is a popup of the root.
    bool tipShown = false;

    bool blockMode;
    bool boolResult;
    int32_t actionPartId;
};
