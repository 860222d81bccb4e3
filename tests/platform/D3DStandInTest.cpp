// The in-memory Direct3D devices: what they accept as shader code and input
// layouts, and that their resources hold real bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/d3d/D3D11.h"
#include "platform/d3d/D3D9.h"

namespace {

// The signature these tests check against: two float pairs and an unsigned COLOR. TEXCOORD has
// index 1, so an index that is lost or reset to zero on the way shows up.
TD3DShaderCode VertexCode() {
    TD3DShaderCode code;
    code.target = "vs_4_0";
    code.inputs = {{"POSITION", 0, false, 2}, {"TEXCOORD", 1, false, 2}, {"COLOR", 0, true, 4}};
    code.body = "void main() {}";
    return code;
}

// Ties the installation to a scope, so that a test which returns early on a failed ASSERT still
// removes it and the next test starts without it.
struct StandIns {
    StandIns() { InstallD3DStandIns(); }
    ~StandIns() { RemoveD3DStandIns(); }
};

// A device without a window: the swap chain's size is given.
struct Device11 {
    // Declared first, so it is constructed before the device is made and destroyed after the
    // destructor's body has released the three interfaces.
    StandIns standIns;
    IDXGISwapChain* chain = nullptr;
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
    // A constructor cannot use ASSERT, which returns a value, so a failed creation is only
    // recorded here and the test goes on with the pointers it got.
    Device11() {
        DXGI_SWAP_CHAIN_DESC desc;
        desc.BufferDesc.Width = 8;
        desc.BufferDesc.Height = 4;
        desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        desc.BufferCount = 1;
        // A non-null handle that names no window. The 8 by 4 size above is the one the pitch and
        // pixel checks below count on.
        desc.OutputWindow = reinterpret_cast<HWND>(uintptr_t(1));
        EXPECT_EQ(D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0,
                                                D3D11_SDK_VERSION, &desc, &chain, &device, nullptr, &context),
                  S_OK);
    }
    // Releases only what the constructor obtained. Buffers, views, layouts and textures taken
    // through the device are the test's own to release.
    ~Device11() {
        SafeRelease(context);
        SafeRelease(device);
        SafeRelease(chain);
    }
};

}  // namespace

TEST(D3DBytecode, RoundTripsAndRefusesEveryDamagedForm) {
    // The encoded text states the length of its body, which is why extra bytes at the end can be
    // told from code and a body that is one byte short can be refused.
    const std::string good = EncodeD3DBytecode(VertexCode());
    TD3DShaderCode decoded;
    ASSERT_TRUE(DecodeD3DBytecode(good.data(), good.size(), decoded));
    EXPECT_EQ(decoded.target, "vs_4_0");
    ASSERT_EQ(decoded.inputs.size(), 3u);
    EXPECT_EQ(decoded.inputs[1].semantic, "TEXCOORD");
    EXPECT_EQ(decoded.inputs[1].index, 1u);
    EXPECT_TRUE(decoded.inputs[2].isUnsigned);
    EXPECT_EQ(decoded.body, "void main() {}");
    // Trailing bytes (a container's line feed) are not code.
    const std::string withLineFeed = good + "\n";
    EXPECT_TRUE(DecodeD3DBytecode(withLineFeed.data(), withLineFeed.size(), decoded));

    // Every cut of the code is refused without reading past it.
    for (size_t n = 0; n < good.size(); ++n) {
        // A copy of its own, so that a decoder reading past n does not find the rest of the good
        // code there. The first cut, n = 0, is the empty input.
        const std::string cut = good.substr(0, n);
        EXPECT_FALSE(DecodeD3DBytecode(cut.data(), cut.size(), decoded)) << n;
    }
    // Each text breaks one field and keeps the others well formed. The fifth, for example,
    // declares no inputs and a body of 12 bytes, but only the 5 of "short" follow.
    const char* damaged[] = {
        "DXBC\x01\x02",                             // real bytecode, not ours
        "QMSB1;vs_4_0;1;POSITION;0;float5;0;",      // no such type
        "QMSB1;vs_4_0;1;POSITION;x;float2;0;",      // index not a number
        "QMSB1;vs_4_0;99999;POSITION;0;float2;0;",  // absurd input count
        "QMSB1;vs_4_0;0;12;short",                  // body longer than the code
        "QMSB1;vs_4_0;1;;0;float2;0;",              // empty semantic
    };
    // The length comes from strlen, so a text added to the table must not contain a zero byte.
    for (const char* text : damaged) EXPECT_FALSE(DecodeD3DBytecode(text, std::strlen(text), decoded)) << text;
}

