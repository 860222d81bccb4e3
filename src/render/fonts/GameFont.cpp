#include "render/fonts/GameFont.h"

#include "base/Log.h"
#include "base/Utf8.h"
#include "data/game/GameNames.h"
#include "render/fonts/TextDraw.h"

// The characters whose rendering fixes a face's line height and ascent.
static const char kSampleAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

int32_t AlignX(int32_t kind, int32_t x, int32_t w, int32_t widest) {
    switch (kind) {
        case eAlignLeft: return x;
        case eAlignRight: return x - w;
        case eAlignCentered: return x - (w >> 1);
        case eAlignLeftWithCenterPos: return x - (widest >> 1);
        case eAlignRightWithCenterPos: return x + (widest >> 1) - w;
        case eAlignCenteredWithLeftPos: return x + ((widest - w) >> 1);
        default: return 0;
    }
}

TCFont::TCFont(const TQulObjRef& fontObject, TFontManager* owner) : object(fontObject), manager(owner) {
    letterSpacing = object.GetInt(NameId::FontLetterSpacing);
    TQulObjRef link = object.GetLink(NameId::FontFont);
    if (!link.IsEmpty()) {
        linkedFont = link;
        return;
    }
    if (object.GetBool(NameId::FontTrueTypeFont)) OpenFace();
}

TCFont::~TCFont() = default;

bool TCFont::OpenFace() {
    if (!face) face = std::make_unique<TFreetypeFont>();
    std::wstring path = object.GetPath(NameId::FontTrueTypeFontPath);
    bool opened = face->Open(path, object.GetFloat(NameId::FontSize), uint32_t(object.GetInt(NameId::FontColor)),
                             object.GetBool(NameId::FontBorder), object.GetFloat(NameId::FontBorderSize),
                             uint32_t(object.GetInt(NameId::FontBorderColor)), object.GetBool(NameId::FontShadow),
                             object.GetPoint(NameId::FontShadowOffset),
                             uint32_t(object.GetInt(NameId::FontShadowColor)));
    if (!opened) {
        LogMessage(1, L"Failed to create Freetype font '%s' (id: %d) with font file '%s'",
                   object.GetName().ToWide().c_str(), object.GetObjectKey().id, path.c_str());
        return false;
    }
    face->letterSpacing = object.GetInt(NameId::FontLetterSpacing);
    face->metricsFrozen = false;
    face->GetTextWidth(kSampleAlphabet);
    face->metricsFrozen = true;
    return true;
}

TCFont* TCFont::Resolve() {
    TCFont* font = this;
    // A chain longer than the manager's fonts must loop back on itself.
    for (int32_t steps = 0; font && !font->linkedFont.IsEmpty(); ++steps) {
        if (!manager || steps > manager->GetFontCount()) return nullptr;
        font = manager->FindFont(font->linkedFont);
    }
    return font;
}

int32_t TCFont::GetLineHeight() {
    TCFont* font = Resolve();
    if (!font) return 0;
    int32_t spacing = font->object.GetInt(NameId::VerticalLetterSpacing);
    if (font->face) return font->face->lineHeight + spacing;
    // Bitmap fonts: the first letter rectangle's height.
    TRectList rects;
    int32_t height = font->object.GetRectList(NameId::FontLetters, rects) > 0 ? rects[0].GetHeight() : 0;
    return spacing + height;
}

void TCFont::MeasureText(const std::wstring& text, int32_t& width, int32_t& height) {
    TCFont* font = Resolve();
    if (!font) return;
    if (font->face) {
        std::string bytes = TextToUTF8(text);
        width = font->face->MeasureShaped(bytes.data(), bytes.data() + bytes.size());
        height = font->face->lineHeight + font->object.GetInt(NameId::VerticalLetterSpacing);
        return;
    }
    width = 0;
    height = font->GetLineHeight();
}

void TCFont::MeasureLines(const std::vector<std::wstring>& lines, int32_t& width, int32_t& height) {
    width = 0;
    height = 0;
    int32_t spacing = object.GetInt(NameId::VerticalLetterSpacing);
    for (size_t i = 0; i < lines.size(); ++i) {
        int32_t w = 0, h = 0;
        MeasureText(lines[i], w, h);
        width = std::max(width, w);
        height += h + (i > 0 ? spacing : 0);
    }
}

void TCFont::WrapText(const std::wstring& text, std::vector<std::wstring>& lines, bool keepSpace) {
    int32_t width = object.GetBool(NameId::FontAutoLineBreak) ? object.GetInt(NameId::FontLineWidth) : -1;
    WrapTextEx(text, lines, width, keepSpace);
}

