/*
 * Declares the Direct3D 9 calls as ordinary C++ classes whose state is public, so a caller can
 * drive them through the usual interface and a test can then read what happened. Direct3DCreate9
 * gives the IDirect3D9 object, CreateDevice on it gives the device, and the device's Create
 * methods give the surfaces, textures, buffers, shaders and declarations. The device's fields hold
 * the current bindings and states, while draws and clears are lists that keep one record per call.
 * Results come back as HRESULT and new objects through out pointers.
 */
#pragma once
// The in-memory Direct3D 9 objects that the Direct3D 9 back end calls. Surfaces,
// textures and buffers hold their bytes (A8R8G8B8 and X8R8G8B8 texels as
// blue, green, red, alpha bytes); clears, locks and read-backs work on them;
// draws are recorded with the render states and constants they would use.
// Only the methods and values the back end uses exist; numeric values are
// Direct3D 9's.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/d3d/D3DBytecode.h"
#include "platform/d3d/D3DStandIn.h"

inline constexpr UINT D3D_SDK_VERSION = 32;

// The numbers are part of the interface: give a new entry its Direct3D 9 value instead of letting
// the compiler count on from its neighbour.
enum D3DFORMAT : uint32_t {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_D32 = 71,
    D3DFMT_D16 = 80,
    D3DFMT_INDEX32 = 102,
    D3DFMT_A32B32G32R32F = 116,
};
enum D3DPOOL : uint32_t { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2 };
enum D3DDEVTYPE : uint32_t { D3DDEVTYPE_HAL = 1 };
// Bits to be ORed into a DWORD, so the set needs no type name: D3DUSAGE_DYNAMIC |
// D3DUSAGE_WRITEONLY is 0x208.
enum : uint32_t {
    D3DUSAGE_RENDERTARGET = 0x1,
    D3DUSAGE_DEPTHSTENCIL = 0x2,
    D3DUSAGE_WRITEONLY = 0x8,
    D3DUSAGE_DYNAMIC = 0x200,
};
enum : uint32_t { D3DLOCK_DISCARD = 0x2000 };
// In Direct3D 9 a device takes one kind of vertex processing, so the software and hardware bits
// exclude each other; the remaining bits can be added to either. Hardware with multithreading is
// 0x40 | 0x4 = 0x44.
enum : uint32_t {
    D3DCREATE_FPU_PRESERVE = 0x2,
    D3DCREATE_MULTITHREADED = 0x4,
    D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20,
    D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40,
    D3DCREATE_NOWINDOWCHANGES = 0x800,
};
enum : uint32_t { D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x10000 };
enum : uint32_t { D3DCLEAR_TARGET = 0x1, D3DCLEAR_ZBUFFER = 0x2 };
enum D3DSWAPEFFECT : uint32_t { D3DSWAPEFFECT_DISCARD = 1 };
enum D3DMULTISAMPLE_TYPE : uint32_t { D3DMULTISAMPLE_NONE = 0 };
enum : uint32_t { D3DPRESENTFLAG_VIDEO = 0x10 };
enum : uint32_t { D3DPRESENT_INTERVAL_ONE = 0x1 };
enum D3DBACKBUFFER_TYPE : uint32_t { D3DBACKBUFFER_TYPE_MONO = 0 };
enum D3DPRIMITIVETYPE : uint32_t { D3DPT_LINELIST = 2, D3DPT_TRIANGLELIST = 4 };
enum D3DRENDERSTATETYPE : uint32_t {
    D3DRS_ZENABLE = 7,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_LIGHTING = 137,
    D3DRS_AMBIENT = 139,
    D3DRS_BLENDOP = 171,
    // In Direct3D 9 the three alpha states below count only while this is on; otherwise alpha is
    // blended with the colour factors and operation.
    D3DRS_SEPARATEALPHABLENDENABLE = 206,
    D3DRS_SRCBLENDALPHA = 207,
    D3DRS_DESTBLENDALPHA = 208,
    D3DRS_BLENDOPALPHA = 209,
};
enum : uint32_t { D3DCULL_NONE = 1 };
enum : uint32_t { D3DBLENDOP_ADD = 1 };
// Blend factors: the engine's codes 2 to 11 are these values.
enum D3DBLEND : uint32_t {
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
    // For colour this factor is the smaller of source alpha and one minus destination alpha; for
    // alpha it is 1. Source alpha 0.75 over destination alpha 0.75 gives 0.25.
    D3DBLEND_SRCALPHASAT = 11,
};
enum D3DSAMPLERSTATETYPE : uint32_t {
    D3DSAMP_ADDRESSU = 1,
    D3DSAMP_ADDRESSV = 2,
    D3DSAMP_BORDERCOLOR = 4,
    D3DSAMP_MAGFILTER = 5,
    D3DSAMP_MINFILTER = 6,
};
enum D3DTEXTUREADDRESS : uint32_t { D3DTADDRESS_WRAP = 1, D3DTADDRESS_CLAMP = 3, D3DTADDRESS_BORDER = 4 };
enum D3DTEXTUREFILTERTYPE : uint32_t { D3DTEXF_POINT = 1, D3DTEXF_LINEAR = 2 };
enum : uint32_t { D3DFVF_XYZ = 0x2, D3DFVF_DIFFUSE = 0x40 };
// One byte wide, because these values go into the uint8_t Type field of D3DVERTEXELEMENT9.
enum D3DDECLTYPE : uint8_t {
    D3DDECLTYPE_FLOAT1 = 0,
    D3DDECLTYPE_FLOAT2 = 1,
    D3DDECLTYPE_FLOAT3 = 2,
    D3DDECLTYPE_FLOAT4 = 3,
    D3DDECLTYPE_UBYTE4 = 5,
    D3DDECLTYPE_UNUSED = 17,
};
enum D3DDECLMETHOD : uint8_t { D3DDECLMETHOD_DEFAULT = 0 };
enum D3DDECLUSAGE : uint8_t {
    D3DDECLUSAGE_POSITION = 0,
    D3DDECLUSAGE_BLENDWEIGHT = 1,
    D3DDECLUSAGE_BLENDINDICES = 2,
    D3DDECLUSAGE_NORMAL = 3,
    D3DDECLUSAGE_TEXCOORD = 5,
    D3DDECLUSAGE_COLOR = 10,
};

