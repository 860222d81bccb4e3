/*
 * Declares an in-memory Direct3D 11 whose objects keep their state in public members, so tests can
 * look straight at them. Control starts at D3D11CreateDeviceAndSwapChain, which answers the swap
 * chain, the device and the context. The device's Create methods answer resources, views, state
 * objects and shaders; the context's Set methods choose what is bound, and draws add to its list
 * of records. Objects derive from IUnknown and are shared by reference count, with a view holding
 * on to its texture, while draw records keep bare pointers that serve for comparison.
 */
#pragma once
// The in-memory Direct3D 11 and DXGI objects that the Direct3D 11 back end
// calls: device, immediate context, swap chain, textures, buffers, views,
// state objects, shaders and input layouts. Textures and buffers hold their
// bytes; clears, uploads, maps, copies and read-backs work on them. Draws are
// recorded with the state they would use. Only the methods and values the
// back end uses exist; numeric values of formats and flags are Direct3D's.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/d3d/D3DBytecode.h"
#include "platform/d3d/D3DStandIn.h"

// The typeless entry exists for depth that is also sampled: one R32_TYPELESS texture can be seen
// as D32_FLOAT by a depth view and as R32_FLOAT by a shader view. Sizes differ widely, so pitches
// must come from the format: 16 bytes for a four-float texel, 12 for three floats, 4 for R8G8B8A8,
// and 16 for a whole 4x4 block of BC3.
enum DXGI_FORMAT : uint32_t {
    DXGI_FORMAT_UNKNOWN = 0,
    DXGI_FORMAT_R32G32B32A32_FLOAT = 2,
    DXGI_FORMAT_R32G32B32A32_UINT = 3,
    DXGI_FORMAT_R32G32B32_FLOAT = 6,
    DXGI_FORMAT_R32G32_FLOAT = 16,
    DXGI_FORMAT_R8G8B8A8_UNORM = 28,
    DXGI_FORMAT_R8G8B8A8_UINT = 30,
    DXGI_FORMAT_R32_TYPELESS = 39,
    DXGI_FORMAT_D32_FLOAT = 40,
    DXGI_FORMAT_R32_FLOAT = 41,
    DXGI_FORMAT_R32_UINT = 42,
    DXGI_FORMAT_BC3_UNORM = 77,
};

// Bytes per texel (per 4x4 block for BC3), 0 for an unknown format.
uint32_t DXGIFormatBytes(DXGI_FORMAT format);

