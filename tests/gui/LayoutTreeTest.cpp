// Layout descriptions built into containers: the sizers, notebooks and pages
// they create, and what they leave alone.
#include <memory>

#include "gui/GuiTestSupport.h"
#include "gui/Sizer.h"
#include "gui/widgets/LayoutTree.h"
#include "gui/widgets/Notebook.h"

namespace {

class LayoutTreeTest : public GuiTest {};

TEST_F(LayoutTreeTest, RowsAndColumnsNestInTheOrderGiven) {
    Container k("k");
    auto* a = new Component("a");
    auto* b = new Component("b");
    auto* c = new Component("c");
    {
        // The tree lives in its own scope and is destroyed before the first check, so the checks
        // would run into freed memory if the sizers still depended on its nodes.
        LayoutNode tree("v", a, LayoutNode("h", b, c));
        BuildLayoutTree(&k, tree);
    }
    auto* column = dynamic_cast<AlignSizer*>(k.GetSizer());
    ASSERT_NE(column, nullptr);
    // Orientation 1 is the column that "v" builds and 0 the row that "h" builds. An item carries
    // either a component or a nested sizer, which is why the second one is read through its sizer
    // field.
    EXPECT_EQ(column->orientation, 1);
    ASSERT_EQ(column->items.size(), 2u);
    EXPECT_EQ(column->items[0].component, a);
    auto* row = dynamic_cast<AlignSizer*>(column->items[1].sizer);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->orientation, 0);
    ASSERT_EQ(row->items.size(), 2u);
    EXPECT_EQ(row->items[0].component, b);
    EXPECT_EQ(row->items[1].component, c);
    // Dropping the tree left the components in the container.
    EXPECT_TRUE(k.HasChild(a) && k.HasChild(b) && k.HasChild(c));
}

TEST_F(LayoutTreeTest, ANotebookNodeMakesTitledPagesNamedTab) {
    Container k("k");
    auto* a = new Component("a");
    auto* b = new Component("b");
    // Under a notebook node the name of a child is a tab title, not a layout kind, and the child's
    // own child is the page's layout.
    LayoutNode tree("notebook", LayoutNode("P", LayoutNode("v", a)), LayoutNode("Q", LayoutNode("v", b)));
    BuildLayoutTree(&k, tree);
    auto* row = dynamic_cast<AlignSizer*>(k.GetSizer());
    ASSERT_NE(row, nullptr);
    // The notebook does not stand alone: it is wrapped in a row with one item, although the tree
    // names no "h".
    EXPECT_EQ(row->orientation, 0);
    ASSERT_EQ(row->items.size(), 1u);
    auto* notebook = dynamic_cast<Notebook*>(row->items[0].component);
    ASSERT_NE(notebook, nullptr);
    ASSERT_EQ(notebook->GetPageCount(), 2);
    const char* titles[] = {"P", "Q"};
    Component* leaves[] = {a, b};
    for (int32_t i = 0; i < 2; ++i) {
        Container* page = notebook->GetPage(i);
        EXPECT_EQ(page->GetName(), "tab");
        // Button i of the bar belongs to page i. The cast is unchecked and relies on the bar
        // holding nothing but tab buttons.
        EXPECT_EQ(static_cast<TabButton*>(notebook->tabBar.GetChildren()[size_t(i)])->text, titles[i]);
        auto* column = dynamic_cast<AlignSizer*>(page->GetSizer());
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->orientation, 1);
        ASSERT_EQ(column->items.size(), 1u);
        EXPECT_EQ(column->items[0].component, leaves[i]);
    }
}

TEST_F(LayoutTreeTest, UnknownNamesAndMisshapenPagesBuildNothing) {
    Container k("k");
    auto* a = new Component("a");
    k.AddChild(a);
    LayoutNode unknown("grid", a);
    BuildLayoutTree(&k, unknown);
    EXPECT_EQ(k.GetSizer(), nullptr);

    // A component in place of a page and a page without a layout are skipped.
    LayoutNode odd("notebook", a, LayoutNode("empty"), LayoutNode("ok", LayoutNode("v")));
    // Of the three children only "ok" becomes a page. Its "v" has no children, so an empty layout
    // still counts as a layout.
    BuildLayoutTree(&k, odd);
    auto* notebook = dynamic_cast<Notebook*>(static_cast<AlignSizer*>(k.GetSizer())->items[0].component);
    ASSERT_NE(notebook, nullptr);
    EXPECT_EQ(notebook->GetPageCount(), 1);
}

TEST_F(LayoutTreeTest, BuildingIntoAContainerWithASizerLeavesTheOldSizerAlive) {
    Container k("k");
    // The test keeps ownership of this sizer. If the container deleted it on replacement, the
    // pointer would delete it a second time. It is destroyed before k, which by then refers to the
    // new sizer.
    auto old = std::make_unique<AlignSizer>(1);
    k.SetSizer(old.get());
    LayoutNode tree("h");
    BuildLayoutTree(&k, tree);
    EXPECT_NE(k.GetSizer(), old.get());
    EXPECT_EQ(old->orientation, 1);  // still readable
}

}  // namespace
