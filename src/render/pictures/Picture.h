#pragma once
// Pictures: TPictureMEM is a picture held in memory (a pixel buffer with its
// size, bytes per pixel, row order and colour order); TPictureIO reads its
// file on demand or through the preloader, shares its texture through the
// renderer's sprite cache, draws, answers hit tests and saves.
//
// Buffers hold 3 or 4 bytes per pixel, rows top-down unless bottomUp is set,
// red first unless redFirst is cleared; colours read from files are
// premultiplied by alpha.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "data/model/Sprite.h"
#include "graphicslib/Matrix.h"
#include "render/pictures/PictureRenderer.h"

class TFile;
class TPictureFormat;
class TPicturePreloader;
class TPicturePreloadQueue;
class TFramebuffer;
class TShader;

class TPictureMEM : public TSprite {
public:
    TPictureMEM() = default;
    explicit TPictureMEM(const TSprite& sprite);
    ~TPictureMEM() override;
    TPictureMEM(const TPictureMEM& other);
    TPictureMEM& operator=(const TPictureMEM&) = delete;

    // Sprite flag bit 0: the picture has 4 bytes per pixel and saves alpha.
    bool HasAlpha() const { return (GetFlags() & 1) != 0; }
    void SetAlpha(bool on) { SetFlags(uint8_t(on ? (GetFlags() | 1) : (GetFlags() & ~1))); }

    TMemoryBlock* owner = nullptr;
    uint8_t* pixels = nullptr;
    int32_t pixelWidth = 0;
    int32_t pixelHeight = 0;
    int8_t bytesPerPixel = 0;
    int32_t stride = 0;
    bool premultiply = true;
    bool bottomUp = false;
    bool redFirst = true;
};

class TPictureIO : public TPictureMEM {
public:
    TPictureIO();
    TPictureIO(const TSprite& sprite, bool hitMask);
    // Shares the handle and the pixel pointer: the owner decides who frees.
    TPictureIO(const TPictureIO& other);
    ~TPictureIO() override;

    // Nothing when the sprite equals this one; else releases the texture and
    // takes the sprite's fields.
    void CopyFrom(const TSprite& sprite) override;

    // --- reading
    // Always true: learns the size from the file header while it is 0.
    bool ReadSize();
    bool ReadHeader(TFile& file, TPictureFormat*& codec);
    bool ChooseFormat(TFile& file, TPictureFormat*& codec, const std::wstring& extension);
    bool ReadPixels();
    bool AllocPixels(bool alpha);
    // The preloader's header read; keeps file and codec open. (-1, -1) on
    // failure.
    TPoint OpenForPreload(const std::wstring& path);
    bool ReadPreloadedData(int32_t threadIndex);
    void CloseReader();
    // Takes data (caller-owned) as the pixels just long enough to make the
    // texture.
    bool LoadFromPixels(uint8_t* data, int32_t width, int32_t height, int32_t bytesPerPixel);

    // --- texture
    bool Prepare(int32_t mode = 0);
    bool CreateTexture(bool keepPixels);
    bool UseCachedTexture();
    std::wstring GetCacheKey() const;
    void ReleaseTexture();
    bool ReleaseSpriteHandle();
    bool CreateSpriteHandle(TFramebuffer& target);
    const TSpriteHandleRef& GetSpriteHandle() const { return spriteHandle; }
    int32_t GetTextureMemory() const;
    void SetSmoothing(bool on);

    // --- drawing; each prepares first and draws nothing when that fails
    bool Draw(const TMatrix3& transform, float alpha, uint32_t colour, float factor, TShader* program);
    bool DrawScaled(const TRect& rect, float alpha, uint32_t colour);
    bool DrawStretched(const TRect& part, float alpha, uint32_t colour);

    // --- pixel buffer
    uint8_t* GetPixels() const { return pixels; }
    uint8_t* GetRow(int32_t y) const;
    uint8_t* SetPixel(uint8_t*& at, uint8_t r, uint8_t g, uint8_t b, uint8_t a) const;
    const uint8_t* GetPixelBytes(const uint8_t* at, uint8_t& r, uint8_t& g, uint8_t& b, uint8_t& a) const;
    void SetPixels(uint8_t* data, int32_t width, int32_t height, int32_t alpha, bool redFirst, bool bottomUp);
    void SetOwner(TMemoryBlock* block) { owner = block; }
    void FreePixels();