// The usage decides who may touch the bytes under Direct3D's rules: immutable data must be given
// at creation, dynamic data is rewritten through Map, and a staging copy is what the CPU reads
// back from.
enum D3D11_USAGE : uint32_t {
    D3D11_USAGE_DEFAULT = 0,
    D3D11_USAGE_IMMUTABLE = 1,
    D3D11_USAGE_DYNAMIC = 2,
    D3D11_USAGE_STAGING = 3
};
// Each value is a single bit, so uses combine with a bitwise or: a texture that is drawn to and
// later sampled has 0x20 | 0x8 = 0x28.
enum : uint32_t {
    D3D11_BIND_VERTEX_BUFFER = 0x1,
    D3D11_BIND_INDEX_BUFFER = 0x2,
    D3D11_BIND_CONSTANT_BUFFER = 0x4,
    D3D11_BIND_SHADER_RESOURCE = 0x8,
    D3D11_BIND_RENDER_TARGET = 0x20,
    D3D11_BIND_DEPTH_STENCIL = 0x40,
};
enum : uint32_t { D3D11_CPU_ACCESS_WRITE = 0x10000, D3D11_CPU_ACCESS_READ = 0x20000 };
// These are codes and not a set of bits: WRITE_DISCARD is 4 and does not contain the WRITE bit 2,
// so a test for write access has to name both values.
enum D3D11_MAP : uint32_t { D3D11_MAP_READ = 1, D3D11_MAP_WRITE = 2, D3D11_MAP_WRITE_DISCARD = 4 };
enum : uint32_t { D3D11_CLEAR_DEPTH = 0x1, D3D11_CLEAR_STENCIL = 0x2 };
enum D3D11_PRIMITIVE_TOPOLOGY : uint32_t {
    D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED = 0,
    D3D11_PRIMITIVE_TOPOLOGY_LINELIST = 2,
    D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST = 4,
};
// The multisampled kind belongs to textures whose sample count is above 1; in Direct3D a view's
// dimension has to agree with its texture's sample count.
enum D3D11_DIMENSION : uint32_t {
    D3D11_DIMENSION_UNKNOWN = 0,
    D3D11_DIMENSION_TEXTURE2D = 4,
    D3D11_DIMENSION_TEXTURE2DMS = 6,
};
// Direct3D builds the linear value from one bit per stage: 0x10 for minification, 0x4 for
// magnification and 0x1 for mip levels, which together give 0x15.
enum D3D11_FILTER : uint32_t { D3D11_FILTER_MIN_MAG_MIP_POINT = 0, D3D11_FILTER_MIN_MAG_MIP_LINEAR = 0x15 };
enum D3D11_TEXTURE_ADDRESS_MODE : uint32_t {
    D3D11_TEXTURE_ADDRESS_WRAP = 1,
    D3D11_TEXTURE_ADDRESS_CLAMP = 3,
    D3D11_TEXTURE_ADDRESS_BORDER = 4,
};
enum D3D11_COMPARISON_FUNC : uint32_t {
    D3D11_COMPARISON_NEVER = 1,
    D3D11_COMPARISON_LESS = 2,
    D3D11_COMPARISON_ALWAYS = 8,
};
// Blend factors: the engine's codes 2 to 11 are these values.
enum D3D11_BLEND : uint32_t {
    D3D11_BLEND_ZERO = 1,
    D3D11_BLEND_ONE = 2,
    D3D11_BLEND_SRC_COLOR = 3,
    D3D11_BLEND_INV_SRC_COLOR = 4,
    D3D11_BLEND_SRC_ALPHA = 5,
    D3D11_BLEND_INV_SRC_ALPHA = 6,
    D3D11_BLEND_DEST_ALPHA = 7,
    D3D11_BLEND_INV_DEST_ALPHA = 8,
    D3D11_BLEND_DEST_COLOR = 9,
    D3D11_BLEND_INV_DEST_COLOR = 10,
    D3D11_BLEND_SRC_ALPHA_SAT = 11,
};
enum D3D11_BLEND_OP : uint32_t { D3D11_BLEND_OP_ADD = 1 };
// One bit per channel, 1, 2, 4 and 8 for red, green, blue and alpha, adds up to 0xF. The 8-bit
// base type matches RenderTargetWriteMask, which takes this value as its default.
enum : uint8_t { D3D11_COLOR_WRITE_ENABLE_ALL = 0xF };
enum D3D11_FILL_MODE : uint32_t { D3D11_FILL_SOLID = 3 };
enum D3D11_CULL_MODE : uint32_t { D3D11_CULL_NONE = 1, D3D11_CULL_BACK = 3 };
enum D3D11_DEPTH_WRITE_MASK : uint32_t { D3D11_DEPTH_WRITE_MASK_ZERO = 0, D3D11_DEPTH_WRITE_MASK_ALL = 1 };
// INCR and DECR are the wrapping forms: on an 8-bit stencil, 255 goes up to 0 and 0 goes down to
// 255. The count therefore stays balanced when as many steps go down as up, which clamping would
// break.
enum D3D11_STENCIL_OP : uint32_t { D3D11_STENCIL_OP_KEEP = 1, D3D11_STENCIL_OP_INCR = 7, D3D11_STENCIL_OP_DECR = 8 };
enum D3D11_INPUT_CLASSIFICATION : uint32_t { D3D11_INPUT_PER_VERTEX_DATA = 0 };
enum D3D_DRIVER_TYPE : uint32_t { D3D_DRIVER_TYPE_HARDWARE = 1 };
// The values rise with the level, so two levels can be compared as numbers: 0xb000 for 11.0 is
// greater than 0xa100 for 10.1.
enum D3D_FEATURE_LEVEL : uint32_t {
    D3D_FEATURE_LEVEL_10_0 = 0xa000,
    D3D_FEATURE_LEVEL_10_1 = 0xa100,
    D3D_FEATURE_LEVEL_11_0 = 0xb000,
};
enum : uint32_t { D3D11_CREATE_DEVICE_SINGLETHREADED = 0x1 };
inline constexpr uint32_t D3D11_SDK_VERSION = 7;
enum : uint32_t { DXGI_USAGE_RENDER_TARGET_OUTPUT = 0x20 };
enum DXGI_SWAP_EFFECT : uint32_t { DXGI_SWAP_EFFECT_DISCARD = 0 };
enum : uint32_t { DXGI_MWA_NO_WINDOW_CHANGES = 0x1, DXGI_MWA_NO_ALT_ENTER = 0x2 };

