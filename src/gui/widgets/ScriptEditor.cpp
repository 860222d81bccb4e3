/*
 * Lays out, colours and draws a script text box with line numbers, gutter icons, annotations and a
 * list of the functions in the text. Regex matches become colour spans and function rows, whose
 * positions are byte offsets into the text. Relayout rebuilds them, OnTextEdit shifts the spans
 * for an edit, and Draw walks the display lines alongside the spans, which must be sorted. An
 * optional language service is told of layouts, caret moves and typing. Function list and editor
 * point at each other, so whichever goes first unhooks itself.
 */
#include "gui/widgets/ScriptEditor.h"

#include <pcre.h>

#include <algorithm>
#include <stdexcept>

#include "base/Geometry.h"
#include "base/Utf8.h"
#include "gui/GuiPainter.h"
#include "gui/skin/CssSkin.h"
#include "gui/widgets/ScrollPane.h"
#include "render/fonts/FreetypeFont.h"

namespace {

uint32_t SkinValue(const char* name) {
    const CssSkin* skin = GetCurrentSkin();
    return skin ? uint32_t(skin->FindValue(name)) : 0;
}

// The same bytes with every byte that does not belong to a valid UTF-8
// sequence turned into '?': PCRE then never sees invalid UTF-8, and every
// offset it reports is an offset of the original text.
std::string ValidUtf8Copy(const std::string& text) {
    std::string copy = text;
    const char* begin = text.data();
    const char* end = begin + text.size();
    for (const char* p = begin; p < end;) {
        const unsigned char lead = static_cast<unsigned char>(*p);
        if (lead < 0x80) {
            ++p;
            continue;
        }
        const char* cursor = p + 1;
        const unsigned value = DecodeUTF8Char(lead, &cursor, end);
        // Surrogates and values above 0x10FFFF are refused too, since PCRE counts them as invalid.
        // Only one byte is replaced before the scan resumes, so a broken sequence can give several
        // '?' while the length stays the same.
        if (value == kUTF8Invalid || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF) ||
            cursor - p != UTF8SequenceLength(lead)) {
            copy[size_t(p - begin)] = '?';
            ++p;
        } else {
            p = cursor;
        }
    }
    return copy;
}

// Here delta is the number of bytes added or, if negative, removed. With position 10 and delta -4,
// 20 becomes 16 and 12 becomes 10, not 8. With delta 3, 10 stays and 11 becomes 14, so text
// inserted at a span's start joins the span.
uint64_t ShiftedOffset(uint64_t value, int32_t position, int32_t delta) {
    if (int64_t(value) <= int64_t(position)) return value;
    // A removal pulls whatever lay inside the removed bytes back to its start.
    const int64_t shifted = int64_t(value) + delta;
    return uint64_t(std::max<int64_t>(shifted, position));
}

}  // namespace

// ---- matching ---------------------------------------------------------------

void CollectRegexMatches(const std::string& pattern, const std::string& text,
                         const std::function<void(const int* ovector, int count)>& onMatch) {
    const char* error = nullptr;
    int errorOffset = 0;
    pcre* compiled = pcre_compile(pattern.c_str(), PCRE_UTF8, &error, &errorOffset, nullptr);
    if (!compiled) return;
    const std::string subject = ValidUtf8Copy(text);
    const int length = int(std::min<size_t>(subject.size(), size_t(INT32_MAX)));
    // pcre_exec uses the last third of the vector as workspace, so ten pairs need thirty ints.
    constexpr int kPairs = 10;
    int ovector[kPairs * 3];
    int start = 0;
    while (start < length) {
        const int found =
            pcre_exec(compiled, nullptr, subject.data(), length, start, PCRE_NO_UTF8_CHECK, ovector, kPairs * 3);
        if (found < 0) break;
        // A result of 0 means that the pattern has more groups than fit; the ten pairs are still
        // filled. Otherwise the pairs past the last matched group become -1, so callbacks can read
        // all ten.
        const int count = found == 0 ? kPairs : found;
        for (int i = count; i < kPairs; ++i) ovector[2 * i] = ovector[2 * i + 1] = -1;
        onMatch(ovector, kPairs);
        int next = ovector[1];
        // An empty match would be found again at the same place for ever.
        if (ovector[0] == ovector[1] && next < length)
            next += std::max(1, UTF8SequenceLength(static_cast<unsigned char>(subject[size_t(next)])));
        if (next <= start) break;
        start = next;
    }
    pcre_free(compiled);
}

