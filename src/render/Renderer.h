#pragma once
// The renderer front end: the one way every subsystem draws. It owns the
// frame (begin, compose, present), the built-in programs in use, the ring of
// streaming vertex buffers, the render target of the scene layer and eight
// extra targets, the letterboxed viewport and the screen capture, and draws
// untextured primitives. It runs on the main thread only, inside the render
// lock while a frame is drawn.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/Matrix.h"
#include "render/MemoryBlock.h"
#include "render/pictures/PictureRenderer.h"
#include "render/sprites/RectPacker.h"
#include "render/sprites/SpriteCache.h"

struct TParticleDrawResources;

// What the movie player draws its frames into: the picture size, where it
// lands in the render size, and the device resources made by its users.
struct TRenderTarget {
    int32_t width = 0;
    int32_t height = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float uMax = 0, vMax = 0;
    int32_t maxSide = 0;
    TTexture* uploadTexture = nullptr;
    TFramebuffer* framebuffer = nullptr;
    TTexture* uTexture = nullptr;
    TTexture* vTexture = nullptr;
    TTexture* yTexture = nullptr;
    // The framebuffer holds a picture of the video program, opaque all over,
    // and the device's write count right after its conversion.
    bool opaque = false;
    uint64_t convertedAtWrite = 0;
    // The planes hold a picture that the framebuffer does not have yet: its
    // conversion waits for the first reader of the framebuffer, and a
    // compose that shows the picture straight away converts it onto the
    // back buffer instead.
    bool conversionPending = false;
};

// One pass of a compose list. Blend factors are the device's codes.
struct TRenderPass {
    int32_t source = 0;  // 0 the layer target, 1..8 an extra target
    int32_t target = 0;  // 0 the back buffer (letterboxed), 1..8 an extra target
    int32_t shader = 0;  // 0 the textured program, n the n-th script program
    float downsize = 1.0f;
    int16_t compSrc = kBlendOne;
    int16_t compDst = kBlendZero;
    int16_t clear = 1;
};

// A screen capture: 8-bit RGB rows of the viewport, red first, bottom row
// first, as the device reads them. The pixels live in a renderer block that
// the capture shares, so a resize that replaces the blocks cannot free
// pixels a capture still shows.
struct TCapturePicture {
    int32_t width = 0;
    int32_t height = 0;
    const uint8_t* pixels = nullptr;
    bool redFirst = true;
    bool bottomUp = true;
    std::shared_ptr<TMemoryBlock> owner;

    bool HasPixels() const { return pixels != nullptr; }
    // Row y counted from the bottom of the viewport; null outside.
    const uint8_t* GetRow(int32_t y) const;
    void Release();
};

// A page texture of the atlas as created (sizes rounded up to multiples of
// 4 when compressing).
struct TPageTexture {
    std::unique_ptr<TTexture> texture;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t bytesPerTexel = 0;
};

// One atlas page: its texture (null for a free slot), the extent texture
// coordinates are measured against, the pixels attributed to it and its
// packer.
struct TAtlasPage {
    std::unique_ptr<TPageTexture> texture;
    float width = 0;
    float height = 0;
    int32_t usedArea = 0;
    uint32_t bytesPerTexel = 4;
    TRectPacker packer;
};

// A picture drawn at a resolution factor, turned into a texture at the next
// BeginScene.
struct TPendingPicture {
    TSpriteHandleRef handle;
    std::unique_ptr<uint8_t[]> pixels;
    int32_t width = 0;
    int32_t height = 0;
    float scale = 1;
};

// One DXT5 block of the 4 x 4 pixels (4 bytes each, rows stride bytes
// apart) at rgba, encoded on the processor as the device's encoder does.
void EncodeDXT5Block(const uint8_t* rgba, int32_t stride, uint8_t out[16]);

// The size of atlas pages: 2048 until the graphics start-up sets it to the
// device's largest texture.
extern int32_t gAtlasPageSize;
// The game's mipmapping switch: sprites drawn much smaller than their size
// are halved step by step first.
extern bool MipmappingEnabled;

class TRenderer : public TPictureRenderer {
public:
    static constexpr int32_t kExtraTargets = 8;
    static constexpr int32_t kRingSize = 1000;
    static constexpr int32_t kRingBufferBytes = 200000;
    static constexpr int32_t kInitialQuads = 9000;

