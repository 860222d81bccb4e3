// Bars, bitmaps, frames, switchable and callback components, and the shared
// point and rectangle routines.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/Utf8.h"
#include "gui/GuiTestSupport.h"
#include "gui/widgets/SimpleComponents.h"
#include "render/fonts/FreetypeFont.h"

namespace {

class Counted : public Component {
public:
    explicit Counted(int* deleted) : Component("counted"), deleted(deleted) {}
    ~Counted() override { ++*deleted; }
    int* deleted;
};

// Collects what is logged while it lives.
class LogCapture {
public:
    LogCapture() : file(std::tmpfile()), cell(file) { previous = SetLogFile(&cell); }
    ~LogCapture() {
        SetLogFile(previous);
        std::fclose(file);
    }
    std::string Text() {
        std::fflush(file);
        std::rewind(file);
        std::string out;
        char buffer[512];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) out.append(buffer, n);
        return out;
    }

private:
    FILE* file;
    FILE* cell;
    FILE** previous = nullptr;
};

}  // namespace

TEST(GuiGeometryTest, RectanglesExtendInflateAndContainTheirEdges) {
    GuiRect r{10, 10, 5, 5};
    ExtendRect(r, 20, 8);
    EXPECT_EQ(r, (GuiRect{10, 8, 10, 5}));
    ExtendRect(r, 4, 30);
    EXPECT_EQ(r, (GuiRect{4, 8, 10, 22}));

    GuiRect grown{10, 10, 5, 5};
    InflateRect(grown, 2);
    EXPECT_EQ(grown, (GuiRect{8, 8, 9, 9}));
    DeflateRect(grown, 2);
    EXPECT_EQ(grown, (GuiRect{10, 10, 5, 5}));

    EXPECT_TRUE(RectContains(grown, 10, 15));
    EXPECT_TRUE(RectContains(grown, 15, 10));
    EXPECT_FALSE(RectContains(grown, 15.5f, 10));

    const GuiPoint sum = AddPoints({1, 2}, {3, 5});
    const GuiPoint difference = SubtractPoints({1, 2}, {3, 5});
    EXPECT_EQ(sum.x, 4);
    EXPECT_EQ(sum.y, 7);
    EXPECT_EQ(difference.x, -2);
    EXPECT_EQ(difference.y, -3);

    EXPECT_TRUE(PointPrecedes({1, 9}, {2, 0}));
    EXPECT_TRUE(PointPrecedes({1, 2}, {1, 2}));
    EXPECT_FALSE(PointPrecedes({1, 3}, {1, 2}));
}

class SimpleComponentsTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        UseSheet("bitmap { background_color: #102030; padding: 2px; }\n");
        root = std::make_unique<BaseContainer>();
        root->Resize(800, 600);
    }
    void TearDown() override {
        root.reset();
        GuiTest::TearDown();
    }
    std::unique_ptr<BaseContainer> root;
};

TEST_F(SimpleComponentsTest, AMissingBitmapIsLoggedAndDrawsOnlyItsFace) {
    const std::string path = "/nonexistent/qm-missing-icon.png";
    Bitmap* bitmap;
    {
        LogCapture log;
        bitmap = new Bitmap(path, "");
        EXPECT_NE(log.Text().find("couldn't load " + path), std::string::npos) << log.Text();
    }
    bitmap->SetRect({5, 5, 40, 40});
    root->AddChild(bitmap);
    bitmap->ApplyStyle();
    EXPECT_EQ(bitmap->GetWidth(), 0);
    EXPECT_EQ(bitmap->GetHeight(), 0);
    for (bool enabled : {true, false}) {
        bitmap->SetEnabled(enabled);
        painter.calls.clear();
        bitmap->Draw();
        EXPECT_TRUE(painter.Of("sprite").empty()) << enabled;
        EXPECT_FALSE(painter.Of("fill").empty() && painter.Of("fillf").empty()) << "the face is drawn";
    }
    bitmap->UpdateMinSize();
    EXPECT_EQ(bitmap->minWidth, 4);  // the paddings alone
}

TEST_F(SimpleComponentsTest, BitmapClicksOnReleaseOrSpaceOnlyWhenEnabled) {
    auto* bitmap = new Bitmap();
    root->AddChild(bitmap);
    int clicks = 0;
    bitmap->click.clickHandlers.push_back([&] { ++clicks; });
    Event up = MakeEvent(kEventLeftUp);
    EXPECT_TRUE(bitmap->DispatchEvent(up));
    Event space(kEventKeyUp, nullptr);
    space.key = kKeySpace;
    bitmap->DispatchEvent(space);
    EXPECT_EQ(clicks, 2);
    bitmap->Disable();
    EXPECT_TRUE(bitmap->DispatchEvent(up));
    EXPECT_EQ(clicks, 2);
    // A registered handler that consumes the event comes first.
    bitmap->SetEnabled(true);
    bitmap->AddHandler(kEventLeftUp, [](Event&) { return true; });
    bitmap->DispatchEvent(up);
    EXPECT_EQ(clicks, 2);
}

