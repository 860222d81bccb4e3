// The demo's music is every scene's background music and plays through the
// sound graph's music mixer, so that the music volume setting reaches it.
#include <gtest/gtest.h>

#include <cmath>

#include "DemoGame.h"
#include "audio/manager/SoundManager.h"
#include "audio/output/AudioDevice.h"
#include "audio/output/AudioOutput.h"
#include "audio/soundengine/AudioMixer.h"
#include "base/FileTestSupport.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"

namespace {

TEST(MusicDemo, TheMusicIsBackgroundMusicThatTheMusicVolumeSets) {
    TQuillmoranGame game;
    FillDemoGame(game);
    TObjectList scenes;
    game.GetGameObject().GetLinkList(NameId::GameSceneLinks, 0, scenes);
    ASSERT_FALSE(scenes.empty());
    for (const TQulObjRef& scene : scenes) {
        EXPECT_NE(scene.GetPath(NameId::SceneBackgroundMusic).find(L"music.ogg"), std::wstring::npos)
            << scene.GetName().ToWide();
    }
    TObjectList scripts;
    game.GetGameObject().GetLinkList(NameId::GameScriptLinks, 0, scripts);
    for (const TQulObjRef& script : scripts)
        EXPECT_EQ(script.GetString(NameId::ScriptScript).find(L"music.ogg"), std::wstring::npos) << "a plain sound";

    // Volume changes open the output: the dummy driver's, closed at the end
    // for the tests after this one.
    ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
    {
        TSoundFFMPEG manager(false);
        manager.StopAudioThread();
        manager.LoadSoundGraph(&game);
        soundengine::AudioMixer* music = manager.FindMixerForSound(TQulObjRef(), kSoundKindMusic);
        EXPECT_NE(music, nullptr);
        manager.Update();
        if (music) {
            EXPECT_FLOAT_EQ(music->effectiveGain, 1.0f);
        }
        manager.SetVolumes(50, -1, -1, -1, -1);
        manager.Update();
        // The level curve: 10 ln(level / 100) decibels.
        if (music) {
            EXPECT_NEAR(music->effectiveGain, std::pow(10.0, 10.0 * std::log(0.5) / 20.0), 1e-4);
        }
        EXPECT_NE(manager.FindMixerForSound(TQulObjRef(), kSoundKindSpeech), music);
    }
    CloseAudioDevice();
    alListenerf(AL_GAIN, 1.0f);
}

}  // namespace
