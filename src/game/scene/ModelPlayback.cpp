/*
 * Adapts the renderer's model cache to the cache interface that animation playback asks. Find
 * wraps a renderer handle in a view, playback works through that view, and Release gives the
 * handle back and deletes the view. The single adapter gModels owns the views, while the models
 * and handles stay with the renderer's cache. InstallModelAnimations has to run before playback
 * can reach any of this.
 */
#include "game/scene/ModelPlayback.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "game/scene/AnimationModels.h"
#include "render/models/Model3D.h"

namespace {

// Playback's view of one use of a shared model handle. The renderer's handle
// outlives its model when a failed set-up drops the model; it then answers
// nothing, so this view needs no news of it.
class TModelHandleView : public TModel3DHandle {
public:
    explicit TModelHandleView(qm3d::TModel3DHandle* handle) : handle(handle) {}
    int32_t GetFps(int32_t speed) const override { return static_cast<int32_t>(handle->GetFps(speed)); }
    int32_t GetDurationMs(int32_t speed) const override { return handle->GetDurationMs(speed); }
    int32_t GetFrameCount() const override { return handle->GetFrameCount(); }
    int32_t GetFrame() const override { return handle->GetFrame(); }
    int32_t GetPreviousFrame() const override { return handle->GetPreviousFrame(); }
    void SetDirection(int32_t degrees) override { handle->SetDirection(degrees); }
    // The renderer wants a starting frame as well; the handle's own current frame is passed, so
    // playback continues from where it stands.
    int32_t Advance(int32_t ms, int32_t speed) override { return handle->Advance(ms, speed, handle->GetFrame()); }
    TPoint GetScreenAnchor() const override { return handle->GetScreenAnchor(); }
    TRect GetScreenRect(const TRect& rect) const override { return handle->GetScreenRect(rect); }
    bool HitTest(TPoint point, const TRect& rect) const override { return handle->HitTest(point, rect); }
    bool IsCurrentAnimation() const override { return handle->IsCurrentAnimation(); }
    void SelectAnimation() override { handle->SelectAnimation(); }
    TPictureIO* GetPicture() override { return handle->GetPicture(); }

    qm3d::TModel3DHandle* handle;
};

class TModelPlayback : public TModel3DCache {
public:
    bool Contains(const std::wstring& file) const override { return qm3d::TModel3DCache::Instance().Contains(file); }
    void Load(const std::wstring& file, const TQulObjRef& outfit, const std::vector<std::wstring>& textures) override {
        // A failed load returns null, and the textures are then dropped without a report.
        if (qm3d::TModel3D* model = qm3d::TModel3DCache::Instance().Load(file, outfit, false))
            model->SetTextureFiles(textures);
    }
    TModel3DHandle* Find(const std::wstring& file, int32_t animationIndex) override {
        qm3d::TModel3DHandle* handle = qm3d::TModel3DCache::Instance().Find(file, animationIndex);
        if (!handle) return nullptr;
        // Each successful call makes a new view, even for a handle found before, so each needs its
        // own Release. The views are held by pointer, so growth of the vector leaves the addresses
        // given out unchanged.
        views.push_back(std::make_unique<TModelHandleView>(handle));
        return views.back().get();
    }
    void Release(TModel3DHandle* handle) override {
        auto it = std::find_if(views.begin(), views.end(), [&](const auto& v) { return v.get() == handle; });
        // A pointer that is not in the list, null included, is ignored, so a second Release of one
        // view does not release the renderer's handle twice.
        if (it == views.end()) return;
        qm3d::TModel3DCache::Instance().Release((*it)->handle);
        views.erase(it);
    }
    void EnsureLoaded(const std::wstring& file) override { qm3d::TModel3DCache::Instance().SetUp(file); }
    void Clear() { views.clear(); }

private:
    std::vector<std::unique_ptr<TModelHandleView>> views;
};

TModelPlayback gModels;

}  // namespace

void InstallModelAnimations() { SetModel3DCache(&gModels); }

void UninstallModelAnimations() {
    // A cache installed by someone else in the meantime stays in place. The views are cleared
    // before Destroy because they hold raw pointers to the renderer's handles.
    if (GetModel3DCache() == &gModels) SetModel3DCache(nullptr);
    gModels.Clear();
    qm3d::TModel3DCache::Destroy();
}
