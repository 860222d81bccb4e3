/*
 * Implements the Direct3D 11 and DXGI interfaces in plain memory: a resource is a vector of bytes,
 * and a draw is written down as a record instead of being rasterised.
 * D3D11CreateDeviceAndSwapChain makes the swap chain, device and context; the device then checks
 * descriptions and makes resources, views, states and shaders, which the context binds, fills and
 * records. Many calls first ask D3DInjectedResult under their own name and pass on a failure it
 * gives, so error paths can be exercised. Objects are reference counted, and the swap chain relies
 * on those counts when it is resized.
 */
#include "platform/d3d/D3D11.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>

#include "base/Utf8.h"

namespace {

// With both sides held to this limit, a row of the widest format takes 16384 * 16 = 262144 bytes,
// well inside a UINT.
constexpr UINT kMaxTextureSide = 16384;
constexpr size_t kMaxDrawRecords = 8192;

// CreateInputLayout compares this with what the shader input expects. A UINT format added to
// DXGIFormatBytes must be added here too, or layouts that use it are judged as not unsigned.
bool IsUnsignedFormat(DXGI_FORMAT format) {
    return format == DXGI_FORMAT_R8G8B8A8_UINT || format == DXGI_FORMAT_R32G32B32A32_UINT ||
           format == DXGI_FORMAT_R32_UINT;
}

// Semantic names compare without regard to case, so "Position" matches "POSITION". The cast to
// unsigned char matters because toupper is undefined for negative values.
bool SameSemantic(const std::string& a, const char* b) {
    if (!b || a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// rfind with position 0 is a test of the prefix: "vs_4_0" and "vs_5_0" pass for stage "vs", while
// "vs_3_0" and "ps_4_0" do not.
bool IsStage(const TD3DShaderCode& code, const char* stage) {
    return code.target.rfind(std::string(stage) + "_4_", 0) == 0 ||
           code.target.rfind(std::string(stage) + "_5_", 0) == 0;
}

// Writes one texel of a cleared colour in the format.
void PackColor(DXGI_FORMAT format, const float color[4], uint8_t* out) {
    switch (format) {
    case DXGI_FORMAT_R8G8B8A8_UNORM:
        for (int i = 0; i < 4; ++i) {
            // NaN is caught first because clamp would let it through, and lround has no defined
            // answer for it. A channel of 0.5 becomes 127.5 and rounds to 128; 1.5 is held at 255.
            const float c = std::isnan(color[i]) ? 0.0f : std::clamp(color[i], 0.0f, 1.0f);
            out[i] = uint8_t(std::lround(c * 255.0f));
        }
        break;
    case DXGI_FORMAT_R32G32B32A32_FLOAT: std::memcpy(out, color, 16); break;
    case DXGI_FORMAT_R32G32B32A32_UINT:
        for (int i = 0; i < 4; ++i) {
            // The upper bound is the largest float below 2^32; a float of 2^32 itself would not
            // fit the conversion to uint32_t. The fraction is cut off, so 3.9 is stored as 3.
            const float c = std::isnan(color[i]) ? 0.0f : std::clamp(color[i], 0.0f, 4294967040.0f);
            const uint32_t v = uint32_t(c);
            std::memcpy(out + 4 * i, &v, 4);
        }
        break;
    default: break;
    }
}

// Makes a zeroed texture without checking desc, so callers check sizes and format first. The store
// holds one whole image per sample: 256 x 256 in R8G8B8A8 with 4 samples takes 1024 * 256 * 4 =
// 1048576 bytes. A sample count of 0 is treated as 1.
ID3D11Texture2D* MakeTexture(const D3D11_TEXTURE2D_DESC& desc) {
    auto* texture = new ID3D11Texture2D();
    texture->desc = desc;
    texture->bytes.assign(size_t(texture->RowPitch()) * texture->Rows() * std::max<UINT>(desc.SampleDesc.Count, 1), 0);
    return texture;
}

}  // namespace

// Bytes per texel, except for BC3, where it is the bytes of one 4 x 4 block. The answer 0 marks a
// format that is not supported, and the create calls use it to refuse such a format, so a new
// format becomes accepted by being listed here.
uint32_t DXGIFormatBytes(DXGI_FORMAT format) {
    switch (format) {
    case DXGI_FORMAT_R32G32B32A32_FLOAT:
    case DXGI_FORMAT_R32G32B32A32_UINT:
    case DXGI_FORMAT_BC3_UNORM: return 16;
    case DXGI_FORMAT_R32G32B32_FLOAT: return 12;
    case DXGI_FORMAT_R32G32_FLOAT: return 8;
    case DXGI_FORMAT_R8G8B8A8_UNORM:
    case DXGI_FORMAT_R8G8B8A8_UINT:
    case DXGI_FORMAT_R32_TYPELESS:
    case DXGI_FORMAT_D32_FLOAT:
    case DXGI_FORMAT_R32_FLOAT:
    case DXGI_FORMAT_R32_UINT: return 4;
    default: return 0;
    }
}

UINT ID3D11Texture2D::RowPitch() const {
    // Counts blocks, rounded up: a width of 10 gives 13 / 4 = 3 blocks and a pitch of 48 bytes.
    // The division must come before the multiplication.
    if (desc.Format == DXGI_FORMAT_BC3_UNORM) return (desc.Width + 3) / 4 * 16;
    return desc.Width * DXGIFormatBytes(desc.Format);
}

// Rows of storage, not of texels: a BC3 texture 10 texels high has 3 rows of blocks. Loops over
// the bytes must use this together with RowPitch.
UINT ID3D11Texture2D::Rows() const {
    return desc.Format == DXGI_FORMAT_BC3_UNORM ? (desc.Height + 3) / 4 : desc.Height;
}

// --- device ---------------------------------------------------------------

HRESULT ID3D11Device::CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initial,
                                      ID3D11Texture2D** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // The caller's pointer is already null here, so no failure below can leave an old pointer in
    // it.
    if (HRESULT hr = D3DInjectedResult("CreateTexture2D"); FAILED(hr)) return hr;
    // Accepts one array slice, a mip count of 0 or 1, and 1 or 4 samples. The stored bytes have
    // room for a single mip level, and the other methods count on that.
    if (!desc || desc->Width == 0 || desc->Height == 0 || desc->Width > kMaxTextureSide ||
        desc->Height > kMaxTextureSide || DXGIFormatBytes(desc->Format) == 0 || desc->ArraySize != 1 ||
        desc->MipLevels > 1 || (desc->SampleDesc.Count != 1 && desc->SampleDesc.Count != 4))
        return E_INVALIDARG;
    if (desc->Usage == D3D11_USAGE_STAGING && desc->BindFlags != 0) return E_INVALIDARG;
    // An immutable texture must bring its contents along, since UpdateSubresource refuses to write
    // to it later.
    if (desc->Usage == D3D11_USAGE_IMMUTABLE && (!initial || !initial->pSysMem)) return E_INVALIDARG;
    ID3D11Texture2D* texture = MakeTexture(*desc);
    if (initial && initial->pSysMem) {
        const UINT pitch = texture->RowPitch();
        // Copied row by row because the source rows may be padded. With a texture pitch of 12 and
        // a SysMemPitch of 16, row 2 is read from offset 32 and written at offset 24. With 4
        // samples only the first image is filled; the others stay zero.
        for (UINT row = 0; row < texture->Rows(); ++row)
            std::memcpy(&texture->bytes[size_t(row) * pitch],
                        static_cast<const uint8_t*>(initial->pSysMem) + size_t(row) * initial->SysMemPitch, pitch);
    }
    *out = texture;
    return S_OK;
}

HRESULT ID3D11Device::CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* initial,
                                   ID3D11Buffer** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (HRESULT hr = D3DInjectedResult("CreateBuffer"); FAILED(hr)) return hr;
    if (!desc || desc->ByteWidth == 0) return E_INVALIDARG;
    // Constant buffers are made of 16-byte registers: a size of 32 is accepted, 20 is refused.
    if ((desc->BindFlags & D3D11_BIND_CONSTANT_BUFFER) && desc->ByteWidth % 16 != 0) return E_INVALIDARG;
    if (desc->Usage == D3D11_USAGE_IMMUTABLE && (!initial || !initial->pSysMem)) return E_INVALIDARG;
    // Map refuses to write without this access flag, and UpdateSubresource takes default usage
    // only, so such a dynamic buffer could not be filled.
    if (desc->Usage == D3D11_USAGE_DYNAMIC && !(desc->CPUAccessFlags & D3D11_CPU_ACCESS_WRITE)) return E_INVALIDARG;
    auto* buffer = new ID3D11Buffer();
    buffer->desc = *desc;
    buffer->bytes.assign(desc->ByteWidth, 0);
    if (initial && initial->pSysMem) std::memcpy(buffer->bytes.data(), initial->pSysMem, desc->ByteWidth);
    *out = buffer;
    return S_OK;
}

