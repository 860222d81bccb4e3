// The style-sheet dialect: reading, values, shorthands, the index, matching,
// the lookup of a path and the writer.
#include <chrono>
#include <random>

#include "gui/GuiTestSupport.h"

namespace {

using StyleSheetTest = GuiTest;

// Each call reads into a fresh sheet and hands it back by value, so no rule of one case carries
// over to the next. The writer test can't use it, because the component dump there works from the
// sheet of GetStyleSheet().
StyleSheet Parse(const char* text) {
    StyleSheet sheet;
    ParseCss(sheet, text);
    return sheet;
}

// Elements run from the outermost name to the innermost, and a state of 0 stands for an element
// written without one.
Selector Sel(std::initializer_list<SelectorElement> elements) { return Selector(elements); }
// Every component starts with state 0. A case that needs a state sets it on the finished path, as
// the hovered path below does.
ComponentPath Path(std::initializer_list<const char*> names) {
    ComponentPath path;
    for (const char* name : names) path.push_back({name, 0});
    return path;
}

TEST_F(StyleSheetTest, ColoursAndPropertyNames) {
    struct Case {
        const char* text;
        int32_t id;
        uint32_t colour;
    };
    // The expected words hold alpha, blue, green, red from the high byte down, with alpha always
    // FF here: #102030 becomes 0xFF302010. Three digits are doubled first, so #abc reads as aa,
    // bb, cc and gives 0xFFCCBBAA. The last two of eight digits are dropped, which is why
    // #10203040 gives the same word as #102030. Hyphen and underscore spell the same property.
    const Case cases[] = {
        {"a { color: #FFF; }", kCssColor, 0xFFFFFFFF},
        {"a { color: #102030; }", kCssColor, 0xFF302010},
        {"a { color: #10203040; }", kCssColor, 0xFF302010},
        {"a { padding-left: #000; }", kCssPaddingLeft, 0xFF000000},
        {"a { padding_left: #000; }", kCssPaddingLeft, 0xFF000000},
        {"a { text-background-color: #abc; }", kCssTextBackgroundColor, 0xFFCCBBAA},
    };
    for (const Case& c : cases) {
        StyleSheet sheet = Parse(c.text);
        // The size checks are ASSERTs because the lines after them index into the vectors.
        ASSERT_EQ(sheet.rules.size(), 1u) << c.text;
        ASSERT_EQ(sheet.rules[0].properties.size(), 1u) << c.text;
        const StyleProperty& p = sheet.rules[0].properties[0];
        EXPECT_EQ(p.id, c.id) << c.text;
        ASSERT_EQ(p.values.size(), 1u) << c.text;
        EXPECT_EQ(p.values[0].kind, kCssColour) << c.text;
        EXPECT_EQ(p.values[0].colour, c.colour) << c.text;
    }
    // Other digit counts add no value.
    EXPECT_TRUE(Parse("a { color: #12345; }").rules[0].properties[0].values.empty());
}

TEST_F(StyleSheetTest, ValueKinds) {
    struct Case {
        const char* text;
        std::vector<int32_t> kinds;
        std::vector<double> numbers;
        std::string lastText;
    };
    // kinds and numbers run in parallel, with 0 in numbers for a value that isn't a number. Units
    // are dropped: 10px gives 10. An unknown word ends the reading with one raw value that holds
    // the whole text, so "width 10px 20px" is a single value, while "50%" first yields the number
    // 50 and then the raw "50%".
    const Case cases[] = {
        {"1px solid #ccc", {kCssNumber, kCssSolid, kCssColour}, {1, 0, 0}, ""},
        {"width 10px 20px", {kCssRaw}, {0}, "width 10px 20px"},
        {"10px 20px", {kCssNumber, kCssNumber}, {10, 20}, ""},
        {"-3.5", {kCssNumber}, {-3.5}, ""},
        {"50%", {kCssNumber, kCssRaw}, {50, 0}, "50%"},
        {"var(--accent)", {kCssVar}, {0}, "--accent"},
        {"calc(100% - 4px)", {kCssCalc}, {0}, "100% - 4px"},
        {"url(icons/a.png) no-repeat", {kCssUrl, kCssNoRepeat}, {0, 0}, ""},
        {"repeat-x repeat-y repeat none transparent",
         {kCssRepeatX, kCssRepeatY, kCssRepeat, kCssNone, kCssTransparent},
         {0, 0, 0, 0, 0},
         ""},
        {"@foo 3", {kCssRaw}, {0}, "@foo 3"},
        {"12px  ", {kCssNumber}, {12}, ""},
    };
    for (const Case& c : cases) {
        const std::vector<StyleValue> values = ParseCssValues(c.text);
        ASSERT_EQ(values.size(), c.kinds.size()) << c.text;
        for (size_t i = 0; i < values.size(); ++i) {
            EXPECT_EQ(values[i].kind, c.kinds[i]) << c.text << " #" << i;
            EXPECT_EQ(values[i].number, c.numbers[i]) << c.text << " #" << i;
        }
        // An empty lastText means that the text isn't compared, not that it must be empty.
        if (!c.lastText.empty()) {
            EXPECT_EQ(values.back().text, c.lastText) << c.text;
        }
    }
    // The comma inside the parentheses separates the parts of the gradient, and the colour after
    // the closing parenthesis is a value of its own.
    const std::vector<StyleValue> gradient = ParseCssValues("linear-gradient(#ffffff, #e0e0e0) #000");
    ASSERT_EQ(gradient.size(), 2u);
    EXPECT_EQ(gradient[0].kind, kCssLinearGradient);
    ASSERT_EQ(gradient[0].parts.size(), 2u);
    EXPECT_EQ(gradient[0].parts[1].colour, 0xFFE0E0E0);
    EXPECT_EQ(gradient[1].colour, 0xFF000000);
    // Quotes of either kind enclose the name; they are not part of it.
    for (const char* text : {"url(a.png)", "url(\"a.png\")", "url('a.png')", "url( \"a.png\" )"})
        EXPECT_EQ(ParseCssValues(text)[0].text, "a.png") << text;
    // Only the quote that opened the name closes it, so the other kind may stand inside.
    EXPECT_EQ(ParseCssValues("url(\"a'b.png\")")[0].text, "a'b.png");
}

TEST_F(StyleSheetTest, SelectorsStatesAndNesting) {
    // A comma adds a selector to the same rule, while a blank adds an element to the same
    // selector. The state belongs to the element it is written on, here button and not dialog.
    StyleSheet sheet = Parse("dialog button:hover, label { color: #fff; }");
    ASSERT_EQ(sheet.rules.size(), 1u);
    EXPECT_EQ(sheet.rules[0].selectors,
              (std::vector<Selector>{Sel({{"dialog", 0}, {"button", kSkinStateHover}}), Sel({{"label", 0}})}));

    // The outer rule is created before its nested block and stays even without properties of its
    // own, so the nested rule has index 1.
    sheet = Parse("dialog { button { color: #fff; } }");
    ASSERT_EQ(sheet.rules.size(), 2u);
    EXPECT_EQ(sheet.rules[1].selectors, (std::vector<Selector>{Sel({{"dialog", 0}, {"button", 0}})}));
    EXPECT_EQ(sheet.rules[1].properties.size(), 1u);

    // The ampersand puts the state on the parent's last element. Without it the nested part would
    // be appended as a further element.
    sheet = Parse("button { &:down { color: #fff; } width: 3px; }");
    ASSERT_EQ(sheet.rules.size(), 2u);
    EXPECT_EQ(sheet.rules[1].selectors, (std::vector<Selector>{Sel({{"button", kSkinStateDown}})}));
    // The parent keeps reading its own properties after the nested block.
    EXPECT_EQ(sheet.rules[0].properties.back().id, kCssWidth);

    // A second state on one element replaces the first; states are read with
    // either case of their first letter; unknown states are 0.
    sheet = Parse("a:hover:Down, b:checked, c:DISABLED, d:active, e:focus { x: 1; }");
    // s refers into sheet, so it must be read before the next Parse result is assigned to sheet.
    const std::vector<Selector>& s = sheet.rules[0].selectors;
    EXPECT_EQ(s[0].back().state, kSkinStateDown);
    EXPECT_EQ(s[1].back().state, kSkinStateChecked);
    EXPECT_EQ(s[2].back().state, 0);
    EXPECT_EQ(s[3].back().state, kSkinStateActive);
    EXPECT_EQ(s[4].back().state, 0);

    // Every parent selector gets the nested part.
    sheet = Parse("a, b { x { color: #fff; } }");
    ASSERT_EQ(sheet.rules.size(), 2u);
    // The combined selectors keep the order of the parents: a x, then b x.
    EXPECT_EQ(sheet.rules[1].selectors, (std::vector<Selector>{Sel({{"a", 0}, {"x", 0}}), Sel({{"b", 0}, {"x", 0}})}));
}

TEST_F(StyleSheetTest, CustomPropertiesAndUnknownNames) {
    // A name outside the known properties, with or without leading dashes, gets the id kCssCustom.
    // The name itself is stored as the first raw value and the declared values follow it, hence
    // two values for --accent. The comment between the declarations adds no property.
    StyleSheet sheet = Parse("script { --accent: #ff0000; /* note */ shadow-x: 2px; }");
    const std::vector<StyleProperty>& p = sheet.rules[0].properties;
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].id, kCssCustom);
    ASSERT_EQ(p[0].values.size(), 2u);
    EXPECT_EQ(p[0].values[0].kind, kCssRaw);
    EXPECT_EQ(p[0].values[0].text, "--accent");
    EXPECT_EQ(p[0].values[1].colour, 0xFF0000FF);
    EXPECT_EQ(p[1].id, kCssCustom);
    EXPECT_EQ(p[1].values[0].text, "shadow-x");
    EXPECT_EQ(ParseCssPropertyName("border-bottom"), kCssBorderBottom);
    EXPECT_EQ(ParseCssPropertyName("text-background-color"), kCssTextBackgroundColor);
    EXPECT_EQ(ParseCssPropertyName("color-formula-v-x"), 0);
    EXPECT_EQ(CssPropertyName(kCssCustom), "");
    // Names are read with hyphens or underscores but written with underscores.
    EXPECT_EQ(CssPropertyName(kCssMinHeight), "min_height");
}

