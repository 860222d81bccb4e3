/*
 * Turns CSS-like text into a flat list of rules, each with its selectors and properties, and finds
 * the properties that apply to a component path. ParseCss runs a character-driven state machine
 * over the text, then expands shorthand properties and indexes the rules by component name.
 * Lookups walk that index or compare selector texts, and merge matching rules in sheet order so
 * that a later value replaces an earlier one. The resulting lists hold pointers into the rules'
 * own properties, so they last only as long as those rules stay in place and unchanged. A small
 * writer turns matching rules back into text.
 */
#include "gui/skin/StyleSheet.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gui/Component.h"

namespace {

// The position in this table is the property id, so entries cannot be reordered or removed without
// shifting the ids used elsewhere, such as 4 for the background colour and 27 for the text colour.
// Names use underscores because ParseCssPropertyName converts hyphens before comparing. The empty
// entries hold their places and can't be reached by name.
const char* const kPropertyNames[] = {
    "",
    "background",
    "background_image",
    "background_repeat",
    "background_color",
    "border_top",
    "border_left",
    "border_bottom",
    "border_right",
    "border",
    "border_radius",
    "right",
    "top",
    "left",
    "bottom",
    "padding_left",
    "padding_right",
    "padding_top",
    "padding_bottom",
    "padding",
    "margin_left",
    "margin_right",
    "margin_top",
    "margin_bottom",
    "margin",
    "width",
    "height",
    "color",
    "font_family",
    "font_size",
    "opacity",
    "ninerect",
    "line_height",
    "text_background_color",
    "min_height",
    "",
    "",
    "image_color",
    "color_formula_v",
};
constexpr int32_t kPropertyCount = int32_t(sizeof(kPropertyNames) / sizeof(kPropertyNames[0]));

// The hyphen, dot and underscore belong to words, so "no-repeat", "-1.5px" and "min_height" are
// each read in one go, while "#", "(", "%" and quotes end a word.
bool IsWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_';
}

bool IsSpace(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// A character that is no hex digit counts as 0, so a colour is rejected for its length but not for
// its digits.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// Glyphs are parts of a component rather than components, which is why SelectorKey files their
// rules under the element before them.
bool IsGlyphName(const std::string& name) { return name == "glyph" || name == "glyph2"; }

const std::string kStar = "*";

}  // namespace

// ---- cursor functions ------------------------------------------------------

std::string ReadCssWord(const char*& cursor) {
    // The result is empty and the cursor unmoved when no word starts here. Callers in a loop must
    // then step forward or change state themselves, or they would spin on the same character.
    const char* start = cursor;
    while (IsWordChar(*cursor)) ++cursor;
    return std::string(start, cursor);
}

// Leaves the cursor on the stop character, not past it, so the caller still sees it. Without a
// stop character the rest of the text is taken.
std::string ReadCssUntil(const char*& cursor, char stop) {
    const char* start = cursor;
    while (*cursor && *cursor != stop) ++cursor;
    return std::string(start, cursor);
}

void SkipCssComment(const char*& cursor) {
    const char* end = std::strstr(cursor + 2, "*/");
    cursor = end ? end + 2 : cursor + std::strlen(cursor);
}

void SkipCssSpaces(const char*& cursor) {
    while (IsSpace(*cursor)) ++cursor;
}

// A nested "&:hover {" and a declaration "width: 10px;" can both contain a colon, so the first
// brace or semicolon ahead decides. The cursor is passed by value, so the caller's position does
// not move.
bool IsNestedRuleAhead(const char* cursor) {
    for (; *cursor; ++cursor) {
        if (*cursor == '{') return true;
        if (*cursor == ';' || *cursor == '}') return false;
    }
    return false;
}

// ---- names -----------------------------------------------------------------

int32_t ParseCssPropertyName(const std::string& name) {
    std::string copy = name;
    // Two replacements cover the longest names in the table: "text-background-color" becomes
    // "text_background_color". A third hyphen would stay and the name would match nothing.
    for (int i = 0; i < 2; ++i) {
        const size_t at = copy.find('-');
        if (at != std::string::npos) copy[at] = '_';
    }
    if (copy.empty()) return 0;
    for (int32_t id = 1; id < kPropertyCount; ++id)
        if (copy == kPropertyNames[id]) return id;
    return 0;
}

