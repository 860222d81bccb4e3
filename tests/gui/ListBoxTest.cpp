// List boxes driven by event sequences through a root: selection with the
// pointer and keys, notifications, type-ahead, in-place editing, dragging
// rows and scrolling an enclosing pane.
#include <memory>
#include <string>
#include <vector>

#include "gui/GuiTestSupport.h"
#include "gui/widgets/ListBox.h"
#include "gui/widgets/ScrollBar.h"
#include "gui/widgets/ScrollPane.h"

namespace {

// The row height of the list under test (the GUI font's line height).
int32_t kRow = 0;

// Counts what the list box reports and records the rows it draws.
class RecordingProvider : public StringVecDataProvider {
public:
    // The report is stored before the base class reacts, and the call is still forwarded so that
    // the provider's normal response takes place.
    void OnSelectionChanged(const std::vector<int64_t>& selection) override {
        reports.push_back(selection);
        StringVecDataProvider::OnSelectionChanged(selection);
    }
    // Off by default, so the list paints its rows itself; a test that wants DrawItem to record
    // rows switches it on first.
    bool HasCustomDraw() override { return customDraw; }
    void DrawItem(int64_t index, const GuiRect& rect, ItemStyle&, bool hovered, bool selected, float, float,
                  TextCache*) override {
        // A trailing star marks a selected row, so one string shows both the order and the
        // selection. The index is used unchecked and has to be a valid row.
        drawn.push_back(items[size_t(index)] + (selected ? "*" : ""));
        drawnTops.push_back(rect.y);
    }
    std::vector<std::vector<int64_t>> reports;
    std::vector<std::string> drawn;
    std::vector<float> drawnTops;
    bool customDraw = false;
};

class ListBoxTest : public RootedGuiTest {
protected:
    // Builds a new provider and list and points the fixture's members at them, so a loop that
    // calls this again must first have removed the previous list. The selection counter is not
    // reset here.
    ListBox* MakeList(const std::vector<std::string>& rows) {
        provider = new RecordingProvider();
        for (const std::string& row : rows) provider->Add(row);
        list = new ListBox(provider);
        kRow = list->RowHeight();
        list->SetRect({0, 0, 200, 400});
        root->AddChild(list);
        // Answering false leaves the event unhandled, so counting it does not stop others from
        // receiving it. This count is separate from the provider's reports, and the two can
        // differ.
        list->AddHandler(kEventSelectionChanged, [this](Event&) {
            ++selectionEvents;
            return false;
        });
        return list;
    }
    // Coordinates are the root's. MakeList places the list at 0,0, so there they are the list's
    // own as well.
    void Send(int32_t kind, int32_t px, int32_t py, bool ctrl = false, bool shift = false, bool left = false) {
        Event e = MakeEvent(kind, px, py);
        e.control = ctrl;
        e.shift = shift;
        e.left = left;
        root->DispatchEvent(e);
    }
    void Click(int32_t row, bool ctrl = false, bool shift = false) {
        // Aims at the middle of the row: with rows 20 high, row 2 gives 2 * 20 + 10 = 50. A row
        // number past the end is allowed and clicks below the rows.
        const int32_t y = row * kRow + kRow / 2;
        // The list tracks the row under the pointer from move events, so a move precedes the press
        // as it would with a real mouse.
        Send(kEventMouseMove, 10, y);
        Send(kEventLeftDown, 10, y, ctrl, shift);
        Send(kEventLeftUp, 10, y, ctrl, shift);
    }
    // The event goes in at the root with position 0,0, so it has to find the list through the
    // focus and not through the pointer.
    void Key(int32_t kind, int32_t key, bool ctrl = false) {
        Event e = MakeEvent(kind);
        e.key = key;
        e.control = ctrl;
        root->DispatchEvent(e);
    }
    void DrawList() {
        // Clearing first means that drawn holds the rows of a single frame.
        provider->drawn.clear();
        provider->drawnTops.clear();
        list->Draw();
    }

