#pragma once
// What the completion lists of the language services share: the list's rows,
// the list model that draws them with their icons and accepts a row chosen
// with the pointer, and the popup that shows the list under the caret; and
// the services' edits and occurrence marks.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/widgets/ListBox.h"
#include "gui/widgets/ScriptEditor.h"

class Event;
class ScrollPane;
class Tooltip;

struct LCompletionItem {
    std::string name;
    std::string detail;
    int32_t icon = 0;
    // The function whose stub the row writes (Orvek), else null.
    void* templateSource = nullptr;
    // name, a blank and detail, made when the row is first drawn.
    std::string display;
};

// Skin images of the completion icons: class, enum, interface, local,
// method, var (SVG above scale 1, PNG otherwise).
const char* const* CompletionIconNames(float scale);

// Stable order by the upper-cased bytes of the names; a prefix sorts first.
void SortCompletionItems(std::vector<LCompletionItem>& items);

// The completion list's rows. Choosing a row with the pointer accepts it;
// moving the selection with the arrow keys does not.
class CompletionListData : public DataProvider {
public:
    CompletionListData(ScriptEditor* editor, float scale);

    int64_t GetCount() override { return int64_t(items.size()); }
    const char* GetItemText(int64_t index) override;
    void MoveItem(int64_t, int64_t) override {}
    void SetItemText(int64_t, const std::string&) override {}
    void OnSelectionChanged(const std::vector<int64_t>& selection) override;
    bool HasCustomDraw() override { return true; }
    void DrawItem(int64_t index, const GuiRect& rect, ItemStyle& style, bool hovered, bool selected, float textX,
                  float textY, TextCache* cache) override;

    uint8_t suppress = 0;
    ScriptEditor* editor = nullptr;
    const char* const* icons = nullptr;
    std::vector<LCompletionItem> items;
    std::vector<ColorSpan> colourRuns;
};

// A list box over the data inside a scroll pane, shown as a popup of the GUI
// root under the caret. The pane owns the list box, which owns the data.
class CompletionPopup {
public:
    explicit CompletionPopup(CompletionListData* data);
    ~CompletionPopup();
    CompletionPopup(const CompletionPopup&) = delete;
    CompletionPopup& operator=(const CompletionPopup&) = delete;

    // Shows the list with its first row selected (without accepting it).
    void Show(ScriptEditor* editor);
    void Hide();
    bool IsShown() const { return shown != 0; }
    // The key hook's share: Up and Down move the selection, Escape hides,
    // Tab accepts on its release. False consumes the event.
    bool HandleKey(Event& event, const std::function<void()>& accept);
    // Selects the first row whose name begins with the word.
    void SelectPrefix(const std::string& word);

    ScrollPane* pane = nullptr;
    ListBox* list = nullptr;
    CompletionListData* data = nullptr;
    uint8_t shown = 0;
};

// What a language service keeps of its completion popup, made on first use,
// and of its call tip.
class CompletionHost {
public:
    virtual ~CompletionHost();

    // The service's key hook in the editor: false consumes the event.
    virtual bool KeyHook(Event& event) = 0;
    void HidePopup();
    bool IsPopupShown() const { return completion && completion->IsShown(); }
    int32_t GetCompletionMode() const { return completionMode; }
    const std::vector<LCompletionItem>& CompletionItems() const;
    ListBox* GetListBox() const { return completion ? completion->list : nullptr; }
    ScrollPane* GetPopup() const { return completion ? completion->pane : nullptr; }
    Tooltip* GetTooltip() const { return tooltip.get(); }

protected:
    // The selected row's index; -1, with the popup hidden, when none is.
    int32_t SelectedRow();
    // Makes the popup over the list that makeList returns (the popup owns
    // it) on first use; from then on the editor's keys pass KeyHook.
    void EnsurePopup(ScriptEditor* editor, const std::function<CompletionListData*()>& makeList);

    std::unique_ptr<CompletionPopup> completion;
    CompletionListData* list = nullptr;
    int32_t completionMode = 0;
    int32_t completionToken = -1;
    int32_t callTipToken = -1;
    std::unique_ptr<Tooltip> tooltip;
};

// Byte offsets of the characters a lexer counts in the text (a byte order
// mark skipped, each invalid sequence one character), then the text's
// length; with lineStarts, the character index at which each line starts.
void MapCharacterOffsets(const std::string& text, std::vector<int64_t>& offsets,
                         std::vector<int64_t>* lineStarts = nullptr);
// Where the word that ends at the caret begins, the caret clamped to the
// text first; the caret itself when no word ends there.
uint64_t WordStartBeforeCaret(ScriptEditor* editor);
// Takes the text from there to the caret out; the caret then stands there.
void EraseToCaret(ScriptEditor* editor, uint64_t from);

// The window position under the caret where a popup or a call tip goes.
void PositionBelowCaret(ScriptEditor* editor, float& x, float& y);
// After a service moved the caret or edited the text itself: the selection
// collapses to the caret, the editor lays out again, repaints, runs its change
// callbacks and scrolls to the caret.
void FinishServiceEdit(ScriptEditor* editor);
// Enter: the new line takes the blanks that begin the line before (a tab
// counts 2), 2 more when that line's first other character is '{'. Nothing on
// the first line.
void IndentAfterEnter(ScriptEditor* editor);
// Inserts the text at the caret and puts the caret that far into it (the
// whole text when caretAt is -1).
void InsertAtCaret(ScriptEditor* editor, const std::string& text, int64_t caretAt);

// Occurrence marks (kind 0) in a colour: every one taken out, or one more
// inserted after the marks that start no later.
void RemoveOccurrenceMarks(ScriptEditor* editor, uint32_t colour);
void AddOccurrenceMark(ScriptEditor* editor, int64_t start, int64_t end, uint32_t colour);
