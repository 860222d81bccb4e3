#pragma once
// Laying a face's text out into textured quads and the effect groups of
// animated text. TFreetypeFont::DrawText (TextDraw.cpp) draws the quads
// through the renderer's streaming buffers with the text program.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "graphicslib/Matrix.h"
#include "render/fonts/TextTags.h"

class TFreetypeFont;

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
    // Per laid-out character of left-to-right runs and per shaped glyph: 1
    // when it made a quad, 0 for spaces and tabs.
    std::vector<uint8_t> visible;
    // The character counter (over left-to-right units, breaks included) at
    // each quad, for colour ranges.
    std::vector<int32_t> quadChars;
    // First and end quad of every right-to-left run.
    std::vector<std::pair<int32_t, int32_t>> arabicRuns;
};

// Lays out UTF-8 bytes: left-to-right runs glyph by glyph, Arabic and Hebrew
// runs shaped right to left, Indic, Thai and like runs shaped left to right; line breaks start new lines unless
// lineMode is set. Tag ranges (ordered by start) pick the sub-font of their characters.
void LayoutText(TFreetypeFont& face, const char* begin, const char* end, float scale, bool lineMode, TTextLayout& out,
                const std::vector<TTagRange>* ranges = nullptr, int32_t firstCharIndex = 0);

// UTF-8 of an engine string for measuring and drawing: a lone surrogate
// half becomes U+FFFD, so it shows as the replacement character.
std::string TextToUTF8(const std::wstring& text);

// The quads' effect groups: one group of all quads, cut wherever a tag of a
// range touching the text starts one; glyphGroups receives each quad's group.
std::vector<TGlyphEffect> BuildGlyphEffects(const TFreetypeFont& face, const TTextLayout& layout,
                                            const std::vector<TTagRange>& ranges, int32_t firstCharIndex,
                                            std::vector<int32_t>& glyphGroups);
// Effect groups travel to the text effect program in batches of this many.
inline constexpr int32_t kTextEffectSlots = 40;

// The script shader (1 and up) that draws plain text in place of the
// built-in outline program; 0 keeps the built-in one.
void SetFontShader(int32_t scriptShader);
int32_t GetFontShader();
// The glyph-to-group list of the last animated text drawn (scripts read and
// replace it).
std::vector<int32_t>& FontShaderIndizes();
