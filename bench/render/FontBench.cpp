// Glyphs per second laid out by a face (glyph records from its maps, quads
// built) for a 10,000-character paragraph, against HarfBuzz shaping plus
// FreeType rendering of the same text in a plain loop.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <string>

#include "base/Utf8.h"
#include "render/fonts/FreetypeFont.h"
#include "render/fonts/TextDraw.h"

namespace {

const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string Paragraph() {
    std::string text;
    const char* words[] = {"quill ", "moran ", "adventure ", "point ", "and ", "click ", "Lantern, ", "door. "};
    for (int i = 0; text.size() < 10000; ++i) text += words[i % 8];
    text.resize(10000);
    return text;
}

void BM_FaceLayout(benchmark::State& state) {
    TFreetypeFont::SetSystemFallback(false);
    TFreetypeFont face;
    if (!face.Open(UTF8ToWide(kFont), 18, 0xFFFFFF, false, 0, 0, false, TPoint{0, 0}, 0)) {
        state.SkipWithError("font missing");
        return;
    }
    std::string text = Paragraph();
    TTextLayout layout;
    for (auto _ : state) {
        LayoutText(face, text.data(), text.data() + text.size(), 1.0f, true, layout);
        benchmark::DoNotOptimize(layout.quads.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_FaceLayout)->Unit(benchmark::kMillisecond);

void BM_HarfBuzzPlusFreeType(benchmark::State& state) {
    FT_Library library;
    FT_Face face;
    FT_Init_FreeType(&library);
    if (FT_New_Face(library, kFont, 0, &face) != 0) {
        state.SkipWithError("font missing");
        return;
    }
    FT_Set_Char_Size(face, 0, 18 * 64, 0, 0);
    hb_font_t* font = hb_ft_font_create(face, nullptr);
    std::string text = Paragraph();
    for (auto _ : state) {
        hb_buffer_t* buffer = hb_buffer_create();
        hb_buffer_add_utf8(buffer, text.data(), int(text.size()), 0, -1);
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(font, buffer, nullptr, 0);
        unsigned count = 0;
        hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        for (unsigned i = 0; i < count; ++i) {
            FT_Load_Glyph(face, info[i].codepoint, FT_LOAD_RENDER);
            benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
        }
        hb_buffer_destroy(buffer);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    hb_font_destroy(font);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_HarfBuzzPlusFreeType)->Unit(benchmark::kMillisecond);

}  // namespace