struct DXGI_SAMPLE_DESC {
    UINT Count = 1;
    UINT Quality = 0;
};

// A default description is not usable yet: width, height and format must be filled in. MipLevels
// starts at 1 because 0 has a meaning of its own in Direct3D, a full chain down to 1x1.
struct D3D11_TEXTURE2D_DESC {
    UINT Width = 0;
    UINT Height = 0;
    UINT MipLevels = 1;
    UINT ArraySize = 1;
    DXGI_FORMAT Format = DXGI_FORMAT_UNKNOWN;
    DXGI_SAMPLE_DESC SampleDesc;
    D3D11_USAGE Usage = D3D11_USAGE_DEFAULT;
    UINT BindFlags = 0;
    UINT CPUAccessFlags = 0;
    UINT MiscFlags = 0;
};

// Direct3D wants the ByteWidth of a constant buffer to be a multiple of 16, so 100 bytes of
// constants need a buffer of 112.
struct D3D11_BUFFER_DESC {
    UINT ByteWidth = 0;
    D3D11_USAGE Usage = D3D11_USAGE_DEFAULT;
    UINT BindFlags = 0;
    UINT CPUAccessFlags = 0;
    UINT MiscFlags = 0;
    UINT StructureByteStride = 0;
};

// SysMemPitch is the distance in bytes between two rows of the source, which for BC3 means rows of
// blocks: a 64 texel wide BC3 image has 16 blocks of 16 bytes, a pitch of 256. A buffer has no
// rows, so there the pitches carry no meaning.
struct D3D11_SUBRESOURCE_DATA {
    const void* pSysMem = nullptr;
    UINT SysMemPitch = 0;
    UINT SysMemSlicePitch = 0;
};

// Step from row to row by RowPitch and not by width times texel size, since Direct3D lets the two
// differ.
struct D3D11_MAPPED_SUBRESOURCE {
    void* pData = nullptr;
    UINT RowPitch = 0;
    UINT DepthPitch = 0;
};

// The far edges are exclusive, and a 2D texture needs front 0 and back 1, or the box is empty. For
// a buffer, left and right count bytes. No member has a default, so set all six.
struct D3D11_BOX {
    UINT left, top, front, right, bottom, back;
};

struct D3D11_VIEWPORT {
    float TopLeftX, TopLeftY, Width, Height, MinDepth, MaxDepth;
};

struct D3D11_RECT {
    int32_t left, top, right, bottom;
    // Compares the four edges, so a test can check a recorded scissor rectangle against an
    // expected one in a single expression.
    bool operator==(const D3D11_RECT&) const = default;
};

// Format is stated apart from the texture's own because a typeless texture cannot be sampled until
// a view gives it a type. MipLevels counts from MostDetailedMip: 2 and 3 cover levels 2, 3 and 4.
struct D3D11_SHADER_RESOURCE_VIEW_DESC {
    DXGI_FORMAT Format = DXGI_FORMAT_UNKNOWN;
    D3D11_DIMENSION ViewDimension = D3D11_DIMENSION_TEXTURE2D;
    struct {
        UINT MostDetailedMip = 0;
        UINT MipLevels = 1;
    } Texture2D;
};

struct D3D11_DEPTH_STENCIL_VIEW_DESC {
    DXGI_FORMAT Format = DXGI_FORMAT_UNKNOWN;
    D3D11_DIMENSION ViewDimension = D3D11_DIMENSION_TEXTURE2D;
    UINT Flags = 0;
    struct {
        UINT MipSlice = 0;
    } Texture2D;
};

