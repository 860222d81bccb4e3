// Effects heard as a player hears them: a source's send feeds a slot, the
// mix goes out through SDL's disk driver, and numpy measures the file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "audio/AudioTestSupport.h"
#include "audio/effects/EffectFramework.h"
#include "audio/output/AudioOutput.h"
#include "base/Thread.h"

using namespace audiotest;
using namespace soundengine;

namespace {

// Reads the raw float stereo file argv[1], writes the figures of mode
// argv[3] to argv[2].
const char* kMeasure = R"PY(
import sys
import numpy as np
x = np.fromfile(sys.argv[1], dtype='<f4').astype(np.float64).reshape(-1, 2)
left, right = x[:, 0], x[:, 1]
mode = sys.argv[3]
if mode == 'echo':
    r0 = np.flatnonzero(right)[0]
    l0 = np.flatnonzero(left)[0]
    out = [l0 - r0, right[r0:r0 + 4800].sum(), left[l0:l0 + 4800].sum(), right[l0 + 4801:l0 + 9601].sum(),
           np.abs(left[:l0]).max() if l0 else 0.0]
elif mode == 'level':
    last = np.flatnonzero(left)[-1]
    out = [left[last - 9600:last - 4800].mean(), right[last - 9600:last - 4800].mean()]
elif mode == 'rt60':
    first = np.flatnonzero(left)[0]
    energy = (x[first:] ** 2).sum(axis=1)
    edc = np.cumsum(energy[::-1])[::-1]
    db = 10 * np.log10(edc / edc[0] + 1e-300)
    t = np.arange(len(db)) / 48000.0
    sel = (db <= -5) & (db >= -35)
    out = [-60.0 / np.polyfit(t[sel], db[sel], 1)[0]]
open(sys.argv[2], 'w').write(' '.join(str(float(v)) for v in out))
)PY";

// The environment and the AL objects outlive a test, so TearDown puts both back. It runs even when
// SetUp skips.
class EffectDisk : public testing::Test {
protected:
    void SetUp() override {
        if (RunTool({"/usr/bin/python3", "-c", "import numpy"}) != 0) GTEST_SKIP() << "python3-numpy is not installed";
        ResetAudioObjectsForTest();
    }
    void TearDown() override {
        ResetAudioObjectsForTest();
        // The environment belongs to the whole process: left set, these would send a later test's
        // output to the disk file as well.
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
    }

    // Plays the mono 48 kHz samples, dry gain 0, into a slot holding an
    // effect of the type, and answers numpy's figures for the recording.
    std::vector<double> Record(const std::string& name, int32_t type, const std::function<void(uint32_t)>& configure,
                               const std::vector<float>& samples, const std::string& mode) {
        const std::string file = FixturePath(name + ".raw");
        // SDL reads these when its audio driver starts, so they must be set before
        // OpenAudioOutput. The delay of 1 makes the disk driver wait 1 ms per buffer instead of
        // the buffer's play time.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "1", 1);
        void* device = alcOpenDevice(nullptr);
        OpenAudioOutput(device);
        alcMakeContextCurrent(device);
        if (!IsAudioOutputOpen()) {
            ADD_FAILURE() << "no disk output";
            // The empty result fails the caller's size check, which ends the test before it
            // indexes a figure.
            return {};
        }
        uint32_t source = 0, buffer = 0, slot = 0, effect = 0;
        alGenAuxiliaryEffectSlots(1, &slot);
        alGenEffects(1, &effect);
        alEffecti(effect, AL_EFFECT_TYPE, type);
        // Setting the type restores the defaults, so configure comes after it. The slot takes its
        // copy of the parameters on assignment, so configure comes before that.
        if (configure) configure(effect);
        alAuxiliaryEffectSloti(slot, AL_EFFECTSLOT_EFFECT, int32_t(effect));
        alGenSources(1, &source);
        alGenBuffers(1, &buffer);
        alBufferData(buffer, AL_FORMAT_MONO_FLOAT32, samples.data(), int32_t(samples.size() * 4), 48000);
        // Sends ignore the source gain, so at 0 the file holds the effect's output alone.
        alSourcef(source, AL_GAIN, 0.0f);
        alSource3i(source, AL_AUXILIARY_SEND_FILTER, int32_t(slot), 0, 0);
        // The send gain is given in millionths: 1000000 is 1.0, on send 0.
        alSource3i(source, AL_AUXILIARY_SEND_GAIN_EXT, 0, 1000000, 0);
        alSourceQueueBuffers(source, 1, &buffer);
        alSourcePlay(source);
        int32_t state = AL_PLAYING;
        // Gives up after 3000 sleeps of 10 ms, so a stalled output fails the state check below and
        // does not hang the test.
        for (int waited = 0; waited < 30000 && state == AL_PLAYING; waited += 10) {
            SleepMs(10);
            alGetSourcei(source, AL_SOURCE_STATE, &state);
        }
        EXPECT_EQ(state, AL_STOPPED);
        // Closing the output ends the recording before Python reads it.
        CloseAudioOutput(device);
        alcMakeContextCurrent(nullptr);
        alcCloseDevice(device);

        const std::string result = FixturePath(name + ".txt");
        // With -c, Python keeps sys.argv[0] for itself, so file, result and mode arrive as argv[1]
        // to argv[3].
        EXPECT_EQ(RunTool({"/usr/bin/python3", "-c", kMeasure, file, result, mode}), 0) << mode;
        std::ifstream in(result);
        std::vector<double> figures;
        // A missing or empty result file gives no figures, so callers check the size first.
        for (double v; in >> v;) figures.push_back(v);
        return figures;
    }
};

