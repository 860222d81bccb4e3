// Sizers: minimum sizes and layouts of rows, columns, grids and forms.
#include "gui/GuiTestSupport.h"
#include "gui/Sizer.h"
#include "gui/skin/SkinnedObject.h"

namespace {

// Item is a component that is skinned as well, for the margin test. Its two overrides hand
// ApplyStyle and ReloadStyle on to the CssSkinnedObject versions.
class Item : public Component, public CssSkinnedObject {
public:
    Item(float minW, float minH) : Component("item") {
        minWidth = minW;
        minHeight = minH;
    }
    void ApplyStyle() override { CssSkinnedObject::ApplyStyle(); }
    void ReloadStyle() override { CssSkinnedObject::ReloadStyle(); }
};

class Plain : public Component {
public:
    Plain(float minW, float minH) : Component("plain") {
        minWidth = minW;
        minHeight = minH;
    }
};

// U is the value the sizers treat as "no size set". An item with U takes a share of the free
// space, and a row holding one reports U as its own minimum.
constexpr float U = 10000;

struct Box {
    float x, y, w, h;
    // The comparison is exact for all four floats, so the expected boxes need values that a float
    // holds exactly, such as 50.5.
    bool operator==(const Box&) const = default;
};
// GoogleTest uses this operator to print both boxes when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.x << ", " << b.y << ", " << b.w << ", " << b.h << ")";
}
Box BoxOf(const Component* c) { return {c->x, c->y, c->width, c->height}; }

class SizerTest : public GuiTest {
protected:
    // A container of the size holding a sizer.
    template <typename S> S* Hold(S* sizer, float w, float h) {
        container.SetRect({0, 0, w, h});
        container.SetSizer(sizer);
        // Handing back the concrete sizer type lets a test create, attach and keep the sizer in
        // one line and still reach calls such as AddRow or ToSingleColumn.
        return sizer;
    }
    Container container{"panel"};
};

TEST_F(SizerTest, AlignMinimumSizes) {
    struct Case {
        const char* name;
        int32_t orientation;
        std::vector<std::pair<float, float>> items;
        float minW, minH;
    };
    // The border 3, 2, 5, 7 adds 3 + 5 = 8 to each width and 2 + 7 = 9 to each height. The second
    // row case is therefore 10 + 20 + 8 = 38 wide and 8 + 9 = 17 high. The last case adds up to
    // 4000 + 5992 + 8 = 10000, the same number as U, and comes back as 0.
    const Case cases[] = {
        {"empty row", 0, {}, 3 + 5, U},
        {"empty column", 1, {}, 0, 2 + 7},
        {"row sums widths, takes the largest height", 0, {{10, 4}, {20, 8}}, 38, 17},
        {"column sums heights, takes the largest width", 1, {{10, 4}, {20, 8}}, 28, 21},
        {"an unset width makes the row unbounded", 0, {{10, 4}, {U, 8}}, U, 17},
        {"an unset height makes the row's height unbounded", 0, {{10, U}}, 18, U},
        {"a sum of exactly 10000 is reported as 0", 0, {{4000, 1}, {5992, 1}}, 0, 10},
    };
    for (const Case& c : cases) {
        Container box("box");
        auto* sizer = new AlignSizer(c.orientation);
        sizer->SetBorder(3, 2, 5, 7);
        box.SetSizer(sizer);
        for (auto [w, h] : c.items) sizer->Add(new Plain(w, h));
        sizer->CalcMinSize();
        EXPECT_EQ(sizer->minWidth, c.minW) << c.name;
        EXPECT_EQ(sizer->minHeight, c.minH) << c.name;
    }
}

TEST_F(SizerTest, RowWidthsShareTheSpaceAndFixSmallMinimums) {
    struct Case {
        const char* name;
        float width;
        std::vector<float> minimums;
        std::vector<Box> boxes;
    };
    // An item whose minimum is below the equal share keeps that minimum, and the rest is shared
    // again. With 300 pixels and minimums 40, 110 and U the share is 100, so 40 is fixed; the
    // remaining 260 gives a share of 130, so 110 is fixed too and the last item gets 150. With
    // 120, 90 and U only 90 is below 100, and the other two get 210 / 2 = 105 each, even the one
    // that asked for 120.
    const Case cases[] = {
        {"301 pixels in three", 301, {U, U, U}, {{0, 0, 100, 40}, {100, 0, 100, 40}, {200, 0, 100, 40}}},
        {"label fixed at its minimum", 500, {50, U}, {{0, 0, 50, 40}, {50, 0, 450, 40}}},
        {"a minimum equal to the share is not fixed", 201, {100, U}, {{0, 0, 100, 40}, {100, 0, 100, 40}}},
        {"a fractional minimum stays, the offset truncates", 300, {50.5f, U}, {{0, 0, 50.5f, 40}, {50, 0, 250, 40}}},
        {"fixing one can fix another", 300, {40, 110, U}, {{0, 0, 40, 40}, {40, 0, 110, 40}, {150, 0, 150, 40}}},
        {"a larger minimum than its share is not kept",
         300,
         {120, 90, U},
         {{0, 0, 105, 40}, {105, 0, 90, 40}, {195, 0, 105, 40}}},
    };
    for (const Case& c : cases) {
        Container box("box");
        box.SetRect({0, 0, c.width, 40});
        auto* sizer = new AlignSizer(0);
        box.SetSizer(sizer);
        std::vector<Component*> items;
        for (float m : c.minimums) {
            // The unset height makes each item fill the 40 pixels of the row, so the cases differ
            // in x and width only.
            items.push_back(new Plain(m, U));
            sizer->Add(items.back());
        }
        sizer->Layout();
        for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(BoxOf(items[i]), c.boxes[i]) << c.name << " #" << i;
    }
}