// With MinLOD and MaxLOD both 0, sampling stays on the most detailed level the view offers, even
// though the default filter blends between levels. Raise MaxLOD for a texture whose mip chain
// should be used.
struct D3D11_SAMPLER_DESC {
    D3D11_FILTER Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    D3D11_TEXTURE_ADDRESS_MODE AddressU = D3D11_TEXTURE_ADDRESS_CLAMP;
    D3D11_TEXTURE_ADDRESS_MODE AddressV = D3D11_TEXTURE_ADDRESS_CLAMP;
    D3D11_TEXTURE_ADDRESS_MODE AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
    float MipLODBias = 0;
    UINT MaxAnisotropy = 0;
    D3D11_COMPARISON_FUNC ComparisonFunc = D3D11_COMPARISON_NEVER;
    float BorderColor[4] = {0, 0, 0, 0};
    float MinLOD = 0;
    float MaxLOD = 0;
};

// The default factors, ONE and ZERO, let the source replace the target. With SRC_ALPHA and
// INV_SRC_ALPHA, a source of 0.8 at alpha 0.25 over a target of 0.4 gives 0.2 + 0.3 = 0.5. Colour
// and alpha have separate factors, so set both groups.
struct D3D11_RENDER_TARGET_BLEND_DESC {
    BOOL BlendEnable = 0;
    D3D11_BLEND SrcBlend = D3D11_BLEND_ONE;
    D3D11_BLEND DestBlend = D3D11_BLEND_ZERO;
    D3D11_BLEND_OP BlendOp = D3D11_BLEND_OP_ADD;
    D3D11_BLEND SrcBlendAlpha = D3D11_BLEND_ONE;
    D3D11_BLEND DestBlendAlpha = D3D11_BLEND_ZERO;
    D3D11_BLEND_OP BlendOpAlpha = D3D11_BLEND_OP_ADD;
    uint8_t RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
};

// While IndependentBlendEnable is 0, Direct3D applies RenderTarget[0] to every target and ignores
// the other seven entries.
struct D3D11_BLEND_DESC {
    BOOL AlphaToCoverageEnable = 0;
    BOOL IndependentBlendEnable = 0;
    D3D11_RENDER_TARGET_BLEND_DESC RenderTarget[8];
};

// These defaults are not those of Direct3D, which culls back faces and clips by depth when no
// state is set. A caller who wants that behaviour has to ask for it here. A scissor rectangle has
// no effect in Direct3D while ScissorEnable is 0.
struct D3D11_RASTERIZER_DESC {
    D3D11_FILL_MODE FillMode = D3D11_FILL_SOLID;
    D3D11_CULL_MODE CullMode = D3D11_CULL_NONE;
    BOOL FrontCounterClockwise = 0;
    int32_t DepthBias = 0;
    float DepthBiasClamp = 0;
    float SlopeScaledDepthBias = 0;
    BOOL DepthClipEnable = 0;
    BOOL ScissorEnable = 0;
    BOOL MultisampleEnable = 0;
    BOOL AntialiasedLineEnable = 0;
};

// Exactly one of the three operations applies to a sample: one when the stencil test fails, one
// when it passes but depth fails, and one when both pass.
struct D3D11_DEPTH_STENCILOP_DESC {
    D3D11_STENCIL_OP StencilFailOp = D3D11_STENCIL_OP_KEEP;
    D3D11_STENCIL_OP StencilDepthFailOp = D3D11_STENCIL_OP_KEEP;
    D3D11_STENCIL_OP StencilPassOp = D3D11_STENCIL_OP_KEEP;
    D3D11_COMPARISON_FUNC StencilFunc = D3D11_COMPARISON_ALWAYS;
};

// Depth testing starts switched off, unlike Direct3D's own default. The mask and comparison below
// it matter once DepthEnable is set; with it off, Direct3D writes no depth either, whatever the
// mask says.
struct D3D11_DEPTH_STENCIL_DESC {
    BOOL DepthEnable = 0;
    D3D11_DEPTH_WRITE_MASK DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
    D3D11_COMPARISON_FUNC DepthFunc = D3D11_COMPARISON_LESS;
    BOOL StencilEnable = 0;
    uint8_t StencilReadMask = 0xFF;
    uint8_t StencilWriteMask = 0xFF;
    D3D11_DEPTH_STENCILOP_DESC FrontFace;
    D3D11_DEPTH_STENCILOP_DESC BackFace;
};

