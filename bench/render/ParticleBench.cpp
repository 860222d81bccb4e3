// Updating and drawing 100,000 particles a frame against the plain loop a
// person would write for the same particles: move each one by its velocity,
// write its four vertices into one vertex buffer, upload it and draw it once
// with the same program. Both sides run in the same benchmark, frame by
// frame, each finished with glFinish so that Mesa's drawing threads are
// counted in the process's CPU time. Goal: the system takes at most twice
// the plain loop's time.

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../BenchClocks.h"
#include "../BenchTemp.h"
#include "GLBenchContext.h"
#include "graphicslib/GLState.h"
#include "render/particles/ParticleSystem.h"
#include "render/pictures/Picture.h"

namespace {

// Sets the system's limits as well as the size of the plain loop's vertex and index buffers, so
// both sides handle the same number.
constexpr int32_t kParticles = 100000;

// A 4 x 4 white dot, written once into a private folder.
std::string DotPicture() {
    // The lambda runs at the first call only. A failure is kept as well: an empty path is then
    // returned for the rest of the process.
    static std::string path = [] {
        const std::string folder = benchtemp::NewFolder("particles");
        if (folder.empty()) return std::string();
        const std::string os = folder + "/dot.png";
        std::vector<uint8_t> pixels(4 * 4 * 4, 255);
        TPictureIO picture;
        picture.SetPixels(pixels.data(), 4, 4, 1, true, false);
        picture.SetAlpha(true);
        // Widens the path byte by byte, which is right for ASCII paths only.
        const bool ok = picture.Save(std::wstring(os.begin(), os.end()), false);
        // The pixels belong to the local vector, so the picture lets go of them before both leave
        // scope.
        picture.pixels = nullptr;
        std::string engine = os;
        // The file is saved under the path with slashes, but the caller gets it with backslashes:
        // /a/dot.png is returned as \a\dot.png.
        for (char& c : engine)
            if (c == '/') c = '\\';
        return ok ? engine : std::string();
    }();
    return path;
}

// Fills a system to its maximum in one update and then stops the emission, so the timed frames
// move and draw a steady population. The very long life keeps particles from dying during the run.
std::unique_ptr<TParticleSystem> FullSystem() {
    auto system = std::make_unique<TParticleSystem>();
    system->creationRate = system->maximum = kParticles;
    auto emitter = std::make_unique<BoxEmitter>();
    emitter->centerX = kBenchWidth / 2;
    emitter->centerY = kBenchHeight / 2;
    emitter->sizeX = kBenchWidth;
    emitter->sizeY = kBenchHeight;
    emitter->numberOfEmitted.SetPoints({0, float(kParticles)});
    emitter->life.SetRangePoints({0, 1e6f, 0, 1e6f});
    emitter->velocity.SetRangePoints({0, 0.1f, 0, 0.3f});
    // Directions are in radians, as the plain loop's cos and sin take them; 6.28 is just under two
    // pi, a full circle.
    emitter->emissionDirection.SetRangePoints({0, 0, 0, 6.28f});
    emitter->size.SetRangePoints({0, 2, 0, 2});
    emitter->visibility.SetRangePoints({0, 1, 0, 1});
    emitter->velocityOverLife.SetPoints({0, 1});
    emitter->sizeOverLife.SetPoints({0, 1});
    emitter->visibilityOverLife.SetPoints({0, 1});
    system->emitter = std::move(emitter);
    system->SetImages({DotPicture()});
    system->lastUpdateTick = 0;
    // One step from tick 0 to 50 emits everything. The benchmark's clock starts at 50 too, so its
    // first step is 16 like the others.
    system->UpdateAt(50);
    system->emitter->numberOfEmitted.SetPoints({0, 0});
    return system;
}

// Fills one system, copies its particles for the plain loop, and lets each side advance its own
// copy by the same step in every iteration.
void BM_ParticlesUpdateAndDraw(benchmark::State& state) {
    TGLBenchContext& c = TGLBenchContext::Get();
    if (!c.ready) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    SetRenderer(c.renderer.get());
    std::unique_ptr<TParticleSystem> system = FullSystem();
    // The buffers below are sized for exactly kParticles, and without a frame there is no picture
    // to draw.
    if (system->GetLiveCount() != kParticles || system->frames.empty()) {
        state.SkipWithError("the system did not fill");
        return;
    }

    // The plain loop's own copy of the same particles, its program, one
    // vertex buffer and one index list for every quad.
    std::vector<TParticle> plain = system->particles;
    std::unique_ptr<TShader> program(c.device->CreateShader());
    program->Load("particleHaduken.bin");
    const GLuint id = static_cast<GLShader*>(program.get())->program;
    const GLint mvp = glGetUniformLocation(id, "mvp_mat");
    const GLint texel = glGetUniformLocation(id, "texel");
    const GLint attributes[6] = {glGetAttribLocation(id, "position"), glGetAttribLocation(id, "uv"),
                                 glGetAttribLocation(id, "color"),    glGetAttribLocation(id, "center"),
                                 glGetAttribLocation(id, "rotation"), glGetAttribLocation(id, "scale")};
    const GLint sizes[6] = {2, 2, 4, 2, 1, 1};
    const GLenum types[6] = {GL_FLOAT, GL_FLOAT, GL_UNSIGNED_BYTE, GL_FLOAT, GL_FLOAT, GL_FLOAT};
    // Byte offsets in a 36-byte vertex: position, uv, colour packed into 4 bytes, centre,
    // rotation, scale.
    const size_t offsets[6] = {0, 8, 16, 20, 28, 32};
    std::vector<uint32_t> indices;
    indices.reserve(size_t(kParticles) * 6);
    // Two triangles share the corners of each quad: quad 1 gives 4, 5, 6 and 4, 6, 7. The highest
    // index is 399,999, too large for 16 bits.
    for (uint32_t i = 0; i < uint32_t(kParticles); ++i)
        indices.insert(indices.end(), {4 * i, 4 * i + 1, 4 * i + 2, 4 * i, 4 * i + 2, 4 * i + 3});
    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
    // Four vertices of nine floats per particle, 14.4 MB in all, uploaded anew each frame.
    std::vector<float> vertices(size_t(kParticles) * 36);

    TMatrix3 identity;
    identity.SetIdentity();
    benchclocks::TSpans ours, anchor;
    int32_t now = 50;
    for (auto _ : state) {
        now += 16;
        // Called before each side and outside its span, so that its cost counts towards neither.
        c.renderer->BeginScene(true, 0);
        ours.Time([&] {
            system->UpdateAt(now);
            system->Draw(identity, 1.0f);
            glFinish();
        });
        c.renderer->BeginScene(true, 0);
        anchor.Time([&] {
            // 0.016 seconds matches the 16 added to now. Velocity counts per sixtieth of a second,
            // so frames is about 0.96 and a velocity of 0.2 moves a particle by about 0.192.
            const float dt = 0.016f, frames = dt / 0.01666666f;
            float* out = vertices.data();
            for (TParticle& p : plain) {
                p.age += dt;
                p.x += std::cos(p.direction) * p.velocity * frames;
                p.y += std::sin(p.direction) * p.velocity * frames;
                const float h = p.size * 0.5f;
                const uint32_t colour = 0xFFFFFFFFu;
                float colourBits;
                // Carries the colour's bits in a float slot. As a float they are a NaN, so they
                // may only be copied, not computed with; GL reads them back as four bytes.
                std::memcpy(&colourBits, &colour, 4);
                const float corners[4][4] = {{p.x - h, p.y - h, 0, 0},
                                             {p.x + h, p.y - h, 1, 0},
                                             {p.x + h, p.y + h, 1, 1},
                                             {p.x - h, p.y + h, 0, 1}};
                for (const auto& k : corners) {
                    out[0] = k[0], out[1] = k[1], out[2] = k[2], out[3] = k[3];
                    // The scale stays 1 because the corners already include the particle's size.
                    out[4] = colourBits, out[5] = p.x, out[6] = p.y, out[7] = p.rotation, out[8] = 1.0f;
                    out += 9;
                }
            }
            glUseProgram(id);
            glUniformMatrix4fv(mvp, 1, GL_FALSE, c.renderer->viewProjection.m);
            // No texture is bound on this side: it samples whatever unit 0 holds when it draws, so
            // the order of the two sides matters.
            glUniform1i(texel, 0);
            glBlendFunc(GL_ONE, GL_ONE);
            glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * 4), vertices.data(), GL_STREAM_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
            for (int a = 0; a < 6; ++a) {
                // A location of -1 means the linked program has no such active input.
                if (attributes[a] < 0) continue;
                glEnableVertexAttribArray(GLuint(attributes[a]));
                // The pointer records the buffer bound to GL_ARRAY_BUFFER at the time of the call,
                // so that binding has to come first.
                glVertexAttribPointer(GLuint(attributes[a]), sizes[a], types[a], GL_FALSE, 36,
                                      reinterpret_cast<const void*>(offsets[a]));
            }
            glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_INT, nullptr);
            // Ends the additive blending before the other side draws again.
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glFinish();
        });
        // The device's cache of bindings no longer holds after raw calls.
        ResetGLStateCache();
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(plain.data());
    }
    glDeleteBuffers(2, buffers);
    // The device tracks its own bindings: leave nothing of ours bound.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    benchclocks::PublishRatio(state, "ratio", "system", ours, "plain", anchor);
    // The renderer was made current for this benchmark only; the shared context still owns it.
    SetRenderer(nullptr);
}
BENCHMARK(BM_ParticlesUpdateAndDraw)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace
