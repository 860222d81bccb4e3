/*
 * Draws through a Direct3D 9 device that Init creates after loading d3d9.dll at run time.
 * Textures, framebuffers, buffers and shaders hold a pointer to the subsystem and make their
 * resources from its device. Binding a buffer only records it as current; using a shader or
 * binding a framebuffer also tells the device at once. A draw call then passes the recorded
 * buffers and the vertex stride to the device and uploads the current program's constants. A frame
 * runs from BeginFrame, which opens the scene on the back buffer, through the draws to Present,
 * which closes and shows it.
 */
#include "graphicslib/SubSystemDX9.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/BaseFile.h"
#include "base/EngineGlobals.h"
#include "base/Format.h"
#include "base/Log.h"
#include "base/Utf8.h"

namespace {

// Codes 2 to 11 are already D3DBLEND numbers, D3DBLEND_ONE to D3DBLEND_SRCALPHASAT, and are cast
// unchanged. Other codes, 0 and 1 included, become D3DBLEND_ZERO.
D3DBLEND MapBlend(int32_t code) { return code >= 2 && code <= 11 ? static_cast<D3DBLEND>(code) : D3DBLEND_ZERO; }

// A mode that is neither clamp nor repeat falls back to border addressing, the same mode a new
// texture starts with.
D3DTEXTUREADDRESS MapWrap(int32_t mode) {
    if (mode == kWrapClamp) return D3DTADDRESS_CLAMP;
    if (mode == kWrapRepeat) return D3DTADDRESS_WRAP;
    return D3DTADDRESS_BORDER;
}

uint8_t ToByte(float value) {
    // value * 255 truncated; out-of-range and NaN values are held to a byte
    // instead of wrapping.
    const float scaled = value * 255.0f;
    // The negated test also catches NaN, because a comparison with NaN is false. A value of 0.5
    // gives 127.5 and is cut to 127.
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 255.0f) return 255;
    return uint8_t(scaled);
}

// Takes the digit from a nine-character semantic: "TEXCOORD3" gives 3. Plain "TEXCOORD" and the
// ten-character "TEXCOORD12" both give 0.
uint8_t UsageIndex(const std::string& semantic) {
    return semantic.size() == 9 && semantic[8] >= '0' && semantic[8] <= '9' ? uint8_t(semantic[8] - '0') : 0;
}

}  // namespace

// Lays the attributes out back to back in stream 0, in list order. Three floats, two floats and
// four single bytes get offsets 0, 12 and 20 and fill 24 bytes per vertex, so the vertex data must
// be packed in the same order. The end marker is left to the caller.
std::vector<D3DVERTEXELEMENT9> MakeVertexDeclarationDX9(const std::vector<ShaderAttributeRecord>& attributes) {
    std::vector<D3DVERTEXELEMENT9> elements;
    uint32_t offset = 0;
    for (const ShaderAttributeRecord& a : attributes) {
        D3DVERTEXELEMENT9 e{0, uint16_t(offset), D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0};
        switch (a.components) {
        case 1: e.Type = D3DDECLTYPE_FLOAT1; break;
        case 2: e.Type = D3DDECLTYPE_FLOAT2; break;
        case 3: e.Type = D3DDECLTYPE_FLOAT3; break;
        // UBYTE4 reaches the vertex shader as whole numbers from 0 to 255, not scaled to 0..1,
        // which suits values such as bone indices.
        default: e.Type = a.bytesPerComponent == 1 ? D3DDECLTYPE_UBYTE4 : D3DDECLTYPE_FLOAT4; break;
        }
        const std::string& s = a.semantic;
        // Position and texture coordinates match anywhere in the name, so "SV_POSITION" or
        // "TEXCOORD1" are accepted. The semantics below must match exactly.
        if (s.find("POSITION") != std::string::npos) {
            e.Usage = D3DDECLUSAGE_POSITION;
        } else if (s.find("TEXCOORD") != std::string::npos) {
            e.Usage = D3DDECLUSAGE_TEXCOORD;
            e.UsageIndex = UsageIndex(s);
        } else if (s == "COLOR") {
            e.Usage = D3DDECLUSAGE_COLOR;
        } else if (s == "NORMAL") {
            e.Usage = D3DDECLUSAGE_NORMAL;
        } else if (s == "BLENDWEIGHT") {
            e.Usage = D3DDECLUSAGE_BLENDWEIGHT;
        } else if (s == "BLENDINDICES") {
            e.Usage = D3DDECLUSAGE_BLENDINDICES;
        }
        elements.push_back(e);
        // Negative counts are held to 0, so the offset cannot move backwards.
        offset += uint32_t(std::max(a.components, 0) * std::max(a.bytesPerComponent, 0));
    }
    return elements;
}

