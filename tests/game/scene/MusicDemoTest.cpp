// The demo's music is every scene's background music and plays through the
// sound graph's music mixer, so that the music volume setting reaches it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "DemoGame.h"
#include "audio/manager/SoundManager.h"
#include "audio/output/AudioDevice.h"
#include "audio/output/AudioOutput.h"
#include "audio/soundengine/AudioBus.h"
#include "audio/soundengine/AudioMixer.h"
#include "base/FileTestSupport.h"
#include "base/Utf8.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"

namespace {

uint32_t gClockMs = 1000;
uint32_t TestClock() { return gClockMs; }

// Root mean square of interleaved stereo frames [first, first + count).
double Rms(const std::vector<float>& stereo, size_t first, size_t count) {
    double sum = 0.0;
    for (size_t i = 2 * first; i < 2 * (first + count) && i < stereo.size(); ++i) sum += double(stereo[i]) * stereo[i];
    return std::sqrt(sum / double(2 * count));
}

// The demo's music played from its start for playMs, then stopped, with the
// output mixed block by block by hand (no device, and the graph clock stands
// still, so that nothing else takes the blocks). Answers the stereo output from
// the start and the index of the first frame after the stop.
std::vector<float> PlayDemoMusic(TQuillmoranGame& game, const std::string& musicFile, int playMs, int afterMs,
                                 size_t& stopFrame) {
    CloseAudioDevice();
    soundengine::SetGraphClock(TestClock);
    MixWithoutDevice(TestClock());
    std::vector<float> out;
    auto mix = [&](TSoundFFMPEG& manager, int ms) {
        for (int frames = 0; frames < ms * 48; frames += kAudioBlockFrames) {
            manager.AudioPass();
            std::vector<float> block(2 * kAudioBlockFrames);
            AudioMixCallback(nullptr, reinterpret_cast<uint8_t*>(block.data()), int(block.size() * sizeof(float)));
            out.insert(out.end(), block.begin(), block.end());
        }
    };
    {
        TSoundFFMPEG manager(false);
        manager.StopAudioThread();
        manager.LoadSoundGraph(&game);
        std::wstring path;
        FromUTF8(path, musicFile.c_str());
        const int32_t id = manager.PlayFile(path, TQulObjRef(), 0, 0, false, false, 0, kSoundKindMusic, 0);
        EXPECT_GT(id, 0);
        mix(manager, playMs);
        stopFrame = out.size() / 2;
        manager.StopSound(id);
        mix(manager, afterMs);
    }
    // The released effect slot goes now rather than 2 s later.
    gClockMs += 10000;
    soundengine::ExpireIdleEffectSlots();
    soundengine::SetGraphClock(nullptr);
    return out;
}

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

// The music mixer sends the music to a reverb of the sound graph: once the
// music stops, its tail goes on and dies away at the reverb's decay time.
// The same game without the send falls silent at once.
TEST(MusicDemo, TheMusicReachesTheOutputThroughTheReverb) {
    std::vector<TDemoFile> files;
    ASSERT_TRUE(BuildDemoGame(files));
    ScopedTempDir dir;
    const auto music =
        std::find_if(files.begin(), files.end(), [](const TDemoFile& f) { return f.path == "sounds/music.ogg"; });
    ASSERT_NE(music, files.end());
    WriteBytes(dir.OS("music.ogg"), music->bytes);

    TQuillmoranGame game;
    FillDemoGame(game);
    {
        TSoundFFMPEG manager(false);
        manager.StopAudioThread();
        manager.LoadSoundGraph(&game);
        soundengine::AudioMixer* mixer = manager.FindMixerForSound(TQulObjRef(), kSoundKindMusic);
        ASSERT_NE(mixer, nullptr);
        ASSERT_EQ(mixer->sends.size(), 1u);
        soundengine::AudioEffect* reverb = mixer->sends[0]->effect;
        ASSERT_NE(reverb, nullptr);
        EXPECT_EQ(reverb->effectType, 0) << "the standard reverb";
        EXPECT_FLOAT_EQ(mixer->sends[0]->level, 0.5f);
    }

    size_t stop = 0;
    const std::vector<float> wet = PlayDemoMusic(game, dir.OS("music.ogg"), 500, 1200, stop);
    ASSERT_GT(Rms(wet, 0, stop), 0.01) << "the music plays";
    // Windows of 20 ms from 0.1 s after the stop: the level in decibels
    // falls on a line whose slope is -60 dB per decay time (2.5 s).
    std::vector<double> t, db;
    for (size_t at = stop + 4800; at + 960 <= wet.size() / 2; at += 960) {
        const double level = Rms(wet, at, 960);
        ASSERT_GT(level, 0.0) << "the tail goes on " << double(at - stop) / 48000.0 << " s after the stop";
        t.push_back(double(at - stop) / 48000.0);
        db.push_back(20.0 * std::log10(level));
    }
    ASSERT_GE(t.size(), 40u);
    double mt = 0, md = 0;
    for (size_t i = 0; i < t.size(); ++i) mt += t[i], md += db[i];
    mt /= double(t.size());
    md /= double(t.size());
    double num = 0, den = 0;
    for (size_t i = 0; i < t.size(); ++i) num += (t[i] - mt) * (db[i] - md), den += (t[i] - mt) * (t[i] - mt);
    const double rt60 = -60.0 / (num / den);
    EXPECT_NEAR(rt60, 2.5, 0.15 * 2.5);

    // Without the send the music stops dead.
    TObjectList mixers;
    game.GetGameObject().GetLinkList(NameId::GameAudioMixLinks, 0, mixers);
    for (TQulObjRef mixer : mixers)
        if (mixer.GetName().ToWide() == L"eMusicVolume")
            mixer.SetString(NameId::AudioBusSettings, L"[{'type':'mixer','volume':0}]");
    const std::vector<float> dry = PlayDemoMusic(game, dir.OS("music.ogg"), 500, 300, stop);
    ASSERT_GT(Rms(dry, 0, stop), 0.01);
    EXPECT_EQ(Rms(dry, stop + 480, dry.size() / 2 - stop - 480), 0.0);
}

}  // namespace