TEST_F(StyleSheetTest, AValueWithoutSemicolonSwallowsUpToTheNextOne) {
    // Only the semicolon ends a value. The #fff still reads as a colour, then the brace can't be
    // read and the raw value takes the whole text from its start. The brace after the semicolon
    // closes a, so b never becomes a rule.
    StyleSheet sheet = Parse("a { color: #fff } b { width: 2px; }");
    ASSERT_EQ(sheet.rules.size(), 1u);
    const std::vector<StyleValue>& values = sheet.rules[0].properties[0].values;
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[1].kind, kCssRaw);
    EXPECT_EQ(values[1].text, "#fff } b { width: 2px");
}

TEST_F(StyleSheetTest, ShorthandsExpandInReverseCreationOrder) {
    struct Case {
        const char* text;
        std::vector<int32_t> ids;
    };
    // The reversal covers the parts of one shorthand only: opacity, declared after margin, stays
    // behind the four sides. In url(a.png) #ffffff the url creates an image and a colour, then
    // #ffffff a second colour; reversed, that is colour, colour, image. A gradient creates just an
    // image, and the 4px creates nothing.
    const Case cases[] = {
        {"a { border: 1px solid #ccc; }", {kCssBorderBottom, kCssBorderTop, kCssBorderRight, kCssBorderLeft}},
        {"a { padding: 4px 8px; }", {kCssPaddingBottom, kCssPaddingTop, kCssPaddingRight, kCssPaddingLeft}},
        {"a { margin: 4px 8px; opacity: 1; }",
         {kCssMarginBottom, kCssMarginTop, kCssMarginRight, kCssMarginLeft, kCssOpacity}},
        {"a { background: url(a.png) #ffffff; }", {kCssBackgroundColor, kCssBackgroundColor, kCssBackgroundImage}},
        {"a { background: #ffffff repeat linear-gradient(#000, #fff) 4px; }",
         {kCssBackgroundImage, kCssBackgroundRepeat, kCssBackgroundColor}},
    };
    for (const Case& c : cases) {
        StyleSheet sheet = Parse(c.text);
        std::vector<int32_t> ids;
        for (const StyleProperty& p : sheet.rules[0].properties) ids.push_back(p.id);
        EXPECT_EQ(ids, c.ids) << c.text;
    }
    // Each side reads the first number: margin: 4px 8px sets all four to 4.
    StyleSheet sheet = Parse("a { margin: 4px 8px; }");
    for (const StyleProperty& p : sheet.rules[0].properties) EXPECT_EQ(p.values[0].number, 4);
}

