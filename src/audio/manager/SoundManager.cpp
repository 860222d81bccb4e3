/*
 * Plays sound files and graph buses through soundengine players, shared between the callers and
 * one audio thread. PlayFile and the bus calls build players and list them; the audio thread then
 * feeds each listed player in short passes. Update, called from outside that thread, applies the
 * volume levels, advances fades and deletes ended items. A bus player that ends moves to a
 * finished list, and ResetBuses deletes it later. Where locks nest, the item mutex comes first,
 * then the bus list, then the finished list or the graph mutex; keep that order to avoid deadlock.
 */
#include "audio/manager/SoundManager.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "audio/output/AudioDevice.h"
#include "audio/output/AudioOutput.h"
#include "audio/soundengine/AudioBusPlayer.h"
#include "audio/soundengine/AudioMixer.h"
#include "audio/soundengine/AudioSourceBus.h"
#include "base/Log.h"
#include "base/Path.h"
#include "base/Utf8.h"
#include "data/game/GameNames.h"
#include "data/model/Quillmoran.h"
#include "data/model/QuillmoranObject.h"

using soundengine::AudioBusPlayer;
using soundengine::AudioMixer;
using soundengine::AudioSourceBus;

namespace {

constexpr int32_t kCharactersTable = 0;
constexpr int32_t kAudioBussesTable = 37;
constexpr int32_t kDefinitionFadeMs = 400;
// A fade whose target factor is at or below this removes the item. A plain fade to -100 dB has the
// target 0.00001 and qualifies; one to -60 dB has 0.001 and does not.
constexpr float kSilentFactor = 0.0001f;

// Sound ids are unique for the whole process.
std::atomic<int32_t> gNextSoundId{0};

// Amplitude scale, where 20 dB is a factor of ten: 0 dB gives 100, -20 dB gives 10 and -100 dB
// gives 0.001.
float PercentOfDb(float db) { return float(std::pow(10.0, double(db) / 20.0) * 100.0); }

// Unchecked cast: whatever is put into fItems has to be a TFFMPEGSoundItem.
TFFMPEGSoundItem* AsItem(TSoundItem* item) { return static_cast<TFFMPEGSoundItem*>(item); }

// Compares table and object ids. Empty references match nothing, not even each other.
bool SameObject(const TQulObjRef& a, const TQulObjRef& b) {
    return !a.IsEmpty() && !b.IsEmpty() && a->GetTableId() == b->GetTableId() && a->GetObjectId() == b->GetObjectId();
}

}  // namespace

// ---------------------------------------------------------------- items

TFFMPEGSoundItem::~TFFMPEGSoundItem() {
    // The item owns its player, which is stopped and destroyed before it is deleted.
    if (player) {
        player->Stop();
        player->Destroy();
        delete player;
        player = nullptr;
    }
}

void TFFMPEGSoundItem::Resume() {
    if (player) player->Resume();
}

void TFFMPEGSoundItem::Stop() {
    if (player) player->Stop();
}

void TFFMPEGSoundItem::Unmute() {
    if (!player) return;
    // Yields 0 while the manager is muted, so callers can reapply the volume at any time without
    // breaking the mute. Otherwise percent and fade factor multiply: volume 50 with factor 0.5
    // sets 0.25.
    player->SetVolume(managerMuted && *managerMuted ? 0.0f : volume * 0.01f * fadeFactor);
}

void TFFMPEGSoundItem::Mute() {
    if (player) player->SetVolume(0.0f);
}

void TFFMPEGSoundItem::SetFadeFactor(float factor) {
    fadeFactor = factor;
    // Goes through Unmute so that a fade step stays silent while the manager is muted.
    Unmute();
}

// Truncates, so a volume of 0.001 percent, which is -100 dB, reads as 0.
int32_t TFFMPEGSoundItem::GetVolume() { return int32_t(volume); }

int32_t TFFMPEGSoundItem::GetBalance() { return int32_t(balance * 100.0f); }

bool TFFMPEGSoundItem::IsPlaying() { return player && player->state == soundengine::kPlayerPlaying; }

