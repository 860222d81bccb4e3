/*
 * Keeps the sound switches and the five volume levels and turns them into one OpenAL listener
 * gain. Setting the disabled or mute switch, or the levels, stores the new state first and then
 * recomputes the gain from it. The video switch is only stored and takes effect at the next
 * ApplyVolumes.
 */
#include "audio/manager/SoundInterface.h"

#include "audio/output/AudioDevice.h"
#include "audio/output/AudioOutput.h"

// Both bases read fVolumes, which is declared ahead of them and so already holds its defaults of
// 100.
TSoundInterface::TSoundInterface()
    : fMovieBase(fVolumes[kSoundVolumeMovie]),
      fGlobalBase(fVolumes[kSoundVolumeGlobal]) {}

void TSoundInterface::SetDisabled(bool disabled) {
    fDisabled = disabled;
    UpdateMasterGain();
}

void TSoundInterface::SetVideosDisabled(bool disabled) { fVideosDisabled = disabled; }

void TSoundInterface::SetMuted(bool muted) {
    fMuted = muted;
    UpdateMasterGain();
}

bool TSoundInterface::IsDeviceOpen() const { return IsAudioDeviceReady(); }

void TSoundInterface::SetVolumes(int32_t music, int32_t sound, int32_t speech, int32_t movie, int32_t global) {
    const int32_t levels[kSoundVolumeCount] = {music, sound, speech, movie, global};
    for (int i = 0; i < kSoundVolumeCount; ++i) {
        if (static_cast<uint32_t>(levels[i]) <= 100) fVolumes[i] = levels[i];
    }
    ApplyVolumes(fVolumes[kSoundVolumeMusic], fVolumes[kSoundVolumeSound], fVolumes[kSoundVolumeSpeech],
                 fVolumes[kSoundVolumeMovie], fVolumes[kSoundVolumeGlobal]);
}

void TSoundInterface::ApplyVolumes(int32_t, int32_t, int32_t, int32_t movie, int32_t global) {
    if (movie != -1) fEffectiveMovie = fVideosDisabled ? 0 : movie * fMovieBase / 100;
    if (global != -1) fEffectiveGlobal = global * fGlobalBase / 100;
    UpdateMasterGain();
}

// Disabled is tested before muted, and muted before the level. An effective global level of 50
// gives a gain of 0.5.
void TSoundInterface::UpdateMasterGain() {
    if (fDisabled) {
        // Nothing plays; the output is not opened for it.
        if (IsAudioDeviceReady()) alListenerf(AL_GAIN, 0.0f);
        return;
    }
    if (fMuted) {
        alListenerf(AL_GAIN, 0.0f);
        return;
    }
    if (EnsureAudioDevice() && IsAudioOutputOpen()) alListenerf(AL_GAIN, float(fEffectiveGlobal) / 100.0f);
}
