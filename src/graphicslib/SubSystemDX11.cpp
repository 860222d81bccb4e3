/*
 * Runs the engine's drawing interface on Direct3D 11: device, textures, render targets, buffers
 * and programs. Init creates the device and the swap chain; the other objects keep a pointer back
 * to the subsystem and reach the device through it, so it must outlive them. Binding a buffer,
 * target or program records it in the subsystem, and Draw hands the recorded buffers to the
 * context and uploads changed constants just before drawing. Calls wrapped in GUARDED show a
 * message and throw when they fail.
 */
#include "graphicslib/SubSystemDX11.h"

#include <SDL.h>

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "base/BaseFile.h"
#include "base/EngineGlobals.h"
#include "base/Format.h"
#include "base/Log.h"
#include "base/Utf8.h"
#include "graphicslib/crosscompiler/CrossCompiler.h"

// The reports name this file as the engine always has.
#define GUARDED(call) TGraphicsSubSystemDX11::Guarded((call), __LINE__)

namespace {

constexpr const wchar_t* kSourcePath = L"src\\graphicslib\\subsystemDX11";

// The engine's codes 2 to 11 are the D3D11_BLEND values themselves, so they pass unchanged: 5 is
// D3D11_BLEND_SRC_ALPHA. Anything else, such as 0, 1 or 12, becomes D3D11_BLEND_ZERO.
D3D11_BLEND MapBlend(int32_t code) {
    return code >= 2 && code <= 11 ? static_cast<D3D11_BLEND>(code) : D3D11_BLEND_ZERO;
}

D3D11_TEXTURE_ADDRESS_MODE MapWrap(int32_t mode) {
    if (mode == kWrapClamp) return D3D11_TEXTURE_ADDRESS_CLAMP;
    if (mode == kWrapRepeat) return D3D11_TEXTURE_ADDRESS_WRAP;
    return D3D11_TEXTURE_ADDRESS_BORDER;
}

// One flag decides minification, magnification and mip filtering together. The border colour has
// an effect only with border addressing, and a MaxLOD of FLT_MAX leaves the whole mip chain open.
D3D11_SAMPLER_DESC SamplerDesc(bool nearest, D3D11_TEXTURE_ADDRESS_MODE address, const float border[4]) {
    D3D11_SAMPLER_DESC d;
    d.Filter = nearest ? D3D11_FILTER_MIN_MAG_MIP_POINT : D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    d.AddressU = d.AddressV = d.AddressW = address;
    d.MipLODBias = 0;
    d.MaxAnisotropy = 0;
    d.ComparisonFunc = D3D11_COMPARISON_NEVER;
    for (int i = 0; i < 4; ++i) d.BorderColor[i] = border[i];
    d.MinLOD = 0;
    d.MaxLOD = FLT_MAX;
    return d;
}

// One-byte attributes become four unsigned integers whatever their component count. Four-byte ones
// are floats, so 3 components give R32G32B32_FLOAT. Any other shape has no format here and yields
// UNKNOWN.
DXGI_FORMAT InputFormat(const ShaderAttributeRecord& a) {
    if (a.bytesPerComponent == 1) return DXGI_FORMAT_R8G8B8A8_UINT;
    if (a.bytesPerComponent == 4) {
        switch (a.components) {
        case 1: return DXGI_FORMAT_R32_FLOAT;
        case 2: return DXGI_FORMAT_R32G32_FLOAT;
        case 3: return DXGI_FORMAT_R32G32B32_FLOAT;
        case 4: return DXGI_FORMAT_R32G32B32A32_FLOAT;
        default: break;
        }
    }
    return DXGI_FORMAT_UNKNOWN;
}

// Known codes return a literal. Any other is written as hex into buffer, and the result then
// points into it, so buffer must live as long as the returned text is used.
const char* RemovedReasonName(HRESULT reason, std::string& buffer) {
    switch (uint32_t(reason)) {
    case 0x887A0001u: return "DXGI_ERROR_INVALID_CALL";
    case 0x887A0005u: return "DXGI_ERROR_DEVICE_REMOVED";
    case 0x887A0006u: return "DXGI_ERROR_DEVICE_HUNG";
    case 0x887A0007u: return "DXGI_ERROR_DEVICE_RESET";
    case 0x887A0020u: return "DXGI_ERROR_DRIVER_INTERNAL_ERROR";
    default: break;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%x", unsigned(reason));
    buffer = text;
    return buffer.c_str();
}

}  // namespace

// Describes the vertex as tightly packed attributes in slot 0, in the order of the list. The
// elements point to the strings in names, so the caller must keep names alive and unchanged for as
// long as it uses the result.
std::vector<D3D11_INPUT_ELEMENT_DESC> MakeInputLayoutDX11(const std::vector<ShaderAttributeRecord>& attributes,
                                                          std::vector<std::string>& names) {
    names.clear();
    // Reserving up front keeps push_back from moving the strings, which could leave the
    // SemanticName pointers taken earlier dangling.
    names.reserve(attributes.size());
    std::vector<D3D11_INPUT_ELEMENT_DESC> elements;
    uint32_t offset = 0;
    for (const ShaderAttributeRecord& a : attributes) {
        D3D11_INPUT_ELEMENT_DESC e;
        std::string semantic = a.semantic;
        e.SemanticIndex = 0;
        // The translated shaders number their varyings past 9 ("TEXCOORD10"), so every trailing index is
        // split off; keeping two digits in the name left such a shader without a matching input layout.
        if (semantic.size() > 8 && semantic.size() <= 11 && semantic.compare(0, 8, "TEXCOORD") == 0 &&
            semantic.find_first_not_of("0123456789", 8) == std::string::npos) {
            // "TEXCOORD10" becomes the name "TEXCOORD" with index 10, while a bare "TEXCOORD"
            // skips this branch and has index 0. The length limit of 11 leaves at most three
            // digits, so stoul cannot overflow.
            e.SemanticIndex = uint32_t(std::stoul(semantic.substr(8)));
            semantic = "TEXCOORD";
        }
        names.push_back(semantic);
        e.SemanticName = names.back().c_str();
        e.Format = InputFormat(a);
        e.InputSlot = 0;
        e.AlignedByteOffset = offset;
        e.InputSlotClass = D3D11_INPUT_PER_VERTEX_DATA;
        e.InstanceDataStepRate = 0;
        elements.push_back(e);
        // Three floats followed by two floats sit at offsets 0 and 12, and the next attribute
        // starts at 20. Negative counts add nothing.
        offset += uint32_t(std::max(a.components, 0) * std::max(a.bytesPerComponent, 0));
    }
    return elements;
}

// --- device ---------------------------------------------------------------------

TGraphicsSubSystemDX11::TGraphicsSubSystemDX11() {
    upsideDown = true;
    // Direct3D 10 and later need no half-pixel shift to line up texels with pixels, unlike
    // Direct3D 9.
    halfPixelOffset = false;
}

TGraphicsSubSystemDX11::~TGraphicsSubSystemDX11() {
    SafeRelease(frameRasterizer);
    SafeRelease(cullingRasterizer);
    SafeRelease(blendState);
    SafeRelease(additiveBlendState);
    SafeRelease(backBufferView);
    SafeRelease(swapChain);
    SafeRelease(device);
    SafeRelease(context);
}

// Tests with FAILED, so success codes other than S_OK pass as well. The message box blocks until
// it is dismissed, and then the exception leaves the calling method at the guarded call: nothing
// after it runs.
void TGraphicsSubSystemDX11::Guarded(HRESULT result, int32_t line) {
    if (!FAILED(result)) return;
    if (LogLevel >= 0) LogMessage(0, L"%s %d %x", kSourcePath, line, uint32_t(result));
    const std::wstring text = Format(L"DX Error %s in %d result: %x", kSourcePath, line, uint32_t(result));
    MessageBoxW(nullptr, text.c_str(), L"", MB_OK);
    throw std::runtime_error("d3d error");
}

// The factories return plain new objects that the caller owns. Each is given this subsystem to
// work with.
TFramebuffer* TGraphicsSubSystemDX11::CreateFramebuffer() { return new TFramebufferDX11(this); }
TTexture* TGraphicsSubSystemDX11::CreateTexture() { return new TTextureDX11(this); }
TShader* TGraphicsSubSystemDX11::CreateShader() { return new TShaderDX11(this); }
TBuffer* TGraphicsSubSystemDX11::CreateBuffer(bool isIndex, bool dynamic, int32_t sizeBytes) {
    return new TBufferDX11(this, isIndex, dynamic, sizeBytes);
}
TFramebuffer* TGraphicsSubSystemDX11::GetCurrentTarget() { return currentTarget; }
int32_t TGraphicsSubSystemDX11::GetMaxTextureSize() { return 16384; }
std::string TGraphicsSubSystemDX11::GetName() { return std::string(); }

// Both size arguments are ignored; the size comes from the SDL window. A second call with a device
// in place returns true at once. A false result means that the library, its entry point, the
// window or a suitable device is missing.
bool TGraphicsSubSystemDX11::Init(int32_t, int32_t) {
    if (device) return true;
    // Loaded at run time rather than linked, so its absence ends in a log line and a false result
    // here instead of keeping the program from starting.
    HMODULE library = LoadLibraryW(L"d3d11.dll");
    if (!library) {
        if (LogLevel >= 0) LogMessage(0, L"No D3D11 module found - aborting!\n");
        return false;
    }
    auto create = reinterpret_cast<PFN_D3D11_CREATE_DEVICE_AND_SWAP_CHAIN>(
        GetProcAddress(library, "D3D11CreateDeviceAndSwapChain"));
    if (!create) {
        if (LogLevel >= 0) LogMessage(0, L"No D3D11CreateDeviceAndSwapChain function found - aborting!\n");
        return false;
    }
    // The native handle of the window is the SDL window itself.
    if (!MainWindow) return false;
    HWND window = MainWindow;
    int w = 0, h = 0;
    SDL_GetWindowSize(MainWindow, &w, &h);
    backBufferWidth = w;
    backBufferHeight = h;

    DXGI_SWAP_CHAIN_DESC desc;
    // Zero width and height tell DXGI to take the size of the output window.
    desc.BufferDesc.Width = 0;
    desc.BufferDesc.Height = 0;
    desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc.Count = 1;
    desc.SampleDesc.Quality = 0;
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    desc.BufferCount = 1;
    desc.OutputWindow = window;
    const Uint32 flags = SDL_GetWindowFlags(MainWindow);
    desc.Windowed = (flags & SDL_WINDOW_FULLSCREEN) == 0 && (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    desc.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
    desc.Flags = 0;
    // Tried in this order, so the best level the hardware has wins and 10_0 is the minimum.
    const D3D_FEATURE_LEVEL levels[] = {D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0};
    // The single-threaded flag drops the device's own locking, so calls on the device and its
    // context must not come from several threads at once.
    const HRESULT hr = create(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, D3D11_CREATE_DEVICE_SINGLETHREADED, levels, 3,
                              D3D11_SDK_VERSION, &desc, &swapChain, &device, nullptr, &context);
    if (FAILED(hr)) {
        if (LogLevel >= 0)
            LogMessage(0,
                       L"D3D_FEATURE_LEVEL_10_0 needs to be supported for DX11. HRESULT: %x\nYou can start with "
                       L"OpenGL or DX9 by adding \"-dev gl\" or \"-dev dx9\" to the command line.",
                       uint32_t(hr));
        return false;
    }
    // Walks from the device to its adapter and on to the factory behind it, because the window
    // association has to be set on the factory that made the swap chain. It stops DXGI from
    // handling Alt+Enter and window changes itself. A failure along the way is tolerated, and
    // whatever was obtained is released.
    IDXGIDevice* dxgiDevice = nullptr;
    IDXGIAdapter* adapter = nullptr;
    IDXGIFactory* factory = nullptr;
    if (SUCCEEDED(device->QueryInterface(&dxgiDevice)) && SUCCEEDED(dxgiDevice->GetParent(&adapter)) &&
        SUCCEEDED(adapter->GetParent(&factory)))
        factory->MakeWindowAssociation(window, DXGI_MWA_NO_WINDOW_CHANGES | DXGI_MWA_NO_ALT_ENTER);
    SafeRelease(factory);
    SafeRelease(adapter);
    SafeRelease(dxgiDevice);

    ID3D11Texture2D* buffer = nullptr;
    swapChain->GetBuffer(0, &buffer);
    device->CreateRenderTargetView(buffer, nullptr, &backBufferView);
    // The view holds its own reference to the back buffer, so the one from GetBuffer can go.
    SafeRelease(buffer);
    return true;
}

// Makes a new state on each call. With depthTest off Direct3D neither compares nor writes depth,
// despite the write mask. Stencil stays disabled, so the stencil operations below have no effect.
void TGraphicsSubSystemDX11::BindDepthState(bool depthTest) {
    D3D11_DEPTH_STENCIL_DESC d;
    d.DepthEnable = depthTest;
    d.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
    d.DepthFunc = D3D11_COMPARISON_LESS;
    d.StencilEnable = 0;
    d.StencilReadMask = 0xFF;
    d.StencilWriteMask = 0xFF;
    d.FrontFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_INCR, D3D11_STENCIL_OP_KEEP, D3D11_COMPARISON_ALWAYS};
    d.BackFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_DECR, D3D11_STENCIL_OP_KEEP, D3D11_COMPARISON_ALWAYS};
    ID3D11DepthStencilState* state = nullptr;
    device->CreateDepthStencilState(&d, &state);
    // The context keeps its own reference while the state is bound.
    context->OMSetDepthStencilState(state, 1);
    SafeRelease(state);
}

