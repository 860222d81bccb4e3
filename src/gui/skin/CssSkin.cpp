#include "gui/skin/CssSkin.h"

#include <algorithm>

#include "base/BaseFile.h"
#include "base/Path.h"
#include "base/Utf8.h"
#include "gui/GuiPainter.h"
#include "gui/skin/Colour.h"
#include "gui/skin/StyleSheet.h"
#include "gui/widgets/TextCache.h"
#include "render/fonts/FreetypeFont.h"
#include "render/fonts/SystemFonts.h"
#include "render/pictures/Picture.h"

namespace {

CssSkin* gCurrentSkin = nullptr;

// The glyphs rendered at once when the default font is opened.
const char* const kSkinAlphabet =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!\xEF\xBF\xBD$%&/()=?\xEF\xBF\xBD*+~#'";

bool IsFormulaOperator(char c) {
    switch (c) {
    case '(':
    case ')':
    case '+':
    case '-':
    case ':':
    case '<':
    case '>':
    case '?':
    case 's':
    case 'v':
    case '|': return true;
    default: return false;
    }
}

uint32_t ColourOf(const StyleValue& value) { return value.kind == kCssColour ? value.colour : 0; }

}  // namespace

CssSkin* GetCurrentSkin() { return gCurrentSkin; }
void SetCurrentSkin(CssSkin* skin) { gCurrentSkin = skin; }

TFreetypeFont& GetDefaultGuiFont() {
    static TFreetypeFont* font = new TFreetypeFont();
    return *font;
}

// ---- colour formula ----------------------------------------------------------

void TokenizeColorFormula(const std::string& text, std::vector<FormulaToken>& tokens) {
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (IsFormulaOperator(c)) {
            tokens.push_back({0, c});
            ++i;
        } else if (c >= '0' && c <= '9') {
            int64_t value = 0;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
                // Long digit runs saturate instead of overflowing.
                value = std::min<int64_t>(value * 10 + (text[i] - '0'), INT32_MAX);
                ++i;
            }
            tokens.push_back({int32_t(value), 0});
        } else {
            ++i;
        }
    }
}

uint32_t ApplyColorFormula(uint32_t colour, const std::vector<FormulaToken>& tokens) {
    float hue, saturation, value;
    RgbToHsv(float(colour & 0xFF), float((colour >> 8) & 0xFF), float((colour >> 16) & 0xFF), hue, saturation, value);
    float a = 0, v = value;
    const size_t n = tokens.size();
    // An operator without an operand works with 0.
    auto operand = [&](size_t& i) -> const FormulaToken* { return i + 1 < n ? &tokens[++i] : nullptr; };
    auto skipPast = [&](size_t& i, char op) {
        while (i + 1 < n && tokens[i + 1].op != op) ++i;
        i = i + 1 < n ? i + 1 : n;
    };
    for (size_t i = 0; i < n; ++i) {
        const FormulaToken& token = tokens[i];
        bool stop = false;
        switch (token.op) {
        case 0: a = float(token.value); break;
        case 'v': a = v; break;
        case 's': a = saturation; break;
        case '+':
        case '-': {
            const FormulaToken* next = operand(i);
            const float x = !next ? 0.0f : next->op == 'v' ? v : float(next->value);
            a = token.op == '+' ? a + x : a - x;
            v = a;
            break;
        }
        case '<': {
            const FormulaToken* next = operand(i);
            a = float(next ? next->value : 0) > a ? 1.0f : 0.0f;
            break;
        }
        case '>': {
            const FormulaToken* next = operand(i);
            a = a > float(next ? next->value : 0) ? 1.0f : 0.0f;
            break;
        }
        case '?':
            if (a == 0) skipPast(i, ':');
            break;
        case ':': stop = true; break;
        case '(':
            if (a == 0) stop = true;
            break;
        case '|':
            if (a == 1) skipPast(i, '(');
            break;
        default: break;
        }
        if (stop) break;
    }
    float r, g, b;
    HsvToRgb(r, g, b, hue, saturation, v);
    // A value pushed past either end stays at that end instead of wrapping
    // around (white lightened would turn black).
    // Clamped as a float: a formula can push the value far past what an int
    // holds, and converting that first is undefined.
    auto byte = [](float c) { return c > 0.0f ? uint32_t(std::min(c, 255.0f)) : 0u; };
    return byte(r) | (byte(g) << 8) | (byte(b) << 16) | 0xFF000000u;
}

