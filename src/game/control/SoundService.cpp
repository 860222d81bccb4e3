#include "game/control/SoundService.h"

#include <memory>

#include "audio/manager/SoundInterface.h"
#include "audio/output/AudioDevice.h"
#include "game/control/GameControl.h"
#include "game/control/PlayerSettings.h"

namespace {
std::unique_ptr<TSoundInterface> gSound;
}  // namespace

void StartSoundService(TGameControl& control, const TPlayerSettings& settings) {
    if (!gSound) gSound = std::make_unique<TSoundInterface>();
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
    CloseAudioDevice();
    gSound.reset();
}

TSoundInterface* GetSoundService() { return gSound.get(); }
