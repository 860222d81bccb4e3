#pragma once
// Where the debug and performance overlays draw: the renderer and the game's
// current font in the player, a recorder in tests. Colours are 0x00BBGGRR.
#include <cstdint>
#include <string>
#include <vector>

#include "base/Geometry.h"

class TRenderer;
class TFontManager;

class IOverlayPainter {
public:
    virtual ~IOverlayPainter() = default;
    // A closed grey outline through the points.
    virtual void DrawPolyline(const std::vector<TPoint>& points) = 0;
    virtual void DrawRect(const TRect& rect, uint32_t colour, float alpha) = 0;
    virtual void FillRect(const TRect& rect, uint32_t colour, float alpha) = 0;
    virtual void DrawLine(TPoint from, TPoint to, uint32_t colour, float alpha) = 0;
    virtual void FillTriangle(TPoint a, TPoint b, TPoint c, uint32_t colour, float alpha) = 0;
    virtual void SetViewOffset(float x, float y) = 0;
    virtual void BeginLineBatch() {}
    virtual void EndLineBatch() {}
    // Texts at full alpha, left-aligned, in the current font.
    virtual void DrawText(const std::wstring& text, TPoint position) = 0;
    // Selects the font of that index; its line height (0: none).
    virtual int32_t SelectFont(int32_t index) = 0;
};

class TRendererOverlayPainter : public IOverlayPainter {
public:
    TRendererOverlayPainter(TRenderer& renderer, TFontManager* fonts) : fRenderer(renderer), fFonts(fonts) {}
    void DrawPolyline(const std::vector<TPoint>& points) override;
    void DrawRect(const TRect& rect, uint32_t colour, float alpha) override;
    void FillRect(const TRect& rect, uint32_t colour, float alpha) override;
    void DrawLine(TPoint from, TPoint to, uint32_t colour, float alpha) override;
    void FillTriangle(TPoint a, TPoint b, TPoint c, uint32_t colour, float alpha) override;
    void SetViewOffset(float x, float y) override;
    void BeginLineBatch() override;
    void EndLineBatch() override;
    void DrawText(const std::wstring& text, TPoint position) override;
    int32_t SelectFont(int32_t index) override;

private:
    TRenderer& fRenderer;
    TFontManager* fFonts;
};