// Declarations come first and assignments after them, each in text order, so the rows as a whole
// are not sorted by position.
std::vector<FunctionEntry> FindLuaFunctions(const std::string& text) {
    std::vector<FunctionEntry> rows;
    CollectRegexMatches("\\b(function)\\s+([a-zA-Z_.:]+[.:])?([a-zA-Z_]\\w*)\\s*(\\()([^)]*)(\\))", text,
                        [&](const int* v, int) {
                            // Starts at the bare name and leaves out the prefix: "function
                            // Foo.bar(a)" gives the row bar(a) at offset 13.
                            rows.push_back({text.substr(size_t(v[6]), size_t(v[1] - v[6])), v[6]});
                        });
    CollectRegexMatches("\\b([a-zA-Z_.:]+[.:])?([a-zA-Z_]\\w*)\\s*=\\s*(function)\\s*(\\()([^)]*)(\\))", text,
                        [&](const int* v, int) {
                            // Here the prefix stays and the part from the equals sign to the
                            // bracket is cut out: "M.run = function(a)" gives M.run(a) at offset
                            // 0. Without a prefix v[2] is -1 and the name's start is used.
                            const int from = v[2] >= 0 ? v[2] : v[4];
                            std::string label = text.substr(size_t(from), size_t(v[5] - from));
                            label += text.substr(size_t(v[8]), size_t(v[13] - v[8]));
                            rows.push_back({label, from});
                        });
    return rows;
}

// Merges one rule's matches into spans already ordered by start. On an equal start the newcomer
// goes behind, so the earlier rule wins once overlaps are removed. Matches arrive in rising order,
// which lets insertAt only move forward.
void CollectRuleSpans(const std::string& pattern, const std::string& text, std::vector<ColorSpan>& spans,
                      uint32_t colour) {
    size_t insertAt = 0;
    CollectRegexMatches(pattern, text, [&](const int* v, int) {
        const uint64_t start = uint64_t(v[0]);
        while (insertAt < spans.size() && spans[insertAt].start <= start) ++insertAt;
        spans.insert(spans.begin() + std::ptrdiff_t(insertAt), ColorSpan{start, uint64_t(v[1]), colour, -1, 0});
        ++insertAt;
    });
}

// Needs spans sorted by start. Each is compared with the last one kept, not with its neighbour:
// 0-4, 2-9 and 6-8 leave 0-4 and 6-8.
void RemoveOverlappingSpans(std::vector<ColorSpan>& spans) {
    std::vector<ColorSpan> kept;
    kept.reserve(spans.size());
    for (const ColorSpan& span : spans)
        if (kept.empty() || span.start > kept.back().end) kept.push_back(span);
    spans.swap(kept);
}

// Up to 10 lines give two zeros, 11 to 100 three and 101 to 1000 four, so the gutter changes width
// only when a power of ten is passed.
std::string GutterMeasureText(size_t lineCount) {
    std::string digits = "00";
    if (lineCount > 10)
        for (uint64_t power = 10; power < lineCount; power *= 10) digits += '0';
    return digits;
}

// ---- function list ----------------------------------------------------------

FunctionDataProvider::FunctionDataProvider(ScriptEditor* owningEditor) : editor(owningEditor) {
    reorderable = false;
    editable = false;
    filtered = false;
}

FunctionDataProvider::~FunctionDataProvider() {
    if (owner && owner->GetProvider() == this) owner->provider = nullptr;
    if (editor && editor->GetFunctionList() == this) editor->ForgetFunctionList();
}

// The pointer belongs to the row's label and is valid only until SetRows replaces the rows. An
// index out of range throws.
const char* FunctionDataProvider::GetItemText(int64_t index) {
    if (index < 0) throw std::out_of_range("function list row");
    return rows.at(size_t(index)).label.c_str();
}

void FunctionDataProvider::SetRows(std::vector<FunctionEntry> entries) {
    if (owner) owner->InvalidateRows(-1);
    rows = std::move(entries);
}

