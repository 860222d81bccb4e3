#pragma once
// The list of playing sounds and every operation that works on it by id, by
// file name or by kind. The sound manager derives from it and adds what needs
// the decoders and the mixer (PlayFile, fades, the per-frame update).
#include <cstdint>
#include <string>
#include <vector>

#include "audio/manager/SoundInterface.h"
#include "base/SignalSlot.h"
#include "base/Thread.h"

class TQulObjRef;

// Sound kinds: they pick an item's default mixer and the group that pause
// and resume by kind address.
enum ESoundKind : int32_t {
    kSoundKindMusic = 0,
    kSoundKindSound = 1,
    kSoundKindSpeech = 2,
    kSoundKindWalk = 3,
    kSoundKindMovie = 4,
};

// One played sound. The manager implements the playback operations; the
// marks are kept by the base under the item mutex.
class TSoundItem {
public:
    virtual ~TSoundItem() = default;
    virtual void Resume() = 0;
    virtual void Stop() = 0;
    virtual void Unmute() = 0;
    virtual void Mute() = 0;
    virtual void SetFadeFactor(float factor) = 0;
    virtual int32_t GetVolume() = 0;
    virtual int32_t GetBalance() = 0;
    virtual bool IsPlaying() = 0;
    virtual int32_t GetOffsetMs() = 0;
    virtual int32_t GetDurationMs() = 0;
    virtual float GetFloatProperty() = 0;
    virtual bool IsLooping() = 0;
    virtual void Pause() = 0;

    std::wstring name;
    int32_t id = -1;
    int32_t kind = kSoundKindSound;
    bool paused = false;
    bool hold = false;
    bool stopped = false;
    bool cached = false;
    bool finished = false;
    bool fading = false;
    bool keepFadeResult = false;
    int32_t fadeElapsedMs = 0;
    int32_t fadeDurationMs = 0;
    float fadeStart = 1.0f;
    float fadeTarget = 1.0f;
    float volume = 100.0f;
    float balance = 0.0f;
};

// What the base needs of a playing bus player: pause, resume and its hold
// mark.
class TSoundBusControl {
public:
    virtual ~TSoundBusControl() = default;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    bool hold = false;
};

class TSoundBase : public TSoundInterface, public TSignalSlot {
public:
    TSoundBase() = default;
    ~TSoundBase() override;

    void OnSignal(const TSignalMessage& message, TSignalMessage& result) override;

    // The id of the started sound, or -1 (disabled, or the same background
    // music again, or the file could not be played).
    int32_t PlaySound(const std::wstring& file, const TQulObjRef& owner, int32_t volumeDb, int32_t balance, bool loop,
                      int32_t kind, int32_t fadeMs, int32_t offsetMs);
    void StopBackgroundMusic(bool fade);

    void SetMuted(bool muted) override;
    virtual void ResumeSound(int32_t id, bool force);
    virtual void ResumeSoundsOfKind(int32_t kind, bool force);
    virtual void PauseSound(int32_t id, bool hold);
    virtual void PauseSoundsOfKind(int32_t kind, bool hold);
    void ResumeAll(bool force) override;
    void PauseAll(bool hold) override;
    virtual void ResumeAllBuses(bool force);
    virtual void PauseAllBuses(bool hold);
    virtual void StopAndDeleteAll();
    // Creates or revives an item and starts it; -1 when the file cannot be
    // opened.
    virtual int32_t PlayFile(const std::wstring& file, const TQulObjRef& owner, int32_t volumeDb, int32_t balance,
                             bool loop, bool cached, int32_t fadeInMs, int32_t kind, int32_t offsetMs) = 0;
    virtual bool StopSound(int32_t id);
    virtual void StopSoundByName(const std::wstring& file);
    virtual bool TogglePause(int32_t id);
    virtual int32_t GetSoundId(const std::wstring& file);
    virtual std::wstring GetSoundFile(int32_t id);
    virtual bool SetSoundProperties(int32_t id, int32_t volumeDb, int32_t balance, bool loop, int32_t offsetMs);
    virtual bool SetSoundPropertiesByName(const std::wstring& file, int32_t volumeDb, int32_t balance, bool loop,
                                          int32_t offsetMs);
    virtual bool IsPlaying(int32_t id);
    virtual bool IsPlayingByName(const std::wstring& file);
    virtual bool IsPaused(int32_t id);
    virtual int32_t GetVolume(int32_t id);
    virtual int32_t GetBalance(int32_t id);
    virtual int32_t GetOffsetMs(int32_t id);
    virtual int32_t GetDurationMs(int32_t id);
    virtual float GetFloatProperty(int32_t id);
    virtual bool IsLooping(int32_t id);
    // Starts a fade of the item; a fade to -100 dB ends with it removed.
    virtual void FadeSound(int32_t id, int32_t durationMs, int32_t targetDb, bool keepResult) = 0;
    virtual void FadeAllButMusic(int32_t durationMs, int32_t targetPercent);
    virtual void DumpLoadedSounds(std::vector<std::wstring>& lines);
    void Update() override = 0;
    virtual bool SetItemProperties(TSoundItem* item, int32_t volumeDb, int32_t balance, bool loop,
                                   int32_t offsetMs) = 0;

    std::vector<TSoundItem*>& GetSoundItems() { return fItems; }
    // The caller holds the item mutex.
    TSoundItem* FindItemById(int32_t id);
    TSoundItem* FindItemByName(const std::wstring& file);
    TSoundItem* FindStoppedItem(const std::wstring& file);
    void RemoveItem(TSoundItem* item);

    TMutex& ItemMutex() { return fItemMutex; }
    TMutex& BusListMutex() { return fBusListMutex; }
    // The playing bus players; the sound graph adds and removes them under
    // the bus-list lock.
    std::vector<TSoundBusControl*>& BusPlayers() { return fBusPlayers; }
    int32_t GetMusicId() const { return fMusicId; }
    const std::wstring& GetMusicFile() const { return fMusicFile; }

protected:
    std::vector<TSoundItem*> fItems;
    TMutex fItemMutex;
    std::vector<TSoundBusControl*> fBusPlayers;
    TMutex fBusListMutex;
    int32_t fMusicId = -1;
    std::wstring fMusicFile;

private:
    void PauseItem(TSoundItem* item, bool hold);
    // Resumes an item of a by-kind or resume-all walk.
    void ResumeListedItem(TSoundItem* item, bool force);
    void PauseBuses(bool hold);
    void ResumeBuses(bool force);
};

// A file name without the '#' suffix that tells plays of one file apart.
std::wstring SoundNameOf(const std::wstring& file);
