#include "render/fonts/TextDraw.h"

#include <cstring>
#include <string>

#include "base/Utf8.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "render/fonts/FreetypeFont.h"
#include "render/fonts/TextRuns.h"

namespace {

bool IsSurrogate(uint32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

void AddQuad(TFreetypeFont& face, const TGlyphInfo& g, float penX, float penY, float scale, TTextLayout& out) {
    float w = float(g.x1 - g.x0) * scale, h = float(g.y1 - g.y0) * scale;
    if (w <= 0 || h <= 0) return;
    float W = float(face.atlas.width ? face.atlas.width : face.atlasWidth);
    float H = float(face.atlas.height ? face.atlas.height : face.atlasHeight);
    TGlyphQuad q;
    q.left = penX + float(g.bearingX) * scale;
    q.right = q.left + w;
    q.top = penY - float(g.bearingY) * scale;
    q.bottom = q.top + h;
    q.u0 = float(g.x0) / W;
    q.v0 = float(g.y1) / H;
    q.u1 = float(g.x1) / W;
    q.v1 = float(g.y0) / H;
    out.quads.push_back(q);
    if (face.shadow) {
        q.left += float(face.shadowOffsetX) * scale;
        q.right += float(face.shadowOffsetX) * scale;
        q.top += float(face.shadowOffsetY) * scale;
        q.bottom += float(face.shadowOffsetY) * scale;
        out.shadowQuads.push_back(q);
    }
}

}  // namespace

void LayoutText(TFreetypeFont& face, const char* begin, const char* end, float scale, bool lineMode,
                TTextLayout& out) {
    out.quads.clear();
    out.shadowQuads.clear();
    if (!face.isOpen || end < begin) return;
    std::string bytes(begin, end);
    std::wstring wide;
    FromUTF8(wide, bytes.c_str());
    float penX = 0, penY = 0;
    for (const TTextRun& run : SplitTextRuns(wide)) {
        if (run.kind == -2) {
            if (!lineMode)
                for (wchar_t c : run.text)
                    if (c == L'\n') {
                        penY += float(face.lineHeight) * scale;
                        penX = 0;
                    }
        } else if (run.kind == 1) {
            bool viaFallback = face.UsesFallbackShaper();
            for (const TShapedGlyph& s : ShapeArabicRun(face.GetShaper(), run.text)) {
                TGlyphInfo g = face.GetGlyphByIndex(s.glyphIndex, viaFallback);
                AddQuad(face, g, penX + float(s.xOffset / 64) * scale, penY + float(s.yOffset / 64) * scale, scale,
                        out);
                penX += float(s.xAdvance / 64) * scale;
            }
        } else {
            for (size_t i = 0; i < run.text.size(); ++i) {
                uint32_t c = uint32_t(run.text[i]);
                if (c == L'\r' || c == L'\n') {
                    if (!lineMode) {
                        penY += float(face.lineHeight) * scale;
                        penX = 0;
                    }
                    continue;
                }
                if (IsSurrogate(c)) {
                    // A pair is one character; a lone half shows as the replacement character.
                    uint32_t next = i + 1 < run.text.size() ? uint32_t(run.text[i + 1]) : 0;
                    if (c < 0xDC00 && next >= 0xDC00 && next <= 0xDFFF) {
                        c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
                        ++i;
                    } else {
                        c = 0xFFFD;
                    }
                }
                TGlyphInfo g = face.GetGlyph(c);
                if (c != L' ' && c != L'\t') AddQuad(face, g, penX, penY, scale, out);
                penX += float(face.letterSpacing + g.advance) * scale;
            }
        }
    }
}

std::string TextToUTF8(const std::wstring& text) {
    std::wstring clean = text;
    for (size_t i = 0; i < clean.size(); ++i) {
        uint32_t c = uint32_t(clean[i]);
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < clean.size() && clean[i + 1] >= 0xDC00 && clean[i + 1] <= 0xDFFF)
            ++i;
        else if (IsSurrogate(c))
            clean[i] = wchar_t(0xFFFD);
    }
    return WideToUTF8(clean);
}