// Eight bytes in all: two 16-bit and four 8-bit fields. Offset counts bytes from the start of the
// vertex, so an element that follows a FLOAT3 at offset 0 starts at 12.
struct D3DVERTEXELEMENT9 {
    uint16_t Stream;
    uint16_t Offset;
    uint8_t Type;
    uint8_t Method;
    uint8_t Usage;
    uint8_t UsageIndex;
};
// CreateVertexDeclaration receives no element count, so an array must finish with this entry;
// stream 0xFF is what marks it.
inline constexpr D3DVERTEXELEMENT9 D3DDECL_END{0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0};

// The defaults describe a windowed device without an automatic depth surface. In Direct3D 9 the
// refresh rate must stay 0 while Windowed is set, and AutoDepthStencilFormat counts only when
// EnableAutoDepthStencil is set, so change these in pairs.
struct D3DPRESENT_PARAMETERS {
    UINT BackBufferWidth = 0;
    UINT BackBufferHeight = 0;
    D3DFORMAT BackBufferFormat = D3DFMT_UNKNOWN;
    UINT BackBufferCount = 0;
    D3DMULTISAMPLE_TYPE MultiSampleType = D3DMULTISAMPLE_NONE;
    DWORD MultiSampleQuality = 0;
    D3DSWAPEFFECT SwapEffect = D3DSWAPEFFECT_DISCARD;
    HWND hDeviceWindow = nullptr;
    BOOL Windowed = 1;
    BOOL EnableAutoDepthStencil = 0;
    D3DFORMAT AutoDepthStencilFormat = D3DFMT_UNKNOWN;
    DWORD Flags = 0;
    UINT FullScreen_RefreshRateInHz = 0;
    UINT PresentationInterval = 0;
};

struct D3DCAPS9 {
    DWORD DevCaps = 0;
};

struct D3DADAPTER_IDENTIFIER9 {
    // Fixed storage that includes the terminating zero, which leaves room for 511 characters.
    char Description[512] = {};
};

struct D3DSURFACE_DESC {
    D3DFORMAT Format = D3DFMT_UNKNOWN;
    DWORD Usage = 0;
    D3DPOOL Pool = D3DPOOL_DEFAULT;
    UINT Width = 0;
    UINT Height = 0;
};

