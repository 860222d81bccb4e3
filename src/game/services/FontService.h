#pragma once
// What texts, dialog options and interfaces ask of the font manager: select
// a font by its data object, measure, and draw in the current font. The
// fonts layer implements it through an adapter installed at start-up.
#include <cstdint>
#include <string>

#include "base/Geometry.h"
#include "graphicslib/Matrix.h"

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
};
