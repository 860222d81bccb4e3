// The player's start-up to its first frame, as a player starts it: the built
// qmplayer program with the bundled demo game, in a fresh process, ended
// after its first frame (QM_PLAY_FRAMES=1). Drawing goes to Mesa's offscreen
// OpenGL and sound to SDL's dummy driver, so no window system takes part.
// start_ms is the wall time from the spawn to the end of the process (its
// shutdown included, so the first frame comes earlier than that),
// start_cpu_ms the CPU time of all its threads (from wait4).
//
// The window system's share is timed in the same iteration: a fresh process
// of bench_window_anchor, a minimal SDL program of its own (it links SDL
// alone), that starts SDL's video, opens the same kind of OpenGL window and
// context, clears and shows one frame and ends (window_ms, window_cpu_ms):
// loading Mesa and making its first context, which no player can avoid;
// start_less_window_ms is what the player adds.
//
// The first frame itself: first_frame_ms runs from the spawn to the line the
// player logs once its last frame is shown (the log's stamps have whole
// milliseconds), window_first_frame_ms from the spawn to the anchor's swap;
// first_frame_less_window_ms is what the player adds before its first frame
// (goal: at most 300 ms); first_frame_max_ms is the slowest start's. Neither
// counts the shutdown. driver_resolve_ms and
// driver_mipmaps_ms time two calls of the demo's first frame in a bare window
// (kDriverBlits below), own_resolve_ms and own_mipmaps_ms the passes the
// player makes them with instead (kOwnPasses). Each counter is the median
// over the starts.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ftw.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "../BenchClocks.h"
#include "../anchors/ClearedWindow.h"
#include "PlayerChild.h"
#include "graphicslib/SubSystemGL.h"

extern char** environ;