namespace {

// Shared by the three view calls. bindFlag is the use the texture must have been created for; a
// null resource or a buffer fails the cast and is refused in the same way.
template <class View>
HRESULT MakeView(ID3D11Resource* resource, UINT bindFlag, DXGI_FORMAT format, D3D11_DIMENSION dimension, View** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    auto* texture = dynamic_cast<ID3D11Texture2D*>(resource);
    if (!texture || !(texture->desc.BindFlags & bindFlag)) return E_INVALIDARG;
    auto* view = new View();
    // The view's own reference keeps the texture alive while the view points at it. For a swap
    // chain buffer it is also what makes ResizeBuffers refuse while a view remains.
    texture->AddRef();
    view->texture = texture;
    // DXGI_FORMAT_UNKNOWN stands for the texture's own format.
    view->format = format == DXGI_FORMAT_UNKNOWN ? texture->desc.Format : format;
    view->dimension = dimension;
    *out = view;
    return S_OK;
}

}  // namespace

HRESULT ID3D11Device::CreateShaderResourceView(ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                               ID3D11ShaderResourceView** out) {
    if (HRESULT hr = D3DInjectedResult("CreateShaderResourceView"); FAILED(hr)) {
        // MakeView clears the pointer on its own failures, but an injected one returns before it
        // is reached, so it is cleared here.
        if (out) *out = nullptr;
        return hr;
    }
    return MakeView(resource, D3D11_BIND_SHADER_RESOURCE, desc ? desc->Format : DXGI_FORMAT_UNKNOWN,
                    desc ? desc->ViewDimension : D3D11_DIMENSION_TEXTURE2D, out);
}