TEST_F(StyleSheetTest, TheBackgroundShorthandsUrlColourReplacesAnEarlierColour) {
    struct Case {
        const char* text;
        int32_t colourKind;
    };
    // After the reversal the value written first comes last, and the last one wins. With the url
    // in front its colour entry ends up behind that of #ffffff; with #ffffff in front it is the
    // other way round.
    for (const Case& c : {Case{"a { background: url(a.png) #ffffff; }", kCssUrl},
                          Case{"a { background: #ffffff url(a.png); }", kCssColour}}) {
        StyleSheet sheet = Parse(c.text);
        // The list holds pointers to properties, so the sheet stays a named local for as long as
        // they are read.
        const PropertyList list = sheet.ResolvePath(Path({"a"}));
        const StyleProperty* colour = nullptr;
        for (const StyleProperty* p : list)
            if (p->id == kCssBackgroundColor) colour = p;
        ASSERT_NE(colour, nullptr) << c.text;
        EXPECT_EQ(colour->values[0].kind, c.colourKind) << c.text;
    }
}

TEST_F(StyleSheetTest, IndexKeysAreTheLastNameOrTheOneBeforeAGlyph) {
    // RulesFor returns positions in sheet.rules. A rule with several selectors is entered under
    // the key of each one: rule 1 is found by c, the name before glyph, and by a. glyph2 is passed
    // over like glyph, so rule 2 is found by d.
    StyleSheet sheet = Parse("a b { x: 1; } c glyph, a { y: 2; } d glyph2 { z: 3; } * { w: 4; }");
    EXPECT_EQ(sheet.RulesFor("b"), (std::vector<int32_t>{0}));
    EXPECT_EQ(sheet.RulesFor("c"), (std::vector<int32_t>{1}));
    EXPECT_EQ(sheet.RulesFor("a"), (std::vector<int32_t>{1}));
    EXPECT_EQ(sheet.RulesFor("d"), (std::vector<int32_t>{2}));
    EXPECT_EQ(sheet.RulesFor("*"), (std::vector<int32_t>{3}));
    EXPECT_TRUE(sheet.RulesFor("glyph").empty());
    StyleSheet empty = Parse("");
    EXPECT_TRUE(empty.rules.empty());
    EXPECT_TRUE(empty.index.empty());
}

