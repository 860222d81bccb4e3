// The GUI drawn for real on the headless Mesa context: the default skin, a
// skinned container with two children, a hover fade read back from the
// frames, clipping through the scissor and icons drawn by name.
#include <GL/glew.h>

#include "gui/Container.h"
#include "gui/GuiPainter.h"
#include "gui/Sizer.h"
#include "gui/skin/CssSkin.h"
#include "gui/skin/SkinnedObject.h"
#include "gui/widgets/ColorPicker.h"
#include "gui/widgets/CssContainer.h"
#include "gui/widgets/Dialog.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/Notebook.h"
#include "gui/widgets/TextBox.h"
#include "gui/GuiDrawSupport.h"
#include "gui/GuiTestSupport.h"
#include "render/RenderTestSupport.h"
#include "render/fonts/FreetypeFont.h"
#include "render/pictures/Picture.h"

namespace {

// A skinned box that shows its hover look while the pointer is over it.
class HoverBox : public Component, public CssSkinnedObject {
public:
    explicit HoverBox(const char* name) : Component(name) {}
    // Passes the virtual call on to the skin half of the object, which holds the face that Draw
    // uses.
    void ApplyStyle() override { CssSkinnedObject::ApplyStyle(); }
    void ReloadStyle() override { CssSkinnedObject::ReloadStyle(); }
    // The hover state is asked for at each draw, so a pointer move shows from the next frame on
    // and the fade advances only while frames are drawn.
    void Draw() override { DrawFace(GuiDrawOrigin.x, GuiDrawOrigin.y, width, height, true, IsHovered(), false, false); }
};

// Fills far beyond its own rectangle while clipped to it.
class Spill : public Component {
public:
    Spill() : Component("spill") {}
    void Draw() override {
        ClipToSelf();
        // The colour has red in its lowest byte: 0x0000FF comes out as pure red, which the clip
        // test looks for. The fill is as large as the whole surface, so only the clip can hold it
        // back.
        GetGuiPainter().FillRect(TRect(0, 0, 64, 48), 0x0000FF, 1.0f);
        // Takes off the rectangle that ClipToSelf pushed. Left there, it would go on clipping
        // whatever is drawn after this component.
        GetRoot()->PopClipRect();
    }
};

class GuiDrawTest : public SkinnedRendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        if (HasFatalFailure()) return;
        StartGui(kSurfaceWidth, kSurfaceHeight);
    }
    // Opens and closes the scene in one call, so the pixels are read from a finished frame. Each
    // call also moves running fades on by one step, which makes the number of calls part of a
    // test's timing.
    void Frame() {
        renderer->BeginScene(true, 0);
        root->Draw();
        renderer->EndScene(false, true);
    }
};

TEST_F(GuiDrawTest, TheDefaultSkinNamesEveryClassAndItsColourSets) {
    // A key without rules would leave its class unstyled. The key is added to the message because
    // the loop hides which one failed.
    for (const char* key : {"skin0",         "global",         "script",           "actionparts",
                            "basecontainer", "scrollpane",     "button",           "tab",
                            "label",         "dialog",         "dialogtitle",      "content",
                            "close",         "messagedialog",  "textbox",          "listbox",
                            "listboxitem",   "checkbox",       "option",           "radiobuttons",
                            "scrollbar",     "scrollbarglyph", "slider",           "resizer",
                            "progressbar",   "statusbar",      "menubar",          "bar",
                            "sidebutton",    "sidetab",        "notebook",         "notebookButton",
                            "notebookTab",   "staticline",     "staticbox",        "switchable",
                            "paintbox",      "colorpicker",    "colorpickerpopup", "bitmap",
                            "selection",     "tooltip",        "emptyspace"})
        EXPECT_FALSE(GetStyleSheet().RulesFor(key).empty()) << key;
    // A value of 0 counts as missing here, so a colour set that really held 0 under one of these
    // names would fail as well.
    for (const char* name : {"background", "foreground", "caret", "scope", "error", "warning", "keyword", "string",
                             "comment", "knownglobal", "upvalue", "field", "unknown"})
        EXPECT_NE(skin.FindValue(name), 0) << name;
    EXPECT_NE(skin.FindActionPartsValue("red"), 0);
    EXPECT_NE(skin.GetFontPath().find("DejaVuSans"), std::string::npos) << skin.GetFontPath();
    EXPECT_TRUE(GetDefaultGuiFont().isOpen);
    // Every picture the sheet names is in the skin.
    for (const StyleRule& rule : GetStyleSheet().rules)
        for (const StyleProperty& p : rule.properties)
            for (const StyleValue& v : p.values)
                if (v.kind == kCssUrl) {
                    // A new picture for each path, so one that loaded earlier cannot cover up a
                    // failed load.
                    TPictureIO picture;
                    EXPECT_TRUE(picture.LoadPathUTF8(v.text.c_str())) << v.text;
                }
}

