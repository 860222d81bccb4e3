/*
 * Carries out Direct3D 9 calls on plain memory: surfaces and buffers are byte vectors, clears and
 * locks work on those bytes, and draws are logged without producing pixels. Direct3DCreate9
 * answers the object whose CreateDevice makes a device with its back buffer already bound as
 * render target. The device's Set methods then store state, and each accepted draw copies that
 * state into a record. Draws need an open scene and a stream source. The shared configuration and
 * D3DInjectedResult can make chosen calls fail, which lets callers exercise their error paths.
 */
#include "platform/d3d/D3D9.h"

#include <algorithm>
#include <cstring>

namespace {

// Limits each side of a surface. At four bytes a texel the largest one takes 16384 * 16384 * 4
// bytes, exactly 1 GiB.
constexpr UINT kMaxSide = 16384;
// Bounds the draw log, so a program that runs for many frames does not grow it without end.
constexpr size_t kMaxDrawRecords = 8192;

// Does no checking of its own: the callers must have limited both sides to 1 to kMaxSide. Every
// format gets four zeroed bytes per texel, and the code that locks, clears and copies surfaces
// counts on that size. The caller takes over the new object's reference.
IDirect3DSurface9* MakeSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, DWORD usage) {
    auto* surface = new IDirect3DSurface9();
    surface->desc.Format = format;
    surface->desc.Width = width;
    surface->desc.Height = height;
    surface->desc.Pool = pool;
    surface->desc.Usage = usage;
    surface->bytes.assign(size_t(width) * height * 4, 0);
    return surface;
}

// Accepts shader model 3.0 alone: for the stage "vs" the decoded target must be exactly "vs_3_0",
// so a pixel shader cannot be made into a vertex shader.
bool IsStage(const TD3DShaderCode& code, const char* stage) { return code.target == std::string(stage) + "_3_0"; }

}  // namespace

HRESULT IDirect3DSurface9::LockRect(D3DLOCKED_RECT* out, const RECT* rect, DWORD) {
    // A second lock is refused before the output is touched, so the caller's description from the
    // first lock stays as it was.
    if (!out || locked) return D3DERR_INVALIDCALL;
    *out = D3DLOCKED_RECT();
    // Comes after the output is cleared, so a forced failure leaves no stale pointer behind, and
    // before the lock is taken, so no unlock is owed.
    if (HRESULT hr = D3DInjectedResult("LockRect"); FAILED(hr)) return hr;
    // Direct3D 9 does not allow this depth format to be locked.
    if (desc.Format == D3DFMT_D32) return D3DERR_INVALIDCALL;
    RECT whole{0, 0, int32_t(desc.Width), int32_t(desc.Height)};
    const RECT r = rect ? *rect : whole;
    // Right and bottom are exclusive, so they may equal the surface size, but an empty or inverted
    // rectangle is refused. The index below relies on this to stay inside the bytes.
    if (r.left < 0 || r.top < 0 || r.right > whole.right || r.bottom > whole.bottom || r.left >= r.right ||
        r.top >= r.bottom)
        return D3DERR_INVALIDCALL;
    locked = true;
    // The pitch is that of the whole surface even when a part is locked, so the caller can step
    // down rows. On a 256 wide surface it is 1024, and a rectangle at left 2, top 3 starts at byte
    // (3 * 256 + 2) * 4 = 3080.
    out->Pitch = int32_t(desc.Width * 4);
    out->pBits = &bytes[(size_t(r.top) * desc.Width + size_t(r.left)) * 4];
    return S_OK;
}

HRESULT IDirect3DSurface9::UnlockRect() {
    if (!locked) return D3DERR_INVALIDCALL;
    locked = false;
    return S_OK;
}

HRESULT IDirect3DTexture9::LockRect(UINT level, D3DLOCKED_RECT* out, const RECT* rect, DWORD flags) {
    // Textures here have a single level, so anything but level 0 is an error. The lock flag
    // belongs to the surface, which means that locking through the texture and through
    // GetSurfaceLevel exclude each other.
    if (level != 0 || !surface) return D3DERR_INVALIDCALL;
    return surface->LockRect(out, rect, flags);
}

