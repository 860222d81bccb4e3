#include "render/fonts/TextDraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "base/Utf8.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "render/Renderer.h"
#include "render/fonts/FreetypeFont.h"
#include "render/fonts/TextRuns.h"

namespace {

bool IsSurrogate(uint32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Every glyph that is not a space makes a quad, an empty one when the glyph
// has no pixels, so that quads and visible characters stay in step.
void AddQuad(TFreetypeFont& face, const TGlyphInfo& g, float penX, float penY, float scale, TTextLayout& out) {
    float w = float(g.x1 - g.x0) * scale, h = float(g.y1 - g.y0) * scale;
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

// The ranges in force at one character index.
class TActiveRanges {
public:
    TActiveRanges(const std::vector<TTagRange>* ranges, int32_t firstCharIndex)
        : fRanges(ranges), fFirst(firstCharIndex) {}
    void Update(int32_t i) {
        if (!fRanges) return;
        const int32_t at = fFirst + i;
        while (fNext < fRanges->size() && (*fRanges)[fNext].start <= at) fActive.push_back(&(*fRanges)[fNext++]);
        fActive.erase(std::remove_if(fActive.begin(), fActive.end(), [at](const TTagRange* r) { return r->end <= at; }),
                      fActive.end());
    }
    int32_t SubFont() const {
        int32_t sub = -1;
        for (const TTagRange* r : fActive)
            if (r->subFont != -1) sub = r->subFont;
        return sub;
    }
    int32_t Colour() const {
        int32_t colour = -1;
        for (const TTagRange* r : fActive)
            if (r->colour != -1) colour = r->colour;
        return colour;
    }

private:
    const std::vector<TTagRange>* fRanges;
    int32_t fFirst;
    size_t fNext = 0;
    std::vector<const TTagRange*> fActive;
};

}  // namespace

void LayoutText(TFreetypeFont& face, const char* begin, const char* end, float scale, bool lineMode,
                TTextLayout& out, const std::vector<TTagRange>* ranges, int32_t firstCharIndex) {
    out = TTextLayout{};
    if (!face.isOpen || end < begin) return;
    std::string bytes(begin, end);
    std::wstring wide;
    FromUTF8(wide, bytes.c_str());
    float penX = 0, penY = 0;
    int32_t i = 0;
    TActiveRanges active(ranges, firstCharIndex);
    active.Update(0);
    for (const TTextRun& run : SplitTextRuns(wide)) {
        if (run.kind == -2) {
            if (!lineMode)
                for (wchar_t c : run.text)
                    if (c == L'\n') {
                        penY += float(face.lineHeight) * scale;
                        penX = 0;
                    }
        } else if (run.kind == 1) {
            const int32_t first = int32_t(out.quads.size());
            bool viaFallback = face.UsesFallbackShaper();
            for (const TShapedGlyph& s : ShapeArabicRun(face.GetShaper(), run.text)) {
                TGlyphInfo g = face.GetGlyphByIndex(s.glyphIndex, viaFallback);
                AddQuad(face, g, penX + float(s.xOffset / 64) * scale, penY + float(s.yOffset / 64) * scale, scale,
                        out);
                out.visible.push_back(1);
                out.quadChars.push_back(i);
                penX += float(s.xAdvance / 64) * scale;
            }
            out.arabicRuns.emplace_back(first, int32_t(out.quads.size()));
        } else {
            for (size_t k = 0; k < run.text.size(); ++k, ++i) {
                active.Update(i);
                uint32_t c = uint32_t(run.text[k]);
                if (c == L'\r' || c == L'\n') {
                    if (!lineMode) {
                        penY += float(face.lineHeight) * scale;
                        penX = 0;
                    }
                    continue;
                }
                if (IsSurrogate(c)) {
                    // A pair is one character; a lone half shows as the replacement character.
                    uint32_t next = k + 1 < run.text.size() ? uint32_t(run.text[k + 1]) : 0;
                    if (c < 0xDC00 && next >= 0xDC00 && next <= 0xDFFF) {
                        c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
                        ++k;
                        ++i;
                    } else {
                        c = 0xFFFD;
                    }
                }
                if (c == L' ' || c == L'\t') {
                    out.visible.push_back(0);
                    penX += float(face.letterSpacing + face.GetGlyph(c).advance) * scale;
                    continue;
                }
                const int32_t sub = active.SubFont();
                TGlyphInfo g = sub >= 0 ? face.GetSubfontGlyph(c, sub) : face.GetGlyph(c);
                out.visible.push_back(1);
                out.quadChars.push_back(i);
                AddQuad(face, g, penX, penY, scale, out);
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

namespace {

// Four (x, y, u, v) vertices per quad: left-top, right-top, right-bottom,
// left-bottom.
void AppendQuadVertices(const TGlyphQuad* quads, size_t count, float originX, float originY,
                        std::vector<float>& vertices) {
    vertices.reserve(vertices.size() + count * 16);
    for (size_t i = 0; i < count; ++i) {
        const TGlyphQuad& q = quads[i];
        float l = q.left + originX, r = q.right + originX, t = q.top + originY, b = q.bottom + originY;
        const float v[16] = {l, t, q.u0, q.v0, r, t, q.u1, q.v0, r, b, q.u1, q.v1, l, b, q.u0, q.v1};
        vertices.insert(vertices.end(), v, v + 16);
    }
}

}  // namespace

// Effect groups --------------------------------------------------------------------

std::vector<TGlyphEffect> BuildGlyphEffects(const TFreetypeFont& face, const TTextLayout& layout,
                                            const std::vector<TTagRange>& ranges, int32_t firstCharIndex,
                                            std::vector<int32_t>& glyphGroups) {
    const int32_t n = int32_t(layout.quads.size());
    // Group starts, as a set of cut positions over the quads.
    std::vector<uint8_t> cuts(size_t(n) + 1, 0);
    cuts[0] = 1;
    auto touches = [&](const TTagRange& r) {
        return firstCharIndex + n >= r.start && r.end >= firstCharIndex && (r.colour != -1 || r.tag);
    };
    for (const TTagRange& r : ranges) {
        if (!r.tag || !touches(r)) continue;
        int32_t at = 0;
        for (int32_t length : r.tag->SplitUnits(firstCharIndex, int32_t(layout.visible.size()), n, layout.visible)) {
            if (at >= 0 && at < n) cuts[size_t(at)] = 1;
            at += std::max(length, 0);
        }
    }
    glyphGroups.assign(size_t(n), 0);
    int32_t group = -1;
    for (int32_t q = 0; q < n; ++q) {
        if (cuts[size_t(q)]) ++group;
        glyphGroups[size_t(q)] = group;
    }
    TGlyphEffect defaults;
    defaults.red = float(face.colour & 0xFF) / 255.0f;
    defaults.green = float((face.colour >> 8) & 0xFF) / 255.0f;
    defaults.blue = float((face.colour >> 16) & 0xFF) / 255.0f;
    defaults.alpha = face.alpha;
    std::vector<TGlyphEffect> effects(size_t(std::max(group + 1, 0)), defaults);
    std::vector<float> positions;
    positions.reserve(size_t(n) * 8);
    for (const TGlyphQuad& q : layout.quads)
        positions.insert(positions.end(), {q.left, q.top, q.right, q.top, q.right, q.bottom, q.left, q.bottom});
    for (const TTagRange& r : ranges)
        if (r.tag && touches(r))
            r.tag->ApplyToGlyphs(firstCharIndex, n, effects, glyphGroups, layout.visible, positions,
                                 float(face.lineHeight));
    // Effects that move from group to group follow the reading direction.
    for (const auto& [first, last] : layout.arabicRuns)
        if (last > first && size_t(last - 1) < glyphGroups.size())
            std::reverse(effects.begin() + glyphGroups[size_t(first)], effects.begin() + glyphGroups[size_t(last - 1)] + 1);
    return effects;
}

bool EffectQuadVertices(const TGlyphQuad& quad, const TGlyphEffect& e, float out[16]) {
    TGlyphQuad q = quad;
    // The clip ramp: a pixel at p stays while smooth * (dir . p + cut) > 0.
    // Its soft edge is left out; the visible part is cut at the ramp's zero.
    auto clip = [](float& lo, float& hi, float& uLo, float& uHi, float zero, bool keepAbove) {
        if (hi <= lo) return true;
        const float fraction = (zero - lo) / (hi - lo);
        if (keepAbove) {
            if (zero >= hi) return false;
            if (zero > lo) {
                uLo = uLo + (uHi - uLo) * fraction;
                lo = zero;
            }
        } else {
            if (zero <= lo) return false;
            if (zero < hi) {
                uHi = uLo + (uHi - uLo) * fraction;
                hi = zero;
            }
        }
        return true;
    };
    if (e.dirX == 0 && e.dirY == 0) {
        if (e.smooth * e.cut <= 0) return false;
    } else if (e.dirY == 0) {
        if (!clip(q.left, q.right, q.u0, q.u1, -e.cut / e.dirX, e.smooth * e.dirX > 0)) return false;
    } else if (e.dirX == 0) {
        if (!clip(q.top, q.bottom, q.v0, q.v1, -e.cut / e.dirY, e.smooth * e.dirY > 0)) return false;
    }
    const float c = std::cos(e.rotation), s = std::sin(e.rotation);
    const float corners[4][4] = {{q.left, q.top, q.u0, q.v0},
                                 {q.right, q.top, q.u1, q.v0},
                                 {q.right, q.bottom, q.u1, q.v1},
                                 {q.left, q.bottom, q.u0, q.v1}};
    for (int k = 0; k < 4; ++k) {
        const float px = (corners[k][0] + e.x - e.centreX) * e.scaleX;
        const float py = (corners[k][1] + e.y - e.centreY) * e.scaleY;
        out[k * 4 + 0] = c * px + s * py + e.centreX;
        out[k * 4 + 1] = -s * px + c * py + e.centreY;
        out[k * 4 + 2] = corners[k][2];
        out[k * 4 + 3] = corners[k][3];
    }
    return true;
}

// Drawing through the renderer --------------------------------------------------------

TTextMeshCache::~TTextMeshCache() { delete buffer; }

namespace {

void ColourOf(uint32_t colour, float alpha, float out[4]) {
    out[0] = float(colour & 0xFF) / 255.0f * alpha;
    out[1] = float((colour >> 8) & 0xFF) / 255.0f * alpha;
    out[2] = float((colour >> 16) & 0xFF) / 255.0f * alpha;
    out[3] = alpha;
}

// Draws vertices (16 floats per quad) with the text program through the
// renderer's streaming buffers, in as many uploads as they need.
void DrawTextVertices(TRenderer& renderer, TShader* program, TTexture* page, const float* vertices, int32_t quads,
                      const TMatrix4& mvp, const float colour[4], const float border[4]) {
    if (quads <= 0) return;
    TGraphicsSubSystem* device = renderer.GetDevice();
    program->Use();
    program->SetMat4("mvp_mat", mvp.m);
    program->SetInt("texel", 0);
    program->SetVec4("color", colour);
    program->SetVec4("borderColor", border);
    page->Bind(0);
    device->SetBlendFunc(kBlendOne, kBlendInvSrcAlpha, 0, 0);
    const int32_t perUpload = TRenderer::kRingBufferBytes / 64;
    const VertexAttributeRecord position{program->GetAttribLocation("position"), 0, 16, 2, 4};
    const VertexAttributeRecord uv{program->GetAttribLocation("uv"), 8, 16, 2, 4};
    for (int32_t done = 0; done < quads; done += perUpload) {
        const int32_t count = std::min(perUpload, quads - done);
        TBuffer* buffer = renderer.NextVertexBuffer();
        if (!buffer) return;
        buffer->UploadStream(count * 64, vertices + size_t(done) * 16);
        renderer.EnsureQuadIndices(count);
        device->SetVertexAttributes2(&position, &uv);
        device->DrawIndexedTriangles(0, count * 6);
    }
}

}  // namespace

void TFreetypeFont::DrawText(float x, float y, const char* text, float scale, TTextMeshCache* meshCache,
                             bool lineMode, const TMatrix3* transform, const std::vector<TTagRange>* tagRanges,
                             int32_t firstCharIndex) {
    if (!isOpen || !text) return;
    DrawTextRun(x, y, text, text + std::strlen(text), scale, tagRanges, firstCharIndex, meshCache, lineMode,
                transform);
}

void TFreetypeFont::DrawTextRun(float x, float y, const char* begin, const char* end, float scale,
                                const std::vector<TTagRange>* tagRanges, int32_t firstCharIndex,
                                TTextMeshCache* meshCache, bool lineMode, const TMatrix3* transform) {
    TRenderer* renderer = GetRenderer();
    if (!isOpen || !begin || !renderer || !renderer->GetDevice()) return;
    TShader* program = renderer->outlineProgram;
    if (!program || !program->IsValid()) return;
    // A lost page texture loses every glyph placed on it.
    if (!atlas.texture || !atlas.texture->IsValid()) {
        atlas.Create(atlasWidth, atlasHeight);
        charGlyphs.clear();
        glyphs.clear();
    }
    if (lcd) {
        x = std::floor(x);
        y = std::floor(y);
    }
    if (end < begin) return;
    TTextLayout layout;
    LayoutText(*this, begin, end, scale, lineMode, layout, tagRanges, firstCharIndex);
    if (layout.quads.empty() || !atlas.texture) return;
    // Taken after the layout, whose glyphs may have raised the ascent of a
    // face whose metrics are not frozen yet.
    const float baseline = y + float(ascent) * scale;

    TMatrix4 mvp = renderer->viewProjection;
    float originX = x, originY = baseline;
    if (transform) {
        TMatrix4 shift, m4, shifted;
        shift.MakeTranslation(x, baseline, 0);
        transform->ToMatrix4(m4);
        shift.Multiply(shifted, m4);
        shifted.Multiply(mvp, renderer->viewProjection);
        originX = originY = 0;
    }
    bool hasTags = false;
    if (tagRanges)
        for (const TTagRange& r : *tagRanges) hasTags = hasTags || r.tag;

    float colourRGBA[4], edgeRGBA[4] = {0, 0, 0, 0}, shadowRGBA[4];
    ColourOf(colour, alpha, colourRGBA);
    if (border) ColourOf(borderColour, alpha, edgeRGBA);
    const float shadowAlpha = float((shadowColour >> 24) & 0xFF) / 255.0f * alpha;
    ColourOf(shadowColour, shadowAlpha, shadowRGBA);

    std::vector<float> vertices;
    if (!hasTags) {
        if (shadow && !layout.shadowQuads.empty()) {
            AppendQuadVertices(layout.shadowQuads.data(), layout.shadowQuads.size(), originX, originY, vertices);
            DrawTextVertices(*renderer, program, atlas.texture, vertices.data(), int32_t(layout.shadowQuads.size()),
                             mvp, shadowRGBA, shadowRGBA);
            vertices.clear();
        }
        AppendQuadVertices(layout.quads.data(), layout.quads.size(), originX, originY, vertices);
        if (!tagRanges || tagRanges->empty()) {
            DrawTextVertices(*renderer, program, atlas.texture, vertices.data(), int32_t(layout.quads.size()), mvp,
                             colourRGBA, edgeRGBA);
            return;
        }
        // Colour ranges: one draw per stretch of quads in the same colour.
        TActiveRanges active(tagRanges, firstCharIndex);
        size_t from = 0;
        int32_t inForce = -2;
        for (size_t q = 0; q <= layout.quads.size(); ++q) {
            int32_t wanted = inForce;
            if (q < layout.quads.size()) {
                active.Update(layout.quadChars[q]);
                wanted = active.Colour();
            }
            if (q == layout.quads.size() || (wanted != inForce && q > 0)) {
                float rgba[4];
                if (inForce == -1 || inForce == -2) ColourOf(colour, alpha, rgba);
                else ColourOf(uint32_t(inForce), alpha, rgba);
                DrawTextVertices(*renderer, program, atlas.texture, vertices.data() + from * 16, int32_t(q - from), mvp,
                                 rgba, edgeRGBA);
                from = q;
            }
            inForce = wanted;
        }
        return;
    }

    // Animated text: each effect group moves, turns, clips and colours its
    // quads; groups of one colour share a draw.
    std::vector<int32_t> glyphGroups;
    std::vector<TGlyphEffect> effects = BuildGlyphEffects(*this, layout, *tagRanges, firstCharIndex, glyphGroups);
    auto drawGroups = [&](const std::vector<TGlyphQuad>& quads, bool shadowPass) {
        size_t q = 0;
        while (q < quads.size()) {
            const int32_t g = q < glyphGroups.size() ? glyphGroups[q] : glyphGroups.empty() ? 0 : glyphGroups.back();
            const TGlyphEffect& e = effects.empty() ? TGlyphEffect{} : effects[size_t(std::min<int32_t>(g, int32_t(effects.size()) - 1))];
            std::vector<float> groupVertices;
            size_t next = q;
            for (; next < quads.size(); ++next) {
                const int32_t gn = next < glyphGroups.size() ? glyphGroups[next] : g;
                if (gn != g) break;
                float v[16];
                TGlyphQuad moved = quads[next];
                moved.left += originX;
                moved.right += originX;
                moved.top += originY;
                moved.bottom += originY;
                TGlyphEffect placed = e;
                // The effect works in the text's own coordinates.
                placed.centreX += originX;
                placed.centreY += originY;
                placed.cut -= e.dirX * originX + e.dirY * originY;
                if (EffectQuadVertices(moved, placed, v)) groupVertices.insert(groupVertices.end(), v, v + 16);
            }
            float rgba[4], edge[4];
            if (shadowPass) {
                ColourOf(shadowColour, shadowAlpha * e.alpha, rgba);
                std::copy(rgba, rgba + 4, edge);
            } else {
                rgba[0] = e.red * e.alpha;
                rgba[1] = e.green * e.alpha;
                rgba[2] = e.blue * e.alpha;
                rgba[3] = e.alpha;
                ColourOf(borderColour, e.alpha, edge);
                if (!border) std::fill(edge, edge + 4, 0.0f);
            }
            DrawTextVertices(*renderer, program, atlas.texture, groupVertices.data(),
                             int32_t(groupVertices.size() / 16), mvp, rgba, edge);
            q = next;
        }
    };
    if (shadow) drawGroups(layout.shadowQuads, true);
    drawGroups(layout.quads, false);
}
