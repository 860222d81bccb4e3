#pragma once
// The engine's sound manager: plays sound files as items through bus players
// of the sound graph, keeps them fed from its own audio thread, advances
// fades once per tick, owns the graph's mixers and starts the graph's buses
// that play on their own (scene definitions and scripts).
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/manager/SoundBase.h"
#include "data/model/QulObjRef.h"

struct SDL_Thread;
class TQuillmoran;

namespace soundengine {
class AudioBusPlayer;
class AudioMixer;
}  // namespace soundengine

// One sound file played through one bus player.
class TFFMPEGSoundItem : public TSoundItem {
public:
    TFFMPEGSoundItem() = default;
    ~TFFMPEGSoundItem() override;
    TFFMPEGSoundItem(const TFFMPEGSoundItem&) = delete;
    TFFMPEGSoundItem& operator=(const TFFMPEGSoundItem&) = delete;

    void Resume() override;
    void Stop() override;
    // Applies volume percent x fade factor, or silence while the manager is
    // muted (the manager re-applies the volume every tick, so a mute has to
    // be remembered here to last).
    void Unmute() override;
    void Mute() override;
    void SetFadeFactor(float factor) override;
    int32_t GetVolume() override;
    int32_t GetBalance() override;
    bool IsPlaying() override;
    int32_t GetOffsetMs() override;
    int32_t GetDurationMs() override;
    float GetFloatProperty() override { return 0.0f; }
    bool IsLooping() override;
    void Pause() override;

    // Owned; null when the file could not be read.
    soundengine::AudioBusPlayer* player = nullptr;
    float volumeDb = 0.0f;
    float fadeFactor = 1.0f;
    float mixerVolume = 1.0f;
    soundengine::AudioMixer* mixer = nullptr;
    TQulObjRef soundObject;
    int32_t startOffsetMs = 0;
    // The manager's muted flag, read when the volume is applied.
    const bool* managerMuted = nullptr;
};

class TSoundFFMPEG : public TSoundBase {
public:
    // Opens the audio output unless told not to (sound switched off).
    explicit TSoundFFMPEG(bool openDevice = true);
    ~TSoundFFMPEG() override;

    int32_t PlayFile(const std::wstring& file, const TQulObjRef& owner, int32_t volumeDb, int32_t balance, bool loop,
                     bool keep, int32_t fadeInMs, int32_t kind, int32_t offsetMs) override;
    void FadeSound(int32_t id, int32_t durationMs, int32_t targetDb, bool fold) override;
    // The per-tick step: retires finished items, feeds the volume mixers,
    // advances fades.
    void Update() override;
    bool SetItemProperties(TSoundItem* item, int32_t volumeDb, int32_t balance, bool loop, int32_t offsetMs) override;

    // Sound-graph buses that play on their own.
    void PlayBus(const TQulObjRef& bus, int32_t curve, int32_t fadeInMs) override;
    void FadeBus(const TQulObjRef& bus, int32_t curve, int32_t fadeOutMs) override;
    // The buses that should play now: others started by definitions fade
    // out over 400 ms, missing ones fade in.
    void LoadBusDefinitions(const std::vector<TQulObjRef>& buses) override;
    // Per frame after drawing: refreshes the playing buses' game values and
    // frees the retired players.
    void ResetBuses() override;
    // Per frame after ResetBuses: the buses that run script code are updated
    // here, on the main thread.
    void CollectFinishedBuses() override;
    // Rebuilds the mixers from the game data (null: none); stops every item
    // and bus.
    void LoadSoundGraph(TQuillmoran* data) override;
    // Chooses every item's mixer again (a character's bus changed).
    void ResolveMixers() override;
    soundengine::AudioMixer* FindMixerForSound(const TQulObjRef& object, int32_t kind);
    soundengine::AudioMixer* FindMixerById(uint32_t objectId, soundengine::AudioMixer* start);

    soundengine::AudioMixer* MusicMixer() const { return fMusicMixer; }
    soundengine::AudioMixer* SoundMixer() const { return fSoundMixer; }
    soundengine::AudioMixer* SpeechMixer() const { return fSpeechMixer; }
    soundengine::AudioMixer* MovieMixer() const { return fMovieMixer; }
    const std::vector<soundengine::AudioMixer*>& Mixers() const { return fMixers; }
    // Players of ended buses waiting for the next ResetBuses (for tests).
    size_t FinishedBusCount();
    // The first item of a file that is stopped and kept, or null.
    TSoundItem* FindKeptItem(const std::wstring& file);

    // The audio thread's pass; tests without the thread call it directly.
    void AudioPass();
    // Stops the audio thread (tests drive AudioPass themselves).
    void StopAudioThread();

private:
    static int AudioThreadEntry(void* context);
    soundengine::AudioBusPlayer* CreateBusPlayer(const TQulObjRef& bus);
    void RetireBus(soundengine::AudioBusPlayer* player);

    std::atomic<bool> fRunning{false};
    SDL_Thread* fThread = nullptr;
    std::vector<soundengine::AudioBusPlayer*> fFinishedBuses;
    TMutex fFinishedMutex;
    TQuillmoran* fGame = nullptr;
    std::vector<soundengine::AudioMixer*> fMixers;
    soundengine::AudioMixer* fMusicMixer = nullptr;
    soundengine::AudioMixer* fSoundMixer = nullptr;
    soundengine::AudioMixer* fSpeechMixer = nullptr;
    soundengine::AudioMixer* fMovieMixer = nullptr;
    uint32_t fLastUpdateTicks = 0;
    bool fUpdateClockStarted = false;
};
