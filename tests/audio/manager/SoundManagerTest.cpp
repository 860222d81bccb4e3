/*
 * Tests TSoundFFMPEG from the file on disk to the rendered output, along with its sound graph and
 * its audio thread. The fixture points SDL at its disk driver and replaces the graph clock with a
 * variable. Most tests stop the audio thread and then move the clock, AudioPass and Update by
 * hand, so that fades and endings fall at known times. The tests that need the real thread put the
 * real clock back first. In both cases the main thread starts sounds, the audio pass feeds their
 * players, and Update applies fades and removes what has ended.
 */
#include "audio/manager/SoundManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "../AudioTestSupport.h"
#include "audio/output/AudioDevice.h"
#include "audio/output/AudioOutput.h"
#include "audio/soundengine/AudioBus.h"
#include "audio/soundengine/AudioBusPlayer.h"
#include "audio/soundengine/AudioMixer.h"
#include "audio/soundengine/SoundGraphUpgrade.h"
#include "base/Log.h"
#include "base/Thread.h"
#include "base/Utf8.h"
#include "data/game/GameNames.h"
#include "data/game/GameUpgrade.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/CountedString.h"

using namespace audiotest;
using soundengine::AudioBusPlayer;
using soundengine::AudioMixer;

namespace {

// A plain variable without synchronisation, so tests change it only while no audio thread is
// running.
uint32_t gNow = 0;
uint32_t FakeClock() { return gNow; }

// Writes 16-bit little-endian samples with the same value in each channel. The length is in
// frames: 4410 are 0.1 s, and one period of the 441 Hz tone takes 100 frames. The peak is 16000,
// about 0.49 of full scale.
std::string MakeTone(const std::string& name, int frames, uint16_t channels = 1) {
    std::vector<uint8_t> samples;
    for (int i = 0; i < frames; ++i) {
        const auto value = int16_t(std::lround(16000.0 * std::sin(2.0 * M_PI * 441.0 * i / 44100.0)));
        for (int c = 0; c < channels; ++c) {
            samples.push_back(uint8_t(value & 0xFF));
            samples.push_back(uint8_t((value >> 8) & 0xFF));
        }
    }
    WavFormat format;
    format.rate = 44100;
    format.channels = channels;
    const std::string path = FixturePath(name);
    EXPECT_TRUE(WriteBytes(path, BuildWav(format, samples)));
    return path;
}

std::wstring Wide(const std::string& text) { return WStringFromUTF8(text.c_str()); }

// Collects the log lines through the debug-link sender.
struct LogCapture {
    // The sender lambda captures nothing, so the lines live in static storage. They are cleared
    // here because they outlast the object and would otherwise still hold those of an earlier
    // capture.
    LogCapture() {
        Lines().clear();
        SetLogLinkSender([](const char*, const char* data, size_t length) {
            Lines().push_back(WStringFromUTF8(std::string(data, length).c_str()));
        });
    }
    // The sender is global; removing it stops later tests from adding to the list.
    ~LogCapture() { SetLogLinkSender(nullptr); }
    static std::vector<std::wstring>& Lines() {
        static std::vector<std::wstring> lines;
        return lines;
    }
    // Searches line by line, so a text that spans two log calls is not found.
    bool Contains(const std::wstring& text) const {
        for (const auto& line : Lines())
            if (line.find(text) != std::wstring::npos) return true;
        return false;
    }
};

// Holds the manager of one test and resets the global audio state around it, since device, clock
// and sound objects outlive a single manager.
class SoundManager : public testing::Test {
protected:
    // The variables have to be set before the output opens, because SDL reads them at that point.
    void SetUp() override {
        // Whatever opens the output writes to a file.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", FixturePath("output.raw").c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "5", 1);
        ResetAudioObjectsForTest();
        soundengine::SetGraphClock(FakeClock);
        gNow = 1000;
    }
    void TearDown() override {
        // The manager goes first: its thread may still be using the device and the clock. The
        // audio objects are reset last, when nothing plays them any more.
        manager.reset();
        CloseAudioDevice();
        soundengine::SetGraphClock(nullptr);
        ResetAudioObjectsForTest();
    }
    // A manager without output and without its thread: the test drives the
    // passes.
    TSoundFFMPEG& Quiet() {
        // The constructor starts the audio thread even when no output is asked for, so it has to
        // be stopped before a test moves gNow.
        manager = std::make_unique<TSoundFFMPEG>(false);
        manager->StopAudioThread();
        return *manager;
    }
    // Moves the clock before Update, so that fades see the new time. It does not run AudioPass; a
    // test in which a sound must play to its end calls that itself.
    void Tick(uint32_t ms) {
        gNow += ms;
        manager->Update();
    }
    int32_t Play(const std::string& path, int32_t db = 0, int32_t kind = kSoundKindSound, bool loop = false) {
        return manager->PlaySound(Wide(path), TQulObjRef(), db, 0, loop, kind, 0, 0);
    }
    // Gives null once the item has been removed, which is how the tests see that a sound is gone.
    // It takes no lock of its own; its callers have stopped the audio thread. A pointer obtained
    // here is dead after the item's removal.
    TFFMPEGSoundItem* Item(int32_t id) {
        for (TSoundItem* item : manager->GetSoundItems())
            if (item->id == id) return static_cast<TFFMPEGSoundItem*>(item);
        return nullptr;
    }