TEST_F(StyleSheetTest, MatchingWalksThePathGreedily) {
    struct Case {
        ComponentPath path;
        Selector selector;
        // match is the result expected of MatchSelector, ignoringStates that of
        // MatchSelectorIgnoringStates for the same pair.
        bool match, ignoringStates;
    };
    const ComponentPath dialog = Path({"skin0", "basecontainer", "dialog", "content", "button"});
    const ComponentPath nested = Path({"skin0", "basecontainer", "button", "label", "button"});
    ComponentPath hovered = Path({"basecontainer", "button"});
    hovered.back().state = kSkinStateHover;
    // Components between two matched names may be skipped, as content is for "dialog button". In
    // nested, the first button uses up the only element while the path goes on to a second button,
    // so there is no match. The variant without states also accepts a trailing glyph that the path
    // lacks, provided the element before it matches: button does, checkbox doesn't.
    const Case cases[] = {
        {dialog, Sel({{"dialog", 0}, {"button", 0}}), true, true},
        {dialog, Sel({{"button", 0}}), true, true},
        {dialog, Sel({{"content", 0}, {"dialog", 0}}), false, false},
        {nested, Sel({{"button", 0}}), false, false},
        {dialog, Sel({{"button", kSkinStateHover}}), false, true},
        {hovered, Sel({{"button", kSkinStateHover}}), true, true},
        {dialog, Sel({{"button", 0}, {"glyph", 0}}), false, true},
        {dialog, Sel({{"checkbox", 0}, {"glyph", 0}}), false, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(MatchSelector(cases[i].path, cases[i].selector), cases[i].match) << "case " << i;
        EXPECT_EQ(MatchSelectorIgnoringStates(cases[i].path, cases[i].selector), cases[i].ignoringStates)
            << "case " << i;
    }
}

TEST_F(StyleSheetTest, ResolvePathMergesStarRulesThenOwnRulesInOrder) {
    StyleSheet sheet =
        Parse("* { color: #111111; --v: 1; } button { color: #222222; --v: 2; } dialog * { opacity: 0.5; } "
              "* button { width: 5px; } label { color: #333333; }");
    const PropertyList list = sheet.ResolvePath(Path({"basecontainer", "button"}));
    std::vector<int32_t> ids;
    for (const StyleProperty* p : list) ids.push_back(p->id);
    // The button's colour takes the place of the one from the star rule, so one entry remains.
    // Both --v entries stay, since custom properties share one id and aren't merged by it. The
    // width comes from "* button", which is indexed under button.
    EXPECT_EQ(ids, (std::vector<int32_t>{kCssColor, kCssCustom, kCssCustom, kCssWidth}));
    EXPECT_EQ(list[0]->values[0].colour, 0xFF222222);
    // "dialog *" names no component.
    EXPECT_EQ(sheet.ResolvePath(Path({"basecontainer", "dialog", "label"}))[0]->values[0].colour, 0xFF333333);
}

TEST_F(StyleSheetTest, SelectorTextLookupComparesNamesAndStates) {
    StyleSheet sheet = Parse("tab { width: 1px; } tab:hover { width: 2px; height: 3px; } bar tab { width: 9px; }");
    // Only a selector equal to the whole text counts: neither "tab:hover" nor "bar tab"
    // contributes to "tab".
    const PropertyList& plain = sheet.GetSelectorProperties("tab");
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0]->values[0].number, 1);
    const PropertyList& hover = sheet.GetSelectorProperties("tab:hover");
    ASSERT_EQ(hover.size(), 2u);
    EXPECT_EQ(hover[0]->values[0].number, 2);
    // Both texts set the width. The value of the second one wins and the entry isn't doubled.
    const PropertyList& both = sheet.GetSelectorPropertiesWithOverride("tab", "bar tab");
    ASSERT_EQ(both.size(), 1u);
    EXPECT_EQ(both[0]->values[0].number, 9);
}

