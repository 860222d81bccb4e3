#include "langservices/CompletionList.h"

#include <algorithm>
#include <cctype>

#include "base/Utf8.h"
#include "gui/Container.h"
#include "gui/GuiPainter.h"
#include "gui/skin/CssSkin.h"
#include "gui/widgets/ScrollPane.h"
#include "gui/widgets/TextBox.h"
#include "gui/widgets/Tooltip.h"
#include "render/fonts/FreetypeFont.h"

const char* const* CompletionIconNames(float scale) {
    static const char* const kSvg[] = {"autocompl/class.svg", "autocompl/enum.svg",   "autocompl/interface.svg",
                                       "autocompl/local.svg", "autocompl/method.svg", "autocompl/var.svg"};
    static const char* const kPng[] = {"autocompl/class.png", "autocompl/enum.png",   "autocompl/interface.png",
                                       "autocompl/local.png", "autocompl/method.png", "autocompl/var.png"};
    return scale > 1.0f ? kSvg : kPng;
}

void SortCompletionItems(std::vector<LCompletionItem>& items) {
    std::stable_sort(items.begin(), items.end(), [](const LCompletionItem& a, const LCompletionItem& b) {
        const size_t n = std::min(a.name.size(), b.name.size());
        for (size_t i = 0; i < n; ++i) {
            const int x = std::toupper(static_cast<unsigned char>(a.name[i]));
            const int y = std::toupper(static_cast<unsigned char>(b.name[i]));
            if (x != y) return x < y;
        }
        return a.name.size() < b.name.size();
    });
}

// ---- the list model -----------------------------------------------------------

CompletionListData::CompletionListData(ScriptEditor* servedEditor, float scale)
    : editor(servedEditor),
      icons(CompletionIconNames(scale)) {
    reorderable = false;
    editable = false;
    filtered = false;
    colourRuns.push_back({0, 0, 0x666666, -1, 0});
}

const char* CompletionListData::GetItemText(int64_t index) {
    if (index < 0 || size_t(index) >= items.size()) return "";
    return items[size_t(index)].name.c_str();
}

void CompletionListData::OnSelectionChanged(const std::vector<int64_t>&) {
    if (!editor) return;
    if (!suppress) {
        Event accept(kEventKeyUp, nullptr);
        accept.key = kKeyTab;
        editor->DispatchEvent(accept);
    }
    editor->Focus();
}

void CompletionListData::DrawItem(int64_t index, const GuiRect& rect, ItemStyle& style, bool hovered, bool selected,
                                  float textX, float textY, TextCache*) {
    if (index < 0 || size_t(index) >= items.size()) return;
    LCompletionItem& item = items[size_t(index)];
    GuiPainter& painter = GetGuiPainter();
    style.DrawFace(rect.x, rect.y, rect.width, rect.height, true, hovered, selected, false, int32_t(index));
    const float scale = GetGuiScale();
    if (CssSkin* skin = GetCurrentSkin(); skin && item.icon >= 0 && item.icon < 6)
        skin->DrawImage(rect.x + 4 * scale, rect.y + style.paddingTop, icons[item.icon], 0xFFFFFF);
    if (item.display.empty()) item.display = item.name + " " + item.detail;
    TFreetypeFont* font = style.font ? style.font : &GetDefaultGuiFont();
    if (!font->isOpen) return;
    // The name in the list's text colour, the detail after it in grey.
    colourRuns[0].start = item.name.size() + 1;
    colourRuns[0].end = item.display.size() + 1;
    const float x = textX + 20 * scale;
    const uint32_t textColour = uint32_t(style.GetTextColor()) & 0xFFFFFF;
    font->colour = textColour;
    const char* text = item.display.c_str();
    painter.DrawTextRun(*font, x, textY, text, text + item.name.size(), 1.0f, nullptr);
    const float nameWidth = float(font->GetRangeWidth(text, text + item.name.size()));
    font->colour = colourRuns[0].colour;
    painter.DrawTextRun(*font, x + nameWidth, textY, text + item.name.size(), text + item.display.size(), 1.0f,
                        nullptr);
    font->colour = textColour;
}

// ---- the popup ------------------------------------------------------------------