// Puts the context into its starting state for a frame: back buffer bound, depth test off, no
// culling, scissor over the whole buffer. Settings from SetCulling, SetDepthTest or EnableScissor
// therefore do not last into the next frame. The size arguments are ignored.
void TGraphicsSubSystemDX11::BeginFrame(int32_t, int32_t) {
    if (!context) return;
    BindBackBuffer();
    BindDepthState(false);
    D3D11_RASTERIZER_DESC r;
    r.FillMode = D3D11_FILL_SOLID;
    r.CullMode = D3D11_CULL_NONE;
    r.FrontCounterClockwise = 0;
    r.DepthBias = 0;
    // Without depth clipping, geometry outside the near and far planes is clamped in depth instead
    // of cut away.
    r.DepthClipEnable = 0;
    // The scissor test stays on in both rasterizer states of this class. A rectangle must
    // therefore be set at all times, and DisableScissor widens it instead of switching the test
    // off.
    r.ScissorEnable = 1;
    r.MultisampleEnable = 0;
    r.AntialiasedLineEnable = 0;
    SafeRelease(frameRasterizer);
    device->CreateRasterizerState(&r, &frameRasterizer);
    context->RSSetState(frameRasterizer);
    const D3D11_RECT whole{0, 0, backBufferWidth, backBufferHeight};
    context->RSSetScissorRects(1, &whole);
}

