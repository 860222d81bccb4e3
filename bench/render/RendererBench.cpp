// Frames per second of a scene-sized frame through the renderer against the
// same draws issued as raw OpenGL calls in the same run. A frame: the old
// scene as one full-screen layer, the new scene as a full-screen layer with
// 200 filled rectangles, and a crossfade of the two onto the back buffer.
// The renderer should keep at least 90% of the raw rate.

#include <GL/glew.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "../BenchClocks.h"
#include "GLBenchContext.h"
#include "graphicslib/SubSystemGL.h"
#include "render/Renderer.h"

namespace {

constexpr int32_t kWidth = kBenchWidth;
constexpr int32_t kHeight = kBenchHeight;
constexpr int kRectangles = 200;

using Context = TGLBenchContext;

TRect RectangleAt(int i) { return TRect((i * 37) % (kWidth - 40), (i * 23) % (kHeight - 30), 40, 30); }

void BM_SceneFrameRenderer(benchmark::State& state) {
    Context& c = Context::Get();
    if (!c.ready) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    TRenderer& r = *c.renderer;
    const double cpu0 = benchclocks::ProcessCpuSeconds();
    for (auto _ : state) {
        r.BeginScene(true, 1);
        r.FillRect(TRect(0, 0, kWidth, kHeight), 0x00804020, 1.0f);
        r.BeginScene(true, 2);
        r.FillRect(TRect(0, 0, kWidth, kHeight), 0x00206080, 1.0f);
        for (int i = 0; i < kRectangles; ++i) r.FillRect(RectangleAt(i), 0x000000FF | (uint32_t(i) << 8), 0.75f);
        r.BeginScene(false, 0);
        r.transitionKind = 4;
        r.transitionProgress = 0.5f;
        r.EndScene(false, false);
        r.Present();
        glFinish();
    }
    // Mesa draws on threads of its own: fps in wall time, and the CPU time
    // of every thread per frame.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["cpu_ms_per_frame"] =
        (benchclocks::ProcessCpuSeconds() - cpu0) * 1e3 / double(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_SceneFrameRenderer)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The same frame as the plain OpenGL a person would write: the renderer's
// programs and targets, every vertex of the frame in one buffer uploaded once,
// the rectangles with per-vertex colours, and one draw per target and texture.
void BM_SceneFrameRawGL(benchmark::State& state) {
    Context& c = Context::Get();
    if (!c.ready) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    TRenderer& r = *c.renderer;
    r.renderBufferCount = 2;
    r.BeginScene(true, 2);  // makes sure both extra targets exist
    r.EndScene(false, true);
    const GLuint coloured = static_cast<GLShader*>(r.color2Program)->program;
    const GLuint textured = static_cast<GLShader*>(r.texturedProgram)->program;
    const GLint colouredMvp = glGetUniformLocation(coloured, "mvp_mat");
    const GLint colouredPosition = glGetAttribLocation(coloured, "position");
    const GLint colouredColour = glGetAttribLocation(coloured, "color");
    const GLint texturedMvp = glGetUniformLocation(textured, "mvp_mat");
    const GLint texturedColour = glGetUniformLocation(textured, "color");
    const GLint texturedTexel = glGetUniformLocation(textured, "texel");
    const GLint texturedDepth = glGetUniformLocation(textured, "depth");
    const GLint position = glGetAttribLocation(textured, "position");
    const GLint uv = glGetAttribLocation(textured, "uv");
    auto* old = static_cast<TFramebufferGL*>(r.GetExtraTarget(1));
    auto* fresh = static_cast<TFramebufferGL*>(r.GetExtraTarget(2));
    TMatrix4 ortho;
    MakeOrthoMatrix(ortho, 0, kWidth, kHeight, 0);

    // The frame's vertices: coloured quads (x, y, premultiplied RGBA bytes)
    // for the two fills and the rectangles, then the textured full-screen
    // quad (x, y, u, v). Six vertices a quad, so no index buffer is needed.
    struct Coloured {
        float x, y;
        uint8_t rgba[4];
    };
    std::vector<Coloured> rects;
    auto quad = [&](float x, float y, float w, float h, uint32_t rgb, float a) {
        const uint8_t colour[4] = {uint8_t((rgb & 0xFF) * a + 0.5f), uint8_t(((rgb >> 8) & 0xFF) * a + 0.5f),
                                   uint8_t(((rgb >> 16) & 0xFF) * a + 0.5f), uint8_t(255 * a + 0.5f)};
        const float corners[6][2] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y}, {x + w, y + h}, {x, y + h}};
        for (const auto& p : corners) rects.push_back({p[0], p[1], {colour[0], colour[1], colour[2], colour[3]}});
    };
    quad(0, 0, kWidth, kHeight, 0x00804020, 1);
    quad(0, 0, kWidth, kHeight, 0x00206080, 1);
    for (int i = 0; i < kRectangles; ++i) {
        const TRect rect = RectangleAt(i);
        quad(float(rect.x), float(rect.y), float(rect.width), float(rect.height), 0x000000FF | (uint32_t(i) << 8),
             0.75f);
    }
    const float screen[6][4] = {{0, 0, 0, 1}, {kWidth, 0, 1, 1},       {kWidth, kHeight, 1, 0},
                                {0, 0, 0, 1}, {kWidth, kHeight, 1, 0}, {0, kHeight, 0, 0}};
    const size_t rectBytes = rects.size() * sizeof(Coloured);
    std::vector<uint8_t> frame(rectBytes + sizeof(screen));
    std::memcpy(frame.data(), rects.data(), rectBytes);
    std::memcpy(frame.data() + rectBytes, screen, sizeof(screen));
    const GLsizei rectVertices = GLsizei(rects.size());

    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    auto target = [&](TFramebufferGL* fb) {
        glBindFramebuffer(GL_FRAMEBUFFER, fb->framebufferId);
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    };