    TRenderer(bool nearestFiltering, int32_t preloaderThreads, bool startFullscreen, bool startResizeable,
              bool textureCompression, TPoint initialWindowSize);
    ~TRenderer();
    TRenderer(const TRenderer&) = delete;
    TRenderer& operator=(const TRenderer&) = delete;

    // ---- set-up, projection and frame
    // Initialises the process's graphics device (GetGraphicsSubSystem) and
    // sizes everything; false when the device fails, so that the caller can
    // try the next one.
    bool InitGraphics(TPoint* surfaceSize, TPoint* renderSize, TRect* viewport);
    bool InitDevice(TPoint* surfaceSize, TPoint* renderSize, TRect* viewport);
    // Letterboxes the render size into the window (or widens it while the
    // aspect ratio is unlocked) and recreates what depends on the sizes. A
    // zero-sized (minimised) window changes nothing.
    void Resize(TPoint* windowSize, TPoint* renderSize, TRect* viewport);
    void ResetProjection();
    void SetViewOffset(float x, float y);
    void BeginScene(bool clear, int32_t targetIndex);
    void EndScene(bool present, bool compose);
    void Present();

    bool IsFullscreen();
    bool SetWindowSize(int32_t width, int32_t height);
    void ToggleFullscreen();
    void SetNearestFiltering(bool on) { nearestFiltering = on; }
    void SetPartClipOff(bool off) { partClipOff = off; }
    bool ModelProcsMissing(int32_t) const { return false; }

    // ---- streaming buffers, render targets and capture
    TBuffer* NextVertexBuffer();
    void EnsureQuadIndices(int32_t quadCount);
    void EnsureStripIndices(int32_t triangleCount);
    TRenderTarget* CreateRenderTarget(int32_t width, int32_t height, bool keepAspect);
    void FreeRenderTarget(TRenderTarget* target);
    void CaptureScreen(bool keep);
    bool CaptureScreenTo(TCapturePicture* picture);
    void ReleaseCapture(bool force);
    TCapturePicture* GetCapturePicture() { return &capturePicture; }
    uint8_t* ReadViewportPixels(int32_t* width, int32_t* height, bool firstBlock);
    void FreeCaptureBuffers();

    // ---- primitives (colour words have red in the lowest byte)
    void FillRect(const TRect& rect, uint32_t colour, float alpha);
    void FillRectTransformed(const TMatrix3& transform, const TRect& rect, uint32_t colour, float alpha);
    void FillRectF(float x, float y, float width, float height, uint32_t colour, float alpha);
    void FillRectFAlpha(float x, float y, float width, float height, uint32_t colour, float alpha);
    void FillRectGradient(const TRect& rect, uint32_t topColour, uint32_t bottomColour, float topAlpha,
                          float bottomAlpha);
    void DrawRect(const TRect& rect, uint32_t colour, float alpha);
    void DrawRectTransformed(const TMatrix3& transform, const TRect& rect, uint32_t colour, float alpha);
    void DrawLine(const TPoint& from, const TPoint& to, uint32_t colour, float alpha);
    void DrawLineStrip(const std::vector<TPoint>& points, uint32_t colour, float alpha);
    void FillTriangle(const TPoint& a, const TPoint& b, const TPoint& c, uint32_t colour, float alpha);
    // A closed anti-aliased grey outline of width 5 through the points.
    void DrawPolyline(const std::vector<TPoint>& points);
    void BeginLineBatch();
    void EndLineBatch();

    // ---- accessors for the drawing areas built on the renderer
    TGraphicsSubSystem* GetDevice() const { return device; }
    TMemoryBlock* GetMemoryBlock() override { return textureMemoryBlock.get(); }
    // The pixel layout the renderer expects of pictures.
    void GetFlags(bool& redFirst, bool& bottomUp) override {
        redFirst = picturesBGR;
        bottomUp = picturesBottomUp;
    }
    int32_t GetMaxTextureSize() const { return maxTextureSize; }
    // Made paused with its threads running: the player resumes it once the
    // game has loaded.
    TPicturePreloadQueue* GetPreloadQueue() override { return preloadQueue.get(); }
    int32_t GetPreloaderThreadCount() override;
    int32_t GetConfiguredPreloaderThreads() const { return preloaderThreads; }