// Does not return: it logs the reason, shows it as the title of a message box and ends the
// process. Resources are not rebuilt after a loss.
void TGraphicsSubSystemDX11::DeviceLost() {
    std::string buffer;
    const char* name = RemovedReasonName(device->GetDeviceRemovedReason(), buffer);
    if (LogLevel >= 0) LogMessageUTF8Arg(0, L"device lost: %s", name);
    MessageBoxA(nullptr, "DX11 Device lost.", name, MB_OK);
    std::exit(0);
}

void TGraphicsSubSystemDX11::Present() {
    if (!swapChain) return;
    // The interval of 1 waits for the next vertical blank, which ties the frame rate to the
    // display.
    const HRESULT hr = swapChain->Present(1, 0);
    // Tested before GUARDED, which would otherwise report the loss as a general error and throw.
    if (hr == DXGI_ERROR_DEVICE_REMOVED || hr == DXGI_ERROR_DEVICE_RESET) DeviceLost();
    GUARDED(hr);
}

// Only the stride matters here, since the positions and formats of the attributes come from the
// input layout of the program. Draw passes the stride on with the vertex buffer.
void TGraphicsSubSystemDX11::SetVertexAttribute(int32_t, int32_t, int32_t stride, int32_t, int32_t) {
    vertexStride = uint32_t(stride);
}
// The first record speaks for all of them, so the attributes must be interleaved in one buffer
// with a common stride. A null first record keeps the previous stride.
void TGraphicsSubSystemDX11::SetVertexAttributes3(const VertexAttributeRecord* a, const VertexAttributeRecord*,
                                                  const VertexAttributeRecord*) {
    if (a) vertexStride = uint32_t(a->stride);
}
void TGraphicsSubSystemDX11::SetVertexAttributes2(const VertexAttributeRecord* a, const VertexAttributeRecord*) {
    if (a) vertexStride = uint32_t(a->stride);
}
void TGraphicsSubSystemDX11::SetVertexAttributes1(const VertexAttributeRecord* a) {
    if (a) vertexStride = uint32_t(a->stride);
}

// Brings the constant buffers up to date with the program's blocks in memory and binds them for
// both stages. Deferring this to the draw means that several changes between two draws cost one
// upload.
void TGraphicsSubSystemDX11::UploadConstants() {
    TShaderDX11* program = currentProgram;
    if (!program) return;
    struct Stage {
        ID3D11Buffer* buffer;
        // A reference, so that clearing the flag in the loop reaches the program itself.
        bool& dirty;
        const std::vector<uint8_t>& block;
        int32_t size;
    } stages[] = {{program->vertexConstantBuffer, program->vertexDirty, program->vertexConstants, program->vertexSize},
                  {program->pixelConstantBuffer, program->pixelDirty, program->pixelConstants, program->pixelSize}};
    for (Stage& s : stages) {
        if (!s.dirty || !s.buffer) continue;
        D3D11_MAPPED_SUBRESOURCE mapped;
        // Discarding hands out memory with undefined contents, so the whole block is written even
        // if a single value changed. The length is the smaller of the declared size and the block,
        // which keeps the copy from reading past the block.
        if (SUCCEEDED(context->Map(s.buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped))) {
            std::memcpy(mapped.pData, s.block.data(), std::min<size_t>(size_t(std::max(s.size, 0)), s.block.size()));
            context->Unmap(s.buffer, 0);
            // Cleared only after a successful copy; if Map fails, the next draw tries again.
            s.dirty = false;
        }
    }
    // Bound on every draw, also when nothing was uploaded, because another program may have filled
    // slot 0 since. A stage without a buffer binds null.
    context->VSSetConstantBuffers(0, 1, &program->vertexConstantBuffer);
    context->PSSetConstantBuffers(0, 1, &program->pixelConstantBuffer);
}

// The common end of the draw methods. It relies on Bind having recorded the buffers, on Use having
// recorded the program, and on a stride having been set. A count of zero or less draws nothing.
void TGraphicsSubSystemDX11::Draw(bool indexed, D3D11_PRIMITIVE_TOPOLOGY topology, int32_t first, int32_t count) {
    if (!context || count <= 0) return;
    ID3D11Buffer* vertices = currentVertexBuffer ? currentVertexBuffer->buffer : nullptr;
    const UINT offset = indexed ? 0 : UINT(std::max(first, 0));
    context->IASetVertexBuffers(0, 1, &vertices, &vertexStride, &offset);
    // Indices are read as 32-bit values, so index buffers must be filled with 4-byte entries.
    context->IASetIndexBuffer(indexed && currentIndexBuffer ? currentIndexBuffer->buffer : nullptr,
                              DXGI_FORMAT_R32_UINT, 0);
    context->IASetPrimitiveTopology(topology);
    UploadConstants();
    if (indexed)
        context->DrawIndexed(UINT(count), UINT(std::max(first, 0)), 0);
    else
        context->Draw(UINT(count), 0);
}

void TGraphicsSubSystemDX11::DrawTriangles(int32_t first, int32_t count) {
    Draw(false, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, first, count);
}
void TGraphicsSubSystemDX11::DrawLines(int32_t first, int32_t count) {
    Draw(false, D3D11_PRIMITIVE_TOPOLOGY_LINELIST, first, count);
}
void TGraphicsSubSystemDX11::DrawLineLoop(int32_t, int32_t) {}
void TGraphicsSubSystemDX11::DrawIndexedTriangles(int32_t firstIndex, int32_t indexCount) {
    Draw(true, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, firstIndex, indexCount);
}
void TGraphicsSubSystemDX11::DrawIndexedLines(int32_t firstIndex, int32_t indexCount) {
    Draw(true, D3D11_PRIMITIVE_TOPOLOGY_LINELIST, firstIndex, indexCount);
}

// A null currentTarget stands for the back buffer, and Clear, EnableScissor and DisableScissor
// read it that way. It is reset even without a context.
void TGraphicsSubSystemDX11::BindBackBuffer() {
    currentTarget = nullptr;
    if (!context) return;
    // The back buffer has no depth view, so depth testing works only on render targets made with
    // one.
    context->OMSetRenderTargets(1, &backBufferView, nullptr);
    // Viewport and scissor are reset along with the target, since those of the previous target may
    // have another size.
    const D3D11_VIEWPORT viewport{0, 0, float(backBufferWidth), float(backBufferHeight), 0, 1};
    context->RSSetViewports(1, &viewport);
    const D3D11_RECT whole{0, 0, backBufferWidth, backBufferHeight};
    context->RSSetScissorRects(1, &whole);
}

void TGraphicsSubSystemDX11::UnbindTexture(int32_t unit) {
    if (!context || unit < 0) return;
    ID3D11ShaderResourceView* noView = nullptr;
    ID3D11SamplerState* noSampler = nullptr;
    context->PSSetShaderResources(UINT(unit), 1, &noView);
    context->PSSetSamplers(UINT(unit), 1, &noSampler);
}

