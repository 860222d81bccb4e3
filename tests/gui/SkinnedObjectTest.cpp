// Style resolution of skinned objects and their drawing with transitions,
// on the recording painter.
#include <cmath>

#include "gui/GuiTestSupport.h"
#include "gui/Sizer.h"
#include "gui/skin/SkinnedObject.h"
#include "gui/widgets/CssContainer.h"
#include "render/fonts/FreetypeFont.h"

namespace {

// The smallest object that can be styled and drawn: a component that passes both style calls to
// CssSkinnedObject and draws no face unless a test calls DrawFace.
class Skinned : public Component, public CssSkinnedObject {
public:
    explicit Skinned(const char* name) : Component(name) {}
    void ApplyStyle() override { CssSkinnedObject::ApplyStyle(); }
    void ReloadStyle() override { CssSkinnedObject::ReloadStyle(); }
};

class SkinnedObjectTest : public GuiTest {
protected:
    // A component named name inside the root (and inside a dialog when asked),
    // styled from text.
    Skinned* Styled(const char* text, const char* name, bool inDialog = false, const char* styleClass = "") {
        // Every call installs a new sheet and adds another component to the same root, so a test
        // should finish checking one component before it asks for the next.
        UseSheet(text);
        Container* parent = &root;
        if (inDialog) {
            auto* dialog = new Container("dialog");
            root.AddChild(dialog);
            parent = dialog;
        }
        auto* component = new Skinned(name);
        // The style class and the parent must be set before ApplyStyle, because rules are matched
        // by the class and by the names of the containers around the component.
        component->SetStyleClass(styleClass);
        parent->AddChild(component);
        component->ApplyStyle();
        return component;
    }