// Acts only on a single selected row. All carets collapse into one, and NotifyCursor comes last,
// when that caret is in its new place.
void FunctionDataProvider::OnSelectionChanged(const std::vector<int64_t>& selection) {
    if (selection.size() != 1 || !editor) return;
    if (selection[0] < 0) throw std::out_of_range("function list row");
    const uint64_t position = uint64_t(std::max(rows.at(size_t(selection[0])).position, 0));
    editor->carets.assign(1, CaretState{position, position, position, 0});
    const int32_t line = editor->FindDisplayLine(position);
    if (line >= 0) editor->CenterLine(line);
    editor->Focus();
    editor->NotifyCursor();
}

// ---- the editor ---------------------------------------------------------------

ScriptEditor::ScriptEditor() {
    wrap = true;
    ignorePadding = true;
    functionList = new FunctionDataProvider(this);
    Relayout();
}

ScriptEditor::~ScriptEditor() {
    // The service may reach back into the editor while it goes.
    langService.reset();
    if (functionList) {
        // Cut this link first, or the provider's destructor would call back into the editor that
        // is being destroyed.
        functionList->editor = nullptr;
        if (functionList->owner && functionList->owner->GetProvider() == functionList)
            functionList->owner->provider = nullptr;
        delete functionList;
    }
}

void ScriptEditor::SetLangInterface(LangInterface* service) { langService.reset(service); }

void ScriptEditor::NotifyCursor() {
    if (langService) langService->UpdateCursorInfo();
}

void ScriptEditor::OnTextEdit(int32_t position, int32_t delta) {
    for (ColorSpan& span : colourSpans) {
        span.start = ShiftedOffset(span.start, position, delta);
        span.end = ShiftedOffset(span.end, position, delta);
    }
    for (AnnotationSpan& span : annotationSpans) {
        span.start = ShiftedOffset(span.start, position, delta);
        span.end = ShiftedOffset(span.end, position, delta);
    }
    TextBox::OnTextEdit(position, delta);
}

// The gutter is measured after the base layout because it depends on the line count. When
// highlight rules exist, they replace every colour span, whoever set it.
void ScriptEditor::Relayout() {
    if (langService) langService->ParseAndHighlight();
    TextBox::Relayout();
    if (langService && langService->ListsLuaFunctions() && functionList) functionList->SetRows(FindLuaFunctions(text));
    UpdateGutterWidth();
    if (!highlightRules.empty()) {
        colourSpans.clear();
        for (const HighlightRule& rule : highlightRules)
            CollectRuleSpans(rule.pattern, text, colourSpans, SkinValue(rule.colourName.c_str()));
        RemoveOverlappingSpans(colourSpans);
    }
}

void ScriptEditor::UpdateGutterWidth() {
    const std::string digits = GutterMeasureText(lines.size());
    textLeft = MeasureRange(digits.data(), digits.data() + digits.size()) + 30;
}

// Everything tied to the old text's lines and offsets is dropped before the new layout. Zoom
// passes the member itself, which then needs no copy.
void ScriptEditor::SetText(const std::string& value) {
    if (scroller) scroller->ScrollTo(-1, 0);
    if (langService) langService->Reset();
    annotationSpans.clear();
    lineIcons.clear();
    colourSpans.clear();
    if (&value != &text) text = value;
    Relayout();
}

void ScriptEditor::SetLineIcon(int32_t line, const std::string& icon) {
    for (LineIcons& entry : lineIcons) {
        if (entry.line != line) continue;
        if (entry.first.empty()) {
            entry.first = icon;
            return;
        }
        if (entry.second.empty()) {
            entry.second = icon;
            return;
        }
    }
    lineIcons.push_back({line, icon, std::string()});
    std::stable_sort(lineIcons.begin(), lineIcons.end(),
                     [](const LineIcons& a, const LineIcons& b) { return a.line < b.line; });
}

// An empty name clears all icons. An entry goes only when both its slots are empty, and
// SetLineIcon fills a freed slot again.
void ScriptEditor::RemoveLineIcon(const std::string& icon) {
    if (icon.empty()) {
        lineIcons.clear();
        return;
    }
    for (LineIcons& entry : lineIcons) {
        if (entry.first == icon) entry.first.clear();
        if (entry.second == icon) entry.second.clear();
    }
    lineIcons.erase(std::remove_if(lineIcons.begin(), lineIcons.end(),
                                   [](const LineIcons& e) { return e.first.empty() && e.second.empty(); }),
                    lineIcons.end());
}