    RecordingProvider* provider = nullptr;
    ListBox* list = nullptr;
    int32_t selectionEvents = 0;
};

TEST_F(ListBoxTest, EventSequencesGiveTheSelectionAndTheNotificationsExpected) {
    struct Step {
        // The kind decides how value is read: a row for the clicks and the silent selection, a
        // character for kType, a key code for kKey. kCtrlA ignores it.
        enum Kind { kClick, kCtrlClick, kShiftClick, kSelectSilently, kType, kKey, kCtrlA } kind;
        int32_t value = 0;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<int64_t> selection;
        // Counts calls to the provider, while events counts kEventSelectionChanged. They are kept
        // apart because a plain or shift click may report without sending the event: click 2 then
        // shift-click 5 gives two reports and one event.
        size_t reports;
        int32_t events;
    };
    // The rows are a, B, c, b, b, e, f. From row 3, typing b finds the next match at 4; typing it
    // again wraps to 1, since case is ignored. SetSelection itself notifies nobody, so a search
    // for z ends with zero counts. An arrow key at either end still notifies although the row
    // stays the same, and ctrl A notifies once per row, seven times here.
    const std::vector<Case> cases = {
        {"ctrl 5 then 2", {{Step::kCtrlClick, 5}, {Step::kCtrlClick, 2}}, {2, 5}, 2, 2},
        {"ctrl twice deselects", {{Step::kCtrlClick, 3}, {Step::kCtrlClick, 3}}, {}, 2, 2},
        {"shift 2 to 5", {{Step::kClick, 2}, {Step::kShiftClick, 5}}, {2, 3, 4, 5}, 2, 1},
        {"shift 5 to 2", {{Step::kClick, 5}, {Step::kShiftClick, 2}}, {2, 3, 4, 5}, 2, 1},
        {"type b after 3", {{Step::kSelectSilently, 3}, {Step::kType, 'b'}}, {4}, 1, 1},
        {"type b wraps", {{Step::kSelectSilently, 3}, {Step::kType, 'b'}, {Step::kType, 'b'}}, {1}, 2, 2},
        {"type B matches b", {{Step::kSelectSilently, 0}, {Step::kType, 'B'}}, {1}, 1, 1},
        {"type z finds none", {{Step::kSelectSilently, 0}, {Step::kType, 'z'}}, {0}, 0, 0},
        {"up on row 0", {{Step::kSelectSilently, 0}, {Step::kKey, kKeyArrowUp}}, {0}, 1, 1},
        {"down from 2", {{Step::kSelectSilently, 2}, {Step::kKey, kKeyArrowDown}}, {3}, 1, 1},
        {"down on the last", {{Step::kSelectSilently, 6}, {Step::kKey, kKeyArrowDown}}, {6}, 1, 1},
        {"ctrl A", {{Step::kCtrlA}}, {0, 1, 2, 3, 4, 5, 6}, 7, 7},
        {"click below the rows", {{Step::kClick, 3}, {Step::kClick, 10}}, {}, 2, 1},
    };
    for (const Case& c : cases) {
        MakeList({"a", "B", "c", "b", "b", "e", "f"});
        list->Focus();
        // Reset after the list has taken the focus, so that just the steps of this case are
        // counted.
        selectionEvents = 0;
        for (const Step& s : c.steps) {
            switch (s.kind) {
            case Step::kClick: Click(s.value); break;
            case Step::kCtrlClick: Click(s.value, true); break;
            case Step::kShiftClick: Click(s.value, false, true); break;
            case Step::kSelectSilently: list->SetSelection(s.value); break;
            case Step::kType: Key(kEventText, s.value); break;
            case Step::kKey: Key(kEventKeyDown, s.value); break;
            case Step::kCtrlA: Key(kEventKeyDown, kKeyA, true); break;
            }
        }
        EXPECT_EQ(list->GetSelectedIndices(), c.selection) << c.name;
        EXPECT_EQ(provider->reports.size(), c.reports) << c.name;
        EXPECT_EQ(selectionEvents, c.events) << c.name;
        EXPECT_FALSE(list->IsEditing()) << c.name;
        // Taken out of the root before it is deleted, so the root keeps no pointer to a dead child
        // when the next case adds its list.
        root->RemoveChild(list);
        delete list;
    }
}

// The rows share one font; the glyphs of a row without a background of its
// own stand on the list's background, not on the selected row's above it.
TEST_F(ListBoxTest, RowsBelowTheSelectedOneDrawTheirTextOnTheListsBackground) {
    UseSheet("listbox { background_color: #102030; }\n"
             "listboxitem:down { background_color: #405060; }\n");
    // A plain provider without custom drawing, so the list paints the text itself and the painter
    // sees the font's colours.
    auto* rows = new StringVecDataProvider();
    for (const char* row : {"a", "b", "c", "d"}) rows->Add(row);
    auto* box = new ListBox(rows);
    box->SetRect({0, 0, 200, 400});
    root->AddChild(box);
    box->ApplyStyle();
    TFreetypeFont font;
    box->itemStyle.font = &font;
    box->SetSelection(1);
    // Each pass discards the previous frame's calls, so what remains is the last frame with one
    // text per row. Without that, 20 frames of four rows would leave 80 texts.
    for (int frame = 0; frame < 20; ++frame) {  // past the fades
        painter.calls.clear();
        box->Draw();
    }
    const std::vector<PaintCall> texts = painter.Of("text");
    ASSERT_EQ(texts.size(), 4u);
    // The recorded value has red in its lowest byte, so #405060 from the sheet reads 0x605040 and
    // #102030 reads 0x302010. The mask drops the top byte, which is no part of the comparison.
    EXPECT_EQ(texts[1].colour2 & 0xFFFFFF, 0x605040u);  // the selected row's blue
    for (size_t row : {0u, 2u, 3u}) EXPECT_EQ(texts[row].colour2 & 0xFFFFFF, 0x302010u) << "row " << row;
    // The font is a local, while the box lives until the root is destroyed in TearDown, so the box
    // must let go of it before this function returns.
    box->itemStyle.font = nullptr;
}

TEST_F(ListBoxTest, OutOfRangeRowsAreIgnoredAndSelectCallbacksNeedExactlyOneRow) {
    MakeList({"a", "b", "c"});
    std::vector<int32_t> selected;
    provider->selectCallbacks.push_back([&selected](int32_t row) { selected.push_back(row); });
    // With three rows the valid indices are 0 to 2, so 3 is the first one past the end. Neither it
    // nor a negative index clears or changes the selection.
    list->SetSelection(3);
    list->SetSelection(-7);
    list->SelectIndex(99, true);
    list->SelectIndex(-1, true);
    list->InvalidateRows(42);
    EXPECT_EQ(list->GetSelection(), -1);
    EXPECT_TRUE(provider->reports.empty());
    list->SelectIndex(1, true);
    list->SelectIndex(2, true);
    // The second argument of SelectIndex adds to the selection. Adding row 1 left one row selected
    // and ran the callback; adding row 2 made it two rows, so the callback stayed silent.
    EXPECT_EQ(selected, std::vector<int32_t>{1});
    list->InvalidateRows(-1);
    EXPECT_EQ(list->GetSelectedIndices(), (std::vector<int64_t>{1, 2}));
    // A provider-less list answers false after its handlers.
    ListBox empty(nullptr);
    Event e = MakeEvent(kEventLeftDown);
    EXPECT_FALSE(empty.DispatchEvent(e));
    empty.UpdateMinSize();
    // Without a provider there are no rows to measure, and the minimum height stays unset.
    EXPECT_EQ(empty.minHeight, kUnsetSize);
}

TEST_F(ListBoxTest, ASecondClickOpensTheEditorWhichCancelsOrCommits) {
    MakeList({"alpha", "beta", "gamma"});
    int32_t cancelled = 0, committed = 0;
    list->editCancelledCallbacks.push_back([&cancelled] { ++cancelled; });
    list->editCommittedCallbacks.push_back([&committed] { ++committed; });
    Click(1);
    // The first click on an unselected row just selects it. The editor needs a second click on the
    // row that is already selected.
    EXPECT_FALSE(list->IsEditing());
    Click(1);
    ASSERT_TRUE(list->IsEditing());
    EXPECT_EQ(list->editor.GetText(), "beta");
    // The caret's selection runs from 0 to 4, the whole of "beta", so typing would replace the old
    // text.
    EXPECT_EQ(list->editor.carets[0].selectionStart, 0u);
    EXPECT_EQ(list->editor.carets[0].selectionEnd, 4u);
    // The editor sits on the row it edits: row 1 starts one row height down.
    EXPECT_EQ(list->editor.y, float(kRow));
    EXPECT_EQ(list->GetFocusedChild(), &list->editor);

    Key(kEventKeyDown, kKeyEscape);
    EXPECT_FALSE(list->IsEditing());
    EXPECT_EQ(cancelled, 1);
    // Cancelling leaves the provider's text as it was and runs the cancel callback alone; the
    // commit further down leaves that count at 1.
    EXPECT_EQ(provider->items[1], "beta");

    Key(kEventKeyDown, kKeyF2);
    ASSERT_TRUE(list->IsEditing());
    list->editor.SetText("delta");
    Key(kEventKeyDown, kKeyReturn);
    EXPECT_FALSE(list->IsEditing());
    EXPECT_EQ(provider->items[1], "delta");
    EXPECT_EQ(committed, 1);
    EXPECT_EQ(cancelled, 1);

    // A release below the editor commits as well.
    Key(kEventKeyDown, kKeyReturn);
    // Return has two roles: it commits while the editor is open and opens it on the selected row
    // otherwise.
    ASSERT_TRUE(list->IsEditing());
    list->editor.SetText("epsilon");
    // Row 2 starts at 2 * kRow, so this point lies just under the editor on row 1.
    Send(kEventLeftUp, 10, 2 * kRow + 8);
    EXPECT_FALSE(list->IsEditing());
    EXPECT_EQ(provider->items[1], "epsilon");

    // Not editable: nothing opens.
    provider->editable = false;
    Key(kEventKeyDown, kKeyF2);
    EXPECT_FALSE(list->IsEditing());
}

TEST_F(ListBoxTest, DraggedRowsLandWhereThePreviewDrewThem) {
    struct Case {
        // The row under the pointer in the order before the drag; the dragged rows go in front of
        // it.
        int32_t dropRow;  // -1: below the rows
        std::vector<std::string> preview;
        std::vector<int64_t> selection;
    };
    // One list of strings serves twice, for the frame drawn during the drag and for the data after
    // the drop. Dropping r1 and r2 on row 4 first takes them out, leaving r0, r3, r4, r5, then
    // inserts them before r4, which makes them rows 2 and 3. Below the rows they are appended as
    // rows 4 and 5.
    const std::vector<Case> cases = {
        {4, {"r0", "r3", "r1*", "r2*", "r4", "r5"}, {2, 3}},
        {0, {"r1*", "r2*", "r0", "r3", "r4", "r5"}, {0, 1}},
        {-1, {"r0", "r3", "r4", "r5", "r1*", "r2*"}, {4, 5}},
    };
    for (const Case& c : cases) {
        MakeList({"r0", "r1", "r2", "r3", "r4", "r5"});
        provider->customDraw = true;
        Click(1);
        Click(2, true);
        // A press on one of several selected rows starts the drag.
        Send(kEventMouseMove, 10, kRow + 8);
        // No modifier is held, yet both rows must stay selected here. Narrowing the selection to
        // row 1 on the press would drag a single row. The offset of 8 stays inside the row as long
        // as rows are higher than that.
        Send(kEventLeftDown, 10, kRow + 8);
        EXPECT_TRUE(list->dragging);
        const int32_t y = c.dropRow == -1 ? 8 * kRow : c.dropRow * kRow + 8;
        // The last argument says that the left button is still held during the move.
        Send(kEventMouseMove, 10, y, false, false, true);
        DrawList();
        EXPECT_EQ(provider->drawn, c.preview) << c.dropRow;
        Send(kEventLeftUp, 10, y);
        EXPECT_FALSE(list->dragging);
        std::vector<std::string> landed;
        // Rebuilt from the provider's items and the list's selection, so the check fails if the
        // data moves without its selection or the other way round.
        for (size_t i = 0; i < provider->items.size(); ++i)
            landed.push_back(provider->items[i] + (list->IsSelected(int64_t(i)) ? "*" : ""));
        EXPECT_EQ(landed, c.preview) << c.dropRow;
        EXPECT_EQ(list->GetSelectedIndices(), c.selection) << c.dropRow;
        root->RemoveChild(list);
        delete list;
    }
}

TEST_F(ListBoxTest, RowsStartBelowThePaddingAndFollowThePaneScroll) {
    provider = new RecordingProvider();
    for (int i = 0; i < 20; ++i) provider->Add("row " + std::to_string(i));
    provider->customDraw = true;
    list = new ListBox(provider);
    kRow = list->RowHeight();
    auto* pane = new ScrollPane(list);
    pane->SetRect({0, 0, 200, 100});
    root->AddChild(pane);
    pane->ApplyStyle();
    // One wheel notch is three rows of the list, taken from its row height and not from a fixed
    // number of pixels.
    EXPECT_EQ(pane->wheelStep, 3 * kRow);
    ASSERT_TRUE(pane->IsVerticalBarShown());
    EXPECT_EQ(pane->verticalBar->total, 20 * kRow);

    list->SelectIndex(1, true);  // visible: no scroll
    EXPECT_EQ(pane->GetScrollOffset().second, 0);
    list->SelectIndex(10, true);  // an append below the view scrolls
    // Scrolling down leaves one whole row visible under the selected one. With rows 18 high the
    // offset is -(180 - 100 + 36) = -116, so row 10, at 180 in the list, appears at 64 and ends at
    // 82, with 18 left in the view of 100.
    EXPECT_EQ(pane->GetScrollOffset().second, -(10 * kRow - 100 + 2 * kRow));
    const int32_t scrolled = pane->GetScrollOffset().second;
    list->SelectIndex(2, true);  // an insertion does not
    // Row 2 lies above the view, but it falls between the selected rows 1 and 10, and the view
    // follows just a row added after the last one.
    EXPECT_EQ(pane->GetScrollOffset().second, scrolled);

    // The pointer finds rows through the offset: over the middle of the
    // first whole row in view, whatever height the GUI font gives a row.
    const int64_t inView = -scrolled / kRow + 1;
    // With rows 18 high and an offset of -116, row 6 starts at 108 and is cut by the top edge. Row
    // 7 is therefore the first whole one, which is why one is added to the quotient.
    Event move = MakeEvent(kEventMouseMove, 10, pane->y + list->y + list->RowTop(inView) + kRow / 2);
    root->DispatchEvent(move);
    EXPECT_EQ(list->hoveredRow, inView);

    // Drawn rows start where the offset puts them, and stop below the list.
    GuiDrawOrigin = {0, 0};
    DrawList();
    ASSERT_FALSE(provider->drawn.empty());
    EXPECT_EQ(provider->drawn.front(), "row " + std::to_string(-scrolled / kRow));
    // The two extra rows allow for one cut at the top and one cut at the bottom: with rows 18
    // high, 100 / 18 + 2 = 7.
    EXPECT_LE(provider->drawn.size(), size_t(100 / kRow + 2));
}

TEST_F(ListBoxTest, ACheckListTogglesEnabledRowsInItsCheckColumnOnly) {
    auto* checks = new CheckListBox();
    checks->SetRect({0, 0, 200, 300});
    root->AddChild(checks);
    kRow = checks->RowHeight();
    checks->AddItem("one");
    checks->AddDisabledItem("two");
    checks->AddItem("three");
    EXPECT_FALSE(checks->reorderable);
    EXPECT_FALSE(checks->editable);
    EXPECT_FALSE(checks->IsFocusable());
    std::vector<int32_t> toggled, selections;
    checks->checkChangedCallbacks.push_back([&toggled](int32_t row) { toggled.push_back(row); });
    checks->selectionCallbacks.push_back([&selections](int32_t value) { selections.push_back(value); });
    struct Case {
        int32_t x, row;
        std::vector<bool> checked;
    };
    // The clicks share one list, so each entry gives the state left by all clicks so far. An x of
    // 10 is inside the check column and 100 is to its right; the last click clears row 0 again.
    const std::vector<Case> cases = {
        {10, 0, {true, false, false}},  {10, 1, {true, false, false}},  // disabled
        {100, 2, {true, false, false}},                                 // right of the check column
        {10, 2, {true, false, true}},   {10, 0, {false, false, true}},
    };
    for (const Case& c : cases) {
        const int32_t y = c.row * kRow + kRow / 2;
        Send(kEventMouseMove, c.x, y);
        Send(kEventLeftDown, c.x, y);
        Send(kEventLeftUp, c.x, y);
        for (int64_t row = 0; row < 3; ++row) EXPECT_EQ(checks->IsChecked(row), c.checked[size_t(row)]) << c.x;
    }
    // Clicks that toggle nothing, on the disabled row or beside the column, do not reach this
    // callback either.
    EXPECT_EQ(toggled, (std::vector<int32_t>{0, 2, 0}));
    EXPECT_FALSE(selections.empty());
    EXPECT_EQ(selections.front(), 0);
    EXPECT_FALSE(checks->IsChecked(7));
    EXPECT_FALSE(checks->IsEditing());
    checks->RemoveItem(0);
    EXPECT_EQ(std::string(checks->GetItemText(0)), "two");
    // The check mark moves with its row: "three" was checked at index 2 and is found at 1 once row
    // 0 is gone.
    EXPECT_TRUE(checks->IsChecked(1));
    checks->Clear();
    EXPECT_TRUE(checks->IsEmpty());
}

// Uses no fixture, because the provider works without a painter or a root.
TEST(StringDataProviderTest, MovingARowMovesItsDataWithIt) {
    int a = 0, b = 0, c = 0;
    StringDataProvider rows;
    rows.Add("a", &a);
    rows.Add("b", &b);
    rows.Add("c", &c);
    // The data pointers are compared by address. Moving "a" from 0 to the end gives b, c, a, so &a
    // is then found at index 2.
    rows.MoveItem(0, 5);  // past the end: to the end
    EXPECT_EQ(rows.texts, (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(rows.GetData(2), &a);
    // A target past the end is clamped, but a source past the end makes the call do nothing;
    // reading data there gives null.
    rows.MoveItem(9, 0);  // out of range: ignored
    EXPECT_EQ(rows.GetData(0), &b);
    EXPECT_EQ(rows.GetData(3), nullptr);
}

}  // namespace