    // ---- sprite handles, the atlas and sprite drawing
    bool CreateSpriteTexture(TSpriteHandleRef& handle, const uint8_t* pixels, int32_t width, int32_t height,
                             int32_t bytesPerPixel, int32_t stride, bool noTrim) override;
    bool CreateSpriteFromPixels(TSpriteHandleRef& handle, const uint8_t* pixels, int32_t width, int32_t height,
                                int32_t bytesPerPixel, int32_t stride, float scale) override;
    TSpriteHandleRef FindSpriteEntry(const std::wstring& key) override;
    void AddToSpriteCache(const std::wstring& key, const TSpriteHandleRef& handle) override;
    TTexture* GetAtlasPage(const TSpriteHandle& handle) override;
    // The seam's draws: the colour word's red, green and blue tint.
    void DrawSprite(const TSpriteHandle& handle, const TMatrix3& transform, const TRect& source, float dx, float dy,
                    float dw, float dh, float alpha, bool mirrored, uint32_t colour, TShader* program,
                    bool additive) override;
    void DrawSpriteEx(const TSpriteHandle& handle, const TMatrix3& transform, float x, float y, float width,
                      float scale, float alpha, bool mirrored, uint32_t colour, TShader* program,
                      bool additive) override;
    void DrawSprite(const TSpriteHandle& handle, const TMatrix3& transform, const TRect& source, float dx, float dy,
                    float dw, float dh, float alpha, bool mirrored, const TColour* tint, TShader* program,
                    bool additive);
    void DrawSpriteEx(const TSpriteHandle& handle, const TMatrix3& transform, float x, float y, float width,
                      float scale, float alpha, bool mirrored, const TColour* tint, TShader* program, bool additive);
    // The textures of handle's parts go back to their pages; handle is reset.
    void ReleaseSpriteParts(TSpriteHandleRef& handle);
    // Also drops the handle's first pending picture.
    void ReleaseSpriteTextures(TSpriteHandleRef& handle);

    std::vector<std::unique_ptr<TAtlasPage>>& GetTextureAtlas() { return atlasPages; }
    int32_t GetAtlasPageCount() const { return int32_t(atlasPages.size()); }
    void PreallocateAtlasPages(int32_t count);
    bool CreatePageTexture(int32_t width, int32_t height, int32_t bytesPerTexel, TAtlasPage& page);
    bool BuildAtlas(int32_t width, int32_t height, int32_t bytesPerPixel, TSpriteHandle& handle, bool noTrim,
                    const uint8_t* pixels);
    // A part on a page of its own with no pixels; false when no texture
    // could be made.
    bool AllocateEmptyPart(int32_t width, int32_t height, int32_t bytesPerTexel, TSpritePartHandle& part);
    void ReleaseSpritePart(const TSpritePartHandle& part);
    static void FindOpaqueBounds(int32_t& left, int32_t& top, int32_t& width, int32_t& height, const uint8_t* pixels);
    static void FindOpaqueBoundsInRect(int32_t& left, int32_t& top, int32_t& width, int32_t& height, int32_t rowPixels,
                                       int32_t rectY, int32_t rectX, const uint8_t* pixels);
    // Converts one planar YUV frame (Y, then U and V at a quarter size each)
    // into the target's framebuffer. The planes go up at once; on a device
    // that can keep its state around a draw the conversion itself waits for
    // the framebuffer's first reader (ConvertPendingVideoFrame).
    void DrawVideoFrame(TRenderTarget* target, const uint8_t* data);
    // Brings the target's framebuffer up to its planes' picture; whoever
    // reads the framebuffer past the renderer calls it first.
    void ConvertPendingVideoFrame(TRenderTarget* target);
    // Encodes packed rows of 4-byte pixels (sizes multiples of 4) as DXT5
    // blocks on the device and uploads them at (0, 0) of target, a
    // compressed texture (null: encode only). The current render target is
    // kept; program, blending, viewport and texture unit 0 are not.
    void EncodeDXT5(const uint8_t* pixels, int32_t width, int32_t height, TTexture* target);
    // Turns the queued pictures into textures (BeginScene runs it).
    void ProcessPendingPictures();
    std::vector<TPendingPicture>& GetPendingPictures() { return pendingPictures; }
    // Empties every page's packer; the textures stay.
    void ResetAtlasPackers();