TEST_F(SizerTest, GroupsComeFirstThenPositions) {
    auto* sizer = Hold(new AlignSizer(1), 50, 300);
    auto* late = new Plain(U, U);
    auto* first = new Plain(U, U);
    auto* second = new Plain(U, U);
    // This item is added first but with arguments of its own, and it must end up last. The other
    // two use the defaults and keep the order in which they were added.
    sizer->Add(late, 100, 1);
    sizer->Add(first);
    sizer->Add(second);
    // No test code calls AddChild here: adding an item to a sizer also makes it a child of the
    // container that holds the sizer.
    EXPECT_EQ(container.GetChildren().size(), 3u);
    EXPECT_EQ(first->GetParent(), &container);
    sizer->Layout();
    EXPECT_EQ(first->y, 0);
    EXPECT_EQ(second->y, 100);
    EXPECT_EQ(late->y, 200);
}

TEST_F(SizerTest, InvisibleItemsAndEmptyNestedSizersTakeNoSpace) {
    auto* sizer = Hold(new AlignSizer(0), 300, 20);
    auto* a = new Plain(U, U);
    auto* hidden = new Plain(U, U);
    hidden->Hide();
    // A rectangle that no layout would produce shows whether Layout writes to a hidden item; it
    // must still be there at the end.
    hidden->SetRect({-1, -1, -1, -1});
    auto* nested = new AlignSizer(1);
    sizer->Add(a);
    sizer->Add(hidden);
    // The nested sizer is attached before it gets its item, and the item still has to find the
    // outer container as its parent. As that item is hidden, the nested sizer takes no share and a
    // and b get 300 / 2 = 150 each.
    sizer->AddSizer(nested);
    auto* alsoHidden = new Plain(U, U);
    alsoHidden->Hide();
    nested->Add(alsoHidden);
    EXPECT_EQ(alsoHidden->GetParent(), &container);
    auto* b = new Plain(U, U);
    sizer->Add(b);
    sizer->Layout();
    EXPECT_EQ(BoxOf(a), (Box{0, 0, 150, 20}));
    EXPECT_EQ(BoxOf(b), (Box{150, 0, 150, 20}));
    EXPECT_EQ(BoxOf(hidden), (Box{-1, -1, -1, -1}));
}

TEST_F(SizerTest, NestedSizersGetTheirRectangle) {
    auto* sizer = Hold(new AlignSizer(0), 200, 100);
    // The border leaves 180 by 80 pixels, so each half of the row is 90 wide and the column starts
    // at 10 + 90 = 100. Inside it the top item keeps its 30, and the bottom one gets 80 - 30 = 50
    // from y = 40.
    sizer->SetBorder(10, 10, 10, 10);
    auto* left = new Plain(U, U);
    sizer->Add(left);
    auto* column = new AlignSizer(1);
    sizer->AddSizer(column);
    auto* top = new Plain(U, 30);
    auto* bottom = new Plain(U, U);
    column->Add(top);
    column->Add(bottom);
    sizer->Layout();
    EXPECT_EQ(BoxOf(left), (Box{10, 10, 90, 80}));
    EXPECT_EQ(column->x, 100);
    EXPECT_EQ(column->width, 90);
    EXPECT_EQ(BoxOf(top), (Box{100, 10, 90, 30}));
    EXPECT_EQ(BoxOf(bottom), (Box{100, 40, 90, 50}));
    EXPECT_EQ(sizer->NextComponent(left), nullptr) << "the next item is a sizer";
    EXPECT_EQ(column->NextComponent(top), bottom);
    EXPECT_EQ(column->NextComponent(bottom), nullptr);
}

TEST_F(SizerTest, MarginsShrinkTheRectangleAndLeaveTheMinimumAsItWas) {
    auto* sizer = Hold(new AlignSizer(1), 200, 100);
    auto* item = new Item(U, 20);
    item->marginLeft = item->marginTop = item->marginRight = item->marginBottom = 5;
    sizer->Add(item);
    sizer->CalcMinSize();
    // The sizer counts the margins, 20 + 5 + 5 = 30, while the item's own minimum has to stay 20.
    // If the margins were written into the item, another pass would add them again.
    EXPECT_EQ(sizer->minHeight, 30);
    sizer->Layout();
    EXPECT_EQ(BoxOf(item), (Box{5, 5, 190, 20}));
    EXPECT_EQ(item->GetMinSize(), std::make_pair(U, 20.0f));
}

