// What the demo's 3D lantern costs: the built qmplayer plays the demo's
// garden for 600 frames (QM_PLAY_FRAMES) on Mesa's offscreen OpenGL with
// SDL's dummy sound, once as it ships and once with the lantern's model
// taken out of a copy of game.qzt (its outfit names a model file that does
// not exist, so nothing 3D is drawn). cpu_with_s and cpu_without_s are the
// CPU seconds of all the player's threads (wait4), cpu_ratio their quotient:
// goal at most 2. wall_with_s and wall_without_s are the same runs' wall
// times (the machine is shared: those say more about the other processes).
#include <benchmark/benchmark.h>
#include <ftw.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PlayerChild.h"

namespace {

struct TLanternRun {
    std::string folder;
    TLanternRun() {
        char pattern[] = "/tmp/qmbench-lantern.XXXXXX";
        if (!mkdtemp(pattern)) abort();
        folder = pattern;
    }
    ~TLanternRun() {
        nftw(
            folder.c_str(), [](const char* p, const struct stat*, int, FTW*) { return remove(p); }, 16,
            FTW_DEPTH | FTW_PHYS);
    }
};

// A copy of the demo in folder/game, with or without the lantern's model,
// and a user folder whose settings skip the intro movie.
bool PrepareDemo(const std::string& folder, bool lantern) {
    const std::string copy = "cp -r '" QM_SOURCE_DIR "/games/demo' '" + folder + "/game'";
    if (std::system(copy.c_str()) != 0) return false;
    for (const char* sub : {"/data", "/run", "/data/Quillmoran", "/data/Quillmoran/Demo"})
        mkdir((folder + sub).c_str(), 0700);
    std::ofstream(folder + "/data/Quillmoran/Demo/config.ini") << "Intro = 0\n";
    if (lantern) return true;
    const std::string path = folder + "/game/game.qzt";
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string game = text.str();
    const std::string model = "models\\lantern.gltf";
    const size_t at = game.find(model);
    if (at == std::string::npos) return false;
    game.replace(at, model.size(), "models\\nothing.gltf");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << game;
    return true;
}

// The CPU seconds of one run of 600 frames, its wall seconds into wall;
// negative when it failed.
double PlayerCpuSeconds(const std::string& folder, double& wall) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::string> env = PlayerChildEnvironment(folder, 600);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string game = folder + "/game/game.qzt";
    std::vector<char*> argv{const_cast<char*>(QM_PLAYER_PATH), const_cast<char*>("-w"), game.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, QM_PLAYER_PATH, nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

void BM_DemoWithAndWithoutItsLantern(benchmark::State& state) {
    TLanternRun with, without;
    if (!PrepareDemo(with.folder, true) || !PrepareDemo(without.folder, false)) {
        state.SkipWithError("the demo could not be copied");
        return;
    }
    double cpuWith = 0, cpuWithout = 0, wallWith = 0, wallWithout = 0;
    int runs = 0;
    for (auto _ : state) {
        double wallA = 0, wallB = 0;
        const double a = PlayerCpuSeconds(with.folder, wallA), b = PlayerCpuSeconds(without.folder, wallB);
        if (a < 0 || b < 0) {
            state.SkipWithError("qmplayer did not end normally after its frames");
            return;
        }
        cpuWith += a;
        cpuWithout += b;
        wallWith += wallA;
        wallWithout += wallB;
        ++runs;
    }
    if (runs == 0) return;
    state.counters["cpu_with_s"] = cpuWith / runs;
    state.counters["cpu_without_s"] = cpuWithout / runs;
    state.counters["cpu_ratio"] = cpuWithout > 0 ? cpuWith / cpuWithout : 0;
    state.counters["wall_with_s"] = wallWith / runs;
    state.counters["wall_without_s"] = wallWithout / runs;
}
BENCHMARK(BM_DemoWithAndWithoutItsLantern)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
