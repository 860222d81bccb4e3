// Skin loading: the colour formula, picture paths, scaling, the named colour
// sets and the default GUI font.
#include <filesystem>
#include <fstream>

#include "base/FileTestSupport.h"
#include "gui/GuiTestSupport.h"
#include "gui/skin/Colour.h"
#include "render/fonts/FreetypeFont.h"
#include "render/fonts/SystemFonts.h"

namespace {

namespace fs = std::filesystem;

// Formula runs both steps, splitting the text into tokens and applying them to one colour. The
// text comes first here, while ApplyColorFormula takes the colour first.
uint32_t Formula(const char* text, uint32_t colour) {
    std::vector<FormulaToken> tokens;
    TokenizeColorFormula(text, tokens);
    return ApplyColorFormula(colour, tokens);
}

// Grey builds an opaque colour with three equal channels, so the order of red and blue has no
// influence on it. The value must stay within 0 to 255, or it would spill into the neighbouring
// bytes.
uint32_t Grey(uint32_t v) { return 0xFF000000u | v | (v << 8) | (v << 16); }

TEST(ColourFormulaTest, Cases) {
    struct Case {
        const char* formula;
        uint32_t in, out;
    };
    // The letters test and change the colour's saturation (s) and value (v). Grey(200) passes
    // v>128 and becomes 160, Grey(100) fails it and becomes 140. A grey has saturation 0, so s<20
    // lets v+30 work on it, while pure red has 255 and stays as it was. An empty formula still
    // converts to HSV and back, which can cost one step in a channel.
    const Case cases[] = {
        {"v-50", Grey(128), Grey(78)},
        {"", 0xFF0F0500, 0xFF0F0400},  // #00050f comes back as red 0, green 4, blue 15
        {"", Grey(0), Grey(0)},
        {"", Grey(255), Grey(255)},
        {"", Grey(77), Grey(77)},
        {"", 0xFF0000FF, 0xFF0000FF},
        {"", 0xFF00FFFF, 0xFF00FFFF},
        {"", 0xFFFF00FF, 0xFFFF00FF},
        {"v>128?v-40:v+40", Grey(200), Grey(160)},
        {"v>128?v-40:v+40", Grey(100), Grey(140)},
        {"s<20|(v+30)", Grey(100), Grey(130)},
        {"s<20|(v+30)", 0xFF0000FF, 0xFF0000FF},
        {"v+10", Grey(0), Grey(10)},
        // Pushed past either end the value stays there instead of wrapping.
        {"s<20|(v+30)", Grey(255), Grey(255)},
        {"v-90", Grey(40), Grey(0)},
        {"v+2147483647", Grey(60), Grey(255)},
        {"v-2147483647", Grey(60), Grey(0)},
        // Operators without an operand use 0.
        {"v+", Grey(60), Grey(60)},
        {"v<", Grey(60), Grey(60)},
        {"?", Grey(60), Grey(60)},
        {"99999999999999999999", Grey(60), Grey(60)},
    };
    for (const Case& c : cases) {
        std::vector<FormulaToken> tokens;
        EXPECT_EQ(Formula(c.formula, c.in), c.out) << c.formula << " on " << std::hex << c.in;
    }
    std::vector<FormulaToken> tokens;
    TokenizeColorFormula("v+10", tokens);
    // The number is a single token whose op is 0, and its value is held apart from the op.
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0].op, 'v');
    EXPECT_EQ(tokens[1].op, '+');
    EXPECT_EQ(tokens[2].op, 0);
    EXPECT_EQ(tokens[2].value, 10);
}

TEST(ColourTest, BlendsAndConversions) {
    EXPECT_EQ(LerpColor(0x00000000, 0xFFFFFFFF, 1.0f), 0xFFFFFFFFu);
    // Half of 255 is 127.5, which is cut to 0x7F and not rounded up.
    EXPECT_EQ(LerpColor(0x000000FF, 0xFF0000FF, 0.5f), 0x7F0000FFu);
    // Each channel is halved before the sum, so two alphas of 255 give 127 + 127 = 254, or 0xFE.
    EXPECT_EQ(AverageColor(0xFFFFFFFF, 0xFF000000), 0xFE7F7F7Fu);
    // The alpha of the second colour, 128 / 255, weights all four channels. Black moves to 128
    // (0x80), and the alpha itself moves from 255 towards 128, ending at 191 (0xBF).
    EXPECT_EQ(BlendColor(0xFF000000, 0x80FFFFFF), 0xBF808080u);
    EXPECT_FLOAT_EQ(ColorAlpha(0x80000000), 128.0f / 255.0f);
    float h, s, v;
    RgbToHsv(255, 0, 0, h, s, v);
    EXPECT_FLOAT_EQ(h, 0);
    EXPECT_FLOAT_EQ(s, 255);
    RgbToHsv(10, 10, 10, h, s, v);
    // A grey has no hue, which is reported as -1 degree on a scale where 360 degrees are 255: 255
    // / 360 = 0.7083333.
    EXPECT_FLOAT_EQ(h, -1 * 0.7083333f);
    float r, g, b;
    HsvToRgb(r, g, b, 0, 0, 77);
    EXPECT_FLOAT_EQ(r, 77);
    EXPECT_FLOAT_EQ(b, 77);
}