// ---- fonts -------------------------------------------------------------------

std::string GuiFontPath(const std::string& family) {
    if (family.find(".ttf") != std::string::npos) {
        const std::string folder = gCurrentSkin ? gCurrentSkin->GetFolder() : std::string();
        return folder + family;
    }
    return FindSystemFontFile(family.empty() ? "Arial" : family);
}

void OpenGuiFont(TFreetypeFont& font, const std::string& path, float size, const char* alphabet) {
    std::wstring wide;
    FromUTF8(wide, path.c_str());
    font.Open(wide, size, 0xFFFFFF, false, 10.0f, 0xFF0000, false, TPoint(1, 1), 0);
    const size_t dinPro = path.find("DINPro");
    if (dinPro != std::string::npos) {
        std::string medium = path;
        for (size_t at = 0; (at = medium.find("DINPro-Light", at)) != std::string::npos; at += 13)
            medium.replace(at, 12, "DINPro-Medium");
        auto companion = std::make_unique<TFreetypeFont>();
        std::wstring mediumWide;
        FromUTF8(mediumWide, medium.c_str());
        companion->Open(mediumWide, size, 0xFFFFFF, false, 10.0f, 0xFF0000, false, TPoint(1, 1), 0);
        font.fallback = std::move(companion);
    }
    // Glyph edges are blended against the colour behind the text.
    font.lcd = true;
    font.lcdBackground = 0xFFFFFF;
    if (font.isOpen) font.GetTextWidth(alphabet);
}

// ---- the skin ------------------------------------------------------------------

// A picture the skin's sheet names stays inside the skin's folder; one that
// leaves it is refused (logged) and the rule shows no picture.
std::string CssSkin::SkinFilePath(const std::string& name) const {
    std::wstring resolved;
    if (!ResolveContainedPath(UTF8ToWide(folder.c_str()), UTF8ToWide(name.c_str()), resolved, L"read the skin picture"))
        return std::string();
    return ToOSPathExact(resolved);
}

CssSkin::CssSkin() = default;
CssSkin::~CssSkin() = default;

