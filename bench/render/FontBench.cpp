// Glyphs per second laid out by a face (glyph records from its maps, quads
// built), and laid out and drawn through the renderer on an offscreen
// OpenGL context, for a 10,000-character paragraph, against HarfBuzz shaping
// plus FreeType rendering of the same text in a plain loop.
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
