#pragma once
// A recording picture renderer for the picture tests, reference files that
// other projects ship (Go's image test data, x/image's WebP files, librsvg's
// reference tests), and helpers that run the reference decoders installed
// with the tests (pngtopam, djpeg, dwebp, ffmpeg).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/FileTestSupport.h"
#include "render/pictures/Picture.h"
#include "render/pictures/PicturePreload.h"

// Every texture creation with a copy of its pixels (widened to RGBA), the
// sprite cache and every draw call. Optionally owns a preload queue with
// running threads (paused until the test resumes it).
class RecordingPictureRenderer : public TPictureRenderer {
public:
    struct Upload {
        std::wstring key;  // filled in when the handle is cached
        int32_t width, height, bytesPerPixel;
        float scale;
        bool scaled;
        bool keepBorders;
        std::vector<uint8_t> rgba;
        TSpriteHandle* handle;
    };
    struct DrawCall {
        bool extended;
        TRect source;
        float x, y, width, height, factor, alpha;
        bool mirrored;
        uint32_t colour;
        bool blend;
    };

    explicit RecordingPictureRenderer(int32_t threads = 0) : block(100000), threadCount(threads) {
        if (threads > 0) {
            queue = std::make_unique<TPicturePreloadQueue>();
            queue->StartThreads(threads, 65536);
        }
        SetPictureRenderer(this);
    }
    ~RecordingPictureRenderer() override {
        queue.reset();
        ReadyPictures().clear();
        SetPictureRenderer(nullptr);
    }

    TMemoryBlock* GetMemoryBlock() override { return &block; }
    TPicturePreloadQueue* GetPreloadQueue() override { return queue.get(); }
    int32_t GetPreloaderThreadCount() override { return threadCount; }
    bool CreateSpriteTexture(TSpriteHandleRef& handle, const uint8_t* pixels, int32_t width, int32_t height,
                             int32_t bpp, int32_t stride, bool keepBorders) override {
        return Record(handle, pixels, width, height, bpp, stride, 1.0f, false, keepBorders);
    }
    bool CreateSpriteFromPixels(TSpriteHandleRef& handle, const uint8_t* pixels, int32_t width, int32_t height,
                                int32_t bpp, int32_t stride, float scale) override {
        return Record(handle, pixels, width, height, bpp, stride, scale, true, false);
    }
    TSpriteHandleRef FindSpriteEntry(const std::wstring& key) override {
        auto it = cache.find(key);
        return it == cache.end() ? TSpriteHandleRef() : it->second;
    }
    void AddToSpriteCache(const std::wstring& key, const TSpriteHandleRef& handle) override {
        cache[key] = handle;
        for (Upload& u : uploads)
            if (u.handle == handle.get()) u.key = key;
    }
    TTexture* GetAtlasPage(const TSpriteHandle&) override { return nullptr; }
    void DrawSprite(const TSpriteHandle&, const TMatrix3&, const TRect& source, float dx, float dy, float dw, float dh,
                    float alpha, bool mirrored, uint32_t colour, TShader*, bool flag) override {
        draws.push_back({false, source, dx, dy, dw, dh, 0, alpha, mirrored, colour, flag});
    }
    void DrawSpriteEx(const TSpriteHandle&, const TMatrix3&, float x, float y, float width, float factor, float alpha,
                      bool mirrored, uint32_t colour, TShader*, bool blend) override {
        draws.push_back({true, TRect(), x, y, width, 0, factor, alpha, mirrored, colour, blend});
    }

    TMemoryBlock block;
    int32_t threadCount;
    std::unique_ptr<TPicturePreloadQueue> queue;
    std::map<std::wstring, TSpriteHandleRef> cache;
    std::vector<Upload> uploads;
    std::vector<DrawCall> draws;
    bool failUploads = false;

private:
    bool Record(TSpriteHandleRef& handle, const uint8_t* pixels, int32_t width, int32_t height, int32_t bpp,
                int32_t stride, float scale, bool scaled, bool keepBorders) {
        if (failUploads) return false;
        handle = std::make_shared<TSpriteHandle>();
        handle->AddUser();
        handle->width = width;
        handle->height = height;
        handle->textureBytes = width * height * 4;
        Upload u{L"", width, height, bpp, scale, scaled, keepBorders, {}, handle.get()};
        if (pixels) {
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x) {
                    const uint8_t* p = pixels + size_t(y) * size_t(stride) + size_t(x) * size_t(bpp);
                    u.rgba.insert(u.rgba.end(), {p[0], p[1], p[2], uint8_t(bpp == 4 ? p[3] : 255)});
                }
        }
        uploads.push_back(std::move(u));
        return true;
    }
};

// A decoded reference picture: RGBA, straight (not premultiplied) alpha.
struct ReferenceImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;
    bool ok() const { return width > 0 && height > 0 && rgba.size() == size_t(width) * height * 4; }
};

// The output of a command (binary), empty when it fails.
std::string RunCommand(const std::string& command);
// Reads PNM/PAM (P5, P6, P7 with GRAYSCALE, GRAYSCALE_ALPHA, RGB, RGB_ALPHA;
// maxval up to 65535, scaled to 8 bits).
ReferenceImage ParseNetpbm(const std::string& bytes);
// The first frame of anything ffmpeg decodes, as RGBA.
ReferenceImage FfmpegRGBA(const std::string& path, int32_t width, int32_t height);

bool FileThere(const std::string& path);
std::string Quoted(const std::string& path);

// The folders of the reference files; tests skip when they are missing.
constexpr const char* kGoImageData = "/usr/share/go-1.19/src/image/testdata";
constexpr const char* kGoPngSuite = "/usr/share/go-1.19/src/image/png/testdata/pngsuite";
constexpr const char* kWebPData = "/usr/share/gocode/src/golang.org/x/image/testdata";
constexpr const char* kRsvgReftests = "/usr/libexec/installed-tests/RSVG/fixtures/reftests";

#define SKIP_WITHOUT(path)                                                                                             \
    do {                                                                                                               \
        if (!FileThere(path)) GTEST_SKIP() << "reference file missing: " << (path);                                    \
    } while (0)

// Engine path (backslashes) of an OS path.
std::wstring EnginePath(const std::string& osPath);

// Reads a picture file from disk into a picture that keeps its pixels (no
// renderer needed): mode 2 with a picture that owns its buffer.
bool ReadPictureFile(TPictureIO& picture, const std::string& osPath);

// Premultiplies a reference the way the decoders do (integer division).
void Premultiply(ReferenceImage& image);
// The largest difference of any channel, comparing the picture's pixels
// (red first) with the reference; -1 when the sizes differ.
int MaxDifference(const TPictureIO& picture, const ReferenceImage& reference, bool compareAlpha = true);