void CssSkin::Load() {
    StyleSheet& sheet = GetStyleSheet();
    sheet.Clear();
    std::wstring wide;
    FromUTF8(wide, (folder + "/skin.css").c_str());
    const std::string text = ReadFileToString(ToUTF8(NormalizedPath(wide)).c_str());
    ParseCss(sheet, text.c_str());
    // Fonts change with the skin, so no cached text geometry stays valid.
    InvalidateAllTextCaches();

    for (StyleRule& rule : sheet.rules)
        for (StyleProperty& property : rule.properties) {
            if (property.id == kCssBackgroundImage)
                for (StyleValue& value : property.values)
                    if (value.kind == kCssUrl) value.text = SkinFilePath(value.text);
            const bool scaled = (property.id >= kCssRight && property.id <= kCssHeight) ||
                                property.id == kCssFontSize || property.id == kCssMinHeight;
            if (scaled && !property.values.empty()) property.values[0].number *= double(scale);
        }

    std::vector<FormulaToken> tokens;
    for (StyleRule& rule : sheet.rules) {
        if (rule.selectors.empty() || rule.selectors[0].size() != 1 || rule.selectors[0][0].name != "skin0") continue;
        for (StyleProperty& property : rule.properties)
            if (property.id == kCssColorFormula && !property.values.empty())
                TokenizeColorFormula(property.values[0].text, tokens);
    }
    for (StyleRule& rule : sheet.rules) {
        if (rule.selectors.empty() || rule.selectors[0].empty()) continue;
        const std::string& first = rule.selectors[0][0].name;
        if (first == "skin0" || first.rfind("skinButton", 0) == 0) continue;
        for (StyleProperty& property : rule.properties)
            for (StyleValue& value : property.values) {
                if (value.kind == kCssColour) value.colour = ApplyColorFormula(value.colour, tokens);
                if (value.kind == kCssLinearGradient)
                    for (size_t i = 0; i < value.parts.size() && i < 2; ++i)
                        if (value.parts[i].kind == kCssColour)
                            value.parts[i].colour = ApplyColorFormula(value.parts[i].colour, tokens);
            }
    }

    scriptValues.clear();
    actionPartsValues.clear();
    for (StyleProperty* property : sheet.ResolvePath({{"script", 0}})) {
        if (property->id == kCssCustom && property->values.size() > 1)
            scriptValues[property->values[0].text] = int32_t(ColourOf(property->values[1]));
        if (property->id == kCssBackgroundColor && !property->values.empty())
            scriptValues["background"] = int32_t(ColourOf(property->values[0]));
    }
    for (StyleProperty* property : sheet.ResolvePath({{"actionparts", 0}}))
        if (property->id == kCssCustom && property->values.size() > 1)
            actionPartsValues[property->values[0].text] = int32_t(ColourOf(property->values[1]));

    std::string family;
    double size = 12;
    for (StyleProperty* property : sheet.ResolvePath({{"global", 0}})) {
        if (property->values.empty()) continue;
        if (property->id == kCssFontFamily) family = property->values[0].text;
        if (property->id == kCssFontSize) size = property->values[0].number;
    }
    CssSkin* previous = gCurrentSkin;
    gCurrentSkin = this;
    fontPath = GuiFontPath(family);
    gCurrentSkin = previous;
    OpenGuiFont(GetDefaultGuiFont(), fontPath, float(size), kSkinAlphabet);
}

int32_t CssSkin::FindValue(const char* name) const {
    auto it = scriptValues.find(name);
    return it == scriptValues.end() ? 0 : it->second;
}

int32_t CssSkin::FindActionPartsValue(const char* name) const {
    auto it = actionPartsValues.find(name);
    return it == actionPartsValues.end() ? 0 : it->second;
}

int32_t CssSkin::ParseColor(const char* text, int32_t fallback) const {
    const std::string s = text ? text : "";
    if (!s.empty() && s[0] == '#' && (s.size() == 4 || s.size() == 7)) {
        std::string digits = s.substr(1);
        if (digits.size() == 3) digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
        auto pair = [&](size_t at) { return uint32_t(std::stoul(digits.substr(at, 2), nullptr, 16)); };
        for (char c : digits)
            if (!std::isxdigit(static_cast<unsigned char>(c))) return fallback;
        return int32_t(pair(0) | (pair(2) << 8) | (pair(4) << 16));
    }
    auto it = actionPartsValues.find(s);
    return it == actionPartsValues.end() ? fallback : it->second;
}

TPictureIO* CssSkin::GetImage(const std::string& name) {
    std::unique_ptr<TPictureIO>& slot = images[name];
    if (!slot) {
        slot = std::make_unique<TPictureIO>();
        slot->scale = scale;
        std::wstring wide;
        FromUTF8(wide, (folder + name).c_str());
        LoadPictureFile(*slot, MakeNativePath(wide), 0);
    }
    return slot->Prepare(0) ? slot.get() : nullptr;
}

void CssSkin::DrawImage(float x, float y, const std::string& name, uint32_t tint) {
    TPictureIO* picture = GetImage(name);
    if (!picture) return;
    const int32_t w = int32_t(float(picture->GetWidth()) * scale), h = int32_t(float(picture->GetHeight()) * scale);
    GetGuiPainter().DrawSprite(*picture, TRect(0, 0, w, h), x, y, float(w), float(h), 1.0f, tint, nullptr, false);
}