HRESULT ID3D11Device::CreateRenderTargetView(ID3D11Resource* resource, const void*, ID3D11RenderTargetView** out) {
    if (HRESULT hr = D3DInjectedResult("CreateRenderTargetView"); FAILED(hr)) {
        if (out) *out = nullptr;
        return hr;
    }
    // The description parameter is ignored: a render target view takes the texture's own format
    // and is two-dimensional.
    return MakeView(resource, D3D11_BIND_RENDER_TARGET, DXGI_FORMAT_UNKNOWN, D3D11_DIMENSION_TEXTURE2D, out);
}

// A description can give a format other than the texture's, so an R32_TYPELESS texture can be seen
// as D32_FLOAT here and as R32_FLOAT through a shader resource view.
HRESULT ID3D11Device::CreateDepthStencilView(ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                             ID3D11DepthStencilView** out) {
    return MakeView(resource, D3D11_BIND_DEPTH_STENCIL, desc ? desc->Format : DXGI_FORMAT_UNKNOWN,
                    desc ? desc->ViewDimension : D3D11_DIMENSION_TEXTURE2D, out);
}

namespace {

// Common body of the four state calls: the object keeps the description and does nothing else with
// it. call is the name under which a failure can be injected, so it must be that of the public
// method.
template <class State, class Desc> HRESULT MakeState(const char* call, const Desc* desc, State** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (HRESULT hr = D3DInjectedResult(call); FAILED(hr)) return hr;
    if (!desc) return E_INVALIDARG;
    auto* state = new State();
    state->desc = *desc;
    *out = state;
    return S_OK;
}

}  // namespace

HRESULT ID3D11Device::CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** out) {
    return MakeState("CreateSamplerState", desc, out);
}
HRESULT ID3D11Device::CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** out) {
    return MakeState("CreateBlendState", desc, out);
}
HRESULT ID3D11Device::CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** out) {
    return MakeState("CreateRasterizerState", desc, out);
}
HRESULT ID3D11Device::CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* desc, ID3D11DepthStencilState** out) {
    return MakeState("CreateDepthStencilState", desc, out);
}

HRESULT ID3D11Device::CreateVertexShader(const void* code, size_t size, ID3D11ClassLinkage*, ID3D11VertexShader** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (HRESULT hr = D3DInjectedResult("CreateVertexShader"); FAILED(hr)) return hr;
    auto* shader = new ID3D11VertexShader();
    // The code is decoded straight into the new shader, so a refusal has to release that object.
    // Bytecode that decodes well but belongs to another stage is refused too.
    if (!DecodeD3DBytecode(code, size, shader->code) || !IsStage(shader->code, "vs")) {
        shader->Release();
        return E_INVALIDARG;
    }
    *out = shader;
    return S_OK;
}

HRESULT ID3D11Device::CreatePixelShader(const void* code, size_t size, ID3D11ClassLinkage*, ID3D11PixelShader** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (HRESULT hr = D3DInjectedResult("CreatePixelShader"); FAILED(hr)) return hr;
    auto* shader = new ID3D11PixelShader();
    // As for the vertex shader, but the target must begin with "ps_4_" or "ps_5_".
    if (!DecodeD3DBytecode(code, size, shader->code) || !IsStage(shader->code, "ps")) {
        shader->Release();
        return E_INVALIDARG;
    }
    *out = shader;
    return S_OK;
}