    // Components have to hang below a BaseContainer to be styled at all, so the fixture provides
    // one.
    BaseContainer root;
};

TEST_F(SkinnedObjectTest, LaterPlainRulesOverrideEarlierStateRules) {
    Skinned* hoverLast = Styled("button { color: #ff0000; } button:hover { color: #00ff00; }", "button");
    // The list of a state holds the properties that the state changes. When the plain rule comes
    // later in the sheet it wins over the hover rule, and the list stays empty, as the second half
    // shows.
    ASSERT_EQ(hoverLast->styleSet->lists[kStyleHover].size(), 1u);
    EXPECT_EQ(hoverLast->styleSet->lists[kStyleHover][0]->values[0].colour, 0xFF00FF00);
    Skinned* plainLast = Styled("button:hover { color: #00ff00; } button { color: #ff0000; }", "button");
    EXPECT_TRUE(plainLast->styleSet->lists[kStyleHover].empty());
    // The second flag asks for the hover look and the third for the pressed one. Here the hover
    // look has nothing of its own, so the text stays red: #ff0000 is 0x0000FF, with red in the
    // lowest byte.
    plainLast->DrawFace(0, 0, 10, 10, true, true, false, false);
    EXPECT_EQ(plainLast->GetTextColor(), 0x0000FF);
}

TEST_F(SkinnedObjectTest, CascadeOrderIsStarThenSkin0ThenOwnRules) {
    const char* sheet = "* { color: #111111; } skin0 { color: #222222; } label { color: #333333; }";
    EXPECT_EQ(Styled(sheet, "label")->GetTextColor(), 0x333333);
    // There is no rule for button in this sheet, so the colour of skin0 is left standing over the
    // one of the star rule.
    EXPECT_EQ(Styled(sheet, "button")->GetTextColor(), 0x222222);
}

TEST_F(SkinnedObjectTest, WithoutAColourRuleTheDefaultFontsColourStays) {
    Skinned* plain = Styled("button { background_color: #101010; }", "button");
    // The font colour changes after the component has been styled, and GetTextColor must still
    // return it. It is therefore read when asked for and not copied by ApplyStyle.
    GetDefaultGuiFont().colour = 0x00C0FFEE;
    EXPECT_EQ(plain->GetTextColor(), 0x00C0FFEE);
    plain->DrawFace(0, 0, 10, 10, true, false, false, false);
    EXPECT_EQ(GetDefaultGuiFont().colour, 0x00C0FFEEu) << "the unset marker never becomes a text colour";
}

TEST_F(SkinnedObjectTest, StyleClassRulesApplyWithoutStates) {
    struct Case {
        const char* sheet;
        float opacity;
    };
    // The component sits inside a dialog and has the class primary. The first rule fits both, the
    // second asks for a state, which class rules do not support, and the third asks for a label
    // around the component. The last two leave the opacity at 1.
    for (const Case& c : {Case{"dialog primary { opacity: 0.5; }", 0.5f}, Case{"primary:hover { opacity: 0.5; }", 1},
                          Case{"label primary { opacity: 0.5; }", 1}}) {
        Skinned* button = Styled(c.sheet, "button", true, "primary");
        EXPECT_EQ(button->componentFace.opacity, c.opacity) << c.sheet;
    }
}

TEST_F(SkinnedObjectTest, StyleClassCopiesGoIntoTheTargetRule) {
    UseSheet("dialog primary { opacity: 0.5; --k: #fff; } primary:hover { width: 3px; }");
    ComponentPath path{{"skin0", 0}, {"basecontainer", 0}, {"dialog", 0}, {"button", 0}};
    StyleRule target;
    // The target starts with an opacity of 1, so the merge has to overwrite an existing property
    // as well as append a new one. The hover rule must add nothing, which keeps the count at 2.
    target.properties.push_back({kCssOpacity, {StyleValue{kCssNumber, 1}}});
    MergeStyleClassCopy(GetStyleSheet(), path, "primary", target);
    ASSERT_EQ(target.properties.size(), 2u);
    EXPECT_EQ(target.properties[0].values[0].number, 0.5);
    EXPECT_EQ(target.properties[1].id, kCssCustom);
    // The path must still end in the component's own name after the merge, not in that of the
    // class.
    EXPECT_EQ(path.back().name, "button");
}

TEST_F(SkinnedObjectTest, VariablesResolveInTheSheetItself) {
    Skinned* button =
        Styled("skin0 { --accent: #ff0000; } button { color: var(--accent); width: var(--none); }", "button");
    EXPECT_EQ(button->GetTextColor(), 0x0000FF);
    // Rule 0 is skin0 and rule 1 is button. Resolving a variable rewrites the value stored in the
    // sheet, so its kind changes from a variable to a colour. An unknown variable is left in place
    // and has no effect on the face, whose width stays 0.
    const StyleRule& rule = GetStyleSheet().rules[1];
    EXPECT_EQ(rule.properties[0].values[0].kind, kCssColour);
    EXPECT_EQ(rule.properties[1].values[0].kind, kCssVar) << "a missing variable stays";
    EXPECT_EQ(button->componentFace.width, 0);
}

TEST_F(SkinnedObjectTest, FaceValuesFromProperties) {
    struct Case {
        const char* properties;
        float l, t, r, b;
        int32_t image1, image2;
    };
    // One ninerect number counts for all four sides, two are horizontal and vertical, and four are
    // left, top, right, bottom; three are ignored. With image_color two colours fill both slots,
    // but of three only the first is used. An unset colour is -1.
    const Case cases[] = {
        {"ninerect: 4 8;", 4, 8, 4, 8, -1, -1},
        {"ninerect: 1 2 3;", 0, 0, 0, 0, -1, -1},
        {"ninerect: 1 2 3 4;", 1, 2, 3, 4, -1, -1},
        {"ninerect: 5;", 5, 5, 5, 5, -1, -1},
        {"image_color: #ff0000 #0000ff;", 0, 0, 0, 0, 0x0000FF, 0xFF0000},
        {"image_color: #ff0000 #0000ff #00ff00;", 0, 0, 0, 0, 0x0000FF, -1},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("button { ") + c.properties + " }";
        Skinned* button = Styled(text.c_str(), "button");
        const FaceStyle& f = button->componentFace;
        EXPECT_EQ(f.insetLeft, c.l) << c.properties;
        EXPECT_EQ(f.insetTop, c.t) << c.properties;
        EXPECT_EQ(f.insetRight, c.r) << c.properties;
        EXPECT_EQ(f.insetBottom, c.b) << c.properties;
        EXPECT_EQ(f.imageColour1, c.image1) << c.properties;
        EXPECT_EQ(f.imageColour2, c.image2) << c.properties;
    }
}

TEST_F(SkinnedObjectTest, SpacingEffectiveBackgroundAndDisabledColour) {
    Skinned* button = Styled("button { padding: 3px; margin_left: 2px; line_height: 4; min_height: 20; "
                             "background: linear-gradient(#ffffff, #000000); color: #010203; }"
                             "button:disabled { color: #808080; }",
                             "button");
    EXPECT_EQ(button->paddingLeft, 3);
    EXPECT_EQ(button->paddingBottom, 3);
    EXPECT_EQ(button->marginLeft, 2);
    EXPECT_EQ(button->marginTop, 0);
    EXPECT_EQ(button->lineHeight, 4);
    EXPECT_EQ(button->minimumHeight, 20);
    // A gradient has no single colour, so the average of its two stops stands for it. White and
    // black give 0x7F in each channel, and the alpha loses one step because each half is cut
    // before adding.
    EXPECT_EQ(button->effectiveBackgroundColour, 0xFE7F7F7Fu);
    EXPECT_EQ(button->GetTextColor(), 0x030201);
    EXPECT_EQ(button->GetDisabledTextColor(), 0x808080);
}

TEST_F(SkinnedObjectTest, OutsideTheRootNothingIsStyledOrDrawn) {
    UseSheet("* { background_color: #ff0000; }");
    // The component is not added to a container. The star rule would fit it, but without a root it
    // stays unstyled and DrawFace paints nothing.
    Skinned lone("button");
    lone.ApplyStyle();
    EXPECT_FALSE(lone.IsStyled());
    lone.DrawFace(0, 0, 10, 10, true, false, false, false);
    EXPECT_TRUE(painter.calls.empty());
}

TEST_F(SkinnedObjectTest, FontsAreSharedPerFamilyAndSize) {
    UseSheet("a, b { font_family: DejaVu Sans; font_size: 14; } c { font_family: DejaVu Sans; font_size: 15; } "
             "d { font_size: 16; } e { color: #fff; }");
    std::vector<Skinned*> all;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        auto* s = new Skinned(name);
        root.AddChild(s);
        s->ApplyStyle();
        all.push_back(s);
    }
    // Rules a and b ask for the same family and size and must get the very same font object, while
    // c differs in its size alone and gets another one.
    EXPECT_EQ(all[0]->font, all[1]->font);
    EXPECT_NE(all[0]->font, all[2]->font);
    EXPECT_NE(all[3]->font, &GetDefaultGuiFont()) << "an empty family with a size opens a font of its own";
    EXPECT_EQ(all[3]->font->size, 16);
    EXPECT_EQ(all[4]->font, &GetDefaultGuiFont());
    // The size goes into the key with six decimals, so a family has a separate entry for every
    // size.
    EXPECT_EQ(FormatFontKey("DejaVu Sans", 14), "DejaVu Sans;14.000000");
}