// Only stores the colour; the next Clear uses it.
void TGraphicsSubSystemDX11::SetClearColor(float r, float g, float b, float a) {
    clearRed = r;
    clearGreen = g;
    clearBlue = b;
    clearAlpha = a;
}

void TGraphicsSubSystemDX11::Clear(bool withDepth) {
    if (!context) return;
    const float color[4] = {clearRed, clearGreen, clearBlue, clearAlpha};
    // ClearRenderTargetView ignores viewport and scissor, so the whole target is cleared whatever
    // EnableScissor has set.
    context->ClearRenderTargetView(currentTarget ? currentTarget->colorTarget : backBufferView, color);
    // Depth is cleared to 1, the farthest value, so with the LESS comparison anything nearer
    // passes afterwards. For the back buffer withDepth has no effect.
    if (withDepth && currentTarget && currentTarget->hasDepth && currentTarget->depthTarget)
        context->ClearDepthStencilView(currentTarget->depthTarget, D3D11_CLEAR_DEPTH, 1.0f, 0);
}

// Builds and binds a blend state from engine codes. Asking again for the four codes of the
// previous call returns at once, which saves making a state object for every draw.
void TGraphicsSubSystemDX11::SetBlendFunc(int32_t src, int32_t dst, int32_t srcAlpha, int32_t dstAlpha) {
    if (src == blendCodes[0] && dst == blendCodes[1] && srcAlpha == blendCodes[2] && dstAlpha == blendCodes[3]) return;
    blendCodes[0] = src;
    blendCodes[1] = dst;
    blendCodes[2] = srcAlpha;
    blendCodes[3] = dstAlpha;
    SafeRelease(blendState);
    if (!device) return;
    D3D11_BLEND_DESC d;
    d.AlphaToCoverageEnable = 0;
    d.IndependentBlendEnable = 0;
    D3D11_RENDER_TARGET_BLEND_DESC& t = d.RenderTarget[0];
    t.BlendEnable = 1;
    t.SrcBlend = MapBlend(src);
    t.DestBlend = MapBlend(dst);
    t.BlendOp = D3D11_BLEND_OP_ADD;
    // An alpha code of 0 means "same as the colour code": (5, 6, 0, 0) blends alpha with SRC_ALPHA
    // and INV_SRC_ALPHA too.
    t.SrcBlendAlpha = MapBlend(srcAlpha ? srcAlpha : src);
    t.DestBlendAlpha = MapBlend(dstAlpha ? dstAlpha : dst);
    t.BlendOpAlpha = D3D11_BLEND_OP_ADD;
    t.RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
    device->CreateBlendState(&d, &blendState);
    context->OMSetBlendState(blendState, nullptr, 0xFFFFFFFFu);
}

// On adds source and destination at full weight. Off binds a state with blending disabled, so the
// source simply replaces what is there. Either way the state bound before is replaced.
void TGraphicsSubSystemDX11::SetAdditiveBlend(bool on) {
    SafeRelease(additiveBlendState);
    if (!device) return;
    D3D11_BLEND_DESC d;
    D3D11_RENDER_TARGET_BLEND_DESC& t = d.RenderTarget[0];
    t.BlendEnable = on;
    t.SrcBlend = t.DestBlend = t.SrcBlendAlpha = t.DestBlendAlpha = D3D11_BLEND_ONE;
    t.BlendOp = t.BlendOpAlpha = D3D11_BLEND_OP_ADD;
    t.RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
    device->CreateBlendState(&d, &additiveBlendState);
    context->OMSetBlendState(additiveBlendState, nullptr, 0xFFFFFFFFu);
}

// Copies a rectangle of the back buffer into out as RGB, three bytes per pixel without padding
// between rows, so out needs width * height * 3 bytes. The last row of the rectangle is written
// first, for callers that expect images bottom-up.
bool TGraphicsSubSystemDX11::ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* out) {
    if (!swapChain || !out || width <= 0 || height <= 0) return true;
    ID3D11Texture2D* buffer = nullptr;
    swapChain->GetBuffer(0, &buffer);
    if (!buffer) return true;
    D3D11_TEXTURE2D_DESC d;
    buffer->GetDesc(&d);
    // The back buffer cannot be mapped by the CPU, so its contents go through a staging texture of
    // the same size and format.
    d.Usage = D3D11_USAGE_STAGING;
    d.BindFlags = 0;
    d.CPUAccessFlags = D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE;
    ID3D11Texture2D* staging = nullptr;
    if (FAILED(device->CreateTexture2D(&d, nullptr, &staging))) {
        SafeRelease(buffer);
        return true;
    }
    context->CopyResource(staging, buffer);
    D3D11_MAPPED_SUBRESOURCE mapped;
    if (SUCCEEDED(context->Map(staging, 0, D3D11_MAP_READ, 0, &mapped))) {
        x = std::max(x, 0);
        y = std::max(y, 0);
        const auto* pixels = static_cast<const uint8_t*>(mapped.pData);
        // With a buffer 800 wide, x = 700 and width = 200, only 100 columns are copied. The rest
        // of each output row keeps what it held, and the next row still starts at its full
        // distance.
        const int32_t columns = std::clamp(int32_t(d.Width) - x, 0, width);
        for (int32_t i = 0; i < height; ++i) {
            // With y = 10 and height = 4, i runs from 0 to 3 while row goes 13, 12, 11, 10.
            const int32_t row = y + height - 1 - i;  // from the top, the bottom one first
            if (row >= int32_t(d.Height)) continue;
            // RowPitch can exceed four bytes times the width, so rows are located by it and not by
            // the width.
            const uint8_t* from = pixels + size_t(row) * mapped.RowPitch + size_t(x) * 4;
            uint8_t* to = out + size_t(i) * size_t(width) * 3;
            for (int32_t c = 0; c < columns; ++c) std::memcpy(to + c * 3, from + c * 4, 3);
        }
        context->Unmap(staging, 0);
    }
    SafeRelease(staging);
    SafeRelease(buffer);
    return true;
}

// The order matters: ResizeBuffers fails while something still refers to the back buffer. So the
// target is unbound, the view released and the context flushed before the resize. Afterwards no
// target is bound until BindBackBuffer or a render target's Bind.
void TGraphicsSubSystemDX11::SetSurfaceSize(int32_t width, int32_t height, bool fullscreen) {
    surfaceWidth = width;
    surfaceHeight = height;
    if (!swapChain) return;
    ID3D11RenderTargetView* noView = nullptr;
    context->OMSetRenderTargets(1, &noView, nullptr);
    SafeRelease(backBufferView);
    swapChain->SetFullscreenState(fullscreen, nullptr);
    context->Flush();
    GUARDED(swapChain->ResizeBuffers(2, UINT(std::max(width, 0)), UINT(std::max(height, 0)), DXGI_FORMAT_R8G8B8A8_UNORM,
                                     0));
    ID3D11Texture2D* buffer = nullptr;
    swapChain->GetBuffer(0, &buffer);
    device->CreateRenderTargetView(buffer, nullptr, &backBufferView);
    // The size is read back from the new buffer, because DXGI chooses it when width or height is
    // 0.
    if (buffer) {
        backBufferWidth = int32_t(buffer->desc.Width);
        backBufferHeight = int32_t(buffer->desc.Height);
    }
    SafeRelease(buffer);
}

