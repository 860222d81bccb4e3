// Mixer and decoder speed.
//
// BM_MixVoices: 64 voices of 48 kHz stereo through the engine's mixer for one
// second of output (188 device blocks), voices refilled as a client does.
// BM_MixVoicesScalar: a plain scalar mixer of the same voices with the same
// gains, pans and clamp, the yardstick of the same run. The goal is 64 voices
// under 2% of one core: the CPU time per iteration (one second of output)
// below 20 ms.
//
// BM_DecodeVorbis: a 3-minute stereo Vorbis file decoded from memory by the
// engine's data source; BM_Oggdec: the oggdec tool on the same file (wall
// time of the process, written to /dev/null).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "audio/output/AudioOutput.h"
#include "audio/sources/AudioDataSource.h"
#include "base/Log.h"

extern char** environ;

namespace {

constexpr int kVoices = 64;
constexpr int kBlocksPerSecond = (48000 + kAudioBlockFrames - 1) / kAudioBlockFrames;
constexpr int kRefillFrames = 2048;

std::vector<float> VoiceSamples(int voice) {
    std::vector<float> samples(2 * kRefillFrames);
    for (int i = 0; i < kRefillFrames; ++i) {
        float v = 0.3f * std::sin(0.01f * float(i) * float(voice + 1));
        samples[2 * i] = v;
        samples[2 * i + 1] = -v;
    }
    return samples;
}

void BM_MixVoices(benchmark::State& state) {
    SetLogLevel(-1);
    ResetAudioObjectsForTest();
    std::vector<std::vector<float>> samples;
    std::vector<uint32_t> sources(kVoices), buffers(kVoices);
    alGenSources(kVoices, sources.data());
    alGenBuffers(kVoices, buffers.data());
    for (int v = 0; v < kVoices; ++v) {
        samples.push_back(VoiceSamples(v));
        alBufferData(buffers[v], AL_FORMAT_STEREO_FLOAT32, samples[v].data(), int32_t(samples[v].size() * 4), 48000);
        alSourcef(sources[v], AL_GAIN, 0.02f + 0.001f * float(v));
        alSource3f(sources[v], AL_POSITION, float(v % 5) * 0.5f - 1.0f, 0, 0);
        for (int k = 0; k < 8; ++k) alSourceQueueBuffers(sources[v], 1, &buffers[v]);
        alSourcePlay(sources[v]);
    }
    std::vector<float> out(2 * kAudioBlockFrames);
    for (auto _ : state) {
        for (int block = 0; block < kBlocksPerSecond; ++block) {
            AudioMixCallback(nullptr, reinterpret_cast<uint8_t*>(out.data()), int(out.size() * 4));
            // A client tops up a voice whenever it reports a processed buffer.
            if (block % (kRefillFrames / kAudioBlockFrames) == 0) {
                for (int v = 0; v < kVoices; ++v) {
                    int32_t processed = 0;
                    alGetSourcei(sources[v], AL_BUFFERS_PROCESSED, &processed);
                    if (!processed) continue;
                    uint32_t done = 0;
                    alSourceUnqueueBuffers(sources[v], 1, &done);
                    alSourceQueueBuffers(sources[v], 1, &buffers[v]);
                }
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    ResetAudioObjectsForTest();
}
BENCHMARK(BM_MixVoices)->Unit(benchmark::kMillisecond);

void BM_MixVoicesScalar(benchmark::State& state) {
    std::vector<std::vector<float>> samples;
    std::vector<float> gains(kVoices), lefts(kVoices), rights(kVoices);
    for (int v = 0; v < kVoices; ++v) {
        samples.push_back(VoiceSamples(v));
        gains[v] = 0.02f + 0.001f * float(v);
        float pan = float(v % 5) * 0.5f - 1.0f;
        lefts[v] = std::clamp(1.0f - pan, 0.0f, 1.0f);
        rights[v] = std::clamp(1.0f + pan, 0.0f, 1.0f);
    }
    std::vector<float> out(2 * kAudioBlockFrames);
    std::vector<float> block(2 * kAudioBlockFrames);
    for (auto _ : state) {
        int position = 0;
        for (int b = 0; b < kBlocksPerSecond; ++b) {
            std::fill(out.begin(), out.end(), 0.0f);
            for (int v = 0; v < kVoices; ++v) {
                // The same copy out of the voice's store as the ring read.
                std::copy_n(samples[v].begin() + 2 * position, 2 * kAudioBlockFrames, block.begin());
                const float g = gains[v];
                for (int i = 0; i < 2 * kAudioBlockFrames; i += 2) {
                    out[i] += g * block[i] * lefts[v];
                    out[i + 1] += g * block[i + 1] * rights[v];
                }
            }
            for (float& s : out) s = std::clamp(s, -0.98f, 0.98f);
            position = (position + kAudioBlockFrames) % kRefillFrames;
            benchmark::DoNotOptimize(out.data());
        }
    }
}
BENCHMARK(BM_MixVoicesScalar)->Unit(benchmark::kMillisecond);

int Run(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 1, 0);
    pid_t pid = 0;
    int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The 3-minute Vorbis file, made once per run with sox and oggenc.
const std::string& VorbisFile() {
    static std::string path = [] {
        static char dir[] = "/tmp/qm-audio-bench.XXXXXX";
        if (!mkdtemp(dir)) return std::string();
        std::atexit([] { Run({"rm", "-rf", dir}); });
        const std::string wav = std::string(dir) + "/long.wav", ogg = std::string(dir) + "/long.ogg";
        if (Run({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "180", "pinknoise", "vol", "0.3"}) !=
                0 ||
            Run({"oggenc", "-Q", "-o", ogg, wav}) != 0)
            return std::string();
        std::remove(wav.c_str());
        return ogg;
    }();
    return path;
}

void BM_DecodeVorbis(benchmark::State& state) {
    SetLogLevel(-1);
    const std::string& path = VorbisFile();
    if (path.empty()) {
        state.SkipWithError("sox or oggenc is missing");
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> out(16384);
    int64_t total = 0;
    for (auto _ : state) {
        std::unique_ptr<soundengine::AudioDataSource> source(
            soundengine::CreateAudioDataSource(bytes.data(), int64_t(bytes.size())));
        int got;
        while (source && (got = source->Read(out.data(), int(out.size()))) > 0) total += got;
    }
    state.SetBytesProcessed(total);
}
BENCHMARK(BM_DecodeVorbis)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Oggdec(benchmark::State& state) {
    const std::string& path = VorbisFile();
    if (path.empty()) {
        state.SkipWithError("sox or oggenc is missing");
        return;
    }
    for (auto _ : state) {
        if (Run({"oggdec", "-Q", "-o", "/dev/null", path}) != 0) {
            state.SkipWithError("oggdec failed");
            return;
        }
    }
}
BENCHMARK(BM_Oggdec)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