    // A render-target record (the movie player's frames, 3-byte RGB rows
    // when pixels are given) at (x, y) and width x height; x -1 keeps the
    // record's position, width -1 draws it at its pixel size and -2 at its
    // letterbox rectangle. The colour word's top byte is the alpha.
    void DrawRenderTarget(TRenderTarget* record, const uint8_t* pixels, float x, float y, float width, float height,
                          uint32_t colour);
    // One frame of a scene transition: kinds 1 and 2 fade from and to black,
    // 4, 8, 11 and 12 set the compose's transition, 5, 6, 9 and 10 set it
    // eased; the scene layer is then composed.
    void DrawFade(int32_t kind, float progress);

    // ---- sprite cache and statistics
    bool RemoveFromSpriteCache(const std::wstring& path) { return spriteCache.Remove(path); }
    void ClearSpriteCache();
    int32_t SetSpriteCacheSize(int32_t megabytes) { return spriteCache.SetSize(megabytes); }
    // Once per tick: true when a size check found the limit exceeded.
    bool UpdateSpriteCache() { return spriteCache.Update(); }
    int32_t GetSpriteCacheCount() const { return spriteCache.GetCount(); }
    int32_t GetUnusedCacheBytes() const { return spriteCache.GetUnusedBytes(); }
    int32_t GetUsedCacheBytes() const { return spriteCache.GetUsedBytes(); }
    void GetSpriteCacheReport(std::vector<std::wstring>& lines) const { spriteCache.GetReport(lines); }
    void GetAtlasStatistics(std::vector<std::wstring>& lines) const;
    // The page's texture with its parts and free rectangles marked; text
    // receives its fill line. False for an index without a page texture.
    bool DrawAtlasPageDebug(int32_t index, TPoint position, uint32_t background, float backgroundAlpha,
                            std::wstring& text, float scale, TPoint mouse);
    TFramebuffer* GetLayerTarget() const { return layerTarget; }
    TFramebuffer* GetCurrentTarget() const { return layerTarget; }
    int32_t GetRenderWidth() const { return renderWidth; }
    int32_t GetRenderHeight() const { return renderHeight; }
    int32_t GetWindowWidth() const { return windowSize.x; }
    int32_t GetWindowHeight() const { return windowSize.y; }
    // The scene light map's pixel memory, replaced by a block of exactly
    // bytes when smaller (its contents are not kept).
    TMemoryBlock* GetLightMapBlock(int32_t bytes);
    void SwapLightMapBlocks();
    TRenderer* Self() { return this; }
    bool GetFullscreenSetting() const { return startFullscreen; }
    bool GetResizableSetting() const { return startResizeable; }
    void SetTransition(int32_t kind, float progress);
    // Extra target 1..8; null outside.
    TFramebuffer* GetExtraTarget(int32_t index) const;
    const TRect& GetViewport() const { return viewport; }
    TPoint GetRenderSize() const { return {renderWidth, renderHeight}; }
    TPoint GetWindowSize() const { return windowSize; }
    bool IsInitialised() const { return initialised; }

    // ---- state, public for the subsystems that share the frame
    // Pixel memory lent to pictures decoded on the main thread, and the two
    // light-map blocks a scene swaps.
    std::unique_ptr<TMemoryBlock> textureMemoryBlock;
    std::unique_ptr<TMemoryBlock> lightMapBlock;
    std::unique_ptr<TMemoryBlock> lightMapBackBlock;

    bool textureCompression = false;
    bool picturesBGR = true;
    bool picturesBottomUp = false;
    bool nearestFiltering = false;
    bool startFullscreen = false;
    bool startResizeable = false;
    TPoint storedWindowSize;