TEST(D3DStandIn, LibrariesLoadOnlyWhileInstalled) {
    EXPECT_EQ(LoadLibraryW(L"d3d11.dll"), nullptr);
    {
        StandIns standIns;
        // Asked for in upper case here and in lower case above: the library name is matched
        // without regard to case.
        HMODULE d3d11 = LoadLibraryW(L"D3D11.DLL");
        ASSERT_NE(d3d11, nullptr);
        EXPECT_EQ(GetProcAddress(d3d11, "D3D11CreateDeviceAndSwapChain"),
                  reinterpret_cast<void*>(&D3D11CreateDeviceAndSwapChain));
        // A module answers only for its own entry points; this one belongs to the d3d9 library.
        EXPECT_EQ(GetProcAddress(d3d11, "Direct3DCreate9"), nullptr);
        EXPECT_NE(LoadLibraryW(L"d3d9.dll"), nullptr);
        EXPECT_EQ(LoadLibraryW(L"d3d12.dll"), nullptr);
        D3DStandInConfig().d3d9Library = false;
        EXPECT_EQ(LoadLibraryW(L"d3d9.dll"), nullptr);
    }
    EXPECT_EQ(LoadLibraryW(L"d3d9.dll"), nullptr);
}

// A layout is accepted when each input of the shader finds an element with the same semantic,
// index and kind of number. Elements beyond those do no harm.
TEST(D3DStandIn, InputLayoutsMustGiveTheSignature) {
    Device11 d;
    const std::string code = EncodeD3DBytecode(VertexCode());
    struct Case {
        const char* name;
        std::vector<D3D11_INPUT_ELEMENT_DESC> elements;
        HRESULT expected;
    };
    auto element = [](const char* semantic, UINT index, DXGI_FORMAT format) {
        D3D11_INPUT_ELEMENT_DESC e;
        e.SemanticName = semantic;
        e.SemanticIndex = index;
        e.Format = format;
        return e;
    };
    const auto position = element("POSITION", 0, DXGI_FORMAT_R32G32_FLOAT);
    const auto uv = element("TEXCOORD", 1, DXGI_FORMAT_R32G32_FLOAT);
    // Matches the unsigned COLOR input although each component is only 8 bits wide. The refused
    // float format also has four components, so it is the kind of number that decides.
    const auto color = element("COLOR", 0, DXGI_FORMAT_R8G8B8A8_UINT);
    const Case cases[] = {
        {"all inputs", {position, uv, color}, S_OK},
        {"an extra element", {position, uv, color, element("NORMAL", 0, DXGI_FORMAT_R32G32B32_FLOAT)}, S_OK},
        {"semantic case differs", {element("position", 0, DXGI_FORMAT_R32G32_FLOAT), uv, color}, S_OK},
        {"an input missing", {position, color}, E_INVALIDARG},
        {"wrong semantic index", {position, element("TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT), color}, E_INVALIDARG},
        {"float for uint", {position, uv, element("COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT)}, E_INVALIDARG},
        {"unknown format", {position, uv, element("COLOR", 0, DXGI_FORMAT_UNKNOWN)}, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ID3D11InputLayout* layout = nullptr;
        EXPECT_EQ(
            d.device->CreateInputLayout(c.elements.data(), UINT(c.elements.size()), code.data(), code.size(), &layout),
            c.expected);
        // A refusal must also leave the out pointer null, so that a caller cannot go on with a
        // half-made layout.
        EXPECT_EQ(layout != nullptr, c.expected == S_OK);
        SafeRelease(layout);
    }
    // Pixel code has no input signature to build a layout against.
    TD3DShaderCode pixel;
    pixel.target = "ps_4_0";
    const std::string pixelCode = EncodeD3DBytecode(pixel);
    ID3D11InputLayout* layout = nullptr;
    // The element itself is valid and was accepted above, so the refusal comes from the shader
    // code.
    EXPECT_EQ(d.device->CreateInputLayout(&position, 1, pixelCode.data(), pixelCode.size(), &layout), E_INVALIDARG);
    ID3D11VertexShader* vs = nullptr;
    EXPECT_EQ(d.device->CreateVertexShader(pixelCode.data(), pixelCode.size(), nullptr, &vs), E_INVALIDARG);
    EXPECT_EQ(vs, nullptr);
}

TEST(D3DStandIn, ClearsAndCopiesWorkOnRealBytes) {
    Device11 d;
    // GetBuffer hands out a reference, which counts as a holder of the back buffer until it is
    // released below.
    ID3D11Texture2D* buffer = nullptr;
    ASSERT_EQ(d.chain->GetBuffer(0, &buffer), S_OK);
    ID3D11RenderTargetView* view = nullptr;
    ASSERT_EQ(d.device->CreateRenderTargetView(buffer, nullptr, &view), S_OK);
    const float color[4] = {1.0f, 0.5f, 0.0f, 2.0f};  // alpha clamps to one
    d.context->ClearRenderTargetView(view, color);

    D3D11_TEXTURE2D_DESC desc;
    buffer->GetDesc(&desc);
    // Size and format stay those of the back buffer, as CopyResource requires. A staging texture
    // takes no bind flags, and Map for reading needs the CPU read flag.
    desc.Usage = D3D11_USAGE_STAGING;
    desc.BindFlags = 0;
    desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    ID3D11Texture2D* staging = nullptr;
    ASSERT_EQ(d.device->CreateTexture2D(&desc, nullptr, &staging), S_OK);
    d.context->CopyResource(staging, buffer);
    D3D11_MAPPED_SUBRESOURCE mapped;
    ASSERT_EQ(d.context->Map(staging, 0, D3D11_MAP_READ, 0, &mapped), S_OK);
    // Rows of 8 pixels at 4 bytes with no padding; the loop below relies on this when it walks all
    // 32 pixels as one run.
    EXPECT_EQ(mapped.RowPitch, 8u * 4);
    const auto* bytes = static_cast<const uint8_t*>(mapped.pData);
    for (int i = 0; i < 8 * 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bytes[i * 4 + 0], 255);
        // 0.5 * 255 is 127.5, which is rounded up and not cut to 127.
        EXPECT_EQ(bytes[i * 4 + 1], 128);
        EXPECT_EQ(bytes[i * 4 + 2], 0);
        EXPECT_EQ(bytes[i * 4 + 3], 255);
    }
    // Mapped twice, or for writing without write access: refused.
    D3D11_MAPPED_SUBRESOURCE again;
    EXPECT_EQ(d.context->Map(staging, 0, D3D11_MAP_READ, 0, &again), E_INVALIDARG);
    // Unmapped first, so that the next refusal is due to the missing write access and not to the
    // mapping still being open.
    d.context->Unmap(staging, 0);
    EXPECT_EQ(d.context->Map(staging, 0, D3D11_MAP_WRITE_DISCARD, 0, &again), E_INVALIDARG);

    // The swap chain's buffers cannot be resized while a view holds them.
    EXPECT_EQ(d.chain->ResizeBuffers(2, 16, 16, DXGI_FORMAT_R8G8B8A8_UNORM, 0), DXGI_ERROR_INVALID_CALL);
    // View and buffer each keep the back buffer in use, so both go before the resize. The staging
    // copy is a separate texture and may stay.
    SafeRelease(view);
    SafeRelease(buffer);
    EXPECT_EQ(d.chain->ResizeBuffers(2, 16, 16, DXGI_FORMAT_R8G8B8A8_UNORM, 0), S_OK);
    SafeRelease(staging);
}

TEST(D3DStandIn, UpdatesOutsideATextureWriteNothing) {
    Device11 d;
    D3D11_TEXTURE2D_DESC desc;
    desc.Width = 4;
    desc.Height = 4;
    desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    ID3D11Texture2D* texture = nullptr;
    ASSERT_EQ(d.device->CreateTexture2D(&desc, nullptr, &texture), S_OK);
    const std::vector<uint8_t> data(64, 0xAB);
    // Left, top, front, right, bottom, back. The box overlaps the texture in its last 2 by 2
    // pixels, yet the update is dropped whole and not clipped to them.
    const D3D11_BOX outside{2, 2, 0, 6, 6, 1};
    d.context->UpdateSubresource(texture, 0, &outside, data.data(), 16, 64);
    EXPECT_EQ(texture->bytes, std::vector<uint8_t>(64, 0));
    const D3D11_BOX corner{2, 2, 0, 4, 4, 1};
    // The box is 2 pixels wide, so a source row is 8 bytes, and two rows make 16.
    d.context->UpdateSubresource(texture, 0, &corner, data.data(), 8, 16);
    // A pixel starts at (y * 4 + x) * 4: the box runs from byte 40, pixel (2, 2), to byte 63, the
    // end of pixel (3, 3). Byte 28, pixel (3, 1), lies just above it and must stay zero.
    EXPECT_EQ(texture->bytes[(2 * 4 + 2) * 4], 0xAB);
    EXPECT_EQ(texture->bytes[(3 * 4 + 3) * 4 + 3], 0xAB);
    EXPECT_EQ(texture->bytes[(1 * 4 + 3) * 4], 0);
    SafeRelease(texture);
}
