#pragma once
// The developer tools' Lua editor: a wrapping text box on its own dark panel
// with a line-number gutter, text coloured by the spans a language service
// computes, diagnostic and occurrence marks, range marks, per-line gutter
// icons, Ctrl+wheel zoom and a list of the functions found in the text.
// Colours are names of the current skin's value table (see ColorTheme.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/widgets/LangInterface.h"
#include "gui/widgets/ListBox.h"
#include "gui/widgets/TextBox.h"

class TFreetypeFont;

// One run of text colour: [start, end) in byte offsets.
struct ColorSpan {
    uint64_t start = 0, end = 0;
    uint32_t colour = 0;
    int32_t style = -1;
    uint64_t extra = 0;
};

// A diagnostic (drawn as an underline) or an occurrence mark (a band behind
// the text), with the message the editor answers for it.
struct AnnotationSpan {
    uint64_t start = 0, end = 0;
    uint32_t colour = 0;
    int32_t underline = 0;
    std::string text;
};

// Text matching the pattern (PCRE) takes the skin colour of that name.
struct HighlightRule {
    std::string pattern;
    std::string colourName;
};

// Skin image names drawn in a logical line's gutter; empty is a free slot.
struct LineIcons {
    int32_t line = 0;
    std::string first, second;
};

struct FunctionEntry {
    std::string label;
    int32_t position = 0;
};

class ScriptEditor;

// The function list: selecting one row moves the editor's caret there.
class FunctionDataProvider : public DataProvider {
public:
    explicit FunctionDataProvider(ScriptEditor* editor);
    ~FunctionDataProvider() override;

    int64_t GetCount() override { return int64_t(rows.size()); }
    // Throws std::out_of_range for an index outside the rows.
    const char* GetItemText(int64_t index) override;
    void MoveItem(int64_t, int64_t) override {}
    void SetItemText(int64_t, const std::string&) override {}
    void OnSelectionChanged(const std::vector<int64_t>& selection) override;

    void ClearRows() { rows.clear(); }
    void SetRows(std::vector<FunctionEntry> entries);

    ScriptEditor* editor = nullptr;
    std::vector<FunctionEntry> rows;
};

class ScriptEditor : public TextBox {
public:
    ScriptEditor();
    ~ScriptEditor() override;

    void OnTextEdit(int32_t position, int32_t delta) override;
    void Relayout() override;
    bool DispatchEvent(Event& event) override;
    void Draw() override;
    void UpdateMinSize() override;
    const char* GetClassName() const override { return "ScriptEditor"; }

    void SetText(const std::string& value);
    // The editor owns the service from now on (null removes it).
    void SetLangInterface(LangInterface* service);
    LangInterface* GetLangInterface() const { return langService.get(); }
    void SetLineIcon(int32_t line, const std::string& icon);
    // An empty name removes every icon.
    void RemoveLineIcon(const std::string& icon);
    FunctionDataProvider* GetFunctionList() const { return functionList; }
    // Detaches a function list the caller handed to a list box.
    void ForgetFunctionList() { functionList = nullptr; }
    std::string GetAnnotationAt(int32_t px, int32_t py);
    // The service's answer for the symbol under a point.
    std::string QueryAt(int32_t px, int32_t py);
    void UpdateGutterWidth();
    // Runs the service's caret bookkeeping (when there is one).
    void NotifyCursor();
    int32_t GetFontSize() const { return fontSize; }
    // The font file zooming reopens; the skin's GUI font file when empty.
    void SetFontPath(const std::string& path) { fontPath = path; }

    static constexpr int32_t kMinFontSize = 6;
    static constexpr int32_t kMaxFontSize = 100;

    std::function<void(int32_t)> fontSizeCallback;
    std::vector<HighlightRule> highlightRules;
    std::vector<LineIcons> lineIcons;
    FunctionDataProvider* functionList = nullptr;
    std::vector<ColorSpan> colourSpans;
    std::vector<AnnotationSpan> annotationSpans;
    std::string caretNote;
    int32_t fontSize = 16;
    // False for an event leaves it unhandled and unconsumed.
    std::function<bool(Event&)> eventFilter;
    // Sees key and text events before the editor; false consumes the event.
    std::function<bool(Event&)> keyHook;

private:
    void Zoom();
    void DrawLineText(const DisplayLine& line, float x, float y, uint32_t fg);

    std::unique_ptr<LangInterface> langService;
    std::unique_ptr<TFreetypeFont> zoomFont;
    std::string fontPath;
};

// Every match of a PCRE pattern in text, in order; ovector holds count
// capture pairs (-1 for a group that did not take part). A pattern that does
// not compile matches nothing. An empty match moves on by one character, and
// bytes that are not UTF-8 match as '?' (offsets stay those of text).
void CollectRegexMatches(const std::string& pattern, const std::string& text,
                         const std::function<void(const int* ovector, int count)>& onMatch);
// The Lua function definitions the function list shows.
std::vector<FunctionEntry> FindLuaFunctions(const std::string& text);
// Adds a span of the colour for every match, keeping the spans in order.
void CollectRuleSpans(const std::string& pattern, const std::string& text, std::vector<ColorSpan>& spans,
                      uint32_t colour);
// Walking in order, a kept span drops the following spans that start within it.
void RemoveOverlappingSpans(std::vector<ColorSpan>& spans);
// The digits the gutter is measured with for a text of that many lines.
std::string GutterMeasureText(size_t lineCount);