// --- device ---------------------------------------------------------------------

TGraphicsSubSystemDX9::TGraphicsSubSystemDX9() {
    upsideDown = true;
    // Direct3D 9 puts pixel centres on whole coordinates, so a quad mapped one to one onto a
    // texture is half a pixel off unless it is shifted.
    halfPixelOffset = true;
}

// Buffers, shaders and framebuffers reach back into this object from their destructors, so they
// must be destroyed before it.
TGraphicsSubSystemDX9::~TGraphicsSubSystemDX9() {
    SafeRelease(backBuffer);
    SafeRelease(direct3D);
    SafeRelease(device);
}

// The four Create methods return new objects and keep no record of them, so their lifetime is the
// caller's concern.
TFramebuffer* TGraphicsSubSystemDX9::CreateFramebuffer() { return new TFramebufferDX9(this); }
TTexture* TGraphicsSubSystemDX9::CreateTexture() { return new TTextureDX9(this); }
TShader* TGraphicsSubSystemDX9::CreateShader() { return new TShaderDX9(this); }
// The second argument is ignored: TBufferDX9::Make requests dynamic usage for every buffer.
TBuffer* TGraphicsSubSystemDX9::CreateBuffer(bool isIndex, bool, int32_t sizeBytes) {
    return new TBufferDX9(this, isIndex, sizeBytes);
}
// Null means that drawing goes to the back buffer.
TFramebuffer* TGraphicsSubSystemDX9::GetCurrentTarget() { return currentTarget; }
int32_t TGraphicsSubSystemDX9::GetMaxTextureSize() { return 16384; }
std::string TGraphicsSubSystemDX9::GetName() { return std::string(); }

bool TGraphicsSubSystemDX9::Init(int32_t, int32_t) {
    if (create) return true;
    // Loading the library at run time lets a machine without it end in a log message and false,
    // where a linked import would stop the program from starting.
    HMODULE library = LoadLibraryW(L"d3d9.dll");
    if (!library) {
        if (LogLevel >= 0) LogMessage(0, L"No D3D9 module found - aborting!\n");
        return false;
    }
    auto entry = reinterpret_cast<PFN_DIRECT3D_CREATE9>(GetProcAddress(library, "Direct3DCreate9"));
    if (!entry) {
        if (LogLevel >= 0) LogMessage(0, L"No Direct3DCreate9 function found - aborting!\n");
        return false;
    }
    // Direct3DCreate9 returns null when the installed runtime does not support the SDK version
    // passed to it.
    direct3D = entry(D3D_SDK_VERSION);
    if (!direct3D) {
        if (LogLevel >= 0) LogMessage(0, L"DirectX runtime library is not installed.");
        return false;
    }
    create = entry;
    if (!MainWindow) return false;
    HWND window = MainWindow;
    int w = 0, h = 0;
    SDL_GetWindowSize(MainWindow, &w, &h);
    surfaceWidth = w;
    surfaceHeight = h;
    // The screen size replaces the window size just read, so the back buffer made below need not
    // be recreated when the window grows up to that size.
    surfaceWidth = GetSystemMetrics(SM_CXSCREEN);
    surfaceHeight = GetSystemMetrics(SM_CYSCREEN);

    // Picks the adapter whose monitor shows the window, so the device is made on the right
    // graphics output. Adapter 0 is used when none matches.
    const HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    UINT adapter = 0;
    for (UINT i = 0; i < direct3D->GetAdapterCount(); ++i)
        if (direct3D->GetAdapterMonitor(i) == monitor) adapter = i;
    D3DCAPS9 caps;
    if (FAILED(direct3D->GetDeviceCaps(adapter, D3DDEVTYPE_HAL, &caps))) return false;

    D3DPRESENT_PARAMETERS p;
    // A negative size is held to 0, as the conversion to UINT would turn it into a huge number.
    p.BackBufferWidth = UINT(std::max(surfaceWidth, 0));
    p.BackBufferHeight = UINT(std::max(surfaceHeight, 0));
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.BackBufferCount = 1;
    p.MultiSampleType = D3DMULTISAMPLE_NONE;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.hDeviceWindow = window;
    p.Windowed = 1;
    // The device gets no depth buffer of its own, so the format on the next line is ignored.
    // Framebuffers that need depth create their own surface.
    p.EnableAutoDepthStencil = 0;
    p.AutoDepthStencilFormat = D3DFMT_D16;
    p.Flags = D3DPRESENTFLAG_VIDEO;
    p.FullScreen_RefreshRateInHz = 0;
    // Present waits for the vertical blank, which limits the frame rate to the display's refresh
    // rate.
    p.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    // Hardware without transform and lighting support still gets a device, with vertices processed
    // on the CPU.
    const DWORD processing = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                                                                             : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    // Without D3DCREATE_FPU_PRESERVE, Direct3D may switch the calling thread's floating-point unit
    // to single precision, which would spoil double arithmetic elsewhere. D3DCREATE_MULTITHREADED
    // makes the device guard its calls with a lock, and D3DCREATE_NOWINDOWCHANGES keeps it from
    // altering the focus window.
    const HRESULT hr = direct3D->CreateDevice(
        adapter, D3DDEVTYPE_HAL, window,
        processing | D3DCREATE_MULTITHREADED | D3DCREATE_FPU_PRESERVE | D3DCREATE_NOWINDOWCHANGES, &p, &device);
    if (FAILED(hr)) {
        if (LogLevel >= 0) LogMessage(0, L"Could not create Direct3D Device: %d", int32_t(hr));
        return false;
    }
    device->SetRenderState(D3DRS_AMBIENT, 0x00FFFFFF);
    device->SetRenderState(D3DRS_LIGHTING, 0);
    // With culling and depth test off, triangles are drawn whichever way they wind, and later
    // draws cover earlier ones.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, 0);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    // Keeps a reference to the original render target, so that BindBackBuffer can return to it
    // after a framebuffer was bound. The destructor releases it.
    device->GetRenderTarget(0, &backBuffer);
    return true;
}