std::string CssPropertyName(int32_t id) {
    if (id <= 0 || id >= kPropertyCount) return "";
    return kPropertyNames[id];
}

// Returns the place in kStates plus one, with 0 for no or an unknown state. Only the first
// letter's case is forgiven, so "hover" and "Hover" both give 2. These numbers index the suffixes
// in SelectorElement::ToCss and differ from the kStyle list numbers, where hover is 3.
int32_t ParseSkinState(const std::string& name) {
    if (name.empty()) return 0;
    std::string copy = name;
    if (copy[0] >= 'a' && copy[0] <= 'z') copy[0] = char(copy[0] - 'a' + 'A');
    static const char* const kStates[] = {"Checked", "Hover", "Down", "Disabled", "Active"};
    for (int32_t i = 0; i < 5; ++i)
        if (copy == kStates[i]) return i + 1;
    return 0;
}

// ---- values ----------------------------------------------------------------

std::vector<StyleValue> ParseCssValues(const std::string& whole) {
    // Trailing blanks before the ";" belong to no value.
    std::string text = whole;
    while (!text.empty() && IsSpace(text.back())) text.pop_back();
    std::vector<StyleValue> result;
    // Where new values go: the result itself, or the parts of a gradient while its brackets are
    // open. Only the innermost vector grows in that time, so the pointer into the gradient value
    // stays valid until ")" sets it back.
    std::vector<StyleValue>* target = &result;
    const char* p = text.c_str();
    while (true) {
        SkipCssSpaces(p);
        if (!*p) break;
        const char c = *p;
        if (c == '#') {
            ++p;
            std::string digits = ReadCssWord(p);
            // The short form doubles each digit: "#abc" reads as "aabbcc". Any length other than
            // 3, 6 or 8 adds no value.
            if (digits.size() == 3) digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
            if (digits.size() == 6 || digits.size() == 8) {
                StyleValue value;
                value.kind = kCssColour;
                const uint32_t r = uint32_t(HexDigit(digits[0]) * 16 + HexDigit(digits[1]));
                const uint32_t g = uint32_t(HexDigit(digits[2]) * 16 + HexDigit(digits[3]));
                const uint32_t b = uint32_t(HexDigit(digits[4]) * 16 + HexDigit(digits[5]));
                // Red lands in the lowest byte and alpha is forced to full, so "#102030" is stored
                // as 0xFF302010. The last two digits of an eight-digit colour are not used.
                value.colour = r | (g << 8) | (b << 16) | 0xFF000000u;
                target->push_back(value);
            }
        } else if ((c >= '0' && c <= '9') || c == '-') {
            std::string word = ReadCssWord(p);
            // A final "x" is taken as the end of "px" and two characters go: "12px" becomes "12".
            // Other trailing letters are left for strtod, which stops at them.
            if (!word.empty() && word.back() == 'x') word.resize(word.size() >= 2 ? word.size() - 2 : 0);
            StyleValue value;
            value.kind = kCssNumber;
            value.number = std::strtod(word.c_str(), nullptr);
            target->push_back(value);
        } else if (c == ')') {
            target = &result;
            ++p;
        } else if (c == ',') {
            ++p;
        } else {
            const std::string word = ReadCssWord(p);
            StyleValue value;
            if (word == "url") {
                // Steps over the opening bracket, unless the text ended right after the word. The
                // closing one is left for the next pass of the loop, which handles ")".
                if (*p) ++p;
                value.kind = kCssUrl;
                value.text = ReadCssUntil(p, ')');
                // url("a.png") and url('a.png') name the file inside the quotes.
                while (!value.text.empty() && IsSpace(value.text.back())) value.text.pop_back();
                const size_t lead = value.text.find_first_not_of(" \t\r\n");
                value.text.erase(0, lead == std::string::npos ? value.text.size() : lead);
                // The size check keeps a lone quote from counting as both the opening and the
                // closing one.
                if (value.text.size() >= 2 && (value.text[0] == '"' || value.text[0] == '\'') &&
                    value.text.back() == value.text[0])
                    value.text = value.text.substr(1, value.text.size() - 2);
                target->push_back(value);
                continue;
            }
            static const struct {
                const char* word;
                int32_t kind;
            } kKeywords[] = {{"solid", kCssSolid},
                             {"no-repeat", kCssNoRepeat},
                             {"repeat-x", kCssRepeatX},
                             {"repeat-y", kCssRepeatY},
                             {"repeat", kCssRepeat},
                             {"none", kCssNone},
                             {"transparent", kCssTransparent}};
            bool keyword = false;
            for (const auto& k : kKeywords)
                if (word == k.word) {
                    value.kind = k.kind;
                    target->push_back(value);
                    keyword = true;
                    break;
                }
            if (keyword) continue;
            if (word == "linear-gradient") {
                if (*p) ++p;
                value.kind = kCssLinearGradient;
                target->push_back(value);
                // The value was copied into the vector, so the parts must be those of the stored
                // copy. "linear-gradient(#fff 0px, #000 10px)" ends as one value with four parts:
                // colour, number, colour, number.
                target = &target->back().parts;
                continue;
            }
            // Anything else ends the reading with the whole text as one value.
            value.kind = kCssRaw;
            // Values read before this word stay in front: "1px dashed" gives the number 1 and then
            // the raw text "1px dashed".
            value.text = text;
            if (text.rfind("calc(", 0) == 0) {
                value.kind = kCssCalc;
                // Drops the "calc(" prefix and the closing bracket, which is the last character
                // because trailing blanks are gone: "calc(a+b)" has 9 characters, so 3 are kept
                // from position 5. The size check keeps the subtraction from wrapping below zero.
                value.text = text.size() > 5 ? text.substr(5, text.size() - 6) : "";
            } else if (text.rfind("var(", 0) == 0) {
                value.kind = kCssVar;
                value.text = text.size() > 4 ? text.substr(4, text.size() - 5) : "";
            }
            target->push_back(value);
            break;
        }
    }
    return result;
}