int32_t TFFMPEGSoundItem::GetOffsetMs() { return player ? player->GetOffsetMs() : -1; }

int32_t TFFMPEGSoundItem::GetDurationMs() { return player ? player->GetDurationMs() : -1; }

bool TFFMPEGSoundItem::IsLooping() { return player && player->IsLooping(); }

void TFFMPEGSoundItem::Pause() {
    if (player) player->Pause();
}

// ---------------------------------------------------------------- manager

TSoundFFMPEG::TSoundFFMPEG(bool openDevice) {
    if (openDevice) EnsureAudioDevice();
    // Set before the thread exists, because its loop tests the flag straight away and would
    // otherwise end at once.
    fRunning = true;
    fThread = SDL_CreateThread(&TSoundFFMPEG::AudioThreadEntry, "Qul Audio Thread", this);
    if (!fThread) {
        fRunning = false;
        if (LogLevel >= 0) LogMessageUTF8Arg(0, L"Failed to start the audio thread: %s", SDL_GetError());
    }
}

TSoundFFMPEG::~TSoundFFMPEG() {
    // The thread has to be gone first, since its passes use the items, players and mixers deleted
    // below.
    StopAudioThread();
    StopAndDeleteAll();
    TMutexLocker items(fItemMutex);
    {
        TMutexLocker buses(fBusListMutex);
        for (TSoundBusControl* player : fBusPlayers) delete static_cast<AudioBusPlayer*>(player);
        fBusPlayers.clear();
    }
    {
        TMutexLocker finished(fFinishedMutex);
        for (AudioBusPlayer* player : fFinishedBuses) delete player;
        fFinishedBuses.clear();
    }
    // Mixers go last because the players deleted above were pointed at them.
    for (AudioMixer* mixer : fMixers) delete mixer;
    fMixers.clear();
}

void TSoundFFMPEG::StopAudioThread() {
    // Makes a second call do nothing.
    if (!fThread) return;
    fRunning = false;
    // No lock may be held while waiting: the running pass may need the item or bus-list mutex to
    // finish.
    SDL_WaitThread(fThread, nullptr);
    fThread = nullptr;
    // The thread's last act: the buses still playing go with it.
    TMutexLocker buses(fBusListMutex);
    for (TSoundBusControl* player : fBusPlayers) delete static_cast<AudioBusPlayer*>(player);
    fBusPlayers.clear();
}

int TSoundFFMPEG::AudioThreadEntry(void* context) {
    auto* self = static_cast<TSoundFFMPEG*>(context);
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH);
    // Runs on the audio thread itself, before its first pass.
    soundengine::InitAudioGraphBuffers();
    while (self->fRunning) {
        self->AudioPass();
        // The pause falls between passes, when no lock is held, and so gives other threads their
        // chance at the mutexes.
        SDL_Delay(2);
    }
    return 0;
}

void TSoundFFMPEG::AudioPass() {
    TMutexLocker items(fItemMutex);
    // Without a device, sounds still end at their length on the game clock.
    MixWithoutDevice(soundengine::GraphTicks());
    for (TSoundItem* base : fItems) {
        AudioBusPlayer* player = AsItem(base)->player;
        if (!player) continue;
        // Playback is started only when the graph update returns false and the source is idle as
        // well; a player whose update returns true is left alone.
        if (!soundengine::UpdateBusGraph(*player) && !player->IsSourcePlaying()) player->StartPlayback();
    }
    TMutexLocker buses(fBusListMutex);
    for (size_t i = 0; i < fBusPlayers.size();) {
        auto* player = static_cast<AudioBusPlayer*>(fBusPlayers[i]);
        // Players with a generator are not updated here: the test stops at ContainsGenerator and
        // leaves them to CollectFinishedBuses. For the rest, a false result means the bus has
        // ended.
        if (player->ContainsGenerator() || soundengine::UpdateBusGraph(*player)) {
            ++i;
            continue;
        }
        // The index stays put, since the next player has moved into this place.
        fBusPlayers.erase(fBusPlayers.begin() + std::ptrdiff_t(i));
        RetireBus(player);
    }
}