TEST_F(SizerTest, ContainersCopyTheirSizersMinimumUnlessFixed) {
    auto* sizer = Hold(new AlignSizer(0), 0, 0);
    sizer->Add(new Plain(30, 10));
    sizer->Add(new Plain(40, 12));
    container.UpdateMinSize();
    // The row's minimum is 30 + 40 wide and as high as its tallest item, 12.
    EXPECT_EQ(container.GetMinSize(), std::make_pair(70.0f, 12.0f));
    container.SetMinSize(5, 5);
    // After SetMinSize the size counts as fixed, so this second update must not bring back 70 by
    // 12.
    container.UpdateMinSize();
    EXPECT_EQ(container.GetMinSize(), std::make_pair(5.0f, 5.0f));
}

TEST_F(SizerTest, GridRowsAreDenseAndOpenColumnsShareTheRest) {
    auto* grid = Hold(new GridSizer(), 300, 100);
    auto* fixed = new Plain(100, 20);
    auto* open = new Plain(U, U);
    auto* below = new Plain(U, U);
    grid->Add(fixed, 0, 0);
    grid->Add(open, 0, 1);
    // Row 3 follows row 0 directly in the layout: the unused rows 1 and 2 take no height, which
    // puts this item at y = 50. Column 0 keeps 100 pixels, and the 200 left over are split between
    // the columns of the two open items.
    grid->Add(below, 3, 2, 2);
    grid->CalcMinSize();
    EXPECT_EQ(grid->minWidth, U);
    grid->Layout();
    EXPECT_EQ(BoxOf(fixed), (Box{0, 0, 100, 20}));
    // Both rows hold an unset height, so both share the height.
    EXPECT_EQ(BoxOf(open), (Box{100, 0, 100, 50}));
    EXPECT_EQ(BoxOf(below), (Box{200, 50, 100, 50}));
}

TEST_F(SizerTest, AGridComponentWithAMinimumKeepsItAtTheCellCorner) {
    auto* grid = Hold(new GridSizer(), 200, 50);
    auto* small = new Plain(40, 20);
    auto* other = new Plain(U, U);
    grid->Add(other, 0, 0);
    grid->Add(small, 0, 1);
    grid->Layout();
    // Column 1 is 40 wide (its minimum); column 0 takes the other 160.
    EXPECT_EQ(BoxOf(small), (Box{160, 0, 40, 20}));
    grid->ToSingleColumn();
    EXPECT_EQ(grid->cells[1].row, 1);
    EXPECT_EQ(grid->cells[1].column, 0);
    // The child list is empty at once but the components are deleted later, so neither small nor
    // other may be used from here on.
    grid->ClearAndDestroy();
    EXPECT_TRUE(container.GetChildren().empty());
    BaseContainer root;  // runs the deferred deletions
    Event e = MakeEvent(kEventMouseMove);
    root.OnEvent(e);
}

TEST_F(SizerTest, FormRowsPlaceLabelsBesideFields) {
    auto* form = Hold(new FormSizer(), 300, 200);
    form->SetPadding(10);
    form->SetGap(5);
    auto* label = new Plain(60, 14);
    auto* field = new Plain(U, 24);
    // AddRow places the row itself, as the test calls no Layout; padding and gap are set before
    // it. The 14 high label is centred beside the 24 high field, at 10 + (24 - 14) / 2 = 15, and
    // the field starts at 10 + 60 + 5 = 75.
    form->AddRow(field, label);
    auto* lone = new Plain(U, U);
    form->AddRow(lone);
    EXPECT_EQ(BoxOf(label), (Box{10, 15, 60, 14}));
    EXPECT_EQ(BoxOf(field), (Box{75, 10, 300 - 20 - 20 - 60 - 5, 24}));
    // The second row starts at 10 + 24 + 5 = 39. Its field has no label, so it takes the full 260
    // pixels, and its unset height becomes 30.
    EXPECT_EQ(BoxOf(lone), (Box{10, 39, 260, 30}));
}

TEST_F(SizerTest, LayoutDebugOutlinesSizersAndItems) {
    auto* sizer = Hold(new AlignSizer(0), 100, 40);
    sizer->Add(new Plain(10, 10));
    auto* nested = new AlignSizer(1);
    sizer->AddSizer(nested);
    nested->Add(new Plain(U, U));
    sizer->Layout();
    container.DrawLayoutDebug();
    const std::vector<PaintCall> rects = painter.Of("rect");
    ASSERT_FALSE(rects.empty());
    EXPECT_EQ(rects[0].w, 100);
    EXPECT_EQ(rects[0].colour, 0x0000FFu);
    std::vector<std::string> texts;
    for (const PaintCall& call : painter.Of("text")) texts.push_back(call.text);
    // The whole list is compared, so the drawing order counts as well. The numbers are minimum
    // sizes, with 10000 for an unset one.
    EXPECT_EQ(texts, (std::vector<std::string>{"Component", "c 10 10", "Component", "c 10000 10000", "q 10000 10000"}));
    EXPECT_EQ(painter.Of("fill").size(), 1u);
}

}  // namespace