// The tools' side bar marks the open panel: a selected side button is drawn
// as pressed, and the skin gives that state a face of its own, which the
// other buttons do not share.
TEST_F(GuiDrawTest, TheDefaultSkinMarksTheSelectedSideButtonOnly) {
    auto* bar = new TabBar(1, "sidetab", "sidebutton");
    bar->SetRect({0, 0, 100, 60});
    root->AddChild(bar);
    auto* open = new TabButton("Scenes", "sidebutton", nullptr, 0);
    auto* other = new TabButton("Items", "sidebutton", nullptr, 0);
    bar->AddTabButton(open);
    bar->AddTabButton(other);
    bar->ApplyStyle();
    // Set directly instead of by a click, so no pointer is over either button and hovering cannot
    // explain a difference in colour.
    open->selected = true;
    // At the 16 per frame that the fade test counts, 20 frames make 320, well past its fade length
    // of 200.
    for (int i = 0; i < 20; ++i) Frame();  // past the fades
    EXPECT_NE(open->componentFace.backgroundColour, other->componentFace.backgroundColour);
    // The counter-check: with both selected the colours agree, so the difference before came from
    // the selection and not from the buttons' order or text.
    other->selected = true;
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(open->componentFace.backgroundColour, other->componentFace.backgroundColour);
}

// A check box row of the default skin is as high as the box it draws, so
// boxes stacked in a column do not run into each other.
TEST_F(GuiDrawTest, TheDefaultSkinsCheckBoxRowHoldsItsBox) {
    auto* box = new CheckBox("always show stats");
    root->AddChild(box);
    // The qualified name runs the skin part alone and skips any override in CheckBox. It comes
    // before UpdateMinSize so that the row's height is worked out from the styled glyph.
    box->CssSkinnedObject::ApplyStyle();
    box->UpdateMinSize();
    float px = 0, py = 0, pw = 0, ph = 0;
    // Places the glyph in a row 200 wide and exactly the minimum height; px to ph receive the
    // result.
    box->glyphFace.PlaceRect(0, 0, 200, box->minHeight, px, py, pw, ph);
    // Without this, a glyph of no height would pass the next check and prove nothing.
    EXPECT_GT(ph, 0);
    EXPECT_LE(py + ph, box->minHeight);
}