// Takes y from the bottom edge of the target and converts it to Direct3D's top-left origin. On a
// target 600 high, y = 100 and height = 50 give the rows from 450 up to 500.
void TGraphicsSubSystemDX11::EnableScissor(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!context) return;
    x = std::max(x, 0);
    y = std::max(y, 0);
    // A negative extent becomes one pixel, whereas 0 stays 0 and lets nothing through.
    if (width < 0) width = 1;
    if (height < 0) height = 1;
    const int32_t h = currentTarget ? currentTarget->height : backBufferHeight;
    const D3D11_RECT r{x, h - height - y, x + width, h - y};
    context->RSSetScissorRects(1, &r);
}

// Sets the rectangle to the whole current target, since the rasterizer states keep the scissor
// test enabled.
void TGraphicsSubSystemDX11::DisableScissor() {
    if (!context) return;
    const D3D11_RECT r = currentTarget ? D3D11_RECT{0, 0, currentTarget->width, currentTarget->height}
                                       : D3D11_RECT{0, 0, backBufferWidth, backBufferHeight};
    context->RSSetScissorRects(1, &r);
}

void TGraphicsSubSystemDX11::SetDepthTest(bool on) {
    if (context) BindDepthState(on);
}

// Replaces the state that BeginFrame set, for the rest of the frame. Counter-clockwise triangles
// count as front faces here, so on removes the clockwise ones.
void TGraphicsSubSystemDX11::SetCulling(bool on) {
    if (!device) return;
    SafeRelease(cullingRasterizer);
    D3D11_RASTERIZER_DESC r;
    r.FillMode = D3D11_FILL_SOLID;
    r.CullMode = on ? D3D11_CULL_BACK : D3D11_CULL_NONE;
    r.FrontCounterClockwise = 1;
    r.DepthBias = 0;
    r.DepthClipEnable = 0;
    r.ScissorEnable = 1;
    r.MultisampleEnable = 0;
    r.AntialiasedLineEnable = 0;
    device->CreateRasterizerState(&r, &cullingRasterizer);
    context->RSSetState(cullingRasterizer);
}

// The origin arguments are ignored: the viewport starts at the top left corner of the target.
// Binding a target afterwards replaces it.
void TGraphicsSubSystemDX11::SetViewport(int32_t, int32_t, int32_t width, int32_t height) {
    if (!context) return;
    const D3D11_VIEWPORT viewport{0, 0, float(width), float(height), 0, 1};
    context->RSSetViewports(1, &viewport);
}

// Asks the adapter behind the device for its name and memory; empty without a device or when a
// step of the chain fails. The shift by 20 turns bytes into megabytes: 8589934592 becomes 8192.
std::string TGraphicsSubSystemDX11::GetDeviceDescription() {
    if (!device) return std::string();
    IDXGIDevice* dxgiDevice = nullptr;
    IDXGIAdapter* adapter = nullptr;
    std::string text;
    DXGI_ADAPTER_DESC desc;
    if (SUCCEEDED(device->QueryInterface(&dxgiDevice)) && SUCCEEDED(dxgiDevice->GetParent(&adapter)) &&
        SUCCEEDED(adapter->GetDesc(&desc)))
        text = ToUTF8(Format(L"%s %dMB dedicated", desc.Description, int32_t(desc.DedicatedVideoMemory >> 20)));
    SafeRelease(adapter);
    SafeRelease(dxgiDevice);
    return text;
}

// --- textures ---------------------------------------------------------------

TTextureDX11::~TTextureDX11() { ReleaseAll(); }

void TTextureDX11::ReleaseAll() {
    SafeRelease(texture);
    SafeRelease(sampler);
    SafeRelease(view);
}

// Uncompressed textures are stored with four bytes per texel even if the source has three, as DXGI
// offers no 24-bit format; UpdateRect adds the missing byte. bytesPerTexel describes the data
// passed in, not the storage.
void TTextureDX11::Create(const TTextureOptions& o) {
    bytesPerTexel = o.bytesPerTexel;
    compressed = o.compressed;
    isFloat = false;
    Make(o.width, o.height, compressed ? DXGI_FORMAT_BC3_UNORM : DXGI_FORMAT_R8G8B8A8_UNORM, o.nearestMin);
}

void TTextureDX11::CreateFloat(int32_t w, int32_t h) {
    bytesPerTexel = 4;
    compressed = false;
    isFloat = true;
    Make(w, h, DXGI_FORMAT_R32G32B32A32_FLOAT, false);
}

// The texture, its view and a border-addressed sampler; a view that cannot
// be made leaves the object without a texture.
void TTextureDX11::Make(int32_t w, int32_t h, DXGI_FORMAT format, bool nearest) {
    ReleaseAll();
    // The size is recorded even if creation fails below; IsValid goes by the texture alone.
    width = w;
    height = h;
    if (!fDevice->device || w <= 0 || h <= 0) return;
    D3D11_TEXTURE2D_DESC d;
    d.Width = UINT(w);
    d.Height = UINT(h);
    d.Format = format;
    d.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    if (FAILED(fDevice->device->CreateTexture2D(&d, nullptr, &texture))) return;
    D3D11_SHADER_RESOURCE_VIEW_DESC v;
    v.Format = format;
    // Dropping the texture here makes IsValid report the failure, so a texture that cannot be
    // sampled does not pass for a good one.
    if (FAILED(fDevice->device->CreateShaderResourceView(texture, &v, &view))) {
        SafeRelease(texture);
        return;
    }
    const float border[4] = {0, 0, 0, 0};
    const D3D11_SAMPLER_DESC s = SamplerDesc(nearest, D3D11_TEXTURE_ADDRESS_BORDER, border);
    fDevice->device->CreateSamplerState(&s, &sampler);
}

// View and sampler go to the same unit number, as a texture carries its own sampler. Both are set
// for the pixel stage only.
void TTextureDX11::Bind(int32_t unit) {
    if (!fDevice->context || unit < 0) return;
    fDevice->context->PSSetShaderResources(UINT(unit), 1, &view);
    fDevice->context->PSSetSamplers(UINT(unit), 1, &sampler);
}

// data is tightly packed, with no padding between rows. The rectangle must lie inside the texture;
// negative origins and empty sizes are ignored.
void TTextureDX11::UpdateRect(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* data) {
    if (!texture || !data || w <= 0 || h <= 0 || x < 0 || y < 0) return;
    // Right and bottom are exclusive, and the depth range from 0 to 1 is the single slice of a 2D
    // texture.
    const D3D11_BOX box{UINT(x), UINT(y), 0, UINT(x + w), UINT(y + h), 1};
    // BC3 packs 4x4 texels into 16 bytes, so a row of blocks takes w * 4 bytes and the image w *
    // h. For 64 by 64 that is 256 and 4096. The rectangle has to follow the block grid.
    if (compressed) {
        fDevice->context->UpdateSubresource(texture, 0, &box, data, UINT(w) * 4, UINT(w) * UINT(h));
    } else if (isFloat) {
        // Float texels are 16 bytes each, whatever bytesPerTexel says.
        fDevice->context->UpdateSubresource(texture, 0, &box, data, UINT(w) * 16, UINT(w) * UINT(h) * 16);
    } else if (bytesPerTexel == 3) {
        // Widens RGB to RGBA with full opacity: texel 1 moves from bytes 3 to 5 to bytes 4 to 6,
        // and byte 7 becomes 255.
        std::vector<uint8_t> expanded(size_t(w) * size_t(h) * 4);
        for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i) {
            expanded[i * 4 + 0] = data[i * 3 + 0];
            expanded[i * 4 + 1] = data[i * 3 + 1];
            expanded[i * 4 + 2] = data[i * 3 + 2];
            expanded[i * 4 + 3] = 255;
        }
        fDevice->context->UpdateSubresource(texture, 0, &box, expanded.data(), UINT(w) * 4, UINT(w) * UINT(h) * 4);
    } else {
        fDevice->context->UpdateSubresource(texture, 0, &box, data, UINT(w) * UINT(bytesPerTexel),
                                            UINT(w) * UINT(h) * UINT(bytesPerTexel));
    }
}

