#pragma once
// The OpenGL back end. The window and its OpenGL context (default or
// compatibility profile: the containers' GLSL is old-style) are made by the
// caller before Init. Only this back end calls OpenGL, so it keeps
// process-wide caches of the bound state and filters redundant calls.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/HashMap.h"
#include "graphicslib/GraphicsSubSystem.h"

class TSamplerPicture;

class TFramebufferGL;

class TGraphicsSubSystemGL : public TGraphicsSubSystem {
public:
    struct PendingAttribute {
        int32_t index = 0;
        int32_t offset = 0;
        int32_t stride = 0;
        int32_t components = 0;
        int32_t bytesPerComponent = 4;
        bool active = false;
    };

    static constexpr int32_t kAttributeCount = 7;

    TFramebuffer* currentTarget = nullptr;
    bool attributesPending = false;
    uint32_t enabledArrays = 0;  // bit i: attribute array i is enabled
    std::vector<PendingAttribute> pendingAttributes;

    TGraphicsSubSystemGL();
    ~TGraphicsSubSystemGL() override;

    bool CanKeepState() const override { return true; }
    void KeepStateAround(const std::function<void()>& work) override;
    TFramebuffer* CreateFramebuffer() override;
    TTexture* CreateTexture() override;
    TShader* CreateShader() override;
    TBuffer* CreateBuffer(bool isIndex, bool dynamic, int32_t sizeBytes) override;
    TFramebuffer* GetCurrentTarget() override;
    int32_t GetMaxTextureSize() override;
    std::string GetName() override;
    bool Init(int32_t width, int32_t height) override;
    void BeginFrame(int32_t flag, int32_t layer) override;
    void Present() override;
    void SetVertexAttribute(int32_t index, int32_t components, int32_t stride, int32_t offset,
                            int32_t bytesPerComponent) override;
    void SetVertexAttributes3(const VertexAttributeRecord* a, const VertexAttributeRecord* b,
                              const VertexAttributeRecord* c) override;
    void SetVertexAttributes2(const VertexAttributeRecord* a, const VertexAttributeRecord* b) override;
    void SetVertexAttributes1(const VertexAttributeRecord* a) override;
    void DrawTriangles(int32_t first, int32_t count) override;
    void DrawLines(int32_t first, int32_t count) override;
    void DrawLineLoop(int32_t first, int32_t count) override;
    void DrawIndexedTriangles(int32_t firstIndex, int32_t indexCount) override;
    void DrawIndexedLines(int32_t firstIndex, int32_t indexCount) override;
    void BindBackBuffer() override;
    void UnbindTexture(int32_t unit) override;
    void SetClearColor(float r, float g, float b, float a) override;
    void Clear(bool withDepth) override;
    void SetBlendFunc(int32_t src, int32_t dst, int32_t srcAlpha, int32_t dstAlpha) override;
    bool ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* out) override;
    void SetSurfaceSize(int32_t width, int32_t height, bool fullscreen) override;
    void EnableScissor(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void DisableScissor() override;
    void SetDepthTest(bool on) override;
    void SetCulling(bool on) override;
    void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void SetAdditiveBlend(bool on) override;
    std::string GetDeviceDescription() override;

    // Framebuffers call Bind; buffers Bind; shaders Use.
    virtual void BindResource(TFramebuffer* framebuffer);
    virtual void BindResource(TBuffer* buffer);
    virtual void BindResource(TShader* shader);
    virtual void DrawTriangleFan(int32_t first, int32_t count);

    // A deleted framebuffer must not stay the current target.
    void ForgetTarget(TFramebuffer* framebuffer);

private:
    // Every framebuffer made here and not yet deleted: one that outlives the
    // device (a target freed late at shutdown) is told the device is gone.
    std::vector<TFramebufferGL*> liveTargets;

    // enabledArrays mirrors the context, so only arrays that change reach OpenGL.
    void SetArrayEnabled(int32_t index, bool enabled);
    void EnableFirstArrays(int32_t count);
    void SetAttributePointer(const VertexAttributeRecord& record);
    void ApplyPendingAttributes();
    void FinishAttributeDraw();
};

// The shader passes that stand in for the driver's multisample resolve and
// mipmap generation, built on their first use in a context from the driver's
// GLSL version. Below 1.50, or where they do not compile (logged once), they
// are not built and the driver's calls serve. Tests build them for another
// version to take that path. Release deletes them from the current context.
bool BuildGLPasses(int32_t glslVersion);
void ReleaseGLPasses();

// OpenGL names are unsigned; "none" is all bits set.
constexpr uint32_t kNoGLName = 0xFFFFFFFFu;

class TTextureGL : public TTexture {
public:
    uint32_t textureId = kNoGLName;
    int32_t bytesPerTexel = 0;
    bool isFloat = false;
    bool compressed = false;

