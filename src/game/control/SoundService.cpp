#include "game/control/SoundService.h"

#include <memory>

#include "audio/manager/SoundManager.h"
#include "audio/output/AudioDevice.h"
#include "audio/soundengine/SoundGraphUpgrade.h"
#include "game/control/GameControl.h"
#include "game/control/PlayerSettings.h"

namespace {
std::unique_ptr<TSoundInterface> gSound;
}  // namespace

void StartSoundService(TGameControl& control, const TPlayerSettings& settings) {
    // Projects older than the sound graph are loaded after this.
    soundengine::InstallSoundGraphUpgrade();
    if (!gSound) gSound = std::make_unique<TSoundFFMPEG>(!settings.noSounds);
    gSound->SetDisabled(settings.noSounds);
    gSound->SetVideosDisabled(settings.noVideos);
    if (!settings.noSounds) EnsureAudioDevice();
    control.Services().sound = gSound.get();
}

void ApplySoundVolumes(const TPlayerSettings& settings) {
    if (!gSound) return;
    const auto& v = settings.volumes;
    gSound->SetVolumes(v[kMusicVolume], v[kSoundVolume], v[kSpeechVolume], v[kMovieVolume], v[kGlobalVolume]);
}

bool CurrentSoundVolumes(std::array<int32_t, kVolumeCount>& volumes) {
    if (!gSound) return false;
    volumes = {gSound->GetMusicVolume(), gSound->GetSoundVolume(), gSound->GetSpeechVolume(),
               gSound->GetMovieVolume(), gSound->GetGlobalVolume()};
    return true;
}

void StopSoundService() {
    // The manager's thread, sounds and sources go before the output.
    gSound.reset();
    CloseAudioDevice();
}

TSoundInterface* GetSoundService() { return gSound.get(); }
