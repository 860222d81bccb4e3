/*
 * Declares a rendering back end in which one subsystem object owns the device and shared state,
 * and four resource classes work through a raw pointer to it. The resources write themselves into
 * the subsystem's current pointers when bound or used, and the draw methods read them from there.
 * Buffers, shaders and framebuffers remove themselves from those pointers when destroyed. Init has
 * to succeed before resources are created, since without a device their create calls make nothing.
 */
#pragma once
// The Direct3D 9 back end, on the device that "d3d9.dll" provides (on Linux
// the in-memory stand-ins of platform/d3d, once installed). Its back buffer
// is as large as the screen, so window resizes cost nothing; the render
// states fixed at Init (no lighting, culling or depth test) never change.

#include <cstdint>
#include <string>

#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/ShaderConstantBuffer.h"
#include "platform/d3d/D3D9.h"

class TFramebufferDX9;
class TBufferDX9;
class TShaderDX9;

// Its state is public because the resource classes read the device and set the current pointers
// directly.
class TGraphicsSubSystemDX9 : public TGraphicsSubSystem {
public:
    // The clear colour as bytes, written by SetClearColor and packed into one value by Clear.
    uint8_t clearAlpha = 0, clearRed = 0, clearGreen = 0, clearBlue = 0;
    // Bytes from one vertex to the next, taken from the last attribute call and used by the
    // following draws.
    uint32_t vertexStride = 0;
    PFN_DIRECT3D_CREATE9 create = nullptr;
    // The three interfaces from here to backBuffer hold references that the destructor releases.
    IDirect3D9* direct3D = nullptr;
    IDirect3DDevice9* device = nullptr;
    IDirect3DSurface9* backBuffer = nullptr;
    // The four current pointers are not owned. Null means no buffer or program, and for
    // currentTarget the back buffer.
    TBufferDX9* currentVertexBuffer = nullptr;
    TBufferDX9* currentIndexBuffer = nullptr;
    TShaderDX9* currentProgram = nullptr;
    TFramebufferDX9* currentTarget = nullptr;

    TGraphicsSubSystemDX9();
    ~TGraphicsSubSystemDX9() override;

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
    std::string GetDeviceDescription() override;

private:
    // Does not test the device itself, so a caller must have done so, as the draw methods do.
    void UploadConstants();
};

// Holds its texels as four bytes in A8R8G8B8 whatever the source layout; UpdateRect converts
// three-byte, four-byte and float texels.
class TTextureDX9 : public TTexture {
public:
    // Applies until SetSampler picks another mode. Filter and addressing reach the device at Bind.
    D3DTEXTUREADDRESS addressMode = D3DTADDRESS_BORDER;
    float borderRed = 0, borderGreen = 0, borderBlue = 0, borderAlpha = 0;
    // Describes the data passed to uploads, not the stored texture, which uses four bytes per
    // texel.
    int32_t bytesPerTexel = 4;
    IDirect3DTexture9* texture = nullptr;
    D3DTEXTUREFILTERTYPE filter = D3DTEXF_LINEAR;
    // When set, uploads read 16 bytes per texel and bytesPerTexel is not consulted.
    bool isFloat = false;

    explicit TTextureDX9(TGraphicsSubSystemDX9* device) : fDevice(device) {}
    ~TTextureDX9() override;
    void Create(const TTextureOptions& options) override;
    void CreateFloat(int32_t width, int32_t height) override;
    void Bind(int32_t unit) override;
    void UpdateRect(int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* data) override;
    void Upload(const void* data) override;
    void SetSampler(bool nearest, int32_t wrapMode, float r, float g, float b, float a) override;
    void EnableMipmapFilter(bool nearestMip) override;
    void GenerateMipmaps() override;
    bool IsValid() override;

private:
    // Points to the subsystem, not to the Direct3D device, which is read from it at each use. The
    // subsystem must outlive the texture.
    TGraphicsSubSystemDX9* fDevice;
};

// A render target whose colour part can be sampled as a texture once it has been drawn.
class TFramebufferDX9 : public TFramebuffer {
public:
    // The texture and the surface below share the same pixels: the surface is for drawing into,
    // the texture for sampling.
    IDirect3DTexture9* colorTexture = nullptr;
    IDirect3DSurface9* colorSurface = nullptr;
    IDirect3DSurface9* depthSurface = nullptr;
    // Records that depth was asked for. Creating the surface can still fail, so Clear tests
    // depthSurface as well.
    bool hasDepth = false;

    explicit TFramebufferDX9(TGraphicsSubSystemDX9* device);
    ~TFramebufferDX9() override;
    bool IsValid() override;
    void CreateMultisampled(bool nearest, bool depth, int32_t width, int32_t height) override;
    // Returns an HRESULT, so zero means success and a negative value failure.
    int32_t Create(bool nearest, bool depth, bool depthStencil, int32_t width, int32_t height, bool integer) override;
    void Bind() override;
    void BindColorTexture(int32_t unit) override;
    void BindDepthTexture(int32_t unit) override;
    void ResolveTo(TFramebuffer* target) override;
    void GenerateMipmaps() override;
    void ReadPixelsRect(void* out, int32_t x, int32_t y, int32_t width, int32_t height) override;
    void ReadPixels(void* out) override;
    TTexture* TakeColorTexture() override;

private:
    void ReleaseAll();
    TGraphicsSubSystemDX9* fDevice;
};

// Holds either vertices or indices, fixed at construction, so at most one of its two interfaces is
// set.
class TBufferDX9 : public TBuffer {
public:
    // The largest size in bytes requested so far; an upload that fits it reuses the buffer.
    int32_t capacity = 0;
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    IDirect3DIndexBuffer9* indexBuffer = nullptr;

    TBufferDX9(TGraphicsSubSystemDX9* device, bool isIndex, int32_t sizeBytes);
    ~TBufferDX9() override;
    void UploadVertices(int32_t sizeBytes, const void* data) override;
    void UploadIndices(int32_t sizeBytes, const void* data) override;
    void UploadStream(int32_t sizeBytes, const void* data) override;
    void Bind() override;

private:
    // Discards the old contents, so Upload calls it only when the data does not fit and then
    // writes the data anew.
    void Make(int32_t sizeBytes);
    void Upload(int32_t sizeBytes, const void* data);
    TGraphicsSubSystemDX9* fDevice;
};

// Pairs a vertex and a pixel shader with the vertex layout they expect. The constant values live
// in the base class and go to the device at each draw.
class TShaderDX9 : public TShaderConstantBuffer {
public:
    IDirect3DVertexShader9* vertexShader = nullptr;
    IDirect3DPixelShader9* pixelShader = nullptr;
    // Built from the vertex stage's attributes, which is why the subsystem needs only a stride
    // from its callers.
    IDirect3DVertexDeclaration9* declaration = nullptr;

    explicit TShaderDX9(TGraphicsSubSystemDX9* device) : fDevice(device) {}
    ~TShaderDX9() override;
    bool Load(const char* name) override;
    bool Compile(const std::string& containerText, const char* name) override;
    void Use() override;
    bool IsValid() override;
    // Direct3D 9 constants are floats: an int is stored converted.
    void SetInt(const char* name, int32_t value) override;
    using TShaderConstantBuffer::SetInt;

private:
    // Frees the device objects only; the constant blocks of the base class are left alone.
    void ReleaseAll();
    TGraphicsSubSystemDX9* fDevice;
};

// The vertex declaration of a vertex entry, without the end marker.
std::vector<D3DVERTEXELEMENT9> MakeVertexDeclarationDX9(const std::vector<ShaderAttributeRecord>& attributes);
