// BM_MovieDecode: a 1280x720 H.264 movie (25 fps, 5 s, made by ffmpeg at the
// first run) read and decoded by the movie engine's threads, each picture
// copied into its picture buffer as the display takes it, with the main
// thread answering allocations and taking pictures as fast as they come.
// BM_MovieShow: the same, with every picture also shown full screen as the
// display does it on an offscreen 1280x720 window (planes uploaded, turned
// into colours by the frame program, drawn and presented), the device's
// work finished before the clocks stop.
// BM_FfmpegNull: `ffmpeg -f null` decoding the same file, the yardstick of
// the decoding (CPU time of the child process).
// BM_PlainGLShow: the yardstick of the showing: plain OpenGL in a context of
// its own on the same window, as a person would show a decoded picture:
// three one-byte planes uploaded, one quad converting them into colours
// straight onto the back buffer, presented; 125 times a picture ffmpeg
// decoded from the file.
// All publish time per picture; the goal is a CPU time per picture at most
// 1.3 times the yardstick's (BM_FfmpegNull alone for BM_MovieDecode,
// BM_FfmpegNull plus BM_PlainGLShow for BM_MovieShow).
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <memory>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/movies/MovieState.h"
#include "base/Log.h"
#include "../render/GLBenchContext.h"
#include "../BenchClocks.h"
#include "../BenchTemp.h"

extern char** environ;