// The first span that ends after the position decides, so spans have to be in order and not
// overlap. With one span 5-9, offsets 5 to 8 give its text; 3 and 9 give nothing.
std::string ScriptEditor::GetAnnotationAt(int32_t px, int32_t py) {
    const uint64_t p = PositionAt(px, py);
    for (const AnnotationSpan& span : annotationSpans)
        if (span.end > p) return span.start <= p ? span.text : std::string();
    return std::string();
}

std::string ScriptEditor::QueryAt(int32_t px, int32_t py) {
    if (!langService) return std::string();
    return langService->InspectAt(int64_t(PositionAt(px, py)));
}

// Uses the editor's own font path or else the skin's. If the font does not open, the old one stays
// and the text is still laid out again.
void ScriptEditor::Zoom() {
    if (fontSizeCallback) fontSizeCallback(fontSize);
    std::string path = fontPath;
    if (path.empty() && GetCurrentSkin()) path = GetCurrentSkin()->GetFontPath();
    if (!path.empty()) {
        auto opened = std::make_unique<TFreetypeFont>();
        std::wstring wide;
        FromUTF8(wide, path.c_str());
        if (opened->Open(wide, float(fontSize) * GetGuiScale(), 0xFFFFFF, false, 0.0f, 0x000000, false, TPoint(0, 0),
                         0)) {
            // font is a plain pointer, so it has to follow at once when zoomFont releases the
            // object it may point to.
            zoomFont = std::move(opened);
            font = zoomFont.get();
        }
    }
    SetText(text);
    Invalidate();
}

// The two hooks refuse differently: a false eventFilter makes this return false, a false keyHook
// makes it return true, as for a handled event. Either way the box does not see the event.
bool ScriptEditor::DispatchEvent(Event& event) {
    if (eventFilter && !eventFilter(event)) return false;
    if (keyHook && event.IsKey() && !keyHook(event)) return true;
    // Enter reaches the editor twice: as its key, which types nothing, and as
    // the carriage return that the window sends after it, which the box types
    // as one line break and the service sees like any other typed character.
    const CaretState before = carets[0];
    TextBox::DispatchEvent(event);
    const CaretState& after = carets[0];
    const bool moved = before.caret != after.caret || before.selectionStart != after.selectionStart ||
                       before.selectionEnd != after.selectionEnd;
    switch (event.kind) {
    case kEventKeyDown:
    case kEventKeyDown2:
        // The key down of a letter comes before its text: telling the
        // service of a caret that did not move would close the member list
        // that the dot before it opened.
        if (moved) NotifyCursor();
        break;
    case kEventLeftDown:
    case kEventDoubleClick: NotifyCursor(); break;
    case kEventMouseMove:
        if (event.left) NotifyCursor();
        break;
    case kEventKeyUp:
        if (event.key == kKeyF1 + 10 && langService) langService->OnHotkey();
        break;
    case kEventLeftUp:
        if (langService) langService->OnMouseReleased();
        break;
    case kEventMouseEnter: SetCursor(kCursorText); break;
    case kEventMouseLeave: SetCursor(kCursorDefault); break;
    case kEventWheelUp:
        // A plain wheel turn, or one at the size limit, returns false as not handled. With control
        // held, the size moves one step and stays between kMinFontSize and kMaxFontSize.
        if (!event.control || fontSize > kMaxFontSize - 1) return false;
        ++fontSize;
        Zoom();
        break;
    case kEventWheelDown:
        if (!event.control || fontSize < kMinFontSize + 1) return false;
        --fontSize;
        Zoom();
        break;
    case kEventText:
        NotifyCursor();
        if (langService) langService->Autocomplete(event.key);
        break;
    default: break;
    }
    // scrollY is zero at the top and negative further down; a positive value would leave a gap
    // above the first line.
    scrollY = std::min(scrollY, 0);
    return true;
}

