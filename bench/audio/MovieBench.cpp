// BM_MovieDecode: a 1280x720 H.264 movie (25 fps, 5 s, made by ffmpeg at the
// first run) read and decoded by the movie engine's threads, each picture
// copied into its picture buffer as the display takes it, with the main
// thread answering allocations and taking pictures as fast as they come.
// BM_FfmpegNull: `ffmpeg -f null` decoding the same file, the yardstick
// (CPU time of the child process). Both publish time per picture; the goal
// is a CPU time per picture at most 1.3 times the yardstick's.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "audio/movies/MovieState.h"
#include "base/Log.h"
#include "../BenchClocks.h"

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
        std::string out = "/tmp/qm_bench_movie_720p.mp4";
        double cpu = 0;
        int status =
            RunMeasured({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=1280x720:rate=25:duration=5",
                         "-c:v", "libx264", "-pix_fmt", "yuv420p", out},
                        &cpu);
        return status == 0 ? out : std::string();
    }();
    return path;
}

int PlayThrough(const std::string& path) {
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
                movies::FrameQueueNext(state->pictureQueue);
                took = true;
            }
            if (!took) SDL_Delay(1);
        }
        movies::MovieStreamClose(state);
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

}  // namespace