// Row y starts y * Pitch bytes after pBits. Step by Pitch and not by the width, as callers of
// Direct3D must: a 5-pixel row of 4-byte texels takes 20 bytes.
struct D3DLOCKED_RECT {
    int32_t Pitch = 0;
    void* pBits = nullptr;
};

// Right and bottom lie just outside the area, so {0, 0, 4, 2} covers 4 by 2 pixels. The fields
// have no defaults; set all four.
struct RECT {
    int32_t left, top, right, bottom;
};

struct D3DVIEWPORT9 {
    DWORD X, Y, Width, Height;
    float MinZ, MaxZ;
};

struct D3DRECT {
    int32_t x1, y1, x2, y2;
};

using D3DCOLOR = DWORD;

// A surface of 4 bytes per pixel (depth surfaces too), rows without padding.
class IDirect3DSurface9 : public IUnknown {
public:
    // Hands out a copy, so changing it leaves the surface alone. The pointer is written to at once
    // and must not be null.
    HRESULT GetDesc(D3DSURFACE_DESC* out) const {
        *out = desc;
        return S_OK;
    }
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    HRESULT UnlockRect();

    D3DSURFACE_DESC desc;
    // Pixel (x, y) starts at (y * Width + x) * 4. In a surface 64 wide, pixel (3, 2) starts at
    // (128 + 3) * 4 = 524.
    std::vector<uint8_t> bytes;
    bool locked = false;
};

// One level; the texture owns its surface.
class IDirect3DTexture9 : public IUnknown {
public:
    ~IDirect3DTexture9() override { SafeRelease(surface); }
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    HRESULT UnlockRect(UINT level);
    // By Direct3D 9's rules the surface comes back with a reference of its own, which the caller
    // must release separately from the texture.
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** out);

    IDirect3DSurface9* surface = nullptr;
};

// Shared base of the vertex and index buffers: raw bytes with no element type, so strides and
// index sizes come from the device state or the derived class.
class IDirect3DResource9 : public IUnknown {
public:
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();
    std::vector<uint8_t> bytes;
    DWORD usage = 0;
    bool locked = false;
};
class IDirect3DVertexBuffer9 : public IDirect3DResource9 {};
class IDirect3DIndexBuffer9 : public IDirect3DResource9 {
public:
    D3DFORMAT format = D3DFMT_INDEX32;
};

class IDirect3DVertexShader9 : public IUnknown {
public:
    // Kept in decoded form, so the target and the vertex inputs can be looked at without parsing
    // the bytes again.
    TD3DShaderCode code;
};
class IDirect3DPixelShader9 : public IUnknown {
public:
    TD3DShaderCode code;
};
class IDirect3DVertexDeclaration9 : public IUnknown {
public:
    std::vector<D3DVERTEXELEMENT9> elements;  // without the end marker
};

// One draw as the device saw it; pointers identify objects, they are not owned.
struct TD3D9DrawRecord {
    bool indexed = false;
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
    // Counts primitives, not vertices: 12 triangles of a list use 36 vertices or indices, 12 lines
    // use 24.
    UINT primitives = 0;
    UINT vertices = 0;
    const IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    UINT offset = 0;
    UINT stride = 0;
    const IDirect3DIndexBuffer9* indexBuffer = nullptr;
    const IDirect3DVertexShader9* vertexShader = nullptr;
    const IDirect3DPixelShader9* pixelShader = nullptr;
    const IDirect3DVertexDeclaration9* declaration = nullptr;
    const IDirect3DSurface9* renderTarget = nullptr;
    // The vectors own their floats, so constants set after the draw do not alter this record.
    // Register r is at r * 4 to r * 4 + 3.
    std::vector<float> vertexConstants;
    std::vector<float> pixelConstants;
};

// Color and z are both stored whatever was cleared; test flags for D3DCLEAR_TARGET and
// D3DCLEAR_ZBUFFER before relying on either.
struct TD3D9ClearRecord {
    DWORD flags = 0;
    D3DCOLOR color = 0;
    float z = 0;
    const IDirect3DSurface9* target = nullptr;
    const IDirect3DSurface9* depth = nullptr;
};

class IDirect3DDevice9 : public IUnknown {
public:
    ~IDirect3DDevice9() override;