// ---- reading the sheet -----------------------------------------------------

namespace {

// Nested rules copy their parent's selectors, and every selector of a
// parent multiplies those of the rules inside it: both are bounded so that a
// hostile sheet cannot make the reading quadratic or exponential.
constexpr size_t kMaxNesting = 16;
// With 16 copies for each comma-separated selector, a nested rule reaches the limit of 256 after
// 16 such selectors.
constexpr size_t kMaxCopiedSelectors = 16;
constexpr size_t kMaxNestedSelectors = 256;

// Past a nested block at the cursor, braces balanced (or to the end).
void SkipBlock(const char*& p) {
    while (*p && *p != '{') ++p;
    // The depth returns to 0 at the brace that matches the first one, so blocks inside the skipped
    // block go with it.
    int32_t depth = 0;
    for (; *p; ++p) {
        if (*p == '{') ++depth;
        if (*p == '}' && --depth == 0) {
            ++p;
            return;
        }
    }
}

// What the next characters mean. Run switches state at punctuation, while Step consumes one item
// and moves on from the states that last for a single item.
enum class ReadState {
    SelectorStart,
    SelectorElement,
    StateName,
    NextSelector,
    PropertyName,
    PropertyValue,
    NestedStart
};

// Reads the text in one pass. Rules are referred to by number because sheet.rules grows during the
// reading, so a pointer from Rule() should not be kept across NewRule. The sheet must hold no
// rules at the start, as fanout is indexed by rule number and gains one entry per rule created
// here.
struct CssReader {
    StyleSheet& sheet;
    const char* p;
    ReadState state = ReadState::SelectorStart;
    // -1 means that no rule is open.
    int32_t current = -1;
    // Numbers of the enclosing rules, innermost last. Pushed when a nested block starts and popped
    // at its "}", so the parent's remaining properties go back to the parent.
    std::vector<int32_t> nesting;
    // How many of the current rule's last selectors the words of one
    // selector go to: a nested rule gets one copy per parent selector.
    std::vector<int32_t> fanout;