void ScriptEditor::UpdateMinSize() {
    const int32_t h = LineHeightPixels();
    if (scroller) scroller->wheelStep = 3 * (h + lineHeight);
    CssSkinnedObject::ApplyStyle();
    // Styling can set the font from the skin, so the zoomed one has to be put back.
    if (zoomFont) font = zoomFont.get();
    minWidth = kUnsetSize;
    minHeight = float(displayLines.size()) * float(h + lineHeight) + paddingTop + paddingBottom;
}

// The binary search and the loop need colourSpans sorted and without overlaps. Each run advances
// by MeasureRange, which also places annotations and marks, so they line up with the text.
void ScriptEditor::DrawLineText(const DisplayLine& line, float x, float y, uint32_t fg) {
    GuiPainter& painter = GetGuiPainter();
    uint64_t end = std::min<uint64_t>(line.start + line.length, text.size());
    while (end > line.start && (text[end - 1] == '\n' || text[end - 1] == 0)) --end;
    const char* base = text.data();
    // The colour spans cut the line into runs; the bytes between spans take
    // the foreground colour.
    auto span = std::lower_bound(colourSpans.begin(), colourSpans.end(), line.start,
                                 [](const ColorSpan& s, uint64_t at) { return s.end <= at; });
    uint64_t at = line.start;
    float left = x;
    auto drawRun = [&](uint64_t from, uint64_t to, uint32_t colour) {
        if (to <= from) return;
        font->colour = colour & 0xFFFFFF;
        painter.DrawTextRun(*font, left, y, base + from, base + to, 1.0f, nullptr);
        left += float(MeasureRange(base + from, base + to));
    };
    while (at < end) {
        while (span != colourSpans.end() && span->end <= at) ++span;
        if (span == colourSpans.end() || span->start >= end) {
            drawRun(at, end, fg);
            break;
        }
        if (span->start > at) {
            drawRun(at, span->start, fg);
            at = span->start;
            continue;
        }
        const uint64_t to = std::min<uint64_t>(span->end, end);
        drawRun(at, to, span->colour);
        at = to;
    }
}

