#pragma once
// Fixtures for the audio tests: sound files made at test time by the usual
// command-line tools (sox, ffmpeg, oggenc, opusenc), hand-built WAV files,
// and signal measures.
#include <cstdint>
#include <string>
#include <vector>

namespace audiotest {

// How far the tests that time real-time playback let a time stray: under
// ThreadSanitizer the decoders run many times slower, which moves the times
// (not their order) beyond what a loaded machine does.
#if defined(__SANITIZE_THREAD__)
constexpr double kPacingSlackSeconds = 1.5;
#else
constexpr double kPacingSlackSeconds = 0.3;
#endif

// True when the program is found in PATH.
bool HaveTool(const std::string& name);
// Runs a program with its arguments (no shell), its output discarded;
// answers its exit status, or -1 when it could not run.
int RunTool(const std::vector<std::string>& arguments);

// A folder for the fixtures of this test run, removed at exit.
const std::string& FixtureDir();
// The path of a fixture in that folder.
std::string FixturePath(const std::string& name);

std::vector<uint8_t> ReadFileBytes(const std::string& path);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// A RIFF/WAVE file from its fmt fields and sample bytes. extraBefore goes
// between "WAVE" and "fmt ", extraBetween between "fmt " and "data".
struct WavFormat {
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 48000;
    uint16_t bits = 16;
    // For the extensible form (tag 0xFFFE): the sub-format's first two bytes.
    uint16_t subFormat = 1;
    std::vector<uint8_t> extraBefore;
    std::vector<uint8_t> extraBetween;
    // When set, the data chunk declares this size instead of the real one.
    int64_t declaredDataSize = -1;
};
std::vector<uint8_t> BuildWav(const WavFormat& format, const std::vector<uint8_t>& samples);
std::vector<uint8_t> Chunk(const char* id, const std::vector<uint8_t>& payload);
// A Sun audio file (FFmpeg reads it) of frames 16-bit mono samples of a
// tone, claiming the given rate.
std::vector<uint8_t> BuildSunAudio(uint32_t rate, size_t frames);

// Root mean square of every stride-th value from first.
double Rms(const std::vector<float>& samples, size_t first, size_t count, size_t stride = 1);
// Frequency of a tone from its rising zero crossings.
double ToneFrequency(const std::vector<float>& samples, size_t first, size_t count, size_t stride, int rate);
std::vector<float> ToFloat(const std::vector<int16_t>& samples);

// One device block of 256 stereo frames from the mixer, without a device.
std::vector<float> MixOneBlock();

}  // namespace audiotest

// Skips the test with a message naming the missing program.
#define REQUIRE_TOOL(name)                                                                                             \
    do {                                                                                                               \
        if (!audiotest::HaveTool(name)) GTEST_SKIP() << "'" << name << "' is not installed";                           \
    } while (0)