TEST_F(SimpleComponentsTest, SwitchingAnOwnedChildDeletesTheOldOneLaterAndOnce) {
    int deleted = 0;
    auto* first = new Counted(&deleted);
    auto* second = new Counted(&deleted);
    auto* switchable = new SwitchableComponent(first, true);
    switchable->SetRect({10, 10, 50, 20});
    root->AddChild(switchable);
    switchable->SwitchTo(second);
    EXPECT_EQ(deleted, 0) << "never during the call";
    EXPECT_EQ(switchable->current, second);
    switchable->ApplyStyle();
    EXPECT_EQ(second->GetRect(), switchable->GetRect()) << "laid out in the switchable's place";
    EXPECT_EQ(second->GetParent(), root.get());
    Event move = MakeEvent(kEventMouseMove, 1, 1);
    root->OnEvent(move);
    EXPECT_EQ(deleted, 1);
    root->OnEvent(move);
    EXPECT_EQ(deleted, 1);
    root.reset();
    EXPECT_EQ(deleted, 2) << "the current child goes with the switchable";
}

// The old child stood in the owner's place: the owner's capture and focus
// named it. The switch releases the capture held inside it, the next events
// never reach it, and a new child that focused one of its own while it was
// built gets the focus path. The switchable clips what its child draws.
TEST_F(SimpleComponentsTest, SwitchingAwayACapturingPanelLeavesNoRoutingToItAndPassesTheFocusOn) {
    int deleted = 0;
    auto* old = new Container("old");
    auto* grabber = new Counted(&deleted);
    old->AddChild(grabber);
    auto* switchable = new SwitchableComponent(old, true);
    switchable->SetRect({10, 10, 50, 20});
    root->AddChild(switchable);
    switchable->ApplyStyle();
    grabber->CaptureMouse();
    grabber->Focus();
    ASSERT_EQ(root->GetCapturedChild(), old);
    ASSERT_EQ(root->GetFocused(), grabber);

    auto* next = new Container("next");
    auto* field = new Counted(&deleted);
    next->AddChild(field);
    field->Focus();  // while built, outside the tree
    switchable->SwitchTo(next);
    EXPECT_EQ(root->GetCapturedChild(), nullptr);
    EXPECT_EQ(root->GetFocused(), field);
    Event press = MakeEvent(kEventLeftDown, 20, 15);
    root->OnEvent(press);  // deletes the old panel first, then routes
    EXPECT_EQ(deleted, 1);

    painter.calls.clear();
    root->Draw();
    const std::vector<PaintCall> scissors = painter.Of("scissor");
    ASSERT_FALSE(scissors.empty());
    EXPECT_EQ(scissors[0].x, 9);  // the first entry is one unit larger
    EXPECT_EQ(scissors[0].w, 51);
    // The tree goes while the count it writes to still lives.
    root.reset();
    EXPECT_EQ(deleted, 2);
}

TEST_F(SimpleComponentsTest, StaticBoxLeavesRoomForItsTitleAboveIt) {
    TFreetypeFont font;
    ASSERT_TRUE(font.Open(UTF8ToWide("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"), 16, 0xFFFFFF, false, 0, 0,
                          false, TPoint{0, 0}, 0));
    auto* box = new StaticBox("Title");
    box->SetRect({20, 40, 100, 50});
    root->AddChild(box);
    box->CssSkinnedObject::ApplyStyle();
    box->font = &font;
    box->UpdateMinSize();
    EXPECT_EQ(box->marginLeft, 5);
    EXPECT_EQ(box->marginTop, float(font.lineHeight + 5));
    EXPECT_EQ(box->marginBottom, 5);
    painter.calls.clear();
    GuiDrawOrigin = {20, 40};
    box->Draw();
    GuiDrawOrigin = {};
    const auto texts = painter.Of("text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Title");
    EXPECT_EQ(texts[0].y, 40 - 2 - float(font.lineHeight));
}

TEST_F(SimpleComponentsTest, BarsSpacersAndCallbackComponents) {
    auto* bar = new Bar(0);
    root->AddChild(bar);
    auto* space = new EmptySpace(7, 9);
    bar->Add(space, 0);
    EXPECT_EQ(space->GetParent(), bar);
    EXPECT_EQ(bar->minWidth, 25);
    EXPECT_EQ(space->GetMinSize(), std::make_pair(7.0f, 9.0f));

    StaticLine line;
    Event e = MakeEvent(kEventLeftDown);
    EXPECT_FALSE(line.DispatchEvent(e));
    EXPECT_EQ(line.minHeight, 5);

    std::vector<std::string> calls;
    {
        OverrideableComponent custom;
        custom.onEvent = [&](Event& event) { calls.push_back("event " + std::to_string(event.kind)); };
        custom.onDestroy = [&] { calls.push_back("destroy"); };
        EXPECT_TRUE(custom.DispatchEvent(e));
        custom.Draw();  // no draw callback: nothing
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"event 5", "destroy"}));

    static int painted = 0;
    Viewport view;
    view.SetPaintFunction([](Viewport*) { ++painted; });
    view.Draw();
    EXPECT_EQ(painted, 1);
}
