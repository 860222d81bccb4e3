#pragma once
// The skin's style sheet: a small CSS dialect of rules made of selector
// lists (paths of component names with an optional state) and property
// blocks, with custom properties as variables, nested rules and the
// shorthands border, padding, margin and background expanded at read time.
// One sheet per process, filled by CssSkin::Load.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Component;

// States after ":" in a selector.
enum : int32_t {
    kSkinStateAny = 0,
    kSkinStateChecked = 1,
    kSkinStateHover = 2,
    kSkinStateDown = 3,
    kSkinStateDisabled = 4,
    kSkinStateActive = 5,
};

enum CssValueKind : int32_t {
    kCssNumber = 0,
    kCssColour = 1,
    kCssSolid = 2,
    kCssLinearGradient = 3,
    kCssUrl = 4,
    kCssNoRepeat = 5,
    kCssRepeatX = 6,
    kCssRepeatY = 7,
    kCssRepeat = 8,
    kCssNone = 9,
    kCssTransparent = 10,
    kCssRaw = 11,
    kCssCalc = 12,
    kCssVar = 13,
};

enum CssPropertyId : int32_t {
    kCssUnknown = 0,
    kCssBackground = 1,
    kCssBackgroundImage = 2,
    kCssBackgroundRepeat = 3,
    kCssBackgroundColor = 4,
    kCssBorderTop = 5,
    kCssBorderLeft = 6,
    kCssBorderBottom = 7,
    kCssBorderRight = 8,
    kCssBorder = 9,
    kCssBorderRadius = 10,
    kCssRight = 11,
    kCssTop = 12,
    kCssLeft = 13,
    kCssBottom = 14,
    kCssPaddingLeft = 15,
    kCssPaddingRight = 16,
    kCssPaddingTop = 17,
    kCssPaddingBottom = 18,
    kCssPadding = 19,
    kCssMarginLeft = 20,
    kCssMarginRight = 21,
    kCssMarginTop = 22,
    kCssMarginBottom = 23,
    kCssMargin = 24,
    kCssWidth = 25,
    kCssHeight = 26,
    kCssColor = 27,
    kCssFontFamily = 28,
    kCssFontSize = 29,
    kCssOpacity = 30,
    kCssNineRect = 31,
    kCssLineHeight = 32,
    kCssTextBackgroundColor = 33,
    kCssMinHeight = 34,
    kCssBorderBottomWidth = 35,
    kCssCustom = 36,
    kCssImageColor = 37,
    kCssColorFormula = 38,
};

// The colour word that marks an unset skin colour (parsed colours always
// carry alpha 255, so they never equal it).
inline constexpr uint32_t kUnsetColour = 0xFEFEFEFC;

struct SelectorElement {
    std::string name;
    int32_t state = 0;
    std::string ToCss() const;
    bool operator==(const SelectorElement&) const = default;
};
using Selector = std::vector<SelectorElement>;
// A component's path of names, outermost first.
using ComponentPath = std::vector<SelectorElement>;

struct StyleValue {
    int32_t kind = kCssNumber;
    double number = 0;
    uint32_t colour = 0;
    std::string text;
    std::vector<StyleValue> parts;
};

struct StyleProperty {
    int32_t id = 0;
    std::vector<StyleValue> values;
    std::string ToCss() const;
};

struct StyleRule {
    std::vector<Selector> selectors;
    std::vector<StyleProperty> properties;
};

// References into the sheet, valid until it is reloaded.
using PropertyList = std::vector<StyleProperty*>;

// Same id replaced in place; ids 0 and 36 (custom) always appended.
void MergeProperty(PropertyList& list, StyleProperty* property);
void MergeRuleProperties(PropertyList& list, StyleRule& rule);

class StyleSheet {
public:
    void Clear();
    PropertyList ResolvePath(const ComponentPath& path);
    void CollectForSelectorText(const std::string& text, PropertyList& out);
    const PropertyList& GetSelectorProperties(const std::string& text);
    const PropertyList& GetSelectorPropertiesWithOverride(const std::string& text, const std::string& second);
    std::string DumpCss(const ComponentPath& path);
    // The rule numbers listed under a key (empty when none).
    const std::vector<int32_t>& RulesFor(const std::string& key) const;
    // Adds every selector's rule number under its key.
    void BuildIndex();

    std::vector<StyleRule> rules;
    std::map<std::string, std::vector<int32_t>> index;

private:
    // The rules a path's lookup visits: those under "*", then those under
    // the path's own name; with the first selector that applies to each.
    template <typename Visit> void VisitApplying(const ComponentPath& path, Visit visit);
};

// The process-wide sheet.
StyleSheet& GetStyleSheet();

// Reads text into the sheet (which the caller has emptied), then expands the
// shorthands and builds the index. Never loops: a character that cannot
// start a name where one is expected is skipped.
void ParseCss(StyleSheet& sheet, const char* text);
std::vector<StyleValue> ParseCssValues(const std::string& text);
int32_t ParseCssPropertyName(const std::string& name);
std::string CssPropertyName(int32_t id);
int32_t ParseSkinState(const std::string& name);

// Cursor functions; each advances the pointer.
std::string ReadCssWord(const char*& cursor);
std::string ReadCssUntil(const char*& cursor, char stop);
void SkipCssComment(const char*& cursor);
void SkipCssSpaces(const char*& cursor);
bool IsNestedRuleAhead(const char* cursor);

bool MatchSelector(const ComponentPath& path, const Selector& selector);
bool MatchSelectorIgnoringStates(const ComponentPath& path, const Selector& selector);
bool SelectorEquals(const Selector& a, const Selector& b);
// The key a selector is indexed under.
const std::string& SelectorKey(const Selector& selector);
std::string DumpComponentCss(Component& component);
