/*
 * Checks the trap around script calls, the replaceable clock and random source, and the fake sound
 * manager that other scene tests can lean on.
 */
#include <gtest/gtest.h>

#include "base/FileTestSupport.h"
#include "base/Random.h"
#include "game/scene/SceneTestSupport.h"
#include "game/services/RuntimeServices.h"
#include "game/services/ScriptBehaviour.h"

using namespace scenetest;

namespace {

TEST(ScriptTrap, AScriptErrorEndsOnlyThatCall) {
    TFakeBehaviour first, second;
    first.failing = {"Update"};
    LogCapture log;
    std::vector<bool> results;
    for (TFakeBehaviour* behaviour : {&first, &second}) {
        // The trap returns false when the call inside raises an error. The rest of that call is
        // skipped, so the first behaviour has no Render, while the loop goes on to the second.
        results.push_back(CallUnderScriptTrap([&] {
            behaviour->Update(0.5f);
            behaviour->Render();
        }));
    }
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    EXPECT_EQ(first.calls, std::vector<std::string>{"Update 0.5"});
    EXPECT_EQ(second.calls, (std::vector<std::string>{"Update 0.5", "Render"}));
    EXPECT_TRUE(log.Contains("Script error: attempt to call a nil value")) << log.Text();
}

TEST(RuntimeServices, ClockAndRandomNumbersCanBeInjected) {
    {
        TManualClock clock;
        // The clock and random source stay in force until this block ends. The scripted values
        // start over after the last one and are cut to 15 bits: 40000 & 0x7FFF = 7232.
        TScriptedRandom random({5, 40000, 32767});
        clock.now = 1234;
        EXPECT_EQ(RuntimeNow(), 1234u);
        EXPECT_EQ(RuntimeRandom(), 5);
        EXPECT_EQ(RuntimeRandom(), 40000 & 0x7FFF);
        EXPECT_EQ(RuntimeRandom(), 32767);
        EXPECT_EQ(RuntimeRandom(), 5);
    }
    // Back to the engine generator.
    EngineSrand(7);
    TRandom expected(7);
    EXPECT_EQ(RuntimeRandom(), expected.Next());
}

TEST(FakeSound, AnswersTheSoundMessagesAndRecordsPlays) {
    TFakeSound sound;
    TSoundReply reply;
    TSoundMessage play;
    play.code = kSoundPlay;
    play.file = L"speech\\hello.ogg";
    play.a = 100;
    play.b = -20;
    play.d = 2;
    sound.HandleSoundMessage(play, reply);
    EXPECT_EQ(reply.code, kSoundIsPlaying);
    EXPECT_EQ(reply.value, 1);
    ASSERT_EQ(sound.plays.size(), 1u);
    EXPECT_EQ(sound.plays[0].balance, -20);

    TSoundMessage query;
    query.code = kSoundIsPlaying;
    query.file = play.file;
    sound.HandleSoundMessage(query, reply);
    EXPECT_EQ(reply.value, 1);
    // The stop message copies the query and so names the same file, which the next query then
    // reports as no longer playing.
    TSoundMessage stop = query;
    stop.code = kSoundStop;
    sound.HandleSoundMessage(stop, reply);
    sound.HandleSoundMessage(query, reply);
    EXPECT_EQ(reply.value, 0);

    sound.disabled = true;
    sound.HandleSoundMessage(play, reply);
    // While sound is disabled, a play is answered with -1 and is not added to the recorded plays.
    EXPECT_EQ(reply.value, -1);
    EXPECT_EQ(sound.plays.size(), 1u);
}

}  // namespace
