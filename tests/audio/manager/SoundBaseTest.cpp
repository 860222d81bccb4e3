/*
 * Drives the shared play, pause, stop and message rules of TSoundBase through a fake manager, so
 * no sound file is opened. A PlaySound call that passes the base's checks reaches PlayFile, which
 * puts a FakeItem into fItems; lookups, pauses and stops then work on that list. Tests read the
 * outcome back from the item counters, the recorded fades and updates, or the reply that OnSignal
 * fills in. Objects a test adds to the manager itself must be taken out before the manager is
 * destroyed.
 */
#include "audio/manager/SoundBase.h"

#include <gtest/gtest.h>

#include "audio/output/AudioDevice.h"
#include "data/model/QulObjRef.h"

namespace {

// The counters show whether the base forwarded a call to the item or merely changed its own paused
// and hold marks, which IsPaused alone cannot tell.
struct FakeItem : TSoundItem {
    bool playing = true;
    bool muted = false;
    int resumes = 0;
    int pauses = 0;
    int stops = 0;
    void Resume() override {
        ++resumes;
        playing = true;
    }
    void Stop() override {
        ++stops;
        playing = false;
    }
    void Unmute() override { muted = false; }
    void Mute() override { muted = true; }
    void SetFadeFactor(float) override {}
    int32_t GetVolume() override { return int32_t(volume); }
    // Balance is kept as a fraction and reported in hundredths: 0.5 reads as 50.
    int32_t GetBalance() override { return int32_t(balance * 100); }
    bool IsPlaying() override { return playing; }
    int32_t GetOffsetMs() override { return 0; }
    int32_t GetDurationMs() override { return 1000; }
    float GetFloatProperty() override { return 0.5f; }
    bool IsLooping() override { return false; }
    void Pause() override {
        ++pauses;
        playing = false;
    }
};

// A manager whose items only record what was done to them.
class FakeManager : public TSoundBase {
public:
    // Volume, balance and looping are ignored, so a new item keeps the defaults of TSoundItem. The
    // lock covers both the search for a stopped item and the insertion.
    int32_t PlayFile(const std::wstring& file, const TQulObjRef&, int32_t, int32_t, bool, bool cached, int32_t fadeInMs,
                     int32_t kind, int32_t) override {
        TMutexLocker lock(fItemMutex);
        if (file.find(L"missing") != std::wstring::npos) return -1;
        if (cached) {
            // A stopped item of the same cut name is handed back under its old id, so replaying a
            // kept sound does not lengthen the list.
            if (TSoundItem* old = FindStoppedItem(SoundNameOf(file))) {
                old->stopped = false;
                return old->id;
            }
        }
        auto* item = new FakeItem;
        item->name = SoundNameOf(file);
        item->id = fNextId++;
        item->kind = kind;
        item->cached = cached;
        lastFadeIn = fadeInMs;
        fItems.push_back(item);
        return item->id;
    }
    void FadeSound(int32_t id, int32_t durationMs, int32_t, bool) override { fades.emplace_back(id, durationMs); }
    void Update() override { ++updates; }
    // Stores the decibel number unconverted, which is why -6 is read back as -6 and not as a
    // percentage.
    bool SetItemProperties(TSoundItem* item, int32_t volumeDb, int32_t, bool, int32_t) override {
        if (!item) return false;
        item->volume = float(volumeDb);
        return true;
    }
    FakeItem* Item(int32_t id) {
        for (TSoundItem* item : fItems) {
            // The cast holds because PlayFile is what fills the list here, and it adds FakeItem
            // objects. An unknown id gives null, and the tests dereference the result unchecked,
            // so they pass ids of live items.
            if (item->id == id) return static_cast<FakeItem*>(item);
        }
        return nullptr;
    }
    // Muting and switching sound off open the output to set its gain; the
    // output tests that follow need it closed.
    ~FakeManager() override {
        // Done here and not left to the base destructor: by then the FakeManager part is gone and
        // virtual calls would no longer reach its overrides.
        StopAndDeleteAll();
        CloseAudioDevice();
    }