    // The running scene transition (kinds: 4 crossfade, 5/6/9/10 shift,
    // 8 script program, 11/12 tunnel) and its parameters; x = -1 is unset.
    int32_t transitionKind = 0;
    float transitionProgress = 0;
    bool composedThisFrame = false;
    // Set by the frame while it draws the game's scene layer; an interface
    // can clear it for its own drawing.
    bool sceneMatrix = false;
    TPoint transitionCenter{-1, -1};
    TPoint transitionCenterIn{-1, -1};
    int32_t transitionBlurWidth = -1;
    int32_t transitionShaderIndex = 0;

    std::array<float, 3> clearColour{0, 0, 0};
    // The depth that primitives hand to their programs; BeginScene zeroes it.
    float currentDepth = 0;
    // How many extra targets are in use (scripts and BeginScene raise it).
    int32_t renderBufferCount = 0;
    // Resize widens the render size instead of letterboxing.
    bool widescreenUnlocked = false;
    // Programs compiled by scripts, numbered from 1 by passes and the script
    // transition; owned here.
    std::vector<TShader*> scriptShaders;
    // Compose pass lists; the compose runs list 0.
    std::vector<std::vector<TRenderPass>> renderPassLists;

    // Texture upload staging memory for the atlas builder, and its page size.
    std::vector<uint8_t> stagingBuffer;
    // Rows of a video plane widened to the texture's rows, kept between
    // pictures.
    std::vector<uint8_t> videoPlaneRows;
    int32_t atlasPageSize = 0;

    TMatrix4 viewProjection{};
    int32_t ringIndex = 0;
    std::array<TBuffer*, kRingSize> vertexRing{};

    TShader* texturedProgram = nullptr;
    TShader* colorProgram = nullptr;
    TShader* color2Program = nullptr;
    TShader* stippleProgram = nullptr;
    TShader* particlesProgram = nullptr;
    TShader* textProgram = nullptr;
    TShader* outlineProgram = nullptr;
    // The animated-text program, built by the text drawing on first use.
    TShader* textEffectProgram = nullptr;
    TShader* tunnelProgram = nullptr;
    TShader* commitShiftProgram = nullptr;
    TShader* yuvProgram = nullptr;

    std::vector<uint32_t> quadIndices;
    std::vector<uint32_t> stripIndices;
    TBuffer* quadIndexBuffer = nullptr;
    TBuffer* stripIndexBuffer = nullptr;
    TBuffer* singleQuadIndexBuffer = nullptr;

    // Line and sprite-quad batch: kind 0 lines, 1 sprite quads; the count is
    // vertices for lines and indices for quads.
    bool batchActive = false;
    // The texture (or render target) the batched quads read.
    TTexture* batchTexture = nullptr;
    TFramebuffer* batchTarget = nullptr;
    bool batchSetupPending = false;
    int32_t batchCount = 0;
    int32_t batchKind = 0;
    TBuffer* batchBuffer = nullptr;
    bool partClipOff = false;
    std::vector<float> batchData;