HRESULT IDirect3DTexture9::UnlockRect(UINT level) {
    if (level != 0 || !surface) return D3DERR_INVALIDCALL;
    return surface->UnlockRect();
}

HRESULT IDirect3DTexture9::GetSurfaceLevel(UINT level, IDirect3DSurface9** out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (level != 0 || !surface) return D3DERR_INVALIDCALL;
    // The texture keeps its own reference and the caller gets another, which the caller must
    // release.
    surface->AddRef();
    *out = surface;
    return S_OK;
}

HRESULT IDirect3DResource9::Lock(UINT offset, UINT size, void** data, DWORD) {
    if (!data) return D3DERR_INVALIDCALL;
    *data = nullptr;
    if (HRESULT hr = D3DInjectedResult("Lock"); FAILED(hr)) return hr;
    // The order matters: once offset is known not to pass the end, the unsigned subtraction cannot
    // wrap. In a buffer of 100 bytes, offset 60 with size 40 fits and size 41 fails. Size 0 stands
    // for the rest of the buffer and skips the size test.
    if (locked || offset > bytes.size() || (size != 0 && size > bytes.size() - offset)) return D3DERR_INVALIDCALL;
    locked = true;
    *data = bytes.data() + offset;
    return S_OK;
}

HRESULT IDirect3DResource9::Unlock() {
    if (!locked) return D3DERR_INVALIDCALL;
    locked = false;
    return S_OK;
}

// --- the Direct3D object ----------------------------------------------------

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
    // Failure is a null pointer here, since this entry point has no result code; the caller must
    // test for it before using the object.
    if (sdkVersion != D3D_SDK_VERSION || D3DStandInConfig().direct3DCreate9Fails) return nullptr;
    return new IDirect3D9();
}

UINT IDirect3D9::GetAdapterCount() { return UINT(D3DStandInConfig().adapters.size()); }

HMONITOR IDirect3D9::GetAdapterMonitor(UINT adapter) {
    const auto& adapters = D3DStandInConfig().adapters;
    // An index past the last adapter gives null in place of an error code.
    return adapter < adapters.size() ? adapters[adapter].monitor : nullptr;
}

HRESULT IDirect3D9::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* out) {
    const auto& adapters = D3DStandInConfig().adapters;
    if (!out || adapter >= adapters.size()) return D3DERR_INVALIDCALL;
    *out = D3DADAPTER_IDENTIFIER9();
    const std::string& text = adapters[adapter].description;
    // Copies at most one byte less than the array holds. The structure was reset just above, so
    // the byte after the text is still zero and ends the string, even when a long description is
    // cut.
    std::memcpy(out->Description, text.data(), std::min(text.size(), sizeof(out->Description) - 1));
    return S_OK;
}

