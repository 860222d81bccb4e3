#pragma once
// Laying a face's text out into textured quads, and the one seam through
// which those quads reach the device (so a sprite batch can take over later).
#include <cstdint>
#include <string>
#include <vector>

#include "graphicslib/Matrix.h"

class TFreetypeFont;
class TShader;
class TTexture;
class TGraphicsSubSystem;

// One glyph: corners relative to (x, baseline), y down; texture coordinates
// of its top-left and bottom-right on the atlas page (images are stored
// bottom row first, so v0 > v1).
struct TGlyphQuad {
    float left, top, right, bottom;
    float u0, v0, u1, v1;
};

struct TTextLayout {
    std::vector<TGlyphQuad> quads;
    std::vector<TGlyphQuad> shadowQuads;
};

// Lays out UTF-8 bytes: left-to-right runs glyph by glyph, Arabic runs shaped
// right to left; line breaks start new lines unless lineMode is set.
void LayoutText(TFreetypeFont& face, const char* begin, const char* end, float scale, bool lineMode,
                TTextLayout& out);

// UTF-8 of an engine string for measuring and drawing: a lone surrogate
// half becomes U+FFFD, so it shows as the replacement character.
std::string TextToUTF8(const std::wstring& text);

// Draws quads from an atlas page with a program that reads the body from red
// and the border from green ("outline.bin").
class TGlyphQuadDrawer {
public:
    TGlyphQuadDrawer(TGraphicsSubSystem* device, TShader* program) : fDevice(device), fProgram(program) {}
    ~TGlyphQuadDrawer();
    // colour and border premultiplied RGBA.
    void Draw(TTexture* page, const std::vector<TGlyphQuad>& quads, float originX, float originY,
              const TMatrix4& projection, const float colour[4], const float borderColour[4]);

private:
    TGraphicsSubSystem* fDevice;
    TShader* fProgram;
    class TBuffer* fVertices = nullptr;
    class TBuffer* fIndices = nullptr;
    int32_t fQuadCapacity = 0;
};

// Draws one text with the face at (x, y) (top of the line): the drop shadow
// first when the face has one, then the glyphs.
void DrawFaceText(TFreetypeFont& face, TGlyphQuadDrawer& drawer, float x, float y, const char* text,
                  const TMatrix4& projection, float scale = 1.0f);