namespace {

constexpr int kPictures = 125;

// Exit status and CPU seconds (user + system) of the program.
int RunMeasured(const std::vector<std::string>& arguments, double* cpuSeconds) {
    std::vector<char*> argv;
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return -1;
    *cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const std::string& Movie720() {
    static std::string path = [] {
        const std::string out = benchtemp::File("movie_720p.mp4");
        if (out.empty()) return out;
        double cpu = 0;
        int status =
            RunMeasured({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=1280x720:rate=25:duration=5",
                         "-c:v", "libx264", "-pix_fmt", "yuv420p", out},
                        &cpu);
        return status == 0 ? out : std::string();
    }();
    return path;
}

// The picture reached the window: the fifth of testsrc's bars is yellow.
bool ShowsTheBars() {
    uint8_t pixel[4] = {};
    glReadPixels(720, 700, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return pixel[0] > 200 && pixel[1] > 200 && pixel[2] < 60;
}

// The offscreen window and renderer of the showing run, made once, its
// context made current again for each run.
TGLBenchContext& ShowContext() {
    static TGLBenchContext context = [] {
        TGLBenchContext c = TGLBenchContext::Make(1280, 720);
        if (c.ready) SetRenderer(c.renderer.get());
        return c;
    }();
    if (context.ready) SDL_GL_MakeCurrent(context.window, context.gl);
    return context;
}

int PlayThrough(const std::string& path, bool show = false) {
    auto* state = new movies::MoviePlayerState;
    movies::MovieResetSettings(*state);
    int pictures = 0;
    if (movies::MovieStreamOpen(state, path.c_str())) {
        bool over = false;
        while (!over && !state->ended) {
            movies::MovieEvent event;
            while (movies::MoviePopEvent(*state, event)) {
                if (event.type == movies::kEventAllocatePicture) movies::MovieAllocatePicture(*state);
                if (event.type == movies::kEventQuit) over = true;
            }
            bool took = false;
            while (movies::FrameQueueRemaining(state->pictureQueue) > 0) {
                ++pictures;
                // The order of the display: the picture becomes the last
                // shown one, then it is drawn.
                movies::FrameQueueNext(state->pictureQueue);
                if (show) movies::MovieDisplayPicture(*state);
                took = true;
            }
            if (!took) SDL_Delay(1);
        }
        movies::MovieStreamClose(state);
    }
    if (show) {
        if (state->renderTarget) GetRenderer()->FreeRenderTarget(state->renderTarget);
        glFinish();
    }
    delete state;
    return pictures;
}

void BM_MovieDecode(benchmark::State& state) {
    SetLogLevel(-1);
    if (Movie720().empty()) {
        state.SkipWithError("ffmpeg could not make the movie");
        return;
    }
    benchclocks::TSpans spans;
    int pictures = 0;
    for (auto _ : state) spans.Time([&] { pictures = PlayThrough(Movie720()); });
    if (pictures != kPictures) state.SkipWithError("pictures were lost");
    benchclocks::TSpans perPicture{spans.wall / kPictures, spans.cpu / kPictures};
    benchclocks::Publish(state, "picture", perPicture);
}
BENCHMARK(BM_MovieDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MovieShow(benchmark::State& state) {
    SetLogLevel(-1);
    if (Movie720().empty()) {
        state.SkipWithError("ffmpeg could not make the movie");
        return;
    }
    if (!ShowContext().ready) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    benchclocks::TSpans spans;
    int pictures = 0;
    for (auto _ : state) spans.Time([&] { pictures = PlayThrough(Movie720(), true); });
    if (pictures != kPictures) state.SkipWithError("pictures were lost");
    if (!ShowsTheBars()) state.SkipWithError("the picture was not shown");
    benchclocks::TSpans perPicture{spans.wall / kPictures, spans.cpu / kPictures};
    benchclocks::Publish(state, "picture", perPicture);
}
BENCHMARK(BM_MovieShow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FfmpegNull(benchmark::State& state) {
    if (Movie720().empty()) {
        state.SkipWithError("ffmpeg could not make the movie");
        return;
    }
    benchclocks::TSpans spans;
    for (auto _ : state) {
        double cpu = 0;
        double wall0 = benchclocks::WallSeconds();
        if (RunMeasured({"ffmpeg", "-v", "error", "-i", Movie720(), "-f", "null", "-"}, &cpu) != 0) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        spans.wall += benchclocks::WallSeconds() - wall0;
        spans.cpu += cpu;
    }
    benchclocks::TSpans perPicture{spans.wall / kPictures, spans.cpu / kPictures};
    benchclocks::Publish(state, "picture", perPicture);
}
BENCHMARK(BM_FfmpegNull)->Unit(benchmark::kMillisecond)->UseRealTime();

// One picture of the file as ffmpeg decodes it, planar YUV 4:2:0.
const std::vector<uint8_t>& DecodedPicture() {
    static std::vector<uint8_t> picture = [] {
        std::vector<uint8_t> bytes;
        const std::string raw = benchtemp::File("movie_720p.yuv");
        double cpu = 0;
        if (raw.empty() || Movie720().empty() ||
            RunMeasured({"ffmpeg", "-v", "error", "-y", "-i", Movie720(), "-frames:v", "1", "-f", "rawvideo",
                         "-pix_fmt", "yuv420p", raw},
                        &cpu) != 0)
            return bytes;
        if (FILE* file = std::fopen(raw.c_str(), "rb")) {
            bytes.resize(1280 * 720 * 3 / 2);
            if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) bytes.clear();
            std::fclose(file);
        }
        std::remove(raw.c_str());
        return bytes;
    }();
    return picture;
}

GLuint CompileStage(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    return ok ? shader : 0;
}

struct TPlainShow {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    GLuint program = 0, planes[3] = {}, quad = 0;
    bool ready = false;

    static TPlainShow& Get() {
        static TPlainShow show = [] {
            TPlainShow s;
            TGLBenchContext& context = ShowContext();
            s.window = context.window;
            if (!context.ready || !(s.gl = SDL_GL_CreateContext(s.window))) return s;
            SDL_GL_MakeCurrent(s.window, s.gl);
            const char* vertex = "#version 130\n"
                                 "in vec2 position; out vec2 uv;\n"
                                 "void main() { uv = vec2(position.x, 1.0 - position.y) * 0.5 + 0.5;"
                                 " gl_Position = vec4(position, 0.0, 1.0); }\n";
            const char* fragment = "#version 130\n"
                                   "uniform sampler2D texy, texu, texv; in vec2 uv; out vec4 colour;\n"
                                   "void main() { float y = texture(texy, uv).r - 0.0625;"
                                   " float u = texture(texu, uv).r - 0.5; float v = texture(texv, uv).r - 0.5;"
                                   " colour = vec4(1.164 * y + 1.596 * v, 1.164 * y - 0.392 * u - 0.813 * v,"
                                   " 1.164 * y + 2.017 * u, 1.0); }\n";
            GLuint vs = CompileStage(GL_VERTEX_SHADER, vertex), fs = CompileStage(GL_FRAGMENT_SHADER, fragment);
            if (!vs || !fs) return s;
            s.program = glCreateProgram();
            glAttachShader(s.program, vs);
            glAttachShader(s.program, fs);
            glBindAttribLocation(s.program, 0, "position");
            glLinkProgram(s.program);
            GLint linked = 0;
            glGetProgramiv(s.program, GL_LINK_STATUS, &linked);
            if (!linked) return s;
            glUseProgram(s.program);
            const char* names[3] = {"texy", "texu", "texv"};
            glGenTextures(3, s.planes);
            for (int i = 0; i < 3; ++i) {
                glActiveTexture(GL_TEXTURE0 + i);
                glBindTexture(GL_TEXTURE_2D, s.planes[i]);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, i ? 640 : 1280, i ? 360 : 720, 0, GL_RED, GL_UNSIGNED_BYTE,
                             nullptr);
                glUniform1i(glGetUniformLocation(s.program, names[i]), i);
            }
            const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
            glGenBuffers(1, &s.quad);
            glBindBuffer(GL_ARRAY_BUFFER, s.quad);
            glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
            glEnableVertexAttribArray(0);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glViewport(0, 0, 1280, 720);
            glDisable(GL_BLEND);
            s.ready = true;
            return s;
        }();
        if (show.ready) SDL_GL_MakeCurrent(show.window, show.gl);
        return show;
    }

    void Show(const uint8_t* picture) {
        const uint8_t* planeData[3] = {picture, picture + 1280 * 720, picture + 1280 * 720 * 5 / 4};
        for (int i = 0; i < 3; ++i) {
            glActiveTexture(GL_TEXTURE0 + i);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, i ? 640 : 1280, i ? 360 : 720, GL_RED, GL_UNSIGNED_BYTE,
                            planeData[i]);
        }
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        SDL_GL_SwapWindow(window);
    }
};

void BM_PlainGLShow(benchmark::State& state) {
    if (Movie720().empty() || DecodedPicture().empty()) {
        state.SkipWithError("ffmpeg could not make the movie");
        return;
    }
    TPlainShow& show = TPlainShow::Get();
    if (!show.ready) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    benchclocks::TSpans spans;
    for (auto _ : state) {
        spans.Time([&] {
            for (int i = 0; i < kPictures; ++i) show.Show(DecodedPicture().data());
            glFinish();
        });
    }
    if (!ShowsTheBars()) state.SkipWithError("the picture was not drawn");
    benchclocks::TSpans perPicture{spans.wall / kPictures, spans.cpu / kPictures};
    benchclocks::Publish(state, "picture", perPicture);
}
BENCHMARK(BM_PlainGLShow)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