CompletionPopup::CompletionPopup(CompletionListData* model) : data(model) {
    list = new ListBox(data);
    list->SetStyleClass("autocomplete");
    pane = new ScrollPane(list);
    pane->SetName("autocomplete");
}

CompletionPopup::~CompletionPopup() {
    // A root being torn down deletes the popups it holds itself.
    if (shown && IsGuiTearingDown()) return;
    Hide();
    delete pane;
}

void CompletionPopup::Hide() {
    if (BaseContainer* guiRoot = GetGuiRoot(); guiRoot && pane) guiRoot->ForgetComponent(pane);
    shown = 0;
}

void PositionBelowCaret(ScriptEditor* editor, float& x, float& y) {
    int32_t gx = 0, gy = 0;
    editor->LocalToGlobal(gx, gy);
    const std::string& text = editor->GetText();
    const uint64_t caret = std::min<uint64_t>(editor->carets[0].caret, text.size());
    const size_t line = editor->VisualLineOfPosition(caret);
    const uint64_t lineStart = line < editor->displayLines.size() ? editor->displayLines[line].start : 0;
    const int32_t caretX = editor->MeasureRange(text.data() + std::min(lineStart, caret), text.data() + caret);
    x = float(gx + editor->textLeft + caretX);
    y = float(gy + editor->scrollY + editor->LineHeightPixels() * int32_t(line + 1));
}

void CompletionPopup::Show(ScriptEditor* editor) {
    BaseContainer* guiRoot = GetGuiRoot();
    if (!guiRoot) return;
    guiRoot->ForgetComponent(pane);
    guiRoot->AddPopup(pane);
    shown = 1;
    list->ClearSelection();
    list->SelectIndex(0, false);
    list->UpdateMinSize();
    const float listHeight = list->GetMinSize().second;
    const float scale = GetGuiScale();
    float x = 0, y = 0;
    PositionBelowCaret(editor, x, y);
    const float height = float(int32_t(std::min(listHeight, 400 * scale)));
    pane->SetRect({x, y, 500 * scale, height});
    pane->ApplyStyle();
}

bool CompletionPopup::HandleKey(Event& event, const std::function<void()>& accept) {
    if (!shown) return true;
    const bool keyEvent = event.kind == kEventKeyDown || event.kind == kEventKeyDown2 || event.kind == kEventKeyUp;
    if (keyEvent && (event.key == kKeyArrowUp || event.key == kKeyArrowDown)) {
        data->suppress = 1;
        Event forwarded = event;
        list->DispatchEvent(forwarded);
        data->suppress = 0;
        return false;
    }
    if (event.IsKey() && event.kind != kEventText && event.key == kKeyEscape) {
        Hide();
        return false;
    }
    if (event.kind == kEventKeyDown && event.key == kKeyTab) return false;
    if (event.kind == kEventKeyUp && event.key == kKeyTab) {
        accept();
        return false;
    }
    return true;
}

void CompletionPopup::SelectPrefix(const std::string& word) {
    for (size_t i = 0; i < data->items.size(); ++i) {
        if (data->items[i].name.compare(0, word.size(), word) == 0) {
            list->SetSelection(int64_t(i));
            return;
        }
    }
}

// ---- edits of the services ---------------------------------------------------------

void FinishServiceEdit(ScriptEditor* editor) {
    CaretState& caret = editor->carets[0];
    caret.selectionStart = caret.selectionEnd = caret.caret;
    editor->Relayout();
    editor->Invalidate();
    for (auto& callback : editor->textChangedCallbacks)
        if (callback) callback();
    editor->ScrollToCaret();
}

void IndentAfterEnter(ScriptEditor* editor) {
    const std::string& text = editor->GetText();
    CaretState& caret = editor->carets[0];
    const size_t line = editor->LineOfPosition(caret.caret);
    if (line == 0 || line >= editor->lines.size()) return;
    int32_t count = 0;
    const TextLine& previous = editor->lines[line - 1];
    for (uint64_t i = previous.start; i < previous.start + previous.length && i < text.size(); ++i) {
        if (text[i] == ' ')
            count += 1;
        else if (text[i] == '\t')
            count += 2;
        else {
            if (text[i] == '{') count += 2;
            break;
        }
    }
    if (count == 0) return;
    editor->text.insert(size_t(caret.caret), size_t(count), ' ');
    editor->OnTextEdit(int32_t(caret.caret), count);
    caret.caret += uint64_t(count);
    FinishServiceEdit(editor);
}

void InsertAtCaret(ScriptEditor* editor, const std::string& text, int64_t caretAt) {
    CaretState& caret = editor->carets[0];
    caret.caret = std::min<uint64_t>(caret.caret, editor->text.size());
    editor->text.insert(size_t(caret.caret), text);
    editor->OnTextEdit(int32_t(caret.caret), int32_t(text.size()));
    caret.caret += caretAt < 0 ? text.size() : uint64_t(std::min<int64_t>(caretAt, int64_t(text.size())));
    FinishServiceEdit(editor);
}

void RemoveOccurrenceMarks(ScriptEditor* editor, uint32_t colour) {
    std::vector<AnnotationSpan>& marks = editor->annotationSpans;
    marks.erase(std::remove_if(marks.begin(), marks.end(),
                               [&](const AnnotationSpan& m) { return m.underline == 0 && m.colour == colour; }),
                marks.end());
}

void AddOccurrenceMark(ScriptEditor* editor, int64_t start, int64_t end, uint32_t colour) {
    AnnotationSpan mark{uint64_t(start), uint64_t(end), colour, 0, {}};
    std::vector<AnnotationSpan>& marks = editor->annotationSpans;
    auto at = std::find_if(marks.begin(), marks.end(), [&](const AnnotationSpan& m) { return m.start > mark.start; });
    marks.insert(at, mark);
}

CompletionHost::~CompletionHost() = default;

const std::vector<LCompletionItem>& CompletionHost::CompletionItems() const {
    static const std::vector<LCompletionItem> kNone;
    return list ? list->items : kNone;
}

void CompletionHost::EnsurePopup(ScriptEditor* editor, const std::function<CompletionListData*()>& makeList) {
    if (completion) return;
    list = makeList();
    completion = std::make_unique<CompletionPopup>(list);
    tooltip = std::make_unique<Tooltip>();
    editor->keyHook = [this](Event& event) { return KeyHook(event); };
}

void CompletionHost::HidePopup() {
    if (completion) completion->Hide();
}

int32_t CompletionHost::SelectedRow() {
    const int32_t selected = completion ? int32_t(completion->list->GetSelection()) : -1;
    if (selected >= 0 && size_t(selected) < list->items.size()) return selected;
    HidePopup();
    return -1;
}

void MapCharacterOffsets(const std::string& text, std::vector<int64_t>& offsets, std::vector<int64_t>* lineStarts) {
    offsets.clear();
    if (lineStarts) lineStarts->assign(1, 0);
    const char* begin = text.data();
    const char* end = begin + text.size();
    const char* cursor = begin;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) cursor += 3;
    while (cursor < end) {
        offsets.push_back(cursor - begin);
        const unsigned char lead = static_cast<unsigned char>(*cursor++);
        if (lead == '\n' && lineStarts) lineStarts->push_back(int64_t(offsets.size()));
        if (lead >= 0x80) DecodeUTF8Char(lead, &cursor, end);
    }
    offsets.push_back(int64_t(text.size()));
}

uint64_t WordStartBeforeCaret(ScriptEditor* editor) {
    const std::string& text = editor->text;
    CaretState& caret = editor->carets[0];
    caret.caret = std::min<uint64_t>(caret.caret, text.size());
    if (caret.caret == 0) return 0;
    const unsigned char before = static_cast<unsigned char>(text[size_t(caret.caret - 1)]);
    if (before >= 128 || std::isalnum(before) == 0) return caret.caret;
    return FindWordStart(text, caret.caret, false);
}

void EraseToCaret(ScriptEditor* editor, uint64_t from) {
    CaretState& caret = editor->carets[0];
    if (from == caret.caret) return;
    editor->OnTextEdit(int32_t(from), int32_t(from) - int32_t(caret.caret));
    editor->text.erase(size_t(from), size_t(caret.caret - from));
    caret.caret = caret.selectionStart = caret.selectionEnd = from;
}