    ~TTextureGL() override;
    using TTexture::Create;
    void Create(const TTextureOptions& options) override;
    void CreateFloat(int32_t width, int32_t height) override;
    void Bind(int32_t unit) override;
    void UpdateRect(int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* data) override;
    void Upload(const void* data) override;
    void SetSampler(bool nearest, int32_t wrapMode, float r, float g, float b, float a) override;
    void EnableMipmapFilter(bool nearestMip) override;
    void GenerateMipmaps() override;
    bool IsValid() override;
};

class TFramebufferGL : public TFramebuffer {
public:
    uint32_t framebufferId = kNoGLName;
    uint32_t colorTexture = kNoGLName;
    uint32_t depthTexture = kNoGLName;
    uint32_t depthStencilTexture = kNoGLName;
    bool integer = false;

    explicit TFramebufferGL(TGraphicsSubSystemGL* device);
    ~TFramebufferGL() override;
    bool IsValid() override;
    void CreateMultisampled(bool nearest, bool depth, int32_t width, int32_t height) override;
    int32_t Create(bool nearest, bool depth, bool depthStencil, int32_t width, int32_t height, bool integer) override;
    void Bind() override;
    void BindColorTexture(int32_t unit) override;
    void BindDepthTexture(int32_t unit) override;
    void ResolveTo(TFramebuffer* target) override;
    bool CopyTo(TFramebuffer* target, int32_t x, int32_t y, bool flip) override;
    void GenerateMipmaps() override;
    void GenerateMipmapsIn(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void ReadPixelsRect(void* out, int32_t x, int32_t y, int32_t width, int32_t height) override;
    void ReadPixels(void* out) override;
    TTexture* TakeColorTexture() override;
    // The device is being destroyed; it is not told of this one's deletion.
    void DetachDevice() { fDevice = nullptr; }

private:
    void DeleteNames();

    TGraphicsSubSystemGL* fDevice;
    bool fMultisampled = false;
    int32_t fSamples = 0;
    // The mipmap chain as the CPU last built it (software rasterizers).
    std::vector<uint8_t> fMipCopy;
};

class TBufferGL : public TBuffer {
public:
    uint32_t bufferId = 0;

    explicit TBufferGL(bool isIndex);
    ~TBufferGL() override;
    void UploadVertices(int32_t sizeBytes, const void* data) override;
    void UploadIndices(int32_t sizeBytes, const void* data) override;
    void UploadStream(int32_t sizeBytes, const void* data) override;
    void Bind() override;
};

class GLShader : public TShader {
public:
    struct SamplerState {
        float border[4] = {0, 0, 0, 0};
        int32_t wrapMode = 0;
        int32_t nearest = 0;
    };
    struct SamplerPicture {
        int32_t location;
        TSamplerPicture* picture;
    };

    uint32_t program = kNoGLName;
    uint32_t fragmentShader = kNoGLName;
    uint32_t vertexShader = kNoGLName;
    uint32_t geometryShader = kNoGLName;
    std::map<int32_t, SamplerState> samplerStates;
    std::vector<SamplerPicture> samplerPictures;
    TStringHashMap attributeCache;
    TStringHashMap uniformCache;

    GLShader();
    ~GLShader() override;
    bool Load(const char* name) override;
    bool Compile(const std::string& containerText, const char* name) override;
    bool CreateRuntime(const char* fragmentSource, const char* vertexSource, const char* geometrySource,
                       const char* feedbackVarying) override;
    void Use() override;
    void Apply() override;
    bool IsValid() override;
    void SetInt(const char* name, int32_t value) override;
    void SetInt(int32_t location, int32_t value) override;
    void SetFloat(const char* name, float value) override;
    void SetVec2(const char* name, const float* values) override;
    void SetVec2(const char* name, float x, float y) override;
    void SetVec3(const char* name, const float* values) override;
    void SetVec3(const char* name, float x, float y, float z) override;
    void SetVec4(const char* name, const float* values) override;
    void SetVec4(const char* name, float x, float y, float z, float w) override;
    void SetMat3(const char* name, const float* values) override;
    void SetMat3(const char* name, const TMatrix3& m) override;
    void SetMat4(const char* name, const float* values) override;
    void SetMat4Array(const char* name, int32_t count, const float* values) override;
    void SetMat4(const char* name, const TMatrix4& m) override;
    void SetTexture(const char* name, TTexture* texture) override;
    void SetTextureFile(const char* name, const char* path) override;
    void SetSamplerState(const char* name, int32_t wrapMode, float r, float g, float b, float a) override;
    int32_t GetUniformLocation(const char* name) override;
    bool HasUniform(const char* name) override;
    int32_t GetAttribLocation(const char* name) override;

private:
    TSamplerPicture* PictureFor(int32_t location);
    void DeleteNames();
};
