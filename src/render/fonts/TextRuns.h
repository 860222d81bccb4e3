#pragma once
// Splitting text into directional runs: Arabic stretches are shaped right to
// left by HarfBuzz and placed among their neighbours by the engine's own
// small rules (not the full bidirectional algorithm).
#include <cstdint>
#include <string>
#include <vector>

struct hb_font_t;

struct TTextRun {
    std::wstring text;
    // -1 no direction yet, 0 left to right, 1 Arabic, -2 line breaks only.
    int32_t kind = -1;
};

std::vector<TTextRun> SplitTextRuns(const std::wstring& text);

struct TShapedGlyph {
    uint32_t glyphIndex;
    uint32_t cluster;
    int32_t xAdvance, xOffset, yOffset;  // 26.6 fixed point
};
// Shapes one Arabic run right to left; glyphs come in display order.
std::vector<TShapedGlyph> ShapeArabicRun(hb_font_t* font, const std::wstring& text);