// Hands ownership to the finished list. Deletion is put off until ResetBuses or the destructor.
void TSoundFFMPEG::RetireBus(AudioBusPlayer* player) {
    TMutexLocker finished(fFinishedMutex);
    fFinishedBuses.push_back(player);
}

size_t TSoundFFMPEG::FinishedBusCount() {
    TMutexLocker finished(fFinishedMutex);
    return fFinishedBuses.size();
}

// Finds a cached item that a stop left in the list. The match is exact and case-sensitive, and the
// caller holds the item mutex.
TSoundItem* TSoundFFMPEG::FindKeptItem(const std::wstring& file) {
    for (TSoundItem* item : fItems) {
        if (!item->finished && item->stopped && item->name == file) return item;
    }
    return nullptr;
}

int32_t TSoundFFMPEG::PlayFile(const std::wstring& file, const TQulObjRef& owner, int32_t volumeDb, int32_t balance,
                               bool loop, bool keep, int32_t fadeInMs, int32_t kind, int32_t offsetMs) {
    const std::wstring name = SoundNameOf(file);
    TMutexLocker items(fItemMutex);
    // Only a stopped item is taken over. If the same file is still playing, this play gets an item
    // of its own and the two overlap.
    TFFMPEGSoundItem* item = keep ? AsItem(FindKeptItem(name)) : nullptr;
    const bool reused = item != nullptr;
    if (!item) item = new TFFMPEGSoundItem;
    // A pointer rather than a copy, so that the item follows later changes of the mute switch.
    item->managerMuted = &fMuted;
    item->paused = false;
    item->stopped = false;
    item->finished = false;
    item->fading = false;
    item->cached = keep;
    item->name = name;
    item->volumeDb = float(volumeDb);
    item->volume = PercentOfDb(item->volumeDb);
    item->balance = float(balance) / 100.0f;
    item->kind = kind;
    item->startOffsetMs = offsetMs;
    item->mixerVolume = 1.0f;
    // Kept so that ResolveMixers can choose the mixer again later.
    item->soundObject = owner;
    item->mixer = FindMixerForSound(owner, kind);
    if (item->mixer) item->mixerVolume = item->mixer->effectiveGain;

    // A revived item keeps its open player and its old id; only a new one opens the file.
    if (!reused) {
        std::wstring path = name;
        NormalizePath(path);
        auto* bus = new AudioSourceBus;
        bus->directMono = true;
        bus->looping = loop;
        bus->SetSource(ToUTF8(path));
        if (bus->file) {
            // Counting starts at 1, so the first ids cannot be mistaken for the -1 that reports
            // failure.
            item->id = ++gNextSoundId;
            auto* player = new AudioBusPlayer(bus);
            player->monoOutput = true;
            player->SetMixer(item->mixer);
            item->player = player;
        } else {
            // No player took the bus over, so it has to be freed here.
            delete bus;
        }
    }
    if (!item->player) {
        if (LogLevel >= 0) {
            LogMessage(0, L"Failed to open soundfile '%s'. Audio format is probably not supported or file is corrupt.",
                       name.c_str());
        }
        // A revived item would still belong to the list, so only a new one may be deleted.
        if (!reused) delete item;
        return -1;
    }
    if (offsetMs == 0) item->player->StartPlayback();
    // Replaces the raw values stored above with clamped ones: a volumeDb of 20 was stored as 1000
    // percent and becomes 0 dB, or 100 percent.
    SetItemProperties(item, volumeDb, balance, loop, offsetMs);
    if (fadeInMs <= 0) {
        item->Unmute();
        if (reused) item->Resume();
    } else {
        item->fadeDurationMs = fadeInMs;
        item->fading = true;
        item->keepFadeResult = false;
        item->fadeElapsedMs = 0;
        item->fadeStart = 0.0f;
        item->fadeTarget = 1.0f;
        // Factor and player volume are both brought to 0 before Resume, so the fade begins from
        // silence. Update raises them from there.
        item->fadeFactor = 0.0f;
        item->player->SetVolume(0.0f);
        item->Resume();
    }
    // Gives the player its first graph update now instead of at the next audio pass.
    soundengine::UpdateBusGraph(*item->player);
    // A revived item never left the list; adding it again would have it deleted twice.
    if (!reused) fItems.push_back(item);
    return item->id;
}

