/*
 * Looks sounds up in a shared item list and controls or queries them, leaving the playback itself
 * to the items and the derived class. Calls by id or name hold the item mutex from the lookup to
 * the end, so the found pointer stays valid while it is used. These lookups skip finished and
 * stopped items, although a cached item stays listed after a stop so that a later play can revive
 * it. Bus players have a list and a mutex of their own. Background music is also tracked by id and
 * file, which lets one track replace another.
 */
#include "audio/manager/SoundBase.h"

#include <algorithm>

#include "base/Format.h"
#include "base/WString.h"
#include "data/model/QulObjRef.h"

// Cuts at the first '#': "step.ogg#2" gives "step.ogg", and a name without '#' comes back
// unchanged.
std::wstring SoundNameOf(const std::wstring& file) {
    const size_t hash = file.find(L'#');
    return hash == std::wstring::npos ? file : file.substr(0, hash);
}

namespace {

// The lengths are compared first, which keeps b[i] in range in the loop.
bool EqualsIgnoringCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (WCharLower(a[i]) != WCharLower(b[i])) return false;
    }
    return true;
}

// A finished item waits for deletion and a stopped one for reuse; neither may answer to its id or
// name.
bool IsLive(const TSoundItem* item) { return !item->finished && !item->stopped; }

}  // namespace

// Frees no items, since fItems holds raw pointers: the derived class has to empty the list in its
// own destructor.
TSoundBase::~TSoundBase() = default;

TSoundItem* TSoundBase::FindItemById(int32_t id) {
    for (TSoundItem* item : fItems) {
        if (IsLive(item) && item->id == id) return item;
    }
    return nullptr;
}

// Strips the '#' suffix from the query and ignores case. Several plays of one file share a name,
// so the earliest live one in the list is returned.
TSoundItem* TSoundBase::FindItemByName(const std::wstring& file) {
    const std::wstring name = SoundNameOf(file);
    for (TSoundItem* item : fItems) {
        if (IsLive(item) && EqualsIgnoringCase(item->name, name)) return item;
    }
    return nullptr;
}

// Unlike FindItemByName, this compares exactly and strips nothing, so the caller passes a name
// already without its '#' suffix.
TSoundItem* TSoundBase::FindStoppedItem(const std::wstring& file) {
    for (TSoundItem* item : fItems) {
        if (!item->finished && item->stopped && item->name == file) return item;
    }
    return nullptr;
}

// The list owns its items, so removal also deletes; the pointer is dead afterwards. A pointer that
// is not in the list is left untouched.
void TSoundBase::RemoveItem(TSoundItem* item) {
    auto it = std::find(fItems.begin(), fItems.end(), item);
    if (it == fItems.end()) return;
    item->Stop();
    delete item;
    fItems.erase(it);
}

// Kinds other than music go straight to PlayFile without a fade-in, and only walk sounds are
// cached. Music is compared by name without suffix: while "theme.ogg" is current, a request for
// "theme.ogg#2" returns -1 and leaves it playing.
int32_t TSoundBase::PlaySound(const std::wstring& file, const TQulObjRef& owner, int32_t volumeDb, int32_t balance,
                              bool loop, int32_t kind, int32_t fadeMs, int32_t offsetMs) {
    if (fDisabled) return -1;
    if (kind != kSoundKindMusic) {
        return PlayFile(file, owner, volumeDb, balance, loop, kind == kSoundKindWalk, 0, kind, offsetMs);
    }
    if (SoundNameOf(file) == SoundNameOf(fMusicFile)) return -1;
    // The old track fades out over the same fadeMs in which the new one fades in. The target of
    // -100 dB makes the derived class remove the old item when its fade ends.
    if (fMusicId != -1) FadeSound(fMusicId, fadeMs, -100, false);
    fMusicFile = file;
    // Background music always loops.
    fMusicId = PlayFile(fMusicFile, owner, volumeDb, balance, true, false, fadeMs, kSoundKindMusic, offsetMs);
    return fMusicId;
}

