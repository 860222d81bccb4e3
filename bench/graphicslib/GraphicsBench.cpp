// Costs of the shader container reader and of the OpenGL back end's name
// caches. The GL benchmarks run on an offscreen context (Mesa's llvmpipe
// when no GPU is present).

#include <GL/glew.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <memory>

#include "base/Hash.h"
#include "graphicslib/ShaderContainer.h"
#include "graphicslib/SubSystemGL.h"

namespace {

// Called ahead of the timed loops, so the lookup is not part of what the container and bundle
// benchmarks measure.
std::string TexturedContainer() {
    std::string text;
    FindBuiltInShader(text, "textured.bin");
    return text;
}

void BM_ReadShaderContainer(benchmark::State& state) {
    const std::string text = TexturedContainer();
    ShaderStageData out;
    for (auto _ : state) {
        // Each iteration reads both stages, so the reported time covers two reads.
        ReadShaderContainer(text, "textured.bin", "glsl", "ps", out);
        ReadShaderContainer(text, "textured.bin", "glsl", "vs", out);
        benchmark::DoNotOptimize(out.code.data());
    }
}
BENCHMARK(BM_ReadShaderContainer);

void BM_FindBuiltInShader(benchmark::State& state) {
    std::string text;
    for (auto _ : state) {
        FindBuiltInShader(text, "textured.bin");
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_FindBuiltInShader);

// Packs the container into a bundle by hand: the prefix, then Base64 over a 4-byte length and the
// zlib stream. Only the unpacking is timed.
void BM_UnpackShaderBundle(benchmark::State& state) {
    const std::string container = TexturedContainer();
    // compress takes this as the room available and overwrites it with the bytes written, hence
    // the resize afterwards.
    uLongf packedLength = compressBound(container.size());
    std::string body(4 + packedLength, '\0');
    // Unpacked length, lowest byte first: 1000 (0x3E8) is stored as E8 03 00 00.
    for (int i = 0; i < 4; ++i) body[i] = static_cast<char>((container.size() >> (8 * i)) & 0xFF);
    compress(reinterpret_cast<Bytef*>(&body[4]), &packedLength, reinterpret_cast<const Bytef*>(container.data()),
             container.size());
    body.resize(4 + packedLength);
    const std::string bundle = "QMCBIN" + Base64Encode(body.data(), static_cast<int32_t>(body.size()));
    // One round trip before timing, so a bundle that fails to unpack is reported instead of
    // measured.
    if (UnpackShaderBundle(bundle) != container) {
        state.SkipWithError("bundle does not unpack");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(UnpackShaderBundle(bundle));
}
BENCHMARK(BM_UnpackShaderBundle);

struct GLContext {
    SDL_Window* window = nullptr;
    std::unique_ptr<TGraphicsSubSystemGL> device;
    // Declared after device, so it is destroyed before it.
    std::unique_ptr<TShader> program;

    // Set up on the first call and shared afterwards. A failed step returns early with program
    // still null, and the setup is not tried again, so callers test program before use.
    static GLContext& Get() {
        static GLContext context = [] {
            GLContext c;
            // Must come before SDL_Init, which picks the video driver. The final 0 keeps a value
            // already set in the environment.
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
            if (SDL_Init(SDL_INIT_VIDEO) != 0) return c;
            c.window = SDL_CreateWindow("bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            // The new context also becomes current on this thread, which the device's GL calls
            // depend on.
            if (!c.window || !SDL_GL_CreateContext(c.window)) return c;
            c.device = std::make_unique<TGraphicsSubSystemGL>();
            if (!c.device->Init(64, 64)) return c;
            c.program.reset(c.device->CreateShader());
            c.program->Load("textured.bin");
            return c;
        }();
        return context;
    }
};

// A uniform set by name through the program's cache ...
void BM_SetUniformByName(benchmark::State& state) {
    GLContext& gl = GLContext::Get();
    if (!gl.program || !gl.program->IsValid()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    for (auto _ : state) gl.program->SetVec4("color", 1, 1, 1, 1);
}
BENCHMARK(BM_SetUniformByName);

// ... against asking the driver for the location every time.
void BM_SetUniformAskingTheDriver(benchmark::State& state) {
    GLContext& gl = GLContext::Get();
    // SkipWithError does not leave the function; the return keeps a null program from being
    // dereferenced below.
    if (!gl.program || !gl.program->IsValid()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    GLuint program = static_cast<GLShader*>(gl.program.get())->program;
    // glUniform4f writes to the program in use, so this one has to be bound before the loop.
    gl.program->Use();
    for (auto _ : state) glUniform4f(glGetUniformLocation(program, "color"), 1, 1, 1, 1);
}
BENCHMARK(BM_SetUniformAskingTheDriver);

}  // namespace
