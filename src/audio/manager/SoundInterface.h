#pragma once
// The sound service the game control hands out: the switches and the five
// volume levels, and the way they reach the audio output. The sound manager
// builds its items, buses and mixers on this base.
#include <cstdint>
#include <vector>

class TQulObjRef;
class TQuillmoran;

enum ESoundVolume : int {
    kSoundVolumeMusic = 0,
    kSoundVolumeSound = 1,
    kSoundVolumeSpeech = 2,
    kSoundVolumeMovie = 3,
    kSoundVolumeGlobal = 4,
    kSoundVolumeCount = 5,
};

class TSoundInterface {
public:
    TSoundInterface();
    virtual ~TSoundInterface() = default;
    TSoundInterface(const TSoundInterface&) = delete;
    TSoundInterface& operator=(const TSoundInterface&) = delete;

    // Sound switched off (option ns): nothing is started, and the output
    // stays closed.
    bool IsDisabled() const { return fDisabled; }
    void SetDisabled(bool disabled);
    // Videos switched off (option nv): movies are not played, so they give
    // no sound either.
    bool AreVideosDisabled() const { return fVideosDisabled; }
    void SetVideosDisabled(bool disabled);
    bool IsMuted() const { return fMuted; }
    // Muting silences the output; unmuting brings the global level back.
    virtual void SetMuted(bool muted);
    // True once the audio output has been opened.
    bool IsDeviceOpen() const;

    // Stores each level that is at most 100 read as unsigned (so -1 leaves a
    // level unchanged), then applies them all.
    void SetVolumes(int32_t music, int32_t sound, int32_t speech, int32_t movie, int32_t global);
    int32_t GetVolume(ESoundVolume which) const { return fVolumes[which]; }
    int32_t GetMusicVolume() const { return fVolumes[kSoundVolumeMusic]; }
    int32_t GetSoundVolume() const { return fVolumes[kSoundVolumeSound]; }
    int32_t GetSpeechVolume() const { return fVolumes[kSoundVolumeSpeech]; }
    int32_t GetMovieVolume() const { return fVolumes[kSoundVolumeMovie]; }
    int32_t GetGlobalVolume() const { return fVolumes[kSoundVolumeGlobal]; }

    // The effective movie and global levels follow their arguments scaled by
    // the base levels taken at construction (-1 leaves one alone); unless
    // muted or disabled the output is opened and its master gain set to the
    // effective global level / 100. Music, sound and speech reach the sound
    // through the sound manager's volume mixers.
    virtual void ApplyVolumes(int32_t music, int32_t sound, int32_t speech, int32_t movie, int32_t global);
    int32_t GetEffectiveMovieLevel() const { return fEffectiveMovie; }

    // What the game control, the scene and scripts ask of the sound manager;
    // this service alone plays nothing, so they do nothing here.
    // The per-tick step (sound message 4112).
    virtual void Update() {}
    // Per frame after drawing, in this order.
    virtual void ResetBuses() {}
    virtual void CollectFinishedBuses() {}
    // Focus loss and gain: every bus and sound; hold keeps a sound paused
    // until a forced resume.
    virtual void PauseAll(bool hold) {}
    virtual void ResumeAll(bool force) {}
    // The game's sound graph once its data is loaded (null: none).
    virtual void LoadSoundGraph(TQuillmoran* data) {}
    // The graph buses of the current scene.
    virtual void LoadBusDefinitions(const std::vector<TQulObjRef>& buses) {}
    virtual void PlayBus(const TQulObjRef& bus, int32_t curve, int32_t fadeInMs) {}
    virtual void FadeBus(const TQulObjRef& bus, int32_t curve, int32_t fadeOutMs) {}
    // A character's bus changed: every sound chooses its mixer again.
    virtual void ResolveMixers() {}
    int32_t GetEffectiveGlobalLevel() const { return fEffectiveGlobal; }

protected:
    bool fDisabled = false;
    bool fVideosDisabled = false;
    bool fMuted = false;
    int32_t fVolumes[kSoundVolumeCount] = {100, 100, 100, 100, 100};
    int32_t fMovieBase = 100;
    int32_t fGlobalBase = 100;
    int32_t fEffectiveMovie = 0;
    int32_t fEffectiveGlobal = 0;

private:
    void UpdateMasterGain();
};