// data must cover the whole texture. Float images are sent without a box, which means the entire
// resource; the other kinds go through UpdateRect.
void TTextureDX11::Upload(const void* data) {
    if (isFloat) {
        if (texture && data) fDevice->context->UpdateSubresource(texture, 0, nullptr, data, UINT(width) * 16, 0);
        return;
    }
    UpdateRect(0, 0, width, height, static_cast<const uint8_t*>(data));
}

// Changes only the sampler held by this object. The context keeps the old one until the texture is
// bound again, so call Bind afterwards for the change to show.
void TTextureDX11::SetSampler(bool nearest, int32_t wrapMode, float r, float g, float b, float a) {
    SafeRelease(sampler);
    if (!fDevice->device) return;
    const float border[4] = {r, g, b, a};
    const D3D11_SAMPLER_DESC s = SamplerDesc(nearest, MapWrap(wrapMode), border);
    fDevice->device->CreateSamplerState(&s, &sampler);
}

void TTextureDX11::EnableMipmapFilter(bool) {}

void TTextureDX11::GenerateMipmaps() {
    if (view) fDevice->context->GenerateMips(view);
}

bool TTextureDX11::IsValid() { return texture != nullptr; }

// --- render targets ---------------------------------------------------------

TFramebufferDX11::TFramebufferDX11(TGraphicsSubSystemDX11* device) : fDevice(device) {
    // -1 marks a target that has not been given a size yet, which is what IsValid tests.
    width = -1;
    height = -1;
}

TFramebufferDX11::~TFramebufferDX11() {
    // Without this, Clear and the scissor methods would follow a dangling pointer. Null makes them
    // fall back to the back buffer.
    if (fDevice->currentTarget == this) fDevice->currentTarget = nullptr;
    ReleaseAll();
}

void TFramebufferDX11::ReleaseAll() {
    SafeRelease(colorTarget);
    SafeRelease(colorView);
    SafeRelease(colorTexture);
    SafeRelease(depthView);
    SafeRelease(depthTarget);
    SafeRelease(depthTexture);
    SafeRelease(multisampledDepthTexture);
    SafeRelease(sampler);
}

bool TFramebufferDX11::IsValid() { return width != -1; }

// Builds colour image, sampler and optional depth image, dropping what the object held before.
// Returns S_OK, the code of the colour view that failed, or -1 without a device. samples above 1
// makes a multisampled target.
int32_t TFramebufferDX11::Make(bool nearest, bool depth, int32_t w, int32_t h, bool isInteger, uint32_t samples) {
    ReleaseAll();
    width = w;
    height = h;
    hasDepth = depth;
    integer = isInteger;
    ID3D11Device* device = fDevice->device;
    if (!device) return -1;
    // Each view must state whether its texture is multisampled, so one value serves the colour and
    // depth views alike.
    const D3D11_DIMENSION dimension = samples > 1 ? D3D11_DIMENSION_TEXTURE2DMS : D3D11_DIMENSION_TEXTURE2D;
    D3D11_TEXTURE2D_DESC d;
    d.Width = UINT(std::max(w, 0));
    d.Height = UINT(std::max(h, 0));
    // The integer format takes 16 bytes per texel and the normal one 4; ReadPixelsRect relies on
    // these sizes.
    d.Format = isInteger ? DXGI_FORMAT_R32G32B32A32_UINT : DXGI_FORMAT_R8G8B8A8_UNORM;
    d.SampleDesc.Count = samples;
    // Both flags are needed, because the image is drawn into first and sampled later through
    // BindColorTexture.
    d.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
    device->CreateTexture2D(&d, nullptr, &colorTexture);
    if (HRESULT hr = device->CreateRenderTargetView(colorTexture, nullptr, &colorTarget); hr != S_OK) return hr;
    D3D11_SHADER_RESOURCE_VIEW_DESC v;
    v.Format = d.Format;
    v.ViewDimension = dimension;
    if (HRESULT hr = device->CreateShaderResourceView(colorTexture, &v, &colorView); hr != S_OK) return hr;
    const float border[4] = {0, 0, 0, 0};
    const D3D11_SAMPLER_DESC s = SamplerDesc(nearest, D3D11_TEXTURE_ADDRESS_CLAMP, border);
    device->CreateSamplerState(&s, &sampler);
    if (depth) {
        // Copied from the colour description so that size and sample count agree, which Direct3D
        // demands of a colour and depth pair.
        D3D11_TEXTURE2D_DESC z = d;
        // A typeless format lets the same memory be seen as D32_FLOAT for depth testing and as
        // R32_FLOAT for reading in a shader.
        z.Format = DXGI_FORMAT_R32_TYPELESS;
        z.BindFlags = D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE;
        // A reference to the member, so the texture created next is stored in the object and
        // ReleaseAll finds it, whichever of the two was chosen.
        ID3D11Texture2D*& texture = samples > 1 ? multisampledDepthTexture : depthTexture;
        device->CreateTexture2D(&z, nullptr, &texture);
        D3D11_DEPTH_STENCIL_VIEW_DESC dv;
        dv.Format = DXGI_FORMAT_D32_FLOAT;
        dv.ViewDimension = dimension;
        device->CreateDepthStencilView(texture, &dv, &depthTarget);
        D3D11_SHADER_RESOURCE_VIEW_DESC sv;
        sv.Format = DXGI_FORMAT_R32_FLOAT;
        sv.ViewDimension = dimension;
        device->CreateShaderResourceView(texture, &sv, &depthView);
    }
    return S_OK;
}

void TFramebufferDX11::CreateMultisampled(bool nearest, bool depth, int32_t w, int32_t h) {
    Make(nearest, depth, w, h, false, 4);
}

// The third argument is ignored. Targets made here have one sample, while CreateMultisampled asks
// for four.
int32_t TFramebufferDX11::Create(bool nearest, bool depth, bool, int32_t w, int32_t h, bool isInteger) {
    return Make(nearest, depth, w, h, isInteger, 1);
}