void TSoundBase::StopBackgroundMusic(bool fade) {
    if (fMusicFile.empty()) return;
    if (fade) {
        FadeSound(GetSoundId(fMusicFile), 1000, -100, false);
    } else {
        StopSoundByName(fMusicFile);
    }
    // Forgetting the name lets PlaySound accept the same track again; otherwise it would be taken
    // for the current music and refused.
    fMusicFile.clear();
}

// A result code of 0 means no answer, which is what the pure commands 4098 and 4111 leave behind.
// Queries repeat their own code and put the value in arg1; for 4104 that is the new sound's id or
// -1.
void TSoundBase::OnSignal(const TSignalMessage& message, TSignalMessage& result) {
    result.code = 0;
    auto answer = [&result](int32_t code, int32_t value) {
        result.code = code;
        result.arg1 = value;
    };
    switch (message.code) {
    case 4096: answer(4096, IsPlayingByName(message.file) ? 1 : 0); break;
    case 4097: answer(4097, fMuted ? 1 : 0); break;
    case 4098: SetMuted(message.arg1 != 0); break;
    case 4099: answer(4099, fDisabled ? 1 : 0); break;
    case 4100: answer(4100, GetMusicVolume()); break;
    case 4101: answer(4101, GetSpeechVolume()); break;
    case 4102: answer(4102, GetMovieVolume()); break;
    case 4103: answer(4103, GetGlobalVolume()); break;
    case 4104: {
        TQulObjRef owner(message.object);
        answer(4104, PlaySound(message.file, owner, message.arg1, message.arg2, message.arg3 != 0, message.arg4, 0, 0));
        break;
    }
    case 4111: StopSoundByName(message.file); break;
    // Runs one update step, then answers under code 4114 exactly as the device query does.
    case 4112:
        Update();
        answer(4114, IsDeviceOpen() ? 1 : 0);
        break;
    case 4114: answer(4114, IsDeviceOpen() ? 1 : 0); break;
    default: break;
    }
}

void TSoundBase::SetMuted(bool muted) {
    TMutexLocker lock(fItemMutex);
    // The flag has to change before the walk: an item's Unmute may read it, and TFFMPEGSoundItem
    // stays at volume 0 for as long as it is set.
    TSoundInterface::SetMuted(muted);
    for (TSoundItem* item : fItems) {
        if (muted) {
            item->Mute();
        } else {
            item->Unmute();
        }
    }
}

// Needs the item mutex. The hold mark is only ever set here, so a later pause without hold does
// not cancel an earlier one.
void TSoundBase::PauseItem(TSoundItem* item, bool hold) {
    item->paused = true;
    item->Pause();
    if (hold) item->hold = true;
}

// Needs the item mutex. A held item keeps both marks until a forced resume. A stopped one loses
// its marks but is not resumed, since it is merely kept for reuse.
void TSoundBase::ResumeListedItem(TSoundItem* item, bool force) {
    if (item->hold && !force) return;
    item->paused = false;
    item->hold = false;
    if (item->stopped) return;
    // Silenced before it resumes, so that nothing is heard while the manager is muted.
    if (fMuted) item->Mute();
    item->Resume();
}

void TSoundBase::PauseSound(int32_t id, bool hold) {
    TMutexLocker lock(fItemMutex);
    if (TSoundItem* item = FindItemById(id)) PauseItem(item, hold);
}

void TSoundBase::PauseSoundsOfKind(int32_t kind, bool hold) {
    TMutexLocker lock(fItemMutex);
    for (TSoundItem* item : fItems) {
        // Items already paused are passed over, so their hold mark stays as it was.
        if (!item->paused && item->kind == kind) PauseItem(item, hold);
    }
}

void TSoundBase::ResumeSound(int32_t id, bool force) {
    TMutexLocker lock(fItemMutex);
    TSoundItem* item = FindItemById(id);
    if (!item) return;
    item->paused = false;
    // A held sound resumed without force stays silent, though no longer
    // marked paused.
    if (item->hold && !force) return;
    if (fMuted) item->Mute();
    item->Resume();
    item->hold = false;
}

