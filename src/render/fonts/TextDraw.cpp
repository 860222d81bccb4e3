/*
 * Turns UTF-8 text into textured glyph quads and draws them through the renderer. LayoutText
 * decodes the text, splits it into runs by script and walks a pen over them, filling lists of
 * quads and their character counters. TFreetypeFont::DrawTextRun calls it unless a cached mesh can
 * serve, then picks a shader program and sends the vertices in batches. Text with animated tags
 * takes another path: BuildGlyphEffects sorts the quads into effect groups, and DrawEffectBatches
 * uploads the groups' parameters 40 at a time. Quad positions are relative to the baseline's
 * start, so a matrix or an offset uniform places the text only when it is drawn.
 */
#include "render/fonts/TextDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "base/Log.h"
#include "base/Utf8.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "render/Renderer.h"
#include "render/fonts/FreetypeFont.h"
#include "render/fonts/TextRuns.h"

namespace {

// Covers both halves; callers tell a first half from a second by comparing with 0xDC00.
bool IsSurrogate(uint32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The atlas page's size as texture coordinates divide by it. A page whose
// sides are powers of two (the usual 1024) multiplies by their exact
// inverses, which gives the same coordinates as the division.
struct TPageScale {
    float width, height;
    // Zero marks a side that is not a power of two, for which U and V divide instead.
    float invWidth = 0, invHeight = 0;
    // While the atlas page has no size yet, the size the face names for it is used, so the scale
    // can be built before the first glyph is rendered.
    explicit TPageScale(const TFreetypeFont& face)
        : width(float(face.atlas.width ? face.atlas.width : face.atlasWidth)),
          height(float(face.atlas.height ? face.atlas.height : face.atlasHeight)) {
        auto exactInverse = [](float v) {
            // frexp returns a fraction of exactly 0.5 only for powers of two: 1024 is 0.5 times 2
            // to the 11th, so its inverse is kept, while 1000 gives 0.9765625 and yields 0.
            int exponent = 0;
            return v > 0 && std::frexp(v, &exponent) == 0.5f ? 1.0f / v : 0.0f;
        };
        invWidth = exactInverse(width);
        invHeight = exactInverse(height);
    }
    float U(int32_t x) const { return invWidth != 0 ? float(x) * invWidth : float(x) / width; }
    float V(int32_t y) const { return invHeight != 0 ? float(y) * invHeight : float(y) / height; }
};

// Every glyph that is not a space makes a quad, an empty one when the glyph
// has no pixels, so that quads and visible characters stay in step.
[[gnu::always_inline]] inline void AddQuad(TFreetypeFont& face, const TPageScale& page, const TGlyphInfo& g, float penX,
                                           float penY, float scale, TTextLayout& out) {
    float w = float(g.x1 - g.x0) * scale, h = float(g.y1 - g.y0) * scale;
    // The reference stays good through the shadow step below, because that step appends to another
    // vector.
    TGlyphQuad& q = out.quads.emplace_back();
    q.left = penX + float(g.bearingX) * scale;
    q.right = q.left + w;
    // The bearing is measured up from the baseline while y runs down. With penY 0, scale 1, a
    // bearing of 10 and a height of 12, the quad goes from -10 to 2.
    q.top = penY - float(g.bearingY) * scale;
    q.bottom = q.top + h;
    q.u0 = page.U(g.x0);
    q.v0 = page.V(g.y1);
    q.u1 = page.U(g.x1);
    q.v1 = page.V(g.y0);
    // One shadow is added for each quad, in the same order, so an index or an effect group found
    // for a quad also holds for its shadow.
    if (face.shadow) {
        TGlyphQuad shadow = q;
        shadow.left += float(face.shadowOffsetX) * scale;
        shadow.right += float(face.shadowOffsetX) * scale;
        shadow.top += float(face.shadowOffsetY) * scale;
        shadow.bottom += float(face.shadowOffsetY) * scale;
        out.shadowQuads.push_back(shadow);
    }
}

// The ranges in force at one character index.
class TActiveRanges {
public:
    // Walks the range list once, forwards: Update has to be called with indexes that never fall,
    // and the ranges must be ordered by start. It keeps pointers into the caller's vector, which
    // therefore must outlive it and stay unchanged.
    TActiveRanges(const std::vector<TTagRange>* ranges, int32_t firstCharIndex)
        : fRanges(ranges),
          fFirst(firstCharIndex) {}
    void Update(int32_t i) {
        if (!fRanges) return;
        const int32_t at = fFirst + i;
        while (fNext < fRanges->size() && (*fRanges)[fNext].start <= at) fActive.push_back(&(*fRanges)[fNext++]);
        // The end is exclusive: a range from 2 to 5 is in force at 2, 3 and 4 and dropped at 5.
        // One that was passed over entirely is added above and removed here in the same call. The
        // removal keeps the order, which SubFont and Colour rely on.
        fActive.erase(std::remove_if(fActive.begin(), fActive.end(), [at](const TTagRange* r) { return r->end <= at; }),
                      fActive.end());
    }
    // Among overlapping ranges the one that starts last wins, and a range that names no sub-font
    // leaves the choice of the earlier ones standing. The result is -1 when none names one.
    int32_t SubFont() const {
        int32_t sub = -1;
        for (const TTagRange* r : fActive)
            if (r->subFont != -1) sub = r->subFont;
        return sub;
    }
    // Same precedence as SubFont: the last range in force that sets a colour decides, and -1 means
    // the face's own colour.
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
    // Ranges in force at the last index given to Update, in order of their start.
    std::vector<const TTagRange*> fActive;
};

}  // namespace

// Each run is handled by its kind: neutral breaks, shaped right to left, shaped left to right, or
// plain characters placed one by one. All branches share the pen and append to the same lists, so
// quads come out in run order.
void LayoutText(TFreetypeFont& face, const char* begin, const char* end, float scale, bool lineMode, TTextLayout& out,
                const std::vector<TTagRange>* ranges, int32_t firstCharIndex) {
    // The layout's lists and the face's scratch keep their room from one
    // layout to the next.
    out.quads.clear();
    out.shadowQuads.clear();
    out.visible.clear();
    out.quadChars.clear();
    out.arabicRuns.clear();
    // The lists are cleared before this test, so a closed face or a reversed range leaves an empty
    // layout and not the previous one.
    if (!face.isOpen || end < begin) return;
    TLayoutScratch& scratch = face.LayoutScratch();
    // The text up to its first NUL, as engine units.
    const void* nul = std::memchr(begin, 0, size_t(end - begin));
    // The decoder takes its lengths as int, hence the upper limit.
    const size_t bytes =
        std::min<size_t>(nul ? size_t(static_cast<const char*>(nul) - begin) : size_t(end - begin), size_t(INT32_MAX));
    std::wstring& wide = scratch.text;
    // UTF-8 never gives more units than it has bytes (four bytes make at most a surrogate pair),
    // so this is room enough; the string is cut to the decoded length afterwards.
    wide.resize(bytes);
    const int decoded = bytes ? DecodeUTF8(0, begin, int(bytes), wide.data(), int(bytes)) : 0;
    wide.resize(decoded > 0 ? size_t(decoded) : 0);
    // The spans are offsets into the wide text, which must not change until the loop over the runs
    // is done.
    SplitTextRunSpans(wide.data(), wide.size(), scratch.runs);
    // A glyph rendered on first sight may make the face's page, at the size
    // the face already names: one page size holds for the whole text.
    const TPageScale page(face);
    float penX = 0, penY = 0;
    // Character counter that the ranges are compared with, after firstCharIndex is added. Only
    // left-to-right runs, shaped or plain, advance it; the other two branches leave it where it
    // is.
    int32_t i = 0;
    TActiveRanges active(ranges, firstCharIndex);
    active.Update(0);
    for (const TTextRunSpan& run : scratch.runs) {
        const wchar_t* text = wide.data() + run.start;
        const size_t length = run.length;
        // A run that reads its blank first (see TTextRunSpan).
        auto unit = [&](size_t k) { return run.blankFirst ? (k == 0 ? L' ' : text[k - 1]) : text[k]; };
        if (run.kind == -2) {
            if (!lineMode)
                for (size_t k = 0; k < length; ++k)
                    if (text[k] == L'\n') {
                        // Down is positive, so a new line adds to penY. In line mode breaks have
                        // no effect on the pen.
                        penY += float(face.lineHeight) * scale;
                        penX = 0;
                    }
        } else if (run.kind == 1) {
            // Remembered so that the run's quads can be recorded as a half-open range once it is
            // shaped.
            const int32_t first = int32_t(out.quads.size());
            // A glyph index has meaning only in the font that shaped it, so the lookup is told
            // whether the fallback shaper was at work.
            bool viaFallback = face.UsesFallbackShaper();
            const float runStart = penX;
            // Advances add up in the shaper's units and are converted from the start of the run
            // for each glyph, so the rounding of one glyph is not carried into the next.
            int64_t advance = 0;
            ShapeRunInto(face.GetShaper(), text, length, 1, scratch.shape);
            for (const TShapedGlyph& s : scratch.shape.glyphs) {
                TGlyphInfo g = face.GetGlyphByIndex(s.glyphIndex, viaFallback);
                // The vertical offset is cut to whole pixels by the integer division before
                // scaling: 100 becomes 1.
                AddQuad(face, page, g, runStart + float(ShapedPixels(advance + s.xOffset)) * scale,
                        penY + float(s.yOffset / 64) * scale, scale, out);
                out.visible.push_back(1);
                // The counter stands still in this run, so all its glyphs carry one value and take
                // the same colour range.
                out.quadChars.push_back(i);
                advance += s.xAdvance;
            }
            penX = runStart + float(ShapedPixels(advance)) * scale;
            // BuildGlyphEffects uses this range to turn the order of effects round. A run without
            // glyphs gives an empty range, which is passed over there.
            out.arabicRuns.emplace_back(first, int32_t(out.quads.size()));
        } else if (run.kind == 2) {
            // Shaped left to right: glyphs follow the pen; each carries the
            // counter of the first character of its cluster.
            bool viaFallback = face.UsesFallbackShaper();
            const float runStart = penX;
            int64_t advance = 0;
            ShapeRunInto(face.GetShaper(), text, length, 2, scratch.shape);
            for (const TShapedGlyph& s : scratch.shape.glyphs) {
                // The cluster is an offset within the run: with the counter at 10, a glyph of
                // cluster 3 belongs to character 13.
                const int32_t at = i + int32_t(s.cluster);
                if (ranges) active.Update(at);
                TGlyphInfo g = face.GetGlyphByIndex(s.glyphIndex, viaFallback);
                AddQuad(face, page, g, runStart + float(ShapedPixels(advance + s.xOffset)) * scale,
                        penY + float(s.yOffset / 64) * scale, scale, out);
                out.visible.push_back(1);
                out.quadChars.push_back(at);
                advance += s.xAdvance;
            }
            penX = runStart + float(ShapedPixels(advance)) * scale;
            // The counter moves by characters, not glyphs: five units shaped into three glyphs
            // still advance it by five, which keeps later ranges aligned.
            i += int32_t(length);
        } else {
            for (size_t k = 0; k < length; ++k, ++i) {
                if (ranges) active.Update(i);
                // With blankFirst, a run of three units is read as a blank, text[0], text[1]; its
                // last unit is not read, as the blank stands in for it.
                uint32_t c = uint32_t(unit(k));
                // A break makes no quad and no visible entry, but the loop still counts it, so
                // range positions include it.
                if (c == L'\r' || c == L'\n') {
                    if (!lineMode) {
                        penY += float(face.lineHeight) * scale;
                        penX = 0;
                    }
                    continue;
                }
                if (IsSurrogate(c)) {
                    // A pair is one character; a lone half shows as the replacement character.
                    uint32_t next = k + 1 < length ? uint32_t(unit(k + 1)) : 0;
                    if (c < 0xDC00 && next >= 0xDC00 && next <= 0xDFFF) {
                        // D83D followed by DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. Both
                        // indexes then step over the second half, so the pair counts as two units
                        // for the ranges but makes one quad.
                        c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
                        ++k;
                        ++i;
                    } else {
                        c = 0xFFFD;
                    }
                }
                // Blanks move the pen by the face's own advance, even inside a range that names a
                // sub-font.
                if (c == L' ' || c == L'\t') {
                    out.visible.push_back(0);
                    penX += float(face.letterSpacing + face.GlyphRecord(c).advance) * scale;
                    continue;
                }
                const int32_t sub = ranges ? active.SubFont() : -1;
                // Gives a sub-font glyph a place to live, so that g can refer to either source.
                // Sub-font 0 is a valid choice; only negative values mean the face itself.
                TGlyphInfo subGlyph;
                if (sub >= 0) subGlyph = face.GetSubfontGlyph(c, sub);
                const TGlyphInfo& g = sub >= 0 ? subGlyph : face.GlyphRecord(c);
                out.visible.push_back(1);
                out.quadChars.push_back(i);
                AddQuad(face, page, g, penX, penY, scale, out);
                // Letter spacing is added after each character here and after blanks, while the
                // shaped branches advance by the shaper's figures alone.
                penX += float(face.letterSpacing + g.advance) * scale;
            }
        }
    }
}

std::string TextToUTF8(const std::wstring& text) {
    std::wstring clean = text;
    for (size_t i = 0; i < clean.size(); ++i) {
        uint32_t c = uint32_t(clean[i]);
        // A complete pair is stepped over whole, so that its second half is not taken for a lone
        // one on the next turn.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < clean.size() && clean[i + 1] >= 0xDC00 && clean[i + 1] <= 0xDFFF)
            ++i;
        else if (IsSurrogate(c))
            clean[i] = wchar_t(0xFFFD);
    }
    return WideToUTF8(clean);
}

// Effect groups --------------------------------------------------------------------

std::vector<TGlyphEffect> BuildGlyphEffects(const TFreetypeFont& face, const TTextLayout& layout,
                                            const std::vector<TTagRange>& ranges, int32_t firstCharIndex,
                                            std::vector<int32_t>& glyphGroups) {
    // Works in three steps: collect cuts from the tags, number the groups between them, then let
    // the tags change one effect record per group.
    const int32_t n = int32_t(layout.quads.size());
    // Group starts, as a set of cut positions over the quads.
    std::vector<uint8_t> cuts(size_t(n) + 1, 0);
    // The first quad opens group 0 whatever the tags say. The list has one entry more than there
    // are quads, so this holds for an empty layout too.
    cuts[0] = 1;
    // Equality counts on both sides, so a range that just abuts the stretch passes: with
    // firstCharIndex 10 and n 5, one ending at 10 or starting at 15 does. A range with neither
    // colour nor tag never does.
    auto touches = [&](const TTagRange& r) {
        return firstCharIndex + n >= r.start && r.end >= firstCharIndex && (r.colour != -1 || r.tag);
    };
    for (const TTagRange& r : ranges) {
        if (!r.tag || !touches(r)) continue;
        int32_t at = 0;
        // The tag returns unit lengths, which are summed into positions: 3, 2, 4 cut at quads 0, 3
        // and 5. Cuts of several tags add up, so a group never spans a unit border of any of them.
        // A negative length counts as zero.
        for (int32_t length : r.tag->SplitUnits(firstCharIndex, int32_t(layout.visible.size()), n, layout.visible)) {
            if (at >= 0 && at < n) cuts[size_t(at)] = 1;
            at += std::max(length, 0);
        }
    }
    glyphGroups.assign(size_t(n), 0);
    // Starts at -1 because the cut at quad 0 raises it at once: cuts 1,0,0,1,0 give groups
    // 0,0,0,1,1. Group numbers therefore never fall along the quads.
    int32_t group = -1;
    for (int32_t q = 0; q < n; ++q) {
        if (cuts[size_t(q)]) ++group;
        glyphGroups[size_t(q)] = group;
    }
    // What a group looks like before a tag changes it: the face's colour, red in the low byte, not
    // multiplied by alpha, which is kept apart.
    TGlyphEffect defaults;
    defaults.red = float(face.colour & 0xFF) / 255.0f;
    defaults.green = float((face.colour >> 8) & 0xFF) / 255.0f;
    defaults.blue = float((face.colour >> 16) & 0xFF) / 255.0f;
    defaults.alpha = face.alpha;
    // Without quads the group number is still -1, and the list comes out empty.
    std::vector<TGlyphEffect> effects(size_t(std::max(group + 1, 0)), defaults);
    std::vector<float> positions;
    // Eight floats a quad: its four corners as x and y, clockwise on screen from the top left.
    positions.reserve(size_t(n) * 8);
    for (const TGlyphQuad& q : layout.quads)
        positions.insert(positions.end(), {q.left, q.top, q.right, q.top, q.right, q.bottom, q.left, q.bottom});
    // Tags are applied in list order to the same effect records, so a later tag works on what the
    // earlier ones left.
    for (const TTagRange& r : ranges)
        if (r.tag && touches(r))
            r.tag->ApplyToGlyphs(firstCharIndex, n, effects, glyphGroups, layout.visible, positions,
                                 float(face.lineHeight));
    // Effects that move from group to group follow the reading direction.
    for (const auto& [first, last] : layout.arabicRuns)
        if (last > first && size_t(last - 1) < glyphGroups.size())
            std::reverse(effects.begin() + glyphGroups[size_t(first)],
                         effects.begin() + glyphGroups[size_t(last - 1)] + 1);
    // Only the effects were turned round for right-to-left runs: groups 1, 2, 3 now hold the
    // effects of 3, 2, 1. The group numbers of the quads still rise, as DrawEffectBatches needs.
    return effects;
}

// Drawing through the renderer --------------------------------------------------------

TTextMeshCache::~TTextMeshCache() { delete buffer; }

namespace {

// Counts from 1 into the renderer's script shaders; 0 selects none.
int32_t gFontShader = 0;
// Filled anew by each animated draw and left in place afterwards for FontShaderIndizes to hand
// out.
std::vector<int32_t> gGlyphGroups;

// Colour of a colour word (red in the low byte) times alpha, premultiplied.
void ColourOf(uint32_t colour, float alpha, float out[4]) {
    // Pure red, 0x0000FF, at alpha 0.5 gives (0.5, 0, 0, 0.5), which suits the blend function set
    // in DrawTextRun. The word's top byte is ignored.
    out[0] = float(colour & 0xFF) / 255.0f * alpha;
    out[1] = float((colour >> 8) & 0xFF) / 255.0f * alpha;
    out[2] = float((colour >> 16) & 0xFF) / 255.0f * alpha;
    out[3] = alpha;
}

// Four vertices per quad (left-top, right-top, right-bottom, left-bottom) of
// (x, y, u, v), plus the effect group's slot in the effect layout.
void AppendQuadVertices(const TGlyphQuad& q, const float* slot, std::vector<float>& vertices) {
    // The corner order has to agree with the quad indices that EnsureQuadIndices provides, six to
    // a quad.
    const float corners[4][4] = {{q.left, q.top, q.u0, q.v0},
                                 {q.right, q.top, q.u1, q.v0},
                                 {q.right, q.bottom, q.u1, q.v1},
                                 {q.left, q.bottom, q.u0, q.v1}};
    for (const auto& c : corners) {
        vertices.insert(vertices.end(), c, c + 4);
        if (slot) vertices.push_back(*slot);
    }
}

std::vector<float> PlainVertices(const std::vector<TGlyphQuad>& quads) {
    std::vector<float> vertices;
    // Four vertices of four floats each.
    vertices.reserve(quads.size() * 16);
    for (const TGlyphQuad& q : quads) AppendQuadVertices(q, nullptr, vertices);
    return vertices;
}

std::vector<float> EffectVertices(const std::vector<TGlyphQuad>& quads, const std::vector<int32_t>& groups) {
    std::vector<float> vertices;
    vertices.reserve(quads.size() * 20);
    for (size_t q = 0; q < quads.size(); ++q) {
        // A quad beyond the group list takes the last group.
        const int32_t group = q < groups.size() ? groups[q] : groups.empty() ? 0 : groups.back();
        // Group 43 goes to slot 3. DrawEffectBatches fills the slots by the same remainder, so the
        // two must change together.
        const float slot = float(group % kTextEffectSlots);
        AppendQuadVertices(quads[q], &slot, vertices);
    }
    return vertices;
}

// Binds the vertex layout of the program: plain (x, y, u, v) or effect
// (x, y, u, v, slot).
void BindLayout(TGraphicsSubSystem* device, TShader* program, bool effectLayout) {
    // Bytes from one vertex to the next: five floats or four. The texture coordinates start at
    // byte 8, after x and y, and the slot at byte 16, so this must match AppendQuadVertices.
    const int32_t stride = effectLayout ? 20 : 16;
    const VertexAttributeRecord position{program->GetAttribLocation("position"), 0, stride, 2, 4};
    const VertexAttributeRecord uv{program->GetAttribLocation("uv"), 8, stride, 2, 4};
    if (effectLayout) {
        const VertexAttributeRecord slot{program->GetAttribLocation("vertexId"), 16, stride, 1, 4};
        device->SetVertexAttributes3(&position, &uv, &slot);
    } else {
        device->SetVertexAttributes2(&position, &uv);
    }
}

// Draws quads [first, first + count) of the vertices through the renderer's
// streaming buffers, in as many uploads as they need.
void StreamQuads(TRenderer& renderer, TShader* program, const std::vector<float>& vertices, bool effectLayout,
                 int32_t first, int32_t count) {
    // DrawEffectBatches can ask for an empty stretch when no quad falls into a batch.
    if (count <= 0) return;
    TGraphicsSubSystem* device = renderer.GetDevice();
    const int32_t floatsPerQuad = effectLayout ? 20 : 16;
    // Whole quads that fit into one streaming buffer, at 80 bytes each with a slot and 64 without.
    const int32_t perUpload = TRenderer::kRingBufferBytes / (floatsPerQuad * 4);
    for (int32_t done = 0; done < count; done += perUpload) {
        const int32_t n = std::min(perUpload, count - done);
        TBuffer* buffer = renderer.NextVertexBuffer();
        if (!buffer) return;
        // The size is in bytes, the source position in floats. Each upload starts at the buffer's
        // beginning, so the draw below can start at index 0 every time.
        buffer->UploadStream(n * floatsPerQuad * 4, vertices.data() + size_t(first + done) * size_t(floatsPerQuad));
        renderer.EnsureQuadIndices(n);
        BindLayout(device, program, effectLayout);
        device->DrawIndexedTriangles(0, n * 6);
    }
}

// Draws the quads of every effect group in batches of as many groups as the
// program has slots; colourOf gives a group's colour uniform.
void DrawEffectBatches(TRenderer& renderer, TShader* program, const std::vector<float>& vertices,
                       const std::vector<TGlyphEffect>& effects, const std::vector<int32_t>& groups, int32_t quads,
                       const std::function<void(const TGlyphEffect&, float[4])>& colourOf) {
    char name[64];
    int32_t drawn = 0;
    // At least one group, so that quads are still drawn, with a default effect, when the effect
    // list is empty.
    const int32_t groupCount = std::max<int32_t>(int32_t(effects.size()), 1);
    for (int32_t batch = 0; batch < groupCount && drawn < quads; batch += kTextEffectSlots) {
        for (int32_t g = batch; g < std::min(batch + kTextEffectSlots, groupCount); ++g) {
            const TGlyphEffect e = g < int32_t(effects.size()) ? effects[size_t(g)] : TGlyphEffect{};
            // The names are array elements of the program's uniforms, so the program needs
            // kTextEffectSlots of them.
            const int32_t slot = g % kTextEffectSlots;
            std::snprintf(name, sizeof(name), "pseffects[%d].cut_smooth_dirx_diry", slot);
            program->SetVec4(name, e.cut, e.smooth, e.dirX, e.dirY);
            std::snprintf(name, sizeof(name), "effects[%d].x_y_sX_sY", slot);
            program->SetVec4(name, e.x, e.y, e.scaleX, e.scaleY);
            float colour[4];
            colourOf(e, colour);
            std::snprintf(name, sizeof(name), "effects[%d].color", slot);
            program->SetVec4(name, colour);
            std::snprintf(name, sizeof(name), "effects[%d].rZ_cX_cY_", slot);
            program->SetVec4(name, e.rotation, e.centreX, e.centreY, 0.0f);
        }
        // Up to the first quad of the next batch's first group.
        int32_t end = drawn;
        // Relies on group numbers that never fall: the first batch takes quads up to the first one
        // of group 40, the second goes on from there. Quads past the end of the list count as the
        // last group. The uniforms above must be set before the draw, since each batch reuses the
        // same slots.
        while (end < quads &&
               (size_t(end) >= groups.size() ? groupCount - 1 : groups[size_t(end)]) < batch + kTextEffectSlots)
            ++end;
        StreamQuads(renderer, program, vertices, true, drawn, end - drawn);
        drawn = end;
    }
}

TShader* EffectProgram(TRenderer& renderer) {
    // A reference to the renderer's own pointer, so that a program created here is kept for later
    // calls.
    TShader*& program = renderer.textEffectProgram;
    if (!program) {
        program = renderer.GetDevice()->CreateShader();
        if (program && !program->Load("texfx") && LogLevel >= 0)
            LogMessage(0, L"%s", L"The text effect program \"texfx\" did not build");
    } else if (!program->IsValid()) {
        program->Load("texfx");  // the device was reset
    }
    // Callers get null while the program is unusable, and then draw nothing.
    return program && program->IsValid() ? program : nullptr;
}

}  // namespace

void SetFontShader(int32_t scriptShader) { gFontShader = scriptShader; }
int32_t GetFontShader() { return gFontShader; }
std::vector<int32_t>& FontShaderIndizes() { return gGlyphGroups; }

void TFreetypeFont::DrawText(float x, float y, const char* text, float scale, TTextMeshCache* meshCache, bool lineMode,
                             const TMatrix3* transform, const std::vector<TTagRange>* tagRanges,
                             int32_t firstCharIndex) {
    // The null test has to come before strlen.
    if (!isOpen || !text) return;
    DrawTextRun(x, y, text, text + std::strlen(text), scale, tagRanges, firstCharIndex, meshCache, lineMode, transform);
}

void TFreetypeFont::DrawTextRun(float x, float y, const char* begin, const char* end, float scale,
                                const std::vector<TTagRange>* tagRanges, int32_t firstCharIndex,
                                TTextMeshCache* meshCache, bool lineMode, const TMatrix3* transform) {
    TRenderer* renderer = GetRenderer();
    if (!isOpen || !begin || !renderer || !renderer->GetDevice()) return;
    TGraphicsSubSystem* device = renderer->GetDevice();
    // A lost page texture loses every glyph placed on it.
    if (!atlas.texture || !atlas.texture->IsValid()) {
        // Has to happen before the layout, which then renders the glyphs it needs again and takes
        // their new places on the page.
        atlas.Create(atlasWidth, atlasHeight);
        charGlyphs.clear();
        glyphs.clear();
    }
    // LCD glyphs carry coverage for the colour stripes within a pixel, so they have to start on
    // whole pixels.
    if (lcd) {
        x = std::floor(x);
        y = std::floor(y);
    }
    // Source colours are taken as already multiplied by alpha, the form ColourOf produces.
    device->SetBlendFunc(kBlendOne, kBlendInvSrcAlpha, 0, 0);
    if (end < begin) return;

    // Counts only ranges with an animated tag; ranges that just set a colour stay on the plain
    // path.
    bool hasTags = false;
    if (tagRanges)
        for (const TTagRange& r : *tagRanges) hasTags = hasTags || r.tag;
    // Animated text is laid out anew each time: its effects change per frame.
    const bool fromCache = meshCache && meshCache->count > 0 && meshCache->buffer && !hasTags;
    // Stays empty when the cached mesh serves, so nothing on that path may read it. The cache is
    // not compared with the text or scale; its holder has to reset the count when these change.
    TTextLayout layout;
    if (!fromCache) {
        LayoutText(*this, begin, end, scale, lineMode, layout, tagRanges, firstCharIndex);
        // Text of blanks alone ends here, as it makes no quads.
        if (layout.quads.empty() || !atlas.texture) return;
    }
    // Taken after the layout, whose glyphs may have raised the ascent of a
    // face whose metrics are not frozen yet.
    const float baseline = y + float(ascent) * scale;

    // Vertices are relative to (x, baseline); the matrix places them.
    TMatrix4 shift, mvp;
    // The order matters: first the move to the text's place, then the caller's transform, last the
    // view projection.
    shift.MakeTranslation(x, baseline, 0);
    if (transform) {
        TMatrix4 m4, shifted;
        transform->ToMatrix4(m4);
        shift.Multiply(shifted, m4);
        shifted.Multiply(mvp, renderer->viewProjection);
    } else {
        shift.Multiply(mvp, renderer->viewProjection);
    }

    float colourRGBA[4], edgeRGBA[4] = {0, 0, 0, 0}, shadowRGBA[4];
    ColourOf(colour, alpha, colourRGBA);
    if (border) ColourOf(borderColour, alpha, edgeRGBA);
    // Unlike the other colours, the shadow's uses its top byte as opacity: 0x80 with a face alpha
    // of 0.5 gives about 0.25.
    const float shadowAlpha = float((shadowColour >> 24) & 0xFF) / 255.0f * alpha;
    ColourOf(shadowColour, shadowAlpha, shadowRGBA);

    TShader* outline = renderer->outlineProgram;
    // The plain program: LCD glyphs blend over their background colour;
    // otherwise a script's font program when one is named, else the outline
    // program (red the body, green the border).
    TShader* program = outline;
    if (lcd) {
        program = renderer->textProgram;
    } else if (gFontShader >= 1 && gFontShader <= int32_t(renderer->scriptShaders.size())) {
        // Script shaders are numbered from 1, so number 1 is element 0. One that is missing or not
        // valid leaves the outline program in place.
        TShader* script = renderer->scriptShaders[size_t(gFontShader - 1)];
        if (script && script->IsValid()) program = script;
    }
    if (!program || !program->IsValid()) return;

    if (hasTags) {
        TShader* effect = EffectProgram(*renderer);
        if (!effect) return;
        std::vector<TGlyphEffect> effects = BuildGlyphEffects(*this, layout, *tagRanges, firstCharIndex, gGlyphGroups);
        const int32_t quads = int32_t(layout.quads.size());
        effect->Use();
        effect->SetInt("texel", 0);
        effect->SetMat4("mvp_mat", mvp.m);
        atlas.texture->Bind(0);
        if (shadow && !layout.shadowQuads.empty()) {
            // Body and border alike in the shadow colour, faded with the group.
            effect->SetVec4("borderColor", shadowRGBA[0] / std::max(shadowAlpha, 1e-6f),
                            shadowRGBA[1] / std::max(shadowAlpha, 1e-6f), shadowRGBA[2] / std::max(shadowAlpha, 1e-6f),
                            1.0f);
            // The groups were built for the body quads and fit here because each has exactly one
            // shadow.
            const std::vector<float> vertices = EffectVertices(layout.shadowQuads, gGlyphGroups);
            DrawEffectBatches(*renderer, effect, vertices, effects, gGlyphGroups, quads,
                              [&](const TGlyphEffect& e, float out[4]) {
                                  out[0] = float(shadowColour & 0xFF) / 255.0f;
                                  out[1] = float((shadowColour >> 8) & 0xFF) / 255.0f;
                                  out[2] = float((shadowColour >> 16) & 0xFF) / 255.0f;
                                  // Both shadowAlpha and the group's alpha already contain the
                                  // face's alpha, so it is divided out once: an opaque shadow on a
                                  // face at 0.5 gives 0.5 / 0.5 * 0.5 = 0.5, not 0.25. The lower
                                  // limit avoids dividing by zero for an invisible face.
                                  out[3] = shadowAlpha / std::max(alpha, 1e-6f) * e.alpha;
                              });
        }
        if (border)
            effect->SetVec4("borderColor", float(borderColour & 0xFF) / 255.0f,
                            float((borderColour >> 8) & 0xFF) / 255.0f, float((borderColour >> 16) & 0xFF) / 255.0f,
                            1.0f);
        else
            effect->SetVec4("borderColor", 0, 0, 0, 0);
        // Drawn after the shadows so that every glyph body lies over them.
        const std::vector<float> vertices = EffectVertices(layout.quads, gGlyphGroups);
        DrawEffectBatches(*renderer, effect, vertices, effects, gGlyphGroups, quads,
                          [](const TGlyphEffect& e, float out[4]) {
                              out[0] = e.red;
                              out[1] = e.green;
                              out[2] = e.blue;
                              out[3] = e.alpha;
                          });
        device->SetBlendFunc(kBlendOne, kBlendInvSrcAlpha, 0, 0);
        return;
    }

    auto setUp = [&](TShader* p, const float body[4], const float edge[4]) {
        p->Use();
        p->SetInt("texel", 0);
        p->SetMat4("mvp_mat", mvp.m);
        p->SetVec4("color", body);
        // The LCD program draws no border and declares none.
        if (p->HasUniform("borderColor")) p->SetVec4("borderColor", edge);
        atlas.texture->Bind(0);
    };

    // Shadows use the outline program even when the body is drawn by the LCD or a script program.
    // Passing one colour twice tints body and border alike.
    if (shadow && !fromCache && !layout.shadowQuads.empty() && outline && outline->IsValid()) {
        setUp(outline, shadowRGBA, shadowRGBA);
        StreamQuads(*renderer, outline, PlainVertices(layout.shadowQuads), false, 0,
                    int32_t(layout.shadowQuads.size()));
    }
    // Needed again after the shadow: it switches programs back, and where both are the outline
    // program it replaces the shadow's colours.
    setUp(program, colourRGBA, edgeRGBA);
    if (lcd) {
        float bg[4];
        ColourOf(lcdBackground, alpha, bg);
        program->SetVec4("bg", bg);
        // A transform already carries the text's place in its matrix.
        if (transform)
            program->SetVec2("offset", 0.0f, 0.0f);
        else
            program->SetVec2("offset", std::floor(x), std::floor(baseline));
        // Without a transform the place travels in the offset, rounded down to whole pixels, so
        // the matrix set by setUp, which contains the shift as well, must be replaced or the text
        // would be moved twice.
        if (!transform) program->SetMat4("mvp_mat", renderer->viewProjection.m);
    }
    program->Apply();

    if (fromCache) {
        meshCache->buffer->Bind();
        // The cache stores eight for each quad, as set where the mesh is filled: a count of 24
        // means 3 quads.
        const int32_t quads = meshCache->count / 8;
        renderer->EnsureQuadIndices(quads);
        // Bound again so that the vertex layout refers to this buffer, whatever the index step
        // left bound.
        meshCache->buffer->Bind();
        BindLayout(device, program, false);
        device->DrawIndexedTriangles(0, quads * 6);
        device->SetBlendFunc(kBlendOne, kBlendInvSrcAlpha, 0, 0);
        return;
    }

    const std::vector<float> vertices = PlainVertices(layout.quads);
    const int32_t quads = int32_t(layout.quads.size());
    if (meshCache) {
        const int32_t bytes = int32_t(vertices.size() * sizeof(float));
        // The buffer is replaced only when it is too small, so a shorter text reuses it. If
        // creation fails the capacity is 0 and the text is streamed below.
        if (!meshCache->buffer || meshCache->capacity < bytes) {
            delete meshCache->buffer;
            meshCache->buffer = device->CreateBuffer(false, false, bytes);
            meshCache->capacity = meshCache->buffer ? bytes : 0;
        }
        if (meshCache->buffer) {
            meshCache->buffer->UploadVertices(bytes, vertices.data());
            // A count above zero lets the next draw skip the layout, so it is set only after the
            // upload.
            meshCache->count = 8 * quads;
        }
    }

    if (!tagRanges || tagRanges->empty()) {
        if (meshCache && meshCache->buffer) {
            renderer->EnsureQuadIndices(quads);
            meshCache->buffer->Bind();
            BindLayout(device, program, false);
            device->DrawIndexedTriangles(0, quads * 6);
        } else {
            StreamQuads(*renderer, program, vertices, false, 0, quads);
        }
    } else {
        // Colour ranges: one draw per stretch of quads in the same colour.
        TActiveRanges active(tagRanges, firstCharIndex);
        int32_t from = 0;
        // Differs from -1, no colour range, so it stands for no quad seen yet.
        int32_t inForce = -2;
        // Runs one step past the last quad to draw the final stretch. With colours -1, -1, 5, 5,
        // quads 0 and 1 are drawn at q = 2 in the face's colour, and quads 2 and 3 at q = 4 in
        // colour 5.
        for (int32_t q = 0; q <= quads; ++q) {
            int32_t wanted = inForce;
            if (q < quads) {
                active.Update(layout.quadChars[size_t(q)]);
                wanted = active.Colour();
            }
            if (q == quads || (wanted != inForce && q > 0)) {
                float rgba[4];
                if (inForce < 0)
                    ColourOf(colour, alpha, rgba);
                else
                    ColourOf(uint32_t(inForce), alpha, rgba);
                program->SetVec4("color", rgba);
                StreamQuads(*renderer, program, vertices, false, from, q - from);
                from = q;
            }
            inForce = wanted;
        }
    }
    device->SetBlendFunc(kBlendOne, kBlendInvSrcAlpha, 0, 0);
}