// SemanticName is a borrowed pointer. Offsets are bytes from the start of a vertex: after a
// three-float position at 0, the next element starts at 12.
struct D3D11_INPUT_ELEMENT_DESC {
    const char* SemanticName = nullptr;
    UINT SemanticIndex = 0;
    DXGI_FORMAT Format = DXGI_FORMAT_UNKNOWN;
    UINT InputSlot = 0;
    UINT AlignedByteOffset = 0;
    D3D11_INPUT_CLASSIFICATION InputSlotClass = D3D11_INPUT_PER_VERTEX_DATA;
    UINT InstanceDataStepRate = 0;
};

// A fraction, so that rates such as 60000/1001, about 59.94 Hz, can be given exactly. Direct3D
// reads 0/0 as no preference.
struct DXGI_RATIONAL {
    UINT Numerator = 0;
    UINT Denominator = 0;
};

struct DXGI_MODE_DESC {
    UINT Width = 0;
    UINT Height = 0;
    DXGI_RATIONAL RefreshRate;
    DXGI_FORMAT Format = DXGI_FORMAT_UNKNOWN;
    UINT ScanlineOrdering = 0;
    UINT Scaling = 0;
};

struct DXGI_SWAP_CHAIN_DESC {
    DXGI_MODE_DESC BufferDesc;
    DXGI_SAMPLE_DESC SampleDesc;
    UINT BufferUsage = 0;
    UINT BufferCount = 0;
    HWND OutputWindow = nullptr;
    BOOL Windowed = 1;
    DXGI_SWAP_EFFECT SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
    UINT Flags = 0;
};

struct DXGI_ADAPTER_DESC {
    // Room for 127 characters and the terminator; the braces fill the array with zeros, so an
    // untouched description reads as an empty string.
    wchar_t Description[128] = {};
    size_t DedicatedVideoMemory = 0;
};

// Resources: a texture or buffer with its bytes.
class ID3D11Resource : public IUnknown {
public:
    std::vector<uint8_t> bytes;
    bool mapped = false;
};

class ID3D11Texture2D : public ID3D11Resource {
public:
    D3D11_TEXTURE2D_DESC desc;
    // Hands out a copy, so changing it leaves the texture alone. The pointer is written without a
    // test and must not be null.
    void GetDesc(D3D11_TEXTURE2D_DESC* out) const { *out = desc; }
    // Bytes of one row of texels (of 4x4 blocks for BC3), of one sample.
    UINT RowPitch() const;
    UINT Rows() const;
};

class ID3D11Buffer : public ID3D11Resource {
public:
    D3D11_BUFFER_DESC desc;
};

// Views keep a reference on their texture.
class ID3D11View : public IUnknown {
public:
    // A view can outlive the caller's own reference to the texture because it gives its reference
    // back here. Code that fills in the texture member must therefore add a reference first, or
    // this release would take away someone else's.
    ~ID3D11View() override { SafeRelease(texture); }
    ID3D11Texture2D* texture = nullptr;
    // Kept apart from the texture's own format, since a view may read the same bytes as another
    // type.
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    D3D11_DIMENSION dimension = D3D11_DIMENSION_TEXTURE2D;
};
// The three kinds add nothing to the base, but as separate types they let the compiler refuse a
// depth view where a render target view is expected.
class ID3D11ShaderResourceView : public ID3D11View {};
class ID3D11RenderTargetView : public ID3D11View {};
class ID3D11DepthStencilView : public ID3D11View {};

class ID3D11SamplerState : public IUnknown {
public:
    // Held by value, as in the other state objects below, so the object does not depend on the
    // description its creator passed in.
    D3D11_SAMPLER_DESC desc;
};
class ID3D11BlendState : public IUnknown {
public:
    D3D11_BLEND_DESC desc;
};
class ID3D11RasterizerState : public IUnknown {
public:
    D3D11_RASTERIZER_DESC desc;
};
class ID3D11DepthStencilState : public IUnknown {
public:
    D3D11_DEPTH_STENCIL_DESC desc;
};