// Must be paired with Present, which ends the scene begun here. Binding the back buffer also
// undoes a framebuffer left bound by the previous frame.
void TGraphicsSubSystemDX9::BeginFrame(int32_t, int32_t) {
    if (!device) return;
    device->BeginScene();
    BindBackBuffer();
}

void TGraphicsSubSystemDX9::Present() {
    if (!device) return;
    // The scene has to be closed first, as Direct3D 9 refuses to present between BeginScene and
    // EndScene.
    device->EndScene();
    const RECT r{0, 0, surfaceWidth, surfaceHeight};
    device->Present(&r, &r, nullptr, nullptr);
}

// Only the stride is kept. Component counts and offsets come from the vertex declaration that the
// shader builds in Compile.
void TGraphicsSubSystemDX9::SetVertexAttribute(int32_t, int32_t, int32_t stride, int32_t, int32_t) {
    vertexStride = uint32_t(stride);
}
// The attributes share one interleaved stream, so the stride of the first record serves for all of
// them. A null record leaves the old stride in place.
void TGraphicsSubSystemDX9::SetVertexAttributes3(const VertexAttributeRecord* a, const VertexAttributeRecord*,
                                                 const VertexAttributeRecord*) {
    if (a) vertexStride = uint32_t(a->stride);
}
void TGraphicsSubSystemDX9::SetVertexAttributes2(const VertexAttributeRecord* a, const VertexAttributeRecord*) {
    if (a) vertexStride = uint32_t(a->stride);
}
void TGraphicsSubSystemDX9::SetVertexAttributes1(const VertexAttributeRecord* a) {
    if (a) vertexStride = uint32_t(a->stride);
}

// Sends both constant blocks, starting at register 0. Runs before each draw, so values set after
// Use still take effect. A register holds four floats or 16 bytes: a 64-byte block fills four
// registers.
void TGraphicsSubSystemDX9::UploadConstants() {
    TShaderDX9* program = currentProgram;
    // Without a current program the device keeps the constants it already has.
    if (!program) return;
    device->SetVertexShaderConstantF(0, reinterpret_cast<const float*>(program->vertexConstants.data()),
                                     UINT(program->vertexConstants.size() / 16));
    device->SetPixelShaderConstantF(0, reinterpret_cast<const float*>(program->pixelConstants.data()),
                                    UINT(program->pixelConstants.size() / 16));
}

void TGraphicsSubSystemDX9::DrawTriangles(int32_t, int32_t) {}

void TGraphicsSubSystemDX9::DrawLines(int32_t first, int32_t count) {
    if (!device || count <= 0) return;
    // The vertex buffer reaches the device here and not in Bind, because SetStreamSource needs the
    // stride as well, which may be set after Bind.
    device->SetStreamSource(0, currentVertexBuffer ? currentVertexBuffer->vertexBuffer : nullptr,
                            UINT(std::max(first, 0)), vertexStride);
    device->SetIndices(nullptr);
    UploadConstants();
    // A line list uses two vertices per line: a count of 7 draws 3 lines and drops the last
    // vertex.
    device->DrawPrimitive(D3DPT_LINELIST, 0, UINT(count / 2));
}

void TGraphicsSubSystemDX9::DrawLineLoop(int32_t, int32_t) {}