    HRESULT BeginScene();
    HRESULT EndScene();
    HRESULT Present(const RECT* source, const RECT* destination, HWND window, const void* dirtyRegion);
    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface);
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** out);
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface);
    HRESULT SetViewport(const D3DVIEWPORT9* viewport);
    HRESULT SetTexture(DWORD stage, IDirect3DTexture9* texture);
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
    HRESULT SetFVF(DWORD fvf);
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil);
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride);
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer);
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT start, UINT primitives);
    // In Direct3D 9 baseVertex is added to each index read, which is why it is signed: index 5
    // with baseVertex 100 fetches vertex 105.
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertex, UINT minIndex, UINT vertices,
                                 UINT startIndex, UINT primitives);
    // The length is in registers of four floats, not in floats: a 4x4 matrix is 4 registers, and
    // data must then hold 16 floats.
    HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT registers);
    HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT registers);
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** out, void* shared);
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multisample,
                                      DWORD quality, BOOL discard, IDirect3DSurface9** out, void* shared);
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** out, void* shared);
    HRESULT CreateVertexBuffer(UINT size, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** out,
                               void* shared);
    HRESULT CreateIndexBuffer(UINT size, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** out,
                              void* shared);
    // The code's size is passed too: the stand-in never reads past it.
    HRESULT CreateVertexShader(const void* code, size_t size, IDirect3DVertexShader9** out);
    HRESULT CreatePixelShader(const void* code, size_t size, IDirect3DPixelShader9** out);
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** out);
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader);
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader);
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration);
    HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** out);
    // Direct3D 9 wants the destination in D3DPOOL_SYSTEMMEM, with the size and format of the
    // render target; its bytes are then read through LockRect.
    HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination);

    // What the stand-in holds and records, for tests.
    D3DPRESENT_PARAMETERS parameters;
    DWORD behaviour = 0;
    UINT adapter = 0;
    IDirect3DSurface9* backBuffer = nullptr;
    IDirect3DSurface9* renderTarget = nullptr;
    IDirect3DSurface9* depthStencil = nullptr;
    // There is one set of stream fields, so the state has room for a single vertex stream.
    IDirect3DVertexBuffer9* streamSource = nullptr;
    UINT streamOffset = 0;
    UINT streamStride = 0;
    IDirect3DIndexBuffer9* indices = nullptr;
    IDirect3DVertexShader9* vertexShader = nullptr;
    IDirect3DPixelShader9* pixelShader = nullptr;
    IDirect3DVertexDeclaration9* declaration = nullptr;
    // Valid stages are 0 to 15.
    IDirect3DTexture9* textures[16] = {};
    // Use find to ask whether a state has a value: operator[] on a missing key would insert 0,
    // which then looks like a value that was set.
    std::map<D3DRENDERSTATETYPE, DWORD> renderStates;
    // Keyed by sampler and state together, so the same state on two samplers makes two entries.
    std::map<std::pair<DWORD, D3DSAMPLERSTATETYPE>, DWORD> samplerStates;
    DWORD fvf = 0;
    // Zero size, with the full depth range from 0 to 1.
    D3DVIEWPORT9 viewport{0, 0, 0, 0, 0, 1};
    // 256 registers of four floats, 1024 in all, starting at zero; register 10 begins at element
    // 40. The pixel stage has 224 registers, or 896 floats.
    std::vector<float> vertexConstants = std::vector<float>(256 * 4, 0.0f);
    std::vector<float> pixelConstants = std::vector<float>(224 * 4, 0.0f);
    std::vector<TD3D9DrawRecord> draws;
    std::vector<TD3D9ClearRecord> clears;
    bool inScene = false;
    UINT presents = 0;
};

class IDirect3D9 : public IUnknown {
public:
    // Adapter arguments count from 0, so the highest valid one is this result less one.
    UINT GetAdapterCount();
    HMONITOR GetAdapterMonitor(UINT adapter);
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* out);
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps);
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND window, DWORD behaviour, D3DPRESENT_PARAMETERS* parameters,
                         IDirect3DDevice9** out);
};

using PFN_DIRECT3D_CREATE9 = IDirect3D9* (*)(UINT sdkVersion);

// The entry point of the stand-in "d3d9.dll".
IDirect3D9* Direct3DCreate9(UINT sdkVersion);
