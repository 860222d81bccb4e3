#include "render/pictures/PictureRenderer.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "graphicslib/GraphicsSubSystem.h"
#include "render/pictures/PicturePreload.h"

namespace {

constexpr int64_t kMiB = 1 << 20;

std::atomic<TPictureRenderer*> gRenderer{nullptr};
std::atomic<TProfilerBegin> gZoneBegin{nullptr};
std::atomic<TProfilerEnd> gZoneEnd{nullptr};

}  // namespace

namespace {
std::atomic<TSpriteUseHook> gUseHook{nullptr};
std::mutex gHandlesLock;
std::vector<TSpriteHandle*>& LiveHandles() {
    static std::vector<TSpriteHandle*> handles;
    return handles;
}
}  // namespace

TSpriteHandle::TSpriteHandle() {
    std::lock_guard<std::mutex> lock(gHandlesLock);
    LiveHandles().push_back(this);
}

TSpriteHandle::~TSpriteHandle() {
    std::lock_guard<std::mutex> lock(gHandlesLock);
    auto& handles = LiveHandles();
    for (auto it = handles.begin(); it != handles.end(); ++it) {
        if (*it == this) {
            handles.erase(it);
            break;
        }
    }
}

// Cached handles count the cache as one user: a count of 1 means that only
// the cache holds them.
void TSpriteHandle::AddUser() {
    if (++fUsers == 2 && cached)
        if (TSpriteUseHook hook = gUseHook.load()) hook(this, true);
}

void TSpriteHandle::RemoveUser() {
    if (--fUsers == 1 && cached)
        if (TSpriteUseHook hook = gUseHook.load()) hook(this, false);
}

void SetSpriteUseHook(TSpriteUseHook hook) { gUseHook.store(hook); }

std::vector<TSpriteHandle*> GetLiveSpriteHandles() {
    std::lock_guard<std::mutex> lock(gHandlesLock);
    return LiveHandles();
}

TPictureRenderer* GetPictureRenderer() { return gRenderer.load(); }
void SetPictureRenderer(TPictureRenderer* renderer) { gRenderer.store(renderer); }

void SetPictureProfiler(TProfilerBegin begin, TProfilerEnd end) {
    gZoneBegin.store(begin);
    gZoneEnd.store(end);
}

void PictureZoneBegin(int32_t zone, const std::string& name, int32_t thread) {
    if (TProfilerBegin begin = gZoneBegin.load()) begin(zone, name.c_str(), thread);
}

void PictureZoneEnd(int32_t zone, int32_t thread) {
    if (TProfilerEnd end = gZoneEnd.load()) end(zone, thread);
}

// ---------------------------------------------------------------- device renderer

TDevicePictureRenderer::TDevicePictureRenderer(TGraphicsSubSystem& device, int32_t preloaderThreads)
    : fDevice(device),
      fBlock(100000),
      fThreads(preloaderThreads > 0 ? preloaderThreads : 0) {
    if (fThreads > 0) {
        fQueue = std::make_unique<TPicturePreloadQueue>();
        fQueue->StartThreads(fThreads, 65536);
    }
}

TDevicePictureRenderer::~TDevicePictureRenderer() {
    // The queue's threads stop before anything they might touch goes.
    fQueue.reset();
    fCache.clear();
}

bool TDevicePictureRenderer::CreateSpriteTexture(TSpriteHandleRef& handle, const uint8_t* pixels, int32_t width,
                                                 int32_t height, int32_t bytesPerPixel, int32_t stride,
                                                 bool keepBorders) {
    handle.reset();
    if (width <= 0 || height <= 0 || (bytesPerPixel != 3 && bytesPerPixel != 4)) return false;
    if (width > fDevice.GetMaxTextureSize() || height > fDevice.GetMaxTextureSize()) return false;
    std::unique_ptr<TTexture> texture(fDevice.CreateTexture());
    if (!texture) return false;
    texture->Create(TTextureOptions{.width = width, .height = height});
    if (!texture->IsValid()) return false;
    // Rows as the device wants them: 4 bytes per pixel, no gaps.
    std::vector<uint8_t> rgba;
    const uint8_t* upload = pixels;
    if (pixels && (bytesPerPixel != 4 || stride != width * 4)) {
        rgba.resize(size_t(width) * size_t(height) * 4);
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* in = pixels + size_t(y) * size_t(stride);
            uint8_t* out = rgba.data() + size_t(y) * size_t(width) * 4;
            for (int32_t x = 0; x < width; ++x, in += bytesPerPixel, out += 4) {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
                out[3] = bytesPerPixel == 4 ? in[3] : 255;
            }
        }
        upload = rgba.data();
    }
    if (upload) texture->Upload(upload);
    handle = std::make_shared<TSpriteHandle>();
    handle->AddUser();
    handle->width = width;
    handle->height = height;
    handle->textureBytes = width * height * 4;
    handle->texture = std::move(texture);
    return true;
}

bool TDevicePictureRenderer::CreateSpriteFromPixels(TSpriteHandleRef& handle, const uint8_t* pixels, int32_t width,
                                                    int32_t height, int32_t bytesPerPixel, int32_t stride,
                                                    float scale) {
    // Without an atlas the texture keeps the picture's own resolution; the
    // draw scales it.
    return CreateSpriteTexture(handle, pixels, width, height, bytesPerPixel, stride, true);
}

TSpriteHandleRef TDevicePictureRenderer::FindSpriteEntry(const std::wstring& key) {
    auto it = fCache.find(key);
    return it == fCache.end() ? TSpriteHandleRef() : it->second;
}

void TDevicePictureRenderer::AddToSpriteCache(const std::wstring& key, const TSpriteHandleRef& handle) {
    fCache[key] = handle;
}