std::vector<float> Click(size_t length) {
    // After the first block, over which the send gain ramps up from 0.
    std::vector<float> v(length, 0.0f);
    // Frame 300 lies in the second 256-frame block (256 to 511). The length must be greater than
    // 300.
    v[300] = 1.0f;
    return v;
}

TEST_F(EffectDisk, EchoRightThenLeft) {
    std::vector<double> f = Record("echo", AL_EFFECT_ECHO, {}, Click(48000), "echo");
    ASSERT_EQ(f.size(), 5u);
    // A distance between two echoes, so it does not depend on where the click lies in the
    // recording: 9601 - 4801 = 4800.
    EXPECT_EQ(f[0], 4800) << "the left echo at twice the right's delay (4801, 9601)";
    EXPECT_NEAR(f[1], 0.5, 0.01);
    EXPECT_NEAR(f[2], 0.5, 0.01);
    // This window opens 4801 frames after the left echo, so 9601 + 4801 = 14402 after the click,
    // where the right channel's second echo begins.
    EXPECT_NEAR(f[3], 0.25, 0.01) << "the repeats decay by the feedback";
    EXPECT_EQ(f[4], 0.0) << "nothing on the left before its echo";
}

TEST_F(EffectDisk, CompressorDoublesQuietDc) {
    std::vector<double> f = Record("compressor", AL_EFFECT_COMPRESSOR, {}, std::vector<float>(48000, 0.25f), "level");
    ASSERT_EQ(f.size(), 2u);
    // The mean is taken from 9600 to 4800 frames before the last sound, long after the gain has
    // settled at 2: 0.25 x 2 = 0.5, times the ambient gain of each channel.
    EXPECT_NEAR(f[0], 0.5 * 0.70710677, 1e-4);
    EXPECT_NEAR(f[1], 0.5 * 0.70710677, 1e-4);
}

TEST_F(EffectDisk, ReverbDecaysAtItsDecayTime) {
    auto configure = [](uint32_t effect) {
        alEffectf(effect, 0x0004, 1.0f);  // gain HF
        alEffectf(effect, 0x0005, 1.2f);  // decay time
        alEffectf(effect, 0x0006, 1.0f);  // no HF damping
    };
    // Recording ends soon after the source stops, so four seconds of samples leave room for the
    // tail. The script fits a line to the decay between -5 and -35 dB and extends it to -60 dB;
    // 1.02 to 1.38 s passes.
    std::vector<double> f = Record("reverb", AL_EFFECT_REVERB, configure, Click(48000 * 4), "rt60");
    ASSERT_EQ(f.size(), 1u);
    EXPECT_NEAR(f[0], 1.2, 0.15 * 1.2);
}

}  // namespace