HRESULT IDirect3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE, D3DCAPS9* caps) {
    if (!caps || adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
    if (HRESULT hr = D3DInjectedResult("GetDeviceCaps"); FAILED(hr)) return hr;
    // Reports hardware vertex processing or nothing, by the configuration, so a caller's choice of
    // device behaviour can be tested both ways.
    caps->DevCaps = D3DStandInConfig().hardwareTransform ? DWORD(D3DDEVCAPS_HWTRANSFORMANDLIGHT) : 0u;
    return S_OK;
}

HRESULT IDirect3D9::CreateDevice(UINT adapter, D3DDEVTYPE, HWND window, DWORD behaviour,
                                 D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    // The configured failure is tested before the arguments, so it is answered even when they are
    // wrong too.
    if (HRESULT hr = D3DStandInConfig().createDevice9Result; FAILED(hr)) return hr;
    // The back buffer size has to be given outright; a zero is not replaced by the size of the
    // window.
    if (!parameters || !window || adapter >= GetAdapterCount() || parameters->BackBufferWidth == 0 ||
        parameters->BackBufferHeight == 0 || parameters->BackBufferWidth > kMaxSide ||
        parameters->BackBufferHeight > kMaxSide)
        return D3DERR_INVALIDCALL;
    auto* device = new IDirect3DDevice9();
    device->parameters = *parameters;
    device->behaviour = behaviour;
    device->adapter = adapter;
    device->backBuffer = MakeSurface(parameters->BackBufferWidth, parameters->BackBufferHeight,
                                     parameters->BackBufferFormat, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET);
    // The back buffer is now held twice, by the backBuffer member and by the render target slot.
    // Binding another target later gives up just the second hold, so GetBackBuffer goes on
    // working.
    HoldReference(device->renderTarget, device->backBuffer);
    *out = device;
    return S_OK;
}

// --- the device ---------------------------------------------------------------

IDirect3DDevice9::~IDirect3DDevice9() {
    // Gives back one reference for each slot. The back buffer and the render target may be the
    // same surface and are still both released, as each slot counts for itself.
    SafeRelease(backBuffer);
    SafeRelease(renderTarget);
    SafeRelease(depthStencil);
    SafeRelease(streamSource);
    SafeRelease(indices);
    SafeRelease(vertexShader);
    SafeRelease(pixelShader);
    SafeRelease(declaration);
    for (auto& texture : textures) SafeRelease(texture);
}

HRESULT IDirect3DDevice9::BeginScene() {
    // Scenes do not nest. The flag set here is what both draw methods test, so a draw before
    // BeginScene or after EndScene fails and leaves no record.
    if (inScene) return D3DERR_INVALIDCALL;
    inScene = true;
    return S_OK;
}

HRESULT IDirect3DDevice9::EndScene() {
    if (!inScene) return D3DERR_INVALIDCALL;
    inScene = false;
    return S_OK;
}

HRESULT IDirect3DDevice9::Present(const RECT*, const RECT*, HWND, const void*) {
    if (HRESULT hr = D3DInjectedResult("Present"); FAILED(hr)) return hr;
    // Counts successful presents; a forced failure returns before this.
    ++presents;
    return S_OK;
}

HRESULT IDirect3DDevice9::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
    // The target may be replaced but not removed, so null is an error here, while
    // SetDepthStencilSurface accepts null to unbind depth.
    if (index != 0 || !surface) return D3DERR_INVALIDCALL;
    HoldReference(renderTarget, surface);
    return S_OK;
}

HRESULT IDirect3DDevice9::GetRenderTarget(DWORD index, IDirect3DSurface9** out) {
    if (!out || index != 0 || !renderTarget) return D3DERR_INVALIDCALL;
    // Callers often save the target this way, bind another and restore it later. The added
    // reference keeps the surface alive meanwhile, and the caller has to release it.
    renderTarget->AddRef();
    *out = renderTarget;
    return S_OK;
}

HRESULT IDirect3DDevice9::SetDepthStencilSurface(IDirect3DSurface9* surface) {
    HoldReference(depthStencil, surface);
    return S_OK;
}

HRESULT IDirect3DDevice9::SetViewport(const D3DVIEWPORT9* v) {
    if (!v) return D3DERR_INVALIDCALL;
    viewport = *v;
    return S_OK;
}

HRESULT IDirect3DDevice9::SetTexture(DWORD stage, IDirect3DTexture9* texture) {
    // The bound matches the texture slots; a stage of 16 or more would write outside them. Null is
    // passed on, to empty the slot.
    if (stage >= 16) return D3DERR_INVALIDCALL;
    HoldReference(textures[stage], texture);
    return S_OK;
}

HRESULT IDirect3DDevice9::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    // Stored under the pair of sampler and type, so a later value replaces an earlier one for the
    // same pair. Neither is checked against a range.
    samplerStates[{sampler, type}] = value;
    return S_OK;
}

HRESULT IDirect3DDevice9::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    renderStates[state] = value;
    return S_OK;
}

