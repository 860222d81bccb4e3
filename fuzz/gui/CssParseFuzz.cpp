// Skin style sheets: reading any text, then the lookups a skinned object
// makes (its style set with variables, the writer) over the parsed rules.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gui/skin/CssSkin.h"
#include "gui/skin/SkinnedObject.h"
#include "gui/skin/StyleSheet.h"

// Parses the input as a style sheet, resolves one fixed component path against it, then writes out
// each parsed property and the sheet; no result is checked, so only a crash or sanitizer report
// fails.
extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    StyleSheet sheet;
    // Parsing stops at the first zero byte, as only a C string is passed.
    ParseCss(sheet, text.c_str());
    ComponentPath path{{"skin0", 0}, {"basecontainer", 0}, {"dialog", 0}, {"button", 0}};
    std::unique_ptr<StyleSet> set = BuildStyleSet(sheet, path);
    // Merged before the loop below, so the class's properties reach the face too.
    MergeStyleClass(sheet, path, "primary", set->lists[kStyleNormal]);
    FaceStyle face;
    for (const PropertyList& list : set->lists) face.Apply(list, true);
    // Outlives both loops: a colour gets whatever the last raw value left, even from another rule,
    // and an empty list before any.
    std::vector<FormulaToken> tokens;
    for (StyleRule& rule : sheet.rules)
        for (StyleProperty& property : rule.properties) {
            property.ToCss();
            for (StyleValue& value : property.values) {
                if (value.kind == kCssRaw) TokenizeColorFormula(value.text, tokens);
                if (value.kind == kCssColour) ApplyColorFormula(value.colour, tokens);
            }
        }
    sheet.DumpCss(path);
    // Short or empty input is fine: substr clamps the length.
    sheet.GetSelectorPropertiesWithOverride(text.substr(0, 64), "button:hover");
    return 0;
}