HRESULT ID3D11Device::CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count, const void* code,
                                        size_t size, ID3D11InputLayout** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (HRESULT hr = D3DInjectedResult("CreateInputLayout"); FAILED(hr)) return hr;
    TD3DShaderCode signature;
    // A layout is checked against the vertex shader that will read it, so pixel shader code is
    // refused here. A null element array is allowed with a count of 0, which passes only for a
    // shader without inputs.
    if (!DecodeD3DBytecode(code, size, signature) || !IsStage(signature, "vs") || (count > 0 && !elements))
        return E_INVALIDARG;
    for (UINT i = 0; i < count; ++i)
        if (!elements[i].SemanticName || DXGIFormatBytes(elements[i].Format) == 0) return E_INVALIDARG;
    // Each shader input needs an element with the same semantic name and index, and both must
    // agree on being unsigned. The search stops at the first match, so of two equal elements the
    // earlier one decides. Elements the shader does not read are no error.
    for (const TD3DShaderInput& input : signature.inputs) {
        const D3D11_INPUT_ELEMENT_DESC* match = nullptr;
        for (UINT i = 0; i < count && !match; ++i)
            if (SameSemantic(input.semantic, elements[i].SemanticName) && elements[i].SemanticIndex == input.index)
                match = &elements[i];
        if (!match || IsUnsignedFormat(match->Format) != input.isUnsigned) return E_INVALIDARG;
    }
    auto* layout = new ID3D11InputLayout();
    for (UINT i = 0; i < count; ++i)
        layout->elements.push_back(
            {elements[i].SemanticName, elements[i].SemanticIndex, elements[i].Format, elements[i].AlignedByteOffset});
    *out = layout;
    return S_OK;
}

HRESULT ID3D11Device::GetDeviceRemovedReason() {
    const TD3DStandInConfig& c = D3DStandInConfig();
    // The configured reason shows only while Present is set to fail; otherwise the device counts
    // as present.
    return FAILED(c.presentResult) ? c.removedReason : S_OK;
}

// First step of the way to the adapter's description: device, IDXGIDevice, adapter, factory. Each
// step makes a new object, which the caller has to release.
HRESULT ID3D11Device::QueryInterface(IDXGIDevice** out) {
    if (!out) return E_INVALIDARG;
    *out = new IDXGIDevice();
    return S_OK;
}

void ID3D11Device::GetImmediateContext(ID3D11DeviceContext** out) {
    // The caller gets a reference of its own to the device's one context, not a new context, so
    // state set through either pointer is shared.
    if (context) context->AddRef();
    *out = context;
}

HRESULT IDXGIDevice::GetParent(IDXGIAdapter** out) {
    if (!out) return E_INVALIDARG;
    auto* adapter = new IDXGIAdapter();
    const auto& adapters = D3DStandInConfig().adapters;
    // The first configured adapter is the one the device reports; with an empty list the new
    // adapter keeps its default values.
    if (!adapters.empty()) adapter->adapter = adapters.front();
    *out = adapter;
    return S_OK;
}

HRESULT IDXGIAdapter::GetDesc(DXGI_ADAPTER_DESC* desc) {
    if (!desc) return E_INVALIDARG;
    *desc = DXGI_ADAPTER_DESC();
    std::wstring wide;
    FromUTF8(wide, adapter.description.c_str());
    // At most 127 characters are taken so that the terminator written below still has a place; a
    // longer name is cut.
    const size_t n = std::min(wide.size(), size_t(127));
    std::wmemcpy(desc->Description, wide.data(), n);
    desc->Description[n] = 0;
    desc->DedicatedVideoMemory = size_t(adapter.dedicatedVideoMemory);
    return S_OK;
}

HRESULT IDXGIAdapter::GetParent(IDXGIFactory** out) {
    if (!out) return E_INVALIDARG;
    *out = new IDXGIFactory();
    return S_OK;
}

HRESULT IDXGIFactory::MakeWindowAssociation(HWND window, UINT flags) {
    associatedWindow = window;
    associationFlags = flags;
    return S_OK;
}

// --- swap chain -----------------------------------------------------------

IDXGISwapChain::~IDXGISwapChain() { SafeRelease(buffer); }

HRESULT IDXGISwapChain::Present(UINT, UINT) {
    if (HRESULT hr = D3DInjectedResult("Present"); FAILED(hr)) return hr;
    // Counted before the configured result is returned, so a present that fails by configuration
    // counts, while one with an injected failure does not.
    ++presents;
    return D3DStandInConfig().presentResult;
}

HRESULT IDXGISwapChain::GetBuffer(UINT index, ID3D11Texture2D** out) {
    // Only index 0 can be had, whatever BufferCount says. The reference added below must be
    // released before ResizeBuffers can succeed.
    if (!out || index != 0 || !buffer) return E_INVALIDARG;
    buffer->AddRef();
    *out = buffer;
    return S_OK;
}

HRESULT IDXGISwapChain::SetFullscreenState(BOOL on, void*) {
    fullscreen = on;
    return S_OK;
}