class ID3D11VertexShader : public IUnknown {
public:
    TD3DShaderCode code;
};
class ID3D11PixelShader : public IUnknown {
public:
    TD3DShaderCode code;
};

struct TD3D11InputElement {
    // A string of its own, where D3D11_INPUT_ELEMENT_DESC has a bare pointer, so the layout stays
    // readable after the caller's element array is gone. There is no input slot, in line with the
    // single vertex buffer that the context holds.
    std::string semantic;
    UINT index = 0;
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    UINT offset = 0;
};
class ID3D11InputLayout : public IUnknown {
public:
    std::vector<TD3D11InputElement> elements;
};
// Declared so that the shader methods can have Direct3D's parameter lists. With no definition
// here, code using this header can pass such a pointer, null included, but cannot make an object.
class ID3D11ClassLinkage;
class ID3D11ClassInstance;

// One draw as the context saw it. The pointers identify objects and are not
// owned: compare them, do not follow them after the objects are gone.
struct TD3D11DrawRecord {
    bool indexed = false;
    // Counts vertices, or indices for an indexed draw, and not primitives: 30 with a triangle list
    // is 10 triangles, with a line list 15 lines.
    UINT count = 0;
    UINT start = 0;
    D3D11_PRIMITIVE_TOPOLOGY topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    const ID3D11Buffer* vertexBuffer = nullptr;
    UINT stride = 0;
    UINT offset = 0;
    const ID3D11Buffer* indexBuffer = nullptr;
    const ID3D11VertexShader* vertexShader = nullptr;
    const ID3D11PixelShader* pixelShader = nullptr;
    const ID3D11InputLayout* inputLayout = nullptr;
    const ID3D11RenderTargetView* renderTarget = nullptr;
    D3D11_RECT scissor{0, 0, 0, 0};
    // The constants that both stages would read, copied at the draw.
    std::vector<uint8_t> vertexConstants;
    // A pointer to the constant buffer would not do: one buffer is usually rewritten between
    // draws, and each record would then show the last contents.
    std::vector<uint8_t> pixelConstants;
};

class ID3D11DeviceContext : public IUnknown {
public:
    ~ID3D11DeviceContext() override;

