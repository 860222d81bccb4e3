/*
 * Passes the overlays' drawing calls on to the renderer, and their texts and font choice to the
 * font manager, which may be null.
 */
#include "devtools/overlays/OverlayPainter.h"

#include "graphicslib/Matrix.h"
#include "render/Renderer.h"
#include "render/fonts/GameFont.h"

void TRendererOverlayPainter::DrawPolyline(const std::vector<TPoint>& points) { fRenderer.DrawPolyline(points); }
void TRendererOverlayPainter::DrawRect(const TRect& rect, uint32_t colour, float alpha) {
    fRenderer.DrawRect(rect, colour, alpha);
}
void TRendererOverlayPainter::FillRect(const TRect& rect, uint32_t colour, float alpha) {
    fRenderer.FillRect(rect, colour, alpha);
}
void TRendererOverlayPainter::DrawLine(TPoint from, TPoint to, uint32_t colour, float alpha) {
    fRenderer.DrawLine(from, to, colour, alpha);
}
void TRendererOverlayPainter::FillTriangle(TPoint a, TPoint b, TPoint c, uint32_t colour, float alpha) {
    fRenderer.FillTriangle(a, b, c, colour, alpha);
}
void TRendererOverlayPainter::SetViewOffset(float x, float y) { fRenderer.SetViewOffset(x, y); }
void TRendererOverlayPainter::BeginLineBatch() { fRenderer.BeginLineBatch(); }
void TRendererOverlayPainter::EndLineBatch() { fRenderer.EndLineBatch(); }

// Without a font manager, or with an empty text, nothing is drawn. The identity matrix leaves the
// placing to the position.
void TRendererOverlayPainter::DrawText(const std::wstring& text, TPoint position) {
    if (!fFonts || text.empty()) return;
    TMatrix3 identity;
    identity.SetIdentity();
    fFonts->DrawText(identity, text, 0, position, 1.0f, true);
}

// The index is checked before the font manager sees it. On a bad index the current font stays
// selected and 0 comes back, so callers that space lines by the result must cope with 0.
int32_t TRendererOverlayPainter::SelectFont(int32_t index) {
    if (!fFonts || index < 0 || index >= fFonts->GetFontCount()) return 0;
    fFonts->SelectFontByIndex(index);
    return fFonts->GetLineHeight();
}
