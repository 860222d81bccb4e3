/*
 * Brings the renderer up on the process's graphics device, fits the picture into the window,
 * starts and presents frames, switches the window mode and takes everything down again.
 * InitGraphics makes the device objects through InitDevice and then calls Resize, which gives the
 * render targets and capture blocks their sizes and loads the programs. In each frame BeginScene
 * binds and clears a target and sets the projection, and Present ends the frame so that the next
 * BeginScene opens a new one. The clear of the layer may be parked in the device as its deferred
 * write; that slot is shared with CopyRenderTarget, so code that replaces or deletes the layer
 * must empty it first.
 */
#include "render/Renderer.h"
#include "render/pictures/PicturePreload.h"
#include "render/pictures/SamplerPictures.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "base/EngineGlobals.h"
#include "base/Log.h"
#include "render/particles/ParticleSystem.h"

namespace {

// Not owned: the destructor only resets it when it still points at the renderer being destroyed,
// so a successor set earlier stays registered.
TRenderer* gRenderer = nullptr;

// Two triangles that share the diagonal from corner 0 to corner 2, so the four vertices must be
// written in order around the quad.
const uint32_t kSingleQuadIndices[6] = {0, 1, 2, 0, 2, 3};

}  // namespace

TRenderer* GetRenderer() { return gRenderer; }
void SetRenderer(TRenderer* renderer) { gRenderer = renderer; }

// Rows are packed without padding: at a width of 100, row 2 starts at byte 600. The product is
// formed in size_t, so large captures do not overflow 32 bits.
const uint8_t* TCapturePicture::GetRow(int32_t y) const {
    if (!pixels || y < 0 || y >= height) return nullptr;
    return pixels + size_t(y) * size_t(width) * 3;
}

// Gives up this capture's share of the block; the memory itself goes when its last owner lets go.
void TCapturePicture::Release() {
    pixels = nullptr;
    owner.reset();
    width = height = 0;
}

// ---------------------------------------------------------------------------
// Construction and device set-up

TRenderer::TRenderer(bool nearestFiltering, int32_t preloaderThreads, bool startFullscreen, bool startResizeable,
                     bool textureCompression, TPoint initialWindowSize)
    : textureMemoryBlock(std::make_unique<TMemoryBlock>(100000)),
      lightMapBlock(std::make_unique<TMemoryBlock>(4096)),
      lightMapBackBlock(std::make_unique<TMemoryBlock>(4096)),
      textureCompression(textureCompression),
      nearestFiltering(nearestFiltering),
      startFullscreen(startFullscreen),
      startResizeable(startResizeable),
      storedWindowSize(initialWindowSize),
      preloaderThreads(std::max(1, preloaderThreads)) {
    viewProjection.SetIdentity();
    preloadQueue = std::make_unique<TPicturePreloadQueue>();
    // Needs the member, which is raised to at least 1; the constructor parameter of the same name
    // hides it and may be zero or negative.
    preloadQueue->StartThreads(this->preloaderThreads, 65536);
}

int32_t TRenderer::GetPreloaderThreadCount() { return preloadQueue ? preloadQueue->GetThreadCount() : 0; }