bool TSoundFFMPEG::SetItemProperties(TSoundItem* base, int32_t volumeDb, int32_t balance, bool loop, int32_t offsetMs) {
    // Accepts null so that callers can pass the result of a lookup straight in.
    if (!base) return false;
    TFFMPEGSoundItem* item = AsItem(base);
    // Volume runs from -100 to 0 dB and can only attenuate; balance runs from -100 to 100 and is
    // stored as -1 to 1.
    volumeDb = std::clamp(volumeDb, -100, 0);
    balance = std::clamp(balance, -100, 100);
    item->volumeDb = float(volumeDb);
    item->volume = PercentOfDb(item->volumeDb);
    item->balance = float(balance) / 100.0f;
    if (item->player) {
        item->Unmute();
        item->player->SetPan(item->balance);
        if (item->player->IsLooping() != loop) item->player->SetLooping(loop);
        // An offset of 0 keeps the current position; it does not rewind.
        if (offsetMs != 0) item->player->SeekMs(offsetMs);
    }
    return true;
}

void TSoundFFMPEG::FadeSound(int32_t id, int32_t durationMs, int32_t targetDb, bool fold) {
    TMutexLocker items(fItemMutex);
    for (TSoundItem* item : fItems) {
        if (item->id != id) continue;
        item->fading = true;
        item->fadeElapsedMs = 0;
        item->fadeDurationMs = durationMs;
        item->keepFadeResult = fold;
        const float target = PercentOfDb(float(targetDb));
        const float current = float(item->GetVolume());
        // With fold, the louder end becomes the item's volume and the fade runs relative to it.
        // From 50 percent to 0 dB, volume becomes 100 and the factor goes from 0.5 to 1. From 50
        // percent to -20 dB, volume stays 50 and the factor goes from 1 to 0.2.
        if (fold) {
            const float larger = std::max(current, target);
            item->volume = larger;
            item->fadeStart = larger > 0.0f ? current / larger : 1.0f;
            item->fadeTarget = larger > 0.0f ? target / larger : 1.0f;
        } else {
            item->fadeStart = current / 100.0f;
            item->fadeTarget = target / 100.0f;
        }
    }
}