void TFramebufferDX11::Bind() {
    fDevice->currentTarget = this;
    ID3D11DeviceContext* context = fDevice->context;
    if (!context) return;
    // Direct3D does not allow an image to be read and drawn into at the same time. If unit 0 still
    // holds the colour or depth view of this target, it is emptied before the target is set. Other
    // units are not examined.
    ID3D11ShaderResourceView* bound = nullptr;
    context->PSGetShaderResources(0, 1, &bound);
    if (bound && (bound == colorView || (hasDepth && bound == depthView))) {
        ID3D11ShaderResourceView* none = nullptr;
        context->PSSetShaderResources(0, 1, &none);
    }
    // PSGetShaderResources adds a reference to the view it returns, which has to be given back.
    SafeRelease(bound);
    context->OMSetRenderTargets(1, &colorTarget, hasDepth ? depthTarget : nullptr);
    const D3D11_VIEWPORT viewport{0, 0, float(width), float(height), 0, 1};
    context->RSSetViewports(1, &viewport);
    const D3D11_RECT whole{0, 0, width, height};
    context->RSSetScissorRects(1, &whole);
}

void TFramebufferDX11::BindColorTexture(int32_t unit) {
    if (!fDevice->context || unit < 0) return;
    fDevice->context->PSSetShaderResources(UINT(unit), 1, &colorView);
    fDevice->context->PSSetSamplers(UINT(unit), 1, &sampler);
}

// Uses the same sampler as the colour image. A target made without depth binds a null view.
void TFramebufferDX11::BindDepthTexture(int32_t unit) {
    if (!fDevice->context || unit < 0) return;
    fDevice->context->PSSetShaderResources(UINT(unit), 1, &depthView);
    fDevice->context->PSSetSamplers(UINT(unit), 1, &sampler);
}

// Averages the samples of this target into another one. The destination must be single-sampled and
// of the same size, with both in the normal colour format. A target of another kind, or one
// without an image, is ignored.
void TFramebufferDX11::ResolveTo(TFramebuffer* target) {
    auto* to = dynamic_cast<TFramebufferDX11*>(target);
    if (!to || !to->colorTexture || !colorTexture) return;
    fDevice->context->ResolveSubresource(to->colorTexture, 0, colorTexture, 0, DXGI_FORMAT_R8G8B8A8_UNORM);
}

void TFramebufferDX11::GenerateMipmaps() {}

// A staging copy of the colour image (resolved when multisampled), mapped
// for reading; null when it cannot be had. The caller unmaps and releases.
ID3D11Texture2D* TFramebufferDX11::MapCopy(D3D11_MAPPED_SUBRESOURCE& mapped) {
    if (!colorTexture) return nullptr;
    D3D11_TEXTURE2D_DESC d;
    colorTexture->GetDesc(&d);
    d.Usage = D3D11_USAGE_STAGING;
    d.BindFlags = 0;
    d.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    // Staging textures cannot be multisampled, so the copy has a single sample per texel.
    d.SampleDesc.Count = 1;
    ID3D11Texture2D* staging = nullptr;
    if (FAILED(fDevice->device->CreateTexture2D(&d, nullptr, &staging))) return nullptr;
    if (colorTexture->desc.SampleDesc.Count > 1)
        fDevice->context->ResolveSubresource(staging, 0, colorTexture, 0, DXGI_FORMAT_R8G8B8A8_UNORM);
    else
        fDevice->context->CopyResource(staging, colorTexture);
    // SafeRelease also clears the pointer, so a failed Map makes the method return null.
    if (FAILED(fDevice->context->Map(staging, 0, D3D11_MAP_READ, 0, &mapped))) SafeRelease(staging);
    return staging;
}

// Copies rows from the top down, unlike ReadPixels. A start outside the image is moved to its
// nearest edge, and out is laid out for the full w even where fewer columns exist.
void TFramebufferDX11::ReadPixelsRect(void* out, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (!out || w <= 0 || h <= 0) return;
    D3D11_MAPPED_SUBRESOURCE mapped;
    ID3D11Texture2D* staging = MapCopy(mapped);
    if (!staging) return;
    const int32_t texel = integer ? 16 : 4;
    const int32_t tw = int32_t(staging->desc.Width), th = int32_t(staging->desc.Height);
    x = std::clamp(x, 0, tw - 1);
    y = std::clamp(y, 0, th - 1);
    // Rows and columns past the target are not read.
    const int32_t columns = std::min(w, tw - x);
    const auto* pixels = static_cast<const uint8_t*>(mapped.pData);
    for (int32_t i = 0; i < h && y + i < th; ++i)
        std::memcpy(static_cast<uint8_t*>(out) + size_t(i) * size_t(w) * texel,
                    pixels + size_t(y + i) * mapped.RowPitch + size_t(x) * texel, size_t(columns) * texel);
    fDevice->context->Unmap(staging, 0);
    SafeRelease(staging);
}

// Copies the whole image with the bottom row first, packed at four bytes per texel, so out must
// hold width * height * 4 bytes.
void TFramebufferDX11::ReadPixels(void* out) {
    if (!out) return;
    D3D11_MAPPED_SUBRESOURCE mapped;
    ID3D11Texture2D* staging = MapCopy(mapped);
    if (!staging) return;
    const UINT w = staging->desc.Width, h = staging->desc.Height;
    const auto* pixels = static_cast<const uint8_t*>(mapped.pData);
    for (UINT i = 0; i < h; ++i)
        std::memcpy(static_cast<uint8_t*>(out) + size_t(i) * w * 4, pixels + size_t(h - 1 - i) * mapped.RowPitch,
                    size_t(w) * 4);
    fDevice->context->Unmap(staging, 0);
    SafeRelease(staging);
}

// Returns a new texture, owned by the caller, that shares the image instead of copying it. Each
// AddRef pays for a pointer the texture will release, so either object may go first. Drawing into
// this target still changes the texture until Make gives the target a new image.
TTexture* TFramebufferDX11::TakeColorTexture() {
    auto* texture = new TTextureDX11(fDevice);
    texture->width = width;
    texture->height = height;
    texture->bytesPerTexel = 4;
    if (colorTexture) colorTexture->AddRef();
    if (colorView) colorView->AddRef();
    if (sampler) sampler->AddRef();
    texture->texture = colorTexture;
    texture->view = colorView;
    texture->sampler = sampler;
    return texture;
}

// --- buffers --------------------------------------------------------------------

TBufferDX11::TBufferDX11(TGraphicsSubSystemDX11* device, bool index, bool isDynamic, int32_t sizeBytes)
    : dynamic(isDynamic),
      fDevice(device) {
    // Must be set before MakeDynamic, which picks the bind flag from it. Static buffers, and
    // dynamic ones without a size, get their memory at the first Upload.
    isIndex = index;
    if (dynamic && sizeBytes > 0 && device->device) {
        capacity = sizeBytes;
        MakeDynamic(sizeBytes);
    }
}

TBufferDX11::~TBufferDX11() {
    // The subsystem keeps plain pointers to the bound buffers; clearing them keeps a later Draw
    // from using a deleted object.
    if (fDevice->currentVertexBuffer == this) fDevice->currentVertexBuffer = nullptr;
    if (fDevice->currentIndexBuffer == this) fDevice->currentIndexBuffer = nullptr;
    SafeRelease(buffer);
}

// Overwrites the buffer pointer without releasing it, so the caller must have released the old
// buffer first.
void TBufferDX11::MakeDynamic(int32_t sizeBytes) {
    D3D11_BUFFER_DESC d;
    d.ByteWidth = UINT(sizeBytes);
    d.Usage = D3D11_USAGE_DYNAMIC;
    d.BindFlags = isIndex ? D3D11_BIND_INDEX_BUFFER : D3D11_BIND_VERTEX_BUFFER;
    d.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
    GUARDED(fDevice->device->CreateBuffer(&d, nullptr, &buffer));
}