    std::vector<std::pair<int32_t, int32_t>> fades;
    int updates = 0;
    int32_t lastFadeIn = -1;

private:
    int32_t fNextId = 1;
};

// Pause and Resume leave the hold mark alone, so a change of hold seen in a test was made by the
// manager.
struct FakeBus : TSoundBusControl {
    bool paused = false;
    void Pause() override { paused = true; }
    void Resume() override { paused = false; }
};

TEST(SoundBaseTest, BackgroundMusicIgnoresItsSuffixButNotCase) {
    FakeManager sound;
    const int32_t first = sound.PlaySound(L"music.ogg#1", TQulObjRef(), 0, 0, false, kSoundKindMusic, 2000, 0);
    ASSERT_NE(first, -1);
    // Both names cut to music.ogg, so this counts as the music already playing: -1, and no fade of
    // the first.
    EXPECT_EQ(sound.PlaySound(L"music.ogg#2", TQulObjRef(), 0, 0, false, kSoundKindMusic, 2000, 0), -1);
    EXPECT_TRUE(sound.fades.empty());
    // The capital M makes it different music. The old piece is faded over the same 2000 ms that
    // the new one gets as its fade-in.
    const int32_t second = sound.PlaySound(L"Music.ogg", TQulObjRef(), 0, 0, false, kSoundKindMusic, 2000, 0);
    EXPECT_NE(second, -1);
    ASSERT_EQ(sound.fades.size(), 1u);
    EXPECT_EQ(sound.fades[0], std::make_pair(first, 2000));
    EXPECT_EQ(sound.lastFadeIn, 2000);

    sound.StopBackgroundMusic(false);
    EXPECT_TRUE(sound.GetMusicFile().empty());
    // Stopping cleared the remembered music name; if it were kept, the same file would be refused
    // with -1 as above.
    EXPECT_NE(sound.PlaySound(L"Music.ogg", TQulObjRef(), 0, 0, false, kSoundKindMusic, 0, 0), -1);
}

TEST(SoundBaseTest, DisabledPlaysNothing) {
    FakeManager sound;
    sound.SetDisabled(true);
    EXPECT_EQ(sound.PlaySound(L"a.ogg", TQulObjRef(), 0, 0, false, kSoundKindSound, 0, 0), -1);
    TSignalMessage message, result;
    message.code = 4104;
    message.file = L"a.wav";
    EXPECT_TRUE(sound.GetSoundItems().empty());
    sound.OnSignal(message, result);
    EXPECT_EQ(result.code, 4104);
    // The reply carries the request's code even though nothing started, so a caller has to look at
    // arg1 for the id or -1.
    EXPECT_EQ(result.arg1, -1);
}

TEST(SoundBaseTest, LookupsByNameFoldCaseAndCutTheSuffix) {
    FakeManager sound;
    const int32_t id = sound.PlaySound(L"STEP.OGG", TQulObjRef(), 0, 0, true, kSoundKindSound, 0, 0);
    // Unlike the comparison of background music, this search folds case: STEP.OGG is found as
    // step.ogg#3.
    EXPECT_EQ(sound.GetSoundId(L"step.ogg#3"), id);
    EXPECT_TRUE(sound.IsPlayingByName(L"Step.ogg"));
    EXPECT_EQ(sound.GetSoundId(L"other.ogg"), -1);
    EXPECT_EQ(sound.GetVolume(999), -1);
    // Unknown ids give 0 here, not -1, since -1 is itself a possible balance.
    EXPECT_EQ(sound.GetBalance(999), 0);
    EXPECT_EQ(sound.GetDurationMs(999), -1);
    EXPECT_FALSE(sound.StopSound(999));
    EXPECT_FALSE(sound.TogglePause(999));
    EXPECT_FALSE(sound.SetSoundProperties(999, 0, 0, false, 0));
    EXPECT_TRUE(sound.SetSoundPropertiesByName(L"step.ogg", -6, 0, false, 0));
    EXPECT_EQ(sound.GetVolume(id), -6);
}

TEST(SoundBaseTest, HeldSoundsNeedAForcedResume) {
    FakeManager sound;
    const int32_t id = sound.PlaySound(L"a.ogg", TQulObjRef(), 0, 0, false, kSoundKindSound, 0, 0);
    sound.PauseSoundsOfKind(kSoundKindSound, true);
    EXPECT_TRUE(sound.IsPaused(id));
    // Neither unforced resume, by kind or for all, touches a held sound; the count of 0 below
    // proves that the item was not called.
    sound.ResumeSoundsOfKind(kSoundKindSound, false);
    sound.ResumeAll(false);
    EXPECT_TRUE(sound.IsPaused(id));
    EXPECT_EQ(sound.Item(id)->resumes, 0);
    sound.ResumeAll(true);
    EXPECT_FALSE(sound.IsPaused(id));
    EXPECT_EQ(sound.Item(id)->resumes, 1);
    // A forced resume clears the hold mark too, so later unforced calls work on the sound again.
    EXPECT_FALSE(sound.Item(id)->hold);

    // Toggling ignores the hold mark.
    sound.PauseSound(id, true);
    EXPECT_TRUE(sound.TogglePause(id));
    EXPECT_FALSE(sound.IsPaused(id));
    // One resume came from the forced call, the second from the toggle.
    EXPECT_EQ(sound.Item(id)->resumes, 2);

    // A held sound resumed by id without force loses its paused mark but
    // stays silent.
    sound.PauseSound(id, false);
    // The pause was made without hold, so the mark is set by hand to get a paused item that is
    // held.
    sound.Item(id)->hold = true;
    sound.ResumeSound(id, false);
    EXPECT_FALSE(sound.IsPaused(id));
    EXPECT_EQ(sound.Item(id)->resumes, 2);
}

TEST(SoundBaseTest, MutedSoundsStaySilentWhenResumed) {
    FakeManager sound;
    const int32_t id = sound.PlaySound(L"a.ogg", TQulObjRef(), 0, 0, false, kSoundKindSpeech, 0, 0);
    sound.PauseSound(id, false);
    sound.SetMuted(true);
    // Clears the item's own flag while the manager stays muted. The item can then be muted again
    // below only if ResumeSound applies the manager's state.
    sound.Item(id)->muted = false;
    sound.ResumeSound(id, false);
    EXPECT_TRUE(sound.Item(id)->muted);
    sound.SetMuted(false);
    EXPECT_FALSE(sound.Item(id)->muted);
}

TEST(SoundBaseTest, BusPlayersPauseWithHoldAndResumeWhenForced) {
    FakeManager sound;
    FakeBus bus;
    sound.BusPlayers().push_back(&bus);
    // PauseAll reaches the bus players as well as the items, and passes its hold argument on to
    // them.
    sound.PauseAll(true);
    EXPECT_TRUE(bus.paused);
    EXPECT_TRUE(bus.hold);
    sound.ResumeAllBuses(false);
    EXPECT_TRUE(bus.paused);
    sound.ResumeAllBuses(true);
    EXPECT_FALSE(bus.paused);
    EXPECT_FALSE(bus.hold);
    // The list holds a raw pointer to a local that is destroyed before the manager, so it must be
    // emptied before the manager's destructor runs.
    sound.BusPlayers().clear();
}

TEST(SoundBaseTest, WalkingSoundsAreKeptStoppedAndRevived) {
    FakeManager sound;
    std::vector<std::wstring> lines;
    sound.DumpLoadedSounds(lines);
    EXPECT_EQ(lines, std::vector<std::wstring>{L"No Loaded Sounds"});

    const int32_t id = sound.PlaySound(L"walk.wav", TQulObjRef(), 0, 0, true, kSoundKindWalk, 0, 0);
    sound.StopSoundByName(L"walk.wav");
    ASSERT_EQ(sound.GetSoundItems().size(), 1u);
    // Stopping a walking sound marks the item and keeps it in the list, ready for FindStoppedItem.
    EXPECT_TRUE(sound.Item(id)->stopped);
    lines.clear();
    sound.DumpLoadedSounds(lines);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], L"Sound File: walk.wav");
    EXPECT_EQ(lines[2], L"Volume: 100, Balance: 0, Paused: False, Stopped: True");
    EXPECT_EQ(lines[3], L"Streamed: False");
    EXPECT_EQ(sound.PlaySound(L"walk.wav", TQulObjRef(), 0, 0, true, kSoundKindWalk, 0, 0), id);
    EXPECT_EQ(sound.GetSoundItems().size(), 1u);

    const int32_t other = sound.PlaySound(L"hit.wav", TQulObjRef(), 0, 0, false, kSoundKindSound, 0, 0);
    // An ordinary sound is deleted on stop, leaving the walking one as the single entry.
    EXPECT_TRUE(sound.StopSound(other));
    EXPECT_EQ(sound.GetSoundItems().size(), 1u);
}

