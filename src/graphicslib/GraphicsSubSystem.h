#pragma once
// The abstract graphics device and its resources. Every drawing subsystem
// talks to the device through these classes only; the back ends (OpenGL and
// the Direct3D stand-ins) derive from them. Virtual operations are declared
// in a fixed order that all back ends share.

#include <cstdint>
#include <functional>
#include <string>

#include "graphicslib/Matrix.h"

class TFramebuffer;
class TTexture;
class TBuffer;
class TShader;

// Blend factor codes taken by TGraphicsSubSystem::SetBlendFunc. The numbering
// is Direct3D's; any other code means zero. In the alpha pair, 0 means "same
// factors as the colour channels".
enum TBlendFactor : int32_t {
    kBlendZero = 1,
    kBlendOne = 2,
    kBlendSrcColor = 3,
    kBlendInvSrcColor = 4,
    kBlendSrcAlpha = 5,
    kBlendInvSrcAlpha = 6,
    kBlendDestAlpha = 7,
    kBlendInvDestAlpha = 8,
    kBlendDestColor = 9,
    kBlendInvDestColor = 10,
    kBlendSrcAlphaSat = 11,
};

// Texture wrap modes of TTexture::SetSampler and TShader::SetSamplerState.
enum TWrapMode : int32_t {
    kWrapBorder = 0,  // clamp to the border colour
    kWrapClamp = 1,   // clamp to the edge texels
    kWrapRepeat = 2,
};

// One vertex attribute: location 0..6, byte offset in the vertex, vertex
// stride, 1..4 components of 4-byte floats or 1-byte unnormalised bytes.
struct VertexAttributeRecord {
    int32_t index;
    int32_t offset;
    int32_t stride;
    int32_t components;
    int32_t bytesPerComponent;
};

// Rectangles handed to the device count from the bottom-left corner of the
// target, as OpenGL does.
class TGraphicsSubSystem {
public:
    int32_t surfaceWidth = 0;
    int32_t surfaceHeight = 0;
    bool upsideDown = false;
    bool halfPixelOffset = false;
    // Kept by a device that can copy framebuffers (TFramebuffer::CopyTo):
    // how many draws, clears and copies it has made, so that a caller can
    // tell that nothing was written since it looked; and whether the blend
    // set last replaces the target's colour and alpha with the source's; and
    // whether the scissor test is on.
    uint64_t writes = 0;
    bool blendReplaces = false;
    bool scissorOn = false;
    // A write put off by its caller: run once, just before the device's
    // next draw, clear or framebuffer copy or read of any kind, so that
    // nothing ever sees the target without it. Its caller may also take it
    // back unrun, where what comes next makes it needless.
    std::function<void()> deferredWrite;
    void RunDeferredWrite() {
        if (!deferredWrite) return;
        std::function<void()> write = std::move(deferredWrite);
        deferredWrite = nullptr;
        write();
    }

    // Runs work, which may bind targets, programs, textures and vertex
    // arrays and draw, and gives back every binding and setting a caller
    // may have made for its own next draw as they were: so work may run
    // from a deferred write, inside another draw. A device that cannot
    // promise that says so (CanKeepState) and runs work as it stands.
    virtual bool CanKeepState() const { return false; }
    virtual void KeepStateAround(const std::function<void()>& work) { work(); }