    // The three arrays run in parallel, with one buffer, stride and offset per slot, and each must
    // have count entries.
    void IASetVertexBuffers(UINT slot, UINT count, ID3D11Buffer* const* buffers, const UINT* strides,
                            const UINT* offsets);
    void IASetIndexBuffer(ID3D11Buffer* buffer, DXGI_FORMAT format, UINT offset);
    void IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY topology) { fTopology = topology; }
    void IASetInputLayout(ID3D11InputLayout* layout);
    void VSSetShader(ID3D11VertexShader* shader, ID3D11ClassInstance* const* instances, UINT count);
    void PSSetShader(ID3D11PixelShader* shader, ID3D11ClassInstance* const* instances, UINT count);
    void VSSetConstantBuffers(UINT slot, UINT count, ID3D11Buffer* const* buffers);
    void PSSetConstantBuffers(UINT slot, UINT count, ID3D11Buffer* const* buffers);
    // A null view empties its slot. Do that before drawing into a texture that was sampled,
    // because Direct3D does not let a resource be bound for reading and as a render target at
    // once.
    void PSSetShaderResources(UINT slot, UINT count, ID3D11ShaderResourceView* const* views);
    // Each answered view carries a reference that the caller releases.
    void PSGetShaderResources(UINT slot, UINT count, ID3D11ShaderResourceView** views);
    void PSSetSamplers(UINT slot, UINT count, ID3D11SamplerState* const* samplers);
    void OMSetRenderTargets(UINT count, ID3D11RenderTargetView* const* views, ID3D11DepthStencilView* depth);
    // In Direct3D a null factor stands for 1, 1, 1, 1. The mask has one bit per sample, so
    // 0xFFFFFFFF lets all samples through and 0 writes nothing.
    void OMSetBlendState(ID3D11BlendState* state, const float* factor, UINT sampleMask);
    void OMSetDepthStencilState(ID3D11DepthStencilState* state, UINT stencilRef);
    void RSSetState(ID3D11RasterizerState* state);
    void RSSetViewports(UINT count, const D3D11_VIEWPORT* viewports);
    void RSSetScissorRects(UINT count, const D3D11_RECT* rects);
    void ClearRenderTargetView(ID3D11RenderTargetView* view, const float color[4]);
    void ClearDepthStencilView(ID3D11DepthStencilView* view, UINT flags, float depth, uint8_t stencil);
    // Pair each successful call with Unmap and drop the pointer then; under Direct3D's rules it is
    // valid just between the two. WRITE_DISCARD gives up the old contents, so the caller must
    // write everything that the next draw reads.
    HRESULT Map(ID3D11Resource* resource, UINT subresource, D3D11_MAP type, UINT flags,
                D3D11_MAPPED_SUBRESOURCE* mapped);
    void Unmap(ID3D11Resource* resource, UINT subresource);
    // A null box means the whole subresource. The pitches describe the caller's data, not the
    // layout of the resource.
    void UpdateSubresource(ID3D11Resource* resource, UINT subresource, const D3D11_BOX* box, const void* data,
                           UINT rowPitch, UINT depthPitch);
    void CopyResource(ID3D11Resource* destination, ID3D11Resource* source);
    void ResolveSubresource(ID3D11Resource* destination, UINT destinationSub, ID3D11Resource* source, UINT sourceSub,
                            DXGI_FORMAT format);
    void GenerateMips(ID3D11ShaderResourceView* view);
    void Draw(UINT count, UINT start);
    // In Direct3D baseVertex is added to each index after it is read, so index 5 with a base of
    // 100 fetches vertex 105. It is signed because the shift may go downwards.
    void DrawIndexed(UINT count, UINT startIndex, int32_t baseVertex);
    // Empty because there is no GPU queue behind this context to push work to.
    void Flush() {}

    // What the stand-in records and holds bound, for tests.
    std::vector<TD3D11DrawRecord> draws;
    // The context has room for one vertex buffer and for one constant buffer per stage, against
    // sixteen pixel shader textures and samplers. The slots are bare pointers, so anything that
    // assigns them directly has to keep the reference counts right.
    ID3D11Buffer* vertexBuffer = nullptr;
    UINT vertexStride = 0;
    UINT vertexOffset = 0;
    ID3D11Buffer* indexBuffer = nullptr;
    ID3D11InputLayout* inputLayout = nullptr;
    ID3D11VertexShader* vertexShader = nullptr;
    ID3D11PixelShader* pixelShader = nullptr;
    ID3D11Buffer* vsConstants = nullptr;
    ID3D11Buffer* psConstants = nullptr;
    // The braces make all sixteen entries null. Without them the pointers would start out
    // undefined, and an unused slot could not be told from a bound one.
    std::array<ID3D11ShaderResourceView*, 16> psResources{};
    std::array<ID3D11SamplerState*, 16> psSamplers{};
    ID3D11RenderTargetView* renderTarget = nullptr;
    ID3D11DepthStencilView* depthStencil = nullptr;
    ID3D11BlendState* blendState = nullptr;
    ID3D11DepthStencilState* depthStencilState = nullptr;
    UINT stencilRef = 0;
    ID3D11RasterizerState* rasterizerState = nullptr;
    // The size is zero until RSSetViewports is called, but the depth range already spans 0 to 1.
    D3D11_VIEWPORT viewport{0, 0, 0, 0, 0, 1};
    D3D11_RECT scissor{0, 0, 0, 0};
    UINT uploads = 0;  // Map calls with write access, for tests of dirty flags

private:
    // Private, unlike the bound objects above; tests can see the topology through the draw
    // records.
    D3D11_PRIMITIVE_TOPOLOGY fTopology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    void Record(bool indexed, UINT count, UINT start);
};

class IDXGIFactory : public IUnknown {
public:
    HRESULT MakeWindowAssociation(HWND window, UINT flags);
    HWND associatedWindow = nullptr;
    UINT associationFlags = 0;
};