void TSoundFFMPEG::Update() {
    TMutexLocker items(fItemMutex);
    // Items whose sound ended at the previous update go now; stopping and
    // deleting by id never reaches a finished item, so the mark is safe.
    for (size_t i = 0; i < fItems.size();) {
        if (!fItems[i]->finished) {
            ++i;
            continue;
        }
        TSoundItem* item = fItems[i];
        fItems.erase(fItems.begin() + std::ptrdiff_t(i));
        delete item;
    }
    for (TSoundItem* base : fItems) {
        TFFMPEGSoundItem* item = AsItem(base);
        // Only marked here and deleted at the next update. Cached items are never marked, because
        // they have to survive for another play.
        if (item->player && !item->cached && item->player->HasEnded()) item->finished = true;
    }
    if (fGame) {
        const std::pair<AudioMixer*, int32_t> levels[] = {{fMusicMixer, GetMusicVolume()},
                                                          {fSoundMixer, GetSoundVolume()},
                                                          {fSpeechMixer, GetSpeechVolume()},
                                                          {fMovieMixer, GetMovieVolume()}};
        {
            TMutexLocker graph(soundengine::GraphMutex());
            // Level 100 gives 0, 50 gives about -6.93, and 0 gives minus infinity.
            for (const auto& [mixer, level] : levels) {
                // Natural logarithm: the level curve the games were mixed with.
                if (mixer) mixer->volume = float(10.0 * std::log(double(level) / 100.0));
            }
            for (AudioMixer* mixer : fMixers) {
                mixer->RefreshValues();
                mixer->ApplyAutomation();
            }
        }
        soundengine::ExpireIdleEffectSlots();
    }
    const uint32_t now = soundengine::GraphTicks();
    // The first update counts as 0 ms, so fades do not jump by the clock's starting value. The
    // unsigned difference also survives a wrap: from 4294967290 to 10 is 16 ms.
    const int32_t elapsed = fUpdateClockStarted ? int32_t(now - fLastUpdateTicks) : 0;
    fLastUpdateTicks = now;
    fUpdateClockStarted = true;
    for (size_t i = 0; i < fItems.size();) {
        TFFMPEGSoundItem* item = AsItem(fItems[i]);
        if (!item->player) {
            ++i;
            continue;
        }
        if (item->mixer) item->mixerVolume = item->mixer->effectiveGain;
        if (!item->fading) {
            // Reapplied at each update, so a change of volume or mute reaches the player even
            // without a fade.
            item->Unmute();
            ++i;
            continue;
        }
        item->fadeElapsedMs += elapsed;
        // Linear between the two ends: from 1 to 0.2, 250 ms into 1000 ms gives 0.8. A duration of
        // 0 fails this test and goes straight to the target, so there is no division by zero.
        if (item->fadeElapsedMs < item->fadeDurationMs) {
            item->SetFadeFactor(item->fadeStart + (item->fadeTarget - item->fadeStart) * float(item->fadeElapsedMs) /
                                                      float(item->fadeDurationMs));
            ++i;
            continue;
        }
        item->SetFadeFactor(item->fadeTarget);
        // Moves the result into the volume itself: volume 50 with a target of 0.2 becomes volume
        // 10 with factor 1. The loudness is the same, but GetVolume now reports the new level.
        if (item->keepFadeResult) {
            item->volume *= item->fadeTarget;
            item->SetFadeFactor(1.0f);
        }
        item->fading = false;
        // A fade to silence ends the sound, and cached items are deleted here too. The index is
        // not advanced, as the next item has moved into this place.
        if (item->fadeTarget <= kSilentFactor) {
            fItems.erase(fItems.begin() + std::ptrdiff_t(i));
            item->Stop();
            delete item;
            continue;
        }
        ++i;
    }
}

// ---------------------------------------------------------------- graph

AudioMixer* TSoundFFMPEG::FindMixerById(uint32_t objectId, AudioMixer* start) {
    // A null start searches the trees of all top-level mixers. The search is depth first and
    // returns the first match, or null.
    if (start) {
        if (start->objectId == objectId) return start;
        for (AudioMixer* child : start->children) {
            if (AudioMixer* found = FindMixerById(objectId, child)) return found;
        }
        return nullptr;
    }
    for (AudioMixer* mixer : fMixers) {
        if (AudioMixer* found = FindMixerById(objectId, mixer)) return found;
    }
    return nullptr;
}

AudioMixer* TSoundFFMPEG::FindMixerForSound(const TQulObjRef& object, int32_t kind) {
    // Without game data there are no mixers, and the sound plays without one.
    if (!fGame) return nullptr;
    TQulObjRef target = object;
    const TQulObjRef game = fGame->GetGameObject();
    // A sound without an owner uses the game's default bus for its kind. A character uses its own
    // bus or else the default speech bus, whatever the kind. Any other owner is itself taken as
    // the bus.
    if (target.IsEmpty()) {
        switch (kind) {
        case kSoundKindMusic: target = game.GetLink(NameId::GameDefaultMusicBus); break;
        case kSoundKindSound: target = game.GetLink(NameId::GameDefaultSoundBus); break;
        case kSoundKindSpeech: target = game.GetLink(NameId::GameDefaultSpeechBus); break;
        case kSoundKindWalk: target = game.GetLink(NameId::GameWalksoundBus); break;
        case kSoundKindMovie: target = game.GetLink(NameId::GameDefaultMovieBus); break;
        default: target.Reset(); break;
        }
    } else if (target->GetTableId() == kCharactersTable) {
        TQulObjRef bus = target.GetLink(NameId::CharacterAudioBus);
        target = bus.IsEmpty() ? game.GetLink(NameId::GameDefaultSpeechBus) : bus;
    }
    if (!target.IsEmpty()) {
        if (AudioMixer* found = FindMixerById(uint32_t(target->GetObjectId()), nullptr)) return found;
    }
    // Reached when no bus is set or its id is not among the loaded mixers. The mixer found by name
    // for the kind is used then, and it may be null.
    switch (kind) {
    case kSoundKindMusic: return fMusicMixer;
    case kSoundKindSound:
    case kSoundKindWalk: return fSoundMixer;
    case kSoundKindSpeech: return fSpeechMixer;
    case kSoundKindMovie: return fMovieMixer;
    default: return nullptr;
    }
}