// ---- drawing

TEST_F(SkinnedObjectTest, BottomBorderIsABandOrALineOtherBordersAreLines) {
    struct Case {
        const char* border;
        std::string what;
        float y, h;
    };
    // With a height of 20, the 3 pixel band starts at 20 - 3 - 1 = 16. A border without a width
    // has height 0 and starts at 20 - 0 - 1 = 19. A width of 1 is drawn as a line at y = 20, and
    // for a line the recorded w and h are its end point, which explains the height of 20.
    const Case cases[] = {
        {"border_bottom: 3px solid #ff0000;", "fillf", 16, 3},
        {"border_bottom: 1px solid #ff0000;", "line", 20, 20},
        {"border_bottom: #ff0000;", "fillf", 19, 0},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("button { ") + c.border + " }";
        Skinned* button = Styled(text.c_str(), "button");
        painter.calls.clear();
        button->DrawFace(0, 0, 100, 20, true, false, false, false);
        ASSERT_EQ(painter.calls.size(), 1u) << c.border;
        const PaintCall& call = painter.calls[0];
        EXPECT_EQ(call.what, c.what) << c.border;
        EXPECT_EQ(call.y, c.y) << c.border;
        EXPECT_EQ(call.h, c.h) << c.border;
        EXPECT_EQ(call.colour & 0xFFFFFF, 0x0000FFu) << c.border;
    }
    Skinned* boxed = Styled("button { border: 5px solid #00ff00; border_bottom: none; }", "button");
    painter.calls.clear();
    boxed->DrawFace(10, 10, 100, 20, true, false, false, false);
    std::vector<std::string> lines;
    for (const PaintCall& call : painter.Of("line"))
        lines.push_back(std::to_string(int(call.x)) + "," + std::to_string(int(call.y)) + "-" +
                        std::to_string(int(call.w)) + "," + std::to_string(int(call.h)));
    // The top, left and right borders are one line each, whatever their width, and border_bottom:
    // none removes the fourth. The end points follow from the face: 10 + 100 = 110 and 10 + 20 =
    // 30.
    EXPECT_EQ(lines, (std::vector<std::string>{"10,10-110,10", "10,10-10,30", "110,10-110,30"}));
}

TEST_F(SkinnedObjectTest, GlyphRulesGoToTheGlyphFaces) {
    Skinned* box =
        Styled("checkbox { color: #ffffff; } checkbox glyph { background_color: #0000ff; width: 8px; } "
               "checkbox glyph:checked { background_color: #00ff00; } checkbox glyph2 { background_color: #ff0000; }",
               "checkbox");
    EXPECT_EQ(box->glyphFace.width, 8);
    box->DrawFace(0, 0, 20, 20, true, false, false, false);
    // The checkbox rule itself sets no background, so the single fill comes from the glyph rule.
    ASSERT_EQ(painter.Of("fill").size(), 1u) << "the glyph face is drawn over the component face";
    EXPECT_EQ(painter.Of("fill")[0].colour & 0xFFFFFF, 0xFF0000u);
    for (bool alternate : {false, true}) {
        painter.calls.clear();
        // The flag picks between two faces: false draws the checked glyph in green, true the
        // glyph2 rule in red.
        box->DrawCheckedGlyph(0, 0, 20, 20, alternate);
        ASSERT_EQ(painter.Of("fill").size(), 1u);
        EXPECT_EQ(painter.Of("fill")[0].colour & 0xFFFFFF, alternate ? 0x0000FFu : 0x00FF00u);
    }
    Skinned* plain = Styled("checkbox glyph { background_color: #0000ff; }", "checkbox");
    painter.calls.clear();
    plain->DrawCheckedGlyph(0, 0, 20, 20, false);
    EXPECT_TRUE(painter.calls.empty()) << "no checked-glyph rule, nothing drawn";
}

TEST_F(SkinnedObjectTest, OffsetsAndSizesPlaceTheFace) {
    Skinned* button =
        Styled("button { background_color: #ffffff; right: 4px; top: 3px; width: 10px; height: 6px; }", "button");
    button->DrawFace(100, 200, 50, 40, true, false, false, false);
    ASSERT_EQ(painter.Of("fill").size(), 1u);
    const PaintCall fill = painter.Of("fill")[0];
    // With right and width both set, the face is placed from the right edge: 100 + 50 - 4 - 10 =
    // 136. The top offset is simply added to y.
    EXPECT_EQ(fill.x, 100 + 50 - 4 - 10);
    EXPECT_EQ(fill.y, 203);
    EXPECT_EQ(fill.w, 10);
    EXPECT_EQ(fill.h, 6);
}

// The alpha byte of the background after k draws of a 200 ms fade.
uint32_t FadeAlpha(int k) {
    // Each draw moves a transition on by 16 ms, and the curve slows down towards its end. For k =
    // 1, t is 0.08 and e is 1 - 0.92 * 0.92 = 0.1536, which gives an alpha of 39. Draw 12 reaches
    // only 254; draw 13 would be at 208 ms, is capped at 1 and gives 255.
    const float t = std::min(1.0f, float(16 * k) / 200.0f);
    const float e = 1 - (1 - t) * (1 - t);
    return uint32_t(255.0f * e);
}

