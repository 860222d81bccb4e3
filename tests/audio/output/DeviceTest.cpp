/*
 * Runs the audio output from end to end: a tone is queued on a source, mixed, written by SDL's
 * disk driver to a raw file and then measured there. It also covers an output that cannot be
 * opened, and a mixer thread running against two client threads. The tests share global audio
 * objects, the listener gain and the SDL environment variables, so the fixture resets the objects
 * around each test and the variables must be set before the output is opened.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "audio/AudioTestSupport.h"
#include "audio/output/AudioOutput.h"
#include "base/Thread.h"

using namespace audiotest;

namespace {

class Device : public testing::Test {
protected:
    void SetUp() override { ResetAudioObjectsForTest(); }
    void TearDown() override {
        // The output is closed here too because a failed ASSERT leaves the test body early. The
        // fixture keeps no handle, so it asks for the device again.
        CloseAudioOutput(alcOpenDevice(nullptr));
        ResetAudioObjectsForTest();
    }
};

TEST_F(Device, ToneThroughTheDiskDriverHasItsLevel) {
    std::string file = FixturePath("disk-output.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);  // faster than real time

    void* device = alcOpenDevice(nullptr);
    ASSERT_EQ(OpenAudioOutput(device), device);
    alcMakeContextCurrent(device);
    ASSERT_TRUE(IsAudioOutputOpen()) << SDL_GetError();
    alListenerf(AL_GAIN, 1.0f);

    // 0.4 s of a full-scale 440 Hz sine at 44.1 kHz, played at gain 0.5.
    const int rate = 44100;
    // 44100 * 2 / 5 = 17640 samples, which is 0.4 s of mono.
    std::vector<float> tone(rate * 2 / 5);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = float(std::sin(2 * M_PI * 440 * double(i) / rate));
    uint32_t source = 0, buffer = 0;
    alGenSources(1, &source);
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO_FLOAT32, tone.data(), int32_t(tone.size() * 4), rate);
    alSourcef(source, AL_GAIN, 0.5f);
    alSourceQueueBuffers(source, 1, &buffer);
    alSourcePlay(source);
    int32_t state = AL_PLAYING;
    // Gives up after about 20 s of sleeping, so a source that does not stop fails the test instead
    // of hanging it.
    for (int waited = 0; waited < 20000 && state == AL_PLAYING; waited += 10) {
        SleepMs(10);
        alGetSourcei(source, AL_SOURCE_STATE, &state);
    }
    EXPECT_EQ(state, AL_STOPPED) << "the ring ran dry";
    CloseAudioOutput(device);
    alcMakeContextCurrent(nullptr);
    alcCloseDevice(device);
    EXPECT_FALSE(IsAudioOutputOpen());

    // The file has no header: it is interleaved stereo floats at 48 kHz, read after the output is
    // closed so that nothing is still being written.
    std::vector<uint8_t> bytes = ReadFileBytes(file);
    std::vector<float> out(bytes.size() / 4);
    std::memcpy(out.data(), bytes.data(), out.size() * 4);
    size_t first = 0, last = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] != 0.0f) {
            if (!first) first = i;
            last = i;
        }
    }
    // The indices count floats, two per frame, so this asks for more than 15000 frames of the
    // expected 19200. It also keeps the unsigned subtraction of 2048 frames below from wrapping.
    ASSERT_GT(last, first + 2 * 15000) << "the tone reached the file";
    EXPECT_NEAR(double(last - first) / 2 / 48000, 0.4, 0.01);
    // Leave out the first and last blocks (the fade-in and the resampler's edges).
    size_t from = (first / 2 + 1024) * 2, count = (last - first) / 2 - 2048;
    // A sine with peak 0.5 has an RMS of 0.5 / sqrt(2) = 0.3536; the tolerance is 1 % of that. The
    // start index is even, so a stride of 2 reads the left channel, and starting one later reads
    // the right.
    double rms = Rms(out, from, count, 2);
    EXPECT_NEAR(rms, 0.5 / std::sqrt(2.0), 0.00354);
    EXPECT_NEAR(Rms(out, from + 1, count, 2), rms, 1e-6) << "centred: both channels alike";
    EXPECT_NEAR(ToneFrequency(out, from, count, 2, 48000), 440, 1);
}

TEST_F(Device, FailedOpenKeepsTheInterfaceWorking) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    void* device = alcOpenDevice(nullptr);
    // The device is returned even when no driver could be opened, so only IsAudioOutputOpen tells
    // success from failure. The calls after it have no result to check; they just have to return.
    EXPECT_EQ(OpenAudioOutput(device), device);
    EXPECT_FALSE(IsAudioOutputOpen());
    uint32_t source = 0;
    alGenSources(1, &source);
    alSourcePlay(source);
    CloseAudioOutput(device);
}

// The mixer thread against interface calls from other threads: run under
// ThreadSanitizer this shows the locking; in the normal suite it must not
// crash or deadlock.
TEST_F(Device, MixerAndClientThreadsStress) {
    std::atomic<bool> stop{false};
    // Mixes blocks back to back without waiting for a device, to meet the clients' calls at as
    // many points as possible.
    std::thread mixer([&] {
        std::vector<float> block(2 * kAudioBlockFrames);
        while (!stop) AudioMixCallback(nullptr, reinterpret_cast<uint8_t*>(block.data()), int(block.size() * 4));
    });
    std::vector<float> samples(2048, 0.25f);
    auto client = [&](int seed) {
        uint32_t slot = 0, effect = 0;
        alGenAuxiliaryEffectSlots(1, &slot);
        alGenEffects(1, &effect);
        for (int round = 0; round < 300; ++round) {
            uint32_t source = 0, buffers[2] = {};
            alGenSources(1, &source);
            alGenBuffers(2, buffers);
            alBufferData(buffers[0], AL_FORMAT_STEREO_FLOAT32, samples.data(), 4096, 48000);
            // Odd rounds use 22050 Hz, so buffers that need resampling alternate with ones already
            // at the output rate.
            alBufferData(buffers[1], AL_FORMAT_STEREO_FLOAT32, samples.data(), 8192, (round % 2) ? 22050 : 48000);
            alSourcef(source, AL_GAIN, 0.3f);
            alSource3f(source, AL_POSITION, float(round % 3) - 1.0f, 0, 0);
            alSource3i(source, AL_AUXILIARY_SEND_FILTER, int32_t(slot), 0, 0);
            alSource3i(source, AL_AUXILIARY_SEND_GAIN_EXT, 0, 500000, 0);
            alSourceQueueBuffers(source, 2, buffers);
            alSourcePlay(source);
            // The listener gain is shared by both clients. The seed shifts its pattern so that
            // they write different values in the same round.
            alListenerf(AL_GAIN, (round + seed) % 2 ? 1.0f : 0.5f);
            alAuxiliaryEffectSloti(slot, AL_EFFECTSLOT_EFFECT, int32_t(effect));
            int32_t value = 0;
            alGetSourcei(source, AL_SOURCE_STATE, &value);
            alGetSourcei(source, AL_BUFFERS_PROCESSED, &value);
            // One round in three deletes a paused source; the others delete it without pausing it
            // first.
            if (round % 3 == 0) alSourcePause(source);
            uint32_t out[2];
            alSourceUnqueueBuffers(source, 1, out);
            alDeleteSources(1, &source);
            alDeleteBuffers(2, buffers);
        }
        alDeleteAuxiliaryEffectSlots(1, &slot);
        alDeleteEffects(1, &effect);
    };
    std::thread a(client, 0), b(client, 1);
    a.join();
    b.join();
    // The mixer is stopped only after both clients are done, so their deletions run against live
    // mixing.
    stop = true;
    mixer.join();
    // Every deleted source was freed by a mixer block.
    std::vector<float> block(2 * kAudioBlockFrames);
    AudioMixCallback(nullptr, reinterpret_cast<uint8_t*>(block.data()), int(block.size() * 4));
    EXPECT_EQ(GetSourceCountForTest(), 0);
}

}  // namespace
