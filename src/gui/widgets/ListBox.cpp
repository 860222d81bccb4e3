/*
 * Shows a provider's rows as a list with selection, type-ahead, reordering by dragging and editing
 * in place. The provider holds the texts, while the list holds the selection as ascending row
 * indices, an order its binary searches need. DispatchEvent hands most events to HandleEditing or
 * HandleIdle, depending on whether a row is being edited. Rows are selected through SelectIndex,
 * which toggles, so callers clear the selection first when they want a single row. Drawing and hit
 * testing both build on RowHeight and scrollY and have to agree. CheckListBox is a list that
 * serves as its own provider.
 */
#include "gui/widgets/ListBox.h"

#include <algorithm>
#include <string>

#include "gui/GuiPainter.h"
#include "gui/widgets/ScrollPane.h"
#include "gui/widgets/WidgetParts.h"
#include "render/fonts/FreetypeFont.h"

namespace {
// Without an open font rows keep this line height, so lists work headless.
constexpr int32_t kHeadlessLineHeight = 16;
// Longer row texts are drawn cut.
constexpr size_t kDrawnTextLimit = 200;

void CallEach(std::vector<std::function<void()>>& callbacks) {
    for (auto& callback : callbacks) callback();
}

uint32_t AsciiLower(uint32_t c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// The pointer events must stay one unbroken range of constants, as HandleEditing shifts the
// coordinates of just these.
bool IsPointer(int32_t kind) { return kind >= kEventLeftDown && kind <= kEventWheelDown; }

// The text whole when it fits the room, else "..." and as much of its end
// as fits after it (whole UTF-8 characters, at most kDrawnTextLimit bytes).
std::string TextEndThatFits(TFreetypeFont& font, const char* begin, const char* end, float room) {
    if (size_t(end - begin) <= kDrawnTextLimit && float(font.GetRangeWidth(begin, end)) <= room)
        return std::string(begin, end);
    static constexpr char kEllipsis[] = "...";
    // If the room is narrower than the dots this is negative, nothing fits, and the dots alone are
    // returned.
    const float left = room - float(font.GetTextWidth(kEllipsis));
    // At most the last 200 bytes are tried: with 250 the start moves to byte 50, even if the whole
    // text had fitted.
    const char* from = end - std::min(size_t(end - begin), kDrawnTextLimit);
    // Steps to the next character by passing over UTF-8 continuation bytes, whose top two bits are
    // 10. The position must lie before end.
    auto next = [end](const char* at) {
        do ++at;
        while (at < end && (static_cast<unsigned char>(*at) & 0xC0) == 0x80);
        return at;
    };
    // The cut may fall inside a character. Stepping from the byte before it stays put at a
    // character's start and otherwise moves on to the next character.
    if (from > begin) from = next(from - 1);
    auto fits = [&](const char* at) { return float(font.GetRangeWidth(at, end)) <= left; };
    while (from < end && !fits(from)) from = next(from);
    return kEllipsis + std::string(from, end);
}
}  // namespace

// ---- ListBox

ListBox::ListBox(DataProvider* value) : Container("listbox") {
    editor.SetSingleLine();
    SetProvider(value);
    SetFocusable();
}

ListBox::~ListBox() {
    // The editor is a member, not a child; it must not outlive its routing.
    ClearRoutingFor(&editor);
    if (ownsProvider) delete provider;
}

void ListBox::SetProvider(DataProvider* value) {
    provider = value;
    // Through the back pointer a provider can drop the list's row caches, as SetItems does.
    if (provider) provider->owner = this;
}

int32_t ListBox::LineHeight() const { return itemStyle.font ? itemStyle.font->lineHeight : kHeadlessLineHeight; }

// A 16 pixel font with 2 above and 2 below gives rows of 20. The floor of 1 keeps RowAt from
// dividing by zero.
int32_t ListBox::RowHeight() const {
    const int32_t h = int32_t(float(LineHeight()) + itemStyle.paddingTop + itemStyle.paddingBottom);
    return std::max(h, 1);
}

// Hidden rows take no space, so in a filtered list only the visible rows before index are counted.
// scrollY is added and is negative when scrolled down: row 3 at 20 pixels with scrollY -10, item
// padding 2 and list padding 4 lies at 60 - 10 + 2 + 4 = 56.
int32_t ListBox::RowTop(int64_t index) {
    int64_t n = index;
    if (provider && provider->filtered) {
        n = 0;
        for (int64_t i = 0; i < index; ++i) {
            // The provider gets to prepare a row before it is asked whether the row is visible;
            // RowAt, Step and Draw keep the same order.
            provider->PrepareItem(i);
            if (provider->IsItemVisible(i)) ++n;
        }
    }
    return int32_t(int64_t(RowHeight()) * n + scrollY + int64_t(itemStyle.paddingTop) + int64_t(paddingTop));
}

// The reverse of RowTop, or -1 when no row is there. With rows of 20 and no padding or scrolling,
// y 45 gives 45 / 20 = 2. In a filtered list that means the third visible row, which the loop
// turns into the provider's index.
int64_t ListBox::RowAt(int32_t py) {
    if (!provider) return -1;
    // Points above the first row are held at -1, and -1 / 20 is 0, so they count as the first row.
    const int32_t shifted = std::max(py - int32_t(paddingTop) - scrollY - int32_t(itemStyle.paddingTop), -1);
    const int64_t n = shifted / RowHeight();
    const int64_t count = provider->GetCount();
    int64_t row = n;
    if (provider->filtered) {
        row = count;
        int64_t visibleBefore = 0;
        for (int64_t b = 0; b < count; ++b) {
            provider->PrepareItem(b);
            const bool visible = provider->IsItemVisible(b);
            if (visible && visibleBefore >= n) {
                row = b;
                break;
            }
            if (visible) ++visibleBefore;
        }
    }
    return row >= count ? -1 : row;
}

bool ListBox::IsSelected(int64_t index) const { return std::binary_search(selection.begin(), selection.end(), index); }

void ListBox::Notify() {
    // The provider hears of the change before the list's own handlers do.
    provider->OnSelectionChanged(selection);
    Event changed(kEventSelectionChanged, this);
    DispatchEvent(changed);
}

// Toggles: a selected row is taken out, any other is put in at its sorted place, and an index
// outside the provider's rows is ignored. The list scrolls only when the row lies after all those
// selected so far, and only once it has a height.
void ListBox::SelectIndex(int64_t index, bool notify) {
    if (!provider || index < 0 || index >= provider->GetCount()) return;
    auto it = std::lower_bound(selection.begin(), selection.end(), index);
    const bool appended = it == selection.end();
    if (it != selection.end() && *it == index)
        selection.erase(it);
    else
        selection.insert(it, index);
    if (notify) Notify();
    if (appended && height != 0) EnsureVisible(index);
}

void ListBox::EnsureVisible(int64_t index) {
    ScrollPane* pane = GetScroller();
    if (!pane) return;
    const int32_t h = RowHeight();
    const int32_t top = RowTop(index);
    // A row too low is scrolled up with one row's room left beneath it: row 9 of 20 pixels in a
    // height of 100 gives 180 - 100 + 40 = 120, which puts its bottom edge at 80.
    if (float(top) > height - float(h))
        pane->ScrollTo(-1, int32_t(float(int64_t(h) * index) + paddingTop - height + float(2 * h)));
    else if (top < 0)
        pane->ScrollTo(-1, int32_t(float(int64_t(h) * index) + paddingTop));
}

void ListBox::SetSelection(int64_t index) {
    // Checked before the selection is cleared, so a wrong index leaves it as it was.
    if (!provider || index < 0 || index >= provider->GetCount()) return;
    selection.clear();
    SelectIndex(index, false);
}

// -1 stands for all rows. Caches go by row index, so they must be dropped when a text changes or
// rows change places.
void ListBox::InvalidateRows(int64_t index) {
    if (index == -1) {
        InvalidateTextCaches(rowCaches);
        return;
    }
    if (index >= 0 && index < int64_t(rowCaches.size())) rowCaches[size_t(index)]->valid = 0;
}

void ListBox::UpdateMinSize() {
    if (!provider) {
        minHeight = kUnsetSize;
        return;
    }
    // Ten rows of 16 with 2 above and 2 below need 20 * 10 + 4 = 204; the padding counts once more
    // for the list as a whole.
    const float pad = itemStyle.paddingTop + itemStyle.paddingBottom;
    minHeight = (float(LineHeight()) + pad) * float(provider->GetCount()) + pad;
}

void ListBox::ApplyStyle() {
    Container::ApplyStyle();
    // The item style and the editor are not in the child list, so each is given this parent and
    // styled by hand.
    itemStyle.ApplyUnder(this);
    editor.SetParent(this);
    editor.CssSkinnedObject::ApplyStyle();
    // Comes after the item style, whose font and padding decide RowHeight. Rows of 20 give a wheel
    // step of 60.
    if (ScrollPane* pane = GetScroller()) pane->wheelStep = 3 * RowHeight();
}

bool ListBox::OfferToProvider(Event& event, int64_t row) {
    // The row travels to the provider in the event's wheel field, -1 when there is none, and
    // overwrites what was there.
    event.wheel = int32_t(row);
    return provider->HandleItemEvent(event);
}

bool ListBox::DispatchEvent(Event& event) {
    RunHandlers(event);
    // Focus and capture coming up from the editor, and the list box's own
    // focus, follow the container rules.
    if ((event.kind == kEventFocusGained) || event.kind == kEventCapture || event.kind == kEventRelease ||
        (event.kind == kEventFocusLost && !editing)) {
        // A focus loss during editing does not come here, so that HandleEditing can store the
        // text.
        Route(event);
        return false;
    }
    // The handlers from here on use the provider without checking it again.
    if (!provider) return false;
    return editing ? HandleEditing(event) : HandleIdle(event);
}

// Compares the first byte of each text, ignoring ASCII case, from the row after the current one
// and then from the top: with row 4 of 10 selected the order is 5 to 9, then 0 to 3. If no other
// row matches, the selection stays.
void ListBox::TypeAhead(uint32_t character) {
    const int64_t count = provider->GetCount();
    const int64_t first = GetSelection();
    const uint32_t wanted = AsciiLower(character);
    auto matches = [&](int64_t row) {
        const char* text = provider->GetItemText(row);
        return text && AsciiLower(static_cast<unsigned char>(text[0])) == wanted;
    };
    int64_t found = -1;
    for (int64_t row = first + 1; row < count && found < 0; ++row)
        if (matches(row)) found = row;
    for (int64_t row = 0; row < first && found < 0; ++row)
        if (matches(row)) found = row;
    if (found < 0) return;
    selection.clear();
    // With confirmOnEnter the move is silent, and Enter reports it later from HandleKey.
    SelectIndex(found, !confirmOnEnter);
}

// Reduces the selection to one row, counted from its first: from {2, 5} a step down selects 3.
// Rows hidden by the filter are passed over.
void ListBox::Step(int32_t delta) {
    if (selection.empty()) return;
    const int64_t last = provider->GetCount() - 1;
    int64_t row = selection.front();
    do {
        if ((delta < 0 && row <= 0) || (delta > 0 && row >= last)) break;
        row += delta;
        provider->PrepareItem(row);
    } while (provider->filtered && !provider->IsItemVisible(row));
    selection.clear();
    SelectIndex(row, !confirmOnEnter);
    Invalidate();
}

void ListBox::HandleKey(Event& event) {
    if (event.kind == kEventKeyDown && !event.alt && !event.control) {
        if (event.key == kKeySpace) Invalidate();
        if (event.key == kKeyReturn && !selection.empty()) {
            if (confirmOnEnter) {
                // SelectIndex toggles, so the row is taken out first; otherwise confirming it
                // would deselect it.
                const int64_t first = selection.front();
                selection.clear();
                SelectIndex(first, true);
                return;
            }
            StartEditing();
        }
        if (event.key == kKeyF2 && !selection.empty()) StartEditing();
    }
    if (event.control && event.key == kKeyA) {
        // Cleared first, so that toggling adds every row. Each row is reported on its own: 100
        // rows notify 100 times.
        selection.clear();
        for (int64_t row = 0; row < provider->GetCount(); ++row) SelectIndex(row, true);
        return;
    }
    if (event.control || event.alt) return;
    if (event.key == kKeyArrowUp) Step(-1);
    if (event.key == kKeyArrowDown) Step(1);
}

// The range starts at the highest selected row: with {2} selected, a click on 5 toggles 3 and 4
// and then 5. The anchor is left out, as toggling would drop it. The provider is told once at the
// end, and no selection event is sent.
void ListBox::ShiftClick(int64_t row) {
    const int64_t anchor = selection.back();
    for (int64_t r = std::min(anchor, row) + 1; r < std::max(anchor, row); ++r) SelectIndex(r, false);
    SelectIndex(row, false);
    provider->OnSelectionChanged(selection);
}

bool ListBox::HandleIdle(Event& event) {
    switch (event.kind) {
    case kEventDoubleClick:
        if (OfferToProvider(event, RowAt(event.y))) return true;
        Focus();
        StartEditing();
        return true;
    case kEventMouseLeave:
        hoveredRow = -1;
        Invalidate();
        return true;
    case kEventText: TypeAhead(uint32_t(event.key)); return true;
    case kEventKeyDown:
    case kEventKeyDown2: HandleKey(event); return true;
    case kEventMouseMove: {
        const int64_t row = RowAt(event.y);
        if (OfferToProvider(event, row)) return true;
        if (row != hoveredRow) Invalidate();
        hoveredRow = int32_t(row);
        // A drag begins when the pointer, with the button held, reaches a row other than the
        // pressed one.
        if (event.left && row != pressRow && provider->reorderable) dragging = true;
        return true;
    }
    case kEventLeftDown: {
        Focus();
        const int64_t row = RowAt(event.y);
        if (OfferToProvider(event, row)) return true;
        // Stored before the press changes the selection, so the release can tell whether the row
        // was selected already and open the editor only then.
        pressSelection = GetSelection();
        if (event.shift && !selection.empty()) {
            ShiftClick(row);
        } else if (event.control) {
            SelectIndex(row, true);
        } else if (selection.size() > 1 && IsSelected(hoveredRow) && provider->reorderable) {
            // Pressing one row of a larger selection keeps it whole for the drag. If the button
            // comes up on the same row, the release reduces the selection to that row.
            dragging = true;
        } else {
            selection.clear();
            // A click past the last row empties the selection, and the provider is told so
            // directly.
            if (row >= 0)
                SelectIndex(row, true);
            else
                provider->OnSelectionChanged(selection);
        }
        pressRow = hoveredRow;
        Invalidate();
        return true;
    }
    case kEventLeftUp:
        if (dragging) {
            dragging = false;
            if (hoveredRow == pressRow) {
                selection.clear();
                SelectIndex(pressRow, true);
            } else {
                MoveSelectedRows();
            }
        } else if (pressSelection == hoveredRow) {
            // A second click on the row that was already selected.
            const int64_t row = RowAt(event.y);
            if (row == GetSelection() && !OfferToProvider(event, row)) StartEditing();
        }
        Invalidate();
        return true;
    case kEventWheelUp:
    case kEventWheelDown: return false;
    default: return true;
    }
}

bool ListBox::PreviewActive() const { return dragging && (hoveredRow == -1 || !IsSelected(hoveredRow)); }

// Take rows 0 to 4 with 1 and 3 selected, dropped on 0. MoveItem(1, 0) gives 1 0 2 3 4,
// MoveItem(3, 1) gives 1 3 0 2 4, and the selection becomes {0, 1}. Each move shifts the indices
// for the next, so order has to follow every one.
void ListBox::MoveSelectedRows() {
    // Dropped on a selected row the preview moved nothing, and nothing moves.
    if (hoveredRow != -1 && IsSelected(hoveredRow)) return;
    const int64_t count = provider->GetCount();
    // The rows by their original index, as the provider will hold them.
    std::vector<int64_t> order(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i) order[size_t(i)] = i;
    // Each selected row goes just before the drop row (or to the end), in
    // selection order, which is where the preview drew them.
    for (int64_t moved : selection) {
        const auto from = std::find(order.begin(), order.end(), moved);
        if (from == order.end()) continue;
        const int64_t fromIndex = from - order.begin();
        order.erase(from);
        // Looked up after the row is taken out, so it is an index in the shortened list, which is
        // how the MoveItem functions below read it. The drop row is not selected and therefore
        // still in order.
        int64_t to = int64_t(order.size());
        if (hoveredRow != -1) to = std::find(order.begin(), order.end(), int64_t(hoveredRow)) - order.begin();
        order.insert(order.begin() + to, moved);
        provider->MoveItem(fromIndex, to);
    }
    std::vector<int64_t> landed;
    for (int64_t moved : selection) landed.push_back(std::find(order.begin(), order.end(), moved) - order.begin());
    std::sort(landed.begin(), landed.end());
    selection = landed;
    InvalidateRows(-1);
}

// Edits the first selected row, even when more are selected.
void ListBox::StartEditing() {
    if (!provider || !provider->editable || selection.empty() || editing) return;
    editing = true;
    editor.SetParent(this);
    editor.UpdateMinSize();
    const int64_t first = selection.front();
    const float editorHeight = editor.minHeight == kUnsetSize ? float(RowHeight()) : editor.minHeight;
    // Placed without the scroll offset, which Draw and HandleEditing add back, so the editor stays
    // on its row when the list scrolls.
    editor.SetRect({0, float(RowTop(first) - scrollY), width, editorHeight});
    const char* text = provider->GetItemText(first);
    editor.SetText(text ? text : "");
    CaretState& caret = editor.carets[0];
    // The whole text starts out selected, with the caret at its end.
    caret.selectionStart = 0;
    caret.selectionEnd = caret.caret = editor.GetText().size();
    editor.Focus();
    focusedChild = &editor;
}

// Needs a non-empty selection, which the callers check.
void ListBox::Commit(bool takeFocus) {
    const int64_t first = selection.front();
    provider->SetItemText(first, editor.GetText());
    InvalidateRows(first);
    // Cleared before Focus is called: a focus loss arriving then follows the container rules and
    // does not commit a second time.
    editing = false;
    if (focusedChild == &editor) focusedChild = nullptr;
    if (takeFocus) Focus();
    CallEach(editCommittedCallbacks);
}

bool ListBox::HandleEditing(Event& event) {
    const bool keyDown = event.kind == kEventKeyDown;
    if (keyDown && event.key == kKeyEscape) {
        // Escape ends the edit without giving the provider the typed text.
        editing = false;
        if (focusedChild == &editor) focusedChild = nullptr;
        CallEach(editCancelledCallbacks);
        return true;
    }
    if (event.kind == kEventFocusLost) {
        editor.DispatchEvent(event);
        // The focus is moving elsewhere: the edit is kept, the focus not taken back.
        if (!selection.empty()) Commit(false);
        return true;
    }
    if (keyDown && (event.key == kKeyReturn || event.key == kKeyPadEnter) && !selection.empty()) {
        Commit(true);
        return true;
    }
    const bool pointer = IsPointer(event.kind);
    // With the editor at y 40 and scrollY -10, a click at y 45 reaches the editor as 45 - 30 = 15.
    // The shift is undone after the call, as the event still belongs to the caller.
    const float dx = editor.x, dy = editor.y + float(scrollY);
    if (pointer) {
        event.x -= int32_t(dx);
        event.y -= int32_t(dy);
    }
    // Tested while the event is in the editor's coordinates. A release above or below the editor
    // commits the edit, but only after the editor has seen the event.
    const bool outside =
        event.kind == kEventLeftUp && !selection.empty() && (event.y < 0 || float(event.y) > editor.height);
    const bool result = editor.DispatchEvent(event);
    if (pointer) {
        event.x += int32_t(dx);
        event.y += int32_t(dy);
    }
    if (outside) Commit(true);
    return result;
}

// row is the provider's index and picks the text and cache; k is the place on screen and sets the
// position. They differ when rows are hidden or a drag is previewed.
void ListBox::DrawRow(int64_t row, int32_t k, bool hovered, bool selected) {
    const float ox = GuiDrawOrigin.x, oy = GuiDrawOrigin.y;
    const int32_t lineHeight = LineHeight();
    const int32_t h = RowHeight();
    // The top of the text line: with a 16 pixel font, 2 above and 2 below and no scrolling, place
    // 0 gives 0 - 16 + 20 = 4 and place 1 gives 24. The face starts paddingTop higher, at 2 and
    // 22.
    const float d = float(scrollY - lineHeight + (k + 1) * h);
    const GuiRect rect{ox + paddingLeft, oy + paddingTop + d - itemStyle.paddingTop, width - paddingLeft,
                       float(lineHeight) + itemStyle.paddingTop + itemStyle.paddingBottom};
    const float textX = float(int32_t(float(scrollX) + ox + paddingLeft + itemStyle.paddingLeft));
    const float textY = oy + paddingTop + d;
    TextCache* cache = row < int64_t(rowCaches.size()) ? rowCaches[size_t(row)].get() : nullptr;
    if (provider->HasCustomDraw()) {
        provider->DrawItem(row, rect, itemStyle, hovered, selected, textX, textY, cache);
    } else {
        itemStyle.DrawFace(rect.x, rect.y, rect.width, rect.height, IsEnabled(), hovered, selected, false,
                           int32_t(row));
        if (TFreetypeFont* font = itemStyle.font) {
            const char* text = provider->GetItemText(row);
            if (text) {
                const size_t whole = std::char_traits<char>::length(text);
                font->colour = uint32_t(itemStyle.GetTextColor());
                if (keepTextEnd) {
                    const std::string shown = TextEndThatFits(
                        *font, text, text + whole, rect.width - itemStyle.paddingLeft - itemStyle.paddingRight);
                    // The end shown follows the list's width: no geometry is kept.
                    GetGuiPainter().DrawTextRun(*font, textX, textY, shown.data(), shown.data() + shown.size(), 1.0f,
                                                nullptr);
                } else {
                    const size_t length = std::min(whole, kDrawnTextLimit);
                    GetGuiPainter().DrawTextRun(*font, textX, textY, text, text + length, 1.0f,
                                                cache ? cache->Prepare() : nullptr);
                }
            }
        }
    }
    // Comes last, so that it lies over the face and text of either way of drawing.
    provider->DrawItemOverlay(rect, row, itemStyle, selected, hovered);
}

void ListBox::Draw() {
    const float ox = GuiDrawOrigin.x, oy = GuiDrawOrigin.y;
    DrawFace(ox, oy, width, height, true, false, false, false);
    // Leaves before the clip is set. After ClipToSelf there must be no early return, as the
    // PopClipRect at the end undoes it.
    if (!provider) return;
    ClipToSelf();
    const int64_t count = provider->GetCount();
    // A negative count would turn into a huge size, hence the floor of 0.
    EnsureTextCaches(rowCaches, size_t(std::max<int64_t>(count, 0)));
    itemStyle.textColour = GetTextColor();
    // Rows without a background of their own stand on the list's: the text
    // behind their glyphs is that, not the last selected row's colour that
    // the shared font still holds.
    itemStyle.backdropColour = effectiveBackgroundColour;

    // The rows in the order they are shown: while a drag is previewed the
    // selected rows stand just before the hovered row (or after the last).
    struct Shown {
        int64_t row;
        bool hovered, selected;
    };
    std::vector<Shown> shown;
    const bool preview = PreviewActive();
    // With rows 0 to 4, 1 and 3 selected and the drag over 0, this collects 1 3 0 2 4, the order
    // MoveSelectedRows then produces.
    for (int64_t row = 0; row < count; ++row) {
        provider->PrepareItem(row);
        if (provider->filtered && !provider->IsItemVisible(row)) continue;
        const bool selected = IsSelected(row);
        if (preview && selected) continue;
        if (preview && row == hoveredRow)
            for (int64_t moved : selection) shown.push_back({moved, true, true});
        shown.push_back({row, row == hoveredRow, selected});
    }
    if (preview && hoveredRow == -1)
        for (int64_t moved : selection) shown.push_back({moved, false, true});

    const int32_t lineHeight = LineHeight();
    const int32_t h = RowHeight();
    for (size_t k = 0; k < shown.size(); ++k) {
        // The same value as in DrawRow. Rows wholly above the list are skipped and the first one
        // below it ends the loop.
        const int32_t d = scrollY - lineHeight + int32_t(k + 1) * h;
        if (d + lineHeight < 0) continue;
        if (float(d) - itemStyle.paddingTop > height) break;
        DrawRow(shown[k].row, int32_t(k), shown[k].hovered, shown[k].selected);
    }
    if (editing) {
        const float dx = editor.x, dy = editor.y + float(scrollY);
        // The editor draws at the global origin, so that is moved to the editor and back again.
        GuiDrawOrigin.x += dx;
        GuiDrawOrigin.y += dy;
        editor.Draw();
        GuiDrawOrigin.x -= dx;
        GuiDrawOrigin.y -= dy;
    }
    if (BaseContainer* root = GetRoot()) root->PopClipRect();
}

// ---- StringVecDataProvider

const char* StringVecDataProvider::GetItemText(int64_t index) {
    // A wrong index gives an empty text and not null. The pointer holds only until the items
    // change.
    return index >= 0 && index < int64_t(items.size()) ? items[size_t(index)].c_str() : "";
}

// The target counts in the list without the moved row: moving 0 to 2 in A B C gives B C A. A
// target past the end is held at the end.
void StringVecDataProvider::MoveItem(int64_t from, int64_t to) {
    if (from < 0 || from >= int64_t(items.size())) return;
    const std::string text = items[size_t(from)];
    items.erase(items.begin() + from);
    const int64_t at = std::clamp<int64_t>(to, 0, int64_t(items.size()));
    items.insert(items.begin() + at, text);
}

void StringVecDataProvider::SetItemText(int64_t index, const std::string& text) {
    if (index >= 0 && index < int64_t(items.size())) items[size_t(index)] = text;
}

void StringVecDataProvider::OnSelectionChanged(const std::vector<int64_t>& selection) {
    // Only a single selected row is reported; an empty or larger selection calls nobody.
    if (selection.size() != 1) return;
    for (auto& callback : selectCallbacks) callback(int32_t(selection.front()));
}

void StringVecDataProvider::SetItems(const std::vector<std::string>& texts) {
    if (&texts == &items) return;
    // The cached geometry belongs to the old texts. A provider that is not attached to a list has
    // no owner to tell.
    if (owner) owner->InvalidateRows(-1);
    items = texts;
}

// ---- StringDataProvider

const char* StringDataProvider::GetItemText(int64_t index) {
    return index >= 0 && index < int64_t(texts.size()) ? texts[size_t(index)].c_str() : "";
}

// Entry i of texts belongs to entry i of data, so both are taken out and put back at the same
// places.
void StringDataProvider::MoveItem(int64_t from, int64_t to) {
    if (from < 0 || from >= int64_t(texts.size())) return;
    const std::string text = texts[size_t(from)];
    void* pointer = data[size_t(from)];
    texts.erase(texts.begin() + from);
    data.erase(data.begin() + from);
    const int64_t at = std::clamp<int64_t>(to, 0, int64_t(texts.size()));
    texts.insert(texts.begin() + at, text);
    data.insert(data.begin() + at, pointer);
}

void StringDataProvider::SetItemText(int64_t index, const std::string& text) {
    if (index >= 0 && index < int64_t(texts.size())) texts[size_t(index)] = text;
}

void StringDataProvider::Add(const std::string& text, void* pointer) {
    texts.push_back(text);
    data.push_back(pointer);
}

// The data pointers are dropped without being deleted; the provider does not own them.
void StringDataProvider::Clear() {
    texts.clear();
    data.clear();
}

void* StringDataProvider::GetData(int64_t index) const {
    return index >= 0 && index < int64_t(data.size()) ? data[size_t(index)] : nullptr;
}

void StringDataProvider::SetData(int64_t index, void* pointer) {
    if (index >= 0 && index < int64_t(data.size())) data[size_t(index)] = pointer;
}

// ---- CheckListBox

CheckListBox::CheckListBox() : ListBox(nullptr), checkBox("") {
    SetProvider(this);
    // The list is its own provider, so the base destructor must not delete it.
    ownsProvider = false;
    // With these off, a drag never starts and StartEditing returns at once.
    reorderable = false;
    editable = false;
    focusable = false;
}

void CheckListBox::ApplyStyle() {
    ListBox::ApplyStyle();
    checkBox.SetParent(this);
    checkBox.CssSkinnedObject::ApplyStyle();
}

bool CheckListBox::DispatchEvent(Event& event) {
    if (event.kind == kEventLeftUp && event.x < kCheckColumn) {
        const int64_t row = RowAt(event.y);
        // A disabled row keeps its mark. The new state is stored before the callbacks run, and the
        // event then goes on to the normal list handling, so the same click can also affect the
        // selection.
        if (row >= 0 && row < int64_t(texts.size()) && enabledRows[size_t(row)]) {
            checked[size_t(row)] = !checked[size_t(row)];
            for (auto& callback : checkChangedCallbacks) callback(int32_t(row));
        }
    }
    return ListBox::DispatchEvent(event);
}

const char* CheckListBox::GetItemText(int64_t index) {
    return index >= 0 && index < int64_t(texts.size()) ? texts[size_t(index)].c_str() : "";
}

void CheckListBox::SetItemText(int64_t index, const std::string& text) {
    if (index < 0 || index >= int64_t(texts.size())) return;
    texts[size_t(index)] = text;
    InvalidateRows(-1);
}

void CheckListBox::OnSelectionChanged(const std::vector<int64_t>&) {
    // The argument is 0 in every case and not a row, so a callback has to ask the list for the
    // selection.
    for (auto& callback : selectionCallbacks) callback(0);
}

// Index i describes one row in texts, checked and enabledRows, so the three must keep the same
// length.
void CheckListBox::AddItem(const std::string& text) {
    texts.push_back(text);
    checked.push_back(false);
    enabledRows.push_back(true);
    InvalidateRows(-1);
}

void CheckListBox::AddDisabledItem(const std::string& text) {
    texts.push_back(text);
    checked.push_back(false);
    enabledRows.push_back(false);
}

void CheckListBox::SetChecked(int64_t row, bool on) {
    if (row >= 0 && row < int64_t(checked.size())) checked[size_t(row)] = on;
}

bool CheckListBox::IsChecked(int64_t row) const {
    return row >= 0 && row < int64_t(checked.size()) && checked[size_t(row)];
}

void CheckListBox::RemoveItem(int64_t row) {
    if (row < 0 || row >= int64_t(texts.size())) return;
    texts.erase(texts.begin() + row);
    checked.erase(checked.begin() + row);
    enabledRows.erase(enabledRows.begin() + row);
    // The rows after the removed one have moved up, and their caches no longer match.
    InvalidateRows(-1);
}

void CheckListBox::Clear() {
    InvalidateRows(-1);
    texts.clear();
    checked.clear();
    enabledRows.clear();
}

// The index is used without a range check and must be an existing row, as it is when Draw supplies
// it.
void CheckListBox::DrawItem(int64_t index, const GuiRect& rect, ItemStyle& style, bool hovered, bool selected,
                            float textX, float textY, TextCache* cache) {
    style.DrawFace(rect.x, rect.y, rect.width, rect.height, IsEnabled(), hovered, selected, false, int32_t(index));
    const bool rowEnabled = enabledRows[size_t(index)];
    if (rowEnabled) {
        checkBox.DrawFace(rect.x + 5, rect.y, rect.width - 5, rect.height, true, false, false, false);
        if (checked[size_t(index)]) checkBox.DrawCheckedGlyph(rect.x + 5, rect.y, rect.width - 5, rect.height, false);
    }
    if (TFreetypeFont* font = style.font) {
        const std::string& text = texts[size_t(index)];
        const size_t length = std::min(text.size(), kDrawnTextLimit);
        font->colour = uint32_t(style.GetTextColor());
        // The text is moved past the box even on a disabled row, which has none, so all texts line
        // up.
        GetGuiPainter().DrawTextRun(*font, textX + 5 + checkBox.paddingLeft, textY, text.c_str(), text.c_str() + length,
                                    1.0f, cache ? cache->Prepare() : nullptr);
    }
}