    StyleRule* Rule() { return current >= 0 ? &sheet.rules[size_t(current)] : nullptr; }

    int32_t NewRule() {
        sheet.rules.emplace_back();
        fanout.push_back(1);
        current = int32_t(sheet.rules.size()) - 1;
        return current;
    }

    // The selectors the words of the current selector go to.
    template <typename Each> void ForCurrentSelectors(Each each) {
        StyleRule* rule = Rule();
        if (!rule) return;
        // For a parent "a, b" and a nested "&:hover", the nested rule starts with copies of "a"
        // and "b" and a fanout of 2, so both get the state. The minimum keeps the start index from
        // wrapping when a rule has fewer selectors than its fanout.
        const size_t n = std::min(rule->selectors.size(), size_t(fanout[size_t(current)]));
        for (size_t i = rule->selectors.size() - n; i < rule->selectors.size(); ++i) each(rule->selectors[i]);
    }

    // Copies of the parent rule's selectors start a further selector of a
    // nested rule.
    void AddParentSelectors(int32_t parent) {
        StyleRule& rule = sheet.rules[size_t(current)];
        const std::vector<Selector>& all = sheet.rules[size_t(parent)].selectors;
        // When the parent has more selectors than the limit, its last 16 are the ones copied.
        const size_t n = std::min(all.size(), kMaxCopiedSelectors);
        if (rule.selectors.size() + n > kMaxNestedSelectors) return;
        const std::vector<Selector> copies(all.end() - std::ptrdiff_t(n), all.end());
        for (const Selector& s : copies) rule.selectors.push_back(s);
        fanout[size_t(current)] = int32_t(std::max<size_t>(1, copies.size()));
    }

    // Handles one item at the cursor, which Run has already checked for comments and punctuation.
    // Every branch must advance p or change the state, as Run loops until the text ends.
    void Step() {
        const char c = *p;
        switch (state) {
        case ReadState::PropertyValue: {
            // The whole value is taken at once, so commas and colons inside it do not reach Run,
            // where they would switch the state.
            std::string text = ReadCssUntil(p, ';');
            StyleRule* rule = Rule();
            if (rule && !rule->properties.empty()) {
                std::vector<StyleValue> values = ParseCssValues(text);
                std::vector<StyleValue>& into = rule->properties.back().values;
                // Appended rather than assigned, because a custom property already carries its
                // name as the first value.
                into.insert(into.end(), values.begin(), values.end());
            }
            return;
        }
        case ReadState::PropertyName: {
            StyleRule* rule = Rule();
            if (IsNestedRuleAhead(p)) {
                if (!rule) {
                    // A block without a rule: its nested words start a rule.
                    state = ReadState::SelectorStart;
                    return;
                }
                // Too deep a block is dropped whole. The state stays at PropertyName, so the
                // enclosing rule carries on behind it.
                if (nesting.size() >= kMaxNesting) {
                    SkipBlock(p);
                    return;
                }
                rule->properties.emplace_back();
                nesting.push_back(current);
                state = ReadState::NestedStart;
                return;
            }
            const std::string name = ReadCssWord(p);
            if (name.empty()) {
                ++p;
                return;
            }
            // The word has been consumed by now, so outside a rule it is simply passed over.
            if (!rule) return;
            StyleProperty property;
            property.id = ParseCssPropertyName(name);
            // An unknown name is kept in front of its values: "foo: 3px;" becomes a custom
            // property with the raw text "foo" and the number 3.
            if (property.id == 0) {
                property.id = kCssCustom;
                StyleValue raw;
                raw.kind = kCssRaw;
                raw.text = name;
                property.values.push_back(raw);
            }
            rule->properties.push_back(std::move(property));
            return;
        }
        case ReadState::NestedStart: {
            // NewRule moves current to the nested rule, so the parent's number is taken from the
            // stack.
            const int32_t parent = nesting.back();
            NewRule();
            AddParentSelectors(parent);
            if (*p == '&') ++p;
            state = ReadState::SelectorElement;
            return;
        }
        case ReadState::SelectorStart: {
            std::string name;
            // The star is no word character, so ReadCssWord would return nothing for it. The other
            // selector states treat it apart for the same reason.
            if (c == '*') {
                name = "*";
                ++p;
            } else {
                name = ReadCssWord(p);
                if (name.empty()) {
                    ++p;
                    return;
                }
            }
            NewRule();
            // State 0 means that the selector asks for no particular state.
            Rule()->selectors.push_back({SelectorElement{name, 0}});
            state = ReadState::SelectorElement;
            return;
        }
        case ReadState::NextSelector: {
            if (!Rule()) {
                state = ReadState::SelectorStart;
                return;
            }
            std::string name = c == '*' ? std::string("*") : ReadCssWord(p);
            if (c == '*') ++p;
            if (name.empty()) {
                ++p;
                return;
            }
            // Rules are appended, so a nested rule has a higher number than its parent. After a
            // comma its selectors start again from the parent's: "x, y" around "a, b" gives "x a",
            // "y a", "x b" and "y b". At the top level the comma starts one fresh selector.
            if (!nesting.empty() && current > nesting.back()) {
                AddParentSelectors(nesting.back());
                ForCurrentSelectors([&](Selector& s) { s.push_back({name, 0}); });
            } else {
                fanout[size_t(current)] = 1;
                Rule()->selectors.push_back({SelectorElement{name, 0}});
            }
            state = ReadState::SelectorElement;
            return;
        }
        case ReadState::SelectorElement: {
            std::string name = c == '*' ? std::string("*") : ReadCssWord(p);
            if (c == '*') ++p;
            if (name.empty()) {
                ++p;
                return;
            }
            ForCurrentSelectors([&](Selector& s) { s.push_back({name, 0}); });
            return;
        }
        case ReadState::StateName: {
            // Belongs to the element just read, so "button:hover glyph" puts state 2 on "button".
            // An unknown state becomes 0 and then accepts any state.
            const int32_t parsed = ParseSkinState(ReadCssWord(p));
            ForCurrentSelectors([&](Selector& s) {
                if (!s.empty()) s.back().state = parsed;
            });
            state = ReadState::SelectorElement;
            return;
        }
        }
    }

