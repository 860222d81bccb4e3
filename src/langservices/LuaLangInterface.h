#pragma once
// The language service of the Lua script editors: on every refresh it lexes
// and parses the whole text, rebuilds the scope tree, colours every token
// and marks the syntax errors; it marks the occurrences of a symbol, and it
// completes names and members in a popup list, reading the engine's live Lua
// state between frames.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gui/widgets/LangInterface.h"
#include "gui/widgets/ListBox.h"
#include "gui/widgets/ScriptEditor.h"
#include "langservices/CompletionList.h"

class Event;
class LuaFrontEnd;
class ScrollPane;
class TMutex;
class TQuillmoran;
class Tooltip;
struct LNode;
struct LScopeNode;
struct lua_State;

// What a known global offers: its members, each again a description.
struct LApiDescription {
    std::string name;
    std::vector<LApiDescription> members;
};
using LKnownGlobals = std::unordered_map<std::string, LApiDescription>;
// Guards every read of a known-globals table.
TMutex& KnownGlobalsMutex();

class LuaLangInterface;

// The Lua service's completion list.
class LAutocompleteData : public CompletionListData {
public:
    LAutocompleteData(LuaLangInterface* service, float scale);

    LuaLangInterface* service = nullptr;
};

class LuaLangInterface : public LangInterface, public CompletionHost {
public:
    // The Lua state is the engine's current one unless one is given; known
    // globals and the data set may be null.
    LuaLangInterface(ScriptEditor* editor, const LKnownGlobals* knownGlobals, TQuillmoran* dataSet,
                     lua_State* lua = nullptr);
    ~LuaLangInterface() override;

    std::string InspectAt(int64_t position) override;
    void Reset() override;
    void ParseAndHighlight() override;
    void OnHotkey() override {}
    void OnMouseReleased() override {}
    void Autocomplete(int32_t character) override;
    void SetContext(void* value) override { context = value; }
    void UpdateCursorInfo() override;
    bool ListsLuaFunctions() const override { return true; }

    // The token holding a position, the one after it when the position lies
    // between tokens, -1 past the last one.
    int32_t TokenAtPosition(int64_t position) const;
    // As TokenAtPosition, but -1 between tokens.
    int32_t TokenAtPositionExact(int64_t position) const;
    std::string TokenRangeText(int32_t first, int32_t last) const;

    bool KeyHook(Event& event) override;
    // Takes the list's selected row into the text.
    void AcceptSelected();

    ScriptEditor* GetEditor() const { return editor; }
    size_t TokenCount() const;
    const LScopeNode* GetRoot() const { return root; }
    LNode* TokenNode(int32_t token) const;

    // Lua instructions a metamethod may run while completion or the
    // resolution pass reads the live state.
    static constexpr int32_t kInstructionLimit = 1000000;

private:
    struct Span {
        int64_t start = 0, end = 0;  // bytes, end exclusive
    };
    uint32_t Colour(const char* category) const;
    const char* NameCategory(int32_t token) const;
    void MapPositions(const std::string& text);
    void EnsurePopup();
    void MemberCompletion();
    void WordCompletion();
    void SetItems(std::vector<LCompletionItem> entries);
    void AddLiveValue(LNode* node, std::vector<LCompletionItem>& entries);
    void AddEngineObjectFields(int32_t tableId, std::vector<LCompletionItem>& entries);
    void Mark(int32_t first, int32_t last, uint32_t colour);
    int64_t OffsetOfLineColumn(size_t line, size_t column) const;
    lua_State* LuaState() const;

    ScriptEditor* editor;
    void* context = nullptr;
    std::unique_ptr<LuaFrontEnd> parse;
    std::vector<Span> spans;
    std::vector<LNode*> tokenNodes;
    std::unordered_map<int32_t, LNode*> nodeMap;
    LScopeNode* root = nullptr;
    // Byte offset of every character the lexer saw, then the text's length;
    // and the character index at which each line starts.
    std::vector<int64_t> charOffsets;
    std::vector<int64_t> lineStarts;
    std::string completionPrefix;
    const LKnownGlobals* knownGlobals;
    TQuillmoran* dataSet;
    lua_State* lua;
};