void TSoundBase::ResumeSoundsOfKind(int32_t kind, bool force) {
    TMutexLocker lock(fItemMutex);
    for (TSoundItem* item : fItems) {
        if (item->paused && item->kind == kind) ResumeListedItem(item, force);
    }
}

void TSoundBase::PauseBuses(bool hold) {
    TMutexLocker lock(fBusListMutex);
    for (TSoundBusControl* player : fBusPlayers) {
        player->Pause();
        if (hold) player->hold = true;
    }
}

void TSoundBase::ResumeBuses(bool force) {
    TMutexLocker lock(fBusListMutex);
    for (TSoundBusControl* player : fBusPlayers) {
        // A held bus player waits for a forced resume, which also clears the mark.
        if (player->hold && !force) continue;
        player->Resume();
        player->hold = false;
    }
}

void TSoundBase::PauseAll(bool hold) {
    // The bus-list mutex is released again before the item mutex is taken. The audio thread takes
    // the item mutex first and the bus list second, so holding them the other way round could
    // deadlock.
    PauseBuses(hold);
    TMutexLocker lock(fItemMutex);
    for (TSoundItem* item : fItems) {
        if (!item->paused) PauseItem(item, hold);
    }
}

void TSoundBase::ResumeAll(bool force) {
    ResumeBuses(force);
    TMutexLocker lock(fItemMutex);
    for (TSoundItem* item : fItems) {
        if (item->paused) ResumeListedItem(item, force);
    }
}

void TSoundBase::PauseAllBuses(bool hold) { PauseBuses(hold); }

void TSoundBase::ResumeAllBuses(bool force) { ResumeBuses(force); }

// The result tells whether the id was found, not whether the sound is now paused. The hold mark is
// neither tested nor changed.
bool TSoundBase::TogglePause(int32_t id) {
    TMutexLocker lock(fItemMutex);
    TSoundItem* item = FindItemById(id);
    if (!item) return false;
    if (item->paused) {
        item->paused = false;
        if (fMuted) item->Mute();
        item->Resume();
    } else {
        item->paused = true;
        item->Pause();
    }
    return true;
}

// Empties the list regardless of marks, so cached items kept for reuse are deleted too.
void TSoundBase::StopAndDeleteAll() {
    TMutexLocker lock(fItemMutex);
    while (!fItems.empty()) {
        TSoundItem* item = fItems.front();
        item->Stop();
        fItems.erase(fItems.begin());
        delete item;
    }
}

bool TSoundBase::StopSound(int32_t id) {
    TMutexLocker lock(fItemMutex);
    TSoundItem* item = FindItemById(id);
    if (!item) return false;
    // A cached item is only marked stopped and stays listed with its player for the next play.
    // From then on its id is no longer found, so a second stop returns false. Other items are
    // deleted at once.
    if (item->cached) {
        item->Stop();
        item->stopped = true;
    } else {
        RemoveItem(item);
    }
    return true;
}

void TSoundBase::StopSoundByName(const std::wstring& file) {
    TMutexLocker lock(fItemMutex);
    TSoundItem* item = FindItemByName(file);
    if (!item) return;
    if (item->cached) {
        item->Stop();
        item->stopped = true;
    } else {
        RemoveItem(item);
    }
}

std::wstring TSoundBase::GetSoundFile(int32_t id) {
    TMutexLocker lock(fItemMutex);
    TSoundItem* item = FindItemById(id);
    // A paused sound still counts as current here. The name returned has no '#' suffix; an unknown
    // or ended sound gives an empty string.
    if (item && (item->IsPlaying() || item->paused)) return item->name;
    return std::wstring();
}

int32_t TSoundBase::GetSoundId(const std::wstring& file) {
    TMutexLocker lock(fItemMutex);
    TSoundItem* item = FindItemByName(file);
    return item && item->IsPlaying() ? item->id : -1;
}

bool TSoundBase::IsPlayingByName(const std::wstring& file) {
    TMutexLocker lock(fItemMutex);
    TSoundItem* item = FindItemByName(file);
    if (!item || item->paused || item->stopped) return false;
    return item->IsPlaying();
}

