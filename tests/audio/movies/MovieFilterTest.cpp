// The movie sound's low-pass and high-pass shelves against a Python
// transcription of the two shelf filters (double precision): each channel
// of interleaved stereo runs through its own pair, across buffer
// boundaries, and amounts of 0 leave the sound untouched.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "audio/AudioTestSupport.h"
#include "audio/movies/MovieState.h"

namespace {

using audiotest::FixturePath;
using audiotest::RunTool;

// argv: input (float32 interleaved stereo), output, lowPass, highPass.
const char kShelves[] = R"PY(
import sys, numpy as np
x = np.fromfile(sys.argv[1], dtype=np.float32).astype(np.float64).reshape(-1, 2)
low_pass, high_pass = float(sys.argv[3]), float(sys.argv[4])
f = 500.0 / 48000.0
def shelf(kind, gain):
    A = gain
    w0 = 2 * np.pi * f
    c = np.cos(w0)
    rcp_q = np.sqrt((1 / A + A) * (1 / 0.75 - 1) + 2)
    alpha = np.sin(w0) / 2 * rcp_q
    s = 2 * np.sqrt(A) * alpha
    if kind == 'high':
        b = [A * ((A + 1) + (A - 1) * c + s), -2 * A * ((A - 1) + (A + 1) * c), A * ((A + 1) + (A - 1) * c - s)]
        a = [(A + 1) - (A - 1) * c + s, 2 * ((A - 1) - (A + 1) * c), (A + 1) - (A - 1) * c - s]
    else:
        b = [A * ((A + 1) - (A - 1) * c + s), 2 * A * ((A - 1) - (A + 1) * c), A * ((A + 1) - (A - 1) * c - s)]
        a = [(A + 1) + (A - 1) * c + s, -2 * ((A - 1) + (A + 1) * c), (A + 1) + (A - 1) * c - s]
    return [v / a[0] for v in b], [v / a[0] for v in a]
def run(coeffs, x):
    (b0, b1, b2), (_, a1, a2) = coeffs
    y = np.zeros_like(x)
    x1 = x2 = y1 = y2 = 0.0
    for i, v in enumerate(x):
        out = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, v, y1, out
        y[i] = out
    return y
out = np.empty_like(x)
for ch in range(2):
    y = x[:, ch]
    g1 = 1 - np.sqrt(low_pass / 101)
    g2 = 1 - np.sqrt(high_pass / 101)
    if g1 != 1: y = run(shelf('high', g1), y)
    if g2 != 1: y = run(shelf('low', g2), y)
    out[:, ch] = y
out.astype(np.float32).tofile(sys.argv[2])
)PY";

// Reads raw floats in the machine's own byte order until a read comes up short. A trailing partial
// value is dropped, and a file that can't be opened gives an empty vector, which the caller's size
// check then reports.
std::vector<float> ReadFloats(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<float> values;
    float v;
    while (in.read(reinterpret_cast<char*>(&v), sizeof v)) values.push_back(v);
    return values;
}

// Three buffers of 512 stereo frames: a low tone on the left, a high tone
// with a little noise on the right.
std::vector<float> TestSound() {
    std::vector<float> samples;
    // The fixed seed makes every call return the same samples, so both tests can rely on one known
    // input.
    uint32_t seed = 12345;
    for (int i = 0; i < 3 * 512; ++i) {
        // The unsigned product wraps modulo 2^32, which is well defined and part of the generator.
        seed = seed * 214013 + 2531011;
        // Fifteen bits of the seed become a value from -0.5 up to but not including 0.5. The first
        // step gives 7584, so 7584 / 32768 - 0.5 is about -0.269.
        const float noise = float((seed >> 16) & 0x7FFF) / 32768.0f - 0.5f;
        samples.push_back(0.5f * std::sin(2 * float(M_PI) * 120.0f * float(i) / 48000.0f));
        samples.push_back(0.4f * std::sin(2 * float(M_PI) * 6000.0f * float(i) / 48000.0f) + 0.1f * noise);
    }
    return samples;
}

TEST(MovieFilter, ShelvesMatchThePythonTranscription) {
    if (RunTool({"/usr/bin/python3", "-c", "import numpy"}) != 0) GTEST_SKIP() << "python3-numpy is not installed";
    const std::vector<float> input = TestSound();
    // Each shelf alone, then both together. The script's gain is 1 - sqrt(amount / 101): 60 gives
    // about 0.229, and 100 still gives about 0.005, so its 1 / A stays finite.
    const struct { float lowPass, highPass; } cases[] = {{60, 0}, {0, 45}, {100, 100}, {12.5f, 80}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lowPass) + " / " + std::to_string(c.highPass));
        // A new state for each case, because the script also starts every run with zeroed filter
        // history.
        auto state = std::make_unique<movies::MoviePlayerState>();
        std::vector<float> ours = input;
        // 512 stereo frames are 1024 floats, so the blocks start at 0, 1024 and 2048. The script
        // filters all 1536 frames in one pass, so history lost between calls would show up as a
        // difference.
        for (int block = 0; block < 3; ++block)
            movies::MovieFilterSound(*state, ours.data() + block * 1024, 512, 2, c.lowPass, c.highPass);

        const std::string in = FixturePath("movie-shelves-in.raw"), out = FixturePath("movie-shelves-out.raw");
        // The temporary stream is flushed and closed at the end of this statement, before the
        // script opens the file.
        std::ofstream(in, std::ios::binary)
            .write(reinterpret_cast<const char*>(input.data()), std::streamsize(input.size() * sizeof(float)));
        ASSERT_EQ(RunTool({"/usr/bin/python3", "-c", kShelves, in, out, std::to_string(c.lowPass),
                           std::to_string(c.highPass)}),
                  0);
        const std::vector<float> expected = ReadFloats(out);
        // Must stop the test on a mismatch, since the loop below indexes both vectors by the same
        // count.
        ASSERT_EQ(expected.size(), ours.size());
        double worst = 0;
        for (size_t i = 0; i < ours.size(); ++i) worst = std::max(worst, double(std::fabs(ours[i] - expected[i])));
        EXPECT_LT(worst, 2e-4);
    }
}

TEST(MovieFilter, AmountsOfZeroLeaveTheSoundAsItIsAndLowPassCutsTheHighTone) {
    auto state = std::make_unique<movies::MoviePlayerState>();
    const std::vector<float> input = TestSound();
    std::vector<float> samples = input;
    movies::MovieFilterSound(*state, samples.data(), 3 * 512, 2, 0, 0);
    // Compares bytes, not values within a tolerance: even a rounding change would fail.
    EXPECT_EQ(std::memcmp(samples.data(), input.data(), input.size() * sizeof(float)), 0);

    // Half the low-pass leaves most of the low tone (power 0.80 by the
    // formula) and takes nearly all of the high one (0.008).
    movies::MovieFilterSound(*state, samples.data(), 3 * 512, 2, 50, 0);
    double left = 0, right = 0, leftIn = 0, rightIn = 0;
    // Index 1024 is frame 512, so the filter's settling at the start stays out of the sums.
    for (size_t i = 1024; i < samples.size(); i += 2) {
        left += samples[i] * samples[i];
        right += samples[i + 1] * samples[i + 1];
        leftIn += input[i] * input[i];
        rightIn += input[i + 1] * input[i + 1];
    }
    EXPECT_GT(left / leftIn, 0.7);
    // At 50 the gain is 1 - sqrt(50 / 101), about 0.296. Far above the corner the shelf scales
    // amplitude by its square, about 0.088, which is a power ratio near 0.008.
    EXPECT_LT(right / rightIn, 0.05);
}

}  // namespace