    std::unique_ptr<TSoundFFMPEG> manager;
};

TEST_F(SoundManager, PlaysFilesAsItemsWithIdsAndProperties) {
    Quiet();
    const std::string path = MakeTone("a.wav", 44100);
    const int32_t first = Play(path + "#second", -6);
    ASSERT_GT(first, 0);
    TFFMPEGSoundItem* item = Item(first);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->name, Wide(path)) << "the '#' suffix is cut";
    // -6 dB is 10^(-6/20) = 0.5012, held as 50.12 percent in the item, reported as the whole
    // number 50 and passed to the player as 0.5012.
    EXPECT_NEAR(item->volume, 50.12f, 0.01f);
    EXPECT_EQ(manager->GetVolume(first), 50);
    EXPECT_NEAR(item->player->volume, 0.5012f, 0.001f);
    EXPECT_TRUE(manager->IsPlaying(first));
    EXPECT_EQ(manager->GetDurationMs(first), 1000);
    EXPECT_EQ(manager->GetSoundId(Wide(path)), first);

    const int32_t second = Play(path);
    EXPECT_EQ(second, first + 1) << "a sound that is not kept gets a new id";

    // Clamping: 6 dB is 0 dB, a balance of 150 is full right.
    EXPECT_TRUE(manager->SetSoundProperties(first, 6, 150, true, 0));
    EXPECT_EQ(item->volumeDb, 0.0f);
    EXPECT_EQ(item->balance, 1.0f);
    EXPECT_TRUE(manager->IsLooping(first));
    EXPECT_TRUE(manager->SetSoundProperties(first, -100, 40, true, 0));
    // -100 dB is 10^-5, or 0.001 percent: very quiet but not zero.
    EXPECT_NEAR(item->volume, 0.001f, 1e-5f);
    EXPECT_EQ(manager->GetBalance(first), 40);
    EXPECT_TRUE(manager->SetSoundProperties(first, 0, -100, true, 0));
    EXPECT_EQ(manager->GetBalance(first), -100);
    item->volume = 80.0f;
    item->SetFadeFactor(0.5f);
    // The player gets the product of both values: 80 percent x 0.5 = 0.4.
    EXPECT_FLOAT_EQ(item->player->volume, 0.4f);
    EXPECT_EQ(item->GetFloatProperty(), 0.0f);

    // Pause, resume and stop by id.
    EXPECT_TRUE(manager->TogglePause(first));
    EXPECT_TRUE(manager->IsPaused(first));
    // The second copy is still playing, yet the lookup does not go on to it: the first item of the
    // name decides.
    EXPECT_EQ(manager->GetSoundId(Wide(path)), -1) << "the first of the name is paused";
    EXPECT_TRUE(manager->TogglePause(first));
    EXPECT_FALSE(manager->IsPaused(first));
    // An ordinary sound is deleted by the stop, so the item pointer must not be used from here on.
    EXPECT_TRUE(manager->StopSound(first));
    EXPECT_EQ(Item(first), nullptr);
    EXPECT_FALSE(manager->StopSound(first));
    EXPECT_EQ(manager->GetVolume(first), -1);
    EXPECT_EQ(manager->GetOffsetMs(first), -1);
    EXPECT_EQ(manager->GetDurationMs(first), -1);
}

