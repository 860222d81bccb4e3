#pragma once
// What pictures need of the renderer: its shared pixel memory, its pixel
// layout, its preload queue, texture creation from decoded pixels, the sprite
// cache and sprite drawing. The renderer implements TPictureRenderer and
// installs itself with SetPictureRenderer at start-up; until then (and in
// tools and tests without a renderer) pictures decode but get no texture.
//
// TDevicePictureRenderer is a plain implementation over the graphics device:
// one texture per picture, no atlas, a sprite cache without expiry. It serves
// programs and tests that have a device but no renderer front end.
#include "render/MemoryBlock.h"
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Geometry.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/Matrix.h"

class TPicturePreloadQueue;
class TTexture;
class TFramebuffer;
class TShader;
class TGraphicsSubSystem;

// One textured piece of a sprite: a rectangle of picture pixels (x1, y1
// exclusive, gutters included) and where it sits, on an atlas page or in a
// render target.
struct TSpritePartHandle {
    int32_t srcX0 = 0, srcY0 = 0, srcX1 = 0, srcY1 = 0;
    float pageX = 0, pageY = 0;
    int32_t pageX0 = 0, pageY0 = 0, pageX1 = 0, pageY1 = 0;
    // -1: no page; the part shows the render target.
    int32_t pageIndex = -1;
    TFramebuffer* renderTarget = nullptr;
    // 1 left, 2 right, 4 top, 8 bottom: that edge row or column is a copy of
    // the neighbouring tile and is not drawn.
    uint8_t gutters = 0;
};
using TSpritePartRef = std::shared_ptr<TSpritePartHandle>;

// The shared texture of one or more pictures: the textured parts that cover
// the picture, its full size, the texture memory it accounts for and the
// coarse opacity mask for hit tests. Each picture that uses it counts as one
// user; the sprite cache, when it holds the handle, is told when the last
// picture lets go and when one takes it up again.
class TSpriteHandle {
public:
    TSpriteHandle();
    virtual ~TSpriteHandle();
    TSpriteHandle(const TSpriteHandle&) = delete;
    TSpriteHandle& operator=(const TSpriteHandle&) = delete;

    void AddUser();
    void RemoveUser();
    int32_t GetUserCount() const { return fUsers; }
    int32_t GetTextureBytes() const { return textureBytes; }
    void AddPart(const TSpritePartHandle& part) { parts.push_back(std::make_shared<TSpritePartHandle>(part)); }

    int32_t width = 0;
    int32_t height = 0;
    int32_t textureBytes = 0;
    std::vector<TSpritePartRef> parts;
    std::unique_ptr<uint8_t[]> pixelCopy;
    // Solid fills beside the texture (top rows, left columns) in a colour
    // word; zero draws none.
    int32_t fillTop = 0;
    int32_t fillLeft = 0;
    int32_t fillColour = 0;
    // The sprite cache holds the handle under name.
    bool cached = false;
    std::string name;
    // One bit per 4 x 4 block; maskStride bytes per mask row.
    std::unique_ptr<uint8_t[]> mask;
    int32_t maskStride = 0;
    int32_t maskRows = 0;
    // The device texture that holds the pixels (owned), when the handle's
    // maker keeps one here.
    std::unique_ptr<TTexture> texture;
    // A render target drawn as a picture (not owned).
    TFramebuffer* target = nullptr;

private:
    int32_t fUsers = 0;
};
using TSpriteHandleRef = std::shared_ptr<TSpriteHandle>;

class TPictureRenderer {
public:
    virtual ~TPictureRenderer() = default;

    // Where pictures read on the main thread decode.
    virtual TMemoryBlock* GetMemoryBlock() = 0;
    // The layout picture buffers take when they are made.
    virtual void GetFlags(bool& redFirst, bool& bottomUp) {
        redFirst = true;
        bottomUp = false;
    }
    // Null when the renderer runs no preloader.
    virtual TPicturePreloadQueue* GetPreloadQueue() = 0;
    virtual int32_t GetPreloaderThreadCount() = 0;