    // Punctuation is tested before Step, so Step can assume an ordinary character. A colon has a
    // meaning only after a property name or a selector element. In a property list it starts a
    // value at once, so a nested state must be written "&:hover" and not ":hover".
    void Run() {
        SkipCssSpaces(p);
        while (*p) {
            const char c = *p;
            if (c == '/' && p[1] == '*') {
                SkipCssComment(p);
            } else if (c == '{') {
                state = ReadState::PropertyName;
                ++p;
            } else if (c == '}') {
                // Closing a block returns to the enclosing rule's properties, or to the top level
                // when nothing encloses it.
                current = -1;
                state = ReadState::SelectorStart;
                if (!nesting.empty()) {
                    current = nesting.back();
                    nesting.pop_back();
                    state = ReadState::PropertyName;
                }
                ++p;
            } else if (c == ',') {
                state = ReadState::NextSelector;
                ++p;
            } else if (c == ':' && state == ReadState::PropertyName) {
                state = ReadState::PropertyValue;
                ++p;
            } else if (c == ':' && state == ReadState::SelectorElement) {
                state = ReadState::StateName;
                ++p;
            } else if (c == ';') {
                state = ReadState::PropertyName;
                ++p;
            } else {
                Step();
            }
            SkipCssSpaces(p);
        }
    }
};

// The derived property inserted right after the shorthand at index at.
void InsertAfter(std::vector<StyleProperty>& properties, size_t at, int32_t id, std::vector<StyleValue> values) {
    StyleProperty derived;
    derived.id = id;
    derived.values = std::move(values);
    properties.insert(properties.begin() + std::ptrdiff_t(at) + 1, std::move(derived));
}

// Replaces shorthands by the properties they stand for, at the same place in the rule. Keeping the
// place matters because later entries win on merging: "padding: 4px; padding-left: 8px" ends with
// 8 on the left and 4 on the other sides.
void ExpandShorthands(StyleRule& rule) {
    std::vector<StyleProperty>& properties = rule.properties;
    for (size_t i = 0; i < properties.size();) {
        const int32_t id = properties[i].id;
        // A copy, since the inserts below may move the vector's contents.
        const std::vector<StyleValue> values = properties[i].values;
        struct Sides {
            int32_t shorthand, a, b, c, last;
        };
        static const Sides kSides[] = {
            {kCssBorder, kCssBorderLeft, kCssBorderRight, kCssBorderTop, kCssBorderBottom},
            {kCssPadding, kCssPaddingLeft, kCssPaddingRight, kCssPaddingTop, kCssPaddingBottom},
            {kCssMargin, kCssMarginLeft, kCssMarginRight, kCssMarginTop, kCssMarginBottom},
        };
        bool expanded = false;
        for (const Sides& s : kSides) {
            if (id != s.shorthand) continue;
            // All four sides receive the full value list. The shorthand entry itself becomes the
            // fourth side, so three inserts make four properties and i steps over them.
            InsertAfter(properties, i, s.a, values);
            InsertAfter(properties, i, s.b, values);
            InsertAfter(properties, i, s.c, values);
            properties[i].id = s.last;
            i += 4;
            expanded = true;
            break;
        }
        if (expanded) continue;
        if (id != kCssBackground) {
            ++i;
            continue;
        }
        size_t derived = 0;
        for (const StyleValue& value : values) {
            // A picture or "transparent" yields both an image and a colour entry, so merging it
            // replaces the image and the colour of earlier rules alike.
            if (value.kind == kCssUrl || value.kind == kCssTransparent) {
                InsertAfter(properties, i, kCssBackgroundImage, {value});
                InsertAfter(properties, i, kCssBackgroundColor, {value});
                derived += 2;
            } else if (value.kind == kCssLinearGradient) {
                InsertAfter(properties, i, kCssBackgroundImage, {value});
                ++derived;
            } else if (value.kind == kCssColour) {
                InsertAfter(properties, i, kCssBackgroundColor, {value});
                ++derived;
            } else if (value.kind == kCssRepeat) {
                InsertAfter(properties, i, kCssBackgroundRepeat, {value});
                ++derived;
            }
        }
        // Once the shorthand is gone the derived entries start at i, so adding their count lands
        // on the next property of the sheet. With no usable value the count is 0 and the shorthand
        // just disappears.
        properties.erase(properties.begin() + std::ptrdiff_t(i));
        i += derived;
    }
}

}  // namespace

