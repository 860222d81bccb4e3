/*
 * Default text handling for font services that don't override it, all built on MeasureText,
 * DrawText and GetLineHeight.
 */
#include "game/services/FontService.h"

#include <algorithm>

void TFontService::MeasureLines(const std::vector<std::wstring>& lines, int32_t& width, int32_t& height) {
    width = height = 0;
    for (const std::wstring& line : lines) {
        int32_t w = 0, h = 0;
        MeasureText(line, w, h);
        width = std::max(width, w);
        height += h;
    }
}

// Breaks only at newlines and appends to the list without clearing it. "a\n" gives "a" and an
// empty line, and an empty text gives one empty line.
void TFontService::WrapText(const std::wstring& text, std::vector<std::wstring>& lines, int32_t) {
    size_t from = 0;
    while (true) {
        const size_t at = text.find(L'\n', from);
        lines.push_back(text.substr(from, at == std::wstring::npos ? std::wstring::npos : at - from));
        if (at == std::wstring::npos) break;
        from = at + 1;
    }
}

// Tags, widths and line starts are ignored here. Empty lines still move the position down by one
// line height.
void TFontService::DrawLines(const TMatrix3& transform, const std::vector<std::wstring>& lines,
                             const std::vector<int32_t>&, int32_t alignment, TPoint position, float alpha, bool, bool,
                             const std::vector<FXTag*>*, const std::vector<int32_t>*, int32_t) {
    const int32_t height = GetLineHeight();
    for (const std::wstring& line : lines) {
        DrawText(transform, line, alignment, position, alpha);
        position.y += height;
    }
}