TEST_F(SoundManager, BadFilesGiveMinusOneOrAnIdThatEndsQuietly) {
    Quiet();
    LogCapture log;
    const std::string missing = FixturePath("missing.ogg");
    EXPECT_EQ(Play(missing), -1);
    // The message is checked word for word, including the path, so a change of its wording has to
    // be made here too.
    EXPECT_TRUE(log.Contains(L"Failed to open soundfile '" + Wide(missing) +
                             L"'. Audio format is probably not supported or file is corrupt."));
    EXPECT_TRUE(manager->GetSoundItems().empty()) << "nothing is added";

    const std::string junk = FixturePath("junk.ogg");
    // The file exists and can be read but holds no audio format, so opening succeeds and decoding
    // does not.
    ASSERT_TRUE(WriteBytes(junk, std::vector<uint8_t>(4000, 0x5A)));
    const int32_t id = Play(junk);
    ASSERT_GT(id, 0) << "a readable file gives an id";
    EXPECT_EQ(manager->GetSoundItems().size(), 1u);
    // Without a decoder it plays nothing and is retired like a finished sound.
    manager->AudioPass();
    // Tick runs Update alone, so the audio pass above has to come first for the updates to find
    // the sound ended.
    Tick(10);
    Tick(10);
    EXPECT_TRUE(manager->GetSoundItems().empty());
}

// Without an output device a sound still ends at its length on the game
// clock, so that whatever waits for it (a text waiting for its speech) goes on.
TEST_F(SoundManager, WithoutADeviceSoundsEndAtTheirLength) {
    Quiet();
    ASSERT_FALSE(IsAudioOutputOpen());
    const int32_t id = Play(MakeTone("speech.wav", 13230), 0, kSoundKindSpeech);  // 0.3 s
    ASSERT_GT(id, 0);
    // At 0.1 s this loop would end before the speech if looping were ignored.
    const int32_t looped = Play(MakeTone("loop.wav", 4410), 0, kSoundKindSound, true);
    uint32_t elapsed = 0;
    // The 2000 ms limit keeps a sound that never ends from hanging the test. Each turn runs the
    // audio pass before the update, in 10 ms steps.
    while (Item(id) && elapsed < 2000) {
        gNow += 10;
        elapsed += 10;
        manager->AudioPass();
        manager->Update();
    }
    EXPECT_EQ(Item(id), nullptr) << "the sound never ended";
    EXPECT_GE(elapsed, 300u);
    // The sound lasts 13230 / 44100 = 300 ms; the further 100 ms leave ten turns for its end to be
    // noticed and the item removed.
    EXPECT_LE(elapsed, 400u);
    EXPECT_NE(Item(looped), nullptr) << "a looping sound plays on";
}

// The kind decides what a stop does: here the item stays in the list, while a plain sound is
// deleted by the same call.
TEST_F(SoundManager, KeptWalkingSoundsReuseTheirItem) {
    Quiet();
    const std::wstring path = Wide(MakeTone("steps.wav", 4410));
    const int32_t id = manager->PlaySound(path, TQulObjRef(), 0, 0, true, kSoundKindWalk, 0, 0);
    ASSERT_GT(id, 0);
    EXPECT_TRUE(manager->StopSound(id));
    ASSERT_EQ(manager->GetSoundItems().size(), 1u) << "a kept item is only stopped";
    EXPECT_TRUE(manager->GetSoundItems()[0]->stopped);
    // The replay finds the stopped item by its name and clears the mark, so the id stays the same
    // and the list does not grow.
    EXPECT_EQ(manager->PlaySound(path, TQulObjRef(), 0, 0, true, kSoundKindWalk, 0, 0), id);
    EXPECT_EQ(manager->GetSoundItems().size(), 1u);
    EXPECT_FALSE(manager->GetSoundItems()[0]->stopped);
}

TEST_F(SoundManager, FadesEndAtTheirFactor) {
    Quiet();
    const std::string path = MakeTone("fade.wav", 44100);
    const int32_t gone = Play(path);
    const int32_t half = Play(path);
    Tick(0);
    manager->FadeSound(gone, 1000, -100, false);
    manager->FadeSound(half, 1000, -6, false);
    Tick(500);
    ASSERT_NE(Item(gone), nullptr);
    // Halfway to a target of 0.00001 the linear fade stands at about 0.5.
    EXPECT_NEAR(Item(gone)->fadeFactor, 0.5f, 0.01f);
    // Now 1100 ms have passed since the start, beyond the end of both fades.
    Tick(600);
    EXPECT_EQ(Item(gone), nullptr) << "a fade to -100 dB removes the item";
    ASSERT_NE(Item(half), nullptr);
    // -6 dB is a factor of 0.501. Reaching it leaves the item in place, unlike the fade to -100
    // dB.
    EXPECT_NEAR(Item(half)->player->volume, 0.501f, 0.01f);
    EXPECT_TRUE(manager->IsPlaying(half));

    // A folded fade moves into the volume.
    manager->FadeSound(half, 100, -6, true);
    Tick(200);
    EXPECT_EQ(Item(half)->fadeFactor, 1.0f);
    EXPECT_EQ(manager->GetVolume(half), 50);
}