void ParseCss(StyleSheet& sheet, const char* text) {
    if (text) {
        CssReader reader{sheet, text};
        reader.Run();
    }
    // Runs even for null text. Rules that were expanded before hold no more shorthands, so a
    // second pass leaves them as they are.
    for (StyleRule& rule : sheet.rules) ExpandShorthands(rule);
    sheet.BuildIndex();
}

// ---- the sheet ---------------------------------------------------------------

StyleSheet& GetStyleSheet() {
    // Created on the first call and shared by all callers after it.
    static StyleSheet sheet;
    return sheet;
}

// Property lists taken from the sheet point into these rules and must not be used afterwards. The
// index goes too, since it stores rule numbers.
void StyleSheet::Clear() {
    rules.clear();
    index.clear();
}

// The index key is the last element's name, except that a glyph goes under its component: "button
// glyph" is filed under "button", while a lone "glyph" keeps its own name.
const std::string& SelectorKey(const Selector& selector) {
    static const std::string kEmpty;
    if (selector.empty()) return kEmpty;
    if (selector.size() > 1 && IsGlyphName(selector.back().name)) return selector[selector.size() - 2].name;
    return selector.back().name;
}

void StyleSheet::BuildIndex() {
    index.clear();
    for (size_t i = 0; i < rules.size(); ++i)
        for (const Selector& selector : rules[i].selectors) {
            if (selector.empty()) continue;
            std::vector<int32_t>& list = index[SelectorKey(selector)];
            // Rules are visited in ascending order, so comparing with the last entry is enough to
            // list a rule once per key, even if several of its selectors share that key. The order
            // also makes later rules win.
            if (list.empty() || list.back() != int32_t(i)) list.push_back(int32_t(i));
        }
}

