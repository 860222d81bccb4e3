// Glyphs per second laid out by a face (glyph records from its maps, quads
// built), and laid out and drawn through the renderer on an offscreen
// OpenGL context, for a 10,000-character paragraph. Layout against its
// anchors timed in the same iterations: unshaped text against a plain loop
// over a glyph cache (`BM_UnshapedLayoutVsCachedLoop`), shaped text (Thai)
// against HarfBuzz shaping into a kept buffer plus a glyph cache
// (`BM_ShapedLayoutVsHarfBuzz`); both in wall and whole-process CPU time.
#include <GL/glew.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../BenchClocks.h"

#include "base/Utf8.h"
#include "render/fonts/FreetypeFont.h"
#include "graphicslib/SubSystemGL.h"
#include "render/Renderer.h"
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

struct DrawContext {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    std::unique_ptr<TGraphicsSubSystemGL> device;
    std::unique_ptr<TRenderer> renderer;
    bool ready = false;

    static DrawContext& Get() {
        static DrawContext context = [] {
            DrawContext c;
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
            if (SDL_Init(SDL_INIT_VIDEO) != 0) return c;
            c.window = SDL_CreateWindow("fonts", 0, 0, 640, 360, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            if (!c.window || !(c.gl = SDL_GL_CreateContext(c.window))) return c;
            c.device = std::make_unique<TGraphicsSubSystemGL>();
            SetGraphicsSubSystem(c.device.get());
            c.renderer = std::make_unique<TRenderer>(false, 1, false, false, false, TPoint(640, 360));
            TPoint surface(640, 360), render(640, 360);
            TRect viewport;
            c.ready = c.renderer->InitGraphics(&surface, &render, &viewport);
            return c;
        }();
        if (context.ready) {
            SDL_GL_MakeCurrent(context.window, context.gl);
            SetGraphicsSubSystem(context.device.get());
            SetRenderer(context.renderer.get());
        }
        return context;
    }
};

void BM_FaceLayoutAndDraw(benchmark::State& state) {
    DrawContext& c = DrawContext::Get();
    if (!c.ready) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    TFreetypeFont::SetSystemFallback(false);
    TFreetypeFont face;
    if (!face.Open(UTF8ToWide(kFont), 18, 0xFFFFFF, false, 0, 0, false, TPoint{0, 0}, 0)) {
        state.SkipWithError("font missing");
        return;
    }
    std::string text = Paragraph();
    for (auto _ : state) {
        c.renderer->BeginScene(true, 0);
        face.DrawText(0, 0, text.c_str(), 1.0f, nullptr, true, nullptr, nullptr, 0);
        glFinish();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_FaceLayoutAndDraw)->Unit(benchmark::kMillisecond);

const char* kThaiFont = "/usr/share/fonts/truetype/tlwg/Garuda.ttf";

// 10,000 characters of Thai words and blanks: one run shaped left to right.
std::string ThaiParagraph() {
    const char* words[] = {"ภาษาไทย ", "สวัสดี ", "ประตู ", "ตะเกียง ", "ผจญภัย ", "ที่นี่ "};
    std::wstring wide;
    for (int i = 0; wide.size() < 10000; ++i) {
        std::wstring word;
        FromUTF8(word, words[i % 6]);
        wide += word;
    }
    wide.resize(10000);
    return ToUTF8(wide);
}

// What a plain layout keeps of a glyph: its box on the page and its advance.
struct TPlainGlyph {
    bool known = false;
    int32_t left = 0, top = 0, width = 0, height = 0, advance = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

// The glyph slot's metrics as a glyph cache keeps them, with a place on a
// 1024-pixel page.
TPlainGlyph CacheGlyph(FT_Face face, uint32_t& pageX) {
    TPlainGlyph g;
    g.known = true;
    const FT_GlyphSlot slot = face->glyph;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = int32_t(slot->bitmap.width);
    g.height = int32_t(slot->bitmap.rows);
    g.advance = int32_t(slot->advance.x >> 6);
    g.u0 = float(pageX % 1024) / 1024.0f;
    g.v0 = float(pageX / 1024 * 32) / 1024.0f;
    g.u1 = g.u0 + float(g.width) / 1024.0f;
    g.v1 = g.v0 + float(g.height) / 1024.0f;
    pageX += uint32_t(g.width + 1);
    return g;
}

void PushQuad(std::vector<TGlyphQuad>& quads, const TPlainGlyph& g, float x, float y) {
    const float left = x + float(g.left), top = y - float(g.top);
    quads.push_back({left, top, left + float(g.width), top + float(g.height), g.u0, g.v1, g.u1, g.v0});
}

// A FreeType face with HarfBuzz over it and a glyph cache by glyph index:
// every glyph is rendered once, on first sight, as a glyph atlas does.
struct TPlainShaper {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    hb_font_t* font = nullptr;
    hb_buffer_t* buffer = nullptr;
    std::vector<TPlainGlyph> glyphs;
    std::vector<uint16_t> units;
    std::vector<TGlyphQuad> quads;
    uint32_t pageX = 0;

    bool Open(const char* path) {
        FT_Init_FreeType(&library);
        if (FT_New_Face(library, path, 0, &face) != 0) return false;
        FT_Set_Char_Size(face, 0, 18 * 64, 0, 0);
        font = hb_ft_font_create(face, nullptr);
        buffer = hb_buffer_create();
        return true;
    }
    ~TPlainShaper() {
        if (buffer) hb_buffer_destroy(buffer);
        if (font) hb_font_destroy(font);
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    const TPlainGlyph& Glyph(uint32_t index) {
        if (index >= glyphs.size()) glyphs.resize(size_t(index) + 1);
        TPlainGlyph& g = glyphs[index];
        if (!g.known) {
            FT_Load_Glyph(face, index, FT_LOAD_RENDER);
            g = CacheGlyph(face, pageX);
        }
        return g;
    }
    // Shapes UTF-16 text left to right and lays its glyphs out.
    void Layout(const std::wstring& text) {
        units.assign(text.begin(), text.end());
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf16(buffer, units.data(), int(units.size()), 0, -1);
        hb_buffer_guess_segment_properties(buffer);
        hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
        hb_shape(font, buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
        quads.clear();
        int64_t pen = 0;
        for (unsigned i = 0; i < count; ++i) {
            PushQuad(quads, Glyph(info[i].codepoint), float((pen + pos[i].x_offset + 32) >> 6),
                     float(pos[i].y_offset / 64));
            pen += pos[i].x_advance;
        }
    }
};

// The anchor alone: HarfBuzz shaping of the Thai paragraph into a kept
// buffer, glyphs from a cache (each rendered once).
void BM_HarfBuzzPlusFreeType(benchmark::State& state) {
    TPlainShaper plain;
    if (!plain.Open(kThaiFont)) {
        state.SkipWithError("font missing");
        return;
    }
    std::wstring text;
    FromUTF8(text, ThaiParagraph().c_str());
    for (auto _ : state) {
        plain.Layout(text);
        benchmark::DoNotOptimize(plain.quads.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_HarfBuzzPlusFreeType)->Unit(benchmark::kMillisecond);

// The face's layout of the Thai paragraph against the plain shaper over the
// same text (the anchor is handed the text in UTF-16, as it shapes it).
void BM_ShapedLayoutVsHarfBuzz(benchmark::State& state) {
    TFreetypeFont::SetSystemFallback(false);
    TFreetypeFont face;
    TPlainShaper plain;
    if (!face.Open(UTF8ToWide(kThaiFont), 18, 0xFFFFFF, false, 0, 0, false, TPoint{0, 0}, 0) ||
        !plain.Open(kThaiFont)) {
        state.SkipWithError("font missing");
        return;
    }
    const std::string text = ThaiParagraph();
    std::wstring wide;
    FromUTF8(wide, text.c_str());
    TTextLayout layout;
    benchclocks::TSpans ours, anchor;
    for (auto _ : state) {
        ours.Time([&] { LayoutText(face, text.data(), text.data() + text.size(), 1.0f, true, layout); });
        anchor.Time([&] { plain.Layout(wide); });
        benchmark::DoNotOptimize(layout.quads.data());
        benchmark::DoNotOptimize(plain.quads.data());
    }
    state.counters["quads"] = double(layout.quads.size());
    state.counters["anchor_quads"] = double(plain.quads.size());
    benchclocks::PublishRatio(state, "ratio", "ours", ours, "anchor", anchor);
}
BENCHMARK(BM_ShapedLayoutVsHarfBuzz)->Unit(benchmark::kMillisecond);

// The face's layout of the Latin paragraph against a plain loop: UTF-8
// decoded, each character's glyph from a cache by code point, a quad per
// glyph that is not a blank.
void BM_UnshapedLayoutVsCachedLoop(benchmark::State& state) {
    TFreetypeFont::SetSystemFallback(false);
    TFreetypeFont face;
    TPlainShaper plain;
    if (!face.Open(UTF8ToWide(kFont), 18, 0xFFFFFF, false, 0, 0, false, TPoint{0, 0}, 0) || !plain.Open(kFont)) {
        state.SkipWithError("font missing");
        return;
    }
    const std::string text = Paragraph();
    std::vector<TPlainGlyph> byCode(0x10000);
    std::vector<TGlyphQuad> quads;
    auto plainLayout = [&] {
        quads.clear();
        float pen = 0;
        const char* q = text.data();
        const char* end = q + text.size();
        while (q < end) {
            const unsigned char lead = static_cast<unsigned char>(*q++);
            const uint32_t c = lead < 0x80 ? lead : DecodeUTF8Char(lead, &q, end);
            TPlainGlyph& g = byCode[c & 0xFFFF];
            if (!g.known) {
                FT_Load_Char(plain.face, c, FT_LOAD_RENDER);
                g = CacheGlyph(plain.face, plain.pageX);
            }
            if (c != ' ' && c != '\t') PushQuad(quads, g, pen, 0);
            pen += float(g.advance);
        }
    };
    TTextLayout layout;
    benchclocks::TSpans ours, anchor;
    for (auto _ : state) {
        ours.Time([&] { LayoutText(face, text.data(), text.data() + text.size(), 1.0f, true, layout); });
        anchor.Time(plainLayout);
        benchmark::DoNotOptimize(layout.quads.data());
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["quads"] = double(layout.quads.size());
    state.counters["anchor_quads"] = double(quads.size());
    benchclocks::PublishRatio(state, "ratio", "ours", ours, "anchor", anchor);
}
BENCHMARK(BM_UnshapedLayoutVsCachedLoop)->Unit(benchmark::kMillisecond);

}  // namespace