    const double cpu0 = benchclocks::ProcessCpuSeconds();
    for (auto _ : state) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(frame.size()), frame.data(), GL_STREAM_DRAW);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(coloured);
        glUniformMatrix4fv(colouredMvp, 1, GL_FALSE, ortho.m);
        glEnableVertexAttribArray(GLuint(colouredPosition));
        glEnableVertexAttribArray(GLuint(colouredColour));
        glVertexAttribPointer(GLuint(colouredPosition), 2, GL_FLOAT, GL_FALSE, sizeof(Coloured), nullptr);
        glVertexAttribPointer(GLuint(colouredColour), 4, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(Coloured),
                              reinterpret_cast<const void*>(8));
        target(old);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        target(fresh);
        glDrawArrays(GL_TRIANGLES, 6, rectVertices - 6);

        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kWidth, kHeight);
        glUseProgram(textured);
        glUniformMatrix4fv(texturedMvp, 1, GL_FALSE, ortho.m);
        glUniform1f(texturedDepth, 0);
        glUniform1i(texturedTexel, 0);
        glVertexAttribPointer(GLuint(position), 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(rectBytes));
        glVertexAttribPointer(GLuint(uv), 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(rectBytes + 8));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, old->colorTexture);
        glUniform4f(texturedColour, 1, 1, 1, 1);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBindTexture(GL_TEXTURE_2D, fresh->colorTexture);
        glUniform4f(texturedColour, 1, 1, 1, 0.5f);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        SDL_GL_SwapWindow(c.window);
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["cpu_ms_per_frame"] =
        (benchclocks::ProcessCpuSeconds() - cpu0) * 1e3 / double(std::max<int64_t>(state.iterations(), 1));
    glDeleteBuffers(1, &buffer);
    // The renderer's cached GL state no longer matches the context.
    c.device->Init(kWidth, kHeight);
}
BENCHMARK(BM_SceneFrameRawGL)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// Sprites per second drawn in one batch at 1 x 1, 4 x 4, 32 x 32 and
// 128 x 128, against the same quads in one raw draw call. Goal: the batch
// keeps 70% of the raw rate at every size.
constexpr int kSprites = 2000;

TSpriteHandleRef BenchSprite(TRenderer& r, int32_t side) {
    std::vector<uint8_t> pixels(size_t(side) * size_t(side) * 4, 200);
    TSpriteHandleRef handle;
    r.CreateSpriteTexture(handle, pixels.data(), side, side, 4, side * 4, true);
    return handle;
}