TEST_F(GuiDrawTest, HoveringFadesTheFaceColourOverThirteenFrames) {
    auto* panel = new CssContainer("content");
    auto* sizer = new AlignSizer(0);
    panel->SetSizer(sizer);
    root->AddChild(panel);
    auto* thumb = new HoverBox("scrollbarglyph");
    auto* button = new HoverBox("button");
    sizer->Add(thumb);
    sizer->Add(button);
    panel->SetRect({0, 0, 64, 48});
    panel->UpdateMinSize();
    panel->ApplyStyle();
    // The content's padding of 6 becomes the sizer's border.
    EXPECT_EQ(thumb->GetRect(), (GuiRect{6, 6, 26, 36}));
    // The surface of 64 x 48 less 6 on each side leaves 52 x 36, or 26 for each child. The
    // button's share starts at 32,6, and its margins of 2 turn that into 34,8 with 22 x 32.
    EXPECT_EQ(button->GetRect(), (GuiRect{34, 8, 22, 32})) << "the button's margins of 2";

    // One frame before the pointer moves, so that the fade starts from the normal look.
    Frame();
    EXPECT_TRUE(Near(WindowPixel(2, 2), RGBA{0x2b, 0x2d, 0x30, 255}));
    const RGBA normal{0x4a, 0x4d, 0x52, 255}, hover{0x5e, 0x62, 0x68, 255};
    EXPECT_TRUE(Near(WindowPixel(15, 20), normal));
    // Kept for the end of the test, where the same pixel must not have changed.
    const RGBA buttonTop = WindowPixel(45, 10);
    EXPECT_GT(buttonTop.r, 0x3b) << "the button's gradient starts lighter at the top";

    Event move(kEventMouseMove, nullptr);
    move.x = 15;
    move.y = 20;
    root->OnEvent(move);
    ASSERT_TRUE(thumb->IsHovered());
    // The colour that the fade should show after a number of frames: time runs 16 per frame up to
    // 200, and the easing starts fast and slows down. Red goes from 74 to 94. Frame 1 has t 0.08
    // and e 0.1536, giving 77; frame 6 has t 0.48 and e 0.7296, giving 88; frame 13 reaches 208,
    // is cut to t 1 and gives 94.
    auto expected = [&](int frame) {
        const float t = std::min(1.0f, float(16 * frame) / 200.0f);
        const float e = 1 - (1 - t) * (1 - t);
        auto channel = [&](int from, int to) { return int(float(from) + float(to - from) * e); };
        return RGBA{channel(normal.r, hover.r), channel(normal.g, hover.g), channel(normal.b, hover.b), 255};
    };
    for (int frame = 1; frame <= 14; ++frame) {
        Frame();
        // The first step, one in the middle, the frame on which the fade ends and one more to show
        // that it stays there.
        if (frame == 1 || frame == 6 || frame == 13 || frame == 14) {
            const RGBA got = WindowPixel(15, 20);
            EXPECT_TRUE(Near(got, expected(frame))) << "frame " << frame;
            if (frame == 1) {
                // Near allows some tolerance, so this rules out a jump straight to the hover
                // colour, and the check at frame 6 rules out a face that hardly moved. Both use 84
                // as the limit for red, between the expected 77 and 88.
                EXPECT_LT(got.r, hover.r - 10);
            }
            if (frame == 6) {
                EXPECT_GT(got.r, normal.r + 10);
            }
        }
    }
    EXPECT_TRUE(Near(WindowPixel(15, 20), hover));
    EXPECT_TRUE(Near(WindowPixel(45, 10), buttonTop)) << "the other child stays as it was";
}

TEST_F(GuiDrawTest, ClipRectanglesReachTheScissor) {
    auto* spill = new Spill();
    // Relative to the holder at 4,4, so in the window it covers x 14 to 34 and y 12 to 24.
    spill->SetRect({10, 8, 20, 12});
    auto* holder = new Container("holder");
    holder->SetRect({4, 4, 60, 44});
    holder->AddChild(spill);
    root->AddChild(holder);
    Frame();
    EXPECT_TRUE(Near(WindowPixel(20, 18), RGBA{255, 0, 0, 255}));
    EXPECT_TRUE(Near(WindowPixel(13, 11), RGBA{255, 0, 0, 255})) << "the first clip is one unit larger";
    // Points outside the clip on different sides: before its corner, beyond it diagonally, to the
    // right and below. The fill covers all four, so red here would mean that the scissor was not
    // set.
    for (auto [x, y] : {std::pair{2, 2}, {40, 30}, {60, 20}, {20, 40}})
        EXPECT_EQ(WindowPixel(x, y).r, 0) << x << "," << y;
    // Each pushed rectangle has been popped by the end of the frame.
    EXPECT_TRUE(root->GetClipStack().empty());
}

