// Colour conversions against Python's colorsys, blending and the hex forms,
// and the picker with its popup in a root without a device.
#include <array>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gui/GuiTestSupport.h"
#include "gui/skin/Colour.h"
#include "gui/widgets/ColorPicker.h"
#include "gui/widgets/TextBox.h"

namespace {

// Runs a Python program and returns its standard output.
std::string RunPython(const std::string& program) {
    // The shell gets the program in single quotes, so the program text must not contain one;
    // double quotes and line breaks pass unchanged.
    FILE* pipe = popen(("/usr/bin/python3 -c '" + program + "'").c_str(), "r");
    if (!pipe) return {};
    std::string out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    // A nonzero exit discards the output. A missing interpreter also ends here, since popen starts
    // the shell and the shell then fails.
    return pclose(pipe) == 0 ? out : std::string();
}

// Covers greys, ties for the largest component and each component as the sole largest. {250, 10,
// 12} has its hue just below the full circle, where a negative angle has to wrap.
const std::vector<std::array<int, 3>> kRgbSamples = {
    {0, 0, 0},     {255, 255, 255}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},    {0, 0, 255},
    {255, 255, 0}, {0, 255, 255},   {255, 0, 255},   {10, 0, 255},  {200, 100, 50}, {1, 2, 3},
    {250, 10, 12}, {12, 250, 10},   {30, 60, 240},   {255, 128, 0}, {90, 30, 31},   {17, 200, 199},
};

// One Python run prints a line for each RGB sample and then one for each HSV sample, so the loops
// below must read in that same order. All components, hue included, run from 0 to 255: a hue of
// 42.5 is 60 degrees.
TEST(ColourRoutines, RgbAndHsvAgreeWithColorsys) {
    std::ostringstream program;
    program << "import colorsys\n";
    program << "for r, g, b in [";
    for (const auto& rgb : kRgbSamples) program << "(" << rgb[0] << "," << rgb[1] << "," << rgb[2] << "),";
    program << "]:\n h, s, v = colorsys.rgb_to_hsv(r / 255, g / 255, b / 255)\n"
               " print(h * 255, s * 255, v * 255)\n";
    // The HSV samples on the 0 to 255 scales, converted back to RGB.
    const std::vector<std::array<float, 3>> hsv = {
        {0, 255, 255},      {42.5f, 255, 255}, {85, 200, 100}, {127.5f, 30, 255}, {170, 255, 10},
        {212.5f, 128, 128}, {250, 255, 255},   {17, 0, 90},    {100, 64, 192},    {254.9f, 255, 255}};
    program << "for h, s, v in [";
    for (const auto& sample : hsv) program << "(" << sample[0] << "," << sample[1] << "," << sample[2] << "),";
    program << "]:\n r, g, b = colorsys.hsv_to_rgb(h / 255, s / 255, v / 255)\n"
               " print(r * 255, g * 255, b * 255)\n";
    const std::string out = RunPython(program.str());
    if (out.empty()) GTEST_SKIP() << "no /usr/bin/python3";
    std::istringstream lines(out);
    for (const auto& rgb : kRgbSamples) {
        float wantH, wantS, wantV, h, s, v;
        lines >> wantH >> wantS >> wantV;
        // The wanted values come from Python's full-precision output, so the tolerances below only
        // allow for float rounding.
        RgbToHsv(float(rgb[0]), float(rgb[1]), float(rgb[2]), h, s, v);
        const std::string name = std::to_string(rgb[0]) + "," + std::to_string(rgb[1]) + "," + std::to_string(rgb[2]);
        // Greys have no hue: colorsys says 0, we say -0.708 (-1 degree).
        if (wantS != 0)
            EXPECT_NEAR(h, wantH, 0.02) << name;
        else
            EXPECT_NEAR(h, -0.7083333f, 1e-5) << name;
        EXPECT_NEAR(s, wantS, 0.01) << name;
        EXPECT_NEAR(v, wantV, 0.01) << name;
        // And back.
        float r, g, b;
        // Converts our own result, not Python's, so greys go back with their negative hue. At
        // saturation 0 it must have no effect on the colour.
        HsvToRgb(r, g, b, h, s, v);
        EXPECT_NEAR(r, float(rgb[0]), 0.05) << name;
        EXPECT_NEAR(g, float(rgb[1]), 0.05) << name;
        EXPECT_NEAR(b, float(rgb[2]), 0.05) << name;
    }
    for (const auto& sample : hsv) {
        float wantR, wantG, wantB, r, g, b;
        lines >> wantR >> wantG >> wantB;
        HsvToRgb(r, g, b, sample[0], sample[1], sample[2]);
        EXPECT_NEAR(r, wantR, 0.05) << sample[0];
        EXPECT_NEAR(g, wantG, 0.05) << sample[0];
        EXPECT_NEAR(b, wantB, 0.05) << sample[0];
    }
    // A missing or unreadable number would have set the fail bit. The line break after the last
    // number keeps the stream from reaching its end, so good() holds only if all values were read.
    EXPECT_TRUE(lines.good());
}