void BM_SpriteBatch(benchmark::State& state) {
    Context& c = Context::Get();
    if (!c.ready) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    TRenderer& r = *c.renderer;
    const int32_t side = int32_t(state.range(0));
    TSpriteHandleRef handle = BenchSprite(r, side);
    TMatrix3 identity;
    identity.SetIdentity();
    // Every buffer of the streaming ring holds a store once the game has made
    // its first 1000 draws, within its first second. Come round the ring once
    // before timing, so that the first touch of 1000 fresh stores is not
    // counted as the steady cost of a batch.
    const std::vector<uint8_t> zeros(size_t(kSprites) * 64);
    for (int i = 0; i < TRenderer::kRingSize; ++i)
        r.NextVertexBuffer()->UploadStream(int32_t(zeros.size()), zeros.data());
    for (auto _ : state) {
        r.BeginScene(true, 0);
        r.BeginLineBatch();
        for (int i = 0; i < kSprites; ++i)
            r.DrawSprite(*handle, identity, TRect(0, 0, side, side), float((i * 37) % kWidth),
                         float((i * 23) % kHeight), float(side), float(side), 1.0f, false, 0xFFFFFFu, nullptr, false);
        r.EndLineBatch();
        glFinish();
    }
    state.counters["sprites/s"] =
        benchmark::Counter(double(state.iterations()) * kSprites, benchmark::Counter::kIsRate);
    r.ReleaseSpriteParts(handle);
}
// Mesa draws on threads of its own: the rate is measured in wall-clock time.
BENCHMARK(BM_SpriteBatch)
    ->Arg(1)
    ->Arg(4)
    ->Arg(32)
    ->Arg(128)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

void BM_SpriteRawGL(benchmark::State& state) {
    Context& c = Context::Get();
    if (!c.ready) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    TRenderer& r = *c.renderer;
    const int32_t side = int32_t(state.range(0));
    TSpriteHandleRef handle = BenchSprite(r, side);
    auto* texture = static_cast<TTextureGL*>(r.GetAtlasPage(*handle));
    const GLuint textured = static_cast<GLShader*>(r.texturedProgram)->program;
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    for (int i = 0; i < kSprites; ++i) {
        const float x = float((i * 37) % kWidth), y = float((i * 23) % kHeight), s = float(side);
        const float quad[16] = {x, y, 0, 0, x + s, y, 1, 0, x + s, y + s, 1, 1, x, y + s, 0, 1};
        vertices.insert(vertices.end(), quad, quad + 16);
        const uint32_t base = uint32_t(i) * 4;
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
    TMatrix4 ortho;
    MakeOrthoMatrix(ortho, 0, kWidth, kHeight, 0);
    const GLint position = glGetAttribLocation(textured, "position");
    const GLint uv = glGetAttribLocation(textured, "uv");
    for (auto _ : state) {
        r.BeginScene(true, 0);
        glUseProgram(textured);
        glUniformMatrix4fv(glGetUniformLocation(textured, "mvp_mat"), 1, GL_FALSE, ortho.m);
        glUniform4f(glGetUniformLocation(textured, "color"), 1, 1, 1, 1);
        glUniform1i(glGetUniformLocation(textured, "texel"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture->textureId);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * 4), vertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glEnableVertexAttribArray(GLuint(position));
        glEnableVertexAttribArray(GLuint(uv));
        glVertexAttribPointer(GLuint(position), 2, GL_FLOAT, GL_FALSE, 16, nullptr);
        glVertexAttribPointer(GLuint(uv), 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
        glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_INT, nullptr);
        glFinish();
    }
    state.counters["sprites/s"] =
        benchmark::Counter(double(state.iterations()) * kSprites, benchmark::Counter::kIsRate);
    glDeleteBuffers(2, buffers);
    c.device->Init(kWidth, kHeight);
    r.ReleaseSpriteParts(handle);
}
BENCHMARK(BM_SpriteRawGL)
    ->Arg(1)
    ->Arg(4)
    ->Arg(32)
    ->Arg(128)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace
