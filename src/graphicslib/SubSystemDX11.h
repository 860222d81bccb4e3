/*
 * A Direct3D 11 renderer built around one device class, which owns the frame-wide state and hands
 * out textures, framebuffers, buffers and shaders through abstract base types. Each of those
 * objects is constructed with a pointer back to the device class, whose public fields give them
 * the Direct3D device and context. Drawing depends on state set beforehand: the current program,
 * buffers and target are remembered in the device class, so binding comes before the draw call.
 */
#pragma once
// The Direct3D 11 back end, on the device that "d3d11.dll" provides (on
// Linux the in-memory stand-ins of platform/d3d, once installed). A failed
// device call that the back end tests is reported with a log line, a
// message box and the exception "d3d error"; a removed device ends the
// program after a message box.

#include <cstdint>
#include <string>

#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/ShaderConstantBuffer.h"
#include "platform/d3d/D3D11.h"

// Names alone are enough here because the device class stores just pointers; the full definitions
// follow it, since they point back to it in turn.
class TFramebufferDX11;
class TBufferDX11;
class TShaderDX11;

class TGraphicsSubSystemDX11 : public TGraphicsSubSystem {
public:
    // Alpha comes first here but last in SetClearColor, so assign by name, not by position.
    float clearAlpha = 0, clearRed = 0, clearGreen = 0, clearBlue = 0;
    // Direct3D 11 takes the stride when a vertex buffer is bound; neither the buffer nor the input
    // layout stores it.
    uint32_t vertexStride = 0;
    int32_t backBufferWidth = 0;
    int32_t backBufferHeight = 0;
    // This view holds a reference to a swap chain buffer. DXGI refuses to resize the buffers while
    // such a reference exists, so the view has to be released before a resize and created again
    // after it.
    ID3D11RenderTargetView* backBufferView = nullptr;
    IDXGISwapChain* swapChain = nullptr;
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
    // The four current pointers are plain pointers and keep nothing alive: an object must outlive
    // the time it is current.
    TBufferDX11* currentVertexBuffer = nullptr;
    TBufferDX11* currentIndexBuffer = nullptr;
    TShaderDX11* currentProgram = nullptr;
    TFramebufferDX11* currentTarget = nullptr;
    // Rasterizer and blend states are immutable in Direct3D 11, so changing a setting means
    // binding a different state object.
    ID3D11RasterizerState* frameRasterizer = nullptr;
    ID3D11RasterizerState* cullingRasterizer = nullptr;
    ID3D11BlendState* blendState = nullptr;
    ID3D11BlendState* additiveBlendState = nullptr;
    int32_t blendCodes[4] = {1, 1, 1, 1};

    TGraphicsSubSystemDX11();
    ~TGraphicsSubSystemDX11() override;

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
    // Direct3D 11 has no line loop topology. Four points need the segments 0-1, 1-2, 2-3 and 3-0,
    // while a line strip over the same points stops after three.
    void DrawLineLoop(int32_t first, int32_t count) override;
    void DrawIndexedTriangles(int32_t firstIndex, int32_t indexCount) override;
    void DrawIndexedLines(int32_t firstIndex, int32_t indexCount) override;
    void BindBackBuffer() override;
    // Direct3D 11 does not let a texture be read by a shader while it is bound as render target,
    // so it has to leave its unit before it is rendered to.
    void UnbindTexture(int32_t unit) override;
    void SetClearColor(float r, float g, float b, float a) override;
    void Clear(bool withDepth) override;
    void SetBlendFunc(int32_t src, int32_t dst, int32_t srcAlpha, int32_t dstAlpha) override;
    bool ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* out) override;
    void SetSurfaceSize(int32_t width, int32_t height, bool fullscreen) override;
    // Direct3D wants edges, not sizes: x 10 with width 20 gives left 10 and right 30. The
    // rectangle has no effect unless the bound rasterizer state enables scissoring.
    void EnableScissor(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void DisableScissor() override;
    void SetDepthTest(bool on) override;
    void SetCulling(bool on) override;
    void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void SetAdditiveBlend(bool on) override;
    std::string GetDeviceDescription() override;

    // A device call whose result counts: a negative result is logged, shown
    // in a message box and thrown as std::runtime_error("d3d error").
    static void Guarded(HRESULT result, int32_t line);

private:
    void Draw(bool indexed, D3D11_PRIMITIVE_TOPOLOGY topology, int32_t first, int32_t count);
    // Shader constants set on the CPU reach the GPU through constant buffers, so the upload
    // belongs after the last change and before the draw call.
    void UploadConstants();
    void BindDepthState(bool depthTest);
    void DeviceLost();
};

class TTextureDX11 : public TTexture {
public:
    bool isFloat = false;
    // Gives the row size of uncompressed data: 256 texels at 4 bytes make 1024 bytes per row.
    int32_t bytesPerTexel = 4;
    ID3D11SamplerState* sampler = nullptr;
    ID3D11Texture2D* texture = nullptr;
    // A view holds its own reference to the texture, so the memory is freed after both are
    // released.
    ID3D11ShaderResourceView* view = nullptr;
    // Block-compressed formats are laid out in blocks of 4 by 4 texels, so a per-texel byte count
    // does not describe their rows.
    bool compressed = false;