TRenderer::~TRenderer() {
    // The preloader threads are stopped and joined before anything they
    // could hand a picture to goes.
    preloadQueue.reset();
    // The deferred write captures this renderer and the device outlives it, so it must not stay
    // behind to run later.
    DropDeferredLayerPicture();
    // An open batch is closed while the ring buffers and programs still exist.
    if (batchActive) EndLineBatch();
    if (GetPictureRenderer() == this) {
        SetPictureRenderer(nullptr);
        RegisterSamplerPictures(false);
    }
    // Device resources go before the device does.
    spriteCache.Clear();
    pendingPictures.clear();
    // The pages go after the sprite cache and the pending pictures, because releasing a handle
    // returns its parts to their pages.
    atlasPages.clear();
    FreeParticleDrawResources(particleResources);
    particleResources = nullptr;
    dxtProgram.reset();
    dxtTarget.reset();
    dxtStaging.reset();
    for (TFramebuffer* target : reductionTargets) delete target;
    reductionTargets.clear();
    for (TShader* program : scriptShaders) delete program;
    scriptShaders.clear();
    delete quadIndexBuffer;
    if (initialised) {
        for (TBuffer*& buffer : vertexRing) {
            delete buffer;
            buffer = nullptr;
        }
        for (TShader* program : {texturedProgram, colorProgram, color2Program, stippleProgram, particlesProgram,
                                 textProgram, outlineProgram, tunnelProgram, commitShiftProgram})
            delete program;
        delete singleQuadIndexBuffer;
        delete yuvProgram;
        delete textEffectProgram;
    }
    delete stripIndexBuffer;
    if (!keepCapture) capturePicture.Release();
    delete layerTarget;
    for (TFramebuffer* target : extraTargets) delete target;
    // The device belongs to the window that made it: the game window deletes
    // it after the renderer is gone.
    FreeCaptureBuffers();
    if (gRenderer == this) gRenderer = nullptr;
}

// Makes the device objects once; a second call returns true at once. Both failure exits come
// before anything is created, so a failed call leaves nothing to undo and can be repeated.
bool TRenderer::InitDevice(TPoint* surfaceSize, TPoint* renderSize, TRect* viewportOut) {
    if (initialised && texturedProgram) return true;
    device = GetGraphicsSubSystem();
    if (!device) {
        if (LogLevel >= 0) LogMessage(0, L"TRenderer::InitDevice: no graphics device");
        return false;
    }
    if (!device->Init(surfaceSize->x, surfaceSize->y)) return false;

    // These targets have no size yet. RecreateTarget replaces them with sized ones, from Resize
    // or, for extra targets that come into use later, from BeginScene.
    layerTarget = device->CreateFramebuffer();
    for (TFramebuffer*& target : extraTargets) target = device->CreateFramebuffer();
    atlasPageSize = device->GetMaxTextureSize();
    // Compressed pages are encoded through a staging texture of 8192 texels
    // a side: no part may be larger.
    if (textureCompression) atlasPageSize = std::min(atlasPageSize, 8192);
    gAtlasPageSize = atlasPageSize;
    ringIndex = 0;
    // The ring asks for 1000 buffers of 200000 bytes, 200 million bytes in all; raising either
    // constant multiplies that.
    for (TBuffer*& buffer : vertexRing) buffer = device->CreateBuffer(false, true, kRingBufferBytes);
    maxTextureSize = device->GetMaxTextureSize();
    // The staging buffer for sprite parts grows on its first use: zeroing
    // megabytes that a game may never need cost every start.
    singleQuadIndexBuffer = device->CreateBuffer(true, false, sizeof(kSingleQuadIndices));
    singleQuadIndexBuffer->UploadIndices(sizeof(kSingleQuadIndices), kSingleQuadIndices);
    EnsureQuadIndices(kInitialQuads);

    // The programs are empty objects until LoadPrograms fills them, which is why SetMvp tests each
    // for validity.
    texturedProgram = device->CreateShader();
    colorProgram = device->CreateShader();
    color2Program = device->CreateShader();
    stippleProgram = device->CreateShader();
    particlesProgram = device->CreateShader();
    textProgram = device->CreateShader();
    outlineProgram = device->CreateShader();
    tunnelProgram = device->CreateShader();
    commitShiftProgram = device->CreateShader();
    // Resize and BeginScene do nothing before this is set, and the destructor frees the ring and
    // the built-in programs only when it is.
    initialised = true;
    // Sampler constants that a game names by picture file load through the
    // same pictures as everything the renderer draws.
    if (!GetPictureRenderer()) {
        // Only the first renderer registers itself; the destructor withdraws the registration
        // under the matching test.
        SetPictureRenderer(this);
        RegisterSamplerPictures(true);
    }
    return true;
}