void ScriptEditor::Draw() {
    if (zoomFont) font = zoomFont.get();
    ClipToSelf();
    GuiPainter& painter = GetGuiPainter();
    const uint32_t bg = SkinValue("background"), fg = SkinValue("foreground");
    const float ox = GuiDrawOrigin.x, oy = GuiDrawOrigin.y;
    painter.FillRectF(ox, oy, width, height, bg, 1.0f);
    painter.DrawRect(TRect(int32_t(ox), int32_t(oy), int32_t(width), int32_t(height)), 0x111111, 1.0f);
    if (font) {
        font->lcdBackground = bg & 0xFFFFFF;
        font->colour = fg & 0xFFFFFF;
    }
    const int32_t h = LineHeightPixels();
    const float textX = ox + float(textLeft);
    static const char kZero[] = "0";
    const int32_t digitWidth = MeasureRange(kZero, kZero + 1);
    int32_t counter = 0;
    size_t logical = 0;
    size_t annotation = 0;
    float y = float(scrollY) + 2;
    // Starts at the first display line even when scrolled far down, because the line counter and
    // the annotation index have to pass over the hidden lines.
    for (size_t d = 0; d < displayLines.size(); ++d, y += float(h)) {
        if (y >= height) break;
        const DisplayLine& line = displayLines[d];
        const bool newLogical = d == 0 || line.line != displayLines[d - 1].line;
        if (newLogical) {
            ++counter;
            logical = size_t(std::max(line.line, 0));
        }
        const uint64_t lineEnd = line.start + line.length;
        if (y <= -float(h)) {
            while (annotation < annotationSpans.size() && annotationSpans[annotation].end <= lineEnd) ++annotation;
            continue;
        }
        const float top = oy + y;
        if (logical < lines.size() && lines[logical].marked)
            painter.FillRectF(textX, top, width - float(textLeft), float(h), lines[logical].markColour, 1.0f);
        for (size_t a = annotation; a < annotationSpans.size(); ++a) {
            const AnnotationSpan& span = annotationSpans[a];
            // Spans are sorted by start, so the first one past the line ends the search. On an
            // empty display line start and end are equal, so a span there needs the exception to
            // show.
            if (span.start >= lineEnd && !(line.length == 0 && span.start == line.start)) break;
            if (span.end <= line.start && span.start != span.end) continue;
            const uint64_t from =
                std::clamp<uint64_t>(span.start, line.start, std::min<uint64_t>(lineEnd, text.size()));
            uint64_t to = std::clamp<uint64_t>(span.end, from, std::min<uint64_t>(lineEnd, text.size()));
            const float x1 = float(MeasureRange(text.data() + line.start, text.data() + from));
            float w = float(MeasureRange(text.data() + from, text.data() + to));
            // A mark on the end of the text still shows one character wide.
            if (w <= 0) w = float(std::max(digitWidth, 4));
            if (span.underline)
                painter.FillRectF(textX + x1, top + float(h) - 4, w, 4, span.colour, 1.0f);
            else
                painter.FillRectF(textX + x1, top, w, float(h), span.colour, 1.0f);
        }
        while (annotation < annotationSpans.size() && annotationSpans[annotation].end <= lineEnd) ++annotation;
        if (newLogical && font) {
            const std::string number = std::to_string(counter);
            const int32_t numberWidth = MeasureRange(number.data(), number.data() + number.size());
            font->colour = 0xAAAAAA;
            // Right-aligned with a gap of one digit: with digits 8 wide, 42 starts 24 to the left
            // of the text and ends 8 before it.
            painter.DrawText(*font, textX - float(digitWidth + numberWidth), top, number.c_str(), 1.0f);
        }
        if (font) DrawLineText(line, textX, top, fg);
    }
    if (IsFocused()) DrawCaretsAndSelection(textX, oy + float(scrollY) + 2, SkinValue("caret"));
    DrawChildren();
    // Range marks.
    for (const RangeMark& mark : rangeMarks) {
        if (mark.start == mark.end) continue;
        const size_t first = VisualLineOfPosition(mark.start), last = VisualLineOfPosition(mark.end);
        for (size_t i = first; i < last && i < displayLines.size(); ++i) {
            const DisplayLine& line = displayLines[i];
            const float top = oy + float(scrollY) + 2 + float(i) * float(h);
            const float x1 =
                i == first ? textX + float(MeasureRange(text.data() + line.start,
                                                        text.data() + std::min<uint64_t>(mark.start, text.size())))
                           : ox;
            const uint64_t lineEnd = std::min<uint64_t>(line.start + line.length, text.size());
            const float x2 = textX + float(MeasureRange(text.data() + line.start, text.data() + lineEnd));
            if (x2 > x1) painter.FillRectF(x1, top, x2 - x1, float(h), mark.colour, 0.6f);
        }
    }
    // Gutter icons.
    if (CssSkin* skin = GetCurrentSkin()) {
        for (const LineIcons& entry : lineIcons) {
            // Wrapping pushes icons down, so the logical line is turned into a display line first.
            // The margin of 20 keeps an icon that is only partly out of view.
            const float iconY = float(DisplayLineOfLine(size_t(std::max(entry.line, 0))) * h + scrollY);
            if (iconY < -20 || iconY > height + 20) continue;
            if (!entry.first.empty()) skin->DrawImage(ox + 5, oy + iconY, entry.first, 0xFFFFFF);
            if (!entry.second.empty()) skin->DrawImage(ox + 5, oy + iconY, entry.second, 0xFFFFFF);
        }
    }
    if (!caretNote.empty() && font && !displayLines.empty()) {
        const size_t d = VisualLineOfPosition(carets[0].caret);
        const DisplayLine& line = displayLines[d];
        const uint64_t end = std::min<uint64_t>(carets[0].caret, text.size());
        const float x = textX + float(MeasureRange(text.data() + line.start, text.data() + std::max(end, line.start)));
        // One display line below the first caret. The 10 added to the width is 5 of padding on
        // each side of the note.
        const float top = oy + float(scrollY) + 2 + float(d + 1) * float(h);
        const float w = float(MeasureRange(caretNote.data(), caretNote.data() + caretNote.size()) + 10);
        painter.FillRectF(x, top, w, float(h), 0xFFCC88, 1.0f);
        font->colour = 0x000000;
        painter.DrawText(*font, x + 5, top, caretNote.c_str(), 1.0f);
    }
    // Undoes the clipping from the start of Draw, so a return added above has to do the same.
    if (BaseContainer* root = GetRoot()) root->PopClipRect();
}