    TSpriteCache spriteCache{[this](TSpriteHandleRef& handle) { ReleaseSpriteTextures(handle); }};
    // The atlas: pages are only appended, so part indices stay valid.
    std::vector<std::unique_ptr<TAtlasPage>> atlasPages;
    bool atlasPreallocated = false;
    std::vector<TPendingPicture> pendingPictures;
    // The block encoder's program, its 128-bit-per-texel block target and
    // its staging texture, made on the first compressed upload.
    std::unique_ptr<TShader> dxtProgram;
    std::unique_ptr<TFramebuffer> dxtTarget;
    std::unique_ptr<TTexture> dxtStaging;
    bool dxtProgramFailed = false;
    // The particle systems' vertex ring and program, made at their first
    // draw (owned; freed with the renderer).
    TParticleDrawResources* particleResources = nullptr;
    // Targets the reduction of DrawSpriteEx halves into; kept for reuse.
    std::vector<TFramebuffer*> reductionTargets;

private:
    int32_t TakeFreePage();
    void DrawPartQuad(TShader* program, const float vertices[16], bool additive);
    // True when the program's draw callback took the quad.
    bool HandQuadToScript(TShader* program, const float vertices[16], TTexture* page, bool additive);
    TFramebuffer* ReducePart(const TSpritePartHandle& part, TTexture& pageTexture, float s, float& umax, float& vmax);
    int32_t UsedExtraTargets();
    void CreateMissingExtraTargets();
    bool RecreateTarget(TFramebuffer*& target, int32_t width, int32_t height);
    void LoadPrograms();
    void SetMvp(TShader* program, const TMatrix4& projection, const char* name = "mvp_mat");
    TMatrix4 Ortho(float width, float height) const;
    // Writes a quad of four (x, y, u, v) vertices covering (x0, y0)-(x1, y1)
    // and sampling the whole texture into the next ring buffer.
    TBuffer* WriteTargetQuad(float x0, float y0, float x1, float y1);
    void DrawQuadWith(TShader* program, TBuffer* quad);
    void DrawTransition(bool compose);
    void RunCompose(bool compose);
    // DrawRenderTarget's draw of a framebuffer record as a copy, where the
    // two write the same pixels; false when they would not.
    bool CopyRenderTarget(TRenderTarget* record, float left, float top, float right, float bottom, uint32_t colour);
    // The compose of an opaque layer as a copy onto the back buffer.
    bool CopyOpaqueLayer(const TRenderPass& pass, bool clear);
    // The video program's draw of the target's planes into its framebuffer,
    // or (intoRecord false) onto the back buffer's rectangle at (x, y) from
    // its bottom left, the picture's top row at the top.
    void DrawVideoPlanes(TRenderTarget* target, bool intoRecord, int32_t x, int32_t y);
    // Drops the layer's deferred copy or clear, unrun: its layer is about
    // to be written all over or to go.
    void DropDeferredLayerPicture();
    void DrawPositions(const float* xy, int32_t vertexCount);
    void DrawColoured(const float* vertices, int32_t byteCount, bool lines);
    void SetColour(TShader* program, float r, float g, float b, float a, bool depth);
    void FlushBatch();

    TGraphicsSubSystem* device = nullptr;
    int32_t preloaderThreads = 1;
    std::unique_ptr<TPicturePreloadQueue> preloadQueue;
    bool initialised = false;
    bool frameBegun = false;
    bool transitionSourcesReady = false;
    bool windowProjection = false;
    // The view offset is (0, 0): a target's pixels and the render's match.
    bool viewAtOrigin = true;
    // Set when a picture was copied over the whole layer, opaque, since the
    // scene began, with the device's write count right after the copy: while
    // nothing else was written, the compose can copy the layer too.
    bool layerHoldsOpaqueCopy = false;
    uint64_t layerCopyWrites = 0;
    // The record whose copy onto the layer is the device's deferred write:
    // a compose that comes first takes the picture from the record itself
    // and the layer's copy waits for whatever needs it.
    TRenderTarget* deferredLayerPicture = nullptr;
    // The device's write count right after BeginScene's clear of the layer,
    // and whether that clear is the device's deferred write, not run yet.
    uint64_t layerClearedAtWrite = 0;
    bool layerClearPending = false;
    int32_t maxTextureSize = 16348;

    // The one layer.
    TFramebuffer* layerTarget = nullptr;
    std::array<TFramebuffer*, kExtraTargets> extraTargets{};
    int32_t renderWidth = 0, renderHeight = 0;
    int32_t targetWidth = 0, targetHeight = 0;
    TRect viewport;
    TPoint windowSize;

    std::shared_ptr<TMemoryBlock> captureBlock;
    std::shared_ptr<TMemoryBlock> captureBackBlock;
    std::vector<uint8_t> rowBuffer;
    TCapturePicture capturePicture;
    bool keepCapture = false;

    friend class TRendererTestAccess;
};

// A sprite drawn with a program that names a draw callback is not drawn by
// the renderer: each of its quads goes to this handler with the function's
// name, the quad's four (x, y, u, v) vertices after the transform, the page
// texture's size and the page texture (1, 1 and null for a part with a render
// target of its own). Without a handler such quads draw as usual.
using TScriptQuadHandler = std::function<void(const std::string& function, const float vertices[16], int32_t width,
                                              int32_t height, TTexture* texture)>;
void SetScriptQuadHandler(TScriptQuadHandler handler);

// The process's one renderer; null until the game control makes it. The
// caller keeps ownership.
TRenderer* GetRenderer();
void SetRenderer(TRenderer* renderer);