HRESULT IDXGISwapChain::ResizeBuffers(UINT count, UINT width, UINT height, DXGI_FORMAT format, UINT) {
    if (HRESULT hr = D3DInjectedResult("ResizeBuffers"); FAILED(hr)) return hr;
    // Every reference to the old buffer (its views too) must be gone.
    if (buffer && buffer->References() > 1) return DXGI_ERROR_INVALID_CALL;
    // A side of 0 means the window's own size: with an 800 x 600 window, a request for 640 x 0
    // gives 640 x 600. The minimum of 1 keeps a window without area from giving an empty texture.
    if (width == 0 || height == 0) {
        int w = 0, h = 0;
        if (desc.OutputWindow) SDL_GetWindowSize(static_cast<SDL_Window*>(desc.OutputWindow), &w, &h);
        if (width == 0) width = UINT(std::max(w, 1));
        if (height == 0) height = UINT(std::max(h, 1));
    }
    // The last check comes before the description is touched, so a refused resize leaves the old
    // size, format and buffer in place.
    if (width > kMaxTextureSide || height > kMaxTextureSide) return E_INVALIDARG;
    // A count of 0 and DXGI_FORMAT_UNKNOWN below both mean "keep what the chain has".
    desc.BufferCount = count ? count : desc.BufferCount;
    desc.BufferDesc.Width = width;
    desc.BufferDesc.Height = height;
    if (format != DXGI_FORMAT_UNKNOWN) desc.BufferDesc.Format = format;
    D3D11_TEXTURE2D_DESC t;
    t.Width = width;
    t.Height = height;
    t.Format = desc.BufferDesc.Format;
    t.BindFlags = D3D11_BIND_RENDER_TARGET;
    // The chain's own reference is the last one by now, as checked at the top. The new buffer
    // starts out zeroed; the old picture is not carried over.
    SafeRelease(buffer);
    buffer = MakeTexture(t);
    return S_OK;
}

HRESULT D3D11CreateDeviceAndSwapChain(IDXGIAdapter*, D3D_DRIVER_TYPE, HMODULE, UINT, const D3D_FEATURE_LEVEL* levels,
                                      UINT levelCount, UINT sdkVersion, const DXGI_SWAP_CHAIN_DESC* desc,
                                      IDXGISwapChain** swapChain, ID3D11Device** device, D3D_FEATURE_LEVEL* chosenLevel,
                                      ID3D11DeviceContext** context) {
    // Cleared ahead of every check, so a caller that releases its pointers after a failure finds
    // null in them.
    if (swapChain) *swapChain = nullptr;
    if (device) *device = nullptr;
    if (context) *context = nullptr;
    if (HRESULT hr = D3DStandInConfig().createDevice11Result; FAILED(hr)) return hr;
    if (!desc || !desc->OutputWindow || !swapChain || !device || !context || sdkVersion != D3D11_SDK_VERSION ||
        DXGIFormatBytes(desc->BufferDesc.Format) == 0)
        return E_INVALIDARG;
    // The first level in the caller's list is granted without a test of the others; without a list
    // it is 11.0.
    if (chosenLevel) *chosenLevel = levelCount > 0 && levels ? levels[0] : D3D_FEATURE_LEVEL_11_0;
    auto* chain = new IDXGISwapChain();
    chain->desc = *desc;
    chain->fullscreen = !desc->Windowed;
    // The first buffer is made by the same path as a later resize, so a size of 0 follows the
    // window here too, and a failure injected for "ResizeBuffers" makes creation fail. The device
    // is made afterwards, which leaves only the chain to release.
    if (HRESULT hr = chain->ResizeBuffers(desc->BufferCount, desc->BufferDesc.Width, desc->BufferDesc.Height,
                                          desc->BufferDesc.Format, 0);
        FAILED(hr)) {
        chain->Release();
        return hr;
    }
    auto* made = new ID3D11Device();
    made->context = new ID3D11DeviceContext();
    *swapChain = chain;
    *device = made;
    *context = made->context;
    return S_OK;
}

// --- context --------------------------------------------------------------

ID3D11DeviceContext::~ID3D11DeviceContext() {
    // Releases what the setters below have bound. A new binding that holds a reference needs its
    // line here as well, or the object outlives the context.
    SafeRelease(vertexBuffer);
    SafeRelease(indexBuffer);
    SafeRelease(inputLayout);
    SafeRelease(vertexShader);
    SafeRelease(pixelShader);
    SafeRelease(vsConstants);
    SafeRelease(psConstants);
    for (auto& view : psResources) SafeRelease(view);
    for (auto& sampler : psSamplers) SafeRelease(sampler);
    SafeRelease(renderTarget);
    SafeRelease(depthStencil);
    SafeRelease(blendState);
    SafeRelease(depthStencilState);
    SafeRelease(rasterizerState);
}