TEST_F(GuiDrawTest, IconsAreDrawnByNameAndMissingOnesAreNot) {
    TPictureIO* play = skin.GetImage("play.png");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->GetWidth(), 16u);
    EXPECT_NE(skin.GetImage("autocompl/class.svg"), nullptr);
    EXPECT_EQ(skin.GetImage("no-such-icon.png"), nullptr);
    renderer->BeginScene(true, 0);
    skin.DrawImage(20, 10, "play.png", 0xFFFFFF);
    // A name that the skin does not have must be passed over quietly, leaving the scene usable.
    skin.DrawImage(40, 10, "no-such-icon.png", 0xFFFFFF);
    renderer->EndScene(false, true);
    // 7 right and 8 down from the icon's corner at 20,10, near the middle of its 16 x 16. The last
    // check reads the same spot of the missing icon at 40,10.
    const RGBA green = WindowPixel(27, 18);
    EXPECT_GT(green.g, 120);
    EXPECT_LT(green.r, 120);
    EXPECT_EQ(WindowPixel(47, 18).g, 0);
}

TEST_F(GuiDrawTest, PicturesStretchTileAndSplitIntoNinePatches) {
    const std::string picture = std::string(QM_SOURCE_DIR) + "/skins/0/png/check.png";
    RecordingPainter recording;
    SetGuiPainter(&recording);
    struct Case {
        const char* name;
        bool tiled;
        float inset;
        // -1 stands for a colour that is not set.
        int32_t image1, image2;
        std::vector<std::string> sources;
        uint32_t tint;
    };
    // Each source is the part of the 16 x 16 picture that a sprite takes. The tiled face is 50 x
    // 50 but its source is 100 x 100, so the picture repeats at half size, 6.25 times each way.
    // Insets of 4 cut the picture into columns and rows of 4, 8 and 4, listed row by row from the
    // top left.
    const Case cases[] = {
        {"stretched", false, 0, -1, -1, {"0,0,16,16"}, 0xFFFFFF},
        {"stretched ignores a lone image colour", false, 0, 0x0000FF, -1, {"0,0,16,16"}, 0xFFFFFF},
        {"tiled at half size", true, 0, -1, -1, {"0,0,100,100"}, 0xFFFFFF},
        {"a lone image colour tints a tiled picture", true, 0, 0x0000FF, -1, {"0,0,100,100"}, 0x0000FF},
        {"nine patches",
         false,
         4,
         -1,
         -1,
         {"0,0,4,4", "4,0,8,4", "12,0,4,4", "0,4,4,8", "4,4,8,8", "12,4,4,8", "0,12,4,4", "4,12,8,4", "12,12,4,4"},
         0xFFFEFEFC},  // the unset background colour, opaque: near white
    };
    for (const Case& c : cases) {
        FaceStyle face;
        // Clears the face first, so that a row sets only what it is about and the rest is unset.
        face.Reset();
        face.picturePath = picture;
        face.tiled = c.tiled;
        face.insetLeft = face.insetTop = face.insetRight = face.insetBottom = c.inset;
        face.imageColour1 = c.image1;
        face.imageColour2 = c.image2;
        recording.calls.clear();
        face.Draw(0, 0, c.tiled ? 50 : 100, c.tiled ? 50 : 30);
        std::vector<std::string> sources;
        for (const PaintCall& call : recording.Of("sprite")) {
            sources.push_back(call.text);
            EXPECT_EQ(call.colour & 0xFFFFFFFF, c.tint) << c.name;
        }
        EXPECT_EQ(sources, c.sources) << c.name;
        if (c.inset > 0) {
            const std::vector<PaintCall> cells = recording.Of("sprite");
            ASSERT_EQ(cells.size(), 9u);
            EXPECT_EQ((std::vector<float>{cells[0].w, cells[0].h}), (std::vector<float>{4, 4}));
            EXPECT_EQ((std::vector<float>{cells[1].w, cells[1].h}), (std::vector<float>{92, 4}));
            // The middle cell takes what the corners leave of 100 x 30: 100 - 4 - 4 = 92 by 30 - 4
            // - 4 = 22. The corners keep their size of 4 and only the cells between them stretch.
            EXPECT_EQ((std::vector<float>{cells[4].x, cells[4].y, cells[4].w, cells[4].h}),
                      (std::vector<float>{4, 4, 92, 22}));
        }
    }
    FaceStyle missing;
    missing.Reset();
    missing.picturePath = std::string(QM_SOURCE_DIR) + "/skins/0/png/no-such.png";
    missing.backgroundColour = 0xFF0000FF;
    recording.calls.clear();
    missing.Draw(0, 0, 10, 10);
    EXPECT_TRUE(recording.Of("sprite").empty());
    EXPECT_EQ(recording.Of("fill").size(), 1u) << "the rest of the face is drawn";
    SetGuiPainter(nullptr);
}