TEST_F(SoundManager, BackgroundMusicRulesAndMessages) {
    Quiet();
    const std::string a = MakeTone("music-a.wav", 44100), b = MakeTone("music-b.wav", 44100);
    const int32_t first = manager->PlaySound(Wide(a), TQulObjRef(), 0, 0, false, kSoundKindMusic, 500, 0);
    ASSERT_GT(first, 0);
    // The call passed false for looping; the music kind overrides it.
    EXPECT_TRUE(manager->IsLooping(first)) << "music loops";
    EXPECT_TRUE(Item(first)->fading) << "music fades in";
    EXPECT_EQ(manager->PlaySound(Wide(a + "#2"), TQulObjRef(), 0, 0, false, kSoundKindMusic, 500, 0), -1)
        << "the same music again does nothing";
    const int32_t second = manager->PlaySound(Wide(b), TQulObjRef(), 0, 0, false, kSoundKindMusic, 500, 0);
    ASSERT_GT(second, first);
    // The target is 10^(-100/20) = 0.00001, the level at which a finished fade deletes the item.
    EXPECT_NEAR(Item(first)->fadeTarget, 0.00001f, 1e-6f) << "the old music fades out";
    Tick(0);
    // 600 ms exceed the 500 ms fade, which the old music shares with the fade-in of the new one.
    Tick(600);
    EXPECT_EQ(Item(first), nullptr);
    EXPECT_NE(Item(second), nullptr);

    TSignalMessage message, result;
    message.code = 4104;
    message.file = Wide(a);
    message.arg4 = kSoundKindSound;
    manager->OnSignal(message, result);
    EXPECT_EQ(result.code, 4104);
    // The file plays again as an ordinary sound beside the music, under a new and higher id.
    EXPECT_GT(result.arg1, second);
    message = TSignalMessage();
    message.code = 4096;
    message.file = Wide(a);
    manager->OnSignal(message, result);
    EXPECT_EQ(result.arg1, 1);
    // The message still names the same file, so this repeats the earlier question after everything
    // was stopped, and the answer turns from 1 to 0.
    message.code = 4111;
    manager->OnSignal(message, result);
    message.code = 4096;
    manager->OnSignal(message, result);
    EXPECT_EQ(result.arg1, 0);
    message.code = 4112;
    manager->OnSignal(message, result);
    EXPECT_EQ(result.code, 4114);
    // A level of -1 leaves that volume as it was, so this changes just the first one, which code
    // 4100 reports.
    manager->SetVolumes(30, -1, -1, -1, -1);
    message.code = 4100;
    manager->OnSignal(message, result);
    EXPECT_EQ(result.arg1, 30);
}

// Pause with hold, forced resume and the focus pause of all sounds.
TEST_F(SoundManager, PauseHoldAndResume) {
    Quiet();
    const std::string path = MakeTone("hold.wav", 44100);
    const int32_t music = manager->PlaySound(Wide(path), TQulObjRef(), 0, 0, true, kSoundKindMusic, 0, 0);
    const int32_t sound = Play(MakeTone("other.wav", 44100));
    manager->PauseSoundsOfKind(kSoundKindMusic, true);
    EXPECT_TRUE(manager->IsPaused(music));
    manager->ResumeSoundsOfKind(kSoundKindMusic, false);
    EXPECT_TRUE(manager->IsPaused(music)) << "held";
    // Pausing without hold does not remove a hold that is already set. Both sounds are paused now,
    // but the unforced resume brings back the plain sound alone.
    manager->PauseAll(false);
    EXPECT_TRUE(manager->IsPaused(sound));
    manager->ResumeAll(false);
    EXPECT_FALSE(manager->IsPaused(sound));
    EXPECT_TRUE(manager->IsPaused(music));
    manager->ResumeAll(true);
    EXPECT_FALSE(manager->IsPaused(music));
    EXPECT_TRUE(manager->IsPlaying(music));
}

// ---- the sound graph

struct GraphGame {
    // Builds a small game in memory, so the sound graph is loaded from real game objects without a
    // game file.
    TQuillmoranGame game;
    // An empty parent puts the bus under the game's root object. The field picks the link list: by
    // default the mixers of the game; tests pass another one for containers or for children of a
    // bus.
    TQulObjRef Bus(const char* name, int32_t type, const TQulObjRef& parent = TQulObjRef(),
                   int32_t field = NameId::GameAudioMixLinks) {
        TQulObjRef bus;
        game.CreateObject(bus, eAudioBusses, parent.IsEmpty() ? game.GetGameObject() : parent, field, false);
        bus.SetName(TCountedString(name));
        bus.SetInt(NameId::AudioBusType, type);
        return bus;
    }
};