    virtual ~TGraphicsSubSystem() = default;
    virtual TFramebuffer* CreateFramebuffer() = 0;
    virtual TTexture* CreateTexture() = 0;
    virtual TShader* CreateShader() = 0;
    virtual TBuffer* CreateBuffer(bool isIndex, bool dynamic, int32_t sizeBytes) = 0;
    virtual TFramebuffer* GetCurrentTarget() = 0;
    virtual int32_t GetMaxTextureSize() = 0;
    virtual std::string GetName() = 0;
    virtual bool Init(int32_t width, int32_t height) = 0;
    virtual void BeginFrame(int32_t flag, int32_t layer) = 0;
    virtual void Present() = 0;
    virtual void SetVertexAttribute(int32_t index, int32_t components, int32_t stride, int32_t offset,
                                    int32_t bytesPerComponent) = 0;
    virtual void SetVertexAttributes3(const VertexAttributeRecord* a, const VertexAttributeRecord* b,
                                      const VertexAttributeRecord* c) = 0;
    virtual void SetVertexAttributes2(const VertexAttributeRecord* a, const VertexAttributeRecord* b) = 0;
    virtual void SetVertexAttributes1(const VertexAttributeRecord* a) = 0;
    virtual void DrawTriangles(int32_t first, int32_t count) = 0;
    virtual void DrawLines(int32_t first, int32_t count) = 0;
    virtual void DrawLineLoop(int32_t first, int32_t count) = 0;
    virtual void DrawIndexedTriangles(int32_t firstIndex, int32_t indexCount) = 0;
    virtual void DrawIndexedLines(int32_t firstIndex, int32_t indexCount) = 0;
    virtual void BindBackBuffer() = 0;
    virtual void UnbindTexture(int32_t unit) = 0;
    virtual void SetClearColor(float r, float g, float b, float a) = 0;
    virtual void Clear(bool withDepth) = 0;
    virtual void SetBlendFunc(int32_t src, int32_t dst, int32_t srcAlpha, int32_t dstAlpha) = 0;
    // Packed RGB, bottom row first, no row padding; out holds width*height*3.
    virtual bool ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* out) = 0;
    virtual void SetSurfaceSize(int32_t width, int32_t height, bool fullscreen) = 0;
    virtual void EnableScissor(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual void DisableScissor() = 0;
    virtual void SetDepthTest(bool on) = 0;
    virtual void SetCulling(bool on) = 0;
    virtual void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual void SetAdditiveBlend(bool on) {}
    virtual std::string GetDeviceDescription() = 0;
};

// The process's one device; null until the game control has chosen one. The
// caller keeps ownership: whoever sets it deletes it.
TGraphicsSubSystem* GetGraphicsSubSystem();
void SetGraphicsSubSystem(TGraphicsSubSystem* device);

// What a new texture is: its size, texel format and sampling.
struct TTextureOptions {
    bool nearestMin = false;    // nearest texel when minified, else linear
    bool nearestMag = false;    // nearest texel when magnified, else linear
    bool mipmaps = false;       // trilinear and anisotropic; overrides both filters
    bool compressed = false;    // block-compressed (RGBA only)
    int32_t bytesPerTexel = 4;  // 4: RGBA, 3: RGB
    int32_t width = 0;
    int32_t height = 0;
};

class TTexture {
public:
    int32_t width = 0;
    int32_t height = 0;

    virtual ~TTexture() = default;
    virtual void Create(const TTextureOptions& options) = 0;
    virtual void CreateFloat(int32_t width, int32_t height) = 0;
    virtual void Bind(int32_t unit) = 0;
    // Tightly packed texels in the texture's format, first row at texture row y.
    virtual void UpdateRect(int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* data) = 0;
    virtual void Upload(const void* data) = 0;
    virtual void SetSampler(bool nearest, int32_t wrapMode, float r, float g, float b, float a) = 0;
    virtual void EnableMipmapFilter(bool nearestMip) = 0;
    virtual void GenerateMipmaps() = 0;
    virtual bool IsValid() = 0;
};

class TFramebuffer {
public:
    int32_t width = 0;
    int32_t height = 0;

