// Colour themes and the script editor's matching: any bytes as a theme file,
// then as a text for the function list and a highlight rule.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gui/skin/ColorTheme.h"
#include "gui/skin/CssSkin.h"
#include "gui/widgets/ScriptEditor.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CssSkin skin;
    SetCurrentSkin(&skin);
    ReadColorThemeText(text);
    FindLuaFunctions(text);
    std::vector<ColorSpan> spans;
    CollectRuleSpans("\\w*", text, spans, 1);
    CollectRuleSpans(text.substr(0, 32), text, spans, 2);
    RemoveOverlappingSpans(spans);
    SetCurrentSkin(nullptr);
    return 0;
}