// Each test gets a temporary folder of its own as the skin folder. A test writes its sheet there,
// calls Load, and then looks at the global style sheet or at the skin.
class SkinLoadTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/qm_skin_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        // The member folder has no slash at its end, while the skin gets one; expected paths are
        // therefore built as folder + "/...".
        skin.SetFolder(folder + "/");
        SetCurrentSkin(&skin);
    }
    void TearDown() override {
        fs::remove_all(folder);
        GuiTest::TearDown();
    }
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // Load reads it. A second Write replaces the sheet.
    void Write(const char* text) { std::ofstream(folder + "/skin.css") << text; }
    // Returns the first value of the first matching property among the rules for key, and throws
    // when there is none, which fails the test. The reference points into the global style sheet,
    // so it should be used before the next Load.
    const StyleValue& FirstValue(const char* key, int32_t id) {
        for (int32_t n : GetStyleSheet().RulesFor(key))
            for (const StyleProperty& p : GetStyleSheet().rules[size_t(n)].properties)
                if (p.id == id) return p.values.at(0);
        throw std::runtime_error("no such property");
    }

    std::string folder;
    CssSkin skin;
};

TEST_F(SkinLoadTest, TheFormulaRecoloursEveryRuleButSkin0AndSkinButtons) {
    Write("skin0 { color_formula_v: v-50; color: #808080; }\n"
          "button { background_color: #808080; background: linear-gradient(#808080, #ffffff); }\n"
          "skinButtonOk { background_color: #808080; }\n");
    skin.Load();
    EXPECT_EQ(FirstValue("button", kCssBackgroundColor).colour, Grey(78));
    const StyleValue& gradient = FirstValue("button", kCssBackgroundImage);
    EXPECT_EQ(gradient.parts[0].colour, Grey(78));
    // The formula reaches into gradients too: the white stop goes from 255 to 205.
    EXPECT_EQ(gradient.parts[1].colour, Grey(205));
    EXPECT_EQ(FirstValue("skinButtonOk", kCssBackgroundColor).colour, Grey(128));
    EXPECT_EQ(FirstValue("skin0", kCssColor).colour, Grey(128));
}

TEST_F(SkinLoadTest, PicturePathsBecomeAbsoluteAndSizesScale) {
    Write("button { background: url(icons/a.png); width: 10px; right: 3px; border_bottom: 2px solid #000; "
          "line_height: 3; font_size: 7; min_height: 5; opacity: 0.5; }\n");
    // The scale is set before Load because the values are scaled while loading. Pixel sizes, font
    // size and minimum height double; border width, line height and opacity keep their numbers.
    skin.SetScale(2);
    skin.Load();
    EXPECT_EQ(FirstValue("button", kCssBackgroundImage).text, folder + "/icons/a.png");
    EXPECT_EQ(FirstValue("button", kCssWidth).number, 20);
    EXPECT_EQ(FirstValue("button", kCssRight).number, 6);
    EXPECT_EQ(FirstValue("button", kCssFontSize).number, 14);
    EXPECT_EQ(FirstValue("button", kCssMinHeight).number, 10);
    EXPECT_EQ(FirstValue("button", kCssBorderBottom).number, 2);
    EXPECT_EQ(FirstValue("button", kCssLineHeight).number, 3);
    EXPECT_EQ(FirstValue("button", kCssOpacity).number, 0.5);
}

TEST_F(SkinLoadTest, PicturesTheSheetNamesStayInsideTheSkinFolder) {
    fs::create_directories(folder + "/icons");
    std::ofstream(folder + "/icons/in.png") << "x";
    // This file lies beside the temporary folder and not in it, so TearDown would leave it behind
    // and the test removes it itself. It must exist during Load, as the link has to lead to a real
    // file.
    const std::string outside = folder + "-outside.png";
    std::ofstream(outside) << "secret";
    fs::create_symlink(outside, folder + "/icons/out.png");
    Write("a { background: url(\"icons/in.png\"); }\nb { background: url(../x.png); }\n"
          "c { background: url(/etc/passwd); }\nd { background: url('icons/out.png'); }\n");
    LogCapture log;
    skin.Load();
    fs::remove(outside);
    EXPECT_EQ(FirstValue("a", kCssBackgroundImage).text, folder + "/icons/in.png");
    // The three rules leave the folder by a parent path, an absolute path and a link. Each keeps
    // its property but with an empty path.
    for (const char* rule : {"b", "c", "d"}) EXPECT_EQ(FirstValue(rule, kCssBackgroundImage).text, "") << rule;
    EXPECT_TRUE(log.Contains("Refused to read the skin picture ../x.png")) << log.Text();
    EXPECT_TRUE(log.Contains("Refused to read the skin picture icons/out.png: a link leads out")) << log.Text();
}