void TGraphicsSubSystemDX9::DrawIndexedTriangles(int32_t firstIndex, int32_t indexCount) {
    // An empty draw is dropped before it touches device state.
    if (!device || indexCount <= 0) return;
    device->SetStreamSource(0, currentVertexBuffer ? currentVertexBuffer->vertexBuffer : nullptr,
                            UINT(std::max(firstIndex, 0)), vertexStride);
    device->SetIndices(currentIndexBuffer ? currentIndexBuffer->indexBuffer : nullptr);
    UploadConstants();
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, UINT(indexCount), 0, UINT(indexCount / 3));
}

void TGraphicsSubSystemDX9::DrawIndexedLines(int32_t, int32_t) {}

// Clears currentTarget even without a device, so GetCurrentTarget and Clear agree that no
// framebuffer is bound.
void TGraphicsSubSystemDX9::BindBackBuffer() {
    currentTarget = nullptr;
    if (!device) return;
    device->SetRenderTarget(0, backBuffer);
    // SetRenderTarget resets the viewport to the full size of the target, here as large as the
    // screen, so the smaller surface size must be set after it.
    const D3DVIEWPORT9 viewport{0, 0, DWORD(std::max(surfaceWidth, 0)), DWORD(std::max(surfaceHeight, 0)), 0, 1};
    device->SetViewport(&viewport);
}

// A null texture empties the unit, which is needed before a framebuffer's colour texture can be
// drawn into again without being read at the same time.
void TGraphicsSubSystemDX9::UnbindTexture(int32_t unit) {
    if (device && unit >= 0) device->SetTexture(DWORD(unit), nullptr);
}

// Only stores the colour as bytes; Clear applies it.
void TGraphicsSubSystemDX9::SetClearColor(float r, float g, float b, float a) {
    clearAlpha = ToByte(a);
    clearRed = ToByte(r);
    clearGreen = ToByte(g);
    clearBlue = ToByte(b);
}

void TGraphicsSubSystemDX9::Clear(bool) {
    if (!device) return;
    DWORD flags = D3DCLEAR_TARGET;
    // Direct3D 9 fails a clear that asks for depth when no depth surface is attached, so the flag
    // depends on the bound framebuffer and not on the argument. On the back buffer only colour is
    // cleared.
    if (currentTarget && currentTarget->hasDepth && currentTarget->depthSurface) flags |= D3DCLEAR_ZBUFFER;
    // Packs the bytes as ARGB: alpha 255, red 255, green 128 and blue 0 give 0xFFFF8000.
    const D3DCOLOR color = DWORD(clearAlpha) << 24 | DWORD(clearRed) << 16 | DWORD(clearGreen) << 8 | DWORD(clearBlue);
    device->Clear(0, nullptr, flags, color, 1.0f, 0);
}

void TGraphicsSubSystemDX9::SetBlendFunc(int32_t src, int32_t dst, int32_t srcAlpha, int32_t dstAlpha) {
    if (!device) return;
    device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    device->SetRenderState(D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    // Without this state Direct3D ignores the two alpha factors below and blends alpha with the
    // colour factors.
    device->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, 1);
    device->SetRenderState(D3DRS_SRCBLEND, MapBlend(src));
    device->SetRenderState(D3DRS_DESTBLEND, MapBlend(dst));
    // An alpha code of 0 means "same as colour". A call with 5, 6, 0, 0 uses source alpha and
    // inverse source alpha for both colour and alpha.
    device->SetRenderState(D3DRS_SRCBLENDALPHA, MapBlend(srcAlpha ? srcAlpha : src));
    device->SetRenderState(D3DRS_DESTBLENDALPHA, MapBlend(dstAlpha ? dstAlpha : dst));
}

