#pragma once
// Streams one bus tree into one source of the audio output through two
// buffers: each pass sets the source's gain (bus, volume, mixer, fade) and
// pan, and refills whichever buffer the source has finished.
#include <cstdint>
#include <vector>

#include "audio/manager/SoundBase.h"
#include "audio/soundengine/AudioBus.h"
#include "data/model/QulObjRef.h"

namespace soundengine {

enum BusPlayerState : int32_t { kPlayerStopped = 0, kPlayerPaused = 1, kPlayerPlaying = 2 };
enum FadeCurve : int32_t { kFadeLinear = 0, kFadeSquareRoot = 1, kFadeSixthPower = 2, kFadeSquare = 3 };

class AudioBusPlayer : public TSoundBusControl {
public:
    // Takes the tree.
    explicit AudioBusPlayer(AudioBus* bus);
    ~AudioBusPlayer() override;
    AudioBusPlayer(const AudioBusPlayer&) = delete;
    AudioBusPlayer& operator=(const AudioBusPlayer&) = delete;

    // Stops the source, frees it with its buffers and the tree.
    void Destroy();
    void StartFadeIn(int32_t durationMs, int32_t curve);
    // The player ends when the fade completes.
    void StartFadeOut(int32_t durationMs, int32_t curve);
    bool StartPlayback();
    bool FillStreamBuffer(uint32_t buffer);
    void Pause() override;
    void Resume() override;
    void Stop();
    void SetMixer(AudioMixer* newMixer);
    void SetPan(float value);
    void SetVolume(float factor);
    void SetLooping(bool flag);
    void SeekMs(int32_t ms);
    bool IsSourcePlaying();
    bool HasEnded();
    bool IsLooping() const { return bus && bus->looping; }
    int32_t GetDurationMs();
    int32_t GetOffsetMs();
    float GetFloatProperty() const { return 0.0f; }
    bool ContainsGenerator() const { return bus && bus->ContainsGenerator(); }
    // The gain the fade gives now (1 without a fade); sets fadeDone when the
    // fade has run its course.
    float FadeFactor(bool& fadeDone);

    int32_t state = kPlayerPlaying;
    float panOffset = 0.0f;
    float volume = 1.0f;
    bool bound = false;
    bool fadeOut = false;
    int32_t fadeCurve = kFadeLinear;
    int32_t fadeStart = -1;
    int32_t fadeDuration = -1;
    bool monoOutput = false;
    bool ended = false;
    // Set once the output has been told that the last buffer is queued.
    bool streamEndSent = false;
    // Started by the current scene's bus definitions (the sound manager fades
    // such players out when the definitions change).
    bool active = false;
    TQulObjRef dataObject;
    AudioMixer* mixer = nullptr;
    AudioBus* bus = nullptr;
    uint32_t source = 0;
    uint32_t buffers[2] = {};
    // The effects bound on the source, by send index (null: a send whose
    // target is not an effect).
    std::vector<AudioEffect*> boundSends;

    // Routes send i of the source to the effect; null is skipped.
    void BindSend(int32_t index, AudioEffect* effect);
    void UnbindSend(int32_t index, AudioEffect* effect);
    // Releases every routing of the current mixer.
    void ReleaseRouting();
    // Once the tree has ended, tells the output so that the frames its
    // resampler holds back are played too.
    void SignalStreamEnd();

private:
    bool MonoStream() const;
    // The audio output keeps a pointer to a buffer's samples rather than a
    // copy, so each buffer has storage of its own.
    float fStorage[2][kGraphBlockValues] = {};
};

// One pass over a player; false when it has ended.
bool UpdateBusGraph(AudioBusPlayer& player);
// Prepares the shared graph state; the audio update thread calls it once
// before its first pass.
void InitAudioGraphBuffers();
// Sets the graph clock (fades, effect-slot expiry); tests replace it.
void SetBusPlayerClock(uint32_t (*clock)());

}  // namespace soundengine