TEST_F(SoundManager, MixersOfTheGraphAndTheirChoice) {
    Quiet();
    GraphGame g;
    TQulObjRef music1 = g.Bus("eMusicVolume", soundengine::kBusMixer);
    TQulObjRef sound = g.Bus("eSoundVolume", soundengine::kBusMixer);
    TQulObjRef speech = g.Bus("eSpeechVolume", soundengine::kBusMixer);
    TQulObjRef music2 = g.Bus("eMusicVolume", soundengine::kBusMixer);
    TQulObjRef voices = g.Bus("Voices", soundengine::kBusMixer, speech, NameId::AudioBusLinks);
    TQulObjRef walk = g.Bus("Walk", soundengine::kBusMixer);
    g.Bus("NotAMixer", soundengine::kBusMix);
    TQulObjRef root = g.game.GetGameObject();
    root.SetLink(NameId::GameDefaultSpeechBus, voices, false);
    manager->LoadSoundGraph(&g.game);
    // The five are the top-level mixers, including both named eMusicVolume. Voices lies below the
    // speech mixer and is not counted, nor is the bus of type kBusMix.
    ASSERT_EQ(manager->Mixers().size(), 5u);
    ASSERT_NE(manager->MusicMixer(), nullptr);
    // The walk starts at the last top-level mixer: the last one of a name wins.
    EXPECT_EQ(manager->MusicMixer()->objectId, uint32_t(music1->GetObjectId()));
    EXPECT_EQ(manager->SpeechMixer()->objectId, uint32_t(speech->GetObjectId()));
    EXPECT_EQ(manager->MovieMixer(), nullptr);

    // Defaults by kind, characters without a bus speak into the speech default.
    EXPECT_EQ(manager->FindMixerForSound(TQulObjRef(), kSoundKindWalk), manager->SoundMixer());
    root.SetLink(NameId::GameWalksoundBus, walk, false);
    EXPECT_EQ(manager->FindMixerForSound(TQulObjRef(), kSoundKindWalk)->objectId, uint32_t(walk->GetObjectId()));
    TQulObjRef quill;
    g.game.CreateObject(quill, eCharacters, root, NameId::GameCharacterLinks, false);
    // The default speech bus of the game comes before the mixer named eSpeechVolume, and the
    // character's own bus, set next, comes before both.
    EXPECT_EQ(manager->FindMixerForSound(quill, kSoundKindSpeech)->objectId, uint32_t(voices->GetObjectId()));
    quill.SetLink(NameId::CharacterAudioBus, walk, false);
    EXPECT_EQ(manager->FindMixerForSound(quill, kSoundKindSpeech)->objectId, uint32_t(walk->GetObjectId()));

    // An item follows a change of its character's bus. (A file name of its
    // own: the decoded sounds are kept by name for the process.)
    const std::string path = MakeTone("voice.wav", 44100);
    quill.ClearLink(NameId::CharacterAudioBus, false);
    const int32_t id = manager->PlaySound(Wide(path), quill, 0, 0, false, kSoundKindSpeech, 0, 0);
    EXPECT_EQ(Item(id)->mixer->objectId, uint32_t(voices->GetObjectId()));
    quill.SetLink(NameId::CharacterAudioBus, walk, false);
    // Changing the link does not move a sound that is already playing; this call looks up the
    // mixer again and hands it to the player as well.
    manager->ResolveMixers();
    EXPECT_EQ(Item(id)->mixer->objectId, uint32_t(walk->GetObjectId()));
    EXPECT_EQ(Item(id)->player->mixer, Item(id)->mixer);

    // The volume levels reach their mixers on the update.
    manager->SetVolumes(50, -1, -1, -1, -1);
    Tick(10);
    // Level 50 becomes 10 x ln(0.5) = -6.93, not the -6.02 of the usual decibel formula. The
    // untouched level of 100 gives 0.
    EXPECT_NEAR(manager->MusicMixer()->volume, -6.93f, 0.01f);
    EXPECT_NEAR(manager->SoundMixer()->volume, 0.0f, 1e-6f);

    // A new graph stops every sound.
    manager->LoadSoundGraph(nullptr);
    EXPECT_TRUE(manager->GetSoundItems().empty());
    EXPECT_EQ(manager->MusicMixer(), nullptr);
}

// Counts the players in the manager's list, including those fading out; they leave it when the
// audio pass retires them.
size_t ActiveBuses(TSoundFFMPEG& manager) { return manager.BusPlayers().size(); }