void TCFont::WrapTextEx(const std::wstring& text, std::vector<std::wstring>& lines, int32_t width,
                        bool keepSpace) {
    TCFont* font = Resolve();
    if (!font || !font->face) return;
    TFreetypeFont& f = *font->face;
    // Walked in UTF-16 units; a surrogate pair is measured as one character.
    size_t lineStart = 0, lastSpace = std::wstring::npos;
    int32_t sum = 0;
    size_t i = 0;
    while (i < text.size()) {
        wchar_t c = text[i];
        uint32_t code = uint32_t(c);
        size_t units = 1;
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            code = 0x10000 + ((uint32_t(c) - 0xD800) << 10) + (uint32_t(text[i + 1]) - 0xDC00);
            units = 2;
        }
        sum += f.letterSpacing + f.GetGlyph(code).advance;
        if (sum < width || width == -1 || lastSpace == std::wstring::npos) {
            if (c == L'\n' || c == L'\r') {
                lines.push_back(text.substr(lineStart, i - lineStart));
                lineStart = i + 1;
                lastSpace = std::wstring::npos;
                sum = 0;
            } else if (c == L' ') {
                lastSpace = i;
            }
            i += units;
            continue;
        }
        // Too wide: break after the last space (kept at the line's end when asked).
        lines.push_back(text.substr(lineStart, lastSpace + (keepSpace ? 1 : 0) - lineStart));
        lineStart = lastSpace + 1;
        i = lineStart;
        lastSpace = std::wstring::npos;
        sum = 0;
    }
    lines.push_back(text.substr(lineStart));
}

void TCFont::ResetGlyphAtlasIfFull() {
    if (face) face->ResetIfFull();
}

// Font manager -----------------------------------------------------------------

TFontManager::TFontManager() { fontIndex.reserve(128); }
TFontManager::~TFontManager() = default;

void TFontManager::BuildFonts(const TObjectList& fontObjects) {
    for (const TQulObjRef& object : fontObjects) {
        fonts.push_back(std::make_unique<TCFont>(object, this));
        fontIndex[object.GetObjectKey().id] = int32_t(fonts.size()) - 1;
    }
}

TCFont* TFontManager::FindFont(const TQulObjRef& fontObject) {
    auto it = fontIndex.find(fontObject.GetObjectKey().id);
    return it == fontIndex.end() ? nullptr : fonts[size_t(it->second)].get();
}

int32_t TFontManager::SelectFont(const TQulObjRef& fontObject, bool create) {
    auto it = fontIndex.find(fontObject.GetObjectKey().id);
    if (it != fontIndex.end()) {
        current = it->second;
    } else if (create) {
        BuildFonts(TObjectList{fontObject});
        current = int32_t(fonts.size()) - 1;
    } else {
        current = -1;
    }
    return current;
}

void TFontManager::SelectFontByIndex(int32_t& index) {
    if (fonts.empty()) {
        current = -1;
        return;
    }
    int32_t count = int32_t(fonts.size());
    if (index < 0) index = count - 1;
    else if (index >= count) index %= count;
    current = index;
}

TCFont* TFontManager::GetCurrentFont() { return current >= 0 ? fonts[size_t(current)].get() : nullptr; }

int32_t TFontManager::GetLineHeight() {
    TCFont* font = GetCurrentFont();
    return font ? font->GetLineHeight() : 0;
}

void TFontManager::MeasureText(const std::wstring& text, int32_t& width, int32_t& height) {
    width = height = 0;
    if (TCFont* font = GetCurrentFont()) font->MeasureText(text, width, height);
}

void TFontManager::MeasureLines(const std::vector<std::wstring>& lines, int32_t& width, int32_t& height) {
    width = height = 0;
    if (TCFont* font = GetCurrentFont()) font->MeasureLines(lines, width, height);
}

void TFontManager::WrapText(const std::wstring& text, std::vector<std::wstring>& lines, bool keepSpace) {
    if (TCFont* font = GetCurrentFont()) font->WrapText(text, lines, keepSpace);
}

void TFontManager::WrapLines(std::vector<std::wstring>& lines, int32_t width) {
    TCFont* font = GetCurrentFont();
    if (!font) return;
    for (size_t i = 0; i < lines.size();) {
        std::vector<std::wstring> pieces;
        font->WrapTextEx(lines[i], pieces, width, false);
        if (pieces.size() >= 2) {
            lines.erase(lines.begin() + ptrdiff_t(i));
            lines.insert(lines.begin() + ptrdiff_t(i), pieces.begin(), pieces.end());
            i += pieces.size();
        } else {
            ++i;
        }
    }
}