TEST(SoundBaseTest, MessagesAnswerWithTheirCode) {
    FakeManager sound;
    TSignalMessage message, result;
    message.code = 4104;
    message.file = L"speech.ogg";
    message.arg1 = 100;
    message.arg2 = 0;
    message.arg3 = 0;
    message.arg4 = kSoundKindSpeech;
    sound.OnSignal(message, result);
    EXPECT_EQ(result.code, 4104);
    EXPECT_GT(result.arg1, 0);

    // A fresh message keeps the arguments of the play request out of the query.
    message = TSignalMessage();
    message.code = 4096;
    message.file = L"speech.ogg";
    sound.OnSignal(message, result);
    EXPECT_EQ(result.code, 4096);
    EXPECT_EQ(result.arg1, 1);

    message.code = 4111;
    sound.OnSignal(message, result);
    // The result object is reused and held 4096 before, so the 0 was written by this call.
    EXPECT_EQ(result.code, 0);
    EXPECT_TRUE(sound.GetSoundItems().empty());

    message = TSignalMessage();
    message.code = 4100;
    sound.OnSignal(message, result);
    EXPECT_EQ(result.code, 4100);
    // With no level set, the reply is the default of 100.
    EXPECT_EQ(result.arg1, 100);

    message.code = 4112;
    sound.OnSignal(message, result);
    // This request is answered with a code other than its own, after exactly one Update.
    EXPECT_EQ(result.code, 4114);
    EXPECT_EQ(sound.updates, 1);

    message.code = 4107;
    sound.OnSignal(message, result);
    EXPECT_EQ(result.code, 0);
}

}  // namespace