// Players are listed in the order they were started, which the fixed indices in the tests rely on.
AudioBusPlayer* ActiveBus(TSoundFFMPEG& manager, size_t i) {
    return static_cast<AudioBusPlayer*>(manager.BusPlayers()[i]);
}

TEST_F(SoundManager, BusesPlayOnceFadeAndRetire) {
    Quiet();
    GraphGame g;
    // Buses that play a long tone, so that only fades end them.
    const std::wstring tone = Wide(MakeTone("bus.wav", 441000));
    auto withSound = [&](const char* name, int32_t type) {
        TQulObjRef bus = g.Bus(name, type, TQulObjRef(), NameId::GameAudioContainerLinks);
        TQulObjRef sound = g.Bus("Tone", soundengine::kBusSound, bus, NameId::AudioBusLinks);
        sound.SetString(NameId::AudioBusSettings, L"[{'type':'sound','src':'" + tone + L"','looping':true}]", false);
        return bus;
    };
    TQulObjRef mix = withSound("Mix", soundengine::kBusMix);
    TQulObjRef random = withSound("Random", soundengine::kBusRandom);
    TQulObjRef scene = withSound("Scene", soundengine::kBusMix);
    manager->LoadSoundGraph(&g.game);

    manager->PlayBus(mix, 0, 0);
    manager->PlayBus(mix, 0, 0);
    EXPECT_EQ(ActiveBuses(*manager), 1u) << "a bus played twice starts once";
    manager->PlayBus(random, 0, 0);
    manager->PlayBus(random, 0, 0);
    EXPECT_EQ(ActiveBuses(*manager), 3u) << "a random bus starts again";
    // This mark is false for a bus started by PlayBus, though it is playing, and true below for
    // the one started by LoadBusDefinitions.
    EXPECT_FALSE(ActiveBus(*manager, 0)->active);

    manager->LoadBusDefinitions({scene});
    ASSERT_EQ(ActiveBuses(*manager), 4u);
    AudioBusPlayer* definition = ActiveBus(*manager, 3);
    EXPECT_TRUE(definition->active);
    EXPECT_FALSE(definition->fadeOut);
    // A loaded definition fades in over 400 ms and fades out over the same time when it is
    // dropped.
    EXPECT_EQ(definition->fadeDuration, 400);
    manager->LoadBusDefinitions({scene});
    EXPECT_EQ(ActiveBuses(*manager), 4u) << "a bus that plays already is kept";

    // Loading other definitions fades the old ones out; played buses stay.
    manager->LoadBusDefinitions({});
    EXPECT_TRUE(definition->fadeOut);
    EXPECT_EQ(definition->fadeDuration, 400);
    EXPECT_FALSE(ActiveBus(*manager, 0)->fadeOut);

    manager->FadeBus(mix, soundengine::kFadeSquare, 100);
    EXPECT_TRUE(ActiveBus(*manager, 0)->fadeOut);
    // 500 ms cover both the 100 ms fade of the mix and the 400 ms fade of the definition, so one
    // pass ends the two and leaves the two random players. The pointer to the definition is not
    // used after this.
    gNow += 500;
    manager->AudioPass();
    EXPECT_EQ(ActiveBuses(*manager), 2u) << "the faded buses end";
    // Ended players stay counted until ResetBuses clears them.
    EXPECT_EQ(manager->FinishedBusCount(), 2u);
    manager->ResetBuses();
    EXPECT_EQ(manager->FinishedBusCount(), 0u);

    manager->SetDisabled(true);
    manager->PlayBus(mix, 0, 0);
    manager->LoadBusDefinitions({scene});
    EXPECT_EQ(ActiveBuses(*manager), 2u) << "nothing starts while sound is off";
}

