#pragma once
// What texts, dialog options and interfaces ask of the font manager: select
// a font by its data object, measure, and draw in the current font. The
// fonts layer implements it through an adapter installed at start-up.
#include <cstdint>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "graphicslib/Matrix.h"

class FXTag;
class TQulObjRef;

class TFontService {
public:
    virtual ~TFontService() = default;
    // Makes the font of that object current (creating it on first use when
    // asked); false when there is none.
    virtual bool SelectFont(const TQulObjRef& font, bool create) = 0;
    // 0 without a current font.
    virtual int32_t GetLineHeight() = 0;
    // 0 by 0 without a current font.
    virtual void MeasureText(const std::wstring& text, int32_t& width, int32_t& height) = 0;
    // Nothing for an empty text.
    virtual void DrawText(const TMatrix3& transform, const std::wstring& text, int32_t alignment, TPoint position,
                          float alpha) = 0;

    // ---- what the texts need for their laid-out lines
    virtual bool HasCurrentFont() { return GetLineHeight() > 0; }
    // Whole pixels the current font's ink (its border and shadow) reaches
    // past the measured width on the left and on the right.
    virtual void GetInkMargins(int32_t& left, int32_t& right) { left = right = 0; }
    // The widest line and the lines' total height; 0 by 0 without a font.
    virtual void MeasureLines(const std::vector<std::wstring>& lines, int32_t& width, int32_t& height);
    // Lines by the current font's own rule (its automatic line width); mode
    // 1 keeps every character of the text in the lines (so glyph counting
    // can follow them), mode 0 drops the blanks lines break at.
    virtual void WrapText(const std::wstring& text, std::vector<std::wstring>& lines, int32_t mode);
    // The same at a width in pixels.
    virtual void WrapTextAt(const std::wstring& text, std::vector<std::wstring>& lines, int32_t width, int32_t mode) {
        WrapText(text, lines, mode);
    }
    // Draws laid-out lines applying the tags by glyph index from the line
    // starts. keepOnScreen: the position was not set from outside;
    // scaleWithTransform: the text follows the transform's scale.
    virtual void DrawLines(const TMatrix3& transform, const std::vector<std::wstring>& lines,
                           const std::vector<int32_t>& widths, int32_t alignment, TPoint position, float alpha,
                           bool keepOnScreen, bool scaleWithTransform, const std::vector<FXTag*>* tags,
                           const std::vector<int32_t>* lineStarts, int32_t lineIndex);
};