TEST_F(StyleSheetTest, WriterTurnsPropertiesAndPathsBackIntoCss) {
    // DumpComponentCss takes only a component and looks its rules up in this shared sheet, so the
    // text must be read into it and not into a local one.
    StyleSheet& sheet = GetStyleSheet();
    ParseCss(sheet, "* { opacity: 1; } button:hover, button { border: 2px solid #102030; background: url(a.png); "
                    "--k: #fff; }");
    // The colour is written as the stored word, alpha first, so #102030 comes out as #ff302010.
    EXPECT_EQ(sheet.rules[1].properties[0].ToCss(), "border_bottom: 2px solid #ff302010;");
    BaseContainer root;
    auto* button = new Component("button");
    root.AddChild(button);
    // Numbers are always written with px here, even the opacity. A custom property has an empty
    // property name, so its line starts with the colon, followed by its values, of which the first
    // is the name --k.
    EXPECT_EQ(DumpComponentCss(*button), "* {\nopacity: 1px;\n}\nbutton \n{\n  border_bottom: 2px solid #ff302010;\n"
                                         "  border_top: 2px solid #ff302010;\n  border_right: 2px solid #ff302010;\n"
                                         "  border_left: 2px solid #ff302010;\n  background_color: url(a.png);\n"
                                         "  background_image: url(a.png);\n  :--k #ffffffff;\n}\n");
    // This button has the same name but no container above it, and its dump is empty.
    Component outside("button");
    EXPECT_EQ(DumpComponentCss(outside), "");
    EXPECT_EQ((SelectorElement{"tab", kSkinStateActive}).ToCss(), "tab:active");
}