TEST_F(SoundManager, OldAudioBusesUpgradeToSoundGraphSettings) {
    GraphGame g;
    TQulObjRef mixer = g.Bus("Old mixer", soundengine::kBusMixer);
    TQulObjRef mix = g.Bus("Old mix", soundengine::kBusMix, TQulObjRef(), NameId::GameAudioContainerLinks);
    TQulObjRef child = g.Bus("Old sound", soundengine::kBusSound, mix, NameId::AudioBusLinks);
    const std::string path = MakeTone("old.wav", 44100);
    child.SetString(NameId::AudioBusSettings, L"[{'type':'sound','src':'" + Wide(path) + L"'}]", false);
    mix.SetLink(NameId::AudioBusOutputBus, mixer, false);

    // The conversion is a global hook. It is emptied first so the refusal does not depend on what
    // ran before, and again after the upgrade so that it does not carry over into other tests.
    SetAudioBusUpgrade(nullptr);
    {
        LogCapture log;
        EXPECT_FALSE(UpgradeLoadedGame(g.game, 190, true)) << "refused without the conversion";
        EXPECT_TRUE(log.Contains(L"below version 194"));
    }
    soundengine::InstallSoundGraphUpgrade();
    ASSERT_TRUE(UpgradeLoadedGame(g.game, 190, true));
    SetAudioBusUpgrade(nullptr);
    EXPECT_EQ(mixer.GetString(NameId::AudioBusSettings).substr(0, 2), L"[{");
    EXPECT_NE(mixer.GetString(NameId::AudioBusSettings).find(L"'mixer'"), std::wstring::npos);
    EXPECT_NE(mix.GetString(NameId::AudioBusSettings).find(L"'mix'"), std::wstring::npos);
    // The child keeps its sound file through the conversion.
    EXPECT_NE(child.GetString(NameId::AudioBusSettings).find(L"old.wav"), std::wstring::npos);

    // The upgraded bus plays through its mixer.
    Quiet();
    manager->LoadSoundGraph(&g.game);
    manager->PlayBus(mix, 0, 0);
    ASSERT_EQ(ActiveBuses(*manager), 1u);
    AudioBusPlayer* player = ActiveBus(*manager, 0);
    ASSERT_NE(player->mixer, nullptr);
    EXPECT_EQ(player->mixer->objectId, uint32_t(mixer->GetObjectId()));
    ASSERT_NE(player->bus, nullptr);
    ASSERT_EQ(player->bus->children.size(), 1u);
    // No audio thread is running, so the graph is advanced by hand. This one update has to render
    // the sound and queue both buffers counted below.
    EXPECT_TRUE(manager->BusPlayers().size() == 1 && soundengine::UpdateBusGraph(*player));
    int32_t queued = 0;
    alGetSourcei(player->source, AL_BUFFERS_QUEUED, &queued);
    EXPECT_EQ(queued, 2) << "the bus renders its sound";
}

// The manager's own audio thread feeds the output: the disk driver's file
// holds the tone, not silence.
TEST_F(SoundManager, ItsThreadPlaysThroughTheDiskDriver) {
    // The thread plays in real time; under the fake clock, game time would stand still.
    soundengine::SetGraphClock(nullptr);
    const std::string out = FixturePath("output.raw");
    manager = std::make_unique<TSoundFFMPEG>(true);
    ASSERT_TRUE(manager->IsDeviceOpen());
    manager->SetVolumes(100, 100, 100, 100, 100);
    const int32_t id = Play(MakeTone("thread.wav", 11025), -6);
    ASSERT_GT(id, 0);
    // Waits at least 2 s if the item never goes, though the tone lasts 0.25 s. Update must run
    // here, since it is what removes the ended sound.
    for (int i = 0; i < 400 && !manager->GetSoundItems().empty(); ++i) {
        SleepMs(5);
        manager->Update();
    }
    EXPECT_TRUE(manager->GetSoundItems().empty()) << "the ended sound is retired";
    // Thread and device are shut down before the file is read, so that nothing is still writing to
    // it.
    manager.reset();
    CloseAudioDevice();
    const std::vector<uint8_t> bytes = ReadFileBytes(out);
    // The output is read as 32-bit floats, four bytes a sample.
    std::vector<float> samples(bytes.size() / 4);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 4);
    ASSERT_GT(samples.size(), 48000u / 2);
    // A tone with its peak at 0.49, lowered by 6 dB, has an RMS of about 0.17. The low limit
    // leaves room for the silence around it.
    EXPECT_GT(Rms(samples, 0, samples.size()), 0.02);
}

