#pragma once
// Everything the GUI draws goes through one painter: by default the process's
// renderer and graphics device; tests install a painter that records the
// calls instead, so routing, clipping and skinned drawing can be checked
// without a device.
#include <cstdint>

#include "base/Geometry.h"

class TFreetypeFont;
class TPictureIO;
class TShader;
class TTexture;
struct TTextMeshCache;

class GuiPainter {
public:
    virtual ~GuiPainter() = default;
    // Colour words have red in the lowest byte; their alpha byte is not used.
    virtual void FillRect(const TRect& rect, uint32_t colour, float alpha);
    virtual void FillRectF(float x, float y, float width, float height, uint32_t colour, float alpha);
    virtual void FillRectGradient(const TRect& rect, uint32_t topColour, uint32_t bottomColour, float topAlpha,
                                  float bottomAlpha);
    virtual void DrawRect(const TRect& rect, uint32_t colour, float alpha);
    virtual void DrawLine(const TPoint& from, const TPoint& to, uint32_t colour, float alpha);
    // Draws a prepared picture with the identity transform; tint 0xFFFFFF
    // draws it unchanged. partClipOff: every packed part uses the whole
    // source rectangle (tiling).
    virtual void DrawSprite(const TPictureIO& picture, const TRect& source, float dx, float dy, float dw, float dh,
                            float alpha, uint32_t tint, TShader* program, bool partClipOff);
    // Linear filtering with repeat addressing on the atlas page of the
    // picture's first packed part.
    virtual void SetRepeatSampler(const TPictureIO& picture);
    virtual void DrawText(TFreetypeFont& font, float x, float y, const char* text, float scale);
    // A part of a text, its geometry kept in meshCache between frames.
    virtual void DrawTextRun(TFreetypeFont& font, float x, float y, const char* begin, const char* end, float scale,
                             TTextMeshCache* meshCache);
    // y counted upwards from the bottom of the window.
    virtual void EnableScissor(int32_t x, int32_t y, int32_t width, int32_t height);
    virtual void DisableScissor();
    // Kinds 0 to 12 of the pointer shapes; show false hides the system pointer.
    virtual void SetSystemCursor(int32_t kind);
    virtual void ShowSystemCursor(bool show);
    // A new program loaded by name from the shader container, owned by the
    // caller; null without a device or when loading fails.
    virtual TShader* LoadProgram(const char* name);
};

// The painter in use; never null.
GuiPainter& GetGuiPainter();
// Null restores the default painter. The caller keeps ownership.
void SetGuiPainter(GuiPainter* painter);