bool TRenderer::InitGraphics(TPoint* surfaceSize, TPoint* renderSize, TRect* viewportOut) {
    if (!InitDevice(surfaceSize, renderSize, viewportOut)) return false;
    if (LogLevel > 1)
        LogMessage(2, L"Initializing graphics interface. Surface size: %dx%d, render size: %dx%d", surfaceSize->x,
                   surfaceSize->y, renderSize->x, renderSize->y);
    clearColour = {0, 0, 0};
    Resize(surfaceSize, renderSize, viewportOut);
    return true;
}

// ---------------------------------------------------------------------------
// Resize

int32_t TRenderer::UsedExtraTargets() {
    // The excess is cut in the member itself, so the message comes once for each time the count is
    // raised too far. A negative count is left alone and read as zero.
    if (renderBufferCount > kExtraTargets) {
        if (LogLevel > 0)
            LogMessage(1, L"Render buffer count %d is above the %d extra targets; using %d", renderBufferCount,
                       kExtraTargets, kExtraTargets);
        renderBufferCount = kExtraTargets;
    }
    return std::max(0, renderBufferCount);
}

TFramebuffer* TRenderer::GetExtraTarget(int32_t index) const {
    // Numbers start at 1, so 8 is the last slot; 0 means the layer elsewhere and gives null here.
    if (index < 1 || index > kExtraTargets) return nullptr;
    return extraTargets[size_t(index - 1)];
}

// Takes the pointer by reference and replaces it on success, which deletes the old target:
// pointers to it held elsewhere are then dangling. The filtering setting is read here, so changing
// it affects a target only when it is next made.
bool TRenderer::RecreateTarget(TFramebuffer*& target, int32_t width, int32_t height) {
    // The new target is made beside the old one, so that a failure leaves
    // the previous target in place.
    TFramebuffer* fresh = device->CreateFramebuffer();
    if (fresh) fresh->Create(nearestFiltering, false, false, width, height, false);
    if (!fresh || !fresh->IsValid()) {
        delete fresh;
        if (LogLevel >= 0)
            LogMessage(0, L"TRenderer: creating a %dx%d render target failed; the previous one stays", width, height);
        return false;
    }
    delete target;
    target = fresh;
    return true;
}

void TRenderer::CreateMissingExtraTargets() {
    const int32_t used = UsedExtraTargets();
    for (int32_t i = 0; i < used; ++i) {
        TFramebuffer*& target = extraTargets[size_t(i)];
        // Runs at every BeginScene, so a target whose creation failed is tried again with the next
        // scene.
        if (!target || !target->IsValid()) RecreateTarget(target, targetWidth, targetHeight);
    }
}