HRESULT IDirect3DDevice9::SetFVF(DWORD value) {
    fvf = value;
    return S_OK;
}

HRESULT IDirect3DDevice9::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD) {
    if (count != 0 || rects) return D3DERR_INVALIDCALL;  // the back end clears whole targets only
    // Refused before anything is logged or written, so a clear that asks for depth without a depth
    // surface does not clear the colour either.
    if ((flags & D3DCLEAR_ZBUFFER) && !depthStencil) return D3DERR_INVALIDCALL;
    // Logs the flags, the values and the surfaces bound at this moment. No scene has to be open
    // for a clear.
    clears.push_back({flags, color, z, renderTarget, depthStencil});
    if ((flags & D3DCLEAR_TARGET) && renderTarget) {
        // The colour word is alpha, red, green, blue from the top byte down;
        // a texel in memory is blue, green, red, alpha.
        const uint8_t texel[4] = {uint8_t(color), uint8_t(color >> 8), uint8_t(color >> 16), uint8_t(color >> 24)};
        for (size_t at = 0; at + 4 <= renderTarget->bytes.size(); at += 4)
            std::memcpy(&renderTarget->bytes[at], texel, 4);
    }
    // Depth texels hold the float itself, so the four bytes of z are copied as they are, without
    // scaling to an integer.
    if ((flags & D3DCLEAR_ZBUFFER) && depthStencil)
        for (size_t at = 0; at + 4 <= depthStencil->bytes.size(); at += 4) std::memcpy(&depthStencil->bytes[at], &z, 4);
    return S_OK;
}

HRESULT IDirect3DDevice9::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) {
    if (stream != 0) return D3DERR_INVALIDCALL;
    HoldReference(streamSource, buffer);
    streamOffset = offset;
    streamStride = stride;
    return S_OK;
}

HRESULT IDirect3DDevice9::SetIndices(IDirect3DIndexBuffer9* buffer) {
    HoldReference(indices, buffer);
    return S_OK;
}

namespace {

// Takes a snapshot, so later Set calls do not alter a logged draw. The objects are noted by
// pointer without adding a reference, which means that the log does not keep them alive. The index
// buffer is left null for a plain draw even if one is bound.
TD3D9DrawRecord MakeRecord(const IDirect3DDevice9& d, bool indexed, D3DPRIMITIVETYPE type, UINT primitives,
                           UINT vertices) {
    TD3D9DrawRecord r;
    r.indexed = indexed;
    r.type = type;
    r.primitives = primitives;
    r.vertices = vertices;
    r.vertexBuffer = d.streamSource;
    r.offset = d.streamOffset;
    r.stride = d.streamStride;
    r.indexBuffer = indexed ? d.indices : nullptr;
    r.vertexShader = d.vertexShader;
    r.pixelShader = d.pixelShader;
    r.declaration = d.declaration;
    r.renderTarget = d.renderTarget;
    r.vertexConstants = d.vertexConstants;
    r.pixelConstants = d.pixelConstants;
    return r;
}

}  // namespace

HRESULT IDirect3DDevice9::DrawPrimitive(D3DPRIMITIVETYPE type, UINT, UINT primitives) {
    if (!inScene || !streamSource) return D3DERR_INVALIDCALL;
    // When the log is full the older half goes in one step: 8192 records shrink to 4096 and the
    // new one makes 4097. Erasing a single record per draw would move the whole log each time.
    // Indexes into the log do not survive this.
    if (draws.size() >= kMaxDrawRecords) draws.erase(draws.begin(), draws.begin() + kMaxDrawRecords / 2);
    // The vertex count is worked out as two per primitive, the ratio of a line list, so 5
    // primitives are logged with 10 vertices.
    draws.push_back(MakeRecord(*this, false, type, primitives, primitives * 2));
    return S_OK;
}