namespace {

// Milliseconds of the real-time clock, which the parent and child share.
double RealMs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

// The two times a timing child hands back, read by RunTwoSpans.
bool WriteTwoSpans(const char* path, double first, double second) {
    FILE* file = std::fopen(path, "w");
    if (!file) return false;
    const bool written = std::fprintf(file, "%.3f %.3f\n", first, second) > 0;
    return std::fclose(file) == 0 && written;
}

// A second child, started with this variable set to a file for its two
// times: after the same window it makes a 1024x1024 four-sample colour target
// and resolves it into a plain one, then makes that one's mipmaps, as the
// demo's 3D model does in its first frame, each finished with glFinish. On
// llvmpipe both are the driver compiling its own blit shaders on their first
// use in the process (its shader cache does not keep them): what any program
// pays for these two calls, apart from what the player itself does.
constexpr char kDriverBlits[] = "QM_BENCH_DRIVER_BLITS";

template <typename T> T Gl(const char* name) { return reinterpret_cast<T>(SDL_GL_GetProcAddress(name)); }

bool TimeDriverBlits(const char* path) {
    constexpr int kSize = 1024;
    constexpr unsigned kTexture2D = 0x0DE1, kMultisample = 0x9100, kFramebuffer = 0x8D40, kRead = 0x8CA8,
                       kDraw = 0x8CA9, kColour0 = 0x8CE0, kRgba8 = 0x8058, kRgba = 0x1908, kUnsignedByte = 0x1401,
                       kColourBit = 0x4000, kLinear = 0x2601, kMinFilter = 0x2801, kLinearMipmapLinear = 0x2703;
    auto genTextures = Gl<void (*)(int, unsigned*)>("glGenTextures");
    auto bindTexture = Gl<void (*)(unsigned, unsigned)>("glBindTexture");
    auto texImage2D = Gl<void (*)(unsigned, int, int, int, int, int, unsigned, unsigned, const void*)>("glTexImage2D");
    auto texImageMs = Gl<void (*)(unsigned, int, unsigned, int, int, unsigned char)>("glTexImage2DMultisample");
    auto texParameteri = Gl<void (*)(unsigned, unsigned, int)>("glTexParameteri");
    auto genFramebuffers = Gl<void (*)(int, unsigned*)>("glGenFramebuffers");
    auto bindFramebuffer = Gl<void (*)(unsigned, unsigned)>("glBindFramebuffer");
    auto attach = Gl<void (*)(unsigned, unsigned, unsigned, unsigned, int)>("glFramebufferTexture2D");
    auto blit = Gl<void (*)(int, int, int, int, int, int, int, int, unsigned, unsigned)>("glBlitFramebuffer");
    auto generateMipmap = Gl<void (*)(unsigned)>("glGenerateMipmap");
    auto finish = Gl<void (*)()>("glFinish");
    if (!genTextures || !bindTexture || !texImage2D || !texImageMs || !texParameteri || !genFramebuffers ||
        !bindFramebuffer || !attach || !blit || !generateMipmap || !finish)
        return false;
    unsigned textures[2] = {}, framebuffers[2] = {};
    genTextures(2, textures);
    genFramebuffers(2, framebuffers);
    bindTexture(kMultisample, textures[0]);
    texImageMs(kMultisample, 4, kRgba8, kSize, kSize, 0);
    bindFramebuffer(kFramebuffer, framebuffers[0]);
    attach(kFramebuffer, kColour0, kMultisample, textures[0], 0);
    bindTexture(kTexture2D, textures[1]);
    texImage2D(kTexture2D, 0, kRgba8, kSize, kSize, 0, kRgba, kUnsignedByte, nullptr);
    bindFramebuffer(kFramebuffer, framebuffers[1]);
    attach(kFramebuffer, kColour0, kTexture2D, textures[1], 0);
    finish();
    const double start = RealMs();
    bindFramebuffer(kRead, framebuffers[0]);
    bindFramebuffer(kDraw, framebuffers[1]);
    blit(0, 0, kSize, kSize, 0, 0, kSize, kSize, kColourBit, kLinear);
    finish();
    const double resolved = RealMs();
    texParameteri(kTexture2D, kMinFilter, int(kLinearMipmapLinear));
    generateMipmap(kTexture2D);
    finish();
    const double mipmapped = RealMs();
    return WriteTwoSpans(path, resolved - start, mipmapped - resolved);
}

// A third child, started with this variable set to a file for its two
// times: the same two steps through the OpenGL device, as the demo's 3D model
// makes them: our own resolve and mipmap passes, their programs built on
// their first use (from Mesa's disk cache once it holds them).
constexpr char kOwnPasses[] = "QM_BENCH_OWN_PASSES";

bool TimeOwnPasses(const char* path) {
    constexpr int kSize = 1024;
    auto finish = Gl<void (*)()>("glFinish");
    TGraphicsSubSystemGL device;
    if (!finish || !device.Init(640, 360)) return false;
    std::unique_ptr<TFramebuffer> samples(device.CreateFramebuffer()), plain(device.CreateFramebuffer());
    samples->CreateMultisampled(false, true, kSize, kSize);
    plain->Create(false, false, false, kSize, kSize, false);
    finish();
    const double start = RealMs();
    samples->ResolveTo(plain.get());
    finish();
    const double resolved = RealMs();
    plain->GenerateMipmaps();
    finish();
    const double mipmapped = RealMs();
    samples.reset();
    plain.reset();
    return WriteTwoSpans(path, resolved - start, mipmapped - resolved);
}

[[maybe_unused]] const bool gWindowOnlyChild = [] {
    const char* blits = std::getenv(kDriverBlits);
    const char* passes = std::getenv(kOwnPasses);
    if (!blits && !passes) return false;
    int code = 1;
    {
        TClearedWindow window;
        if (window.IsShown()) code = (blits ? TimeDriverBlits(blits) : TimeOwnPasses(passes)) ? 0 : 1;
    }
    std::_Exit(code);
}();

#ifdef QM_PLAYER_PATH

double Seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; }

// A home of its own for the starts: settings, log and lock. Without the intro the demo's user folder gets a config.ini
// that turns it off, as a player may.
struct TFreshHome {
    std::string folder;
    explicit TFreshHome(bool intro) {
        char pattern[] = "/tmp/qmbench-start.XXXXXX";
        if (!mkdtemp(pattern)) abort();
        folder = pattern;
        mkdir((folder + "/data").c_str(), 0700);
        mkdir((folder + "/run").c_str(), 0700);
        if (intro) return;
        const std::string user = folder + "/data/Quillmoran";
        mkdir(user.c_str(), 0700);
        mkdir((user + "/Demo").c_str(), 0700);
        FILE* config = std::fopen((user + "/Demo/config.ini").c_str(), "w");
        if (!config) abort();
        std::fputs("Intro = 0\n", config);
        std::fclose(config);
    }
    ~TFreshHome();
};

// Removes a folder with all it holds.
void RemoveTree(const std::string& folder) {
    nftw(
        folder.c_str(), [](const char* p, const struct stat*, int, FTW*) { return remove(p); }, 16,
        FTW_DEPTH | FTW_PHYS);
}

