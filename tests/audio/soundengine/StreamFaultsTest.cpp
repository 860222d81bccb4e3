// What the graph does when streaming goes wrong or idles: decoder errors,
// sources that ran dry, effect slots nobody uses.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "audio/output/AudioOutput.h"
#include "audio/soundengine/AudioBusPlayer.h"
#include "audio/soundengine/AudioMixer.h"
#include "audio/soundengine/AudioSourceBus.h"
#include "audio/soundengine/GraphTestSupport.h"
#include "audio/sources/AudioDataSource.h"
#include "audio/AudioTestSupport.h"
#include "base/FileTestSupport.h"
#include "base/Thread.h"

using namespace soundengine;

namespace {

// A stereo 44100 Hz stream that decodes good bytes, then fails.
class FailingSource : public AudioDataSource {
public:
    // The limit is counted in bytes, not samples, and Read checks it before handing anything out,
    // so a limit of 0 fails on the first call.
    explicit FailingSource(int goodBytes) : fGood(goodBytes) {
        channels = 2;
        sampleRate = 44100;
    }
    bool Open(const uint8_t*, int64_t) override { return true; }
    int SeekMs(int64_t) override { return 0; }
    int64_t GetPositionMs() override { return 0; }
    int64_t GetDurationMs() override { return 1000; }
    int Read(uint8_t* out, int count) override {
        // Once the good bytes are used up every further call fails the same way. The last good
        // read may be shorter than asked for, and the error comes on the call after it.
        if (fGiven >= fGood) return -42;
        const int n = std::min(count, fGood - fGiven);
        std::memset(out, 0x10, size_t(n));
        fGiven += n;
        return n;
    }
    std::string GetInfo() override { return "failing"; }

private:
    int fGood;
    int fGiven = 0;
};

TEST(StreamFaults, ADecoderErrorEndsTheBlockAndIsLogged) {
    AudioSourceBus bus;
    bus.src = "broken.ogg";
    // 12288 bytes are 6144 sixteen-bit values, which is three blocks of 2048. The first render
    // must therefore come back whole and the fourth cannot.
    bus.decoder = new FailingSource(3 * 4096);
    bus.sampleRate = 44100;
    LogCapture log;
    std::vector<float> block(2048);
    EXPECT_EQ(bus.Render(block.data(), 2048), 2048);
    EXPECT_FALSE(log.Contains("got error"));
    int produced = 2048;
    // Stops at the first short block, so that produced keeps the count of the block in which the
    // error came up.
    for (int i = 0; i < 3 && produced == 2048; ++i) produced = bus.Render(block.data(), 2048);
    EXPECT_LT(produced, 2048);
    // The code is logged as unsigned hex: -42 in 32-bit two's complement is ffffffd6.
    EXPECT_TRUE(log.Contains("got error ffffffd6 while decoding broken.ogg")) << log.Text();
    EXPECT_LE(bus.Render(block.data(), 2048), 2) << "the stream stays ended";
}

class GraphPlayback : public testing::Test {
protected:
    void SetUp() override {
        ResetAudioObjectsForTest();
        InitAudioGraphBuffers();
    }
    void TearDown() override {
        // The clock hook is global, so a test that installed FakeNow must not leave it to the next
        // one.
        SetGraphClock(nullptr);
        ResetAudioObjectsForTest();
    }
    static int32_t State(uint32_t source) {
        // Zero is neither AL_PLAYING nor AL_STOPPED, so a query that writes nothing cannot pass
        // for either state.
        int32_t state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        return state;
    }
};

// The output drains a source whose buffers were not refilled in time: the
// next pass refills them and starts the source again.
TEST_F(GraphPlayback, ASourceThatRanDryIsStartedAgain) {
    AudioBusPlayer player(new graphtest::LevelBus(0.5f));
    ASSERT_TRUE(UpdateBusGraph(player));
    ASSERT_EQ(State(player.source), AL_PLAYING);
    int blocks = 0;
    // No graph update runs in here, so the queued buffers are used up and not refilled. The bound
    // of 100 ends the loop if the source never stops.
    while (State(player.source) == AL_PLAYING && blocks < 100) {
        audiotest::MixOneBlock();
        ++blocks;
    }
    ASSERT_EQ(State(player.source), AL_STOPPED) << "the source ran dry";
    std::vector<float> dry = audiotest::MixOneBlock();
    EXPECT_EQ(dry[100], 0.0f);

    EXPECT_TRUE(UpdateBusGraph(player));
    EXPECT_EQ(State(player.source), AL_PLAYING);
    EXPECT_FALSE(player.ended);
    std::vector<float> out;
    for (int i = 0; i < 3; ++i) out = audiotest::MixOneBlock();
    EXPECT_NEAR(out[100], 0.5f, 1e-3) << "playing again";
}

uint32_t gNow = 0;
uint32_t FakeNow() { return gNow; }

TEST_F(GraphPlayback, EffectSlotsExpireTwoSecondsAfterTheirLastUse) {
    SetGraphClock(FakeNow);
    // Slots other tests released are gone first.
    gNow = GetTicks() + 100000;
    ExpireIdleEffectSlots();
    // Counts are compared with this baseline, not with zero, because slots still in use elsewhere
    // would outlast the expiry above.
    const int32_t before = EffectSlotCount();
    AudioEffect effect;
    effect.objectId = 424242;

    struct Case {
        uint32_t releasedAt;
        uint32_t idle;
        bool kept;
    };
    // Across the clock's wrap too.
    const Case cases[] = {{5000, 1999, true},
                          {5000, 2000, true},
                          {5000, 2001, false},
                          {0xFFFFFF00u, 0x300, true},
                          {0xFFFFFF00u, 2001, false}};
    for (const Case& c : cases) {
        gNow = c.releasedAt;
        AcquireEffectSlot(&effect);
        ReleaseEffectSlot(&effect);
        // The sum wraps in 32 bits: 0xFFFFFF00 + 0x300 is 0x200. Only an unsigned difference still
        // yields the 768 ms that passed.
        gNow = c.releasedAt + c.idle;
        ExpireIdleEffectSlots();
        // The limit itself is kept: 2000 ms idle leaves the slot alive, 2001 ms removes it.
        EXPECT_EQ(EffectSlotCount(), before + (c.kept ? 1 : 0)) << c.releasedAt << " + " << c.idle;
        // Clean up for the next case.
        gNow += 5000;
        ExpireIdleEffectSlots();
    }
    // A slot in use never expires, and counts its users.
    gNow = 1000;
    AcquireEffectSlot(&effect);
    AcquireEffectSlot(&effect);
    ReleaseEffectSlot(&effect);
    // Two acquires and one release leave one user, so 99 seconds without a call do not count as
    // idle time.
    gNow = 100000;
    ExpireIdleEffectSlots();
    EXPECT_EQ(EffectSlotCount(), before + 1);
    ReleaseEffectSlot(&effect);
    // Idle time runs from the last release, made at 100000, and not from the earlier one at 1000.
    gNow += 2001;
    ExpireIdleEffectSlots();
    EXPECT_EQ(EffectSlotCount(), before);
}

}  // namespace