TEST(ColourRoutines, LerpAndHexForms) {
    struct Lerp {
        uint32_t a, b;
        float t;
        uint32_t want;
    };
    // Each byte is blended by itself and truncated. In the fourth case, at 0.25, the bytes give
    // 255 * 0.25 = 63.75, or 3F, then 16 * 0.75 = 12, or 0C, and 255 * 0.75 = 191.25, or BF.
    for (const Lerp& c : std::vector<Lerp>{{0x00000000, 0xFFFFFFFF, 0.5f, 0x7F7F7F7F},
                                           {0x00000000, 0xFFFFFFFF, 0.0f, 0x00000000},
                                           {0x00000000, 0xFFFFFFFF, 1.0f, 0xFFFFFFFF},
                                           {0x000010FF, 0x00FF0000, 0.25f, 0x003F0CBF},
                                           {0x80402010, 0x10204080, 0.5f, 0x48303048}})
        EXPECT_EQ(LerpColor(c.a, c.b, c.t), c.want) << std::hex << c.a << " " << c.b << " " << c.t;

    struct Hex {
        int r, g, b, a;
        bool alpha;
        const char* want;
    };
    // Components are padded with a blank instead of a zero, so 10 becomes " a". Alpha comes first
    // and appears only when asked for: 128, 1, 2, 3 give "80 1 2 3".
    for (const Hex& c : std::vector<Hex>{{255, 255, 255, 255, false, "ffffff"},
                                         {10, 0, 255, 255, false, " a 0ff"},
                                         {0, 255, 0, 255, false, " 0ff 0"},
                                         {1, 2, 3, 128, true, "80 1 2 3"},
                                         {171, 205, 239, 15, true, " fabcdef"}})
        EXPECT_EQ(FormatHexColour(c.r, c.g, c.b, c.a, c.alpha), c.want);
}

// Puts one picker into an 800x600 root and counts its change callbacks.
class ColorPickerTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        root = std::make_unique<BaseContainer>();
        root->Resize(800, 600);
        picker = new ColorPicker();
        picker->SetRect({40, 50, 30, 20});
        root->AddChild(picker);
        // The empty entry stands first, so the counter below is reached only if the picker steps
        // over it.
        picker->changedCallbacks.push_back(nullptr);  // skipped
        picker->changedCallbacks.push_back([this] { ++changes; });
    }
    void TearDown() override {
        // Destroys the widgets while the base fixture's state still exists; the picker pointer is
        // dead from here on.
        root.reset();
        GuiTest::TearDown();
    }
    // The popup opens on the release of the left button, so no press is sent.
    void Open() {
        Event up = MakeEvent(kEventLeftUp);
        picker->DispatchEvent(up);
    }
    // Sends one text event per character, so the popup sees each unfinished text on the way, as it
    // would with real typing. Clearing the text and caret first makes the typed string the whole
    // content.
    void TypeHex(const std::string& text) {
        TextBox* field = picker->GetPopup()->GetTextField();
        field->SetText("");
        field->carets[0] = {};
        for (char c : text) {
            Event e(kEventText, nullptr);
            e.key = c;
            field->DispatchEvent(e);
        }
    }

    std::unique_ptr<BaseContainer> root;
    // Handed to the root by AddChild, so it is not deleted here.
    ColorPicker* picker = nullptr;
    int changes = 0;
};

TEST_F(ColorPickerTest, NewPickerIsWhiteAndOpensItsPopupBelow) {
    picker->Draw();
    ASSERT_EQ(painter.Of("fill").size(), 1u);
    EXPECT_EQ(painter.Of("fill")[0].colour, 0xFFFFFFu);
    EXPECT_EQ(picker->GetColor(), (TColour{255, 255, 255, 255}));

    Open();
    ColorPickerPopup* popup = picker->GetPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(picker->popupOpen);
    EXPECT_TRUE(root->IsPopup(popup));
    // The popup hangs from the picker's lower left corner: x stays 40 and y is 50 + 20 = 70.
    EXPECT_EQ(popup->GetRect(), (GuiRect{40, 70, 230, 230}));
    EXPECT_EQ(popup->GetTextField()->GetText(), "ffffff");
    // A second click while open does nothing.
    Open();
    EXPECT_EQ(root->popups.size(), 1u);

    // Losing the focus closes the popup; the picker keeps it.
    Event lost(kEventFocusLost, nullptr);
    popup->DispatchEvent(lost);
    EXPECT_FALSE(picker->popupOpen);
    EXPECT_FALSE(root->IsPopup(popup));
    picker->alphaEnabled = true;
    Open();
    // The same popup object is used again but adapts to the alpha setting: it grows from 230 to
    // 260 wide and its text gains two digits.
    EXPECT_EQ(picker->GetPopup(), popup);
    EXPECT_EQ(popup->width, 260.0f);
    EXPECT_EQ(popup->GetTextField()->GetText(), "ffffffff");
}

