#pragma once
// The game's fonts: one TCFont per font object, kept by the font manager,
// which also holds the current font most engine text goes through.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Geometry.h"
#include "data/model/QulObjRef.h"
#include "render/fonts/FreetypeFont.h"

class TFontManager;

enum TTextAlignment : int32_t {
    eAlignLeft = 0,
    eAlignRight = 1,
    eAlignCentered = 2,
    eAlignLeftWithCenterPos = 3,
    eAlignRightWithCenterPos = 4,
    eAlignCenteredWithLeftPos = 5,
};

// Start x of a line of width w in a block whose widest line is widest.
int32_t AlignX(int32_t kind, int32_t x, int32_t width, int32_t widest);

class TCFont {
public:
    TCFont(const TQulObjRef& fontObject, TFontManager* manager);
    ~TCFont();
    TCFont(const TCFont&) = delete;
    TCFont& operator=(const TCFont&) = delete;

    int32_t GetLineHeight();
    void MeasureText(const std::wstring& text, int32_t& width, int32_t& height);
    void MeasureLines(const std::vector<std::wstring>& lines, int32_t& width, int32_t& height);
    void WrapText(const std::wstring& text, std::vector<std::wstring>& lines, bool keepSpace);
    void WrapTextEx(const std::wstring& text, std::vector<std::wstring>& lines, int32_t width, bool keepSpace);
    void ResetGlyphAtlasIfFull();

    const TQulObjRef& GetObject() const { return object; }

    TQulObjRef object;
    std::unique_ptr<TFreetypeFont> face;
    TQulObjRef linkedFont;
    int32_t letterSpacing = 0;
    TFontManager* manager = nullptr;

private:
    // The font that really has the glyphs (this one, or the end of its
    // FontFont chain); null when a linked font is missing.
    TCFont* Resolve();
    bool OpenFace();
};

class TFontManager {
public:
    TFontManager();
    ~TFontManager();

    void BuildFonts(const TObjectList& fontObjects);
    TCFont* FindFont(const TQulObjRef& fontObject);
    int32_t SelectFont(const TQulObjRef& fontObject, bool create);
    void SelectFontByIndex(int32_t& index);
    TCFont* GetCurrentFont();
    int32_t GetFontCount() const { return int32_t(fonts.size()); }

    int32_t GetLineHeight();
    void MeasureText(const std::wstring& text, int32_t& width, int32_t& height);
    void MeasureLines(const std::vector<std::wstring>& lines, int32_t& width, int32_t& height);
    void WrapText(const std::wstring& text, std::vector<std::wstring>& lines, bool keepSpace);
    void WrapLines(std::vector<std::wstring>& lines, int32_t width);

private:
    std::unordered_map<int32_t, int32_t> fontIndex;
    std::vector<std::unique_ptr<TCFont>> fonts;
    int32_t current = -1;
};