    virtual ~TFramebuffer() = default;
    virtual bool IsValid() = 0;
    virtual void CreateMultisampled(bool nearest, bool depth, int32_t width, int32_t height) = 0;
    // The result carries no meaning: callers test IsValid.
    virtual int32_t Create(bool nearest, bool depth, bool depthStencil, int32_t width, int32_t height,
                           bool integer) = 0;
    virtual void Bind() = 0;
    virtual void BindColorTexture(int32_t unit) = 0;
    virtual void BindDepthTexture(int32_t unit) = 0;
    virtual void ResolveTo(TFramebuffer* target) = 0;
    // Copies the whole colour image into target (null: the back buffer) with
    // its bottom-left corner at (x, y), rows reversed when flip is set, as a
    // plain copy of texels (no program, no blending, no scissor).
    // False when the device has no such copy: the caller draws instead.
    virtual bool CopyTo(TFramebuffer* target, int32_t x, int32_t y, bool flip) { return false; }
    virtual void GenerateMipmaps() = 0;
    // Rebuilds the mipmaps over the part of level 0 in (x, y, width, height)
    // (bottom-up, as the scissor box), the rest of every level kept as it
    // is. Back ends without the means rebuild them all.
    virtual void GenerateMipmapsIn(int32_t x, int32_t y, int32_t width, int32_t height) { GenerateMipmaps(); }
    virtual void ReadPixelsRect(void* out, int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual void ReadPixels(void* out) = 0;
    // A new texture object for the colour image, owned by the caller.
    virtual TTexture* TakeColorTexture() = 0;
};

class TBuffer {
public:
    bool isIndex = false;

    virtual ~TBuffer() = default;
    virtual void UploadVertices(int32_t sizeBytes, const void* data) = 0;
    virtual void UploadIndices(int32_t sizeBytes, const void* data) = 0;
    virtual void UploadStream(int32_t sizeBytes, const void* data) = 0;
    virtual void Bind() = 0;
};

class TShader {
public:
    // Sprite drawing hands its quads to the script function of this name.
    std::string drawCallbackName;
    // Drawing a scene entity first calls the script function of this name.
    std::string callbackName;
    // Called by sprite drawing before it draws with this program.
    std::function<void()> nativeCallback;

    virtual ~TShader() = default;
    virtual bool Load(const char* name) = 0;
    virtual bool Compile(const std::string& containerText, const char* name) = 0;
    // Back ends without runtime shaders keep this: it logs and fails.
    virtual bool CreateRuntime(const char* fragmentSource, const char* vertexSource, const char* geometrySource,
                               const char* feedbackVarying);
    virtual void Use() = 0;
    virtual void Apply() = 0;
    virtual bool IsValid() = 0;
    virtual void SetInt(const char* name, int32_t value) = 0;
    virtual void SetInt(int32_t location, int32_t value) = 0;
    virtual void SetFloat(const char* name, float value) = 0;
    virtual void SetVec2(const char* name, const float* values) = 0;
    virtual void SetVec2(const char* name, float x, float y) = 0;
    virtual void SetVec3(const char* name, const float* values) = 0;
    virtual void SetVec3(const char* name, float x, float y, float z) = 0;
    virtual void SetVec4(const char* name, const float* values) = 0;
    virtual void SetVec4(const char* name, float x, float y, float z, float w) = 0;
    virtual void SetMat3(const char* name, const float* values) = 0;
    virtual void SetMat3(const char* name, const TMatrix3& m) = 0;
    virtual void SetMat4(const char* name, const float* values) = 0;
    virtual void SetMat4Array(const char* name, int32_t count, const float* values) = 0;
    virtual void SetMat4(const char* name, const TMatrix4& m) = 0;
    virtual void SetTexture(const char* name, TTexture* texture) = 0;
    virtual void SetTextureFile(const char* name, const char* path) = 0;
    virtual void SetSamplerState(const char* name, int32_t wrapMode, float r, float g, float b, float a) = 0;
    virtual int32_t GetUniformLocation(const char* name) = 0;
    virtual int32_t GetAttribLocation(const char* name) = 0;
    // Whether the program has the uniform, without logging its absence:
    // callers that set an optional constant ask first.
    virtual bool HasUniform(const char* name) { return GetUniformLocation(name) != -1; }
};