HRESULT IDirect3DDevice9::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t, UINT, UINT vertices, UINT,
                                               UINT primitives) {
    if (!inScene || !streamSource || !indices) return D3DERR_INVALIDCALL;
    if (draws.size() >= kMaxDrawRecords) draws.erase(draws.begin(), draws.begin() + kMaxDrawRecords / 2);
    // Here the vertex count is the caller's own figure, the number of vertices that the indices
    // span, not the number of indices.
    draws.push_back(MakeRecord(*this, true, type, primitives, vertices));
    return S_OK;
}

namespace {

// Serves both stages. Positions count registers of four floats: start 10 with count 4 needs at
// least 56 floats and copies 16 of them to index 40 onwards. The vector is never enlarged, so a
// range past its end is an error. Null data is accepted with a count of 0, when nothing is copied.
HRESULT SetConstants(std::vector<float>& registers, UINT start, const float* data, UINT count) {
    if (!data && count) return D3DERR_INVALIDCALL;
    if (size_t(start + count) * 4 > registers.size()) return D3DERR_INVALIDCALL;
    std::copy_n(data, size_t(count) * 4, registers.begin() + ptrdiff_t(start) * 4);
    return S_OK;
}

}  // namespace

HRESULT IDirect3DDevice9::SetVertexShaderConstantF(UINT start, const float* data, UINT count) {
    return SetConstants(vertexConstants, start, data, count);
}

HRESULT IDirect3DDevice9::SetPixelShaderConstantF(UINT start, const float* data, UINT count) {
    return SetConstants(pixelConstants, start, data, count);
}

HRESULT IDirect3DDevice9::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                        D3DPOOL pool, IDirect3DTexture9** out, void*) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (HRESULT hr = D3DInjectedResult("CreateTexture"); FAILED(hr)) return hr;
    // A levels value of 0, which asks Direct3D for a full mip chain, is refused along with
    // everything else but 1. Render targets must be in the default pool, as Direct3D 9 requires.
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || levels != 1 ||
        format != D3DFMT_A8R8G8B8 || ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT))
        return D3DERR_INVALIDCALL;
    auto* texture = new IDirect3DTexture9();
    // The texture takes over the surface's first reference; pool and usage are stored on the
    // surface, where later checks such as the one in GetRenderTargetData read them.
    texture->surface = MakeSurface(width, height, format, pool, usage);
    *out = texture;
    return S_OK;
}

HRESULT IDirect3DDevice9::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE,
                                                    DWORD, BOOL, IDirect3DSurface9** out, void*) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || format != D3DFMT_D32)
        return D3DERR_INVALIDCALL;
    *out = MakeSurface(width, height, format, D3DPOOL_DEFAULT, D3DUSAGE_DEPTHSTENCIL);
    return S_OK;
}

HRESULT IDirect3DDevice9::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                      IDirect3DSurface9** out, void*) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return D3DERR_INVALIDCALL;
    *out = MakeSurface(width, height, format, pool, 0);
    return S_OK;
}

namespace {

// Makes both kinds of buffer, which differ in type alone, so a failure injected under
// "CreateBuffer" hits vertex and index buffers alike. Sizes from 1 byte to 1 GiB are accepted, and
// the bytes start as zeros.
template <class Buffer> HRESULT MakeBuffer(UINT size, DWORD usage, Buffer** out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (HRESULT hr = D3DInjectedResult("CreateBuffer"); FAILED(hr)) return hr;
    if (size == 0 || size > (1u << 30)) return D3DERR_INVALIDCALL;
    auto* buffer = new Buffer();
    buffer->bytes.assign(size, 0);
    buffer->usage = usage;
    *out = buffer;
    return S_OK;
}

}  // namespace

HRESULT IDirect3DDevice9::CreateVertexBuffer(UINT size, DWORD usage, DWORD, D3DPOOL, IDirect3DVertexBuffer9** out,
                                             void*) {
    return MakeBuffer(size, usage, out);
}

