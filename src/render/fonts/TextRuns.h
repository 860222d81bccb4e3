#pragma once
// Splitting text into directional runs: Arabic and Hebrew stretches are
// shaped right to left by HarfBuzz and placed among their neighbours by the
// engine's own small rules (not the full bidirectional algorithm). Scripts
// whose letters reorder, stack or join (Devanagari and the other Indic
// scripts, Thai, Lao, Tibetan, Myanmar, Khmer) are shaped left to right;
// Latin, Greek, Cyrillic and CJK stay glyph by glyph.
#include <cstdint>
#include <string>
#include <vector>

struct hb_font_t;
struct hb_buffer_t;

struct TTextRun {
    std::wstring text;
    // -1 no direction yet, 0 left to right, 1 right to left (shaped), 2 left
    // to right and shaped, -2 line breaks only.
    int32_t kind = -1;
};

std::vector<TTextRun> SplitTextRuns(const std::wstring& text);

// The runs of SplitTextRuns as places in the text, without copies. A run
// marked blankFirst reads its last unit, a blank, before the others (a
// left-to-right run among right-to-left ones keeps its blank on its left).
struct TTextRunSpan {
    uint32_t start = 0;
    uint32_t length = 0;
    int32_t kind = -1;
    bool blankFirst = false;
};
void SplitTextRunSpans(const wchar_t* text, size_t length, std::vector<TTextRunSpan>& runs);

struct TShapedGlyph {
    uint32_t glyphIndex;
    uint32_t cluster;
    int32_t xAdvance, xOffset, yOffset;  // 26.6 fixed point
};
// Whole pixels the pen travels over glyphs whose 26.6 advances add up to
// sum26: the advances are added exactly and rounded once, as the shaper
// measures a run, so that a long run does not lose a fraction at each glyph.
inline int32_t ShapedPixels(int64_t sum26) { return int32_t((sum26 + (sum26 >= 0 ? 32 : -32)) / 64); }
// Shapes one Arabic run right to left; glyphs come in display order.
std::vector<TShapedGlyph> ShapeArabicRun(hb_font_t* font, const std::wstring& text);
// Shapes a run of kind 1 (right to left) or 2 (left to right), with the
// script taken from its letters; glyphs come in display order.
std::vector<TShapedGlyph> ShapeRun(hb_font_t* font, const std::wstring& text, int32_t kind);

// What shaping keeps from one run to the next: HarfBuzz's buffer, the run's
// UTF-16 units and the glyphs shaped last.
struct TShapeScratch {
    hb_buffer_t* buffer = nullptr;
    std::vector<uint16_t> units;
    std::vector<TShapedGlyph> glyphs;
    TShapeScratch() = default;
    TShapeScratch(const TShapeScratch&) = delete;
    TShapeScratch& operator=(const TShapeScratch&) = delete;
    ~TShapeScratch();
};
// ShapeRun into the scratch's glyphs.
void ShapeRunInto(hb_font_t* font, const wchar_t* text, size_t length, int32_t kind, TShapeScratch& scratch);

// What a face keeps between layouts: the text's units, its runs, shaping.
struct TLayoutScratch {
    std::wstring text;
    std::vector<TTextRunSpan> runs;
    TShapeScratch shape;
};