TFreshHome::~TFreshHome() { RemoveTree(folder); }

// The environment of the child, ended after its first frame.
std::vector<std::string> ChildEnvironment(const TFreshHome& home) { return PlayerChildEnvironment(home.folder, 1); }

// The time of the player's first frame, from the line it logs after its
// frames (QM_PLAY_FRAMES=1: after the first): the log stamps the local time
// of day, which is set on the day of the spawn at spawnMs. 0 if not found.
double FirstFrameMs(const TFreshHome& home, double spawnMs) {
    FILE* log = std::fopen((home.folder + "/data/Quillmoran/Demo/messages.log").c_str(), "r");
    if (!log) return 0;
    char line[4096];
    int h = -1, m = 0, sec = 0, ms = 0;
    while (std::fgets(line, sizeof line, log))
        if (std::strstr(line, ": The game ends after ")) std::sscanf(line, "%d:%d:%d.%d", &h, &m, &sec, &ms);
    std::fclose(log);
    if (h < 0) return 0;
    const time_t spawn = time_t(spawnMs / 1e3);
    tm local{};
    localtime_r(&spawn, &local);
    const double midnight =
        spawnMs - ((local.tm_hour * 60.0 + local.tm_min) * 60.0 + local.tm_sec) * 1e3 - std::fmod(spawnMs, 1e3);
    double at = midnight + ((h * 60.0 + m) * 60.0 + sec) * 1e3 + ms;
    if (at < spawnMs - 1) at += 86400e3;  // past midnight
    return at;
}

double ReadStamp(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return 0;
    double at = 0;
    if (std::fscanf(file, "%lf", &at) != 1) at = 0;
    std::fclose(file);
    return at;
}

// Runs one child to its end; false unless it ended with 0. Adds its CPU time
// (every thread) to cpu.
bool RunChild(const char* path, std::vector<char*>& argv, std::vector<char*>& envp, double& cpu) {
    pid_t pid = 0;
    if (posix_spawn(&pid, path, nullptr, nullptr, argv.data(), envp.data()) != 0) return false;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    cpu += Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    return true;
}

// Runs a child that writes two times to path; false unless both came.
bool RunTwoSpans(std::vector<char*>& argv, std::vector<char*>& envp, const std::string& path, double& first,
                 double& second) {
    double cpu = 0;
    first = second = -1;
    if (!RunChild("/proc/self/exe", argv, envp, cpu)) return false;
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return false;
    const bool read = std::fscanf(file, "%lf %lf", &first, &second) == 2;
    std::fclose(file);
    return read && first >= 0 && second >= 0;
}