TEST_F(ColorPickerTest, HexTextSetsTheOwner) {
    Open();
    TypeHex("00ff0");
    EXPECT_EQ(changes, 0);  // five characters change nothing
    TypeHex("00ff00");
    // Six events were sent but only the sixth, which completes the colour, reports a change.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(picker->GetColor(), (TColour{0, 255, 0, 255}));
    EXPECT_EQ(picker->GetPopup()->hueColour, 0x00FF00u);
    // The field's own blank-padded form reads back.
    TypeHex(" a 0ff");
    EXPECT_EQ(changes, 2);
    // The conversions truncate, so a component may come back one lower.
    EXPECT_NEAR(picker->GetColor().r, 10, 1);
    EXPECT_EQ(picker->GetColor().b, 255);
    // Six characters are not enough: text that is no hex number leaves the colour alone and
    // reports nothing.
    TypeHex("zz0000");
    EXPECT_EQ(changes, 2);
}

TEST_F(ColorPickerTest, GreyRoundTripsAndDraggingTheSquareAndBar) {
    picker->SetColor(0x404040);
    EXPECT_EQ(picker->saturation, 0.0f);
    // A grey's hue of -1 degree lies just outside the circle. The picker stores hue inverted on a
    // 0 to 1 scale, so it ends up slightly above 1.
    EXPECT_GT(picker->hue, 1.0f);
    EXPECT_EQ(picker->GetColor(), (TColour{0x40, 0x40, 0x40, 255}));

    // Colour numbers hold red in the lowest byte and blue in the third.
    picker->SetColor(0x0000FF);  // red
    Open();
    ColorPickerPopup* popup = picker->GetPopup();
    Event down = MakeEvent(kEventLeftDown, 100, 50);
    popup->DispatchEvent(down);
    // The expected numbers fit a square of 200 pixels: saturation is 100 / 200 and value is 1 - 50
    // / 200.
    EXPECT_FLOAT_EQ(popup->saturation, 0.5f);
    EXPECT_FLOAT_EQ(popup->value, 0.75f);
    EXPECT_EQ(changes, 1);
    // Red is 0.75 * 255 = 191.25, cut to 191. Green and blue are half of that, 95.6, cut to 95. In
    // hex these are bf and 5f.
    EXPECT_EQ(picker->GetColor(), (TColour{191, 95, 95, 255}));
    EXPECT_EQ(popup->GetTextField()->GetText(), "bf5f5f");
    // Moves far outside the popup with the button held: the drag goes on, and both components stop
    // at their limits.
    Event drag = MakeEvent(kEventMouseMove, 300, 900);
    drag.left = true;
    popup->DispatchEvent(drag);
    EXPECT_EQ(popup->saturation, 1.0f);
    EXPECT_EQ(popup->value, 0.0f);
    Event up = MakeEvent(kEventLeftUp, 0, 0);
    // Ends the drag, so the next press can pick a different part of the popup.
    popup->DispatchEvent(up);

    // The hue bar: a third of the way down is blue in the inverted hue.
    Event bar = MakeEvent(kEventLeftDown, 210, 100);
    popup->SetRect({0, 0, 230, 230});
    // The drag left the value at 0, which is black; full value and saturation are restored before
    // the hue is picked.
    popup->value = popup->saturation = 1.0f;
    popup->DispatchEvent(bar);
    // The click at y 100 gives 100 / 200 on the bar.
    EXPECT_FLOAT_EQ(popup->hue, 0.5f);
    EXPECT_EQ(popup->hueColour, 0xFFFF00u);  // cyan: red 0, green and blue 255

    // Drops the calls recorded so far, so the counts below belong to this one Draw.
    painter.calls.clear();
    popup->Draw();
    EXPECT_EQ(painter.Of("gradient").size(), 50u + 6u);
    EXPECT_EQ(painter.Of("rect").size(), 2u);
}

}  // namespace