// renderSize is read and, with the aspect ratio unlocked, written back widened. When the sizes
// cannot be used, viewportOut is left as the caller had it.
void TRenderer::Resize(TPoint* windowSizeIn, TPoint* renderSize, TRect* viewportOut) {
    // The layer may be made anew in another size.
    DropDeferredLayerPicture();
    const int32_t W = windowSizeIn->x;
    const int32_t H = windowSizeIn->y;
    int32_t w = renderSize->x;
    int32_t h = renderSize->y;
    if (!initialised || W <= 0 || H <= 0 || w <= 0 || h <= 0) {
        // A minimised window reports a zero size: nothing can be fitted into
        // it, and the aspect ratios would divide by zero.
        if (LogLevel > 1) LogMessage(2, L"TRenderer::Resize skipped for window %dx%d, render %dx%d", W, H, w, h);
        return;
    }
    // Both ratios are height over width, so the larger one belongs to the taller shape.
    const double windowAspect = double(H) / double(W);
    const double renderAspect = double(h) / double(w);
    int32_t viewWidth, viewHeight;
    // The picture is taller than the window, so the height is filled and bars stand left and
    // right. A render size of 800x600 in a 1920x1080 window compares 0.75 with 0.5625 and gives a
    // view of 1440x1080.
    if (renderAspect > windowAspect) {
        viewHeight = H;
        viewWidth = int32_t(double(w) * (double(H) / double(h)));
        if (widescreenUnlocked) {
            viewWidth = W;
            // Unlocked, the same example keeps the height of 600, widens the render width to 1066
            // and fills the whole window.
            w = int32_t(double(h) / windowAspect);
            renderSize->x = w;
        }
    } else {
        // The width is filled, with bars above and below: 800x600 in a 1000x1000 window gives a
        // view of 1000x750, or a render height of 800 when unlocked. Equal ratios come here too
        // and fill the window without bars.
        viewWidth = W;
        viewHeight = int32_t(double(h) * (double(W) / double(w)));
        if (widescreenUnlocked) {
            viewHeight = H;
            h = int32_t(double(w) * windowAspect);
            renderSize->y = h;
        }
    }
    // Halving truncates, so an odd leftover pixel goes to the right or bottom bar.
    const int32_t offsetX = (W - viewWidth) / 2;
    const int32_t offsetY = (H - viewHeight) / 2;

    if (!layerTarget || !layerTarget->IsValid()) {
        singleQuadIndexBuffer->UploadIndices(sizeof(kSingleQuadIndices), kSingleQuadIndices);
        // Zero cannot equal the checked render width, so the size test below is bound to recreate
        // the targets even when the size has not changed.
        targetWidth = 0;
    }
    viewport = TRect(offsetX, offsetY, viewWidth, viewHeight);
    *viewportOut = viewport;
    renderWidth = w;
    renderHeight = h;
    windowSize = TPoint(W, H);
    device->surfaceWidth = W;
    device->surfaceHeight = H;

    if (w != targetWidth || h != targetHeight) {
        // This is the size asked for, kept even if creation fails and the old target stays.
        // CopyRenderTarget therefore compares it with the real target's size before copying.
        targetWidth = w;
        targetHeight = h;
        if (w <= maxTextureSize && h <= maxTextureSize) {
            RecreateTarget(layerTarget, w, h);
            const int32_t used = UsedExtraTargets();
            for (int32_t i = 0; i < used; ++i) RecreateTarget(extraTargets[size_t(i)], w, h);
        } else if (LogLevel >= 1) {
            LogMessage(1, L"Maximum texture size (%dx%d) is too low for widescreen support.", maxTextureSize,
                       maxTextureSize);
        }
    }

    const int32_t captureBytes = viewWidth * viewHeight * 3;
    // The capacity must match exactly, so a smaller view gets new blocks as well: 1440x1080 needs
    // 4665600 bytes.
    if (!captureBlock || captureBlock->capacity != captureBytes) {
        // A capture still showing the old pixels keeps its block alive.
        FreeCaptureBuffers();
        rowBuffer.resize(size_t(viewWidth) * 3);
        captureBlock = std::make_shared<TMemoryBlock>(captureBytes);
        captureBackBlock = std::make_shared<TMemoryBlock>(captureBytes);
    }
    LoadPrograms();
}

void TRenderer::LoadPrograms() {
    const std::pair<TShader*, const char*> programs[] = {
        {texturedProgram, "textured.bin"}, {colorProgram, "color.bin"},         {stippleProgram, "stipple.bin"},
        {color2Program, "color2.bin"},     {particlesProgram, "particles.bin"}, {textProgram, "text.bin"},
        {outlineProgram, "outline.bin"},   {tunnelProgram, "tunnel.bin"},
    };
    // Programs that are already valid are skipped, so later resizes load only what failed or was
    // lost.
    for (const auto& [program, name] : programs)
        if (program && !program->IsValid()) program->Load(name);
    if (particlesProgram && particlesProgram->IsValid()) {
        TMatrix4 identity;
        identity.SetIdentity();
        // Only the projection, p_mat, changes for particles, and SetViewOffset sets it; these two
        // matrices stay at identity.
        particlesProgram->SetMat4("mv_mat", identity);
        particlesProgram->SetMat4("t_mat", identity);
    }
}