    // A new handle in handle for the pixels (3 or 4 bytes per pixel, rows of
    // stride bytes; null makes an empty texture); width and height recorded
    // in it, the caller counted as its first user. False when the upload
    // fails (handle then stays empty).
    virtual bool CreateSpriteTexture(TSpriteHandleRef& handle, const uint8_t* pixels, int32_t width, int32_t height,
                                     int32_t bytesPerPixel, int32_t stride, bool keepBorders) = 0;
    // As above for a picture shown at a resolution factor.
    virtual bool CreateSpriteFromPixels(TSpriteHandleRef& handle, const uint8_t* pixels, int32_t width, int32_t height,
                                        int32_t bytesPerPixel, int32_t stride, float scale) = 0;
    virtual TSpriteHandleRef FindSpriteEntry(const std::wstring& key) = 0;
    virtual void AddToSpriteCache(const std::wstring& key, const TSpriteHandleRef& handle) = 0;
    // The texture that holds the handle's pixels (its atlas page).
    virtual TTexture* GetAtlasPage(const TSpriteHandle& handle) = 0;

    // Part of the texture (source in picture pixels) stretched into the
    // destination rectangle (x, y, width, height).
    virtual void DrawSprite(const TSpriteHandle& handle, const TMatrix3& transform, const TRect& source, float dx,
                            float dy, float dw, float dh, float alpha, bool mirrored, uint32_t colour, TShader* program,
                            bool flag) = 0;
    virtual void DrawSpriteEx(const TSpriteHandle& handle, const TMatrix3& transform, float x, float y, float width,
                              float factor, float alpha, bool mirrored, uint32_t colour, TShader* program,
                              bool blend) = 0;
};

// What the sprite cache hears of its handles: in use false when the last
// picture let go (only the cache holds it), true when a picture takes it up
// again. Nothing registered: nothing is told.
using TSpriteUseHook = void (*)(TSpriteHandle* handle, bool inUse);
void SetSpriteUseHook(TSpriteUseHook hook);
// Every live handle, in construction order (the atlas debug view walks it).
std::vector<TSpriteHandle*> GetLiveSpriteHandles();

// The process's one picture renderer; null until one is installed. The caller
// keeps ownership.
TPictureRenderer* GetPictureRenderer();
void SetPictureRenderer(TPictureRenderer* renderer);

// Profiler zones the picture code marks (zone id, UTF-8 name, thread id: -1
// the main thread, else the preloader's index). Nothing registered: no zones.
using TProfilerBegin = void (*)(int32_t zone, const char* name, int32_t thread);
using TProfilerEnd = void (*)(int32_t zone, int32_t thread);
void SetPictureProfiler(TProfilerBegin begin, TProfilerEnd end);
void PictureZoneBegin(int32_t zone, const std::string& name, int32_t thread);
void PictureZoneEnd(int32_t zone, int32_t thread);

// Pictures on the graphics device: one RGBA texture per picture.
class TDevicePictureRenderer : public TPictureRenderer {
public:
    // preloaderThreads 0 runs without a preload queue.
    TDevicePictureRenderer(TGraphicsSubSystem& device, int32_t preloaderThreads);
    ~TDevicePictureRenderer() override;

    TMemoryBlock* GetMemoryBlock() override { return &fBlock; }
    TPicturePreloadQueue* GetPreloadQueue() override { return fQueue.get(); }
    int32_t GetPreloaderThreadCount() override { return fThreads; }
    bool CreateSpriteTexture(TSpriteHandleRef& handle, const uint8_t* pixels, int32_t width, int32_t height,
                             int32_t bytesPerPixel, int32_t stride, bool keepBorders) override;
    bool CreateSpriteFromPixels(TSpriteHandleRef& handle, const uint8_t* pixels, int32_t width, int32_t height,
                                int32_t bytesPerPixel, int32_t stride, float scale) override;
    TSpriteHandleRef FindSpriteEntry(const std::wstring& key) override;
    void AddToSpriteCache(const std::wstring& key, const TSpriteHandleRef& handle) override;
    TTexture* GetAtlasPage(const TSpriteHandle& handle) override { return handle.texture.get(); }
    // Drawing belongs to the renderer front end; this implementation draws
    // nothing.
    void DrawSprite(const TSpriteHandle&, const TMatrix3&, const TRect&, float, float, float, float, float, bool,
                    uint32_t, TShader*, bool) override {}
    void DrawSpriteEx(const TSpriteHandle&, const TMatrix3&, float, float, float, float, float, bool, uint32_t,
                      TShader*, bool) override {}

    int32_t GetCacheSize() const { return int32_t(fCache.size()); }

private:
    TGraphicsSubSystem& fDevice;
    TMemoryBlock fBlock;
    std::unique_ptr<TPicturePreloadQueue> fQueue;
    int32_t fThreads;
    std::unordered_map<std::wstring, TSpriteHandleRef> fCache;
};
