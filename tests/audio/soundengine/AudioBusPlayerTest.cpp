/*
 * Runs AudioBusPlayer through UpdateBusGraph, the pass that fills and queues stream buffers and
 * returns false once the player is finished. The sounds are WAV files generated at fixture paths,
 * and the results are read from the player's fields, from blocks mixed by MixOneBlock, or from the
 * raw file that SDL's disk driver writes. Timing tests replace the player's clock with a
 * hand-moved counter. The last two tests share a list of players between two threads, with one
 * lock around each pass and each change.
 */
#include "audio/soundengine/AudioBusPlayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "audio/AudioTestSupport.h"
#include "audio/output/AudioOutput.h"
#include "audio/soundengine/AudioMixer.h"
#include "audio/soundengine/AudioSourceBus.h"
#include "audio/soundengine/GraphTestSupport.h"
#include "audio/soundengine/MixBus.h"
#include "audio/soundengine/SyncBus.h"
#include "base/Thread.h"

using namespace soundengine;
using namespace audiotest;

namespace {

// Time in milliseconds as the player sees it while FakeClock is installed. It moves only when a
// test writes it, so fade positions do not depend on how fast the test runs.
uint32_t gFakeNow = 0;
uint32_t FakeClock() { return gFakeNow; }

// Writes a 16-bit sine of peak 16000 with the same value on each channel. At 44100 Hz a 441 Hz
// tone has a period of exactly 100 frames. The write is checked with EXPECT_TRUE because gtest's
// ASSERT macros need a function that returns void.
std::string MakeTone(const std::string& name, uint32_t rate, uint16_t channels, int frames, double frequency) {
    std::vector<uint8_t> samples;
    for (int i = 0; i < frames; ++i) {
        const auto value = int16_t(std::lround(16000.0 * std::sin(2.0 * M_PI * frequency * i / rate)));
        for (int c = 0; c < channels; ++c) {
            // WAV samples are little-endian, low byte first: 16000 is 0x3E80 and is stored as
            // 0x80, 0x3E.
            samples.push_back(uint8_t(value & 0xFF));
            samples.push_back(uint8_t((value >> 8) & 0xFF));
        }
    }
    WavFormat format;
    format.rate = rate;
    format.channels = channels;
    const std::string path = FixturePath(name);
    EXPECT_TRUE(WriteBytes(path, BuildWav(format, samples)));
    return path;
}

AudioSourceBus* SourceBus(const std::string& path) {
    auto* bus = new AudioSourceBus;
    bus->SetSource(path);
    return bus;
}

class BusPlayer : public testing::Test {
protected:
    void SetUp() override {
        ResetAudioObjectsForTest();
        InitAudioGraphBuffers();
    }
    void TearDown() override {
        // Takes the fake clock out again, so that a test which installed it does not leave the
        // next one with frozen time.
        SetBusPlayerClock(nullptr);
        CloseAudioOutput(alcOpenDevice(nullptr));
        ResetAudioObjectsForTest();
    }
};

TEST_F(BusPlayer, FadesFollowTheirCurves) {
    SetBusPlayerClock(FakeClock);
    AudioBusPlayer player(new MixBus);
    struct Case {
        int32_t curve;
        uint32_t at;
        float expected;
    };
    // With a fade of 1000 ms, 250 ms is position 0.25: the square root gives 0.5 and the sixth
    // power about 0.00024. At 500 ms the square gives 0.5 * 0.5 = 0.25.
    const Case cases[] = {{kFadeSquareRoot, 250, 0.5f},
                          {kFadeSixthPower, 250, std::pow(0.25f, 6.0f)},
                          {kFadeSquare, 500, 0.25f},
                          {kFadeLinear, 750, 0.75f}};
    for (const Case& c : cases) {
        // Set back before StartFadeIn, so that each fade starts at 10000 and is sampled exactly
        // c.at ms later.
        gFakeNow = 10000;
        player.StartFadeIn(1000, c.curve);
        gFakeNow += c.at;
        // Preset to the wrong answer: the check below passes only if FadeFactor itself clears it
        // while the fade is running.
        bool done = true;
        EXPECT_NEAR(player.FadeFactor(done), c.expected, 1e-6) << c.curve;
        EXPECT_FALSE(done);
    }
    gFakeNow = 10000;
    player.StartFadeOut(400, kFadeLinear);
    // 100 of 400 ms is a quarter of the way, so the linear fade-out stands at 1 - 0.25 = 0.75.
    gFakeNow += 100;
    bool done = false;
    EXPECT_NEAR(player.FadeFactor(done), 0.75f, 1e-6);
    // A fade-out ends the player at the first pass after its end.
    EXPECT_TRUE(UpdateBusGraph(player));
    // 100 + 300 = 400 ms is exactly the length of the fade, which already counts as its end.
    gFakeNow += 300;
    EXPECT_FALSE(UpdateBusGraph(player));
}

TEST_F(BusPlayer, PausedPlayersAreLeftAlone) {
    AudioBusPlayer player(SourceBus(MakeTone("pause.wav", 44100, 2, 44100, 441)));
    // Paused before the first pass, so the source has never been given a buffer. The pass must
    // still return true, because false would tell the caller that the player is finished.
    player.Pause();
    EXPECT_TRUE(UpdateBusGraph(player));
    // Starts at -1 so that a query that writes nothing cannot pass for an empty queue.
    int32_t queued = -1;
    alGetSourcei(player.source, AL_BUFFERS_QUEUED, &queued);
    EXPECT_EQ(queued, 0);
    EXPECT_FALSE(player.HasEnded());
}

// A file that was never written and a null bus take the same way out: the first pass returns
// false, so a loop on UpdateBusGraph stops without a special case.
TEST_F(BusPlayer, AnEmptyTreeEndsAtItsFirstPass) {
    AudioBusPlayer player(SourceBus(FixturePath("nothing-here.ogg")));
    EXPECT_FALSE(UpdateBusGraph(player));
    AudioBusPlayer none(nullptr);
    EXPECT_FALSE(UpdateBusGraph(none));
}

TEST_F(BusPlayer, MonoPlainSoundsStreamMonoBuffers) {
    // 1500 frames are more than one stream buffer and less than two, so the first fill leaves
    // ended false and the second sets it. The short fill still returns true, since it holds
    // samples to be queued.
    auto* bus = SourceBus(MakeTone("mono.wav", 44100, 1, 1500, 441));
    bus->directMono = true;
    AudioBusPlayer player(bus);
    player.monoOutput = true;
    EXPECT_TRUE(player.FillStreamBuffer(player.buffers[0]));
    EXPECT_FALSE(player.ended);
    EXPECT_TRUE(player.FillStreamBuffer(player.buffers[1]));
    // The second block is short: the end, and not padded.
    EXPECT_TRUE(player.ended);
}

// An absurd volume in a document (here 10^6 dB, an infinite gain) still
// leaves the mixer as finite samples, on the direct path and through a send.
TEST_F(BusPlayer, AnAbsurdVolumeRendersFiniteSamples) {
    AudioMixer mixer;
    // As a factor this is 10^(1000000 / 20) = 10^50000, far beyond the largest float of about 3.4
    // * 10^38.
    mixer.volume = 1e6f;
    // Works out the mixer's effective values from the volume just set; without this call the
    // player would read the gain from before the change.
    mixer.ApplyAutomation();
    auto send = std::make_unique<MixerSend>();
    // The send keeps a plain pointer to this local. It is declared before the player, so it
    // outlives it.
    AudioEffect effect;
    send->effect = &effect;
    send->level = 1.0f;
    mixer.sends.push_back(std::move(send));
    auto* bus = SourceBus(MakeTone("absurd.wav", 44100, 2, 8000, 441));
    bus->volume = 1e6f;
    AudioBusPlayer player(bus);
    player.SetMixer(&mixer);
    for (int block = 0; block < 20; ++block) {
        UpdateBusGraph(player);
        const std::vector<float> out = MixOneBlock();
        // Rejects NaN as well as infinity; an infinite gain multiplied by a zero sample would give
        // NaN.
        for (size_t i = 0; i < out.size(); ++i) ASSERT_TRUE(std::isfinite(out[i])) << block << " " << i;
    }
    // Called by hand because the slot has to be released before the expiry below, and the
    // destructor would run only after it.
    player.Destroy();
    // The effect's released slot goes now, not 2 s later, for the tests after this one.
    gFakeNow = GraphTicks() + 10000;
    // Installed after gFakeNow was taken from the running clock, so time jumps ahead by 10000 ms,
    // well past the 2 s for which an idle slot is kept.
    SetBusPlayerClock(FakeClock);
    ExpireIdleEffectSlots();
}

// A 44.1 kHz file played to its end reaches the output whole: 0.1 s of
// samples are 4800 output frames, the resampler's last ones included.
TEST_F(BusPlayer, AFilePlaysToItsLastFrame) {
    WavFormat format;
    format.rate = 44100;
    std::vector<uint8_t> samples;
    // A constant level instead of a tone: a sine passes through zero, and a zero sample at either
    // end would shorten the measured span. 4410 frames at 44100 Hz are 0.1 s.
    for (int i = 0; i < 4410; ++i) samples.insert(samples.end(), {0x80, 0x3E});  // 16000
    const std::string path = FixturePath("whole.wav");
    ASSERT_TRUE(WriteBytes(path, BuildWav(format, samples)));
    AudioBusPlayer player(SourceBus(path));
    int first = -1, last = -1, frame = 0;
    // The block limit stops the test if the player never reports its end.
    for (int block = 0; block < 100 && !player.HasEnded(); ++block) {
        UpdateBusGraph(player);
        const std::vector<float> out = MixOneBlock();
        // The output is interleaved stereo, so 2 * k is the left sample of frame k, while frame
        // keeps counting across blocks.
        for (int k = 0; k < kAudioBlockFrames; ++k, ++frame) {
            if (out[2 * k] == 0.0f) continue;
            if (first < 0) first = frame;
            last = frame;
        }
    }
    EXPECT_TRUE(player.HasEnded());
    ASSERT_GE(first, 0);
    // The first frame of the fade-in is silent.
    EXPECT_NEAR(last - first + 1, 4800 - 1, 2);
}

// Plays a tree through the disk driver until the player reports its end;
// the output file holds the tone at its level and length.
TEST_F(BusPlayer, StreamsATreeToTheEndThroughTheDiskDriver) {
    const std::string file = FixturePath("player-output.raw");
    // SDL reads these variables when the audio device is opened, so they have to be set before
    // OpenAudioOutput.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    // Real time: one 256-frame block per 5 ms, as a device takes them.
    setenv("SDL_DISKAUDIODELAY", "5", 1);
    void* device = alcOpenDevice(nullptr);
    ASSERT_EQ(OpenAudioOutput(device), device);
    alcMakeContextCurrent(device);
    alListenerf(AL_GAIN, 1.0f);

    // 11025 frames at 22050 Hz last 0.5 s, and the -6.0206 dB below halve the level. The mono file
    // also has to be resampled to 48000 Hz and spread over two channels.
    auto* bus = SourceBus(MakeTone("stream.wav", 22050, 1, 11025, 441));
    bus->volume = -6.0206f;
    {
        // The inner scope destroys the player before the output and the device it plays on are
        // closed.
        AudioBusPlayer player(bus);
        int passes = 0;
        // With at least 1 ms per pass the limit allows 20 s or more for half a second of sound.
        while (UpdateBusGraph(player) && passes < 20000) {
            SleepMs(1);
            ++passes;
        }
        EXPECT_TRUE(player.ended);
        EXPECT_TRUE(player.HasEnded());
    }
    CloseAudioOutput(device);
    alcMakeContextCurrent(nullptr);
    alcCloseDevice(device);

    std::vector<uint8_t> bytes = ReadFileBytes(file);
    // The disk driver's file holds bare 32-bit floats, left and right interleaved, without a
    // header.
    std::vector<float> out(bytes.size() / 4);
    std::memcpy(out.data(), bytes.data(), out.size() * 4);
    size_t first = 0, last = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        if (std::fabs(out[i]) > 1e-4f) {
            if (!first) first = i;
            last = i;
        }
    }
    ASSERT_GT(last, first + 2 * 10000);
    EXPECT_NEAR(double(last - first) / 2 / 48000, 0.5, 0.02);
    // Leaves out 2048 frames at each end, where fades and the resampler bend the level. Halving
    // and doubling makes the index even, so it points at a left sample. The assertion above
    // guarantees more than 10000 frames, so the unsigned subtraction cannot wrap.
    const size_t from = (first / 2 + 2048) * 2, count = (last - first) / 2 - 4096;
    EXPECT_NEAR(ToneFrequency(out, from, count, 2, 48000), 441, 2);
    // Half of a 16000/32767 sine, centred.
    EXPECT_NEAR(Rms(out, from, count, 2), 0.5 * 16000.0 / 32767.0 / std::sqrt(2.0), 0.01);
    EXPECT_NEAR(Rms(out, from + 1, count, 2), Rms(out, from, count, 2), 1e-4) << "centred";
}