void ID3D11DeviceContext::IASetVertexBuffers(UINT slot, UINT count, ID3D11Buffer* const* buffers, const UINT* strides,
                                             const UINT* offsets) {
    // Only slot 0 is modelled; a call that starts at another slot changes nothing. A null array
    // unbinds the buffer and sets stride and offset to 0.
    if (slot != 0 || count < 1) return;
    HoldReference(vertexBuffer, buffers ? buffers[0] : nullptr);
    vertexStride = strides ? strides[0] : 0;
    vertexOffset = offsets ? offsets[0] : 0;
}

void ID3D11DeviceContext::IASetIndexBuffer(ID3D11Buffer* buffer, DXGI_FORMAT, UINT) {
    HoldReference(indexBuffer, buffer);
}
void ID3D11DeviceContext::IASetInputLayout(ID3D11InputLayout* layout) { HoldReference(inputLayout, layout); }
void ID3D11DeviceContext::VSSetShader(ID3D11VertexShader* shader, ID3D11ClassInstance* const*, UINT) {
    HoldReference(vertexShader, shader);
}
void ID3D11DeviceContext::PSSetShader(ID3D11PixelShader* shader, ID3D11ClassInstance* const*, UINT) {
    HoldReference(pixelShader, shader);
}
void ID3D11DeviceContext::VSSetConstantBuffers(UINT slot, UINT count, ID3D11Buffer* const* buffers) {
    // As with vertex buffers, only slot 0 is kept; Record later reads the bytes of the buffer
    // bound here.
    if (slot == 0 && count > 0) HoldReference(vsConstants, buffers ? buffers[0] : nullptr);
}
void ID3D11DeviceContext::PSSetConstantBuffers(UINT slot, UINT count, ID3D11Buffer* const* buffers) {
    if (slot == 0 && count > 0) HoldReference(psConstants, buffers ? buffers[0] : nullptr);
}

void ID3D11DeviceContext::PSSetShaderResources(UINT slot, UINT count, ID3D11ShaderResourceView* const* views) {
    // Slots past the end of the array are ignored, and a null array unbinds the whole range.
    for (UINT i = 0; i < count && slot + i < psResources.size(); ++i)
        HoldReference(psResources[slot + i], views ? views[i] : nullptr);
}

void ID3D11DeviceContext::PSGetShaderResources(UINT slot, UINT count, ID3D11ShaderResourceView** views) {
    for (UINT i = 0; i < count; ++i) {
        // Slots out of range answer null, so all count entries of views are written. Those that
        // are not null carry a reference the caller must release, which makes it possible to save
        // bindings and restore them later.
        ID3D11ShaderResourceView* view = slot + i < psResources.size() ? psResources[slot + i] : nullptr;
        if (view) view->AddRef();
        views[i] = view;
    }
}

void ID3D11DeviceContext::PSSetSamplers(UINT slot, UINT count, ID3D11SamplerState* const* samplers) {
    for (UINT i = 0; i < count && slot + i < psSamplers.size(); ++i)
        HoldReference(psSamplers[slot + i], samplers ? samplers[i] : nullptr);
}

void ID3D11DeviceContext::OMSetRenderTargets(UINT count, ID3D11RenderTargetView* const* views,
                                             ID3D11DepthStencilView* depth) {
    // Only the first colour target is kept. Both bindings must be in place before the loop below,
    // which compares textures rather than views, because a shader view and a target view of one
    // texture are different objects.
    HoldReference(renderTarget, count > 0 && views ? views[0] : nullptr);
    HoldReference(depthStencil, depth);
    // A texture cannot be read and written at once: the device unbinds it
    // from the pixel stage.
    for (auto& view : psResources)
        if (view && ((renderTarget && view->texture == renderTarget->texture) ||
                     (depthStencil && view->texture == depthStencil->texture)))
            SafeRelease(view);
}

void ID3D11DeviceContext::OMSetBlendState(ID3D11BlendState* state, const float*, UINT) {
    HoldReference(blendState, state);
}
void ID3D11DeviceContext::OMSetDepthStencilState(ID3D11DepthStencilState* state, UINT ref) {
    HoldReference(depthStencilState, state);
    stencilRef = ref;
}
void ID3D11DeviceContext::RSSetState(ID3D11RasterizerState* state) { HoldReference(rasterizerState, state); }
void ID3D11DeviceContext::RSSetViewports(UINT count, const D3D11_VIEWPORT* viewports) {
    // Only the first viewport is kept, and an empty call leaves the previous one. Scissor
    // rectangles follow the same rule.
    if (count > 0 && viewports) viewport = viewports[0];
}
void ID3D11DeviceContext::RSSetScissorRects(UINT count, const D3D11_RECT* rects) {
    if (count > 0 && rects) scissor = rects[0];
}

