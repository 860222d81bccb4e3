// Colour themes: the scope table, the blend of "scope", byte order marks,
// colour notations, malformed files, and the two themes the player ships.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "gui/skin/ColorTheme.h"
#include "gui/skin/CssSkin.h"

namespace {

std::string Theme(const std::string& dictionaries) {
    return "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict><key>settings</key><array>" + dictionaries +
           "</array></dict></plist>";
}

std::string Global(const std::string& pairs) { return "<dict><key>settings</key><dict>" + pairs + "</dict></dict>"; }

std::string Rule(const std::string& scope, const std::string& colour) {
    return "<dict><key>name</key><string>r</string><key>scope</key><string>" + scope +
           "</string><key>settings</key><dict><key>foreground</key><string>" + colour + "</string></dict></dict>";
}

class ColorThemeTest : public ::testing::Test {
protected:
    void SetUp() override { SetCurrentSkin(&skin); }
    void TearDown() override { SetCurrentSkin(nullptr); }
    // The names set, with their values.
    std::map<std::string, int32_t> Read(const std::string& text) {
        skin.scriptValues.clear();
        ReadColorThemeText(text);
        return {skin.scriptValues.begin(), skin.scriptValues.end()};
    }
    CssSkin skin;
};

TEST_F(ColorThemeTest, ForegroundAloneColoursEveryTokenName) {
    const auto set = Read(Theme(Global("<key>foreground</key><string>#102030</string>")));
    for (const char* name :
         {"foreground", "autocompletefg", "comment", "string", "keyword", "numeric", "unknown", "field", "knownglobal",
          "operator", "upvalue", "error", "invisibles", "lineHighlight", "selection"})
        EXPECT_EQ(set.at(name), 0x302010) << name;
    EXPECT_EQ(set.count("background"), 0u);
    EXPECT_EQ(set.count("warning"), 0u) << "a theme never sets warning";
    // 15 % of the way from an undefined background (0) to the foreground.
    EXPECT_EQ(set.at("scope"), 0x070402);
}

TEST_F(ColorThemeTest, ScopeTable) {
    struct Case {
        const char* scope;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"comment", {"comment"}},
        {"comment, string", {"comment"}},
        {"string, comment", {"string"}},
        {"keyword", {"keyword"}},
        {"keyword.operator", {"operator"}},
        {"constant.numeric.integer", {"numeric"}},
        {"variable", {"field", "unknown"}},
        {"variable.parameter", {"upvalue"}},
        {"storage.type", {"knownglobal"}},
        {"source sublimelinter.mark.error", {"error"}},
        {"entity.name", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scope);
        auto set = Read(Theme(Rule(c.scope, "#abc")));
        set.erase("scope");
        std::vector<std::string> names;
        for (const auto& [name, value] : set) {
            names.push_back(name);
            EXPECT_EQ(value, 0xCCBBAA);
        }
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(ColorThemeTest, LaterDictionariesWinAndRulesDefaultToGrey) {
    auto set = Read(Theme(Rule("string", "#ff0000") + Global("<key>foreground</key><string>#00ff00</string>")));
    EXPECT_EQ(set.at("string"), 0x00FF00) << "a later global foreground overwrites the rule";
    set = Read(Theme("<dict><key>name</key><string>r</string><key>scope</key><string>comment</string>"
                     "<key>settings</key><dict><key>fontStyle</key><string>italic</string></dict></dict>"));
    EXPECT_EQ(set.at("comment"), 0xCCCCCC);
}

TEST_F(ColorThemeTest, ColourNotations) {
    const std::pair<const char*, int32_t> cases[] = {
        {"#abc", 0xCCBBAA}, {"#aabbcc", 0xCCBBAA}, {"#aabbccdd", 0}, {"#ggg", 0}, {"red", 0}};
    for (const auto& [text, expected] : cases) {
        const auto set = Read(Theme(Global(std::string("<key>caret</key><string>") + text + "</string>")));
        EXPECT_EQ(set.at("caret"), expected) << text;
    }
    skin.actionPartsValues["accent"] = 0x123456;
    EXPECT_EQ(Read(Theme(Global("<key>caret</key><string>accent</string>"))).at("caret"), 0x123456);
}

TEST_F(ColorThemeTest, ByteOrderMarkAndBlend) {
    const std::string text = Theme(Global("<key>background</key><string>#000000</string>"
                                          "<key>foreground</key><string>#c8c8c8</string>"));
    const auto plain = Read(text);
    const auto marked = Read("\xEF\xBB\xBF" + text);
    EXPECT_EQ(plain, marked);
    EXPECT_EQ(plain.at("scope"), 0x1E1E1E);
    EXPECT_EQ(plain.at("autocompletebg"), 0);
}

TEST_F(ColorThemeTest, MalformedThemesSetNothing) {
    std::string deep = "<plist><dict><array><dict>";
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    const std::string cases[] = {
        "",
        "just text",
        "<plist><dict><array>" + Global("<key>caret</key><string>#fff</string>"),
        "<plist><dict><array></dict></plist>",
        Theme(Global("<key>caret</key><string>#fff</string>")).substr(0, 120),
        deep,
    };
    for (const std::string& text : cases) EXPECT_TRUE(Read(text).empty()) << text.substr(0, 80);
    // Well-formed but of another shape: skipped, never read out of bounds.
    const std::string odd[] = {
        "<plist/>",
        "<plist><dict/></plist>",
        Theme("<dict/>"),
        Theme("<dict><key>settings</key></dict>"),
        Theme("<dict><key>name</key></dict>"),
        Theme("<dict><key>name</key><string>x</string><key>scope</key></dict>"),
        Theme("<dict><key>settings</key><dict><key>foreground</key></dict></dict>"),
    };
    for (const std::string& text : odd) {
        auto set = Read(text);
        set.erase("scope");
        EXPECT_TRUE(set.empty()) << text;
    }
    skin.scriptValues.clear();
    ReadColorTheme("/nonexistent/theme.xml");
    EXPECT_TRUE(skin.scriptValues.empty());
}

TEST_F(ColorThemeTest, ShippedThemes) {
    const std::string folder = std::string(QM_SOURCE_DIR) + "/skins/lua/";
    for (const char* name : {"quill-dark.theme", "quill-light.theme"}) {
        SCOPED_TRACE(name);
        skin.scriptValues.clear();
        ReadColorTheme(folder + name);
        for (const char* key : {"background", "foreground", "caret", "comment", "string", "keyword", "knownglobal",
                                "field", "upvalue", "unknown", "error", "scope"})
            EXPECT_EQ(skin.scriptValues.count(key), 1u) << key;
        EXPECT_NE(skin.FindValue("keyword"), skin.FindValue("string"));
        EXPECT_NE(skin.FindValue("keyword"), skin.FindValue("foreground"));
        EXPECT_NE(skin.FindValue("comment"), skin.FindValue("foreground"));
    }
    auto brightness = [](int32_t c) { return (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF); };
    skin.scriptValues.clear();
    ReadColorTheme(folder + "quill-dark.theme");
    EXPECT_LT(brightness(skin.FindValue("background")), brightness(skin.FindValue("foreground")));
    ReadColorTheme(folder + "quill-light.theme");
    EXPECT_GT(brightness(skin.FindValue("background")), brightness(skin.FindValue("foreground")));
}

}  // namespace