bool TSoundBase::SetSoundProperties(int32_t id, int32_t volumeDb, int32_t balance, bool loop, int32_t offsetMs) {
    TMutexLocker lock(fItemMutex);
    // An unknown id passes a null item on, which SetItemProperties has to accept and answer with
    // false.
    return SetItemProperties(FindItemById(id), volumeDb, balance, loop, offsetMs);
}

bool TSoundBase::SetSoundPropertiesByName(const std::wstring& file, int32_t volumeDb, int32_t balance, bool loop,
                                          int32_t offsetMs) {
    TMutexLocker lock(fItemMutex);
    return SetItemProperties(FindItemByName(file), volumeDb, balance, loop, offsetMs);
}

bool TSoundBase::IsPlaying(int32_t id) {
    TMutexLocker lock(fItemMutex);
    TSoundItem* item = FindItemById(id);
    return item && !item->paused && item->IsPlaying();
}

bool TSoundBase::IsPaused(int32_t id) {
    TMutexLocker lock(fItemMutex);
    TSoundItem* item = FindItemById(id);
    return item && item->paused;
}

// Answers in percent although volumes are set in dB: a sound set to -6 dB reports 50. An unknown
// id gives -1.
int32_t TSoundBase::GetVolume(int32_t id) {
    TMutexLocker lock(fItemMutex);
    TSoundItem* item = FindItemById(id);
    return item ? item->GetVolume() : -1;
}

// An unknown id gives 0, the same answer as a centred sound.
int32_t TSoundBase::GetBalance(int32_t id) {
    TMutexLocker lock(fItemMutex);
    TSoundItem* item = FindItemById(id);
    return item ? item->GetBalance() : 0;
}

int32_t TSoundBase::GetOffsetMs(int32_t id) {
    TMutexLocker lock(fItemMutex);
    TSoundItem* item = FindItemById(id);
    return item ? item->GetOffsetMs() : -1;
}

int32_t TSoundBase::GetDurationMs(int32_t id) {
    TMutexLocker lock(fItemMutex);
    TSoundItem* item = FindItemById(id);
    return item ? item->GetDurationMs() : -1;
}

float TSoundBase::GetFloatProperty(int32_t id) {
    TMutexLocker lock(fItemMutex);
    TSoundItem* item = FindItemById(id);
    return item ? item->GetFloatProperty() : 0.0f;
}

bool TSoundBase::IsLooping(int32_t id) {
    TMutexLocker lock(fItemMutex);
    TSoundItem* item = FindItemById(id);
    return item && item->IsLooping();
}

void TSoundBase::FadeAllButMusic(int32_t durationMs, int32_t targetPercent) {
    for (TSoundItem* item : fItems) {
        // A fade already running is left to finish, and music is exempt. A targetPercent of 0 ends
        // in silence, which makes the manager's Update remove the item.
        if (item->fading || item->kind == kSoundKindMusic) continue;
        item->fading = true;
        item->keepFadeResult = false;
        item->fadeElapsedMs = 0;
        item->fadeDurationMs = durationMs;
        item->fadeStart = float(item->GetVolume()) / 100.0f;
        item->fadeTarget = float(targetPercent) / 100.0f;
    }
}

void TSoundBase::DumpLoadedSounds(std::vector<std::wstring>& lines) {
    TMutexLocker lock(fItemMutex);
    if (fItems.empty()) {
        lines.push_back(L"No Loaded Sounds");
        return;
    }
    lines.push_back(L"Loaded Sounds:");
    for (TSoundItem* item : fItems) {
        // Finished items are left out, but stopped cached ones are listed, so the dump also shows
        // what is held for reuse.
        if (item->finished) continue;
        lines.push_back(Format(L"Sound File: %s", item->name.c_str()));
        lines.push_back(Format(L"Volume: %ld, Balance: %ld, Paused: %s, Stopped: %s", int32_t(item->GetVolume()),
                               int32_t(item->GetBalance()), item->paused ? L"True" : L"False",
                               item->stopped ? L"True" : L"False"));
        lines.push_back(Format(L"Streamed: %s", item->cached ? L"False" : L"True"));
        lines.push_back(std::wstring());
    }
}