    explicit TTextureDX11(TGraphicsSubSystemDX11* device) : fDevice(device) {}
    ~TTextureDX11() override;
    void Create(const TTextureOptions& options) override;
    void CreateFloat(int32_t width, int32_t height) override;
    void Bind(int32_t unit) override;
    void UpdateRect(int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* data) override;
    void Upload(const void* data) override;
    // Sampler states are immutable, so other settings need another sampler object. The colour
    // matters just for border addressing.
    void SetSampler(bool nearest, int32_t wrapMode, float r, float g, float b, float a) override;
    void EnableMipmapFilter(bool nearestMip) override;
    // Direct3D 11 generates mipmaps just for textures created with the matching flag and with both
    // render target and shader resource binding, so this has to be settled at creation.
    void GenerateMipmaps() override;
    bool IsValid() override;

private:
    void Make(int32_t width, int32_t height, DXGI_FORMAT format, bool nearest);
    void ReleaseAll();
    TGraphicsSubSystemDX11* fDevice;
};

class TFramebufferDX11 : public TFramebuffer {
public:
    ID3D11Texture2D* colorTexture = nullptr;
    ID3D11RenderTargetView* colorTarget = nullptr;
    ID3D11ShaderResourceView* colorView = nullptr;
    // For one texture to serve as depth target and shader input, it needs a typeless format, with
    // each view naming its own concrete one.
    ID3D11ShaderResourceView* depthView = nullptr;
    ID3D11Texture2D* depthTexture = nullptr;
    ID3D11Texture2D* multisampledDepthTexture = nullptr;
    ID3D11DepthStencilView* depthTarget = nullptr;
    ID3D11SamplerState* sampler = nullptr;
    bool hasDepth = false;
    bool integer = false;

    explicit TFramebufferDX11(TGraphicsSubSystemDX11* device);
    ~TFramebufferDX11() override;
    bool IsValid() override;
    void CreateMultisampled(bool nearest, bool depth, int32_t width, int32_t height) override;
    int32_t Create(bool nearest, bool depth, bool depthStencil, int32_t width, int32_t height, bool integer) override;
    void Bind() override;
    void BindColorTexture(int32_t unit) override;
    void BindDepthTexture(int32_t unit) override;
    // A Direct3D resolve needs a multisampled source and a single-sampled destination of equal
    // size and compatible format.
    void ResolveTo(TFramebuffer* target) override;
    void GenerateMipmaps() override;
    void ReadPixelsRect(void* out, int32_t x, int32_t y, int32_t width, int32_t height) override;
    void ReadPixels(void* out) override;
    TTexture* TakeColorTexture() override;

private:
    // A sample count of 1 is an ordinary texture in Direct3D 11; higher counts make it
    // multisampled.
    int32_t Make(bool nearest, bool depth, int32_t width, int32_t height, bool integer, uint32_t samples);
    // Returns the texture along with the mapping because unmapping needs it; the mapped pointer is
    // valid until then. Rows lie RowPitch bytes apart, which can exceed width times pixel size, so
    // copy row by row.
    ID3D11Texture2D* MapCopy(D3D11_MAPPED_SUBRESOURCE& mapped);
    void ReleaseAll();
    TGraphicsSubSystemDX11* fDevice;
};

class TBufferDX11 : public TBuffer {
public:
    bool dynamic = false;
    // A Direct3D 11 buffer cannot grow: with a capacity of 1024 bytes, an upload of 1500 needs a
    // new buffer.
    int32_t capacity = 0;
    ID3D11Buffer* buffer = nullptr;

    TBufferDX11(TGraphicsSubSystemDX11* device, bool isIndex, bool dynamic, int32_t sizeBytes);
    ~TBufferDX11() override;
    void UploadVertices(int32_t sizeBytes, const void* data) override;
    void UploadIndices(int32_t sizeBytes, const void* data) override;
    void UploadStream(int32_t sizeBytes, const void* data) override;
    void Bind() override;

private:
    void MakeDynamic(int32_t sizeBytes);
    void Upload(int32_t sizeBytes, const void* data);
    TGraphicsSubSystemDX11* fDevice;
};

class TShaderDX11 : public TShaderConstantBuffer {
public:
    ID3D11VertexShader* vertexShader = nullptr;
    ID3D11PixelShader* pixelShader = nullptr;
    // Direct3D checks the layout against the vertex shader's input signature, so it belongs to one
    // shader. Elements from MakeInputLayoutDX11 point into its names vector, which must stay alive
    // and unchanged until the layout is created.
    ID3D11InputLayout* inputLayout = nullptr;
    // Constant buffer sizes must be multiples of 16 bytes: 20 bytes of constants take a 32-byte
    // buffer.
    ID3D11Buffer* pixelConstantBuffer = nullptr;
    ID3D11Buffer* vertexConstantBuffer = nullptr;

    explicit TShaderDX11(TGraphicsSubSystemDX11* device) : fDevice(device) {}
    ~TShaderDX11() override;
    bool Load(const char* name) override;
    bool Compile(const std::string& containerText, const char* name) override;
    bool CreateRuntime(const char* fragmentSource, const char* vertexSource, const char* geometrySource,
                       const char* feedbackVarying) override;
    void Use() override;
    bool IsValid() override;

private:
    void ReleaseAll();
    TGraphicsSubSystemDX11* fDevice;
};

// The input-layout elements of a vertex entry: semantic and index (a
// 9-character "TEXCOORDn" becomes "TEXCOORD" with index n), format and the
// packed offset. The semantic strings live in names.
std::vector<D3D11_INPUT_ELEMENT_DESC> MakeInputLayoutDX11(const std::vector<ShaderAttributeRecord>& attributes,
                                                          std::vector<std::string>& names);