void TSoundFFMPEG::LoadSoundGraph(TQuillmoran* data) {
    TMutexLocker items(fItemMutex);
    // Takes the item mutex a second time, so TMutex has to allow nested locking by one thread.
    // Items go before the mixers, which their players still point at.
    StopAndDeleteAll();
    {
        TMutexLocker buses(fBusListMutex);
        for (TSoundBusControl* player : fBusPlayers) delete static_cast<AudioBusPlayer*>(player);
        fBusPlayers.clear();
        for (AudioMixer* mixer : fMixers) delete mixer;
        fMixers.clear();
    }
    fGame = data;
    // These pointed into the mixers just deleted, so they have to be cleared even when no new game
    // follows.
    fMusicMixer = fSoundMixer = fSpeechMixer = fMovieMixer = nullptr;
    if (!fGame) return;
    TObjectList links;
    fGame->GetGameObject().GetLinkList(NameId::GameAudioMixLinks, 0, links);
    for (const TQulObjRef& object : links) {
        // Links to other bus types are skipped; only mixers form the trees.
        if (object.GetInt(NameId::AudioBusType) != soundengine::kBusMixer) continue;
        if (AudioMixer* mixer = soundengine::CreateAudioMixerFromObject(object)) fMixers.push_back(mixer);
    }
    // The last visited of a name wins: from the last top-level mixer,
    // children last first.
    std::vector<AudioMixer*> stack(fMixers.begin(), fMixers.end());
    // With top-level mixers A and B, B's whole tree is visited before A. If both hold an
    // "eMusicVolume", the one under A is therefore kept.
    while (!stack.empty()) {
        AudioMixer* mixer = stack.back();
        stack.pop_back();
        if (mixer->name == "eMusicVolume") fMusicMixer = mixer;
        if (mixer->name == "eSoundVolume") fSoundMixer = mixer;
        if (mixer->name == "eSpeechVolume") fSpeechMixer = mixer;
        if (mixer->name == "eMovieVolume") fMovieMixer = mixer;
        stack.insert(stack.end(), mixer->children.begin(), mixer->children.end());
    }
}

void TSoundFFMPEG::ResolveMixers() {
    TMutexLocker items(fItemMutex);
    for (TSoundItem* base : fItems) {
        TFFMPEGSoundItem* item = AsItem(base);
        AudioMixer* mixer = FindMixerForSound(item->soundObject, item->kind);
        // An unchanged mixer is left alone, so its player is not connected again.
        if (mixer == item->mixer) continue;
        item->mixer = mixer;
        if (item->player) item->player->SetMixer(mixer);
    }
}

// The new player is in no list yet; the caller sets its fade, adds it and so hands over ownership.
AudioBusPlayer* TSoundFFMPEG::CreateBusPlayer(const TQulObjRef& object) {
    auto* player = new AudioBusPlayer(soundengine::CreateAudioBusFromObject(object));
    const TQulObjRef output = object.GetLink(NameId::AudioBusOutputBus);
    // A bus without an output link, or with one that matches no loaded mixer, gets a null mixer.
    AudioMixer* mixer = output.IsEmpty() ? nullptr : FindMixerById(uint32_t(output->GetObjectId()), nullptr);
    player->SetMixer(mixer);
    // The key by which PlayBus, FadeBus and LoadBusDefinitions recognise a playing bus.
    player->dataObject = object;
    return player;
}