TEST_F(GuiDrawTest, DialogWithTextBoxAndColourPickerDrawsWithoutGlErrors) {
    auto* dialog = new Dialog();
    dialog->SetTitle("Colours");
    auto* sizer = new AlignSizer(0);
    dialog->SetContentSizer(sizer);
    auto* text = new TextBox();
    text->EnableWrap();
    sizer->Add(text);
    root->AddPopup(dialog);
    dialog->SetRect({0, 0, 64, 48});
    dialog->ApplyStyle();
    text->SetText("wrapped text in a dialog\nsecond line");
    text->Focus();
    text->carets[0] = {3, 0, 3, 0};

    auto* picker = new ColorPicker();
    picker->SetRect({4, 4, 30, 20});
    root->AddChild(picker);
    picker->SetColor(0x0000FF);
    // A release alone opens the popup; no press is sent before it.
    Event up(kEventLeftUp, nullptr);
    picker->DispatchEvent(up);
    ColorPickerPopup* popup = picker->GetPopup();
    ASSERT_NE(popup, nullptr);
    // The root keeps the popup inside the window: it is moved up and left,
    // so window row 10 is the popup's row 192 and the hue bar starts at x 34.
    ASSERT_EQ(popup->GetRect(), (GuiRect{float(kSurfaceWidth) - 230, float(kSurfaceHeight) - 230, 230, 230}));

    // OpenGL keeps errors until they are asked for and hands them out one per call, so the loop
    // clears older ones. Whatever the check after the frames finds was caused by them.
    while (glGetError() != GL_NO_ERROR) {
    }
    Frame();
    // The second frame starts from the state that the first one left behind, so the error check
    // covers that too.
    Frame();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Row 192 lies in the hue bar's last segment, from yellow down to red.
    const RGBA bar = WindowPixel(44, 10);
    // From yellow to red the red channel stays full while green falls, so high red with little
    // green places this row near the red end. Limits are used because the colour changes from row
    // to row.
    EXPECT_GT(bar.r, 200);
    EXPECT_LT(bar.g, 100);
    EXPECT_LT(bar.b, 40);
    // The square is near black that far down (value 0.04).
    const RGBA square = WindowPixel(30, 10);
    // A value of 0.04 is about 10 of 255, well under the limit.
    EXPECT_LT(square.r, 30);
    // The popup's grey frame shows below the bars.
    EXPECT_TRUE(Near(WindowPixel(44, 45), RGBA{0xCC, 0xCC, 0xCC, 255}));
}

}  // namespace