// Part of the usual DXGI route from a device to its window settings: ask the device for
// IDXGIDevice, that for its adapter, and the adapter for the factory, which has
// MakeWindowAssociation. By COM's rule each object answered on the way is a reference to release.
class IDXGIAdapter : public IUnknown {
public:
    HRESULT GetDesc(DXGI_ADAPTER_DESC* desc);
    HRESULT GetParent(IDXGIFactory** factory);
    TD3DStandInAdapter adapter;
};

class IDXGIDevice : public IUnknown {
public:
    HRESULT GetParent(IDXGIAdapter** adapter);
};

class ID3D11Device : public IUnknown {
public:
    // In Direct3D initial points to an array with one entry per mip level of each slice, so a
    // texture with 3 levels needs 3 entries. Null leaves the contents without initial data.
    HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initial,
                            ID3D11Texture2D** out);
    HRESULT CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* initial, ID3D11Buffer** out);
    HRESULT CreateShaderResourceView(ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                     ID3D11ShaderResourceView** out);
    // The description is an untyped pointer because no struct for it is declared here; in Direct3D
    // null means the texture's own format and its first mip level.
    HRESULT CreateRenderTargetView(ID3D11Resource* resource, const void* desc, ID3D11RenderTargetView** out);
    HRESULT CreateDepthStencilView(ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                   ID3D11DepthStencilView** out);
    HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** out);
    HRESULT CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** out);
    HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** out);
    HRESULT CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* desc, ID3D11DepthStencilState** out);
    HRESULT CreateVertexShader(const void* code, size_t size, ID3D11ClassLinkage* linkage, ID3D11VertexShader** out);
    HRESULT CreatePixelShader(const void* code, size_t size, ID3D11ClassLinkage* linkage, ID3D11PixelShader** out);
    // The layout must give every input of the vertex code's signature, with
    // the signature's component type.
    HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count, const void* code, size_t size,
                              ID3D11InputLayout** out);
    HRESULT GetDeviceRemovedReason();
    // Takes a typed pointer in place of COM's interface identifier, so IDXGIDevice is the one
    // interface that can be asked for.
    HRESULT QueryInterface(IDXGIDevice** out);
    void GetImmediateContext(ID3D11DeviceContext** out);

    ID3D11DeviceContext* context = nullptr;  // not a reference
};

class IDXGISwapChain : public IUnknown {
public:
    ~IDXGISwapChain() override;
    HRESULT Present(UINT syncInterval, UINT flags);
    HRESULT GetBuffer(UINT index, ID3D11Texture2D** out);
    HRESULT SetFullscreenState(BOOL fullscreen, void* output);
    // Release the texture from GetBuffer and any view on it before this call: DXGI cannot resize
    // while references to the old buffer remain. Afterwards fetch the buffer again and make new
    // views.
    HRESULT ResizeBuffers(UINT count, UINT width, UINT height, DXGI_FORMAT format, UINT flags);
    HRESULT GetDesc(DXGI_SWAP_CHAIN_DESC* out) const {
        *out = desc;
        return S_OK;
    }

    DXGI_SWAP_CHAIN_DESC desc;
    ID3D11Texture2D* buffer = nullptr;
    BOOL fullscreen = 0;
    UINT presents = 0;
};

using PFN_D3D11_CREATE_DEVICE_AND_SWAP_CHAIN = HRESULT (*)(
    IDXGIAdapter* adapter, D3D_DRIVER_TYPE driverType, HMODULE software, UINT flags,
    const D3D_FEATURE_LEVEL* featureLevels, UINT levelCount, UINT sdkVersion, const DXGI_SWAP_CHAIN_DESC* desc,
    IDXGISwapChain** swapChain, ID3D11Device** device, D3D_FEATURE_LEVEL* chosenLevel, ID3D11DeviceContext** context);

// The entry point of the stand-in "d3d11.dll".
HRESULT D3D11CreateDeviceAndSwapChain(IDXGIAdapter* adapter, D3D_DRIVER_TYPE driverType, HMODULE software, UINT flags,
                                      const D3D_FEATURE_LEVEL* featureLevels, UINT levelCount, UINT sdkVersion,
                                      const DXGI_SWAP_CHAIN_DESC* desc, IDXGISwapChain** swapChain,
                                      ID3D11Device** device, D3D_FEATURE_LEVEL* chosenLevel,
                                      ID3D11DeviceContext** context);
