// Speech timing against real sound: espeak-ng speaks a known sentence into a
// WAV file and sox tells its length; the text's "<pa>" part, played through
// the audio output (SDL's disk driver, which takes the samples in real
// time), ends when the playback has ended.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "audio/manager/SoundBase.h"
#include "audio/output/AudioDevice.h"
#include "audio/soundengine/AudioBusPlayer.h"
#include "audio/soundengine/AudioSourceBus.h"
#include "base/FileTestSupport.h"
#include "base/Thread.h"
#include "base/Utf8.h"
#include "game/texts/TextRuntime.h"
#include "game/texts/TextTestSupport.h"
#include "game/texts/TextLanguages.h"

namespace {

using soundengine::AudioBusPlayer;
using soundengine::AudioSourceBus;

// A speech sound: one source bus streamed by one player.
class TStreamedItem : public TSoundItem {
public:
    explicit TStreamedItem(AudioSourceBus* bus) : player(bus) {}
    void Resume() override { player.Resume(); }
    void Stop() override { player.Stop(); }
    void Unmute() override {}
    void Mute() override {}
    void SetFadeFactor(float) override {}
    int32_t GetVolume() override { return 100; }
    int32_t GetBalance() override { return 0; }
    bool IsPlaying() override { return !player.HasEnded(); }
    int32_t GetOffsetMs() override { return player.GetOffsetMs(); }
    int32_t GetDurationMs() override { return player.GetDurationMs(); }
    float GetFloatProperty() override { return 0; }
    bool IsLooping() override { return false; }
    void Pause() override { player.Pause(); }

    AudioBusPlayer player;
};

// The least of a sound manager that plays files: enough to answer the
// texts' messages on the sound base's signal slot.
class TStreamingSound : public TSoundBase {
public:
    ~TStreamingSound() override { StopAndDeleteAll(); }
    int32_t PlayFile(const std::wstring& file, const TQulObjRef&, int32_t, int32_t, bool, bool, int32_t, int32_t kind,
                     int32_t) override {
        auto* bus = new AudioSourceBus;
        bus->SetSource(WideToUTF8(file));
        auto* item = new TStreamedItem(bus);
        item->name = file;
        item->id = fNextId++;
        item->kind = kind;
        TMutexLocker lock(fItemMutex);
        fItems.push_back(item);
        return item->id;
    }
    void FadeSound(int32_t, int32_t, int32_t, bool) override {}
    void Update() override {
        TMutexLocker lock(fItemMutex);
        for (TSoundItem* item : fItems) soundengine::UpdateBusGraph(static_cast<TStreamedItem*>(item)->player);
    }
    bool SetItemProperties(TSoundItem*, int32_t, int32_t, bool, int32_t) override { return false; }

private:
    int32_t fNextId = 1;
};

// The fixture's services with the defaults for sound and files.
class TRealServices : public texttest::TTestTextServices {
public:
    TSoundMessages* Sound() override { return TTextServices::Sound(); }
    bool FileExists(const std::wstring& path) override { return TTextServices::FileExists(path); }
    bool ReadFile(const std::wstring& path, std::string& bytes) override {
        return TTextServices::ReadFile(path, bytes);
    }
};

bool RunTool(const std::string& command, std::string* output = nullptr) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    char buffer[256];
    std::string text;
    while (fgets(buffer, sizeof buffer, pipe)) text += buffer;
    const int status = pclose(pipe);
    if (output) *output = text;
    return status == 0;
}

}  // namespace

TEST(RealSpeech, APaPartEndsWhenThePlaybackEnds) {
    if (!RunTool("command -v espeak-ng >/dev/null && command -v soxi >/dev/null"))
        GTEST_SKIP() << "espeak-ng or sox is missing (tools/packages.txt [test])";
    ScopedTempDir dir;
    const std::string wav = dir.OS("speech.wav");
    ASSERT_TRUE(RunTool("espeak-ng -w '" + wav + "' 'The quill writes a letter in the garden.' 2>&1"));
    std::string seconds;
    ASSERT_TRUE(RunTool("soxi -D '" + wav + "'", &seconds));
    const double length = std::atof(seconds.c_str());
    ASSERT_GT(length, 1.0);

    ScopedEnv driver{"SDL_AUDIODRIVER", "disk"};
    ScopedEnv file{"SDL_DISKAUDIOFILE", dir.OS("out.raw").c_str()};
    ScopedEnv delay{"SDL_DISKAUDIODELAY", "5"};
    ASSERT_TRUE(EnsureAudioDevice());
    soundengine::InitAudioGraphBuffers();
    {
        scenetest::TEntityScope scope;
        TGameHarness h;
        TRealServices services;
        TStreamingSound sound;
        h.game.Services().sound = &sound;
        TQuillmoranGame& game = *h.game.GetGame();
        h.game.Texts().AttachGame(&game);
        TQulObjRef scene, text;
        game.CreateObject(scene, eScenes, game.GetGameObject(), NameId::GameSceneLinks, false);
        game.CreateObject(text, eTexts, scene, NameId::SceneName, false);
        TTextList items(1);
        items[0].text = TCountedString::FromWide(L"The quill writes a letter in the garden.<pa>Done.");
        items[0].path = TCountedString::FromWide(UTF8ToWide(wav.c_str()));
        items[0].languageId = game.GetGameObject().GetLink(NameId::GameStandardLanguage).GetObjectKey().id;
        text.SetTextList(NameId::TextTextLanguages, items);

        const auto start = std::chrono::steady_clock::now();
        TGText* shown = h.game.Texts().ShowCurrentText(text, nullptr, 0, TQulObjRef(), TPoint{});
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->ActiveText.GetBool(NameId::TextWaitForAudio));
        EXPECT_EQ(shown->SpeechSoundId, 1);
        double ended = -1;
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
            sound.Update();
            h.game.Texts().Update(5);
            const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (shown->ActiveText.GetString(NameId::TextCurrentText) == L"Done.") {
                ended = now;
                break;
            }
            SleepMs(5);
        }
        // The part ends with the playback: not before the sound's length,
        // and soon after it (a block of the output and a pass of the loop).
        EXPECT_GE(ended, length - 0.1);
        EXPECT_LE(ended, length + 1.0);
        h.game.Texts().Clear();
        h.game.Services().sound = nullptr;
        // The text languages are the process's; the game attached to the
        // texts set them.
        ResetTextLanguages();
    }
    CloseAudioDevice();
}
