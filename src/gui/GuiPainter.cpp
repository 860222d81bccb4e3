/*
 * Forwards GUI drawing to the renderer, the graphics device, a font or SDL, and does nothing where
 * the renderer or device it needs is absent. Callers reach it through GetGuiPainter, which picks
 * the installed painter or the built-in one. Solid colours and tints are masked to their low 24
 * bits because opacity travels separately as alpha, while the gradient passes its words on whole.
 */
#include "gui/GuiPainter.h"

#include <SDL.h>

#include <array>

#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/Matrix.h"
#include "render/Renderer.h"
#include "render/fonts/FreetypeFont.h"
#include "render/pictures/Picture.h"

namespace {
GuiPainter gDefaultPainter;
// Not owned: an installed painter must outlive its use here or be taken out with
// SetGuiPainter(nullptr).
GuiPainter* gPainter = nullptr;
}  // namespace

GuiPainter& GetGuiPainter() { return gPainter ? *gPainter : gDefaultPainter; }
void SetGuiPainter(GuiPainter* painter) { gPainter = painter; }

void GuiPainter::FillRect(const TRect& rect, uint32_t colour, float alpha) {
    if (TRenderer* r = GetRenderer()) r->FillRect(rect, colour & 0xFFFFFF, alpha);
}

void GuiPainter::FillRectF(float x, float y, float width, float height, uint32_t colour, float alpha) {
    if (TRenderer* r = GetRenderer()) r->FillRectF(x, y, width, height, colour & 0xFFFFFF, alpha);
}

void GuiPainter::FillRectGradient(const TRect& rect, uint32_t topColour, uint32_t bottomColour, float topAlpha,
                                  float bottomAlpha) {
    if (TRenderer* r = GetRenderer()) r->FillRectGradient(rect, topColour, bottomColour, topAlpha, bottomAlpha);
}

void GuiPainter::DrawRect(const TRect& rect, uint32_t colour, float alpha) {
    if (TRenderer* r = GetRenderer()) r->DrawRect(rect, colour & 0xFFFFFF, alpha);
}

void GuiPainter::DrawLine(const TPoint& from, const TPoint& to, uint32_t colour, float alpha) {
    if (TRenderer* r = GetRenderer()) r->DrawLine(from, to, colour & 0xFFFFFF, alpha);
}

void GuiPainter::DrawSprite(const TPictureIO& picture, const TRect& source, float dx, float dy, float dw, float dh,
                            float alpha, uint32_t tint, TShader* program, bool partClipOff) {
    TRenderer* r = GetRenderer();
    const TSpriteHandleRef& handle = picture.GetSpriteHandle();
    if (!r || !handle) return;
    TMatrix3 identity;
    identity.SetIdentity();
    // The clip mode is renderer state that outlasts this draw, so the old value is put back
    // afterwards; otherwise a tiled picture would change how later sprites are drawn.
    const bool wasOff = r->partClipOff;
    r->SetPartClipOff(partClipOff);
    r->DrawSprite(*handle, identity, source, dx, dy, dw, dh, alpha, false, tint & 0xFFFFFF, program, false);
    r->SetPartClipOff(wasOff);
}

void GuiPainter::SetRepeatSampler(const TPictureIO& picture) {
    TRenderer* r = GetRenderer();
    const TSpriteHandleRef& handle = picture.GetSpriteHandle();
    if (!r || !handle) return;
    // The sampler is set on the page, not on the picture, and is not put back here.
    if (TTexture* page = r->GetAtlasPage(*handle)) page->SetSampler(false, 2, 0, 0, 0, 0);
}

void GuiPainter::DrawText(TFreetypeFont& font, float x, float y, const char* text, float scale) {
    font.DrawText(x, y, text, scale, nullptr, false, nullptr, nullptr, 0);
}

void GuiPainter::DrawTextRun(TFreetypeFont& font, float x, float y, const char* begin, const char* end, float scale,
                             TTextMeshCache* meshCache) {
    font.DrawTextRun(x, y, begin, end, scale, nullptr, 0, meshCache, false, nullptr);
}

void GuiPainter::EnableScissor(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (TGraphicsSubSystem* device = GetGraphicsSubSystem()) device->EnableScissor(x, y, width, height);
}

void GuiPainter::DisableScissor() {
    if (TGraphicsSubSystem* device = GetGraphicsSubSystem()) device->DisableScissor();
}

void GuiPainter::SetSystemCursor(int32_t kind) {
    // Kind 13 is no system shape, and SDL cursors need the video subsystem, so both cases leave
    // before the 13-entry table is indexed.
    if (kind < 0 || kind > 12 || !SDL_WasInit(SDL_INIT_VIDEO)) return;
    // Kinds 0 and 1 are the arrow; kind n above is SDL's shape n - 1.
    static std::array<SDL_Cursor*, 13> cursors{};
    const int32_t shape = kind <= 1 ? SDL_SYSTEM_CURSOR_ARROW : kind - 1;
    // Each cursor is created on first use and then kept. A failed creation leaves the entry null:
    // the pointer keeps its shape and the next call tries again. Kind 12, for example, asks for
    // SDL's shape 11, the hand.
    if (!cursors[kind]) cursors[kind] = SDL_CreateSystemCursor(SDL_SystemCursor(shape));
    if (cursors[kind]) SDL_SetCursor(cursors[kind]);
}

void GuiPainter::ShowSystemCursor(bool show) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

TShader* GuiPainter::LoadProgram(const char* name) {
    TGraphicsSubSystem* device = GetGraphicsSubSystem();
    if (!device) return nullptr;
    TShader* program = device->CreateShader();
    // A program that fails to load is deleted here, so the caller receives either a loaded one or
    // null.
    if (program && !program->Load(name)) {
        delete program;
        return nullptr;
    }
    return program;
}
