#include "game/control/SoundService.h"

#include <memory>
#include <vector>

#include "audio/manager/SoundManager.h"
#include "audio/movies/Movie.h"
#include "audio/output/AudioDevice.h"
#include "audio/soundengine/SoundGraphUpgrade.h"
#include "game/control/GameControl.h"
#include "game/control/PlayerSettings.h"
#include "game/services/SoundMessages.h"
#include "base/SignalSlot.h"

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
    // The user's config.ini may name its own key; it is read by now.
    SetMovieKey(settings.movieKey);
    if (!gSound) return;
    const auto& v = settings.volumes;
    gSound->SetVolumes(v[kMusicVolume], v[kSoundVolume], v[kSpeechVolume], v[kMovieVolume], v[kGlobalVolume]);
}

bool CurrentSoundVolumes(std::array<int32_t, kVolumeCount>& volumes) {
    if (!gSound) return false;
    volumes = {gSound->GetMusicVolume(), gSound->GetSoundVolume(), gSound->GetSpeechVolume(), gSound->GetMovieVolume(),
               gSound->GetGlobalVolume()};
    return true;
}

void StopSoundService() {
    // A movie still open (one a script holds until its state closes) plays
    // its sound through the service from threads of its own: they stop
    // before the service goes.
    const std::vector<TMovie*> open = OpenedMovies();
    for (TMovie* movie : open) movie->Close();
    // The manager's thread, sounds and sources go before the output.
    gSound.reset();
    CloseAudioDevice();
}

TSoundInterface* GetSoundService() { return gSound.get(); }

namespace {

// The sound manager answers the message protocol on its signal slot; this
// hands the runtime's messages to it.
class TSignalSoundMessages : public TSoundMessages {
public:
    TSignalSlot* slot = nullptr;
    void HandleSoundMessage(const TSoundMessage& message, TSoundReply& reply) override {
        reply = TSoundReply();
        if (!slot) return;
        TSignalMessage signal, result;
        signal.code = message.code;
        signal.text = message.text;
        signal.file = message.file;
        signal.arg1 = message.a;
        signal.arg2 = message.b;
        signal.arg3 = message.c;
        signal.arg4 = message.d;
        signal.object = message.object;
        slot->OnSignal(signal, result);
        reply.code = result.code;
        reply.value = result.arg1;
    }
};

TSignalSoundMessages gSignalSound;

}  // namespace

TSoundMessages* GameSoundMessages() {
    TGameControl* control = GetGameControl();
    if (!control || !control->GetSound()) return nullptr;
    gSignalSound.slot = dynamic_cast<TSignalSlot*>(control->GetSound());
    return gSignalSound.slot ? &gSignalSound : nullptr;
}
