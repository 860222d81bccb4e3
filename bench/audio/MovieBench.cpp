// A 1280x720 H.264 movie (25 fps, 5 s, 125 pictures, made by ffmpeg at the
// first run). Each benchmark times the engine and its yardstick in the same
// iteration, one after the other, so that both meet the same load:
// BM_MovieDecodeVsPlain: the movie engine's threads reading and decoding it,
// each picture copied into its picture buffer as the display takes it, the
// main thread answering allocations and taking pictures as fast as they
// come; against a plain libavformat + libavcodec decode loop with the
// engine's thread setting ("threads" "auto").
// BM_MovieShowVsPlain: the same, with every picture also shown full screen
// as the display does it on an offscreen 1280x720 window (planes uploaded,
// turned into colours by the video program, drawn, composed, presented);
// against the same plain decode loop showing every picture it decodes as a
// person would with plain OpenGL in a context of its own on the same window:
// three one-byte planes uploaded straight from the decoder's frame into kept
// textures, one quad converting them into colours onto the back buffer,
// presented. Both finish the device's work before the clocks stop.
// Both publish engine_* and plain_* per picture and their ratios (ratio in
// wall time, ratio_cpu in the CPU time of the whole process, every thread);
// the goal of the showing is a ratio_cpu of at most 1.5.
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern "C" {
#include <libavutil/dict.h>
}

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

// The plain decoding: libavformat and libavcodec as their own examples use
// them, with the engine's thread setting. Calls show for every picture;
// gives the number of pictures, -1 when the file cannot be decoded.
template <typename Show> int DecodePlain(const std::string& path, Show&& show) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return -1;
    int pictures = -1;
    const AVCodec* decoder = nullptr;
    const int stream = avformat_find_stream_info(format, nullptr) >= 0
                           ? av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0)
                           : -1;
    AVCodecContext* codec = stream >= 0 ? avcodec_alloc_context3(decoder) : nullptr;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "threads", "auto", 0);
    if (codec && avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) >= 0 &&
        avcodec_open2(codec, decoder, &options) >= 0) {
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        pictures = 0;
        auto take = [&] {
            while (avcodec_receive_frame(codec, frame) == 0) {
                show(*frame);
                ++pictures;
                av_frame_unref(frame);
            }
        };
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == stream && avcodec_send_packet(codec, packet) >= 0) take();
            av_packet_unref(packet);
        }
        avcodec_send_packet(codec, nullptr);
        take();
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
    av_dict_free(&options);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return pictures;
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

    // The decoder's planes go up as they lie in its frame, row length and
    // all: nothing is copied on the way.
    void Show(const AVFrame& picture) {
        for (int i = 0; i < 3; ++i) {
            glActiveTexture(GL_TEXTURE0 + i);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, picture.linesize[i]);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, i ? 640 : 1280, i ? 360 : 720, GL_RED, GL_UNSIGNED_BYTE,
                            picture.data[i]);
        }
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        SDL_GL_SwapWindow(window);
    }
};

// Per picture, kernel part included.
benchclocks::TSpans PerPicture(const benchclocks::TSpans& spans) {
    return {spans.wall / kPictures, spans.cpu / kPictures, spans.system / kPictures};
}

void BM_MovieDecodeVsPlain(benchmark::State& state) {
    SetLogLevel(-1);
    if (Movie720().empty()) {
        state.SkipWithError("ffmpeg could not make the movie");
        return;
    }
    benchclocks::TSpans engine, plain;
    int pictures = 0, plainPictures = 0;
    for (auto _ : state) {
        engine.Time([&] { pictures = PlayThrough(Movie720()); });
        plain.Time([&] { plainPictures = DecodePlain(Movie720(), [](const AVFrame&) {}); });
    }
    if (pictures != kPictures || plainPictures != kPictures) state.SkipWithError("pictures were lost");
    benchclocks::PublishRatio(state, "ratio", "engine", PerPicture(engine), "plain", PerPicture(plain));
}
BENCHMARK(BM_MovieDecodeVsPlain)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MovieShowVsPlain(benchmark::State& state) {
    SetLogLevel(-1);
    if (Movie720().empty()) {
        state.SkipWithError("ffmpeg could not make the movie");
        return;
    }
    if (!ShowContext().ready || !TPlainShow::Get().ready) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    benchclocks::TSpans engine, plain;
    int pictures = 0, plainPictures = 0;
    bool shown = true;
    for (auto _ : state) {
        ShowContext();
        engine.Time([&] { pictures = PlayThrough(Movie720(), true); });
        shown = shown && ShowsTheBars();
        TPlainShow& show = TPlainShow::Get();
        plain.Time([&] {
            plainPictures = DecodePlain(Movie720(), [&](const AVFrame& picture) { show.Show(picture); });
            glFinish();
        });
        shown = shown && ShowsTheBars();
    }
    ShowContext();
    if (pictures != kPictures || plainPictures != kPictures) state.SkipWithError("pictures were lost");
    if (!shown) state.SkipWithError("a picture was not shown");
    benchclocks::PublishRatio(state, "ratio", "engine", PerPicture(engine), "plain", PerPicture(plain));
}
BENCHMARK(BM_MovieShowVsPlain)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
