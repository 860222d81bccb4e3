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

struct TTextRun {
    std::wstring text;
    // -1 no direction yet, 0 left to right, 1 right to left (shaped), 2 left
    // to right and shaped, -2 line breaks only.
    int32_t kind = -1;
};

std::vector<TTextRun> SplitTextRuns(const std::wstring& text);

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