void ID3D11DeviceContext::ClearRenderTargetView(ID3D11RenderTargetView* view, const float color[4]) {
    if (!view || !view->texture) return;
    ID3D11Texture2D* texture = view->texture;
    const UINT bytes = DXGIFormatBytes(texture->desc.Format);
    // A BC3 texture holds encoded blocks, so a single texel cannot be stamped over it.
    if (bytes == 0 || texture->desc.Format == DXGI_FORMAT_BC3_UNORM) return;
    uint8_t texel[16] = {};
    PackColor(texture->desc.Format, color, texel);
    // The colour is packed once and repeated over the whole store, which covers the images of all
    // samples. The 16 bytes of texel are enough for the largest size DXGIFormatBytes gives.
    for (size_t at = 0; at + bytes <= texture->bytes.size(); at += bytes)
        std::memcpy(&texture->bytes[at], texel, bytes);
}

void ID3D11DeviceContext::ClearDepthStencilView(ID3D11DepthStencilView* view, UINT flags, float depth, uint8_t) {
    // Only depth is stored, so a call that clears nothing but the stencil has no effect.
    if (!view || !view->texture || !(flags & D3D11_CLEAR_DEPTH)) return;
    std::vector<uint8_t>& bytes = view->texture->bytes;
    // Depth is kept as one 4-byte float per texel, and the float's bits are written as they are.
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4) std::memcpy(&bytes[at], &depth, 4);
}

HRESULT ID3D11DeviceContext::Map(ID3D11Resource* resource, UINT subresource, D3D11_MAP type, UINT,
                                 D3D11_MAPPED_SUBRESOURCE* mapped) {
    // Cleared first, so that after a failure the caller holds no pointer from an earlier map.
    if (mapped) *mapped = D3D11_MAPPED_SUBRESOURCE();
    if (HRESULT hr = D3DInjectedResult("Map"); FAILED(hr)) return hr;
    // A resource can be mapped once at a time; the flag set below is taken back by Unmap.
    if (!resource || !mapped || subresource != 0 || resource->mapped) return E_INVALIDARG;
    // A buffer counts as a single row, so its pitch is its whole size; a texture replaces this
    // with its own pitch.
    UINT usage = 0, access = 0, rowPitch = UINT(resource->bytes.size());
    if (auto* buffer = dynamic_cast<ID3D11Buffer*>(resource)) {
        usage = buffer->desc.Usage;
        access = buffer->desc.CPUAccessFlags;
    } else if (auto* texture = dynamic_cast<ID3D11Texture2D*>(resource)) {
        usage = texture->desc.Usage;
        access = texture->desc.CPUAccessFlags;
        rowPitch = texture->RowPitch();
    }
    const bool reads = type == D3D11_MAP_READ;
    if (reads ? !(access & D3D11_CPU_ACCESS_READ) : !(access & D3D11_CPU_ACCESS_WRITE)) return E_INVALIDARG;
    // Discarding the old contents is allowed for dynamic resources only. The bytes are not
    // actually cleared, so a caller must not count on finding zeros.
    if (type == D3D11_MAP_WRITE_DISCARD && usage != D3D11_USAGE_DYNAMIC) return E_INVALIDARG;
    // Counts successful maps for writing; UpdateSubresource does not add to it.
    if (!reads) ++uploads;
    resource->mapped = true;
    // The pointer leads straight into the resource, so writes take effect at once and Unmap has
    // nothing to copy.
    mapped->pData = resource->bytes.data();
    mapped->RowPitch = rowPitch;
    mapped->DepthPitch = UINT(resource->bytes.size());
    return S_OK;
}

void ID3D11DeviceContext::Unmap(ID3D11Resource* resource, UINT) {
    if (resource) resource->mapped = false;
}