TEST_F(StyleSheetTest, UnparseableCharactersAreSkippedAndReadingEnds) {
    // The blank after the byte-order mark is needed: the a directly behind \xBF would be read as a
    // further hex digit of the escape.
    const char* const texts[] = {
        "\xEF\xBB\xBF a { color: #fff; }",  // byte-order mark
        "> a { color: #fff; }",
        "a > b { color: #fff; }",
        "@media x { a { color: #fff; } }",
        "a { \"q\": 1; color: #fff; }",
        "a:# { color: #fff; }",
        "} } a { color: #fff; }",
        ": ; , { a { color: #fff; }",
        "a { { { color: #fff; }",
        "a, { color: #fff; }",
    };
    for (const char* text : texts) {
        // The limit catches reading that has become very slow. Reading that never ended would hang
        // in Parse before the comparison is reached.
        const auto start = std::chrono::steady_clock::now();
        StyleSheet sheet = Parse(text);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << text;
        bool found = false;
        // All rules are searched, because the odd characters in front may leave extra rules or
        // properties behind.
        for (const StyleRule& rule : sheet.rules)
            for (const StyleProperty& p : rule.properties)
                found |= p.id == kCssColor && !p.values.empty() && p.values[0].colour == 0xFFFFFFFF;
        EXPECT_TRUE(found) << text;
    }
}

TEST_F(StyleSheetTest, DeepAndWideNestingStaysBounded) {
    std::string deep;
    // No block is ever closed. Unbounded, level n would hold a selector of n elements, about 200
    // million in total for 20000 levels; the limit of 1000 is already passed by 45 such levels,
    // since 45 * 46 / 2 is 1035.
    for (int i = 0; i < 20000; ++i) deep += "a{";
    StyleSheet sheet = Parse(deep.c_str());
    size_t elements = 0;
    for (const StyleRule& rule : sheet.rules)
        for (const Selector& s : rule.selectors) elements += s.size();
    EXPECT_LT(elements, 1000u);
    std::string wide;
    // Each level multiplies the selectors by eight: 8, 64, 512 and so on up to 8^10, over a
    // billion. The cap of 256 takes effect at the third level.
    for (int i = 0; i < 10; ++i) wide += "a,b,c,d,e,f,g,h{";
    sheet = Parse(wide.c_str());
    for (const StyleRule& rule : sheet.rules) EXPECT_LE(rule.selectors.size(), 256u);
}

}  // namespace