HRESULT IDirect3DDevice9::CreateIndexBuffer(UINT size, DWORD usage, D3DFORMAT format, D3DPOOL,
                                            IDirect3DIndexBuffer9** out, void*) {
    HRESULT hr = MakeBuffer(size, usage, out);
    // The new buffer is touched on success alone: after a failure out may itself be null, or point
    // to null.
    if (SUCCEEDED(hr)) (*out)->format = format;
    return hr;
}

HRESULT IDirect3DDevice9::CreateVertexShader(const void* code, size_t size, IDirect3DVertexShader9** out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (HRESULT hr = D3DInjectedResult("CreateVertexShader"); FAILED(hr)) return hr;
    auto* shader = new IDirect3DVertexShader9();
    // Decoding comes first because the stage test reads what it fills in. Bytecode that cannot be
    // decoded and bytecode for another stage give the same error, and the unused shader is
    // released while the caller's pointer stays null.
    if (!DecodeD3DBytecode(code, size, shader->code) || !IsStage(shader->code, "vs")) {
        shader->Release();
        return D3DERR_INVALIDCALL;
    }
    *out = shader;
    return S_OK;
}

HRESULT IDirect3DDevice9::CreatePixelShader(const void* code, size_t size, IDirect3DPixelShader9** out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (HRESULT hr = D3DInjectedResult("CreatePixelShader"); FAILED(hr)) return hr;
    auto* shader = new IDirect3DPixelShader9();
    // The same steps as for a vertex shader, but the target must be "ps_3_0".
    if (!DecodeD3DBytecode(code, size, shader->code) || !IsStage(shader->code, "ps")) {
        shader->Release();
        return D3DERR_INVALIDCALL;
    }
    *out = shader;
    return S_OK;
}

HRESULT IDirect3DDevice9::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                                  IDirect3DVertexDeclaration9** out) {
    if (!out || !elements) return D3DERR_INVALIDCALL;
    *out = nullptr;
    auto* declaration = new IDirect3DVertexDeclaration9();
    // The array carries no length and ends with an element whose stream is 0xFF, which is not
    // stored. Up to 64 elements are taken; if the one after them is not the end mark, the call
    // fails, so an array without an end is not read on and on.
    for (size_t i = 0; elements[i].Stream != 0xFF; ++i) {
        if (i >= 64) {
            declaration->Release();
            return D3DERR_INVALIDCALL;
        }
        declaration->elements.push_back(elements[i]);
    }
    *out = declaration;
    return S_OK;
}

HRESULT IDirect3DDevice9::SetVertexShader(IDirect3DVertexShader9* shader) {
    // The shader is held by the device, so the caller may release its own reference while it is
    // bound. The same goes for the pixel shader and the declaration below.
    HoldReference(vertexShader, shader);
    return S_OK;
}

HRESULT IDirect3DDevice9::SetPixelShader(IDirect3DPixelShader9* shader) {
    HoldReference(pixelShader, shader);
    return S_OK;
}

HRESULT IDirect3DDevice9::SetVertexDeclaration(IDirect3DVertexDeclaration9* d) {
    HoldReference(declaration, d);
    return S_OK;
}

HRESULT IDirect3DDevice9::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface9** out) {
    // There is one swap chain with one back buffer, so both indexes must be 0. The surface
    // answered carries a reference for the caller to release.
    if (!out || swapChain != 0 || index != 0 || !backBuffer) return D3DERR_INVALIDCALL;
    backBuffer->AddRef();
    *out = backBuffer;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetRenderTargetData(IDirect3DSurface9* source, IDirect3DSurface9* destination) {
    // The destination has to be in system memory because that is where the CPU reads the result.
    // Equal sizes matter as the whole byte vector is copied: nothing is scaled, and with four
    // bytes per texel everywhere both vectors have the same length.
    if (!source || !destination || destination->desc.Pool != D3DPOOL_SYSTEMMEM ||
        source->desc.Width != destination->desc.Width || source->desc.Height != destination->desc.Height)
        return D3DERR_INVALIDCALL;
    destination->bytes = source->bytes;
    return S_OK;
}