// Argument 0: the intro movie turned off, so that the first frame is the
// game's; 1: the demo as it ships, whose first game frame follows its intro
// movie (2.0 s of pictures shown at their pace), which this then measures.
// Both share the user's Mesa shader cache (~/.cache/mesa_shader_cache), as
// a player's later starts do: the first, untimed start fills it. Argument 2
// is argument 0 with a cache of its own emptied before every start (the
// player's and the anchor's): a player's very first start, where llvmpipe
// compiles every program and variant the first frame draws with.
void BM_PlayerStartToFirstFrame(benchmark::State& state) {
    std::vector<double> startWall, startCpu, windowWall, windowCpu, lessWall, lessCpu;
    std::vector<double> firstFrame, windowFirstFrame, lessFirstFrame, resolves, mipmaps, ownResolves, ownMipmaps;
    // One home for the run, made by a first start that is not timed: it
    // writes the embedded demo into the user folder once (with its fsync),
    // as any player's first start does, and finds it there from then on.
    TFreshHome home(state.range(0) == 1);
    const bool coldShaders = state.range(0) == 2;
    const std::string shaderCache = home.folder + "/mesa-shader-cache";
    std::vector<std::string> env = ChildEnvironment(home);
    if (coldShaders) env.push_back("MESA_SHADER_CACHE_DIR=" + shaderCache);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv{const_cast<char*>(QM_PLAYER_PATH), const_cast<char*>("-w"), nullptr};
    const std::string stampPath = home.folder + "/window-frame";
    std::vector<char*> anchorArgv{const_cast<char*>(QM_WINDOW_ANCHOR_PATH), const_cast<char*>(stampPath.c_str()),
                                  nullptr};
    const std::string blitsPath = home.folder + "/driver-blits";
    std::string blitsEntry = std::string(kDriverBlits) + "=" + blitsPath;
    std::vector<char*> blitsEnvp(envp);
    blitsEnvp.insert(blitsEnvp.begin(), blitsEntry.data());
    const std::string passesPath = home.folder + "/own-passes";
    std::string passesEntry = std::string(kOwnPasses) + "=" + passesPath;
    std::vector<char*> passesEnvp(envp);
    passesEnvp.insert(passesEnvp.begin(), passesEntry.data());
    std::vector<char*> self{const_cast<char*>("/proc/self/exe"), nullptr};
    double firstCpu = 0;
    if (!RunChild(QM_PLAYER_PATH, argv, envp, firstCpu)) {
        state.SkipWithError("qmplayer did not end normally after its first frame");
        return;
    }
    for (auto _ : state) {
        benchclocks::TSpans start, window;
        double playerCpu = 0, bareCpu = 0;
        if (coldShaders) RemoveTree(shaderCache);
        const double playerSpawn = RealMs();
        start.Time([&] {
            if (!RunChild(QM_PLAYER_PATH, argv, envp, playerCpu))
                state.SkipWithError("qmplayer did not end normally after its first frame");
        });
        const double playerFrame = FirstFrameMs(home, playerSpawn);
        std::remove(stampPath.c_str());
        if (coldShaders) RemoveTree(shaderCache);
        const double windowSpawn = RealMs();
        window.Time([&] {
            if (!RunChild(QM_WINDOW_ANCHOR_PATH, anchorArgv, envp, bareCpu))
                state.SkipWithError("the window anchor failed");
        });
        const double windowFrame = ReadStamp(stampPath);
        if (playerFrame <= 0 || windowFrame <= 0) {
            state.SkipWithError("no time of the first frame");
            break;
        }
        firstFrame.push_back(playerFrame - playerSpawn);
        windowFirstFrame.push_back(windowFrame - windowSpawn);
        lessFirstFrame.push_back(firstFrame.back() - windowFirstFrame.back());
        // Not timed with the starts: only their own two spans count.
        state.PauseTiming();
        double resolve = -1, mipmap = -1, ownResolve = -1, ownMipmap = -1;
        const bool blitsTimed = RunTwoSpans(self, blitsEnvp, blitsPath, resolve, mipmap);
        const bool passesTimed = RunTwoSpans(self, passesEnvp, passesPath, ownResolve, ownMipmap);
        state.ResumeTiming();
        if (!blitsTimed || !passesTimed) {
            state.SkipWithError(blitsTimed ? "the own-passes child failed" : "the driver-blits child failed");
            break;
        }
        resolves.push_back(resolve);
        mipmaps.push_back(mipmap);
        ownResolves.push_back(ownResolve);
        ownMipmaps.push_back(ownMipmap);
        startWall.push_back(start.wall * 1e3);
        startCpu.push_back(playerCpu * 1e3);
        windowWall.push_back(window.wall * 1e3);
        windowCpu.push_back(bareCpu * 1e3);
        lessWall.push_back((start.wall - window.wall) * 1e3);
        lessCpu.push_back((playerCpu - bareCpu) * 1e3);
    }
    // Medians of the starts: one start that meets a burst of the other
    // processes moves a mean by more than the player's own work.
    auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    state.counters["start_ms"] = median(startWall);
    state.counters["start_cpu_ms"] = median(startCpu);
    state.counters["window_ms"] = median(windowWall);
    state.counters["window_cpu_ms"] = median(windowCpu);
    state.counters["start_less_window_ms"] = median(lessWall);
    state.counters["start_less_window_cpu_ms"] = median(lessCpu);
    state.counters["first_frame_ms"] = median(firstFrame);
    state.counters["first_frame_max_ms"] =
        firstFrame.empty() ? 0.0 : *std::max_element(firstFrame.begin(), firstFrame.end());
    state.counters["window_first_frame_ms"] = median(windowFirstFrame);
    state.counters["first_frame_less_window_ms"] = median(lessFirstFrame);
    state.counters["driver_resolve_ms"] = median(resolves);
    state.counters["driver_mipmaps_ms"] = median(mipmaps);
    state.counters["own_resolve_ms"] = median(ownResolves);
    state.counters["own_mipmaps_ms"] = median(ownMipmaps);
}
// Ten starts without the intro (the slowest counts too), five with it, five
// without it and without the shader cache.
BENCHMARK(BM_PlayerStartToFirstFrame)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PlayerStartToFirstFrame)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlayerStartToFirstFrame)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

#endif

}  // namespace