// Main-thread play, stop, pause and fades against the audio thread's
// passes; meant for ThreadSanitizer.
TEST_F(SoundManager, MainThreadAndAudioThreadShareTheItems) {
    soundengine::SetGraphClock(nullptr);
    manager = std::make_unique<TSoundFFMPEG>(false);
    GraphGame g;
    TQulObjRef mix = g.Bus("Loop", soundengine::kBusMix, TQulObjRef(), NameId::GameAudioContainerLinks);
    manager->LoadSoundGraph(&g.game);
    // All rounds use one short stereo file, so many items play the same sound at once.
    const std::wstring path = Wide(MakeTone("stress.wav", 4410, 2));
    std::vector<int32_t> ids;
    for (int round = 0; round < 300; ++round) {
        switch (round % 6) {
        case 0:
        // Looping is asked for in every twelfth round, so most of the sounds end by themselves
        // while others need a stop or a fade.
        case 1: ids.push_back(manager->PlaySound(path, TQulObjRef(), -3, 20, round % 12 == 0, 1, 0, 0)); break;
        case 2:
            // The id may belong to a sound that has already ended. That is part of the test: the
            // call then finds nothing and returns false, which is ignored.
            if (!ids.empty()) manager->StopSound(ids[size_t(round) % ids.size()]);
            break;
        case 3:
            if (!ids.empty()) manager->TogglePause(ids.back());
            break;
        case 4:
            if (!ids.empty()) manager->FadeSound(ids.front(), 5, -100, false);
            break;
        default:
            manager->PlayBus(mix, 0, 10);
            manager->FadeBus(mix, 0, 5);
            break;
        }
        manager->Update();
        manager->ResetBuses();
        manager->CollectFinishedBuses();
        // Sounds are paused at rounds 0, 50, 100 and so on, and resumed 25 rounds later, so the
        // other calls meet both states.
        if (round % 50 == 0) manager->PauseAll(false);
        if (round % 50 == 25) manager->ResumeAll(false);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    // Called with the audio thread still running, so that the deletion itself competes with a
    // pass.
    manager->StopAndDeleteAll();
    EXPECT_TRUE(manager->GetSoundItems().empty());
}

// Buses routed through a mixer with an effect send start on the audio
// thread while the main thread edits the effect's game data: the audio
// thread binds the send through the effect built when the graph was loaded
// and never reads (or writes) the game data. Meant for ThreadSanitizer.
TEST_F(SoundManager, EffectSendsBindWithoutTouchingTheGameData) {
    soundengine::SetGraphClock(nullptr);
    manager = std::make_unique<TSoundFFMPEG>(false);
    GraphGame g;
    TQulObjRef room = g.Bus("Room", soundengine::kBusMixer);
    TQulObjRef echo = g.Bus("Echo", soundengine::kBusEffect, TQulObjRef(), NameId::GameAudioContainerLinks);
    // Ties the echo to the room, whose settings below ask for a send at 0.5. All eight buses play
    // into this room, so starting one makes the audio thread bind that send.
    room.SetLinkList(NameId::AudioBusLinkedObjects, TObjectList{echo}, false);
    room.SetString(NameId::AudioBusSettings, L"[{'type':'mixer','volume':0,'send':[{'sx':0,'send':0.5}]}]", false);
    const std::wstring tone = Wide(MakeTone("send.wav", 44100));
    std::vector<TQulObjRef> buses;
    for (int i = 0; i < 8; ++i) {
        TQulObjRef bus = g.Bus(("Bus" + std::to_string(i)).c_str(), soundengine::kBusMix, TQulObjRef(),
                               NameId::GameAudioContainerLinks);
        TQulObjRef sound = g.Bus("Tone", soundengine::kBusSound, bus, NameId::AudioBusLinks);
        sound.SetString(NameId::AudioBusSettings, L"[{'type':'sound','src':'" + tone + L"'}]", false);
        bus.SetLink(NameId::AudioBusOutputBus, room, false);
        buses.push_back(bus);
    }
    manager->LoadSoundGraph(&g.game);
    for (size_t i = 0; i < buses.size(); ++i) {
        manager->PlayBus(buses[i], 0, 0);
        // The effect's document changes under the audio thread's passes.
        for (int k = 0; k < 200; ++k) {
            // Two different effects alternate, so the stored text changes with each write. The 200
            // pauses of at least 20 microseconds add up to 4 ms or more per bus, time for audio
            // passes to fall between the edits.
            echo.SetString(NameId::AudioBusSettings,
                           (k + int(i)) % 2 ? L"[{'type':'effect','effect':4}]" : L"[{'type':'effect','effect':2}]",
                           false);
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    }
    // The slot is read below without a lock, so the thread must have ended first.
    manager->StopAudioThread();
    // The thread's last act took the players; the effect bound for every one
    // of them is the one built at load.
    AudioMixer* effect = soundengine::GetMixerForObject(echo);
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(effect->AsEffect(), nullptr);
    EXPECT_GT(effect->AsEffect()->slot, 0);
    // The released slot goes at once rather than 2 s later, for the tests after this one.
    gNow = soundengine::GraphTicks() + 10000;
    soundengine::SetGraphClock(FakeClock);
    soundengine::ExpireIdleEffectSlots();
    // -1 means that the effect holds no slot.
    EXPECT_EQ(effect->AsEffect()->slot, -1);
}

}  // namespace