TGlyphQuadDrawer::~TGlyphQuadDrawer() {
    delete fVertices;
    delete fIndices;
}

void TGlyphQuadDrawer::Draw(TTexture* page, const std::vector<TGlyphQuad>& quads, float originX, float originY,
                            const TMatrix4& projection, const float colour[4], const float borderColour[4]) {
    if (!page || quads.empty() || !fDevice || !fProgram) return;
    int32_t count = int32_t(quads.size());
    if (count > fQuadCapacity) {
        delete fVertices;
        delete fIndices;
        fQuadCapacity = count;
        fVertices = fDevice->CreateBuffer(false, true, count * 64);
        std::vector<uint32_t> indices;
        indices.reserve(size_t(count) * 6);
        for (uint32_t q = 0; q < uint32_t(count); ++q)
            for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(q * 4 + k);
        fIndices = fDevice->CreateBuffer(true, false, int32_t(indices.size() * 4));
        fIndices->UploadIndices(int32_t(indices.size() * 4), indices.data());
    }
    std::vector<float> vertices;
    vertices.reserve(size_t(count) * 16);
    for (const TGlyphQuad& q : quads) {
        float l = q.left + originX, r = q.right + originX, t = q.top + originY, b = q.bottom + originY;
        const float v[16] = {l, t, q.u0, q.v0, r, t, q.u1, q.v0, r, b, q.u1, q.v1, l, b, q.u0, q.v1};
        vertices.insert(vertices.end(), v, v + 16);
    }
    fProgram->Use();
    fProgram->SetMat4("mvp_mat", projection.m);
    fProgram->SetInt("texel", 0);
    fProgram->SetVec4("color", colour);
    fProgram->SetVec4("borderColor", borderColour);
    page->Bind(0);
    fDevice->SetBlendFunc(kBlendOne, kBlendInvSrcAlpha, 0, 0);
    fVertices->UploadVertices(int32_t(vertices.size() * 4), vertices.data());
    fIndices->Bind();
    VertexAttributeRecord position{fProgram->GetAttribLocation("position"), 0, 16, 2, 4};
    VertexAttributeRecord texcoord{fProgram->GetAttribLocation("uv"), 8, 16, 2, 4};
    fDevice->SetVertexAttributes2(&position, &texcoord);
    fDevice->DrawIndexedTriangles(0, count * 6);
}

void DrawFaceText(TFreetypeFont& face, TGlyphQuadDrawer& drawer, float x, float y, const char* text,
                  const TMatrix4& projection, float scale) {
    if (!face.isOpen || !text) return;
    // A lost page texture loses every glyph placed on it.
    if (!face.atlas.texture || !face.atlas.texture->IsValid()) {
        face.atlas.Create(face.atlasWidth, face.atlasHeight);
        face.charGlyphs.clear();
        face.glyphs.clear();
    }
    TTextLayout layout;
    LayoutText(face, text, text + std::strlen(text), scale, false, layout);
    float baseline = y + float(face.ascent) * scale;
    auto rgba = [&](uint32_t c, float a, float out[4]) {
        out[0] = float(c & 0xFF) / 255.0f * a;
        out[1] = float((c >> 8) & 0xFF) / 255.0f * a;
        out[2] = float((c >> 16) & 0xFF) / 255.0f * a;
        out[3] = a;
    };
    float colour[4], border[4];
    if (face.shadow && !layout.shadowQuads.empty()) {
        float a = float((face.shadowColour >> 24) & 0xFF) / 255.0f * face.alpha;
        rgba(face.shadowColour, a, colour);
        drawer.Draw(face.atlas.texture, layout.shadowQuads, x, baseline, projection, colour, colour);
    }
    rgba(face.colour, face.alpha, colour);
    if (face.border) rgba(face.borderColour, face.alpha, border);
    else border[0] = border[1] = border[2] = border[3] = 0;
    drawer.Draw(face.atlas.texture, layout.quads, x, baseline, projection, colour, border);
}
