/*
 * Checks how sound is set up for a running player, how volume levels are kept, and how sounds of
 * the game reach the sound manager. The player tests start the whole program and look at the sound
 * state from inside the run, since output and service are gone once it ends. The level rules are
 * tested on a bare TSoundInterface, and the routing on a TGameControl whose sound slot points to a
 * recording manager.
 */
#include "audio/manager/SoundInterface.h"
#include "audio/output/AudioOutput.h"
#include "game/PlayerTestSupport.h"
#include "game/control/SoundService.h"
#include "game/RecordingSound.h"
#include "game/control/GameControl.h"
#include "game/scene/Animation.h"
#include "game/scene/Character.h"

namespace {

// What one look into the running player found. The levels start at -1 and the slot at null, values
// that the tests do not accept, so a callback that did not run is noticed.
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
    // Runs the player with these options, looks once and ends the run by answering false. The
    // results are copied out because the service does not outlive the run; afterwards the slot
    // pointer is good only for a comparison with null.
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
    // The configured 40 is a percentage, so the master gain is 40 / 100 = 0.4.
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
    // With "-ns" the service is still there and merely reports itself as disabled; it is the
    // output that stays closed.
    ASSERT_NE(seen.slot, nullptr);
    EXPECT_TRUE(seen.disabled);

    seen = RunAndLook({"-nv"});
    EXPECT_TRUE(seen.outputOpen);
    EXPECT_TRUE(seen.videosDisabled);
    // Switching videos off brings the movie level to 0 but leaves the output open and the master
    // gain at its full 1.0.
    EXPECT_EQ(seen.movieLevel, 0);
    EXPECT_FLOAT_EQ(seen.masterGain, 1.0f);
}

TEST(SoundInterface, VolumeLevelsFollowTheirRules) {
    TSoundInterface sound;
    sound.SetDisabled(true);  // keeps the output closed
    sound.SetVolumes(10, 20, 30, 40, 50);
    // Values outside 0 to 100 leave a level as it was: -1 keeps the music at 10, 101 keeps the
    // sound at 20 and -5 keeps the movie at 40. The limits themselves count, so speech becomes 0
    // and global 100.
    sound.SetVolumes(-1, 101, 0, -5, 100);
    EXPECT_EQ(sound.GetMusicVolume(), 10);
    EXPECT_EQ(sound.GetSoundVolume(), 20);
    EXPECT_EQ(sound.GetSpeechVolume(), 0);
    EXPECT_EQ(sound.GetMovieVolume(), 40);
    EXPECT_EQ(sound.GetGlobalVolume(), 100);
    EXPECT_EQ(sound.GetEffectiveGlobalLevel(), 100);
    // Here too -1 leaves a level alone. The movie level stays 40 with the global level at 25, so
    // the one is not scaled by the other.
    sound.ApplyVolumes(-1, -1, -1, -1, 25);
    EXPECT_EQ(sound.GetEffectiveGlobalLevel(), 25);
    EXPECT_EQ(sound.GetEffectiveMovieLevel(), 40);
}

}  // namespace

// Frame sounds and walking sounds of the player reach the game control's
// sound manager through its message slot: a frame sound as an ordinary sound
// (kind 0 would replace the music), the walking sound looping, and its
// levels follow the character by name.
TEST(GameSoundMessages, FrameAndWalkingSoundsReachTheSoundManagerAsTheirKinds) {
    TGameControl control;
    EXPECT_EQ(GameSoundMessages(), nullptr);
    TRecordingSoundManager manager;
    control.Services().sound = &manager;
    ASSERT_NE(GameSoundMessages(), nullptr);
    AnimationServices().PlayFrameSound(L"step.ogg", -3, 20, nullptr);
    CharacterServices().PlaySound(L"walk.ogg", -6, -40, true, kWalkingSoundKind);
    CharacterServices().SetSoundPropertiesByName(L"walk.ogg", -9, 50);
    ASSERT_EQ(manager.plays.size(), 2u);
    EXPECT_EQ(manager.plays[0].file, L"step.ogg");
    EXPECT_EQ(manager.plays[0].kind, kSoundKindSound);
    EXPECT_FALSE(manager.plays[0].loop);
    EXPECT_EQ(manager.plays[1].kind, kSoundKindWalk);
    EXPECT_TRUE(manager.plays[1].loop);
    EXPECT_EQ(manager.plays[1].balance, -40);
    ASSERT_EQ(manager.adjusted.size(), 1u);
    EXPECT_EQ(manager.adjusted[0], std::make_tuple(std::wstring(L"walk.ogg"), -9, 50));
    // The manager is declared after the control and is therefore destroyed first. Emptying the
    // slot keeps the control from holding a pointer to a dead manager while it is destroyed
    // itself.
    control.Services().sound = nullptr;
}