// The bus thread runs passes over a list of players while the main thread
// changes them, as the sound manager does; run under ThreadSanitizer.
TEST_F(BusPlayer, BusThreadAndMainThreadShareThePlayers) {
    const std::string path = MakeTone("stress.wav", 44100, 2, 8000, 441);
    // Guards the vector and the players in it. Each thread holds it for a whole pass or a whole
    // change, so a player is never altered or deleted in the middle of a pass.
    TMutex listLock;
    std::vector<AudioBusPlayer*> players;
    for (int i = 0; i < 4; ++i) {
        auto* bus = new AudioSourceBus;
        bus->SetSource(path);
        bus->looping = true;
        players.push_back(new AudioBusPlayer(bus));
    }
    std::atomic<bool> stop{false};
    std::atomic<int> passes{0};
    std::thread busThread([&] {
        while (!stop) {
            {
                TMutexLocker lock(listLock);
                for (AudioBusPlayer* player : players) UpdateBusGraph(*player);
            }
            ++passes;
            std::this_thread::yield();
        }
    });
    for (int round = 0; round < 200; ++round) {
        TMutexLocker lock(listLock);
        AudioBusPlayer* player = players[size_t(round) % players.size()];
        // There are 4 players and 5 operations, and these numbers share no factor, so within 20
        // rounds each player gets each of the first four operations. The fifth replaces the last
        // player, whichever one was picked.
        switch (round % 5) {
        case 0: player->Pause(); break;
        case 1: player->Resume(); break;
        case 2: player->SetVolume(0.5f); break;
        case 3: player->SeekMs(10); break;
        default: {
            auto* bus = new AudioSourceBus;
            // Unlike the first four buses this one does not loop, so passes may also run over a
            // player that has reached its end.
            bus->SetSource(path);
            delete players.back();
            players.back() = new AudioBusPlayer(bus);
            break;
        }
        }
    }
    while (passes < 50) std::this_thread::yield();
    // The wait above secures 50 passes even when the 200 rounds finish before the bus thread has
    // had much time.
    stop = true;
    busThread.join();
    // No lock is needed here, because the join has ended the only other thread that uses the list.
    for (AudioBusPlayer* player : players) delete player;
    EXPECT_GE(passes.load(), 50);
}

