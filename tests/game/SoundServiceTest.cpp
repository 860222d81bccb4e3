#include "audio/manager/SoundInterface.h"
#include "audio/output/AudioOutput.h"
#include "game/PlayerTestSupport.h"
#include "game/control/SoundService.h"

namespace {

struct SoundSeen {
    bool outputOpen = false;
    float masterGain = -1;
    TSoundInterface* slot = nullptr;
    bool disabled = false;
    bool videosDisabled = false;
    int32_t movieLevel = -1;
};

class SoundServiceTest : public PlayerTest {
protected:
    SoundSeen RunAndLook(const std::vector<std::string>& args) {
        SoundSeen seen;
        Run(args, 0, [&](uint32_t) {
            seen.outputOpen = IsAudioOutputOpen();
            seen.masterGain = GetMasterGain();
            seen.slot = GameControl->GetSound();
            if (seen.slot) {
                seen.disabled = seen.slot->IsDisabled();
                seen.videosDisabled = seen.slot->AreVideosDisabled();
                seen.movieLevel = seen.slot->GetEffectiveMovieLevel();
            }
            return false;
        });
        return seen;
    }
};

TEST_F(SoundServiceTest, OutputOpensAtStartWithTheVolumesAndClosesAtExit) {
    WriteGame("game.qzt");
    WriteBytes(temp.OS("program/config.ini"), "GlobalVolume = 40\nMovieVolume = 30\n");
    SoundSeen seen = RunAndLook({});
    EXPECT_TRUE(seen.outputOpen);
    EXPECT_FLOAT_EQ(seen.masterGain, 0.4f);
    ASSERT_NE(seen.slot, nullptr);
    EXPECT_FALSE(seen.disabled);
    EXPECT_EQ(seen.movieLevel, 30);
    EXPECT_FALSE(IsAudioOutputOpen());
    EXPECT_EQ(GetSoundService(), nullptr);
    // The service's volumes are the ones written back.
    EXPECT_NE(ReadBytes(UserDir() + "/config.ini").find("GlobalVolume = 40"), std::string::npos);
}

TEST_F(SoundServiceTest, OptionsSwitchSoundAndVideosOff) {
    WriteGame("game.qzt");
    SoundSeen seen = RunAndLook({"-ns"});
    EXPECT_FALSE(seen.outputOpen);
    ASSERT_NE(seen.slot, nullptr);
    EXPECT_TRUE(seen.disabled);

    seen = RunAndLook({"-nv"});
    EXPECT_TRUE(seen.outputOpen);
    EXPECT_TRUE(seen.videosDisabled);
    EXPECT_EQ(seen.movieLevel, 0);
    EXPECT_FLOAT_EQ(seen.masterGain, 1.0f);
}

TEST(SoundInterface, VolumeLevelsFollowTheirRules) {
    TSoundInterface sound;
    sound.SetDisabled(true);  // keeps the output closed
    sound.SetVolumes(10, 20, 30, 40, 50);
    sound.SetVolumes(-1, 101, 0, -5, 100);
    EXPECT_EQ(sound.GetMusicVolume(), 10);
    EXPECT_EQ(sound.GetSoundVolume(), 20);
    EXPECT_EQ(sound.GetSpeechVolume(), 0);
    EXPECT_EQ(sound.GetMovieVolume(), 40);
    EXPECT_EQ(sound.GetGlobalVolume(), 100);
    EXPECT_EQ(sound.GetEffectiveGlobalLevel(), 100);
    sound.ApplyVolumes(-1, -1, -1, -1, 25);
    EXPECT_EQ(sound.GetEffectiveGlobalLevel(), 25);
    EXPECT_EQ(sound.GetEffectiveMovieLevel(), 40);
}

}  // namespace