// Copies part of the back buffer, whichever target is bound, into out as packed RGB, three bytes
// per pixel, bottom row first. Out must hold width * height * 3 bytes. The result is true even
// when nothing could be copied, and out then keeps its contents.
bool TGraphicsSubSystemDX9::ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* out) {
    if (!device || !out || width <= 0 || height <= 0) return true;
    IDirect3DSurface9* buffer = nullptr;
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &buffer))) return true;
    D3DSURFACE_DESC d;
    buffer->GetDesc(&d);
    IDirect3DSurface9* copy = nullptr;
    // The back buffer is not created lockable, so its pixels go through a system memory surface.
    // GetRenderTargetData requires that surface to have the same size and format.
    if (SUCCEEDED(
            device->CreateOffscreenPlainSurface(d.Width, d.Height, d.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr)) &&
        SUCCEEDED(device->GetRenderTargetData(buffer, copy))) {
        // Only the part inside the current surface size is read, as the back buffer may be larger
        // than the window.
        const int32_t w = std::min(surfaceWidth, int32_t(d.Width)), h = std::min(surfaceHeight, int32_t(d.Height));
        const RECT r{0, 0, w, h};
        D3DLOCKED_RECT locked;
        if (w > 0 && h > 0 && SUCCEEDED(copy->LockRect(&locked, &r, 0))) {
            x = std::max(x, 0);
            y = std::max(y, 0);
            // Pixels outside the locked rectangle are not read.
            const int32_t columns = std::clamp(w - x, 0, width);
            const auto* pixels = static_cast<const uint8_t*>(locked.pBits);
            for (int32_t i = 0; i < height; ++i) {
                // Flips the rows: with y 10 and height 4, output row 0 comes from surface row 13
                // and output row 3 from row 10.
                const int32_t row = y + height - 1 - i;
                // A row below the surface is skipped, and its place in out stays untouched.
                if (row >= h) continue;
                // Rows are Pitch bytes apart, which may be more than the pixels need, so the row
                // offset cannot be worked out from the width.
                const uint8_t* from = pixels + size_t(row) * size_t(locked.Pitch) + size_t(x) * 4;
                uint8_t* to = out + size_t(i) * size_t(width) * 3;
                // With w 800, x 700 and width 200, columns is 100: the last 100 pixels of the
                // output row are not written.
                for (int32_t c = 0; c < columns; ++c) {
                    // X8R8G8B8 pixels lie in memory as blue, green, red and an unused byte, so red
                    // and blue change places.
                    to[c * 3 + 0] = from[c * 4 + 2];
                    to[c * 3 + 1] = from[c * 4 + 1];
                    to[c * 3 + 2] = from[c * 4 + 0];
                }
            }
            copy->UnlockRect();
        }
    }
    SafeRelease(copy);
    // GetBackBuffer added a reference to the surface, which has to be given back.
    SafeRelease(buffer);
    return true;
}

// Changes the area used for viewport, reading and presenting. The back buffer keeps its size, and
// the viewport follows at the next BindBackBuffer.
void TGraphicsSubSystemDX9::SetSurfaceSize(int32_t width, int32_t height, bool) {
    surfaceWidth = width;
    surfaceHeight = height;
}

void TGraphicsSubSystemDX9::EnableScissor(int32_t, int32_t, int32_t, int32_t) {}
void TGraphicsSubSystemDX9::DisableScissor() {}
void TGraphicsSubSystemDX9::SetDepthTest(bool) {}
void TGraphicsSubSystemDX9::SetCulling(bool) {}
// The viewport follows the render target: BindBackBuffer and TFramebufferDX9::Bind set it, and
// this call changes nothing.
void TGraphicsSubSystemDX9::SetViewport(int32_t, int32_t, int32_t, int32_t) {}

std::string TGraphicsSubSystemDX9::GetDeviceDescription() {
    if (!direct3D) return std::string();
    std::wstring text;
    for (UINT i = 0; i < direct3D->GetAdapterCount(); ++i) {
        D3DADAPTER_IDENTIFIER9 id;
        // An adapter that gives no identifier is left out, and the others keep their own numbers.
        if (FAILED(direct3D->GetAdapterIdentifier(i, 0, &id))) continue;
        // Forces a terminator, so the conversion cannot run past the end of the array.
        id.Description[sizeof(id.Description) - 1] = 0;
        std::wstring description;
        FromUTF8(description, id.Description);
        text += Format(L"[%d] %s\n", int32_t(i), description.c_str());
    }
    return ToUTF8(text);
}

// --- textures ---------------------------------------------------------------

TTextureDX9::~TTextureDX9() { SafeRelease(texture); }

// Makes a one-level A8R8G8B8 texture, also for three-byte source texels, which UpdateRect widens.
// The size is stored before the device check, so it is known even when no texture was made. The
// managed pool keeps a system memory copy, which allows locking and lets the texture survive a
// lost device.
void TTextureDX9::Create(const TTextureOptions& o) {
    SafeRelease(texture);
    width = o.width;
    height = o.height;
    bytesPerTexel = o.bytesPerTexel;
    isFloat = false;
    // The minification choice sets both filters, as Bind uses this one value for each.
    filter = o.nearestMin ? D3DTEXF_POINT : D3DTEXF_LINEAR;
    if (!fDevice->device || o.width <= 0 || o.height <= 0) return;
    fDevice->device->CreateTexture(UINT(o.width), UINT(o.height), 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture,
                                   nullptr);
}

// Float texels are stored as A8R8G8B8, each channel clamped to 0..1, so the
// texture takes the same room and no upload writes past it.
void TTextureDX9::CreateFloat(int32_t w, int32_t h) {
    Create(TTextureOptions{false, false, false, false, 4, w, h});
    // Has to follow Create, which resets isFloat to false.
    isFloat = true;
}