// Trees of every composite kind play on the bus thread while the main
// thread changes the game values and refreshes the trees under the list
// lock, as the frame pump does; run under ThreadSanitizer.
TEST_F(BusPlayer, CompositeTreesPlayWhileTheMainThreadRefreshesThem) {
    const std::string path = MakeTone("composite.wav", 44100, 2, 3000, 441);
    graphtest::GraphFixture f;
    // The automation entry takes linked value 1, which is f.second, and drives parameter 0, the
    // gain, of the mix itself (tid -1).
    const std::string tree = "[{'type':'mix','blendtracks':[],'auto':[{'sx':1,'tid':-1,'t':0,'m':2}]}]";
    // Builds a new tree at each call: a mix over a random, a switch and a sync bus, each with two
    // leaves on the same file. Each release() hands a bus to its parent, and the last one hands
    // the root to the caller.
    auto makeTree = [&]() {
        std::unique_ptr<AudioBus> mix = graphtest::ParseBus(tree, f.Linked(), &f.game);
        auto random =
            graphtest::ParseBus("[{'type':'random','random':1,'continuous':1,'ctype':2,'pitchr':1,'volr':3}]");
        auto sw =
            graphtest::ParseBus("[{'type':'switch','sx':0,'cont':true,'cfade':true,'cflen':30}]", f.Linked(), &f.game);
        auto sync = graphtest::ParseBus(
            "[{'type':'sync','tracks':[{'p':0,'l':0.05,'i':0,'t':1},{'p':0.05,'l':0.05,'i':1,'t':1}],"
            "'markers':[{'typ':5,'p':0.02,'sx':0},{'typ':4,'p':0,'len':0.1,'tar':1,'beat':1,'sx':0,'v':1,'o':2},"
            "{'typ':3,'p':0,'tem':600,'bar':4,'beat':4},{'typ':0,'p':0.01,'id':1}],"
            "'auto':[{'sx':1,'tid':1,'t':0,'m':2}],'volume':0,'loops':0,'looping':true}]",
            f.Linked(), &f.game);
        for (AudioBus* parent : {random.get(), sw.get(), sync.get()}) {
            for (int i = 0; i < 2; ++i) {
                auto* leaf = new AudioSourceBus;
                leaf->SetSource(path);
                parent->AddChild(leaf);
            }
        }
        mix->AddChild(random.release());
        mix->AddChild(sw.release());
        mix->AddChild(sync.release());
        return mix.release();
    };
    std::atomic<int> events{0};
    // The counter is atomic so that the listener may run on either thread.
    const int32_t listener = AddSyncMarkerListener([&events](const TQulObjRef&) { ++events; });
    TMutex listLock;
    std::vector<AudioBusPlayer*> players;
    for (int i = 0; i < 3; ++i) players.push_back(new AudioBusPlayer(makeTree()));
    std::atomic<bool> stop{false};
    std::atomic<int> passes{0};
    std::thread busThread([&] {
        while (!stop) {
            {
                TMutexLocker lock(listLock);
                for (AudioBusPlayer* player : players) UpdateBusGraph(*player);
            }
            ++passes;
            std::this_thread::yield();
        }
    });
    for (int round = 0; round < 300; ++round) {
        // The values are written outside listLock. The trees take them over only in RefreshValues
        // below, under the lock, so a pass works on values that stay fixed while it runs.
        f.first.SetFloat(NameId::ValueFloat, float(round % 4));
        f.first.SetInt(NameId::ValueInt, round % 3);
        f.second.SetFloat(NameId::ValueFloat, float(round % 5) * 0.25f);
        TMutexLocker lock(listLock);
        for (AudioBusPlayer* player : players) player->bus->RefreshValues();
        // True in rounds 49, 99 and so on up to 299, so a tree is deleted and rebuilt six times
        // while the bus thread is at work.
        if (round % 50 == 49) {
            delete players.back();
            players.back() = new AudioBusPlayer(makeTree());
        }
        // The output takes what the players queued.
        audiotest::MixOneBlock();
    }
    while (passes < 50) std::this_thread::yield();
    stop = true;
    busThread.join();
    for (AudioBusPlayer* player : players) delete player;
    // The listener holds a reference to the local counter, so it has to be removed before the test
    // returns.
    RemoveSyncMarkerListener(listener);
    EXPECT_GE(passes.load(), 50);
    EXPECT_GT(events.load(), 0);
}

}  // namespace