// An unknown key yields a shared empty list, so callers can loop without a check. The reference is
// good until the index is rebuilt or cleared.
const std::vector<int32_t>& StyleSheet::RulesFor(const std::string& key) const {
    static const std::vector<int32_t> kNone;
    auto it = index.find(key);
    return it == index.end() ? kNone : it->second;
}

void MergeProperty(PropertyList& list, StyleProperty* property) {
    // A known id replaces the earlier entry in its place. Custom properties share one id under
    // different names, so they are appended instead of displacing one another.
    if (property->id != 0 && property->id != kCssCustom) {
        for (StyleProperty*& entry : list)
            if (entry->id == property->id) {
                entry = property;
                return;
            }
    }
    list.push_back(property);
}

// Stores addresses of the rule's own properties, so nothing may be added to or removed from the
// rule while such a list is in use.
void MergeRuleProperties(PropertyList& list, StyleRule& rule) {
    for (StyleProperty& property : rule.properties) MergeProperty(list, &property);
}

bool MatchSelector(const ComponentPath& path, const Selector& selector) {
    size_t at = 0;
    for (const SelectorElement& element : path) {
        // Path elements may be skipped before a match but not after the selector is used up, so
        // the last elements must meet: "panel button" fits the path "basecontainer panel button",
        // while "panel" alone does not.
        if (at == selector.size()) return false;
        const SelectorElement& wanted = selector[at];
        if (element.name == wanted.name && (wanted.state == 0 || wanted.state == element.state)) ++at;
    }
    return at == selector.size();
}

bool MatchSelectorIgnoringStates(const ComponentPath& path, const Selector& selector) {
    size_t at = 0;
    for (const SelectorElement& element : path) {
        if (at == selector.size()) return false;
        if (element.name == selector[at].name) ++at;
    }
    if (at == selector.size()) return true;
    // Lets a selector through when just its final glyph element is still open, so the path
    // "button" also accepts "button glyph".
    return !selector.empty() && at == selector.size() - 1 && IsGlyphName(selector.back().name);
}

// Not symmetric: a state of 0 in b accepts any state in a. With "button:hover" as a and "button"
// as b the result is true, and the other way round it is false.
bool SelectorEquals(const Selector& a, const Selector& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || (b[i].state != 0 && b[i].state != a[i].state)) return false;
    return true;
}

// Calls visit for the rules that apply, first those filed under "*" and then those under the
// component's own name, so specific values are merged over general ones. The break hands a rule
// over once per pass, with the first selector that fits. A selector that begins with "*" is
// accepted without matching the path.
template <typename Visit> void StyleSheet::VisitApplying(const ComponentPath& path, Visit visit) {
    if (path.empty()) return;
    // A path that ends in "glyph" looks under the component before it, the key SelectorKey files
    // such rules under.
    const std::string& own =
        path.size() > 1 && path.back().name == "glyph" ? path[path.size() - 2].name : path.back().name;
    for (const std::string* key : {&kStar, &own}) {
        for (int32_t number : RulesFor(*key)) {
            StyleRule& rule = rules[size_t(number)];
            for (const Selector& selector : rule.selectors)
                if ((!selector.empty() && selector.front().name == "*") || MatchSelector(path, selector)) {
                    visit(rule, selector, *key == "*");
                    break;
                }
        }
    }
}

// The list does not own its entries, and a change made through one of them changes the sheet for
// every later lookup.
PropertyList StyleSheet::ResolvePath(const ComponentPath& path) {
    PropertyList list;
    VisitApplying(path, [&](StyleRule& rule, const Selector&, bool) { MergeRuleProperties(list, rule); });
    return list;
}

namespace {
// Reads one selector in the form the sheet reader builds, so that both can be compared. A state
// with no element before it is dropped, and characters that start nothing are skipped.
Selector ParseSelectorText(const std::string& text) {
    Selector selector;
    const char* p = text.c_str();
    while (*p) {
        SkipCssSpaces(p);
        if (*p == ':') {
            ++p;
            const int32_t state = ParseSkinState(ReadCssWord(p));
            if (!selector.empty()) selector.back().state = state;
            continue;
        }
        if (*p == '*') {
            selector.push_back({"*", 0});
            ++p;
            continue;
        }
        const std::string word = ReadCssWord(p);
        if (word.empty()) {
            // Skipping blanks may have reached the end of the text, and stepping on from there
            // would pass the terminator.
            if (*p) ++p;
            continue;
        }
        selector.push_back({word, 0});
    }
    return selector;
}
}  // namespace