TEST_F(SkinLoadTest, ScriptAndActionPartsColourSets) {
    Write("script { --keyword: #ff0000; background_color: #202020; --odd: 4px; --lonely; }\n"
          "actionparts { --condition: #00ff00; }\n");
    skin.Load();
    EXPECT_EQ(uint32_t(skin.FindValue("--keyword")), 0xFF0000FFu);
    // A script property without the two dashes is stored under a name of its own: background_color
    // is found as "background".
    EXPECT_EQ(uint32_t(skin.FindValue("background")), 0xFF202020u);
    // A value that is no colour, and a name without a value, both read as 0, the same as a name
    // that was not set.
    EXPECT_EQ(skin.FindValue("--odd"), 0);
    EXPECT_EQ(skin.FindValue("--lonely"), 0);
    EXPECT_EQ(uint32_t(skin.FindActionPartsValue("--condition")), 0xFF00FF00u);
    EXPECT_EQ(skin.FindActionPartsValue("--keyword"), 0);
    // Each short digit is doubled, so #abc means aa, bb, cc, and red goes into the lowest byte.
    // The alpha byte stays 0 here, unlike in the colours read from the sheet. The 7 is the
    // fallback for text that cannot be resolved.
    EXPECT_EQ(skin.ParseColor("#abc", 7), 0x00CCBBAA);
    EXPECT_EQ(skin.ParseColor("#102030", 7), 0x00302010);
    EXPECT_EQ(skin.ParseColor("#zzz", 7), 7);
    EXPECT_EQ(skin.ParseColor("red", 7), 7);
    EXPECT_EQ(uint32_t(skin.ParseColor("--condition", 7)), 0xFF00FF00u);
    skin.SetValue("caret", 5);
    EXPECT_EQ(skin.FindValue("caret"), 5);
}

TEST_F(SkinLoadTest, AMissingSheetGivesAnEmptySheetAndTheFallbackFont) {
    skin.Load();
    EXPECT_TRUE(GetStyleSheet().rules.empty());
    EXPECT_EQ(skin.FindValue("background"), 0);
    EXPECT_EQ(skin.GetFontPath(), FindSystemFontFile("Arial"));
    EXPECT_FALSE(skin.GetFontPath().empty()) << "fontconfig finds a stand-in for Arial";
    EXPECT_TRUE(GetDefaultGuiFont().isOpen);
    EXPECT_EQ(GetDefaultGuiFont().size, 12);
}

TEST_F(SkinLoadTest, TheGlobalRuleOpensTheDefaultFontFromTheSkinFolder) {
    // The test needs this font at exactly this path; copy_file throws if it is not there.
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", folder + "/Mono.ttf");
    Write("global { font_family: Mono.ttf; font_size: 13; }");
    skin.SetScale(2);
    skin.Load();
    EXPECT_EQ(skin.GetFontPath(), folder + "/Mono.ttf");
    EXPECT_TRUE(GetDefaultGuiFont().isOpen);
    // The font size is scaled like other sizes, 13 * 2 = 26.
    EXPECT_EQ(GetDefaultGuiFont().size, 26);
    Write("global { font_family: DejaVu Sans; }");
    skin.Load();
    // The family is no file in the skin folder this time, so it is looked up among the system
    // fonts. Where they are stored differs between machines, hence the check for part of the name
    // only.
    EXPECT_NE(skin.GetFontPath().find("DejaVuSans"), std::string::npos) << skin.GetFontPath();
}

TEST_F(SkinLoadTest, AMissingPictureIsNotDrawn) {
    skin.Load();
    EXPECT_EQ(skin.GetImage("missing.png"), nullptr);
    skin.DrawImage(1, 2, "missing.png", 0xFFFFFF);
    EXPECT_TRUE(painter.Of("sprite").empty());
    // This file exists but cannot be decoded, which is another way to fail than the missing file
    // above; both must give a null picture.
    std::ofstream(folder + "/broken.png") << "not a picture";
    EXPECT_EQ(skin.GetImage("broken.png"), nullptr);
}

}  // namespace