TEST_F(SkinnedObjectTest, ABackgroundOnlyInTheHoverLookFadesInFromTransparent) {
    Skinned* button = Styled("button:hover { background_color: #336699; }", "button");
    std::vector<uint32_t> alphas;
    for (int k = 1; k <= 14; ++k) {
        painter.calls.clear();
        // The fade starts with the very first draw, without an earlier draw in the normal look.
        // Only the alpha changes: the colour part is that of the hover rule from the start.
        button->DrawFace(0, 0, 10, 10, true, true, false, false);
        ASSERT_EQ(painter.Of("fill").size(), 1u) << k;
        const PaintCall fill = painter.Of("fill")[0];
        EXPECT_EQ(fill.colour & 0xFFFFFF, 0x996633u);
        EXPECT_NEAR(fill.alpha, float(FadeAlpha(k)) / 255.0f, 1e-4) << k;
        alphas.push_back(fill.colour >> 24);
    }
    EXPECT_EQ(alphas.front(), FadeAlpha(1));
    EXPECT_EQ(alphas[12], 255u) << "13 draws make the 200 ms";
    // A finished transition is removed, so later draws have nothing left to compute.
    EXPECT_TRUE(button->transitions.empty());
}

TEST_F(SkinnedObjectTest, LeavingBeforeTheEndReturnsFromTheInterpolatedColour) {
    Skinned* button =
        Styled("button { background_color: #000000; } button:hover { background_color: #ffffff; }", "button");
    auto draw = [&](bool hovered) {
        painter.calls.clear();
        button->DrawFace(0, 0, 10, 10, true, hovered, false, false);
        // Both colours are greys, so a single channel is enough to follow the fade.
        return int(painter.Of("fill").at(0).colour & 0xFF);
    };
    // One draw in the normal look gives the fade a black state to start from.
    draw(false);
    std::vector<int> seen;
    for (int k = 0; k < 3; ++k) seen.push_back(draw(true));
    for (int k = 0; k < 13; ++k) seen.push_back(draw(false));
    EXPECT_EQ(seen[0], int(FadeAlpha(1)));
    EXPECT_EQ(seen[2], int(FadeAlpha(3)));
    // Back down from there, no jump to either end.
    EXPECT_EQ(seen[3], int(float(seen[2]) * (1 - float(FadeAlpha(1)) / 255.0f)));
    for (size_t i = 3; i + 1 < seen.size(); ++i) EXPECT_LE(seen[i + 1], seen[i]);
    // The way back takes the full 13 draws although it covers less than half of the range.
    EXPECT_EQ(seen.back(), 0);
}

TEST_F(SkinnedObjectTest, OpacityGradientAndBottomBorderWidthAnimate) {
    Skinned* button =
        Styled("button { opacity: 1; border_bottom: 1px solid #000; background: linear-gradient(#000000, #000000); }"
               "button:down { opacity: 0.5; border_bottom: 5px solid #000; "
               "background: linear-gradient(#ffffff, #ffffff); }",
               "button");
    button->DrawFace(0, 0, 10, 10, true, false, false, false);
    button->DrawFace(0, 0, 10, 10, true, false, true, false);
    // The first step is 39 / 255, about 0.153. Opacity goes from 1 to about 0.92 and the border
    // from 1 to about 1.6. As e1 is already cut to a whole alpha step, the checks below need a
    // tolerance.
    const float e1 = float(FadeAlpha(1)) / 255.0f;
    EXPECT_NEAR(button->componentFace.opacity, 1 - 0.5f * e1, 0.01f);
    EXPECT_NEAR(button->componentFace.borderBottomWidth, 1 + 4 * e1, 0.05f);
    EXPECT_NEAR(float(button->componentFace.stops[0].colour & 0xFF), 255 * e1, 1.5f);
    // Twelve more draws make 13 in all, the end of the fade, where the values must be exactly
    // those of the pressed rule.
    for (int k = 0; k < 12; ++k) button->DrawFace(0, 0, 10, 10, true, false, true, false);
    EXPECT_EQ(button->componentFace.opacity, 0.5f);
    EXPECT_EQ(button->componentFace.stops[1].colour, 0xFFFFFFFFu);
}