void TSoundFFMPEG::LoadBusDefinitions(const std::vector<TQulObjRef>& buses) {
    if (fDisabled) return;
    // Starts as the full request and loses each bus that already plays. With A and B playing and B
    // and C requested, B plays on, C is started, and A fades out if the definitions started it.
    std::vector<TQulObjRef> missing = buses;
    {
        TMutexLocker lock(fBusListMutex);
        for (TSoundBusControl* control : fBusPlayers) {
            auto* player = static_cast<AudioBusPlayer*>(control);
            auto found = std::find_if(missing.begin(), missing.end(),
                                      [&](const TQulObjRef& bus) { return SameObject(bus, player->dataObject); });
            if (found != missing.end()) {
                missing.erase(found);
            } else if (player->active && !player->fadeOut) {
                player->StartFadeOut(kDefinitionFadeMs, soundengine::kFadeLinear);
            }
        }
    }
    // New players are completed here before any is listed, so the audio thread never meets one
    // without its fade-in.
    std::vector<AudioBusPlayer*> started;
    for (const TQulObjRef& object : missing) {
        if (object.IsEmpty()) continue;
        AudioBusPlayer* player = CreateBusPlayer(object);
        // Marks a player that the scene's definitions started.
        player->active = true;
        player->StartFadeIn(kDefinitionFadeMs, soundengine::kFadeLinear);
        if (player->bus) {
            TMutexLocker graph(soundengine::GraphMutex());
            player->bus->RefreshValues();
        }
        started.push_back(player);
    }
    TMutexLocker lock(fBusListMutex);
    fBusPlayers.insert(fBusPlayers.end(), started.begin(), started.end());
}

void TSoundFFMPEG::PlayBus(const TQulObjRef& object, int32_t curve, int32_t fadeInMs) {
    if (fDisabled || object.IsEmpty()) return;
    {
        TMutexLocker lock(fBusListMutex);
        for (TSoundBusControl* control : fBusPlayers) {
            auto* player = static_cast<AudioBusPlayer*>(control);
            // A bus that is already listed is not started again. Random buses are the exception
            // and may play several times at once.
            if (SameObject(player->dataObject, object) && player->bus && player->bus->type != soundengine::kBusRandom)
                return;
        }
    }
    AudioBusPlayer* player = CreateBusPlayer(object);
    player->StartFadeIn(fadeInMs, curve);
    TMutexLocker lock(fBusListMutex);
    fBusPlayers.push_back(player);
}

void TSoundFFMPEG::FadeBus(const TQulObjRef& object, int32_t curve, int32_t fadeOutMs) {
    TMutexLocker lock(fBusListMutex);
    for (TSoundBusControl* control : fBusPlayers) {
        auto* player = static_cast<AudioBusPlayer*>(control);
        if (!SameObject(player->dataObject, object)) continue;
        player->StartFadeOut(fadeOutMs, curve);
        // Only the first matching player in the list is faded.
        return;
    }
}

void TSoundFFMPEG::ResetBuses() {
    soundengine::ExpireIdleEffectSlots();
    {
        TMutexLocker lock(fBusListMutex);
        TMutexLocker graph(soundengine::GraphMutex());
        for (TSoundBusControl* control : fBusPlayers) {
            auto* player = static_cast<AudioBusPlayer*>(control);
            if (player->bus) player->bus->RefreshValues();
        }
    }
    std::vector<AudioBusPlayer*> done;
    {
        TMutexLocker finished(fFinishedMutex);
        // The list is taken over under the lock and its players are deleted after it is released,
        // so the audio thread does not wait for their destructors when it retires a bus.
        done.swap(fFinishedBuses);
    }
    for (AudioBusPlayer* player : done) delete player;
}

// Counterpart of the bus loop in AudioPass: it updates only players with a generator, on the
// caller's thread, and retires those whose update returns false. ResetBuses deletes them
// afterwards.
void TSoundFFMPEG::CollectFinishedBuses() {
    TMutexLocker lock(fBusListMutex);
    for (size_t i = 0; i < fBusPlayers.size();) {
        auto* player = static_cast<AudioBusPlayer*>(fBusPlayers[i]);
        if (!player->ContainsGenerator() || soundengine::UpdateBusGraph(*player)) {
            ++i;
            continue;
        }
        fBusPlayers.erase(fBusPlayers.begin() + std::ptrdiff_t(i));
        RetireBus(player);
    }
}