void TTextureDX9::Bind(int32_t unit) {
    if (!fDevice->device || unit < 0) return;
    IDirect3DDevice9* d = fDevice->device;
    d->SetTexture(DWORD(unit), texture);
    // Sampler states belong to the unit and not to the texture in Direct3D 9, so each Bind sets
    // them again; otherwise the previous texture's filter and addressing would apply. Border
    // colour 0 is transparent black.
    d->SetSamplerState(DWORD(unit), D3DSAMP_BORDERCOLOR, 0);
    d->SetSamplerState(DWORD(unit), D3DSAMP_MAGFILTER, filter);
    d->SetSamplerState(DWORD(unit), D3DSAMP_MINFILTER, filter);
    d->SetSamplerState(DWORD(unit), D3DSAMP_ADDRESSU, addressMode);
    d->SetSamplerState(DWORD(unit), D3DSAMP_ADDRESSV, addressMode);
}

void TTextureDX9::UpdateRect(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* data) {
    // A negative start is refused, while a rectangle that runs over the right or bottom edge is
    // cut.
    if (!texture || !data || w <= 0 || h <= 0 || x < 0 || y < 0) return;
    // A rectangle reaching past the texture is cut to it.
    const int32_t columns = std::min(w, width - x), rows = std::min(h, height - y);
    // With width 64, x 60 and w 10, columns is 4. Nothing is left when the start lies at or beyond
    // an edge.
    if (columns <= 0 || rows <= 0) return;
    D3DLOCKED_RECT locked;
    // A null rectangle locks the whole level, so the offsets below count from the texture's own
    // corner.
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) return;
    auto* bits = static_cast<uint8_t*>(locked.pBits);
    // A float texel is four floats, 16 bytes. Other texels have four bytes unless bytesPerTexel is
    // 3.
    const size_t sourceTexel = isFloat ? 16 : (bytesPerTexel == 3 ? 3 : 4);
    for (int32_t row = 0; row < rows; ++row) {
        // Source rows are w texels apart even when the rectangle was cut, so the texels beyond the
        // edge are stepped over.
        const uint8_t* from = data + size_t(row) * size_t(w) * sourceTexel;
        uint8_t* to = bits + size_t(y + row) * size_t(locked.Pitch) + size_t(x) * 4;
        for (int32_t c = 0; c < columns; ++c, from += sourceTexel, to += 4) {
            uint8_t rgba[4];
            if (isFloat) {
                float f[4];
                // The source is only a byte pointer and may not be aligned for floats, so the
                // texel is copied out.
                std::memcpy(f, from, 16);
                for (int i = 0; i < 4; ++i) rgba[i] = ToByte(f[i]);
            } else {
                rgba[0] = from[0];
                rgba[1] = from[1];
                rgba[2] = from[2];
                // Three-byte texels carry no alpha and become opaque.
                rgba[3] = sourceTexel == 3 ? 255 : from[3];
            }
            // A8R8G8B8 lies in memory as blue, green, red, alpha, so red and blue are swapped.
            to[0] = rgba[2];
            to[1] = rgba[1];
            to[2] = rgba[0];
            to[3] = rgba[3];
        }
    }
    texture->UnlockRect(0);
}

// Data must hold width * height tightly packed texels in the layout chosen by Create or
// CreateFloat. Null data is ignored by UpdateRect.
void TTextureDX9::Upload(const void* data) { UpdateRect(0, 0, width, height, static_cast<const uint8_t*>(data)); }

// Stores the settings only; the device sees them at the next Bind.
void TTextureDX9::SetSampler(bool nearest, int32_t wrapMode, float r, float g, float b, float a) {
    filter = nearest ? D3DTEXF_POINT : D3DTEXF_LINEAR;
    addressMode = MapWrap(wrapMode);
    borderRed = r;
    borderGreen = g;
    borderBlue = b;
    borderAlpha = a;
}

void TTextureDX9::EnableMipmapFilter(bool) {}
void TTextureDX9::GenerateMipmaps() {}
bool TTextureDX9::IsValid() { return texture != nullptr; }

// --- render targets ---------------------------------------------------------

TFramebufferDX9::TFramebufferDX9(TGraphicsSubSystemDX9* device) : fDevice(device) {
    // A width of -1 marks a framebuffer whose Create has not been called yet, which is what
    // IsValid tests.
    width = -1;
    height = -1;
}

TFramebufferDX9::~TFramebufferDX9() {
    // Clear reads through currentTarget, so the pointer must not outlive the object.
    if (fDevice->currentTarget == this) fDevice->currentTarget = nullptr;
    ReleaseAll();
}

void TFramebufferDX9::ReleaseAll() {
    SafeRelease(colorSurface);
    SafeRelease(colorTexture);
    SafeRelease(depthSurface);
}

bool TFramebufferDX9::IsValid() { return width != -1; }