TEST_F(SkinnedObjectTest, ListItemsAnimateIndependently) {
    Skinned* list = Styled("row { background_color: #000000; } row:hover { background_color: #ffffff; }", "row");
    // The last argument of DrawFace names the list item. All rows share one object, but each has a
    // transition of its own.
    auto drawRow = [&](int32_t item, bool hovered) {
        painter.calls.clear();
        list->DrawFace(0, float(item) * 10, 10, 10, true, hovered, false, false, item);
        return int(painter.Of("fill")[0].colour & 0xFF);
    };
    // Both rows are drawn once in the normal look, so each has a stored state before row 0 starts
    // to fade.
    drawRow(0, false);
    drawRow(1, false);
    EXPECT_EQ(drawRow(0, true), int(FadeAlpha(1)));
    EXPECT_EQ(drawRow(1, false), 0) << "the other row is not disturbed";
    // Row 0 is at its second step and not its third: drawing row 1 in between must not move it on.
    EXPECT_EQ(drawRow(0, true), int(FadeAlpha(2)));
    // Between draws the face holds the end values, so a row drawn in its
    // stored state needs no composing.
    EXPECT_EQ(list->componentFace.backgroundColour & 0xFF, 0xFFu);
    // With the two draws above these make 13, so the fade is finished, and the slot of row 0 is
    // empty again afterwards.
    for (int k = 0; k < 11; ++k) drawRow(0, true);
    EXPECT_EQ(drawRow(0, true), 255);
    EXPECT_EQ(list->itemTransitions[0], nullptr);
}

TEST_F(SkinnedObjectTest, TextColourAndTextBackgroundGoToTheFont) {
    Skinned* label = Styled("label { color: #102030; background_color: #ffffff; opacity: 0.5; }", "label");
    label->backdropColour = 0xFF000000;
    TFreetypeFont& font = *label->font;
    // The font gets a known colour first, so that the test can see DrawFace keep it in
    // previousColour when it sets the text colour.
    font.colour = 0x123456;
    label->DrawFace(0, 0, 10, 10, true, false, false, false);
    EXPECT_EQ(font.colour, 0x302010u);
    EXPECT_EQ(font.previousColour, 0x123456u);
    EXPECT_EQ(font.alpha, 0.5f);
    // The label's own background goes to the font, neither replaced by the black backdrop nor
    // mixed with it at the opacity of 0.5.
    EXPECT_EQ(font.lcdBackground, 0xFFFFFFu);
    EXPECT_EQ(label->opacity, 0.5f);
}

TEST_F(SkinnedObjectTest, ACssContainerDrawsItsFaceThenItsChildren) {
    UseSheet("panel { background_color: #ff0000; padding: 4px; } label { background_color: #00ff00; }");
    auto* panel = new CssContainer("panel");
    panel->SetSizer(new AlignSizer(1));
    root.AddChild(panel);
    auto* label = new Skinned("label");
    static_cast<AlignSizer*>(panel->GetSizer())->Add(label);
    root.Resize(200, 100);
    panel->SetRect({10, 20, 100, 50});
    panel->UpdateMinSize();
    // Applying the style turns the padding into the border of the sizer, so the sizer has to be
    // set before. The label is then 100 - 4 - 4 = 92 wide without a Layout call in the test.
    panel->ApplyStyle();
    EXPECT_EQ(panel->GetSizer()->borderLeft, 4);
    // The position is relative to the panel, while the fill checked below is in root coordinates
    // and starts at the panel's x of 10.
    EXPECT_EQ(label->x, 4);
    EXPECT_EQ(label->width, 92);
    painter.calls.clear();
    root.Draw();
    const std::vector<PaintCall> fills = painter.Of("fill");
    ASSERT_EQ(fills.size(), 1u) << "a plain component draws no face of its own";
    EXPECT_EQ(fills[0].x, 10);
    EXPECT_EQ(fills[0].w, 100);
}

}  // namespace