// Dynamic buffers are rewritten and bound on each call; static ones are filled once and need a
// separate Bind.
void TBufferDX11::Upload(int32_t sizeBytes, const void* data) {
    if (!fDevice->device || sizeBytes < 0) return;
    if (dynamic) {
        if (capacity < sizeBytes || !buffer) {
            SafeRelease(buffer);
            // The 16 spare bytes absorb small growth: with room for 64, a request for 100 makes a
            // buffer of 116, and a later one for 110 reuses it.
            capacity = sizeBytes + 16;
            MakeDynamic(capacity);
        }
        D3D11_MAPPED_SUBRESOURCE mapped;
        // Discarding drops the old contents, so each upload must bring all the data that the next
        // draws read.
        const HRESULT hr = fDevice->context->Map(buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped);
        GUARDED(hr);
        if (hr == S_OK) {
            if (data && sizeBytes > 0) std::memcpy(mapped.pData, data, size_t(sizeBytes));
            fDevice->context->Unmap(buffer, 0);
        }
        Bind();
        return;
    }
    // A static buffer keeps the contents of its first upload.
    if (buffer || sizeBytes == 0 || !data) return;
    capacity = sizeBytes;
    D3D11_BUFFER_DESC d;
    d.ByteWidth = UINT(sizeBytes);
    d.Usage = D3D11_USAGE_DEFAULT;
    d.BindFlags = isIndex ? D3D11_BIND_INDEX_BUFFER : D3D11_BIND_VERTEX_BUFFER;
    d.CPUAccessFlags = 0;
    D3D11_SUBRESOURCE_DATA initial{data, UINT(sizeBytes), UINT(sizeBytes)};
    GUARDED(fDevice->device->CreateBuffer(&d, &initial, &buffer));
}

// The three names share one path: whether the data are indices or vertices was settled in the
// constructor, not by the method called.
void TBufferDX11::UploadVertices(int32_t sizeBytes, const void* data) { Upload(sizeBytes, data); }
void TBufferDX11::UploadIndices(int32_t sizeBytes, const void* data) { Upload(sizeBytes, data); }
void TBufferDX11::UploadStream(int32_t sizeBytes, const void* data) { Upload(sizeBytes, data); }

// Only records the buffer; Draw passes it to the context, so the last one bound of each kind is
// used.
void TBufferDX11::Bind() {
    if (isIndex)
        fDevice->currentIndexBuffer = this;
    else
        fDevice->currentVertexBuffer = this;
}

// --- programs -----------------------------------------------------------------

TShaderDX11::~TShaderDX11() {
    // UploadConstants reads the program through this pointer, which must not outlive it.
    if (fDevice->currentProgram == this) fDevice->currentProgram = nullptr;
    ReleaseAll();
}

void TShaderDX11::ReleaseAll() {
    SafeRelease(pixelConstantBuffer);
    SafeRelease(vertexConstantBuffer);
    SafeRelease(inputLayout);
    SafeRelease(vertexShader);
    SafeRelease(pixelShader);
}

bool TShaderDX11::Load(const char* name) {
    if (!name) return false;
    return Compile(ShaderContainerText(name), name);
}

namespace {

// The code of a Direct3D entry without the line feed that ends it.
size_t CodeLength(const std::string& code) { return code.empty() ? 0 : code.size() - 1; }

}  // namespace

// Builds shaders, input layout and constant buffers from the "hlsl4" entries of a container. It
// returns false for an empty text, a missing device or a vertex stage without inputs. Code that
// Direct3D rejects throws through GUARDED instead.
bool TShaderDX11::Compile(const std::string& containerText, const char* name) {
    if (containerText.empty() || !fDevice->device) return false;
    ID3D11Device* device = fDevice->device;
    // Comes after the first checks, so an empty text leaves the previous program in place.
    ReleaseAll();
    ShaderStageData pixel, vertex;
    const bool hasPixel = ReadShaderContainer(containerText, name, "hlsl4", "ps", pixel);
    if (hasPixel) {
        GUARDED(device->CreatePixelShader(pixel.code.data(), CodeLength(pixel.code), nullptr, &pixelShader));
        TakePixelLayout(pixel);
    } else {
        pixelSize = 0;
    }
    const bool hasVertex = ReadShaderContainer(containerText, name, "hlsl4", "vs", vertex);
    if (hasVertex) {
        GUARDED(device->CreateVertexShader(vertex.code.data(), CodeLength(vertex.code), nullptr, &vertexShader));
        TakeVertexLayout(vertex);
    } else {
        vertexSize = 0;
    }
    if (vertex.attributes.empty()) {
        // Never drawn with: a program without inputs does not count as built.
        ReleaseAll();
        return false;
    }
    // Has to live until CreateInputLayout returns, as the elements point into these strings.
    std::vector<std::string> names;
    const std::vector<D3D11_INPUT_ELEMENT_DESC> elements = MakeInputLayoutDX11(vertex.attributes, names);
    // Direct3D checks the layout against the input signature inside the vertex shader's code,
    // hence the code is passed again.
    GUARDED(device->CreateInputLayout(elements.data(), UINT(elements.size()), vertex.code.data(),
                                      CodeLength(vertex.code), &inputLayout));
    // The blocks must be in place before the buffers below, which take their first contents from
    // them.
    AllocateBlocks();
    D3D11_BUFFER_DESC d;
    d.Usage = D3D11_USAGE_DYNAMIC;
    d.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
    d.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
    if (hasVertex) {
        // Sizes are in bytes here, and Direct3D accepts only multiples of 16 for constant buffers.
        d.ByteWidth = UINT(vertexSize);
        const D3D11_SUBRESOURCE_DATA initial{vertexConstants.data(), 0, 0};
        GUARDED(device->CreateBuffer(&d, &initial, &vertexConstantBuffer));
    }
    if (hasPixel) {
        d.ByteWidth = UINT(pixelSize);
        const D3D11_SUBRESOURCE_DATA initial{pixelConstants.data(), 0, 0};
        GUARDED(device->CreateBuffer(&d, &initial, &pixelConstantBuffer));
    }
    return true;
}

// Sets both shaders and the input layout, and records the program so that Draw finds its
// constants. The constants themselves are not sent here.
void TShaderDX11::Use() {
    ID3D11DeviceContext* context = fDevice->context;
    if (!context) return;
    context->VSSetShader(vertexShader, nullptr, 0);
    context->PSSetShader(pixelShader, nullptr, 0);
    context->IASetInputLayout(inputLayout);
    fDevice->currentProgram = this;
}

// The vertex shader stands for the whole program, since Compile releases everything when it
// returns false for missing inputs.
bool TShaderDX11::IsValid() { return vertexShader != nullptr; }

// Translates sources held in memory into a container and builds that. A null source counts as
// empty, and the last two arguments are ignored.
bool TShaderDX11::CreateRuntime(const char* fragmentSource, const char* vertexSource, const char*, const char*) {
    // A failed build leaves its log in the text, which Compile then refuses
    // as no container, so its result need not be consulted.
    std::string text;
    BuildRuntimeShaderContainer(fragmentSource ? fragmentSource : "", vertexSource ? vertexSource : "", text);
    return Compile(text, "<memory>");
}