// ---------------------------------------------------------------------------
// Projections

TMatrix4 TRenderer::Ortho(float width, float height) const {
    TMatrix4 projection;
    // Zero is the top edge and height the bottom, so y grows downwards as in window coordinates.
    MakeOrthoMatrix(projection, 0, width, height, 0, device && device->halfPixelOffset);
    return projection;
}

void TRenderer::SetMvp(TShader* program, const TMatrix4& projection, const char* name) {
    if (program && program->IsValid()) program->SetMat4(name, projection);
}

// Switches drawing to window pixels. SetViewOffset keeps measuring by the window from then on,
// until BeginScene returns to the target's size.
void TRenderer::ResetProjection() {
    const TMatrix4 projection = Ortho(float(windowSize.x), float(windowSize.y));
    viewProjection = projection;
    for (TShader* program : {texturedProgram, colorProgram, color2Program, textProgram, outlineProgram})
        SetMvp(program, projection);
    windowProjection = true;
}

void TRenderer::SetViewOffset(float x, float y) {
    const float width = float(windowProjection ? windowSize.x : targetWidth);
    const float height = float(windowProjection ? windowSize.y : targetHeight);
    TMatrix4 projection = Ortho(width, height);
    if (targetWidth > 0 && targetHeight > 0) {
        // Clip space is 2 units wide, so an offset of 100 on an 800 pixel target adds 0.25. The y
        // term is subtracted because clip space points up. The divisor is the target's size even
        // under the window projection.
        projection.m[12] += 2.0f * x / float(targetWidth);
        projection.m[13] -= 2.0f * y / float(targetHeight);
    }
    viewProjection = projection;
    // CopyRenderTarget relies on this: with any offset, render coordinates are no longer target
    // pixels.
    viewAtOrigin = x == 0 && y == 0;
    for (TShader* program : {texturedProgram, colorProgram, color2Program, stippleProgram, textProgram, outlineProgram})
        SetMvp(program, projection);
    SetMvp(particlesProgram, projection, "p_mat");
}

// ---------------------------------------------------------------------------
// Frame