// Compares whole selectors instead of matching a path, so it goes through all rules without the
// index. It adds to out without clearing it, which lets two calls be layered.
void StyleSheet::CollectForSelectorText(const std::string& text, PropertyList& out) {
    const Selector wanted = ParseSelectorText(text);
    for (StyleRule& rule : rules)
        for (const Selector& selector : rule.selectors)
            if (SelectorEquals(wanted, selector)) {
                MergeRuleProperties(out, rule);
                break;
            }
}

const PropertyList& StyleSheet::GetSelectorProperties(const std::string& text) {
    // One list serves all calls: the next call overwrites the result, so it must be used or copied
    // before then.
    static PropertyList list;
    list.clear();
    CollectForSelectorText(text, list);
    return list;
}

const PropertyList& StyleSheet::GetSelectorPropertiesWithOverride(const std::string& text, const std::string& second) {
    static PropertyList list;
    list.clear();
    CollectForSelectorText(text, list);
    // The second selector's values replace those of the first. Equal texts are read once, as a
    // repeat would append the custom properties again.
    if (!second.empty() && second != text) CollectForSelectorText(second, list);
    return list;
}

// ---- writer ----------------------------------------------------------------------

std::string SelectorElement::ToCss() const {
    static const char* const kStates[] = {"", ":checked", ":hover", ":down", ":disabled", ":active"};
    return name + (state >= 1 && state <= 5 ? kStates[state] : "");
}

// The text cannot be read back into the same rule: a gradient is written without its parts, and
// kinds without a case, such as calc and var, add nothing.
std::string StyleProperty::ToCss() const {
    std::string out = CssPropertyName(id) + ":";
    char buffer[64];
    for (const StyleValue& value : values) {
        switch (value.kind) {
        case kCssNumber:
            std::snprintf(buffer, sizeof buffer, " %.0gpx", value.number);
            out += buffer;
            break;
        case kCssColour:
            std::snprintf(buffer, sizeof buffer, " #%06x", unsigned(value.colour));
            out += buffer;
            break;
        case kCssSolid: out += " solid"; break;
        case kCssLinearGradient: out += " linear-gradient()"; break;
        case kCssUrl: out += " url(" + value.text + ")"; break;
        case kCssNoRepeat: out += " no-repeat"; break;
        case kCssRepeatX: out += " repeat-x"; break;
        case kCssRepeatY: out += " repeat-y"; break;
        case kCssRepeat: out += " repeat"; break;
        case kCssTransparent: out += " transparent"; break;
        case kCssRaw: out += value.text; break;
        default: break;
        }
    }
    return out + ";";
}

std::string StyleSheet::DumpCss(const ComponentPath& path) {
    std::string out;
    // Rules come out in merge order, so a property further down overrides the same one above. Only
    // the selector that applied is written, not the rule's others.
    VisitApplying(path, [&](StyleRule& rule, const Selector& selector, bool universal) {
        for (const SelectorElement& element : selector) out += element.ToCss() + " ";
        out += universal ? "{\n" : "\n{\n";
        for (const StyleProperty& property : rule.properties) out += (universal ? "" : "  ") + property.ToCss() + "\n";
        out += "}\n";
    });
    return out;
}

std::string DumpComponentCss(Component& component) {
    std::vector<std::string> names;
    component.CollectPath(names);
    // An empty text is returned unless the component's path starts at "basecontainer".
    if (names.empty() || names.front() != "basecontainer") return "";
    ComponentPath path;
    // The elements carry state 0, so a selector that asks for a state fails to match here and its
    // rule appears only if another selector applies or it begins with "*".
    for (const std::string& name : names) path.push_back({name, 0});
    return GetStyleSheet().DumpCss(path);
}
