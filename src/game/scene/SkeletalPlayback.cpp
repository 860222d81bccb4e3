/*
 * Lets scene animations play skeletons owned by the renderer's bones cache, through wrappers that
 * can outlive the skeleton they stand for. A successful Get asks the cache for a system and hands
 * out its wrapper with one more holder; Release gives both back. When the cache has deleted a
 * system, its wrapper stays with a null system, and calls on it do nothing or return fixed values.
 * One global playback holds the wrappers and is installed as the cache that playback asks.
 */
#include "game/scene/SkeletalPlayback.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "base/Utf8.h"
#include "game/scene/AnimationModels.h"
#include "render/models/BonesSystem.h"

namespace {

class TCachedSkeleton;

// Playback's view of the shared skeletons: one wrapper per cached system.
class TSkeletonPlayback : public TSkeletonCache {
public:
    TSkeletonInstance* GetByFile(const std::wstring& path) override {
        return Wrap(TBonesCache::Instance().GetByFile(path));
    }
    TSkeletonInstance* GetByFiles(int32_t id, const std::vector<std::wstring>& files) override {
        BonesSystem_Spine* system = TBonesCache::Instance().GetByFiles(id, files);
        // Asking for an id with another file list deletes the old system;
        // its holders then play nothing rather than touch it.
        ForgetDeleted();
        return Wrap(system);
    }
    void Release(TSkeletonInstance* instance) override;
    void ForgetDeleted();

private:
    TSkeletonInstance* Wrap(BonesSystem_Spine* system);
    std::vector<std::unique_ptr<TCachedSkeleton>> wrappers;
};

class TCachedSkeleton : public TSkeletonInstance {
public:
    explicit TCachedSkeleton(BonesSystem_Spine* system) : system(system), serial(system->serial) {}
    int32_t StartAnimation(const std::string& name, bool loop) override {
        return system ? system->CreateInstance(name, loop) : -1;
    }
    int32_t StartAnimation(const std::wstring& file, const std::string& name, bool loop) override {
        return system ? system->CreateInstanceInFile(ToUTF8(file), name, loop) : -1;
    }
    float GetLength(int32_t track) const override { return system ? system->GetInstanceDuration(track) : 0.001f; }
    float GetTrackValue(int32_t track) const override { return system ? system->GetInstanceTime(track) : 0.0f; }
    void SetAttachment(const std::string& slot, const std::string& attachment) override {
        if (system) system->SetAttachment(slot, attachment);
    }
    // The overlays are taken out before the system is checked, so a list given to SetOverlays
    // serves one Draw, even one that shows nothing. The main track is updated first, then the
    // overlays are mixed in list order, and only then is the track placed and drawn.
    void Draw(int32_t track, float seconds, float x, float y, float scaleX, float scaleY, TSceneCanvas&,
              const TMatrix3& transform, float alpha, float r, float g, float b) override {
        std::vector<std::pair<int32_t, float>> laid;
        laid.swap(overlays);
        if (!system) return;
        system->Update(track, seconds, true);
        for (const auto& [overlay, at] : laid) system->MixAnimation(overlay, at);
        system->SetPosition(track, x, y);
        system->SetScale(track, scaleX, scaleY);
        system->Draw(track, transform, r, g, b, alpha);
    }
    void EndTrack(int32_t track) override {
        if (system) system->FreeInstance(track);
    }
    void SetOverlays(const std::vector<std::pair<int32_t, float>>& tracks) override { overlays = tracks; }

    BonesSystem_Spine* system;
    // Kept apart from the system so that it can be compared after the system is gone.
    uint64_t serial;
    int32_t holders = 0;
    std::vector<std::pair<int32_t, float>> overlays;
};

// A new system can get the address of a deleted one, so a wrapper is reused only when the serial
// matches too.
TSkeletonInstance* TSkeletonPlayback::Wrap(BonesSystem_Spine* system) {
    if (!system) return nullptr;
    for (auto& wrapper : wrappers)
        if (wrapper->system == system && wrapper->serial == system->serial) {
            ++wrapper->holders;
            return wrapper.get();
        }
    wrappers.push_back(std::make_unique<TCachedSkeleton>(system));
    wrappers.back()->holders = 1;
    return wrappers.back().get();
}

// Each successful Get needs its own Release: two Gets of one system share a wrapper with two
// holders. A system already deleted is not handed back to the cache, and an unknown or null
// instance is ignored.
void TSkeletonPlayback::Release(TSkeletonInstance* instance) {
    auto it = std::find_if(wrappers.begin(), wrappers.end(), [&](const auto& w) { return w.get() == instance; });
    if (it == wrappers.end()) return;
    if ((*it)->system) TBonesCache::Instance().Release((*it)->system);
    if (--(*it)->holders <= 0) wrappers.erase(it);
}

// Holds must be asked before the serial is read, since a deleted system may not be touched.
void TSkeletonPlayback::ForgetDeleted() {
    for (auto& wrapper : wrappers)
        if (wrapper->system &&
            (!TBonesCache::Instance().Holds(wrapper->system) || wrapper->system->serial != wrapper->serial))
            wrapper->system = nullptr;
}

TSkeletonPlayback gPlayback;

}  // namespace

void InstallSkeletalAnimations() { SetSkeletonCache(&gPlayback); }

void UninstallSkeletalAnimations() {
    // Another cache installed in the meantime stays in place.
    if (GetSkeletonCache() == &gPlayback) SetSkeletonCache(nullptr);
}