    // --- pixel operations
    uint32_t GetPixel(TPoint p, float fade) const;
    bool IsTransparentAt(TPoint p) const;
    bool BuildOpacityMask(std::unique_ptr<uint8_t[]>& mask, int32_t& maskStride) const;
    bool ScaleFrom(const TPictureIO& source, TPoint size, bool swapRedBlue, bool bottomUp);
    bool Save(const std::wstring& path, bool webp);
    bool SaveWith(TPictureFormat& codec, const std::wstring& path);
    bool CopyRect(const TPictureIO& source, TRect rect, TPoint at);
    bool CopyFromPicture(const TPictureIO& source, TRect rect, TPoint at);
    bool FillAndCopy(const TPictureIO& source, TRect rect, TPoint size, const uint8_t rgb[3], TPoint at);
    uint8_t GetAlphaAt(TPoint p) const;
    int32_t GetPixelDataSize() const;
    void MirrorHorizontally();
    bool CreateEmpty(int32_t width, int32_t height, int32_t bytesPerPixel);
    bool LoadPathUTF8(const char* path);
    bool ReadSizeFrom(TPictureIO& other);

    // --- preload bookkeeping
    int32_t GetPreloadState() const;
    void SetPreloadState(int32_t state);
    void SetPreloader(TPicturePreloader* p) { preloader.store(p); }
    TPicturePreloader* GetPreloader() const { return preloader.load(); }

    // --- process-wide
    static void ResetAll();
    static void SetCacheKeyWithFileTime(bool on);
    // The most pixels a picture may decode to; larger ones are refused as an
    // invalid size before any pixel memory is taken. Values below 1 restore
    // the default (64 Mi pixels, 8192 x 8192).
    static constexpr int64_t kDefaultMaxPixels = int64_t(64) << 20;
    static void SetMaxPixels(int64_t pixels);
    static int64_t GetMaxPixels();
    // Pictures of at least this many pixels that a frame needs are decoded
    // by a preloader thread, not on the frame (when the renderer runs
    // preloader threads); the frame draws them once their texture is made.
    // Values below 1 restore the default (4 Mi pixels, 2048 x 2048).
    static constexpr int64_t kDefaultBackgroundDecodePixels = int64_t(4) << 20;
    static void SetBackgroundDecodePixels(int64_t pixels);
    static int64_t GetBackgroundDecodePixels();
    // How many pictures the picture list holds (for tests and statistics).
    static int32_t GetListedCount();

    std::unique_ptr<TFile> file;
    TPictureFormat* codec = nullptr;
    TSpriteHandleRef spriteHandle;
    bool failed = false;
    bool hitMask = false;
    int32_t priority = -1;
    int32_t preloadState = 0;
    // Set by the preloader thread that reads the picture; the main thread
    // asks it while it waits for the picture.
    std::atomic<TPicturePreloader*> preloader{nullptr};
    bool keepBorders = false;
    std::atomic<bool> cancelRequested{false};
    bool blend = false;
    float scale = 1.0f;
    // Main thread only: Prepare handed the picture to the preloader threads
    // as a large one and does not wait for it.
    bool decodesInBackground = false;

    // Adds the picture to the process-wide picture list once.
    void ListPicture();

private:
    void ReleaseHandleReference();
    bool PrepareOrHandToThreads(TPicturePreloadQueue& queue);
};

// mode 0 read and make the texture (the sprite cache may answer), 1 the same
// keeping the pixels (no cache lookup), 2 read the pixels only.
bool LoadPictureFile(TPictureIO& picture, const std::wstring& path, int mode);

// The process-wide lock of every picture's preloadState.
class TMutex;
TMutex& PreloadStateLock();

// Rectangle intersection of an int rectangle with a float clip; false when
// they do not overlap.
struct TRectFloat {
    float x = 0, y = 0, width = 0, height = 0;
};
bool ClipRectF(TRectFloat& out, const TRect& rect, const TRectFloat& clip);
double CubicBSplineWeight(double x);
std::wstring FormatIntW(int32_t value);
