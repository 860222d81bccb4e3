/*
 * Checks the biquad filter against SoX, then its coefficient rules and the modes of RunBiquad. A
 * BiquadFilter carries both its coefficients and its history, and each run moves the history on.
 * The tests therefore set a filter up once and copy it before every run that has to start from the
 * same state. The SoX comparison passes raw float files through the fixture folder and is skipped
 * when sox is not installed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "audio/AudioTestSupport.h"
#include "audio/effects/BiquadFilter.h"

using namespace soundengine;
using namespace audiotest;

namespace {

// The bytes are taken in the machine's own order, and a partial value at the end is dropped. A
// missing file gives no values, which the callers' size checks catch.
std::vector<float> ReadFloats(const std::string& path) {
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    std::vector<float> values(bytes.size() / 4);
    std::memcpy(values.data(), bytes.data(), values.size() * 4);
    return values;
}

std::string Coefficient(float value) {
    char text[40];
    // Nine significant digits are enough to bring any float back exactly, so SoX works with the
    // same coefficients.
    std::snprintf(text, sizeof(text), "%.9g", double(value));
    return text;
}

}  // namespace

// SoX receives the coefficients that SetupBiquad computed, so this compares the running of the
// filter, not the formulas behind the coefficients.
TEST(Biquad, MatchesSoxOnNoise) {
    REQUIRE_TOOL("sox");
    std::string input = FixturePath("noise.f32");
    // A raw file has no header, so this format has to be spelled out before each file name, for
    // input and output alike.
    const std::vector<std::string> raw = {"-t", "raw", "-r", "48000", "-c", "1", "-e", "floating-point", "-b", "32"};
    // sox -n <raw options> file synth ...: the file goes after its options.
    std::vector<std::string> make = {"sox", "-n"};
    make.insert(make.end(), raw.begin(), raw.end());
    make.push_back(input);
    // A quarter of full scale leaves room for filters that peak near their cutoff, as SoX clips at
    // full scale.
    for (const char* a : {"synth", "0.2", "whitenoise", "vol", "0.25"}) make.emplace_back(a);
    ASSERT_EQ(RunTool(make), 0);
    std::vector<float> in = ReadFloats(input);
    // 0.2 s at 48000 Hz.
    ASSERT_EQ(in.size(), 9600u);

    struct Case {
        int kind;
        float gain, frequency, rcpQ;
    };
    const Case cases[] = {
        {kBiquadLowPass, 1.0f, 1000.0f / 48000, 1.4142135f}, {kBiquadHighPass, 1.0f, 5000.0f / 48000, 0.7f},
        {kBiquadBandPass, 1.0f, 2000.0f / 48000, 2.0f},      {kBiquadPeaking, 0.25f, 3000.0f / 48000, 1.0f},
        {kBiquadLowShelf, 0.5f, 800.0f / 48000, 1.2f},       {kBiquadHighShelf, 0.5f, 6000.0f / 48000, 1.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        BiquadFilter filter;
        // The frequency is a fraction of the sample rate, and the last argument is 1/Q, not Q.
        SetupBiquad(&filter, c.kind, c.gain, c.frequency, c.rcpQ);
        std::vector<float> ours(in.size());
        filter.process(&filter, ours.data(), in.data(), int(in.size()));

        std::string output = FixturePath("filtered" + std::to_string(c.kind) + ".f32");
        std::vector<std::string> run = {"sox"};
        run.insert(run.end(), raw.begin(), raw.end());
        run.push_back(input);
        run.insert(run.end(), raw.begin(), raw.end());
        run.push_back(output);
        run.push_back("biquad");
        // SoX takes b0 b1 b2 a0 a1 a2. The filter has no a0 of its own because its coefficients
        // are already divided by it, hence the 1.
        for (float v : {filter.b0, filter.b1, filter.b2, 1.0f, filter.a1, filter.a2}) run.push_back(Coefficient(v));
        ASSERT_EQ(RunTool(run), 0);
        std::vector<float> theirs = ReadFloats(output);
        ASSERT_EQ(theirs.size(), ours.size());
        double worst = 0;
        for (size_t i = 0; i < ours.size(); ++i) worst = std::max(worst, std::fabs(double(ours[i]) - theirs[i]));
        // SoX carries samples as 32-bit integers between its stages, so the results are close but
        // need not be equal bit for bit.
        EXPECT_LT(worst, 1e-5);
    }
}

TEST(Biquad, CoefficientRules) {
    BiquadFilter a, b;
    // Zero and negative gains must give the same coefficients as the smallest gain, 0.00001.
    SetupBiquad(&a, kBiquadPeaking, 0.0f, 0.1f, 1.0f);
    SetupBiquad(&b, kBiquadPeaking, -3.0f, 0.1f, 1.0f);
    BiquadFilter floor;
    SetupBiquad(&floor, kBiquadPeaking, 0.00001f, 0.1f, 1.0f);
    EXPECT_EQ(a.b0, floor.b0);
    EXPECT_EQ(b.a2, floor.a2);

    BiquadFilter pass;
    pass.x1 = 0.25f;
    // Kind 6 is none of the filter kinds: the samples must come back exactly, and the gain of 2
    // has no effect.
    SetupBiquad(&pass, 6, 2.0f, 0.1f, 1.0f);
    EXPECT_EQ(pass.x1, 0.25f) << "the history stays";
    // Cleared so that the run below starts without a past sample.
    pass.x1 = 0;
    float in[5] = {0.1f, -0.5f, 0.9f, 0.0f, 0.3f}, out[5];
    pass.process(&pass, out, in, 5);
    EXPECT_EQ(std::vector<float>(out, out + 5), std::vector<float>(in, in + 5));
}

TEST(Biquad, RunModes) {
    std::vector<float> in(1000);
    // A slow sine plus a ramp repeating every 7 samples gives both filters low and high content to
    // work on.
    for (size_t i = 0; i < in.size(); ++i) in[i] = std::sin(0.05f * float(i)) * 0.5f + 0.1f * float(i % 7);
    BiquadFilter a, b;
    SetupBiquad(&a, kBiquadLowPass, 1.0f, 0.05f, 1.4f);
    SetupBiquad(&b, kBiquadHighShelf, 0.5f, 0.2f, 1.2f);

    // Mode 3 runs in pieces of 256 with the result of one pass of each.
    BiquadFilter a1 = a, b1 = b, a2 = a, b2 = b;
    std::vector<float> chained(in.size()), temp(in.size()), reference(in.size());
    // The returned pointer tells where the result is: the output buffer when a filter ran, the
    // input itself when none did. 1000 samples make three pieces of 256 and one of 232, so exact
    // equality also needs the history to carry over between pieces.
    EXPECT_EQ(RunBiquad(&a1, &b1, chained.data(), in.data(), int(in.size()), 3), chained.data());
    a2.process(&a2, temp.data(), in.data(), int(in.size()));
    b2.process(&b2, reference.data(), temp.data(), int(in.size()));
    EXPECT_EQ(chained, reference);

    // Mode 0 primes both histories with the passed-through samples: switching
    // to mode 1 on a steady input gives no step.
    std::vector<float> steady(300, 0.4f), out(300);
    BiquadFilter fa = a, fb = b;
    EXPECT_EQ(RunBiquad(&fa, &fb, out.data(), steady.data(), 300, 0), steady.data());
    EXPECT_EQ(fa.x1, 0.4f);
    EXPECT_EQ(fb.y2, 0.4f);
    EXPECT_EQ(RunBiquad(&fa, &fb, out.data(), steady.data(), 300, 1), out.data());
    // A low-pass at gain 1 leaves a constant unchanged once its history holds that constant; a
    // zero history would start far below 0.4.
    EXPECT_NEAR(out[0], 0.4f, 1e-5);
    EXPECT_EQ(fb.x1, out[299]) << "B is primed from A's output";

    // One sample shifts the history by one.
    BiquadFilter one;
    one.x1 = one.y1 = 0.7f;
    float x = 0.2f;
    BiquadFilter other;
    // Input and output are the same variable here. The old 0.7 moves to x2 and the new 0.2 takes
    // x1 and y1.
    RunBiquad(&one, &other, &x, &x, 1, 0);
    EXPECT_EQ(one.x2, 0.7f);
    EXPECT_EQ(one.x1, 0.2f);
    EXPECT_EQ(one.y1, 0.2f);

    // Mode 2 runs B only; an unknown mode runs nothing.
    BiquadFilter ma = a, mb = b, rb = b;
    std::vector<float> m2(in.size()), r2(in.size());
    RunBiquad(&ma, &mb, m2.data(), in.data(), int(in.size()), 2);
    rb.process(&rb, r2.data(), in.data(), int(in.size()));
    EXPECT_EQ(m2, r2);
    // A did not run, yet its history follows the input, ready for a later switch.
    EXPECT_EQ(ma.x1, in.back());
    EXPECT_EQ(RunBiquad(&ma, &mb, m2.data(), in.data(), 10, 9), in.data());
}
