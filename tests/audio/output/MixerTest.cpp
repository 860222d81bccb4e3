/*
 * Mixes blocks of 256 stereo frames without a device and checks the samples that come out. Most
 * tests build a source from constant values, start it, and discard one block so that the fade-in
 * is over before levels are compared. Ramps, pan, clamping, resampling and the reported source
 * state are checked this way. One test instead times the mixing callback on its own thread while
 * sources are started and deleted. Output is interleaved, so frame k has its left sample at 2 * k
 * and its right at 2 * k + 1.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "audio/AudioTestSupport.h"
#include "audio/effects/EffectFramework.h"
#include "audio/output/AudioOutput.h"
#include "base/FileTestSupport.h"

namespace {

// One device block of 256 stereo frames, mixed without a device.
std::vector<float> MixBlock() { return audiotest::MixOneBlock(); }

// Resetting before and after each test makes ids and gains start afresh; some tests rely on exact
// ids, such as 1 for the first buffer.
class Mixer : public testing::Test {
protected:
    void SetUp() override { ResetAudioObjectsForTest(); }
    void TearDown() override { ResetAudioObjectsForTest(); }

    // A source holding frames of a constant value (per channel), 48 kHz float.
    uint32_t MakeSource(int channels, std::vector<float> values, int frames, float gain) {
        uint32_t source = 0, buffer = 0;
        alGenSources(1, &source);
        alGenBuffers(1, &buffer);
        std::vector<float> samples(size_t(frames) * channels);
        // One value per channel, repeated in interleaved order: {0.5, -0.25} gives 0.5, -0.25, 0.5
        // and so on. The list must hold at least as many values as there are channels.
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = values[i % channels];
        alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32, samples.data(),
                     int32_t(samples.size() * 4), 48000);
        alSourcef(source, AL_GAIN, gain);
        alSourceQueueBuffers(source, 1, &buffer);
        return source;
    }

    static int32_t State(uint32_t source) {
        // Starts at -1 so that a query that writes nothing is not mistaken for a state.
        int32_t state = -1;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        return state;
    }
};

TEST_F(Mixer, FirstPlayRampsFromSilenceThenHoldsGain) {
    uint32_t source = MakeSource(1, {0.5f}, 2048, 1.0f);
    alSourcePlay(source);
    std::vector<float> out = MixBlock();
    // In frame k the gain is k / 256, so frame 0 is silent and frame 128 would be at 0.25. The
    // ramp ends with the block, and the next one starts at full gain.
    for (int k = 0; k < kAudioBlockFrames; k += 37) {
        EXPECT_NEAR(out[2 * k], 0.5f * k / 256.0f, 1e-6) << k;
        EXPECT_FLOAT_EQ(out[2 * k + 1], out[2 * k]);
    }
    out = MixBlock();
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[511], 0.5f);

    // A gain change while playing ramps across one block.
    alSourcef(source, AL_GAIN, 0.5f);
    out = MixBlock();
    // Halfway through the ramp from 1.0 to 0.5 the gain is 0.75, giving 0.375. The block after it
    // holds 0.25.
    EXPECT_NEAR(out[2 * 128], 0.5f * (1.0f - 0.5f * 128 / 256), 1e-6);
    out = MixBlock();
    EXPECT_FLOAT_EQ(out[0], 0.25f);
}

TEST_F(Mixer, PauseRampsDownAndResumeRampsUp) {
    uint32_t source = MakeSource(2, {0.5f, -0.25f}, 4096, 1.0f);
    alSourcePlay(source);
    // This block uses up the fade-in, so the pause below ramps down from full gain.
    MixBlock();
    alSourcePause(source);
    std::vector<float> out = MixBlock();
    EXPECT_NEAR(out[0], 0.5f, 1e-6);
    // A stereo ramp takes 512 steps, one per float, so the two channels of a frame differ by one
    // step. Left of frame 200 is step 400: 0.5 * (1 - 400 / 512) = 0.109.
    EXPECT_NEAR(out[2 * 200], 0.5f * (1.0f - 400.0f / 512), 1e-6) << "stereo ramps per float";
    EXPECT_NEAR(out[2 * 200 + 1], -0.25f * (1.0f - 401.0f / 512), 1e-6);
    // A paused source reports AL_STOPPED; there is no separate paused state to test for here.
    EXPECT_EQ(State(source), AL_STOPPED);
    out = MixBlock();
    EXPECT_EQ(out, std::vector<float>(512, 0.0f)) << "a paused source is not mixed";
    alSourcePlay(source);
    out = MixBlock();
    EXPECT_NEAR(out[0], 0.0f, 1e-6);
    EXPECT_NEAR(out[2 * 128], 0.5f * 256 / 512, 1e-6);
    EXPECT_EQ(State(source), AL_PLAYING);
}

TEST_F(Mixer, PanAndClamp) {
    struct Case {
        float pan, left, right;
    };
    // Only the x position matters; 7 and 9 are there to show that y and z are ignored. A positive
    // pan lowers the left channel and a negative one the right: -0.5 leaves 0.5 * (1 - 0.5) = 0.25
    // on the right. Values beyond -1 act like -1.
    for (Case c : {Case{1.0f, 0.0f, 0.5f}, Case{0.0f, 0.5f, 0.5f}, Case{-0.5f, 0.5f, 0.25f}, Case{-3.0f, 0.5f, 0.0f}}) {
        SCOPED_TRACE(c.pan);
        ResetAudioObjectsForTest();
        uint32_t source = MakeSource(1, {0.5f}, 1024, 1.0f);
        alSource3f(source, AL_POSITION, c.pan, 7.0f, 9.0f);
        alSourcePlay(source);
        MixBlock();
        std::vector<float> out = MixBlock();
        EXPECT_FLOAT_EQ(out[10], c.left);
        EXPECT_FLOAT_EQ(out[11], c.right);
    }
    ResetAudioObjectsForTest();
    uint32_t a = MakeSource(1, {0.7f}, 1024, 1.0f);
    uint32_t b = MakeSource(2, {0.7f, -0.9f}, 1024, 1.0f);
    // The sample -1.8 lies beyond full scale and is not cut on its own: at gain 0.5 it adds -0.9
    // to the sum.
    uint32_t c = MakeSource(2, {0.8f, -1.8f}, 1024, 0.5f);
    for (uint32_t s : {a, b, c}) alSourcePlay(s);
    MixBlock();
    std::vector<float> out = MixBlock();
    EXPECT_FLOAT_EQ(out[0], 0.98f);   // 0.7 + 0.7 + 0.4
    EXPECT_FLOAT_EQ(out[1], -0.98f);  // 0.7 - 0.9 - 0.9
    // The master gain scales everything.
    alListenerf(AL_GAIN, 0.5f);
    // The sums are 1.8 and -1.1, and half of them is 0.9 and -0.55. The master gain therefore
    // applies before the limit of 0.98; after it, the left would be 0.49. It also takes effect
    // from the first frame, without a ramp.
    out = MixBlock();
    EXPECT_FLOAT_EQ(out[0], 0.9f);
    EXPECT_FLOAT_EQ(out[1], -0.55f);
}

// Nothing leaving the mixer is NaN or infinite, whatever the samples, the
// gains and the effects.
TEST_F(Mixer, OutputIsAlwaysFinite) {
    uint32_t slot = 0;
    alGenAuxiliaryEffectSlots(1, &slot);
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    uint32_t bad = MakeSource(2, {nan, inf}, 1024, 1.0f);
    // The samples are fine here but the gain is infinite, and a ramp that starts at 0 can then
    // turn into NaN by itself.
    uint32_t loud = MakeSource(1, {0.5f}, 1024, inf);
    for (uint32_t s : {bad, loud}) {
        // Both sources also feed the effect slot, so bad values could reach the output by the send
        // as well as directly.
        alSource3i(s, AL_AUXILIARY_SEND_FILTER, int32_t(slot), 0, 0);
        alSource3i(s, AL_AUXILIARY_SEND_GAIN_EXT, 0, 1000000, 0);
        alSourcePlay(s);
    }
    // Three blocks take in the fade-in and the steady gain after it, and 1024 frames are enough to
    // keep both sources supplied.
    for (int block = 0; block < 3; ++block) {
        std::vector<float> out = MixBlock();
        for (size_t i = 0; i < out.size(); ++i) ASSERT_TRUE(std::isfinite(out[i])) << block << " " << i;
    }
}

// A 44.1 kHz stream plays all its frames once its end is signalled: the
// resampler gives up the frames it holds back.
TEST_F(Mixer, TheStreamEndFlushesTheResampler) {
    {
        uint32_t source = 0, buffer = 0;
        alGenSources(1, &source);
        alGenBuffers(1, &buffer);
        std::vector<float> samples(4410, 0.5f);  // 0.1 s
        alBufferData(buffer, AL_FORMAT_MONO_FLOAT32, samples.data(), int32_t(samples.size() * 4), 44100);
        alSourcef(source, AL_GAIN, 1.0f);
        alSourceQueueBuffers(source, 1, &buffer);
        alSourcei(source, AL_STREAM_END_EXT, 1);
        alSourcePlay(source);
        int frames = 0;
        // 4410 frames at 44.1 kHz become 4800 at 48 kHz, and 40 blocks leave room for 10240. The
        // input is a constant 0.5, so a non-zero left sample marks a played frame and the silence
        // after the end is not counted.
        for (int block = 0; block < 40; ++block) {
            const std::vector<float> out = MixBlock();
            for (int k = 0; k < kAudioBlockFrames; ++k) frames += out[2 * k] != 0.0f ? 1 : 0;
        }
        // The first frame is silent: the fade-in starts from 0.
        EXPECT_NEAR(frames, 4800 - 1, 2);
    }
}

// Starting sounds never holds the mixer up: a device block is due every
// 5.33 ms, and a 44.1 kHz source's first conversion must not make the
// mixing callback wait that long for the lock.
TEST_F(Mixer, StartingSoundsDoesNotStallTheMixer) {
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a sanitizer's slowdown makes the timing meaningless";
#endif
    constexpr auto kBlock = std::chrono::microseconds(1000000 * kAudioBlockFrames / kAudioOutputRate);
    std::vector<float> samples(2 * 1024);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.1f * float(std::sin(double(i) * 0.05));
    std::atomic<bool> running{true};
    std::atomic<int> late{0}, calls{0};
    std::thread device([&] {
        std::vector<uint8_t> stream(2 * kAudioBlockFrames * 4);
        // Deadlines are absolute, so the time spent mixing does not add up as drift. After a late
        // call the sleep returns at once and the thread catches up.
        auto due = std::chrono::steady_clock::now();
        while (running) {
            const auto start = std::chrono::steady_clock::now();
            AudioMixCallback(nullptr, stream.data(), int(stream.size()));
            // Only the callback itself is timed; a late wake-up from the sleep does not count
            // against it.
            if (std::chrono::steady_clock::now() - start > kBlock) ++late;
            ++calls;
            due += kBlock;
            std::this_thread::sleep_until(due);
        }
    });
    std::vector<uint32_t> live;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < end) {
        uint32_t source = 0, buffers[2] = {};
        alGenSources(1, &source);
        alGenBuffers(2, buffers);
        for (uint32_t buffer : buffers)
            alBufferData(buffer, AL_FORMAT_STEREO_FLOAT32, samples.data(), int32_t(samples.size() * 4), 44100);
        alSourcef(source, AL_GAIN, 0.5f);
        alSourceQueueBuffers(source, 2, buffers);
        alSourcePlay(source);
        live.push_back(source);
        // Keeps at most 16 sources alive between rounds by deleting the oldest, so deletions run
        // against the mixer too.
        if (live.size() > 16) {
            alDeleteSources(1, &live.front());
            live.erase(live.begin());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    running = false;
    device.join();
    // About 280 blocks are due in 1.5 s. With far fewer calls the share of late ones would say
    // little.
    ASSERT_GT(calls.load(), 100);
    // A busy machine may delay a call now and then; a stall on every start
    // makes most of them late.
    EXPECT_LT(late.load(), calls.load() / 20) << late.load() << " of " << calls.load() << " calls were late";
}

TEST_F(Mixer, SourceStateTableAndQueue) {
    uint32_t fresh = 0;
    alGenSources(1, &fresh);
    EXPECT_EQ(State(fresh), AL_INITIAL);
    // The 77 shows that unqueuing from an empty source writes id 0 and does not leave the array as
    // it was.
    uint32_t ids[2] = {77, 77};
    alSourceUnqueueBuffers(fresh, 1, ids);
    EXPECT_EQ(ids[0], 0u);

    uint32_t source = MakeSource(1, {0.1f}, 300, 1.0f);
    EXPECT_EQ(State(source), AL_STOPPED) << "queued but never played";
    alSourcePlay(source);
    EXPECT_EQ(State(source), AL_PLAYING);
    MixBlock();
    MixBlock();  // 300 frames: the ring ran dry
    EXPECT_EQ(State(source), AL_STOPPED);
    int32_t value = 0;
    // A played buffer counts as both queued and processed until it is unqueued.
    alGetSourcei(source, AL_BUFFERS_QUEUED, &value);
    EXPECT_EQ(value, 1);
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &value);
    EXPECT_EQ(value, 1);
    // Asks for two buffers when one is there: its id is delivered first and the queue ends up
    // empty.
    alSourceUnqueueBuffers(source, 2, ids);
    EXPECT_EQ(ids[0], 1u);
    alGetSourcei(source, AL_BUFFERS_QUEUED, &value);
    EXPECT_EQ(value, 0);

    // Several ids made in one call fill the array from its end.
    uint32_t many[3] = {};
    alGenBuffers(3, many);
    // Buffer id 1 went to MakeSource, so this call makes 2, 3 and 4, with the lowest in the last
    // element.
    EXPECT_EQ(many[2], 2u);
    EXPECT_EQ(many[0], 4u);
}

TEST_F(Mixer, DeletedSourceFadesOutAndItsIdWaitsForTheBlock) {
    uint32_t source = MakeSource(1, {0.5f}, 4096, 1.0f);
    alSourcePlay(source);
    MixBlock();
    alDeleteSources(1, &source);
    uint32_t next = 0;
    alGenSources(1, &next);
    // The deleted source is still fading, so its id must not be handed out yet; otherwise the new
    // source would share it with the old sound.
    EXPECT_NE(next, source);
    std::vector<float> out = MixBlock();
    EXPECT_NEAR(out[0], 0.5f, 1e-6);
    // Index 510 is the left sample of frame 255, the last step of the ramp: 0.5 * (1 - 255 / 256)
    // = 0.5 / 256.
    EXPECT_NEAR(out[510], 0.5f / 256, 1e-6);
    // The mixed block has freed the old source, leaving only the one made after the deletion. Its
    // id can now be given out again.
    EXPECT_EQ(GetSourceCountForTest(), 1);
    uint32_t reused = 0;
    alGenSources(1, &reused);
    EXPECT_EQ(reused, source);
}

TEST_F(Mixer, RingCapacityAtOtherRatesAndOverflow) {
    uint32_t source = 0, buffer = 0;
    alGenSources(1, &source);
    alGenBuffers(1, &buffer);
    std::vector<float> samples(2205, 0.25f);  // 0.1 s at 22050 Hz
    alBufferData(buffer, AL_FORMAT_MONO_FLOAT32, samples.data(), int32_t(samples.size() * 4), 22050);
    testing::internal::CaptureStdout();
    // Each buffer lasts 0.1 s, or 4800 frames at 48 kHz, so ten of them need room for about one
    // second.
    for (int i = 0; i < 10; ++i) alSourceQueueBuffers(source, 1, &buffer);
    std::string quiet = testing::internal::GetCapturedStdout();
    EXPECT_EQ(quiet, "") << "ten buffers fit the ring";
    int32_t processed = 1;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    EXPECT_EQ(processed, 0);
    testing::internal::CaptureStdout();
    // At least one of these two no longer fits. The message goes to stdout and is matched exactly
    // as printed, so a change of its spelling breaks this test.
    alSourceQueueBuffers(source, 1, &buffer);
    alSourceQueueBuffers(source, 1, &buffer);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("EEROR\n"), std::string::npos);
    int32_t queued = 0;
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    // A buffer that overflowed the ring is still counted as queued: 10 + 2 = 12.
    EXPECT_EQ(queued, 12);
    // The resampled samples keep their level.
    alSourcef(source, AL_GAIN, 1.0f);
    alSourcePlay(source);
    MixBlock();
    std::vector<float> out = MixBlock();
    EXPECT_NEAR(out[300], 0.25f, 1e-3);
}

TEST_F(Mixer, UnknownFormatIsLoggedAndNeverMixed) {
    uint32_t source = 0, buffer = 0;
    alGenSources(1, &source);
    alGenBuffers(1, &buffer);
    std::vector<float> samples(4096, 0.5f);
    LogCapture log;
    alBufferData(buffer, 0x1102, samples.data(), int32_t(samples.size() * 4), 48000);
    // The message prints the format code in decimal: 0x1102 is 4354.
    EXPECT_TRUE(log.Contains("wrong channel number 4354")) << log.Text();
    alSourcef(source, AL_GAIN, 1.0f);
    alSourceQueueBuffers(source, 1, &buffer);
    alSourcePlay(source);
    EXPECT_EQ(MixBlock(), std::vector<float>(512, 0.0f));
    // 16-bit buffers are mixed as float.
    std::vector<int16_t> pcm(1024, 16384);
    // The same buffer is refilled in a known format; 16384 / 32768 = 0.5. The first source is
    // still playing, so the exact 0.5 below also shows that it adds nothing.
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), int32_t(pcm.size() * 2), 48000);
    uint32_t other = 0;
    alGenSources(1, &other);
    alSourcef(other, AL_GAIN, 1.0f);
    alSourceQueueBuffers(other, 1, &buffer);
    alSourcePlay(other);
    MixBlock();
    EXPECT_FLOAT_EQ(MixBlock()[7], 0.5f);
    // Ids that name nothing are ignored.
    alSourcePlay(999);
    alSourcef(0, AL_GAIN, 1.0f);
    alBufferData(55, AL_FORMAT_MONO16, pcm.data(), 4, 48000);
}

}  // namespace