void ID3D11DeviceContext::UpdateSubresource(ID3D11Resource* resource, UINT subresource, const D3D11_BOX* box,
                                            const void* data, UINT rowPitch, UINT) {
    if (!resource || !data || subresource != 0) return;
    const auto* source = static_cast<const uint8_t*>(data);
    if (auto* buffer = dynamic_cast<ID3D11Buffer*>(resource)) {
        if (buffer->desc.Usage != D3D11_USAGE_DEFAULT) return;
        // For a buffer the box's left and right are byte offsets: 16 and 48 write 32 bytes from
        // offset 16. The source begins with the first byte to be written, not with the start of
        // the buffer.
        const UINT left = box ? box->left : 0, right = box ? box->right : UINT(buffer->bytes.size());
        // An empty or reversed range must stop here, because right - left is unsigned and would
        // wrap to a huge length.
        if (left >= right || right > buffer->bytes.size()) return;
        std::memcpy(&buffer->bytes[left], source, right - left);
        return;
    }
    auto* texture = dynamic_cast<ID3D11Texture2D*>(resource);
    if (!texture || texture->desc.Usage != D3D11_USAGE_DEFAULT || texture->desc.SampleDesc.Count != 1) return;
    UINT left = box ? box->left : 0, top = box ? box->top : 0;
    UINT right = box ? box->right : texture->desc.Width, bottom = box ? box->bottom : texture->desc.Height;
    // A box outside the texture writes nothing, as the device's checks do.
    if (left >= right || top >= bottom || right > texture->desc.Width || bottom > texture->desc.Height) return;
    const bool blocks = texture->desc.Format == DXGI_FORMAT_BC3_UNORM;
    // From here on the work is in units of storage, texels or 4 x 4 blocks. In BC3 a box from (4,
    // 0) to (12, 8) starts at column 1 and covers 2 columns and 2 rows, so each row copies 32
    // bytes to offset 16 of its pitch. Rounding up takes in the partial blocks at the edge of a
    // texture whose size is no multiple of 4.
    const UINT unit = blocks ? 4 : 1;
    const UINT texelBytes = DXGIFormatBytes(texture->desc.Format);
    const UINT firstColumn = left / unit, columns = (right - left + unit - 1) / unit;
    const UINT firstRow = top / unit, rows = (bottom - top + unit - 1) / unit;
    const UINT pitch = texture->RowPitch();
    // rowPitch is the distance between source rows in the same units, so for BC3 it spans one row
    // of blocks.
    for (UINT row = 0; row < rows && firstRow + row < texture->Rows(); ++row)
        std::memcpy(&texture->bytes[size_t(firstRow + row) * pitch + size_t(firstColumn) * texelBytes],
                    source + size_t(row) * rowPitch, size_t(columns) * texelBytes);
}

void ID3D11DeviceContext::CopyResource(ID3D11Resource* destination, ID3D11Resource* source) {
    // Only resources of equal size are copied; anything else is left alone without an error, since
    // the call has no result to report one.
    if (!destination || !source || destination == source || destination->bytes.size() != source->bytes.size()) return;
    destination->bytes = source->bytes;
}

void ID3D11DeviceContext::ResolveSubresource(ID3D11Resource* destination, UINT, ID3D11Resource* source, UINT,
                                             DXGI_FORMAT) {
    auto* to = dynamic_cast<ID3D11Texture2D*>(destination);
    auto* from = dynamic_cast<ID3D11Texture2D*>(source);
    // Formats are not compared. From a 2 x 2 R8G8B8A8 texture with 4 samples, 64 bytes in all, the
    // copy below takes the first 16, which is exactly the size of the resolved texture.
    if (!to || !from || to->desc.Width != from->desc.Width || to->desc.Height != from->desc.Height) return;
    // Samples are kept as whole images one after the other; the first one
    // stands for the resolved image (nothing rasterises, so they agree).
    std::copy_n(from->bytes.begin(), std::min(to->bytes.size(), from->bytes.size()), to->bytes.begin());
}

// Does nothing because textures here have a single level: CreateTexture2D refuses more.
void ID3D11DeviceContext::GenerateMips(ID3D11ShaderResourceView*) {}

// Takes down the bindings as they are at the moment of the draw, so state must be set before Draw
// or DrawIndexed is called; later changes to the bindings do not reach a record already made.
void ID3D11DeviceContext::Record(bool indexed, UINT count, UINT start) {
    TD3D11DrawRecord r;
    r.indexed = indexed;
    r.count = count;
    r.start = start;
    r.topology = fTopology;
    r.vertexBuffer = vertexBuffer;
    r.stride = vertexStride;
    r.offset = vertexOffset;
    r.indexBuffer = indexBuffer;
    r.vertexShader = vertexShader;
    r.pixelShader = pixelShader;
    r.inputLayout = inputLayout;
    r.renderTarget = renderTarget;
    r.scissor = scissor;
    // The contents of the constant buffers are recorded, not just which buffer was bound, because
    // one buffer is often refilled between draws. Without a buffer the field stays as constructed.
    if (vsConstants) r.vertexConstants = vsConstants->bytes;
    if (psConstants) r.pixelConstants = psConstants->bytes;
    // A long run keeps only its recent draws.
    if (draws.size() >= kMaxDrawRecords) draws.erase(draws.begin(), draws.begin() + kMaxDrawRecords / 2);
    draws.push_back(std::move(r));
}

// start counts vertices here and indices in DrawIndexed; the indexed flag of the record tells
// which is meant.
void ID3D11DeviceContext::Draw(UINT count, UINT start) { Record(false, count, start); }
void ID3D11DeviceContext::DrawIndexed(UINT count, UINT startIndex, int32_t) { Record(true, count, startIndex); }