// Replaces old surfaces and returns an HRESULT; without a device or with an empty size it is
// D3DERR_INVALIDCALL. Only the depth flag and the size are used. Direct3D 9 allows render targets
// only in the default pool.
int32_t TFramebufferDX9::Create(bool, bool depth, bool, int32_t w, int32_t h, bool) {
    ReleaseAll();
    width = w;
    height = h;
    hasDepth = depth;
    IDirect3DDevice9* d = fDevice->device;
    if (!d || w <= 0 || h <= 0) return D3DERR_INVALIDCALL;
    if (depth)
        d->CreateDepthStencilSurface(UINT(w), UINT(h), D3DFMT_D32, D3DMULTISAMPLE_NONE, 0, 0, &depthSurface, nullptr);
    d->CreateTexture(UINT(w), UINT(h), 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &colorTexture,
                     nullptr);
    if (!colorTexture) return D3DERR_INVALIDCALL;
    // The surface is level 0 of the texture itself, so what is drawn through it is what
    // BindColorTexture later samples, without a copy.
    return colorTexture->GetSurfaceLevel(0, &colorSurface);
}

// Builds a target with one sample per pixel and drops the result code of Create.
void TFramebufferDX9::CreateMultisampled(bool nearest, bool depth, int32_t w, int32_t h) {
    Create(nearest, depth, false, w, h, false);
}

void TFramebufferDX9::Bind() {
    fDevice->currentTarget = this;
    IDirect3DDevice9* d = fDevice->device;
    if (!d) return;
    if (colorSurface) d->SetRenderTarget(0, colorSurface);
    if (hasDepth) d->SetDepthStencilSurface(depthSurface);
    // Set after SetRenderTarget, which resets the viewport.
    const D3DVIEWPORT9 viewport{0, 0, DWORD(std::max(width, 0)), DWORD(std::max(height, 0)), 0, 1};
    d->SetViewport(&viewport);
}