void TRenderer::BeginScene(bool clear, int32_t targetIndex) {
    if (!initialised) return;
    if (targetIndex < 0 || targetIndex > kExtraTargets) {
        if (LogLevel > 0)
            LogMessage(1, L"TRenderer::BeginScene: render target %d does not exist; using %d", targetIndex,
                       std::clamp(targetIndex, 0, kExtraTargets));
        targetIndex = std::clamp(targetIndex, 0, kExtraTargets);
    }
    // Several scenes can share a frame; only the first one after Present begins it on the device.
    if (!frameBegun) device->BeginFrame(0, 0);
    windowProjection = false;
    layerHoldsOpaqueCopy = false;
    currentDepth = 0;
    // Raised before the targets are checked, so that the one about to be bound is made first.
    // Asking for target 3 brings 1 to 3 into use.
    renderBufferCount = std::max(renderBufferCount, targetIndex);
    CreateMissingExtraTargets();
    frameBegun = true;

    if (targetIndex != 0) transitionSourcesReady = true;
    TFramebuffer* target = targetIndex == 0 ? layerTarget : extraTargets[size_t(targetIndex - 1)];
    // The clear below covers the layer whole: a picture still on its way
    // there would only be cleared away.
    if (target == layerTarget && target && !device->scissorOn) DropDeferredLayerPicture();
    if (target)
        target->Bind();
    else
        device->BindBackBuffer();
    // Without clear the target is still cleared, to black; the flag only chooses the colour. Alpha
    // is zero either way, so the scene starts out transparent.
    const float r = clear ? clearColour[0] : 0.0f, g = clear ? clearColour[1] : 0.0f, b = clear ? clearColour[2] : 0.0f;
    device->SetClearColor(r, g, b, 0.0f);
    if (target == layerTarget && target && !device->scissorOn && device->CanKeepState()) {
        // The clear of the whole layer waits for the first write or read of
        // anything: a picture that covers the layer first makes it needless
        // (CopyRenderTarget drops it), and a pass over every pixel that
        // draws nothing is saved. It counts as written now.
        device->RunDeferredWrite();
        // The colour is captured by value, since clearColour may change before this runs. It can
        // run in the middle of other drawing, so the binding and clear colour are changed only
        // inside KeepStateAround.
        device->deferredWrite = [this, r, g, b] {
            layerClearPending = false;
            if (!layerTarget) return;
            device->KeepStateAround([&] {
                layerTarget->Bind();
                device->SetClearColor(r, g, b, 0.0f);
                device->Clear(false);
            });
        };
        layerClearPending = true;
        // Counting the clear now lets CopyRenderTarget recognise a fresh scene: if the clear is
        // write 42, a picture converted at write 43 directly followed it.
        layerClearedAtWrite = ++device->writes;
    } else {
        device->Clear(false);
        // Zero means that the layer is not known to be freshly cleared, which stops
        // CopyRenderTarget from putting off its copy.
        layerClearedAtWrite = target == layerTarget && !device->scissorOn ? device->writes : 0;
    }
    // Colours are expected already multiplied by their alpha: half-transparent red is (0.5, 0, 0,
    // 0.5). The alpha channel adds up instead.
    device->SetBlendFunc(kBlendOne, kBlendInvSrcAlpha, kBlendOne, kBlendOne);
    // Must follow the reset of windowProjection above, or the window's size would be used instead
    // of the target's.
    SetViewOffset(0, 0);
    ProcessPendingPictures();
}

void TRenderer::Present() {
    // DrawFade reads this flag to decide whether its EndScene should still compose, so it starts
    // afresh with every frame.
    composedThisFrame = false;
    if (device) device->Present();
    frameBegun = false;
}

// ---------------------------------------------------------------------------
// Window

bool TRenderer::IsFullscreen() {
    if (!MainWindow) return false;
    const Uint32 flags = SDL_GetWindowFlags(MainWindow);
    return (flags & SDL_WINDOW_FULLSCREEN) != 0 ||
           (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

bool TRenderer::SetWindowSize(int32_t width, int32_t height) {
    if (!MainWindow) return false;
    // In full screen the request counts as done but is not stored, so leaving full screen returns
    // to the earlier size.
    if (IsFullscreen()) return true;
    storedWindowSize = TPoint(width, height);
    SDL_SetWindowSize(MainWindow, width, height);
    SDL_SetWindowPosition(MainWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    return true;
}

void TRenderer::ToggleFullscreen() {
    if (!MainWindow) return;
    if (!IsFullscreen()) {
        SDL_DisplayMode mode;
        // Calls SDL directly rather than SetWindowSize, which would overwrite the stored size that
        // is needed on the way back.
        if (SDL_GetCurrentDisplayMode(0, &mode) == 0) SDL_SetWindowSize(MainWindow, mode.w, mode.h);
        // Without a window manager nobody moves the window for the
        // full-screen state: it would cover the display from where it stood.
        SDL_Rect display;
        if (SDL_GetDisplayBounds(0, &display) == 0) SDL_SetWindowPosition(MainWindow, display.x, display.y);
        SDL_SetWindowFullscreen(MainWindow, SDL_WINDOW_FULLSCREEN);
        return;
    }
    SDL_SetWindowFullscreen(MainWindow, 0);
    // The mode is asked again because the switch can fail; the stored size is applied only once
    // the window has really left full screen.
    if (!IsFullscreen()) SetWindowSize(storedWindowSize.x, storedWindowSize.y);
}