void TFramebufferDX9::BindColorTexture(int32_t unit) {
    IDirect3DDevice9* d = fDevice->device;
    if (!d || unit < 0) return;
    d->SetTexture(DWORD(unit), colorTexture);
    d->SetSamplerState(DWORD(unit), D3DSAMP_BORDERCOLOR, 0);
    d->SetSamplerState(DWORD(unit), D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(DWORD(unit), D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    // Clamping keeps linear filtering at an edge from mixing in texels of the opposite edge.
    d->SetSamplerState(DWORD(unit), D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    d->SetSamplerState(DWORD(unit), D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
}

void TFramebufferDX9::BindDepthTexture(int32_t) {}
void TFramebufferDX9::ResolveTo(TFramebuffer*) {}
void TFramebufferDX9::GenerateMipmaps() {}
void TFramebufferDX9::ReadPixelsRect(void*, int32_t, int32_t, int32_t, int32_t) {}
void TFramebufferDX9::ReadPixels(void*) {}
TTexture* TFramebufferDX9::TakeColorTexture() { return nullptr; }

// --- buffers --------------------------------------------------------------------

TBufferDX9::TBufferDX9(TGraphicsSubSystemDX9* device, bool index, int32_t sizeBytes) : fDevice(device) {
    // Must be set before Make, which picks the kind of buffer by it.
    isIndex = index;
    capacity = sizeBytes;
    Make(sizeBytes);
}

TBufferDX9::~TBufferDX9() {
    // The draw calls read through these pointers, so a destroyed buffer must not stay current.
    if (fDevice->currentVertexBuffer == this) fDevice->currentVertexBuffer = nullptr;
    if (fDevice->currentIndexBuffer == this) fDevice->currentIndexBuffer = nullptr;
    SafeRelease(indexBuffer);
    SafeRelease(vertexBuffer);
}

// Drops the old buffer with its contents and creates a new one. Without a device or with a size of
// 0 both pointers stay null.
void TBufferDX9::Make(int32_t sizeBytes) {
    SafeRelease(indexBuffer);
    SafeRelease(vertexBuffer);
    IDirect3DDevice9* d = fDevice->device;
    if (!d || sizeBytes <= 0) return;
    // Indices are 32 bits wide, so callers must supply four bytes per index.
    if (isIndex)
        d->CreateIndexBuffer(UINT(sizeBytes), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, D3DFMT_INDEX32, D3DPOOL_DEFAULT,
                             &indexBuffer, nullptr);
    else
        d->CreateVertexBuffer(UINT(sizeBytes), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &vertexBuffer,
                              nullptr);
}

// Replaces the buffer's contents and makes it current, so a draw can follow without a separate
// Bind.
void TBufferDX9::Upload(int32_t sizeBytes, const void* data) {
    if (sizeBytes < 0) return;
    // Grows but does not shrink: with capacity 100, an upload of 250 bytes makes a new buffer, and
    // a later one of 80 reuses it.
    if (capacity < sizeBytes) {
        capacity = sizeBytes;
        Make(sizeBytes);
    }
    IDirect3DResource9* buffer = isIndex ? static_cast<IDirect3DResource9*>(indexBuffer) : vertexBuffer;
    void* bits = nullptr;
    // D3DLOCK_DISCARD lets the driver hand out fresh memory while the GPU still reads the old
    // data, so the upload need not wait. The former contents are lost, so partial updates are not
    // possible this way.
    if (buffer && sizeBytes > 0 && SUCCEEDED(buffer->Lock(0, UINT(sizeBytes), &bits, D3DLOCK_DISCARD))) {
        if (data) std::memcpy(bits, data, size_t(sizeBytes));
        buffer->Unlock();
    }
    Bind();
}

// The three upload methods are alike: the constructor's index flag decides the kind of buffer, not
// the method called.
void TBufferDX9::UploadVertices(int32_t sizeBytes, const void* data) { Upload(sizeBytes, data); }
void TBufferDX9::UploadIndices(int32_t sizeBytes, const void* data) { Upload(sizeBytes, data); }
void TBufferDX9::UploadStream(int32_t sizeBytes, const void* data) { Upload(sizeBytes, data); }

void TBufferDX9::Bind() {
    if (isIndex)
        fDevice->currentIndexBuffer = this;
    else
        fDevice->currentVertexBuffer = this;
}

// --- programs -----------------------------------------------------------------

TShaderDX9::~TShaderDX9() {
    // UploadConstants reads through currentProgram before each draw, so the pointer is cleared
    // with the object.
    if (fDevice->currentProgram == this) fDevice->currentProgram = nullptr;
    ReleaseAll();
}

void TShaderDX9::ReleaseAll() {
    SafeRelease(declaration);
    SafeRelease(vertexShader);
    SafeRelease(pixelShader);
}

bool TShaderDX9::Load(const char* name) {
    if (!name) return false;
    return Compile(ShaderContainerText(name), name);
}

// Builds the pixel stage, then the vertex stage, the constant blocks and the vertex declaration
// from one container text.
bool TShaderDX9::Compile(const std::string& containerText, const char* name) {
    IDirect3DDevice9* d = fDevice->device;
    if (!d) return false;
    // The previous shaders go before the container is read, so a failed compile does not keep the
    // old program.
    ReleaseAll();
    ShaderStageData pixel, vertex;
    if (!ReadShaderContainer(containerText, name, "hlsl3", "ps", pixel)) return false;
    // The result code is not tested here; a refused shader shows as a null pointer further down.
    d->CreatePixelShader(pixel.code.data(), pixel.code.size(), &pixelShader);
    TakePixelLayout(pixel);
    if (!ReadShaderContainer(containerText, name, "hlsl3", "vs", vertex)) return false;
    d->CreateVertexShader(vertex.code.data(), vertex.code.size(), &vertexShader);
    TakeVertexLayout(vertex);
    AllocateBlocks();
    // Opaque white leaves the output unchanged where a program multiplies by this constant, until
    // a caller sets another colour.
    SetVec4("color", 1, 1, 1, 1);
    std::vector<D3DVERTEXELEMENT9> elements = MakeVertexDeclarationDX9(vertex.attributes);
    // CreateVertexDeclaration gets no element count and reads up to this marker.
    elements.push_back(D3DDECL_END);
    d->CreateVertexDeclaration(elements.data(), &declaration);
    // Code the device refused leaves the program without a shader: it does
    // not count as built, and says why.
    if (!vertexShader || !pixelShader) {
        if (LogLevel >= 0)
            LogMessageUTF8Arg(0, L"Building shader program %s failed: the device refused its hlsl3 code",
                              name ? name : "");
        // Drops both stages, so no half-built program remains and IsValid returns false.
        ReleaseAll();
        return false;
    }
    return true;
}

// Sets the stages and the vertex layout together. Constants are not sent here but by
// UploadConstants at each draw.
void TShaderDX9::Use() {
    IDirect3DDevice9* d = fDevice->device;
    if (!d) return;
    d->SetVertexShader(vertexShader);
    d->SetPixelShader(pixelShader);
    d->SetVertexDeclaration(declaration);
    fDevice->currentProgram = this;
}

// The vertex shader is created last, and Compile drops both stages when either is missing, so
// testing this one covers the pair.
bool TShaderDX9::IsValid() { return vertexShader != nullptr; }

// A float holds whole numbers exactly up to 16777216; larger ones may be rounded.
void TShaderDX9::SetInt(const char* name, int32_t value) { SetFloat(name, float(value)); }
